// The job-control bridge: the component is loaded from the driver directory, its interface
// table obtained and a connection opened for the context's printer; the items of a mask
// are then read into the settings or written from them, and everything is closed and
// unloaded again. The state lives in the context's WorkRecord.
#include "store/job_control.h"

#include <cstring>
#include <string>
#include <vector>

#include "model/node_queries.h"
#include "settings/cfg_alloc.h"
#include "settings/compiled_tables.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "settings/status_bytes.h"
#include "store/context_paths.h"
#include "store/host.h"

namespace {

// Build feature 0 keeps the authentication items 9 to 11.
constexpr int kFeatureAuthenticationItems = 0;
// With two-byte characters this makes 16, the terminator included.
constexpr DWORD kFixedTextBytes = 32;  // codes 7, 256 and 257
constexpr char16_t kDriverIdText[] = u"QSVL";
// A component's size answer beyond this is taken as memory the bridge cannot have.
constexpr DWORD kLargestItemBytes = 1u << 20;
constexpr DWORD kStatusItem = 9;
constexpr DWORD kStatusSource = 1;
constexpr DWORD kStatusModeBit = 2;

// Row order is also transfer order. Codes 256 to 258 stand before 9 to 11, so mask bits do not
// follow the code numbers: code 9 has bit 0x800, and codes 9 to 11 together form kJcFeatureItems,
// 0x3800. Row 256 has setting 0 because its text is a constant.
constexpr JcItemMapRow kItemMap[kJcItemCount] = {
    {1, 0x1, Item::zdmUserCode},
    {2, 0x2, Item::zdmOwnerName},
    {3, 0x4, Item::zdmJOBPassword},
    {4, 0x8, Item::zdmUserID},
    {5, 0x10, Item::zdmDocumentName},
    {6, 0x20, Item::zdmTelNo},
    {7, 0x40, Item::zdmTelLine},
    {8, 0x80, Item::zdmStoredPassword},
    {256, 0x100, 0},
    {257, 0x200, Item::wdmDriverVersion},
    {258, 0x400, Item::zdmLanguageID},
    {9, 0x800, Item::wdmAuthenticationUserName},
    {10, 0x1000, Item::wdmAuthenticationPassword},
    {11, 0x2000, Item::wdmAuthenticationNetworkKey},
};

// Points into the context's WorkRecord, so the state lives as long as that record. Null means
// there is no place to keep a connection, and callers test for it.
JcInterfaceState* StateOf(SettingsContext* ctx) {
    return ctx != nullptr && ctx->work != nullptr ? &ctx->work->jobControl : nullptr;
}

const JcItemMapRow* RowOf(DWORD code) {
    for (const JcItemMapRow& r : kItemMap)
        if (r.code == code) return &r;
    return nullptr;
}

bool AuthenticationItemsOn(const SettingsContext* ctx) {
    return CfgIsFeatureEnabled(ctx, kFeatureAuthenticationItems) != FALSE;
}

// Codes 1 to 11 that are held in a setting (9 to 11 only under feature 0).
const JcItemMapRow* SettingRow(const SettingsContext* ctx, DWORD code) {
    // Codes 256 to 258 are refused here, which makes them write-only: the read stops on the null
    // row, while the write looks them up itself.
    if (code < 1 || code > 11) return nullptr;
    if (code >= 9 && !AuthenticationItemsOn(ctx)) return nullptr;
    return RowOf(code);
}

// Callers set the last error to 0 beforehand; otherwise an older error could be returned in place
// of the fallback.
DWORD LastErrorOr(DWORD fallback) {
    const DWORD e = GetLastError();
    return e != 0 ? e : fallback;
}

template <typename Fn>
Fn Export(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

const JobControlInterface* TableOf(const JcInterfaceState* s) {
    return static_cast<const JobControlInterface*>(s->table);
}

// A zeroed text buffer for an item: as many wide characters as the setting's field has
// bytes (code 7 and the driver's texts 256 and 257: 32 bytes), and one more that always stays 0.
struct TextBuffer {
    std::vector<WCHAR> chars;
    // Valid only after MakeBuffer has succeeded, since the subtraction would wrap on an empty
    // vector. A buffer for 16 characters holds 17 and reports 32 bytes.
    DWORD bytes() const { return static_cast<DWORD>((chars.size() - 1) * sizeof(WCHAR)); }
    WCHAR* data() { return chars.data(); }
};

// The field's byte size is used as a character count, so a 20-byte field gets 21 characters and
// reports 40 bytes. Code 7 takes the fixed size because its setting is a number, not text.
bool MakeBuffer(SettingsContext* ctx, const JcItemMapRow* row, TextBuffer& b) {
    DWORD chars = kFixedTextBytes / sizeof(WCHAR);
    if (row->code != 7 && row->code < 256 && row->setting != 0) {
        const ItemDescriptor* d = CfgFindItem(ctx, row->setting);
        if (d == nullptr) return false;
        chars = ItemSize(d->typeWord);
    }
    // Refusing zero guarantees at least two elements, which the read relies on when it indexes the
    // last character but one.
    if (chars == 0) return false;
    try {
        b.chars.assign(chars + 1, 0);
    } catch (...) {
        return false;
    }
    return true;
}

// Stops at the first character that is not a digit: "12a3" gives 12, and an empty text or a
// leading blank gives 0. Values beyond 32 bits wrap around.
DWORD ParseDecimal(const WCHAR* text) {
    DWORD n = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text) n = n * 10 + static_cast<DWORD>(*text - u'0');
    return n;
}

// Needs room for at least the terminator. Digits that do not fit are dropped from the right: 12345
// with chars 4 becomes "123". The 16 characters used for code 7 hold the ten digits of the largest
// DWORD.
void PutDecimal(DWORD n, WCHAR* out, DWORD chars) {
    const std::string digits = std::to_string(n);
    DWORD i = 0;
    for (; i + 1 < chars && i < digits.size(); ++i) out[i] = static_cast<WCHAR>(digits[i]);
    out[i] = 0;
}

// Copies at most chars - 1 characters and then ends the text, so chars must be at least 1.
void CopyCut(WCHAR* out, DWORD chars, const WCHAR* text) {
    DWORD i = 0;
    for (; i + 1 < chars && text[i] != 0; ++i) out[i] = text[i];
    out[i] = 0;
}

void ClearStatusBytes(SettingsContext* ctx) {
    CfgClearUserCodeGet(ctx);
    CfgClearUserCodeDll(ctx);
}

// Every item of the mask in table order, each read or written.
void ForEachInMask(SettingsContext* ctx, DWORD mask, DWORD event) {
    // With the feature off a full mask of 0x3FFF shrinks to 0x7FF.
    if (!AuthenticationItemsOn(ctx)) mask &= ~kJcFeatureItems;
    for (const JcItemMapRow& r : kItemMap) {
        if ((mask & r.maskBit) == 0) continue;
        // Item results are dropped, so one failing item does not keep the later ones from being
        // transferred.
        if (event == kJcEventRead)
            StoReadJobControlItemNow(ctx, r.code);
        else
            StoWriteJobControlItemNow(ctx, r.code, event);
    }
}

// Asks the interface of each listed version until one is given.
DWORD RequestInterface(JcGetInterfaceFn get, JobControlInterface** table, WORD* version) {
    // Starting from kJcNoItem gives a defined answer even for an empty version list. When no
    // version is accepted, the result of the last one tried is returned.
    DWORD result = kJcNoItem;
    for (const WORD* v = kJcInterfaceVersions; *v != 0; ++v) {
        if (version != nullptr) *version = *v;
        *table = nullptr;
        result = get(*v, table);
        if (result == kJcOk && *table != nullptr) return kJcOk;
        // Success without a table is turned into an error, so a caller that sees kJcOk can use the
        // table.
        if (result == kJcOk) result = kJcNoItem;
    }
    return result;
}

// Reads an item whose value is larger than the caller's buffer: into a zeroed buffer of the
// size the component asked for, of which the first `keep` bytes are copied out. False when
// that size is beyond what the bridge takes (the item is then skipped); the result of the
// read into *result.
bool ReadOversized(const JobControlInterface* t, HANDLE connection, DWORD code, DWORD type, DWORD needed, void* out,
                   DWORD keep, DWORD* result) {
    // Returning false leaves *result untouched, so the caller still holds the result of its size
    // query.
    if (needed > kLargestItemBytes) return false;
    std::vector<BYTE> whole;
    try {
        whole.assign(needed, 0);
    } catch (...) {
        return false;
    }
    *result = t->getItem(connection, code, type, whole.data(), needed, &needed);
    // The caller must pass a keep no larger than needed. Both callers come here only when needed
    // exceeds their own buffer, for example 50 bytes needed and 32 kept.
    std::memcpy(out, whole.data(), keep);
    return true;
}

}  // namespace

