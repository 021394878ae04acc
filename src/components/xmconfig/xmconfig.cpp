// Stand-in of the remote-configuration component: a print server seen through its fifteen
// XM entries. Every entry answers 0 for success, except XMGetServerType, whose low byte is
// the server type.
//
// Scripted through HKLM\SOFTWARE\QSVL Stand-ins\XMCONFIG (every value optional):
//   "ServerType"       REG_DWORD  XMGetServerType's answer (default 18)
//   "ServerPrinter"    REG_SZ     the printer's name on the server (default: the printer's own)
//   "ServerMajor"      REG_DWORD  the server's major system version (default 6)
//   "ServerPlatform"   REG_DWORD  its platform id (default 2)
//   "Fail<entry>"      REG_DWORD  the entry (named without "XM") answers this code
//   "FailWith"         REG_DWORD  both printer-data entries answer this code
//   "Devmode"          REG_BINARY the server printer's device mode
//   subkey "Files"     one REG_BINARY value per server file, named by its source path as the
//                      driver passes it; a missing value: ERROR_FILE_NOT_FOUND
//   subkey "<server printer name>": the server printer's data, one value per name; only the
//                      key "PrinterDriverData" holds values
// Written back:
//   "Calls"        REG_SZ    one line per call (the printer-data entries are not listed)
//   "Outstanding"  REG_DWORD connections not yet ended
// XMGetDataFile writes the file to the target path, "%SystemDrive%" taken as the Windows
// directory's drive.
#include <platform/windows.h>

#include "../stand_in_files.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#define XMCONFIG_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace standin;

constexpr const char16_t* kScriptKey = u"SOFTWARE\\QSVL Stand-ins\\XMCONFIG";
constexpr DWORD kMostFileBytes = 1 << 20;
constexpr std::u16string_view kSystemDrive = u"%systemdrive%";

std::mutex g_lock;
std::set<void*> g_connections;
uintptr_t g_connectionCount = 0;

// 8-bit text of the system's code page (a double-byte character is two bytes) as wide text.
std::u16string Wide(const char* text) {
    if (text == nullptr || *text == 0) return {};
    const int bytes = static_cast<int>(std::strlen(text));
    const int n = MultiByteToWideChar(CP_ACP, 0, text, bytes, nullptr, 0);
    if (n <= 0) return {};
    std::u16string out(static_cast<size_t>(n), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text, bytes, out.data(), n);
    return out;
}

std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

std::string Text(const char* s) { return s != nullptr ? std::string(s) : std::string("-"); }

DWORD Outstanding() { return static_cast<DWORD>(g_connections.size()); }

void Log(const std::string& line) { AppendCall(kScriptKey, line, Outstanding()); }

// The scripted failure of an entry, 0 when none.
LONG Failure(const char16_t* entry) {
    return static_cast<LONG>(ScriptDwordOr(kScriptKey, std::u16string(u"Fail") + entry, 0));
}

std::u16string ScriptText(const char16_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kScriptKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    std::u16string text = ReadText(key, name);
    RegCloseKey(key);
    return text;
}

// A REG_BINARY value of the key (or of its subkey); false when missing.
bool ScriptBytes(const std::u16string& subkey, const std::u16string& name, std::vector<BYTE>* out) {
    const std::u16string path = subkey.empty() ? std::u16string(kScriptKey) : std::u16string(kScriptKey) + u"\\" + subkey;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD type = 0, size = 0;
    bool got = false;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS && size <= kMostFileBytes) {
        out->assign(size, 0);
        got = size == 0 || RegQueryValueExW(key, name.c_str(), nullptr, &type, out->data(), &size) == ERROR_SUCCESS;
        out->resize(size);
    }
    RegCloseKey(key);
    return got;
}

bool Known(void* handle) { return handle != nullptr && g_connections.count(handle) != 0; }

