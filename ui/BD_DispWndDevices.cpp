// Device layer of the drawing display window: markers coloured by the live
// state, kind frames, selection rings, and what a left click selects.
#include <algorithm>
#include <climits>
#include <cstring>

#include "comm/StatusQuery.h"
#include "platform/qt/KeyState.h"
#include "ui/BD_DispWnd.h"
#include "platform/BandWorkers.h"
#include "ui/DispCorners.h"
#include "ui/DispSelection.h"

namespace {
constexpr size_t CORNERS_KEPT = 9;  // per placement: ptDI, ptDISel, anchor
}  // namespace

ZoomParam CBD_DispWnd::CurrentZoomParam() const
{
    return {m_nZoom, m_rcDst.left, m_rcDst.top, m_rcClient.Width(), m_rcClient.Height(), m_szImage.x, m_szImage.y};
}

void CBD_DispWnd::DrawDevices(QImage& img)
{
    PrepareMarkers(img.height());
    if (img.isNull()) return;
    const RgnCanvas cv = RgnCanvas::Of(img);
    RunTasks(m_nBands, [this, &cv](int32_t k) { PaintMarkerBand(cv, k); });
}

void CBD_DispWnd::PrepareMarkers(int32_t nRows)
{
    m_nBandH = BandHeight(nRows, 32);
    m_nBands = nRows > 0 ? (nRows + m_nBandH - 1) / m_nBandH : 0;
    if (m_bands.size() < static_cast<size_t>(m_nBands)) m_bands.resize(static_cast<size_t>(m_nBands));
    for (MarkerBand& band : m_bands) band.items.clear();
    if (!m_pBDI) {
        m_shapesSrc.bValid = false;
        return;
    }

    const int32_t nDI = PlacementCount(*m_pBDI);
    m_iZPPaint = CurrentZoomParam();
    m_anchorScale = CAnchorScale(m_iZPPaint);
    if (m_bReqCalcShape)
        for (int32_t i = 0; i < nDI; ++i) CalcDeviceShape(m_pBDI->pDI[i], m_iZPPaint);

    m_rcDrawPaint = ComputeDrawRect(m_nZoom, m_ptScroll, m_rcSrc, m_rcDst);
    // Regions built from exactly what this paint would build them from are
    // kept; culling depends on the same, so the bands get the same markers
    // in the same order and each finds its shape where it was.
    const bool bKeepShapes = ShapesStillValid(nDI, nRows);
    std::vector<int32_t>& bufOwned = m_bufOwned;
    bufOwned.assign(static_cast<size_t>(m_nBands), 0);
    if (!bKeepShapes)
        for (MarkerBand& band : m_bands) {
            band.shapes.clear();
            band.arena.clear();
            band.nFallback = 0;
        }
    const DispRect& rcDraw = m_rcDrawPaint;
    // The culling rectangle, moved like the corners by the shown part's corner.
    const DispRect rcPtChk{m_rcDst.left, m_rcDst.top, rcDraw.Width() + m_rcDst.left,
                           rcDraw.Height() + m_rcDst.top};

    // Culling, states and blink dividers here, once per placement and paint,
    // in array order (every BlinkTick advances its sensor's divider). With
    // one thread for everything, the regions are built here too, from the
    // corners at hand.
    const bool bBuildHere = !bKeepShapes && BandThreads() == 1;
    int64_t nShapeRows = 0;  // rows of the regions to build, about
    if (!bKeepShapes) KeepShapesSource(nDI, nRows);
    PT16* pKeep = m_shapesSrc.bufCorners.data();
    for (int32_t i = 0; i < nDI; ++i) {
        const DIInfo& iDI = m_pBDI->pDI[i];
        if (!bKeepShapes) {
            // What this placement's regions are built from.
            std::memcpy(pKeep, iDI.ptDI, sizeof(iDI.ptDI));
            std::memcpy(pKeep + 4, iDI.ptDISel, sizeof(iDI.ptDISel));
            pKeep[8] = {iDI.nX, iDI.nY};  // the anchor the corners are unwrapped near
            pKeep += CORNERS_KEPT;
            m_shapesSrc.bufSelected[static_cast<size_t>(i)] = iDI.bSelected;
        }
        RgnPoint pt[4], ptSel[4];
        MarkerCorners(iDI, false, pt, ptSel);
        bool bShown = false;
        for (const RgnPoint& p : pt) bShown = bShown || rcPtChk.PtIn(p.x, p.y);
        if (!bShown) continue;
        const bool bSel = iDI.bSelected == 1;
        if (bSel) MarkerCorners(iDI, true, pt, ptSel);
        int32_t yMin = INT32_MAX, yMax = INT32_MIN;
        for (int k = 0; k < 4; ++k) {
            yMin = std::min({yMin, pt[k].y, bSel ? ptSel[k].y : INT32_MAX});
            yMax = std::max({yMax, pt[k].y, bSel ? ptSel[k].y : INT32_MIN});
        }

        int8_t nFill = -1;
        const int s = GetDeviceState(iDI);
        switch (s) {
        case 0: nFill = BR_DARKGREY; break;
        case 1: nFill = BR_GREEN; break;
        case 2: nFill = BR_RED; break;
        case 3:
        case 4:
        case 5:
        case 6: {
            static constexpr Brush s_brBlink[4] = {BR_CHECKER_GREY, BR_CHECKER_GREEN, BR_CHECKER_RED,
                                                   BR_CHECKER_REDGREEN};
            nFill = BlinkTick(iDI) ? s_brBlink[s - 3] : -1;
            break;
        }
        default: break;  // states 7 to 15: the image shows through
        }

        const int32_t y0 = std::max(yMin, 0);
        const int32_t y1 = std::min(yMax, nRows);
        if (y0 >= y1) continue;
        nShapeRows += yMax - yMin;
        const int32_t b0 = y0 / m_nBandH;
        const BandItem item{i, bufOwned[static_cast<size_t>(b0)]++, static_cast<int16_t>(b0), nFill, iDI.byKind, bSel};
        if (!bKeepShapes) {
            std::vector<MarkerShape>& shapes = m_bands[static_cast<size_t>(b0)].shapes;
            shapes.emplace_back();
            if (bBuildHere) BuildShape(m_bands[static_cast<size_t>(b0)], shapes.back(), pt, ptSel, bSel, nRows);
        }
        for (int32_t b = b0; b <= (y1 - 1) / m_nBandH; ++b) m_bands[static_cast<size_t>(b)].items.push_back(item);
    }
    m_bReqCalcShape = 0;

    if (bKeepShapes) return;
    // Else each band builds the regions of the markers it owns, on the pool
    // before any band is painted; a few thousand rows are built sooner here
    // than helpers could be woken.
    if (!bBuildHere) {
        if (nShapeRows < 4096)
            for (int32_t b = 0; b < m_nBands; ++b) BuildBandShapes(b, nRows);
        else
            RunTasks(m_nBands, [this, nRows](int32_t k) { BuildBandShapes(k, nRows); });
    }
    m_shapesSrc.bValid = true;
}

