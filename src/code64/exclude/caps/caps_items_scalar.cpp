// Capability handlers that answer a value and write nothing (yes/no answers, ranges,
// limits and constants), and those that write one fixed pair of numbers.
#include "caps/caps_handlers.h"

#include "api/api_checks.h"
#include "model/judge_eval.h"
#include "model/node_queries.h"
#include "model/public_fields.h"
#include "qsvl/capabilities.h"
#include "qsvl/model_record.h"
#include "qsvl/settings.h"
#include "settings/setting_rules.h"
#include "settings/status_bytes.h"
#include "store/printer_data_lists.h"
#include "table_ids.h"

namespace {

constexpr DWORD kCheckJudge = kApiCheckJudge;
// Adds the item check to the judge check that Avail makes; CapsAvailShown is the handler that asks
// for both.
constexpr DWORD kCheckShown = kApiCheckJudge | kApiCheckItem;

LONG Avail(SettingsContext* ctx, WORD setting) { return ApiIsValueAvailable(ctx, setting, 0, kCheckJudge) ? 1 : 0; }
LONG Node(SettingsContext* ctx, WORD setting) { return MdlHasItemNode(ctx, setting) ? 1 : 0; }
LONG Value(SettingsContext* ctx, WORD setting) { return static_cast<LONG>(CfgGetItemValue(ctx, setting)); }

// Companion software kinds of StoIsCompanionInstalled.
constexpr DWORD kCompanionJobBinder = 2;

// The maximum or minimum of a setting's numeric record; false without one.
bool RangeEnd(SettingsContext* ctx, WORD setting, bool maximum, LONG* out) {
    const BYTE* numeric = CapsNumericRecord(ctx, setting);
    // On false, out is left untouched, so a caller must test the result before it uses the value.
    if (numeric == nullptr) return false;
    *out = ImgI32(numeric, maximum ? kNumericMax : kNumericMin);
    return true;
}

}  // namespace

// Any condition on such an id lies in its table row: PassesRowTests looks at the gate setting and
// the terminal-server flag first, and when either refuses, the query answers 0 without running
// this handler.
LONG CapsAlwaysOne(SettingsContext*, DWORD, BYTE*) { return 1; }

LONG CapsAvail(SettingsContext* ctx, DWORD id, BYTE*) { return Avail(ctx, CapsRowSetting(id)); }

LONG CapsAvailShown(SettingsContext* ctx, DWORD id, BYTE*) {
    return ApiIsValueAvailable(ctx, CapsRowSetting(id), 0, kCheckShown) ? 1 : 0;
}

LONG CapsNode(SettingsContext* ctx, DWORD id, BYTE*) { return Node(ctx, CapsRowSetting(id)); }

// Hands on the setting's value as it is, not folded to 1 or 0 as CapsHardDiskInstalled does.
LONG CapsMachineColor(SettingsContext* ctx, DWORD id, BYTE*) { return Value(ctx, CapsRowSetting(id)); }

// A machine type value other than 1 ends in 0 whatever the lock says. With value 1, an unlocked
// session answers 1, and a locked one answers 1 only when the lock information is 2.
LONG CapsColorPrinting(SettingsContext* ctx, DWORD, BYTE*) {
    if (Value(ctx, Item::zdmMachineTypeColor) != 1) return 0;
    if (CfgIsColorLocked(ctx)) return Value(ctx, Item::wdmLock008Info) == 2 ? 1 : 0;
    return 1;
}

LONG CapsLandscape(SettingsContext* ctx, DWORD, BYTE*) { return CfgGetLandscapeRotation(ctx) != 0 ? 1 : 0; }

LONG CapsMaxCopies(SettingsContext* ctx, DWORD, BYTE*) { return CfgGetMaxCopies(ctx); }

LONG CapsZoomOffered(SettingsContext* ctx, DWORD id, BYTE*) {
    std::vector<DWORD> codes;
    // A failed listing answers -1, on which ApiGetCapsItemAt leaves the general error set; an
    // empty list is no failure and falls through to 0.
    if (ApiListEnabledValueCodes(ctx, &codes, CapsRowSetting(id)) < 0) return -1;
    for (DWORD c : codes)
        if (c >= 1 && c <= 3) return 1;
    return 0;
}

LONG CapsCoverOffered(SettingsContext* ctx, DWORD id, BYTE*) {
    return Avail(ctx, CapsRowSetting(id)) && CfgModelOffersSort(ctx) ? 1 : 0;
}

LONG CapsMarkPaperOffered(SettingsContext* ctx, DWORD id, BYTE*) {
    if (!Avail(ctx, CapsRowSetting(id))) return 0;
    // Paper source 7 does not count as a source mark sheets can come from.
    constexpr DWORD kSourceNotForMarks = 7;
    std::vector<DWORD> sources;
    ApiListOptionValues(ctx, &sources, Item::dmDefaultSource);
    // Entries other than source 7 are counted, and two are needed: sources {1, 7} leave one and
    // answer 0, {1, 2, 7} leave two and answer 1.
    int others = 0;
    for (DWORD s : sources)
        if (s != kSourceNotForMarks) ++others;
    return others >= 2 ? 1 : 0;
}

