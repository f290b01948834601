// Template 310: every control at its rectangle (dialog units) with its id
// and text, created in the template's order, which is the tab order; the
// group boxes and labels come last and lie beneath the controls.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTreeWidget>

#include "editor/DlgSettingBDI.h"
#include "ui/DlgUnits.h"

namespace {

// The kind picks the widget class in MakeControl; CT_EDIT_RO differs from CT_EDIT only in being
// read-only, and CT_DEFBUTTON differs from CT_BUTTON only in being the default button.
enum CtrlType { CT_TREE, CT_EDIT, CT_EDIT_RO, CT_BUTTON, CT_DEFBUTTON, CT_RADIO, CT_SLIDER, CT_COMBO, CT_CHECK,
                CT_LABEL, CT_GROUP };

// One row of the template; CreateControls turns its dialog-unit rectangle into pixels through
// CDlgUnits::Rect.
struct CtrlTemplate {
    int nID;  // 0 for the group boxes and labels without an id
    CtrlType nType;
    const char* pszText;  // UTF-8
    // x and y give the top-left corner and cx and cy the size. For a combo box, cy covers the
    // opened list, so 392 or 182 here is not the closed height.
    int x, y, cx, cy;
    // Set only on the long-term check box, its three combo boxes and the group boxes and labels
    // around them, so that whole block starts out unseen and unusable.
    bool bHidden;  // hidden and disabled
};

// Rows with an id end up in m_mapCtrl. IDC_STATIC_DEVKIND is the only label with an id, so that
// ShowDevKind can rewrite its text through m_stcDevKind.
constexpr CtrlTemplate g_bufTemplate[] = {
    {IDC_CHECK_LONGTERM, CT_CHECK, "장기주차 감시 여부", 564, 426, 84, 10, true},
    {IDC_COMBO_LONGTERM_DAYS, CT_COMBO, "", 571, 455, 30, 392, true},
    {IDC_COMBO_LONGTERM_HOURS, CT_COMBO, "", 623, 455, 26, 182, true},
    {IDC_COMBO_LONGTERM_MINUTES, CT_COMBO, "", 676, 454, 26, 182, true},
    {IDC_BTN_OK, CT_DEFBUTTON, "나가기", 782, 465, 50, 14, false},
    {IDC_TREE_BDI, CT_TREE, "", 14, 20, 189, 218, false},
    {IDC_EDIT_BDI_NAME, CT_EDIT, "", 19, 255, 179, 14, false},
    {IDC_EDIT_BDI_PATH, CT_EDIT, "", 19, 292, 179, 14, false},
    {IDC_BTN_BROWSE, CT_BUTTON, "..", 159, 309, 39, 16, false},
    {IDC_BTN_ADD_MAIN, CT_BUTTON, "기본 도면 추가", 14, 338, 59, 16, false},
    {IDC_BTN_ADD_SUB, CT_BUTTON, "부속 도면 추가", 76, 338, 59, 16, false},
    {IDC_BTN_MODIFY, CT_BUTTON, "선택 도면 수정", 14, 356, 121, 16, false},
    {IDC_BTN_DELETE, CT_BUTTON, "선택 도면 삭제", 14, 374, 121, 16, false},
    {IDC_BTN_UP, CT_BUTTON, "위로", 158, 350, 39, 16, false},
    {IDC_BTN_DOWN, CT_BUTTON, "아래로", 158, 368, 39, 16, false},
    {IDC_RADIO_USM, CT_RADIO, "USM", 20, 425, 30, 10, false},
    {IDC_RADIO_LGM, CT_RADIO, "LGM", 20, 438, 29, 10, false},
    {IDC_EDIT_WIDTH, CT_EDIT_RO, "", 116, 426, 24, 13, false},
    {IDC_SLIDER_WIDTH, CT_SLIDER, "", 142, 426, 63, 13, false},
    {IDC_EDIT_HEIGHT, CT_EDIT_RO, "", 116, 443, 24, 13, false},
    {IDC_SLIDER_HEIGHT, CT_SLIDER, "", 142, 443, 63, 13, false},
    {IDC_EDIT_ANGLE, CT_EDIT_RO, "", 116, 460, 24, 13, false},
    {IDC_SLIDER_ANGLE, CT_SLIDER, "", 142, 460, 63, 13, false},
    {IDC_EDIT_POS_X, CT_EDIT_RO, "", 235, 426, 28, 13, false},
    {IDC_SLIDER_POS_X, CT_SLIDER, "", 265, 426, 107, 13, false},
    {IDC_EDIT_POS_Y, CT_EDIT_RO, "", 235, 443, 28, 13, false},
    {IDC_SLIDER_POS_Y, CT_SLIDER, "", 265, 443, 107, 13, false},
    {IDC_COMBO_CCM, CT_COMBO, "", 415, 426, 130, 182, false},
    {IDC_COMBO_SCM, CT_COMBO, "", 415, 443, 130, 182, false},
    {IDC_COMBO_DEVICE, CT_COMBO, "", 415, 460, 130, 182, false},
    {0, CT_GROUP, "도면 정보", 7, 7, 203, 389, false},
    {0, CT_GROUP, "이름", 14, 243, 189, 32, false},
    {0, CT_GROUP, "도면 이미지 파일 경로", 14, 280, 189, 49, false},
    {0, CT_GROUP, "도면 순서", 153, 338, 50, 53, false},
    {0, CT_GROUP, "도면 편집", 7, 400, 732, 87, false},
    {0, CT_GROUP, "", 745, 400, 96, 87, false},
    {0, CT_GROUP, "장치 종류", 14, 412, 46, 67, false},
    {0, CT_GROUP, "그리기 정보", 66, 412, 142, 67, false},
    {0, CT_LABEL, "가로 길이", 72, 426, 39, 13, false},
    {0, CT_LABEL, "세로 길이", 72, 443, 39, 13, false},
    {0, CT_LABEL, "회전 각도", 72, 460, 39, 13, false},
    {0, CT_GROUP, "장치 위치", 214, 412, 161, 67, false},
    {0, CT_LABEL, "X", 220, 426, 11, 13, false},
    {0, CT_LABEL, "Y", 220, 443, 11, 13, false},
    {0, CT_GROUP, "장치 정보", 381, 412, 170, 67, false},
    {0, CT_LABEL, "CCM", 387, 426, 24, 13, false},
    {0, CT_LABEL, "SCM", 387, 443, 24, 13, false},
    {IDC_STATIC_DEVKIND, CT_LABEL, "USM", 387, 460, 24, 13, false},
    {0, CT_GROUP, "장기주차 설정", 558, 412, 173, 67, true},
    {0, CT_GROUP, "시간 설정", 564, 442, 161, 32, true},
    {0, CT_LABEL, "일", 603, 455, 15, 13, true},
    {0, CT_LABEL, "시간", 651, 455, 21, 13, true},
    {0, CT_LABEL, "분", 704, 454, 15, 13, true},
};

// Builds one widget with pParent as its Qt parent, so the dialog owns it and deletes it. The row's
// text is used only by buttons, radios, the check box, labels and group boxes.
QWidget* MakeControl(const CtrlTemplate& t, QWidget* pParent)
{
    // The table's literals are UTF-8, so they are converted once here before any widget uses them.
    const QString strText = QString::fromUtf8(t.pszText);
    switch (t.nType) {
    case CT_TREE: {
        // A single-column tree with no header, where each item shows the one string that ItemText
        // builds.
        auto* p = new QTreeWidget(pParent);
        p->setHeaderHidden(true);
        p->setColumnCount(1);
        p->setRootIsDecorated(false);  // no expand buttons, no lines at the root
        // With single selection there is at most one current item, which is the one
        // FindSelectedDrawing looks for.
        p->setSelectionMode(QAbstractItemView::SingleSelection);
        return p;
    }
    case CT_EDIT:
    case CT_EDIT_RO: {
        auto* p = new QLineEdit(pParent);
        // The read-only edits only echo the sliders' values, written by SetEditInt, so the
        // operator cannot type into them.
        p->setReadOnly(t.nType == CT_EDIT_RO);
        return p;
    }
    case CT_BUTTON:
    case CT_DEFBUTTON: {
        auto* p = new QPushButton(strText, pParent);
        // In a QDialog the default button is the one that Enter presses.
        p->setDefault(t.nType == CT_DEFBUTTON);
        return p;
    }
    case CT_RADIO: return new QRadioButton(strText, pParent);
    case CT_SLIDER: {
        auto* p = new QSlider(Qt::Horizontal, pParent);
        p->setTickPosition(QSlider::NoTicks);
        return p;
    }
    case CT_COMBO: return new QComboBox(pParent);  // rows stay in the order added
    case CT_CHECK: return new QCheckBox(strText, pParent);
    case CT_LABEL: {
        auto* p = new QLabel(strText, pParent);
        // Labels are centred inside a sunken panel frame.
        p->setAlignment(Qt::AlignCenter);
        p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return p;
    }
    case CT_GROUP: return new QGroupBox(strText, pParent);
    }
    // Every enumerator returns above, so this line is reached only for a value outside CtrlType.
    return nullptr;
}

}  // namespace

