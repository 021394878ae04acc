// Stand-in extensions of the registry: several values of one key set in one change of its hive,
// and call logs kept in the process and written to the hive when someone could read them.
#pragma once

#include <platform/registry.h>

// One value of QsvlRegSetValuesW.
struct QsvlRegValue {
    LPCWSTR name;
    DWORD type;
    const BYTE* data;
    DWORD size;
};

extern "C" {

// Sets several values of one open key in one change of its hive, as RegSetValueExW sets each.
// Another process sees all of them or none; the hive file is replaced once, not once per
// value. Nothing is set when any value is refused.
LSTATUS WINAPI QsvlRegSetValuesW(HKEY hKey, const QsvlRegValue* values, DWORD count);

// Adds a line to a log kept as the REG_SZ value logName of the key lpSubKey below hKey (the key
// is created when missing): the text and a line end go after the value's text (a value of
// another type starts afresh), and the oldest lines go while there are more than mostLines.
// The values are set beside it, as QsvlRegSetValuesW sets them.
// The change is kept in this process and written to the hive together with every other kept
// change of it, so that a component logging each of its calls replaces no file per call. It is
// written before anything could see the hive without it: before this process changes that hive
// otherwise, before this process reads a value or the value list of that key, before it starts
// another process, before its machine root changes or is reset, at QsvlRegWriteKeptW and when
// the process exits (not when it is killed). The line goes after whatever the value holds then,
// so lines that another process logged meanwhile are kept.
// ERROR_INVALID_PARAMETER for a missing name or line, mostLines 0 or a key name that cannot
// be; ERROR_NOACCESS for a value with a size but no data; ERROR_ACCESS_DENIED for a handle
// without the right to set values (and to create keys, with a sub key).
LSTATUS WINAPI QsvlRegAppendLogW(HKEY hKey, LPCWSTR lpSubKey, LPCWSTR logName, LPCWSTR line, DWORD mostLines,
                                 const QsvlRegValue* values, DWORD count);

// Writes every change QsvlRegAppendLogW keeps, one replacement of each hive concerned.
// ERROR_SUCCESS when each was written (or there was none); the first failure otherwise (the
// changes that failed are dropped, as a failed write of the value would be).
LSTATUS WINAPI QsvlRegWriteKeptW(void);

}  // extern "C"
