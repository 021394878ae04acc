// What a PJL variable may take and what the printer reports: value lists (all values, or
// only those that change nothing else of the command base, found by trial on a copy of
// the settings), entry availability, printer values, stamp lines, and the allowed value
// names of a setting for the status interface.
#include <cstring>
#include <string>
#include <vector>

#include "model/public_fields.h"
#include "pjl_bridge.h"
#include "pjl_handle.h"
#include "pjl_inner.h"
#include "pjl_text.h"
#include "qsvl/model.h"
#include "qsvl/settings.h"
#include "settings/item_access.h"

namespace {

// Entries with this flag are refused by ExcIsEntryAvailable, except on its trial path, which hands
// the entry to CfgTryPjlValue without looking at the flags here.
constexpr ULONG_PTR kPjlValueNever = 0x100;
// A valueType that marks an output row with no model node behind it: ExcWriteWatermarkStamp writes
// the type names 0 and 1 as name and value instead of asking a node for its command.
constexpr DWORD kOutputFixedPair = 256;
// Appends one element of a NUL-separated list.
LONG AppendElement(PjlText* out, const char* name) {
    // A string append leaves its terminator out of length, so the NUL that separates two elements
    // has to be appended as a byte of its own. "A4" therefore adds 3 to length.
    if (PjlTextAppend(out, name) != 0) return -1;
    return PjlTextAppendByte(out, '\0');
}

// Ends a list that has elements with its second NUL.
LONG EndList(PjlText* out) { return out->length > 0 ? PjlTextAppendByte(out, '\0') : 0; }

// Setting 0 and numbers past kExcLastStoredSetting are passed over without an error, so callers
// can hand in an option's setting or a dependent's item unchecked. The test is made on the full
// DWORD, before the cast to WORD.
void WriteStored(SettingsContext* ctx, DWORD setting, DWORD value) {
    if (setting >= 1 && setting <= kExcLastStoredSetting) CfgSetItemValue(ctx, static_cast<WORD>(setting), value);
}

// The update line a trial stands for: the node's line for node rows when it is one
// well-formed line, else the plain line.
std::string TrialLine(const ModelNode* node, const char* name, const std::string& value) {
    std::string line;
    if (node != nullptr && ExcNodeCommand(node, &line, value)) {
        // The parser answers the bytes of one line only. If the node's command holds two lines of
        // 30 bytes, it answers 30 against a size of 60, and the plain line below is used instead.
        char n[kPjlTokenSize], v[kPjlTokenSize];
        if (ExcParsePjlLine(line.c_str(), n, v) == static_cast<LONG>(line.size())) return line;
    }
    return std::string("@PJL SET ") + (name != nullptr ? name : "") + " = " + value + " \r\n";
}

// The value a setting keeps when the number is tried on a copy of the device mode.
LONG ExcTryNumber(SettingsContext* ctx, DWORD setting, LONG value) {
    // The snapshot is put back when this function returns, after the return value has been read,
    // so the caller gets the tried number while the settings keep their old one. Without a
    // snapshot nothing is written and the number comes back untried.
    ExcDevmodeSnapshot keep(ctx);
    if (!keep.ok() || setting > kExcLastStoredSetting) return value;
    // The cast through DWORD stops sign extension: on a 64-bit build -1 goes in as
    // 0x00000000FFFFFFFF, not as a pointer-wide run of ones.
    CfgSetItemEncoded(ctx, static_cast<WORD>(setting), static_cast<ULONG_PTR>(static_cast<DWORD>(value)));
    // Applying the option defaults may move the value just set, which is why it is read back
    // afterwards and not simply returned.
    CfgApplyPjlOptionDefaults(ctx);
    return static_cast<LONG>(CfgGetItemValue(ctx, static_cast<WORD>(setting)));
}

}  // namespace

// ---- Copies that trials put back -------------------------------------------------------

ExcDevmodeSnapshot::ExcDevmodeSnapshot(SettingsContext* ctx) : ctx_(ctx) {
    // Without a context or a device mode ok_ stays false, and the destructor then leaves
    // everything alone. Callers must test ok() before they change a setting, since only a
    // successful copy can be put back.
    if (ctx_ == nullptr || ctx_->devmode == nullptr) return;
    try {
        // The whole fixed-size buffer is copied, so devmode must point at no fewer than
        // kDevmodeBufferSize bytes, both here and when the snapshot goes.
        bytes_.assign(ctx_->devmode, ctx_->devmode + kDevmodeBufferSize);
        ok_ = true;
    } catch (const std::bad_alloc&) {
        ok_ = false;
    }
}

