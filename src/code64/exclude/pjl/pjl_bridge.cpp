// The PJL variable bridge: finding a variable's row, applying NAME = VALUE to the handle
// and the settings, writing the recorded settings back as lines, the value conversions,
// and the FORCEFEED variable. Value lists, trials, printer values and stamp lines are in
// pjl_values.cpp.
#include "pjl_bridge.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "model/derived_values.h"
#include "model/judge_eval.h"
#include "model/public_fields.h"
#include "pjl_handle.h"
#include "pjl_inner.h"
#include "pjl_text.h"
#include "qsvl/model.h"
#include "qsvl/settings.h"
#include "settings/item_access.h"

namespace {

// The FORCEFEED variable: its values in order and the settings whose marking brings it in.
constexpr const char* kForceFeedName = "FORCEFEED";
constexpr const char* kForceFeedPortrait = "SEF";
constexpr const char* kForceFeedLandscape = "LEF";
constexpr const char* kForceFeedAll = "ALL";

const PjlOptionTable* Table(const ExcHandle* handle) {
    if (handle != nullptr && handle->table != nullptr) return handle->table;
    return CfgGetPjlVariableTable(handle != nullptr ? handle->context : nullptr);
}

// The first row of the setting in a table, when its class shares a bit with classMask.
const PjlOption* FindById(const PjlOptionTable* table, DWORD setting, DWORD classMask) {
    if (table == nullptr || setting == 0) return nullptr;
    for (ULONG_PTR i = 0; i < table->count; ++i) {
        const PjlOption& row = table->rows[i];
        if (row.setting != setting) continue;
        return (row.classMask & classMask) != 0 ? &row : nullptr;
    }
    return nullptr;
}

// Writes "@PJL SET name = value" for an entry of an own-list row, then the entry's extra
// lines. A row without a PJL name writes the entry's variable name. 1 when nothing was
// written (no name), -1 without memory, else 0.
LONG WriteEntryLines(PjlText* out, const PjlOption* option, const PjlOptionValue* entry) {
    const char* name = option->name != nullptr ? option->name : entry->variable;
    if (name == nullptr || entry->name == nullptr) return 1;
    if (ExcWritePjlLine(out, name, entry->name) != 0) return -1;
    for (const PjlExtraLine* x = entry->extraLines; x != nullptr; x = x->next)
        if (x->name != nullptr && x->value != nullptr && ExcWritePjlLine(out, x->name, x->value) != 0) return -1;
    return 0;
}

// A dependent holds in the handle unless its setting is recorded with another value;
// without a handle dependents are not tested.
bool DependentsHold(const ExcHandle* handle, const PjlListNode* list) {
    if (handle == nullptr) return true;
    for (const PjlListNode* d = list; d != nullptr; d = d->next)
        if (handle->Marked(d->item) && static_cast<DWORD>(handle->values[d->item]) != d->value) return false;
    return true;
}

// Writes one setting for an assignment (the inner "set" step).
void SetOne(ExcHandle* handle, DWORD setting, DWORD value, BOOL cascade) {
    if (!cascade) {
        ExcRecordSetting(handle, setting, static_cast<LONG>(value));
        if (setting <= kExcLastStoredSetting) CfgSetItemValue(handle->context, static_cast<WORD>(setting), value);
        return;
    }
    if (handle->Marked(setting) && static_cast<DWORD>(handle->values[setting]) == value) return;
    ExcRecordSetting(handle, setting, static_cast<LONG>(value));
    if (setting <= kExcLastStoredSetting) CfgSetItemValue(handle->context, static_cast<WORD>(setting), value);
    if (const ModelNode* node = ExcFindModelNode(handle->context, setting, 0)) {
        MdlApplyNodeActions(node, handle->context);
    }
    ExcRefreshRecordedValues(handle);
}

void SetList(ExcHandle* handle, const PjlListNode* list, BOOL cascade) {
    for (const PjlListNode* d = list; d != nullptr; d = d->next) SetOne(handle, d->item, d->value, cascade);
}

// The value of a recorded setting, or its stored value when the handle did not record it
// (a setting written through the key map's option).
DWORD RecordedOrStored(const ExcHandle* handle, DWORD setting) {
    if (handle->Marked(setting)) return static_cast<DWORD>(handle->values[setting]);
    if (setting == 0 || setting > 0xFFFF) return 0;
    return static_cast<DWORD>(CfgGetItemValue(handle->context, static_cast<WORD>(setting)));
}

// One line of a node row: the node's option command around the value text when that
// makes one well-formed line of this variable, else the plain line of the row's name.
LONG WriteNodeLine(PjlText* out, const ModelNode* node, const char* name, const std::string& text) {
    std::string line;
    if (ExcNodeCommand(node, &line, text)) {
        char lineName[kPjlTokenSize], lineValue[kPjlTokenSize];
        if (ExcParsePjlLine(line.c_str(), lineName, lineValue) == static_cast<LONG>(line.size()) &&
            std::strcmp(lineName, name) == 0 && text == lineValue)
            return PjlTextAppend(out, line.c_str());
    }
    return ExcWritePjlLine(out, name, text.c_str());
}

}  // namespace

