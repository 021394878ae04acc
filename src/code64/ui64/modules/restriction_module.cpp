// Restrictions (feature module 8). The restriction dialog only edits settings and raises the
// restrictions-changed flag; the page procedure applies the locks when a device page is
// applied and then raises events 59-62 here. The printer's section name is lent to stamp
// sections through a scoped guard (store/list_sections.h), so every way out of a load or
// save gives the printer's name back.
#include "modules/restriction_module.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "entry/ui_messages.h"
#include "model/judge_eval.h"
#include "modules/module_hooks.h"
#include "modules/settings_summary.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "session/feature_modules.h"
#include "settings/history.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "settings/page_table.h"
#include "settings/setting_rules.h"
#include "setup/scenario_files.h"
#include "setup/settings_files.h"
#include "sheet/change_cycle.h"
#include "sheet/control_values.h"
#include "sheet/frame_accessors.h"
#include "sheet/item_hooks.h"
#include "sheet/page_refresh.h"
#include "controls/control_kinds.h"
#include "controls/picture_kinds.h"
#include "store/ini_access.h"
#include "store/item_store.h"
#include "store/list_sections.h"
#include "store/settings_files.h"
#include "store/stamps.h"
#include "table_ids.h"

namespace {

// Index of this module's entry in the settings library's feature module table. Both the action
// hook and the event hook forward the codes they do not handle to that entry.
constexpr LONG kRow = 8;
constexpr int kTextChars = 1025;
// This size and the next one count the terminator and also dimension the wide buffers in
// LoadPresetTexts, so a name has room for 36 characters and a comment for 512.
constexpr DWORD kPresetNameBytes = 37;
constexpr DWORD kPresetCommentBytes = 513;
// Values 119 to 134 of zdmPresetNo stand for the user preset slots 0 to 15; subtracting the first
// value gives the slot, so 121 is slot 2.
constexpr LONG kUserPresetFirst = 119;
constexpr LONG kUserPresetLast = 134;
constexpr DWORD kSectionChars = 64;

// Edits of the restriction dialog that show a value to be locked: the edit, the work copy
// it shows and the setting whose value map decodes it.
struct LockedValueText {
    WORD control;
    WORD workCopy;
    WORD mappedSetting;
};
// The N-up edit is not listed because its text can run over several lines; UiFillLimitationNupText
// fills it separately.
constexpr LockedValueText kValueTexts[] = {
    {Control::QXD_IDC_LIMITATION_EDIT_SOURCETRAY, Item::wdmLock001Info, Item::dmDefaultSource},
    {Control::QXD_IDC_LIMITATION_EDIT_MEDIATYPE, Item::wdmLock002Info, Item::zdmMediaType},
    {Control::QXD_IDC_LIMITATION_EDIT_PRINT_TYPE, Item::wdmLock006Info, Item::zdmPrnMethod},
    {Control::QXD_IDC_LIMITATION_EDIT_COLOR, Item::wdmLock008Info, Item::dmColor},
};

// Keys that an exported preset file keeps for each lock bit, and those of a quality-set file.
struct LockKeys {
    WORD lockBit;
    // Unused places hold 0, which RemoveLockKeys skips; the duplex group, for instance, names two
    // fields and one 0.
    WORD fields[3];
};
constexpr LockKeys kPresetLockKeys[] = {
    {Item::zdmLock000InfoBitTray, {Item::dmDefaultSource, 0, 0}},
    {Item::zdmLock000InfoBitMedia, {Item::zdmMediaType, 0, 0}},
    {Item::zdmLock000InfoBitNupKind, {Item::zdmFuncSelectNup, Item::zdmNUPPOSTKind, Item::zdmNUPType}},
    {Item::zdmLock000InfoBitDuplex, {Item::zdmFuncSelectDuplex, Item::zdmDuplexType, 0}},
    {Item::zdmLock000InfoBitPrintType, {Item::zdmPrnMethod, 0, 0}},
    {Item::zdmLock001InfoBitColor, {Item::dmColor, 0, 0}},
};
constexpr LockKeys kQualityLockKeys[] = {
    {Item::zdmLock000InfoBitResolution, {Item::zdmDstResolutionBoth, Item::zdmDstResolutionW, Item::zdmDstResolutionH}},
};

// Print methods that are never remembered for the lock.
constexpr LONG kUnlockedPrintMethods[] = {2, 5, 7};

bool IsSet(SettingsContext* ctx, WORD id) { return CfgGetItemDecoded(ctx, id) != 0; }

LONG ValueOf(SettingsContext* ctx, WORD id) { return static_cast<LONG>(CfgGetItemDecoded(ctx, id)); }

// The resource text of a work copy's value decoded through another setting's value map.
std::u16string MappedValueText(SettingsContext* ctx, WORD workCopy, WORD mappedSetting) {
    // The work copy holds only a stored value, so the descriptor of the mapped setting has to
    // decode it into a string id. Without that descriptor the stored value itself is taken as the
    // id.
    const ItemDescriptor* map = CfgFindItem(ctx, mappedSetting);
    const ULONG_PTR stored = CfgGetItemValue(ctx, workCopy);
    const ULONG_PTR id = map != nullptr ? CfgDecodeItemValue(ctx, map, stored) : stored;
    WCHAR text[kTextChars] = {};
    // Resource string ids fit in 16 bits. An id of 0 or above 0xFFFF loads nothing, and the caller
    // then gets an empty text, which blanks the edit.
    if (id != 0 && id <= 0xFFFF) CfgLoadResourceText(ctx, static_cast<UINT>(id), text, kTextChars, TRUE);
    return text;
}

// Builds the section that holds the locked copy of stamp n: the stamp's own section name plus the
// lock suffix. Saving, restoring and deleting all go through here, so they agree on the name and
// leave the stamp's own section alone.
std::u16string StampSection(SettingsContext* ctx, LONG n) {
    WCHAR section[kSectionChars] = {};
    StoFormatStampSection(section, n, ctx);
    return std::u16string(section) + kUiLockSuffix;
}

// Current preset's name and comment (user presets only) into their 8-bit work settings.
void LoadPresetTexts(SettingsContext* ctx) {
    ItemDescriptor* name = CfgFindItem(ctx, Item::wdmPresetName);
    ItemDescriptor* comment = CfgFindItem(ctx, Item::wdmPresetComment);
    if (name == nullptr || comment == nullptr) return;
    const LONG preset = ValueOf(ctx, Item::zdmPresetNo);
    WCHAR nameText[kPresetNameBytes] = {};
    WCHAR commentText[kPresetCommentBytes] = {};
    // For a preset outside the user range both buffers stay empty, and the writes below then clear
    // the two settings instead of leaving the texts of an earlier preset. For value 121 the keys
    // are built for slot 2, with kind 1 for the name and kind 2 for the comment.
    if (preset >= kUserPresetFirst && preset <= kUserPresetLast) {
        LPCWSTR ini = CfgGetIniPath(ctx);
        const std::u16string section = CfgGetPrinterName(ctx);
        WCHAR key[32];
        StoFormatPresetKey(key, preset - kUserPresetFirst, 1);
        StoReadIniString(section.c_str(), key, u"", nameText, kPresetNameBytes, ini);
        StoFormatPresetKey(key, preset - kUserPresetFirst, 2);
        StoReadIniString(section.c_str(), key, u"", commentText, kPresetCommentBytes, ini);
    }
    CfgSetItemString(ctx, name, nameText);
    CfgSetItemString(ctx, comment, commentText);
}

// The restriction dialog's handling of its own controls and of OK.
LONG LimitationDialog(SettingsContext* ctx, const UiItemMessage& m) {
    PageEntry* page = m.page;
    HWND dialog = page->window;
    // Without a control the message belongs to the page itself: only initialisation and OK matter
    // here, and the rest is answered with 0 as not handled.
    if (m.control == nullptr) {
        if (m.message == WM_INITDIALOG) {
            UiFillLimitationTexts(ctx, dialog);
            return 0;
        }
        if (m.message == WM_COMMAND && LOWORD(m.wParam) == IDOK) {
            // Answering 1 when the user declines claims the OK command, so neither the resolution
            // copy nor the changed flag below is set.
            if (UiMessageBoxOkCancel(ctx, dialog, kUiMsgConfirmRestrictions) != IDOK) return 1;
            // The value is decoded from one setting and encoded again for the other, so each
            // setting's own value map is respected. It is done before the flag is raised, so
            // whoever sees the flag finds the copy up to date.
            CfgSetItemEncoded(ctx, Item::wdmLock007Info, CfgGetItemDecoded(ctx, Item::zdmLockDstResolutionBoth));
            ctx->work->frame.lockDataChanged = 1;
            return 0;
        }
        return 0;
    }
    if (m.message != WM_COMMAND || HIWORD(m.wParam) != BN_CLICKED) return 0;
    ControlEntry* entry = m.control;
    if (LOWORD(m.wParam) != entry->controlId || entry->window == nullptr) return 0;
    // This is the state as the click arrives, before the control's kind has processed it. Only the
    // all-kinds case uses it; the resolution case reads the box again after dispatching.
    const bool ticked = SendMessageW(entry->window, BM_GETCHECK, 0, 0) == BST_CHECKED;
    switch (entry->controlId) {
        case Control::QXD_IDC_LIMITATION_CHOICE_RESOLUTION:
            // The box is read after its kind took the click: its state then is the one shown.
            UiDispatchControlCommand(ctx, page, entry, m.wParam, m.lParam);
            CfgSetItemEncoded(ctx, Item::zdmLock000InfoBitResolution,
                              SendMessageW(entry->window, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0);
            // The click was already dispatched above, so it is reported as handled.
            return 1;
        case Control::QXD_IDC_LIMITATION_CHOICE_NUP_ALL_EFFECTIVELY: {
            // The box's bound setting (the all-kinds bit); that bit itself should none be bound.
            const LONG before = entry->item != nullptr ? static_cast<LONG>(CfgReadItemDecoded(ctx, entry->item))
                                                       : ValueOf(ctx, Item::zdmLock000InfoBitNupKindAll);
            // The old value must be read before the dispatch, which may change the bound setting.
            // If box and setting already agree there is nothing to toggle, and the click is left
            // to the normal handling. With an old value of 0 and a ticked box, the code goes on
            // and stores 1.
            if (ticked == (before != 0)) return 0;
            UiDispatchControlCommand(ctx, page, entry, m.wParam, m.lParam);
            // Writes the opposite of the value read before the dispatch, so the bit ends up right
            // whether or not the dispatch changed it. The text is filled afterwards because it
            // depends on this bit.
            CfgSetItemEncoded(ctx, Item::zdmLock000InfoBitNupKindAll, before == 0 ? 1 : 0);
            UiFillLimitationNupText(ctx, dialog);
            UiRefreshPage(ctx, page, 0);
            return 1;
        }
        case Control::QXD_IDC_LIMITATION_BUTTON_DEFAULT:
            // The button's own command runs first, since the N-up text and the page refresh must
            // show the settings it leaves behind.
            UiDispatchControlCommand(ctx, page, entry, m.wParam, m.lParam);
            UiFillLimitationNupText(ctx, dialog);
            UiRefreshPage(ctx, page, 0);
            return 1;
        default: return 0;
    }
}

// Keys "<field>Lock" of the locked settings removed from one exported file.
void RemoveLockKeys(SettingsContext* ctx, LPCWSTR file, LPCWSTR section, const LockKeys* groups, size_t count) {
    for (size_t g = 0; g < count; ++g) {
        // Only groups whose lock bit is set at this moment are touched; the keys of unlocked
        // settings stay in the file.
        if (!IsSet(ctx, groups[g].lockBit)) continue;
        for (WORD field : groups[g].fields) {
            LPCWSTR name = field != 0 ? CfgGetItemFieldName(ctx, field) : nullptr;
            if (name == nullptr) continue;
            const std::u16string key = std::u16string(name) + kUiLockSuffix;
            // A null value makes the profile call delete the key rather than write an empty one.
            WritePrivateProfileStringW(section, key.c_str(), nullptr, file);
        }
    }
}

}  // namespace

// Derives the path of one exported entry from the main file's path by replacing characters in
// place, so the length never changes. A main path ending in 0001230.abc with index 11 gives
// 000123B.vsd; for a quality set the extension becomes vsq and the six digits also pass through
// UiIncrementBase36Name.
BOOL UiFormatScenarioEntryName(LPCWSTR mainPath, LONG index, BOOL quality, WCHAR* out, DWORD size) {
    if (out == nullptr || size == 0) return FALSE;
    // Cleared before the remaining checks, so a refused call leaves an empty string in the buffer.
    out[0] = 0;
    if (mainPath == nullptr || index < 0 || index >= static_cast<LONG>(kMaxScenarioEntries)) return FALSE;
    std::u16string name(mainPath);
    const size_t length = name.size();
    // Six digits, the entry character, the dot and a three-letter extension.
    constexpr size_t kTail = kTimeCodeDigits + 5;
    // The length test must come first: it keeps the subtractions from the unsigned length from
    // wrapping around. The last test reserves room for the terminator.
    if (length < kTail || name[length - 4] != u'.' || length + 1 > size) return FALSE;
    // Indexes 0 to 9 become digits and higher ones capital letters, so 9 gives 9 and 10 gives A.
    name[length - 5] = static_cast<WCHAR>(index < 10 ? u'0' + index : u'A' + (index - 10));
    name.replace(length - 3, 3, quality ? u"vsq" : u"vsd");
    if (quality) {
        // The extra element stays zero and terminates the digits, because copy adds no terminator.
        WCHAR digits[kTimeCodeDigits + 1] = {};
        name.copy(digits, kTimeCodeDigits, length - kTail);
        UiIncrementBase36Name(digits);
        name.replace(length - kTail, kTimeCodeDigits, digits);
    }
    name.copy(out, length);
    out[length] = 0;
    return TRUE;
}

// Shows either a list or a single value. With the all-kinds bit set, it lists the texts of the
// values the edit page's N-up control currently offers, one per line; otherwise it shows the one
// value held in the work copy.
void UiFillLimitationNupText(SettingsContext* ctx, HWND dialog) {
    if (ctx == nullptr || ctx->work == nullptr || dialog == nullptr) return;
    std::u16string text;
    if (IsSet(ctx, Item::zdmLock000InfoBitNupKindAll)) {
        PageEntry* edit = CfgFindPage(ctx, static_cast<SHORT>(Page::QXD_IDD_EDIT));
        ControlEntry* kinds = edit != nullptr ? CfgFindControlByCtrlId(ctx, edit, Control::QXD_IDC_EDIT_CHOICE_NUP_KIND)
                                              : nullptr;
        const ModelNode* node = kinds != nullptr ? kinds->node : nullptr;
        // The control may have no node attached, in which case the node is looked up by the
        // control's name key.
        if (node == nullptr && kinds != nullptr) node = UiGetNodeByNameKey(ctx, static_cast<DWORD>(kinds->nameKey));
        for (const DWORD value : UiListNodeValueIds(node)) {
            // A value is listed only when its judge evaluates to 0 under the current settings.
            if (MdlEvalNodeJudge(node, static_cast<WORD>(value), ctx) != 0) continue;
            WCHAR line[kTextChars] = {};
            CfgLoadResourceText(ctx, value, line, kTextChars, TRUE);
            // The break goes before every line but the first, so the text does not end with an
            // empty line.
            if (!text.empty()) text += u"\r\n";
            text += line;
        }
        // Cuts the joined text to 1024 characters, the same limit a single text has in its buffer.
        if (text.size() >= static_cast<size_t>(kTextChars)) text.resize(kTextChars - 1);
    } else {
        text = MappedValueText(ctx, Item::wdmLock003Info, Item::zdmNUPPOSTKind);
    }
    SetDlgItemTextW(dialog, Control::QXD_IDC_LIMITATION_EDIT_NUP, text.c_str());
}

void UiFillLimitationTexts(SettingsContext* ctx, HWND dialog) {
    if (ctx == nullptr || ctx->work == nullptr || dialog == nullptr) return;
    for (const LockedValueText& row : kValueTexts)
        SetDlgItemTextW(dialog, row.control, MappedValueText(ctx, row.workCopy, row.mappedSetting).c_str());
    UiFillLimitationNupText(ctx, dialog);
    LoadPresetTexts(ctx);
}

void UiRestoreLockedStamp(SettingsContext* ctx, LONG n) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    // Declared outside the block because the guard is given a pointer into this string, which
    // therefore has to outlive it.
    const std::u16string section = StampSection(ctx, n);
    {
        PrinterSectionScope scope(ctx, section.c_str());
        UiLoadSettingsFile(ctx->printer, CfgGetIniPath(ctx), SF_STAMP, ctx);
    }
    // Set after the load, so that an id read from the section cannot replace the number of the
    // stamp asked for.
    CfgSetItemEncoded(ctx, Item::zdmWmID, static_cast<ULONG_PTR>(n));
}

