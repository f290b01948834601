// The editor canvas: layout, panning and hit testing as plain functions,
// then the real window's pixels and signals under offscreen mouse events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <tuple>
#include <vector>

#include "EditorSite.h"
#include "editor/BD_EditWnd.h"
#include "model/DeviceShape.h"
#include "support/TempDir.h"

namespace {

constexpr int CW = 927, CH = 625;  // the canvas's client area

// A placement at 1:1 with its corners computed as the dialog computes them.
DIInfo ShapedPlacement(uint8_t byKind, int x, int y, int w, int h, int nAngle = 0)
{
    DIInfo iDI = MakePlacement(byKind, 0, 0, 0);
    iDI.nX = static_cast<int16_t>(x);
    iDI.nY = static_cast<int16_t>(y);
    iDI.nWidth = static_cast<int16_t>(w);
    iDI.nHeight = static_cast<int16_t>(h);
    iDI.nAngle = static_cast<int16_t>(nAngle);
    CalcDeviceShape(iDI, ZoomParam{ZOOM_ONE, 0, 0, 0, 0, 0, 0});
    return iDI;
}

TEST(EditCanvasGeometry, AxisLayoutCentresSmallImagesAndPanStopsOneShortOfTheEnd)
{
    struct Case {
        int32_t I, C, nStart, nShown, nMaxOffset;
    };
    const Case bufCase[] = {
        {928, 927, 0, 927, 0},    // one column more than the canvas: no pan at all
        {1000, 927, 0, 927, 72},  // 0 .. I - C - 1
        {927, 927, 0, 927, 0},
        {900, 927, 13, 900, 0},   // odd difference: integer division
        {1, 625, 312, 1, 0},
        {360, 625, 132, 360, 0},
    };
    for (const Case& c : bufCase) {
        SCOPED_TRACE(c.I);
        const EditAxis a = EditLayoutAxis(c.I, c.C);
        EXPECT_EQ(a.nStart, c.nStart);
        EXPECT_EQ(a.nShown, c.nShown);
        EXPECT_EQ(ClampPanOffset(100000, c.I, c.C), c.nMaxOffset);
        EXPECT_EQ(ClampPanOffset(-5, c.I, c.C), 0);
        EXPECT_EQ(ClampPanOffset(c.I - c.C, c.I, c.C), c.nMaxOffset);
    }
}

TEST(EditCanvasGeometry, HitTestFindsTheTopmostPlacementAndCarriesItsAnchor)
{
    std::vector<DIInfo> bufDI = {ShapedPlacement(DI_KIND_USM, 100, 100, 40, 40),
                                 ShapedPlacement(DI_KIND_LGM, 120, 120, 40, 40, 30)};
    BDInfo iBDI{};
    iBDI.pDI = bufDI.data();
    iBDI.nDI = iBDI.nDIAlloc = 2;
    // A 1300 x 360 image: panned 50 to the right, centred vertically.
    const EditView v{{1300, 360}, {CW, CH}, {50, 0}};
    const int32_t yTop = (CH - 360) / 2;
    struct Case {
        EditPoint ptWnd;
        int32_t idx;
        EditPoint ptImage;
    };
    const Case bufCase[] = {
        {{60, yTop + 110}, 0, {100, 100}},   // only the first
        {{80, yTop + 130}, 1, {120, 120}},   // both: the later one is on top
        {{10, yTop + 10}, -1, {60, 10}},     // empty image: the image point itself
        {{10, yTop - 1}, -1, {-1, -1}},      // margin above the centred image
        {{10, yTop + 360}, -1, {-1, -1}},    // margin below
        {{-700, yTop + 5}, -1, {-650, 5}},   // captured pointer left of the canvas
    };
    for (const Case& c : bufCase) {
        SCOPED_TRACE(c.ptWnd.x * 1000 + c.ptWnd.y);
        EditPoint pt{0, 0};
        EXPECT_EQ(EditHitTest(v, &iBDI, c.ptWnd, &pt), c.idx);
        EXPECT_EQ(pt, c.ptImage);
    }
    EditPoint pt{0, 0};
    EXPECT_EQ(EditHitTest(v, nullptr, {60, yTop + 110}, &pt), -1);
    EXPECT_EQ(pt, (EditPoint{-1, -1}));
}

TEST(EditCanvasGeometry, PointsPackIntoSixteenBitHalves)
{
    const std::tuple<EditPoint, uint32_t, EditPoint> bufCase[] = {
        {{-1, -1}, 0xFFFFFFFFu, {0xFFFF, 0xFFFF}},
        {{3, 7}, 0x00070003u, {3, 7}},
        {{-650, 5}, 0x0005FD76u, {0xFD76, 5}},
        {{70000, 1}, 0x00011170u, {0x1170, 1}},
    };
    for (const auto& [pt, lParam, ptBack] : bufCase) {
        EXPECT_EQ(PackImagePoint(pt), lParam);
        EXPECT_EQ(UnpackImagePoint(lParam), ptBack);
    }
}

class EditCanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_bdi = BDInfo{};
        m_bdi.bUse = 1;
        m_wnd.Create(nullptr, QRect(0, 0, CW, CH));
        QObject::connect(&m_wnd, &CBD_EditWnd::EditPress, [this](int32_t w, uint32_t l) { m_sent.push_back({0x464, w, l}); });
        QObject::connect(&m_wnd, &CBD_EditWnd::EditMove, [this](int32_t w, uint32_t l) { m_sent.push_back({0x465, w, l}); });
        QObject::connect(&m_wnd, &CBD_EditWnd::EditClick, [this](int32_t w, uint32_t l) { m_sent.push_back({0x466, w, l}); });
    }
    void UseImage(int w, int h, QRgb rgb = qRgb(10, 20, 30), const char* pszName = "plan.png")
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(rgb);
        const std::string strPath = m_dir.File(pszName);
        ASSERT_TRUE(img.save(QString::fromStdString(strPath), "PNG"));
        std::snprintf(m_bdi.szImgFilePath, sizeof(m_bdi.szImgFilePath), "%s", strPath.c_str());
    }
    void Place(const DIInfo& iDI)
    {
        m_placements.push_back(iDI);
        m_bdi.pDI = m_placements.data();
        m_bdi.nDI = m_bdi.nDIAlloc = static_cast<int32_t>(m_placements.size());
    }
    QImage Paint() { return m_wnd.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    static std::vector<QRgb> Row(const QImage& img, int x0, int n, int y)
    {
        std::vector<QRgb> v;
        for (int x = x0; x < x0 + n; ++x) v.push_back(img.pixel(x, y));
        return v;
    }

    struct Sent {
        unsigned nMsg;
        int32_t wParam;
        uint32_t lParam;
        bool operator==(const Sent&) const = default;
    };
    CTempDir m_dir;
    BDInfo m_bdi{};
    std::vector<DIInfo> m_placements;
    CBD_EditWnd m_wnd;
    std::vector<Sent> m_sent;
};