// The server's value of the printer's data, or an error code.
LONG ReadServerValue(LPCWSTR serverPrinter, const char* keyName, const char* valueName, std::vector<BYTE>& data) {
    if (const LONG failure = static_cast<LONG>(ScriptDwordOr(kScriptKey, u"FailWith", 0)); failure != 0)
        return failure;
    if (serverPrinter == nullptr || keyName == nullptr || valueName == nullptr) return ERROR_INVALID_PARAMETER;
    if (std::strcmp(keyName, "PrinterDriverData") != 0) return ERROR_FILE_NOT_FOUND;
    return ScriptBytes(serverPrinter, Wide(valueName), &data) ? 0 : ERROR_FILE_NOT_FOUND;
}

// A target path with "%SystemDrive%" (any case) at its front made the Windows drive.
std::u16string LocalPath(const std::u16string& path) {
    if (path.size() < kSystemDrive.size()) return path;
    for (size_t i = 0; i < kSystemDrive.size(); ++i) {
        char16_t c = path[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != kSystemDrive[i]) return path;
    }
    WCHAR windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    return std::u16string(windows, 2) + path.substr(kSystemDrive.size());
}

}  // namespace

XMCONFIG_EXPORT DWORD XMGetServerType(LPCWSTR printerName, DWORD nameBytes, DWORD bufferBytes,
                                      WCHAR* serverPrinterName, BYTE* serverBuffer) {
    const std::u16string printer = printerName != nullptr ? printerName : u"";
    Log("GetServerType " + Narrow(printer) + " " + std::to_string(nameBytes) + " " + std::to_string(bufferBytes));
    std::u16string server = ScriptText(u"ServerPrinter");
    if (server.empty()) server = printer;
    if (serverPrinterName != nullptr && nameBytes >= sizeof(WCHAR)) {
        const size_t room = nameBytes / sizeof(WCHAR) - 1;
        const size_t n = server.size() < room ? server.size() : room;
        std::memcpy(serverPrinterName, server.data(), n * sizeof(WCHAR));
        serverPrinterName[n] = 0;
    }
    if (serverBuffer != nullptr && bufferBytes != 0) {
        std::memset(serverBuffer, 0, bufferBytes);
        const std::string tag = "server of " + Narrow(printer);
        std::memcpy(serverBuffer, tag.data(), tag.size() < bufferBytes - 1 ? tag.size() : bufferBytes - 1);
    }
    return ScriptDwordOr(kScriptKey, u"ServerType", 18);
}

XMCONFIG_EXPORT LONG XMSaveInformationClear(LPCWSTR printerName, BYTE serverType) {
    Log("SaveInformationClear " + Narrow(printerName != nullptr ? printerName : u"") + " " +
        std::to_string(serverType));
    return Failure(u"SaveInformationClear");
}

XMCONFIG_EXPORT LONG XMSaveDevmodeClear(LPCWSTR printerName, BYTE serverType) {
    Log("SaveDevmodeClear " + Narrow(printerName != nullptr ? printerName : u"") + " " + std::to_string(serverType));
    return Failure(u"SaveDevmodeClear");
}

namespace {

// A new connection for either connect entry; the answer of the entry named `entry`.
LONG NewConnection(const char16_t* entry, void** handle, BYTE* connectionRecord) {
    LONG answer = Failure(entry);
    if (answer == 0 && (handle == nullptr || connectionRecord == nullptr)) answer = ERROR_INVALID_PARAMETER;
    if (answer == 0) {
        // Handles are tokens, never dereferenced.
        void* connection = reinterpret_cast<void*>(static_cast<uintptr_t>(0x1000 + ++g_connectionCount));
        g_connections.insert(connection);
        *handle = connection;
        std::memset(connectionRecord, 0, 514);
        std::memcpy(connectionRecord, "connected", 9);
    }
    return answer;
}

}  // namespace