void UiReloadPrinterDefaults(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->devmode == nullptr) return;
    // Loading the default devmode may overwrite these two settings, so their stored values are
    // taken first and put back right after it, before the later steps run. They are read and
    // written undecoded, so no value map alters them.
    const ULONG_PTR biDirect = CfgGetItemValue(ctx, Item::zdmBiDirect);
    const ULONG_PTR bidiFunc = CfgGetItemValue(ctx, Item::zdmBidiFunc);
    StoLoadPrinterDefaultDevmode(ctx);
    CfgSetItemValue(ctx, Item::zdmBiDirect, biDirect);
    CfgSetItemValue(ctx, Item::zdmBidiFunc, bidiFunc);
    StoLoadPrinterDataSettings(ctx->printer, 1, ctx);
    UiSetPropertyType(ctx);
    CfgApplyDevmode(ctx, nullptr, kUiReloadDefaultsApplyFlags);
}

void UiSaveLockedStamps(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    // Each stamp loaded below replaces the current settings, so this guard is created before the
    // loop and lasts until the function returns.
    CfgDevmodeHistoryScope keep(ctx);
    const LONG count = StoReadStampCount(ctx);
    for (LONG i = 0; i < count; ++i) {
        // A stamp that does not load has nothing to keep: saving would file the settings of
        // the stamp before it under this stamp's locked copy.
        if (!StoLoadStamp(ctx, i)) continue;
        // Set between load and save, so the locked copy is filed with its own stamp number.
        CfgSetItemEncoded(ctx, Item::zdmWmID, static_cast<ULONG_PTR>(i));
        const std::u16string section = StampSection(ctx, i);
        // The guard starts only after the stamp has been loaded under the printer's own section
        // name, and ends with each pass, so the next load finds that name again. The section
        // string is declared before it and so outlives it.
        PrinterSectionScope scope(ctx, section.c_str());
        StoSaveSettingsFile(ctx->printer, CfgGetIniPath(ctx), SF_STAMP, ctx);
    }
}