TEST_F(EditCanvasTest, MarkersShowRingKindFramesAndFillFromTheEdgeInwards)
{
    UseImage(CW, CH);
    Place(ShapedPlacement(DI_KIND_USM, 20, 20, 30, 20));
    Place(ShapedPlacement(DI_KIND_LGM, 80, 20, 30, 20));
    Place(ShapedPlacement(DI_KIND_USM, 20, 80, 30, 20));
    Place(ShapedPlacement(DI_KIND_LGM, 80, 80, 30, 20));
    m_wnd.LoadDrawing(&m_bdi);
    const QRgb I = qRgb(10, 20, 30), L = qRgb(180, 180, 180), K = qRgb(0, 0, 0), G = qRgb(50, 255, 50),
               B = qRgb(50, 50, 255), R = qRgb(255, 0, 0);
    QImage img = Paint();
    EXPECT_EQ(Row(img, 19, 5, 30), (std::vector<QRgb>{I, L, K, G, G}));
    EXPECT_EQ(Row(img, 46, 5, 30), (std::vector<QRgb>{G, G, K, L, I}));
    EXPECT_EQ(Row(img, 79, 6, 30), (std::vector<QRgb>{I, L, B, K, G, G}));
    EXPECT_EQ(img.pixel(35, 20), L);
    EXPECT_EQ(img.pixel(35, 21), K);

    // Selected: red fill and red ring, the kind frames unchanged.
    m_wnd.SetSelected(2);
    img = Paint();
    EXPECT_EQ(Row(img, 19, 5, 90), (std::vector<QRgb>{I, R, K, R, R}));
    m_wnd.SetSelected(3);
    img = Paint();
    EXPECT_EQ(Row(img, 79, 6, 90), (std::vector<QRgb>{I, R, B, K, R, R}));
    EXPECT_EQ(Row(img, 19, 5, 90), (std::vector<QRgb>{I, L, K, G, G}));
    // A highlight no placement has shows nothing red.
    m_wnd.SetSelected(9);
    EXPECT_EQ(Paint().pixel(25, 90), G);
}

