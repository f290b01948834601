/*
 * Drives selection through real key and mouse events sent to a display window over four placements
 * of a 200 x 150 image. A key state filter on the application records the modifiers, and a clear
 * before each test starts it with none held. Each scenario opens and paints a window, replays
 * earlier clicks to build a selection, then makes one more click. It checks the placements'
 * bSelected flags, the window's own count and the number of DispSelChanged signals. Left shift,
 * right shift, control and double click each follow a distinct rule.
 */
#include <QKeyEvent>
#include <QMouseEvent>

#include "DispWndFixture.h"
#include "platform/qt/KeyState.h"

namespace {

// Left and right shift are kept apart because only left shift extends the selection; right shift
// acts as a plain click.
enum class Keys { None, LeftShift, RightShift, Ctrl, LeftShiftCtrl };

// These are the native key codes sent with the key events. The two shift codes differ, so the keys
// can be told apart.
constexpr quint32 XK_SHIFT_L = 0xFFE1, XK_SHIFT_R = 0xFFE2, XK_CONTROL_L = 0xFFE3;

// Image and window share one size, so these window points are also image points over the SetUp
// placements.
const DispPoint P0{25, 25};    // USM 0 only
const DispPoint P1{95, 30};    // USM 1
const DispPoint P2{155, 30};   // LGM 2
// (40, 35) lies inside index 0 (20..50, 20..40) and inside index 3 (35..65, 30..50).
const DispPoint POV{40, 35};   // USM 0 under USM 3, which is painted over it
const DispPoint PE{100, 120};  // empty space

struct Step {
    DispPoint pt;
    Keys keys;
};

class DispWndSelectTest : public DispWndTest {
protected:
    // Placement indices 0 to 3 follow the order of the Place calls; the expectations refer to them
    // by these numbers.
    void SetUp() override
    {
        DispWndTest::SetUp();
        InstallKeyStateFilter(QCoreApplication::instance());
        ClearKeyStateForTest();
        SetPath(MakeImage(200, 150));
        Place(DI_KIND_USM, 0, 20, 20, 30, 20);
        Place(DI_KIND_USM, 1, 80, 20, 30, 20);
        Place(DI_KIND_LGM, 0, 140, 20, 30, 20);
        Place(DI_KIND_USM, 2, 35, 30, 30, 20);
    }

    // Each call opens a new window and counts its DispSelChanged signals in m_nNotified. Hit tests
    // depend on the outlines, so the window is painted before any click.
    void OpenAndPaint()
    {
        CBD_DispWnd& wnd = Open(200, 150);
        QObject::connect(&wnd, &CBD_DispWnd::DispSelChanged, [this] { ++m_nNotified; });
        Paint();  // the outlines exist from the first paint on
    }

    void Key(QEvent::Type type, int nKey, quint32 nNative, Qt::KeyboardModifiers mods)
    {
        // The native code goes in as the event's native virtual key, with no scan code or native
        // modifiers.
        QKeyEvent ev(type, nKey, mods, 0, nNative, 0);
        QApplication::sendEvent(m_pWnd.get(), &ev);
    }

