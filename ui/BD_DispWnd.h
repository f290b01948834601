#pragma once
// The drawing display window: one drawing record's image, fitted or at a
// power-of-two zoom, panned with the left button, with the live device
// markers over it. Painting runs through three cached images: the decoded
// image at 1:1, the shown part scaled to the zoom, and the composition that
// goes to the screen in one blit.
#include <QImage>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "model/DeviceShape.h"
#include "model/InfoBDA.h"
#include "platform/qt/DrawingImage.h"
#include "platform/qt/PolyRgn.h"
#include "platform/qt/RgnPaint.h"
#include "ui/DispCorners.h"
#include "ui/DispGeometry.h"

constexpr int IDC_BD_DISPWND = 2000;
constexpr int IDT_REFRESH = 3000;
constexpr int REFRESH_PERIOD_MS = 500;
constexpr unsigned UM_BD_DISP_SELCHANGED = 0x467;  // to the parent after every left release

// Pattern bitmaps of the blinking fills.
constexpr int IDB_PATTERN_CHECKER_REDGREEN = 322;
constexpr int IDB_PATTERN_CHECKER_GRAY = 323;
constexpr int IDB_PATTERN_CHECKER_GREEN = 324;
constexpr int IDB_PATTERN_CHECKER_RED = 1003;

// Loads one of the pattern bitmaps from the application's resources.
QImage LoadPatternBitmap(int nID);

class CBD_DispWnd : public QWidget {
    Q_OBJECT

public:
    enum Brush {
        BR_GREEN,
        BR_RED,
        BR_WHITE,
        BR_BLACK,
        BR_LIGHTGREY,
        BR_DARKGREY,
        BR_BLUE,
        BR_CHECKER_GREY,
        BR_CHECKER_GREEN,
        BR_CHECKER_RED,
        BR_CHECKER_REDGREEN,
        BR_COUNT
    };

    CBD_DispWnd();
    ~CBD_DispWnd() override;
    CBD_DispWnd(const CBD_DispWnd&) = delete;
    CBD_DispWnd& operator=(const CBD_DispWnd&) = delete;

    // Creates the window as a visible child over rc of pParent (null: a
    // top-level window, as tests use it). Returns 1.
    int Create(QWidget* pParent, const QRect& rc, int nID = IDC_BD_DISPWND);

    void SetDrawing(BDInfo* pBDI) { m_pBDI = pBDI; }
    // The only call allowed from another thread.
    void RequestTimedRepaint() { m_bReqRepaint.store(1, std::memory_order_relaxed); }

    static std::string GetFileExt(const std::string& strPath);
    // Path in code page 949. 1 loaded, 0 not (a message box with the path
    // and the reader's error is queued unless the path has no ".").
    int LoadImage(const std::string& strPath);

    void FitToWindow() { SetZoom(DISP_ZOOM_FIT, nullptr); }
    void ZoomOneToOne(const DispPoint* pt) { SetZoom(DISP_ZOOM_ONE, pt); }
    void ZoomIn(const DispPoint* pt);
    void ZoomOut(const DispPoint* pt);
    void SetZoom(int32_t nZoom, const DispPoint* pt);
    void ScrollBy(const DispPoint* pDelta, int bRedraw);
    void ComputeRects();

    // Device layer into the composition image.
    void DrawDevices(QImage& img);
    void ClearSelection();

    void OnTimer(int nIDEvent);

    // State, for the owner and for tests.
    int32_t GetZoom() const { return m_nZoom; }
    DispPoint GetScroll() const { return m_ptScroll; }
    const DispRect& GetSrcRect() const { return m_rcSrc; }
    const DispRect& GetDstRect() const { return m_rcDst; }
    DispPoint GetImageSize() const { return m_szImage; }
    int32_t GetPaintStage() const { return m_nPaintStage; }
    int32_t GetSelCount() const { return m_nSelCount; }
    int32_t GetSelKind() const { return m_nSelKind; }
    int GetReqCalcShape() const { return m_bReqCalcShape; }
    // The last composition, as it went to the screen.
    const QImage& GetComposition() const { return m_bufImg[2]; }

    // Runs the paint stages that are due, without the screen blit.
    void RunPaintStages();

signals:
    // UM_BD_DISP_SELCHANGED: emitted synchronously after every left release.
    void DispSelChanged();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;

private:
    void OnCreate();
    void OnSize(int cx, int cy);
    void OnLButtonDown(DispPoint point);
    void OnLButtonUp(DispPoint point);
    void OnLButtonDblClk(DispPoint point);
    void OnMouseMove(DispPoint point);
    void OnMouseWheel(int zDelta, DispPoint ptClient);
    void OnClick(DispPoint point);
    void PaintStage0();
    // Stage 1 when it only copies: the shown rows of the image into place,
    // black beyond them.
    struct StageOneCopy {
        uchar* pDst;
        qsizetype nDstStride;
        int32_t nW;
        const uchar* pSrc;  // null: no copy pending
        qsizetype nSrcStride;
        int32_t nSrcRow0;
        int32_t nCopyW;
        int32_t nCopyH;
        void Rows(int32_t y0, int32_t y1) const;
    };
    // A copying stage 1 is left to stage 2 in *pDeferred when given.
    void PaintStage1(StageOneCopy* pDeferred = nullptr);
    // Runs a stage 1 left to it together with its own rows.
    void PaintStage2(const StageOneCopy* pStageOne = nullptr);
    DispView View() const;
    ZoomParam CurrentZoomParam() const;
    int32_t HitTest(DispPoint point) const;

