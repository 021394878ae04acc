// What the frame holds for the controls it draws, on the colour copier's own pages: the
// button-face brush made at binding goes with its context; list rows a module measures.
#include <platform/gdi_control.h>


#include "controls/control_kinds.h"
#include "module_fixture.h"
#include "qsvl/session.h"
#include "session/feature_modules.h"

namespace {

class FrameResourcesTest : public ModuleTest {};

TEST_F(FrameResourcesTest, TheButtonFaceBrushGoesWithItsContext) {
    SettingsContext* other = UiCreateContext(printer_, printer_, nullptr, 0, kUiKindEntry);
    ASSERT_NE(other, nullptr);
    UiInitTables(other);
    const size_t before = PlatGdiLiveObjects();
    // Binding the pages makes the brush; a second binding keeps the same one.
    for (int pass = 0; pass < 2; ++pass) {
        other->currentPageId = static_cast<SHORT>(Page::QXD_IDD_DIALOG_INIT);
        HWND dialog = CreateDialogParamW(CfgLoadStringModule(other), MAKEINTRESOURCEW(Page::QXD_IDD_DIALOG_INIT),
                                         nullptr, UiDialogProc, reinterpret_cast<LPARAM>(other));
        ASSERT_NE(dialog, nullptr);
        PlatPumpMessages();
        DestroyWindow(dialog);
    }
    HGDIOBJ brush = other->work->frame.buttonFaceBrush;
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
    EXPECT_EQ(PlatGdiLiveObjects(), before + 1) << "one brush, whatever the number of bindings";
    UiReleaseContextMode(other, kReleaseDestroy);
    EXPECT_EQ(GetObjectType(brush), 0u) << "the brush is deleted";
    EXPECT_EQ(PlatGdiLiveObjects(), before);
}

// The quality-set list of the print-quality page has rows of twice the height the frame gives
// an owner-drawn list: the colour module's answer, asked once the page knows its context.
TEST_F(FrameResourcesTest, QualitySetListRowsAreTwiceAsHigh) {
    HWND frame = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 1200, 800, nullptr, nullptr,
                                 nullptr, nullptr);
    auto rowHeight = [&] {
        HWND page = OpenPage(Page::QXD_IDD_PRINTQUALITY, frame);
        EXPECT_NE(page, nullptr);
        HWND list = page != nullptr ? GetDlgItem(page, Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE) : nullptr;
        const LRESULT height = list != nullptr ? SendMessageW(list, LB_GETITEMHEIGHT, 0, 0) : 0;
        // Binding the list again (a refresh re-initialises it) keeps its height.
        ControlEntry* entry = ControlOf(Page::QXD_IDD_PRINTQUALITY, Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE);
        if (entry != nullptr) UiInitControl(ctx_, Page(Page::QXD_IDD_PRINTQUALITY), entry);
        EXPECT_EQ(list != nullptr ? SendMessageW(list, LB_GETITEMHEIGHT, 0, 0) : 0, height);
        if (page != nullptr) DestroyWindow(page);
        return height;
    };
    // Without the colour module's item hook the list keeps the frame's height.
    constexpr int kColourRow = 2;
    FeatureModule& colour = ctx_->work->hookList->modules[kColourRow];
    const FeatureControlHook hook = colour.controlHook;
    colour.controlHook = nullptr;
    const LRESULT plain = rowHeight();
    colour.controlHook = hook;
    ASSERT_GT(plain, 0);
    EXPECT_EQ(rowHeight(), 2 * plain);
    DestroyWindow(frame);
}

}  // namespace
