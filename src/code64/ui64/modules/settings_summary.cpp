// The settings summary (row 7 of the user interface's feature modules): one line per entry of
// a control's summary list, a label and the display text of a setting, lines whose settings are
// not in use left out, the installed options and the trays listed by two special labels, and a
// cut-off mark once the text grows too long.
#include "modules/settings_summary.h"

#include <platform/windows.h>

#include <algorithm>
#include <map>
#include <iterator>
#include <string_view>
#include <vector>

#include "controls/control_kinds.h"
#include "model/judge_eval.h"
#include "model/node_queries.h"
#include "modules/module_hooks.h"
#include "modules/device_options.h"
#include "qsvl/model.h"
#include "qsvl/model_image.h"
#include "qsvl/model_record.h"
#include "qsvl/settings.h"
#include "settings/compiled_tables.h"
#include "settings/item_access.h"
#include "settings/page_table.h"
#include "settings/units.h"
#include "sheet/change_cycle.h"
#include "sheet/control_values.h"
#include "sheet/frame_accessors.h"
#include "sheet/item_hooks.h"
#include "sheet/page_refresh.h"
#include "controls/picture_kinds.h"
#include "store/chapters.h"
#include "store/printer_data_lists.h"
#include "table_ids.h"

namespace {

constexpr DWORD kRecordSummary = 4;
// A summary record: its type word, four reserved words, the count, then the entries.
constexpr size_t kSummaryCountWord = 5;
constexpr size_t kSummaryEntryWords = 3;

// The cut-off mark: five katakana middle dots and "etc".
constexpr char16_t kCutOffMark[] = u"\u30FB\u30FB\u30FB\u30FB\u30FBetc";

// Labels with a line of their own making.
constexpr WORD kLabelInstalledOptions = 13442;
constexpr WORD kLabelTrays = 13444;
constexpr WORD kLabelPaperRegionMetric = 13440;
constexpr WORD kLabelPaperRegionInch = 13628;
// Strings of the tray lines: the paper, media and lock captions, and the lock's on and off.
constexpr UINT kTrayPaperCaption = 13446;
constexpr UINT kTrayMediaCaption = 13447;
constexpr UINT kTrayLockCaption = 13448;
constexpr UINT kLockOnText = 370;
constexpr UINT kLockOffText = 371;
// Companion kind of the job binder, and the product switches of the tint-block rule.
constexpr DWORD kCompanionJobBinder = 2;

// A condition: the setting's stored value (as a 16-bit number) is one of up to four values.
struct Condition {
    WORD item;
    BYTE count;
    WORD values[4];
};
constexpr Condition Is(WORD item, WORD value) { return {item, 1, {value, 0, 0, 0}}; }
constexpr Condition OneOf(WORD item, WORD a, WORD b) { return {item, 2, {a, b, 0, 0}}; }
constexpr Condition kNone{0, 0, {0, 0, 0, 0}};

// A visibility rule: the labels first..last, the occurrences of the label it applies to
// (counted per label over one painting; -1 every occurrence), and one or two conditions that
// must both hold.
struct VisibilityRule {
    WORD firstLabel;
    WORD lastLabel;
    SHORT firstOccurrence;
    SHORT lastOccurrence;
    Condition a;
    Condition b;
};
constexpr SHORT kEvery = -1;
constexpr VisibilityRule Labels(WORD first, WORD last, Condition a, Condition b = kNone) {
    return {first, last, kEvery, kEvery, a, b};
}
constexpr VisibilityRule Label(WORD label, Condition a, Condition b = kNone) { return Labels(label, label, a, b); }
constexpr VisibilityRule At(WORD label, SHORT first, SHORT last, Condition a, Condition b = kNone) {
    return {label, label, first, last, a, b};
}

using namespace Item;
constexpr VisibilityRule kRules[] = {
    // One setting equals a value.
    Label(1006, Is(zdmScaleType, 3)), Label(1007, Is(zdmScaleType, 3)), Label(1008, Is(zdmScaleType, 1)),
    Labels(1010, 1011, Is(zdmFuncSelectCover, 1)),
    Labels(1127, 1128, Is(zdmFuncSelectBack, 1)), Label(13097, Is(zdmFuncSelectBack, 1)),
    Labels(1016, 1017, Is(zdmFuncSelectMark, 1)),
    Labels(1140, 1142, Is(zdmFuncSelectReverseCover, 1)),
    Label(1020, Is(zdmFuncSelectNup, 1)),
    Labels(1037, 1042, Is(zdmFuncSelectMargin, 1)), Labels(1045, 1046, Is(zdmFuncSelectMargin, 1)),
    Labels(1051, 1053, Is(zdmFuncSelectMargin, 1)), Label(13077, Is(zdmFuncSelectMargin, 1)),
    Label(1147, Is(zdmExtOutput2SeparationSheet, 1)),
    Labels(13123, 13128, Is(zdmFuncSelectPanelPriority, 0)), Label(13363, Is(zdmFuncSelectPanelPriority, 0)),
    Label(13567, Is(zdmFuncSelectPanelPriority, 0)),
    Labels(13164, 13179, Is(zdmFuncSelectCopyProtect, 1)),
    Labels(13379, 13381, Is(dmPaperSize, 256)),
    Labels(13383, 13385, Is(zdmOutPaperSize, 448)),
    Label(13400, Is(zdmPrnMethod, 5)), Label(13386, Is(zdmPrnMethod, 2)),
    Label(13387, Is(zdmPrnMethod, 1)), Label(13396, Is(zdmPrnMethod, 1)),
    Labels(13391, 13392, Is(zdmPrnMethod, 3)), Label(13397, Is(zdmPrnMethod, 3)),
    Label(13388, Is(zdmPrnMethod, 8)), Label(13393, Is(zdmPrnMethod, 8)),
    Label(13389, Is(zdmPrnMethod, 9)), Label(13394, Is(zdmPrnMethod, 9)), Label(13398, Is(zdmPrnMethod, 9)),
    Label(13401, Is(zdmPrnMethod, 9)),
    Label(13390, Is(zdmPrnMethod, 10)), Label(13395, Is(zdmPrnMethod, 10)), Label(13399, Is(zdmPrnMethod, 10)),
    Label(13402, Is(zdmPrnMethod, 10)),
    Labels(13452, 13454, Is(wdmImageFormJob, 1)),
    Labels(13657, 13658, Is(zdmFunc2SelectFolding, 1)),
    // Two settings equal their values.
    Label(1104, Is(zdmColorMatching, 1), Is(zdmICMType, 0)),
    Labels(1022, 1029, Is(zdmFuncSelectWaterMark, 1), Is(zdmWmKind, 1)),
    Label(13075, Is(zdmFuncSelectWaterMark, 1), Is(zdmWmKind, 1)),
    Label(1034, Is(zdmFuncSelectWaterMark, 1), Is(zdmWmKind, 2)),
    Label(13076, Is(zdmFuncSelectWaterMark, 1), Is(zdmWmKind, 2)),
    Labels(1035, 1036, Is(zdmFuncSelectWaterMark, 1), Is(zdmWmKind, 3)),
    Labels(13287, 13289, Is(zdmFuncSelectTonerSave, 1), Is(zdmTonerSaveDensityType, 256)),
    Label(13654, Is(zdmFunc2SelectFolding, 1), Is(zdmFoldingType, 5)),
    Label(13655, Is(zdmFunc2SelectFolding, 1), Is(zdmFoldingType, 6)),
    Label(13656, Is(zdmFunc2SelectFolding, 1), Is(zdmFoldingType, 7)),
    // By occurrence.
    At(1125, 0, 3, Is(zdmColorMatching, 1), Is(zdmICMType, 1)),
    At(1021, 0, 0, Is(zdmFuncSelectWaterMark, 1), Is(zdmWmKind, 1)),
    At(1021, 1, 1, Is(zdmFuncSelectWaterMark, 1), Is(zdmWmKind, 2)),
    At(1030, 0, 0, Is(zdmFuncSelectWaterMark, 1), Is(zdmWmKind, 1)),
    At(1030, 1, 1, Is(zdmFuncSelectWaterMark, 1), Is(zdmWmKind, 2)),
    At(1031, 0, 0, Is(zdmFuncSelectWaterMark, 1), Is(zdmWmKind, 1)),
    At(1031, 1, 1, Is(zdmFuncSelectWaterMark, 1), Is(zdmWmKind, 2)),
    At(1032, 0, 0, Is(zdmFuncSelectWaterMark, 1), Is(zdmWmKind, 1)),
    At(1032, 1, 1, Is(zdmFuncSelectWaterMark, 1), Is(zdmWmKind, 2)),
    At(1033, 0, 0, Is(zdmFuncSelectWaterMark, 1), Is(zdmWmKind, 1)),
    At(1033, 1, 1, Is(zdmFuncSelectWaterMark, 1), Is(zdmWmKind, 2)),
    At(1033, 2, 2, Is(zdmFuncSelectWaterMark, 1), Is(zdmWmKind, 3)),
    At(1203, 0, 0, Is(zdmFuncSelectWaterMark, 1), Is(zdmWmKind, 1)),
    At(243, 0, 3, Is(zdmColorMatching, 0)),
    At(1113, 0, 3, Is(zdmColorMatching, 1)),
    At(1043, 0, 0, Is(zdmFuncSelectMargin, 1), Is(zdmHFFuncSelectDate, 1)),
    At(1043, 1, 1, Is(zdmFuncSelectMargin, 1), Is(zdmHFFuncSelectPage, 1)),
    At(1043, 2, 2, Is(zdmFuncSelectMargin, 1), Is(zdmHFFuncSelectString, 1)),
    At(1044, 0, 0, Is(zdmFuncSelectMargin, 1), Is(zdmHFFuncSelectDate, 1)),
    At(1044, 1, 1, Is(zdmFuncSelectMargin, 1), Is(zdmHFFuncSelectPage, 1)),
    At(1044, 2, 2, Is(zdmFuncSelectMargin, 1), Is(zdmHFFuncSelectString, 1)),
    At(1201, 0, 1, Is(zdmFuncSelectNup, 1)),
    // One setting and one of two values of another (the margins by shift direction).
    Label(1047, Is(zdmFuncSelectMargin, 1), OneOf(zdmShiftDir, 1, 3)),
    Label(1048, Is(zdmFuncSelectMargin, 1), OneOf(zdmShiftDir, 2, 4)),
    Label(1049, Is(zdmFuncSelectMargin, 1), OneOf(zdmShiftDir, 1, 2)),
    Label(1050, Is(zdmFuncSelectMargin, 1), OneOf(zdmShiftDir, 3, 4)),
    // The system's kind.
    Label(1057, Is(zdmOSKind, 1)),
    Label(1148, OneOf(zdmOSKind, 1, 2)), Label(13182, OneOf(zdmOSKind, 1, 2)),
    Labels(1103, 1104, OneOf(zdmOSKind, 2, 3)), Label(1113, OneOf(zdmOSKind, 2, 3)),
    Label(1125, OneOf(zdmOSKind, 2, 3)), Label(13455, OneOf(zdmOSKind, 2, 3)),
};

// Label 1145: the first row whose page exists and whose control's name key is the entry's
// second key decides; its setting must be 1.
struct MediaTypeRow {
    WORD page;
    WORD control;
    WORD setting;
};
constexpr WORD kLabelMediaType = 1145;
constexpr MediaTypeRow kMediaTypeRows[] = {
    {Page::QXD_IDD_DIALOG_COVER, Control::QXD_IDC_COVER_CHOICE_MEDIATYPE, zdmFuncSelectCover},
    {Page::QXD_IDD_DIALOG_MARK, Control::QXD_IDC_MARK_CHOICE_MEDIATYPE, zdmFuncSelectMark},
    {Page::QXD_IDD_DIALOG_BACKCOVER, Control::QXD_IDC_BACKCOVER_CHOICE_MEDIATYPE, zdmFuncSelectBack},
    {Page::QXD_IDD_DIALOG_REVERSECOVER, Control::QXD_IDC_REVERSECOVER_CHOICE_MEDIATYPE, zdmFuncSelectReverseCover},
};

// Labels whose line is an empty line while their text setting is empty.
struct TextRule {
    WORD label;
    WORD setting;
};
constexpr TextRule kTextRules[] = {
    {13333, zdmSystemVersion},
    {13334, zdmEmulationVersion},
    {13335, zdmUserCode},
};

// Labels shown only while their setting is available (its node's disable condition does not hold).
constexpr TextRule kAvailableRules[] = {
    {1058, zdmEmulation},       {13422, zdmActionSecurity}, {13421, zdmActionProof},
    {13423, zdmActionStored},   {13420, zdmActionMarge},    {13424, zdmActionOverlay},
    {13425, zdmActionPause},    {13426, zdmActionSave},     {13427, zdmActionPrintAndSave},
    {13451, wdmImageFormJob},   {13460, zdmBalanceMacro},
};
// The job-binder companion must be installed for this label.
constexpr WORD kLabelJobMerge = 13420;
// With the identification product feature on, these labels need the tint-block page off.
constexpr WORD kTintBlockLabels[] = {13420, 13423, 13424};

// Whether the display text of the setting a name key names says something: the model's node of
// the key (or of its setting) gives it words, a number or a text. Without one the text would be
// the bare stored number of a choice or a switch - a string id such as 329 for "No colour
// matching", 0 for stapling on a printer without a stapler, or 0 for a key that names no
// setting - so the line is left out rather than shown with it.
bool ValueReadable(SettingsContext* ctx, WORD key) {
    if (key == 0) return true;
    const ItemDescriptor* d = CfgFindItemByKey(ctx, key);
    // The stamp reads as its name whatever its node (the stamp list's node carries conditions
    // only and offers no values).
    if (d != nullptr && d->id == Item::zdmWmID) return true;
    const ModelNode* node = UiGetNodeByNameKey(ctx, key);
    if (node == nullptr && d != nullptr) node = MdlGetItemNode(d->id, ctx);
    if (node != nullptr)
        return (MdlNodeTypeWord(node) & (kTypePickOne | kTypePickMany | kTypeBoolean | kTypeNumeric | kTypeString)) != 0;
    if (d == nullptr || (d->side != nullptr && d->side->valueMap != nullptr)) return false;
    const DWORD kind = ItemKind(d->typeWord);
    return kind < 16 || kind > 47;  // a switch (kinds 16-47) without a node reads as 0 or 1
}

bool Holds(SettingsContext* ctx, const Condition& c) {
    if (c.item == 0) return true;
    const WORD value = static_cast<WORD>(CfgGetItemValue(ctx, c.item));
    for (BYTE i = 0; i < c.count; ++i)
        if (value == c.values[i]) return true;
    return false;
}

bool MediaTypeRuleHolds(SettingsContext* ctx, WORD key2) {
    for (const MediaTypeRow& row : kMediaTypeRows) {
        const PageEntry* page = CfgFindPage(ctx, static_cast<SHORT>(row.page));
        if (page == nullptr) continue;
        const ControlEntry* control = CfgFindControlByCtrlId(ctx, page, row.control);
        if (control == nullptr || control->nameKey != key2) continue;
        return CfgGetItemValue(ctx, row.setting) == 1;
    }
    return true;
}

// The logical value of the setting a name key names; 0 for a key without one.
LONG DecodedByKey(SettingsContext* ctx, WORD key) {
    const ItemDescriptor* d = CfgFindItemByKey(ctx, key);
    return d != nullptr ? static_cast<LONG>(CfgReadItemDecoded(ctx, d)) : 0;
}

bool SettingAvailable(SettingsContext* ctx, WORD setting) {
    const ModelNode* node = MdlGetItemNode(setting, ctx);
    return node == nullptr || MdlEvalNodeJudge(node, 0, ctx) == 0;
}

// Whether the line of a label (at this occurrence of the label) is shown.
bool LineShown(SettingsContext* ctx, WORD label, LONG occurrence, WORD key2) {
    for (const VisibilityRule& r : kRules) {
        if (label < r.firstLabel || label > r.lastLabel) continue;
        if (r.firstOccurrence != kEvery && (occurrence < r.firstOccurrence || occurrence > r.lastOccurrence))
            continue;
        if (!Holds(ctx, r.a) || !Holds(ctx, r.b)) return false;
    }
    if (label == kLabelMediaType && !MediaTypeRuleHolds(ctx, key2)) return false;
    if (label == kLabelJobMerge && StoIsCompanionInstalled(kCompanionJobBinder, ctx) != 1) return false;
    if (CfgTestFeatureBit(kFeatureBitIdentPlugin) && CfgIsFeatureEnabled(ctx, kFeatureIdentPlugin)) {
        for (const WORD l : kTintBlockLabels)
            if (l == label && CfgGetItemValue(ctx, zdmFunc2SelectTintBlockUI) != 0) return false;
    }
    for (const TextRule& r : kAvailableRules)
        if (r.label == label && !SettingAvailable(ctx, r.setting)) return false;
    return true;
}

// Whether the label's text setting is empty (its line then is an empty line).
bool TextSettingEmpty(SettingsContext* ctx, WORD label) {
    for (const TextRule& r : kTextRules) {
        if (r.label != label) continue;
        const ItemDescriptor* d = CfgFindItem(ctx, r.setting);
        if (d == nullptr || ItemSize(d->typeWord) >= kSummaryPlainChars) return true;
        WCHAR text[kSummaryPlainChars] = {};
        CfgGetItemString(ctx, d, text);
        return text[0] == 0;
    }
    return false;
}

// The text being built: never more than its capacity - 1 characters; what does not fit is cut.
class SummaryText {
public:
    SummaryText(WCHAR* buffer, DWORD size) : buffer_(buffer), size_(size) { buffer_[0] = 0; }
    void Append(const WCHAR* text) {
        for (; text != nullptr && *text != 0 && length_ + 1 < size_; ++text) buffer_[length_++] = *text;
        buffer_[length_] = 0;
    }
    void NewLine() { Append(u"\r\n"); }
    // A resource string, loaded with the room left.
    void AppendString(SettingsContext* ctx, UINT id) {
        const DWORD room = Room();
        if (room <= 1) return;
        CfgLoadResourceText(ctx, id, buffer_ + length_, static_cast<int>(room), TRUE);
        length_ += static_cast<DWORD>(std::char_traits<char16_t>::length(buffer_ + length_));
        buffer_[length_] = 0;
    }
    // The display text of the setting with that name key, cut to the room left.
    void AppendValue(SettingsContext* ctx, WORD key) {
        WCHAR value[kUiControlTextChars] = {};
        UiFormatItemValue(ctx, key, value, kUiControlTextChars);
        Append(value);
    }
    DWORD Room() const { return size_ - length_; }
    DWORD Length() const { return length_; }

private:
    WCHAR* buffer_;
    DWORD size_;
    DWORD length_ = 0;
};

// The installed options: their names, one a line.
void AppendInstalledOptions(SettingsContext* ctx, SummaryText& text) {
    const DWORD modelId = ctx->modelRecord != nullptr ? static_cast<DWORD>(ctx->modelRecord->machineId) : 0;
    for (const OptionRule* rule = UiGetOptionRuleTable(modelId); rule != nullptr && rule->key != 0; ++rule) {
        const bool installed =
            static_cast<LONG>(CfgGetItemDecoded(ctx, rule->setting)) == rule->value &&
            (rule->setting2 == 0 || static_cast<LONG>(CfgGetItemDecoded(ctx, rule->setting2)) == rule->value2);
        if (!installed) continue;
        text.AppendString(ctx, rule->key);
        text.NewLine();
    }
}

// The usable trays of the option dialog's tray list: name, paper, media and lock, a line each.
void AppendTrays(SettingsContext* ctx, SummaryText& text) {
    const PageEntry* page = CfgFindPage(ctx, static_cast<SHORT>(Page::QXD_IDD_DIALOG_OPTION));
    const ControlEntry* source =
        page != nullptr ? CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_OPTION_CHOICE_SOURCE) : nullptr;
    if (source == nullptr) return;
    const ModelNode* node = source->node != nullptr ? source->node : MdlFindNodeByNameKey(source->nameKey, ctx);
    for (const DWORD value : UiListNodeValueIds(node)) {
        if (UiGetControlHideState(ctx, node, value) != 0) continue;
        DWORD tray = 0;
        WORD display = 0;
        if (!UiFindTrayRow(static_cast<WORD>(value), &tray, &display) || display == 0) continue;
        const auto at = [tray](WORD first) { return static_cast<WORD>(first + tray); };
        text.AppendString(ctx, display);
        text.NewLine();
        text.AppendString(ctx, kTrayPaperCaption);
        text.AppendString(ctx, static_cast<UINT>(CfgGetItemDecoded(ctx, at(zdmTray1Paper))));
        text.NewLine();
        text.AppendString(ctx, kTrayMediaCaption);
        text.AppendString(ctx, static_cast<UINT>(CfgGetItemDecoded(ctx, at(zdmTray1Media))));
        text.NewLine();
        text.AppendString(ctx, kTrayLockCaption);
        text.AppendString(ctx, CfgGetItemValue(ctx, at(zdmTrayLock0)) != 0 ? kLockOnText : kLockOffText);
        text.NewLine();
    }
}