void UiDeleteLockedStamps(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    LPCWSTR ini = CfgGetIniPath(ctx);
    const LONG count = StoReadStampCount(ctx);
    // With both key and value null the profile call removes the whole section.
    for (LONG i = 0; i < count; ++i) WritePrivateProfileStringW(StampSection(ctx, i).c_str(), nullptr, nullptr, ini);
}

void UiRemoveExportedLockKeys(SettingsContext* ctx, LPCWSTR mainPath, BOOL quality) {
    if (ctx == nullptr || ctx->work == nullptr || mainPath == nullptr) return;
    const LONG count = quality ? StoReadQualityCount(ctx) : StoReadPresetCount(ctx);
    const std::u16string section = CfgGetLanguageCode(ctx);
    for (LONG i = 0; i < count; ++i) {
        WCHAR file[MAX_PATH + 1] = {};
        // The loop can stop at the first refusal: it comes either from the path, which is the same
        // for each entry, or from an index that is too high, and later indexes would be higher
        // still.
        if (!UiFormatScenarioEntryName(mainPath, i, quality, file, MAX_PATH + 1)) break;
        if (quality)
            RemoveLockKeys(ctx, file, section.c_str(), kQualityLockKeys, std::size(kQualityLockKeys));
        else
            RemoveLockKeys(ctx, file, section.c_str(), kPresetLockKeys, std::size(kPresetLockKeys));
    }
}

