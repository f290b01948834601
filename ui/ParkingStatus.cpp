#include "ui/ParkingStatus.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include "ui/DlgUnits.h"
#include "ui/Resource.h"

namespace {

// Template 333: the texts, in dialog units (x, y, width, height).
struct TextRect {
    int x, y, cx, cy;
};
constexpr TextRect g_bufTextRect[7] = {
    {46, 22, 23, 8}, {46, 41, 75, 8}, {46, 60, 75, 8}, {46, 79, 75, 8},
    {46, 97, 79, 8}, {46, 116, 79, 8}, {46, 134, 79, 8},
};
constexpr int DLG_CX = 151;
constexpr int DLG_CY = 162;
constexpr int SWATCH_X = 20, SWATCH_Y = 35, SWATCH_CX = 25, SWATCH_CY = 15, SWATCH_STEP = 30;

}  // namespace

const ParkingSwatch g_bufParkingSwatch[7] = {
    {QColor(0, 255, 0), "빈공간"},
    {QColor(255, 0, 0), "주차 공간 (3시간 이내)"},
    {QColor(138, 43, 225), "주차 공간 (6시간 이내)"},
    {QColor(255, 0, 255), "주차 공간 (9시간 이내)"},
    {QColor(255, 255, 0), "주차 공간 (12시간 이내)"},
    {QColor(127, 255, 212), "주차 공간 (24시간 이내)"},
    {QColor(0, 0, 255), "주차 공간 (24시간 이상)"},
};

QRect ParkingSwatchRect(int i)
{
    return QRect(SWATCH_X, SWATCH_Y + SWATCH_STEP * i, SWATCH_CX, SWATCH_CY);
}

CParkingStatus::CParkingStatus(QWidget* pParent) : QDialog(pParent)
{
    const CDlgUnits du = SetupTemplateDialog(this, IDD_PARKING_STATUS, QStringLiteral("Parking Status Description"));
    for (int i = 0; i < 7; ++i) {
        const TextRect& r = g_bufTextRect[i];
        auto* pText = new QLabel(QString::fromUtf8(g_bufParkingSwatch[i].pszText), this);
        QRect rc = du.Rect(r.x, r.y, r.cx, r.cy);
        // Never narrower than the text: a larger font than the template's
        // must not cut the Korean words.
        rc.setWidth(std::max(rc.width(), pText->sizeHint().width()));
        rc.setHeight(std::max(rc.height(), pText->sizeHint().height()));
        // The swatches stand in pixels, the texts in font units; with a font
        // other than the template's the rows would drift apart, so each text
        // is set level with its swatch, to the right of it.
        const QRect rcSwatch = ParkingSwatchRect(i);
        rc.moveLeft(std::max(rc.left(), rcSwatch.right() + 5));
        rc.moveTop(rcSwatch.center().y() - rc.height() / 2);
        pText->setGeometry(rc);
        pText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The swatches are in pixels: the last ends at row 229, so the client
    // area keeps at least 240 rows whatever the font.
    setFixedSize(std::max(du.X(DLG_CX), 240), std::max(du.Y(DLG_CY), 240));
}

void CParkingStatus::keyPressEvent(QKeyEvent* pEvent)
{
    // No button takes Enter, yet Enter closes the legend like Esc.
    if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(pEvent);
}

void CParkingStatus::paintEvent(QPaintEvent* pEvent)
{
    QDialog::paintEvent(pEvent);
    QPainter dc(this);
    dc.setPen(QPen(Qt::black, 1));
    for (int i = 0; i < 7; ++i) {
        const QRect rc = ParkingSwatchRect(i);
        // Outline on the edge pixels, fill inside: the rectangle's own 25 x 15 pixels.
        dc.fillRect(rc, Qt::black);
        dc.fillRect(rc.adjusted(1, 1, -1, -1), g_bufParkingSwatch[i].clr);
    }
}
