// Device layer of the drawing display window: markers coloured by the live
// state, kind frames, selection rings, and what a left click selects.
#include <algorithm>
#include <climits>

#include "comm/StatusQuery.h"
#include "platform/qt/KeyState.h"
#include "ui/BD_DispWnd.h"
#include "ui/BandWorkers.h"
#include "ui/DispCorners.h"
#include "ui/DispSelection.h"

ZoomParam CBD_DispWnd::CurrentZoomParam() const
{
    return {m_nZoom, m_rcDst.left, m_rcDst.top, m_rcClient.Width(), m_rcClient.Height(), m_szImage.x, m_szImage.y};
}

void CBD_DispWnd::DrawDevices(QImage& img)
{
    PrepareMarkers(img.height());
    if (img.isNull()) return;
    const RgnCanvas cv = RgnCanvas::Of(img);
    RunTasks(BandCount(cv.h), [this, &cv](int32_t k) { PaintMarkerBand(cv, k); });
}

void CBD_DispWnd::PrepareMarkers(int32_t nRows)
{
    // Bands of rows, each with the placements that reach into it.
    m_nBandH = BandHeight(nRows, 32);
    const size_t nBands = static_cast<size_t>(BandCount(nRows));
    if (m_bandJobs.size() < nBands) m_bandJobs.resize(nBands);
    for (std::vector<int32_t>& v : m_bandJobs) v.clear();
    if (!m_pBDI) return;

    const int32_t nDI = PlacementCount(*m_pBDI);
    const ZoomParam iZP = CurrentZoomParam();
    if (m_bReqCalcShape)
        for (int32_t i = 0; i < nDI; ++i) CalcDeviceShape(m_pBDI->pDI[i], iZP);

    const DispRect rcDraw = ComputeDrawRect(m_nZoom, m_ptScroll, m_rcSrc, m_rcDst);
    const DispRect rcPtChk{rcDraw.left + m_rcDst.left, rcDraw.top + m_rcDst.top, rcDraw.right + m_rcDst.left,
                           rcDraw.bottom + m_rcDst.top};

    // Culling and regions, placement by placement on the pool: each region
    // is built once and shared by every band it reaches.
    if (m_jobs.size() < static_cast<size_t>(nDI)) {
        m_jobs.resize(static_cast<size_t>(nDI));
        m_rgnDI.resize(static_cast<size_t>(nDI));
        m_rgnSel.resize(static_cast<size_t>(nDI));
    }
    constexpr int32_t CHUNK = 256;
    RunTasks((nDI + CHUNK - 1) / CHUNK, [&](int32_t k) {
        for (int32_t i = k * CHUNK; i < std::min(nDI, (k + 1) * CHUNK); ++i) BuildMarker(i, iZP, rcDraw, rcPtChk, nRows);
    });

    // States and blink dividers here, in array order: every BlinkTick
    // advances its sensor's divider.
    for (int32_t i = 0; i < nDI; ++i) {
        MarkerJob& job = m_jobs[static_cast<size_t>(i)];
        if (!job.bShown) continue;
        const DIInfo& iDI = m_pBDI->pDI[i];
        const int s = GetDeviceState(iDI);
        switch (s) {
        case 0: job.nFill = BR_DARKGREY; break;
        case 1: job.nFill = BR_GREEN; break;
        case 2: job.nFill = BR_RED; break;
        case 3:
        case 4:
        case 5:
        case 6: {
            static constexpr Brush s_brBlink[4] = {BR_CHECKER_GREY, BR_CHECKER_GREEN, BR_CHECKER_RED,
                                                   BR_CHECKER_REDGREEN};
            job.nFill = BlinkTick(iDI) ? s_brBlink[s - 3] : -1;
            break;
        }
        default: job.nFill = -1; break;  // states 7 to 15: the image shows through
        }
        const int32_t y0 = std::max(job.yMin, 0);
        const int32_t y1 = std::min(job.yMax, nRows);
        if (y0 >= y1) continue;
        for (int32_t b = y0 / m_nBandH; b <= (y1 - 1) / m_nBandH; ++b) m_bandJobs[static_cast<size_t>(b)].push_back(i);
    }
    m_bReqCalcShape = 0;
}

