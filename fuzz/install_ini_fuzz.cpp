// Fuzz target for the installation and user preference INIs of the user interface: the first
// byte picks the file (0 the machine-wide installation INI, 1 the model INI, 2 the user
// preference INI), the rest is its content; then the set-up's INI steps run on it: the
// installation-data tests, the folder, spool, user-code and identity keys, the hand-over mark
// and the user preference load. Every value must be read within its bounds, whatever its
// length or characters.
#include <cstddef>
#include <cstdint>
#include <string>

#include <platform/control.h>
#include <platform/windows.h>

#include "qsvl/context.h"
#include "qsvl/session.h"
#include "setup/system_ini.h"
#include "setup/user_ini.h"
#include "store/context_paths.h"
#include "test_contexts.h"

namespace {

constexpr char16_t kPrinter[] = u"Fuzz Printer";

SettingsContext* Setup() {
    static SettingsContext* ctx = [] {
        CreateDirectoryW(u"C:\\_qsvl", nullptr);
        CreateDirectoryW(u"C:\\Spool", nullptr);
        return CreateFuzzModelContext(kFuzzModel);
    }();
    return ctx;
}

void WriteInput(LPCWSTR path, const uint8_t* data, size_t size) {
    SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(h, data, static_cast<DWORD>(size), &written, nullptr);
    CloseHandle(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 65536) return 0;
    SettingsContext* ctx = Setup();
    if (ctx == nullptr) return 0;
    WCHAR systemIni[MAX_PATH] = {};
    UiBuildSystemIniPath(systemIni, MAX_PATH);
    const std::u16string modelIni = CfgGetModelDataPath(ctx);
    WCHAR userIni[MAX_PATH] = {};
    StoBuildCommonFolderPath(userIni, MAX_PATH, u"QXUSER.ini", ctx);
    DeleteFileW(systemIni);
    DeleteFileW(modelIni.c_str());
    DeleteFileW(userIni);
    LPCWSTR target = data[0] % 3 == 0 ? systemIni : data[0] % 3 == 1 ? modelIni.c_str() : userIni;
    WriteInput(target, data + 1, size - 1);

    UiSystemIniHasInstallData(kPrinter);
    UiDriverIniHasInstallData(kPrinter, ctx->printer);
    UiSystemIniSectionHasData(ctx->printer);
    UiIsInstallSectionEmpty(systemIni, kPrinter);
    UiReadDrvInstSet(systemIni, kPrinter);
    UiApplyModelIniFolderKeys(ctx->printer, kPrinter, ctx);
    UiApplySystemIniFolderKeys(ctx->printer, kPrinter);
    UiApplySystemIniKeys(ctx);
    UiHandOverInstallItems(ctx);
    UiLoadUserIniDefaults(kPrinter, ctx);
    return 0;
}