// Must run before anything reads the cached member pointers, because it is the one place that
// fills m_mapCtrl and those pointers.
void CDlgSettingBDI::CreateControls(const CDlgUnits& du)
{
    for (const CtrlTemplate& t : g_bufTemplate) {
        QWidget* pCtrl = MakeControl(t, this);
        // Scales the dialog-unit rectangle to pixels, so the layout follows the dialog font.
        QRect rc = du.Rect(t.x, t.y, t.cx, t.cy);
        // A drop-down list's rectangle includes its open list; closed it
        // is as high as its font asks.
        if (t.nType == CT_COMBO) rc.setHeight(std::min(pCtrl->sizeHint().height(), du.Y(16)));
        // The position is absolute and no layout manages it, so moving a control means editing its
        // row.
        pCtrl->setGeometry(rc);
        // Hiding alone would still leave the control enabled; disabling it as well keeps it out of
        // reach however it might later be shown.
        if (t.bHidden) {
            pCtrl->setVisible(false);
            pCtrl->setEnabled(false);
        }
        // The group boxes are created after the controls, so they would otherwise sit above them
        // in the stacking order and hide them.
        if (t.nType == CT_GROUP) pCtrl->lower();  // beneath the controls it frames
        if (t.nID != 0) {
            // Gives, for example, the name "IDC_1000" for an id of 1000.
            pCtrl->setObjectName(QStringLiteral("IDC_%1").arg(t.nID));
            // If an id appeared twice, the later row would replace the earlier one in the map.
            m_mapCtrl[t.nID] = pCtrl;
        }
    }
    // The static casts rely on each id's row having the matching kind; for example, IDC_TREE_BDI
    // is a CT_TREE row, so it was built as a QTreeWidget.
    m_treeBDI = static_cast<QTreeWidget*>(m_mapCtrl[IDC_TREE_BDI]);
    m_sldWidth = static_cast<QSlider*>(m_mapCtrl[IDC_SLIDER_WIDTH]);
    m_sldHeight = static_cast<QSlider*>(m_mapCtrl[IDC_SLIDER_HEIGHT]);
    m_sldAngle = static_cast<QSlider*>(m_mapCtrl[IDC_SLIDER_ANGLE]);
    m_stcDevKind = static_cast<QLabel*>(m_mapCtrl[IDC_STATIC_DEVKIND]);
    m_cmbCCM = static_cast<QComboBox*>(m_mapCtrl[IDC_COMBO_CCM]);
    m_cmbSCM = static_cast<QComboBox*>(m_mapCtrl[IDC_COMBO_SCM]);
    m_cmbDev = static_cast<QComboBox*>(m_mapCtrl[IDC_COMBO_DEVICE]);
    m_cmbLTDays = static_cast<QComboBox*>(m_mapCtrl[IDC_COMBO_LONGTERM_DAYS]);
    m_cmbLTHours = static_cast<QComboBox*>(m_mapCtrl[IDC_COMBO_LONGTERM_HOURS]);
    m_cmbLTMinutes = static_cast<QComboBox*>(m_mapCtrl[IDC_COMBO_LONGTERM_MINUTES]);
    m_sldPosX = static_cast<QSlider*>(m_mapCtrl[IDC_SLIDER_POS_X]);
    m_sldPosY = static_cast<QSlider*>(m_mapCtrl[IDC_SLIDER_POS_Y]);
}
