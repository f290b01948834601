#pragma once
// Where drawing windows go in the document area: the cascade and the place
// of a new window. Both keep every window wholly inside the area and large
// enough to show its drawing.
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

// Cascade of nWindows windows, bottom of the stack first: staggered by
// nStep from the area's top-left, all of one size that keeps the last one
// inside the area. When the stagger would leave a window less than half the
// area in either dimension, it starts again at the top-left.
std::vector<QRect> CascadeLayout(const QSize& szArea, int nWindows, int nStep);

// A new window when nOpen windows are open already: three quarters of the
// area (at least 320 x 240, never more than the area), staggered by nStep
// per open window from the top-left like a cascade, and starting again at
// the top-left before it would leave the area.
QRect NewWindowRect(const QSize& szArea, int nOpen, int nStep);

// The stagger: the title-bar height of a drawing window in pWidget's style.
int MdiTitleBarHeight(const QWidget* pWidget);
