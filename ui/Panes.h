#pragma once
// The two docking panes of the main frame: parking counts per floor
// ("주차 상황") and the selected device ("장치 정보").
#include <QDockWidget>
#include <QRect>
#include <atomic>
#include <cstdint>

#include "ui/ReportList.h"

// Pane style bits.
constexpr uint32_t CBRS_ALIGN_LEFT = 0x1000;
constexpr uint32_t CBRS_ALIGN_TOP = 0x2000;
constexpr uint32_t CBRS_ALIGN_RIGHT = 0x4000;
constexpr uint32_t CBRS_ALIGN_BOTTOM = 0x8000;
constexpr uint32_t CBRS_ALIGN_ANY = 0xF000;
constexpr uint32_t CBRS_LEFT = 0x1400;
constexpr uint32_t CBRS_BOTTOM = 0x8200;

// The dock areas the CBRS_ALIGN_* bits name.
Qt::DockWidgetAreas DockAreasOf(uint32_t dwDockStyle);

// A docking pane holding one report list with id 1000.
class CDockablePaneBase : public QDockWidget {
public:
    CDockablePaneBase() = default;
    ~CDockablePaneBase() override;

    // Creates the pane window with its caption, initial size and id, then
    // runs the pane's creation handler. Returns 1 when the pane exists.
    int Create(const QString& strCaption, QWidget* pParent, const QRect& rc, bool bHasGripper, int nID,
               uint32_t dwStyle);
    void EnableDocking(uint32_t dwDockStyle);

    int GetID() const { return m_nID; }
    uint32_t GetStyle() const { return m_dwStyle; }
    QSize GetInitialSize() const { return m_szInitial; }
    // Width at which the list shows its columns whole inside its frame.
    int GetFittingWidth() const { return m_pList ? m_pList->GetFittingWidth() : 0; }
    CReportList* GetList() const { return m_pList; }

protected:
    virtual int OnCreate();
    virtual void OnDestroy();

    CReportList* m_pList = nullptr;

private:
    int m_nID = 0;
    uint32_t m_dwStyle = 0;
    QSize m_szInitial;
    bool m_bCreated = false;
};

class CPaneBD : public CDockablePaneBase {
public:
    CPaneBD();
    ~CPaneBD() override;

    // bRebuild 1: rows recreated; 0: only the count cells rewritten.
    void UpdateList(int bRebuild);
    // Poll thread: only raises the flag the 500 ms timer serves.
    void RequestUpdate() { m_bUpdate.store(1); }
    void OnTimer(int nIDEvent);

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void timerEvent(QTimerEvent* pEvent) override;

private:
    std::atomic<int32_t> m_bUpdate{0};
    int m_nRefreshTimer = 0;  // Qt's id of the IDT_REFRESH timer
};

class CPaneInfoEboard : public CDockablePaneBase {
public:
    CPaneInfoEboard() = default;
    void UpdateList();

protected:
    int OnCreate() override;
};

// The one pane the cycle-complete callback asks for recounts; set and
// cleared by the main frame.
extern std::atomic<CPaneBD*> g_pPaneBD;
