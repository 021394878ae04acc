// The print-server configuration import over the remote-configuration component.
//
// Every operation opens the same way (record, library, server type) and closes the same way
// (disconnect when connected, library freed, record freed); Operation does both.
//
// What the server names is outside input. The server's printer data, device mode, state INI
// and preset and quality-set files are taken (that is the import), but a server's file path
// decides only which file is fetched: the local copy is always the local copy folder and a
// plain file name. A printer name that does not fit its 260-character buffers is refused
// rather than used uncleaned.
#include "setup/remote_config.h"

#include <platform/windows.h>

#include <cstring>
#include <string>
#include <string_view>

#include "entry/ui_context.h"
#include "qsvl/presets.h"
#include "settings/change_flags.h"
#include "settings/custom_sizes.h"
#include "settings/history.h"
#include "settings/item_access.h"
#include "setup/preset_lists.h"
#include "setup/printer_data.h"
#include "setup/settings_files.h"
#include "setup/settings_folders.h"
#include "setup/setup.h"
#include "store/folders.h"
#include "store/free_sizes.h"
#include "store/host.h"
#include "store/ini_access.h"
#include "store/item_store.h"
#include "store/printer_data_lists.h"
#include "store/query_state.h"
#include "store/settings_files.h"
#include "store/store_model.h"

namespace {

// The entry names, in slot order.
constexpr const char* kEntryNames[15] = {
    "XMRegFileGetSize",   "XMRegFileGetData",       "XMGetPrinterData",        "XMGetPrinterDataSize",
    "XMDevmode",          "XMDevmodeSize",          "XMSetDevmode",            "XMSaveDevmodeClear",
    "XMGetDataFile",      "XMPrintConfigDisConnect", "XMPrintConfigConnect",   "XMPrintConfigConnectEx",
    "XMSaveInformationClear", "XMClientOSType",     "XMGetServerType",
};

// The server file table: one row, the state INI, whose copy is applied after the import.
constexpr char16_t kStateFile[] = u"QXSTATE.ini";
// Server-side folder of the state file by the server's major version (above 4, else not).
constexpr char16_t kServerFolderNt5[] = u"%SystemDrive%\\_qsvl\\";
constexpr char16_t kServerFolderOld[] = u"%SystemRoot%\\";
constexpr DWORD kNewServerMajor = 4;
// The local copy folder as the component is given it (unexpanded) and the drive macro.
constexpr char16_t kLocalCopyRoot[] = u"%SystemDrive%\\_qsvl\\";
constexpr std::u16string_view kSystemDriveMacro = u"%SYSTEMDRIVE%";
constexpr std::u16string_view kDriverMacro = u"%%Driver%%";

constexpr char16_t kSrvlinkSection[] = u"srvlink";
constexpr char16_t kSrvlinkFlag[] = u"SrvlinkFlg";
constexpr char16_t kSrvlinkConnection[] = u"SrvlinkConnection";
constexpr char16_t kSrvlinkIni[] = u"SrvlinkIni";
constexpr char16_t kPresetRefresh[] = u"PresetRefresh";

// Load flags of the settings-file loads of the take-over: presets, quality sets.
constexpr DWORD kLoadPresetFlags = 0x8004;
constexpr DWORD kLoadQualityFlags = 0x10;
// The device-mode section whose printer-data settings the import fetches from the server.
constexpr LONG kServerDataSection = 2;

constexpr DWORD kPathChars = 260;

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char16_t a = text[i], b = prefix[i];
        if (a >= u'a' && a <= u'z') a = static_cast<char16_t>(a - u'a' + u'A');
        if (b >= u'a' && b <= u'z') b = static_cast<char16_t>(b - u'a' + u'A');
        if (a != b) return false;
    }
    return true;
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

// The text after the last backslash; the whole text when there is none.
std::u16string_view AfterLastBackslash(std::u16string_view path) {
    const size_t cut = path.rfind(u'\\');
    return cut == std::u16string_view::npos ? path : path.substr(cut + 1);
}

// A name that stays inside the folder it is joined to: not empty, no separator, no drive
// or stream colon, and not a folder step ("." or ".."). Dots inside a name are ordinary.
bool IsPlainFileName(std::u16string_view name) {
    return !name.empty() && name != u"." && name != u".." &&
           name.find_first_of(u"\\/:") == std::u16string_view::npos;
}

