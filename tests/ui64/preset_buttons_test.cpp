// The preset controls of the document pages as a person meets them on a new printer of each
// reference model: the buttons that manage the presets and save the settings as a preset carry
// no caption and show a picture inside their face, name themselves by their balloon texts, and
// each opens its dialog; the preset combos
// and the Preset page's icon list start on the standard entry, shown by its name, and the icon
// list draws the entry's icon. The sheets are opened through the common property-sheet entry as
// the print subsystem opens them; the clicks run through the steps of `qsvl ui --script`.
#include <gtest/gtest.h>

#include <platform/commctrl.h>
#include <platform/compstui.h>
#include <platform/control.h>
#include <platform/prsht.h>
#include <platform/user_control.h>
#include <platform/windows.h>

#include <functional>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "sheet_fixture.h"
#include "sheet_show.h"
#include "table_ids.h"

namespace {

constexpr char kCopier[] = "QSVLC4525.PPD";
constexpr char kMono[] = "QSVLM4020.PPD";
constexpr char16_t kStandard[] = u"Standard settings";
// The name the save-preset dialog proposes while the standard entry is current.
constexpr char kProposedName[] = "\"Copy of Standard settings\"";
// The raised edges and the focused frame of a button face, left out when looking for a picture.
constexpr int kFaceEdge = 3;
// The Close button of the preset maintenance dialog.
constexpr int kMaintenanceClose = 8;

// The distinct colours drawn in a rectangle of the window (client coordinates), up to `enough`.
int Colours(HWND w, RECT r, int enough) {
    HDC dc = GetDC(w);
    std::set<COLORREF> seen;
    for (LONG y = r.top; y < r.bottom && static_cast<int>(seen.size()) < enough; ++y)
        for (LONG x = r.left; x < r.right && static_cast<int>(seen.size()) < enough; ++x) seen.insert(GetPixel(dc, x, y));
    ReleaseDC(w, dc);
    return static_cast<int>(seen.size());
}

std::u16string ComboRow(HWND combo, LRESULT row) {
    WCHAR text[1025] = {};
    const LRESULT n = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0);
    if (n > 0 && n < 1025) SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
    return text;
}

// A page with preset controls: its preset combo (0 on the Preset page, whose icon list takes
// its place), its maintenance button and its save button (0 where the page has none).
struct PresetPage {
    const char* name;
    WORD page;
    WORD combo;
    WORD maintenance;
    WORD save;
};
constexpr PresetPage kPages[] = {
    {"QXD_IDD_PRESET", Page::QXD_IDD_PRESET, 0, Control::QXD_IDC_PRESET_BUTTON_MAINTENANCE, 0},
    {"QXD_IDD_BASIC", Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_CHOICE_PRESETNAME,
     Control::QXD_IDC_BASIC_BUTTON_MAINTENANCE, Control::QXD_IDC_BASIC_BUTTON_PRESETSAVE},
    {"QXD_IDD_EDIT", Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_CHOICE_PRESETNAME,
     Control::QXD_IDC_EDIT_BUTTON_MAINTENANCE, Control::QXD_IDC_EDIT_BUTTON_PRESETSAVE},
    {"QXD_IDD_FINISH", Page::QXD_IDD_FINISH, Control::QXD_IDC_FINISH_CHOICE_PRESETNAME,
     Control::QXD_IDC_FINISH_BUTTON_MAINTENANCE, Control::QXD_IDC_FINISH_BUTTON_PRESETSAVE},
    {"QXD_IDD_OTHERS", Page::QXD_IDD_OTHERS, Control::QXD_IDC_OTHERS_CHOICE_PRESETNAME,
     Control::QXD_IDC_OTHERS_BUTTON_MAINTENANCE, Control::QXD_IDC_OTHERS_BUTTON_PRESETSAVE},
};

// The printers come with the driver's files beside their model, so that their preset lists
// start with the standard entry the driver's default settings file lists.
class PresetButtonsTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        ASSERT_TRUE(InstallDriverFiles());
    }
};

