#pragma once
// The windows dialog: lists the open drawing windows; one can be activated
// or closed from here.
#include <QDialog>

class QListWidget;
class QMdiArea;

class CWindowsDlg : public QDialog {
    Q_OBJECT

public:
    explicit CWindowsDlg(QMdiArea* pArea, QWidget* pParent);
    QListWidget* GetList() const { return m_pList; }

    void OnActivate();
    void OnCloseWindow();

private:
    void FillList();

    QMdiArea* m_pArea;
    QListWidget* m_pList;
};
