#include "ui/BD_DispWnd.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>

#include "platform/Cp949.h"
#include "platform/MessageBox.h"
#include "platform/BandWorkers.h"
#include "ui/PostedMessageBox.h"

static void InitDispResources()
{
    // A function-local static is initialised only once, on the first call, so the resources are
    // registered once however many windows load patterns.
    static const bool bDone = [] {
        Q_INIT_RESOURCE(parvio);
        return true;
    }();
    (void)bDone;
}

QImage LoadPatternBitmap(int nID)
{
    InitDispResources();
    // The resource name is ":/bitmap/<id>.bmp"; a missing resource yields a null QImage rather
    // than an error.
    return QImage(QStringLiteral(":/bitmap/%1.bmp").arg(nID));
}

CBD_DispWnd::CBD_DispWnd()
{
    // The window paints every pixel itself and is never erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

CBD_DispWnd::~CBD_DispWnd() { delete m_pImage; }

int CBD_DispWnd::Create(QWidget* pParent, const QRect& rc, int nID)
{
    setParent(pParent);
    setObjectName(QStringLiteral("BD_DispWnd_%1").arg(nID));
    setGeometry(rc);
    OnCreate();
    show();
    return 1;
}

void CBD_DispWnd::OnCreate()
{
    // A second Create would otherwise reload the bitmaps and start a second refresh timer.
    if (m_bCreated) return;
    m_bCreated = true;
    m_bufBmpPattern[0] = LoadPatternBitmap(IDB_PATTERN_CHECKER_GRAY);
    m_bufBmpPattern[1] = LoadPatternBitmap(IDB_PATTERN_CHECKER_GREEN);
    m_bufBmpPattern[2] = LoadPatternBitmap(IDB_PATTERN_CHECKER_RED);
    m_bufBmpPattern[3] = LoadPatternBitmap(IDB_PATTERN_CHECKER_REDGREEN);
    m_bufBrush[BR_GREEN] = CRgnBrush::Solid(qRgb(0, 255, 0));
    m_bufBrush[BR_RED] = CRgnBrush::Solid(qRgb(255, 0, 0));
    m_bufBrush[BR_WHITE] = CRgnBrush::Solid(qRgb(255, 255, 255));
    m_bufBrush[BR_BLACK] = CRgnBrush::Solid(qRgb(0, 0, 0));
    m_bufBrush[BR_LIGHTGREY] = CRgnBrush::Solid(qRgb(180, 180, 180));
    m_bufBrush[BR_DARKGREY] = CRgnBrush::Solid(qRgb(70, 70, 70));
    m_bufBrush[BR_BLUE] = CRgnBrush::Solid(qRgb(0, 0, 255));
    // The pattern brushes are built only after the bitmaps they use are loaded just above.
    m_bufBrush[BR_CHECKER_GREY] = CRgnBrush::Pattern(m_bufBmpPattern[0]);
    m_bufBrush[BR_CHECKER_GREEN] = CRgnBrush::Pattern(m_bufBmpPattern[1]);
    m_bufBrush[BR_CHECKER_RED] = CRgnBrush::Pattern(m_bufBmpPattern[2]);
    m_bufBrush[BR_CHECKER_REDGREEN] = CRgnBrush::Pattern(m_bufBmpPattern[3]);
    // The id is kept because timerEvent needs it to tell this timer apart from others.
    m_nRefreshTimer = startTimer(REFRESH_PERIOD_MS);
}

std::string CBD_DispWnd::GetFileExt(const std::string& strPath)
{
    // rfind takes the last dot, so "a.b.png" gives "png".
    const size_t nDot = strPath.rfind('.');
    if (nDot == std::string::npos) return std::string();
    return strPath.substr(nDot + 1);
}

int CBD_DispWnd::LoadImage(const std::string& strPath)
{
    const std::string strExt = DrawingImageExt(strPath);
    // Returning here leaves the previous m_pImage untouched and shows no message box.
    if (strExt.empty()) return 0;

    // The old image goes before the read, so a failed read leaves m_pImage null.
    delete m_pImage;
    m_pImage = nullptr;

    QImage img;
    QString strReaderErr;
    const bool bRead = ReadDrawingImage(strPath, strExt, &img, &strReaderErr);
    if (!bRead) {
        const std::string strUtf8 = strReaderErr.toStdString();
        std::string strErr;
        // When the conversion fails, the reader's UTF-8 text is shown as it is.
        if (!Utf8ToCp949(strUtf8, strErr)) strErr = strUtf8;
        // The path first, so the operator knows which file to fix; the box
        // waits until the main window stands painted.
        PostMessageBoxWhenShown(this, strPath + "\n" + strErr, MB_OK);
        return 0;
    }
    m_pImage = new QImage(img);
    return 1;
}

DispView CBD_DispWnd::View() const
{
    return {m_nZoom, m_szImage.x, m_szImage.y, m_rcClient.Width(), m_rcClient.Height()};
}

void CBD_DispWnd::ZoomIn(const DispPoint* pt)
{
    // Fit mode has no power to double; otherwise 4 becomes 8 only if 8 is within DISP_ZOOM_MAX.
    if (m_nZoom != DISP_ZOOM_FIT && 2 * m_nZoom <= DISP_ZOOM_MAX) SetZoom(2 * m_nZoom, pt);
}

void CBD_DispWnd::ZoomOut(const DispPoint* pt)
{
    // Integer halving, held at or above DISP_ZOOM_MIN.
    if (m_nZoom != DISP_ZOOM_FIT && m_nZoom / 2 >= DISP_ZOOM_MIN) SetZoom(m_nZoom / 2, pt);
}

void CBD_DispWnd::SetZoom(int32_t nZoom, const DispPoint* pt)
{
    if (nZoom == DISP_ZOOM_FIT) {
        m_nZoom = DISP_ZOOM_FIT;
        m_ptScroll = {0, 0};
    } else {
        // With no anchor given, the client origin stays put.
        const DispPoint ptAnchor = pt ? *pt : DispPoint{0, 0};
        // The image point under the anchor has to be found with the old zoom and scroll, before
        // m_nZoom changes; the new scroll is then derived from it at the new zoom.
        const DispPoint P = AnchorImagePoint(View(), m_ptScroll, ptAnchor);
        m_nZoom = nZoom;
        m_ptScroll = ScrollToCentre(m_nZoom, m_rcClient.Width(), m_rcClient.Height(), P);
    }
    m_bReqCalcShape = 1;
    const DispPoint ptNone{0, 0};
    // A zero delta without redraw only clamps the new scroll to the new zoom and recomputes the
    // rectangles.
    ScrollBy(&ptNone, 0);
    ComputeRects();
    // Only the scaled image is out of date; a pending stage 0 stays pending.
    if (m_nPaintStage > 1) m_nPaintStage = 1;
    update();
}

void CBD_DispWnd::ScrollBy(const DispPoint* pDelta, int bRedraw)
{
    m_ptScroll.x += pDelta->x;
    m_ptScroll.y += pDelta->y;
    // The delta is added before clamping, so a drag past an edge stops at that edge.
    m_ptScroll = ClampScroll(View(), m_ptScroll);
    ComputeRects();
    if (bRedraw) {
        if (m_nPaintStage > 1) m_nPaintStage = 1;
        update();
    }
}

void CBD_DispWnd::ComputeRects() { ComputeDispRects(View(), m_ptScroll, m_rcSrc, m_rcDst); }

void CBD_DispWnd::RunPaintStages()
{
    m_bInStages = true;
    if (m_nPaintStage == 0) PaintStage0();
    // Zero-initialised, so pSrc stays null unless stage 1 defers its copy, and stage 2 then gets
    // null.
    StageOneCopy stCopy{};
    if (m_nPaintStage == 1) PaintStage1(&stCopy);
    PaintStage2(stCopy.pSrc ? &stCopy : nullptr);
    m_bInStages = false;
}

void CBD_DispWnd::paintEvent(QPaintEvent*)
{
    if (m_bInStages) {
        // Reached from the message box of a failed load: the outer paint
        // finishes the stages and blits; ask for one more paint after it.
        QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
        return;
    }
    RunPaintStages();
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, m_bufImg[2]);
}

