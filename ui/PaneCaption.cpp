/*
 * Builds a custom dock title bar: a stretch, then the buttons packed to its right, with the title
 * painted by the style in the space left of them. Signal connections keep button visibility in
 * step with the pane's features and floating state. sizeHint counts only the buttons that will
 * show. A slid-out caption has no float button, and its close button only signals.
 */
#include "ui/PaneCaption.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOptionDockWidget>
#include <QStylePainter>
#include <QToolButton>

namespace {

constexpr int BUTTON_SIZE = 16;
constexpr int ICON_SIZE = 12;

// A push pin: upright when pinned (the pane stays docked), lying with its
// point to the left when the pane auto-hides.
QIcon PinIcon(bool bPinned, const QColor& rgb)
{
    QPixmap pix(ICON_SIZE, ICON_SIZE);
    pix.fill(Qt::transparent);
    {
        QPainter painter(&pix);
        painter.setPen(rgb);
        painter.drawRect(3, 0, 5, 5);      // head
        painter.drawLine(4, 1, 4, 4);      // its shade
        painter.drawLine(1, 6, 10, 6);     // collar
        painter.drawLine(5, 7, 5, 11);     // point
    }
    // The unpinned icon is the same pin turned a quarter turn, so it lies on its side.
    if (!bPinned) pix = pix.transformed(QTransform().rotate(90));
    return QIcon(pix);
}

}  // namespace

CPaneCaption::CPaneCaption(QDockWidget* pPane, bool bSlidOut, QWidget* pParent)
    : QWidget(pParent), m_pPane(pPane), m_bSlidOut(bSlidOut)
{
    setObjectName(bSlidOut ? QStringLiteral("SlidOutCaption") : QStringLiteral("PaneCaption"));
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(4, 2, 2, 2);
    pLayout->setSpacing(1);
    // The stretch comes first, so the buttons stay at the right edge and paintEvent has the free
    // left part for the title.
    pLayout->addStretch(1);
    // A docked caption draws the pin upright and a slid-out one draws it lying, so the icon shows
    // the state a click leaves.
    m_pPin = AddButton(PinIcon(!bSlidOut, palette().color(QPalette::WindowText)));
    m_pPin->setObjectName(QStringLiteral("PinButton"));
    connect(m_pPin, &QToolButton::clicked, this, &CPaneCaption::PinClicked);
    if (!bSlidOut) {
        m_pFloat = AddButton(style()->standardIcon(QStyle::SP_TitleBarNormalButton, nullptr, pPane));
        m_pFloat->setObjectName(QStringLiteral("FloatButton"));
        connect(m_pFloat, &QToolButton::clicked, this, [this] { m_pPane->setFloating(!m_pPane->isFloating()); });
    }
    m_pClose = AddButton(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, pPane));
    m_pClose->setObjectName(QStringLiteral("CloseButton"));
    // A docked caption closes the pane itself; a slid-out one leaves that to the receiver of
    // CloseClicked.
    if (bSlidOut)
        connect(m_pClose, &QToolButton::clicked, this, &CPaneCaption::CloseClicked);
    else
        connect(m_pClose, &QToolButton::clicked, m_pPane, &QWidget::close);
    // Only a docked caption has a float button and a pin that depends on isFloating, so only it
    // follows topLevelChanged.
    if (!bSlidOut) connect(pPane, &QDockWidget::topLevelChanged, this, [this] { UpdateButtons(); });
    connect(pPane, &QDockWidget::featuresChanged, this, [this] { UpdateButtons(); });
    // The title is painted rather than held by a child label, so a new title needs a repaint.
    connect(pPane, &QWidget::windowTitleChanged, this, qOverload<>(&QWidget::update));
    // Sets the first visibility before the caption is ever shown.
    UpdateButtons();
}

QToolButton* CPaneCaption::AddButton(const QIcon& icon)
{
    auto* pButton = new QToolButton(this);
    pButton->setAutoRaise(true);
    pButton->setFocusPolicy(Qt::NoFocus);
    pButton->setIcon(icon);
    pButton->setIconSize(QSize(ICON_SIZE, ICON_SIZE));
    pButton->setFixedSize(BUTTON_SIZE, BUTTON_SIZE);
    layout()->addWidget(pButton);
    return pButton;
}

void CPaneCaption::SetPinAvailable(bool bAvailable)
{
    m_bPinAvailable = bAvailable;
    UpdateButtons();
}

void CPaneCaption::UpdateButtons()
{
    // Both kinds of caption hide close when the pane is not closable.
    m_pClose->setVisible(m_pPane->features().testFlag(QDockWidget::DockWidgetClosable));
    if (m_bSlidOut) {
        m_pPin->setVisible(true);
        return;
    }
    // Auto-hide belongs to a docked pane only.
    m_pPin->setVisible(m_bPinAvailable && !m_pPane->isFloating());
    m_pFloat->setVisible(m_pPane->features().testFlag(QDockWidget::DockWidgetFloatable));
}

QSize CPaneCaption::sizeHint() const
{
    // isVisibleTo(this) counts the buttons that will show once the caption does, even while it is
    // still hidden; m_pFloat is null in a slid-out caption.
    const int nButtons = (m_pPin->isVisibleTo(this) ? 1 : 0) + (m_pFloat && m_pFloat->isVisibleTo(this) ? 1 : 0) +
                         (m_pClose->isVisibleTo(this) ? 1 : 0);
    // The height is the larger of font height + 6 and 20, so a small font never squeezes the
    // 16-pixel buttons.
    const int nHeight = std::max(fontMetrics().height() + 6, BUTTON_SIZE + 4);
    // Example: a 60-pixel title with three buttons gives 60 + 12 + 3 * 17 = 123.
    return QSize(fontMetrics().horizontalAdvance(m_pPane->windowTitle()) + 12 + nButtons * (BUTTON_SIZE + 1), nHeight);
}

QSize CPaneCaption::minimumSizeHint() const
{
    // Whatever the title, the minimum width keeps room for all three buttons plus margin: 3 * 17 +
    // 12 = 63.
    return QSize(3 * (BUTTON_SIZE + 1) + 12, sizeHint().height());
}

void CPaneCaption::paintEvent(QPaintEvent*)
{
    // The title as the style draws a pane's own caption, short of the buttons.
    int nRight = width();
    // The title stops at the leftmost visible button; a null float button is skipped.
    for (QToolButton* pButton : {m_pPin, m_pFloat, m_pClose})
        if (pButton && pButton->isVisible()) nRight = std::min(nRight, pButton->x());
    QStylePainter painter(this);
    QStyleOptionDockWidget opt;
    opt.initFrom(this);
    // Keeps a 2-pixel gap before the buttons, and a width of zero when the caption is narrower
    // than that.
    opt.rect = QRect(0, 0, std::max(nRight - 2, 0), height());
    opt.title = m_pPane->windowTitle();
    // With these flags the style draws no buttons of its own over the real ones.
    opt.closable = false;
    opt.floatable = false;
    opt.movable = true;
    painter.drawControl(QStyle::CE_DockWidgetTitle, opt);
}