bool CBD_DispWnd::ShapesStillValid(int32_t nDI, int32_t nRows) const
{
    const ShapesSource& src = m_shapesSrc;
    if (!src.bValid || nRows != src.nRows || m_nBandH != src.nBandH || !(m_rcDrawPaint == src.rcDraw) ||
        !(m_rcDst == src.rcDst) || std::memcmp(&m_iZPPaint, &src.iZP, sizeof(ZoomParam)) != 0 ||
        src.bufSelected.size() != static_cast<size_t>(nDI))
        return false;
    const PT16* pCorners = src.bufCorners.data();
    for (int32_t i = 0; i < nDI; ++i, pCorners += CORNERS_KEPT) {
        const DIInfo& iDI = m_pBDI->pDI[i];
        if (std::memcmp(iDI.ptDI, pCorners, sizeof(iDI.ptDI)) != 0 ||
            std::memcmp(iDI.ptDISel, pCorners + 4, sizeof(iDI.ptDISel)) != 0 || iDI.nX != pCorners[8].x ||
            iDI.nY != pCorners[8].y || iDI.bSelected != src.bufSelected[static_cast<size_t>(i)])
            return false;
    }
    return true;
}

void CBD_DispWnd::KeepShapesSource(int32_t nDI, int32_t nRows)
{
    // Filled placement by placement as the regions are decided; valid once
    // they are built.
    ShapesSource& src = m_shapesSrc;
    src.bValid = false;
    src.iZP = m_iZPPaint;
    src.rcDraw = m_rcDrawPaint;
    src.rcDst = m_rcDst;
    src.nRows = nRows;
    src.nBandH = m_nBandH;
    src.bufCorners.resize(static_cast<size_t>(nDI) * CORNERS_KEPT);
    src.bufSelected.resize(static_cast<size_t>(nDI));
}

