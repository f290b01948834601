#pragma once
// A report list: columns with header, width and alignment, rows of texts,
// single full-row selection that stays shown, grid lines between cells.
#include <QTreeWidget>

constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;

class CReportList : public QTreeWidget {
public:
    explicit CReportList(QWidget* pParent);

    void InsertColumn(int nCol, int nFormat, int nWidth, const QString& strHeader);
    void DeleteAllItems();
    // Inserts a row at nRow with the text of its first cell.
    void InsertItem(int nRow, const QString& strText);
    void SetItemText(int nRow, int nCol, const QString& strText);

    int GetItemCount() const { return topLevelItemCount(); }
    // Width that shows every column whole: the columns and the list's frame.
    int GetFittingWidth() const;
    QString GetItemText(int nRow, int nCol) const;
};
