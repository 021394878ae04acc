// The settings folders. The common folder is, from NT 5 on, the driver work folder:
// the server connection's client folder, else the folder the registry names, else
// "_qsvl" at the root of the system drive. The per-user folder is the folder of the
// context's settings INI when it has one, else "_qsvl" below the user's
// LocalAppDataLow (NT 6) or profile (NT 5) folder.
#include "store/folders.h"

#include <platform/windows.h>

#include "store/host.h"
#include "store/printer_data_lists.h"
#include "store/store_text.h"

using sto::Join;
using sto::Length;

namespace {

constexpr WCHAR kFolderName[] = u"_qsvl";

// The result is the length without terminator; 0 stands for failure throughout these functions.
DWORD Finish(WCHAR* buffer, DWORD size) {
    const size_t n = Length(buffer);
    return n < size ? static_cast<DWORD>(n) : 0;
}

DWORD SystemDriveFolder(WCHAR* buffer, DWORD size) {
    WCHAR system[MAX_PATH];
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    // At least the three characters of "C:\" are needed for the cut below, which turns
    // "C:\Windows\system32" into "C:\" and the result into "C:\_qsvl".
    if (n < 3 || n >= MAX_PATH) return 0;
    system[3] = 0;
    return Join(buffer, size, system, kFolderName) ? Finish(buffer, size) : 0;
}

// Tries its sources in a fixed order and empties the buffer before each, so that a rejected value
// leaves no trace in the next result. The folder is only named here, not created.
DWORD WorkFolder(WCHAR* buffer, DWORD size, HANDLE printer, bool remote) {
    if (buffer == nullptr || size == 0) return 0;
    buffer[0] = 0;
    // The result 1 alone is not enough: StoReadFolderValue also returns it, with an empty buffer,
    // when the folder does not fit into size.
    if (remote && StoReadFolderValue(printer, u"_QSVLDirectoryClient", buffer, size) == 1 && buffer[0] != 0)
        return Finish(buffer, size);
    buffer[0] = 0;
    // The registry read takes its size in bytes, hence the factor; the other sizes here count
    // characters.
    if (StoReadDriverRegValue(u"_QSVLDirectory", reinterpret_cast<BYTE*>(buffer), size * sizeof(WCHAR))) {
        buffer[size - 1] = 0;  // a registry text need not be terminated
        if (buffer[0] != 0) return Finish(buffer, size);
    }
    buffer[0] = 0;
    return SystemDriveFolder(buffer, size);
}

DWORD SystemFolder(WCHAR* buffer, DWORD size) {
    if (buffer == nullptr || size == 0) return 0;
    const UINT n = GetSystemDirectoryW(buffer, size);
    // On success n excludes the terminator; for a buffer that is too small it is the needed size,
    // so n >= size means that nothing usable was written.
    if (n == 0 || n >= size) {
        buffer[0] = 0;
        return 0;
    }
    return n;
}

// An environment variable into buffer; false when absent or too long.
bool FromEnvironment(LPCWSTR name, WCHAR* buffer, DWORD size) {
    const DWORD n = GetEnvironmentVariableW(name, buffer, size);
    if (n == 0 || n >= size) {
        if (size) buffer[0] = 0;
        return false;
    }
    return true;
}

// FOLDERID_LocalAppDataLow {A520A1A4-1780-4FF6-BD18-167343C5AF16}.
struct FolderId {
    DWORD data1;
    WORD data2;
    WORD data3;
    BYTE data4[8];
};
constexpr FolderId kLocalAppDataLow = {0xA520A1A4, 0x1780, 0x4FF6, {0xBD, 0x18, 0x16, 0x73, 0x43, 0xC5, 0xAF, 0x16}};

using GetUserProfileDirectoryProc = BOOL (*)(HANDLE token, WCHAR* buffer, DWORD* size);
using SHGetKnownFolderPathProc = HRESULT (*)(const FolderId* id, DWORD flags, HANDLE token, WCHAR** path);
using CoTaskMemFreeProc = void (*)(void* block);

}  // namespace