void CBD_DispWnd::PaintStage0()
{
    // The path buffer is fixed-size and may lack a terminator, so strnlen bounds it; with no
    // record the path is empty.
    const std::string strPath = m_pBDI ? std::string(m_pBDI->szImgFilePath, strnlen(m_pBDI->szImgFilePath, sizeof(m_pBDI->szImgFilePath))) : std::string();
    if (LoadImage(strPath)) {
        m_szImage = {m_pImage->width(), m_pImage->height()};
        m_bufImg[0] = *m_pImage;
    } else {
        // The window goes on with a black image of the client size at this
        // moment, for the rest of its life.
        m_szImage = {m_rcClient.right, m_rcClient.bottom};
        // max keeps a negative client size from reaching the QImage constructor.
        m_bufImg[0] = QImage(std::max(m_szImage.x, 0), std::max(m_szImage.y, 0), QImage::Format_RGB32);
        m_bufImg[0].fill(qRgb(0, 0, 0));
    }
    ComputeRects();
    // No shown code sets the stage back to 0, so the load happens once per window.
    m_nPaintStage = 1;
}

void CBD_DispWnd::StageOneCopy::Rows(int32_t y0, int32_t y1) const
{
    for (int32_t y = y0; y < y1; ++y) {
        QRgb* pLine = reinterpret_cast<QRgb*>(pDst + y * nDstStride);
        int32_t x = 0;
        // Rows at or past nCopyH get no copy and are blackened across the whole width.
        if (y < nCopyH) {
            std::memcpy(pLine, pSrc + (nSrcRow0 + y) * nSrcStride, static_cast<size_t>(nCopyW) * 4);
            x = nCopyW;
        }
        std::fill(pLine + x, pLine + nW, qRgb(0, 0, 0));
    }
}

