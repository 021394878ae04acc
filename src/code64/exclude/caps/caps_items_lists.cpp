// Capability handlers that write a list: values of a PJL option and their names, papers,
// the enabled choices of a setting, finishing, duplex and N-up lists (some listed under a
// temporary setting), watermark, fold, colour and authentication lists.
#include "caps/caps_handlers.h"

#include "api/api_checks.h"
#include "api/api_frame.h"
#include "caps/caps_table.h"
#include "model/node_queries.h"
#include "model/validity.h"
#include "qsvl/capabilities.h"
#include "qsvl/model_record.h"
#include "qsvl/settings.h"
#include "settings/setting_rules.h"
#include "settings/status_bytes.h"
#include "store/printer_data_lists.h"
#include "table_ids.h"

namespace {

// Collapses the check to 1 or 0 using the Judge test alone, with 0 as the value argument. Handlers
// that also need the item check pass their own flags to ApiIsControlAvailable.
LONG Avail(SettingsContext* ctx, WORD setting) { return ApiIsValueAvailable(ctx, setting, 0, kApiCheckJudge) ? 1 : 0; }
LONG Value(SettingsContext* ctx, WORD setting) { return static_cast<LONG>(CfgGetItemValue(ctx, setting)); }

// Companion software kinds of StoIsCompanionInstalled.
constexpr DWORD kCompanionJobBinder = 2;
constexpr DWORD kCompanionPreview = 8;

// Returns the lister's answer, not the number of slots written, so a 0 or -1 from the lister
// reaches the caller untouched and nothing is copied. The only new failure added here is a list
// that CapsWriteNames refuses, which becomes -1.
LONG WriteNames(SettingsContext*, BYTE* buffer, const std::vector<std::string>& names, LONG answer, DWORD id) {
    if (answer <= 0) return answer;
    const LONG written = CapsWriteNames(buffer, names, ApiCapsElementSize(id));
    return written < 0 ? -1 : answer;
}

// Codes of a setting with -1 turned into 0.
LONG CodesOrZero(SettingsContext* ctx, WORD setting, BYTE* buffer) {
    std::vector<DWORD> codes;
    // Only a failed listing becomes 0. A list that is built but does not fit the caller's buffer
    // still answers -1 from CapsWriteValues.
    if (ApiListEnabledValueCodes(ctx, &codes, setting) < 0) return 0;
    return CapsWriteValues(buffer, codes);
}

// zdmAdjustMode at 0 for the length of a scope when it was 1.
class AdjustModeOff {
public:
    // The old state is read before the body changes it. Any value other than 1 leaves was_ false,
    // and then neither the constructor nor the destructor writes the setting.
    explicit AdjustModeOff(SettingsContext* ctx) : ctx_(ctx), was_(CfgGetItemValue(ctx, Item::zdmAdjustMode) == 1) {
        if (was_) CfgSetItemValue(ctx, Item::zdmAdjustMode, 0);
    }
    // Runs on early returns too, so a handler may leave the block in the middle of a failed
    // listing and zdmAdjustMode is still back at 1.
    ~AdjustModeOff() {
        if (was_) CfgSetItemValue(ctx_, Item::zdmAdjustMode, 1);
    }
    // A copied scope would restore the setting a second time, possibly after later code had
    // changed it.
    AdjustModeOff(const AdjustModeOff&) = delete;
    AdjustModeOff& operator=(const AdjustModeOff&) = delete;

private:
    SettingsContext* ctx_;
    bool was_;
};

// A copy of the device mode taken for the length of a scope and copied back at its end.
class DevmodeSnapshot {
public:
    // The settings may be changed freely while this object lives, because the destructor copies
    // the whole device mode back. Values wanted afterwards must be kept in variables declared
    // outside its block.
    explicit DevmodeSnapshot(SettingsContext* ctx) : ctx_(ctx), copy_(ApiSnapshotDevmode(ctx)) {}
    ~DevmodeSnapshot() { ApiRestoreDevmode(ctx_, copy_, TRUE); }
    DevmodeSnapshot(const DevmodeSnapshot&) = delete;
    DevmodeSnapshot& operator=(const DevmodeSnapshot&) = delete;
    // Callers test this before changing any setting; a null copy means there is no state to go
    // back to, and they answer -1.
    explicit operator bool() const { return copy_ != nullptr; }

private:
    SettingsContext* ctx_;
    BYTE* copy_;
};

// Capability 276 answers neither 0 nor -1.
bool ColorMatchingOffered(SettingsContext* ctx) {
    constexpr DWORD kColorMatching = 276;
    // The null buffer makes this a pure question: only the returned value matters. Both 0 and -1
    // count as not offered, so callers need a single test.
    const LONG offered = ApiQueryCapsNested(ctx, kColorMatching, nullptr);
    return offered != 0 && offered != -1;
}

}  // namespace

