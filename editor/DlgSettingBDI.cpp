/*
 * The drawing-settings dialog. It builds its controls in dialog units from the template, wires the
 * buttons and the tree to handlers, and keeps the three combo boxes in step with m_lists: every
 * list change goes through m_lists first, and then Show*Combo copies the rows and the selection.
 * DoModal runs OnInitDialog before exec, which creates the canvas, fills the lists from CCM row 0
 * down and saves that as the state a refused change returns to. OnOK and OnCancel both save the
 * table first and close only after a save that succeeds or a stop request.
 */
#include "editor/DlgSettingBDI.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTreeWidget>

#include "editor/BD_EditWnd.h"
#include "editor/EditorMessage.h"
#include "editor/SaveAtStop.h"
#include "model/DeviceShape.h"
#include "platform/Cp949.h"
#include "platform/StopRequest.h"
#include "ui/DlgUnits.h"

namespace {

// The template's font: NanumGothic 8 pt has the dialog units of the font
// the template was drawn with (6 x 13 pixels), so the canvas, which stands
// in pixels, lies beside the drawing column and above the editing groups.
QFont SettingBdiFont()
{
    QFont font(QStringLiteral("NanumGothic"));
    font.setPointSize(8);
    return font;
}

// Dialog units, which CDlgUnits turns into pixels.
constexpr int DLG_CX = 848;
constexpr int DLG_CY = 494;

void FillNumberRows(QComboBox* pCombo, const char* pszFormat, int nLast)
{
    pCombo->clear();
    // The rows run from 0 to nLast, so a row's number equals its value: hours give 24 rows, and
    // row 5 reads " 5".
    for (int i = 0; i <= nLast; ++i) pCombo->addItem(QString::asprintf(pszFormat, i));
    pCombo->setCurrentIndex(0);
}

void ShowRows(QComboBox* pCombo, const std::vector<DevRow>& rows, int32_t nSel)
{
    pCombo->clear();
    for (const DevRow& row : rows) pCombo->addItem(QString::fromStdString(Cp949ToUtf8(row.strText)));
    // An index of -1 leaves no item current, as the lists have no selection.
    pCombo->setCurrentIndex(nSel);
}

}  // namespace

CDlgSettingBDI::CDlgSettingBDI(QWidget* pParent) : QDialog(pParent), m_pBDEditWnd(new CBD_EditWnd)
{
    SetupTemplateDialog(this, IDD_SETTING_BDI, QStringLiteral("배경 도면 설정"));
    const QFont font = SettingBdiFont();
    setFont(font);
    const CDlgUnits du(font);
    setFixedSize(du.X(DLG_CX), du.Y(DLG_CY));
    CreateControls(du);

    connect(m_treeBDI, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* pNew, QTreeWidgetItem*) { OnTreeSelChanged(pNew); });
    const std::pair<int, void (CDlgSettingBDI::*)()> bufButton[] = {
        {IDC_BTN_BROWSE, &CDlgSettingBDI::OnBrowseImage},   {IDC_BTN_ADD_MAIN, &CDlgSettingBDI::OnAddBaseDrawing},
        {IDC_BTN_ADD_SUB, &CDlgSettingBDI::OnAddSubDrawing}, {IDC_BTN_MODIFY, &CDlgSettingBDI::OnModifyDrawing},
        {IDC_BTN_DELETE, &CDlgSettingBDI::OnDeleteDrawing}, {IDC_BTN_UP, &CDlgSettingBDI::OnMoveUp},
        {IDC_BTN_DOWN, &CDlgSettingBDI::OnMoveDown},         {IDC_BTN_OK, &CDlgSettingBDI::OnOK},
    };
    for (const auto& [nID, pfn] : bufButton)
        connect(static_cast<QPushButton*>(GetDlgItem(nID)), &QPushButton::clicked, this, pfn);
    ConnectPlacementHandlers();
}

CDlgSettingBDI::~CDlgSettingBDI()
{
    // The canvas is deleted here, and the pointer is cleared so that nothing uses it afterwards.
    delete m_pBDEditWnd;
    m_pBDEditWnd = nullptr;
}

QWidget* CDlgSettingBDI::GetDlgItem(int nID) const
{
    const auto it = m_mapCtrl.find(nID);
    return it == m_mapCtrl.end() ? nullptr : it->second;
}

int CDlgSettingBDI::DoModal()
{
    OnInitDialog();
    return exec();
}

