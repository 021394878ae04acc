// The Defaults buttons of the document pages on both reference printers (the copier with every
// option installed): each puts every setting a person can change on its page back to the new
// printer's, and leaves the settings of the other pages alone; on a page already at its
// defaults it changes nothing, so the current preset and its name stay. The sheets are opened
// through the common property-sheet entry as the print subsystem opens them; the settings are
// changed straight in the sheet's settings, as the page's controls would store them, and the
// Defaults button is clicked.
#include <gtest/gtest.h>

#include <platform/prsht.h>
#include <platform/user_control.h>
#include <platform/windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "controls/picture_kinds.h"
#include "entry/ui_context.h"
#include "model/judge_eval.h"
#include "qsvl/model.h"
#include "qsvl/model_image.h"
#include "qsvl/settings.h"
#include "settings/item_access.h"
#include "settings/page_table.h"
#include "setup/user_ini.h"
#include "sheet/page_proc.h"
#include "sheet_fixture.h"
#include "table_ids.h"

namespace {

constexpr char kCopier[] = "QSVLC4525.PPD";
constexpr char kMono[] = "QSVLM4020.PPD";
constexpr char16_t kStandard[] = u"Standard settings";

// The document pages with their Defaults buttons and the preset name boxes that show the
// current preset (0 where the page has none).
struct DefaultsPage {
    const char* name;
    WORD page;
    WORD defaults;
    WORD presetName;
};
constexpr DefaultsPage kPages[] = {
    {"Preset", Page::QXD_IDD_PRESET, Control::QXD_IDC_PRESET_BUTTON_DEFAULT, Control::QXD_IDC_PRESET_EDIT_PRESETNAME},
    {"Basic", Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_BUTTON_DEFAULT, Control::QXD_IDC_BASIC_EDIT_NAME},
    {"Edit", Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_BUTTON_DEFAULT, Control::QXD_IDC_EDIT_EDIT_NAME},
    {"Finish", Page::QXD_IDD_FINISH, Control::QXD_IDC_FINISH_BUTTON_DEFAULT, Control::QXD_IDC_FINISH_EDIT_NAME},
    {"Others", Page::QXD_IDD_OTHERS, Control::QXD_IDC_OTHERS_BUTTON_DEFAULT, Control::QXD_IDC_OTHERS_EDIT_NAME},
    {"Print quality", Page::QXD_IDD_PRINTQUALITY, Control::QXD_IDC_PRINTQUALITY_BUTTON_DEFAULT, 0},
};

// Control kinds that show no setting a person sets: texts, pictures, push buttons, the preset
// page's icon list.
constexpr DWORD kShownOnly[] = {1, 2, 21, 50};

bool Hidden(const ControlEntry& c) { return (c.stateFlags & 0x3) != 0; }

bool ShownOnly(const ControlEntry& c) {
    for (DWORD kind : kShownOnly)
        if (c.controlKind == kind) return true;
    return false;
}

// The settings a person changes on a page: those of its visible controls, the preset's own
// (its number and name) left out.
std::set<WORD> PageSettings(SettingsContext* ctx, WORD pageId) {
    std::set<WORD> settings;
    PageEntry* page = CfgFindPage(ctx, static_cast<SHORT>(pageId));
    if (page == nullptr || page->window == nullptr) return settings;
    for (SHORT i = 0; i < page->controlCount; ++i) {
        const ControlEntry& c = page->controls[i];
        if (c.item == nullptr || ShownOnly(c) || Hidden(c) || c.item->id == Item::zdmPresetNo ||
            c.item->id == Item::wdmPresetName)
            continue;
        settings.insert(c.item->id);
    }
    return settings;
}

// A visible control of the page through which a person sets the setting, one with a model
// node first. A label that names the setting (beside a list of pictures) sets nothing, though
// it may have a node of its own.
const ControlEntry* ControlOf(SettingsContext* ctx, WORD pageId, WORD setting) {
    PageEntry* page = CfgFindPage(ctx, static_cast<SHORT>(pageId));
    const ControlEntry* found = nullptr;
    for (SHORT i = 0; page != nullptr && i < page->controlCount; ++i) {
        const ControlEntry& c = page->controls[i];
        if (c.item == nullptr || c.item->id != setting || Hidden(c) || ShownOnly(c)) continue;
        if (c.node != nullptr) return &c;
        if (found == nullptr) found = &c;
    }
    return found;
}

ULONG_PTR Value(SettingsContext* ctx, WORD setting) { return CfgReadItemDecoded(ctx, CfgFindItem(ctx, setting)); }

// What the settings hold, as the job is made of it. A stored edge or page order reads as the
// picture of the sheet as it lies now, which the other pages' settings (N-up) may turn: the same
// stored value then reads as another picture.
ULONG_PTR Stored(SettingsContext* ctx, WORD setting) { return CfgReadItemRaw(ctx, CfgFindItem(ctx, setting)); }

// Gives the setting another value than it has, one its control offers: the other state of a
// box, another entry of a list, the other end of a number's range. False when the control
// offers none.
bool ChangeSetting(SettingsContext* ctx, const ControlEntry* control, WORD setting) {
    ItemDescriptor* d = CfgFindItem(ctx, setting);
    if (d == nullptr) return false;
    const ULONG_PTR now = CfgReadItemDecoded(ctx, d);
    ULONG_PTR other = now;
    const ModelNode* node = control != nullptr ? control->node : nullptr;
    const WORD type = node != nullptr ? static_cast<WORD>(MdlNodeTypeWord(node) & kTypeKindMask) : 0;
    const BYTE* data = node != nullptr ? MdlNodeValueData(node) : nullptr;
    if (type == kTypeNumeric && data != nullptr) {
        const auto high = static_cast<ULONG_PTR>(ImgI32(data, kNumericMax));
        other = now != high ? high : static_cast<ULONG_PTR>(ImgI32(data, kNumericMin));
    } else if (type == kTypeBoolean || (control != nullptr && control->controlKind == 22)) {
        other = now != 0 ? 0 : 1;
    } else if (node != nullptr) {
        for (DWORD id : UiListNodeValueIds(node))
            if (id != now && MdlEvalNodeJudge(node, static_cast<WORD>(id), ctx) == 0) {
                other = id;
                break;
            }
    }
    if (other != now) CfgWriteItemEncoded(ctx, d, other);
    if (CfgReadItemDecoded(ctx, d) != now) return true;
    // A setting the settings refuse to take alone (the stamp, whose stamp must be loaded with
    // it; a switch no model node describes) is changed through its control on the page shown,
    // as a person changes it: a box clicked, the next entry of a list chosen.
    HWND w = control != nullptr ? control->window : nullptr;
    if (w == nullptr || !IsWindowVisible(w) || !IsWindowEnabled(w)) return false;
    if (control->controlKind == 22) {
        PlatClickWindow(w);
    } else if (control->controlKind == 43) {
        const LRESULT rows = SendMessageW(w, CB_GETCOUNT, 0, 0);
        const LRESULT row = SendMessageW(w, CB_GETCURSEL, 0, 0);
        if (rows < 2) return false;
        SendMessageW(w, CB_SETCURSEL, static_cast<WPARAM>((row + 1) % rows), 0);
        SendMessageW(GetParent(w), WM_COMMAND, MAKEWPARAM(control->controlId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(w));
    }
    PlatPumpMessages();
    return CfgReadItemDecoded(ctx, d) != now;
}

std::u16string Text(HWND w) {
    WCHAR text[256] = {};
    GetWindowTextW(w, text, 256);
    return text;
}

// The printers come with the driver's files beside their model, so that their preset lists
// start with the standard entry the driver's default settings file lists.
class PageDefaultsTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        ASSERT_TRUE(InstallDriverFiles());
    }
};

