#pragma once
// The document of a drawing window. It holds nothing: the drawing data is
// global and a view finds its drawing by position. It writes and reads
// nothing and is never modified, so closing it never prompts.
class CArchive;

class CParvioDoc {
public:
    CParvioDoc() = default;
    virtual ~CParvioDoc() = default;
    virtual int OnNewDocument() { return 1; }
    virtual void Serialize(CArchive& ar);
    int IsModified() const { return 0; }
};