// The bytes go to wherever ctx_->devmode points at this moment. The context must outlive the
// snapshot, and nested snapshots must end in reverse order, as scopes do, or an inner state would
// overwrite the outer one.
ExcDevmodeSnapshot::~ExcDevmodeSnapshot() {
    if (ok_) std::memcpy(ctx_->devmode, bytes_.data(), kDevmodeBufferSize);
}

// Extends the device mode snapshot to the marks and recorded values of the handle, because a trial
// changes all three. ok_ is set only after both copies succeeded, so a half-made copy is not put
// back.
ExcTrialState::ExcTrialState(ExcHandle* handle)
    : handle_(handle), devmode_(handle != nullptr ? handle->context : nullptr) {
    if (handle_ == nullptr || !devmode_.ok()) return;
    try {
        marks_ = handle_->marks;
        values_ = handle_->values;
        ok_ = true;
    } catch (const std::bad_alloc&) {
        ok_ = false;
    }
}

// Swapping needs no memory, so putting the old marks and values back cannot fail here; the trial's
// own contents go away with this object.
ExcTrialState::~ExcTrialState() {
    if (!ok_) return;
    handle_->marks.swap(marks_);
    handle_->values.swap(values_);
    // The device mode goes back when devmode_ goes.
}

// ---- Availability and trials -------------------------------------------------------------

BOOL ExcIsEntryAvailable(SettingsContext* ctx, const PjlOption* option, const PjlOptionValue* entry) {
    if (ctx == nullptr || option == nullptr || entry == nullptr) return FALSE;
    // Trial kinds are decided by CfgTryPjlValue alone. The force-feed kind is taken out by an
    // exact comparison and goes through the flag and condition tests below like an ordinary
    // option.
    if ((option->kind & kPjlKindTrial) != 0 && option->kind != kPjlKindForceFeed)
        return CfgTryPjlValue(ctx, option, entry);
    if ((entry->flags & kPjlValueNever) != 0) return FALSE;
    // A write-only name is available only through a condition of its own, so one without
    // conditions is turned down before the evaluator sees the null list.
    if ((entry->flags & kPjlValueAlias) != 0 && entry->conditions == nullptr) return FALSE;
    return CfgEvalOptionConditions(ctx, entry->conditions);
}

// Decides by trial whether a value leaves the rest of the command base alone. It stores the value
// with its dependents, lets the defaults settle, writes the settings as a block and compares that
// with the base under the line the value stands for; an empty difference means TRUE. A failure on
// the way also answers FALSE, so a value that could not be tried is not offered. The handle and
// the settings go back when keep leaves scope.
BOOL ExcTryValue(ExcHandle* handle, const PjlOption* option, const PjlOptionValue* entry, ULONG_PTR value,
                 const char* valueName) {
    if (handle == nullptr || handle->context == nullptr || option == nullptr || !handle->hasBase) return FALSE;
    // Availability is judged before the copy is taken, on the settings as they stand, not on those
    // the trial is about to write.
    if (entry != nullptr && !ExcIsEntryAvailable(handle->context, option, entry)) return FALSE;
    ExcTrialState keep(handle);
    if (!keep.ok()) return FALSE;
    SettingsContext* ctx = handle->context;
    const DWORD setting = static_cast<DWORD>(option->setting);
    std::string update;
    if (entry != nullptr) {
        // An "off" entry leaves the option's own setting untouched, but the dependents below are
        // still written and recorded.
        if ((entry->flags & kPjlValueOff) == 0) {
            WriteStored(ctx, setting, entry->storedValue);
            // Each write to the settings is followed by a record in the handle, so that the
            // settings and the handle's recorded values agree on the trial value.
            ExcRecordSetting(handle, setting, static_cast<LONG>(entry->storedValue));
        }
        for (const PjlListNode* d = option->dependents; d != nullptr; d = d->next) {
            WriteStored(ctx, d->item, d->value);
            ExcRecordSetting(handle, d->item, static_cast<LONG>(d->value));
        }
        // The entry's dependents come after the option's, so the entry has the last word on an
        // item both lists name: with 1 from the option and 2 from the entry, 2 remains.
        for (const PjlListNode* d = entry->dependents; d != nullptr; d = d->next) {
            WriteStored(ctx, d->item, d->value);
            ExcRecordSetting(handle, d->item, static_cast<LONG>(d->value));
        }
        // An option without a name of its own takes the variable name from the entry.
        update = TrialLine(nullptr, option->name != nullptr ? option->name : entry->variable,
                           entry->name != nullptr ? entry->name : "");
    } else {
        if (setting >= 1 && setting <= kExcLastStoredSetting) {
            CfgSetItemEncoded(ctx, static_cast<WORD>(setting), value);
            // The value was given in encoded form, so the stored form is read back from the
            // settings and recorded, not the argument itself.
            ExcRecordSetting(handle, setting, static_cast<LONG>(CfgGetItemValue(ctx, static_cast<WORD>(setting))));
        }
        update = TrialLine(ExcFindModelNode(ctx, setting, 0), option->name, valueName != nullptr ? valueName : "");
    }
    // The order matters: the defaults may change further settings, the refresh then brings the
    // recorded values up to date, and only after that is the block written. Writing it earlier
    // would compare a state that has not settled.
    CfgApplyPjlOptionDefaults(ctx);
    ExcRefreshRecordedValues(handle);
    PjlTextHolder current, changes;
    if (!current.ok() || !changes.ok()) return FALSE;
    if (ExcWriteSettingsBlock(current.get(), handle) != 0) return FALSE;
    if (ExcDiffBlocks(changes.get(), handle->base.c_str(), current.data(), update.c_str()) != 0) return FALSE;
    return changes.length() == 0 ? TRUE : FALSE;
}