LONG CapsDuplexOffered(SettingsContext* ctx, DWORD, BYTE*) {
    // A locked duplex setting answers 1 without the duplex unit being looked at.
    if (CfgIsDuplexLocked(ctx)) return 1;
    return CfgHasDuplexUnit(ctx) ? 1 : 0;
}

LONG CapsMarginMax(SettingsContext* ctx, DWORD id, BYTE*) {
    LONG v = 0;
    // The numeric record holds master units, so the limit is converted before it is answered; -1
    // means the setting has no numeric record.
    return RangeEnd(ctx, CapsRowSetting(id), true, &v) ? CapsMasterToTenthMm(v) : -1;
}

LONG CapsMarginMin(SettingsContext* ctx, DWORD id, BYTE*) {
    LONG v = 0;
    return RangeEnd(ctx, CapsRowSetting(id), false, &v) ? CapsMasterToTenthMm(v) : -1;
}

LONG CapsHasRange(SettingsContext* ctx, DWORD id, BYTE*) {
    return CapsNumericRecord(ctx, CapsRowSetting(id)) != nullptr ? 1 : 0;
}

// Colour adjustment ranges answer the low 16 bits, 65535 without a range.
LONG CapsRangeMax16(SettingsContext* ctx, DWORD id, BYTE*) {
    LONG v = 0;
    // Going through WORD drops the sign: a limit of -50 answers 65486, and a caller must read the
    // low 16 bits as signed to get -50 back. It also keeps a negative limit from coming out as -1,
    // which ApiGetCapsItemAt takes for a failure.
    return RangeEnd(ctx, CapsRowSetting(id), true, &v) ? static_cast<LONG>(static_cast<WORD>(v)) : 0xFFFF;
}

LONG CapsRangeMin16(SettingsContext* ctx, DWORD id, BYTE*) {
    LONG v = 0;
    return RangeEnd(ctx, CapsRowSetting(id), false, &v) ? static_cast<LONG>(static_cast<WORD>(v)) : 0xFFFF;
}

LONG CapsJobBinderInstalled(SettingsContext* ctx, DWORD, BYTE*) {
    return StoIsCompanionInstalled(kCompanionJobBinder, ctx) ? 1 : 0;
}

LONG CapsHardDiskInstalled(SettingsContext* ctx, DWORD id, BYTE*) { return Value(ctx, CapsRowSetting(id)) != 0 ? 1 : 0; }

LONG CapsFunc1Bit2(SettingsContext* ctx, DWORD, BYTE*) { return ApiHasFunc1Bits(ctx, kApiFunc1Caps57) ? 1 : 0; }

LONG CapsFunc1Bit9(SettingsContext* ctx, DWORD, BYTE*) {
    // The level is the one the running call was started with, so nested queries see the same
    // value. Below 15 the answer is 0 even if the model has the function bits.
    if (CapsCall().level < 15) return 0;
    return ApiHasFunc1Bits(ctx, kApiFunc1Caps118) ? 1 : 0;
}

// Strict comparison: level 9 answers 0, level 10 answers 1.
LONG CapsLevelAbove9(SettingsContext*, DWORD, BYTE*) { return CapsCall().level > 9 ? 1 : 0; }
LONG CapsLevelAbove12(SettingsContext*, DWORD, BYTE*) { return CapsCall().level > 12 ? 1 : 0; }

// Availability is tested on one setting and the limit is read from another. 0 means separation
// sheets are not available, -1 that they are but the cycle has no range.
LONG CapsSeparationCycleMax(SettingsContext* ctx, DWORD, BYTE*) {
    if (!Avail(ctx, Item::zdmExtOutput2SeparationSheet)) return 0;
    LONG v = 0;
    return RangeEnd(ctx, Item::zdmSeparationSheetCycle, true, &v) ? v : -1;
}

LONG CapsAuthentication(SettingsContext* ctx, DWORD, BYTE*) {
    if (!Avail(ctx, Item::zdmPrnFuncAuthenticationMode)) return 0;
    // The judge is evaluated first; a result of 1 rules out answer 2, and the secure-mode setting
    // is then not tested.
    if (MdlEvalJudgeByKey(NameKey::QXD_IDD_ADVANCED, 0, ctx) != 1 && Avail(ctx, Item::zdmPrnFuncAuthenticationSecureMode))
        return 2;
    return 1;
}

LONG CapsAuthenticationMode(SettingsContext* ctx, DWORD id, BYTE*) {
    const WORD setting = CapsRowSetting(id);
    // 0 stands both for an unavailable setting and for an available one whose value is 0.
    return Avail(ctx, setting) ? Value(ctx, setting) : 0;
}

