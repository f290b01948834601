// Placement editing in the drawing-settings dialog: binding markers to
// devices through the kind radios and the device lists, their geometry
// through the sliders, selecting, dragging and adding them on the canvas,
// deleting them with the Delete key. The rules themselves are in
// Placement.cpp and DevLists.cpp; this file ties them to the controls.
//
// Only the operator's own actions reach these handlers: combo boxes report
// through activated, radios and the check box through clicked, sliders
// through their actions, presses and releases; a slider the program itself
// moves reports nothing.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSlider>
#include <QTreeWidget>

#include "editor/BD_EditWnd.h"
#include "editor/DlgSettingBDI.h"
#include "editor/EditorMessage.h"
#include "editor/Placement.h"

void CDlgSettingBDI::ConnectPlacementHandlers()
{
    connect(static_cast<QRadioButton*>(GetDlgItem(IDC_RADIO_USM)), &QRadioButton::clicked, this,
            &CDlgSettingBDI::OnKindUsm);
    connect(static_cast<QRadioButton*>(GetDlgItem(IDC_RADIO_LGM)), &QRadioButton::clicked, this,
            &CDlgSettingBDI::OnKindLgm);
    connect(m_cmbCCM, &QComboBox::activated, this, [this](int nRow) {
        m_lists.SelectCcm(nRow);
        OnSelChangeCcm();
    });
    connect(m_cmbSCM, &QComboBox::activated, this, [this](int nRow) {
        m_lists.SelectScm(nRow);
        OnSelChangeScm();
    });
    connect(m_cmbDev, &QComboBox::activated, this, [this](int nRow) {
        m_lists.SelectDev(nRow);
        OnSelChangeDevice();
    });
    // Every notification of a slider comes to OnHScroll, whether or not it
    // changes the value: each step, page and jump to an end (Home on a
    // slider at 0 too), each drag position, the press on the thumb and its
    // release.
    for (QSlider* pSlider : {m_sldWidth, m_sldHeight, m_sldAngle, m_sldPosX, m_sldPosY}) {
        connect(pSlider, &QSlider::actionTriggered, this, [this, pSlider] {
            // The action has moved the position; the value would follow only
            // after this signal, and the handler reads the value.
            pSlider->setValue(pSlider->sliderPosition());
            OnHScroll(pSlider);
        });
        connect(pSlider, &QSlider::sliderPressed, this, [this, pSlider] { OnHScroll(pSlider); });
        connect(pSlider, &QSlider::sliderReleased, this, [this, pSlider] { OnHScroll(pSlider); });
    }
    connect(static_cast<QCheckBox*>(GetDlgItem(IDC_CHECK_LONGTERM)), &QCheckBox::clicked, this,
            &CDlgSettingBDI::OnLongTermCheck);
    connect(m_cmbLTDays, &QComboBox::activated, this, &CDlgSettingBDI::OnSelChangeLongTermDays);
    connect(m_cmbLTHours, &QComboBox::activated, this, &CDlgSettingBDI::OnSelChangeLongTermHours);
    connect(m_cmbLTMinutes, &QComboBox::activated, this, &CDlgSettingBDI::OnSelChangeLongTermMinutes);
    // The canvas's messages are handled before its own handler returns.
    connect(m_pBDEditWnd, &CBD_EditWnd::EditPress, this, &CDlgSettingBDI::OnCanvasPress, Qt::DirectConnection);
    connect(m_pBDEditWnd, &CBD_EditWnd::EditMove, this, &CDlgSettingBDI::OnCanvasMove, Qt::DirectConnection);
    connect(m_pBDEditWnd, &CBD_EditWnd::EditClick, this, &CDlgSettingBDI::OnCanvasClick, Qt::DirectConnection);
    qApp->installEventFilter(this);
}

// ---- the device lists and the kind ------------------------------------------

void CDlgSettingBDI::ShowDevKind(int nKind)
{
    if (nKind != DI_KIND_USM && nKind != DI_KIND_LGM) return;
    static_cast<QRadioButton*>(GetDlgItem(IDC_RADIO_USM))->setChecked(nKind == DI_KIND_USM);
    static_cast<QRadioButton*>(GetDlgItem(IDC_RADIO_LGM))->setChecked(nKind == DI_KIND_LGM);
    m_stcDevKind->setText(nKind == DI_KIND_USM ? QStringLiteral("USM") : QStringLiteral("LGM"));
}