const JcItemMapRow* StoGetJcItemMap() { return kItemMap; }

// Can be called again while the library is loaded: the library is kept and only the interface
// table is renewed. On failure after loading, the library is released again.
DWORD StoLoadJobControl(SettingsContext* ctx) {
    JcInterfaceState* s = StateOf(ctx);
    if (s == nullptr) return ERROR_INVALID_PARAMETER;
    if (s->library == nullptr) {
        // Without a library, any table, connection or entry point left in the state is
        // meaningless, so everything starts from zero.
        std::memset(s, 0, sizeof *s);
        LPCWSTR path = CfgGetDriverFilePath(ctx, kJcComponentFile);
        // Cleared after the path lookup, so that an error from there is not reported as a load
        // error. When there is no path, the fallback code is returned.
        SetLastError(0);
        s->library = path != nullptr ? LoadLibraryW(path) : nullptr;
        if (s->library == nullptr) return LastErrorOr(ERROR_MOD_NOT_FOUND);
    }
    SetLastError(0);
    auto get = Export<JcGetInterfaceFn>(s->library, "JCGetInterface");
    auto dispose = Export<JcDisposeInterfaceFn>(s->library, "JCDisposeInterface");
    if (get == nullptr || dispose == nullptr) {
        // The error is saved first because unloading may change the thread's last error.
        const DWORD e = LastErrorOr(ERROR_PROC_NOT_FOUND);
        StoUnloadJobControl(ctx);
        return e;
    }
    // A table asked for before is given back before the new one is taken.
    if (s->table != nullptr && s->disposeInterface != nullptr)
        reinterpret_cast<JcDisposeInterfaceFn>(s->disposeInterface)(static_cast<JobControlInterface*>(s->table));
    // Must be null before the request: if that fails, the unload would otherwise dispose of the
    // old table a second time.
    s->table = nullptr;
    s->getInterface = reinterpret_cast<void*>(get);
    s->disposeInterface = reinterpret_cast<void*>(dispose);
    JobControlInterface* table = nullptr;
    const DWORD result = RequestInterface(get, &table, &s->version);
    if (result != kJcOk) {
        StoUnloadJobControl(ctx);
        return result;
    }
    s->table = table;
    return kJcOk;
}

