// The capability handlers, the family operations most of them are built from, and the
// state of the capability query that runs them (its session, level and buffer size).
//
// Every handler has the form of ApiCapsHandlerFn: (context, capability id, buffer or null)
// -> a value, a count of elements written, or -1. A list handler first builds its whole
// list, then copies it into the caller's buffer through CapsWriteList, which refuses a
// list that does not fit the size the query knows for the buffer.
#pragma once

#include <platform/wintypes.h>

#include <cstddef>
#include <string>
#include <vector>

#include "api/api_items.h"

struct SettingsContext;

// ---- The running query ----
// Session, level and buffer size of the capability query running on this thread; the
// level is read once by the export and used by the whole call, nested queries included.
struct CapsCallState {
    DWORD session = 0;
    LONG level = 0;
    size_t capacity = static_cast<size_t>(-1);  // bytes of the caller's buffer, unknown: all
    size_t needed = 0;                          // bytes the largest refused list asked for
};
CapsCallState& CapsCall();
// Sets the state for one query and puts the previous one back on leaving.
class CapsCallScope {
public:
    CapsCallScope(DWORD session, LONG level, size_t capacity);
    ~CapsCallScope();
    CapsCallScope(const CapsCallScope&) = delete;
    CapsCallScope& operator=(const CapsCallScope&) = delete;

private:
    CapsCallState saved_;
};

// A capability asked from inside a handler, on the same context and level: the row's
// served test, gate and terminal-server rule apply, the handler runs; no printer is opened
// and the last error is left to the outer query.
LONG ApiQueryCapsNested(SettingsContext* ctx, DWORD id, BYTE* buffer);

// Copies count elements of elementSize bytes into the buffer (when given) and answers
// count; a list longer than the query's buffer is not written and answers -1.
LONG CapsWriteList(BYTE* buffer, const void* data, LONG count, size_t elementSize);
LONG CapsWriteValues(BYTE* buffer, const std::vector<DWORD>& values);
// Names as fixed slots of width bytes, each cut to width - 1 bytes and terminated.
LONG CapsWriteNames(BYTE* buffer, const std::vector<std::string>& names, size_t width);

// ---- Family operations ----
// The values the PJL option bound to the setting offers now (output bins: 0 first, then
// the non-zero values, 0 alone when fewer than two); -1 when memory ran out, 0 for none.
LONG ApiListOptionValues(SettingsContext* ctx, std::vector<DWORD>* out, WORD setting);
// Lister pairs of the name family.
enum class CapsListers {
    Bins,         // CfgListBinIds / CfgListBinNames
    ItemChoices,  // CfgListItemValueIds / CfgListItemValueNames
    AllChoices,   // ApiListValueIds / ApiListValueNames, every choice
};
// The names of the setting's PJL values, in their order, from the listers' dictionary; a
// value the dictionary lacks takes the unknown-value text. -1 when no list was built.
LONG ApiListOptionValueNames(SettingsContext* ctx, std::vector<std::string>* out, WORD setting, size_t width,
                             CapsListers listers);
// The listers' public ids widened to 32 bits, and their names as 8-bit slots of width
// bytes; -1 when the lister has none or a name does not convert.
LONG ApiWidenValueIds(SettingsContext* ctx, std::vector<DWORD>* out, WORD setting, CapsListers listers);
LONG ApiConvertValueNames(SettingsContext* ctx, std::vector<std::string>* out, WORD setting, size_t width,
                          CapsListers listers);
// The public ids of the choices whose Judge does not disable them; -1 when none.
LONG ApiListEnabledValueCodes(SettingsContext* ctx, std::vector<DWORD>* out, WORD setting);
// Names of those choices: mode 1 their own resource texts, mode 0 the texts the string-id
// map gives them (empty when it has none); -1 when no list or a name does not convert.
LONG ApiListEnabledValueNames(SettingsContext* ctx, std::vector<std::string>* out, WORD setting, size_t width,
                              LONG mode);