// ---- Lookup -------------------------------------------------------------------------

const PjlOption* ExcFindPjlOption(const ExcHandle* handle, const char* name, DWORD classMask) {
    const PjlOptionTable* table = Table(handle);
    if (table == nullptr || name == nullptr) return nullptr;
    for (ULONG_PTR i = 0; i < table->count; ++i) {
        const PjlOption& row = table->rows[i];
        bool match = row.name != nullptr && std::strcmp(row.name, name) == 0;
        // A row without a PJL name stands for the variable names its entries carry.
        if (row.name == nullptr && (row.valueType == kPjlTypeEnum || row.valueType == kPjlTypeBoolean) && row.values != nullptr)
            for (ULONG_PTR k = 0; k < row.values->count && !match; ++k)
                match = ExcEntryOfVariable(&row, row.values->values[k], name);
        if (!match) continue;
        // The first row of the name decides.
        if ((row.classMask & classMask) == 0) return nullptr;
        if ((row.classMask & kPjlClassOwnCondition) != 0 && row.condition != nullptr &&
            (handle == nullptr || !CfgEvalOptionConditionsMapped(handle->context, row.condition)))
            return nullptr;
        return &row;
    }
    return nullptr;
}

const PjlOption* ExcFindPjlOptionById(DWORD setting, DWORD classMask) {
    return FindById(CfgGetPjlVariableTable(nullptr), setting, classMask);
}

BOOL ExcIsVariableSettable(const ExcHandle* handle, const PjlOption* option) {
    if (handle == nullptr || option == nullptr) return FALSE;
    if (option->kind == kPjlKindForceFeed) return TRUE;
    if (!handle->Marked(static_cast<DWORD>(option->setting))) return FALSE;
    for (const PjlListNode* d = option->dependents; d != nullptr; d = d->next)
        if (!handle->Marked(d->item)) return FALSE;
    return TRUE;
}

// ---- Recording ----------------------------------------------------------------------

LONG ExcRecordSetting(ExcHandle* handle, DWORD setting, LONG value) {
    if (handle == nullptr || setting < 1 || setting > kExcTrackedSettings || handle->marks.size() <= setting) return -1;
    handle->marks[setting] = 1;
    handle->values[setting] = value;
    return 0;
}

LONG ExcRefreshRecordedValues(ExcHandle* handle) {
    if (handle == nullptr || handle->context == nullptr) return -1;
    const DWORD last = std::min<DWORD>(kExcLastStoredSetting, static_cast<DWORD>(handle->marks.size()) - 1);
    for (DWORD s = 1; s <= last; ++s)
        if (handle->marks[s] != 0)
            handle->values[s] = static_cast<LONG>(CfgGetItemValue(handle->context, static_cast<WORD>(s)));
    return 0;
}

// ---- Entries and value texts ----------------------------------------------------------

bool ExcEntryOfVariable(const PjlOption* option, const PjlOptionValue& entry, const char* name) {
    if (option == nullptr) return false;
    if (option->name != nullptr) return true;
    return name != nullptr && entry.variable != nullptr && std::strcmp(entry.variable, name) == 0;
}