// ---- Value lists ---------------------------------------------------------------------------

LONG ExcListChoiceValues(ExcHandle* handle, const PjlOption* option, const char* name, BOOL onlyAvailable,
                         PjlText* out) {
    // The list is built into out, which should come in empty, since EndList judges by the total
    // length. "A4" and "A3" give 3 + 3 + 1 = 7 bytes; a list without elements stays at length 0
    // and gets no closing NUL. On -1 the elements appended so far remain in out.
    if (handle == nullptr || option == nullptr || out == nullptr) return 0;
    SettingsContext* ctx = handle->context;
    if (option->kind == kPjlKindForceFeed) {
        // The full list takes each name up to the null pointer that ends the table. The available
        // list holds one value at most, and none while neither staple nor punch is marked.
        if (!onlyAvailable) {
            for (const char* const* v = ExcForceFeedValues(); *v != nullptr; ++v)
                if (AppendElement(out, *v) != 0) return -1;
        } else if (handle->Marked(Item::zdmFuncSelectStaple) || handle->Marked(Item::zdmFuncSelectPunch)) {
            // The one value the finishing rules allow now.
            if (AppendElement(out, ExcCurrentForceFeed(handle)) != 0) return -1;
        }
        return EndList(out);
    }
    const DWORD setting = static_cast<DWORD>(option->setting);
    if (option->kind == kPjlKindFree) {
        const ModelNode* node = ExcFindModelNode(ctx, setting, 0);
        // Only the low byte of the type word tells the node type, so the high bits are masked off
        // before the comparison.
        if (node == nullptr || (MdlNodeTypeWord(node) & 0x00FF) != kTypePickOne) return 0;
        for (const BYTE* e = MdlNodeValueData(node); e != nullptr; e = MdlValueNext(e)) {
            const char* text = MdlValueText(e);
            // An empty text would put two NULs in a row and so end the list early for a reader.
            if (text == nullptr || text[0] == '\0') continue;
            // Model values have no option entry, so null is passed and ExcTryValue stores the
            // encoded code and builds its update line from the node and this text.
            if (onlyAvailable && !ExcTryValue(handle, option, nullptr, MdlValueCode(e), text)) continue;
            if (AppendElement(out, text) != 0) return -1;
        }
        return EndList(out);
    }
    if (option->values == nullptr) return 0;
    for (ULONG_PTR i = 0; i < option->values->count; ++i) {
        const PjlOptionValue& e = option->values->values[i];
        if (e.name == nullptr || !ExcEntryOfVariable(option, e, name)) continue;
        const bool writeOnly = (e.flags & kPjlValueAlias) != 0;
        if (!onlyAvailable) {
            // Write-only names are left out of the full list altogether, while the available list
            // below admits one that has conditions and passes its trial.
            if (writeOnly) continue;
            // In the full list conditions count only for a named option whose class mask has the
            // own-condition bit; other entries are listed whatever their conditions say.
            if (option->name != nullptr && (option->classMask & kPjlClassOwnCondition) != 0 &&
                !CfgEvalOptionConditionsMapped(ctx, e.conditions))
                continue;
        } else {
            if (writeOnly && e.conditions == nullptr) continue;
            if (!ExcTryValue(handle, option, &e, e.storedValue, e.name)) continue;
        }
        if (AppendElement(out, e.name) != 0) return -1;
    }
    return EndList(out);
}