// The display string id that the string-id map gives a value's string id, 0 when none.
WORD ApiMapValueStringId(WORD stringId);

// Wide text into an 8-bit slot of width bytes (ANSI code page); false when it does not fit.
bool CapsConvertName(const WCHAR* text, size_t width, std::string* out);
// The same, cut to the whole characters that fit width - 1 bytes.
std::string CapsConvertNameCut(const WCHAR* text, size_t width);
// The unknown-value text (string 204) of the context's resource module.
bool CapsUnknownName(SettingsContext* ctx, size_t width, std::string* out);
// The family setting of a capability row (caps_items.def), 0 when none.
WORD CapsRowSetting(DWORD id);
// The numeric record of a setting's node, or none.
const BYTE* CapsNumericRecord(SettingsContext* ctx, WORD setting);
// x master units (1200 per inch) as the smallest whole number of 0.1 mm covering it,
// with its sign.
LONG CapsMasterToTenthMm(LONG x);

// ---- Handlers (rows of caps_items.def) ----
#define QSVL_CAPS_HANDLERS(X)                                                                                  \
    X(CapsAlwaysOne) X(CapsPjlValues) X(CapsSourceNames) X(CapsPjlNamesAllChoices) X(CapsPjlNamesItemChoices) \
    X(CapsColorPrinting) X(CapsLandscape) X(CapsPaperIds) X(CapsPaperNames) X(CapsPaperDimensions)           \
    X(CapsPaperExtent) X(CapsMaxCopies) X(CapsPrintMethods) X(CapsZoomOffered) X(CapsZoomRange)              \
    X(CapsCoverOffered) X(CapsMarkPaperOffered) X(CapsDuplexOffered) X(CapsMarginMax) X(CapsMarginMin)       \
    X(CapsWatermarkKinds) X(CapsAvail) X(CapsAvailShown) X(CapsStampIds) X(CapsStampNames) X(CapsHasRange)   \
    X(CapsNode) X(CapsEmulations) X(CapsCodes) X(CapsJobBinderInstalled) X(CapsHardDiskInstalled)            \
    X(CapsResolutions) X(CapsMarkPaperTypes) X(CapsFunc1Bit2) X(CapsColorModes) X(CapsFinishingPositions)    \
    X(CapsLevelAbove9) X(CapsFoldKinds) X(CapsSeparationCycleMax) X(CapsTwoPlaneStampKinds)                  \
    X(CapsAuthentication) X(CapsTextLength) X(CapsPresetIds) X(CapsPresetNames) X(CapsAuthenticationMode)    \
    X(CapsAuthenticationModes) X(CapsLoadShareModes) X(CapsLevelAbove12) X(CapsSheetMediaTypes)              \
    X(CapsChapterMax) X(CapsDuplexBindings) X(CapsDuplexTypes) X(CapsNupValues) X(CapsNupByPostKind)         \
    X(CapsColorSelections) X(CapsCornerPositions) X(CapsMarginOverlap) X(CapsFunc1Bit9)                      \
    X(CapsCustomSizeLimit) X(CapsFoldingUnit) X(CapsRangeMax16) X(CapsRangeMin16) X(CapsMappedValueNames)    \
    X(CapsQualitySetIds) X(CapsQualitySetNames) X(CapsTonerSave) X(CapsTonerSaveLevels) X(CapsColorMatching) \
    X(CapsColorMatchingCodes) X(CapsColorMatchingNames) X(CapsColorMatchingModes)                            \
    X(CapsColorMatchingModeNames) X(CapsMachineColor)

#define QSVL_DECLARE_CAPS_HANDLER(name) LONG name(SettingsContext* ctx, DWORD id, BYTE* buffer);
QSVL_CAPS_HANDLERS(QSVL_DECLARE_CAPS_HANDLER)
#undef QSVL_DECLARE_CAPS_HANDLER