void CBD_DispWnd::BuildMarker(int32_t i, const ZoomParam& iZP, const DispRect& rcDraw, const DispRect& rcPtChk,
                              int32_t nRows)
{
    const DIInfo& iDI = m_pBDI->pDI[i];
    MarkerJob& job = m_jobs[static_cast<size_t>(i)];
    job.bShown = false;
    UnwrapCorners(iDI.ptDI, ExpectedAnchor(iDI, iZP), job.pt);
    bool bShown = false;
    for (const RgnPoint& pt : job.pt) bShown = bShown || rcPtChk.PtIn(pt.x, pt.y);
    if (!bShown) return;
    job.bSelected = iDI.bSelected == 1;
    if (job.bSelected) UnwrapCorners(iDI.ptDISel, job.pt[0], job.ptSel);
    job.yMin = INT32_MAX;
    job.yMax = INT32_MIN;
    for (int k = 0; k < 4; ++k) {
        for (RgnPoint* p : {&job.pt[k], &job.ptSel[k]}) {
            p->x -= rcDraw.left;
            p->y -= rcDraw.top;
        }
        job.yMin = std::min({job.yMin, job.pt[k].y, job.bSelected ? job.ptSel[k].y : INT32_MAX});
        job.yMax = std::max({job.yMax, job.pt[k].y, job.bSelected ? job.ptSel[k].y : INT32_MIN});
    }
    // Frames look RGN_FRAME_MAX rows past the rows they paint.
    m_rgnDI[static_cast<size_t>(i)].Create(job.pt, 4, -RGN_FRAME_MAX, nRows + RGN_FRAME_MAX);
    if (job.bSelected) m_rgnSel[static_cast<size_t>(i)].Create(job.ptSel, 4, -RGN_FRAME_MAX, nRows + RGN_FRAME_MAX);
    job.byKind = iDI.byKind;
    job.bShown = true;
}

void CBD_DispWnd::PaintMarkerBand(const RgnCanvas& cv, int32_t nBand) const
{
    const int32_t y0 = nBand * m_nBandH;
    const int32_t y1 = std::min(cv.h, y0 + m_nBandH);
    // Kind frames from the outside in: each k x k frame lies over the wider ones.
    const CRgnBrush* const bufFramesUsm[] = {&m_bufBrush[BR_LIGHTGREY], &m_bufBrush[BR_BLACK]};
    const CRgnBrush* const bufFramesLgm[] = {&m_bufBrush[BR_LIGHTGREY], &m_bufBrush[BR_BLUE], &m_bufBrush[BR_BLACK]};
    // In array order, so later placements are painted over earlier ones.
    for (const int32_t i : m_bandJobs[static_cast<size_t>(nBand)]) {
        const MarkerJob& job = m_jobs[static_cast<size_t>(i)];
        const CRgnBrush* pFill = job.nFill >= 0 ? &m_bufBrush[job.nFill] : nullptr;
        const CPolyRgn& rgn = m_rgnDI[static_cast<size_t>(i)];
        if (job.byKind == DI_KIND_USM) FillFramedRgn(cv, rgn, pFill, bufFramesUsm, 2, y0, y1);
        else if (job.byKind == DI_KIND_LGM) FillFramedRgn(cv, rgn, pFill, bufFramesLgm, 3, y0, y1);
        else FillFramedRgn(cv, rgn, pFill, bufFramesUsm, 1, y0, y1);
        if (job.bSelected) FrameRgn(cv, m_rgnSel[static_cast<size_t>(i)], m_bufBrush[BR_WHITE], 3, 3, y0, y1);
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
