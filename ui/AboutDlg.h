#pragma once
// The About box (dialog 100): name, version and rights notice; OK closes it.
#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    CAboutDlg();
    int DoModal() { return exec(); }
};
