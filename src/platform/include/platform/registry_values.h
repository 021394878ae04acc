// Stand-in extension of the registry: several values of one key set in one change of its hive.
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

}  // extern "C"
