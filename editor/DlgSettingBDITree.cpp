// The drawing tree of the settings dialog, the drawing that becomes current
// when its item is selected, the image-path browser and the six drawing
// buttons.
#include <QFileDialog>
#include <QLineEdit>
#include <QTreeWidget>

#include "editor/BD_EditWnd.h"
#include "editor/DlgSettingBDI.h"
#include "editor/DrawingTable.h"
#include "editor/DrawingTexts.h"
#include "editor/EditorMessage.h"
#include "platform/Cp949.h"

namespace {

// Returns the tree item stored in the record, or null when there is no record or the record has no
// item.
QTreeWidgetItem* ItemOf(const BDInfo* pBDI) { return pBDI ? static_cast<QTreeWidgetItem*>(pBDI->hTreeItem) : nullptr; }

}  // namespace

// Translates a tree position into a record; a sub index of -1 stands for the base drawing itself,
// which is how every loop here walks a base and then its subs.
BDInfo* CDlgSettingBDI::RecordOf(int32_t idxMainBDI, int32_t idxSubBDI) const
{
    const int32_t idxSlot = SlotOfPosition(g_InfoBDA, idxMainBDI, idxSubBDI);
    // A negative slot from SlotOfPosition becomes null, and every caller checks for that.
    return idxSlot < 0 ? nullptr : &g_InfoBDA.pBDI[idxSlot];
}

QString CDlgSettingBDI::ItemText(const BDInfo& iBDI) const
{
    // strnlen bounds the read to the field, so a name that fills the whole field without a
    // terminator is still read safely.
    const std::string strName(iBDI.szName, strnlen(iBDI.szName, sizeof(iBDI.szName)));
    // "%s (%d)": the name goes in as it is, '%' signs and all, never read as
    // a place marker.
    return QString::fromStdString(Cp949ToUtf8(strName)) + QStringLiteral(" (") + QString::number(iBDI.nDI)
        + QLatin1Char(')');
}

// With bRebuild at 0, only the texts of existing items are refreshed, for example after a
// placement count changes. Any other value throws away all items and builds new ones, storing each
// in its record's hTreeItem.
void CDlgSettingBDI::FillDrawingTree(int bRebuild)
{
    const InfoBDAHeader& h = g_InfoBDA;
    if (!bRebuild) {
        for (int32_t m = 0; m < h.nMainBDI; ++m) {
            for (int32_t s = -1; s < h.nSubBDI[m]; ++s) {
                BDInfo* pBDI = RecordOf(m, s);
                if (QTreeWidgetItem* pItem = ItemOf(pBDI)) pItem->setText(0, ItemText(*pBDI));
            }
        }
        return;
    }

    // The items go; a selection change on the way names no drawing.
    m_hCurItem = nullptr;
    // Clearing destroys every item; the loops below hand a fresh item to each record they find.
    m_treeBDI->clear();
    if (h.nMainBDI > 0) {
        for (int32_t m = 0; m < h.nMainBDI; ++m) {
            BDInfo* pBase = RecordOf(m, -1);
            // If a base record is missing, its sub drawings get no items either.
            if (!pBase) continue;
            auto* pItem = new QTreeWidgetItem(m_treeBDI, QStringList(ItemText(*pBase)));
            pBase->hTreeItem = pItem;
            for (int32_t s = 0; s < h.nSubBDI[m]; ++s) {
                BDInfo* pSub = RecordOf(m, s);
                if (!pSub) continue;
                pSub->hTreeItem = new QTreeWidgetItem(pItem, QStringList(ItemText(*pSub)));
            }
            pItem->setExpanded(true);
        }
        // After a rebuild, the first base drawing is scrolled to the top and made current; callers
        // that want another drawing then call SelectDrawing.
        if (QTreeWidgetItem* pFirst = ItemOf(RecordOf(0, -1))) {
            m_treeBDI->scrollToItem(pFirst, QAbstractItemView::PositionAtTop);
            m_treeBDI->setCurrentItem(pFirst);
        }
    } else {
        // When there are no base drawings, the current drawing and both placement indexes are
        // dropped and the canvas is emptied.
        m_pBDI = nullptr;
        m_idxSelDI = -1;
        m_idxPrevDI = -1;
        m_pBDEditWnd->LoadDrawing(nullptr);
    }
}

