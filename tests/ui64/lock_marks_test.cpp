// The lock marks a person sees once an administrator has locked settings: on both reference
// printers the restriction dialog locks every setting it offers and the device sheet is
// applied; then every page of both sheets is shown, as the print subsystem shows them, and
// each lock mark is looked at. A mark sits just left of its control, level with it, beside a
// control that is shown, over no other control, and each control has one mark at most; every
// locked control that is shown has its mark. The document sheet is walked upright, then turned
// to landscape and walked again: the landscape lists take their upright twins' places.
// A greyed control that carries its information message (its switch off, a rule of the model
// or the options keep the choice away) shows the mark that tells that message; on a fresh
// printer, where nothing is locked, only those show one.
#include <gtest/gtest.h>

#include <platform/commctrl.h>
#include <platform/prsht.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "modules/restriction_module.h"
#include "paths_fixture.h"
#include "sheet/change_cycle.h"
#include "sheet/dialog_launcher.h"
#include "sheet/page_refresh.h"
#include "sheet_show.h"

namespace {

constexpr int kLockMarkId = -1;     // the control id of a lock mark
constexpr int kBesideSlack = 2;     // pixels between a mark's right edge and its control

struct LockModel {
    const char* file;
};

// The restriction dialog's switches, each locking one setting (those the model offers).
constexpr WORD kLockSwitches[] = {
    Control::QXD_IDC_LIMITATION_CHOICE_SOURCETRAY, Control::QXD_IDC_LIMITATION_CHOICE_PRINT_TYPE,
    Control::QXD_IDC_LIMITATION_CHOICE_MEDIATYPE,  Control::QXD_IDC_LIMITATION_CHOICE_RESOLUTION,
    Control::QXD_IDC_LIMITATION_CHOICE_NUP,        Control::QXD_IDC_LIMITATION_CHOICE_DUPLEX,
    Control::QXD_IDC_LIMITATION_CHOICE_COLOR,
};

RECT RectIn(HWND w, HWND parent) {
    RECT r{};
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string Box(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top) + ")";
}

bool IsContainer(HWND w) {
    WCHAR cls[32] = {};
    GetClassNameW(w, cls, 32);
    const LONG style = static_cast<LONG>(GetWindowLongPtrW(w, GWL_STYLE));
    return std::u16string(cls) == u"Button" && (style & 0xF) == BS_GROUPBOX;
}

// The walk through one sheet: each page shown, its lock marks looked at.
struct LockWalk {
    std::string sheet;
    bool turn = false;       // after the upright walk the sheet is turned to landscape and walked again
    bool turned = false;
    SettingsContext* ctx = nullptr;  // the sheet's context, found from its first page
    HWND window = nullptr;
    int pages = -1;
    int page = 0;
    int marks = 0;
    bool done = false;
    bool fresh = false;      // nothing is locked: only greyed controls with a message show a mark
    int greyed = 0;          // shown controls greyed that have an information message
    std::vector<std::string> findings;
};

void LookAtPage(HWND page, const std::string& where, LockWalk& w) {
    auto* ctx = reinterpret_cast<SettingsContext*>(GetWindowLongPtrW(page, DWLP_USER));
    PageEntry* entry = ctx != nullptr ? UiFindPageByHwnd(ctx, page) : nullptr;
    if (entry == nullptr) {
        w.findings.push_back(where + ": the page has no context");
        return;
    }
    std::map<const ControlEntry*, int> marksOf;
    std::vector<HWND> siblings;
    for (HWND c = GetWindow(page, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) siblings.push_back(c);
    for (HWND mark : siblings) {
        if (GetDlgCtrlID(mark) != kLockMarkId) continue;
        ++w.marks;
        const auto* control = reinterpret_cast<const ControlEntry*>(GetWindowLongPtrW(mark, GWLP_USERDATA));
        const RECT m = RectIn(mark, page);
        if (control == nullptr || control->window == nullptr) {
            w.findings.push_back(where + ": a lock mark " + Box(m) + " belongs to no control");
            continue;
        }
        const std::string name = where + " / " + std::to_string(control->controlId);
        ++marksOf[control];
        if (!IsWindowVisible(mark)) continue;  // a mark no one sees is no fault of its place
        if (!IsWindowVisible(control->window)) {
            w.findings.push_back(name + ": a lock mark " + Box(m) + " beside a hidden control");
            continue;
        }
        // A mark stands beside a locked control, or beside a greyed one that carries its
        // information message (the mark shows that message) or the restriction dialog's mark.
        const bool greyedWithMessage = !IsWindowEnabled(control->window) &&
                                       (control->infoMessageId != 0 || (control->auxFlags & 1u) != 0);  // aux bit 0
        if (w.fresh && !greyedWithMessage) {
            w.findings.push_back(name + (IsWindowEnabled(control->window) ? ": a lock mark beside a control that can be chosen"
                                                                         : ": a lock mark beside a greyed control without a message") +
                                 " on a printer where nothing is locked");
            continue;
        }
        if (!greyedWithMessage && !UiIsControlLocked(ctx, const_cast<ControlEntry*>(control)))
            w.findings.push_back(name + ": a lock mark beside a control no lock holds and no message explains");
        const RECT r = RectIn(control->window, page);
        if (m.right > r.left + kBesideSlack || m.right < r.left - kBesideSlack)
            w.findings.push_back(name + ": the lock mark " + Box(m) + " is not just left of its control " + Box(r));
        if (m.bottom <= r.top || m.top >= r.bottom)
            w.findings.push_back(name + ": the lock mark " + Box(m) + " is not level with its control " + Box(r));
        for (HWND other : siblings) {
            if (other == mark || other == control->window || !IsWindowVisible(other) || IsContainer(other)) continue;
            if (GetDlgCtrlID(other) == kLockMarkId) {
                RECT o = RectIn(other, page), both{};
                if (IntersectRect(&both, &m, &o)) w.findings.push_back(name + ": two lock marks lie on one another");
                continue;
            }
            RECT o = RectIn(other, page), both{};
            if (IntersectRect(&both, &m, &o))
                w.findings.push_back(name + ": the lock mark " + Box(m) + " covers control " +
                                     std::to_string(GetDlgCtrlID(other)) + " " + Box(o));
        }
    }
    for (const auto& [control, count] : marksOf)
        if (count > 1)
            w.findings.push_back(where + " / " + std::to_string(control->controlId) + ": " + std::to_string(count) +
                                 " lock marks");
    // Every shown control that is locked shows its mark.
    for (int i = 0; i < entry->controlCount; ++i) {
        ControlEntry* control = &entry->controls[i];
        if (control->window == nullptr || !IsWindowVisible(control->window)) continue;
        if (control->infoMessageId != 0 && !IsWindowEnabled(control->window)) {
            ++w.greyed;
            if (marksOf.count(control) == 0)
                w.findings.push_back(where + " / " + std::to_string(control->controlId) +
                                     ": greyed with its information message, but shows no mark");
        }
        if (UiIsControlLocked(ctx, control) && marksOf.count(control) == 0)
            w.findings.push_back(where + " / " + std::to_string(control->controlId) + ": locked, but shows no lock mark");
    }
}

void LockWalkHook(HWND window, void* context) {
    auto& w = *static_cast<LockWalk*>(context);
    if (w.done) return;
    if (SendMessageW(window, PSM_GETCURRENTPAGEHWND, 0, 0) == 0) {
        // A message or a dialog on the way: closed as a person would close it.
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
    }
    if (w.window == nullptr) {
        w.window = window;
        HWND tabs = PropSheet_GetTabControl(window);
        w.pages = tabs != nullptr ? static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
    }
    if (w.page >= w.pages && w.turn && !w.turned) {
        // The pages were each shown upright: a person turns the page on the first one, and
        // every page shows its landscape lists where the upright ones were.
        w.turned = true;
        w.page = 0;
        if (!sheet_show::TurnToLandscape(window)) w.findings.push_back(w.sheet + ": no Landscape button on the first page");
    }
    if (w.page >= w.pages) {
        w.done = true;
        PostMessageW(window, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        return;
    }
    PropSheet_SetCurSel(window, nullptr, w.page);
    PlatPumpMessages();
    HWND page = PropSheet_GetCurrentPageHwnd(window);
    LookAtPage(page,
               w.sheet + (w.turned ? " (landscape)" : "") + " page " + std::to_string(PropSheet_IndexToId(window, w.page)),
               w);
    ++w.page;
    PostMessageW(window, WM_NULL, 0, 0);
}

class LockMarksTest : public PathsTest, public ::testing::WithParamInterface<LockModel> {
protected:
    const char* Model() const override { return GetParam().file; }
    void SetUp() override {
        PathsTest::SetUp();
        ASSERT_TRUE(PlatRegisterModule(u"compstui.dll", PlatWindowSystemLibraryPath()));
    }
    // Walks the document sheet (turned to landscape on the way) and the device sheet, each
    // finding a failure; the marks seen on both, and the greyed controls with an information
    // message in `greyed`. `fresh`: nothing is locked, so no mark may show.
    int WalkBothSheets(bool fresh, const std::string& note, int* greyed = nullptr) {
        int marks = 0;
        for (bool document : {true, false}) {
            LockWalk walk;
            walk.turn = document;
            walk.fresh = fresh;
            walk.sheet = std::string(GetParam().file) + (document ? " document" : " device") + note;
            sheet_show::ShowSheet(printer_, kModulePrinter, document, LockWalkHook, &walk);
            EXPECT_TRUE(walk.done) << walk.sheet;
            for (const std::string& f : walk.findings) ADD_FAILURE() << f;
            marks += walk.marks;
            if (greyed != nullptr) *greyed += walk.greyed;
        }
        return marks;
    }
};

TEST_P(LockMarksTest, EveryLockMarkSitsOnceBesideItsShownControl) {
    // The administrator locks every setting the restriction dialog offers and applies the sheet.
    int locked = 0;
    const INT_PTR applied = RunSheetOfPage(
        Page::QXD_IDD_TTF,
        {[this](HWND sheet) {
             PlatScriptMessageBoxAnswers({IDOK});
             UiShowDialog(ctx_, 0, Page::QXD_IDD_DIALOG_LIMITATION, PropSheet_GetCurrentPageHwnd(sheet));
         },
         [&locked](HWND dialog) {
             for (WORD id : kLockSwitches) {
                 HWND box = GetDlgItem(dialog, id);
                 if (box == nullptr || !IsWindowVisible(box) || !IsWindowEnabled(box)) continue;
                 PlatClickWindow(box);
                 PlatPumpMessages();
                 ++locked;
             }
             PlatClickWindow(GetDlgItem(dialog, IDOK));
         },
         [](HWND sheet) { PropSheet_PressButton(sheet, PSBTN_OK); }});
    ASSERT_GT(applied, 0);
    ASSERT_GT(locked, 2);
    UiReleaseContextMode(ctx_, 0);
    ctx_ = nullptr;

    EXPECT_GT(WalkBothSheets(false, ""), 0) << "the locked settings show no lock mark anywhere";
}

TEST_P(LockMarksTest, OnAFreshPrinterOnlyGreyedControlsWithAMessageShowAMark) {
    UiReleaseContextMode(ctx_, 0);
    ctx_ = nullptr;
    // Nothing is locked: lists greyed because their own switch above them is off (page order,
    // binding edge) carry their information message and show the mark that tells it; no
    // enabled control and no greyed control without a message shows one.
    int greyed = 0;
    EXPECT_EQ(WalkBothSheets(true, " (nothing locked)", &greyed), greyed);
    EXPECT_GT(greyed, 0) << "no greyed control with an explanation was seen: the walk proves nothing";
}

INSTANTIATE_TEST_SUITE_P(ReferenceModels, LockMarksTest,
                         ::testing::Values(LockModel{"QSVLC4525.PPD"}, LockModel{"QSVLM4020.PPD"}),
                         [](const ::testing::TestParamInfo<LockModel>& info) {
                             return std::string(info.param.file).substr(0, 9);
                         });

}  // namespace