void CBD_DispWnd::PaintStage1(StageOneCopy* pDeferred)
{
    const int32_t cw = m_rcClient.Width();
    const int32_t ch = m_rcClient.Height();
    QImage& img1 = m_bufImg[1];
    // Buffer 1 is 16 pixels larger than the client each way and is reallocated only when that size
    // changes.
    if (img1.width() != cw + 16 || img1.height() != ch + 16) img1 = QImage(cw + 16, ch + 16, QImage::Format_RGB32);

    DispRect rcS{};
    int32_t nDstW = 0, nDstH = 0;
    ComputeStretch(View(), m_rcSrc, rcS, nDstW, nDstH);
    const QImage& img0 = m_bufImg[0];
    // Clipping to the image keeps a source rectangle beyond the image from being read.
    const QRect rcSrcQ = QRect(rcS.left, rcS.top, rcS.Width(), rcS.Height()).intersected(img0.rect());
    const bool bScale = nDstW > 0 && nDstH > 0 && !rcSrcQ.isEmpty();
    // Set before the early returns, so a deferred copy also counts as done.
    m_nPaintStage = 2;
    // Equal sizes mean no scaling, for example a 500x400 source going to 500x400.
    if (bScale && rcSrcQ.width() == nDstW && rcSrcQ.height() == nDstH) {
        // 1:1: the shown rows go straight into place and only what they do
        // not cover is blackened. Stage 2 can take this over, band by band,
        // so each band's rows are copied twice while they are warm.
        const StageOneCopy stCopy{img1.bits(),
                                  img1.bytesPerLine(),
                                  img1.width(),
                                  img0.constBits() + 4 * rcSrcQ.left(),
                                  img0.bytesPerLine(),
                                  rcSrcQ.top(),
                                  std::min(nDstW, img1.width()),
                                  std::min(nDstH, img1.height())};
        // With an empty client, stage 2 returns before its bands run, so a deferred copy would be
        // lost; it is done here instead.
        if (pDeferred && cw > 0 && ch > 0) {
            *pDeferred = stCopy;
            return;
        }
        RunInBands(img1.height(), 64, [&stCopy](int32_t y0, int32_t y1) { stCopy.Rows(y0, y1); });
        return;
    }
    // The scaling path blackens everything, then draws the scaled part into the top-left nDstW by
    // nDstH.
    img1.fill(qRgb(0, 0, 0));
    if (bScale) {
        QPainter painter(&img1);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, nDstW, nDstH), img0, rcSrcQ);
    }
}

