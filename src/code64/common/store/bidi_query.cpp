// The bidirectional option query over the component's table of entries. Every answer is
// outside input: arrays are read only as far as their own length, texts are cut to the
// setting's field and always terminated, and a size the component names beyond
// kMostAnswerBytes is refused like an allocation that failed.
#include "store/bidi_query.h"

#include <platform/windows.h>

#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "qsvl/api_session.h"
#include "settings/code_tables.h"
#include "settings/compiled_tables.h"
#include "settings/devmode_header.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "settings/status_bytes.h"
#include "store/context_paths.h"
#include "store/host.h"
#include "store/ini_access.h"
#include "store/item_store.h"
#include "store/printer_data_lists.h"
#include "store/query_state.h"
#include "store/store_model.h"

namespace {

// The wait hooks of this module (the user interface's), or none.
std::atomic<const StoBidiWaitHooks*> g_waitHooks{nullptr};

// 1048576 bytes, which is room for 262144 array entries of 32 bits.
constexpr DWORD kMostAnswerBytes = 1u << 20;
// 32 characters and the terminator. The driver's model, the machine's name and the list entries
// are all cut to this length, so they compare on equal terms.
constexpr DWORD kModelNameChars = 33;
constexpr int kFeatureBitServerLink = 0;
constexpr int kFeatureBitRelay = 7;
constexpr int kFeatureBitCustomMediaQuery = 11;
constexpr int kFeatureBitKeepNoMedia = 13;
// The maps can yield these values for device codes without a usable counterpart; the StoMapBidi
// functions turn them into 0.
constexpr DWORD kUnmappedPaper = 2048;
constexpr DWORD kUnmappedPaper2 = 2049;
constexpr DWORD kUnmappedMedia = 2048;
// Device tray code used when no listed tray claims a role. It still goes through StoMapTrayValue
// before it is stored.
constexpr DWORD kDefaultCoverTrayCode = 3;

// The tray priority list: earliest wins when several trays claim a role.
constexpr WORD kTrayPriority[] = {3, 4, 5, 6, 7, 8, 9, 11, 2, 1, 10, 12, 51, 52, 53, 54, 60, 61, 101};
// Catches an entry dropped or added by accident when the priority order is edited.
static_assert(std::size(kTrayPriority) == 19);

// The error map: {system error, reported code}; first match, 200 when not listed.
struct ErrorRow {
    DWORD error;
    DWORD code;
};
// Only 14, 56, 10 and 102 lead to something other than 200, and 102 is the one that reports 0. The
// remaining rows give the same answer as an unlisted error.
constexpr ErrorRow kErrorMap[] = {{2, 200},  {7, 200},   {14, 201}, {10, 202}, {5, 200},  {103, 200}, {59, 200},
                                  {101, 200}, {102, 0},  {55, 200}, {56, 201}, {57, 200}, {8, 200},   {9, 200},
                                  {58, 200}, {60, 200},  {1, 200},  {6, 200},  {17, 200}, {18, 200}};
static_assert(std::size(kErrorMap) == 20);
constexpr DWORD kUnlistedErrorCode = 200;

bool CustomMediaOn(const SettingsContext* ctx) {
    // The context's feature, the global feature bit and the model feature must all be on; one
    // missing turns custom media off.
    return CfgIsFeatureEnabled(ctx, kFeatureCustomMedia) && CfgTestFeatureBit(kFeatureBitCustomMedia) &&
           CfgTestModelFeature(ctx, 1);
}

DWORD Lookup(const CodeMapRow* rows, DWORD code) {
    // The search runs backwards through the map: it compares the device code and answers the row's
    // key. Key 0 ends the table, so 0 can also serve as the answer for not found or no table.
    for (int i = 0; rows != nullptr && rows[i].key != 0; ++i)
        if (rows[i].code == code) return rows[i].key;
    return 0;
}

template <typename Fn>
Fn Slot(const BidiSession& s, int slot) {
    // The table holds untyped entries, so the pointer's bytes are copied into the type the caller
    // names. That type must match the slot; an empty slot comes back as null and callers test for
    // it.
    Fn fn = nullptr;
    std::memcpy(&fn, &s.table[slot], sizeof fn);
    return fn;
}

DWORD ReadDwordAt(const std::vector<BYTE>& bytes, DWORD index) {
    // Entries are little-endian: the bytes 01 02 00 00 read as 513. There is no bounds check here,
    // so callers first compare the index with the number of whole entries the answer holds.
    const BYTE* p = bytes.data() + static_cast<size_t>(index) * 4;
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

// One query of slot 7: the size first, then the answer into a zero-filled buffer of at
// least `least` bytes. False when memory cannot be had (or the size is beyond reason);
// an empty answer is true with no bytes.
bool Ask(BidiSession* s, DWORD code, std::vector<BYTE>* answer, LONG* count, DWORD least = 0) {
    answer->clear();
    *count = 0;
    auto query = Slot<BidiQueryProc>(*s, 7);
    // A component without this entry counts as one with an empty answer, so a step built on it
    // ends quietly instead of failing the whole query.
    if (query == nullptr) return true;
    DWORD size = 0;
    // The first call passes no buffer and only its size output matters; its return value is
    // ignored.
    query(s->query, code, nullptr, 0, &size);
    if (size == 0) return true;
    if (size > kMostAnswerBytes) return false;
    try {
        // The vector keeps this length whatever the second call writes, so callers see the
        // buffer's size and not the number of bytes received. Unwritten bytes stay zero.
        answer->assign(size < least ? least : size, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    DWORD got = 0;
    *count = query(s->query, code, answer->data(), static_cast<DWORD>(answer->size()), &got);
    return true;
}

// The number of 32-bit entries of an array answer that the component's count names and
// its bytes hold.
DWORD Entries(const std::vector<BYTE>& answer, LONG count) {
    // A count of 10 with 16 bytes held gives 4 entries. Zero and the failure value -1 give none,
    // so a loop over the result does not run.
    if (count <= 0) return 0;
    const DWORD held = static_cast<DWORD>(answer.size() / 4);
    return static_cast<DWORD>(count) < held ? static_cast<DWORD>(count) : held;
}

// An 8-bit answer into an 8-bit text setting: cut to the field and terminated.
void SetTextItem(SettingsContext* ctx, WORD id, const BYTE* text, size_t bytes) {
    ItemDescriptor* d = CfgFindItem(ctx, id);
    if (d == nullptr) return;
    const DWORD field = ItemSize(d->typeWord);
    if (field == 0) return;
    // One element beyond the field, all zero, leaves room for the terminator even when the text
    // fills the field. A missing item or a field size of 0 stores nothing.
    std::vector<WCHAR> wide(field + 1, 0);
    CfgAnsiFieldToWide(wide.data(), reinterpret_cast<const char*>(text), bytes, static_cast<int>(field));
    CfgSetItemString(ctx, d, wide.data());
}

WORD AskTrayUse(DWORD attributes, DWORD kind, SettingsContext* ctx) {
    // The answer starts at 0, so a tray use that no handler answers counts as not available.
    CfgTrayUseEvent e{attributes, kind, 0};
    CfgDispatchEvent(ctx, kEventAskTrayUse, &e);
    return e.answer;
}

void SetIfItem(SettingsContext* ctx, DWORD id, ULONG_PTR value) {
    // Id 0 is what the maps answer for an unknown tray, so such a tray is skipped instead of
    // writing to item 0.
    if (id != 0) CfgSetItemValue(ctx, static_cast<WORD>(id), value);
}

bool KnownFor(SettingsContext* ctx, DWORD id, DWORD value) {
    // Checks a mapped value against what the item accepts. Callers replace a refused value by 0,
    // so a code unknown to this model does not reach the setting.
    ItemDescriptor* d = id != 0 ? CfgFindItem(ctx, static_cast<WORD>(id)) : nullptr;
    return d != nullptr && CfgIsMappedValue(ctx, d, value);
}

// The model check: whether the machine the component reports may be queried.
bool ModelMayBeQueried(SettingsContext* ctx, const WCHAR* machine, const WCHAR* driverModel) {
    const bool check = StoReadModelIniFlag(ctx, u"bIsBIDISupportForQSVLModel") != FALSE;
    LPCWSTR dataPath = CfgGetModelDataPath(ctx);
    LPCWSTR driver = CfgGetDriverName(ctx);
    bool listed = false;
    // The list runs to its first empty key, however long it is.
    for (int n = 1; dataPath != nullptr && driver != nullptr; ++n) {
        WCHAR entry[kModelNameChars] = {};
        // Builds Models1, Models2 and so on. The decimal digits are plain ASCII, so widening them
        // character by character is enough.
        const std::u16string key = u"Models" + [&] {
            const std::string s = std::to_string(n);
            return std::u16string(s.begin(), s.end());
        }();
        StoReadIniString(driver, key.c_str(), u"", entry, kModelNameChars, dataPath);
        if (entry[0] == 0) {
            // An empty entry after at least one name is the end of a list that did not match. An
            // empty Models1 instead means there is no list, and the rule below decides.
            if (listed) return false;  // the list ended without a match
            break;
        }
        listed = true;
        if (check && std::u16string_view(entry) == std::u16string_view(machine)) return true;
    }
    if (listed) return false;
    // No list: with the check on, the machine must be the driver's own model; with it off,
    // any machine is queried.
    return !check || std::u16string_view(machine) == std::u16string_view(driverModel);
}

// Loads the component and lets its entry fill the session's table; false leaves nothing loaded.
bool Bind(SettingsContext* ctx, BidiSession* s) {
    // The component is loaded by the full path of the driver's own file; without such a path
    // nothing is loaded.
    LPCWSTR path = CfgGetDriverFilePath(ctx, kBidiComponentFile);
    if (path == nullptr || path[0] == 0) return false;
    s->library = LoadLibraryW(path);
    if (s->library == nullptr) return false;
    // GetProcAddress returns a generic function type, so the pointer passes through a plain one
    // before it takes the entry's real signature.
    auto init = reinterpret_cast<BidiInitProc>(reinterpret_cast<void (*)()>(GetProcAddress(s->library, kBidiInitEntry)));
    // The entry's answer says nothing the table does not: a table without its open and close
    // entries cannot be used.
    if (init != nullptr) init(s->table);
    // Slot 1 opens and slot 2 closes the printer handle. On failure the library is freed here and
    // its handle cleared, so callers must not call Unbind after a false answer.
    if (init == nullptr || s->table[1] == nullptr || s->table[2] == nullptr) {
        FreeLibrary(s->library);
        s->library = nullptr;
        return false;
    }
    return true;
}

void Unbind(BidiSession* s) {
    // The close entry lives in the library, so the handle must be closed before the library is
    // freed. Both fields are cleared, which makes a second call do nothing.
    if (s->handle != nullptr) {
        if (auto close = Slot<BidiCloseProc>(*s, 2)) close(s->handle);
        s->handle = nullptr;
    }
    if (s->library != nullptr) FreeLibrary(s->library);
    s->library = nullptr;
}

// An already set semaphore counts as a successful start. The last error belongs to the call just
// made, so no other call may come between it and this test.
bool Started(BOOL answer) { return answer != FALSE || GetLastError() == ERROR_SEM_IS_SET; }

// One text of the device category: the size first (a refusal with ERROR_ACCESS_DENIED still
// names it), then the text into a buffer of at least the setting's size. False when the
// component refuses or names a size beyond kMostAnswerBytes: nothing more is asked.
bool AskDeviceText(BidiSession* s, SettingsContext* ctx, DWORD code, WORD item) {
    auto getItem = Slot<BidiGetItemProc>(*s, 8);
    if (getItem == nullptr) return false;
    DWORD needed = 0;
    // Clears an older error; otherwise a stale ERROR_ACCESS_DENIED could make a plain refusal look
    // like one that still names the size.
    SetLastError(0);
    const BOOL asked = getItem(s->query, kBidiDeviceCategory, code, nullptr, 0, &needed);
    if (!asked && GetLastError() != ERROR_ACCESS_DENIED) return false;
    // An empty text is no failure: the setting keeps its value and the caller may ask for the next
    // text.
    if (needed == 0) return true;
    if (needed > kMostAnswerBytes) return false;
    ItemDescriptor* d = CfgFindItem(ctx, item);
    const DWORD field = d != nullptr ? ItemSize(d->typeWord) : 0;
    std::vector<BYTE> buffer(needed < field ? field : needed, 0);
    DWORD got = 0;
    // If the second call refuses, the setting stays as it was and the answer is still true. The
    // reported length is cut to the buffer, so no byte outside it is read.
    if (getItem(s->query, kBidiDeviceCategory, code, buffer.data(), static_cast<DWORD>(buffer.size()), &got))
        SetTextItem(ctx, item, buffer.data(), got < buffer.size() ? got : buffer.size());
    return true;
}

}  // namespace

// ---- Maps ---------------------------------------------------------------------------------

DWORD StoMapTrayValue(DWORD deviceTrayCode) { return Lookup(CfgGetDeviceCodeMap6(), deviceTrayCode); }
// This map and the four below answer the ItemId that holds one detail of the tray, not the detail
// itself; 0 means the tray has no such setting.
DWORD StoMapTrayInstalled(DWORD deviceTrayCode) { return Lookup(CfgGetTrayInstalledMap(), deviceTrayCode); }
DWORD StoMapTrayOrient(DWORD deviceTrayCode) { return Lookup(CfgGetTrayOrientMap(), deviceTrayCode); }
DWORD StoMapTrayPaper(DWORD deviceTrayCode) { return Lookup(CfgGetTrayPaperMap(), deviceTrayCode); }
DWORD StoMapTrayMedia(DWORD deviceTrayCode) { return Lookup(CfgGetTrayMediaMap(), deviceTrayCode); }
DWORD StoMapTrayLock(DWORD deviceTrayCode) { return Lookup(CfgGetTrayLockMap(), deviceTrayCode); }

DWORD StoMapBidiPaperSize(DWORD devicePaperCode, DWORD* secondary) {
    DWORD flag = 0;
    // The first map wins. A code found only in the second one sets the flag, which StoQueryTrays
    // stores as the tray's orientation.
    DWORD paper = Lookup(CfgGetDeviceCodeMap7(), devicePaperCode);
    if (paper == 0) {
        paper = Lookup(CfgGetDeviceCodeMap8(), devicePaperCode);
        if (paper != 0) flag = 1;
    }
    // The flag survives this step, so a paper without a usable code can still answer 0 together
    // with flag 1.
    if (paper == kUnmappedPaper || paper == kUnmappedPaper2) paper = 0;
    if (secondary != nullptr) *secondary = flag;
    return paper;
}

DWORD StoMapBidiMediaType(DWORD deviceMediaCode) {
    const DWORD media = Lookup(CfgGetDeviceCodeMap9(), deviceMediaCode);
    return media == kUnmappedMedia ? 0 : media;
}

DWORD StoMapBidiModelCode(DWORD deviceOptionCode, SettingsContext* ctx) {
    // The option map depends on the machine; without a device mode the map for model 0 is asked.
    const DWORD model = ctx != nullptr && ctx->devmode != nullptr ? static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmMachineID)) : 0;
    return Lookup(CfgGetOptionCodeMap(model), deviceOptionCode);
}

WORD StoPickPreferredTray(const DWORD* codes, DWORD count) {
    if (codes == nullptr) return 0;
    // The outer loop follows the priority list, so the order of codes does not matter: {0, 5, 4}
    // answers 4 because 4 stands before 5 in the list. Zero entries mark trays that did not claim
    // the role.
    for (WORD wanted : kTrayPriority)
        for (DWORD i = 0; i < count; ++i)
            if (codes[i] != 0 && codes[i] == wanted) return wanted;
    return 0;
}

DWORD StoMapBidiError(DWORD error) {
    for (const ErrorRow& row : kErrorMap)
        if (row.error == error) return row.code;
    return kUnlistedErrorCode;
}

void StoReportBidiError(SettingsContext* ctx) {
    // The error is read before anything else so that no later call can overwrite it. Without an
    // API session there is nowhere to record it.
    const DWORD error = GetLastError();
    if (ctx == nullptr || ctx->work == nullptr || ctx->work->apiSession == nullptr) return;
    ctx->work->apiSession->lastError = static_cast<LONG>(StoMapBidiError(error));
}

// Kind 0 decides whether a tray's attributes are passed on to the handlers; kinds 1 to 3 fill the
// three chapter separation masks in StoQueryTrays.
WORD StoAskTrayUse0(DWORD attributes, SettingsContext* ctx) { return AskTrayUse(attributes, 0, ctx); }
WORD StoAskTrayUse1(DWORD attributes, SettingsContext* ctx) { return AskTrayUse(attributes, 1, ctx); }
WORD StoAskTrayUse2(DWORD attributes, SettingsContext* ctx) { return AskTrayUse(attributes, 2, ctx); }
WORD StoAskTrayUse3(DWORD attributes, SettingsContext* ctx) { return AskTrayUse(attributes, 3, ctx); }

void StoNotifyTrayAttribute(DWORD attributes, LONG trayValue, BYTE* flags, SettingsContext* ctx) {
    // The event carries the caller's flag byte by pointer, so handlers can add bits that
    // StoQueryTrays later writes out with its own.
    CfgTrayAttributeEvent e{attributes, trayValue, flags};
    CfgDispatchEvent(ctx, kEventTrayAttribute, &e);
}

BOOL StoReadModelIniFlag(SettingsContext* ctx, LPCWSTR key) {
    LPCWSTR ini = CfgGetIniPath(ctx);
    // Only a path with a drive letter is accepted; a network path starting with two backslashes
    // answers FALSE.
    if (ini == nullptr || ini[0] == 0 || ini[1] != u':') return FALSE;
    LPCWSTR section = StoGetLangSection(ctx);
    if (section == nullptr) return FALSE;
    // A missing key reads as 1 and so counts as on; a value other than 1 switches the flag off.
    return StoReadIniInt(section, key, 1, ini) == 1 ? TRUE : FALSE;
}

// ---- Steps --------------------------------------------------------------------------------

BOOL StoQueryTrays(BidiSession* s, SettingsContext* ctx) {
    // Starts at 0, so per-tray details are read only when a handler of the start event asks for
    // them. Without them the step just marks trays as installed.
    DWORD details = 0;
    CfgDispatchEvent(ctx, kEventBidiQueryStart, &details);
    std::vector<BYTE> trays, paper, media, attrs;
    LONG count = 0;
    if (!Ask(s, kBidiTrayCodes, &trays, &count)) return FALSE;
    // No tray list ends the step: the details, the tray roles and the function flags stay as they were.
    if (trays.empty()) return TRUE;
    const DWORD n = Entries(trays, count);
    DWORD nPaper = 0, nMedia = 0, nAttrs = 0;
    std::vector<DWORD> cover, markPaper, reverseCover;
    // The three detail answers are fetched before the loop writes a tray setting, so a failed or
    // empty one leaves no half-updated trays behind.
    if (details != 0) {
        LONG c = 0;
        if (!Ask(s, kBidiTrayPaper, &paper, &c)) return FALSE;
        nPaper = static_cast<DWORD>(paper.size() / 4);
        if (paper.empty()) return TRUE;
        if (!Ask(s, kBidiTrayMedia, &media, &c)) return FALSE;
        nMedia = static_cast<DWORD>(media.size() / 4);
        if (media.empty()) return TRUE;
        if (!Ask(s, kBidiTrayAttributes, &attrs, &c)) return FALSE;
        nAttrs = static_cast<DWORD>(attrs.size() / 4);
        if (attrs.empty()) return TRUE;
        try {
            // One slot per tray, 0 until the tray claims the role. StoPickPreferredTray skips the
            // zeros.
            cover.assign(n, 0);
            markPaper.assign(n, 0);
            reverseCover.assign(n, 0);
        } catch (const std::bad_alloc&) {
            return FALSE;
        }
        CfgDispatchEvent(ctx, kEventDefaultTrays, nullptr);
    }
    // Collects the function flags: 0x01 cover, 0x02 mark paper, 0x04, 0x08 and 0x10 the three
    // separation masks, 0x40 reverse cover, besides what handlers add.
    BYTE flags = 0;
    DWORD masks[3] = {};
    bool anyCover = false, anyMark = false, anyReverse = false;
    for (DWORD i = 0; i < n; ++i) {
        const DWORD t = ReadDwordAt(trays, i);
        // This only ever switches a tray on; StoQueryAllOptions clears the installed bits
        // beforehand, so a tray that was removed ends up off.
        SetIfItem(ctx, StoMapTrayInstalled(t), 1);
        if (details == 0) continue;
        // Entries beyond an answer's own length are not read: that detail stays cleared.
        if (i < nPaper) {
            DWORD secondary = 0;
            DWORD p = StoMapBidiPaperSize(ReadDwordAt(paper, i), &secondary);
            const DWORD paperItem = StoMapTrayPaper(t);
            const DWORD orientItem = StoMapTrayOrient(t);
            // A paper the setting does not accept is stored as 0. The orientation flag from the
            // same lookup is stored regardless.
            if (!KnownFor(ctx, paperItem, p)) p = 0;
            SetIfItem(ctx, paperItem, p);
            SetIfItem(ctx, orientItem, secondary);
        }
        if (i < nMedia) {
            DWORD m = StoMapBidiMediaType(ReadDwordAt(media, i));
            if (!KnownFor(ctx, Item::zdmMediaType, m)) m = 0;
            // An unknown medium is stored as 1, unless the feature bit asks to keep the 0.
            SetIfItem(ctx, StoMapTrayMedia(t), CfgTestFeatureBit(kFeatureBitKeepNoMedia) || m != 0 ? m : 1);
        }
        if (i >= nAttrs) continue;
        const DWORD a = ReadDwordAt(attrs, i);
        const DWORD lockItem = StoMapTrayLock(t);
        SetIfItem(ctx, lockItem, a & kTrayAttrLocked);
        // Each use is asked for every tray; a tray without a lock item has no bit in the masks.
        WORD (*const uses[3])(DWORD, SettingsContext*) = {StoAskTrayUse1, StoAskTrayUse2, StoAskTrayUse3};
        // The distance from the first lock item is the tray's bit: a lock item two above
        // zdmTrayLock0 gives 1 << 2 = 4. The range check keeps the shift below 32, since a larger
        // one would be undefined.
        const bool hasBit = lockItem >= Item::zdmTrayLock0 && lockItem - Item::zdmTrayLock0 < 32;
        for (int k = 0; k < 3; ++k)
            if (uses[k](a, ctx) != 0 && hasBit) masks[k] |= 1u << (lockItem - Item::zdmTrayLock0);
        if (a & kTrayAttrCover) {
            // This value is provisional: the last tray with the attribute wins here, and the
            // choice by priority after the loop replaces it. The device code is remembered for
            // that choice.
            CfgSetItemValue(ctx, Item::zdmCoverDefTray, StoMapTrayValue(t));
            cover[i] = t;
            anyCover = true;
        }
        if (a & kTrayAttrMarkPaper) {
            CfgSetItemValue(ctx, Item::zdmMPDefTray, StoMapTrayValue(t));
            markPaper[i] = t;
            anyMark = true;
        }
        if (a & kTrayAttrReverseCover) {
            CfgSetItemValue(ctx, Item::zdmReverseCoverDefTray, StoMapTrayValue(t));
            reverseCover[i] = t;
            anyReverse = true;
        }
        // Handlers are notified only for trays that kind 0 accepts, and after this tray's own
        // settings have been written.
        if (StoAskTrayUse0(a, ctx) != 0) StoNotifyTrayAttribute(a, static_cast<LONG>(StoMapTrayValue(t)), &flags, ctx);
    }
    if (details != 0) {
        // Picks the claiming tray that stands first in the priority list, or the default code when
        // there is none, and turns it into the value the settings use.
        auto preferred = [&](const std::vector<DWORD>& codes) {
            const WORD code = StoPickPreferredTray(codes.data(), static_cast<DWORD>(codes.size()));
            return StoMapTrayValue(code != 0 ? code : kDefaultCoverTrayCode);
        };
        CfgSetItemValue(ctx, Item::zdmCoverDefTray, preferred(cover));
        // The default tray is set even when no tray claims the role, so this bit is what tells a
        // real claim from the fallback.
        if (anyCover) flags |= 0x01;
        CfgSetItemValue(ctx, Item::zdmMPDefTray, preferred(markPaper));
        if (anyMark) flags |= 0x02;
        CfgSetItemValue(ctx, Item::zdmReverseCoverDefTray, preferred(reverseCover));
        if (anyReverse) flags |= 0x40;
        const WORD sepItems[3] = {Item::zdmTrayChapterSep1, Item::zdmTrayChapterSep2, Item::zdmTrayChapterSep3};
        for (int k = 0; k < 3; ++k) {
            CfgSetItemValue(ctx, sepItems[k], masks[k]);
            // Shifting 0x04 by k gives 0x04, 0x08 and 0x10 for the three masks.
            if (masks[k] != 0) flags |= static_cast<BYTE>(0x04 << k);
        }
        // Written once at the end, when both the loop and the handlers have added their bits.
        // StoQueryBidiOptions reads this byte back to store it for the printer.
        CfgWriteBidiFunc(ctx, flags);
    }
    return TRUE;
}

BOOL StoQueryOptionList(BidiSession* s, SettingsContext* ctx) {
    std::vector<BYTE> answer;
    LONG count = 0;
    if (!Ask(s, kBidiOptionCodes, &answer, &count)) return FALSE;
    // Shared by all the CfgSetOneStepOptionNum calls of one query, so it must be declared outside
    // the loop.
    DWORD state = 0;
    const DWORD n = Entries(answer, count);
    for (DWORD i = 0; i < n; ++i) {
        const DWORD k = ReadDwordAt(answer, i);
        const DWORD item = StoMapBidiModelCode(k, ctx);
        // Options this model has no item for are skipped and do not reach CfgSetOneStepOptionNum
        // either.
        if (item == 0) continue;
        CfgSetItemValue(ctx, static_cast<WORD>(item), 1);
        CfgSetOneStepOptionNum(item, k, &state, ctx);
    }
    return TRUE;
}

BOOL StoQueryMemory(BidiSession* s, SettingsContext* ctx) {
    std::vector<BYTE> answer;
    LONG count = 0;
    if (!Ask(s, kBidiMemorySize, &answer, &count)) return FALSE;
    // An answer shorter than one entry, or a failed filling call, keeps the present value and
    // still lets the query go on.
    if (answer.size() < 4 || count == -1) return TRUE;
    // The reported figure is divided by 1024 and rounded down: 65536 is stored as 64.
    CfgSetItemValue(ctx, Item::zdmPrinterMemory, ReadDwordAt(answer, 0) / 1024);
    return TRUE;
}

BOOL StoQuerySystemVersion(BidiSession* s, SettingsContext* ctx) {
    ItemDescriptor* d = CfgFindItem(ctx, Item::zdmSystemVersion);
    // The buffer is made at least as large as the setting's field, with 16 bytes when the item is
    // not found.
    const DWORD least = d != nullptr ? ItemSize(d->typeWord) : 16;
    std::vector<BYTE> answer;
    LONG count = 0;
    if (!Ask(s, kBidiSystemVersion, &answer, &count, least)) return FALSE;
    // Any non-zero answer of the filling query sets the text; after a failure (-1) it is what
    // the zero-filled buffer then holds.
    if (!answer.empty() && count != 0) SetTextItem(ctx, Item::zdmSystemVersion, answer.data(), answer.size());
    return TRUE;
}

BOOL StoQueryDeviceInfo(BidiSession* s, SettingsContext* ctx) {
    auto begin = Slot<BidiBeginCategoryProc>(*s, 4);
    auto getItem = Slot<BidiGetItemProc>(*s, 8);
    // This step is optional: missing entries and a refused start still answer TRUE, and its caller
    // does not look at the result.
    if (begin == nullptr || getItem == nullptr) return TRUE;
    // The category start receives the address of the session's query handle, and the item calls
    // below use whatever that field holds afterwards.
    if (!Started(begin(s->handle, &s->query, kBidiDeviceCategory, 1))) {
        StoReportBidiError(ctx);
        return TRUE;
    }
    BYTE word[4] = {};
    DWORD size = 0;
    if (getItem(s->query, kBidiDeviceCategory, kBidiItemMemoryType, word, sizeof word, &size)) {
        // A successful call that returns no bytes stores 1 and ends the step, so the two texts are
        // not asked for.
        if (size == 0) {
            CfgSetItemValue(ctx, Item::zdmMemoryType, 1);
            return TRUE;
        }
        const DWORD type = size >= 4 ? static_cast<DWORD>(word[0] | (word[1] << 8) | (word[2] << 16) |
                                                          (static_cast<DWORD>(word[3]) << 24))
                                     : 0;
        // Only type 2 is stored as 0. An answer shorter than four bytes was read as type 0 and so
        // gives 1.
        CfgSetItemValue(ctx, Item::zdmMemoryType, type == 2 ? 0 : 1);
    }
    for (const auto& [code, item] : {std::pair{kBidiItemEmulationVersion, Item::zdmEmulationVersion},
                                     std::pair{kBidiItemOther, Item::zdmOther}})
        if (!AskDeviceText(s, ctx, code, item)) break;
    return TRUE;
}

BOOL StoQueryEmulationVersion(BidiSession* s, SettingsContext* ctx) {
    auto begin = Slot<BidiBeginCategoryProc>(*s, 4);
    // Here a missing entry or a refused start is a failure, because StoRunBidiQuery answers its
    // caller with this result.
    if (begin == nullptr || Slot<BidiGetItemProc>(*s, 8) == nullptr) return FALSE;
    if (!Started(begin(s->handle, &s->query, kBidiDeviceCategory, 1))) {
        StoReportBidiError(ctx);
        return FALSE;
    }
    return AskDeviceText(s, ctx, kBidiItemEmulationVersion, Item::zdmEmulationVersion) ? TRUE : FALSE;
}

BOOL StoQueryCustomMedia(BidiSession* s, SettingsContext* ctx) {
    // The old custom media go first, so entries the device no longer reports do not remain. If a
    // later step fails, StoQueryAllOptions puts the previous settings back.
    StoResetCustomMedia(ctx);
    std::vector<BYTE> counts, types, names, charSets;
    LONG n = 0, c = 0;
    if (!Ask(s, kBidiCustomMediaCount, &counts, &n)) return FALSE;
    // A failed count (-1) names no entries.
    if (counts.empty() || n < 0) return TRUE;
    if (!Ask(s, kBidiCustomMediaTypes, &types, &c)) return FALSE;
    if (types.empty()) return TRUE;
    ItemDescriptor* nameDesc = CfgFindItem(ctx, Item::wdmCustomMedia1Name);
    const DWORD nameField = nameDesc != nullptr ? ItemSize(nameDesc->typeWord) : 257;
    // The names' buffer holds at least a field per entry; a count that asks for more than an
    // answer may hold is refused like memory that cannot be had.
    const unsigned long long namesLeast = static_cast<unsigned long long>(n) * nameField;
    // With a field of 257 bytes, 4080 entries need 1048560 bytes and still pass, while 4081 need
    // 1048817 and are refused. The 64-bit product cannot wrap before the comparison.
    if (namesLeast > kMostAnswerBytes) return FALSE;
    if (!Ask(s, kBidiCustomMediaNames, &names, &c, static_cast<DWORD>(namesLeast))) return FALSE;
    if (names.empty()) return TRUE;
    if (!Ask(s, kBidiCustomMediaCharSets, &charSets, &c)) return FALSE;
    if (charSets.empty()) return TRUE;
    const CustomMediaRow* table = CfgGetCustomMediaTable();
    const DWORD entries = static_cast<DWORD>(n);
    // The device's own count is stored, even if the table below has fewer rows and the loop stops
    // at its end row.
    CfgSetItemEncoded(ctx, Item::wdmCustomMediaDataNum, entries);
    size_t next = 0;  // the walk over the names stays inside the answer
    for (DWORD i = 0; i < entries && table[i].index != 0; ++i) {
        // The types answer may hold fewer entries than the count names; a missing or unknown type
        // becomes 0 and is stored as 1.
        DWORD media = i < types.size() / 4 ? StoMapBidiMediaType(ReadDwordAt(types, i)) : 0;
        if (!KnownFor(ctx, Item::zdmMediaType, media)) media = 0;
        CfgSetItemEncoded(ctx, table[i].quotaItemId, media != 0 ? media : 1);
        // The names follow each other, each ended by a zero byte. In "AB", zero, "C", zero the
        // first name runs from 0 to 2 and the next one starts at 3.
        size_t end = next;
        while (end < names.size() && names[end] != 0) ++end;
        size_t length = end - next;
        // Cuts only the stored text; end still marks the real end, so a long name does not shift
        // the ones after it.
        if (length > 256) length = 256;
        if (next < names.size()) SetTextItem(ctx, table[i].nameItemId, names.data() + next, length);
        // When the answer runs out, next stays at its end and the remaining entries keep the names
        // they had after the reset.
        next = end < names.size() ? end + 1 : names.size();
        CfgSetItemEncoded(ctx, table[i].nameCharSetItemId, i < charSets.size() / 4 ? ReadDwordAt(charSets, i) : 0);
    }
    return TRUE;
}

BOOL StoQueryAllOptions(BidiSession* s, SettingsContext* ctx) {
    if (s == nullptr || ctx == nullptr || ctx->devmode == nullptr) return FALSE;
    BYTE* section2 = CfgGetSection2(ctx);
    const DWORD size2 = CfgGetSection2Size();
    if (section2 == nullptr) return FALSE;
    std::vector<BYTE> kept;
    try {
        // A copy of the whole section, taken before the first change, lets a failed query put it
        // back byte for byte.
        kept.assign(section2, section2 + size2);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    // The query steps only switch options and trays on, so all of them are cleared first. Without
    // this, an option removed from the printer would stay marked as installed.
    for (int set : {kValueSetSourceOptionBits, kValueSetOutputOptionBits, kValueSetTrayBits}) {
        const ValueSetRow* row = CfgGetValueSet(set);
        for (DWORD i = 0; row != nullptr && i < row->count; ++i)
            CfgSetItemValue(ctx, static_cast<WORD>(row->values[i]), 0);
    }
    // The first step that fails stops the chain; an empty answer is not a failure.
    BOOL ok = StoQueryTrays(s, ctx) && StoQueryOptionList(s, ctx) && StoQueryMemory(s, ctx) &&
              StoQuerySystemVersion(s, ctx);
    if (ok && CustomMediaOn(ctx) && CfgTestFeatureBit(kFeatureBitCustomMediaQuery)) ok = StoQueryCustomMedia(s, ctx);
    if (ok) {
        // Handlers hear of the end only after all required steps succeeded. The device information
        // comes after that, and its result cannot undo the query; saving is last so that it covers
        // both.
        CfgDispatchEvent(ctx, kEventBidiQueryEnded, nullptr);
        StoQueryDeviceInfo(s, ctx);
        StoSaveItems(ctx->printer, ctx, 2, kSaveOptionItems);
    } else {
        std::memcpy(section2, kept.data(), size2);
    }
    return ok;
}

// ---- The query ----------------------------------------------------------------------------

BOOL StoProbeBidiComponent(SettingsContext* ctx, DWORD /*flags*/) {
    if (ctx == nullptr) return FALSE;
    BidiSession s;
    if (!Bind(ctx, &s)) return FALSE;
    BOOL ok = FALSE;
    auto open = Slot<BidiOpenProc>(s, 1);
    LPCWSTR printer = CfgGetPrinterName(ctx);
    BOOL ready = FALSE;
    // The printer counts as reachable only if the open call succeeds and also reports ready. No
    // query is started here.
    if (open != nullptr && printer != nullptr && open(printer, &s.handle, &ready)) ok = ready;
    Unbind(&s);
    return ok;
}

BOOL StoRunBidiQuery(DWORD flags, SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    WCHAR driverModel[kModelNameChars] = {};
    LPCWSTR own = CfgReadModelName(ctx);
    if (own == nullptr) return FALSE;
    // Copies at most 32 characters; the zero-filled array supplies the terminator.
    for (DWORD i = 0; i + 1 < kModelNameChars && own[i] != 0; ++i) driverModel[i] = own[i];
    BidiSession s;
    if (!Bind(ctx, &s)) return FALSE;
    BOOL result = FALSE;
    auto open = Slot<BidiOpenProc>(s, 1);
    auto modelName = Slot<BidiModelNameProc>(s, 5);
    auto start = Slot<BidiStartProc>(s, 3);
    WCHAR machine[kModelNameChars] = {};
    BOOL ready = FALSE;
    LPCWSTR printer = CfgGetPrinterName(ctx);
    // The tests run in order, so the component is called only with a printer name at hand, and the
    // model name is asked for only on an opened, ready printer.
    if (open == nullptr || printer == nullptr || !open(printer, &s.handle, &ready) || !ready) {
        StoReportBidiError(ctx);
    } else if (modelName == nullptr || !modelName(s.handle, 0, machine, kModelNameChars)) {
        StoReportBidiError(ctx);
    } else {
        // Forces an end, because the component might fill the whole buffer without writing a
        // terminator.
        machine[kModelNameChars - 1] = 0;
        // A machine that may not be queried gives FALSE without a reported error.
        if (ModelMayBeQueried(ctx, machine, driverModel)) {
            DWORD startFlags = kBidiStartFlags;
            // The same condition guards StoQueryCustomMedia, so the custom media are announced at
            // the start exactly when they are asked for later.
            if (CustomMediaOn(ctx) && CfgTestFeatureBit(kFeatureBitCustomMediaQuery))
                startFlags |= kBidiStartCustomMedia;
            DWORD word = 0;
            if (start == nullptr || !Started(start(s.handle, &s.query, startFlags, &word)))
                StoReportBidiError(ctx);
            else if (flags & kBidiQueryVersions)
                result = StoQuerySystemVersion(&s, ctx) && StoQueryEmulationVersion(&s, ctx);
            else
                result = StoQueryAllOptions(&s, ctx);
        }
    }
    // Each path after a successful Bind comes through here, so the handle and the library are
    // released whatever the query answered.
    Unbind(&s);
    return result;
}

BOOL StoQueryBidiOptions(SettingsContext* ctx, void* parent, DWORD flags) {
    if (ctx == nullptr || ctx->devmode == nullptr) return FALSE;
    // In this remote mode the function answers TRUE and leaves all settings alone, zdmBiDirect
    // included.
    if ((CfgTestFeatureBit(kFeatureBitServerLink) || CfgTestFeatureBit(kFeatureBitRelay)) &&
        StoGetRemoteConfigMode(ctx) == 1)
        return TRUE;
    BOOL result = FALSE;
    // A model without support is a success with zdmBiDirect 0, while a printer whose bidirectional
    // support is switched off is a failure and also loses its version texts below.
    if (!StoIsBidiSupported(ctx)) {
        CfgSetItemValue(ctx, Item::zdmBiDirect, 0);
        result = TRUE;
    } else if (!StoIsPrinterBidiEnabled(ctx)) {
        CfgSetItemValue(ctx, Item::zdmBiDirect, 0);
    } else {
        // The wait dialog stands while the component is asked, whatever it answers.
        const StoBidiWaitHooks* hooks = (flags & kBidiQueryFromUi) ? g_waitHooks.load() : nullptr;
        const HWND owner = static_cast<HWND>(parent);
        // The hooks were loaded once, so show and close come from the same table even if
        // StoSetBidiWaitHooks runs in between. Close is called only when show returned a window.
        const HWND wait = hooks != nullptr && hooks->show != nullptr ? hooks->show(ctx, owner) : nullptr;
        // The probe loads and releases the component by itself; the query then binds it again. A
        // printer that is not ready therefore never reaches the query.
        result = StoProbeBidiComponent(ctx, 0) ? StoRunBidiQuery(0, ctx) : FALSE;
        if (hooks != nullptr && hooks->close != nullptr && wait != nullptr) hooks->close(owner, wait);
        if (result) {
            StoWriteBidiFlag(ctx->printer, 1, ctx);
            // Passes on the function flags that StoQueryTrays left in the device mode, so this
            // must come after the query.
            StoWriteBidiFunc(ctx->printer, CfgGetBidiFunc(ctx), ctx);
            CfgSetItemValue(ctx, Item::zdmBiDirect, 1);
            // If the flag was rewritten, the printer's state section is cleared; otherwise the
            // result is saved there, except in server-client mode 1.
            if (StoRewriteBidiFlag(ctx))
                StoClearPrinterStateSection(ctx);
            else if (CfgGetItemValue(ctx, Item::zdmServerClientMode) != 1)
                StoSaveDeviceQueryResult(ctx);
        } else {
            CfgSetItemValue(ctx, Item::zdmBiDirect, 0);
        }
    }
    if (!result) {
        // An empty text of length 0 clears both version settings, so a failed query does not leave
        // versions from an earlier one on show.
        static const BYTE kEmpty[1] = {0};
        SetTextItem(ctx, Item::zdmSystemVersion, kEmpty, 0);
        SetTextItem(ctx, Item::zdmEmulationVersion, kEmpty, 0);
    }
    return result;
}

BOOL StoQueryBidiOptionsAuto(SettingsContext* ctx) { return StoQueryBidiOptions(ctx, nullptr, kBidiQueryAuto); }

BOOL StoQueryBidiOptionsFromUi(SettingsContext* ctx, void* state) {
    // The state pointer is passed on as the parent, which StoQueryBidiOptions casts to a window
    // handle for the wait dialog.
    return StoQueryBidiOptions(ctx, state, kBidiQueryFromUi);
}

BOOL StoEnsureBidiOptions(SettingsContext* ctx, BOOL mayQuery) {
    if (ctx == nullptr || ctx->devmode == nullptr) return FALSE;
    // Server-client mode 1, or a missing state entry, makes the printer's data decide; otherwise
    // the state file does.
    const bool onRecord = CfgGetItemValue(ctx, Item::zdmServerClientMode) == 1 || !StoHasBidiFlagEntry(ctx)
                              ? StoIsBidiFlagSet(ctx->printer, ctx) != FALSE
                              : StoIsBidiFlagInIni(ctx) != FALSE;
    // A recorded result spares the component: the state is completed from the model's support flag
    // without asking the printer.
    if (onRecord) return StoFinishBidiState(ctx);
    if (mayQuery) return StoQueryBidiOptionsAuto(ctx);
    CfgSetItemValue(ctx, Item::zdmBiDirect, 0);
    return FALSE;
}

BOOL StoGetBidiState(SettingsContext* ctx, BidiState* out) {
    if (ctx == nullptr || out == nullptr || ctx->devmode == nullptr) return FALSE;
    out->printerBidi = StoIsPrinterBidiEnabled(ctx);
    out->inPrinterData = StoIsBidiFlagSet(ctx->printer, ctx);
    // Three states: 1 set, 0 present but not set, -1 no entry at all.
    out->inStateIni = StoHasBidiFlagEntry(ctx) ? (StoIsBidiFlagInIni(ctx) ? 1 : 0) : -1;
    out->biDirect = static_cast<BYTE>(CfgGetItemValue(ctx, Item::zdmBiDirect));
    out->functionFlags = CfgGetBidiFunc(ctx);
    return TRUE;
}

BOOL StoIsBidiSupported(SettingsContext* ctx) { return StoReadModelIniFlag(ctx, u"bIsBIDISupportForQSVL"); }

BOOL StoFinishBidiState(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return TRUE;
    // The result is TRUE even when the model lacks support and zdmBiDirect becomes 0; callers that
    // need the state must read the setting.
    CfgSetItemValue(ctx, Item::zdmBiDirect, StoIsBidiSupported(ctx) ? 1 : 0);
    return TRUE;
}

// Only the pointer is kept, so the hooks must stay alive until they are replaced or removed by
// passing null.
void StoSetBidiWaitHooks(const StoBidiWaitHooks* hooks) { g_waitHooks = hooks; }
