// The PJL variable bridge: PJL variables and their value names translated to settings
// and back, under the model's conditions. The constraint service (pjl_service.cpp) and
// the status interface use it.
#pragma once

#include <platform/wintypes.h>

#include "qsvl/pjl_options.h"

struct ExcHandle;
struct PjlText;
struct SettingsContext;

// The value names a job variable bound to the setting offers under the current settings
// and locks, in entry order, each NUL-terminated, then one more NUL. *needed := the size
// of that list (0 when there is none). Answers 0 when the list was copied or there is
// none, 1 when buffer is null or smaller than the list (nothing written), -1 without
// memory.
LONG ExcListOptionValueNames(SettingsContext* ctx, WORD setting, DWORD size, char* buffer, DWORD* needed);

// The row of a variable by PJL name (a row without one: by the variable name of one of its
// entries) whose class shares a bit with classMask (class 2 rows also need their condition
// to hold); the first row of that name decides. Null otherwise.
const PjlOption* ExcFindPjlOption(const ExcHandle* handle, const char* name, DWORD classMask);
// The first row of the setting, when its class shares a bit with classMask.
const PjlOption* ExcFindPjlOptionById(DWORD setting, DWORD classMask);
// 1 when an update may set the variable: FORCEFEED always, others when the handle
// recorded their setting and every row dependent.
BOOL ExcIsVariableSettable(const ExcHandle* handle, const PjlOption* option);
// Applies NAME = value to the handle and its context; cascade runs the model's actions.
LONG ExcApplyPjlAssignment(ExcHandle* handle, const PjlOption* option, const char* name, const char* value,
                           BOOL cascade);
// Marks setting 1..724 recorded with value; -1 outside that range.
LONG ExcRecordSetting(ExcHandle* handle, DWORD setting, LONG value);
// Re-reads the stored value of every recorded setting up to 722; -1 without a context.
LONG ExcRefreshRecordedValues(ExcHandle* handle);
// Appends to out the lines of the next command base: each base line takes the current
// block's value; without one, a command variable keeps the update's value (or its own)
// when an update line is given; other lines are dropped. 0, or -1 without memory.
LONG ExcMergeBase(PjlText* out, const ExcHandle* handle, const char* base, const char* current,
                  const char* update);
// Appends the recorded settings as lines, then one NUL counted in the length.
LONG ExcWriteSettingsBlock(PjlText* out, const ExcHandle* handle);
// The value lists of ExcGetCommandValue, NUL-separated with a final NUL; a row without a
// PJL name lists the entries of the variable name.
LONG ExcListChoiceValues(ExcHandle* handle, const PjlOption* option, const char* name, BOOL onlyAvailable,
                         PjlText* out);
LONG ExcListNumberValues(ExcHandle* handle, const PjlOption* option, const char* name, BOOL onlyAvailable,
                         PjlText* out);
// 1 when the entry (or, for node rows, the value) changes nothing else of the base.
BOOL ExcTryValue(ExcHandle* handle, const PjlOption* option, const PjlOptionValue* entry, ULONG_PTR value,
                 const char* valueName);
BOOL ExcIsEntryAvailable(SettingsContext* ctx, const PjlOption* option, const PjlOptionValue* entry);
// The value names of a printer option's available entries (of a row without a PJL name,
// those of the variable name), NUL-separated with a final NUL; nothing for no option. 0, or
// -1 without memory.
LONG ExcListPrinterOptions(SettingsContext* ctx, const PjlOption* option, const char* name, PjlText* out);
// The printer value text of a class-4 variable; *needed := length + 1 (0 without text);
// 1 when size is below it (nothing copied), else 0.
LONG ExcFormatPrinterValue(SettingsContext* ctx, const PjlOption* option, DWORD size, char* buffer,
                           DWORD* needed);
// Appends the lines of the stamp loaded into the context (kind 0 text, 1 image), ended by
// a NUL when any line was written. 0, -1 without a context or memory.
LONG ExcWriteWatermarkStamp(PjlText* out, SettingsContext* ctx, LONG kind);
// FORCEFEED: with write 1 appends FORCEFEED = current to the current block (replacing its
// final NUL); an update naming FORCEFEED appends the base's value to changes when the
// request differs. Answers 0 when the update named FORCEFEED, else 1; -1 without memory.
LONG ExcWriteForceFeed(PjlText* block, PjlText* changes, ExcHandle* handle, const char* update, BOOL write);