// "%SYSTEMDRIVE%" (any case) at the front replaced by the Windows directory's drive.
std::u16string ExpandSystemDrive(std::u16string_view path) {
    if (!StartsWithNoCase(path, kSystemDriveMacro)) return std::u16string(path);
    WCHAR windows[MAX_PATH] = {};
    UiGetWindowsDir(windows, MAX_PATH);
    return std::u16string(windows, windows[0] != 0 && windows[1] != 0 ? 2 : 0) +
           std::u16string(path.substr(kSystemDriveMacro.size()));
}

// The printer's name cleaned for a folder name; false when it is too long or nothing
// usable is left.
bool CleanedPrinterName(SettingsContext* ctx, std::u16string* out) {
    LPCWSTR name = CfgGetPrinterName(ctx);
    if (name == nullptr) return false;
    WCHAR text[kPathChars];
    size_t n = 0;
    for (; name[n] != 0; ++n)
        if (n + 1 >= kPathChars) return false;
    std::memcpy(text, name, (n + 1) * sizeof(WCHAR));
    if (!UiStripPathChars(text, kPathChars)) return false;
    *out = text;
    return IsPlainFileName(*out);
}

// The file name of the per-printer settings INI; empty when its path has no backslash.
std::u16string IniFileName(SettingsContext* ctx) {
    LPCWSTR ini = CfgGetIniPath(ctx);
    if (ini == nullptr) return {};
    const std::u16string_view path(ini);
    if (path.find(u'\\') == std::u16string_view::npos) return {};
    return std::u16string(AfterLastBackslash(path));
}

std::u16string WorkFolder(SettingsContext* ctx) {
    WCHAR folder[MAX_PATH] = {};
    if (StoGetDriverWorkFolder(folder, MAX_PATH, ctx) == 0) return {};
    return folder;
}

// Work folder + "\" + cleaned name + "\" + the INI's file name: the local copy of the
// server's settings INI. Empty when a part is missing.
std::u16string LocalServerIni(SettingsContext* ctx) {
    std::u16string clean;
    const std::u16string work = WorkFolder(ctx);
    const std::u16string file = IniFileName(ctx);
    if (work.empty() || file.empty() || !CleanedPrinterName(ctx, &clean)) return {};
    return work + u"\\" + clean + u"\\" + file;
}

// The local copy folder as the component is given it: "%SystemDrive%\_qsvl\<name>\".
std::u16string LocalCopyFolder(SettingsContext* ctx) {
    std::u16string clean;
    if (!CleanedPrinterName(ctx, &clean)) return {};
    return std::u16string(kLocalCopyRoot) + clean + u"\\";
}

std::u16string ReadIni(LPCWSTR section, LPCWSTR key, const std::u16string& file) {
    WCHAR value[kPathChars] = {};
    StoReadIniString(section, key, u"", value, kPathChars, file.c_str());
    return value;
}

std::u16string Decimal(DWORD value) {
    const std::string s = std::to_string(value);
    return std::u16string(s.begin(), s.end());
}

BOOL WritePrinterDword(HANDLE printer, LPCWSTR name, DWORD value) {
    const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                           static_cast<BYTE>(value >> 24)};
    return StoSetPrinterDataBinary(printer, bytes, sizeof bytes, name);
}

bool ReadPrinterDword(HANDLE printer, LPCWSTR name, DWORD* value) {
    // A value of fewer bytes (or of another type) reads with the bytes it has, the rest 0.
    BYTE bytes[4] = {};
    if (!StoGetPrinterData(printer, bytes, sizeof bytes, name)) return false;
    *value = static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) |
             (static_cast<DWORD>(bytes[2]) << 16) | (static_cast<DWORD>(bytes[3]) << 24);
    return true;
}

// A path into an 8-bit buffer of 260 bytes; false when its 8-bit form (a double-byte
// character takes two bytes) does not fit with its terminator.
bool ToAnsiPath(char* buffer, const std::u16string& path) {
    if (path.size() >= kPathChars) return false;
    const int need = path.empty() ? 0
                                  : WideCharToMultiByte(CP_ACP, 0, path.c_str(), static_cast<int>(path.size()),
                                                        nullptr, 0, nullptr, nullptr);
    if (need < 0 || static_cast<size_t>(need) >= kPathChars) return false;
    CfgWideToAnsi(buffer, path.c_str(), static_cast<int>(kPathChars));
    return std::strlen(buffer) == static_cast<size_t>(need);
}

