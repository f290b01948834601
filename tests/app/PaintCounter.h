#pragma once
// Whether a display window's refresh tick repaints: the paint events one
// IDT_REFRESH tick causes, after everything already due has painted.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "ui/BD_DispWnd.h"

class CPaintCounter : public QObject {
public:
    explicit CPaintCounter(QWidget* pWidget) { pWidget->installEventFilter(this); }
    int m_nPaints = 0;

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint) ++m_nPaints;
        return false;
    }
};

// Only posted events are delivered (the paints already due among them), no
// timer: the window's own refresh timer must not serve the request first
// when the machine is slow.
inline int PaintsOfOneTick(CBD_DispWnd* pDisp)
{
    QCoreApplication::sendPostedEvents();
    CPaintCounter counter(pDisp);
    pDisp->OnTimer(IDT_REFRESH);
    QCoreApplication::sendPostedEvents();
    return counter.m_nPaints;
}
