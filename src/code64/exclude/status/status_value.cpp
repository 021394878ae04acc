// The single-value family: items whose 32-byte record carries one setting's value at
// offset 4. The table below gives each item's gate and the extra step of its SET; the
// item's setting is the catalogue row's main setting.
#include <iterator>

#include "api/api_checks.h"
#include "api/api_frame.h"
#include "status/status_common.h"
#include "status/status_handlers.h"
#include "status/status_records.h"

namespace {

enum class Gate { None, Caps, Func1Bit, CapsAndColorMatching };
enum class Extra { None, DevmodeField, SaveToIni };

struct ValueRule {
    DWORD id;
    Gate gate;
    DWORD gateArg;      // capability id or QSVLAPIFunc1 bit
    Extra extra;
    DWORD fieldBit;     // dmFields bit of Extra::DevmodeField
    bool zeroOrOne;     // the value must be 0 or 1 instead of an accepted value
};

// dmFields bits set by the SET of the public device-mode fields.
constexpr DWORD kDmOrientation = 0x1;
constexpr DWORD kDmCopies = 0x100;
constexpr DWORD kDmDefaultSource = 0x200;
constexpr DWORD kDmColor = 0x800;

// Items of the family that gate or add a step; the rest have no gate and no extra step.
constexpr ValueRule kRules[] = {
    {2, Gate::None, 0, Extra::DevmodeField, kDmDefaultSource, false},
    {5, Gate::None, 0, Extra::DevmodeField, kDmColor, false},
    {6, Gate::None, 0, Extra::DevmodeField, kDmOrientation, false},
    {9, Gate::None, 0, Extra::DevmodeField, kDmCopies, false},
    {52, Gate::Caps, 80, Extra::None, 0, false},
    {53, Gate::Caps, 81, Extra::None, 0, false},
    {57, Gate::Caps, 87, Extra::SaveToIni, 0, false},
    {73, Gate::Func1Bit, kApiFunc1Caps118, Extra::None, 0, true},
    {265, Gate::Caps, 276, Extra::None, 0, false},
    {266, Gate::CapsAndColorMatching, 277, Extra::None, 0, false},
    {268, Gate::Caps, 280, Extra::None, 0, false},
};

const ValueRule kPlain{0, Gate::None, 0, Extra::None, 0, false};

const ValueRule& RuleOf(DWORD id) {
    for (const ValueRule& rule : kRules) {
        if (rule.id == id) return rule;
    }
    return kPlain;
}

WORD SettingOf(DWORD id) {
    const StatusItemEntry* row = StatusCatalogueRow(id);
    return row ? row->mainSetting : 0;
}

bool GateMet(DWORD session, SettingsContext* ctx, const ValueRule& rule, bool forSet) {
    switch (rule.gate) {
    case Gate::None: return true;
    case Gate::Caps:
        return StatusCapsGate(session, rule.gateArg);
    case Gate::Func1Bit: return (ApiReadFunc1Bits(ctx) & rule.gateArg) != 0;
    case Gate::CapsAndColorMatching:
        if (!StatusCapsGate(session, rule.gateArg)) return false;
        return !forSet || StatusGet(ctx, Item::zdmColorMatching) != 0;
    }
    return false;
}

}  // namespace

LONG StatusSetValue(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusContext(session);
    const WORD setting = SettingOf(id);
    if (ctx == nullptr || record == nullptr || setting == 0) return -1;
    const ValueRule& rule = RuleOf(id);
    if (!GateMet(session, ctx, rule, true)) return -1;
    const DWORD value = RecordU32(record, kValueOffset);
    if (rule.zeroOrOne ? value > 1 : !StatusIsAcceptedValue(ctx, setting, value)) return -1;
    StatusPut(ctx, setting, value);
    switch (rule.extra) {
    case Extra::None: break;
    case Extra::DevmodeField: StatusPut(ctx, Item::dmFields, StatusGet(ctx, Item::dmFields) | rule.fieldBit); break;
    case Extra::SaveToIni: StatusSaveToIni(ctx, setting); break;
    }
    return 1;
}

LONG StatusVerifyValue(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusContext(session);
    const WORD setting = SettingOf(id);
    if (ctx == nullptr || record == nullptr || setting == 0) return -1;
    return RecordU32(record, kValueOffset) == StatusGet(ctx, setting) ? 1 : -1;
}

LONG StatusGetValue(DWORD session, DWORD id, BYTE* record, DWORD) {
    SettingsContext* ctx = StatusContext(session);
    const WORD setting = SettingOf(id);
    if (ctx == nullptr || setting == 0) return -1;
    const ValueRule& rule = RuleOf(id);
    if (!GateMet(session, ctx, rule, false)) return -1;
    if (rule.extra == Extra::SaveToIni) StatusReadFromIni(ctx, setting);
    if (record != nullptr) PutRecordU32(record, kValueOffset, StatusGet(ctx, setting));
    return kValueRecordSize;
}

LONG StatusVerifyAlways(DWORD, DWORD, BYTE*, BYTE*, LONG) { return 1; }
