/*
 * Builds a report list on a tree widget whose rows have no children. Each column's format code is
 * stored in the header item's user data, so rows inserted later read their cell alignment from it.
 * A delegate draws grid lines over each cell after the normal painting.
 */
#include "ui/ReportList.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Grid lines: every cell gets its right and bottom edge drawn.
class CGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(pPainter, option, index);
        // The grey line is drawn after the style has painted the cell, so a selection fill does
        // not cover it; save and restore keep the pen from reaching the next cell.
        pPainter->save();
        pPainter->setPen(QColor(208, 208, 208));
        const QRect& rc = option.rect;
        pPainter->drawLine(rc.topRight(), rc.bottomRight());
        pPainter->drawLine(rc.bottomLeft(), rc.bottomRight());
        pPainter->restore();
    }
};

Qt::Alignment AlignmentOf(int nFormat)
{
    // Any code other than right or centre aligns left, including unknown values; every case
    // centres vertically.
    switch (nFormat) {
    case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

CReportList::CReportList(QWidget* pParent) : QTreeWidget(pParent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setColumnCount(0);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    setItemDelegate(new CGridDelegate(this));
}

void CReportList::InsertColumn(int nCol, int nFormat, int nWidth, const QString& strHeader)
{
    // The column count only ever grows: inserting column 3 into a two-column list gives four
    // columns, and column 2 has no header text.
    if (nCol >= columnCount()) setColumnCount(nCol + 1);
    QTreeWidgetItem* pHeader = headerItem();
    pHeader->setText(nCol, strHeader);
    pHeader->setTextAlignment(nCol, AlignmentOf(nFormat));
    // InsertItem reads this back; a column never inserted reads 0 and aligns left.
    pHeader->setData(nCol, Qt::UserRole, nFormat);
    setColumnWidth(nCol, nWidth);
}

void CReportList::DeleteAllItems() { clear(); }

void CReportList::InsertItem(int nRow, const QString& strText)
{
    auto* pItem = new QTreeWidgetItem;
    // Alignment is fixed when the row is made, so columns added later leave existing rows at the
    // default alignment.
    for (int nCol = 0; nCol < columnCount(); ++nCol)
        pItem->setTextAlignment(nCol, AlignmentOf(headerItem()->data(nCol, Qt::UserRole).toInt()));
    pItem->setText(0, strText);
    insertTopLevelItem(nRow, pItem);
}

void CReportList::SetItemText(int nRow, int nCol, const QString& strText)
{
    // A row out of range is ignored.
    if (QTreeWidgetItem* pItem = topLevelItem(nRow)) pItem->setText(nCol, strText);
}

QString CReportList::GetItemText(int nRow, int nCol) const
{
    const QTreeWidgetItem* pItem = topLevelItem(nRow);
    return pItem ? pItem->text(nCol) : QString();
}

// The header length is the sum of the column widths, and the frame is counted on both sides.
int CReportList::GetFittingWidth() const { return header()->length() + 2 * frameWidth(); }