XMCONFIG_EXPORT LONG XMPrintConfigConnectEx(BYTE serverType, void** handle, BYTE* connectionRecord,
                                            BYTE* serverBuffer, DWORD* value) {
    std::lock_guard lock(g_lock);
    const std::string server =
        serverBuffer != nullptr
            ? std::string(reinterpret_cast<const char*>(serverBuffer), strnlen(reinterpret_cast<const char*>(serverBuffer), 512))
            : std::string("-");
    const LONG answer = NewConnection(u"PrintConfigConnectEx", handle, connectionRecord);
    if (answer == 0 && value != nullptr) *value = 1;
    Log("ConnectEx " + std::to_string(serverType) + " " + server);
    return answer;
}

// The plain connect: the server the printer is shared from, without a server buffer.
XMCONFIG_EXPORT LONG XMPrintConfigConnect(BYTE serverType, void** handle, BYTE* connectionRecord) {
    std::lock_guard lock(g_lock);
    const LONG answer = NewConnection(u"PrintConfigConnect", handle, connectionRecord);
    Log("Connect " + std::to_string(serverType));
    return answer;
}

XMCONFIG_EXPORT LONG XMPrintConfigDisConnect(void* handle, BYTE* connectionRecord, BYTE serverType) {
    std::lock_guard lock(g_lock);
    const bool known = Known(handle);
    if (known) g_connections.erase(handle);
    const bool record = connectionRecord != nullptr && std::memcmp(connectionRecord, "connected", 9) == 0;
    Log("DisConnect " + std::to_string(serverType) + (known ? "" : " unknown") + (record ? "" : " no-record"));
    if (!known || !record) return ERROR_INVALID_HANDLE;
    return Failure(u"PrintConfigDisConnect");
}

XMCONFIG_EXPORT LONG XMClientOSType(void* handle, BYTE serverType, OSVERSIONINFOW* version) {
    Log("ClientOSType " + std::to_string(serverType));
    if (const LONG failure = Failure(u"ClientOSType"); failure != 0) return failure;
    if (!Known(handle) || version == nullptr) return ERROR_INVALID_HANDLE;
    std::memset(version, 0, sizeof *version);
    version->dwOSVersionInfoSize = sizeof *version;
    version->dwMajorVersion = ScriptDwordOr(kScriptKey, u"ServerMajor", 6);
    version->dwPlatformId = ScriptDwordOr(kScriptKey, u"ServerPlatform", 2);
    return 0;
}

XMCONFIG_EXPORT LONG XMRegFileGetSize(void* handle, BYTE serverType, const char* sourcePath, BYTE one,
                                      const char* serverPrinterName, DWORD* size) {
    Log("RegFileGetSize " + Text(sourcePath) + " " + std::to_string(one) + " " + Text(serverPrinterName));
    if (const LONG failure = Failure(u"RegFileGetSize"); failure != 0) return failure;
    if (!Known(handle) || sourcePath == nullptr || size == nullptr) return ERROR_INVALID_PARAMETER;
    std::vector<BYTE> data;
    if (!ScriptBytes(u"Files", Wide(sourcePath), &data)) return ERROR_FILE_NOT_FOUND;
    *size = static_cast<DWORD>(data.size());
    (void)serverType;
    return 0;
}

XMCONFIG_EXPORT LONG XMRegFileGetData(void* handle, BYTE /*serverType*/, const char* sourcePath, DWORD size,
                                      BYTE* buffer) {
    Log("RegFileGetData " + Text(sourcePath));
    if (!Known(handle) || sourcePath == nullptr || (buffer == nullptr && size != 0)) return ERROR_INVALID_PARAMETER;
    std::vector<BYTE> data;
    if (!ScriptBytes(u"Files", Wide(sourcePath), &data)) return ERROR_FILE_NOT_FOUND;
    if (data.size() > size) return ERROR_MORE_DATA;
    if (!data.empty()) std::memcpy(buffer, data.data(), data.size());
    return 0;
}

