// The initial-settings page lists the trays a printer has: which tray lines a person sees on
// each reference printer, with and without the feed unit that adds a tray, and the one user
// ID box.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "paths_fixture.h"
#include "root_files.h"

namespace {

struct Case {
    const char* what;
    const char* model;
    std::vector<std::u16string> options;
    std::vector<WORD> shown;
    DWORD memory;  // the model's default memory
};

class InitTraysTest : public PathsTest, public ::testing::WithParamInterface<int> {};

TEST_P(InitTraysTest, ThePageShowsTheTraysThePrinterHasAndOneUserIdBox) {
    // Top down: the bypass tray and the trays every printer has, then the trays a feed unit
    // adds, then those no printer fits.
    const std::vector<WORD> lines = {
        Control::QXD_IDC_INIT_STATIC_MULTITRAY, Control::QXD_IDC_INIT_STATIC_TRAY1,   Control::QXD_IDC_INIT_STATIC_TRAY2,
        Control::QXD_IDC_INIT_STATIC_TRAY3,     Control::QXD_IDC_INIT_STATIC_TRAY4,   Control::QXD_IDC_INIT_STATIC_NTRAY5,
        Control::QXD_IDC_INIT_STATIC_TRAY5,     Control::QXD_IDC_INIT_STATIC_LCTTRAY, Control::QXD_IDC_INIT_STATIC_MANUALTRAY};
    const Case cases[] = {
        {"copier without its paper bank", "QSVLC4525.PPD", {},
         {Control::QXD_IDC_INIT_STATIC_MULTITRAY, Control::QXD_IDC_INIT_STATIC_TRAY1, Control::QXD_IDC_INIT_STATIC_TRAY2},
         Resource::IDS_OPTION_RAM256},
        {"copier with its paper bank", "QSVLC4525.PPD", {u"BankTray"},
         {Control::QXD_IDC_INIT_STATIC_MULTITRAY, Control::QXD_IDC_INIT_STATIC_TRAY1, Control::QXD_IDC_INIT_STATIC_TRAY2,
          Control::QXD_IDC_INIT_STATIC_TRAY3},
         Resource::IDS_OPTION_RAM256},
        {"printer without its second tray", "QSVLM4020.PPD", {},
         {Control::QXD_IDC_INIT_STATIC_MULTITRAY, Control::QXD_IDC_INIT_STATIC_TRAY1}, Resource::IDS_OPTION_RAM128},
        {"printer with its second tray", "QSVLM4020.PPD", {u"BankTray"},
         {Control::QXD_IDC_INIT_STATIC_MULTITRAY, Control::QXD_IDC_INIT_STATIC_TRAY1, Control::QXD_IDC_INIT_STATIC_TRAY2},
         Resource::IDS_OPTION_RAM128},
    };
    {
        const Case& c = cases[GetParam()];
        SCOPED_TRACE(c.what);
        UseModel(ReferenceModelText(c.model), c.options);
        HWND page = OpenChildPage(Page::QXD_IDD_DIALOG_INIT);
        ASSERT_NE(page, nullptr);
        std::vector<WORD> shown;
        int lastTop = -1;
        for (size_t i = 0; i < lines.size(); ++i) {
            const WORD id = lines[i];
            HWND line = GetDlgItem(page, id);
            ASSERT_NE(line, nullptr) << id;
            // The lines stand one under the other at one pitch, and no line hidden stands
            // above one shown, so that no hidden line leaves a gap.
            RECT r{};
            GetWindowRect(line, &r);
            if (lastTop >= 0) {
                EXPECT_GT(r.top, lastTop) << id;
                EXPECT_LE(r.top - lastTop, (r.bottom - r.top) * 3 / 2) << "a gap above line " << id;
            }
            lastTop = r.top;
            if (!IsWindowVisible(line)) continue;
            EXPECT_EQ(shown.size(), i) << "line " << id << " is shown under a hidden one";
            shown.push_back(id);
        }
        EXPECT_EQ(shown, c.shown);
        // One box takes the user ID; the template's second box is not shown.
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, Control::QXD_IDC_PRINTTYPE_EDIT_USERID)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, Control::QXD_IDC_PRINTTYPE_EDIT_USERID_PROOF)));

        // The total memory reads the device's memory setting, and follows a change of it.
        HWND memory = GetDlgItem(page, Control::QXD_IDC_INIT_STATIC_TOTALRAM);
        ASSERT_NE(memory, nullptr);
        const auto shows = [&](DWORD valueId) {
            InvalidateRect(memory, nullptr, TRUE);
            UpdateWindow(memory);
            PlatPumpMessages();
            WCHAR expected[64] = {};
            CfgLoadResourceText(ctx_, valueId, expected, 64, FALSE);
            WCHAR text[64] = {};
            GetWindowTextW(memory, text, 64);
            EXPECT_NE(expected[0], 0);
            EXPECT_EQ(std::u16string(text), std::u16string(expected));
        };
        shows(c.memory);
        ControlEntry* entry = CfgFindControlByCtrlId(ctx_, Page(Page::QXD_IDD_DIALOG_INIT),
                                                     Control::QXD_IDC_INIT_STATIC_TOTALRAM);
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->item, nullptr);
        CfgSetItemValue(ctx_, entry->item->id, CfgEncodeItemValue(ctx_, entry->item, Resource::IDS_OPTION_RAM384));
        shows(Resource::IDS_OPTION_RAM384);
        DestroyWindow(page);
    }
}

INSTANTIATE_TEST_SUITE_P(BothPrintersWithAndWithoutTheirFeedUnit, InitTraysTest, ::testing::Range(0, 4));

}  // namespace