// Does not close a connection; callers do that first, while the table still exists. Since the
// fields are cleared, a second call finds nothing to release.
void StoUnloadJobControl(SettingsContext* ctx) {
    JcInterfaceState* s = StateOf(ctx);
    if (s == nullptr) return;
    if (s->getInterface != nullptr && s->disposeInterface != nullptr && s->table != nullptr)
        reinterpret_cast<JcDisposeInterfaceFn>(s->disposeInterface)(static_cast<JobControlInterface*>(s->table));
    s->getInterface = nullptr;
    s->disposeInterface = nullptr;
    s->table = nullptr;
    // The library goes last because the dispose function called above is code inside it.
    if (s->library != nullptr) FreeLibrary(s->library);
    s->library = nullptr;
}

// Needs a table from StoLoadJobControl. An open connection is kept and reported as success,
// without another call to the component.
DWORD StoOpenJobControl(SettingsContext* ctx) {
    JcInterfaceState* s = StateOf(ctx);
    if (s == nullptr) return ERROR_INVALID_PARAMETER;
    if (s->connection != nullptr) return kJcOk;
    const JobControlInterface* t = TableOf(s);
    if (t == nullptr || t->open == nullptr) return ERROR_INVALID_FUNCTION;
    LPCWSTR printer = CfgGetPrinterName(ctx);
    HANDLE connection = nullptr;
    const DWORD result = t->open(printer != nullptr ? printer : u"", &connection);
    // Stored only on success, so a non-null connection in the state means an open one.
    s->connection = result == kJcOk ? connection : nullptr;
    return result;
}

