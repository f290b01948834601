#pragma once
// The document template: makes a document, its child frame and its view
// together in the main window's document area.
#include <memory>

class CChildFrame;
class CParvioDoc;
class CParvioView;
class QMdiArea;

class CMultiDocTemplate {
public:
    using DocFactory = std::unique_ptr<CParvioDoc> (*)();
    using FrameFactory = CChildFrame* (*)();
    using ViewFactory = CParvioView* (*)();

    CMultiDocTemplate(int nIDResource, DocFactory pfnDoc, FrameFactory pfnFrame, ViewFactory pfnView);

    int GetResourceID() const { return m_nIDResource; }
    // New document, child frame and view, shown and activated in pArea.
    // Null when the document refuses to start.
    CChildFrame* OpenNewDocument(QMdiArea* pArea);

private:
    int m_nIDResource;
    DocFactory m_pfnDoc;
    FrameFactory m_pfnFrame;
    ViewFactory m_pfnView;
};