const PjlOptionValue* ExcFindEntryByName(const ExcHandle* handle, const PjlOption* option, const char* name,
                                         const char* text) {
    if (option == nullptr || option->values == nullptr || text == nullptr) return nullptr;
    const PjlValueList& list = *option->values;
    const PjlOptionValue* first = nullptr;
    for (ULONG_PTR i = 0; i < list.count; ++i) {
        const PjlOptionValue& e = list.values[i];
        if (e.name == nullptr || std::strcmp(e.name, text) != 0 || !ExcEntryOfVariable(option, e, name)) continue;
        if (first == nullptr) first = &e;
        if (handle == nullptr || CfgEvalOptionConditions(handle->context, e.conditions)) return &e;
    }
    return first;
}

const PjlOptionValue* ExcFindEntryByValue(const ExcHandle* handle, const PjlOption* option, DWORD value) {
    if (option == nullptr || option->values == nullptr) return nullptr;
    const PjlValueList& list = *option->values;
    for (ULONG_PTR i = 0; i < list.count; ++i) {
        const PjlOptionValue& e = list.values[i];
        if ((e.storedValue == value || (e.flags & kPjlValueOff) != 0) && DependentsHold(handle, e.dependents))
            return &e;
    }
    return nullptr;
}

// ---- Applying ------------------------------------------------------------------------

LONG ExcApplyPjlAssignment(ExcHandle* handle, const PjlOption* option, const char* name, const char* value,
                           BOOL cascade) {
    if (handle == nullptr || handle->context == nullptr || option == nullptr || value == nullptr) return 0;
    SetList(handle, option->dependents, cascade);
    const DWORD setting = static_cast<DWORD>(option->setting);
    if (option->kind == kPjlKindForceFeed || setting == 0) return 0;  // FORCEFEED is never applied
    if (option->kind == kPjlKindFree) {
        // Only number rows take text; the other node rows are printer values.
        if (option->valueType != kPjlTypeNumber || setting > kExcLastStoredSetting) return 0;
        const ModelNode* node = ExcFindModelNode(handle->context, setting, 0);
        if (node == nullptr) return 0;
        // A text that gives no number the setting can hold leaves the setting as it is; the
        // line still records the value the setting keeps, so the base keeps its line and the
        // change list reports that value.
        DWORD n = 0;
        const bool taken = ExcTextToNumber(handle->context, node, setting, value, &n);
        const bool before = handle->Marked(setting);
        const LONG previous = before ? handle->values[setting] : 0;
        if (taken) CfgSetItemEncoded(handle->context, static_cast<WORD>(setting), n);
        const LONG stored = static_cast<LONG>(CfgGetItemValue(handle->context, static_cast<WORD>(setting)));
        ExcRecordSetting(handle, setting, stored);
        if (cascade && (!before || stored != previous)) {
            MdlApplyNodeActions(node, handle->context);
            ExcRefreshRecordedValues(handle);
        }
        return 0;
    }
    const PjlOptionValue* entry = ExcFindEntryByName(handle, option, name, value);
    if (entry == nullptr) return 0;  // a value name no entry carries leaves the setting alone
    SetList(handle, entry->dependents, cascade);
    if ((entry->flags & kPjlValueOff) != 0) {
        const DWORD current = setting <= kExcLastStoredSetting
                                  ? static_cast<DWORD>(CfgGetItemValue(handle->context, static_cast<WORD>(setting)))
                                  : RecordedOrStored(handle, setting);
        ExcRecordSetting(handle, setting, static_cast<LONG>(current));
    } else {
        SetOne(handle, setting, entry->storedValue, cascade);
    }
    return 0;
}

// ---- The settings block ----------------------------------------------------------------

