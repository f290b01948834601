#pragma once
// The drawing-settings dialog (template 310, "배경 도면 설정"): the tree of
// base drawings and their sub-drawings, each drawing's name and image path,
// their order, and on the editor canvas the devices placed on the current
// drawing. Every edit goes into g_InfoBDA at once; closing the dialog in any
// way writes "InfoBDA.dat". A save that fails is reported with its reason
// and the dialog stays open with every edit, so closing again saves again;
// only a stop of the program ends it all the same (editor/SaveAtStop.h).
#include <QDialog>
#include <QString>
#include <cstdint>
#include <map>

#include "editor/DevLists.h"
#include "editor/EditCanvasGeometry.h"
#include "editor/Placement.h"
#include "model/InfoBDA.h"

class CBD_EditWnd;
class CDlgUnits;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTreeWidget;
class QTreeWidgetItem;

constexpr int IDD_SETTING_BDI = 310;

// Control ids of template 310.
constexpr int IDC_TREE_BDI = 1000;
constexpr int IDC_BTN_ADD_MAIN = 1001;
constexpr int IDC_BTN_MODIFY = 1002;
constexpr int IDC_BTN_DELETE = 1003;
constexpr int IDC_BTN_UP = 1004;
constexpr int IDC_BTN_DOWN = 1005;
constexpr int IDC_BTN_ADD_SUB = 1006;
constexpr int IDC_EDIT_BDI_NAME = 1007;
constexpr int IDC_EDIT_BDI_PATH = 1008;
constexpr int IDC_BTN_BROWSE = 1009;
constexpr int IDC_RADIO_USM = 1010;
constexpr int IDC_RADIO_LGM = 1011;
constexpr int IDC_EDIT_WIDTH = 1012;
constexpr int IDC_EDIT_HEIGHT = 1013;
constexpr int IDC_EDIT_ANGLE = 1014;
constexpr int IDC_COMBO_CCM = 1015;
constexpr int IDC_COMBO_SCM = 1016;
constexpr int IDC_COMBO_DEVICE = 1017;
constexpr int IDC_SLIDER_WIDTH = 1018;
constexpr int IDC_CHECK_LONGTERM = 1019;
constexpr int IDC_STATIC_DEVKIND = 1020;
constexpr int IDC_EDIT_POS_X = 1021;
constexpr int IDC_SLIDER_HEIGHT = 1022;
constexpr int IDC_SLIDER_ANGLE = 1023;
constexpr int IDC_COMBO_LONGTERM_DAYS = 1024;
constexpr int IDC_EDIT_POS_Y = 1025;
constexpr int IDC_SLIDER_POS_X = 1026;
constexpr int IDC_COMBO_LONGTERM_HOURS = 1027;
constexpr int IDC_COMBO_LONGTERM_MINUTES = 1028;
constexpr int IDC_SLIDER_POS_Y = 1029;
constexpr int IDC_BTN_OK = 1;  // IDOK, "나가기"

// The canvas's pixel rectangle in the dialog's client area.
constexpr int EDITWND_LEFT = 333;
constexpr int EDITWND_TOP = 17;
constexpr int EDITWND_RIGHT = 1260;
constexpr int EDITWND_BOTTOM = 642;

class CDlgSettingBDI : public QDialog {
    Q_OBJECT

public:
    explicit CDlgSettingBDI(QWidget* pParent = nullptr);
    ~CDlgSettingBDI() override;
    CDlgSettingBDI(const CDlgSettingBDI&) = delete;
    CDlgSettingBDI& operator=(const CDlgSettingBDI&) = delete;

    // Initialises and runs the dialog modally.
    int DoModal();
    // Creates the canvas and fills the lists, sliders and tree; DoModal
    // calls it before the dialog shows (tests call it, then show()).
    int OnInitDialog();

    void FillDrawingTree(int bRebuild);
    void FindSelectedDrawing(int32_t* pidxMainBDI, int32_t* pidxSubBDI) const;
    int IsNameOrPathEmpty();
    void SetPositionRange(int cx, int cy);
    void SetPosition(int x, int y);
    void FillScmCombo();
    void FillDevCombo();
    void ResetScmCombo();
    void ResetDevCombo();
    void SaveComboState();
    void CalcAllDeviceShapes();
    // TRUE: controls to members; FALSE: members to controls.
    void UpdateData(int bSaveAndValidate);

