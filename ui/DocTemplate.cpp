#include "ui/DocTemplate.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "ui/ChildFrm.h"
#include "ui/MdiLayout.h"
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
    int nOpen = 0;
    for (QMdiSubWindow* pWnd : pArea->subWindowList())
        if (!pWnd->isHidden()) ++nOpen;  // a closed window waits hidden for its deletion
    CChildFrame* pFrame = m_pfnFrame();
    CParvioView* pView = m_pfnView();  // binds to the drawing the request names
    pFrame->Attach(std::move(pDoc), pView);
    pArea->addSubWindow(pFrame);
    // Wholly inside the document area, staggered from its top-left, so its
    // caption and buttons can always be reached.
    pFrame->setGeometry(NewWindowRect(pArea->viewport()->size(), nOpen, MdiTitleBarHeight(pFrame)));
    pView->OnCreate();
    // The display window has its drawing before it is first shown.
    pView->OnInitialUpdate();
    pFrame->show();
    pArea->setActiveSubWindow(pFrame);
    return pFrame;
}
