// The job-control component seen from the user interface. The commands go through the
// store's bridge, which loads the component, opens it for the printer and moves the items of
// a mask; the notices, the language, the bracket and the status word are called on the open
// component's interface directly. Nothing keeps the component open beyond one caller's step.
#include "setup/job_control.h"

#include <cstring>
#include <string>

#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "settings/cfg_alloc.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "setup/printer_data.h"
#include "store/host.h"
#include "store/install_presets.h"
#include "store/job_control.h"
#include "store/printer_data_lists.h"
#include "table_ids.h"

#include "entry/ui_messages.h"
#include "setup/preset_lists.h"
#include "setup/user_ini.h"
#include "store/file_utils.h"
#include "store/ini_access.h"
#include "store/item_store.h"
#include "store/context_paths.h"

namespace {

// Interface versions that offer the bracket and the typed query.
constexpr WORD kJcBracketVersion = 517;
constexpr DWORD kJcLanguageCode = 1;
// Bit tested in the component's status word. UiJcHasStatusFlag reports it, and UiJcOnStartDoc
// makes its exchange only when it is set.
constexpr DWORD kJcStatusFlag = 0x100;
constexpr DWORD kJcStatusItem = 9;
constexpr DWORD kJcQuerySource = 1;
// The start-of-document exchange: the component is bracketed with mode 3 around its get call.
constexpr DWORD kJcStartDocMode = 3;
// Eight characters of user code plus a terminator, so index 8 is the last place a terminating zero
// may go.
constexpr DWORD kUserCodeBytes = 9;

// The rows of the job items that are kept in settings (codes 1 to 11).
bool IsSettingRow(const JcItemMapRow& row) { return row.code >= 1 && row.code <= 11 && row.setting != 0; }

// Rows whose values are secrets: user code, job and stored passwords, the authentication
// user name, password and network key.
constexpr DWORD kSecretRows = 0x1 | 0x4 | 0x80 | 0x800 | 0x1000 | 0x2000;

// Borrows the interface held in the context's work area; it never loads or opens anything. Null
// unless both the table and a live connection are there, and in that case *connection and *version
// are left untouched, so callers initialise them first. The result belongs to the context and must
// not be disposed by the caller.
const JobControlInterface* OpenTable(SettingsContext* ctx, HANDLE* connection, WORD* version) {
    if (ctx == nullptr || ctx->work == nullptr) return nullptr;
    const JcInterfaceState& state = ctx->work->jobControl;
    const auto* table = static_cast<const JobControlInterface*>(state.table);
    if (table == nullptr || state.connection == nullptr) return nullptr;
    *connection = state.connection;
    if (version != nullptr) *version = state.version;
    return table;
}

// Calls visit for each row of the mask that holds a job setting (codes 1 to 11); the
// driver's rows 256-258 are skipped.
template <typename Visit>
void ForEachSettingRow(SettingsContext* ctx, DWORD mask, Visit visit) {
    // Visitors use ctx->printer without a test of their own, so a null context has to end here.
    // The device mode is not tested; a visitor's owner that needs it checks it first, as
    // UiJcClearItems does.
    if (ctx == nullptr) return;
    const JcItemMapRow* map = StoGetJcItemMap();
    for (DWORD i = 0; i < kJcItemCount; ++i)
        if ((map[i].maskBit & mask) != 0 && IsSettingRow(map[i])) visit(map[i]);
}

// The step through void (*)() is the generic function pointer type, which avoids warnings about
// casting between unrelated signatures. A missing export comes back as null, so the result must be
// tested before it is called.
template <typename Fn>
Fn Export(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

// ---- Commands ----------------------------------------------------------------------------

DWORD UiJcInit(SettingsContext* ctx) { return StoJobControlEvent(ctx, kJcEventClearStatus, 0); }
// Open, close and the status command carry mask 0 because they move no items; the pull, push and
// reset commands below name their rows in the mask.
DWORD UiJcOpen(SettingsContext* ctx) { return StoJobControlEvent(ctx, kJcEventOpen, 0); }
DWORD UiJcClose(SettingsContext* ctx) { return StoJobControlEvent(ctx, kJcEventClose, 0); }
DWORD UiJcPullItems(SettingsContext* ctx, DWORD mask) { return StoJobControlEvent(ctx, kJcEventRead, mask); }
DWORD UiJcPushItems(SettingsContext* ctx, DWORD mask) { return StoJobControlEvent(ctx, kJcEventWrite, mask); }
DWORD UiJcResetItems(SettingsContext* ctx, DWORD mask) {
    return StoJobControlEvent(ctx, kJcEventClearAndWrite, mask);
}
// Used in this file without UiJcOpen and UiJcClose around it, whereas UiCommitUserCode brackets
// UiJcPushItems with both.
DWORD UiJcPushItemsOnce(SettingsContext* ctx, DWORD mask) { return StoJobControlEvent(ctx, kJcEventWriteOnce, mask); }

// ---- Entries of the open component -------------------------------------------------------

DWORD UiJcNotify(SettingsContext* ctx, DWORD code) {
    // Needs a component that is already open. Without one, or without this entry, it answers 0 and
    // makes no call; otherwise the component's own result is passed on unchanged.
    HANDLE connection = nullptr;
    const JobControlInterface* table = OpenTable(ctx, &connection, nullptr);
    if (table == nullptr || table->notify == nullptr) return 0;
    return table->notify(connection, code);
}

DWORD UiJcSetLanguage(SettingsContext* ctx) {
    HANDLE connection = nullptr;
    const JobControlInterface* table = OpenTable(ctx, &connection, nullptr);
    if (table == nullptr || table->setLanguageData == nullptr) return 0;
    // {u32 record size 8; u16 index in the driver's language table; u16 sub-language}.
    const WORD languageId = static_cast<WORD>(CfgGetItemDecoded(ctx, Item::zdmLanguageID));
    WORD sub = 0;
    CfgLanguageToLangId(languageId, &sub);
    // The record is filled byte by byte, low byte first, so its layout does not depend on
    // structure packing. Bytes 1 to 3 stay 0, which makes the first four bytes read as the size 8.
    // An index of 258 (0x0102) would be stored as 2 in byte 4 and 1 in byte 5.
    BYTE record[8] = {};
    record[0] = 8;
    const WORD index = UiFindLanguageIndex(languageId);
    record[4] = static_cast<BYTE>(index);
    record[5] = static_cast<BYTE>(index >> 8);
    record[6] = static_cast<BYTE>(sub);
    record[7] = static_cast<BYTE>(sub >> 8);
    return table->setLanguageData(connection, kJcLanguageCode, record);
}

// Passes one mask of mode bits to set and one to clear, so a bracket takes two calls: (3, 0)
// starts what (0, 3) ends, as in UiJcOnStartDoc. The version is tested before the pointer because
// a table of an older version need not have that entry at all.
DWORD UiJcBracket(SettingsContext* ctx, DWORD set, DWORD clear) {
    HANDLE connection = nullptr;
    WORD version = 0;
    const JobControlInterface* table = OpenTable(ctx, &connection, &version);
    if (table == nullptr || version < kJcBracketVersion || table->connectionMode == nullptr) return 0;
    return table->connectionMode(connection, set, clear);
}

DWORD UiJcQueryWord(SettingsContext* ctx, DWORD code, DWORD* out) {
    HANDLE connection = nullptr;
    WORD version = 0;
    const JobControlInterface* table = OpenTable(ctx, &connection, &version);
    // Cleared before the checks so that the caller's word is defined on each early return. It is
    // also 0 when the query fails, whatever the component may have left in the local word; the
    // returned code is what tells a failure from a real 0.
    if (out != nullptr) *out = 0;
    if (table == nullptr || version < kJcBracketVersion || table->getItemWithSource == nullptr || out == nullptr)
        return 0;
    DWORD word = 0, needed = 0;
    const DWORD result =
        table->getItemWithSource(connection, code, kJcQuerySource, kJcTypeNumber, &word, sizeof word, &needed);
    *out = result == kJcOk ? word : 0;
    return result;
}

// ---- Printer-data copies and clearing ----------------------------------------------------

void UiLoadJcItems(SettingsContext* ctx, DWORD mask) {
    ForEachSettingRow(ctx, mask, [ctx](const JcItemMapRow& row) {
        if (ItemDescriptor* d = CfgFindItem(ctx, row.setting)) UiReadSettingFromPrinterData(ctx->printer, ctx, d);
    });
}

// The opposite direction of UiLoadJcItems, with the same choice of rows.
void UiSaveJcItems(SettingsContext* ctx, DWORD mask) {
    ForEachSettingRow(ctx, mask, [ctx](const JcItemMapRow& row) {
        if (ItemDescriptor* d = CfgFindItem(ctx, row.setting)) UiWriteSettingToPrinterData(ctx->printer, ctx, d);
    });
}

// Only the secret rows of the mask are touched, so a caller may pass a wide one: mask 0x7 is cut
// to 0x5, and the copy of row 0x2 stays. The values in the settings themselves are not cleared
// here; UiJcClearItems does that.
void UiDeleteJcSecretCopies(SettingsContext* ctx, DWORD mask) {
    ForEachSettingRow(ctx, mask & kSecretRows, [ctx](const JcItemMapRow& row) {
        UiDeleteSettingFromPrinterData(ctx->printer, ctx, row.setting);
    });
}

void UiJcClearItems(SettingsContext* ctx, DWORD mask) {
    if (ctx == nullptr || ctx->devmode == nullptr) return;
    ForEachSettingRow(ctx, mask, [ctx](const JcItemMapRow& row) {
        // This one setting is a number and is cleared to 0; the other rows are cleared as text, by
        // storing an empty string.
        if (row.setting == Item::zdmTelLine) {
            CfgSetItemValue(ctx, Item::zdmTelLine, 0);
        } else if (ItemDescriptor* d = CfgFindItem(ctx, row.setting)) {
            CfgSetItemString(ctx, d, u"");
        }
    });
}

// ---- User code at set-up -----------------------------------------------------------------

BOOL UiJcProbe(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    JcInterfaceState& state = ctx->work->jobControl;
    // Must be read before the load and open below, since they can change the state that decides
    // what is undone at the end.
    const bool wasOpen = state.connection != nullptr;
    BOOL answer = FALSE;
    if (StoLoadJobControl(ctx) == kJcOk) {
        // The || binds before the ?:, so an existing connection answers TRUE at once and no second
        // open is attempted.
        answer = wasOpen || StoOpenJobControl(ctx) == kJcOk ? TRUE : FALSE;
        if (!wasOpen) StoCloseJobControl(ctx);
    }
    if (!wasOpen) StoUnloadJobControl(ctx);
    return answer;
}

// Fills the login code settings from one of two sources. When "ServerUse" is missing or 0 the work
// is left to StoLoadUserCode; otherwise the code and its switch come from printer data. On that
// second path the answer is TRUE even if neither value exists, and a setting without a stored
// value keeps what it had. Remote printers are refused before anything is read.
BOOL UiLoadUserCodeForSetup(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return FALSE;
    if (StoIsRemotePrinter(ctx)) return FALSE;
    BYTE serverUse = 0;
    if (!StoGetPrinterData(ctx->printer, &serverUse, 1, u"ServerUse") || serverUse == 0)
        return StoLoadUserCode(ctx);
    BYTE codeUse = 0;
    if (StoGetPrinterData(ctx->printer, &codeUse, 1, u"UserCodeUse"))
        CfgSetItemValue(ctx, Item::zdmLogCodeUse, codeUse);
    // A shorter code (or one of another type) reads with the bytes it has, the rest 0.
    BYTE code[kUserCodeBytes] = {};
    if (StoGetPrinterData(ctx->printer, code, sizeof code, u"UserCode")) {
        // Nine 8-bit characters as UTF-16, always terminated inside the setting.
        char narrow[kUserCodeBytes + 1] = {};
        // Nine bytes go into a buffer of ten, so the last stays 0 and ends the string for the
        // conversion, which is given length -1. A stored "12345678" with its zero becomes exactly
        // nine wide characters.
        std::memcpy(narrow, code, kUserCodeBytes);
        WCHAR wide[kUserCodeBytes + 1] = {};
        MultiByteToWideChar(CP_ACP, 0, narrow, -1, wide, kUserCodeBytes);
        wide[kUserCodeBytes - 1] = 0;
        if (ItemDescriptor* d = CfgFindItem(ctx, Item::zdmLogCode)) CfgSetItemString(ctx, d, wide);
    }
    return TRUE;
}

// Copies the login code into the job's user code and sends that row to the component. Nothing is
// changed or sent when no code could be loaded, its use is switched off or the code is empty, so
// an existing user code is not overwritten with nothing.
void UiJcHandOverUserCode(SettingsContext* ctx) {
    if (!UiLoadUserCodeForSetup(ctx)) return;
    // Only the low byte counts as the switch: a value of 0x100 reads as off.
    if ((CfgGetItemValue(ctx, Item::zdmLogCodeUse) & 0xFF) == 0) return;
    ItemDescriptor* logCode = CfgFindItem(ctx, Item::zdmLogCode);
    ItemDescriptor* userCode = CfgFindItem(ctx, Item::zdmUserCode);
    if (logCode == nullptr || userCode == nullptr) return;
    // Zero-filled with one element more than the item's size, so the first character can be tested
    // even if nothing is written.
    std::u16string text(ItemSize(logCode->typeWord) + 1, u'\0');
    CfgGetItemString(ctx, logCode, text.data());
    if (text[0] == 0) return;
    CfgSetItemString(ctx, userCode, text.c_str());
    UiJcPushItemsOnce(ctx, kUiJcUserCode);
}

// The status is cleared and the login code handed over only when the probe could not open the
// component. The driver's own rows are sent in both cases, after the hand-over.
void UiJcSetupUserCode(SettingsContext* ctx) {
    if (ctx == nullptr) return;
    if (!UiJcProbe(ctx)) {
        UiJcInit(ctx);
        UiJcHandOverUserCode(ctx);
    }
    UiJcPushItemsOnce(ctx, kUiJcDriverRows);
}

// ---- User code of the device sheet -------------------------------------------------------

namespace {

constexpr char16_t kUserIniName[] = u"QXUSER.ini";
constexpr size_t kUserCodeDigits = 8;

// Cuts the buffer at the first zero so that size() is the length of the text. Without the cut,
// "1234" would keep the size of the whole item and UiIsUserCode could refuse it as too long. An
// unknown item gives an empty string.
std::u16string ItemText(SettingsContext* ctx, WORD id) {
    ItemDescriptor* d = CfgFindItem(ctx, id);
    if (d == nullptr) return {};
    std::u16string text(ItemSize(d->typeWord) + 1, u'\0');
    CfgGetItemString(ctx, d, text.data());
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return text;
}

void SetItemText(SettingsContext* ctx, WORD id, const std::u16string& text) {
    if (ItemDescriptor* d = CfgFindItem(ctx, id)) CfgSetItemString(ctx, d, text.c_str());
}

// A value that cannot be read counts as no, the same reading that UiLoadUserCodeForSetup makes.
bool ServerKeepsUserCode(SettingsContext* ctx) {
    BYTE serverUse = 0;
    return StoGetPrinterData(ctx->printer, &serverUse, 1, u"ServerUse") && serverUse != 0;
}

}  // namespace

// Accepts one to eight ASCII digits. "0012" passes with its leading zeros, while "", "12a4" and
// "123456789" do not; digits of other scripts fall outside the range too.
bool UiIsUserCode(const std::u16string& code) {
    if (code.empty() || code.size() > kUserCodeDigits) return false;
    for (char16_t c : code)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Differs from the set-up path in its second source: when the server does not keep the code, it is
// read from the user INI under the printer's section. If that file or section cannot be had the
// answer is FALSE and the settings are untouched.
BOOL UiLoadUserCodeForSheet(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr || ctx->work == nullptr) return FALSE;
    if (StoIsRemotePrinter(ctx)) return FALSE;
    if (ServerKeepsUserCode(ctx)) return UiLoadUserCodeForSetup(ctx);
    WCHAR path[MAX_PATH] = {};
    LPCWSTR section = UiGetIniSectionName(ctx);
    if (section == nullptr || StoBuildCommonFolderPath(path, MAX_PATH, kUserIniName, ctx) == nullptr ||
        path[0] == 0 || !StoFileExists(path))
        return FALSE;
    WCHAR code[kUserCodeBytes + 1] = {};
    StoReadIniString(section, u"UserCodeString", u"", code, kUserCodeBytes + 1, path);
    // Cuts the text to eight characters, the longest UiIsUserCode accepts: "123456789" becomes
    // "12345678". Whether they are digits is not tested here but in UiCommitUserCode.
    code[kUserCodeBytes - 1] = 0;
    // Any non-zero number is stored as 1, and a missing key as 0.
    CfgSetItemValue(ctx, Item::zdmLogCodeUse, StoReadIniInt(section, u"UserCode", 0, path) != 0 ? 1 : 0);
    SetItemText(ctx, Item::zdmLogCode, code);
    return TRUE;
}

// Takes the code from the settings to each place that keeps it: user INI, printer data when the
// server switch is on, then the component. The settings must be final first, because the later
// steps are told to take the code from them rather than being handed the text.
void UiCommitUserCode(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr || ctx->work == nullptr) return;
    std::u16string code = ItemText(ctx, Item::zdmLogCode);
    // A code that breaks the rule is dropped whole, not trimmed, and the empty text is written
    // back so that the sheet's setting agrees with what is stored.
    if (!UiIsUserCode(code)) code.clear();
    SetItemText(ctx, Item::zdmLogCode, code);
    const bool use = (CfgGetItemValue(ctx, Item::zdmLogCodeUse) & 0xFF) != 0;
    // With the switch off, a login code of "1234" stays in its own setting while the job's user
    // code becomes empty; the push below then works from the empty one.
    SetItemText(ctx, Item::zdmUserCode, use ? code : std::u16string());
    if (LPCWSTR section = UiGetIniSectionName(ctx)) UiWriteUserIniUserCode(section, kUserIniCodeFromSettings, ctx);
    // The server's code is every user's: printer data keeps it beside its switches.
    if ((CfgGetItemValue(ctx, Item::zdmServerLogCode) & 0xFF) != 0)
        StoWriteItemToPrinterData(ctx->printer, ctx, CfgFindItem(ctx, Item::zdmUserCode));
    UiJcOpen(ctx);
    UiJcPushItems(ctx, kUiJcUserCode);
    UiJcClose(ctx);
}

// ---- Status flag and start of a document -------------------------------------------------

BOOL UiJcHasStatusFlag(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    UiJcOpen(ctx);
    BOOL answer = FALSE;
    HANDLE connection = nullptr;
    WORD version = 0;
    if (const JobControlInterface* table = OpenTable(ctx, &connection, &version);
        table != nullptr && version >= kJcBracketVersion)
        answer = (StoGetJobControlStatusWord(table, connection) & kJcStatusFlag) != 0 ? TRUE : FALSE;
    UiJcClose(ctx);
    return answer;
}

// Has only a printer handle and no settings context, so it cannot use the bridge: it finds, loads,
// opens and releases the component itself. Each failure simply ends the function, and the document
// gets no exchange.
void UiJcOnStartDoc(HANDLE printer) {
    auto* info = static_cast<PRINTER_INFO_2W*>(StoGetPrinterInfo(printer, 2));
    if (info == nullptr) return;
    // Releases whatever was obtained by the time of any return. The order matters: dispose is code
    // inside the library and must run before FreeLibrary unmaps it.
    struct Held {
        PRINTER_INFO_2W* info;
        HMODULE library = nullptr;
        JcDisposeInterfaceFn dispose = nullptr;
        JobControlInterface* table = nullptr;
        ~Held() {
            if (table != nullptr && dispose != nullptr) dispose(table);
            if (library != nullptr) FreeLibrary(library);
            CfgFreeBuffer(info);
        }
    } held{info};

    WCHAR folder[MAX_PATH + 16] = {};
    if (!CfgGetDriverDirFor(printer, folder)) return;
    // No separator is added, so the folder must already end with one.
    const std::u16string path = std::u16string(folder) + kJcComponentFile;
    // A path of MAX_PATH characters or more would leave no room for its terminator within that
    // limit, so it is not tried.
    if (path.size() >= MAX_PATH) return;
    held.library = LoadLibraryW(path.c_str());
    if (held.library == nullptr) return;
    auto get = Export<JcGetInterfaceFn>(held.library, "JCGetInterface");
    held.dispose = Export<JcDisposeInterfaceFn>(held.library, "JCDisposeInterface");
    // Both exports are required before an interface is requested, so that a table once obtained
    // can also be disposed.
    if (get == nullptr || held.dispose == nullptr) return;
    JobControlInterface* table = nullptr;
    if (get(kJcBracketVersion, &table) != kJcOk || table == nullptr) return;
    // Handed to the holder before its entries are checked, so that a table lacking open or close
    // is still disposed.
    held.table = table;
    if (table->open == nullptr || table->close == nullptr) return;
    HANDLE connection = nullptr;
    if (table->open(info->pPrinterName != nullptr ? info->pPrinterName : u"", &connection) != kJcOk) return;
    if ((StoGetJobControlStatusWord(table, connection) & kJcStatusFlag) != 0 && table->connectionMode != nullptr &&
        table->getItem != nullptr) {
        // Sets the mode bits for the get call; the second connectionMode call clears the same
        // bits, so the mode does not outlast the exchange.
        table->connectionMode(connection, kJcStartDocMode, 0);
        DWORD needed = 0;
        // No buffer is given and neither the result nor the size is used: the call is made for its
        // effect inside the bracket, not for the text.
        table->getItem(connection, kJcStatusItem, kJcTypeText, nullptr, 0, &needed);
        table->connectionMode(connection, 0, kJcStartDocMode);
    }
    // Reached with or without the exchange. It has to come before the holder disposes the table,
    // since close is called through it.
    table->close(connection);
}

void UiApplyUserCodeProvider(SettingsContext* ctx) { (void)ctx; }