    // The control of a template id (button 1001 for 1001, not the canvas).
    QWidget* GetDlgItem(int nID) const;
    CBD_EditWnd* GetEditWnd() const { return m_pBDEditWnd; }
    BDInfo* GetCurrentDrawing() const { return m_pBDI; }
    int32_t GetSelectedDevice() const { return m_idxSelDI; }
    const CDevLists& GetDevLists() const { return m_lists; }

    // Handlers of the buttons and the tree.
    void OnBrowseImage();
    void OnAddBaseDrawing();
    void OnAddSubDrawing();
    void OnModifyDrawing();
    void OnDeleteDrawing();
    void OnMoveUp();
    void OnMoveDown();
    void OnTreeSelChanged(QTreeWidgetItem* pItemNew);
    void OnOK();
    void OnCancel();

    // Placement editing: the kind radios, the device lists, the sliders,
    // the long-term controls, the canvas's messages and the Delete key.
    void OnKindUsm();
    void OnKindLgm();
    void OnSelChangeCcm();
    void OnSelChangeScm();
    void OnSelChangeDevice();
    void OnHScroll(QSlider* pSlider);
    void OnLongTermCheck();
    void OnSelChangeLongTermDays();
    void OnSelChangeLongTermHours();
    void OnSelChangeLongTermMinutes();
    int OnCanvasPress(int32_t wParam, uint32_t lParam);
    int OnCanvasMove(int32_t wParam, uint32_t lParam);
    int OnCanvasClick(int32_t wParam, uint32_t lParam);

    void RestoreComboState();
    void ApplyComboToSelected();
    void ShowDevKind(int nKind);
    void ShowSelectedDevice();
    int AssignDevice(int32_t idxDI);
    // pOperated: the slider the operator has just operated, if any.
    void ApplyControlsToDevice(int32_t idxDI, const QSlider* pOperated = nullptr);
    void MoveDevice(int32_t idxDI, int x, int y);
    int32_t AddDevice();
    void DeleteSelectedDevice();

public slots:
    // Every route that ends the dialog (the button, Enter, Esc, the close
    // box) comes through these and saves first.
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

protected:
    // The Delete key, from whichever control of the dialog has the focus.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void CreateControls(const CDlgUnits& du);
    void ConnectPlacementHandlers();
    PlacementControls ControlsNow() const;
    void OnDeleteKey();
    BDInfo* RecordOf(int32_t idxMainBDI, int32_t idxSubBDI) const;
    QString ItemText(const BDInfo& iBDI) const;
    void SelectDrawing(int32_t idxMainBDI, int32_t idxSubBDI);
    void MoveSelectedDrawing(int nStep);
    // The edits as code page 949 texts that fit their fields; false (with
    // the message shown) when one is empty or does not fit.
    bool TakeDrawingTexts(std::string* pstrName, std::string* pstrPath);
    bool SaveTable();
    // Copies the lists' rows and selections into the three combo boxes.
    void ShowCcmCombo();
    void ShowScmCombo();
    void ShowDevCombo();
    void SetEditInt(int nID, int nValue);
    void SetSliderPos(QSlider* pSlider, int nPos);

    CBD_EditWnd* m_pBDEditWnd;
    QTreeWidgetItem* m_hCurItem = nullptr;
    BDInfo* m_pBDI = nullptr;
    int32_t m_idxSelDI = -1;
    int32_t m_idxPrevDI = -1;
    EditPoint m_ptGrab{0, 0};
    // Kind, rows, row maps (each row's CCM, SCM or device index), selected
    // rows and the saved state of the three device lists.
    CDevLists m_lists;
    QTreeWidget* m_treeBDI = nullptr;
    QString m_strName;
    QString m_strImgFilePath;
    QSlider* m_sldWidth = nullptr;
    QSlider* m_sldHeight = nullptr;
    QSlider* m_sldAngle = nullptr;
    QLabel* m_stcDevKind = nullptr;
    QComboBox* m_cmbCCM = nullptr;
    QComboBox* m_cmbSCM = nullptr;
    QComboBox* m_cmbDev = nullptr;
    int m_bLongTerm = 0;
    QComboBox* m_cmbLTDays = nullptr;
    QComboBox* m_cmbLTHours = nullptr;
    QComboBox* m_cmbLTMinutes = nullptr;
    QSlider* m_sldPosX = nullptr;
    QSlider* m_sldPosY = nullptr;

    std::map<int, QWidget*> m_mapCtrl;
};
