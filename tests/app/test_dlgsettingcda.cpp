// The device-status window offscreen: its template, the state icons, real
// clicks on its lists, the refresh timer, and its opening from the main
// window's command.
#include <gtest/gtest.h>

#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "AppFixture.h"
#include "comm/DeviceStateFakes.h"
#include "ui/BD_DispWnd.h"
#include "ui/DlgSettingCDA.h"
#include "ui/DlgUnits.h"
#include "ui/ReportList.h"
#include "ui/Resource.h"

namespace {

// CCM 1 with SCMs 1 and 3 (three sensors and two guidance units under SCM
// 3), CCM 3 with SCM 2.
class DlgSettingCdaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDevTable();
        ParseSiteText(0, "SCM\n001\nSCM\n003\nUSM\n005 42 0 130 300 100 05 03\n007 43 0 129 150 50 01 01\n"
                         "127 44 0 130 150 50 01 01\nLGM\n129 77 0\n130 78 0\n");
        ParseSiteText(2, "SCM\n002\n");
        m_src.Answer(0, 2, 0x00);
        m_src.SetUsm(0, 2, 4, 0x01);
        m_src.SetUsm(0, 2, 6, 0x02);
        m_src.m_link[2].bConnected = 0;
        m_pDlg = std::make_unique<CDlgSettingCDA>(nullptr, m_src);
        m_pDlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pDlg.get()));
    }
    void TearDown() override
    {
        m_pDlg.reset();
        ResetDevTable();
    }

    CReportList* List(int n) const { return m_pDlg->GetList(n); }
    QString Caption(int n) const { return m_pDlg->GetGroup(n)->title(); }
    static int Icon(CReportList* pList, int nRow) { return pList->topLevelItem(nRow)->data(0, ROLE_STATE_ICON).toInt(); }
    static void ClickRow(CReportList* pList, int nRow)
    {
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pList->visualItemRect(pList->topLevelItem(nRow)).center());
    }
    // A click below the last row.
    static void ClickEmpty(CReportList* pList)
    {
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(20, pList->viewport()->height() - 5));
    }
    static QList<int> SelectedRows(CReportList* pList)
    {
        QList<int> rows;
        for (int i = 0; i < pList->GetItemCount(); ++i)
            if (pList->topLevelItem(i)->isSelected()) rows.append(i);
        return rows;
    }

    CFakeStateSource m_src;
    std::unique_ptr<CDlgSettingCDA> m_pDlg;
};

// The strip as the resource holds it.
QImage IconStrip() { return LoadPatternBitmap(IDB_DEVICE_STATE_ICONS).convertToFormat(QImage::Format_RGB32); }

}  // namespace

