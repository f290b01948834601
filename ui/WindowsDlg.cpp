/*
 * Builds a dialog that lists the area's visible subwindows by title, each list item keeping a
 * pointer to its window in Qt::UserRole. Activate, by button or double-click, makes the selected
 * window active and ends the dialog. Close window closes the selected window and rebuilds the
 * list. OK only accepts. The list is filled at construction and refilled only after a close.
 */
#include "ui/WindowsDlg.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

CWindowsDlg::CWindowsDlg(QMdiArea* pArea, QWidget* pParent) : QDialog(pParent), m_pArea(pArea)
{
    setWindowTitle(QStringLiteral("창"));
    m_pList = new QListWidget(this);
    auto* pActivate = new QPushButton(QStringLiteral("활성화(&A)"), this);
    auto* pClose = new QPushButton(QStringLiteral("창 닫기(&C)"), this);
    auto* pOK = new QPushButton(QStringLiteral("확인"), this);
    pOK->setDefault(true);
    auto* pButtons = new QVBoxLayout;
    pButtons->addWidget(pActivate);
    pButtons->addWidget(pClose);
    pButtons->addStretch();
    pButtons->addWidget(pOK);
    auto* pLayout = new QHBoxLayout(this);
    pLayout->addWidget(m_pList, 1);
    pLayout->addLayout(pButtons);
    connect(pActivate, &QPushButton::clicked, this, &CWindowsDlg::OnActivate);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, &CWindowsDlg::OnActivate);
    connect(pClose, &QPushButton::clicked, this, &CWindowsDlg::OnCloseWindow);
    connect(pOK, &QPushButton::clicked, this, &QDialog::accept);
    FillList();
}

void CWindowsDlg::FillList()
{
    m_pList->clear();
    const QList<QMdiSubWindow*> windows = m_pArea->subWindowList();
    for (QMdiSubWindow* pWnd : windows) {
        if (pWnd->isHidden()) continue;  // closed, waiting to be deleted
        auto* pItem = new QListWidgetItem(pWnd->windowTitle(), m_pList);
        // Stored as QObject* so WindowOf can qobject_cast it back to a subwindow.
        pItem->setData(Qt::UserRole, QVariant::fromValue(static_cast<QObject*>(pWnd)));
        // Preselects the active window, so Activate with no click keeps it active.
        if (pWnd == m_pArea->activeSubWindow()) m_pList->setCurrentItem(pItem);
    }
}

static QMdiSubWindow* WindowOf(const QListWidgetItem* pItem)
{
    // With no current item this gives null, so both handlers do nothing.
    return pItem ? qobject_cast<QMdiSubWindow*>(pItem->data(Qt::UserRole).value<QObject*>()) : nullptr;
}

void CWindowsDlg::OnActivate()
{
    if (QMdiSubWindow* pWnd = WindowOf(m_pList->currentItem())) {
        m_pArea->setActiveSubWindow(pWnd);
        accept();
    }
}

void CWindowsDlg::OnCloseWindow()
{
    if (QMdiSubWindow* pWnd = WindowOf(m_pList->currentItem())) {
        pWnd->close();
        // Refilling drops the window just closed, since it is now hidden, while the dialog stays
        // open.
        FillList();
    }
}