void CDlgSettingBDI::RestoreComboState()
{
    m_lists.Restore(m_pBDI, m_idxSelDI);
    ShowDevKind(m_lists.m_nDevKind);
    ShowCcmCombo();
    ShowScmCombo();
    ShowDevCombo();
}

void CDlgSettingBDI::ApplyComboToSelected()
{
    if (m_idxSelDI == -1) return;
    if (m_lists.m_selDev < 0) {
        EditorMessageBox(m_lists.m_nDevKind == DI_KIND_USM ? "선택 가능한 USM 장치가 없습니다."
                                                           : "선택 가능한 LGM 장치가 없습니다.");
        RestoreComboState();
        return;
    }
    AssignDevice(m_idxSelDI);
    m_pBDEditWnd->Invalidate();
}

void CDlgSettingBDI::OnKindUsm()
{
    m_lists.m_nDevKind = DI_KIND_USM;
    ShowDevKind(DI_KIND_USM);
    ResetDevCombo();
    ApplyComboToSelected();
    SaveComboState();
}

void CDlgSettingBDI::OnKindLgm()
{
    m_lists.m_nDevKind = DI_KIND_LGM;
    ShowDevKind(DI_KIND_LGM);
    ResetDevCombo();
    ApplyComboToSelected();
    SaveComboState();
}

void CDlgSettingBDI::OnSelChangeCcm()
{
    ResetScmCombo();
    ResetDevCombo();
    ApplyComboToSelected();
    SaveComboState();
}

void CDlgSettingBDI::OnSelChangeScm()
{
    ResetDevCombo();
    ApplyComboToSelected();
    SaveComboState();
}

void CDlgSettingBDI::OnSelChangeDevice()
{
    if (m_idxSelDI != -1) AssignDevice(m_idxSelDI);
    SaveComboState();
}

// ---- the selected placement -------------------------------------------------

void CDlgSettingBDI::ShowSelectedDevice()
{
    if (m_idxSelDI == -1 || !m_pBDI || m_idxSelDI >= m_pBDI->nDI) {
        ResetDevCombo();
        return;
    }
    const DIInfo& iDI = m_pBDI->pDI[m_idxSelDI];
    m_lists.ShowPlacement(iDI, m_pBDI, m_idxSelDI);
    ShowCcmCombo();
    ShowScmCombo();
    ShowDevKind(m_lists.m_nDevKind);
    ShowDevCombo();
    const std::pair<QSlider*, int> bufSize[] = {
        {m_sldWidth, IDC_EDIT_WIDTH}, {m_sldHeight, IDC_EDIT_HEIGHT}, {m_sldAngle, IDC_EDIT_ANGLE}};
    const int bufValue[] = {iDI.nWidth, iDI.nHeight, iDI.nAngle};
    for (int k = 0; k < 3; ++k) {
        SetSliderPos(bufSize[k].first, bufValue[k]);
        SetEditInt(bufSize[k].second, bufValue[k]);
    }
    m_bLongTerm = iDI.bLongTerm;
    static_cast<QCheckBox*>(GetDlgItem(IDC_CHECK_LONGTERM))->setChecked(m_bLongTerm != 0);
    m_cmbLTDays->setCurrentIndex(iDI.byLTDays);
    m_cmbLTHours->setCurrentIndex(iDI.byLTHours);
    m_cmbLTMinutes->setCurrentIndex(iDI.byLTMinutes);
}

int CDlgSettingBDI::AssignDevice(int32_t idxDI)
{
    DevChoice iChoice;
    if (!m_pBDI || !m_lists.GetChoice(&iChoice)) return 0;
    return AssignPlacementDevice(m_pBDI, idxDI, &iChoice);
}

PlacementControls CDlgSettingBDI::ControlsNow() const
{
    // The long-term rows are stored as one byte each, as the lists give them.
    return {m_sldWidth->value(),
            m_sldHeight->value(),
            m_sldAngle->value(),
            m_sldPosX->value(),
            m_sldPosY->value(),
            static_cast<uint8_t>(m_bLongTerm),
            static_cast<uint8_t>(m_cmbLTDays->currentIndex()),
            static_cast<uint8_t>(m_cmbLTHours->currentIndex()),
            static_cast<uint8_t>(m_cmbLTMinutes->currentIndex())};
}