LONG CapsPjlValues(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    std::vector<DWORD> values;
    const LONG n = ApiListOptionValues(ctx, &values, CapsRowSetting(id));
    // 0 (no values) and -1 (out of memory) pass through as they are, unlike in PjlValueCount,
    // where both become -1.
    return n <= 0 ? n : CapsWriteValues(buffer, values);
}

// Without a buffer a name list answers its count alone: the PJL values of the setting, or
// its enabled value codes (none counts as -1); no name is converted.
LONG PjlValueCount(SettingsContext* ctx, DWORD id) {
    std::vector<DWORD> values;
    const LONG n = ApiListOptionValues(ctx, &values, CapsRowSetting(id));
    return n <= 0 ? -1 : n;
}

LONG EnabledCodeCount(SettingsContext* ctx, DWORD id) {
    std::vector<DWORD> codes;
    const LONG n = ApiListEnabledValueCodes(ctx, &codes, CapsRowSetting(id));
    return n <= 0 ? -1 : n;
}

LONG CapsSourceNames(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    // The count query stops before any text is loaded, so it can succeed where the later call with
    // a buffer answers -1 because the names could not be built.
    if (buffer == nullptr) return PjlValueCount(ctx, id);
    std::vector<std::string> names;
    // The slot width comes from the capability's table row, and WriteNames looks it up again by
    // the same id, so names are cut and laid out to one size.
    const LONG n = ApiListOptionValueNames(ctx, &names, CapsRowSetting(id), ApiCapsElementSize(id), CapsListers::Bins);
    return WriteNames(ctx, buffer, names, n, id);
}

LONG CapsPjlNamesAllChoices(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    if (buffer == nullptr) return PjlValueCount(ctx, id);
    std::vector<std::string> names;
    const LONG n =
        ApiListOptionValueNames(ctx, &names, CapsRowSetting(id), ApiCapsElementSize(id), CapsListers::AllChoices);
    return WriteNames(ctx, buffer, names, n, id);
}

LONG CapsPjlNamesItemChoices(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    if (buffer == nullptr) return PjlValueCount(ctx, id);
    std::vector<std::string> names;
    const LONG n =
        ApiListOptionValueNames(ctx, &names, CapsRowSetting(id), ApiCapsElementSize(id), CapsListers::ItemChoices);
    return WriteNames(ctx, buffer, names, n, id);
}

LONG CapsPaperIds(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    std::vector<DWORD> ids;
    const LONG n = ApiWidenValueIds(ctx, &ids, CapsRowSetting(id), CapsListers::ItemChoices);
    return n <= 0 ? n : CapsWriteValues(buffer, ids);
}

LONG CapsPaperNames(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    std::vector<std::string> names;
    // There is no shortcut for a null buffer here: the names are converted even when only the
    // count is asked for, so a name that does not convert gives -1 in both cases.
    const LONG n = ApiConvertValueNames(ctx, &names, CapsRowSetting(id), ApiCapsElementSize(id), CapsListers::ItemChoices);
    return WriteNames(ctx, buffer, names, n, id);
}

LONG CapsPaperDimensions(SettingsContext* ctx, DWORD, BYTE* buffer) {
    // The first call, with null, yields only the count. That count sizes the array for the second
    // call, which must report the same number or the handler answers -1 and copies nothing.
    const LONG n = CfgListPaperDimensions(ctx, nullptr);
    if (n <= 0 || buffer == nullptr) return n;
    std::vector<CfgPaperDimension> pairs(static_cast<size_t>(n));
    if (CfgListPaperDimensions(ctx, pairs.data()) != n) return -1;
    return CapsWriteList(buffer, pairs.data(), n, sizeof(CfgPaperDimension));
}