LONG UiLimitationActionHook(SettingsContext* ctx, WORD code, void* data) {
    if (ctx == nullptr || ctx->work == nullptr) return 0;
    if (code >= kUiActionRestoreStampFirst && code <= kUiActionRestoreStampLast) {
        // When the defaults are not locked the code is reported as not handled, and no stamp is
        // loaded.
        if (!CfgIsDefaultLocked(ctx)) return 0;
        // The distance from the first code is the stamp number, so the first code plus 2 restores
        // stamp 2.
        UiRestoreLockedStamp(ctx, code - kUiActionRestoreStampFirst);
        return 1;
    }
    if (code == kUiActionReloadDefaults) {
        UiReloadPrinterDefaults(ctx);
        return 1;
    }
    if (code == kUiActionRememberPrintMethod) {
        // The job type as stored (1 normal, 5 job merge, ...), not its display value.
        const auto method = static_cast<LONG>(CfgGetItemValue(ctx, Item::zdmPrnMethod));
        if (std::find(std::begin(kUnlockedPrintMethods), std::end(kUnlockedPrintMethods), method) ==
            std::end(kUnlockedPrintMethods))
            CfgSetItemValue(ctx, Item::zdmLockPrnMethod, static_cast<ULONG_PTR>(method));
        // Excluded methods are also reported as handled: a stored method of 5 leaves the
        // remembered one as it was, while 1 replaces it.
        return 1;
    }
    // 312 and the lock ids: the settings library mirrors and restores the locked values.
    return CfgGetLibraryFeatureModuleTable()[kRow].itemHook(ctx, code, data);
}

