#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "DispWndFixture.h"
#include "platform/Cp949.h"
#include "platform/MessageBox.h"
#include "support/HangWatch.h"

namespace {

// Pixels of one image row from x0 on.
std::vector<QRgb> Row(const QImage& img, int x0, int n, int y)
{
    std::vector<QRgb> v;
    for (int x = x0; x < x0 + n; ++x) v.push_back(img.pixel(x, y));
    return v;
}

class DispWndPaintTest : public DispWndTest {};

// An image error's box is queued until its window stands shown and painted.
void ShowQueuedBoxes(CBD_DispWnd& wnd)
{
    wnd.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wnd));
    QCoreApplication::processEvents();
}

TEST_F(DispWndPaintTest, MarkersShowStateFillAndKindFramesFromTheOutsideIn)
{
    // Image and window of one size: the fit transform is the identity.
    SetPath(MakeImage(200, 150));
    const int iUsm = Place(DI_KIND_USM, 0, 20, 20, 30, 20);
    const int iLgm = Place(DI_KIND_LGM, 0, 80, 20, 30, 20);
    const int iDark = Place(DI_KIND_USM, 1, 20, 80, 30, 20);
    const int iNoFill = Place(DI_KIND_USM, 2, 80, 80, 30, 20);
    const int iRed = Place(DI_KIND_USM, 3, 140, 80, 30, 20);
    SetState(m_placements[iUsm], 0x81);  // state 1, upper bits ignored
    SetState(m_placements[iLgm], 1);
    SetState(m_placements[iDark], 0);
    SetState(m_placements[iNoFill], 9);
    SetState(m_placements[iRed], 2);
    Open(200, 150);
    const QImage img = Paint();

    const QRgb I = RGB_IMAGE, L = RGB_LIGHTGREY, K = RGB_BLACK, G = RGB_GREEN, B = RGB_BLUE;
    // USM across x = 19..23 and its right edge x = 46..50 on row 30.
    EXPECT_EQ(Row(img, 19, 5, 30), (std::vector<QRgb>{I, L, K, G, G}));
    EXPECT_EQ(Row(img, 46, 5, 30), (std::vector<QRgb>{G, G, K, L, I}));
    // Top edge of the USM, column 35.
    EXPECT_EQ(img.pixel(35, 19), I);
    EXPECT_EQ(img.pixel(35, 20), L);
    EXPECT_EQ(img.pixel(35, 21), K);
    EXPECT_EQ(img.pixel(35, 22), G);
    // LGM: light grey, blue, black, then the fill.
    EXPECT_EQ(Row(img, 79, 6, 30), (std::vector<QRgb>{I, L, B, K, G, G}));
    EXPECT_EQ(img.pixel(35, 90), RGB_DARKGREY);
    EXPECT_EQ(img.pixel(155, 90), RGB_RED);
    // State 9: no fill, the frames are drawn.
    EXPECT_EQ(Row(img, 79, 5, 90), (std::vector<QRgb>{I, L, K, I, I}));
    // Nothing outside the markers is touched.
    EXPECT_EQ(img.pixel(120, 50), I);
}

TEST_F(DispWndPaintTest, SelectedDeviceCarriesAWhiteRingOutsideItsOutline)
{
    SetPath(MakeImage(200, 150));
    const int i = Place(DI_KIND_USM, 0, 20, 20, 30, 20);
    SetState(m_placements[i], 1);
    m_placements[i].bSelected = 1;
    Open(200, 150);
    const QImage img = Paint();
    // The ring runs one pixel outside the outline and is three pixels wide.
    EXPECT_EQ(Row(img, 18, 6, 30),
              (std::vector<QRgb>{RGB_IMAGE, RGB_WHITE, RGB_WHITE, RGB_WHITE, RGB_GREEN, RGB_GREEN}));
    EXPECT_EQ(img.pixel(35, 19), RGB_WHITE);
    EXPECT_EQ(img.pixel(35, 22), RGB_GREEN);
}