void BuildSummary(SettingsContext* ctx, const WORD* record, WORD words, SummaryText& text) {
    if (words <= kSummaryCountWord) return;
    const size_t listed = record[kSummaryCountWord];
    const size_t count = std::min(listed, (static_cast<size_t>(words) - kSummaryCountWord - 1) / kSummaryEntryWords);
    const WORD* entries = record + kSummaryCountWord + 1;
    std::map<WORD, LONG> occurrences;
    for (size_t w = 0; w < count; ++w) {
        const WORD* e = entries + w * kSummaryEntryWords;
        WORD label = e[0];
        const WORD key1 = e[1];
        const WORD key2 = e[2];
        const LONG occurrence = occurrences[label]++;
        if (!LineShown(ctx, label, occurrence, key2)) continue;
        const LONG v = key1 != 0 ? DecodedByKey(ctx, key1) : 1;
        const WORD shownKey = v == 1 && key2 != 0 ? key2 : key1;
        if (!ValueReadable(ctx, shownKey)) continue;
        if (label == kLabelInstalledOptions || label == kLabelTrays) {
            text.AppendString(ctx, label);
            text.NewLine();
            if (label == kLabelInstalledOptions)
                AppendInstalledOptions(ctx, text);
            else
                AppendTrays(ctx, text);
            continue;
        }
        if (label == kLabelPaperRegionMetric || label == kLabelPaperRegionInch)
            label = CfgIsInchRegion(ctx) ? kLabelPaperRegionInch : kLabelPaperRegionMetric;
        if (!TextSettingEmpty(ctx, label)) {
            text.AppendString(ctx, label);
            if (shownKey != 0) text.AppendValue(ctx, shownKey);
        }
        if (w + 1 == count) return;
        text.NewLine();
        if (kSummaryTextChars - text.Length() < kSummaryReserveChars) {
            text.Append(kCutOffMark);
            return;
        }
    }
}