LONG UiLimitationItemHook(SettingsContext* ctx, void* message, void* /*data*/) {
    if (ctx == nullptr || ctx->work == nullptr || message == nullptr) return 0;
    const UiItemMessage& m = *static_cast<const UiItemMessage*>(message);
    if (m.page == nullptr) return 0;
    // The restriction dialog's handler uses the page window without testing it, so messages that
    // arrive while there is no window are dropped here.
    if (m.page->pageId == Page::QXD_IDD_DIALOG_LIMITATION) return m.page->window != nullptr ? LimitationDialog(ctx, m) : 0;
    if (m.page->pageId == Page::QXD_IDD_DIALOG_LIMITATION_STATUS && m.control != nullptr &&
        m.control->controlId == Control::QXD_IDC_LIMITATION_STATUS_EDIT_LIST && m.message == WM_PAINT)
        UiPaintSummaryText(ctx, m.page, m.control);  // the painting goes on
    return 0;
}

LONG UiLimitationEventHook(SettingsContext* ctx, LONG event, void* param, void* data) {
    // The two lock events keep the locked stamp copies in step with the lock: storing the defaults
    // writes the copies and switching the lock off deletes them. The two scenario events remove
    // lock keys from the files just exported, and are reported as handled even without a
    // parameter.
    switch (event) {
        case kUiEventLockDefaultsStored: UiSaveLockedStamps(ctx); return 1;
        case kUiEventLockDefaultsOff: UiDeleteLockedStamps(ctx); return 1;
        case kEventScenarioPresetsWritten:
        case kEventScenarioQualityWritten:
            if (param != nullptr)
                UiRemoveExportedLockKeys(ctx, static_cast<const ScenarioEvent*>(param)->mainPath,
                                         event == kEventScenarioQualityWritten ? TRUE : FALSE);
            return 1;
        default:
            // 59 and 60: the library forces the locks into the preset and quality-set files.
            return CfgGetLibraryFeatureModuleTable()[kRow].eventHook(ctx, event, param, data);
    }
}
