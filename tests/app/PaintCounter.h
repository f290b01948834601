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

inline int PaintsOfOneTick(CBD_DispWnd* pDisp)
{
    QCoreApplication::processEvents();
    CPaintCounter counter(pDisp);
    pDisp->OnTimer(IDT_REFRESH);
    QCoreApplication::processEvents();
    return counter.m_nPaints;
}