LONG CapsPrintMethods(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    // The companion programs' status bytes are refreshed first, and stay so.
    CfgWriteJBInstalled(ctx, StoIsCompanionInstalled(kCompanionJobBinder, ctx) ? 1 : 0);
    // Both status bytes are written whether or not a buffer was given, so even a count query
    // changes them in the context.
    CfgWritePLInstalled(ctx, StoIsCompanionInstalled(kCompanionPreview, ctx) ? 1 : 0);
    std::vector<DWORD> codes;
    const LONG n = ApiListEnabledValueCodes(ctx, &codes, CapsRowSetting(id));
    return n <= 0 ? n : CapsWriteValues(buffer, codes);
}

LONG CapsCodes(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    std::vector<DWORD> codes;
    const LONG n = ApiListEnabledValueCodes(ctx, &codes, CapsRowSetting(id));
    return n <= 0 ? n : CapsWriteValues(buffer, codes);
}

LONG CapsEmulations(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    // A model of driver type 1 has no emulations to choose.
    constexpr LONG_PTR kDriverTypeWithoutEmulation = 1;
    // Without a model record the driver type is unknown and the list is built as usual. For type 1
    // the last error is set on the running query's session before -1 is returned.
    if (ctx->modelRecord != nullptr && ctx->modelRecord->driverType == kDriverTypeWithoutEmulation) {
        ApiSetLastError(CapsCall().session, kApiErrNoSuchCapability);
        return -1;
    }
    return CapsCodes(ctx, id, buffer);
}

LONG CapsResolutions(SettingsContext* ctx, DWORD, BYTE* buffer) {
    const LONG n = CfgListResolutionCodes(ctx, nullptr);
    if (n <= 0 || buffer == nullptr) return n;
    // Sized from the counting call above; the array is handed on only if the second call fills the
    // same number of codes.
    std::vector<DWORD> codes(static_cast<size_t>(n), 0);
    if (CfgListResolutionCodes(ctx, codes.data()) != n) return -1;
    return CapsWriteValues(buffer, codes);
}

LONG CapsMarkPaperTypes(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    constexpr DWORD kMarkPaperOffered = 23;
    if (ApiQueryCapsNested(ctx, kMarkPaperOffered, nullptr) == 0) return 0;
    const WORD setting = CapsRowSetting(id);
    std::vector<DWORD> values;
    if (Avail(ctx, setting)) {
        if (ApiListEnabledValueCodes(ctx, &values, setting) < 0) return -1;
        // The 0 goes last, after the enabled codes: codes 1 and 2 give the list 1, 2, 0. When the
        // setting is not available the fixed list 1, 0 is used instead.
        values.push_back(0);
    } else {
        values = {1, 0};
    }
    return CapsWriteValues(buffer, values);
}

LONG CapsColorModes(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    // The value appended when the model INI asks for it: colour chosen by the printer.
    constexpr DWORD kPrinterChoosesColor = 255;
    std::vector<DWORD> values;
    {
        // The inner block ends the override before the function bits are read and the list is
        // written, so those steps run with the caller's own zdmAdjustMode.
        AdjustModeOff off(ctx);
        if (ApiListEnabledValueCodes(ctx, &values, CapsRowSetting(id)) < 0) return 0;
    }
    // Appended after the enabled codes, so codes 1 and 2 become 1, 2, 255 and the count grows from
    // 2 to 3.
    if (ApiHasFunc1Bits(ctx, kApiFunc1Caps61Value255)) values.push_back(kPrinterChoosesColor);
    return CapsWriteValues(buffer, values);
}

LONG CapsFinishingPositions(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    // Staple positions follow capability 40, punch positions capability 41.
    constexpr DWORD kStapleValues = 40;
    constexpr DWORD kPunchValues = 41;
    const WORD setting = CapsRowSetting(id);
    // One handler serves both kinds of position and tells them apart by the row's setting:
    // anything other than zdmStapleType is gated by capability 41.
    const DWORD gate = setting == Item::zdmStapleType ? kStapleValues : kPunchValues;
    if (ApiQueryCapsNested(ctx, gate, nullptr) == 0) return 0;
    return CodesOrZero(ctx, setting, buffer);
}

LONG CapsCornerPositions(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    // The gate is a different setting from the one listed: zdmFunc2SelectEdgeCorner decides
    // whether there is a list, and the row's setting supplies its codes.
    if (!Avail(ctx, Item::zdmFunc2SelectEdgeCorner)) return 0;
    return CodesOrZero(ctx, CapsRowSetting(id), buffer);
}

