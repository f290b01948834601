/*
 * The editor canvas widget. LoadDrawing decodes a drawing's image into m_imgImage, or makes a
 * button-face blank of the canvas's size, and every paint runs Compose. Compose copies the visible
 * strip of the image into the canvas-sized m_imgCanvas, draws each placement's quadrilateral over
 * it, then paints the margins and a gray edge. Mouse events become EditPoints and pass through
 * OnLButtonDown, OnMouseMove and OnLButtonUp, which hit-test with the current view and emit the
 * press, move and click signals. A press on no placement starts a pan that shifts m_ptScroll.
 * LoadDrawing sizes its images from the client size that Create records.
 */
#include "editor/BD_EditWnd.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "platform/qt/DrawingImage.h"
#include "platform/qt/RgnPaint.h"

CBD_EditWnd::CBD_EditWnd()
{
    // Every pixel is painted from the composition; pointer moves are
    // reported pressed or not.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
}

CBD_EditWnd::~CBD_EditWnd() = default;

int CBD_EditWnd::Create(QWidget* pParent, const QRect& rc, int nID)
{
    setParent(pParent);
    setObjectName(QStringLiteral("BD_EditWnd_%1").arg(nID));
    setGeometry(rc);
    // The fixed size keeps m_szClient, read only here, equal to the widget's real size for its
    // whole life.
    setFixedSize(rc.size());
    m_szClient = {rc.width(), rc.height()};
    // One-pixel placeholders, so a paint before LoadDrawing has non-null images to draw; Compose
    // widens the canvas on its first run.
    m_imgImage = QImage(1, 1, QImage::Format_RGB32);
    m_imgCanvas = QImage(1, 1, QImage::Format_RGB32);
    show();
    return 1;
}

QColor CBD_EditWnd::BtnFace() const { return palette().color(QPalette::Button); }

void CBD_EditWnd::LoadDrawing(BDInfo* pBDI)
{
    m_pBDI = pBDI;
    m_idxSelDI = -1;
    m_ptScroll = {0, 0};
    m_pImage.reset();
    if (pBDI) {
        // szImgFilePath is a fixed array that may fill up without a terminator; strnlen bounds the
        // length to the array.
        const std::string strPath(pBDI->szImgFilePath, strnlen(pBDI->szImgFilePath, sizeof(pBDI->szImgFilePath)));
        const std::string strExt = DrawingImageExt(strPath);
        // With an empty extension nothing is decoded and m_pImage stays null, so the blank branch
        // below runs.
        if (!strExt.empty()) {
            auto pImage = std::make_unique<QImage>();
            // The decoded image is kept only when the read reports success and the result is
            // non-null; otherwise it is dropped with its unique_ptr.
            if (ReadDrawingImage(strPath, strExt, pImage.get(), nullptr) && !pImage->isNull())
                m_pImage = std::move(pImage);
        }
    }
    if (!m_pImage) {
        // No image: the image area is the whole canvas in the button face.
        m_szImage = m_szClient;
        // The std::max calls keep a zero client size from giving a null QImage.
        m_imgImage = QImage(std::max(m_szImage.x, 1), std::max(m_szImage.y, 1), QImage::Format_RGB32);
        m_imgImage.fill(BtnFace());
    } else {
        m_szImage = {m_pImage->width(), m_pImage->height()};
        m_imgImage = *m_pImage;  // shares the pixels
    }
    m_imgCanvas = QImage(std::max(m_szClient.x, 1), std::max(m_szClient.y, 1), QImage::Format_RGB32);
    m_imgCanvas.fill(BtnFace());
    update();
}

void CBD_EditWnd::GetImageSize(EditPoint* psz) const
{
    *psz = m_pImage ? m_szImage : EditPoint{1, 1};
}

EditView CBD_EditWnd::View() const { return {m_szImage, m_szClient, m_ptScroll}; }

int32_t CBD_EditWnd::HitTest(EditPoint ptWnd, EditPoint* pptImage) const
{
    return EditHitTest(View(), m_pBDI, ptWnd, pptImage);
}

