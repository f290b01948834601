#include "ui/ChildFrm.h"

#include <QCloseEvent>
#include <QStyle>

#include "ui/ParvioDoc.h"
#include "ui/ParvioView.h"

CChildFrame::CChildFrame()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(style()->standardIcon(QStyle::SP_FileIcon));
}

CChildFrame::~CChildFrame() { DestroyContents(); }

void CChildFrame::Attach(std::unique_ptr<CParvioDoc> pDoc, CParvioView* pView)
{
    m_pDoc = std::move(pDoc);
    m_pView = pView;
    setWidget(pView);
}

void CChildFrame::closeEvent(QCloseEvent* pEvent)
{
    QMdiSubWindow::closeEvent(pEvent);
    // The view goes at once, not with the frame's deferred deletion: what
    // runs next (the drawing-settings dialog) may free the drawing it shows.
    if (pEvent->isAccepted()) {
        DestroyContents();
        emit Closed();
    }
}

void CChildFrame::DestroyContents()
{
    if (m_pView) {
        CParvioView* pView = m_pView;
        m_pView = nullptr;
        pView->OnDestroy();
        delete pView;
    }
    m_pDoc.reset();
}