// One operation's record and component: opened by the constructor (record, library, server
// type), closed by the destructor (disconnect, library, record).
class Operation {
public:
    explicit Operation(SettingsContext* ctx) : ctx_(ctx) {
        if (ctx == nullptr) return;
        state_ = static_cast<RemoteConfigState*>(CfgAlloc(sizeof(RemoteConfigState)));
        if (state_ == nullptr || !UiLoadRemoteConfig(state_, ctx)) return;
        LPCWSTR printer = CfgGetPrinterName(ctx);
        if (printer == nullptr) return;
        rawType_ = static_cast<BYTE>(state_->getServerType(printer, sizeof state_->serverPrinterName,
                                                             sizeof state_->serverBuffer, state_->serverPrinterName,
                                                             state_->serverBuffer) &
                                     0xFF);
        state_->serverPrinterName[kRemoteNameChars - 1] = 0;
        std::memcpy(state_->serverPrinterNameCopy, state_->serverPrinterName, sizeof state_->serverPrinterName);
        state_->serverType = rawType_ == kServerTypeNoConnect ? kServerTypeClient : rawType_;
        state_->noConnect = rawType_ == kServerTypeNoConnect ? TRUE : FALSE;
        open_ = true;
    }
    ~Operation() {
        if (state_ == nullptr) return;
        Disconnect();
        UiUnloadRemoteConfig(state_, ctx_);
        CfgFreeBuffer(state_);
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    bool open() const { return open_; }
    RemoteConfigState* state() const { return state_; }
    BYTE rawType() const { return rawType_; }
    bool IsImportType() const {
        return state_->serverType == kServerTypeClient || state_->serverType == kServerTypeServer;
    }
    // The server printer's name in 8 bits.
    void ConvertName() {
        CfgWideToAnsi(state_->serverPrinterNameAnsi, state_->serverPrinterName,
                      static_cast<int>(sizeof state_->serverPrinterNameAnsi));
    }
    bool Connect() {
        DWORD ignored = 0;
        return state_->connectEx(state_->serverType, &state_->handle, state_->connection, state_->serverBuffer,
                                 &ignored) == 0;
    }
    // The plain connect: to the server the printer is shared from, without the server buffer.
    bool ConnectPlain() { return state_->connect(state_->serverType, &state_->handle, state_->connection) == 0; }
    // The component's answer to the disconnect; 0 when there was no connection.
    LONG Disconnect() {
        if (state_ == nullptr || state_->disconnect == nullptr || state_->handle == nullptr) return 0;
        const LONG answer = state_->disconnect(state_->handle, state_->connection, state_->serverType);
        state_->handle = nullptr;
        return answer;
    }

private:
    SettingsContext* ctx_;
    RemoteConfigState* state_ = nullptr;
    BYTE rawType_ = 0;
    bool open_ = false;
};

// The user-interface driver's own file in the driver folder.
std::u16string OwnDriverFilePath(SettingsContext* ctx) {
    LPCWSTR folder = CfgGetDriverDir(ctx);
    auto* info = static_cast<DRIVER_INFO_3W*>(StoGetDriverInfo(ctx->printer, 3));
    std::u16string path;
    if (folder != nullptr && folder[0] != 0 && info != nullptr && info->pConfigFile != nullptr) {
        const std::u16string_view name = AfterLastBackslash(info->pConfigFile);
        if (IsPlainFileName(name)) path = std::u16string(folder) + std::u16string(name);
    }
    CfgFreeBuffer(info);
    return path;
}

// "PresetList<i>" or "QualityList<i>" into a buffer of 64 characters.
void FormatListKey(WCHAR* key, UINT i, bool presets) {
    if (presets)
        StoFormatPresetKey(key, static_cast<LONG>(i), 0);
    else
        StoFormatQualityKey(key, static_cast<LONG>(i));
}

// Copies the server's list of `countKey` / `listKey` (presets or quality sets): each entry's
// file into the local copy folder. 1 when the list was copied or ended at an entry without a
// folder; 0 when a copy failed or an entry names no plain file.
int CopyServerList(RemoteConfigState* state, const std::u16string& localIni, const std::u16string& copyFolder,
                   LPCWSTR countKey, bool presets) {
    const UINT count = StoReadIniInt(state->serverPrinterName, countKey, 0, localIni.c_str());
    for (UINT i = 0; i < count; ++i) {
        WCHAR key[64] = {};
        FormatListKey(key, i, presets);
        const std::u16string source = ReadIni(state->serverPrinterName, key, localIni);
        if (source.find(u'\\') == std::u16string::npos) return -1;  // the list ends here
        const std::u16string_view name = AfterLastBackslash(source);
        if (!IsPlainFileName(name)) return 0;
        const std::u16string file(name);
        if (!UiCopyServerFile(state, source.c_str(), (copyFolder + file).c_str(), file.c_str())) return 0;
    }
    return 1;
}

// Copies every key of `keys` (field names of the items) and "VstVersion" when not empty
// from a section of one INI to the same section of another, each as read.
void CopySection(SettingsContext* ctx, LPCWSTR section, const WORD* ids, size_t count, const std::u16string& source,
                 LPCWSTR target) {
    const std::u16string version = ReadIni(section, u"VstVersion", source);
    if (!version.empty()) StoWriteIniString(section, u"VstVersion", version.c_str(), target);
    for (size_t k = 0; k < count; ++k) {
        LPCWSTR key = CfgGetItemFieldName(ctx, ids[k]);
        if (key == nullptr || key[0] == 0) continue;
        StoWriteIniString(section, key, ReadIni(section, key, source).c_str(), target);
    }
}

constexpr WORD kFreeSizeKeys[] = {Item::wdmFreeSizeName, Item::wdmFreeSizeWidth, Item::wdmFreeSizeLength,
                                  Item::wdmFreeSizeTray, Item::wdmFreeSizeOrient};
static_assert(std::size(kFreeSizeKeys) == 5);

constexpr WORD kStampKeys[] = {
    Item::zdmWmKind,     Item::wdmWmOpaque,   Item::wdmWmUnit,      Item::wdmWmDensity,
    Item::wdmWmEffect,   Item::wdmWmPosi,     Item::wdmWmPosiTile,  Item::wdmWmPage,
    Item::wdmWmStartPage, Item::wdmWmEndPage, Item::wdmWmAngle,     Item::zdmWmID,
    Item::wdmWmFontName, Item::wdmWmFontPoint, Item::wdmWmColor,    Item::wdmWmColorR,
    Item::wdmWmColorG,   Item::wdmWmColorB,   Item::wdmWmFontStyle, Item::wdmWmFontScale,
    Item::wdmWmChar,     Item::wdmWmImage,    Item::wdmWmCharName,  Item::wdmWmImageName,
    Item::wdmWmFont,     Item::wdmWMPrinterStamp2PlanePrint, Item::wdmWMFuncSelectOrder,
};
static_assert(std::size(kStampKeys) == 27);

// Re-roots a server file path into the work folder: work folder + "\" + its file name.
// Empty when the value names no plain file.
std::u16string Reroot(const std::u16string& work, const std::u16string& serverPath) {
    const std::u16string_view name = AfterLastBackslash(serverPath);
    if (!IsPlainFileName(name)) return {};
    return work + u"\\" + std::u16string(name);
}

// Loads each copied server file of the printer's own list and saves it as the list's file:
// presets with their load flags, or quality sets. The device mode is restored afterwards.
void ConvertCopiedFiles(RemoteConfigState* state, SettingsContext* ctx, const std::u16string& serverCopies,
                        bool presets) {
    LPCWSTR ini = CfgGetIniPath(ctx);
    LPCWSTR section = UiGetIniSectionName(ctx);
    if (ini == nullptr || section == nullptr || ctx->work == nullptr) return;
    const std::u16string own(section);
    const UINT count = StoReadIniInt(own.c_str(), presets ? u"Count" : u"QualityCount", 0, ini);
    CfgPushDevmodeHistory(ctx);
    WorkRecord* w = ctx->work;
    constexpr size_t kNameChars = sizeof w->printerName / sizeof(WCHAR);
    for (UINT i = 0; i < count; ++i) {
        WCHAR key[64] = {};
        FormatListKey(key, i, presets);
        const std::u16string path = ReadIni(own.c_str(), key, ini);
        const std::u16string_view name = AfterLastBackslash(path);
        if (!IsPlainFileName(name)) continue;
        const std::u16string copied = serverCopies + std::u16string(name);
        // The load reads the server printer's section of the copied file.
        std::memcpy(w->savedPrinterName, w->printerName, sizeof w->printerName);
        size_t n = 0;
        for (; state->serverPrinterName[n] != 0 && n + 1 < kNameChars; ++n)
            w->printerName[n] = state->serverPrinterName[n];
        w->printerName[n] = 0;
        UiLoadSettingsFile(ctx->printer, copied.c_str(), presets ? kLoadPresetFlags : kLoadQualityFlags, ctx);
        std::memcpy(w->printerName, w->savedPrinterName, sizeof w->printerName);
        // A file that gave nothing (unreadable, or of another machine or version, a quality
        // file then rebuilt in place) leaves the entry's own file as it is: saving would write
        // the settings of the entry before under this entry's name.
        if (CfgGetLastError(ctx) != kSfErrorNone) continue;
        if (presets)
            UiSavePresetFileByIndex(ctx, i);
        else
            UiSaveQualitySetFileByIndex(ctx, i);
    }
    CfgPopDevmodeHistory(ctx, TRUE);
}

}  // namespace