DWORD StoGetDriverWorkFolder(WCHAR* buffer, DWORD size, SettingsContext* ctx) {
    // Without a context the printer counts as local, so the client folder value is not asked for.
    return WorkFolder(buffer, size, ctx ? ctx->printer : nullptr, ctx != nullptr && StoIsRemotePrinter(ctx));
}

DWORD StoGetDriverWorkFolderByPrinter(WCHAR* buffer, DWORD size, HANDLE printer) {
    return WorkFolder(buffer, size, printer, printer != nullptr && StoIsRemotePrinterName(printer));
}

// Before NT 5 the system directory itself serves as the common folder.
DWORD StoGetCommonFolder(WCHAR* buffer, DWORD size, SettingsContext* ctx) {
    return StoIsNt5OrLater() ? StoGetDriverWorkFolder(buffer, size, ctx) : SystemFolder(buffer, size);
}

DWORD StoGetCommonFolderByPrinter(WCHAR* buffer, DWORD size, HANDLE printer) {
    return StoIsNt5OrLater() ? StoGetDriverWorkFolderByPrinter(buffer, size, printer) : SystemFolder(buffer, size);
}

DWORD StoGetUserFolder(WCHAR* buffer, DWORD size, SettingsContext* ctx) {
    if (buffer == nullptr || size == 0) return 0;
    if (ctx != nullptr && ctx->work != nullptr) {
        const WCHAR* path = ctx->work->iniPath;
        // An INI path with a drive decides the folder, which keeps later calls in the folder
        // chosen first. An empty path leads on to the user's own folder.
        if (path[0] != 0 && path[1] == u':') {
            size_t cut = 0;
            for (size_t i = 0; i < MAX_PATH && path[i] != 0; ++i)
                if (path[i] == u'\\') cut = i;
            buffer[0] = 0;
            // A path that yields no folder, or one too long for the buffer, ends in 0; the user's
            // own folder is not tried as a substitute.
            if (cut == 0 || cut >= size) return 0;
            // The last backslash is left out: "C:\d\x.ini" has it at 4 and gives "C:\d", so
            // callers add their own separator.
            for (size_t i = 0; i < cut; ++i) buffer[i] = path[i];
            buffer[cut] = 0;
            return static_cast<DWORD>(cut);
        }
    }
    return StoGetUserFolderNoContext(buffer, size);
}

DWORD StoGetUserFolderNoContext(WCHAR* buffer, DWORD size) {
    if (buffer == nullptr || size == 0) return 0;
    buffer[0] = 0;
    WCHAR folder[MAX_PATH];
    if (StoIsNt6OrLater()) {
        if (!StoGetLocalAppDataLow(folder, MAX_PATH)) return 0;
        return Join(buffer, size, folder, u"\\", kFolderName) ? Finish(buffer, size) : 0;
    }
    if (StoIsNt5OrLater()) {
        if (!StoGetProfileDir(folder, MAX_PATH) || folder[0] == 0) return 0;
        return Join(buffer, size, folder, u"\\", kFolderName) ? Finish(buffer, size) : 0;
    }
    // Before NT 5: <system>\melvo\_qsvl\<last part of the profile folder>.
    WCHAR profile[MAX_PATH];
    if (!FromEnvironment(u"USERPROFILE", profile, MAX_PATH)) return 0;
    WCHAR system[MAX_PATH];
    if (SystemFolder(system, MAX_PATH) == 0) return 0;
    const WCHAR* last = profile;
    for (const WCHAR* p = profile; *p != 0; ++p)
        if (*p == u'\\') last = p + 1;
    WCHAR head[MAX_PATH];
    if (!Join(head, MAX_PATH, system, u"\\melvo\\", kFolderName)) return 0;
    return Join(buffer, size, head, u"\\", last) ? Finish(buffer, size) : 0;
}

