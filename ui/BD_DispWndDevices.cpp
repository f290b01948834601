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
    if (!m_pBDI) return;
    const int32_t nDI = PlacementCount(*m_pBDI);
    const ZoomParam iZP = CurrentZoomParam();
    if (m_bReqCalcShape)
        for (int32_t i = 0; i < nDI; ++i) CalcDeviceShape(m_pBDI->pDI[i], iZP);

    const DispRect rcDraw = ComputeDrawRect(m_nZoom, m_ptScroll, m_rcSrc, m_rcDst);
    const DispRect rcPtChk{rcDraw.left + m_rcDst.left, rcDraw.top + m_rcDst.top, rcDraw.right + m_rcDst.left,
                           rcDraw.bottom + m_rcDst.top};

    // Culling, states and blink dividers here, once per placement and paint;
    // the pixels afterwards, band by band.
    m_jobs.clear();
    for (int32_t i = 0; i < nDI; ++i) {
        DIInfo& iDI = m_pBDI->pDI[i];
        MarkerJob job{};
        UnwrapCorners(iDI.ptDI, ExpectedAnchor(iDI, iZP), job.pt);
        bool bShown = false;
        for (const RgnPoint& pt : job.pt) bShown = bShown || rcPtChk.PtIn(pt.x, pt.y);
        if (!bShown) continue;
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
        job.byKind = iDI.byKind;
        m_jobs.push_back(job);
    }
    m_bReqCalcShape = 0;
    if (m_jobs.empty() || img.isNull()) return;

    const RgnCanvas cv = RgnCanvas::Of(img);
    RunInBands(cv.h, 96, [this, &cv](int32_t y0, int32_t y1) { PaintMarkers(cv, y0, y1); });
}

void CBD_DispWnd::PaintMarkers(const RgnCanvas& cv, int32_t y0, int32_t y1) const
{
    CPolyRgn rgn;
    // In array order, so later placements are painted over earlier ones.
    for (const MarkerJob& job : m_jobs) {
        if (job.yMax <= y0 || job.yMin >= y1) continue;
        rgn.Create(job.pt, 4, y0 - RGN_FRAME_MAX, y1 + RGN_FRAME_MAX);
        if (job.nFill >= 0) FillRgn(cv, rgn, m_bufBrush[job.nFill], y0, y1);
        if (job.byKind == DI_KIND_USM) {
            FrameRgn(cv, rgn, m_bufBrush[BR_BLACK], 2, 2, y0, y1);
        } else if (job.byKind == DI_KIND_LGM) {
            FrameRgn(cv, rgn, m_bufBrush[BR_BLACK], 3, 3, y0, y1);
            FrameRgn(cv, rgn, m_bufBrush[BR_BLUE], 2, 2, y0, y1);
        }
        FrameRgn(cv, rgn, m_bufBrush[BR_LIGHTGREY], 1, 1, y0, y1);
        if (job.bSelected) {
            rgn.Create(job.ptSel, 4, y0 - RGN_FRAME_MAX, y1 + RGN_FRAME_MAX);
            FrameRgn(cv, rgn, m_bufBrush[BR_WHITE], 3, 3, y0, y1);
        }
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
