#pragma once
// The view of one drawing window: binds to the drawing the open request
// names, registers in that drawing's record so the poll cycle can ask for
// repaints, and hosts the display window that draws and takes the mouse.
#include <QWidget>
#include <cstdint>

class CBD_DispWnd;
struct BDInfo;

class CParvioView : public QWidget {
    Q_OBJECT

public:
    // Binds to g_ViewOpenReq's drawing, registers in its record and joins
    // the views the poll cycle keeps live.
    CParvioView();
    ~CParvioView() override;

    // Creates the display window over the whole client area.
    int OnCreate();
    // Caption of the frame = drawing name; the drawing goes to the display window.
    void OnInitialUpdate();
    // Unregisters from the drawing's record (whichever view it holds) and
    // leaves the live views.
    void OnDestroy();

    // Poll thread: marks a repaint as pending; the display window's timer does it.
    void RequestTimedRepaint();

    // Commands the view handles; 1 when nID was one of them.
    int OnCmdMsg(int nID);
    static int HandlesCommand(int nID);
    void OnSettingParkingStatusMain();
    void OnSettingParkingStatus();

    int GetIdxMainBDI() const { return m_idxMainBDI; }
    int GetIdxSubBDI() const { return m_idxSubBDI; }
    CBD_DispWnd* GetDispWnd() const { return m_pBDDispWnd; }

    // The record the view's positions name, or null.
    BDInfo* LookupRecord() const;

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;

private:
    void OnBdDispSelChanged();

    int32_t m_idxMainBDI;
    int32_t m_idxSubBDI;
    CBD_DispWnd* m_pBDDispWnd;
    bool m_bRegistered = false;  // OnDestroy ran (or is still due)
};
