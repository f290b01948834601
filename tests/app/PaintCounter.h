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

// Holds back the timer events of every display window while it lives.
class CRefreshTimerBlock : public QObject {
public:
    CRefreshTimerBlock() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        return pEvent->type() == QEvent::Timer && dynamic_cast<CBD_DispWnd*>(pObject);
    }
};

// The display windows' own refresh timers are held back meanwhile: on a
// slow machine they would otherwise serve the request before this tick does.
inline int PaintsOfOneTick(CBD_DispWnd* pDisp)
{
    CRefreshTimerBlock block;
    QCoreApplication::processEvents();
    CPaintCounter counter(pDisp);
    pDisp->OnTimer(IDT_REFRESH);
    QCoreApplication::processEvents();
    return counter.m_nPaints;
}