QImage CBD_EditWnd::Compose()
{
    // Only differs while the canvas is still the one-pixel placeholder, because m_szClient changes
    // only in Create.
    if (m_imgCanvas.width() != m_szClient.x || m_imgCanvas.height() != m_szClient.y) {
        m_imgCanvas = QImage(std::max(m_szClient.x, 1), std::max(m_szClient.y, 1), QImage::Format_RGB32);
        m_imgCanvas.fill(BtnFace());
    }
    // Per axis, nStart is the canvas offset where the image strip begins and nShown is its length;
    // the copy below and the margin fills use both.
    const EditAxis ax = EditLayoutAxis(m_szImage.x, m_szClient.x);
    const EditAxis ay = EditLayoutAxis(m_szImage.y, m_szClient.y);
    {
        QPainter dc(&m_imgCanvas);
        // Source mode replaces the canvas pixels in the strip instead of blending over the
        // previous paint.
        dc.setCompositionMode(QPainter::CompositionMode_Source);
        dc.drawImage(QPoint(ax.nStart, ay.nStart), m_imgImage, QRect(m_ptScroll.x, m_ptScroll.y, ax.nShown, ay.nShown));
    }

    if (m_pBDI && m_pBDI->pDI) {
        const CRgnBrush brBlack = CRgnBrush::Solid(qRgb(0, 0, 0));
        const CRgnBrush brWGray = CRgnBrush::Solid(qRgb(180, 180, 180));
        const CRgnBrush brWGreen = CRgnBrush::Solid(qRgb(50, 255, 50));
        const CRgnBrush brRed = CRgnBrush::Solid(qRgb(255, 0, 0));
        const CRgnBrush brWBlue = CRgnBrush::Solid(qRgb(50, 50, 255));
        const RgnCanvas cv = RgnCanvas::Of(m_imgCanvas);
        CPolyRgn rgnDI;
        // In array order, so later placements cover earlier ones.
        for (int32_t i = 0; i < m_pBDI->nDI; ++i) {
            const DIInfo& iDI = m_pBDI->pDI[i];
            RgnPoint bufPtCor[4];
            int32_t yMin = INT32_MAX, yMax = INT32_MIN;
            for (int k = 0; k < 4; ++k) {
                // Image to canvas coordinates: a corner at x 500 with scroll 200 and nStart 0
                // lands at canvas x 300.
                bufPtCor[k] = {iDI.ptDI[k].x - m_ptScroll.x + ax.nStart, iDI.ptDI[k].y - m_ptScroll.y + ay.nStart};
                yMin = std::min(yMin, bufPtCor[k].y);
                yMax = std::max(yMax, bufPtCor[k].y);
            }
            // Rows the marker and its frames can touch, within the canvas.
            const int32_t nRowFrom = std::max(yMin - RGN_FRAME_MAX, -RGN_FRAME_MAX);
            // The range is kept within RGN_FRAME_MAX rows above and below the canvas, so far-off
            // markers build no long regions.
            const int32_t nRowTo = std::min(yMax + RGN_FRAME_MAX + 1, cv.h + RGN_FRAME_MAX);
            // An empty range means the marker and its frames lie wholly above or below the canvas,
            // e.g. yMax + RGN_FRAME_MAX + 1 <= -RGN_FRAME_MAX.
            if (nRowFrom >= nRowTo) continue;
            rgnDI.Create(bufPtCor, 4, nRowFrom, nRowTo);
            // Frames are drawn from the widest to the narrowest, each over the last, so the 1,1
            // frame in gray (or red when selected) ends on top.
            const bool bSel = i == m_idxSelDI;
            FillRgn(cv, rgnDI, bSel ? brRed : brWGreen);
            if (iDI.byKind == DI_KIND_USM) {
                FrameRgn(cv, rgnDI, brBlack, 2, 2);
            } else if (iDI.byKind == DI_KIND_LGM) {
                FrameRgn(cv, rgnDI, brBlack, 3, 3);
                FrameRgn(cv, rgnDI, brWBlue, 2, 2);
            }
            FrameRgn(cv, rgnDI, bSel ? brRed : brWGray, 1, 1);
        }
    }

    QPainter dc(&m_imgCanvas);
    const QColor clrFace = BtnFace();
    const int cw = m_szClient.x, ch = m_szClient.y;
    // Margins over anything drawn into them; with an odd difference the
    // last column or row is left as it is.
    if (ax.nStart > 0) {
        dc.fillRect(0, 0, ax.nStart, ch, clrFace);
        dc.fillRect(ax.nStart + ax.nShown, 0, ax.nStart, ch, clrFace);
    }
    if (ay.nStart > 0) {
        dc.fillRect(0, 0, cw, ay.nStart, clrFace);
        dc.fillRect(0, ay.nStart + ay.nShown, cw, ay.nStart, clrFace);
    }
    const QColor clrEdge(150, 150, 150);
    // The one-pixel border is drawn last, over the image, the markers and the margins.
    dc.fillRect(0, 0, cw, 1, clrEdge);
    dc.fillRect(0, 0, 1, ch, clrEdge);
    dc.fillRect(0, ch - 1, cw, 1, clrEdge);
    dc.fillRect(cw - 1, 0, 1, ch, clrEdge);
    dc.end();
    return m_imgCanvas;
}