void CBD_DispWnd::PaintStage2(const StageOneCopy* pStageOne)
{
    const int32_t cw = m_rcClient.Width();
    const int32_t ch = m_rcClient.Height();
    QImage& img2 = m_bufImg[2];
    // A zero width or height gives a null image, so composition and markers are skipped.
    if (img2.width() != cw || img2.height() != ch) img2 = QImage(cw, ch, QImage::Format_RGB32);
    if (img2.isNull()) return;

    // The part of the scaled image that lands in the window; the rest of the
    // window is black margin around a centred image.
    const QImage& img1 = m_bufImg[1];
    const DispPoint ptOrg = StageOneOrigin(m_nZoom, m_ptScroll);
    const int32_t x0 = std::max(m_rcDst.left, 0);
    // Window pixel (x, y) reads buffer 1 at (ptOrg.x + x - m_rcDst.left, ptOrg.y + y -
    // m_rcDst.top); the third bound stops at buffer 1's right edge, e.g. left 10, width 816,
    // ptOrg.x 3 gives 823.
    const int32_t x1 = std::max(x0, std::min({m_rcDst.right, cw, m_rcDst.left + img1.width() - ptOrg.x}));
    const int32_t y0 = std::max(m_rcDst.top, 0);
    // y1 may fall below y0; then every row takes the all-black branch.
    const int32_t y1 = std::min({m_rcDst.bottom, ch, m_rcDst.top + img1.height() - ptOrg.y});
    uchar* pDst = img2.bits();
    const qsizetype nDstStride = img2.bytesPerLine();
    const uchar* pSrc = img1.constBits() + 4 * (ptOrg.x + x0 - m_rcDst.left);
    const qsizetype nSrcStride = img1.bytesPerLine();
    const int32_t nSrcRow0 = ptOrg.y - m_rcDst.top;

    // The device layer is decided here, on the window thread; then each band
    // gets its rows composed and its markers painted while they are warm.
    PrepareMarkers(ch);
    const RgnCanvas cv = RgnCanvas::Of(img2);
    const int32_t nH1 = img1.height();
    // Band count and height are read only after PrepareMarkers has run above.
    RunTasks(m_nBands, [&](int32_t k) {
        const int32_t yb0 = k * m_nBandH;
        const int32_t yb1 = std::min(ch, yb0 + m_nBandH);
        if (pStageOne) {
            // The stage-1 rows this band's rows are taken from; the first
            // and the last band also take the rows no band reads.
            const int32_t ys0 = k == 0 ? 0 : std::clamp(yb0 + nSrcRow0, 0, nH1);
            const int32_t ys1 = k == m_nBands - 1 ? nH1 : std::clamp(yb1 + nSrcRow0, 0, nH1);
            pStageOne->Rows(ys0, ys1);
        }
        for (int32_t y = yb0; y < yb1; ++y) {
            QRgb* pLine = reinterpret_cast<QRgb*>(pDst + y * nDstStride);
            if (y < y0 || y >= y1 || x1 <= x0) {
                std::fill(pLine, pLine + cw, qRgb(0, 0, 0));
                continue;
            }
            std::fill(pLine, pLine + x0, qRgb(0, 0, 0));
            std::memcpy(pLine + x0, pSrc + (nSrcRow0 + y) * nSrcStride, static_cast<size_t>(x1 - x0) * 4);
            std::fill(pLine + x1, pLine + cw, qRgb(0, 0, 0));
        }
        // Markers go over the band only after its pixels are composed.
        PaintMarkerBand(cv, k);
    });
}

