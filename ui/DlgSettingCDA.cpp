#include "ui/DlgSettingCDA.h"

#include <QGroupBox>
#include <QItemSelection>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QTimerEvent>
#include <set>

#include "comm/ManNetCommPoll.h"
#include "platform/Cp949.h"
#include "ui/BD_DispWnd.h"
#include "ui/DlgUnits.h"
#include "ui/ReportList.h"

namespace {

// Template 328 in dialog units.
struct TemplateRect {
    int x, y, cx, cy;
};
constexpr int DLG_CX = 736, DLG_CY = 467;
constexpr TemplateRect RC_OK = {643, 11, 86, 14};
constexpr TemplateRect g_bufListRect[NUM_DEV_LISTS] = {
    {13, 19, 228, 119}, {263, 19, 267, 119}, {13, 167, 499, 287}, {534, 167, 188, 287}};
constexpr TemplateRect g_bufGroupRect[NUM_DEV_LISTS] = {
    {7, 7, 241, 139}, {256, 7, 281, 139}, {7, 154, 512, 306}, {526, 154, 203, 306}};
constexpr const char* g_bufGroupText[NUM_DEV_LISTS] = {"CCM", "SCM", "USM", "LGM"};
// Horizontal dialog unit base of the template's font: the column widths in
// pixels were chosen for it.
constexpr int TEMPLATE_BASE_X = 6;

QString FromCp949(const std::string& str) { return QString::fromStdString(Cp949ToUtf8(str)); }

// A device list: a click on empty list space takes the selection away, as
// a report list does, so the row that had it reports its loss.
class CDeviceReportList : public CReportList {
public:
    using CReportList::CReportList;

protected:
    void mousePressEvent(QMouseEvent* pEvent) override
    {
        if (!indexAt(pEvent->position().toPoint()).isValid()) clearSelection();
        CReportList::mousePressEvent(pEvent);
    }
};

// The current row of a list with the focus gets a dotted frame, as a report
// list draws it. The application's style would instead lay its highlight
// thinly over the whole row, and the state icons would lose their colours
// (black would show as a dark blue).
class CDottedFocusStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* pOpt, QPainter* pPainter,
                       const QWidget* pWidget) const override
    {
        if (pe != PE_FrameFocusRect) return QProxyStyle::drawPrimitive(pe, pOpt, pPainter, pWidget);
        pPainter->save();
        const bool bSelected = (pOpt->state & State_Selected) != 0;
        pPainter->setPen(QPen(pOpt->palette.color(bSelected ? QPalette::HighlightedText : QPalette::Text), 1,
                              Qt::DotLine));
        pPainter->setBrush(Qt::NoBrush);
        pPainter->drawRect(pOpt->rect.adjusted(0, 0, -1, -1));
        pPainter->restore();
    }
};

}  // namespace

int DeviceColumnWidth(int nWidth, int nBaseX)
{
    return nBaseX <= TEMPLATE_BASE_X ? nWidth : (nWidth * nBaseX + TEMPLATE_BASE_X / 2) / TEMPLATE_BASE_X;
}

QVector<QIcon> LoadDeviceStateIcons()
{
    const QImage imgStrip = LoadPatternBitmap(IDB_DEVICE_STATE_ICONS).convertToFormat(QImage::Format_ARGB32);
    QVector<QIcon> icons;
    for (int i = 0; i < NUM_DEVICE_STATE_ICONS; ++i) {
        QImage img = imgStrip.copy(i * DEVICE_STATE_ICON_CX, 0, DEVICE_STATE_ICON_CX, DEVICE_STATE_ICON_CY);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == qRgb(255, 255, 255)) img.setPixel(x, y, qRgba(0, 0, 0, 0));
        // The same picture on a selected row: the state stays readable.
        const QPixmap pm = QPixmap::fromImage(img);
        QIcon icon;
        icon.addPixmap(pm, QIcon::Normal);
        icon.addPixmap(pm, QIcon::Selected);
        icons.push_back(icon);
    }
    return icons;
}

// Carries the list model's writes out on one report list and its group box.
class CDlgSettingCDA::CListWriter : public CDeviceListView {
public:
    CListWriter(CReportList* pList, QGroupBox* pGroup, const QVector<QIcon>& icons)
        : m_pList(pList), m_pGroup(pGroup), m_icons(icons)
    {
    }

    // True while rows are being removed or inserted: the selection the list
    // loses with them is no operator's change.
    bool IsWriting() const { return m_bWriting; }

    void DeleteAllItems() override
    {
        m_bWriting = true;
        m_pList->DeleteAllItems();
        m_bWriting = false;
    }
    void InsertItem(int nRow, const std::string& strText, int nImage) override
    {
        m_bWriting = true;
        m_pList->InsertItem(nRow, FromCp949(strText));
        SetImage(nRow, nImage);
        m_bWriting = false;
    }
    void SetItemText(int nRow, int nCol, const std::string& strText) override
    {
        m_pList->SetItemText(nRow, nCol, FromCp949(strText));
    }
    void SetItemTextImage(int nRow, const std::string& strText, int nImage) override
    {
        m_pList->SetItemText(nRow, 0, FromCp949(strText));
        SetImage(nRow, nImage);
    }
    void SetCaption(const std::string& strCaption) override { m_pGroup->setTitle(FromCp949(strCaption)); }

private:
    void SetImage(int nRow, int nImage)
    {
        QTreeWidgetItem* pItem = m_pList->topLevelItem(nRow);
        if (pItem == nullptr || nImage < 0 || nImage >= m_icons.size()) return;
        pItem->setIcon(0, m_icons[nImage]);
        pItem->setData(0, ROLE_STATE_ICON, nImage);
    }

