#pragma once
// The device-status window: the CCMs, the SCMs of the selected CCM, and the
// USMs and LGMs of the selected SCM in four report lists. Every row carries
// a state icon that a 400 ms timer keeps in step with the poll results.
// The window only reads.
#include <QDialog>
#include <QIcon>
#include <QItemSelection>
#include <QVector>
#include <memory>

#include "comm/DeviceStateList.h"

class CManNetCommPoll;
class CReportList;
class QGroupBox;

constexpr int IDD_SETTING_CDA = 328;
constexpr int IDB_DEVICE_STATE_ICONS = 320;
// Lists and their group boxes: list id n, group box n + 1, CCM to LGM.
constexpr int IDC_LIST_CCM = 1044;
constexpr int IDC_STATIC_CCM = 1045;
constexpr int IDC_LIST_SCM = 1046;
constexpr int IDC_STATIC_SCM = 1047;
constexpr int IDC_LIST_USM = 1048;
constexpr int IDC_STATIC_USM = 1049;
constexpr int IDC_LIST_LGM = 1050;
constexpr int IDC_STATIC_LGM = 1051;
constexpr int IDT_DEVICE_STATE = 1;
constexpr int DEVICE_STATE_PERIOD_MS = 400;
// Item data role holding the icon index a row shows.
constexpr int ROLE_STATE_ICON = Qt::UserRole + 1;

// Width in pixels of a list column of nWidth pixels at the template's font,
// for a font whose horizontal dialog unit base is nBaseX: never narrower.
int DeviceColumnWidth(int nWidth, int nBaseX);

// The twelve 29 x 14 state icons cut from bitmap 320, white transparent.
QVector<QIcon> LoadDeviceStateIcons();

class CDlgSettingCDA : public QDialog {
    Q_OBJECT

public:
    // Reads the poll manager g_pManNetCommPoll.
    explicit CDlgSettingCDA(QWidget* pParent);
    // Reads link states and poll results from src, which outlives the window.
    CDlgSettingCDA(QWidget* pParent, const CDeviceStateSource& src);
    ~CDlgSettingCDA() override;

    int DoModal() { return exec(); }
    void OnTimer(int nIDEvent);

    CReportList* GetList(int nList) const { return m_bufList[nList]; }
    QGroupBox* GetGroup(int nList) const { return m_bufGroup[nList]; }
    const CDeviceStateLists& GetLists() const { return m_lists; }

protected:
    int OnInitDialog();
    void timerEvent(QTimerEvent* pEvent) override;

private:
    class CListWriter;

    CDlgSettingCDA(QWidget* pParent, const CDeviceStateSource* pSrc);
    void CreateControls();
    // Selection changes of the CCM or SCM list, as the list notifies them:
    // every row that lost the selection, then every row that gained it.
    void OnSelectionChanged(int nList, const QItemSelection& selected, const QItemSelection& deselected);

    CManNetCommPoll* m_pManNetCommPoll;
    CPollManagerStateSource m_srcPoll;
    CDeviceStateLists m_lists;
    QVector<QIcon> m_imgDevState;
    CReportList* m_bufList[NUM_DEV_LISTS] = {};
    QGroupBox* m_bufGroup[NUM_DEV_LISTS] = {};
    std::unique_ptr<CListWriter> m_bufWriter[NUM_DEV_LISTS];
    int m_nStateTimer = 0;  // Qt's id of the IDT_DEVICE_STATE timer
    int m_nBaseX = 0;       // horizontal dialog unit base of the window's font
};