// ---- The component ------------------------------------------------------------------------

BOOL UiLoadRemoteConfig(RemoteConfigState* state, SettingsContext* ctx) {
    if (state == nullptr) return FALSE;
    std::memset(state, 0, sizeof *state);
    WCHAR path[MAX_PATH] = {};
    StoGetRemoteBidiDllPath(path, MAX_PATH, ctx);
    if (path[0] == 0) return FALSE;
    HMODULE library = LoadLibraryW(path);
    if (library == nullptr) return FALSE;
    void (*entries[15])() = {};
    for (int i = 0; i < 15; ++i) {
        entries[i] = reinterpret_cast<void (*)()>(GetProcAddress(library, kEntryNames[i]));
        if (entries[i] == nullptr) {
            FreeLibrary(library);
            return FALSE;
        }
    }
    state->library = library;
    state->regFileGetSize = reinterpret_cast<XMRegFileGetSizeProc>(entries[0]);
    state->regFileGetData = reinterpret_cast<XMRegFileGetDataProc>(entries[1]);
    state->getPrinterData = reinterpret_cast<XMGetPrinterDataProc>(entries[2]);
    state->getPrinterDataSize = reinterpret_cast<XMGetPrinterDataSizeProc>(entries[3]);
    state->devmode = reinterpret_cast<XMDevmodeProc>(entries[4]);
    state->devmodeSize = reinterpret_cast<XMDevmodeSizeProc>(entries[5]);
    state->setDevmode = reinterpret_cast<XMSetDevmodeProc>(entries[6]);
    state->saveDevmodeClear = reinterpret_cast<XMSaveDevmodeClearProc>(entries[7]);
    state->getDataFile = reinterpret_cast<XMGetDataFileProc>(entries[8]);
    state->disconnect = reinterpret_cast<XMPrintConfigDisConnectProc>(entries[9]);
    state->connect = reinterpret_cast<XMPrintConfigConnectProc>(entries[10]);
    state->connectEx = reinterpret_cast<XMPrintConfigConnectExProc>(entries[11]);
    state->saveInformationClear = reinterpret_cast<XMSaveInformationClearProc>(entries[12]);
    state->clientOsType = reinterpret_cast<XMClientOSTypeProc>(entries[13]);
    state->getServerType = reinterpret_cast<XMGetServerTypeProc>(entries[14]);
    return TRUE;
}

