/*
 * Keeps two modifier flags current from an application-wide event filter that sees key, pointer
 * and deactivation events. The query functions read those flags unless a test has set replacement
 * values. The filter only observes and never consumes an event.
 */
#include "platform/qt/KeyState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputEvent>
#include <QKeyEvent>

namespace {

constexpr quint32 XK_SHIFT_L = 0xFFE1;  // X11 keysym of the left Shift key

bool g_bLeftShift = false;
bool g_bCtrl = false;
bool g_bTestState = false;
bool g_bTestLeftShift = false;
bool g_bTestCtrl = false;

class CKeyStateFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        switch (pEvent->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* pKey = static_cast<QKeyEvent*>(pEvent);
            const bool bDown = pEvent->type() == QEvent::KeyPress;
            // Only the key whose native code is the left Shift keysym sets or clears the flag, so
            // the right Shift key never sets it.
            if (pKey->key() == Qt::Key_Shift && pKey->nativeVirtualKey() == XK_SHIFT_L) g_bLeftShift = bDown;
            // A Ctrl event sets the flag directly; any other key takes it from the modifiers the
            // event carries.
            if (pKey->key() == Qt::Key_Control) g_bCtrl = bDown;
            else g_bCtrl = (pKey->modifiers() & Qt::ControlModifier) != 0;
            // Any other key arriving without the Shift modifier shows that Shift is up, which
            // clears a flag that went stale.
            if (pKey->key() != Qt::Key_Shift && !(pKey->modifiers() & Qt::ShiftModifier)) g_bLeftShift = false;
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel: {
            // Pointer events carry the modifiers of their moment: a Shift
            // released while another window had the focus ends here.
            const Qt::KeyboardModifiers mods = static_cast<QInputEvent*>(pEvent)->modifiers();
            g_bCtrl = (mods & Qt::ControlModifier) != 0;
            if (!(mods & Qt::ShiftModifier)) g_bLeftShift = false;
            break;
        }
        // Key releases made in another application never arrive here, so losing activation clears
        // both flags.
        case QEvent::ApplicationDeactivate:
            g_bLeftShift = false;
            g_bCtrl = false;
            break;
        default:
            break;
        }
        // The base filter returns false, so the event still reaches its target.
        return QObject::eventFilter(pWatched, pEvent);
    }
};

CKeyStateFilter* g_pFilter = nullptr;

}  // namespace

void InstallKeyStateFilter(QCoreApplication* pApp)
{
    if (g_pFilter || !pApp) return;
    // The filter is parented to the application and is deleted with it.
    g_pFilter = new CKeyStateFilter(pApp);
    pApp->installEventFilter(g_pFilter);
    // Resetting the pointer on destruction lets a later call install a new filter.
    QObject::connect(g_pFilter, &QObject::destroyed, [] { g_pFilter = nullptr; });
}

// Test state, while set, takes precedence over the tracked flags.
bool IsLeftShiftDown() { return g_bTestState ? g_bTestLeftShift : g_bLeftShift; }

bool IsCtrlDown() { return g_bTestState ? g_bTestCtrl : g_bCtrl; }

void SetKeyStateForTest(bool bLeftShift, bool bCtrl)
{
    g_bTestState = true;
    g_bTestLeftShift = bLeftShift;
    g_bTestCtrl = bCtrl;
}

void ClearKeyStateForTest() { g_bTestState = false; }