LONG CapsWatermarkKinds(SettingsContext* ctx, DWORD, BYTE* buffer) {
    constexpr DWORD kWatermarkOffered = 31;
    constexpr LONG kOverlayKind = 3;
    constexpr LONG kTwoPlaneKind = 128;
    if (ApiQueryCapsNested(ctx, kWatermarkOffered, nullptr) == 0) return 0;
    std::vector<DWORD> values;
    // The answer keeps the order of the table; kinds are only left out, never moved. Kind 3 needs
    // the overlay button to be available, and kind 128 needs both a query level of at least 3 and
    // the model's function bit.
    for (const LONG kind : ApiWatermarkKindTable) {
        if (kind == kOverlayKind &&
            !ApiIsControlAvailable(ctx, Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_BUTTON_OVERLAY, kApiCheckJudge))
            continue;
        if (kind == kTwoPlaneKind && !(CapsCall().level >= 3 && ApiHasFunc1Bits(ctx, kApiFunc1Watermark128)))
            continue;
        values.push_back(static_cast<DWORD>(kind));
    }
    return CapsWriteValues(buffer, values);
}

LONG CapsFoldKinds(SettingsContext* ctx, DWORD, BYTE* buffer) {
    std::vector<DWORD> values = {0};
    // The list depends on the current value of the folding unit setting, so the count is 1 while
    // it is 0 and 4 for any other value.
    if (Value(ctx, Item::zdmOutputOption3TypeFoldingUnit) != 0) values = {0, 1, 2, 3};
    return CapsWriteValues(buffer, values);
}

LONG CapsTwoPlaneStampKinds(SettingsContext* ctx, DWORD, BYTE* buffer) {
    constexpr DWORD kShown = kApiCheckJudge | kApiCheckItem;
    std::vector<DWORD> values;
    // Each stamp dialog is checked on its own, so the list can be empty, 1, 2, or 1 and 2. An
    // empty list answers 0.
    if (ApiIsControlAvailable(ctx, Page::QXD_IDD_DIALOG_STAMP_CHAR, Control::QXD_IDC_STAMP_CHAR_CHOICE_2PLANEPRINT, kShown))
        values.push_back(1);
    if (ApiIsControlAvailable(ctx, Page::QXD_IDD_DIALOG_STAMP_IMAGE, Control::QXD_IDC_STAMP_IMAGE_CHOICE_2PLANEPRINT,
                              kShown))
        values.push_back(2);
    return CapsWriteValues(buffer, values);
}

LONG CapsAuthenticationModes(SettingsContext* ctx, DWORD, BYTE* buffer) {
    constexpr DWORD kAuthentication = 82;
    constexpr LONG kSecureAuthentication = 2;
    if (!Avail(ctx, Item::zdmPrnFuncAuthenticationMode)) return 0;
    std::vector<DWORD> values = {0, 1};
    // Mode 2 is added only when capability 82 answers exactly 2, giving 0, 1, 2; any other answer
    // leaves 0, 1.
    if (ApiQueryCapsNested(ctx, kAuthentication, nullptr) == kSecureAuthentication) values.push_back(2);
    return CapsWriteValues(buffer, values);
}

LONG CapsLoadShareModes(SettingsContext*, DWORD, BYTE* buffer) {
    std::vector<DWORD> values;
    // The context is not consulted: the table's available flags alone decide which groups are
    // listed, in table order.
    for (const ApiLoadShareModeRow& row : ApiLoadShareModeTable)
        if (row.available) values.push_back(static_cast<DWORD>(row.group));
    return CapsWriteValues(buffer, values);
}

namespace {

// The start of the duplex lists: none without duplex (capability 25 answers 0), else a
// leading 0 unless the duplex lock is on.
bool StartDuplexList(SettingsContext* ctx, std::vector<DWORD>* values) {
    constexpr DWORD kDuplexOffered = 25;
    if (ApiQueryCapsNested(ctx, kDuplexOffered, nullptr) == 0) return false;
    // Callers append their own values behind this 0, so it must be pushed before they list
    // anything. Both duplex questions are also answered here, before a caller changes settings
    // under a snapshot.
    if (!CfgIsDuplexLocked(ctx)) values->push_back(0);
    return true;
}

}  // namespace

