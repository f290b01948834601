// make-state-icons OUT.bmp: writes the strip of the twelve 29 x 14 device
// state icons (348 x 14, 24 bits per pixel, white where transparent) that
// res/bitmaps/device_states.bmp holds.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "tools/common/ToolArgs.h"

namespace {

constexpr int ICON_CX = 29, ICON_CY = 14, ICON_COUNT = 12;
constexpr int STRIP_CX = ICON_CX * ICON_COUNT;

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb WHITE = {255, 255, 255}, BLACK = {0, 0, 0};
constexpr Rgb GREEN = {0, 255, 0}, RED = {255, 0, 0}, BLUE = {66, 66, 255};

enum class Shape { None, Box, Circle, Oval };

struct Icon {
    Shape shape;
    Rgb fill;         // WHITE = not filled
    bool bHalf;       // red left of x 15, green from x 15 on
    int xBar0, xBar1; // black bar at y 6..7 (xBar1 < xBar0: none)
};

constexpr Icon g_bufIcon[ICON_COUNT] = {
    {Shape::None, WHITE, false, 10, 18},   // 0: upper level not normal
    {Shape::Box, BLUE, false, 1, 0},       // 1
    {Shape::Box, WHITE, false, 1, 0},      // 2
    {Shape::Box, WHITE, false, 9, 19},     // 3
    {Shape::Box, RED, false, 1, 0},        // 4
    {Shape::Circle, WHITE, false, 1, 0},   // 5
    {Shape::Circle, GREEN, false, 1, 0},   // 6
    {Shape::Circle, RED, false, 1, 0},     // 7
    {Shape::Oval, WHITE, false, 1, 0},     // 8
    {Shape::Oval, GREEN, false, 1, 0},     // 9
    {Shape::Oval, RED, false, 1, 0},       // 10
    {Shape::Oval, WHITE, true, 1, 0},      // 11
};

// Every shape spans y 2 to 11. The round ends of the circle and the oval
// are the halves of one 10 x 10 circle: per row, the outline columns of its
// left half (0 to 4), mirrored for the right half.
constexpr int SHAPE_Y0 = 2, SHAPE_CY = 10;
constexpr int g_bufCapOutline[SHAPE_CY][2] = {{3, 4}, {1, 2}, {1, 1}, {0, 0}, {0, 0},
                                               {0, 0}, {0, 0}, {1, 1}, {1, 2}, {3, 4}};

enum class Part { Outside, Outline, Inside };

// Rounded shape of width nCX starting at x0 (the circle: 10, the oval: 18).
Part RoundPart(int x, int y, int x0, int nCX)
{
    const int r = y - SHAPE_Y0, c = x - x0;
    if (r < 0 || r >= SHAPE_CY || c < 0 || c >= nCX) return Part::Outside;
    const int m = c < nCX - 1 - c ? c : nCX - 1 - c;  // distance from the nearer end
    const int* pCap = g_bufCapOutline[r];
    if (m <= 4) {
        if (m >= pCap[0] && m <= pCap[1]) return Part::Outline;
        return m > pCap[1] ? Part::Inside : Part::Outside;
    }
    return (r == 0 || r == SHAPE_CY - 1) ? Part::Outline : Part::Inside;
}

Part ShapePart(Shape shape, int x, int y)
{
    switch (shape) {
    case Shape::Box:
        if (x < 7 || x > 21 || y < 2 || y > 11) return Part::Outside;
        return (x == 7 || x == 21 || y == 2 || y == 11) ? Part::Outline : Part::Inside;
    case Shape::Circle: return RoundPart(x, y, 10, 10);
    case Shape::Oval: return RoundPart(x, y, 6, 18);
    default: return Part::Outside;
    }
}

Rgb IconPixel(const Icon& icon, int x, int y)
{
    if (y >= 6 && y <= 7 && x >= icon.xBar0 && x <= icon.xBar1) return BLACK;
    switch (ShapePart(icon.shape, x, y)) {
    case Part::Outline: return BLACK;
    case Part::Inside:
        if (icon.bHalf) return x < 15 ? RED : GREEN;
        return icon.fill;
    default: return WHITE;
    }
}

void Put16(std::vector<uint8_t>& buf, uint32_t n)
{
    buf.push_back(static_cast<uint8_t>(n));
    buf.push_back(static_cast<uint8_t>(n >> 8));
}

void Put32(std::vector<uint8_t>& buf, uint32_t n)
{
    Put16(buf, n & 0xFFFF);
    Put16(buf, n >> 16);
}

}  // namespace

int main(int argc, char** argv)
{
    const int nExit = CheckToolArgs(argc, argv, 1, 1,
                                    "usage: make-state-icons OUT.bmp\n"
                                    "Writes the strip of the twelve device-state icons (res/bitmaps/device_states.bmp).\n");
    if (nExit >= 0) return nExit;
    const uint32_t nStride = (STRIP_CX * 3 + 3) & ~3u;
    const uint32_t nImage = nStride * ICON_CY;
    std::vector<uint8_t> buf;
    buf.push_back('B');
    buf.push_back('M');
    Put32(buf, 54 + nImage);  // file size
    Put32(buf, 0);            // reserved
    Put32(buf, 54);           // offset of the pixels
    Put32(buf, 40);           // info header size
    Put32(buf, STRIP_CX);
    Put32(buf, ICON_CY);      // bottom-up
    Put16(buf, 1);            // planes
    Put16(buf, 24);           // bits per pixel
    Put32(buf, 0);            // no compression
    Put32(buf, nImage);
    Put32(buf, 2835);         // 72 dpi
    Put32(buf, 2835);
    Put32(buf, 0);
    Put32(buf, 0);
    for (int y = ICON_CY - 1; y >= 0; --y) {
        uint32_t n = 0;
        for (int x = 0; x < STRIP_CX; ++x, n += 3) {
            const Rgb px = IconPixel(g_bufIcon[x / ICON_CX], x % ICON_CX, y);
            buf.push_back(px.b);
            buf.push_back(px.g);
            buf.push_back(px.r);
        }
        for (; n < nStride; ++n) buf.push_back(0);
    }
    FILE* fp = std::fopen(argv[1], "wb");
    if (fp == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool bOk = std::fwrite(buf.data(), 1, buf.size(), fp) == buf.size();
    if (std::fclose(fp) != 0 || !bOk) {
        std::fprintf(stderr, "%s: write failed\n", argv[1]);
        return 1;
    }
    return 0;
}