TEST_F(DlgSettingCdaTest, TemplateLayoutColumnsAndAnEmptyStart)
{
    EXPECT_EQ(m_pDlg->windowTitle(), QStringLiteral("Dialog"));
    const CDlgUnits du(DialogTemplateFont());
    EXPECT_EQ(m_pDlg->size(), QSize(du.X(736), du.Y(467)));
    QPushButton* pOK = m_pDlg->findChild<QPushButton*>();
    ASSERT_NE(pOK, nullptr);
    EXPECT_EQ(pOK->text(), QStringLiteral("닫기"));
    EXPECT_TRUE(pOK->isDefault());
    EXPECT_EQ(pOK->geometry(), du.Rect(643, 11, 86, 14));

    struct Layout {
        QRect rcList, rcGroup;
        QStringList headers;
    };
    const Layout layouts[NUM_DEV_LISTS] = {
        {du.Rect(13, 19, 228, 119), du.Rect(7, 7, 241, 139), {"DevID", "Name", "S/N", "NumSCM"}},
        {du.Rect(263, 19, 267, 119), du.Rect(256, 7, 281, 139), {"DevID", "Name", "S/N", "NumUSM", "NumLGM"}},
        {du.Rect(13, 167, 499, 287),
         du.Rect(7, 154, 512, 306),
         {"DevID", "Name", "S/N", "Linked LGM", "Max Dist", "ADC Amp", "ADC Sns", "TX Cnt", "Time"}},
        {du.Rect(534, 167, 188, 287), du.Rect(526, 154, 203, 306), {"DevID", "Name", "S/N"}},
    };
    for (int n = 0; n < NUM_DEV_LISTS; ++n) {
        CReportList* pList = List(n);
        EXPECT_EQ(pList->geometry(), layouts[n].rcList) << n;
        EXPECT_EQ(m_pDlg->GetGroup(n)->geometry(), layouts[n].rcGroup) << n;
        // The list lies over its group box, so clicks reach it.
        EXPECT_EQ(m_pDlg->childAt(layouts[n].rcList.center()), pList->viewport()) << n;
        ASSERT_EQ(pList->columnCount(), layouts[n].headers.size()) << n;
        const auto columns = DeviceListColumns(n);
        for (int nCol = 0; nCol < pList->columnCount(); ++nCol) {
            EXPECT_EQ(pList->headerItem()->text(nCol), layouts[n].headers[nCol]);
            EXPECT_EQ(pList->columnWidth(nCol), DeviceColumnWidth(columns[nCol].nWidth, du.BaseX()));
            EXPECT_EQ(pList->headerItem()->textAlignment(nCol) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        }
        EXPECT_EQ(pList->iconSize(), QSize(29, 14));
        EXPECT_EQ(pList->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_EQ(pList->selectionBehavior(), QAbstractItemView::SelectRows);
    }
    // At the template's own font the widths are the pixels the window was
    // designed with; a wider font widens them in step.
    EXPECT_EQ(DeviceColumnWidth(60, 6), 60);
    EXPECT_EQ(DeviceColumnWidth(100, 7), 117);
    EXPECT_EQ(DeviceColumnWidth(100, 5), 100);

    // Nothing selected: CCM rows with their icons, the other lists empty
    // under the total captions.
    EXPECT_EQ(List(DEV_LIST_CCM)->GetItemCount(), 2);
    EXPECT_EQ(List(DEV_LIST_CCM)->GetItemText(1, 1), QStringLiteral("CCM 3"));
    EXPECT_EQ(List(DEV_LIST_CCM)->GetItemText(0, 0), QStringLiteral(" 01"));
    EXPECT_EQ(Icon(List(DEV_LIST_CCM), 0), 1);
    EXPECT_EQ(Icon(List(DEV_LIST_CCM), 1), 2);
    EXPECT_TRUE(SelectedRows(List(DEV_LIST_CCM)).isEmpty());
    for (int n : {DEV_LIST_SCM, DEV_LIST_USM, DEV_LIST_LGM}) EXPECT_EQ(List(n)->GetItemCount(), 0);
    EXPECT_EQ(Caption(DEV_LIST_CCM), QStringLiteral("CCM - ( 2)"));
    EXPECT_EQ(Caption(DEV_LIST_SCM), QStringLiteral("SCM - (   3)"));
    EXPECT_EQ(Caption(DEV_LIST_USM), QStringLiteral("USM - (     3)"));
    EXPECT_EQ(Caption(DEV_LIST_LGM), QStringLiteral("LGM - (     2)"));
    EXPECT_EQ(m_pDlg->GetLists().GetSelCCM(), -1);
    EXPECT_EQ(m_pDlg->GetLists().GetSelSCM(), -1);
}

TEST_F(DlgSettingCdaTest, ClicksListTheDevicesBelowTheSelectedRow)
{
    ClickRow(List(DEV_LIST_CCM), 0);
    EXPECT_EQ(m_pDlg->GetLists().GetSelCCM(), 0);
    ASSERT_EQ(List(DEV_LIST_SCM)->GetItemCount(), 2);
    EXPECT_EQ(List(DEV_LIST_SCM)->GetItemText(1, 1), QStringLiteral("SCM 1 - 3"));
    EXPECT_EQ(Caption(DEV_LIST_SCM), QStringLiteral("SCM - ( 2 /    3)"));
    EXPECT_EQ(List(DEV_LIST_USM)->GetItemCount(), 0);
    EXPECT_EQ(Caption(DEV_LIST_USM), QStringLiteral("USM - (     3)"));

    ClickRow(List(DEV_LIST_SCM), 1);
    EXPECT_EQ(m_pDlg->GetLists().GetSelSCM(), 2);
    ASSERT_EQ(List(DEV_LIST_USM)->GetItemCount(), 3);
    EXPECT_EQ(List(DEV_LIST_USM)->GetItemText(0, 4), QStringLiteral("300 cm"));
    EXPECT_EQ(List(DEV_LIST_LGM)->GetItemText(1, 2), QStringLiteral("LGM-1-00000078"));
    EXPECT_EQ(Caption(DEV_LIST_USM), QStringLiteral("USM - ( 3 /    3)"));
    EXPECT_EQ(Icon(List(DEV_LIST_USM), 0), 6);
    EXPECT_EQ(Icon(List(DEV_LIST_USM), 1), 7);
    EXPECT_EQ(Icon(List(DEV_LIST_SCM), 1), 8);

    // Selecting a sensor or a guidance unit changes nothing else; a click on
    // a header sorts nothing.
    ClickRow(List(DEV_LIST_USM), 2);
    ClickRow(List(DEV_LIST_LGM), 0);
    QHeaderView* pHeader = List(DEV_LIST_USM)->header();
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(pHeader->sectionViewportPosition(0) + 10, pHeader->height() / 2));
    EXPECT_EQ(List(DEV_LIST_USM)->GetItemText(0, 0), QStringLiteral(" 005"));
    EXPECT_EQ(List(DEV_LIST_USM)->GetItemText(2, 0), QStringLiteral(" 127"));
    EXPECT_EQ(SelectedRows(List(DEV_LIST_USM)), QList<int>{2});
    EXPECT_EQ(m_pDlg->GetLists().GetSelSCM(), 2);
    EXPECT_EQ(SelectedRows(List(DEV_LIST_SCM)), QList<int>{1});

    // A click on the selected CCM row changes no state: nothing happens.
    ClickRow(List(DEV_LIST_CCM), 0);
    EXPECT_EQ(List(DEV_LIST_USM)->GetItemCount(), 3);
    // A click on empty list space takes the CCM row's selection away: the
    // SCM list is built again for that CCM, with nothing selected.
    ClickEmpty(List(DEV_LIST_CCM));
    EXPECT_TRUE(SelectedRows(List(DEV_LIST_CCM)).isEmpty());
    EXPECT_EQ(m_pDlg->GetLists().GetSelCCM(), 0);
    EXPECT_EQ(m_pDlg->GetLists().GetSelSCM(), -1);
    EXPECT_EQ(List(DEV_LIST_SCM)->GetItemCount(), 2);
    EXPECT_TRUE(SelectedRows(List(DEV_LIST_SCM)).isEmpty());
    EXPECT_EQ(List(DEV_LIST_USM)->GetItemCount(), 0);
    EXPECT_EQ(List(DEV_LIST_LGM)->GetItemCount(), 0);

    // The same CCM clicked again, then the other one: each lists its SCMs.
    ClickRow(List(DEV_LIST_SCM), 0);
    ClickRow(List(DEV_LIST_CCM), 0);
    EXPECT_EQ(m_pDlg->GetLists().GetSelSCM(), -1);
    EXPECT_TRUE(SelectedRows(List(DEV_LIST_SCM)).isEmpty());
    ClickRow(List(DEV_LIST_CCM), 1);
    EXPECT_EQ(m_pDlg->GetLists().GetSelCCM(), 2);
    ASSERT_EQ(List(DEV_LIST_SCM)->GetItemCount(), 1);
    EXPECT_EQ(List(DEV_LIST_SCM)->GetItemText(0, 1), QStringLiteral("SCM 3 - 2"));
    // CCM 3 has no controller: its SCM shows the bar.
    EXPECT_EQ(Icon(List(DEV_LIST_SCM), 0), 0);

    // A click on empty space in the SCM list builds USM and LGM again, for
    // the SCM whose row lost the selection.
    ClickRow(List(DEV_LIST_CCM), 0);
    ClickRow(List(DEV_LIST_SCM), 1);
    ClickRow(List(DEV_LIST_LGM), 1);
    ASSERT_EQ(SelectedRows(List(DEV_LIST_LGM)), QList<int>{1});
    ClickEmpty(List(DEV_LIST_SCM));
    EXPECT_TRUE(SelectedRows(List(DEV_LIST_SCM)).isEmpty());
    EXPECT_EQ(m_pDlg->GetLists().GetSelSCM(), 2);
    EXPECT_EQ(List(DEV_LIST_LGM)->GetItemCount(), 2);
    EXPECT_TRUE(SelectedRows(List(DEV_LIST_LGM)).isEmpty());
}

TEST_F(DlgSettingCdaTest, IconsFollowTheStatusBufferAndShowTheirPixels)
{
    ClickRow(List(DEV_LIST_CCM), 0);
    ClickRow(List(DEV_LIST_SCM), 1);
    CReportList* pUSM = List(DEV_LIST_USM);
    ASSERT_EQ(Icon(pUSM, 0), 6);
    // A row's icon as drawn: the strip's picture beside the column-0 text,
    // white showing the row's background.
    auto iconShown = [&](int nRow, int nIcon) {
        const QImage imgList = pUSM->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage imgIcon = IconStrip().copy(nIcon * 29, 0, 29, 14);
        const QRect rcCell = pUSM->visualRect(pUSM->model()->index(nRow, 0));
        for (int x0 = rcCell.left(); x0 + 29 <= rcCell.right(); ++x0)
            for (int y0 = rcCell.top(); y0 + 14 <= rcCell.bottom() + 1; ++y0) {
                bool bMatch = true;
                for (int y = 0; y < 14 && bMatch; ++y)
                    for (int x = 0; x < 29 && bMatch; ++x) {
                        const QRgb px = imgIcon.pixel(x, y);
                        const QRgb shown = imgList.pixel(x0 + x, y0 + y);
                        bMatch = px == qRgb(255, 255, 255) ? shown == imgList.pixel(rcCell.left() + 1, y0 + y)
                                                           : shown == px;
                    }
                if (bMatch) return true;
            }
        return false;
    };
    m_src.SetUsm(0, 2, 126, 0x06);  // free -> the half red, half green oval
    QTRY_COMPARE_WITH_TIMEOUT(Icon(pUSM, 2), 11, 10000);
    EXPECT_EQ(Icon(pUSM, 0), 6);
    EXPECT_EQ(Icon(pUSM, 1), 7);
    EXPECT_EQ(pUSM->GetItemText(2, 0), QStringLiteral(" 127"));
    EXPECT_TRUE(iconShown(2, 11));
    EXPECT_TRUE(iconShown(1, 7));
    EXPECT_FALSE(iconShown(1, 6));
    // A selected row of the list that has the focus shows the same colours.
    ClickRow(pUSM, 1);
    ASSERT_TRUE(pUSM->hasFocus());
    ASSERT_EQ(SelectedRows(pUSM), QList<int>{1});
    EXPECT_TRUE(iconShown(1, 7));
    EXPECT_TRUE(iconShown(2, 11));

    // The controller drops: the CCM turns to the empty box, all below to the bar.
    m_src.m_link[0].bConnected = 0;
    QTRY_COMPARE_WITH_TIMEOUT(Icon(pUSM, 0), 0, 10000);
    EXPECT_EQ(Icon(List(DEV_LIST_CCM), 0), 2);
    EXPECT_EQ(Icon(List(DEV_LIST_SCM), 1), 0);
    EXPECT_EQ(Icon(List(DEV_LIST_LGM), 1), 0);
    EXPECT_TRUE(iconShown(0, 0));
}

TEST_F(DlgSettingCdaTest, EscTheCloseBoxAndTheButtonEndIt)
{
    QTest::keyClick(m_pDlg.get(), Qt::Key_Escape);
    EXPECT_FALSE(m_pDlg->isVisible());
    EXPECT_EQ(m_pDlg->result(), QDialog::Rejected);
    m_pDlg->show();
    m_pDlg->close();
    EXPECT_FALSE(m_pDlg->isVisible());
    m_pDlg->show();
    QTest::mouseClick(m_pDlg->findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_FALSE(m_pDlg->isVisible());
    EXPECT_EQ(m_pDlg->result(), QDialog::Accepted);
}

TEST(DeviceStateIconsTest, StripMatchesTheDescriptionPixelByPixel)
{
    // 24 bits per pixel, 348 x 14, as the file holds it.
    QFile file(QStringLiteral(":/bitmap/320.bmp"));
    LoadPatternBitmap(IDB_DEVICE_STATE_ICONS);  // makes the resources known
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 54);
    auto le = [&](int nOfs, int nBytes) {
        int n = 0;
        for (int i = nBytes - 1; i >= 0; --i) n = n * 256 + static_cast<uint8_t>(bytes[nOfs + i]);
        return n;
    };
    EXPECT_EQ(le(18, 4), 348);
    EXPECT_EQ(le(22, 4), 14);
    EXPECT_EQ(le(28, 2), 24);
    const QImage img = IconStrip();
    ASSERT_EQ(img.size(), QSize(348, 14));

    const QRgb W = qRgb(255, 255, 255), K = qRgb(0, 0, 0), G = qRgb(0, 255, 0), R = qRgb(255, 0, 0),
               B = qRgb(66, 66, 255);
    enum Shape { NONE, BOX, CIRCLE, OVAL };
    struct Expect {
        Shape shape;
        QRgb fillLeft, fillRight;  // inside, left of x 15 and from x 15 on
        int xBar0, xBar1;          // black bar at y 6..7, or none
    };
    const Expect icons[12] = {
        {NONE, W, W, 10, 18}, {BOX, B, B, 0, -1},    {BOX, W, W, 0, -1},    {BOX, W, W, 9, 19},
        {BOX, R, R, 0, -1},   {CIRCLE, W, W, 0, -1}, {CIRCLE, G, G, 0, -1}, {CIRCLE, R, R, 0, -1},
        {OVAL, W, W, 0, -1},  {OVAL, G, G, 0, -1},   {OVAL, R, R, 0, -1},   {OVAL, R, G, 0, -1},
    };
    const QRect bufBounds[4] = {QRect(), QRect(7, 2, 15, 10), QRect(10, 2, 10, 10), QRect(6, 2, 18, 10)};
    for (int i = 0; i < 12; ++i) {
        const Expect& e = icons[i];
        auto px = [&](int x, int y) { return (x < 0 || x >= 29 || y < 0 || y >= 14) ? W : img.pixel(i * 29 + x, y); };
        auto isBar = [&](int x, int y) { return y >= 6 && y <= 7 && x >= e.xBar0 && x <= e.xBar1; };
        const QRect rcShape = bufBounds[e.shape];
        // Inside: reached from the centre without crossing black.
        bool bInside[29][14] = {};
        if (e.shape != NONE) {
            std::function<void(int, int)> fill = [&](int x, int y) {
                if (x < 0 || x >= 29 || y < 0 || y >= 14 || bInside[x][y] || px(x, y) == K) return;
                bInside[x][y] = true;
                fill(x + 1, y), fill(x - 1, y), fill(x, y + 1), fill(x, y - 1);
            };
            fill(14, 4);
            // A closed outline: the inside never reaches the cell's edge.
            ASSERT_FALSE(bInside[0][0]) << i;
        }
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 29; ++x) {
                const QRgb c = px(x, y);
                if (isBar(x, y)) {
                    EXPECT_EQ(c, K) << i << " bar " << x << "," << y;
                } else if (e.shape != NONE && bInside[x][y]) {
                    EXPECT_EQ(c, x < 15 ? e.fillLeft : e.fillRight) << i << " inside " << x << "," << y;
                } else if (!rcShape.contains(x, y)) {
                    EXPECT_EQ(c, W) << i << " outside " << x << "," << y;
                } else if (c == K) {
                    // Outline one pixel wide: it touches both the inside and the outside.
                    bool bIn = false, bOut = false;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int xn = x + dx, yn = y + dy;
                            if (xn < 0 || xn >= 29 || yn < 0 || yn >= 14) continue;
                            if (bInside[xn][yn]) bIn = true;
                            else if (px(xn, yn) == W && !bInside[xn][yn]) bOut = true;
                        }
                    EXPECT_TRUE(bIn && bOut) << i << " outline " << x << "," << y;
                } else {
                    EXPECT_EQ(c, W) << i << " " << x << "," << y;
                }
                // Every shape is symmetric about its centre lines.
                if (e.shape != NONE && e.fillLeft == e.fillRight && e.xBar1 < 0) {
                    EXPECT_EQ(c, px(rcShape.left() + rcShape.right() - x, y)) << i << " mirror " << x << "," << y;
                    EXPECT_EQ(c, px(x, 13 - y)) << i << " flip " << x << "," << y;
                }
            }
        if (e.shape == NONE) continue;
        // The outline reaches every side of its rectangle...
        int nTop = 0;
        for (int x = rcShape.left(); x <= rcShape.right(); ++x) nTop += px(x, rcShape.top()) == K;
        EXPECT_GT(nTop, 0) << i;
        EXPECT_EQ(px(rcShape.left(), 6), K) << i;
        EXPECT_EQ(px(rcShape.right(), 7), K) << i;
        // ...the box with square corners, the circle and the oval with round ones.
        const QRgb corner = e.shape == BOX ? K : W;
        EXPECT_EQ(px(rcShape.left(), rcShape.top()), corner) << i;
        EXPECT_EQ(px(rcShape.right(), rcShape.bottom()), corner) << i;
        if (e.shape == OVAL) {
            for (int x = 11; x <= 18; ++x) EXPECT_EQ(px(x, 2), K) << i << " straight top " << x;
        }
    }
}

