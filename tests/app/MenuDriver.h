#pragma once
// Drives the main window's menus the way an operator does: a popup opened by
// a click on its title or by Alt and its letter, an item clicked or chosen by
// its letter, and whatever modal window the command opens answered from
// inside that window's own event loop.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ui/AppMenus.h"
#include "ui/MainFrm.h"

inline QAction* MenuTitle(CMainFrame* pFrame, const QString& strTitle)
{
    for (QAction* pAction : pFrame->menuBar()->actions())
        if (pAction->text() == strTitle) return pAction;
    return nullptr;
}

// The item of a popup that carries command nID, or the one with strText.
inline QAction* MenuItem(QMenu* pMenu, int nID, const QString& strText = QString())
{
    for (QAction* pAction : pMenu->actions()) {
        if (!strText.isEmpty() ? pAction->text() == strText
                               : pAction->property(COMMAND_ID_PROPERTY).toInt() == nID)
            return pAction;
    }
    return nullptr;
}

inline QMenu* WaitShown(QMenu* pMenu)
{
    return pMenu && QTest::qWaitFor([pMenu] { return pMenu->isVisible(); }, 5000) ? pMenu : nullptr;
}

inline QMenu* OpenPopupByMouse(CMainFrame* pFrame, const QString& strTitle)
{
    QAction* pTitle = MenuTitle(pFrame, strTitle);
    if (!pTitle) return nullptr;
    QMenuBar* pBar = pFrame->menuBar();
    QTest::mouseClick(pBar, Qt::LeftButton, Qt::NoModifier, pBar->actionGeometry(pTitle).center());
    return WaitShown(pTitle->menu());
}

// Alt and the popup's underlined letter; the main window must be active.
inline QMenu* OpenPopupByKeys(CMainFrame* pFrame, const QString& strTitle, Qt::Key nLetter)
{
    QAction* pTitle = MenuTitle(pFrame, strTitle);
    if (!pTitle) return nullptr;
    QTest::keyClick(pFrame, nLetter, Qt::AltModifier);
    return WaitShown(pTitle->menu());
}

// Returns once the command the item starts has returned (a modal window it
// opens runs inside this call).
inline void ClickMenuItem(QMenu* pMenu, QAction* pItem)
{
    const QPoint pt = pMenu->actionGeometry(pItem).center();
    QTest::mouseMove(pMenu, pt);
    QTest::mouseClick(pMenu, Qt::LeftButton, Qt::NoModifier, pt);
}

// Answers the next modal window once it is up, from inside its event loop.
// A window the answer failed to close is closed a while later, with a
// test failure, so that a broken answer fails instead of hanging the test.
class CModalAnswer : public QObject {
public:
    explicit CModalAnswer(std::function<void(QWidget*)> fnAnswer) : m_fnAnswer(std::move(fnAnswer))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* pModal = QApplication::activeModalWidget();
            if (!pModal || !pModal->isVisible()) return;
            m_timer.stop();
            m_bAnswered = true;
            m_pAnswered = pModal;
            m_fnAnswer(pModal);
            QTimer::singleShot(15000, this, [this] {
                if (!m_pAnswered || !m_pAnswered->isVisible()) return;
                ADD_FAILURE() << "the answer left " << m_pAnswered->metaObject()->className() << " open";
                // A box it raised may stand above it: close from the top.
                while (QWidget* pTop = QApplication::activeModalWidget()) {
                    pTop->close();
                    if (pTop->isVisible()) break;
                }
            });
        });
        m_timer.start(10);
    }
    bool Answered() const { return m_bAnswered; }

private:
    std::function<void(QWidget*)> m_fnAnswer;
    QTimer m_timer;
    QPointer<QWidget> m_pAnswered;
    bool m_bAnswered = false;
};
