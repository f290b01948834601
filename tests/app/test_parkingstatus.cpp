// The parking-status legend: seven swatches at fixed pixels, texts beside them.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "ui/ParkingStatus.h"

TEST(ParkingStatusTest, SevenSwatchesWithBlackOutlineAndTheirTexts)
{
    CParkingStatus dlg(nullptr);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Parking Status Description"));
    EXPECT_TRUE(dlg.findChildren<QPushButton*>().isEmpty());
    // The last swatch row starts at y = 35 + 30 * 6 = 215 and its excluded bottom row is 230, so
    // the grab must cover every swatch row checked below.
    ASSERT_GE(dlg.height(), 230);
    const QImage img = dlg.grab().toImage();
    const QList<QLabel*> labels = dlg.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 7);
    // Fill colours in label order; swatch i has its top row at y = 35 + 30 * i.
    const QRgb bufColour[7] = {qRgb(0, 255, 0),   qRgb(255, 0, 0),     qRgb(138, 43, 225), qRgb(255, 0, 255),
                               qRgb(255, 255, 0), qRgb(127, 255, 212), qRgb(0, 0, 255)};
    for (int i = 0; i < 7; ++i) {
        const int y = 35 + 30 * i;
        // Each outline is a 25 by 15 box, e.g. i = 2 gives y = 95, black corners (20,95) and
        // (44,109), inside (32,102); column 45 and row y + 15 lie outside it.
        EXPECT_EQ(img.pixel(20, y), qRgb(0, 0, 0)) << i;           // outline, top left
        EXPECT_EQ(img.pixel(44, y + 14), qRgb(0, 0, 0)) << i;      // outline, bottom right
        EXPECT_EQ(img.pixel(32, y + 7), bufColour[i]) << i;        // inside
        EXPECT_EQ(img.pixel(21, y + 1), bufColour[i]) << i;
        EXPECT_NE(img.pixel(45, y + 7), qRgb(0, 0, 0)) << i;       // right edge excluded
        EXPECT_NE(img.pixel(32, y + 15), qRgb(0, 0, 0)) << i;      // bottom edge excluded
        // Relies on findChildren returning the labels in the same order as the g_bufParkingSwatch
        // entries.
        EXPECT_EQ(labels[i]->text(), QString::fromUtf8(g_bufParkingSwatch[i].pszText));
        EXPECT_GT(labels[i]->geometry().left(), 45) << i;          // right of its swatch
        // The label's vertical centre must fall within the swatch rows y to y + 14.
        const int yMid = labels[i]->geometry().center().y();       // and level with it
        EXPECT_GE(yMid, y) << i;
        EXPECT_LT(yMid, y + 15) << i;
    }
    EXPECT_EQ(labels[0]->text(), QStringLiteral("빈공간"));
    EXPECT_EQ(labels[6]->text(), QStringLiteral("주차 공간 (24시간 이상)"));
}

TEST(ParkingStatusTest, EnterAndEscCloseIt)
{
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        // A fresh dialog for each key, since the previous one was closed by its key.
        CParkingStatus dlg(nullptr);
        dlg.show();
        ASSERT_TRUE(dlg.isVisible());
        QTest::keyClick(&dlg, key);
        EXPECT_FALSE(dlg.isVisible()) << key;
    }
}