// Searches every record linearly for the one whose item is the current item. Both outputs stay -1
// when nothing matches.
void CDlgSettingBDI::FindSelectedDrawing(int32_t* pidxMainBDI, int32_t* pidxSubBDI) const
{
    *pidxMainBDI = -1;
    *pidxSubBDI = -1;
    if (!m_hCurItem) return;  // records read from the file carry no item
    const InfoBDAHeader& h = g_InfoBDA;
    for (int32_t m = 0; m < h.nMainBDI; ++m) {
        for (int32_t s = -1; s < h.nSubBDI[m]; ++s) {
            const BDInfo* pBDI = RecordOf(m, s);
            if (pBDI && pBDI->hTreeItem == m_hCurItem) {
                *pidxMainBDI = m;
                *pidxSubBDI = s;
                return;
            }
        }
    }
}

// Takes the newly current item, finds its record, and only when that record differs from m_pBDI
// reloads everything that depends on the drawing.
void CDlgSettingBDI::OnTreeSelChanged(QTreeWidgetItem* pItemNew)
{
    m_hCurItem = pItemNew;
    int32_t idxMainBDI, idxSubBDI;
    FindSelectedDrawing(&idxMainBDI, &idxSubBDI);
    // An item that matches no record, such as a null item during a clear, changes nothing else.
    if (idxMainBDI < 0) return;
    BDInfo* pBDI = RecordOf(idxMainBDI, idxSubBDI);
    if (pBDI == m_pBDI) return;  // the current drawing again: nothing reloads

    m_pBDI = pBDI;
    // Placement indexes belong to the previous drawing, so the selection is dropped.
    m_idxSelDI = -1;
    m_strName = QString::fromStdString(Cp949ToUtf8(std::string(pBDI->szName, strnlen(pBDI->szName, sizeof(pBDI->szName)))));
    m_strImgFilePath = QString::fromStdString(
        Cp949ToUtf8(std::string(pBDI->szImgFilePath, strnlen(pBDI->szImgFilePath, sizeof(pBDI->szImgFilePath)))));
    // Writes the name and path members into the edit boxes; UpdateData(1) reads them back the
    // other way.
    UpdateData(0);
    ResetDevCombo();
    // The device shapes are computed before the canvas loads the drawing, so its first paint has
    // them.
    CalcAllDeviceShapes();
    m_pBDEditWnd->LoadDrawing(m_pBDI);
    EditPoint sz;
    m_pBDEditWnd->GetImageSize(&sz);
    // Bounds the X and Y sliders to the image, so an image that cannot be read gives them a range
    // of 0 to 0.
    SetPositionRange(sz.x, sz.y);
}

// Reads the edit boxes into the members first, so the check sees what is currently typed.
int CDlgSettingBDI::IsNameOrPathEmpty()
{
    UpdateData(1);
    return m_strName.isEmpty() || m_strImgFilePath.isEmpty() ? 1 : 0;
}

// On success, the converted name and path come back through the two pointers. On failure, the
// operator sees either the empty-field message or the message from PrepareDrawingTexts.
bool CDlgSettingBDI::TakeDrawingTexts(std::string* pstrName, std::string* pstrPath)
{
    // The empty check comes first, before any limit or selection check.
    if (IsNameOrPathEmpty()) {
        EditorMessageBox("이름과 도면 이미지 파일 경로를 설정해 주세요.");
        return false;
    }
    std::string strMsg;
    if (PrepareDrawingTexts(m_strName.toStdString(), m_strImgFilePath.toStdString(), pstrName, pstrPath, &strMsg))
        return true;
    AfxMessageBox(strMsg.c_str());
    return false;
}

void CDlgSettingBDI::SelectDrawing(int32_t idxMainBDI, int32_t idxSubBDI)
{
    // Nothing is selected if the position has no record or the record has no item.
    if (QTreeWidgetItem* pItem = ItemOf(RecordOf(idxMainBDI, idxSubBDI))) m_treeBDI->setCurrentItem(pItem);
}