// Each preset button of a page is a picture button: a picture drawn inside the edges of its
// face (an empty face has one colour there, two with the focus frame). The
// page's preset combo of a new printer has the standard entry selected, by its name; the
// Preset page's icon list has it selected and draws its icon above its name.
TEST_F(PresetButtonsTest, PresetButtonsShowPicturesAndListsStartOnTheStandardEntry) {
    for (const char* model : {kCopier, kMono}) {
        SCOPED_TRACE(model);
        InstallModel(model);
        for (const PresetPage& p : kPages) {
            SCOPED_TRACE(p.name);
            EXPECT_TRUE(CheckPage(model, true, p.page, [&](HWND page) {
                for (const WORD id : {p.maintenance, p.save}) {
                    if (id == 0) continue;
                    HWND button = GetDlgItem(page, id);
                    ASSERT_NE(button, nullptr) << id;
                    EXPECT_TRUE(IsWindowVisible(button)) << id;
                    // Its caption string 65535 has no text: the window text is empty, and the
                    // picture is never read as a caption.
                    WCHAR text[256] = {};
                    GetWindowTextW(button, text, 256);
                    EXPECT_EQ(std::u16string(text), u"") << "button " << id;
                    InvalidateRect(button, nullptr, TRUE);
                    UpdateWindow(button);
                    RECT face{};
                    GetClientRect(button, &face);
                    InflateRect(&face, -kFaceEdge, -kFaceEdge);
                    EXPECT_GE(Colours(button, face, 4), 4) << "button " << id << " shows no picture";
                }
                if (p.combo != 0) {
                    HWND combo = GetDlgItem(page, p.combo);
                    ASSERT_NE(combo, nullptr);
                    const LRESULT row = SendMessageW(combo, CB_GETCURSEL, 0, 0);
                    ASSERT_EQ(row, 0);
                    EXPECT_EQ(ComboRow(combo, row), kStandard);
                    return;
                }
                HWND list = GetDlgItem(page, Control::QXD_IDC_PRESET_ICONLIST);
                ASSERT_NE(list, nullptr);
                ASSERT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
                RECT item{};
                ASSERT_NE(SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item)), LB_ERR);
                InvalidateRect(list, nullptr, TRUE);
                UpdateWindow(list);
                // Above the name strip at the bottom of the item: the preset's picture.
                RECT icon = item;
                icon.bottom -= (item.bottom - item.top) / 4;
                EXPECT_GE(Colours(list, icon, 3), 3) << "the standard entry's icon is blank";
            })) << "the sheet has no such page";
        }
    }
}

// Clicking a maintenance button opens the preset maintenance dialog, which its Close button
// ends; clicking a save button opens the save-preset dialog, which proposes a copy of the
// current preset's name and takes a name. Each step
// acts on the window the click opened, so a click that opens nothing, or opens the sheet
// again, leaves a step that cannot be taken.
TEST_F(PresetButtonsTest, EachPresetButtonOpensItsDialog) {
    for (const char* model : {kCopier, kMono}) {
        SCOPED_TRACE(model);
        InstallModel(model);
        for (const PresetPage& p : kPages) {
            SCOPED_TRACE(p.name);
            std::string script = "page " + std::string(p.name) + "\n";
            script += "click " + std::to_string(p.maintenance) + "\n";
            script += "show QXD_IDC_MAINTENANCE_ICONLIST\n";
            script += "click " + std::to_string(kMaintenanceClose) + "\n";
            if (p.save != 0) {
                script += "click " + std::to_string(p.save) + "\n";
                script += "show QXD_IDC_SAVE_PRESET_EDIT_PRESETNAME\n";
                script += "type QXD_IDC_SAVE_PRESET_EDIT_PRESETNAME \"Mine\"\n";
                script += "press Cancel\n";
            }
            script += "press Cancel\n";
            const std::string shown = RunSteps(model, true, script);
            // The current settings are the standard entry's, so the dialog proposes a copy of it.
            if (p.save != 0) EXPECT_NE(shown.find(kProposedName), std::string::npos) << shown;
        }
    }
}

}  // namespace