LONG ExcWriteSettingsBlock(PjlText* out, const ExcHandle* handle) {
    if (out == nullptr || handle == nullptr || handle->marks.size() <= kExcTrackedSettings) return -1;
    std::vector<const PjlOption*> written;
    for (DWORD s = 1; s <= kExcTrackedSettings; ++s) {
        if (handle->marks[s] == 0) continue;
        const PjlOption* option = FindById(Table(handle), s, kPjlClassJob);
        if (option == nullptr) {
            const DWORD mapped = CfgMapPjlKey(s);
            if (mapped != 0) option = FindById(Table(handle), mapped, kPjlClassJob);
        }
        if (option == nullptr) continue;
        bool done = false;
        for (const PjlOption* w : written) done = done || w == option;
        if (done) continue;
        written.push_back(option);
        const DWORD setting = static_cast<DWORD>(option->setting);
        const DWORD value = RecordedOrStored(handle, setting);
        if (option->kind == kPjlKindFree) {
            const ModelNode* node = ExcFindModelNode(handle->context, setting, 0);
            if (node == nullptr) continue;  // a missing node makes the row silent
            std::string text;
            if (!ExcNodeValueText(handle->context, node, static_cast<DWORD>(option->valueType), setting, value, &text))
                continue;
            if (WriteNodeLine(out, node, option->name, text) != 0) return -1;
            continue;
        }
        const PjlOptionValue* entry = ExcFindEntryByValue(handle, option, value);
        if (entry == nullptr) continue;
        // A name the line grammar refuses cannot come from the table; only memory fails.
        if (WriteEntryLines(out, option, entry) < 0) return -1;
    }
    if (PjlTextAppendByte(out, '\0') != 0) return -1;
    return 0;
}

// ---- The next command base ---------------------------------------------------------------

LONG ExcMergeBase(PjlText* out, const ExcHandle* handle, const char* base, const char* current,
                  const char* update) {
    if (out == nullptr || base == nullptr) return 0;
    char name[kPjlTokenSize], v0[kPjlTokenSize], c[kPjlTokenSize], u[kPjlTokenSize];
    for (const char* p = base;;) {
        const LONG n = ExcParsePjlLine(p, name, v0);
        if (n <= 0) break;
        p += n;
        ExcFindPjlValue(current, name, c);
        const char* write = nullptr;
        if (c[0] != '\0') {
            write = c;
        } else if (update != nullptr && ExcFindPjlOption(handle, name, kPjlClassJob) != nullptr) {
            ExcFindPjlValue(update, name, u);
            write = u[0] != '\0' ? u : v0;
        }
        if (write != nullptr && ExcWritePjlLine(out, name, write) != 0) return -1;
    }
    return 0;
}

// ---- FORCEFEED ----------------------------------------------------------------------

const char* ExcCurrentForceFeed(ExcHandle* handle) {
    if (MdlIsForceFeedPortrait(handle->context)) return kForceFeedPortrait;
    if (MdlIsForceFeedLandscape(handle->context)) return kForceFeedLandscape;
    return kForceFeedAll;
}

bool ExcForceFeedTakesPart(const ExcHandle* handle) {
    if (handle == nullptr || !handle->hasBase) return false;
    if (!handle->Marked(Item::zdmFuncSelectStaple) && !handle->Marked(Item::zdmFuncSelectPunch)) return false;
    char value[kPjlTokenSize];
    ExcFindPjlValue(handle->base.c_str(), kForceFeedName, value);
    return value[0] != '\0';
}

LONG ExcWriteForceFeed(PjlText* block, PjlText* changes, ExcHandle* handle, const char* update, BOOL write) {
    if (handle == nullptr) return 1;
    char asked[kPjlTokenSize] = {};
    if (update != nullptr) ExcFindPjlValue(update, kForceFeedName, asked);
    const bool named = asked[0] != '\0';
    if (!ExcForceFeedTakesPart(handle)) return named ? 0 : 1;
    if (write && block != nullptr) {
        if (block->length > 0 && block->data[block->length - 1] == '\0') PjlTextTruncate(block, block->length - 1);
        if (ExcWritePjlLine(block, kForceFeedName, ExcCurrentForceFeed(handle)) != 0) return -1;
    }
    if (!named) return 1;
    char base[kPjlTokenSize], listed[kPjlTokenSize];
    ExcFindPjlValue(handle->base.c_str(), kForceFeedName, base);
    ExcFindPjlValue(changes != nullptr ? changes->data : nullptr, kForceFeedName, listed);
    // The request is never applied: the change list puts the base's value back, once.
    if (changes != nullptr && std::strcmp(asked, base) != 0 && listed[0] == '\0')
        if (ExcWritePjlLine(changes, kForceFeedName, base) != 0) return -1;
    return 0;
}

const char* const* ExcForceFeedValues() {
    static const char* const kValues[] = {kForceFeedPortrait, kForceFeedLandscape, kForceFeedAll, nullptr};
    return kValues;
}