BOOL StoGetProfileDir(WCHAR* buffer, DWORD size) {
    if (buffer == nullptr || size == 0) return FALSE;
    buffer[0] = 0;
    HMODULE library = LoadLibraryW(u"UserEnv.dll");
    if (library == nullptr) {
        // The platform has no profile library to load: its environment names the folder.
        return FromEnvironment(u"USERPROFILE", buffer, size) ? TRUE : FALSE;
    }
    BOOL result = FALSE;
    auto get = reinterpret_cast<GetUserProfileDirectoryProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "GetUserProfileDirectoryW")));
    HANDLE token = nullptr;
    // The thread's token comes first, because a thread that impersonates a user needs that user's
    // profile. TRUE has the access check made against the process instead of the impersonated
    // user.
    BOOL opened = OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token);
    // ERROR_NO_TOKEN means that the thread does not impersonate, so the process token is the right
    // one. Other errors end without a folder.
    if (!opened && GetLastError() == ERROR_NO_TOKEN)
        opened = OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    if (opened && get != nullptr) {
        DWORD n = size;
        // n passes the buffer size in and may be changed by the call, so size itself stays
        // available for the termination below.
        result = get(token, buffer, &n);
        buffer[size - 1] = 0;
    }
    if (opened) CloseHandle(token);
    FreeLibrary(library);
    return result;
}

BOOL StoGetLocalAppDataLow(WCHAR* buffer, DWORD size) {
    if (buffer == nullptr || size == 0) return FALSE;
    buffer[0] = 0;
    HMODULE shell = LoadLibraryW(u"shell32.dll");
    HMODULE ole = LoadLibraryW(u"ole32.dll");
    BOOL result = FALSE;
    // Both libraries are needed: the path comes from shell32 but has to be released through
    // ole32's CoTaskMemFree.
    if (shell != nullptr && ole != nullptr) {
        auto known = reinterpret_cast<SHGetKnownFolderPathProc>(
            reinterpret_cast<void (*)()>(GetProcAddress(shell, "SHGetKnownFolderPath")));
        auto release = reinterpret_cast<CoTaskMemFreeProc>(
            reinterpret_cast<void (*)()>(GetProcAddress(ole, "CoTaskMemFree")));
        WCHAR* path = nullptr;
        // The call is made only when the release function was found too, since the returned block
        // could not be freed otherwise.
        if (known != nullptr && release != nullptr && known(&kLocalAppDataLow, 0, nullptr, &path) == 0 && path) {
            // A path that is too long gives FALSE, but its block is still released.
            if (Length(path) < size) result = Join(buffer, size, path) ? TRUE : FALSE;
            release(path);
        }
    } else {
        // The platform has no shell library to load: the folder lies beside the user's
        // LocalAppData, as on Windows.
        WCHAR profile[MAX_PATH];
        if (FromEnvironment(u"USERPROFILE", profile, MAX_PATH))
            result = Join(buffer, size, profile, u"\\AppData\\LocalLow") ? TRUE : FALSE;
    }
    // The libraries go last, because the functions obtained from them may not be called after
    // this.
    if (shell) FreeLibrary(shell);
    if (ole) FreeLibrary(ole);
    return result;
}

