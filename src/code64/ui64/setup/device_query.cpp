// The device query of the user interface around the shared query of the settings store:
// when it runs, its wait dialog and error message, the firmware-version query, the query
// state flags under the store rule, the take-over of the device's default trays and the
// state INI's creation.
#include "setup/device_query.h"

#include <platform/windows.h>

#include <cstring>
#include <string>

#include "entry/ui_context.h"
#include "entry/ui_messages.h"
#include "settings/compiled_tables.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "settings/status_bytes.h"
#include "setup/preset_lists.h"
#include "setup/printer_data.h"
#include "setup/settings_files.h"
#include "setup/settings_folders.h"
#include "store/bidi_query.h"
#include "store/ini_access.h"
#include "store/item_store.h"
#include "store/printer_data_lists.h"
#include "store/query_state.h"

namespace {

// zdmServerClientMode of a client connection.
constexpr BYTE kServerClientModeClient = 1;

// One name serves both stores: it is the value name in printer data and the key in the printer's
// section of the state INI.
constexpr char16_t kBidiExFlag[] = u"BidiExFlag";
constexpr char16_t kBidiFunc[] = u"BidiFunc";

// The wait dialog the shared query shows around the component's calls when the user
// interface asks.
HWND ShowWait(SettingsContext* ctx, HWND parent) { return UiShowDeviceQueryWait(ctx, parent); }
void CloseWait(HWND parent, HWND dialog) { UiCloseDeviceQueryWait(parent, dialog); }
constexpr StoBidiWaitHooks kWaitHooks{ShowWait, CloseWait};

// The hooks are handed over by address; kWaitHooks has static storage, so the pointer stays good
// after this returns. UiAskModulesDeviceQuery and UiQueryDeviceOptions call this before they start
// a query, so the wait dialog is in place by then.
void RegisterWaitHooks() { StoSetBidiWaitHooks(&kWaitHooks); }

bool IsClient(const SettingsContext* ctx) {
    return CfgGetServerClientMode(ctx) == kServerClientModeClient;
}

// "BidiExFlag" of the printer's state-INI section read with the default; the default when
// the path or the printer's name is missing.
UINT ReadStateIniExFlag(SettingsContext* ctx, INT fallback) {
    WCHAR path[MAX_PATH];
    LPCWSTR section = CfgGetPrinterName(ctx);
    // A missing path or printer name looks the same as a missing key. With kBidiFlagMissing as the
    // default, UiHasBidiExFlagEntry then answers FALSE and the flag is looked for in printer data
    // instead.
    if (section == nullptr || section[0] == 0 || !StoGetStateIniPath(ctx, path, MAX_PATH))
        return static_cast<UINT>(fallback);
    return StoReadIniInt(section, kBidiExFlag, fallback, path);
}

// "BidiExFlag" bit 0 under the store rule.
bool IsBidiExFlagOnRecord(SettingsContext* ctx) {
    // An entry in the state INI settles the question even when it holds 0. Printer data is read
    // only for a client connection or when the INI has no entry, and a failed read there counts as
    // not taken over.
    if (!IsClient(ctx) && UiHasBidiExFlagEntry(ctx)) return UiIsBidiExFlagInIni(ctx) != FALSE;
    DWORD value = 0;
    return UiReadBidiExFlag(ctx, &value) && (value & 1) != 0;
}

// The tray settings the device's default trays go to, each with its source.
struct TrayTakeover {
    WORD target;
    WORD source;
};
// The cover's default tray feeds both the front and the back cover setting. The chapter tray is
// not a row here because UiStoreDeviceTrays must also write it to the settings INI.
constexpr TrayTakeover kTrayTakeovers[] = {
    {Item::zdmCoverInputTray, Item::zdmCoverDefTray},
    {Item::zdmBackCoverInputTray, Item::zdmCoverDefTray},
    {Item::zdmMPInputTray, Item::zdmMPDefTray},
    {Item::zdmReverseCoverInputTray, Item::zdmReverseCoverDefTray},
};

// Digits and the minus sign are ASCII, so widening the string char by char gives the right UTF-16
// text.
std::u16string Decimal(LONG value) {
    const std::string s = std::to_string(value);
    return std::u16string(s.begin(), s.end());
}

}  // namespace

// ---- Queries ------------------------------------------------------------------------------