DWORD StoCloseJobControl(SettingsContext* ctx) {
    JcInterfaceState* s = StateOf(ctx);
    if (s == nullptr || s->connection == nullptr) return kJcOk;
    const JobControlInterface* t = TableOf(s);
    const DWORD result = t != nullptr && t->close != nullptr ? t->close(s->connection) : kJcOk;
    // Forgotten even when the component reports an error, so the same handle is not closed twice.
    s->connection = nullptr;
    return result;
}

void StoReleaseJobControl(SettingsContext* ctx) {
    JcInterfaceState* s = StateOf(ctx);
    if (s == nullptr) return;
    // The connection can be closed only through the table; without one the handle is just dropped.
    if (s->table != nullptr) StoCloseJobControl(ctx);
    s->connection = nullptr;
    StoUnloadJobControl(ctx);
}

// Checks that the component offers the item, asks for its size, reads the text and stores it in
// the setting. Without an open connection it returns kJcOk and changes nothing, so kJcOk does not
// prove that a value arrived.
DWORD StoReadJobControlItemNow(SettingsContext* ctx, DWORD code) {
    JcInterfaceState* s = StateOf(ctx);
    if (s == nullptr || s->connection == nullptr || s->table == nullptr) return kJcOk;
    const JcItemMapRow* row = SettingRow(ctx, code);
    if (row == nullptr) return kJcMoreData;
    const JobControlInterface* t = TableOf(s);
    ItemDescriptor* d = CfgFindItem(ctx, row->setting);
    TextBuffer text;
    if (d == nullptr || !MakeBuffer(ctx, row, text)) return kJcOk;  // no buffer: the item is skipped

    DWORD flags = 0;
    DWORD result = t->itemCapabilities != nullptr ? t->itemCapabilities(s->connection, code, &flags) : kJcNoItem;
    // Bit 0 of the flags must be set for the read to go on. If it is clear, the item is skipped
    // with the successful result of the query.
    if (result != kJcOk || (flags & 1) == 0) return result;

    DWORD needed = 0;
    result = t->getItem(s->connection, code, kJcTypeText, nullptr, 0, &needed);
    // A size query may answer with kJcOk or kJcMoreData; both count as success here. A size of 0
    // means there is nothing to read.
    if ((result != kJcOk && result != kJcMoreData) || needed == 0) return result;
    // With a 32-byte buffer, 20 bytes are read directly, while 40 go through a temporary block of
    // which the first 32 are kept.
    if (needed <= text.bytes()) {
        result = t->getItem(s->connection, code, kJcTypeText, text.data(), needed, &needed);
    } else if (!ReadOversized(t, s->connection, code, kJcTypeText, needed, text.data(), text.bytes(), &result)) {
        return result;
    }
    // A text that fills its buffer keeps its terminator in the buffer's last character.
    text.chars[text.chars.size() - 2] = 0;
    // An empty text leaves the setting as it was instead of clearing it.
    if (text.chars[0] != 0) {
        if (code == 7)
            CfgWriteItemRaw(ctx, d, ParseDecimal(text.data()));
        else
            CfgSetItemString(ctx, d, text.data());
    }
    return result;
}

