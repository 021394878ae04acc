// The PJL option table and the queries over it. The rows, values and clause lists are the
// readable blocks of pjl_options.def; the first call links them once into the table of
// rows, value lists and clause chains that the callers walk.
#include "qsvl/pjl_options.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <new>
#include <span>
#include <vector>

#include "qsvl/settings.h"
#include "settings/compiled_tables.h"
#include "settings/setting_rules.h"

namespace {

// Links the PJL option rows from constant specs into pointer-based lists, then answers which
// values of a setting may be offered. The definition file is included three times, for clauses,
// values and rows, in that order because each pass names what the one before declared. On first
// use Fill turns the clause spans into chains and the value runs into arrays, and the result is
// then only read. Listing a setting's values finds its row, lets a lock reduce the list to one
// value, and otherwise tests the condition chain and N-up lock of each value.
struct Clause {
    DWORD flags;
    DWORD item;
    DWORD value;
};

struct ValueSpec {
    ULONG_PTR flags;
    DWORD stored;
    const char* name;
    std::span<const Clause> conditions;
    std::span<const Clause> dependents;
};

struct RowSpec {
    DWORD setting;
    const char* name;
    ULONG_PTR kind;
    ULONG_PTR classMask;
    ULONG_PTR valueType;
    // Up to three runs, joined in order into one value list; runs a row does not give stay empty
    // spans.
    std::span<const ValueSpec> runs[3];
};

namespace pjlclause {
// Stands for no clauses, since the macro below cannot declare an empty array. Chain turns it into
// a null list, which Walk counts as fulfilled.
constexpr std::span<const Clause> None{};
}  // namespace pjlclause

#define QSVL_PJL_CLAUSES(name, ...)                     \
    namespace pjlclause {                               \
    constexpr Clause name##Rows[] = {__VA_ARGS__};      \
    constexpr std::span<const Clause> name{name##Rows}; \
    }
#include "settings/pjl_options.def"

#define QSVL_PJL_VALUE(flags, stored, text, condition, dependents) \
    ValueSpec{flags, stored, text, pjlclause::condition, pjlclause::dependents}
#define QSVL_PJL_VALUES(name, ...)                         \
    namespace pjlrun {                                     \
    constexpr ValueSpec name##Values[] = {__VA_ARGS__};    \
    constexpr std::span<const ValueSpec> name{name##Values}; \
    }
#include "settings/pjl_options.def"
#undef QSVL_PJL_VALUE

namespace pjlrun {
#define QSVL_PJL_ROW(setting, text, kind, classMask, type, ...) \
    RowSpec{setting, text, kind, classMask, type, {__VA_ARGS__}},
constexpr RowSpec kRows[] = {
#include "settings/pjl_options.def"
};
}  // namespace pjlrun

static_assert(std::size(pjlrun::kRows) == kPjlOptionCount, "the PJL option table has 39 rows");

// The linked table; the containers never move what they hold once built.
struct LinkedTable {
    // Appending to a deque leaves its elements where they are, so the next pointers between nodes
    // stay valid. A growing vector would move them.
    std::deque<PjlListNode> nodes;
    std::deque<std::vector<PjlOptionValue>> values;
    std::deque<PjlValueList> lists;
    std::vector<PjlOption> rows;
    PjlOptionTable table{};
};

// Builds from the last clause to the first, because a node needs its successor's address: for A, B
// it stores B with a null next, then A pointing at B, and returns A.
const PjlListNode* Chain(LinkedTable& t, std::span<const Clause> clauses) {
    const PjlListNode* next = nullptr;
    for (auto c = clauses.rbegin(); c != clauses.rend(); ++c) {
        t.nodes.push_back(PjlListNode{next, c->flags, c->item, c->value});
        next = &t.nodes.back();
    }
    return next;
}

void Fill(LinkedTable& t) {
    t.rows.reserve(std::size(pjlrun::kRows));
    for (const RowSpec& spec : pjlrun::kRows) {
        const PjlValueList* list = nullptr;
        std::vector<PjlOptionValue> values;
        for (std::span<const ValueSpec> run : spec.runs)
            for (const ValueSpec& v : run)
                values.push_back(PjlOptionValue{v.flags, v.stored, v.name, nullptr, Chain(t, v.dependents),
                                                Chain(t, v.conditions), nullptr});
        if (!values.empty()) {
            // Moved before data() is taken, so the list points at the array that stays in the
            // deque.
            t.values.push_back(std::move(values));
            t.lists.push_back(PjlValueList{t.values.back().size(), t.values.back().data()});
            list = &t.lists.back();
        }
        t.rows.push_back(PjlOption{spec.setting, 0, spec.kind, spec.classMask, spec.valueType, spec.name, nullptr,
                                   list, nullptr});
    }
    // Taken after the last row is added, when the row array can no longer move.
    t.table = PjlOptionTable{t.rows.size(), t.rows.data()};
}

// Linked once per loaded module, in place, and freed with the module; none when memory ran
// out while linking.
const LinkedTable* Linked() {
    static LinkedTable table;
    static bool linked = false;
    static std::once_flag once;
    std::call_once(once, [] {
        try {
            Fill(table);
            linked = true;
        } catch (...) {
            // Swallowing the exception lets call_once count as finished. Were it to escape, the
            // next call would run Fill again on top of a half-filled table; as it is, every later
            // call answers null.
            linked = false;
        }
    });
    return linked ? &table : nullptr;
}

// While the administrator's locks are on, these rows narrow a setting to the value that
// the locked-value item holds.
constexpr PjlLockRow kLockRows[kPjlLockCount] = {
    {Item::dmDefaultSource, Item::zdmLock000InfoBitTray, Item::wdmLock001Info, 0},
    {Item::zdmMediaType, Item::zdmLock000InfoBitMedia, Item::wdmLock002Info, 0},
    {Item::zdmNUPPOSTKind, Item::zdmLock000InfoBitNupKind, Item::wdmLock003Info, 0},
    {0, Item::zdmLock000InfoBitNupKindAll, Item::wdmLock004Info, 0},
    {Item::zdmFuncSelectDuplex, Item::zdmLock000InfoBitDuplex, Item::wdmLock005Info, 0},
    {Item::zdmLockPrnMethod, Item::zdmLock000InfoBitPrintType, Item::wdmLock006Info, 0},
    {Item::zdmLockDstResolutionBoth, Item::zdmLock000InfoBitResolution, Item::wdmLock007Info, 0},
    {Item::dmColor, Item::zdmLock001InfoBitColor, Item::wdmLock008Info, 0},
};

// The installed-option items map, 32 ids a range, onto the option-support fields of the
// device mode's private part.
struct MappedRange {
    DWORD first;
    DWORD mapped;
};
constexpr MappedRange kMappedRanges[] = {
    {Item::zdmSourceOptionTypeDuplex, Item::zdmInOptionSupportDuplex},
    {Item::zdmOutputOptionTypeSimple, Item::zdmOutOptionSupportSimple},
    {Item::zdmOutputOption2TypeFin3000NA2, Item::zdmOutOption2SupportFin3000NA2},
    {Item::zdmOutputOption3TypeFoldingUnit, Item::zdmOutOption3SupportFoldingUnit},
    {Item::zdmOutputOption4Type0, Item::zdmOutOption4Support0},
};
// An item keeps its offset within the range: first + 5 becomes mapped + 5, and first + 32 is
// already outside.
constexpr DWORD kMappedRangeSize = 32;

// The constraint service's key map: the sort switch is written through the sort type.
constexpr PjlKeyRow kKeyRows[] = {{Item::zdmFuncSelectSort, Item::zdmSortType}};
constexpr PjlKeyMap kKeyMap = {1, kKeyRows};

// The items of a watermark in the order the PJL writer sends them: {group, reserved,
// value type, item}. Type 256 writes the fixed name pair "WMKORDER" and "PAPER".
constexpr PjlOutputRow kOutputRows[kPjlOutputCount] = {
    {0, 0, 16, Item::wdmWmChar},       {1, 0, 16, Item::wdmWmImage},     {16, 2, 4, Item::wdmWmPage},
    {16, 0, 8, Item::wdmWmStartPage},  {16, 0, 8, Item::wdmWmEndPage},   {16, 0, 256, 0},
    {16, 0, 1, Item::wdmWmPosi},       {16, 0, 4, Item::wdmWmOpaque},    {0, 0, 8, Item::wdmWmDensity},
    {1, 0, 8, Item::wdmWmFontScale},   {0, 0, 1, Item::wdmWmEffect},     {0, 0, 8, Item::wdmWmAngle},
    {0, 0, 16, Item::wdmWmFontName},   {0, 0, 8, Item::wdmWmFontPoint},  {0, 0, 1, Item::wdmWmFontStyle},
    {0, 0, 8, Item::wdmWmColorR},      {0, 0, 8, Item::wdmWmColorG},     {0, 0, 8, Item::wdmWmColorB},
};
constexpr PjlOutputTable kOutputTable = {kPjlOutputCount, kOutputRows};
constexpr const char* kTypeNames[] = {"WMKORDER", "PAPER"};

// Paper size, orientation, output paper size and paper source: a command base sets them all.
constexpr DWORD kRequiredItems[] = {Item::dmPaperSize, Item::dmOrientation, Item::zdmOutPaperSize,
                                    Item::dmDefaultSource};
constexpr PjlSettingList kRequiredSettings = {static_cast<DWORD>(std::size(kRequiredItems)), kRequiredItems};

// Narrows the item to 16 bits and its value to 32, the width of the clause and option values it is
// compared with.
DWORD Stored(const SettingsContext* ctx, DWORD item) {
    return static_cast<DWORD>(CfgGetItemValue(ctx, static_cast<WORD>(item)));
}

// The walk of a condition list over (flags, item, value) clauses already mapped: a matched
// alternative skips the alternatives after it, a failed required clause ends the walk
// with 0; clauses with the bit value 2 are stepped over on the way.
template <typename Next, typename Holds>
BOOL Walk(const PjlListNode* c, Next next, Holds holds) {
    // An empty list holds.
    BOOL result = TRUE;
    while (c != nullptr) {
        if (holds(c)) {
            // Bit 2 joins a clause to the next one as "and", flags 0 offers the next as "or", and
            // other flags close the group. With flags 2, 0, 1, 0 the list reads ((A and B) or C)
            // and D. A match without bit 2 settles its group, so the walk runs on to the closing
            // clause and the step below passes that too, untested.
            if ((c->flags & 2) == 0) {
                while (c != nullptr && (c->flags == 0 || (c->flags & 2) != 0)) c = next(c);
                if (c == nullptr) return TRUE;
            }
            result = TRUE;
        } else {
            while (c != nullptr && (c->flags & 2) != 0) c = next(c);
            // After a failed "and" clause, c is now the end of that joined run, which fails with
            // it untested. If it closes the group, no alternative is left and the whole list
            // fails.
            if (c == nullptr || c->flags != 0) return FALSE;
            // Holds only if the list ends here; a later alternative that matches sets it back.
            result = FALSE;
        }
        c = next(c);
    }
    return result;
}

}  // namespace

const PjlOptionTable* CfgGetPjlVariableTable(const SettingsContext*) {
    const LinkedTable* t = Linked();
    return t != nullptr ? &t->table : nullptr;
}

// Answers 0 for an item outside the ranges, which the mapped evaluation takes as the sign to drop
// the clause.
DWORD CfgMapOptionConditionItem(DWORD item) {
    for (const MappedRange& r : kMappedRanges)
        if (item >= r.first && item < r.first + kMappedRangeSize) return r.mapped + (item - r.first);
    return 0;
}

BOOL CfgEvalOptionConditions(const SettingsContext* ctx, const PjlListNode* list) {
    return Walk(
        list, [](const PjlListNode* c) { return c->next; },
        [ctx](const PjlListNode* c) { return Stored(ctx, c->item) == c->value; });
}

BOOL CfgEvalOptionConditionsMapped(const SettingsContext* ctx, const PjlListNode* list) {
    // Clauses outside the mapped ranges take no part in the walk.
    auto skip = [](const PjlListNode* c) {
        while (c != nullptr && CfgMapOptionConditionItem(c->item) == 0) c = c->next;
        return c;
    };
    // Both the start and each step go through skip, so the comparison sees only items with a
    // mapping. A list without such items is empty to Walk and holds.
    return Walk(
        skip(list), [skip](const PjlListNode* c) { return skip(c->next); },
        [ctx](const PjlListNode* c) { return Stored(ctx, CfgMapOptionConditionItem(c->item)) == c->value; });
}

const PjlOption* CfgFindPjlOption(const SettingsContext* ctx, DWORD setting, DWORD classMask) {
    const PjlOptionTable* table = CfgGetPjlVariableTable(ctx);
    if (table == nullptr || setting == 0) return nullptr;
    for (ULONG_PTR i = 0; i < table->count; ++i) {
        const PjlOption& row = table->rows[i];
        // One shared class bit is enough, and the first such row in table order answers. A
        // classMask of 0 matches no row.
        if (row.setting != setting || (row.classMask & classMask) == 0) continue;
        if ((row.classMask & kPjlClassOwnCondition) != 0 && row.condition != nullptr &&
            !CfgEvalOptionConditionsMapped(ctx, row.condition))
            continue;
        return &row;
    }
    return nullptr;
}

const PjlOption* CfgFindPjlOptionById(const SettingsContext* ctx, DWORD setting, DWORD classMask) {
    return CfgFindPjlOption(ctx, setting, classMask);
}

BOOL CfgTestOptionValue(const SettingsContext* ctx, const PjlOption* row, const PjlOptionValue* value) {
    // Must come first, since the N-up lock test reads through both pointers unchecked.
    if (row == nullptr || value == nullptr) return FALSE;
    return CfgEvalOptionConditions(ctx, value->conditions) && CfgPassesPjlNupLock(ctx, row, value) ? TRUE : FALSE;
}

// Works as a size query too: if three values pass and capacity is 2, or values is null, count
// becomes 3, nothing is copied and the answer is kPjlListTooSmall. A setting with no row or no
// passing value answers kPjlListDone with count 0.
LONG CfgListOptionValuesEx(const SettingsContext* ctx, DWORD setting, DWORD capacity, DWORD* values, DWORD* count,
                           BOOL excludeOff) {
    if (count != nullptr) *count = 0;
    const PjlOption* row = CfgFindPjlOption(ctx, setting, kPjlClassJob);
    if (row == nullptr || row->values == nullptr || row->values->count == 0) return kPjlListDone;
    const PjlValueList& list = *row->values;
    std::vector<DWORD> found;
    try {
        // Room for the whole list is taken here, inside the try block, so the push_back calls
        // below never allocate and cannot throw.
        found.reserve(list.count);
    } catch (const std::bad_alloc&) {
        return kPjlListNoMemory;
    }
    bool locked = false;
    if (CfgIsFeatureEnabled(ctx, kFeatureSettingLock)) {
        for (const PjlLockRow& lock : kLockRows) {
            if (lock.setting != setting || Stored(ctx, lock.lockItem) == 0) continue;
            // Set before the value is looked up: if the row does not list the locked value, the
            // result stays empty rather than returning to the normal list. The locked value also
            // skips the value conditions and excludeOff.
            locked = true;
            const DWORD only = Stored(ctx, lock.lockedValueItem);
            for (ULONG_PTR i = 0; i < list.count; ++i)
                if (list.values[i].storedValue == only) {
                    found.push_back(only);
                    break;
                }
            break;
        }
    }
    if (!locked)
        for (ULONG_PTR i = 0; i < list.count; ++i) {
            const PjlOptionValue& v = list.values[i];
            if (excludeOff && (v.flags & kPjlValueOff) != 0) continue;
            if (CfgTestOptionValue(ctx, row, &v)) found.push_back(v.storedValue);
        }
    if (found.empty()) return kPjlListDone;
    if (count != nullptr) *count = static_cast<DWORD>(found.size());
    if (values == nullptr || capacity < found.size()) return kPjlListTooSmall;
    std::copy(found.begin(), found.end(), values);
    return kPjlListDone;
}

LONG CfgListOptionValues(const SettingsContext* ctx, DWORD setting, DWORD capacity, DWORD* values, DWORD* count) {
    return CfgListOptionValuesEx(ctx, setting, capacity, values, count, FALSE);
}

// Concerns only rows of zdmNUPType while the feature is on and the N-up kind is locked; everything
// else passes.
BOOL CfgPassesPjlNupLock(const SettingsContext* ctx, const PjlOption* row, const PjlOptionValue* value) {
    if (!CfgIsFeatureEnabled(ctx, kFeatureSettingLock) || !CfgIsAnyLockSet(ctx) || row->setting != Item::zdmNUPType ||
        !CfgIsNupKindLocked(ctx))
        return TRUE;
    // With the kind locked, stored value 0 is refused, even when all kinds are locked.
    if (value->storedValue == 0) return FALSE;
    if (CfgIsNupKindAllLocked(ctx)) return TRUE;
    if (value->dependents == nullptr) return TRUE;
    // Only the first dependent clause is compared: with 2 in wdmLock003Info, a value whose first
    // dependent holds 2 passes and one holding 3 does not.
    return value->dependents->value == Stored(ctx, Item::wdmLock003Info) ? TRUE : FALSE;
}

const PjlLockRow* CfgGetPjlLockTable() { return kLockRows; }
DWORD CfgGetPjlLockCount() { return kPjlLockCount; }
const PjlKeyMap* CfgGetPjlKeyMap() { return &kKeyMap; }

// Answers 0 when the setting has no row in the key map, so callers must tell that from a mapped
// key.
DWORD CfgMapPjlKey(DWORD setting) {
    for (DWORD i = 0; i < kKeyMap.count; ++i)
        if (kKeyMap.rows[i].from == setting) return kKeyMap.rows[i].to;
    return 0;
}

const PjlOutputTable* CfgGetPjlOutputTable() { return &kOutputTable; }

// Index 0 gives "WMKORDER" and 1 gives "PAPER"; from 2 on the answer is null.
const char* CfgGetPjlTypeName(DWORD index) { return index < std::size(kTypeNames) ? kTypeNames[index] : nullptr; }

const PjlSettingList* CfgGetPjlRequiredSettings() { return &kRequiredSettings; }