DWORD UiAutoQueryDevice(SettingsContext* ctx, HWND parent) {
    if (ctx == nullptr || ctx->devmode == nullptr) return 0;
    if (!StoIsBidiSupported(ctx)) return 1;
    // With an entry in the state INI that flag alone decides: 0 asks the modules, anything else
    // finishes with the stored state. The modules are not asked through event 65 on this path.
    if (!IsClient(ctx) && StoHasBidiFlagEntry(ctx)) {
        if (!StoIsBidiFlagInIni(ctx)) return UiAskModulesDeviceQuery(ctx, parent);
        return StoFinishBidiState(ctx);
    }
    DWORD wanted = 0;
    if (!StoIsBidiFlagSet(ctx->printer, ctx)) return UiAskModulesDeviceQuery(ctx, parent);
    // A query is on record in printer data, but a module can still ask for a new one by setting
    // the DWORD to non-zero. It starts at 0, so no reply means no query.
    CfgDispatchEvent(ctx, kEventDeviceQueryWanted, &wanted);
    if (wanted != 0) return UiAskModulesDeviceQuery(ctx, parent);
    StoFinishBidiState(ctx);
    BYTE function = 0;
    // A failed read of the function byte is passed on as 0, and the answer stays 1: on this path
    // missing function bits do not count as a failed query.
    if (!UiReadBidiFunc(ctx, &function)) function = 0;
    CfgWriteBidiFunc(ctx, function);
    return 1;
}

DWORD UiAskModulesDeviceQuery(SettingsContext* ctx, HWND parent) {
    if (ctx == nullptr) return 0;
    RegisterWaitHooks();
    // The answer starts at 0, so the caller gets 0 when no module handles the event. The record
    // lives on this stack frame and is read back as soon as the dispatch returns.
    CfgDeviceQueryEvent query{parent, 0};
    CfgDispatchEvent(ctx, kEventDeviceQuery, &query);
    return query.answer;
}

// No dialog is opened here: the shared query gets the parent window and shows the wait dialog
// through the registered hooks. UiQueryDeviceWithWait, in contrast, opens and closes its own
// around the run.
BOOL UiQueryDeviceOptions(SettingsContext* ctx, HWND parent) {
    if (ctx == nullptr) return FALSE;
    RegisterWaitHooks();
    return StoQueryBidiOptions(ctx, parent, kBidiQueryFromUi);
}

// A printer without bidirectional support answers TRUE and keeps its version settings. If the
// query is disabled, its component cannot be probed or the run fails, both version settings are
// overwritten from the zero buffers, so that no version from an earlier query remains.
BOOL UiQueryDeviceWithWait(SettingsContext* ctx, HWND parent) {
    if (ctx == nullptr || ctx->devmode == nullptr) return FALSE;
    const ItemDescriptor* system = CfgFindItem(ctx, Item::zdmSystemVersion);
    const ItemDescriptor* emulation = CfgFindItem(ctx, Item::zdmEmulationVersion);
    const DWORD systemSize = system != nullptr ? ItemSize(system->typeWord) : 0;
    const DWORD emulationSize = emulation != nullptr ? ItemSize(emulation->typeWord) : 0;
    // Both buffers are obtained before the query, so running out of memory ends in FALSE with
    // nothing asked or changed. A size of 0, for a setting that is not found, still requests one
    // byte, which leaves a null pointer to mean a failed allocation.
    auto* systemZeros = static_cast<BYTE*>(CfgAlloc(systemSize != 0 ? systemSize : 1));
    auto* emulationZeros = static_cast<BYTE*>(CfgAlloc(emulationSize != 0 ? emulationSize : 1));
    BOOL result = FALSE;
    if (systemZeros != nullptr && emulationZeros != nullptr) {
        if (!StoIsBidiSupported(ctx)) {
            result = TRUE;
        } else {
            if (UiIsBidiEnabled(ctx) && StoProbeBidiComponent(ctx, kBidiQueryVersions)) {
                HWND wait = UiShowDeviceQueryWait(ctx, parent);
                result = StoRunBidiQuery(kBidiQueryVersions, ctx);
                if (wait != nullptr) UiCloseDeviceQueryWait(parent, wait);
            }
            if (!result) {
                CfgSetItemValue(ctx, Item::zdmSystemVersion, reinterpret_cast<ULONG_PTR>(systemZeros));
                CfgSetItemValue(ctx, Item::zdmEmulationVersion, reinterpret_cast<ULONG_PTR>(emulationZeros));
            }
        }
    }
    CfgFreeBuffer(systemZeros);
    CfgFreeBuffer(emulationZeros);
    return result;
}