namespace {

// The anchor along one axis when the controls are applied: the X or Y
// slider's position, except where the stored anchor lies beyond the
// slider's range (an image that cannot be read gives 0 to 0, a smaller
// image ends before it) and the operator has not operated that slider. The
// slider cannot hold such a place, so a size, angle or long-term change
// leaves it where it is; only a drag or the X or Y slider moves it.
int AnchorOf(const QSlider* pSlider, int nStored, const QSlider* pOperated)
{
    const bool bHeld = nStored >= pSlider->minimum() && nStored <= pSlider->maximum();
    return bHeld || pSlider == pOperated ? pSlider->value() : nStored;
}

}  // namespace

void CDlgSettingBDI::ApplyControlsToDevice(int32_t idxDI, const QSlider* pOperated)
{
    if (!m_pBDI || !m_pBDI->pDI || idxDI < 0 || idxDI >= m_pBDI->nDIAlloc) return;
    PlacementControls ctl = ControlsNow();
    const DIInfo& iDI = m_pBDI->pDI[idxDI];
    ctl.nX = AnchorOf(m_sldPosX, iDI.nX, pOperated);
    ctl.nY = AnchorOf(m_sldPosY, iDI.nY, pOperated);
    ApplyControlsToPlacement(m_pBDI, idxDI, ctl);
}

void CDlgSettingBDI::MoveDevice(int32_t idxDI, int x, int y) { MovePlacement(m_pBDI, idxDI, x, y); }

int32_t CDlgSettingBDI::AddDevice()
{
    if (!m_pBDI) return -1;
    DevChoice iChoice;
    const bool bChoice = m_lists.GetChoice(&iChoice);
    AddResult nResult;
    const int32_t idxNew = AddPlacement(*m_pBDI, bChoice ? &iChoice : nullptr, ControlsNow(), &nResult);
    if (nResult == AddResult::Full)
        EditorMessageBox("더이상 장치를 도면에 추가할 수 없습니다.\n"
                         "한 도면에서 표시 가능한 최대 장치 갯수는 8192 개 입니다.");
    else if (nResult == AddResult::NoDevice)
        EditorMessageBox(m_lists.m_nDevKind == DI_KIND_USM
                             ? "선택된 SCM 에 속한 모든 USM 장치가 도면에 배치되어 있습니다."
                             : "선택된 SCM 에 속한 모든 LGM 장치가 도면에 배치되어 있습니다.");
    return idxNew;
}

void CDlgSettingBDI::DeleteSelectedDevice()
{
    if (!m_pBDI || m_idxSelDI < 0) return;
    if (EditorMessageBox("선택한 장치를 도면에서 삭제하시겠습니까?", MB_YESNO) == IDNO) return;
    DeletePlacement(*m_pBDI, m_idxSelDI);
}

// ---- sliders and long-term controls -----------------------------------------

void CDlgSettingBDI::OnHScroll(QSlider* pSlider)
{
    const std::pair<QSlider*, int> bufEdit[] = {{m_sldWidth, IDC_EDIT_WIDTH},
                                                {m_sldHeight, IDC_EDIT_HEIGHT},
                                                {m_sldAngle, IDC_EDIT_ANGLE},
                                                {m_sldPosX, IDC_EDIT_POS_X},
                                                {m_sldPosY, IDC_EDIT_POS_Y}};
    bool bOurs = false;
    for (const auto& [pSld, nEdit] : bufEdit) {
        if (pSld != pSlider) continue;
        SetEditInt(nEdit, pSlider->value());
        bOurs = true;
    }
    if (m_idxSelDI != -1 && bOurs) {
        ApplyControlsToDevice(m_idxSelDI, pSlider);
        m_pBDEditWnd->Invalidate();
    }
}

void CDlgSettingBDI::OnLongTermCheck()
{
    m_bLongTerm = 1 - m_bLongTerm;
    if (m_idxSelDI != -1) ApplyControlsToDevice(m_idxSelDI);
}

void CDlgSettingBDI::OnSelChangeLongTermDays()
{
    if (m_idxSelDI != -1) ApplyControlsToDevice(m_idxSelDI);
}

void CDlgSettingBDI::OnSelChangeLongTermHours()
{
    if (m_idxSelDI != -1) ApplyControlsToDevice(m_idxSelDI);
}