TEST_F(DispWndPaintTest, CheckerPatternPhaseIsFixedToTheClientOrigin)
{
    SetPath(MakeImage(200, 150));
    // LGMs in state 4 are filled on every paint; two placements one pixel
    // apart must show the same pattern phase at the same client pixel.
    Place(DI_KIND_LGM, 0, 20, 20, 30, 30);
    Place(DI_KIND_LGM, 1, 81, 21, 30, 30);
    SetState(m_placements[0], 4);
    SetState(m_placements[1], 4);
    Open(200, 150);
    const QImage img = Paint();
    auto checker = [](int x, int y) { return ((x % 4) / 2 + (y % 4) / 2) % 2 == 0 ? RGB_BLACK : RGB_GREEN; };
    for (int y = 25; y < 45; ++y) {
        for (int x = 25; x < 45; ++x) ASSERT_EQ(img.pixel(x, y), checker(x, y)) << x << "," << y;
        for (int x = 86; x < 106; ++x) ASSERT_EQ(img.pixel(x, y), checker(x, y)) << x << "," << y;
    }
}

TEST_F(DispWndPaintTest, BlinkingUsmIsFilledOnOnePaintInThreeAndLgmOnEvery)
{
    SetPath(MakeImage(200, 150));
    const int iUsm = Place(DI_KIND_USM, 5, 20, 20, 30, 20);
    const int iLgm = Place(DI_KIND_LGM, 5, 80, 20, 30, 20);
    // Off screen: culled, so its sensor's divider must not advance.
    const int iCulled = Place(DI_KIND_USM, 6, 400, 400, 30, 20);
    for (int i : {iUsm, iLgm, iCulled}) SetState(m_placements[i], 5);
    Open(200, 150);
    const QRgb rgbRed = RGB_RED, rgbBlack = RGB_BLACK;
    std::vector<bool> bufUsmFilled;
    for (int n = 0; n < 6; ++n) {
        const QImage img = Paint();
        // (27, 28) is a red cell of the checker red pattern.
        bufUsmFilled.push_back(img.pixel(27, 28) == rgbRed);
        if (!bufUsmFilled.back()) {
            EXPECT_EQ(img.pixel(27, 28), RGB_IMAGE);
        }
        EXPECT_EQ(img.pixel(91, 28), rgbRed) << "LGM on paint " << n;
        EXPECT_EQ(img.pixel(88, 28), rgbBlack) << "LGM on paint " << n;
    }
    EXPECT_EQ(bufUsmFilled, (std::vector<bool>{false, false, true, false, false, true}));
    EXPECT_EQ(g_DevTable.stUSM[0][0][6].byBlinkCnt, 0);
}

TEST_F(DispWndPaintTest, MissingImageGivesOneMessageAndABlackImageThatKeepsItsSize)
{
    CMessageBoxRecorder rec;
    SetPath(m_dir.File("missing.png"));
    const int i = Place(DI_KIND_USM, 0, 20, 20, 30, 20);
    SetState(m_placements[i], 1);
    CBD_DispWnd& wnd = Open(160, 120);
    QImage img = Paint();
    // The box waits until its window is shown and painted.
    EXPECT_TRUE(rec.Boxes().empty());
    ShowQueuedBoxes(wnd);
    ASSERT_EQ(rec.Boxes().size(), 1u);
    EXPECT_FALSE(rec.Boxes()[0].strText.empty());
    EXPECT_EQ(rec.Boxes()[0].nType, MB_OK);
    EXPECT_EQ(wnd.GetImageSize(), (DispPoint{160, 120}));
    EXPECT_EQ(img.pixel(5, 5), RGB_BLACK);
    EXPECT_EQ(img.pixel(30, 30), RGB_GREEN);  // markers over the black image

    wnd.resize(240, 200);
    img = Paint();
    QCoreApplication::processEvents();
    EXPECT_EQ(rec.Boxes().size(), 1u);
    EXPECT_EQ(wnd.GetImageSize(), (DispPoint{160, 120}));
    EXPECT_EQ(img.size(), QSize(240, 200));
    EXPECT_EQ(img.pixel(5, 5), RGB_BLACK);

    // A new window tries again and reports again.
    ShowQueuedBoxes(Open(100, 100));
    EXPECT_EQ(rec.Boxes().size(), 2u);
}

