// make-demo-site DIR: writes the demonstration site into DIR: two floor
// plans and an overview (PNG), one configuration text per CCM and
// InfoBDA.dat with four base drawings and their markers. The plans are
// drawn offscreen, so no display is needed.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <fstream>

#include "DemoLayout.h"
#include "editor/DrawingTable.h"
#include "model/InfoBDA.h"
#include "platform/Cp949.h"
#include "tools/common/ToolArgs.h"

using namespace demo;

namespace {

// Paints one floor plan shifted right by x0. It draws a grey ground, a dark lane between the rows
// with a dashed centre line, white bay dividers (13 lines for 12 bays), a border and the floor
// label at the left.
void PaintPlan(QPainter& dc, int x0, const FloorDef& floor)
{
    dc.save();
    dc.translate(x0, 0);
    dc.fillRect(0, 0, PLAN_W, PLAN_H, QColor(214, 214, 206));
    // The lane runs from ROW_TOP_Y+ROW_H (140) down to ROW_BOTTOM_Y (220), so it is 80 px high.
    dc.fillRect(0, ROW_TOP_Y + ROW_H, PLAN_W, ROW_BOTTOM_Y - ROW_TOP_Y - ROW_H, QColor(96, 96, 100));
    dc.setPen(QPen(QColor(250, 250, 250), 2, Qt::DashLine));
    dc.drawLine(BAY_X0 - 20, 180, PLAN_W - 20, 180);
    dc.setPen(QPen(Qt::white, 3));
    for (int y : {ROW_TOP_Y, ROW_BOTTOM_Y})
        for (int i = 0; i <= BAYS_PER_ROW; ++i) dc.drawLine(BAY_X0 + i * BAY_W, y, BAY_X0 + i * BAY_W, y + ROW_H);
    dc.setPen(QPen(QColor(60, 60, 60), 6));
    dc.drawRect(3, 3, PLAN_W - 6, PLAN_H - 6);
    QFont font;
    font.setPixelSize(28);
    font.setBold(true);
    dc.setFont(font);
    dc.setPen(QColor(40, 40, 120));
    dc.drawText(QRect(8, 140, 70, 80), Qt::AlignCenter, QString::fromLatin1(floor.pszLabel));
    dc.restore();
}

QImage PlanImage(int nFloors, const FloorDef* pFloor)
{
    // The width is every plan plus the gaps between them; for two floors that is 2*640+20 = 1300
    // px.
    QImage img(nFloors * PLAN_W + (nFloors - 1) * OVERVIEW_GAP, PLAN_H, QImage::Format_RGB32);
    img.fill(QColor(255, 255, 255));
    QPainter dc(&img);
    // Each floor uses the offset i*(PLAN_W+OVERVIEW_GAP), the same one AddDrawing gives its
    // markers, so the markers land on their plan.
    for (int i = 0; i < nFloors; ++i) PaintPlan(dc, i * (PLAN_W + OVERVIEW_GAP), pFloor[i]);
    return img;
}

// Drawing names are stored as CP949, so the UTF-8 literals are converted first.
std::string Cp949(const char* pszUtf8)
{
    std::string str;
    Utf8ToCp949(pszUtf8, str);
    return str;
}

bool AddDrawing(const char* pszName, const char* pszImage, std::initializer_list<int> floors)
{
    // AddBaseDrawing returns a negative value on failure; otherwise idxSlotMain maps the returned
    // index to its slot in pBDI.
    const int32_t idxMain = AddBaseDrawing(Cp949(pszName).c_str(), pszImage);
    if (idxMain < 0) return false;
    BDInfo& iBDI = g_InfoBDA.pBDI[g_InfoBDA.idxSlotMain[idxMain]];
    int nFloor = 0;
    for (int idxFloor : floors) {
        const FloorDef& floor = g_bufFloor[idxFloor];
        // The offset counts floors within this drawing, not idxFloor, so the B4F-only drawing
        // starts at x 0 to match B4F.png.
        const int x0 = nFloor++ * (PLAN_W + OVERVIEW_GAP);
        for (const MarkerDef& m : FloorMarkers(floor)) {
            // The placement array is grown when it is full; if growing fails, the drawing is
            // abandoned and false is returned.
            if (iBDI.nDI >= iBDI.nDIAlloc && !GrowDIArray(iBDI)) return false;
            DIInfo& iDI = iBDI.pDI[iBDI.nDI++];
            // Resets the reused slot, so fields not set below take DIInfo's defaults.
            iDI = DIInfo{};
            iDI.byKind = m.bLGM ? DI_KIND_LGM : DI_KIND_USM;
            // The numbers are stored 0-based: CCM 1 becomes 0, sensor 1 becomes 0, and guidance
            // units 129 and 130 become 0 and 1.
            iDI.idxCCM = static_cast<uint8_t>(floor.nCCM - 1);
            iDI.idxSCM = static_cast<uint8_t>(m.nSCM - 1);
            iDI.idxDev = static_cast<uint8_t>(m.bLGM ? m.nID - 129 : m.nID - 1);
            iDI.nWidth = static_cast<int16_t>(m.w);
            iDI.nHeight = static_cast<int16_t>(m.h);
            iDI.nAngle = static_cast<int16_t>(m.nAngle);
            iDI.nX = static_cast<int16_t>(x0 + m.x);
            iDI.nY = static_cast<int16_t>(m.y);
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const int nExit = CheckToolArgs(argc, argv, 1, 1,
                                    "usage: make-demo-site DIR\n"
                                    "Writes the demonstration site into DIR (made when missing): the floor plans,\n"
                                    "one configuration text per CCM and InfoBDA.dat. Needs no display.\n");
    if (nExit >= 0) return nExit;
    // This must precede QGuiApplication, which picks its platform when it is created; painting
    // text needs that application.
    UseOffscreenUnlessChosen();
    QGuiApplication app(argc, argv);
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "make-demo-site: cannot create %s\n", argv[1]);
        return 1;
    }
    // Each later step is chained with &&, so after the first failed image save the remaining
    // images and drawings are skipped.
    bool bOK = PlanImage(2, g_bufFloor).save(dir.filePath(QStringLiteral("Overview.png")));
    bOK = bOK && PlanImage(1, &g_bufFloor[0]).save(dir.filePath(QStringLiteral("B3F.png")));
    bOK = bOK && PlanImage(1, &g_bufFloor[1]).save(dir.filePath(QStringLiteral("B4F.png")));
    for (const FloorDef& floor : g_bufFloor) {
        // Writes one file per CCM, named from its number: DebugData_CCM1.txt and
        // DebugData_CCM2.txt.
        std::ofstream out(dir.filePath(QStringLiteral("DebugData_CCM%1.txt").arg(floor.nCCM)).toStdString());
        out << ConfigText(floor);
        bOK = bOK && out.good();
    }
    // Paths are relative: the site works wherever it is copied.
    bOK = bOK && AddDrawing("주차장 전체", "Overview.png", {0, 1});
    // The same overview image is used for a second drawing, again carrying both floors' markers.
    bOK = bOK && AddDrawing("전광판 집계", "Overview.png", {0, 1});
    bOK = bOK && AddDrawing("지하 3층", "B3F.png", {0});
    bOK = bOK && AddDrawing("지하 4층", "B4F.png", {1});
    std::string strError;
    bOK = bOK && SaveInfoBDAFile(dir.filePath(QStringLiteral("InfoBDA.dat")).toStdString().c_str(), g_InfoBDA,
                                 &strError);
    // The global drawing table is freed whether or not saving succeeded.
    FreeInfoBDA(g_InfoBDA);
    if (!bOK) {
        std::fprintf(stderr, "make-demo-site: failed %s\n", strError.c_str());
        return 1;
    }
    return 0;
}