namespace {

constexpr DWORD kFolderChars = MAX_PATH;  // 260
constexpr DWORD kRoomForFiles = 47;       // the longest file name put below a client folder
// On NT 5 and later this is tested on a folder that already ends in "\_qsvl", while 47 is tested
// before those 6 characters are added; 47 - 6 = 41.
constexpr DWORD kRoomForUserFiles = 41;

// Folds only the letters a to z. A text shorter than the prefix differs at its terminator, so it
// is not read beyond its end.
bool StartsWithNoCase(const WCHAR* text, const char16_t* prefix) {
    for (; *prefix != 0; ++text, ++prefix) {
        WCHAR a = *text, b = *prefix;
        if (a >= u'a' && a <= u'z') a = static_cast<WCHAR>(a - u'a' + u'A');
        if (b >= u'a' && b <= u'z') b = static_cast<WCHAR>(b - u'a' + u'A');
        if (a != b) return false;
    }
    return true;
}

bool FolderExists(const WCHAR* folder) {
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(folder, &found);
    if (h == INVALID_HANDLE_VALUE) return false;
    // A search handle has to be closed with FindClose, not CloseHandle.
    FindClose(h);
    return true;
}

// "\" (when missing) and "_qsvl" after an existing folder; false when it does not exist
// or the result would not fit.
bool ExtendExisting(WCHAR* folder) {
    if (!FolderExists(folder)) return false;
    const size_t n = Length(folder);
    // Joined in a separate array, because folder is both the source and the destination; on
    // failure it keeps its old text.
    WCHAR extended[kFolderChars];
    const bool joined = (n > 0 && folder[n - 1] == u'\\') ? Join(extended, kFolderChars, folder, kFolderName)
                                                          : Join(extended, kFolderChars, folder, u"\\", kFolderName);
    if (!joined) return false;
    return Join(folder, kFolderChars, extended);
}

}  // namespace

// Returns 1 for a usable value, -1 when the value names the user profile but no user folder can be
// determined, and 0 in the other cases. A null buffer is allowed and makes the call a mere test of
// the value.
int StoReadFolderValue(HANDLE printer, LPCWSTR valueName, WCHAR* buffer, DWORD size) {
    if (buffer != nullptr && size > 0) buffer[0] = 0;
    if (valueName == nullptr) return 0;
    WCHAR value[kFolderChars + 1] = {};
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(printer, const_cast<LPWSTR>(valueName), &type, reinterpret_cast<BYTE*>(value),
                        kFolderChars * sizeof(WCHAR), &needed) != ERROR_SUCCESS)
        return 0;
    value[kFolderChars] = 0;  // a stored text need not carry its terminator
    // needed counts bytes: 10 bytes are 5 characters, so value[5] becomes the terminator. A value
    // that fills all 260 characters relies on the line above.
    if (needed / sizeof(WCHAR) < kFolderChars) value[needed / sizeof(WCHAR)] = 0;
    if (value[0] == 0) return 0;

    WCHAR folder[kFolderChars] = {};
    constexpr char16_t kSystemRoot[] = u"%SYSTEMROOT%";
    constexpr char16_t kUserProfile[] = u"%USERPROFILE%";
    if (StartsWithNoCase(value, kSystemRoot)) {
        WCHAR windows[kFolderChars];
        const UINT n = GetWindowsDirectoryW(windows, kFolderChars);
        if (n == 0 || n >= kFolderChars) return 0;
        // Only the prefix is replaced: with "C:\Windows", the value "%SYSTEMROOT%\spool" becomes
        // "C:\Windows\spool".
        if (!Join(folder, kFolderChars, windows, value + Length(kSystemRoot))) return 0;
        // Keeps room for the files stored there: 212 characters pass (212 + 47 = 259), 213 are
        // refused.
        if (Length(folder) + kRoomForFiles >= kFolderChars) return 0;
        if (!ExtendExisting(folder)) return 0;
    } else if (StartsWithNoCase(value, kUserProfile)) {
        // The whole value stands for the per-user settings folder.
        if (StoGetUserFolderNoContext(folder, kFolderChars) == 0) return -1;
        // The longest user folder accepted has 218 characters (218 + 41 = 259).
        if (Length(folder) + kRoomForUserFiles >= kFolderChars) return 0;
    } else {
        // Other values are taken literally; further environment variables in them are not
        // expanded.
        if (!Join(folder, kFolderChars, value)) return 0;
        if (Length(folder) + kRoomForFiles >= kFolderChars) return 0;
        if (!ExtendExisting(folder)) return 0;
    }
    if (buffer != nullptr && Length(folder) < size) Join(buffer, size, folder);
    return 1;
}