// The main window's command runs the window modally; each opening starts
// with nothing selected.
TEST_F(CAppTest, SettingCdaCommandRunsTheWindowModallyAfreshEachTime)
{
    UseDemoSite();
    CMainFrame* pFrame = Start();
    ASSERT_NE(pFrame, nullptr);
    int nOpened = 0;
    std::function<void()> fnInside = [&] {
        auto* pDlg = qobject_cast<CDlgSettingCDA*>(QApplication::activeModalWidget());
        if (pDlg == nullptr) {
            ADD_FAILURE() << "no device-status window";
            if (QWidget* pModal = QApplication::activeModalWidget()) pModal->close();
            return;
        }
        ++nOpened;
        EXPECT_TRUE(pDlg->isModal());
        EXPECT_EQ(pDlg->GetLists().GetSelCCM(), -1);
        CReportList* pCCM = pDlg->GetList(DEV_LIST_CCM);
        EXPECT_EQ(pCCM->GetItemCount(), 2);
        for (int i = 0; i < pCCM->GetItemCount(); ++i) EXPECT_TRUE(!pCCM->topLevelItem(i)->isSelected());
        EXPECT_EQ(pDlg->GetList(DEV_LIST_SCM)->GetItemCount(), 0);
        // Listening, but no controller has connected.
        EXPECT_EQ(pCCM->topLevelItem(0)->data(0, ROLE_STATE_ICON).toInt(), 2);
        QTest::mouseClick(pCCM->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pCCM->visualItemRect(pCCM->topLevelItem(0)).center());
        EXPECT_EQ(pDlg->GetList(DEV_LIST_SCM)->GetItemCount(), 2);
        QTest::keyClick(pDlg, Qt::Key_Escape);
    };
    for (int nRun = 0; nRun < 2; ++nRun) {
        QTimer::singleShot(0, fnInside);
        pFrame->OnCommand(ID_SETTING_CDA);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_EQ(nOpened, 2);
}