    CReportList* m_pList;
    QGroupBox* m_pGroup;
    const QVector<QIcon>& m_icons;
    bool m_bWriting = false;
};

CDlgSettingCDA::CDlgSettingCDA(QWidget* pParent) : CDlgSettingCDA(pParent, nullptr) {}

CDlgSettingCDA::CDlgSettingCDA(QWidget* pParent, const CDeviceStateSource& src) : CDlgSettingCDA(pParent, &src) {}

CDlgSettingCDA::CDlgSettingCDA(QWidget* pParent, const CDeviceStateSource* pSrc)
    : QDialog(pParent),
      m_pManNetCommPoll(g_pManNetCommPoll),
      m_srcPoll(m_pManNetCommPoll),
      m_lists(pSrc ? *pSrc : m_srcPoll)
{
    CreateControls();
    OnInitDialog();
}

CDlgSettingCDA::~CDlgSettingCDA()
{
    if (m_nStateTimer) killTimer(m_nStateTimer);
}

void CDlgSettingCDA::CreateControls()
{
    const CDlgUnits du = SetupTemplateDialog(this, IDD_SETTING_CDA, QStringLiteral("Dialog"));
    auto rectOf = [&du](const TemplateRect& r) { return du.Rect(r.x, r.y, r.cx, r.cy); };
    // Template order: the button, then each list before its group box.
    auto* pOK = new QPushButton(QStringLiteral("닫기"), this);
    pOK->setObjectName(QStringLiteral("Button1"));
    pOK->setGeometry(rectOf(RC_OK));
    pOK->setDefault(true);
    connect(pOK, &QPushButton::clicked, this, &QDialog::accept);
    // Owned by the window; a list outliving it falls back to the application's style.
    auto* pFocusStyle = new CDottedFocusStyle;
    pFocusStyle->setParent(this);
    for (int n = 0; n < NUM_DEV_LISTS; ++n) {
        CReportList* pList = new CDeviceReportList(this);
        pList->setStyle(pFocusStyle);
        pList->setObjectName(QStringLiteral("List%1").arg(IDC_LIST_CCM + 2 * n));
        pList->setGeometry(rectOf(g_bufListRect[n]));
        pList->setIconSize(QSize(DEVICE_STATE_ICON_CX, DEVICE_STATE_ICON_CY));
        auto* pGroup = new QGroupBox(QString::fromLatin1(g_bufGroupText[n]), this);
        pGroup->setObjectName(QStringLiteral("Group%1").arg(IDC_STATIC_CCM + 2 * n));
        pGroup->setGeometry(rectOf(g_bufGroupRect[n]));
        // The group box frames its list from behind: clicks reach the list.
        pGroup->lower();
        m_bufList[n] = pList;
        m_bufGroup[n] = pGroup;
    }
    setFixedSize(du.X(DLG_CX), du.Y(DLG_CY));
    m_nBaseX = du.BaseX();
}

int CDlgSettingCDA::OnInitDialog()
{
    m_imgDevState = LoadDeviceStateIcons();
    for (int n = 0; n < NUM_DEV_LISTS; ++n) {
        int nCol = 0;
        // The columns grow with the font as the whole window does, so a
        // wider font than the template's shows the same texts uncut.
        for (const DeviceListColumn& col : DeviceListColumns(n))
            m_bufList[n]->InsertColumn(nCol++, LVCFMT_CENTER, DeviceColumnWidth(col.nWidth, m_nBaseX),
                                       QString::fromLatin1(col.pszHeader));
        m_bufWriter[n] = std::make_unique<CListWriter>(m_bufList[n], m_bufGroup[n], m_imgDevState);
        m_lists.SetView(n, m_bufWriter[n].get());
    }
    // Only the CCM and SCM lists act on their selection.
    for (int n : {DEV_LIST_CCM, DEV_LIST_SCM})
        connect(m_bufList[n]->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, n](const QItemSelection& selected, const QItemSelection& deselected) {
                    OnSelectionChanged(n, selected, deselected);
                });
    m_lists.FillCcmList(1);
    m_lists.FillScmList(1);
    m_lists.FillUsmList(1);
    m_lists.FillLgmList(1);
    m_nStateTimer = startTimer(DEVICE_STATE_PERIOD_MS);
    return 1;
}

void CDlgSettingCDA::OnSelectionChanged(int nList, const QItemSelection& selected, const QItemSelection& deselected)
{
    if (m_bufWriter[nList]->IsWriting()) return;
    auto rowsOf = [](const QItemSelection& sel) {
        std::set<int> rows;
        for (const QModelIndex& index : sel.indexes()) rows.insert(index.row());
        return rows;
    };
    auto notify = [this, nList](int nRow, uint32_t uOld, uint32_t uNew) {
        if (nList == DEV_LIST_CCM)
            m_lists.OnCcmListChanged(nRow, uOld, uNew);
        else
            m_lists.OnScmListChanged(nRow, uOld, uNew);
    };
    for (int nRow : rowsOf(deselected)) notify(nRow, LVIS_SELECTED, 0);
    for (int nRow : rowsOf(selected)) notify(nRow, 0, LVIS_SELECTED);
}

void CDlgSettingCDA::OnTimer(int nIDEvent)
{
    if (nIDEvent != IDT_DEVICE_STATE) return;
    m_lists.FillCcmList(0);
    m_lists.FillScmList(0);
    m_lists.FillUsmList(0);
    m_lists.FillLgmList(0);
}

void CDlgSettingCDA::timerEvent(QTimerEvent* pEvent)
{
    if (pEvent->timerId() == m_nStateTimer) {
        OnTimer(IDT_DEVICE_STATE);
        return;
    }
    QDialog::timerEvent(pEvent);
}