// The list has three elements in fixed order: minimum, maximum and step. A setting without a
// number range in the model yields an empty list.
LONG ExcListNumberValues(ExcHandle* handle, const PjlOption* option, const char* name, BOOL onlyAvailable,
                         PjlText* out) {
    (void)name;
    if (handle == nullptr || option == nullptr || out == nullptr) return 0;
    const DWORD setting = static_cast<DWORD>(option->setting);
    const ModelNode* node = ExcFindModelNode(handle->context, setting, 0);
    LONG minimum = 0, maximum = 0, step = 0;
    if (!ExcNodeNumberRange(node, &minimum, &maximum, &step)) return 0;
    if (onlyAvailable) {
        // Only the two bounds are tried. If the defaults pull a maximum of 99 down to 50, the list
        // says 50; the step is given as the model has it.
        minimum = ExcTryNumber(handle->context, setting, minimum);
        maximum = ExcTryNumber(handle->context, setting, maximum);
    }
    for (LONG v : {minimum, maximum, step}) {
        std::string text;
        if (!ExcNodeValueText(handle->context, node, kPjlTypeNumber, setting, static_cast<DWORD>(v), &text)) return 0;
        if (AppendElement(out, text.c_str()) != 0) return -1;
    }
    return EndList(out);
}

// ---- Printer options and values ------------------------------------------------------------

LONG ExcListPrinterOptions(SettingsContext* ctx, const PjlOption* option, const char* name, PjlText* out) {
    if (ctx == nullptr || option == nullptr || option->values == nullptr || out == nullptr) return 0;
    for (ULONG_PTR i = 0; i < option->values->count; ++i) {
        const PjlOptionValue& e = option->values->values[i];
        // There is no handle here and thus no command base to compare with, so availability alone
        // decides and ExcTryValue is not used.
        if (e.name == nullptr || !ExcEntryOfVariable(option, e, name) || !ExcIsEntryAvailable(ctx, option, &e)) continue;
        if (AppendElement(out, e.name) != 0) return -1;
    }
    return EndList(out);
}

// ---- Printer values ---------------------------------------------------------------------

LONG ExcFormatPrinterValue(SettingsContext* ctx, const PjlOption* option, DWORD size, char* buffer, DWORD* needed) {
    // needed starts at 0 and stays there when there is no value to report. That tells a return of
    // 0 without a value from a return of 0 with the text copied.
    if (needed != nullptr) *needed = 0;
    if (ctx == nullptr || option == nullptr) return 0;
    std::string text;
    // The option's dependents are evaluated as conditions here, unlike in ExcTryValue, which walks
    // that list as settings to write.
    if (CfgEvalOptionConditions(ctx, option->dependents)) {
        const DWORD setting = static_cast<DWORD>(option->setting);
        if (setting != 0 && setting <= 0xFFFF) {
            // A free option gets its text from the model node and the decoded value; other kinds
            // look up the entry that has the stored value and take its name.
            if (option->kind == kPjlKindFree) {
                const ModelNode* node = ExcFindModelNode(ctx, setting, 0);
                const DWORD value = static_cast<DWORD>(CfgGetItemDecoded(ctx, static_cast<WORD>(setting)));
                if (node != nullptr) ExcNodeValueText(ctx, node, static_cast<DWORD>(option->valueType), setting, value, &text);
            } else {
                const DWORD value = static_cast<DWORD>(CfgGetItemValue(ctx, static_cast<WORD>(setting)));
                if (const PjlOptionValue* e = ExcFindEntryByValue(nullptr, option, value); e != nullptr && e->name != nullptr)
                    text = e->name;
            }
        }
    }
    if (text.empty()) return 0;
    // The size includes the NUL: "OFF" needs 4 bytes. With a smaller or null buffer the answer is
    // 1, needed holds the 4, and nothing is copied.
    const DWORD need = static_cast<DWORD>(text.size() + 1);
    if (needed != nullptr) *needed = need;
    if (buffer == nullptr || size < need) return 1;
    std::memcpy(buffer, text.c_str(), need);
    return 0;
}

