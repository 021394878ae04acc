// The PJL option table: PJL variables bound to settings, their value names, and the
// conditions under which a value is offered; the lock table that narrows the offered
// values while the administrator's locks are on; the two small tables of the PJL bridge.
#pragma once

#include "qsvl/context.h"

// A node of a condition or dependents list. In a condition list a clause holds when the
// item's stored value equals value; flags 1 marks a required clause, 0 an alternative,
// the bit value 2 a clause the walk steps over (see CfgEvalOptionConditions).
struct PjlListNode {
    const PjlListNode* next;
    DWORD flags;
    DWORD item;
    DWORD value;
};

constexpr ULONG_PTR kPjlValueOff = 1;    // the value switches the function off
constexpr ULONG_PTR kPjlValueAlias = 16;  // not the primary name of its stored value

// A further line an entry writes after its own: "@PJL SET " name " = " value.
struct PjlExtraLine {
    const PjlExtraLine* next;
    const char* name;
    const char* value;
};

// One value of a variable: its PJL value name, and for a row without a PJL name the
// variable name the entry stands for.
struct PjlOptionValue {
    ULONG_PTR flags;
    DWORD storedValue;
    const char* name;
    const char* variable;
    const PjlListNode* dependents;
    const PjlListNode* conditions;
    const PjlExtraLine* extraLines;
};

struct PjlValueList {
    ULONG_PTR count;
    const PjlOptionValue* values;
};

constexpr ULONG_PTR kPjlKindChoice = 1;
constexpr ULONG_PTR kPjlKindFree = 2;
constexpr ULONG_PTR kPjlKindForceFeed = 0x10100;
constexpr ULONG_PTR kPjlClassJob = 1;
constexpr ULONG_PTR kPjlClassOwnCondition = 2;
constexpr ULONG_PTR kPjlClassPrinter = 4;
constexpr ULONG_PTR kPjlTypeEnum = 1;
constexpr ULONG_PTR kPjlTypeNumber = 8;
constexpr ULONG_PTR kPjlTypeText = 0x10;

// One variable; each field one pointer-size slot.
struct PjlOption {
    ULONG_PTR setting;  // ItemId, 0 for FORCEFEED
    ULONG_PTR reserved;
    ULONG_PTR kind;
    ULONG_PTR classMask;
    ULONG_PTR valueType;
    const char* name;
    const PjlListNode* dependents;
    const PjlValueList* values;  // or none
    const PjlListNode* condition;
};
static_assert(sizeof(PjlOption) == 9 * sizeof(void*), "a PJL option row is nine pointer-size slots");

struct PjlOptionTable {
    ULONG_PTR count;
    const PjlOption* rows;
};
constexpr ULONG_PTR kPjlOptionCount = 39;

// Lock table row: while the lock item is set, only the value the locked-value item holds
// is offered for the setting.
struct PjlLockRow {
    WORD setting;
    WORD lockItem;
    WORD lockedValueItem;
    WORD zero;
};
constexpr DWORD kPjlLockCount = 8;

// PJL key map of the constraint service: {count, rows {setting, setting}}.
struct PjlKeyRow {
    DWORD from;
    DWORD to;
};
struct PjlKeyMap {
    DWORD count;
    const PjlKeyRow* rows;
};

// Watermark output table: the items that describe a watermark in output order.
struct PjlOutputRow {
    DWORD group;
    DWORD reserved;
    DWORD valueType;  // 1 enumeration, 4, 8 number, 16 text, 256 a fixed pair of names
    DWORD item;
};
struct PjlOutputTable {
    DWORD count;
    const PjlOutputRow* rows;
};
constexpr DWORD kPjlOutputCount = 18;

const PjlOptionTable* CfgGetPjlVariableTable(const SettingsContext* ctx);
// The first row bound to the setting whose class shares a bit with classMask (and whose
// own condition holds when its class has 2); none otherwise. Setting 0 matches nothing.
const PjlOption* CfgFindPjlOption(const SettingsContext* ctx, DWORD setting, DWORD classMask);
// CfgFindPjlOption under the name the outside-program interfaces use.
const PjlOption* CfgFindPjlOptionById(const SettingsContext* ctx, DWORD setting, DWORD classMask);
// 1 when the condition list holds for the context's stored values (an empty list holds).
BOOL CfgEvalOptionConditions(const SettingsContext* ctx, const PjlListNode* list);
// The same with each clause's ItemId mapped from the installed-option items onto the
// option-support fields; a clause outside the mapped ranges is passed over.
BOOL CfgEvalOptionConditionsMapped(const SettingsContext* ctx, const PjlListNode* list);
// The mapped ItemId of an installed-option item, 0 when no range covers it.
DWORD CfgMapOptionConditionItem(DWORD item);
// Rows whose kind has this bit (FORCEFEED aside) try an entry on the device mode.
constexpr ULONG_PTR kPjlKindTrial = 8;
// Settings up to this ItemId live in the device mode; a trial writes and checks only those.
constexpr DWORD kPjlLastDevmodeSetting = 722;
// 1 when the entry of a trial row is possible: on a copy of the device mode the entry's value
// (unless it is the "off" entry) and the row's and the entry's dependents are written, the
// option defaults applied, and every written setting must have kept its value. The device
// mode is put back; without memory for the copy the answer is 0.
BOOL CfgTryPjlValue(SettingsContext* ctx, const PjlOption* row, const PjlOptionValue* value);
// 1 when the value of the row is allowed: a trial row by CfgTryPjlValue, any other by the
// entry's condition; then, while the N-up kind is locked, the N-up layouts are narrowed to
// the locked kind and "off" is refused.
BOOL CfgIsPjlValueAllowed(SettingsContext* ctx, const PjlOption* row, const PjlOptionValue* value);
// The lock part of CfgIsPjlValueAllowed alone: 0 only for a value the locked N-up kind refuses.
BOOL CfgPassesPjlNupLock(const SettingsContext* ctx, const PjlOption* row, const PjlOptionValue* value);
// 1 when the value of the row is available: its condition list holds and the locked N-up
// kind does not refuse it (CfgPassesPjlNupLock).
BOOL CfgTestOptionValue(const SettingsContext* ctx, const PjlOption* row, const PjlOptionValue* value);

// Answers of CfgListOptionValuesEx.
constexpr LONG kPjlListDone = 0;       // copied, or none to copy
constexpr LONG kPjlListTooSmall = 1;   // the array was absent or too small; count holds the need
constexpr LONG kPjlListNoMemory = 255;
// The stored values a job variable bound to the setting offers, in table order.
LONG CfgListOptionValuesEx(const SettingsContext* ctx, DWORD setting, DWORD capacity, DWORD* values, DWORD* count,
                           BOOL excludeOff);
LONG CfgListOptionValues(const SettingsContext* ctx, DWORD setting, DWORD capacity, DWORD* values, DWORD* count);

const PjlLockRow* CfgGetPjlLockTable();
DWORD CfgGetPjlLockCount();
const PjlKeyMap* CfgGetPjlKeyMap();
// The second setting of the first key-map row whose first is the setting, else 0.
DWORD CfgMapPjlKey(DWORD setting);
const PjlOutputTable* CfgGetPjlOutputTable();
// The fixed names that the output table's pair row writes: 0 "WMKORDER", 1 "PAPER"; none
// for any other index.
const char* CfgGetPjlTypeName(DWORD index);

// The settings that every command base of the constraint service must set.
struct PjlSettingList {
    DWORD count;
    const DWORD* items;
};
const PjlSettingList* CfgGetPjlRequiredSettings();