LONG CapsDuplexBindings(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    std::vector<DWORD> values;
    if (!StartDuplexList(ctx, &values)) return 0;
    std::vector<DWORD> bindings;
    {
        DevmodeSnapshot snapshot(ctx);
        if (!snapshot) return -1;
        // The bindings are listed as if duplex were set to 1, whatever the user's current choice
        // is. The snapshot puts that choice back when the block ends.
        CfgSetItemValue(ctx, Item::zdmFuncSelectDuplex, 1);
        ApiListOptionValues(ctx, &bindings, CapsRowSetting(id));
    }
    // A failed or empty listing leaves bindings empty and adds nothing, so the answer may be just
    // the leading 0, or no values when duplex is locked.
    values.insert(values.end(), bindings.begin(), bindings.end());
    return CapsWriteValues(buffer, values);
}

LONG CapsDuplexTypes(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    std::vector<DWORD> values;
    if (!StartDuplexList(ctx, &values)) return 0;
    std::vector<DWORD> codes;
    if (ApiListEnabledValueCodes(ctx, &codes, CapsRowSetting(id)) > 0) values.insert(values.end(), codes.begin(), codes.end());
    return CapsWriteValues(buffer, values);
}

LONG CapsNupValues(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    // The post-processing kind whose N-up values are added to the PJL ones.
    constexpr LONG kPostKindBooklet = 9;
    const WORD setting = CapsRowSetting(id);
    std::vector<DWORD> values;
    LONG pjl = 0;
    {
        DevmodeSnapshot snapshot(ctx);
        if (!snapshot) return -1;
        // The PJL values are taken first, under the caller's own post-processing kind, because the
        // next step changes that kind.
        pjl = ApiListOptionValues(ctx, &values, setting);
        if (CfgIsValueAllowed(Item::zdmNUPPOSTKind, kPostKindBooklet, ctx) == 1) {
            CfgSetItemValue(ctx, Item::zdmNUPPOSTKind, kPostKindBooklet);
            std::vector<DWORD> codes;
            // These codes go behind the PJL values without removing repeats: PJL values 2, 4 and
            // codes 2, 8 give 2, 4, 2, 8.
            if (ApiListEnabledValueCodes(ctx, &codes, setting) > 0) values.insert(values.end(), codes.begin(), codes.end());
        }
    }
    // A failed PJL listing matters only if the second source added nothing either. If kind 9
    // supplied codes, they are written and the failure is dropped.
    if (values.empty()) return pjl < 0 ? -1 : 0;
    return CapsWriteValues(buffer, values);
}

LONG CapsNupByPostKind(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    const WORD setting = CapsRowSetting(id);
    std::vector<DWORD> values;
    // The lock is read before the snapshot block, while the caller's own kind is still set.
    if (!CfgIsNupKindLocked(ctx)) values.push_back(0);
    {
        DevmodeSnapshot snapshot(ctx);
        if (!snapshot) return -1;
        std::vector<DWORD> kinds;
        // The kinds are collected once, before the loop, because the loop overwrites the very
        // setting they are listed from.
        ApiListEnabledValueCodes(ctx, &kinds, Item::zdmNUPPOSTKind);
        for (DWORD k : kinds) {
            // Each kind replaces the previous one and only the end of the block restores the
            // original. With the kind unlocked, two kinds offering 2 and 2, 4 give 0, 2, 2, 4.
            CfgSetItemValue(ctx, Item::zdmNUPPOSTKind, k);
            std::vector<DWORD> codes;
            if (ApiListEnabledValueCodes(ctx, &codes, setting) > 0) values.insert(values.end(), codes.begin(), codes.end());
        }
    }
    return CapsWriteValues(buffer, values);
}

LONG CapsColorSelections(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    // The handler is called directly rather than through ApiQueryCapsNested, so no row tests or
    // gates are applied to this question.
    if (CapsColorPrinting(ctx, id, nullptr) == 0) return 0;
    return CapsPjlValues(ctx, id, buffer);
}

LONG CapsMappedValueNames(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    if (buffer == nullptr) return EnabledCodeCount(ctx, id);
    std::vector<std::string> names;
    // Mode 0 takes the texts from the string-id map. A choice without a mapped text keeps an empty
    // name, so the names stay in step with the codes.
    const LONG n = ApiListEnabledValueNames(ctx, &names, CapsRowSetting(id), ApiCapsElementSize(id), 0);
    return WriteNames(ctx, buffer, names, n, id);
}