TEST_F(EditCanvasTest, MarginsTakeTheButtonFaceOverMarkersAndAGreyLineRunsAlongTheEdge)
{
    // 900 x 360: margins of 13 left and right, 132 above and below.
    UseImage(900, 360);
    Place(ShapedPlacement(DI_KIND_USM, -20, 100, 40, 40));  // reaches into the left margin
    m_wnd.LoadDrawing(&m_bdi);
    const QImage img = Paint();
    const QRgb F = m_wnd.palette().color(QPalette::Button).rgb(), E = qRgb(150, 150, 150), I = qRgb(10, 20, 30);
    EXPECT_EQ(Row(img, 0, 3, 300), (std::vector<QRgb>{E, F, F}));
    EXPECT_EQ(img.pixel(12, 132 + 110), F);  // the marker does not show in the margin
    EXPECT_EQ(img.pixel(13, 132 + 110), qRgb(50, 255, 50));
    EXPECT_EQ(Row(img, 912, 2, 300), (std::vector<QRgb>{I, F}));
    EXPECT_EQ(img.pixel(500, 131), F);
    EXPECT_EQ(img.pixel(500, 132), I);
    EXPECT_EQ(img.pixel(500, 491), I);
    EXPECT_EQ(img.pixel(500, 492), F);
    EXPECT_EQ(img.pixel(500, 0), E);
    EXPECT_EQ(img.pixel(500, CH - 1), E);
    EXPECT_EQ(img.pixel(CW - 1, 300), E);
}