HWND UiShowDeviceQueryWait(SettingsContext* ctx, HWND parent) {
    return UiShowWaitDialog(ctx, parent, kDeviceQueryWaitText);
}

void UiCloseDeviceQueryWait(HWND parent, HWND dialog) { UiCloseWaitDialog(parent, dialog); }

void UiShowDeviceQueryError(SettingsContext* ctx, HWND parent) {
    UiMessageBoxId(ctx, parent, kDeviceQueryFailedText);
}

// ---- Flags --------------------------------------------------------------------------------

BOOL UiReadBidiFunc(SettingsContext* ctx, BYTE* value) {
    if (ctx == nullptr || value == nullptr) return FALSE;
    // Whatever the value's type, its first byte is the function byte; a shorter value leaves 0.
    *value = 0;
    return StoGetPrinterData(ctx->printer, value, 1, kBidiFunc);
}

// The four bytes are put together lowest first, so 01 00 00 00 reads as 1 and bit 0 sits in the
// first byte. When the read fails *value is left untouched, so callers must test the answer before
// using it.
BOOL UiReadBidiExFlag(SettingsContext* ctx, DWORD* value) {
    if (ctx == nullptr || value == nullptr) return FALSE;
    BYTE bytes[4] = {};
    // A value of fewer bytes (or of another type) reads with the bytes it has, the rest 0.
    if (!StoGetPrinterData(ctx->printer, bytes, sizeof bytes, kBidiExFlag)) return FALSE;
    *value = static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) |
             (static_cast<DWORD>(bytes[2]) << 16) | (static_cast<DWORD>(bytes[3]) << 24);
    return TRUE;
}

// Stores the bytes in the order UiReadBidiExFlag expects, lowest first: 0x0102 becomes 02 01 00
// 00.
BOOL UiWriteBidiExFlagData(SettingsContext* ctx, DWORD value) {
    if (ctx == nullptr) return FALSE;
    const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                           static_cast<BYTE>(value >> 24)};
    return StoSetPrinterDataBinary(ctx->printer, bytes, sizeof bytes, kBidiExFlag);
}

// The read uses a marker as its default, so a key that holds 0 still counts as present. That
// matters to the store rule: such an entry keeps the flag in the INI.
BOOL UiHasBidiExFlagEntry(SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    return ReadStateIniExFlag(ctx, static_cast<INT>(kBidiFlagMissing)) != kBidiFlagMissing ? TRUE : FALSE;
}

BOOL UiIsBidiExFlagInIni(SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    return ReadStateIniExFlag(ctx, 0) != 0 ? TRUE : FALSE;
}

BOOL UiIsDeviceQueriedOnRecord(SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    if (!IsClient(ctx) && StoHasBidiFlagEntry(ctx)) return StoIsBidiFlagInIni(ctx);
    return StoIsBidiFlagSet(ctx->printer, ctx);
}

// ---- Take-over of the default trays -------------------------------------------------------

BOOL UiIsDefaultTrayTakeoverDone(SettingsContext* ctx) {
    // Without a context the answer is "done", which makes the callers leave the trays alone.
    if (ctx == nullptr) return TRUE;
    if (IsBidiExFlagOnRecord(ctx)) return TRUE;
    // A user who may not write the printer's data cannot record the take-over: none is made.
    return StoRewriteBidiFlag(ctx) ? FALSE : TRUE;
}

// Changes the device mode first and the settings INI second. If the key name, the INI path or the
// section is missing, the trays in the device mode stay changed and only the INI entry is left
// out.
void UiStoreDeviceTrays(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr || UiIsDefaultTrayTakeoverDone(ctx)) return;
    if (!IsBidiExFlagOnRecord(ctx))
        for (const TrayTakeover& t : kTrayTakeovers) CfgSetItemValue(ctx, t.target, CfgGetItemValue(ctx, t.source));
    const ULONG_PTR chapter = CfgGetItemValue(ctx, Item::zdmChapterDefTray1);
    CfgSetItemValue(ctx, Item::wdmChapterTray, chapter);
    LPCWSTR key = CfgGetItemFieldName(ctx, Item::wdmChapterTray);
    LPCWSTR ini = CfgGetIniPath(ctx);
    if (key == nullptr || key[0] == 0 || ini == nullptr || ini[0] == 0) return;
    LPCWSTR section = UiGetIniSectionName(ctx);
    if (section == nullptr) return;
    // The value is read back from the setting, so the INI gets what the setting now holds; tray 3
    // is written as the text "3".
    StoWriteIniString(section, key, Decimal(static_cast<LONG>(CfgGetItemValue(ctx, Item::wdmChapterTray))).c_str(),
                      ini);
}