int CDlgSettingBDI::OnInitDialog()
{
    // The two-point QRect includes both corners, so the -1 gives a width of 1260 - 333 = 927 and a
    // height of 642 - 17 = 625.
    m_pBDEditWnd->Create(this, QRect(QPoint(EDITWND_LEFT, EDITWND_TOP), QPoint(EDITWND_RIGHT - 1, EDITWND_BOTTOM - 1)),
                         IDC_BD_EDITWND);

    m_lists.m_nDevKind = DI_KIND_USM;
    static_cast<QRadioButton*>(GetDlgItem(IDC_RADIO_USM))->setChecked(true);

    // The order follows the list chain: CCM row 0, then the SCM list reset to row 0, then the
    // device list; the result is saved as the fallback state.
    m_lists.FillCcm();
    m_lists.SelectCcm(0);
    ShowCcmCombo();
    ResetScmCombo();
    ResetDevCombo();
    SaveComboState();

    FillNumberRows(m_cmbLTDays, "%3d", 200);
    FillNumberRows(m_cmbLTHours, "%2d", 23);
    FillNumberRows(m_cmbLTMinutes, "%2d", 59);

    // Width and height run from 0 to 255 and start at 32; the angle runs from 0 to 359. The edits
    // are set to the same numbers separately.
    m_sldWidth->setRange(0, 255);
    m_sldWidth->setValue(32);
    m_sldHeight->setRange(0, 255);
    m_sldHeight->setValue(32);
    m_sldAngle->setRange(0, 359);
    m_sldAngle->setValue(0);
    SetEditInt(IDC_EDIT_WIDTH, 32);
    SetEditInt(IDC_EDIT_HEIGHT, 32);
    SetEditInt(IDC_EDIT_ANGLE, 0);

    FillDrawingTree(1);
    GetDlgItem(IDC_BTN_OK)->setFocus();
    return 1;
}

void CDlgSettingBDI::UpdateData(int bSaveAndValidate)
{
    auto* pName = static_cast<QLineEdit*>(GetDlgItem(IDC_EDIT_BDI_NAME));
    auto* pPath = static_cast<QLineEdit*>(GetDlgItem(IDC_EDIT_BDI_PATH));
    auto* pLongTerm = static_cast<QAbstractButton*>(GetDlgItem(IDC_CHECK_LONGTERM));
    // Nonzero copies the controls into the members; zero writes the members back into the
    // controls.
    if (bSaveAndValidate) {
        m_strName = pName->text();
        m_strImgFilePath = pPath->text();
        m_bLongTerm = pLongTerm->isChecked() ? 1 : 0;
    } else {
        pName->setText(m_strName);
        pPath->setText(m_strImgFilePath);
        pLongTerm->setChecked(m_bLongTerm != 0);
    }
}

void CDlgSettingBDI::SetEditInt(int nID, int nValue)
{
    static_cast<QLineEdit*>(GetDlgItem(nID))->setText(QString::number(nValue));
}

void CDlgSettingBDI::SetSliderPos(QSlider* pSlider, int nPos) { pSlider->setValue(nPos); }

void CDlgSettingBDI::SetPositionRange(int cx, int cy)
{
    // The position slider covers the pixels of a cx by cy image: a cx of 800 gives 0..799.
    m_sldPosX->setRange(0, cx - 1);
    m_sldPosX->setValue(0);
    m_sldPosY->setRange(0, cy - 1);
    m_sldPosY->setValue(0);
    SetEditInt(IDC_EDIT_POS_X, 0);
    SetEditInt(IDC_EDIT_POS_Y, 0);
}

void CDlgSettingBDI::SetPosition(int x, int y)
{
    // The slider keeps to its range; the edit shows the point as given.
    SetSliderPos(m_sldPosX, x);
    SetEditInt(IDC_EDIT_POS_X, x);
    SetSliderPos(m_sldPosY, y);
    SetEditInt(IDC_EDIT_POS_Y, y);
}

void CDlgSettingBDI::ShowCcmCombo() { ShowRows(m_cmbCCM, m_lists.m_rowsCCM, m_lists.m_selCCM); }
void CDlgSettingBDI::ShowScmCombo() { ShowRows(m_cmbSCM, m_lists.m_rowsSCM, m_lists.m_selSCM); }
void CDlgSettingBDI::ShowDevCombo() { ShowRows(m_cmbDev, m_lists.m_rowsDev, m_lists.m_selDev); }

void CDlgSettingBDI::FillScmCombo()
{
    m_lists.FillScm();
    ShowScmCombo();
}

void CDlgSettingBDI::FillDevCombo()
{
    m_lists.FillDev(m_pBDI, m_idxSelDI);
    ShowDevCombo();
}

void CDlgSettingBDI::ResetScmCombo()
{
    m_lists.ResetScm();
    ShowScmCombo();
}

void CDlgSettingBDI::ResetDevCombo()
{
    m_lists.ResetDev(m_pBDI, m_idxSelDI);
    ShowDevCombo();
}

void CDlgSettingBDI::SaveComboState() { m_lists.Save(); }

void CDlgSettingBDI::CalcAllDeviceShapes() { CalcPlacementShapes(m_pBDI); }

bool CDlgSettingBDI::SaveTable()
{
    // A stop of the program waits for nobody: the dialog ends whatever the save did.
    if (IsStopRequested()) {
        SaveDrawingsAtStop();
        return true;
    }
    std::string strError;
    // The error text comes back in code page 949 and is converted to UTF-8 for the message.
    if (SaveInfoBDA(&strError)) return true;
    const std::string strMsg = "도면 정보를 InfoBDA.dat 에 저장하지 못했습니다.\n이유: " + Cp949ToUtf8(strError)
        + "\n편집한 내용은 그대로 남아 있습니다. 원인을 해결한 뒤 다시 닫으면 다시 저장합니다.";
    EditorMessageBox(strMsg.c_str());
    return false;
}

void CDlgSettingBDI::OnOK()
{
    // When the save fails the dialog stays open with its edits.
    if (SaveTable()) QDialog::accept();
}

void CDlgSettingBDI::OnCancel()
{
    // Cancel saves as well; the edits already live in g_InfoBDA, so closing does not undo them.
    if (SaveTable()) QDialog::reject();
}