DWORD StoWriteJobControlItemNow(SettingsContext* ctx, DWORD code, DWORD event) {
    JcInterfaceState* s = StateOf(ctx);
    if (s == nullptr || s->connection == nullptr || s->table == nullptr) return kJcOk;
    const JcItemMapRow* row = SettingRow(ctx, code);
    // SettingRow refuses these three codes, so they are looked up directly. Codes 9 to 11 with the
    // feature off stay without a row and are rejected below.
    if (row == nullptr && code >= 256 && code <= 258) row = RowOf(code);
    if (row == nullptr) return kJcMoreData;
    const JobControlInterface* t = TableOf(s);
    if (t->setItem == nullptr) return ERROR_INVALID_FUNCTION;

    if (code == 258) {
        // The language has no setting that a clearing event empties: it is sent in every event.
        WORD sub = 0;
        const WORD primary = CfgLanguageToLangId(static_cast<DWORD>(CfgGetItemDecoded(ctx, Item::zdmLanguageID)), &sub);
        // Builds a Windows language identifier, with the sublanguage above the ten bits of the
        // primary language: primary 9 and sublanguage 1 give 0x409.
        const DWORD number = (static_cast<DWORD>(sub) << 10) | primary;
        return t->setItem(s->connection, code, kJcTypeNumber, &number, sizeof number);
    }

    TextBuffer text;
    if (!MakeBuffer(ctx, row, text)) return kJcOk;  // no buffer: the item is skipped
    ItemDescriptor* d = row->setting != 0 ? CfgFindItem(ctx, row->setting) : nullptr;
    // The setting is reset before the text is built, so the component receives the reset value.
    // Code 7 goes back to its value from the model, as a number cannot be set to an empty text.
    // The limit of 11 keeps the driver version in code 257 from being cleared.
    if (event == kJcEventClearAndWrite && code <= 11 && d != nullptr) {
        if (code == 7)
            CfgSetItemValue(ctx, Item::zdmTelLine, static_cast<ULONG_PTR>(MdlGetNodeValue(Item::zdmTelLine, ctx)));
        else
            CfgSetItemString(ctx, d, u"");
    }
    const DWORD chars = static_cast<DWORD>(text.chars.size() - 1);
    if (code == 7) {
        PutDecimal(static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmTelLine)), text.data(), chars);
    } else if (code == 256) {
        CopyCut(text.data(), chars, kDriverIdText);
    } else if (code == 257) {
        // The version field may be longer than the 16 characters sent, so it is read into a buffer
        // of its own size and then cut.
        std::vector<WCHAR> version;
        if (d != nullptr) {
            version.assign(ItemSize(d->typeWord) + 1, 0);
            CfgGetItemString(ctx, d, version.data());
            CopyCut(text.data(), chars, version.data());
        }
        // The hook works directly on the text buffer and is told its size in characters, not
        // bytes. It runs even when the version setting is missing, in which case it starts from an
        // empty text.
        CfgJobTextEvent record{text.data(), kFixedTextBytes / sizeof(WCHAR)};
        CfgDispatchEvent(ctx, kEventJobControlText, &record);
        // Ends the text at index 15 in case the hook filled the whole buffer.
        text.chars[chars - 1] = 0;
    } else if (d != nullptr) {
        CfgGetItemString(ctx, d, text.data());
    }
    // The whole buffer is sent, not just the text: 32 bytes for a 16-character buffer, with zeros
    // after a short text.
    return t->setItem(s->connection, code, kJcTypeText, text.data(), text.bytes());
}

