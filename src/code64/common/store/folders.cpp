// To be completed with the folder rules of the settings store (the server's client
// folder, the registry setting, the user's known folders). For now the common folder
// is the system drive's "_qsvl" folder and a per-user folder exists only when the
// context's settings INI path names one.
#include "folders.h"

#include <platform/windows.h>

namespace {

DWORD SystemDriveFolder(WCHAR* buffer, DWORD size) {
    WCHAR system[MAX_PATH];
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    static const char16_t kName[] = u"_qsvl";
    if (n < 3 || n >= MAX_PATH || size < 3 + 6) return 0;
    buffer[0] = system[0];
    buffer[1] = system[1];
    buffer[2] = system[2];
    for (int i = 0; i < 6; ++i) buffer[3 + i] = kName[i];
    return 8;
}

}  // namespace

DWORD StoGetCommonFolder(WCHAR* buffer, DWORD size, SettingsContext* ctx) {
    (void)ctx;
    return SystemDriveFolder(buffer, size);
}

DWORD StoGetCommonFolderByPrinter(WCHAR* buffer, DWORD size, HANDLE printer) {
    (void)printer;
    return SystemDriveFolder(buffer, size);
}

DWORD StoGetUserFolder(WCHAR* buffer, DWORD size, SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr || buffer == nullptr || size == 0) return 0;
    const WCHAR* path = ctx->work->iniPath;
    if (path[0] == 0 || path[1] != u':') return StoGetUserFolderNoContext(buffer, size);
    DWORD cut = 0;
    for (DWORD i = 0; path[i] != 0; ++i)
        if (path[i] == u'\\') cut = i;
    if (cut == 0 || cut >= size) return 0;
    for (DWORD i = 0; i < cut; ++i) buffer[i] = path[i];
    buffer[cut] = 0;
    return cut;
}

DWORD StoGetUserFolderNoContext(WCHAR* buffer, DWORD size) {
    (void)size;
    if (buffer) buffer[0] = 0;
    return 0;
}