void CBD_EditWnd::paintEvent(QPaintEvent*)
{
    // Every paint recomposes the whole canvas, which is what lets the widget claim opaque
    // painting.
    const QImage& img = Compose();
    QPainter dc(this);
    dc.drawImage(0, 0, img);
}

void CBD_EditWnd::mousePressEvent(QMouseEvent* pEvent)
{
    // Other buttons get the default handling and emit nothing.
    if (pEvent->button() != Qt::LeftButton) return QWidget::mousePressEvent(pEvent);
    const QPoint pt = pEvent->position().toPoint();
    OnLButtonDown({pt.x(), pt.y()});
}

void CBD_EditWnd::mouseMoveEvent(QMouseEvent* pEvent)
{
    const QPoint pt = pEvent->position().toPoint();
    OnMouseMove({pt.x(), pt.y()});
}

void CBD_EditWnd::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(pEvent);
    const QPoint pt = pEvent->position().toPoint();
    OnLButtonUp({pt.x(), pt.y()});
}

void CBD_EditWnd::OnLButtonDown(EditPoint point)
{
    // Qt grabs the pointer for the widget pressed until the release, so
    // moves and the release arrive even outside the canvas.
    m_bLBtnDown = 1;
    // m_ptLast is the reference point that each pan step measures from.
    m_ptLBtnDown = m_ptLast = point;
    EditPoint ptCorrected;
    // A result of -1 means the press hit no placement, and OnMouseMove then pans; no press signal
    // goes out when the corrected x is -1.
    m_idxPressDI = HitTest(point, &ptCorrected);
    if (ptCorrected.x != -1) emit EditPress(m_idxPressDI, PackImagePoint(ptCorrected));
}

void CBD_EditWnd::OnMouseMove(EditPoint point)
{
    if (m_bLBtnDown == 1 && m_idxPressDI == -1) {
        // The scroll moves against the pointer so the image follows it: scroll 100, last x 50,
        // pointer x 60 gives 90 before clamping.
        m_ptScroll.x = ClampPanOffset(m_ptScroll.x + m_ptLast.x - point.x, m_szImage.x, m_szClient.x);
        m_ptScroll.y = ClampPanOffset(m_ptScroll.y + m_ptLast.y - point.y, m_szImage.y, m_szClient.y);
        m_ptLast = point;
        update();
    }
    EditPoint ptCorrected;
    HitTest(point, &ptCorrected);
    // Emitted on every move, pressed or not, and without the x != -1 check that press and click
    // make.
    emit EditMove(m_idxPressDI, PackImagePoint(ptCorrected));
}

void CBD_EditWnd::OnLButtonUp(EditPoint point)
{
    // A release without a press recorded here is ignored.
    if (m_bLBtnDown != 1) return;
    m_idxPressDI = -1;
    m_bLBtnDown = 0;
    // A click needs the release on the very pixel of the press; the hit test is repeated at the
    // release point.
    if (point == m_ptLBtnDown) {
        EditPoint ptCorrected;
        const int32_t idx = HitTest(point, &ptCorrected);
        if (ptCorrected.x != -1) emit EditClick(idx, PackImagePoint(ptCorrected));
    }
}