// ---- Stamp lines ----------------------------------------------------------------------------

LONG ExcWriteWatermarkStamp(PjlText* out, SettingsContext* ctx, LONG kind) {
    if (ctx == nullptr || out == nullptr) return -1;
    const PjlOutputTable* table = CfgGetPjlOutputTable();
    if (table == nullptr) return -1;
    // out may already hold text, so the start is kept to tell at the end whether this call added
    // anything.
    const LONG start = out->length;
    for (DWORD i = 0; i < table->count; ++i) {
        const PjlOutputRow& row = table->rows[i];
        // Rows of group 16 are written for every kind, the others only when their group equals
        // kind.
        if (row.group != static_cast<DWORD>(kind) && row.group != 16) continue;
        if (row.valueType == kOutputFixedPair) {
            if (ExcWritePjlLine(out, CfgGetPjlTypeName(0), CfgGetPjlTypeName(1)) != 0) return -1;
            continue;
        }
        const ModelNode* node = ExcFindModelNode(ctx, row.item, 0);
        std::string prefix, suffix, text;
        // A row whose node or command is absent is passed over before its skip count is looked at,
        // so the rows after it still get their turn.
        if (node == nullptr || !ExcNodeCommandParts(node, &prefix, &suffix)) continue;
        const DWORD value = static_cast<DWORD>(CfgGetItemDecoded(ctx, static_cast<WORD>(row.item)));
        if (!ExcNodeValueText(ctx, node, row.valueType, row.item, value, &text)) continue;
        // The value text brings its own quotes; the command's are dropped.
        if (!prefix.empty() && prefix.back() == '"') prefix.pop_back();
        if (!suffix.empty() && suffix.front() == '"') suffix.erase(0, 1);
        const std::string line = prefix + text + suffix;
        if (PjlTextAppend(out, line.c_str()) != 0) return -1;
        // A written row with a skip count passes over the rows after it, except that a page
        // range (wdmWmPage nonzero) keeps its start and end page.
        if (row.reserved != 0 && !(row.item == Item::wdmWmPage && value != 0)) i += row.reserved;
    }
    // The closing NUL is counted in length, and only when a line was written; a call that writes
    // nothing leaves out as it was.
    if (out->length > start && PjlTextAppendByte(out, '\0') != 0) return -1;
    return 0;
}

// ---- Value names for the status interface -------------------------------------------------

LONG ExcListOptionValueNames(SettingsContext* ctx, WORD setting, DWORD size, char* buffer, DWORD* needed) {
    if (needed != nullptr) *needed = 0;
    const PjlOption* option = CfgFindPjlOptionById(ctx, setting, kPjlClassJob | kPjlClassOwnCondition);
    if (option == nullptr || option->values == nullptr || option->values->count == 0) return 0;
    // Names are gathered as pointers first and copied only once the total size is known. Reserving
    // room for all entries up front means that push_back needs no more memory later.
    std::vector<const char*> names;
    try {
        names.reserve(option->values->count);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    size_t sum = 0;
    for (ULONG_PTR i = 0; i < option->values->count; ++i) {
        const PjlOptionValue& e = option->values->values[i];
        // Write-only names are never offered unless they carry a condition.
        if ((e.flags & kPjlValueAlias) != 0 && e.conditions == nullptr) continue;
        if (e.name == nullptr || !CfgIsPjlValueAllowed(ctx, option, &e)) continue;
        names.push_back(e.name);
        sum += std::strlen(e.name) + 1;
    }
    if (names.empty()) return 0;
    // Each name counts with its NUL, and one more byte ends the list: "ON" and "OFF" give 3 + 4 +
    // 1 = 8. With a null or smaller buffer the caller gets 1 and the 8 in needed.
    const DWORD need = static_cast<DWORD>(sum + 1);
    if (needed != nullptr) *needed = need;
    if (buffer == nullptr || size < need) return 1;
    char* p = buffer;
    for (const char* n : names) {
        const size_t len = std::strlen(n) + 1;
        std::memcpy(p, n, len);
        p += len;
    }
    *p = '\0';
    return 0;
}
