// The bidirectional query state: "BidiFlag", "BidiFunc", "SrvlinkConnection" and
// "PresetRefresh" in printer data, the printer's section of the state INI, and the
// remote-configuration switch.
#include "store/query_state.h"

#include <platform/windows.h>

#include <cstring>
#include <string>

#include "settings/code_tables.h"
#include "settings/compiled_tables.h"
#include "settings/item_access.h"
#include "settings/status_bytes.h"
#include "store/file_utils.h"
#include "store/host.h"
#include "store/ini_access.h"
#include "store/item_store.h"
#include "store/paths.h"
#include "store/printer_data_lists.h"
#include "store/settings_files.h"

namespace {

constexpr char16_t kStateIniName[] = u"QXSTATE.ini";
constexpr char16_t kRemoteSwitchKey[] = u"Software\\MELVO\\Relay Printer Driver";
constexpr int kFeatureBitServerLink = 0;
constexpr int kFeatureBitRelay = 7;

// The import of a state file's section into the context, its values as the file holds them.
BOOL ImportState(LPCWSTR path, SettingsContext* ctx) {
    // The import needs a device mode in the context, so a context without one fails here before
    // the file is opened.
    if (ctx->devmode == nullptr) return FALSE;
    return StoLoadSettingsFile(ctx->printer, path, SF_STATE, ctx);
}

// Decimal digits are plain ASCII, so widening them one character at a time is exact: 255 becomes
// u"255".
std::u16string Decimal(DWORD value) {
    const std::string s = std::to_string(value);
    return std::u16string(s.begin(), s.end());
}

// The section of the context's printer and the state INI path; false when either is missing.
bool StateSection(SettingsContext* ctx, WCHAR* path, LPCWSTR* section) {
    if (ctx == nullptr) return false;
    *section = CfgGetPrinterName(ctx);
    return *section != nullptr && (*section)[0] != 0 && StoGetStateIniPath(ctx, path, MAX_PATH);
}

}  // namespace

// ---- Printer data -------------------------------------------------------------------------

BOOL StoReadBidiFlag(HANDLE printer, DWORD* value, SettingsContext* /*ctx*/) {
    // The value is kept as four bytes, lowest first, and assembled by shifts: 01 00 00 00 reads as
    // 1. When the read fails, `*value` keeps what the caller put there.
    if (value == nullptr) return FALSE;
    BYTE bytes[4] = {};
    if (!StoGetPrinterData(printer, bytes, sizeof bytes, u"BidiFlag")) return FALSE;
    *value = static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) |
             (static_cast<DWORD>(bytes[2]) << 16) | (static_cast<DWORD>(bytes[3]) << 24);
    return TRUE;
}

BOOL StoIsBidiFlagSet(HANDLE printer, SettingsContext* ctx) {
    DWORD value = 0;
    // Only bit 0 decides, so a stored 2 counts as not set and 3 as set. An unreadable value also
    // answers FALSE.
    return StoReadBidiFlag(printer, &value, ctx) && (value & 1) != 0 ? TRUE : FALSE;
}

BOOL StoWriteBidiFlag(HANDLE printer, DWORD value, SettingsContext* /*ctx*/) {
    // This is the byte order StoReadBidiFlag expects: 0x102 is stored as 02 01 00 00.
    const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                           static_cast<BYTE>(value >> 24)};
    return StoSetPrinterDataBinary(printer, bytes, sizeof bytes, u"BidiFlag");
}

BOOL StoWriteBidiFunc(HANDLE printer, DWORD value, SettingsContext* /*ctx*/) {
    // One byte is stored, so higher bits are dropped: 0x1FF is written as 0xFF.
    const BYTE byte = static_cast<BYTE>(value);
    return StoSetPrinterDataBinary(printer, &byte, 1, u"BidiFunc");
}