void CBD_DispWnd::resizeEvent(QResizeEvent*) { OnSize(width(), height()); }

void CBD_DispWnd::OnSize(int cx, int cy)
{
    m_rcClient = {0, 0, cx, cy};
    if (m_nPaintStage > 1) m_nPaintStage = 1;
    // At a fixed zoom, the image point at the window centre stays at the centre; fit mode ignores
    // it.
    const DispPoint ptMouse{cx / 2, cy / 2};
    SetZoom(m_nZoom, &ptMouse);
}

void CBD_DispWnd::timerEvent(QTimerEvent* pEvent)
{
    if (pEvent->timerId() == m_nRefreshTimer) OnTimer(IDT_REFRESH);
    QWidget::timerEvent(pEvent);
}

void CBD_DispWnd::OnTimer(int nIDEvent)
{
    if (nIDEvent != IDT_REFRESH) return;
    // exchange clears the flag as it reads it, so any number of requests between two ticks give
    // one update.
    if (m_bReqRepaint.exchange(0, std::memory_order_relaxed) == 1) update();
}

namespace {
DispPoint PointOf(const QMouseEvent* pEvent)
{
    const QPoint pt = pEvent->position().toPoint();
    return {pt.x(), pt.y()};
}
}  // namespace

void CBD_DispWnd::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton) OnLButtonDown(PointOf(pEvent));
    // A right press only forgets the movement since the last left press;
    // it takes no capture.
    else if (pEvent->button() == Qt::RightButton) m_bMoved = 0;
    QWidget::mousePressEvent(pEvent);
}

void CBD_DispWnd::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton) OnLButtonUp(PointOf(pEvent));
    QWidget::mouseReleaseEvent(pEvent);
}

void CBD_DispWnd::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    // Replaces the second press: no drag starts here.
    if (pEvent->button() == Qt::LeftButton) OnLButtonDblClk(PointOf(pEvent));
}

void CBD_DispWnd::mouseMoveEvent(QMouseEvent* pEvent)
{
    OnMouseMove(PointOf(pEvent));
    QWidget::mouseMoveEvent(pEvent);
}

void CBD_DispWnd::wheelEvent(QWheelEvent* pEvent)
{
    const QPoint pt = pEvent->position().toPoint();
    // Only vertical wheel movement counts; a horizontal one gives 0 and does nothing.
    OnMouseWheel(pEvent->angleDelta().y(), {pt.x(), pt.y()});
    QWidget::wheelEvent(pEvent);
}

void CBD_DispWnd::OnLButtonDown(DispPoint point)
{
    m_bLBtnDrag = 1;
    m_ptLBtnLast = point;
    m_bMoved = 0;
}

void CBD_DispWnd::OnMouseMove(DispPoint point)
{
    if (m_bLBtnDrag) {
        // Last minus current, so the image follows the pointer: moving right lowers the scroll.
        const DispPoint ptDiff{m_ptLBtnLast.x - point.x, m_ptLBtnLast.y - point.y};
        ScrollBy(&ptDiff, 1);
        m_ptLBtnLast = point;
    }
    // Any move between press and release marks the press as a drag, so OnClick is not called.
    m_bMoved = 1;
}

void CBD_DispWnd::OnLButtonUp(DispPoint point)
{
    if (m_bLBtnDrag) {
        m_bLBtnDrag = 0;
        if (!m_bMoved) OnClick(point);
    }
    // Emitted on every left release, even one with no press recorded in this window.
    emit DispSelChanged();
}

void CBD_DispWnd::OnLButtonDblClk(DispPoint point)
{
    // From fit, 1:1 keeps the clicked point in place; from any other zoom, back to fit.
    if (m_nZoom == DISP_ZOOM_FIT) ZoomOneToOne(&point);
    else FitToWindow();
}

void CBD_DispWnd::OnMouseWheel(int zDelta, DispPoint ptClient)
{
    // One zoom step per event, however large the delta.
    if (zDelta > 0) ZoomIn(&ptClient);
    else if (zDelta < 0) ZoomOut(&ptClient);
}