// An image path that leads to no file (a pipe nobody writes, a link to a
// device that never ends) neither holds the window thread nor feeds the
// reader without end: the window shows black and its box names the path
// and what stands there.
TEST_F(DispWndPaintTest, AnImagePathToSomethingThatIsNoFileIsToldWithoutWaiting)
{
    struct Case {
        const char* pszName;
        std::function<void(const std::string& strPath)> make;
        const char* pszWhat;
    };
    const Case cases[] = {
        {"plan.png", [](const std::string& strPath) { ASSERT_EQ(mkfifo(strPath.c_str(), 0644), 0); },
         "일반 파일이 아니라 이름 있는 파이프(FIFO)입니다"},
        {"zero.png", [](const std::string& strPath) { std::filesystem::create_symlink("/dev/zero", strPath); },
         "일반 파일이 아니라 장치 파일(문자 장치)입니다"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.pszName);
        CMessageBoxRecorder rec;
        tc.make(m_dir.File(tc.pszName));
        SetPath(m_dir.File(tc.pszName));
        CHangWatch watch(std::string("painting a drawing whose image is ") + tc.pszName);
        CBD_DispWnd& wnd = Open(100, 80);
        const QImage img = Paint();
        ShowQueuedBoxes(wnd);
        ASSERT_EQ(rec.Boxes().size(), 1u);
        EXPECT_EQ(Cp949ToUtf8(rec.Boxes()[0].strText), m_dir.File(tc.pszName) + "\n" + tc.pszWhat);
        EXPECT_EQ(img.pixel(50, 40), RGB_BLACK);
    }
}

TEST_F(DispWndPaintTest, UnreadableImageShowsTheReadersErrorAndPathWithoutDotNothing)
{
    CMessageBoxRecorder rec;
    m_dir.Write("damaged.png", "\x89PNG\r\n\x1a\n not really a png");
    SetPath(m_dir.File("damaged.png"));
    CBD_DispWnd& wnd = Open(100, 80);
    Paint();
    ShowQueuedBoxes(wnd);
    ASSERT_EQ(rec.Boxes().size(), 1u);
    // The path first, then the reader's own error.
    const std::string strPrefix = m_dir.File("damaged.png") + "\n";
    EXPECT_EQ(rec.Boxes()[0].strText.rfind(strPrefix, 0), 0u) << rec.Boxes()[0].strText;
    EXPECT_GT(rec.Boxes()[0].strText.size(), strPrefix.size());
    EXPECT_EQ(wnd.GetImageSize(), (DispPoint{100, 80}));

    SetPath("noextension");
    CBD_DispWnd& wnd2 = Open(90, 70);
    const QImage img = Paint();
    ShowQueuedBoxes(wnd2);
    EXPECT_EQ(rec.Boxes().size(), 1u);
    EXPECT_EQ(wnd2.GetImageSize(), (DispPoint{90, 70}));
    EXPECT_EQ(img.pixel(45, 35), RGB_BLACK);
}

TEST_F(DispWndPaintTest, ExtensionIsOnlyAHintAndCp949PathsAreConverted)
{
    // A PNG stored under a ".BMP" name in a directory with a Korean name
    // (code page 949 bytes in the record, UTF-8 on disk).
    std::filesystem::create_directory(m_dir.Path() / "\xEB\x8F\x84\xEB\xA9\xB4");  // "도면"
    QImage imgSrc(64, 48, QImage::Format_RGB32);
    imgSrc.fill(RGB_IMAGE);
    ASSERT_TRUE(imgSrc.save(QString::fromStdString(m_dir.File("\xEB\x8F\x84\xEB\xA9\xB4/plan.BMP")), "PNG"));
    SetPath(m_dir.File("\xB5\xB5\xB8\xE9/plan.BMP"));
    CMessageBoxRecorder rec;
    CBD_DispWnd& wnd = Open(64, 48);
    const QImage img = Paint();
    EXPECT_TRUE(rec.Boxes().empty());
    EXPECT_EQ(wnd.GetImageSize(), (DispPoint{64, 48}));
    EXPECT_EQ(img.pixel(10, 10), RGB_IMAGE);
}

TEST_F(DispWndPaintTest, AFloorPlanOverQtsDefaultSizeLimitStillLoads)
{
    // 6000 x 6000 pixels decode to 144 MB, over the 128 MB Qt allows unless told otherwise.
    {
        QImage imgSrc(6000, 6000, QImage::Format_RGB32);
        imgSrc.fill(RGB_IMAGE);
        ASSERT_TRUE(imgSrc.save(QString::fromStdString(m_dir.File("large.png")), "PNG"));
    }
    SetPath(m_dir.File("large.png"));
    CMessageBoxRecorder rec;
    CBD_DispWnd& wnd = Open(64, 48);
    Paint();
    EXPECT_TRUE(rec.Texts().empty());
    EXPECT_EQ(wnd.GetImageSize(), (DispPoint{6000, 6000}));
}

