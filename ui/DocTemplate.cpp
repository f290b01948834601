#include "ui/DocTemplate.h"

#include <QMdiArea>

#include "ui/ChildFrm.h"
#include "ui/ParvioDoc.h"
#include "ui/ParvioView.h"

CMultiDocTemplate::CMultiDocTemplate(int nIDResource, DocFactory pfnDoc, FrameFactory pfnFrame,
                                     ViewFactory pfnView)
    : m_nIDResource(nIDResource), m_pfnDoc(pfnDoc), m_pfnFrame(pfnFrame), m_pfnView(pfnView)
{
}

CChildFrame* CMultiDocTemplate::OpenNewDocument(QMdiArea* pArea)
{
    std::unique_ptr<CParvioDoc> pDoc = m_pfnDoc();
    if (!pDoc || !pDoc->OnNewDocument()) return nullptr;
    CChildFrame* pFrame = m_pfnFrame();
    CParvioView* pView = m_pfnView();  // binds to the drawing the request names
    pFrame->Attach(std::move(pDoc), pView);
    pArea->addSubWindow(pFrame);
    // A new drawing window takes three quarters of the document area.
    const QSize szArea = pArea->viewport()->size();
    pFrame->resize(std::max(320, szArea.width() * 3 / 4), std::max(240, szArea.height() * 3 / 4));
    pView->OnCreate();
    // The display window has its drawing before it is first shown.
    pView->OnInitialUpdate();
    pFrame->show();
    pArea->setActiveSubWindow(pFrame);
    return pFrame;
}