constexpr ULONG_PTR kFinisherTray = 354;  // the output tray's value "Finisher shift tray"

TEST_F(PageDefaultsTest, EachPagesDefaultsPutsItsSettingsBackAndKeepsTheOthers) {
    for (const char* model : {kCopier, kMono}) {
        SCOPED_TRACE(model);
        InstallModel(model);
        if (std::string(model) == kCopier) {
            // The full machine: every option of the device sheet's list ticked.
            std::string script = "page QXD_IDD_DIALOG_OPTION\n";
            for (int i = 0; i < 5; ++i) script += "choose QXD_IDC_OPTION_CHOICE_OPTION " + std::to_string(i) + "\n";
            RunSteps(model, false, script + "press OK\n");
        }
        for (const DefaultsPage& p : kPages) {
            SCOPED_TRACE(p.name);
            ASSERT_TRUE(CheckPage(model, true, p.page, [&](HWND page) {
                auto* ctx = reinterpret_cast<SettingsContext*>(GetWindowLongPtrW(page, DWLP_USER));
                ASSERT_NE(ctx, nullptr);
                HWND sheet = GetParent(page);
                // Every document page made, so that each one's controls name their settings.
                for (const DefaultsPage& q : kPages) {
                    SendMessageW(sheet, PSM_SETCURSELID, 0, q.page);
                    PlatPumpMessages();
                }
                SendMessageW(sheet, PSM_SETCURSELID, 0, p.page);
                PlatPumpMessages();
                // A printer set up for a person prints on the paper of the person's country
                // (Letter or A4), which the Defaults of the first two pages give back; the
                // printer made here kept the model's.
                CfgSetItemValue(ctx, Item::dmPaperSize, UiPrinterDefaultPaper(ctx));
                UiClearChangeMarks(ctx);
                const std::set<WORD> own = PageSettings(ctx, p.page);
                ASSERT_FALSE(own.empty());
                // The other pages' settings, but for the paper and the orientation, which
                // decide what those pages offer.
                std::map<WORD, WORD> others;  // setting -> a page that shows it
                for (const DefaultsPage& q : kPages)
                    for (WORD s : PageSettings(ctx, q.page))
                        if (own.count(s) == 0 && s != Item::dmPaperSize && s != Item::dmOrientation &&
                            s != Item::zdmOutPaperSize)
                            others.emplace(s, q.page);
                std::map<WORD, ULONG_PTR> fresh;
                for (WORD s : own) fresh[s] = Stored(ctx, s);
                for (const auto& [s, q] : others) fresh[s] = Stored(ctx, s);
                HWND defaults = GetDlgItem(page, p.defaults);
                ASSERT_NE(defaults, nullptr);

                // On a new printer the page is at its defaults: the button changes nothing.
                PlatClickWindow(defaults);
                PlatPumpMessages();
                for (const auto& [s, v] : fresh)
                    EXPECT_EQ(Stored(ctx, s), v) << "Defaults on a new printer changed " << U8(std::u16string(CfgGetItemFieldName(ctx, s)));
                EXPECT_EQ(static_cast<LONG>(Value(ctx, Item::zdmPresetNo)), kUiPresetValueBase)
                    << "Defaults that changed nothing left the standard preset";
                if (p.presetName != 0) EXPECT_EQ(Text(GetDlgItem(page, p.presetName)), kStandard);

                // Every setting of the other pages changed, then every one of this page,
                // then Defaults.
                std::map<WORD, ULONG_PTR> changed;
                for (const auto& [s, q] : others)
                    if (ChangeSetting(ctx, ControlOf(ctx, q, s), s)) changed[s] = Stored(ctx, s);
                std::set<WORD> ownChanged;
                for (WORD s : own)
                    if (ChangeSetting(ctx, ControlOf(ctx, p.page, s), s)) ownChanged.insert(s);
                EXPECT_FALSE(ownChanged.empty());
                PlatClickWindow(defaults);
                PlatPumpMessages();
                // Stapling or punching that the Finish page keeps needs the finisher's tray: the
                // Basic page's Defaults keep that tray, the one the job then names.
                const bool finishing = Value(ctx, Item::zdmFuncSelectStaple) != 0 || Value(ctx, Item::zdmFuncSelectPunch) != 0;
                for (WORD s : own) {
                    const bool finisherTray = s == Item::zdmOutputTrayID && p.page == Page::QXD_IDD_BASIC && finishing;
                    EXPECT_EQ(finisherTray ? Value(ctx, s) : Stored(ctx, s), finisherTray ? kFinisherTray : fresh[s])
                        << "Defaults left " << U8(std::u16string(CfgGetItemFieldName(ctx, s)));
                }
                // The first page's Defaults takes the standard preset, which holds the other
                // pages' settings too.
                if (p.page == Page::QXD_IDD_PRESET) return;
                for (const auto& [s, q] : others)
                    if (changed.count(s) != 0)
                        EXPECT_EQ(Stored(ctx, s), changed[s]) << "Defaults reset " << U8(std::u16string(CfgGetItemFieldName(ctx, s)))
                                                              << " of page " << q;
            })) << "the sheet has no such page";
        }
    }
}

}  // namespace