TEST_F(DispWndPaintTest, CornersBeyondSixteenBitsAreDrawnWhereTheyBelong)
{
    // At 8x an image x of 4500 is 36000 zoomed pixels: past the 16-bit
    // corners, yet the marker is drawn at its place when scrolled to.
    SetPath(MakeImage(5000, 100));
    const int i = Place(DI_KIND_USM, 0, 4500, 10, 4, 4);
    SetState(m_placements[i], 1);
    CBD_DispWnd& wnd = Open(200, 150);
    Paint();
    const DispPoint pt{180, 15};
    wnd.SetZoom(2048, &pt);  // image point (4500, 10) to the centre
    ASSERT_EQ(wnd.GetScroll(), (DispPoint{35900, 5}));
    const QImage img = Paint();
    EXPECT_EQ(img.pixel(99, 90), RGB_IMAGE);
    EXPECT_EQ(img.pixel(100, 90), RGB_LIGHTGREY);
    EXPECT_EQ(img.pixel(116, 91), RGB_GREEN);
    EXPECT_EQ(img.pixel(131, 90), RGB_LIGHTGREY);
    EXPECT_EQ(img.pixel(132, 90), RGB_IMAGE);
}

TEST_F(DispWndPaintTest, OutlinesCoverTheSameImagePixelsWhenMagnified)
{
    // Image pixels (40..59, 30..49) are green; at 2x and 4x, at any scroll,
    // the marker over them fills exactly those image pixels.
    QImage imgSrc(300, 200, QImage::Format_RGB32);
    imgSrc.fill(RGB_IMAGE);
    const std::string strPath = m_dir.File("plan.png");
    ASSERT_TRUE(imgSrc.save(QString::fromStdString(strPath)));
    SetPath(strPath);
    const int i = Place(DI_KIND_USM, 0, 40, 30, 20, 20);
    SetState(m_placements[i], 2);
    CBD_DispWnd& wnd = Open(120, 90);
    Paint();
    for (int32_t nZoom : {256, 512, 1024}) {
        const DispPoint pt{0, 0};
        wnd.FitToWindow();
        wnd.SetZoom(nZoom, &pt);
        for (DispPoint ptDelta : {DispPoint{0, 0}, DispPoint{37, 21}, DispPoint{3, 5}}) {
            wnd.ScrollBy(&ptDelta, 1);
            const QImage img = Paint();
            const int f = nZoom / 256;
            const DispPoint ptScroll = wnd.GetScroll();
            // Window x of image column c starts at c * f - scroll.
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const int cx = (x + ptScroll.x) / f, cy = (y + ptScroll.y) / f;
                    const bool bInside = cx >= 40 && cx < 60 && cy >= 30 && cy < 50;
                    const bool bRed = img.pixel(x, y) == RGB_RED;
                    const bool bFrame = img.pixel(x, y) == RGB_BLACK || img.pixel(x, y) == RGB_LIGHTGREY;
                    ASSERT_EQ(bInside, bRed || bFrame) << nZoom << " at " << x << "," << y;
                }
        }
    }
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int n = 0;

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint) ++n;
        return false;
    }
};

TEST_F(DispWndPaintTest, RequestsWithinOneTimerPeriodGiveOneRepaint)
{
    SetPath(MakeImage(100, 80));
    CBD_DispWnd& wnd = Open(100, 80);
    QCoreApplication::processEvents();  // the paint of the show
    PaintCounter counter;
    wnd.installEventFilter(&counter);

    wnd.RequestTimedRepaint();
    wnd.RequestTimedRepaint();
    wnd.RequestTimedRepaint();
    wnd.OnTimer(IDT_REFRESH);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.n, 1);
    EXPECT_EQ(wnd.GetPaintStage(), 2);

    wnd.OnTimer(IDT_REFRESH);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.n, 1) << "no request, no repaint";
    wnd.removeEventFilter(&counter);
}

}  // namespace