    void Mouse(QEvent::Type type, DispPoint pt, Qt::KeyboardModifiers mods)
    {
        const QPointF ptF(pt.x, pt.y);
        // A release reports no button held, as after the button goes up. Press, double click and
        // move report the left button.
        QMouseEvent ev(type, ptF, m_pWnd->mapToGlobal(ptF), Qt::LeftButton,
                       type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
        QApplication::sendEvent(m_pWnd.get(), &ev);
    }

    // A click with real key events before and after it.
    void Click(const Step& step)
    {
        // Shift goes down before control and comes up after it. Each key event carries only the
        // modifiers already held before it, so the shift press has none and the control press has
        // shift.
        Qt::KeyboardModifiers mods;
        const bool bShift = step.keys == Keys::LeftShift || step.keys == Keys::RightShift || step.keys == Keys::LeftShiftCtrl;
        const bool bCtrl = step.keys == Keys::Ctrl || step.keys == Keys::LeftShiftCtrl;
        const quint32 nShiftSym = step.keys == Keys::RightShift ? XK_SHIFT_R : XK_SHIFT_L;
        if (bShift) {
            Key(QEvent::KeyPress, Qt::Key_Shift, nShiftSym, mods);
            mods |= Qt::ShiftModifier;
        }
        if (bCtrl) {
            Key(QEvent::KeyPress, Qt::Key_Control, XK_CONTROL_L, mods);
            mods |= Qt::ControlModifier;
        }
        Mouse(QEvent::MouseButtonPress, step.pt, mods);
        Mouse(QEvent::MouseButtonRelease, step.pt, mods);
        if (bCtrl) {
            // The control release still reports control; only after this event is it taken off the
            // set.
            Key(QEvent::KeyRelease, Qt::Key_Control, XK_CONTROL_L, mods);
            mods &= ~Qt::ControlModifier;
        }
        if (bShift) Key(QEvent::KeyRelease, Qt::Key_Shift, nShiftSym, mods);
    }

    // Reads flags from the placements, not the window, so it also sees flags the window does not
    // count.
    std::vector<int> Selected() const
    {
        std::vector<int> v;
        for (size_t i = 0; i < m_placements.size(); ++i)
            if (m_placements[i].bSelected) v.push_back(static_cast<int>(i));
        return v;
    }

    int m_nNotified = 0;
};

// bufFromFile flags placements before the window opens, and bufBefore builds a selection. bufWant
// lists the flagged indices after the click; nWantCount is what GetSelCount must return.
struct ClickCase {
    const char* pszName;
    std::vector<int> bufFromFile;  // flags the drawing brings
    std::vector<Step> bufBefore;
    Step click;
    std::vector<int> bufWant;
    int32_t nWantCount;
};

TEST_F(DispWndSelectTest, ClickRules)
{
    // In the last case the file's flag on index 1 survives a ctrl click on empty space, yet
    // GetSelCount stays 0. In "left shift wins over ctrl" the click acts as left shift, which
    // keeps a selected device instead of removing it.
    const ClickCase cases[] = {
        {"plain click selects one device", {}, {}, {P0, Keys::None}, {0}, 1},
        {"plain click restarts the selection", {}, {{P0, Keys::None}, {P1, Keys::LeftShift}}, {P1, Keys::None}, {1}, 1},
        {"left shift adds a device of the kind", {}, {{P0, Keys::None}}, {P1, Keys::LeftShift}, {0, 1}, 2},
        {"left shift ignores the other kind", {}, {{P0, Keys::None}}, {P2, Keys::LeftShift}, {0}, 1},
        {"left shift ignores a selected device", {}, {{P0, Keys::None}}, {P0, Keys::LeftShift}, {0}, 1},
        {"right shift is a plain click", {}, {{P0, Keys::None}}, {P1, Keys::RightShift}, {1}, 1},
        {"ctrl adds a device of the kind", {}, {{P0, Keys::None}}, {P1, Keys::Ctrl}, {0, 1}, 2},
        {"ctrl removes a selected device", {}, {{P0, Keys::None}, {P1, Keys::Ctrl}}, {P1, Keys::Ctrl}, {0}, 1},
        {"ctrl ignores the other kind", {}, {{P0, Keys::None}}, {P2, Keys::Ctrl}, {0}, 1},
        {"ctrl on the last device empties", {}, {{P0, Keys::None}}, {P0, Keys::Ctrl}, {}, 0},
        {"empty selection: left shift starts one of either kind", {}, {{P0, Keys::None}, {P0, Keys::Ctrl}}, {P2, Keys::LeftShift}, {2}, 1},
        {"empty selection: ctrl starts one", {}, {}, {P2, Keys::Ctrl}, {2}, 1},
        {"left shift wins over ctrl", {}, {{P0, Keys::None}}, {P0, Keys::LeftShiftCtrl}, {0}, 1},
        {"plain click on empty space clears", {}, {{P0, Keys::None}, {P1, Keys::LeftShift}}, {PE, Keys::None}, {}, 0},
        {"left shift on empty space keeps", {}, {{P0, Keys::None}, {P1, Keys::LeftShift}}, {PE, Keys::LeftShift}, {0, 1}, 2},
        {"ctrl on empty space keeps", {}, {{P0, Keys::None}, {P1, Keys::LeftShift}}, {PE, Keys::Ctrl}, {0, 1}, 2},
        {"lowest index wins under an overlap", {}, {}, {POV, Keys::None}, {0}, 1},
        {"first click clears the file's flags", {1, 2}, {}, {P0, Keys::LeftShift}, {0}, 1},
        {"plain click on empty space clears the file's flags", {1, 3}, {}, {PE, Keys::None}, {}, 0},
        {"empty drawing area with the file's flags and a modifier", {1}, {}, {PE, Keys::Ctrl}, {1}, 0},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        // One fixture serves every case, so flags are reset and the file's flags set before the
        // window opens.
        for (DIInfo& iDI : m_placements) iDI.bSelected = 0;
        for (int i : c.bufFromFile) m_placements[i].bSelected = 1;
        m_nNotified = 0;
        OpenAndPaint();
        for (const Step& step : c.bufBefore) Click(step);
        Click(c.click);
        EXPECT_EQ(Selected(), c.bufWant);
        EXPECT_EQ(m_pWnd->GetSelCount(), c.nWantCount);
        // Every click's release notifies once, whatever it changed, so the count equals the number
        // of clicks.
        EXPECT_EQ(m_nNotified, static_cast<int>(c.bufBefore.size()) + 1);
    }
}

TEST_F(DispWndSelectTest, EveryLeftReleaseNotifiesButOnlyAClickSelects)
{
    OpenAndPaint();
    Click({P0, Keys::None});
    ASSERT_EQ(Selected(), (std::vector<int>{0}));

    // A drag that ends on another device selects nothing new.
    Mouse(QEvent::MouseButtonPress, P1, Qt::NoModifier);
    // The move shifts the pointer 3 pixels with the left button held, so this press and release no
    // longer count as a click.
    QMouseEvent move(QEvent::MouseMove, QPointF(P1.x + 3, P1.y), m_pWnd->mapToGlobal(QPointF(P1.x + 3, P1.y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_pWnd.get(), &move);
    Mouse(QEvent::MouseButtonRelease, P1, Qt::NoModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{0}));
    EXPECT_EQ(m_nNotified, 2);

    // A release whose press was elsewhere.
    Mouse(QEvent::MouseButtonRelease, P2, Qt::NoModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{0}));
    EXPECT_EQ(m_nNotified, 3);
}

TEST_F(DispWndSelectTest, DoubleClickSelectsThenTogglesTheZoom)
{
    OpenAndPaint();
    // The first press and release select index 1. The double click then switches fit (-1) to 1:1
    // (256), and a second one switches back. Both releases notify, which gives 2.
    Mouse(QEvent::MouseButtonPress, P1, Qt::NoModifier);
    Mouse(QEvent::MouseButtonRelease, P1, Qt::NoModifier);
    Mouse(QEvent::MouseButtonDblClick, P1, Qt::NoModifier);
    Mouse(QEvent::MouseButtonRelease, P1, Qt::NoModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{1}));
    EXPECT_EQ(m_pWnd->GetZoom(), 256);
    EXPECT_EQ(m_nNotified, 2);
    Mouse(QEvent::MouseButtonDblClick, P1, Qt::NoModifier);
    EXPECT_EQ(m_pWnd->GetZoom(), -1);
}

TEST_F(DispWndSelectTest, KeyStateTestHookReplacesTheTrackedKeys)
{
    OpenAndPaint();
    Click({P0, Keys::None});
    // With the hook set as here, a click sent without key events adds to the selection as a left
    // shift click does.
    SetKeyStateForTest(true, false);
    Click({P1, Keys::None});
    ClearKeyStateForTest();
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
}

}  // namespace