void CDlgSettingBDI::OnSelChangeLongTermMinutes()
{
    if (m_idxSelDI != -1) ApplyControlsToDevice(m_idxSelDI);
}

// ---- the canvas's messages --------------------------------------------------

int CDlgSettingBDI::OnCanvasPress(int32_t wParam, uint32_t lParam)
{
    if (wParam == -1 || !m_pBDI || wParam >= m_pBDI->nDI) return 1;
    const EditPoint pt = UnpackImagePoint(lParam);
    m_idxPrevDI = m_idxSelDI;
    m_idxSelDI = wParam;
    const DIInfo& iDI = m_pBDI->pDI[wParam];
    m_ptGrab = {pt.x - iDI.nX, pt.y - iDI.nY};
    ShowSelectedDevice();
    m_pBDEditWnd->SetSelected(m_idxSelDI);
    m_pBDEditWnd->Invalidate();
    return 1;
}

int CDlgSettingBDI::OnCanvasMove(int32_t wParam, uint32_t lParam)
{
    if (lParam == IMAGE_POINT_NONE) return 1;
    const EditPoint pt = UnpackImagePoint(lParam);
    if (wParam != -1) {
        const int x = pt.x - m_ptGrab.x, y = pt.y - m_ptGrab.y;
        MoveDevice(m_idxSelDI, x, y);
        m_pBDEditWnd->Invalidate();
        SetPosition(x, y);
    } else if (m_idxSelDI == -1) {
        SetPosition(pt.x, pt.y);
    }
    return 1;
}

int CDlgSettingBDI::OnCanvasClick(int32_t wParam, uint32_t lParam)
{
    if (!m_pBDI) return 1;
    const EditPoint pt = UnpackImagePoint(lParam);
    SetPosition(pt.x, pt.y);
    if (wParam == -1) {
        if (m_idxSelDI != -1) {
            m_idxSelDI = -1;
            ResetDevCombo();
        }
        m_idxSelDI = AddDevice();
        FillDrawingTree(0);
        if (auto* pItem = static_cast<QTreeWidgetItem*>(m_pBDI->hTreeItem)) m_treeBDI->setCurrentItem(pItem);
    } else if (m_idxPrevDI == m_idxSelDI) {
        m_idxSelDI = -1;
    }
    ShowSelectedDevice();
    m_pBDEditWnd->SetSelected(m_idxSelDI);
    m_pBDEditWnd->Invalidate();
    return 1;
}

// ---- the Delete key ---------------------------------------------------------

bool CDlgSettingBDI::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // A slider whose range is one position (a drawing without an image)
    // takes no mouse press of its own, yet the press on its thumb and the
    // release are notifications as on any other slider.
    if ((pEvent->type() == QEvent::MouseButtonPress || pEvent->type() == QEvent::MouseButtonRelease)
        && static_cast<QMouseEvent*>(pEvent)->button() == Qt::LeftButton) {
        for (QSlider* pSlider : {m_sldWidth, m_sldHeight, m_sldAngle, m_sldPosX, m_sldPosY})
            if (pWatched == pSlider && pSlider->minimum() == pSlider->maximum()) OnHScroll(pSlider);
    }

    // A key release goes first to the focus widget and may then travel up
    // to its parents; it is taken once, where it is first delivered.
    if (pEvent->type() == QEvent::KeyRelease && pWatched->isWidgetType()) {
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        auto* pWidget = static_cast<QWidget*>(pWatched);
        QWidget* pFocus = QApplication::focusWidget();
        const bool bFirst = pFocus ? pWidget == pFocus : pWidget == this;
        if (pKey->key() == Qt::Key_Delete && !pKey->isAutoRepeat() && bFirst
            && (pWidget == this || isAncestorOf(pWidget)))
            OnDeleteKey();
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

void CDlgSettingBDI::OnDeleteKey()
{
    if (m_idxSelDI == -1) return;
    DeleteSelectedDevice();
    // Yes or No, the selection is gone.
    m_idxSelDI = -1;
    ResetDevCombo();
    m_pBDEditWnd->SetSelected(-1);
    m_pBDEditWnd->Invalidate();
    FillDrawingTree(0);
    if (m_pBDI)
        if (auto* pItem = static_cast<QTreeWidgetItem*>(m_pBDI->hTreeItem)) m_treeBDI->setCurrentItem(pItem);
}
