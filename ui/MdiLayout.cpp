/*
 * Geometry for drawing windows in the document area: each function clamps a negative area to zero
 * and a step below 1 to 1, counts the stagger positions that fit, and wraps the offset by that
 * count.
 */
#include "ui/MdiLayout.h"

#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>
#include <algorithm>

std::vector<QRect> CascadeLayout(const QSize& szArea, int nWindows, int nStep)
{
    std::vector<QRect> rects;
    if (nWindows <= 0) return rects;
    nStep = std::max(nStep, 1);
    const int W = std::max(szArea.width(), 0);
    const int H = std::max(szArea.height(), 0);
    // (k - 1) steps off each side still leave half of the shorter side.
    const int nPlaces = std::min(nWindows, 1 + std::min(W, H) / (2 * nStep));
    const QSize sz(W - (nPlaces - 1) * nStep, H - (nPlaces - 1) * nStep);
    for (int i = 0; i < nWindows; ++i) {
        const int nOffset = (i % nPlaces) * nStep;
        rects.emplace_back(QPoint(nOffset, nOffset), sz);
    }
    return rects;
}

QRect NewWindowRect(const QSize& szArea, int nOpen, int nStep)
{
    nStep = std::max(nStep, 1);
    const int W = std::max(szArea.width(), 0);
    const int H = std::max(szArea.height(), 0);
    const int w = std::min(W, std::max(320, W * 3 / 4));
    const int h = std::min(H, std::max(240, H * 3 / 4));
    // Example: 800 x 600, step 30 gives 600 x 450, so 1 + min(6, 5) = 6 places; with nOpen 7 the
    // new window goes to offset 30.
    const int nPlaces = 1 + std::min((W - w) / nStep, (H - h) / nStep);
    const int nOffset = (std::max(nOpen, 0) % nPlaces) * nStep;
    return QRect(nOffset, nOffset, w, h);
}

int MdiTitleBarHeight(const QWidget* pWidget)
{
    QStyleOptionTitleBar opt;
    opt.initFrom(pWidget);
    return pWidget->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, pWidget);
}