DWORD StoJobControlEvent(SettingsContext* ctx, DWORD event, DWORD mask) {
    if (StateOf(ctx) == nullptr) return ERROR_INVALID_PARAMETER;
    switch (event) {
        case kJcEventRead:
        case kJcEventWrite:
        case kJcEventClearAndWrite:
            // These events neither open nor close anything. Without a connection each item is
            // skipped, and the event still returns kJcOk.
            ForEachInMask(ctx, mask, event);
            return kJcOk;
        case kJcEventOpen: {
            const DWORD result = StoLoadJobControl(ctx);
            // If opening fails, the library stays loaded until a close event or
            // StoReleaseJobControl.
            return result != kJcOk ? result : StoOpenJobControl(ctx);
        }
        case kJcEventOpenAndReadAll: {
            DWORD result = StoLoadJobControl(ctx);
            if (result == kJcOk) result = StoOpenJobControl(ctx);
            if (result == kJcOk) {
                // The mask is not used here. Codes the bridge cannot read, such as 256 or 9 with
                // the feature off, are turned away by the item read itself.
                for (const JcItemMapRow& r : kItemMap) StoReadJobControlItemNow(ctx, r.code);
                ClearStatusBytes(ctx);
            }
            return result;
        }
        case kJcEventClose:
        case kJcEventClose2:
            // The connection must go first, because the close entry belongs to the table that
            // unloading gives back.
            StoCloseJobControl(ctx);
            StoUnloadJobControl(ctx);
            return kJcOk;
        case kJcEventClearStatus:
            ClearStatusBytes(ctx);
            return kJcOk;
        case kJcEventReadOnce:
        case kJcEventWriteOnce: {
            const bool read = event == kJcEventReadOnce;
            DWORD result = StoLoadJobControl(ctx);
            if (result == kJcOk) result = StoOpenJobControl(ctx);
            if (result == kJcOk) ForEachInMask(ctx, mask, read ? kJcEventRead : kJcEventWrite);
            // Runs after a failed load or open too, so nothing stays behind. A connection opened
            // by an earlier event is closed here as well.
            StoCloseJobControl(ctx);
            StoUnloadJobControl(ctx);
            // Unlike the open-and-read event, this clears the status bytes even when the read
            // could not start.
            if (read) ClearStatusBytes(ctx);
            return result;
        }
        default:
            return kJcOk;
    }
}

DWORD StoReadJobControlItemsNow(SettingsContext* ctx, DWORD mask) {
    return StoJobControlEvent(ctx, kJcEventReadOnce, mask);
}
DWORD StoWriteJobControlItemsNow(SettingsContext* ctx, DWORD mask) {
    return StoJobControlEvent(ctx, kJcEventWriteOnce, mask);
}
DWORD StoReadJobControlItems(SettingsContext* ctx, DWORD mask) {
    const BOOL enabled = CfgIsApiEnabled();
    // Any answer other than 1 is passed through as the result. A disabled API that answers 0
    // therefore looks like kJcOk, although no item was read.
    return enabled == 1 ? StoReadJobControlItemsNow(ctx, mask) : static_cast<DWORD>(enabled);
}
DWORD StoWriteJobControlItems(SettingsContext* ctx, DWORD mask) {
    const BOOL enabled = CfgIsApiEnabled();
    return enabled == 1 ? StoWriteJobControlItemsNow(ctx, mask) : static_cast<DWORD>(enabled);
}

// Sizes are in bytes and include a two-byte terminator: 18 holds 8 characters, 34 holds 16 and 130
// holds 64. Other codes get room for the terminator alone.
DWORD StoJobControlItemBufferSize(DWORD code) {
    switch (code) {
        case 1: case 3: case 4: case 7: case 8: return 18;
        case 2: case 5: return 34;
        case 6: return 130;
        default: return 2;
    }
}

void* StoAllocPrinterInfo(HANDLE printer, DWORD level) { return StoGetPrinterInfo(printer, level); }