// Every backslash followed by 'n' becomes CR LF (the text grows by nothing).
void BreakLines(WCHAR* text) {
    for (WCHAR* p = text; p[0] != 0; ++p)
        if (p[0] == u'\\' && p[1] == u'n') {
            p[0] = u'\r';
            p[1] = u'\n';
            ++p;
        }
}

}  // namespace

bool UiFindTrayRow(WORD value, DWORD* tray, WORD* display) {
    int count = 0;
    const TrayKeyRow* rows = CfgGetTrayKeyTable(&count);
    for (int i = 0; rows != nullptr && i < count && rows[i].modelValue != 0; ++i) {
        if (rows[i].modelValue != value) continue;
        if (tray != nullptr) *tray = rows[i].tray;
        // A tray value's id is also the id of the string that names the tray.
        if (display != nullptr) *display = rows[i].modelValue;
        return true;
    }
    return false;
}

void UiPaintSummaryText(SettingsContext* ctx, PageEntry* /*page*/, ControlEntry* entry) {
    if (ctx == nullptr || entry == nullptr || entry->window == nullptr) return;
    const WORD* record = UiGetKindRecord(entry, kRecordSummary);
    const DWORD size = record != nullptr ? kSummaryTextChars : kSummaryPlainChars;
    auto* current = static_cast<WCHAR*>(CfgAlloc(size * sizeof(WCHAR)));
    auto* next = static_cast<WCHAR*>(CfgAlloc(size * sizeof(WCHAR)));
    if (current != nullptr && next != nullptr) {
        if (record != nullptr) {
            SummaryText text(next, size);
            BuildSummary(ctx, record, entry->list->count, text);
        } else if (entry->item != nullptr && CfgItemTextFits(entry->item->typeWord, u"") &&
                   CfgGetItemAddress(ctx, entry->item) != nullptr && ItemSize(entry->item->typeWord) < size) {
            CfgGetItemString(ctx, entry->item, next);
        } else {
            // No text setting (or one whose field is longer than the buffer): the control's own text.
            GetWindowTextW(entry->window, next, static_cast<int>(size));
        }
        GetWindowTextW(entry->window, current, static_cast<int>(size));
        if ((GetWindowLongPtrW(entry->window, GWL_STYLE) & ES_MULTILINE) != 0) BreakLines(next);
        if (std::u16string_view(next) != std::u16string_view(current)) SetWindowTextW(entry->window, next);
    }
    CfgFreeBuffer(current);
    CfgFreeBuffer(next);
}

LONG UiStatusPageItemHandler(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM) {
    if (message == WM_PAINT && entry != nullptr && entry->controlId == Control::QXD_IDC_STATUS_LIST)
        UiPaintSummaryText(ctx, page, entry);
    return 0;
}

LONG UiSummaryItemHook(SettingsContext* ctx, void* message, void* /*data*/) {
    auto* m = static_cast<UiItemMessage*>(message);
    if (m == nullptr || m->page == nullptr || m->page->pageId != Page::QXD_IDD_DIALOG_STATUS) return 0;
    return UiStatusPageItemHandler(ctx, m->page, m->control, m->message, m->wParam);
}