    QImage* m_pImage = nullptr;           // decoded image; null after a failed load
    DispRect m_rcClient{0, 0, 0, 0};
    BDInfo* m_pBDI = nullptr;
    QImage m_bufImg[3];                   // [0] 1:1, [1] scaled shown part, [2] composition
    int32_t m_nPaintStage = 0;
    int32_t m_nZoom = DISP_ZOOM_FIT;
    int m_bReqCalcShape = 0;
    DispPoint m_szImage{0, 0};
    DispRect m_rcSrc{0, 0, 0, 0};
    DispRect m_rcDst{0, 0, 0, 0};
    DispPoint m_ptScroll{0, 0};
    QImage m_bufBmpPattern[4];
    CRgnBrush m_bufBrush[BR_COUNT];
    int m_bLBtnDrag = 0;
    DispPoint m_ptLBtnLast{0, 0};
    int m_bMoved = 0;
    int32_t m_nSelCount = 0;
    int32_t m_nSelKind = 0;
    std::atomic<int32_t> m_bReqRepaint{0};

    int m_nRefreshTimer = 0;  // Qt's id of the IDT_REFRESH timer
    bool m_bInStages = false;  // a message box of stage 0 runs a nested loop
    bool m_bCreated = false;
    // The device layer is cut into bands of rows. A marker belongs to the
    // first band it reaches, whose thread builds its regions (outline and,
    // when selected, ring), at most once per paint; every band it reaches
    // paints from them. The window thread only decides which markers are
    // shown and how they are filled, so little it writes has to travel to
    // other cores.
    struct MarkerShape {
        // Regions: rows [nRow0, nRow0 + nRows) with their spans at arena[nOff]
        // of the owning band, or fallback region -nOff - 1 of that band.
        int32_t nRow0, nRows, nOff;
        int32_t nSelRow0, nSelRows, nSelOff;
    };
    // A marker that reaches into a band, in array order.
    struct BandItem {
        int32_t idxDI;   // placement
        int32_t nShape;  // its shape in the owning band
        int16_t nOwner;  // band owning the marker
        int8_t nFill;    // brush, or -1 for none
        uint8_t byKind;
        bool bSelected;
    };
    struct MarkerBand {
        std::vector<BandItem> items;
        std::vector<MarkerShape> shapes;  // of the markers the band owns, in array order
        std::vector<RgnSpan> arena;       // one span per row, empty rows around each region
        std::vector<CPolyRgn> fallback;   // regions not one span per row
        int32_t nFallback = 0;
    };
    void PrepareMarkers(int32_t nRows);
    // The corners of placement iDI in window pixels; the ring's too when bSel.
    void MarkerCorners(const DIInfo& iDI, bool bSel, RgnPoint (&pt)[4], RgnPoint (&ptSel)[4]) const;
    void BuildBandShapes(int32_t nBand, int32_t nRows);
    static void BuildShape(MarkerBand& band, MarkerShape& sh, const RgnPoint (&pt)[4], const RgnPoint (&ptSel)[4],
                           bool bSel, int32_t nRows);
    void PaintMarkerBand(const RgnCanvas& cv, int32_t nBand) const;
    std::vector<MarkerBand> m_bands;
    // What the bands' regions were built from. The regions depend on nothing
    // else, so a paint that finds it all unchanged (the periodic refresh)
    // keeps them and only decides the fills again.
    struct ShapesSource {
        bool bValid = false;
        ZoomParam iZP{};
        DispRect rcDraw{};
        DispRect rcDst{};
        int32_t nRows = 0;
        int32_t nBandH = 0;
        std::vector<PT16> bufCorners;  // ptDI, ptDISel and anchor of every placement
        std::vector<uint8_t> bufSelected;
    };
    bool ShapesStillValid(int32_t nDI, int32_t nRows) const;
    void KeepShapesSource(int32_t nDI, int32_t nRows);
    ShapesSource m_shapesSrc;
    std::vector<int32_t> m_bufOwned;  // per band: markers owned so far in this paint
    int32_t m_nBandH = 0;  // rows per band of the current paint
    int32_t m_nBands = 0;
    ZoomParam m_iZPPaint{};                    // transform of the current paint
    CAnchorScale m_anchorScale{m_iZPPaint};    // its scale
    DispRect m_rcDrawPaint{};                  // its shown part of the zoomed image
};
