// The auto-repeat of a repeating push button on the controlled clock: one step at the press,
// the first repeat 400 ms later, then one every 100 ms while the pointer stays on the button;
// the loop waits for messages (the clock only moves while it waits) and ends at the release.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "custom_fixture.h"
#include "controls/button_kinds.h"
#include "controls/control_kinds.h"
#include "controls/picture_kinds.h"
#include "controls/scroll_kinds.h"
#include "sheet/change_cycle.h"
#include "sheet/item_hooks.h"
#include "sheet/tooltips.h"

namespace {

std::map<UINT_PTR, std::function<void()>>& Actions() {
    static std::map<UINT_PTR, std::function<void()>> actions;
    return actions;
}
void CALLBACK RunAction(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    auto it = Actions().find(id);
    if (it == Actions().end()) return;
    auto action = it->second;
    Actions().erase(it);
    action();
}

class AutoRepeatTest : public CustomPageTest {
protected:
    void SetUp() override {
        CustomPageTest::SetUp();
        Actions().clear();
        OpenPage(Page::QXD_IDD_DIALOG_FREESIZE);
        button = Bind(Control::QXD_IDC_FREESIZE_BUTTON_DEFAULT, u"BUTTON", BS_PUSHBUTTON, RECT{10, 10, 90, 40});
        ASSERT_NE(button, nullptr);
        button->controlKind = 21;
        button->list = &record;
        PlatPumpMessages();
        PaintTicks().clear();
        start = GetTickCount64();
        // Whatever happens, the repeat is stopped after five seconds.
        At(5000, [w = button->window] { PostMessageW(w, kUiMsgAutoRepeat, 0, 0); });
    }
    void TearDown() override {
        for (auto& a : Actions()) KillTimer(nullptr, a.first);
        Actions().clear();
        CustomPageTest::TearDown();
    }
    // Runs the action that many milliseconds after the start.
    void At(UINT milliseconds, std::function<void()> action) {
        const UINT_PTR id = SetTimer(nullptr, 0, milliseconds, &RunAction);
        ASSERT_NE(id, 0u);
        Actions()[id] = std::move(action);
    }
    // The steps the button made, in milliseconds after the start (each step repaints the page).
    std::vector<ULONGLONG> Steps() const {
        std::vector<ULONGLONG> steps;
        for (ULONGLONG t : PaintTicks()) steps.push_back(t - start);
        return steps;
    }
    void MoveTo(POINT client) {
        PostMessageW(button->window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    }

    static constexpr WORD kWords[] = {5, 1, Control::QXD_IDC_FREESIZE_EDIT_WIDTH_MM, 0, 1};
    ControlList record{5, kWords};
    ControlEntry* button = nullptr;
    ULONGLONG start = 0;
};

TEST_F(AutoRepeatTest, HoldingTheButtonStepsAtOnceThenAfter400MsEvery100Ms) {
    At(1050, [w = button->window] { PostMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(5, 5)); });
    SendMessageW(button->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PlatPumpMessages();
    EXPECT_EQ(Steps(), (std::vector<ULONGLONG>{0, 400, 500, 600, 700, 800, 900, 1000}));
    EXPECT_LT(GetTickCount64() - start, 5000u) << "the release ended the repeat";
    // The repeat timer is gone with the loop: nothing more steps.
    PaintTicks().clear();
    PlatAdvanceTime(500);
    EXPECT_TRUE(PaintTicks().empty());
}

TEST_F(AutoRepeatTest, AKeyboardRepeatIgnoresThePointerAndEndsAtTheKeyRelease) {
    At(450, [this] { MoveTo(POINT{-300, 5}); });
    At(750, [w = button->window] { PostMessageW(w, WM_KEYUP, VK_SPACE, 0); });
    SendMessageW(button->window, WM_KEYDOWN, VK_SPACE, 0);
    PlatPumpMessages();
    EXPECT_EQ(Steps(), (std::vector<ULONGLONG>{0, 400, 500, 600, 700}));
}

TEST_F(AutoRepeatTest, ARightClickDuringTheRepeatStopsIt) {
    At(620, [w = button->window] { PostMessageW(w, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(5, 5)); });
    SendMessageW(button->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PlatPumpMessages();
    EXPECT_EQ(Steps(), (std::vector<ULONGLONG>{0, 400, 500, 600}));
}

// A person's click and a press of the space bar: the release is input that comes while the
// repeat waits for it, so each makes one step and returns at once, long before the safety stop.
TEST_F(AutoRepeatTest, AClickOrAKeyPressStepsOnceAndReturns) {
    PlatClickWindow(button->window);
    EXPECT_EQ(Steps(), (std::vector<ULONGLONG>{0}));
    EXPECT_LT(GetTickCount64() - start, 400u) << "the click hung in the repeat until the safety stop";
    EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0) << "the button stays down after the click";
    EXPECT_EQ(GetCapture(), nullptr);

    PaintTicks().clear();
    start = GetTickCount64();
    SetFocus(button->window);
    PlatPressKey(VK_SPACE);
    EXPECT_EQ(Steps(), (std::vector<ULONGLONG>{0}));
    EXPECT_LT(GetTickCount64() - start, 400u) << "the key press hung in the repeat";
}

TEST_F(AutoRepeatTest, APlainButtonDoesNotRepeat) {
    button->list = nullptr;
    At(650, [w = button->window] { PostMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(5, 5)); });
    SendMessageW(button->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PlatPumpMessages();
    EXPECT_TRUE(Steps().empty());
}

TEST_F(AutoRepeatTest, MovingThePointerOffPausesTheStepsAndBackResumesThem) {
    POINT inside{5, 5};
    ClientToScreen(button->window, &inside);
    if (UiControlFromPoint(page, inside.x, inside.y) != button) GTEST_SKIP() << "the control lookup by point is not built here";
    At(450, [this] { MoveTo(POINT{-300, 5}); });
    At(850, [this] { MoveTo(POINT{5, 5}); });
    At(1050, [w = button->window] { PostMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(5, 5)); });
    SendMessageW(button->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PlatPumpMessages();
    EXPECT_EQ(Steps(), (std::vector<ULONGLONG>{0, 400, 900, 1000}));
}

}  // namespace