void CBD_DispWnd::MarkerCorners(const DIInfo& iDI, bool bSel, RgnPoint (&pt)[4], RgnPoint (&ptSel)[4]) const
{
    UnwrapCorners(iDI.ptDI, m_anchorScale.Anchor(iDI), pt);
    if (bSel) UnwrapCorners(iDI.ptDISel, pt[0], ptSel);
    for (int k = 0; k < 4; ++k) {
        pt[k].x -= m_rcDrawPaint.left;
        pt[k].y -= m_rcDrawPaint.top;
        if (bSel) {
            ptSel[k].x -= m_rcDrawPaint.left;
            ptSel[k].y -= m_rcDrawPaint.top;
        }
    }
}

namespace {

// Builds the region of outline pt, as far as rows [-RGN_FRAME_MAX, nRows +
// RGN_FRAME_MAX) of the image (frames look that far past the rows they
// paint): one span per row into the arena between empty rows, or else a
// fallback region.
void BuildMarkerRegion(const RgnPoint (&pt)[4], int32_t nRows, std::vector<RgnSpan>& arena,
                       std::vector<CPolyRgn>& fallback, int32_t& nFallback, int32_t& nRow0, int32_t& nRowCount,
                       int32_t& nOff)
{
    int32_t nTop = 0, nBottom = 0;
    PolygonRows(pt, 4, nTop, nBottom);
    nRow0 = std::max(nTop, -RGN_FRAME_MAX);
    nRowCount = std::max(0, std::min(nBottom, nRows + RGN_FRAME_MAX) - nRow0);
    const size_t nStart = arena.size();
    arena.resize(nStart + static_cast<size_t>(nRowCount) + 2 * RGN_FRAME_MAX);
    nOff = static_cast<int32_t>(nStart) + RGN_FRAME_MAX;
    RgnSpan* pRows = arena.data() + nOff;
    for (int k = 1; k <= RGN_FRAME_MAX; ++k) {
        pRows[-k].x0 = pRows[nRowCount + k - 1].x0 = 1;
        pRows[-k].x1 = pRows[nRowCount + k - 1].x1 = 0;
    }
    if (MonotoneRowSpans(pt, 4, nRow0, nRow0 + nRowCount, pRows)) return;
    arena.resize(nStart);
    if (fallback.size() <= static_cast<size_t>(nFallback)) fallback.resize(static_cast<size_t>(nFallback) + 1);
    fallback[static_cast<size_t>(nFallback)].Create(pt, 4, -RGN_FRAME_MAX, nRows + RGN_FRAME_MAX);
    nOff = -(nFallback + 1);
    ++nFallback;
}

}  // namespace

void CBD_DispWnd::BuildShape(MarkerBand& band, MarkerShape& sh, const RgnPoint (&pt)[4], const RgnPoint (&ptSel)[4],
                             bool bSel, int32_t nRows)
{
    BuildMarkerRegion(pt, nRows, band.arena, band.fallback, band.nFallback, sh.nRow0, sh.nRows, sh.nOff);
    if (bSel)
        BuildMarkerRegion(ptSel, nRows, band.arena, band.fallback, band.nFallback, sh.nSelRow0, sh.nSelRows,
                          sh.nSelOff);
}