LONG CapsTextLength(SettingsContext* ctx, DWORD id, BYTE*) {
    const ModelNode* node = ApiGetEffectiveNode(ctx, CapsRowSetting(id));
    if (node == nullptr) return 0;
    // The type is tested before the value data is read, because the maximum length field belongs
    // to string records; another kind of record would give unrelated bytes at that offset.
    if ((MdlNodeTypeWord(node) & kTypeKindMask) != kTypeString) return 0;
    const BYTE* record = MdlNodeValueData(node);
    return record != nullptr ? static_cast<LONG>(ImgU16(record, kStringMaxLength)) : 0;
}

LONG CapsSheetMediaTypes(SettingsContext* ctx, DWORD, BYTE*) {
    for (WORD s : {Item::zdmCoverMediaType, Item::zdmBackCoverMediaType, Item::zdmMPInputMediaType,
                   Item::zdmChapterMediaType, Item::zdmReverseCoverMediaType})
        if (Avail(ctx, s)) return 1;
    return 0;
}

LONG CapsChapterMax(SettingsContext* ctx, DWORD, BYTE*) {
    return Avail(ctx, Item::zdmFuncSelectChapter) ? Value(ctx, Item::wdmChapterMax) : 0;
}

LONG CapsMarginOverlap(SettingsContext* ctx, DWORD id, BYTE*) {
    // Both this setting and the row's own must be available for an answer of 1.
    if (!Avail(ctx, Item::zdmFunc2SelectEdgeCorner)) return 0;
    return Avail(ctx, CapsRowSetting(id));
}

LONG CapsFoldingUnit(SettingsContext* ctx, DWORD id, BYTE*) {
    if (!Avail(ctx, CapsRowSetting(id))) return 0;
    // An available folding setting is not enough: at least one of the three units must also have a
    // nonzero value.
    for (WORD unit : {Item::zdmOutputOption3TypeFoldingPunch, Item::zdmOutputOption3TypeFoldingFan,
                      Item::zdmOutputOption3TypeFoldingFolder})
        if (Value(ctx, unit) != 0) return 1;
    return 0;
}

LONG CapsTonerSave(SettingsContext* ctx, DWORD id, BYTE*) {
    const WORD setting = CapsRowSetting(id);
    // Order matters: an option available on both pages answers 1, since the print quality page is
    // asked first.
    if (ApiIsOptionAvailableOnPage(ctx, setting, Page::QXD_IDD_PRINTQUALITY)) return 1;
    if (ApiIsOptionAvailableOnPage(ctx, setting, Page::QXD_IDD_DIALOG_USER_OTHERS)) return 2;
    return 0;
}

LONG CapsColorMatching(SettingsContext* ctx, DWORD id, BYTE*) {
    const BYTE os = CfgGetOsKind(ctx);
    // On these two systems the answer is 0 even when the model has a node for the setting.
    if (os == kOsKindWin95 || os == kOsKindNt4) return 0;
    return Node(ctx, CapsRowSetting(id));
}

// ---- Pairs ----

// Largest (13) or smallest (14) paper: a u16 {width, length} in 0.1 mm, answered packed.
LONG CapsPaperExtent(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    constexpr DWORD kLargestPaper = 13;
    WORD pair[2] = {0, 0};
    const DWORD packed = CfgGetPaperExtent(ctx, pair, id == kLargestPaper ? kPaperExtentMaximum : kPaperExtentMinimum);
    // Both numbers go out as one 4-byte element, hence a count of 1 and not 2; this fits the Pair
    // shape, whose buffer need does not depend on the answer.
    if (CapsWriteList(buffer, pair, 1, sizeof pair) < 0) return -1;
    return static_cast<LONG>(packed);
}

// Zoom maxima (20) or minima (21): u16 {horizontal, vertical}; -1 when a range is missing.
LONG CapsZoomRange(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    constexpr DWORD kZoomMaxima = 20;
    WORD low[2] = {0, 0}, high[2] = {0, 0};
    // One call fills both ends, and the id picks one afterwards. A failure returns before the
    // buffer is touched.
    if (!CfgGetZoomRange(ctx, low, high)) return -1;
    const WORD* pair = id == kZoomMaxima ? high : low;
    if (CapsWriteList(buffer, pair, 1, 2 * sizeof(WORD)) < 0) return -1;
    // Vertical goes in the high word, horizontal in the low: {400, 200} answers 200 * 65536 + 400
    // = 13107600. The DWORD cast comes before the shift because a WORD would be promoted to signed
    // int, too small for a shifted value of 32768 or more.
    return static_cast<LONG>((static_cast<DWORD>(pair[1]) << 16) | pair[0]);
}

// Largest (124) or smallest (125) custom paper: u32 {width, length} in 0.1 mm.
LONG CapsCustomSizeLimit(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    constexpr DWORD kLargestCustom = 124;
    DWORD pair[2] = {0, 0};
    CfgGetCustomSizeLimit(ctx, pair, id == kLargestCustom ? 1 : 0);
    // Two 32-bit numbers cannot be packed into one LONG as CapsPaperExtent does, so the answer is
    // the result of the write and the sizes reach the caller only through the buffer, as one
    // 8-byte element.
    return CapsWriteList(buffer, pair, 1, sizeof pair);
}
