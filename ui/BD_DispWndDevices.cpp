// Device layer of the drawing display window: markers coloured by the live
// state, kind frames, selection rings, and what a left click selects.
#include <algorithm>

#include "comm/StatusQuery.h"
#include "platform/qt/KeyState.h"
#include "ui/BD_DispWnd.h"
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
    const int32_t nRowFrom = -RGN_FRAME_MAX;
    const int32_t nRowTo = img.height() + RGN_FRAME_MAX;

    for (int32_t i = 0; i < nDI; ++i) {
        DIInfo& iDI = m_pBDI->pDI[i];
        RgnPoint bufPtCor[4];
        UnwrapCorners(iDI.ptDI, ExpectedAnchor(iDI, iZP), bufPtCor);
        bool bShown = false;
        for (const RgnPoint& pt : bufPtCor) bShown = bShown || rcPtChk.PtIn(pt.x, pt.y);
        if (!bShown) continue;
        for (RgnPoint& pt : bufPtCor) {
            pt.x -= rcDraw.left;
            pt.y -= rcDraw.top;
        }
        m_rgn.Create(bufPtCor, 4, nRowFrom, nRowTo);

        const int s = GetDeviceState(iDI);
        switch (s) {
        case 0: FillRgn(img, m_rgn, m_bufBrush[BR_DARKGREY]); break;
        case 1: FillRgn(img, m_rgn, m_bufBrush[BR_GREEN]); break;
        case 2: FillRgn(img, m_rgn, m_bufBrush[BR_RED]); break;
        case 3:
        case 4:
        case 5:
        case 6:
            if (BlinkTick(iDI)) {
                static constexpr Brush s_brBlink[4] = {BR_CHECKER_GREY, BR_CHECKER_GREEN, BR_CHECKER_RED,
                                                       BR_CHECKER_REDGREEN};
                FillRgn(img, m_rgn, m_bufBrush[s_brBlink[s - 3]]);
            }
            break;
        default: break;  // states 7 to 15: the image shows through
        }
        if (iDI.byKind == DI_KIND_USM) {
            FrameRgn(img, m_rgn, m_bufBrush[BR_BLACK], 2, 2);
        } else if (iDI.byKind == DI_KIND_LGM) {
            FrameRgn(img, m_rgn, m_bufBrush[BR_BLACK], 3, 3);
            FrameRgn(img, m_rgn, m_bufBrush[BR_BLUE], 2, 2);
        }
        FrameRgn(img, m_rgn, m_bufBrush[BR_LIGHTGREY], 1, 1);

        if (iDI.bSelected == 1) {
            RgnPoint bufPtSel[4];
            UnwrapCorners(iDI.ptDISel, {bufPtCor[0].x + rcDraw.left, bufPtCor[0].y + rcDraw.top}, bufPtSel);
            for (RgnPoint& pt : bufPtSel) {
                pt.x -= rcDraw.left;
                pt.y -= rcDraw.top;
            }
            m_rgn.Create(bufPtSel, 4, nRowFrom, nRowTo);
            FrameRgn(img, m_rgn, m_bufBrush[BR_WHITE], 3, 3);
        }
    }
    m_bReqCalcShape = 0;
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
