// The PerFieldRuleTable: 600 rows (ItemIds 35-615, 647, 679-696). The rules below
// name the rows that carry a callback, with their defaults in stored form; every other
// row has no callback and a default of 0. The full table is laid out at compile time.
#include <array>

#include "session/per_field_rules.h"

namespace {

struct RuleRange {
    WORD first;
    WORD last;
    PerFieldCallback callback;
    LONG defaultValue;
};

constexpr RuleRange kRuleRanges[] = {
    {35, 35, CfgRuleMachineId, 0},            // zdmMachineID
    {36, 36, CfgRuleInDomain, 1},             // zdmUIModeChange
    {37, 37, CfgRulePresetNo, 0},             // zdmPresetNo
    {38, 38, CfgRuleResolution, 600},         // zdmDstResolutionW
    {39, 39, CfgRuleResolution, 600},         // zdmDstResolutionH
    {46, 46, CfgRuleOutPaperSize, 1024},      // zdmOutPaperSize
    {53, 53, CfgRuleKeepAny, 0},              // zdmOutputTrayID
    {54, 54, CfgRuleInDomain, 1},             // zdmMediaType
    {55, 60, CfgRuleFlagDefault, 0},          // zdmFuncSelectScale ... zdmFuncSelectWaterMark
    {61, 61, CfgRuleFlagDefault, 1},          // zdmFuncSelectSort
    {62, 69, CfgRuleFlagDefault, 0},          // zdmFuncSelectPunch ... zdmFuncSelectChapter
    {87, 87, CfgRuleInDomain, 2},             // zdmScaleType
    {88, 88, CfgRuleInDomain, 0},             // zdmScaleCentering
    {89, 90, CfgRuleInRange, 100},            // zdmScaleH, zdmScaleV
    {91, 93, CfgRuleInDomain, 1},             // zdmNUPPOSTKind, zdmNUPType, zdmNUPLine
    {94, 94, CfgRuleInDomain, 3},             // zdmDuplexType
    {95, 95, CfgRuleInDomain, 1},             // zdmShiftDir
    {98, 99, CfgRuleMargin, 0},               // zdmMarginOdd, zdmMarginEven
    {100, 107, CfgRuleFlagDefault, 0},        // zdmHFFuncSelectDate ... zdmHFFuncSelect7
    {108, 108, CfgRuleInDomain, 2},           // zdmHFDatePosi
    {109, 109, CfgRuleInDomain, 4},           // zdmHFDateForm
    {110, 110, CfgRuleInDomain, 6},           // zdmHFPagePosi
    {111, 111, CfgRuleInDomain, 0},           // zdmHFPageForm
    {112, 112, CfgRuleInDomain, 5},           // zdmHFStrPosi
    {113, 113, CfgRuleInDomain, 0},           // zdmHFStrForm
    {116, 116, CfgRuleInRange, 10},           // zdmHFFontPoint
    {117, 117, CfgRuleInDomain, 1},           // zdmWmKind
    {118, 118, CfgRuleNoChange, 0},           // zdmWmID
    {119, 119, CfgRuleInDomain, 2},           // zdmSortType
    {120, 122, CfgRuleInDomain, 0},           // zdmPunchType, zdmStapleType, zdmMarkPaperType
    {123, 123, CfgRuleInputTray, 7},          // zdmMPInputTray
    {124, 124, CfgRuleInDomain, 0},           // zdmCoverType
    {125, 125, CfgRuleInputTray, 7},          // zdmCoverInputTray
    {126, 126, CfgRuleInDomain, 0},           // zdmBackCoverType
    {127, 127, CfgRuleInputTray, 7},          // zdmBackCoverInputTray
    {128, 131, CfgRuleInDomain, 0},           // zdmAdjustMode, zdmAdjustObject, zdmColorMatching, zdmICMType
    {132, 133, CfgRuleInDomain, 1},           // zdmICMIntent, zdmColorMatchingMode
    {134, 136, CfgRuleInDomain, 0},           // zdmColorMode, zdmCharBlack, zdmAutoCorrectPhoto
    {137, 137, CfgRuleInDomain, 257},         // zdmDitherType
    {138, 143, CfgRuleInRange, 0},            // zdmBrightness ... zdmColorBalanceB
    {144, 144, CfgRuleFlagDefault, 1},        // zdmPlaneUseCMYKCyan
    {145, 145, CfgRuleFlagDefault, 2},        // zdmPlaneUseCMYKMagenta
    {146, 146, CfgRuleFlagDefault, 4},        // zdmPlaneUseCMYKYellow
    {147, 147, CfgRuleFlagDefault, 8},        // zdmPlaneUseCMYKBlack
    {169, 169, CfgRuleLanguage, 0},           // zdmLanguageID
    {170, 170, CfgRuleDisplayLanguage, 0},    // zdmDspLanguageID
    {171, 171, CfgRuleInDomainModelDefault, 0},  // zdmDspUnit
    {172, 172, CfgRuleNoChange, 0},           // zdmLocaleID
    {173, 173, CfgRuleInDomainModelDefault, 0},  // zdmExtPrintArea
    {174, 177, CfgRuleInDomain, 0},           // zdmImagePrint, zdmColorProcess, zdmUseUserMacro, zdmPrintMacro
    {178, 178, CfgRuleInDomain, 18},          // zdmBalanceMacro
    {179, 179, CfgRuleInDomain, 32},          // zdmUserPrintMacro
    {180, 180, CfgRuleInDomain, 1},           // zdmTTFont
    {181, 181, CfgRuleInDomain, 0},           // zdmResBorder
    {182, 182, CfgRuleInDomain, 1},           // zdmSmoothing
    {183, 184, CfgRuleFlagDefault, 0},        // zdmExtOutputDirection, zdmExtOutputOrderly
    {199, 200, CfgRuleInDomain, 0},           // zdmCosmeticLine, zdmTonerSave
    {201, 201, CfgRuleInDomain, 255},         // zdmEmulation
    {202, 202, CfgRuleNoChange, 0},           // zdmUserID
    {207, 207, CfgRuleNoChange, 0},           // zdmJOBPassword
    {209, 209, CfgRuleInDomain, 0},           // zdmPrnMethod
    {211, 211, CfgRuleFlagDefault, 1},        // zdmActionSecurity
    {212, 212, CfgRuleFlagDefault, 2},        // zdmActionProof
    {213, 213, CfgRuleFlagDefault, 4},        // zdmActionStored
    {214, 214, CfgRuleFlagDefault, 8},        // zdmActionStoredPrn
    {215, 215, CfgRuleFlagDefault, 16},       // zdmActionMarge
    {216, 216, CfgRuleFlagDefault, 32},       // zdmActionRemote
    {217, 217, CfgRuleFlagDefault, 64},       // zdmActionOverlay
    {227, 229, CfgRuleInDomain, 0},           // zdmLoadShare, zdmRemotePrint, zdmAddressType
    {231, 231, CfgRuleNoChange, 0},           // zdmTelNo
    {232, 232, CfgRuleInDomain, 1},           // zdmTelLine
    {233, 233, CfgRuleFlagDefault, 16},       // zdmQSVLVer
    {242, 243, CfgRuleInDomain, 0},           // zdmDriverType, zdmAPIUseFlag
    {398, 398, CfgRuleInDomain, 0},           // zdmPassMode
    {399, 402, CfgRuleInRange, 5},            // zdmGammaC ... zdmGammaK
    {404, 407, CfgRuleInDomain, 1},           // cover, back cover, multi-purpose input, chapter media types
    {411, 411, CfgRuleInRange, 1},            // zdmSeparationSheetCycle
    {445, 445, CfgRuleWriteDefault, 2},       // zdmSkipCount
    {446, 446, CfgRuleWriteDefault, 3},       // zdmPrintSpeed
    {512, 512, CfgRuleWriteDefault, 0},       // zdmCopyProtectColor
    {513, 513, CfgRuleWriteDefault, 3},       // zdmCopyProtectDensity
    {514, 520, CfgRuleWriteDefault, 0},       // zdmCopyProtectFuncSelectSwitchPattern ... Reverse
    {522, 523, CfgRuleWriteDefault, 0},       // zdmCopyProtectTileMask, zdmCopyProtectPosi
    {526, 526, CfgRuleWriteDefault, 0},       // zdmCopyProtectFontStyle
    {527, 527, CfgRuleWriteDefault, 100},     // zdmCopyProtectFontPoint
    {528, 531, CfgRuleWriteDefault, 0},       // angle, line pitch, zdmFunc2SelectJobComplete, zdmFunc2SelectJobErr
    {562, 563, CfgRuleWriteDefault, 0},       // zdmSupportFunc2SelectJobComplete, zdmSupportFunc2SelectJobErr
    {600, 600, CfgRuleWriteDefault, 0},       // zdmDitherEDType
    {602, 603, CfgRuleWriteDefault, 1},       // zdmRotationMode, zdmTonerSaveDensityType
    {611, 611, CfgRuleWriteDefault, 1027},    // zdmPaperFitType
    {612, 612, CfgRuleWriteDefault, 1},       // zdmSpoolType
    {679, 679, CfgRuleWriteDefault, 3},       // zdmNupLayout
    {680, 680, CfgRuleWriteDefault, 2},       // zdmBookLayout
    {687, 688, CfgRuleWriteDefault, 1},       // zdmGroupMediaType, zdmPrintMode
    {689, 689, CfgRuleWriteDefault, 0},       // zdmLockPrnMethod
    {690, 690, CfgRuleWriteDefault, 1},       // zdmCornerPosi
    {693, 693, CfgRuleWriteDefault, 5},       // zdmFoldingType
    {694, 696, CfgRuleWriteDefault, 0},       // zdmFoldingLongFanType, zdmFoldingCustomType, zdmFoldingProgramType
};

constexpr bool IsTableId(DWORD id) { return (id >= 35 && id <= 615) || id == 647 || (id >= 679 && id <= 696); }

constexpr std::array<PerFieldRule, kPerFieldRuleCount> BuildTable() {
    std::array<PerFieldRule, kPerFieldRuleCount> rows{};
    size_t n = 0;
    for (DWORD id = 35; id <= 696; ++id) {
        if (!IsTableId(id)) continue;
        PerFieldRule row{id, nullptr, 0};
        for (const RuleRange& s : kRuleRanges)
            if (id >= s.first && id <= s.last) row = PerFieldRule{id, s.callback, s.defaultValue};
        rows[n++] = row;
    }
    return rows;
}

constexpr std::array<PerFieldRule, kPerFieldRuleCount> kPerFieldRules = BuildTable();

// Rows with a callback; the rules ascend and do not overlap, so each names its own rows.
constexpr int CountCallbacks() {
    int n = 0;
    for (const RuleRange& s : kRuleRanges) n += s.last - s.first + 1;
    return n;
}
constexpr bool RangesInsideTable() {
    WORD previous = 0;
    for (const RuleRange& s : kRuleRanges) {
        if (s.first > s.last || s.first <= previous) return false;
        previous = s.last;
        for (DWORD id = s.first; id <= s.last; ++id)
            if (!IsTableId(id)) return false;
    }
    return true;
}
static_assert(kPerFieldRules.back().itemId == 696 && kPerFieldRules[580].itemId == 615 &&
              kPerFieldRules[581].itemId == 647);
static_assert(RangesInsideTable());
static_assert(CountCallbacks() == kPerFieldCallbackCount);

}  // namespace

const PerFieldRule* CfgGetPerFieldRuleTable() { return kPerFieldRules.data(); }

const PerFieldRule* CfgFindPerFieldRule(WORD itemId) {
    if (!IsTableId(itemId)) return nullptr;
    size_t index = 0;
    if (itemId <= 615)
        index = itemId - 35;
    else if (itemId == 647)
        index = 581;
    else
        index = 582 + (itemId - 679);
    return &kPerFieldRules[index];
}