BOOL UiUnloadRemoteConfig(RemoteConfigState* state, SettingsContext* /*ctx*/) {
    if (state != nullptr && state->library != nullptr) {
        FreeLibrary(state->library);
        state->library = nullptr;
    }
    return TRUE;
}

// ---- Import -------------------------------------------------------------------------------

BOOL UiConnectRemoteConfig(SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    switch (StoGetRemoteConfigMode(ctx)) {
    case 1:
        return TRUE;
    case 2:
        if (!UiImportServerSettings(ctx)) return FALSE;
        WritePrinterDword(ctx->printer, kSrvlinkConnection, 1);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL UiImportServerSettings(SettingsContext* ctx) {
    Operation op(ctx);
    if (!op.open() || !op.IsImportType()) return FALSE;
    RemoteConfigState* state = op.state();
    op.ConvertName();
    if (state->saveInformationClear(CfgGetPrinterName(ctx), state->serverType) != 0 || state->noConnect) return FALSE;
    if (!op.ConnectPlain()) return FALSE;
    BOOL result = UiLoadServerPrinterData(state, ctx);
    if (op.Disconnect() != 0) result = FALSE;
    return result;
}

BOOL UiConnectRemoteConfigEx(SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    switch (StoGetRemoteConfigMode(ctx)) {
    case 1:
        return TRUE;
    case 2:
        if (!UiImportServerConfiguration(ctx)) return FALSE;
        WritePrinterDword(ctx->printer, kSrvlinkConnection, 1);
        WritePrinterDword(ctx->printer, kSrvlinkIni, 1);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL UiImportServerConfiguration(SettingsContext* ctx) {
    Operation op(ctx);
    if (!op.open() || !op.IsImportType()) return FALSE;
    RemoteConfigState* state = op.state();
    op.ConvertName();
    LPCWSTR printer = CfgGetPrinterName(ctx);
    if (state->saveInformationClear(printer, state->serverType) != 0 || state->noConnect) return FALSE;
    if (!op.Connect() || state->clientOsType(state->handle, state->serverType, &state->serverVersion) != 0)
        return FALSE;
    BOOL result = UiCopyServerFiles(state, ctx) && UiLoadServerPrinterData(state, ctx) ? TRUE : FALSE;
    if (op.Disconnect() != 0) result = FALSE;
    if (!result) return FALSE;
    const std::u16string driver = OwnDriverFilePath(ctx);
    if (driver.empty() ||
        state->setDevmode(state->serverType, printer, driver.c_str(), "DrvConvertDevMode", 0, 0) != 0)
        return FALSE;
    const std::u16string localIni = LocalServerIni(ctx);
    if (!localIni.empty()) StoWriteIniString(kSrvlinkSection, kSrvlinkFlag, Decimal(1).c_str(), localIni.c_str());
    return TRUE;
}

BOOL UiCreateServerCopyDir(HANDLE printer, LPCWSTR cleanedName) {
    if (cleanedName == nullptr || cleanedName[0] == 0) return FALSE;
    // The shared settings folder is made sure of first; the copy folder lies in it.
    if (!UiCreateSharedSettingsDir(printer)) return FALSE;
    WCHAR shared[MAX_PATH] = {};
    if (UiGetSharedSettingsDir(shared, MAX_PATH, printer) == 0) return FALSE;
    const std::u16string folder = std::u16string(shared) + u"\\" + cleanedName;
    return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS ? TRUE : FALSE;
}

BOOL UiCopyServerFiles(RemoteConfigState* state, SettingsContext* ctx) {
    if (state == nullptr || ctx == nullptr) return FALSE;
    std::u16string clean;
    if (!CleanedPrinterName(ctx, &clean)) return FALSE;
    if (!UiCreateServerCopyDir(ctx->printer, clean.c_str())) return FALSE;

    const std::u16string copyFolder = LocalCopyFolder(ctx);
    const std::u16string serverFolder =
        state->serverVersion.dwMajorVersion > kNewServerMajor ? kServerFolderNt5 : kServerFolderOld;
    if (!UiCopyServerFile(state, (serverFolder + kStateFile).c_str(), (copyFolder + kStateFile).c_str(), kStateFile))
        return FALSE;
    const std::u16string iniName = IniFileName(ctx);
    if (iniName.empty()) return TRUE;
    if (!UiCopyServerFile(state, (serverFolder + iniName).c_str(), (copyFolder + iniName).c_str(), iniName.c_str()))
        return FALSE;
    const std::u16string localIni = LocalServerIni(ctx);
    if (localIni.empty()) return FALSE;
    const int presets = CopyServerList(state, localIni, copyFolder, u"Count", true);
    if (presets != 1) return presets < 0 ? TRUE : FALSE;
    const int qualities = CopyServerList(state, localIni, copyFolder, u"QualityCount", false);
    return qualities != 0 ? TRUE : FALSE;
}

BOOL UiCopyServerFile(RemoteConfigState* state, LPCWSTR source, LPCWSTR target, LPCWSTR fileName) {
    if (state == nullptr || source == nullptr || target == nullptr || fileName == nullptr) return FALSE;
    if (state->regFileGetSize == nullptr || state->getDataFile == nullptr) return FALSE;
    const std::u16string from(source), to(target);
    if (!ToAnsiPath(state->keyName, from) || !ToAnsiPath(state->valueName, to)) return FALSE;
    const char* serverPrinter = StartsWithNoCase(from, kDriverMacro) ? state->serverPrinterNameAnsi : nullptr;
    DWORD size = 0;
    LONG answer = state->regFileGetSize(state->handle, state->serverType, state->keyName, 1, serverPrinter, &size);
    if (answer != 0) return FALSE;
    if (size != 0) {
        answer = state->getDataFile(state->handle, state->serverType, state->keyName, state->valueName, nullptr,
                                    nullptr, size);
    } else if (StartsWithNoCase(fileName, kStateFile)) {
        // The server keeps no state: an empty local state file stands in its place.
        UiCreateEmptyLocalFile(target);
    }
    return answer == 0 ? TRUE : FALSE;
}

BOOL UiCreateEmptyLocalFile(LPCWSTR path) {
    if (path == nullptr || !StartsWithNoCase(path, kSystemDriveMacro)) return FALSE;
    const std::u16string local = ExpandSystemDrive(path);
    DeleteFileW(local.c_str());
    HANDLE file = CreateFileW(local.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    CloseHandle(file);
    return TRUE;
}

BOOL UiLoadServerPrinterData(RemoteConfigState* state, SettingsContext* ctx) {
    if (state == nullptr || ctx == nullptr) return FALSE;
    StoLoadItemsWorker(ctx->printer, ctx, kServerDataSection, kStoreModeRemote, state);
    WritePrinterDword(ctx->printer, kPresetRefresh, 1);
    LPCWSTR ini = CfgGetIniPath(ctx);
    LPCWSTR printer = CfgGetPrinterName(ctx);
    if (ini != nullptr && ini[0] != 0 && printer != nullptr) StoWriteIniString(printer, kPresetRefresh, u"1", ini);
    return TRUE;
}

// ---- Later set-ups and conversions --------------------------------------------------------

BOOL UiClearServerInformation(SettingsContext* ctx) {
    Operation op(ctx);
    if (!op.open() || !op.IsImportType()) return FALSE;
    op.ConvertName();
    const LONG answer = op.state()->saveInformationClear(CfgGetPrinterName(ctx), op.state()->serverType);
    return answer == 0 && !op.state()->noConnect ? TRUE : FALSE;
}

BOOL UiGetServerDevmode(SettingsContext* ctx, BYTE* devmode, BYTE* serverType) {
    if (ctx == nullptr || devmode == nullptr) return FALSE;
    if (!StoDetectTerminalServer(ctx->printer) || !StoIsRemoteBidiAvailable(ctx)) return FALSE;
    Operation op(ctx);
    if (!op.open()) return FALSE;
    if (serverType != nullptr) *serverType = op.rawType();
    RemoteConfigState* state = op.state();
    if (state->serverType != kServerTypeServer) return FALSE;
    op.ConvertName();
    if (!op.Connect()) return FALSE;
    const DWORD expected = CfgGetDevmodeSize();
    DWORD size = 0;
    if (state->devmodeSize(state->handle, state->serverType, state->serverPrinterNameAnsi, &size) != 0 ||
        size != expected)
        return FALSE;
    // Fetched into a buffer of our own: the caller's receives a whole device mode or nothing.
    auto* fetched = static_cast<BYTE*>(CfgAlloc(expected));
    if (fetched == nullptr) return FALSE;
    const bool ok = state->devmode(state->handle, state->serverType, state->serverPrinterNameAnsi, expected,
                                   fetched) == 0;
    if (ok) std::memcpy(devmode, fetched, expected);
    CfgFreeBuffer(fetched);
    return ok ? TRUE : FALSE;
}

// ---- Take-over of the server's lists ------------------------------------------------------

BOOL UiSyncServerPresetLists(SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    DWORD kind = 0;
    if (!UiGetUserSetupKindOfPrinter(ctx->printer, &kind)) return FALSE;
    const bool current = kind == kUserSetupCurrent ||
                         (kind == kUserSetupNoCopy && UiCheckSetupCurrent(ctx->printer, 0, nullptr));
    DWORD srvlinkIni = 0;
    if (!current || StoGetRemoteConfigMode(ctx) != 1 || !ReadPrinterDword(ctx->printer, kSrvlinkIni, &srvlinkIni) ||
        srvlinkIni != 1)
        return FALSE;
    Operation op(ctx);
    if (!op.open()) return FALSE;
    op.ConvertName();
    const std::u16string localIni = LocalServerIni(ctx);
    if (localIni.empty() || StoReadIniInt(kSrvlinkSection, kSrvlinkFlag, 0, localIni.c_str()) != 1) return FALSE;
    if (!UiCopyServerLists(op.state(), ctx)) return FALSE;
    UiApplyServerStateFiles(op.state(), ctx);
    WritePrinterDword(ctx->printer, kSrvlinkIni, 2);
    StoWriteIniString(kSrvlinkSection, kSrvlinkFlag, Decimal(2).c_str(), localIni.c_str());
    return TRUE;
}

BOOL UiCopyServerLists(RemoteConfigState* state, SettingsContext* ctx) {
    if (state == nullptr || ctx == nullptr) return FALSE;
    LPCWSTR target = CfgGetIniPath(ctx);
    const std::u16string work = WorkFolder(ctx);
    const std::u16string iniName = IniFileName(ctx);
    const std::u16string source = LocalServerIni(ctx);
    if (target == nullptr || work.empty() || iniName.empty() || source.empty()) return FALSE;
    // Only a settings INI of the user's own takes the lists over; the work folder's own INI
    // is the server's configuration already.
    if (EqualNoCase(target, work + u"\\" + iniName)) return FALSE;
    LPCWSTR language = StoGetLangSection(ctx);
    if (language == nullptr) return FALSE;

    // Custom paper sizes.
    const std::u16string sizes = ReadIni(language, u"FreeSizeCount", source);
    StoWriteIniString(language, u"FreeSizeCount", sizes.c_str(), target);
    const UINT sizeCount = StoReadIniInt(language, u"FreeSizeCount", 0, source.c_str());
    const UINT sizeSlots = static_cast<UINT>(StoGetFreeSizeSlotCount(ctx));
    for (UINT i = 0; i < sizeCount && i < sizeSlots; ++i) {
        WCHAR section[48] = {};
        StoFormatFreeSizeSection(section, static_cast<LONG>(i), ctx);
        CopySection(ctx, section, kFreeSizeKeys, std::size(kFreeSizeKeys), source, target);
    }
    // Stamps.
    const std::u16string stamps = ReadIni(language, u"StampCount", source);
    StoWriteIniString(language, u"StampCount", stamps.c_str(), target);
    const UINT stampCount = StoReadIniInt(language, u"StampCount", 0, source.c_str());
    for (UINT i = 0; i < stampCount && i < static_cast<UINT>(kStampNotCounted); ++i) {
        WCHAR section[48] = {};
        StoFormatStampSection(section, static_cast<LONG>(i), ctx);
        CopySection(ctx, section, kStampKeys, std::size(kStampKeys), source, target);
    }

    // Presets and quality sets: the lists point at the work folder's files.
    LPCWSTR server = state->serverPrinterName;
    LPCWSTR ownSection = UiGetIniSectionName(ctx);
    if (ownSection == nullptr) return FALSE;
    const std::u16string own(ownSection);
    struct List {
        LPCWSTR countKey;
        bool presets;
    };
    for (const List& list : {List{u"Count", true}, List{u"QualityCount", false}}) {
        StoWriteIniString(own.c_str(), list.countKey, ReadIni(server, list.countKey, source).c_str(), target);
        const UINT count = StoReadIniInt(server, list.countKey, 0, source.c_str());
        for (UINT i = 0; i < count; ++i) {
            WCHAR key[64] = {};
            FormatListKey(key, i, list.presets);
            const std::u16string base(key);
            const std::u16string path = Reroot(work, ReadIni(server, key, source));
            StoWriteIniString(own.c_str(), key, path.c_str(), target);
            const std::u16string name = base + u"Name";
            StoWriteIniString(own.c_str(), name.c_str(), ReadIni(server, name.c_str(), source).c_str(), target);
            if (list.presets) {
                const std::u16string comment = base + u"Comment";
                StoWriteIniString(own.c_str(), comment.c_str(), ReadIni(server, comment.c_str(), source).c_str(),
                                  target);
            }
        }
    }
    std::u16string clean;
    if (!CleanedPrinterName(ctx, &clean)) return FALSE;
    const std::u16string copies = work + u"\\" + clean + u"\\";
    ConvertCopiedFiles(state, ctx, copies, true);
    ConvertCopiedFiles(state, ctx, copies, false);
    return TRUE;
}

BOOL UiApplyServerStateFiles(RemoteConfigState* state, SettingsContext* ctx) {
    if (state == nullptr || ctx == nullptr) return FALSE;
    const std::u16string folder = LocalCopyFolder(ctx);
    if (folder.empty()) return FALSE;
    const std::u16string path = ExpandSystemDrive(folder + kStateFile);
    return StoAdoptServerState(path.c_str(), state, ctx);
}

BOOL UiStripPathChars(WCHAR* text, DWORD capacity) {
    if (text == nullptr || capacity == 0) return FALSE;
    DWORD length = 0;
    while (length < capacity && text[length] != 0) ++length;
    if (length >= capacity) return FALSE;
    DWORD kept = 0;
    for (DWORD i = 0; i < length; ++i) {
        const WCHAR c = text[i];
        if (c == u'"' || c == u'*' || c == u'/' || c == u':' || c == u'<' || c == u'>' || c == u'?' || c == u'\\' ||
            c == u'|')
            continue;
        text[kept++] = c;
    }
    text[kept] = 0;
    return TRUE;
}
