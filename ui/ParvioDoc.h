#pragma once
// The document of a drawing window. It holds nothing: the drawing data is
// global and a view finds its drawing by position. It writes and reads
// nothing and is never modified, so closing it never prompts.
#include <string>

class CArchive;

class CParvioDoc {
public:
    CParvioDoc() = default;
    virtual ~CParvioDoc() = default;
    virtual int OnNewDocument() { return 1; }
    virtual void Serialize(CArchive& ar);
    int IsModified() const { return 0; }

    // The file a document was opened for (Ctrl+O); empty for a new one.
    // Only used to find the document that already holds a file.
    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::string& strPath) { m_strPathName = strPath; }

private:
    std::string m_strPathName;
};