BOOL StoRewriteBidiFlag(SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    BYTE value[4] = {};
    DWORD type = 0;
    DWORD needed = 0;
    // The value is fetched directly from the spooler because its type and real length are needed
    // too: the write below passes both back, which leaves the stored data as it was. A missing
    // value or one longer than four bytes ends here, before anything is written.
    if (GetPrinterDataW(ctx->printer, const_cast<LPWSTR>(u"BidiFlag"), &type, value, sizeof value, &needed) !=
            ERROR_SUCCESS ||
        needed > sizeof value)
        return FALSE;
    return SetPrinterDataW(ctx->printer, const_cast<LPWSTR>(u"BidiFlag"), type, value, needed) == ERROR_SUCCESS
               ? TRUE
               : FALSE;
}

BOOL StoReadSrvlinkConnection(HANDLE printer, DWORD* value, SettingsContext* /*ctx*/) {
    if (value == nullptr) return FALSE;
    BYTE bytes[4] = {};
    if (!StoGetPrinterData(printer, bytes, sizeof bytes, u"SrvlinkConnection")) return FALSE;
    *value = static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) |
             (static_cast<DWORD>(bytes[2]) << 16) | (static_cast<DWORD>(bytes[3]) << 24);
    return TRUE;
}

// ---- State INI ----------------------------------------------------------------------------

BOOL StoGetStateIniPath(SettingsContext* ctx, WCHAR* path, DWORD size) {
    if (path == nullptr || size == 0) return FALSE;
    // The path is emptied first so that the test after the build call can tell whether a path was
    // produced.
    path[0] = 0;
    StoBuildCommonFolderPath(path, size, kStateIniName, ctx);
    return path[0] != 0 ? TRUE : FALSE;
}

BOOL StoHasBidiFlagEntry(SettingsContext* ctx) {
    WCHAR path[MAX_PATH];
    LPCWSTR section = nullptr;
    if (!StateSection(ctx, path, &section)) return FALSE;
    // The setter in this group writes only "0" or "1", so kBidiFlagMissing (7) can serve as the
    // default that marks an absent key. An entry of "0" therefore still counts as present.
    return StoReadIniInt(section, u"BidiFlag", kBidiFlagMissing, path) != kBidiFlagMissing ? TRUE : FALSE;
}

BOOL StoIsBidiFlagInIni(SettingsContext* ctx) {
    WCHAR path[MAX_PATH];
    LPCWSTR section = nullptr;
    if (!StateSection(ctx, path, &section)) return FALSE;
    // An absent key and a stored "0" both answer FALSE here; StoHasBidiFlagEntry tells the two
    // apart.
    return StoReadIniInt(section, u"BidiFlag", 0, path) != 0 ? TRUE : FALSE;
}

BOOL StoSetBidiFlagIni(SettingsContext* ctx, DWORD flag) {
    WCHAR path[MAX_PATH];
    LPCWSTR section = nullptr;
    if (!StateSection(ctx, path, &section)) return FALSE;
    return StoWriteIniString(section, u"BidiFlag", flag != 0 ? u"1" : u"0", path);
}

BOOL StoSetBidiExFlagIni(SettingsContext* ctx, DWORD flag) {
    WCHAR path[MAX_PATH];
    LPCWSTR section = nullptr;
    if (!StateSection(ctx, path, &section)) return FALSE;
    return StoWriteIniString(section, u"BidiExFlag", flag != 0 ? u"1" : u"0", path);
}

BOOL StoWriteBidiFuncIni(SettingsContext* ctx, DWORD value) {
    WCHAR path[MAX_PATH];
    LPCWSTR section = nullptr;
    if (!StateSection(ctx, path, &section)) return FALSE;
    // Masking keeps the text within the one byte that printer data holds for the same value: 0x1FF
    // is written as "255".
    return StoWriteIniString(section, u"BidiFunc", Decimal(value & 0xFF).c_str(), path);
}