TEST_F(EditCanvasTest, WithoutARecordOrImageTheCanvasIsBlankAndSendsOnlyMoves)
{
    m_wnd.LoadDrawing(nullptr);
    QImage img = Paint();
    const QRgb F = m_wnd.palette().color(QPalette::Button).rgb();
    EXPECT_EQ(img.pixel(400, 300), F);
    EXPECT_EQ(img.pixel(0, 300), qRgb(150, 150, 150));
    QTest::mousePress(&m_wnd, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    QTest::mouseMove(&m_wnd, QPoint(300, 200));
    QTest::mouseRelease(&m_wnd, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    EXPECT_EQ(m_sent, (std::vector<Sent>{{0x465, -1, 0xFFFFFFFFu}}));
    EXPECT_EQ(m_wnd.GetScroll(), (EditPoint{0, 0}));

    // A path that cannot be read: blank image of the canvas's size, the
    // placements still drawn and hit at their image points, size (1, 1).
    std::snprintf(m_bdi.szImgFilePath, sizeof(m_bdi.szImgFilePath), "%s", m_dir.File("missing.png").c_str());
    Place(ShapedPlacement(DI_KIND_USM, 20, 20, 30, 20));
    m_wnd.LoadDrawing(&m_bdi);
    EditPoint sz;
    m_wnd.GetImageSize(&sz);
    EXPECT_EQ(sz, (EditPoint{1, 1}));
    img = Paint();
    EXPECT_EQ(img.pixel(30, 30), qRgb(50, 255, 50));
    EXPECT_EQ(img.pixel(400, 300), F);
    m_sent.clear();
    QTest::mouseClick(&m_wnd, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    EXPECT_EQ(m_sent, (std::vector<Sent>{{0x464, 0, 0x00140014u}, {0x466, 0, 0x00140014u}}));
}

TEST_F(EditCanvasTest, AnImageIsReadByItsContentWhenItsExtensionMisleads)
{
    UseImage(100, 80, qRgb(10, 20, 30), "plan.JPG");  // PNG bytes
    m_wnd.LoadDrawing(&m_bdi);
    EditPoint sz;
    m_wnd.GetImageSize(&sz);
    EXPECT_EQ(sz, (EditPoint{100, 80}));
    EXPECT_EQ(Paint().pixel(CW / 2, CH / 2), qRgb(10, 20, 30));
}

// Panned, the canvas shows the image from the pan offset with the markers
// moved along; loading a drawing starts again unpanned and without a
// highlight.
TEST_F(EditCanvasTest, PanningShiftsImageAndMarkersAlikeAndLoadingStartsAfresh)
{
    // 1000 x 700, every pixel telling where it lies.
    QImage imgPlan(1000, 700, QImage::Format_RGB32);
    for (int y = 0; y < imgPlan.height(); ++y)
        for (int x = 0; x < imgPlan.width(); ++x) imgPlan.setPixel(x, y, qRgb(x % 256, y % 256, 16 * (x / 256) + y / 256));
    const std::string strPath = m_dir.File("grid.png");
    ASSERT_TRUE(imgPlan.save(QString::fromStdString(strPath), "PNG"));
    std::snprintf(m_bdi.szImgFilePath, sizeof(m_bdi.szImgFilePath), "%s", strPath.c_str());
    Place(ShapedPlacement(DI_KIND_USM, 300, 300, 40, 40));
    m_wnd.LoadDrawing(&m_bdi);
    const QRgb G = qRgb(50, 255, 50), R = qRgb(255, 0, 0);

    QTest::mousePress(&m_wnd, Qt::LeftButton, Qt::NoModifier, QPoint(600, 500));
    QTest::mouseMove(&m_wnd, QPoint(570, 480));
    QTest::mouseRelease(&m_wnd, Qt::LeftButton, Qt::NoModifier, QPoint(570, 480));
    ASSERT_EQ(m_wnd.GetScroll(), (EditPoint{30, 20}));
    m_wnd.SetSelected(0);
    QImage img = Paint();
    for (const QPoint pt : {QPoint(1, 1), QPoint(100, 100), QPoint(500, 400), QPoint(925, 623)})
        EXPECT_EQ(img.pixel(pt), imgPlan.pixel(pt + QPoint(30, 20))) << pt.x() << "," << pt.y();
    EXPECT_EQ(img.pixel(275, 285), R);                             // inside the marker, panned
    EXPECT_EQ(img.pixel(335, 335), imgPlan.pixel(365, 355));       // where it stood unpanned

    m_wnd.LoadDrawing(&m_bdi);
    EXPECT_EQ(m_wnd.GetScroll(), (EditPoint{0, 0}));
    EXPECT_EQ(m_wnd.GetSelected(), -1);
    img = Paint();
    EXPECT_EQ(img.pixel(100, 100), imgPlan.pixel(100, 100));
    EXPECT_EQ(img.pixel(335, 335), G);
}

TEST_F(EditCanvasTest, PressOnEmptyImagePansAndClicksCarryTheNewOffset)
{
    // 1000 x 700: larger than the canvas both ways (offsets 0 .. 72 and 0 .. 74).
    UseImage(1000, 700, qRgb(10, 20, 30), "wide.png");
    Place(ShapedPlacement(DI_KIND_USM, 200, 200, 40, 40));
    m_wnd.LoadDrawing(&m_bdi);

    QTest::mousePress(&m_wnd, Qt::LeftButton, Qt::NoModifier, QPoint(500, 400));
    QTest::mouseMove(&m_wnd, QPoint(300, 300));  // pans by (200, 100), clamped to (72, 74)
    QTest::mouseMove(&m_wnd, QPoint(500, 400));  // pans back by (-200, -100), clamped to (0, 0)
    QTest::mouseRelease(&m_wnd, Qt::LeftButton, Qt::NoModifier, QPoint(500, 400));
    ASSERT_EQ(m_sent.size(), 4u);
    EXPECT_EQ(m_sent[0], (Sent{0x464, -1, PackImagePoint({500, 400})}));
    EXPECT_EQ(m_sent[1], (Sent{0x465, -1, PackImagePoint({372, 374})}));
    EXPECT_EQ(m_wnd.GetScroll(), (EditPoint{0, 0}));
    EXPECT_EQ(m_sent[2], (Sent{0x465, -1, PackImagePoint({500, 400})}));
    EXPECT_EQ(m_sent[3], (Sent{0x466, -1, PackImagePoint({500, 400})}));

    // A press on the placement drags (no pan): every move names the pressed
    // placement, the point is the anchor over it and the image point elsewhere.
    m_sent.clear();
    QTest::mousePress(&m_wnd, Qt::LeftButton, Qt::NoModifier, QPoint(210, 210));
    QTest::mouseMove(&m_wnd, QPoint(215, 215));
    QTest::mouseMove(&m_wnd, QPoint(400, 100));
    QTest::mouseRelease(&m_wnd, Qt::LeftButton, Qt::NoModifier, QPoint(400, 100));
    QTest::mouseMove(&m_wnd, QPoint(401, 101));
    EXPECT_EQ(m_sent, (std::vector<Sent>{{0x464, 0, PackImagePoint({200, 200})},
                                         {0x465, 0, PackImagePoint({200, 200})},
                                         {0x465, 0, PackImagePoint({400, 100})},
                                         {0x465, -1, PackImagePoint({401, 101})}}));
    EXPECT_EQ(m_wnd.GetScroll(), (EditPoint{0, 0}));
}

}  // namespace