// Picks the store by the same test as IsBidiExFlagOnRecord, so the flag is written where the next
// check looks for it. Writing to the other store would leave the take-over looking undone.
BOOL UiWriteBidiExFlag(SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    if (!IsClient(ctx) && UiHasBidiExFlagEntry(ctx)) return StoSetBidiExFlagIni(ctx, 1);
    return UiWriteBidiExFlagData(ctx, 1);
}

BYTE* UiBeginTrayTakeover(SettingsContext* ctx, BOOL* pending) {
    if (pending != nullptr) *pending = FALSE;
    if (ctx == nullptr || ctx->devmode == nullptr) return nullptr;
    // The default trays count only once a device query is on record, so this has to run after the
    // automatic query. Both early exits leave *pending at FALSE, which tells the caller there is
    // nothing to do.
    if (UiIsDefaultTrayTakeoverDone(ctx) || !UiIsDeviceQueriedOnRecord(ctx)) return nullptr;
    // Set before the allocation, so that a null answer with *pending TRUE can only mean that the
    // copy failed.
    if (pending != nullptr) *pending = TRUE;
    const DWORD size = CfgGetDevmodeBufferSize();
    auto* kept = static_cast<BYTE*>(CfgAlloc(size));
    if (kept == nullptr) return nullptr;
    // The trays go into the device mode before it is copied. In the other order the copy would
    // hold the old trays, and a cancel would bring those back.
    UiStoreDeviceTrays(ctx);
    std::memcpy(kept, ctx->devmode, size);
    return kept;
}

BOOL UiEndTrayTakeover(SettingsContext* ctx, BYTE* kept, DWORD closeKind) {
    // Nothing is recorded without a copy, as no take-over was started; without a context the copy
    // is still freed.
    if (ctx == nullptr || kept == nullptr) {
        CfgFreeBuffer(kept);
        return FALSE;
    }
    // After an accept, or a cancel that follows an apply, the device mode stays as the sheet left
    // it and the kept copy is dropped. The take-over is still recorded, so it does not run again
    // over the user's choice.
    if (closeKind != kSheetCancelled) {
        CfgFreeBuffer(kept);
        UiWriteBidiExFlag(ctx);
        return FALSE;
    }
    // A plain cancel keeps the taken-over trays: the kept device mode is committed.
    if (ctx->devmode != nullptr) std::memcpy(ctx->devmode, kept, CfgGetDevmodeBufferSize());
    CfgFreeBuffer(kept);
    // The commit works on the device mode just restored, which has the new trays but none of the
    // edits made in the cancelled sheet. The flag is written after it, once the trays have been
    // handed on.
    UiCommitDocumentSettings(ctx);
    UiWriteBidiExFlag(ctx);
    return TRUE;
}

// ---- State INI ----------------------------------------------------------------------------

BOOL UiSecureStateIni(SettingsContext* ctx) {
    WCHAR path[MAX_PATH];
    if (ctx == nullptr || !StoGetStateIniPath(ctx, path, MAX_PATH)) return FALSE;
    // An existing file gets only its access list set and keeps its contents. It must not reach the
    // CreateFileW call below, where CREATE_ALWAYS would empty it, and Windows applies the security
    // attributes only to a file it creates.
    if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) return UiSetEveryoneAccess(path, kApplyFolderOnly);
    PSECURITY_DESCRIPTOR descriptor = UiBuildEveryoneAccessDescriptor();
    if (descriptor == nullptr) return FALSE;
    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof attributes;
    attributes.lpSecurityDescriptor = descriptor;
    attributes.bInheritHandle = FALSE;
    HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, &attributes, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    BOOL result = FALSE;
    if (file != INVALID_HANDLE_VALUE) {
        static const char kLineEnd[] = "\r\n";
        DWORD written = 0;
        // The array is three bytes long with its terminator, so the length is given as 2 to write
        // just the line end. A short write also answers FALSE, though the file then exists and a
        // later call takes the branch for existing files.
        result = WriteFile(file, kLineEnd, 2, &written, nullptr) && written == 2 ? TRUE : FALSE;
        CloseHandle(file);
    }
    // Reached whether or not the file could be created. The descriptor has to outlive CreateFileW,
    // which reads it through the attributes.
    UiFreeAccessDescriptor(descriptor);
    return result;
}