BOOL StoLoadBidiFuncIni(SettingsContext* ctx) {
    WCHAR path[MAX_PATH];
    LPCWSTR section = nullptr;
    if (!StateSection(ctx, path, &section) || ctx->devmode == nullptr) return FALSE;
    // The flags are one byte: of a larger number in the shared file the low byte is taken.
    const UINT value = StoReadIniInt(section, u"BidiFunc", 0, path);
    CfgWriteBidiFunc(ctx, value);
    return TRUE;
}

void StoClearPrinterStateSection(SettingsContext* ctx) {
    WCHAR path[MAX_PATH];
    LPCWSTR section = nullptr;
    // A null key together with a null value is the Windows profile convention for deleting a whole
    // section, so every key of this printer goes, not just the flags.
    if (StateSection(ctx, path, &section)) StoWriteIniString(section, nullptr, nullptr, path);
}

BOOL StoLoadPrinterStateIni(SettingsContext* ctx) {
    WCHAR path[MAX_PATH];
    LPCWSTR section = nullptr;
    if (!StateSection(ctx, path, &section)) return FALSE;
    const BOOL result = ImportState(path, ctx);
    // "BidiFunc" is loaded whether or not the options import succeeded, and the answer reports the
    // import alone.
    StoLoadBidiFuncIni(ctx);
    return result;
}

BOOL StoSaveDeviceQueryResult(SettingsContext* ctx) {
    WCHAR path[MAX_PATH];
    LPCWSTR section = nullptr;
    if (!StateSection(ctx, path, &section)) return FALSE;
    // The answer is that of the options export alone; the three keys that follow are written in
    // either case.
    const BOOL result = StoSaveSettingsFile(ctx->printer, path, SF_STATE, ctx);
    StoSetBidiFlagIni(ctx, 1);
    StoWriteBidiFuncIni(ctx, CfgGetBidiFunc(ctx));
    StoSetBidiExFlagIni(ctx, 1);
    return result;
}

BOOL StoLoadStateFile(LPCWSTR path, SettingsContext* ctx) {
    if (path == nullptr || path[0] == 0 || ctx == nullptr || ctx->devmode == nullptr) return FALSE;
    // The section is whatever printer name the context carries at this moment. StoAdoptServerState
    // relies on this: it puts the server's printer name into the context before calling.
    LPCWSTR section = CfgGetPrinterName(ctx);
    if (section == nullptr) return FALSE;
    const BOOL result = ImportState(path, ctx);
    // Without the key the default 0 is written to the context, which replaces the earlier
    // "BidiFunc" value.
    const UINT value = StoReadIniInt(section, u"BidiFunc", 0, path);
    CfgWriteBidiFunc(ctx, value);
    return result;
}

// ---- Remote configuration -----------------------------------------------------------------

void StoGetRemoteBidiDllPath(WCHAR* buffer, DWORD size, SettingsContext* ctx) {
    if (buffer == nullptr || size == 0) return;
    buffer[0] = 0;
    // The relay bit wins when both bits are set. StoIsRemoteBidiAvailable tests them in the same
    // order, so the registry switch and the DLL belong to the same component; change both
    // together.
    LPCWSTR file = CfgTestFeatureBit(kFeatureBitRelay)        ? u"VURADIVE.dll"
                   : CfgTestFeatureBit(kFeatureBitServerLink) ? u"SRVLINKSV.dll"
                                                              : u"";
    WCHAR system[MAX_PATH] = {};
    if (StoGetSystemDir(system, MAX_PATH, ctx) == 0) return;
    const std::u16string path = std::u16string(system) + u"\\" + file;
    // `size` counts characters, and the strict comparison leaves room for the terminator: 259
    // characters fit a buffer of 260. A longer path leaves the buffer empty rather than cut short.
    if (path.size() < size) std::memcpy(buffer, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
}

BOOL StoIsRemoteBidiAvailable(SettingsContext* ctx) {
    LPCWSTR value = CfgTestFeatureBit(kFeatureBitRelay)        ? u"XMBIDI_FLG"
                    : CfgTestFeatureBit(kFeatureBitServerLink) ? u"SRVLINK_FLG"
                                                               : nullptr;
    if (value == nullptr) return FALSE;
    BYTE data[8] = {};
    if (!StoReadMachineRegValue(kRemoteSwitchKey, value, data, sizeof data)) return FALSE;
    // The first four bytes, lowest first, must equal exactly 1: 01 00 00 00 passes, 01 01 00 00
    // (257) does not. The cast on the top byte keeps its shift out of the sign bit of int.
    if ((data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<DWORD>(data[3]) << 24)) != 1) return FALSE;
    WCHAR path[MAX_PATH];
    StoGetRemoteBidiDllPath(path, MAX_PATH, ctx);
    // The path stays empty when the system folder cannot be determined, so that is tested before
    // the file is looked up.
    return path[0] != 0 && StoFileExists(path) ? TRUE : FALSE;
}

