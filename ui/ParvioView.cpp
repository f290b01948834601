#include "ui/ParvioView.h"

#include <QResizeEvent>
#include <cstring>

#include "model/DrawingLock.h"
#include "model/InfoBDA.h"
#include "platform/Cp949.h"
#include "ui/BD_DispWnd.h"
#include "ui/ChildFrm.h"
#include "ui/DrawingSlot.h"
#include "ui/MainFrm.h"
#include "ui/ParkingStatus.h"
#include "ui/Parvio.h"
#include "ui/PollCycleDone.h"
#include "ui/Resource.h"
#include "ui/ViewOpenRequest.h"

CParvioView::CParvioView()
    : m_idxMainBDI(g_ViewOpenReq.idxMainBDI), m_idxSubBDI(g_ViewOpenReq.idxSubBDI), m_pBDDispWnd(nullptr)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // The display window object exists before the view is registered: the
    // poll thread may pass a repaint request to it from then on.
    m_pBDDispWnd = new CBD_DispWnd;
    {
        // The poll thread walks the records under this lock, so it sees
        // either no view or a view that is complete enough to take requests.
        CDrawingDataLock lock;
        const int32_t idxSlot = UsedSlotOfPosition(g_InfoBDA, m_idxMainBDI, m_idxSubBDI);
        if (idxSlot >= 0) g_InfoBDA.pBDI[idxSlot].pView = this;
        // The record names only the latest view of its drawing; every open
        // view is on the live list, so each one stays live.
        RegisterLiveView(this, idxSlot);
        m_bRegistered = true;
    }
    g_ViewOpenReq.bDone = 1;
}

CParvioView::~CParvioView()
{
    // Never freed while still reachable from a record.
    if (m_bRegistered) OnDestroy();
    delete m_pBDDispWnd;
    m_pBDDispWnd = nullptr;
}

BDInfo* CParvioView::LookupRecord() const { return UsedRecordOfPosition(g_InfoBDA, m_idxMainBDI, m_idxSubBDI); }

int CParvioView::OnCreate()
{
    m_pBDDispWnd->Create(this, rect(), IDC_BD_DISPWND);
    connect(m_pBDDispWnd, &CBD_DispWnd::DispSelChanged, this, &CParvioView::OnBdDispSelChanged,
            Qt::DirectConnection);
    return 0;
}

void CParvioView::OnInitialUpdate()
{
    BDInfo* pBDI = LookupRecord();
    std::string strName;
    if (pBDI) strName = Cp949ToUtf8(std::string(pBDI->szName, strnlen(pBDI->szName, sizeof(pBDI->szName))));
    if (QWidget* pFrame = parentWidget()) pFrame->setWindowTitle(QString::fromStdString(strName));
    if (m_pBDDispWnd) m_pBDDispWnd->SetDrawing(pBDI);
}

void CParvioView::OnDestroy()
{
    CDrawingDataLock lock;
    if (BDInfo* pBDI = LookupRecord()) pBDI->pView = nullptr;
    UnregisterLiveView(this);
    m_bRegistered = false;
}

void CParvioView::RequestTimedRepaint()
{
    if (m_pBDDispWnd) m_pBDDispWnd->RequestTimedRepaint();
}

void CParvioView::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    if (m_pBDDispWnd) m_pBDDispWnd->resize(pEvent->size());
}

void CParvioView::focusInEvent(QFocusEvent* pEvent)
{
    QWidget::focusInEvent(pEvent);
    if (m_pBDDispWnd) m_pBDDispWnd->setFocus();
}

void CParvioView::OnBdDispSelChanged()
{
    if (auto* pMainFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        pMainFrame->m_wndPaneInfoEboard.UpdateList();
}

int CParvioView::HandlesCommand(int nID)
{
    return nID == ID_SETTING_PARKINGSTATUS_MAIN || nID == ID_SETTING_PARKINGSTATUS;
}

int CParvioView::OnCmdMsg(int nID)
{
    switch (nID) {
    case ID_SETTING_PARKINGSTATUS_MAIN: OnSettingParkingStatusMain(); return 1;
    case ID_SETTING_PARKINGSTATUS: OnSettingParkingStatus(); return 1;
    default: return 0;
    }
}

// The legend runs modally without a parent; its result means nothing.
static void RunParkingStatus()
{
    CParkingStatus dlg(nullptr);
    dlg.DoModal();
}

void CParvioView::OnSettingParkingStatusMain() { RunParkingStatus(); }

void CParvioView::OnSettingParkingStatus() { RunParkingStatus(); }
