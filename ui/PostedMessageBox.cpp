#include "ui/PostedMessageBox.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "platform/MessageBox.h"

namespace {

// Lives as a child of the anchor until its box has been posted and shown.
class CPostedBox : public QObject {
public:
    CPostedBox(QWidget* pAnchor, const std::string& strText, unsigned nType)
        : QObject(pAnchor), m_strText(strText), m_nType(nType)
    {
    }

    void Start(QWidget* pTop)
    {
        // An exposed window is painted in the pass that is running now (or
        // was painted before); otherwise wait for its first paint.
        if (pTop->isVisible() && pTop->windowHandle() && pTop->windowHandle()->isExposed()) Post();
        else pTop->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint) {
            pWatched->removeEventFilter(this);
            Post();
        }
        return false;
    }

private:
    void Post()
    {
        // Queued: the paint pass finishes and reaches the screen first.
        QMetaObject::invokeMethod(
            this,
            [strText = m_strText, nType = m_nType, pSelf = QPointer<CPostedBox>(this)] {
                if (pSelf) pSelf->deleteLater();
                AfxMessageBox(strText.c_str(), nType);
            },
            Qt::QueuedConnection);
    }

    std::string m_strText;
    unsigned m_nType;
};

}  // namespace

void PostMessageBoxWhenShown(QWidget* pAnchor, const std::string& strText, unsigned nType)
{
    if (!pAnchor) return;
    auto* pBox = new CPostedBox(pAnchor, strText, nType);
    pBox->Start(pAnchor->window());
}