LONG CapsTonerSaveLevels(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    constexpr DWORD kTonerSave = 274;
    // The answer also names the page to check: 1 is the print quality page and 2 the other
    // settings dialog. Everything else, -1 included, means there are no levels to list.
    const LONG page = ApiQueryCapsNested(ctx, kTonerSave, nullptr);
    if (page != 1 && page != 2) return 0;
    const WORD pageId = page == 1 ? Page::QXD_IDD_PRINTQUALITY : Page::QXD_IDD_DIALOG_USER_OTHERS;
    const WORD setting = CapsRowSetting(id);
    std::vector<DWORD> values;
    if (ApiIsOptionAvailableOnPage(ctx, setting, pageId)) {
        const LONG n = ApiListEnabledValueCodes(ctx, &values, setting);
        if (n <= 0) return n;
    } else {
        // When the page does not offer the setting, the list holds just its current value, so the
        // answer is 1 rather than 0.
        values.push_back(static_cast<DWORD>(Value(ctx, setting)));
    }
    return CapsWriteValues(buffer, values);
}

LONG CapsColorMatchingCodes(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    if (!ColorMatchingOffered(ctx)) return 0;
    return CodesOrZero(ctx, CapsRowSetting(id), buffer);
}

LONG CapsColorMatchingNames(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    if (!ColorMatchingOffered(ctx)) return 0;
    if (buffer == nullptr) {
        const LONG n = EnabledCodeCount(ctx, id);
        // Turns the helper's -1 back into 0, so the count query agrees with the path below, which
        // also answers 0 when no names can be listed.
        return n < 0 ? 0 : n;
    }
    std::vector<std::string> names;
    const LONG n = ApiListEnabledValueNames(ctx, &names, CapsRowSetting(id), ApiCapsElementSize(id), 1);
    if (n < 0) return 0;
    return WriteNames(ctx, buffer, names, n, id);
}

LONG CapsColorMatchingModes(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    // Colour-matching entries follow the enabled modes as 200 + their index.
    constexpr DWORD kFirstEntryValue = 200;
    std::vector<DWORD> values;
    {
        AdjustModeOff off(ctx);
        // A failed listing answers 0 at once and the colour-matching entries are not added on
        // their own. The early return still restores zdmAdjustMode.
        if (ApiListEnabledValueCodes(ctx, &values, CapsRowSetting(id)) < 0) return 0;
    }
    const LONG entries = ApiGetCmmCount(ctx);
    // Modes 0 and 1 with three entries give 0, 1, 200, 201, 202. CapsColorMatchingModeNames must
    // add its names in the same order, since callers pair the two lists by position.
    for (LONG i = 0; i < entries; ++i) values.push_back(kFirstEntryValue + static_cast<DWORD>(i));
    return CapsWriteValues(buffer, values);
}

LONG CapsColorMatchingModeNames(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    const size_t width = ApiCapsElementSize(id);
    std::vector<std::string> names;
    LONG answer = 0;
    {
        AdjustModeOff off(ctx);
        answer = ApiListEnabledValueNames(ctx, &names, CapsRowSetting(id), width, 1);
        // Gives up only when there are no names at all. A negative answer with some names in the
        // list goes on, so the slots can still be filled, but the final answer stays -1.
        if (answer < 0 && names.empty()) return 0;
    }
    const LONG entries = ApiGetCmmCount(ctx);
    for (LONG i = 0; i < entries; ++i) {
        // Zero-filled and exactly one slot wide; the length is then measured over at most width -
        // 1 bytes, which leaves room for the terminator.
        std::vector<char> text(width, '\0');
        if (!ApiLoadCmmEntry(ctx, i, text.data(), width)) {
            answer = -1;
            // An empty name holds the place of an entry that did not load, so later entries keep
            // their index. The whole call then answers -1, even though the remaining names are
            // still collected.
            names.emplace_back();
            continue;
        }
        names.emplace_back(text.data(), strnlen(text.data(), width - 1));
    }
    const LONG written = CapsWriteNames(buffer, names, width);
    // On success the count covers modes and entries together, 5 for two modes and three entries.
    // That is why the written count is returned and not answer, which counts the modes alone.
    return answer < 0 || written < 0 ? -1 : written;
}