void CBD_DispWnd::BuildBandShapes(int32_t nBand, int32_t nRows)
{
    MarkerBand& band = m_bands[static_cast<size_t>(nBand)];
    for (const BandItem& item : band.items) {
        if (item.nOwner != nBand) continue;
        RgnPoint pt[4], ptSel[4];
        MarkerCorners(m_pBDI->pDI[item.idxDI], item.bSelected, pt, ptSel);
        BuildShape(band, band.shapes[static_cast<size_t>(item.nShape)], pt, ptSel, item.bSelected, nRows);
    }
}

void CBD_DispWnd::PaintMarkerBand(const RgnCanvas& cv, int32_t nBand) const
{
    const int32_t y0 = nBand * m_nBandH;
    const int32_t y1 = std::min(cv.h, y0 + m_nBandH);
    // Kind frames from the outside in: each k x k frame lies over the wider
    // ones. The selection ring is a 3 x 3 frame of its own outline.
    const CRgnBrush* const bufFramesUsm[] = {&m_bufBrush[BR_LIGHTGREY], &m_bufBrush[BR_BLACK]};
    const CRgnBrush* const bufFramesLgm[] = {&m_bufBrush[BR_LIGHTGREY], &m_bufBrush[BR_BLUE], &m_bufBrush[BR_BLACK]};
    const CRgnBrush* const bufFramesRing[] = {&m_bufBrush[BR_WHITE], &m_bufBrush[BR_WHITE], &m_bufBrush[BR_WHITE]};
    auto paint = [&](const MarkerBand& own, int32_t nRow0, int32_t nRows, int32_t nOff, const CRgnBrush* pFill,
                     const CRgnBrush* const* ppFrames, int nFrames) {
        if (nOff >= 0)
            FillFramedRows(cv, own.arena.data() + nOff, nRow0, nRows, pFill, ppFrames, nFrames, y0, y1);
        else
            FillFramedRgn(cv, own.fallback[static_cast<size_t>(-nOff - 1)], pFill, ppFrames, nFrames, y0, y1);
    };
    // In array order, so later placements are painted over earlier ones.
    for (const BandItem& item : m_bands[static_cast<size_t>(nBand)].items) {
        const MarkerBand& own = m_bands[static_cast<size_t>(item.nOwner)];
        const MarkerShape& sh = own.shapes[static_cast<size_t>(item.nShape)];
        const CRgnBrush* pFill = item.nFill >= 0 ? &m_bufBrush[item.nFill] : nullptr;
        if (item.byKind == DI_KIND_USM) paint(own, sh.nRow0, sh.nRows, sh.nOff, pFill, bufFramesUsm, 2);
        else if (item.byKind == DI_KIND_LGM) paint(own, sh.nRow0, sh.nRows, sh.nOff, pFill, bufFramesLgm, 3);
        else paint(own, sh.nRow0, sh.nRows, sh.nOff, pFill, bufFramesUsm, 1);
        if (item.bSelected) paint(own, sh.nSelRow0, sh.nSelRows, sh.nSelOff, nullptr, bufFramesRing, 3);
    }
}

void CBD_DispWnd::ClearSelection()
{
    if (m_pBDI) ClearDispSelection(*m_pBDI);
}

int32_t CBD_DispWnd::HitTest(DispPoint point) const
{
    const int32_t nDI = PlacementCount(*m_pBDI);
    const ZoomParam iZP = CurrentZoomParam();
    const DispRect rcDraw = ComputeDrawRect(m_nZoom, m_ptScroll, m_rcSrc, m_rcDst);
    // No culling: the lowest index whose outline holds the point wins.
    for (int32_t i = 0; i < nDI; ++i) {
        const DIInfo& iDI = m_pBDI->pDI[i];
        RgnPoint bufPtDI[4];
        UnwrapCorners(iDI.ptDI, ExpectedAnchor(iDI, iZP), bufPtDI);
        for (RgnPoint& pt : bufPtDI) {
            pt.x -= rcDraw.left;
            pt.y -= rcDraw.top;
        }
        if (PtInPolygon(bufPtDI, 4, point.x, point.y)) return i;
    }
    return -1;
}

void CBD_DispWnd::OnClick(DispPoint point)
{
    if (!m_pBDI) return;
    ApplyDispClick(*m_pBDI, HitTest(point), IsLeftShiftDown(), IsCtrlDown(), m_nSelCount, m_nSelKind);
    update();
}
