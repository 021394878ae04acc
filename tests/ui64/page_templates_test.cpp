// The dialog templates of the pages and dialogs: every page of the page table has its template
// in both string modules, every control row has its control there with a class and style that
// fit its kind, and the layout is usable: controls inside their page, none over another except
// inside a group box, room for the lock picture left of the controls that can be locked, and
// the pages of one sheet the same size.
#include <gtest/gtest.h>

#include <platform/resources.h>
#include <platform/user.h>
#include <platform/commctrl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "machine_root.h"
#include "qsvl/tables.h"
#include "modules/paper_module.h"
#include "sheet/control_twins.h"
#include "table_ids.h"

namespace {

INT_PTR CALLBACK DataPlainDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

std::string DataControlName(const ControlEntry& c) {
    for (int i = 0; i < g_valueNameRowCount; ++i)
        if (g_valueNameRows[i].key == c.nameKey) return g_valueNameRows[i].name;
    return "control " + std::to_string(c.controlId);
}

std::string DataClassOf(HWND w) {
    WCHAR buffer[64] = {};
    const int n = GetClassNameW(w, buffer, 64);
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>(buffer[i]);
    return out;
}

bool DataIsFileDialogPage(const PageEntry& page) { return (page.flags & 0xFF00) != 0; }
// Pages of the document sheet (0x1), the device sheet (0x2) and the nested sheet of user
// sub-dialogs (0x20); the others are dialogs.
bool DataIsSheetPage(const PageEntry& page) { return (page.flags & 0x23) != 0 && (page.flags & 0x4) == 0; }

// The window class and the style a control of the kind must have: (class, style mask, style
// value); a value text is any static that is not owner-drawn, a push button either kind of
// push button or owner-drawn.
struct DataKindClass {
    DWORD kind;
    const char* cls;
    DWORD mask;
    std::vector<DWORD> values;
};

const std::vector<DataKindClass>& DataKindClasses() {
    static const std::vector<DataKindClass> table = {
        {1, "Static", SS_TYPEMASK, {SS_LEFT, SS_CENTER, SS_RIGHT, SS_LEFTNOWORDWRAP, SS_SIMPLE}},
        {2, "Static", SS_TYPEMASK, {SS_OWNERDRAW}},
        {3, "Static", SS_TYPEMASK, {SS_OWNERDRAW}},
        {4, "Button", BS_TYPEMASK, {BS_GROUPBOX}},
        {21, "Button", BS_TYPEMASK, {BS_OWNERDRAW, BS_PUSHBUTTON, BS_DEFPUSHBUTTON}},
        {24, "Button", BS_TYPEMASK, {BS_OWNERDRAW}},
        {22, "Button", BS_TYPEMASK, {BS_AUTOCHECKBOX}},
        {41, "Button", BS_TYPEMASK, {BS_AUTORADIOBUTTON}},
        {42, "ListBox", LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY, {LBS_NOTIFY}},
        {43, "ComboBox", 3 | CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE, {CBS_DROPDOWNLIST}},
        {47, "ListBox", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY, {LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY}},
        {49, "ListBox", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY, {LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY}},
        {50, "ListBox", LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN | LBS_NOTIFY, {LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN | LBS_NOTIFY}},
        {48, "ComboBox", 3 | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, {CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS}},
        // A text edit shows its text: never as a password. It keeps to one line where a person
        // types (Enter presses the dialog's default button); a read-only box whose text has
        // lines of its own (a status) shows them as lines.
        {61, "Edit", ES_PASSWORD | ES_MULTILINE | ES_READONLY, {0, ES_READONLY, ES_MULTILINE | ES_READONLY}},
        {62, "Edit", ES_PASSWORD | ES_MULTILINE, {ES_PASSWORD}},
        {63, "Edit", ES_PASSWORD | ES_MULTILINE, {0}},
        {23, "ScrollBar", SBS_VERT, {SBS_VERT}},
        {81, "ScrollBar", SBS_VERT, {SBS_VERT}},
        {82, "ScrollBar", SBS_VERT, {SBS_HORZ}},
        {84, "ScrollBar", SBS_VERT, {SBS_HORZ}},
        {85, "msctls_trackbar32", 0, {0}},
        {104, "SysTabControl32", 0, {0}},
        {105, "SysTreeView32", 0, {0}},
    };
    return table;
}

bool DataIsValueText(DWORD kind) {
    switch (kind) {
        case 1: case 5: case 6: case 44: case 45: case 46: case 64: case 65: case 83: case 101: case 102: return true;
        default: return false;
    }
}

const DataKindClass* DataFindKindClass(DWORD kind) {
    if (DataIsValueText(kind)) kind = 1;
    for (const DataKindClass& k : DataKindClasses())
        if (k.kind == kind) return &k;
    return nullptr;
}

// The class a control row needs: its kind's, except for the device-options dialog's tray list,
// an owner-drawn list whose rows the device-options module lays out in a report list view.
const DataKindClass* DataFindControlClass(const ControlEntry& row) {
    static const DataKindClass trayList = {47, "SysListView32", LVS_TYPEMASK | LVS_OWNERDRAWFIXED,
                                           {LVS_REPORT | LVS_OWNERDRAWFIXED}};
    if (row.controlId == Control::QXD_IDC_OPTION_CHOICE_SOURCE) return &trayList;
    return DataFindKindClass(row.controlKind);
}

bool DataInside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

bool DataOverlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class DataTemplatesTest : public MachineRootTest {
protected:
    void SetUp() override {
        us_ = LoadLibraryW(u"QXRESUS.DLL");
        gm_ = LoadLibraryW(u"QXRESGM.DLL");
        ASSERT_NE(us_, nullptr);
        ASSERT_NE(gm_, nullptr);
        parent_ = CreateWindowExW(0, u"Static", u"parent", WS_OVERLAPPEDWINDOW, 0, 0, 1600, 1200, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(parent_, nullptr);
    }
    void TearDown() override {
        if (parent_) DestroyWindow(parent_);
        if (us_) FreeLibrary(us_);
        if (gm_) FreeLibrary(gm_);
    }

    // The page's template made into a dialog: sheet pages as children of a plain window,
    // dialogs as popups.
    HWND Create(HMODULE module, const PageEntry& page) {
        return CreateDialogParamW(module, MAKEINTRESOURCEW(static_cast<WORD>(page.pageId)), parent_,
                                  DataPlainDialogProc, 0);
    }

    // Calls `check` with every page and its template made into a dialog by the module; a
    // template that makes no dialog is a fault of its own.
    void ForEachPageDialog(HMODULE module, std::vector<std::string>& faults,
                           const std::function<void(const PageEntry&, HWND)>& check) {
        for (int i = 0; i < g_pageEntryCount; ++i) {
            const PageEntry& page = g_pageEntries[i];
            HWND dlg = Create(module, page);
            if (dlg == nullptr) {
                faults.push_back(std::string(page.name) + ": the template does not make a dialog");
                continue;
            }
            check(page, dlg);
            DestroyWindow(dlg);
        }
    }

    // Control rectangles in the page's client coordinates.
    static RECT ClientRectOf(HWND dlg, HWND control) {
        RECT r{};
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    HMODULE us_ = nullptr;
    HMODULE gm_ = nullptr;
    HWND parent_ = nullptr;
};

TEST_F(DataTemplatesTest, EveryPageHasItsTemplateInBothStringModules) {
    ASSERT_EQ(g_pageEntryCount, 79);
    std::vector<std::string> missing;
    for (HMODULE module : {us_, gm_})
        for (int i = 0; i < g_pageEntryCount; ++i) {
            const PageEntry& page = g_pageEntries[i];
            if (FindResourceW(module, MAKEINTRESOURCEW(static_cast<WORD>(page.pageId)), RT_DIALOG) == nullptr)
                missing.push_back(std::string(page.name) + (module == us_ ? " (us)" : " (gm)"));
        }
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST_F(DataTemplatesTest, EveryControlRowHasItsControlWithAClassThatFitsItsKind) {
    std::vector<std::string> faults;
    int checked = 0;
    for (HMODULE module : {us_, gm_})
        ForEachPageDialog(module, faults, [&](const PageEntry& page, HWND dlg) {
            for (int c = 0; c < page.controlCount; ++c) {
                const ControlEntry& row = page.controls[c];
                const std::string where = DataControlName(row) + " (" + std::to_string(row.controlId) + ") of " + page.name;
                HWND w = GetDlgItem(dlg, row.controlId);
                if (w == nullptr) {
                    faults.push_back(where + ": no control");
                    continue;
                }
                ++checked;
                const DataKindClass* k = DataFindControlClass(row);
                if (k == nullptr) {
                    faults.push_back(where + ": kind " + std::to_string(row.controlKind) + " has no class");
                    continue;
                }
                const std::string cls = DataClassOf(w);
                const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE));
                if (cls != k->cls) faults.push_back(where + ": class " + cls + ", kind wants " + k->cls);
                else if (std::find(k->values.begin(), k->values.end(), style & k->mask) == k->values.end())
                    faults.push_back(where + ": style " + std::to_string(style) + " does not fit kind " +
                                     std::to_string(row.controlKind));
            }
        });
    EXPECT_EQ(checked, 2 * g_controlEntryCount);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << ::testing::PrintToString(std::vector<std::string>(
                                                                          faults.begin(), faults.begin() + std::min<size_t>(faults.size(), 20)));
}

TEST_F(DataTemplatesTest, MultiLineBoxesShowSeveralLinesAndScrollToTheRest) {
    // A multi-line box one line high shows its first line only; without a vertical scroll bar
    // the lines below its foot cannot be read.
    std::vector<std::string> faults;
    int boxes = 0;
    for (HMODULE module : {us_, gm_})
        ForEachPageDialog(module, faults, [&](const PageEntry& page, HWND dlg) {
            for (HWND w = GetWindow(dlg, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
                const auto style = static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE));
                if (DataClassOf(w) != "Edit" || (style & ES_MULTILINE) == 0) continue;
                ++boxes;
                const std::string where = "control " + std::to_string(GetDlgCtrlID(w)) + " of " + page.name +
                                          (module == us_ ? " (us)" : " (gm)");
                if ((style & WS_VSCROLL) == 0) faults.push_back(where + ": no vertical scroll bar");
                HDC dc = GetDC(w);
                HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dlg, WM_GETFONT, 0, 0)));
                TEXTMETRICW metrics{};
                GetTextMetricsW(dc, &metrics);
                SelectObject(dc, old);
                ReleaseDC(w, dc);
                RECT client{};
                GetClientRect(w, &client);
                if (metrics.tmHeight <= 0 || client.bottom / metrics.tmHeight < 3)
                    faults.push_back(where + ": fewer than three lines show");
            }
        });
    EXPECT_GT(boxes, 0) << "the status box is multi-line";
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST_F(DataTemplatesTest, CheckBoxesRadioButtonsAndGroupBoxesSayWhatTheyAre) {
    // Their text is all a person sees of them: never empty, never a bare number.
    std::vector<std::string> faults;
    ForEachPageDialog(us_, faults, [&](const PageEntry& page, HWND dlg) {
        for (int c = 0; c < page.controlCount; ++c) {
            const ControlEntry& row = page.controls[c];
            if (row.controlKind != 22 && row.controlKind != 41 && row.controlKind != 4) continue;
            WCHAR text[256] = {};
            GetWindowTextW(GetDlgItem(dlg, row.controlId), text, 256);
            const std::u16string t(text);
            if (t.find_first_not_of(u"0123456789 ") == std::u16string::npos)
                faults.push_back(DataControlName(row) + " (" + std::to_string(row.controlId) + ") of " + page.name);
        }
    });
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// The print-type dialog's controls that no print type shows together share a place: each
// group below is one place.
bool PrintTypeControlsSharePlace(WORD pageId, int a, int b) {
    using namespace Control;
    if (pageId != Page::QXD_IDD_DIALOG_PRINTTYPE) return false;
    static const std::vector<std::vector<int>> places = {
        {QXD_IDC_PRINTTYPE_STATIC_NAME, QXD_IDC_PRINTTYPE_STATIC_PASSWORD},
        {QXD_IDC_PRINTTYPE_EDIT_NAME, QXD_IDC_PRINTTYPE_EDIT_PASSWORD, QXD_IDC_PRINTTYPE_EDIT_PASSWORD_STORED,
         QXD_IDC_PRINTTYPE_EDIT_PASSWORD_SAVE, QXD_IDC_PRINTTYPE_EDIT_PASSWORD_PRINT_AND_SAVE},
        {QXD_IDC_PRINTTYPE_STATIC_FILE_HELP, QXD_IDC_PRINTTYPE_STATIC_PASSWORD_HELP},
        {QXD_IDC_PRINTTYPE_EDIT_DOCUMENT, QXD_IDC_PRINTTYPE_EDIT_NAME_HOLD, QXD_IDC_PRINTTYPE_EDIT_NAME_SAVE,
         QXD_IDC_PRINTTYPE_EDIT_NAME_PRINT_AND_SAVE},
    };
    for (const std::vector<int>& place : places)
        if (std::find(place.begin(), place.end(), a) != place.end() && std::find(place.begin(), place.end(), b) != place.end())
            return true;
    return false;
}

// The range texts of the two custom-size dialogs: one static for each printer and unit on one
// place, of which the printer's model shows the one of the display unit.
bool FreeSizeRangesSharePlace(WORD pageId, int a, int b) {
    using namespace Control;
    static const std::vector<std::vector<int>> places = {
        {QXD_IDC_FREESIZE_STATIC_LENGTHRANGE, 4601, 4603, 4605},
        {QXD_IDC_FREESIZE_STATIC_WIDTHRANGE, 4602, 4604, 4606},
        {QXD_IDC_FREE_STATIC_LENGTHRANGE, 4611, 4613, 4615},
        {QXD_IDC_FREE_STATIC_WIDTHRANGE, 4612, 4614, 4616},
    };
    if (pageId != Page::QXD_IDD_DIALOG_FREESIZE && pageId != Page::QXD_IDD_DIALOG_FREESIZE_INPUT) return false;
    for (const std::vector<int>& place : places)
        if (std::find(place.begin(), place.end(), a) != place.end() && std::find(place.begin(), place.end(), b) != place.end())
            return true;
    return false;
}

TEST_F(DataTemplatesTest, ControlsLieInsideTheirPageOverlapOnlyInsideGroupBoxesAndTakeTheirClicks) {
    std::vector<std::string> faults;
    ForEachPageDialog(us_, faults, [&](const PageEntry& page, HWND dlg) {
        RECT client{};
        GetClientRect(dlg, &client);
        struct Placed {
            std::string name;
            int id;
            RECT rect;
            bool group;
        };
        // An upright list and its landscape twin share a place: the sheet shows one of the two
        // (the refresh's own pairs, sheet/control_twins.h). So do the custom-size boxes of two
        // units, of which the dialog shows the display unit's only, and the custom-size
        // dialog's controls that it never shows (modules/paper_module.h), and the range texts of
        // the custom-size dialogs, one for each printer and unit.
        const auto twins = [&](int a, int b) {
            const auto pageId = static_cast<WORD>(page.pageId);
            return a > 0 && (UiControlTwinOf(pageId, static_cast<WORD>(a)) == b ||
                             UiFreeSizeControlsSharePlace(pageId, static_cast<WORD>(a), static_cast<WORD>(b)) ||
                             PrintTypeControlsSharePlace(pageId, a, b) || FreeSizeRangesSharePlace(pageId, a, b));
        };
        std::vector<Placed> placed;
        for (HWND w = GetWindow(dlg, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
            if (!(GetWindowLongPtrW(w, GWL_STYLE) & WS_VISIBLE)) continue;
            const int id = GetDlgCtrlID(w);
            const bool group = DataClassOf(w) == "Button" &&
                               (GetWindowLongPtrW(w, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
            placed.push_back(
                {std::string(page.name) + " control " + std::to_string(id), id, ClientRectOf(dlg, w), group});
        }
        // A click at the centre of a control reaches that control (or its twin on the same
        // place), not a group box over it.
        for (HWND w = GetWindow(dlg, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
            if (!(GetWindowLongPtrW(w, GWL_STYLE) & WS_VISIBLE)) continue;
            const RECT r = ClientRectOf(dlg, w);
            const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            HWND hit = ChildWindowFromPointEx(dlg, centre, CWP_SKIPINVISIBLE);
            if (hit != nullptr && twins(GetDlgCtrlID(w), GetDlgCtrlID(hit))) continue;
            if (hit != w && !(DataClassOf(w) == "Button" && (GetWindowLongPtrW(w, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX))
                faults.push_back(std::string(page.name) + " control " + std::to_string(GetDlgCtrlID(w)) +
                                 " lies under control " + std::to_string(GetDlgCtrlID(hit)));
        }
        for (size_t a = 0; a < placed.size(); ++a) {
            if (!DataInside(placed[a].rect, client)) faults.push_back(placed[a].name + " lies outside its page");
            for (size_t b = a + 1; b < placed.size(); ++b) {
                const Placed& p = placed[a];
                const Placed& q = placed[b];
                if (!DataOverlap(p.rect, q.rect)) continue;
                if (p.group && DataInside(q.rect, p.rect)) continue;
                if (q.group && DataInside(p.rect, q.rect)) continue;
                if (twins(p.id, q.id)) continue;
                faults.push_back(p.name + " overlaps " + q.name);
            }
        }
    });
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults: " << ::testing::PrintToString(std::vector<std::string>(
                                                                     faults.begin(), faults.begin() + std::min<size_t>(faults.size(), 20)));
}

// A landscape list lies exactly on its upright twin's place, so that a turned page reads as an
// upright one; the refresh never shows both (sheet/control_twins.h).
TEST_F(DataTemplatesTest, LandscapeListsLieOnTheirUprightTwinsPlace) {
    std::vector<std::string> faults;
    int pairs = 0;
    for (HMODULE module : {us_, gm_}) {
        ForEachPageDialog(module, faults, [&](const PageEntry& page, HWND dlg) {
            for (const UiControlTwin& twin : UiGetControlTwins()) {
                if (twin.pageId != static_cast<WORD>(page.pageId)) continue;
                ++pairs;
                HWND upright = GetDlgItem(dlg, twin.upright);
                HWND turned = GetDlgItem(dlg, twin.turned);
                if (upright == nullptr || turned == nullptr) {
                    faults.push_back(std::string(page.name) + ": no control " + std::to_string(twin.upright) + " or " +
                                     std::to_string(twin.turned));
                    continue;
                }
                const RECT a = ClientRectOf(dlg, upright);
                const RECT b = ClientRectOf(dlg, turned);
                if (!EqualRect(&a, &b))
                    faults.push_back(std::string(page.name) + ": control " + std::to_string(twin.turned) +
                                     " is not on the place of control " + std::to_string(twin.upright));
            }
        });
    }
    EXPECT_EQ(pairs, 8);  // four pairs in each module
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// The text stamp, image stamp and overlay dialogs edit one stamp entry: a box of one setting
// reads the same on each of them, so that no dialog names a switch for what another does.
TEST_F(DataTemplatesTest, BoxesOfOneStampSettingReadAlikeOnEveryStampDialog) {
    const std::set<SHORT> stampDialogs = {static_cast<SHORT>(Page::QXD_IDD_DIALOG_STAMP_CHAR),
                                          static_cast<SHORT>(Page::QXD_IDD_DIALOG_STAMP_IMAGE),
                                          static_cast<SHORT>(Page::QXD_IDD_DIALOG_OVERLAY)};
    std::vector<std::string> faults;
    int compared = 0;
    for (HMODULE module : {us_, gm_}) {
        // Per setting: the first caption seen and where.
        std::map<DWORD, std::pair<std::u16string, std::string>> captions;
        ForEachPageDialog(module, faults, [&](const PageEntry& page, HWND dlg) {
            if (stampDialogs.count(page.pageId) == 0) return;
            for (int c = 0; c < page.controlCount; ++c) {
                const ControlEntry& row = page.controls[c];
                if (row.controlKind != 22 || row.descriptor == nullptr) continue;
                WCHAR text[256] = {};
                GetWindowTextW(GetDlgItem(dlg, row.controlId), text, 256);
                const std::string where = DataControlName(row) + " of " + page.name + (module == us_ ? " (us)" : " (gm)");
                const auto [first, added] = captions.emplace(row.descriptor->id, std::make_pair(std::u16string(text), where));
                if (added) continue;
                ++compared;
                if (first->second.first != text) faults.push_back(where + " reads otherwise than " + first->second.second);
            }
        });
    }
    EXPECT_GE(compared, 4);  // the overlay's two boxes in each module at least
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// The printer-status dialog lists the print-quality settings, each under the words its dialog
// shows: a check box's line starts with the box's text and a colon, a list's line with its
// label's text (or a qualified form of it ending in those words, "Profile type:" for "Type:").
TEST_F(DataTemplatesTest, TheStatusSummaryNamesSettingsAsTheirDialogsDo) {
    // Both summaries: the quality status dialog's and the preset maintenance's, which sums up
    // a preset's settings with the words of the pages that set them.
    constexpr size_t kCountWord = 5;
    constexpr size_t kEntryWords = 3;
    auto summaryOf = [](WORD pageId) -> const ControlList* {
        for (int i = 0; i < g_pageEntryCount; ++i) {
            if (g_pageEntries[i].pageId != static_cast<SHORT>(pageId)) continue;
            for (int c = 0; c < g_pageEntries[i].controlCount; ++c)
                if (g_pageEntries[i].controls[c].list != nullptr && g_pageEntries[i].controls[c].list->count > kCountWord &&
                    g_pageEntries[i].controls[c].list->values[0] == 4)
                    return g_pageEntries[i].controls[c].list;
        }
        return nullptr;
    };
    const ControlList* summaries[] = {summaryOf(Page::QXD_IDD_DIALOG_STATUS), summaryOf(Page::QXD_IDD_MAINTENANCE)};
    ASSERT_NE(summaries[0], nullptr);
    ASSERT_NE(summaries[1], nullptr);
    // The control row a name key names, with its page.
    auto rowOf = [](WORD nameKey) -> std::pair<const PageEntry*, const ControlEntry*> {
        for (int i = 0; i < g_pageEntryCount; ++i)
            for (int c = 0; c < g_pageEntries[i].controlCount; ++c)
                if (g_pageEntries[i].controls[c].nameKey == nameKey) return {&g_pageEntries[i], &g_pageEntries[i].controls[c]};
        return {nullptr, nullptr};
    };
    auto lower = [](std::u16string t) {
        for (char16_t& ch : t)
            if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch - u'A' + u'a');
        return t;
    };
    std::vector<std::string> faults;
    int compared = 0;
    for (const ControlList* summary : summaries)
    for (HMODULE module : {us_, gm_}) {
        const size_t entries = std::min<size_t>(summary->values[kCountWord], (summary->count - kCountWord - 1) / kEntryWords);
        for (size_t e = 0; e < entries; ++e) {
            const WORD* entry = summary->values + kCountWord + 1 + e * kEntryWords;
            WCHAR label[256] = {};
            if (LoadStringW(module, entry[0], label, 256) <= 0) continue;
            std::u16string line(label);
            while (!line.empty() && line.back() == u' ') line.pop_back();
            // The check box of the line (first word), else the list whose label names it (third).
            const bool check = entry[1] != 0;
            const auto [page, row] = rowOf(check ? entry[1] : entry[2]);
            if (page == nullptr || row == nullptr) continue;
            const WORD named = check ? row->controlId : row->companion;
            if (named == 0 || (check && row->controlKind != 22)) continue;
            HWND dlg = Create(module, *page);
            if (dlg == nullptr) continue;
            WCHAR text[256] = {};
            GetWindowTextW(GetDlgItem(dlg, named), text, 256);
            DestroyWindow(dlg);
            std::u16string words(text);
            if (words.empty()) continue;
            if (check) words += u":";
            ++compared;
            const std::u16string a = lower(line), b = lower(words);
            if (a.size() < b.size() || a.compare(a.size() - b.size(), b.size(), b) != 0)
                faults.push_back("summary line " + std::to_string(entry[0]) + (module == us_ ? " (us)" : " (gm)") +
                                 " does not say what control " + std::to_string(named) + " of " + page->name + " says");
        }
    }
    EXPECT_GE(compared, 40);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST_F(DataTemplatesTest, LockableControlsHaveRoomForTheLockPictureOnTheirLeft) {
    // The lock picture is 20 x 20 pixels, placed 20 pixels left of the control's top-left.
    std::vector<std::string> faults;
    int lockable = 0;
    ForEachPageDialog(us_, faults, [&](const PageEntry& page, HWND dlg) {
        for (int c = 0; c < page.controlCount; ++c) {
            const ControlEntry& row = page.controls[c];
            if (row.lockMessageId == 0 && row.infoMessageId == 0) continue;
            ++lockable;
            HWND w = GetDlgItem(dlg, row.controlId);
            ASSERT_NE(w, nullptr) << DataControlName(row);
            const RECT r = ClientRectOf(dlg, w);
            const RECT lock{r.left - 20, r.top, r.left, r.top + 20};
            if (lock.left < 0) faults.push_back(DataControlName(row) + " of " + page.name + ": lock picture outside the page");
            for (HWND o = GetWindow(dlg, GW_CHILD); o != nullptr; o = GetWindow(o, GW_HWNDNEXT)) {
                if (o == w) continue;
                const RECT orect = ClientRectOf(dlg, o);
                const bool group = DataClassOf(o) == "Button" && (GetWindowLongPtrW(o, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
                if (group && DataInside(lock, orect)) continue;
                if (DataOverlap(lock, orect))
                    faults.push_back(DataControlName(row) + " of " + page.name + ": lock picture over control " +
                                     std::to_string(GetDlgCtrlID(o)));
            }
        }
    });
    EXPECT_GT(lockable, 0);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST_F(DataTemplatesTest, EveryStringTheControlTableNamesHasATextInBothModules) {
    // Tooltips, information messages and lock messages are string ids of the string modules;
    // a control that has a lock setting can show why it is locked.
    std::vector<std::string> faults;
    int tooltips = 0, infos = 0, locks = 0;
    for (int i = 0; i < g_pageEntryCount; ++i) {
        const PageEntry& page = g_pageEntries[i];
        for (int c = 0; c < page.controlCount; ++c) {
            const ControlEntry& row = page.controls[c];
            const std::string where = DataControlName(row) + " of " + page.name;
            if (row.lockSetting != 0 && row.lockMessageId == 0) faults.push_back(where + ": lock setting without message");
            const std::pair<const char*, DWORD> ids[] = {{"tooltip", row.tooltipString},
                                                         {"information message", row.infoMessageId},
                                                         {"lock message", static_cast<DWORD>(row.lockMessageId)}};
            tooltips += row.tooltipString != 0;
            infos += row.infoMessageId != 0;
            locks += row.lockSetting != 0;
            for (const auto& [what, id] : ids) {
                if (id == 0) continue;
                for (HMODULE module : {us_, gm_}) {
                    WCHAR text[1025] = {};
                    if (LoadStringW(module, id, text, 1025) <= 0)
                        faults.push_back(where + ": " + what + " " + std::to_string(id) + " has no text" +
                                         (module == us_ ? " (us)" : " (gm)"));
                }
            }
        }
    }
    EXPECT_GT(tooltips, 0);
    EXPECT_GT(infos, 0);
    EXPECT_GT(locks, 0);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST_F(DataTemplatesTest, LockSettingsFollowTheSettingTheControlShows) {
    // The tray, paper type and colour controls are locked by the lock bits of their settings.
    struct Case {
        WORD pageId;
        WORD controlId;
        SHORT lockSetting;
    };
    const Case cases[] = {
        {static_cast<WORD>(Page::QXD_IDD_BASIC), static_cast<WORD>(Control::QXD_IDC_PRESET_CHOICE_SOURCETRAY2),
         static_cast<SHORT>(Item::zdmLock000InfoBitTray)},
        {static_cast<WORD>(Page::QXD_IDD_BASIC), static_cast<WORD>(Control::QXD_IDC_BASIC_CHOICE_MEDIATYPE),
         static_cast<SHORT>(Item::zdmLock000InfoBitMedia)},
        {static_cast<WORD>(Page::QXD_IDD_BASIC), static_cast<WORD>(Control::QXD_IDC_BASIC_CHOICE_COLOR),
         static_cast<SHORT>(Item::zdmLock001InfoBitColor)},
        {static_cast<WORD>(Page::QXD_IDD_PRESET), static_cast<WORD>(Control::QXD_IDC_PRESET_CHOICE_PRINTTYPE),
         static_cast<SHORT>(Item::zdmLock000InfoBitPrintType)},
        {static_cast<WORD>(Page::QXD_IDD_EDIT), static_cast<WORD>(Control::QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE),
         static_cast<SHORT>(Item::zdmLock000InfoBitDuplex)},
    };
    for (const Case& c : cases) {
        const ControlEntry* found = nullptr;
        for (int i = 0; i < g_pageEntryCount; ++i)
            if (g_pageEntries[i].pageId == static_cast<SHORT>(c.pageId))
                for (int k = 0; k < g_pageEntries[i].controlCount; ++k)
                    if (g_pageEntries[i].controls[k].controlId == c.controlId) found = &g_pageEntries[i].controls[k];
        ASSERT_NE(found, nullptr) << c.controlId;
        EXPECT_EQ(found->lockSetting, c.lockSetting) << c.controlId;
        EXPECT_NE(found->lockMessageId, 0) << c.controlId;
    }
}

TEST_F(DataTemplatesTest, PagesOfOneSheetShareTheirSizeAndDialogsHaveTheirButtons) {
    std::map<DWORD, std::set<std::pair<LONG, LONG>>> sheetSizes;
    std::vector<std::string> faults;
    ForEachPageDialog(us_, faults, [&](const PageEntry& page, HWND dlg) {
        RECT client{};
        GetClientRect(dlg, &client);
        const LONG style = static_cast<LONG>(GetWindowLongPtrW(dlg, GWL_STYLE));
        if (DataIsSheetPage(page)) {
            sheetSizes[page.flags & 0x23].insert({client.right, client.bottom});
            if (!(style & WS_CHILD)) faults.push_back(std::string(page.name) + ": a sheet page is no child window");
        } else if ((page.flags & 0x4) && !DataIsFileDialogPage(page) &&
                   page.pageId != static_cast<SHORT>(Page::QXD_IDD_DLG_STATUS)) {  // the wait box has none
            if (!(style & WS_POPUP)) faults.push_back(std::string(page.name) + ": a dialog is no popup");
            // A question is answered by Yes and No; a dialog that keeps every change at once
            // (the preset maintenance) closes with Close alone; every other dialog closes with
            // OK or Cancel.
            const bool question = GetDlgItem(dlg, IDYES) != nullptr && GetDlgItem(dlg, IDNO) != nullptr;
            const bool closeOnly = GetDlgItem(dlg, IDCLOSE) != nullptr && GetDlgItem(dlg, IDOK) == nullptr &&
                                   GetDlgItem(dlg, IDCANCEL) == nullptr;
            if (closeOnly != (page.pageId == static_cast<SHORT>(Page::QXD_IDD_MAINTENANCE)))
                faults.push_back(std::string(page.name) + (closeOnly ? ": Close alone, which only the preset maintenance has" : ": OK or Cancel in place of Close alone"));
            if (!question && !closeOnly && GetDlgItem(dlg, IDOK) == nullptr)
                faults.push_back(std::string(page.name) + ": no OK button");
            if (!question && !closeOnly && GetDlgItem(dlg, IDCANCEL) == nullptr)
                faults.push_back(std::string(page.name) + ": no Cancel button");
        }
    });
    for (const auto& [sheet, sizes] : sheetSizes) EXPECT_EQ(sizes.size(), 1u) << "sheet flags " << sheet;
    EXPECT_EQ(sheetSizes.size(), 3u);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST_F(DataTemplatesTest, PicturesOfFixedSizeKeepTheirPixelSize) {
    // The printer picture carries the click areas of the trays and bins in picture pixels; the
    // preset icon lists show cells of 108 x 107 pixels, at least two side by side.
    struct Case {
        WORD pageId;
        WORD controlId;
        LONG minWidth;
        LONG minHeight;
    };
    const Case cases[] = {
        {static_cast<WORD>(Page::QXD_IDD_BASIC), static_cast<WORD>(Control::QXD_IDC_BASIC_BMP_PRINTER), 152, 112},
        {static_cast<WORD>(Page::QXD_IDD_PRESET), static_cast<WORD>(Control::QXD_IDC_PRESET_ICONLIST), 216, 107},
        {static_cast<WORD>(Page::QXD_IDD_MAINTENANCE), static_cast<WORD>(Control::QXD_IDC_MAINTENANCE_ICONLIST), 216, 107},
    };
    for (const Case& c : cases) {
        HWND dlg = CreateDialogParamW(us_, MAKEINTRESOURCEW(c.pageId), parent_, DataPlainDialogProc, 0);
        ASSERT_NE(dlg, nullptr) << c.pageId;
        HWND w = GetDlgItem(dlg, c.controlId);
        ASSERT_NE(w, nullptr) << c.controlId;
        RECT r{};
        GetClientRect(w, &r);
        EXPECT_GE(r.right, c.minWidth) << c.controlId;
        EXPECT_GE(r.bottom, c.minHeight) << c.controlId;
        DestroyWindow(dlg);
    }
    // The option picture is drawn to the right of the printer picture, at its top.
    const WORD basic = static_cast<WORD>(Page::QXD_IDD_BASIC);
    HWND dlg = CreateDialogParamW(us_, MAKEINTRESOURCEW(basic), parent_, DataPlainDialogProc, 0);
    ASSERT_NE(dlg, nullptr);
    const RECT printer = ClientRectOf(dlg, GetDlgItem(dlg, static_cast<int>(Control::QXD_IDC_BASIC_BMP_PRINTER)));
    const RECT option = ClientRectOf(dlg, GetDlgItem(dlg, static_cast<int>(Control::QXD_IDC_BASIC_BMP_EXTENSIONS)));
    EXPECT_GE(option.left, printer.right);
    EXPECT_LE(option.left - printer.right, 4);
    EXPECT_EQ(option.top, printer.top);
    DestroyWindow(dlg);
}

}  // namespace

namespace {

// A window's text as a person reads it: "&&" is one ampersand, a single "&" marks a key.
std::u16string DataDrawnText(HWND w) {
    WCHAR raw[512] = {};
    GetWindowTextW(w, raw, 512);
    std::u16string out;
    for (const WCHAR* c = raw; *c != 0; ++c) {
        if (*c == u'&' && c[1] != 0) ++c;
        out += *c;
    }
    return out;
}

std::string DataU8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Whether the text holds the word (letters on neither side), ignoring case.
bool DataHasWord(const std::u16string& text, const std::u16string& word) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c >= 0xC0; };
    for (size_t at = 0; at + word.size() <= text.size(); ++at) {
        bool same = true;
        for (size_t i = 0; i < word.size() && same; ++i) same = lower(text[at + i]) == lower(word[i]);
        if (!same) continue;
        if ((at == 0 || !letter(text[at - 1])) && (at + word.size() == text.size() || !letter(text[at + word.size()])))
            return true;
    }
    return false;
}

// Words a display language keeps one name for: a length's unit and the kind of paper are each
// called one thing on every page, dialog and message (a person meets "in" and "Paper type",
// never also "inch" or "Media"); in German the slip sheets and the separator sheets are two
// functions with two names, and a preset is a "Voreinstellung" everywhere.
struct DataOneWord {
    bool german;
    const char16_t* word;  // a word that must not be read
    const char* instead;   // the module's one word for it
};
const DataOneWord kDataOneWords[] = {
    {false, u"inch", "in"},          {false, u"media", "paper type"},  {false, u"maintenance", "Manage presets"},
    {false, u"media type", "paper type"},
    {true, u"inch", "Zoll"},         {true, u"Medium", "Papiertyp"},   {true, u"Medientyp", "Papiertyp"},
    {true, u"Papierart", "Papiertyp"}, {true, u"Papiersorte", "Papiertyp"}, {true, u"Benutzermedium", "Benutzerpapiertyp"},
    {true, u"Favorit", "Voreinstellung"}, {true, u"Favoriten", "Voreinstellungen"},
};

}  // namespace

TEST_F(DataTemplatesTest, EachThingHasOneNameInEveryTextOfALanguage) {
    std::vector<std::string> faults;
    auto check = [&](bool german, const std::u16string& text, const std::string& where) {
        for (const DataOneWord& w : kDataOneWords)
            if (w.german == german && DataHasWord(text, w.word))
                faults.push_back(where + " says \"" + DataU8(w.word) + "\" where the " + (german ? "German" : "English") +
                                 " texts say \"" + w.instead + "\": " + DataU8(text));
    };
    int strings = 0;
    for (HMODULE module : {us_, gm_}) {
        const bool german = module == gm_;
        for (UINT id = 1; id <= 65535; ++id) {
            WCHAR text[4097] = {};
            if (LoadStringW(module, id, text, 4097) <= 0) continue;
            ++strings;
            check(german, text, std::string(german ? "gm" : "us") + " string " + std::to_string(id));
        }
        ForEachPageDialog(module, faults, [&](const PageEntry& page, HWND dlg) {
            const std::string where = std::string(page.name) + (german ? " (gm)" : " (us)");
            check(german, DataDrawnText(dlg), where + " title");
            for (HWND w = GetWindow(dlg, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT))
                check(german, DataDrawnText(w), where + " control " + std::to_string(GetDlgCtrlID(w)));
        });
    }
    EXPECT_GT(strings, 1000);
    // German: "Trennblätter" are the separator sheets of the Finish page only; the slip sheets
    // between the pages are "Zwischenblätter".
    WCHAR text[512] = {};
    ASSERT_GT(LoadStringW(gm_, 1015, text, 512), 0);
    EXPECT_EQ(std::u16string(text), u"Zwischenbl\u00e4tter: ");
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// No two push buttons of one page or dialog have one caption: a person cannot tell what
// either does (three "Help" buttons, each for another box, read as one).
TEST_F(DataTemplatesTest, NoTwoButtonsOfOneDialogShareACaption) {
    std::vector<std::string> faults;
    for (HMODULE module : {us_, gm_})
        ForEachPageDialog(module, faults, [&](const PageEntry& page, HWND dlg) {
            std::map<std::u16string, int> captions;
            for (HWND w = GetWindow(dlg, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
                if (DataClassOf(w) != "Button") continue;
                const DWORD type = static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE)) & BS_TYPEMASK;
                if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != BS_OWNERDRAW) continue;
                const std::u16string caption = DataDrawnText(w);
                if (caption.empty()) continue;  // a picture button
                const auto [first, added] = captions.emplace(caption, GetDlgCtrlID(w));
                if (!added)
                    faults.push_back(std::string(page.name) + (module == us_ ? " (us)" : " (gm)") + ": buttons " +
                                     std::to_string(first->second) + " and " + std::to_string(GetDlgCtrlID(w)) +
                                     " both say \"" + DataU8(caption) + "\"");
            }
        });
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}