// Works without a settings context: it loads the component, reads one item and releases everything
// before returning. The buffer must have at least the size that StoJobControlItemBufferSize gives
// for the code.
BOOL StoReadJobControlItem(HANDLE printer, DWORD code, DWORD type, void* buffer) {
    if (buffer == nullptr) return FALSE;
    auto* info = static_cast<PRINTER_INFO_2W*>(StoAllocPrinterInfo(printer, 2));
    if (info == nullptr) return FALSE;
    // Members are filled in as the steps succeed, so every early return undoes just what was
    // reached. The order matters: the connection needs the table, and the table's functions need
    // the library.
    struct Cleanup {
        PRINTER_INFO_2W* info;
        HMODULE library = nullptr;
        JcDisposeInterfaceFn dispose = nullptr;
        JobControlInterface* table = nullptr;
        HANDLE connection = nullptr;
        ~Cleanup() {
            if (connection != nullptr && table != nullptr && table->close != nullptr) table->close(connection);
            if (table != nullptr && dispose != nullptr) dispose(table);
            if (library != nullptr) FreeLibrary(library);
            CfgFreeBuffer(info);
        }
    } held{info};

    WCHAR path[MAX_PATH + 16] = {};
    if (!CfgGetDriverDirFor(printer, path)) return FALSE;
    // No separator is added, so the directory text must already end with one.
    const std::u16string file = std::u16string(path) + kJcComponentFile;
    if (file.size() >= MAX_PATH) return FALSE;
    held.library = LoadLibraryW(file.c_str());
    if (held.library == nullptr) return FALSE;
    auto get = Export<JcGetInterfaceFn>(held.library, "JCGetInterface");
    held.dispose = Export<JcDisposeInterfaceFn>(held.library, "JCDisposeInterface");
    if (get == nullptr || held.dispose == nullptr) return FALSE;
    if (RequestInterface(get, &held.table, nullptr) != kJcOk) return FALSE;
    if (held.table->open == nullptr || held.table->getItem == nullptr) return FALSE;
    HANDLE connection = nullptr;
    if (held.table->open(info->pPrinterName != nullptr ? info->pPrinterName : u"", &connection) != kJcOk) return FALSE;
    // Recorded only after a successful open, so the cleanup does not close a handle that was not
    // opened.
    held.connection = connection;

    const DWORD fixed = StoJobControlItemBufferSize(code);
    DWORD needed = 0;
    const DWORD result = held.table->getItem(connection, code, type, nullptr, 0, &needed);
    if (result == kJcNoItem || needed == 0) return FALSE;
    // For code 1 the limit is 18 bytes: a 12-byte value is read directly, while of a 40-byte value
    // the first 18 are copied.
    if (needed <= fixed) {
        held.table->getItem(connection, code, type, buffer, fixed, &needed);
    } else {
        DWORD ignored = 0;
        if (!ReadOversized(held.table, connection, code, type, needed, buffer, fixed, &ignored)) return FALSE;
        const WCHAR zero = 0;
        // The cut may fall in the middle of the text, so the last character is replaced by a
        // terminator; with 18 bytes that is bytes 16 and 17.
        std::memcpy(static_cast<BYTE*>(buffer) + fixed - sizeof zero, &zero, sizeof zero);
    }
    return TRUE;
}

// Uses the table and connection it is given and does not open or close them. A missing entry gives
// 0, the same answer as a failed read.
DWORD StoGetJobControlStatusWord(const JobControlInterface* table, HANDLE connection) {
    if (table == nullptr || table->connectionMode == nullptr || table->getItemWithSource == nullptr) return 0;
    table->connectionMode(connection, kStatusModeBit, 0);
    DWORD word = 0;
    DWORD needed = 0;
    // A failed call may have written part of the word, so it is set back to 0.
    if (table->getItemWithSource(connection, kStatusItem, kStatusSource, kJcTypeNumber, &word, sizeof word, &needed) !=
        kJcOk)
        word = 0;
    // Reached after success and failure alike, so the mode bit does not stay set for later reads
    // on the same connection.
    table->connectionMode(connection, 0, kStatusModeBit);
    return word;
}
