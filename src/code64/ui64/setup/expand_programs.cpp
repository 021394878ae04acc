// The expansion programs of the model INI's "Expand File" section: "SystemDirfiles" and
// "DriverDirfiles" count the keys "SystemDir%d" and "DriverDir%d" (from 1), each naming a
// program of the printer-driver directory. Each program is started hidden with an empty
// command line, no inherited handles and the system directory (respectively the
// printer-driver directory) as its current folder, and waited for until it ends.
//
// The INI names programs that run with the rights of the calling process, so a value is
// run only when it is a plain file name (no path separator, drive colon or "..") of a file
// that exists in the printer-driver directory; anything else is skipped with a debug line.
#include <platform/windows.h>

#include <string>

#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "setup/driver_ini.h"
#include "store/context_paths.h"
#include "store/file_utils.h"
#include "store/ini_access.h"
#include "store/paths.h"
#include "store/presets.h"
#include "store/store_text.h"

namespace {

constexpr DWORD kValueChars = 260;
// Keys tried per list: a malformed count cannot hold the caller for ever.
constexpr LONG kMaxPrograms = 256;

// A name that stays inside the driver folder: relative (no drive, no leading separator) and
// with no ".." step, so that the program it names is the folder's or one of its subfolders'.
bool StaysInDriverFolder(LPCWSTR name) {
    if (name[0] == u'\\' || name[0] == u'/') return false;
    LPCWSTR step = name;
    for (LPCWSTR p = name;; ++p) {
        if (*p == u':') return false;
        if (*p == 0 || *p == u'\\' || *p == u'/') {
            if (p - step == 2 && step[0] == u'.' && step[1] == u'.') return false;
            if (*p == 0) return true;
            step = p + 1;
        }
    }
}

// Starts the program hidden in the folder and waits for it to end; false when it did not
// start.
bool RunHidden(LPCWSTR program, LPCWSTR folder) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    WCHAR commandLine[1] = {0};
    if (!CreateProcessW(program, commandLine, nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, &process))
        return false;
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

// Runs the programs "<prefix>1" .. "<prefix><count>" that are present, with the folder as
// their current folder.
void RunList(LPCWSTR modelIni, LPCWSTR prefix, LONG count, LPCWSTR driverDir, LPCWSTR folder) {
    if (count > kMaxPrograms) count = kMaxPrograms;
    for (LONG i = 1; i <= count; ++i) {
        WCHAR key[32];
        WCHAR number[16];
        StoFormatDecimal(number, i);
        sto::Join(key, 32, prefix, number);
        WCHAR name[kValueChars] = {};
        StoReadIniString(u"Expand File", key, u"", name, kValueChars, modelIni);
        if (name[0] == 0) continue;
        // A name that leads out of the driver folder is skipped.
        if (!StaysInDriverFolder(name)) continue;
        WCHAR program[MAX_PATH];
        if (!sto::Join(program, MAX_PATH, driverDir, name) || !StoFileExists(program)) continue;
        RunHidden(program, folder);
    }
}

LONG ReadCount(LPCWSTR key, LPCWSTR modelIni) {
    const auto n = static_cast<LONG>(StoReadIniInt(u"Expand File", key, 0, modelIni));
    return n < 0 ? 0 : n;
}

}  // namespace

void UiRunExpandFilePrograms(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    WCHAR modelIni[MAX_PATH];
    sto::CopyCut(modelIni, MAX_PATH, CfgGetModelDataPath(ctx));
    const LONG systemCount = ReadCount(u"SystemDirfiles", modelIni);
    const LONG driverCount = ReadCount(u"DriverDirfiles", modelIni);
    if (systemCount == 0 && driverCount == 0) return;

    WCHAR driverDir[MAX_PATH];
    sto::CopyCut(driverDir, MAX_PATH, CfgGetDriverDir(ctx));
    WCHAR systemDir[MAX_PATH] = {};
    if (driverDir[0] == 0 || !StoIsAbsolutePath(driverDir) || GetSystemDirectoryW(systemDir, MAX_PATH) == 0) return;
    RunList(modelIni, u"SystemDir", systemCount, driverDir, systemDir);
    // The driver folder without its closing backslash is the current folder of the second list.
    WCHAR driverFolder[MAX_PATH];
    sto::CopyCut(driverFolder, MAX_PATH, driverDir);
    const size_t n = sto::Length(driverFolder);
    if (n > 3 && driverFolder[n - 1] == u'\\') driverFolder[n - 1] = 0;
    RunList(modelIni, u"DriverDir", driverCount, driverDir, driverFolder);
}