DWORD StoGetRemoteConfigMode(SettingsContext* ctx) {
    if (ctx == nullptr || !StoDetectTerminalServer(ctx->printer) || !StoIsRemoteBidiAvailable(ctx)) return 0;
    DWORD connection = 0;
    // Any connection value other than 1, as well as one that cannot be read, gives mode 2.
    return StoReadSrvlinkConnection(ctx->printer, &connection, ctx) && connection == 1 ? 1 : 2;
}

BOOL StoAdoptServerState(LPCWSTR copiedStateIni, const RemoteConfigState* remote, SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr || copiedStateIni == nullptr || remote == nullptr) return TRUE;
    // The name is copied out and its last character forced to zero, so the reads below stop inside
    // the array even if the record's field is not terminated.
    WCHAR serverPrinter[sizeof remote->serverPrinterNameCopy / sizeof(WCHAR)];
    std::memcpy(serverPrinter, remote->serverPrinterNameCopy, sizeof serverPrinter);
    serverPrinter[sizeof remote->serverPrinterNameCopy / sizeof(WCHAR) - 1] = 0;
    // The copied file has no "BidiFlag" for the server's printer, so there is no state to take
    // over. The local section is cleared to match, and the context's settings stay as they are.
    if (StoReadIniInt(serverPrinter, u"BidiFlag", kBidiFlagMissing, copiedStateIni) == kBidiFlagMissing) {
        StoClearPrinterStateSection(ctx);
        return TRUE;
    }
    WorkRecord* w = ctx->work;
    constexpr size_t kNameChars = sizeof w->printerName / sizeof(WCHAR);
    // The load finds its section through the context's printer name, so the server's name is lent
    // to the context for that one call. The local name is set aside here and must be put back on
    // every path that follows.
    std::memcpy(w->savedPrinterName, w->printerName, sizeof w->printerName);
    size_t n = 0;
    // The loop stops one character before the end of the field, so a longer server name is cut and
    // the terminator always fits.
    for (; serverPrinter[n] != 0 && n + 1 < kNameChars; ++n) w->printerName[n] = serverPrinter[n];
    w->printerName[n] = 0;
    StoLoadStateFile(copiedStateIni, ctx);
    // The local name has to return before the save; otherwise the options would be written under
    // the server printer's section.
    std::memcpy(w->printerName, w->savedPrinterName, sizeof w->printerName);
    StoSaveDeviceQueryResult(ctx);
    const BYTE one[4] = {1, 0, 0, 0};
    StoSetPrinterDataBinary(ctx->printer, one, sizeof one, u"PresetRefresh");
    // The refresh mark is set in printer data and, when the context has an INI path, also under
    // the local printer's section there.
    if (LPCWSTR ini = CfgGetIniPath(ctx); ini != nullptr && ini[0] != 0)
        StoWriteIniString(CfgGetPrinterName(ctx), u"PresetRefresh", u"1", ini);
    return TRUE;
}
