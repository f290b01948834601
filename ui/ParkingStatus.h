#pragma once
// The legend of parking-space colours: seven swatches, each beside the
// status it stands for. A fixed picture: it reads and changes nothing.
#include <QColor>
#include <QDialog>
#include <QRect>

struct ParkingSwatch {
    QColor clr;
    const char* pszText;  // UTF-8
};

// Swatch i in client pixels: (20, 35 + 30 i) to (45, 50 + 30 i), edges
// right and bottom excluded.
QRect ParkingSwatchRect(int i);
extern const ParkingSwatch g_bufParkingSwatch[7];

class CParkingStatus : public QDialog {
    Q_OBJECT

public:
    explicit CParkingStatus(QWidget* pParent);
    int DoModal() { return exec(); }

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
};