void CDlgSettingBDI::OnBrowseImage()
{
    // Qt's own file dialog, so its words can be Korean; every file is listed.
    QFileDialog dlg(nullptr, QStringLiteral("열기"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilter(QStringLiteral("모든 파일 (*)"));
    dlg.setLabelText(QFileDialog::LookIn, QStringLiteral("찾는 위치:"));
    dlg.setLabelText(QFileDialog::FileName, QStringLiteral("파일 이름:"));
    dlg.setLabelText(QFileDialog::FileType, QStringLiteral("파일 형식:"));
    dlg.setLabelText(QFileDialog::Accept, QStringLiteral("열기"));
    dlg.setLabelText(QFileDialog::Reject, QStringLiteral("취소"));
    // Cancelling, or accepting with no file chosen, leaves the path as it was.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    UpdateData(1);  // a name typed meanwhile stays
    m_strImgFilePath = dlg.selectedFiles().constFirst();
    UpdateData(0);
}

// A return of -1 from AddBaseDrawing means the base list is full. Otherwise the tree is rebuilt
// and the new base becomes current.
void CDlgSettingBDI::OnAddBaseDrawing()
{
    std::string strName, strPath;
    if (!TakeDrawingTexts(&strName, &strPath)) return;
    const int32_t idxMainBDI = AddBaseDrawing(strName.c_str(), strPath.c_str());
    if (idxMainBDI == -1) {
        EditorMessageBox("더 이상 기본 도면을 추가할 수 없습니다.\n기본 도면의 최대 갯수는 128개 입니다.");
        return;
    }
    FillDrawingTree(1);
    SelectDrawing(idxMainBDI, -1);
}

void CDlgSettingBDI::OnAddSubDrawing()
{
    std::string strName, strPath;
    if (!TakeDrawingTexts(&strName, &strPath)) return;
    int32_t idxMainBDI, idxSubBDI;
    // When a sub drawing is current, idxMainBDI is the index of its base, so the new sub goes
    // under that same base.
    FindSelectedDrawing(&idxMainBDI, &idxSubBDI);
    if (idxMainBDI < 0) {
        EditorMessageBox("기본 도면이 없습니다. 먼저 기본 도면을 추가해 주세요.");
        return;
    }
    const int32_t idxNewSub = AddSubDrawing(idxMainBDI, strName.c_str(), strPath.c_str());
    if (idxNewSub == -1) {
        EditorMessageBox("더 이상 부속 도면을 추가할 수 없습니다.\n부속 도면의 최대 갯수는 128개 입니다.");
        return;
    }
    FillDrawingTree(1);
    SelectDrawing(idxMainBDI, idxNewSub);
}

void CDlgSettingBDI::OnModifyDrawing()
{
    std::string strName, strPath;
    if (!TakeDrawingTexts(&strName, &strPath)) return;
    int32_t idxMainBDI, idxSubBDI;
    FindSelectedDrawing(&idxMainBDI, &idxSubBDI);
    if (idxMainBDI < 0) {
        EditorMessageBox("먼저 수정할 도면을 선택해 주세요.");
        return;
    }
    // The rebuild and reselection keep the modified drawing current at the same position.
    ModifyDrawing(idxMainBDI, idxSubBDI, strName.c_str(), strPath.c_str());
    FillDrawingTree(1);
    SelectDrawing(idxMainBDI, idxSubBDI);
}

void CDlgSettingBDI::OnDeleteDrawing()
{
    int32_t idxMainBDI, idxSubBDI;
    FindSelectedDrawing(&idxMainBDI, &idxSubBDI);
    if (idxMainBDI < 0) {
        EditorMessageBox("먼저 삭제할 도면을 선택해 주세요.");
        return;
    }
    // Deleting a base asks twice, first about its subs and then about the placements; deleting a
    // sub asks only the second question.
    if (idxSubBDI == -1
        && EditorMessageBox("기본 도면을 삭제하면 기본 도면에 부속된 부속 도면들도 전부 삭제됩니다.\n계속하시겠습니까?",
                            MB_YESNO) == IDNO)
        return;
    if (EditorMessageBox("선택한 도면과 장치 배치 정보를 삭제하시겠습니까?", MB_YESNO) == IDNO) return;
    DeleteDrawing(idxMainBDI, idxSubBDI);
    // The rebuild leaves the first base drawing current.
    FillDrawingTree(1);
}

// nStep is -1 or +1. After a successful move, the drawing sits one place further along; for
// example, sub 2 moved up becomes sub 1 and is reselected there.
void CDlgSettingBDI::MoveSelectedDrawing(int nStep)
{
    int32_t idxMainBDI, idxSubBDI;
    FindSelectedDrawing(&idxMainBDI, &idxSubBDI);
    if (idxMainBDI < 0) return;
    const int bMoved = nStep < 0 ? MoveDrawingUp(idxMainBDI, idxSubBDI) : MoveDrawingDown(idxMainBDI, idxSubBDI);
    if (!bMoved) return;  // first or last in its list: no rebuild either
    FillDrawingTree(1);
    if (idxSubBDI < 0)
        SelectDrawing(idxMainBDI + nStep, -1);
    else
        SelectDrawing(idxMainBDI, idxSubBDI + nStep);
}

// The up and down buttons differ only in the sign of the step.
void CDlgSettingBDI::OnMoveUp() { MoveSelectedDrawing(-1); }

void CDlgSettingBDI::OnMoveDown() { MoveSelectedDrawing(+1); }
