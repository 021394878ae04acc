// Stand-in of the remote-configuration component: it answers reads of a print server's
// printer data from values that tests put under
// HKLM\SOFTWARE\QSVL Stand-ins\XMCONFIG\<server printer name> (the value's bytes are
// the server's value). A DWORD "FailWith" under XMCONFIG makes both entries answer that
// code; only the key "PrinterDriverData" holds values. Both entries answer 0 for success.
#include <platform/windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char16_t kRoot[] = u"SOFTWARE\\QSVL Stand-ins\\XMCONFIG";

LONG ScriptedFailure() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRoot, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    DWORD value = 0, size = sizeof value, type = 0;
    const LONG status = RegQueryValueExW(key, u"FailWith", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return (status == ERROR_SUCCESS && type == REG_DWORD) ? static_cast<LONG>(value) : 0;
}

std::u16string Wide(const char* text) {
    std::u16string out;
    for (; text != nullptr && *text != 0; ++text)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
    return out;
}

// The server's value, or an error code.
LONG ReadServerValue(LPCWSTR serverPrinter, const char* keyName, const char* valueName, std::vector<BYTE>& data) {
    if (const LONG failure = ScriptedFailure(); failure != 0) return failure;
    if (serverPrinter == nullptr || keyName == nullptr || valueName == nullptr) return ERROR_INVALID_PARAMETER;
    if (std::strcmp(keyName, "PrinterDriverData") != 0) return ERROR_FILE_NOT_FOUND;
    const std::u16string path = std::u16string(kRoot) + u"\\" + serverPrinter;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return ERROR_FILE_NOT_FOUND;
    const std::u16string value = Wide(valueName);
    DWORD type = 0, size = 0;
    LONG status = RegQueryValueExW(key, value.c_str(), nullptr, &type, nullptr, &size);
    if (status == ERROR_SUCCESS) {
        data.assign(size, 0);
        status = RegQueryValueExW(key, value.c_str(), nullptr, &type, data.data(), &size);
        data.resize(size);
    }
    RegCloseKey(key);
    return status;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) LONG XMGetPrinterDataSize(void* /*handle*/, BYTE /*serverType*/,
                                                                              LPCWSTR serverPrinterName,
                                                                              const char* keyName,
                                                                              const char* valueName, DWORD* size) {
    if (size == nullptr) return ERROR_INVALID_PARAMETER;
    std::vector<BYTE> data;
    const LONG status = ReadServerValue(serverPrinterName, keyName, valueName, data);
    if (status != 0) return status;
    *size = static_cast<DWORD>(data.size());
    return 0;
}

extern "C" __attribute__((visibility("default"))) LONG XMGetPrinterData(void* /*handle*/, BYTE /*serverType*/,
                                                                          LPCWSTR serverPrinterName,
                                                                          const char* keyName, const char* valueName,
                                                                          DWORD size, BYTE* buffer) {
    if (buffer == nullptr && size != 0) return ERROR_INVALID_PARAMETER;
    std::vector<BYTE> data;
    const LONG status = ReadServerValue(serverPrinterName, keyName, valueName, data);
    if (status != 0) return status;
    if (data.size() > size) return ERROR_MORE_DATA;
    if (!data.empty()) std::memcpy(buffer, data.data(), data.size());
    return 0;
}