XMCONFIG_EXPORT LONG XMGetDataFile(void* handle, BYTE /*serverType*/, const char* sourcePath, const char* targetPath,
                                   void* /*none1*/, void* /*none2*/, DWORD size) {
    Log("GetDataFile " + Text(sourcePath) + " > " + Text(targetPath) + " " + std::to_string(size));
    if (const LONG failure = Failure(u"GetDataFile"); failure != 0) return failure;
    if (!Known(handle) || sourcePath == nullptr || targetPath == nullptr) return ERROR_INVALID_PARAMETER;
    std::vector<BYTE> data;
    if (!ScriptBytes(u"Files", Wide(sourcePath), &data)) return ERROR_FILE_NOT_FOUND;
    if (data.size() != size) return ERROR_INVALID_DATA;
    const std::u16string target = LocalPath(Wide(targetPath));
    HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return static_cast<LONG>(GetLastError());
    DWORD written = 0;
    const BOOL ok = data.empty() || WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
    CloseHandle(file);
    return ok ? 0 : ERROR_WRITE_FAULT;
}

XMCONFIG_EXPORT LONG XMGetPrinterDataSize(void* /*handle*/, BYTE /*serverType*/, LPCWSTR serverPrinterName,
                                          const char* keyName, const char* valueName, DWORD* size) {
    if (size == nullptr) return ERROR_INVALID_PARAMETER;
    std::vector<BYTE> data;
    const LONG status = ReadServerValue(serverPrinterName, keyName, valueName, data);
    if (status != 0) return status;
    *size = static_cast<DWORD>(data.size());
    return 0;
}

XMCONFIG_EXPORT LONG XMGetPrinterData(void* /*handle*/, BYTE /*serverType*/, LPCWSTR serverPrinterName,
                                      const char* keyName, const char* valueName, DWORD size, BYTE* buffer) {
    if (buffer == nullptr && size != 0) return ERROR_INVALID_PARAMETER;
    std::vector<BYTE> data;
    const LONG status = ReadServerValue(serverPrinterName, keyName, valueName, data);
    if (status != 0) return status;
    if (data.size() > size) return ERROR_MORE_DATA;
    if (!data.empty()) std::memcpy(buffer, data.data(), data.size());
    return 0;
}

XMCONFIG_EXPORT LONG XMDevmodeSize(void* handle, BYTE serverType, const char* serverPrinterName, DWORD* size) {
    Log("DevmodeSize " + std::to_string(serverType) + " " + Text(serverPrinterName));
    if (const LONG failure = Failure(u"DevmodeSize"); failure != 0) return failure;
    if (!Known(handle) || size == nullptr) return ERROR_INVALID_PARAMETER;
    std::vector<BYTE> data;
    if (!ScriptBytes(u"", u"Devmode", &data)) return ERROR_FILE_NOT_FOUND;
    *size = static_cast<DWORD>(data.size());
    return 0;
}

XMCONFIG_EXPORT LONG XMDevmode(void* handle, BYTE serverType, const char* serverPrinterName, DWORD size,
                               BYTE* buffer) {
    Log("Devmode " + std::to_string(serverType) + " " + Text(serverPrinterName) + " " + std::to_string(size));
    if (const LONG failure = Failure(u"Devmode"); failure != 0) return failure;
    if (!Known(handle) || buffer == nullptr) return ERROR_INVALID_PARAMETER;
    std::vector<BYTE> data;
    if (!ScriptBytes(u"", u"Devmode", &data)) return ERROR_FILE_NOT_FOUND;
    if (data.size() > size) return ERROR_MORE_DATA;
    std::memcpy(buffer, data.data(), data.size());
    return 0;
}

XMCONFIG_EXPORT LONG XMSetDevmode(BYTE serverType, LPCWSTR printerName, LPCWSTR driverPath, const char* entryName,
                                  DWORD zero1, DWORD zero2) {
    Log("SetDevmode " + std::to_string(serverType) + " " + Narrow(printerName != nullptr ? printerName : u"") + " " +
        Narrow(driverPath != nullptr ? driverPath : u"") + " " + Text(entryName) + " " + std::to_string(zero1) + " " +
        std::to_string(zero2));
    return Failure(u"SetDevmode");
}
