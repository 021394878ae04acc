// Helpers the status handlers share (status_common.h).
#include "status/status_common.h"

#include <platform/windows.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "api/api_checks.h"
#include "api/api_frame.h"
#include "caps/caps_table.h"
#include "model/judge_eval.h"
#include "model/node_queries.h"
#include "model/validity.h"
#include "platform/nls.h"
#include "qsvl/model.h"
#include "qsvl/settings.h"
#include "qsvlexc.h"
#include "settings/code_tables.h"
#include "settings/setting_rules.h"
#include "settings/units.h"
#include "status/status_handlers.h"
#include "status/status_records.h"
#include "store/item_store.h"

// The terminator must lie inside the field. With width 4, "ABC" and its zero give "ABC", but four
// letters without a zero give false and leave the caller's string unchanged.
bool RecordText(const BYTE* record, size_t offset, size_t width, std::string* text) {
    const char* field = reinterpret_cast<const char*>(record + offset);
    const void* end = std::memchr(field, 0, width);
    if (end == nullptr) return false;
    text->assign(field, static_cast<const char*>(end) - field);
    return true;
}

// Refuses instead of cutting: a field of 4 bytes takes at most 3 characters, and on false the
// record is untouched. Bytes behind the terminator keep their old content.
bool PutRecordText(BYTE* record, size_t offset, size_t width, std::string_view text) {
    if (width == 0 || text.size() >= width) return false;
    std::memcpy(record + offset, text.data(), text.size());
    record[offset + text.size()] = 0;
    return true;
}

void PutRecordTextCut(BYTE* record, size_t offset, size_t width, const char* text) {
    if (width == 0) return;
    // A null text counts as empty. One byte is kept back for the terminator, so "ABCDE" in a field
    // of 4 becomes "ABC".
    const size_t length = text ? std::min(std::strlen(text), width - 1) : 0;
    if (length) std::memcpy(record + offset, text, length);
    record[offset + length] = 0;
}

// Unlike RecordText, this accepts a field without a terminator and answers its full width.
size_t RecordTextLength(const BYTE* record, size_t offset, size_t width) {
    const void* end = std::memchr(record + offset, 0, width);
    return end ? static_cast<size_t>(static_cast<const BYTE*>(end) - (record + offset)) : width;
}

void ClearRecordField(BYTE* record, size_t offset, size_t width) { std::memset(record + offset, 0, width); }

SettingsContext* StatusContext(DWORD session) { return ApiSessionContext(session); }

// Folds a missing record and a missing context into one null, so that set and verify handlers need
// a single test.
SettingsContext* StatusChangeContext(DWORD session, const BYTE* record) {
    return record != nullptr ? ApiSessionContext(session) : nullptr;
}

// The context is stored even when the answer is 0, which lets the caller tell a missing session
// from a refused version. The version check, which stores the last error, is not reached without a
// context.
DWORD StatusBeginGet(DWORD session, DWORD id, DWORD version, SettingsContext** ctx, DWORD* size) {
    *ctx = ApiSessionContext(session);
    return *ctx != nullptr ? StatusRecordGetVersion(session, id, version, ApiGetLevel(), size) : 0;
}

DWORD StatusNewestVersion(DWORD id) {
    const StatusVersions* versions = StatusFindVersions(id);
    // The number of table entries doubles as the newest version number.
    return versions ? versions->count : 1;
}

DWORD StatusRecordSetVersion(DWORD id, const BYTE* record, LONG level) {
    // A negative level is held at 0, because the cast would turn -1 into 4294967295 and so satisfy
    // a minimum level. The version word is read at once, so the record must not be null.
    return StatusSetVersion(id, RecordU32(record, 0), level < 0 ? 0 : static_cast<DWORD>(level));
}

// Finds the version through the table or, for items outside it, by the fixed rule for plain value
// records. A refusal leaves *size as it was.
DWORD StatusRecordGetVersion(DWORD session, DWORD id, DWORD requested, LONG level, DWORD* size) {
    DWORD served = 0;
    DWORD bytes = 0;
    if (StatusFindVersions(id) != nullptr) {
        served = StatusGetVersion(id, requested, level < 0 ? 0 : static_cast<DWORD>(level), &bytes);
    } else if (requested <= 1) {
        served = 1;
        bytes = static_cast<DWORD>(kValueRecordSize);
    }
    if (served == 0) {
        ApiSetLastError(session, kApiErrVersion);
        return 0;
    }
    if (size != nullptr) *size = bytes;
    return served;
}

WORD StatusSwitchOf(DWORD id) { return ApiFindFunctionSwitch(static_cast<LONG>(id), nullptr); }

// True tells the handler that the request is done. On false nothing has been written, and the
// handler goes on to check the rest of the record.
bool StatusSwitchedOff(SettingsContext* ctx, const BYTE* record, WORD switchSetting) {
    if (RecordI32(record, kSwitchOffset) != 0) return false;
    StatusPut(ctx, switchSetting, 0);
    return true;
}

bool StatusIsAcceptedValue(SettingsContext* ctx, WORD setting, DWORD value) {
    // Exactly 1 means allowed; another nonzero answer must not be taken as consent.
    return CfgIsValueAllowed(setting, static_cast<LONG>(value), ctx) == 1;
}

// Takes no context, so the test cannot reflect the session's present settings.
// StatusIsAcceptedValue is the one that does.
bool StatusIsDomainValue(WORD setting, DWORD value) { return CfgIsValueInItemDomain(setting, value) != FALSE; }

LONG StatusCapsAnswer(DWORD session, DWORD capsId) {
    // The query opens the session's printer for itself and gives the asking handler's
    // handles back to the context when it closes.
    return QSVLDrvGetCaps(session, capsId, nullptr);
}

bool StatusCapsGate(DWORD session, DWORD capsId) {
    const LONG answer = StatusCapsAnswer(session, capsId);
    return answer != -1 && answer != 0;
}

// Asks twice, first for the count with a null buffer and then for the data. The result is 1 for a
// usable list, which may be empty, 0 for a failure and -1 when memory runs out, so it must not be
// tested as a plain truth value.
int StatusCapsList(DWORD session, DWORD capsId, std::vector<DWORD>* list) {
    list->clear();
    const LONG count = StatusCapsAnswer(session, capsId);
    if (count == -1) return 0;
    if (count <= 0) return 1;
    const DWORD element = ApiCapsElementSize(capsId);
    if (element != sizeof(DWORD)) return 0;
    std::vector<BYTE> buffer;
    try {
        buffer.resize(static_cast<size_t>(count) * element);
        // Reserving inside the try block means that the later push_back calls need no new memory,
        // since no more than count elements are added.
        list->reserve(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    const LONG written = QSVLDrvGetCaps(session, capsId, buffer.data());
    // An answer above the first count would mean elements beyond the buffer, so the list is
    // refused and nothing is read.
    if (written < 0 || written > count) return 0;
    for (LONG i = 0; i < written; ++i) list->push_back(LeRead32(buffer.data() + static_cast<size_t>(i) * element));
    return 1;
}

// Runs the handler on the context it is given, without going through QSVLDrvGetCaps. An id with no
// row or no handler answers -1, the value the callers here already treat as not offered.
LONG StatusCapsDirect(SettingsContext* ctx, DWORD capsId, BYTE* buffer) {
    const CapsEntry* row = ApiFindCapsRow(capsId);
    if (row == nullptr || row->handler == nullptr) return -1;
    return row->handler(ctx, capsId, buffer);
}

// The counterpart of StatusCapsList for a context in hand. It has one failure value, so running
// out of memory looks the same as a handler that fails.
bool StatusCapsDirectList(SettingsContext* ctx, DWORD capsId, std::vector<DWORD>* out) {
    out->clear();
    const LONG n = StatusCapsDirect(ctx, capsId, nullptr);
    if (n < 0) return false;
    if (n == 0) return true;
    const DWORD element = ApiCapsElementSize(capsId);
    if (element != sizeof(DWORD)) return false;
    std::vector<BYTE> buffer;
    try {
        buffer.assign(static_cast<size_t>(n) * element, 0);
    } catch (...) {
        return false;
    }
    const LONG m = StatusCapsDirect(ctx, capsId, buffer.data());
    if (m < 0) return false;
    // A second answer above the first is cut, not refused: with 3 announced and 5 returned, 3
    // elements are read, which is what the buffer holds.
    const size_t count = std::min(static_cast<size_t>(m), static_cast<size_t>(n));
    for (size_t i = 0; i < count; ++i) out->push_back(LeRead32(buffer.data() + i * element));
    return true;
}

bool StatusNumericRange(SettingsContext* ctx, WORD setting, LONG* low, LONG* high) {
    const ModelNode* node = MdlGetItemNode(setting, ctx);
    // The type word carries flags beside the type, so these are masked off before the comparison.
    // On false the caller's low and high are not written.
    if (node == nullptr || (MdlNodeTypeWord(node) & ~kTypeFlagMask) != kTypeNumeric) return false;
    const BYTE* numeric = MdlNodeValueData(node);
    if (numeric == nullptr) return false;
    *low = ImgI32(numeric, kNumericMin);
    *high = ImgI32(numeric, kNumericMax);
    return true;
}

namespace {

bool IsAnsiTextSetting(const ItemDescriptor* d) {
    // The text helpers below serve these two kinds; for other settings they answer with an empty
    // text, capacity 0 or false.
    const DWORD kind = ItemKind(d->typeWord);
    return kind == 7 || kind == 10;
}

}  // namespace

std::string StatusGetText(const SettingsContext* ctx, WORD setting) {
    ItemDescriptor* d = CfgFindItem(ctx, setting);
    if (d == nullptr || !IsAnsiTextSetting(d)) return {};
    const BYTE* p = CfgGetItemAddress(ctx, d);
    if (p == nullptr) return {};
    const size_t size = ItemSize(d->typeWord);
    const void* end = std::memchr(p, 0, size);
    // A value may fill its whole size without a terminator, so the search is bounded and the size
    // then serves as the length.
    const size_t length = end ? static_cast<const BYTE*>(end) - p : size;
    return std::string(reinterpret_cast<const char*>(p), length);
}

size_t StatusTextCapacity(const SettingsContext* ctx, WORD setting) {
    const ItemDescriptor* d = CfgFindItem(ctx, setting);
    if (d == nullptr || !IsAnsiTextSetting(d) || ItemSize(d->typeWord) == 0) return 0;
    // One byte belongs to the terminator: a setting of 16 bytes holds 15 characters. A 0 can also
    // mean that the setting is missing or not 8-bit text.
    return ItemSize(d->typeWord) - 1;
}

bool StatusPutText(SettingsContext* ctx, WORD setting, std::string_view text) {
    ItemDescriptor* d = CfgFindItem(ctx, setting);
    if (d == nullptr || !IsAnsiTextSetting(d)) return false;
    const size_t size = ItemSize(d->typeWord);
    // Too long a text is refused, not cut. With a size of 16, 15 characters fit, and the
    // zero-filled buffer supplies the terminator.
    if (text.size() >= size) return false;
    // The settings core copies the setting's whole size from the address it is given.
    std::vector<char> field(size, 0);
    std::memcpy(field.data(), text.data(), text.size());
    CfgWriteItemRaw(ctx, d, reinterpret_cast<ULONG_PTR>(field.data()));
    return true;
}

void StatusPutWideText(SettingsContext* ctx, WORD setting, const BYTE* field, size_t length) {
    ItemDescriptor* d = CfgFindItem(ctx, setting);
    if (d == nullptr) return;
    std::vector<WCHAR> wide(length + 1, 0);
    // MultiByteToWideChar treats a length of 0 as an error, so an empty field skips the call. With
    // an explicit length it adds no terminator either, which is why one is written below; a failed
    // conversion stores an empty text.
    const int n = length == 0
                      ? 0
                      : MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<LPCSTR>(field), static_cast<int>(length),
                                            reinterpret_cast<LPWSTR>(wide.data()), static_cast<int>(length));
    wide[n > 0 ? static_cast<size_t>(n) : 0] = 0;
    CfgSetItemString(ctx, d, wide.data());
}

void StatusGetWideText(SettingsContext* ctx, WORD setting, BYTE* record, size_t offset, size_t width) {
    if (width == 0) return;
    const ItemDescriptor* d = CfgFindItem(ctx, setting);
    std::vector<WCHAR> wide((d ? ItemSize(d->typeWord) : 0) + 2, 0);
    if (d == nullptr || CfgGetItemString(ctx, d, wide.data()) == nullptr) wide[0] = 0;
    std::vector<char> narrow(width + 1, 0);
    CfgWideToAnsi(narrow.data(), wide.data(), static_cast<int>(width));
    // Ends the text inside the width even if the conversion filled the buffer. A missing setting
    // arrives here as an empty text, so the record's field is terminated in that case too.
    narrow[width - 1] = 0;
    PutRecordTextCut(record, offset, width, narrow.data());
}

bool StatusWideTextEquals(SettingsContext* ctx, WORD setting, const BYTE* field, size_t length) {
    const ItemDescriptor* d = CfgFindItem(ctx, setting);
    if (d == nullptr) return false;
    const size_t size = ItemSize(d->typeWord);
    std::vector<BYTE> current(size + 1, 0);
    StatusGetWideText(ctx, setting, current.data(), 0, size + 1);
    const size_t currentLength = RecordTextLength(current.data(), 0, size + 1);
    // Lengths are compared first, so "AB" does not match "ABC". The field needs no terminator,
    // because just the given length is read.
    return currentLength == length && std::memcmp(current.data(), field, length) == 0;
}

void StatusApplyItemActions(SettingsContext* ctx, WORD setting) {
    if (ctx == nullptr) return;
    // The walk does not stop at the first match, since one setting may have several nodes in the
    // image and the actions of each must run.
    for (const ModelNode* n = MdlFirstNode(ctx->modelImage); n != nullptr; n = MdlNodeNext(n))
        if (MdlNodeItemId(n) == setting) MdlApplyNodeActions(n, ctx);
}

DWORD StatusMarginToDots(LONG tenthMm) {
    // A negative margin becomes a huge one that no model accepts.
    return CfgUserUnitsToDots(kUnitTenthMm, static_cast<DWORD>(tenthMm), kMasterUnitsPerInch);
}

DWORD StatusDotsToMargin(LONG dots) {
    // In this direction a negative number counts as 0, because the cast would otherwise turn it
    // into a huge distance.
    return CfgDotsToUserUnits(kUnitTenthMm, static_cast<DWORD>(dots < 0 ? 0 : dots), kMasterUnitsPerInch);
}

// The ini path lives in the work area, so a context without one answers false, the same as a
// setting that does not exist.
bool StatusSaveToIni(SettingsContext* ctx, WORD setting) {
    ItemDescriptor* d = CfgFindItem(ctx, setting);
    if (d == nullptr || ctx->work == nullptr) return false;
    return StoSaveItem(ctx->printer, ctx, d, ctx->work->iniPath) != FALSE;
}

bool StatusReadFromIni(SettingsContext* ctx, WORD setting) {
    ItemDescriptor* d = CfgFindItem(ctx, setting);
    if (d == nullptr || ctx->work == nullptr) return false;
    return StoReadItemFromIni(ctx, d, ctx->work->iniPath, nullptr, nullptr) != FALSE;
}

// An empty text passes, so a caller that needs a number must test for that separately. Just the
// ASCII digits count.
bool IsDigits(std::string_view text) {
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The characters are checked before the length, so a text that is both too long and badly formed
// is reported as BadChars.
TextCheck CheckAuthenticationText(std::string_view text, int kind, size_t longest) {
    for (char c : text) {
        // The cast comes before the comparisons because a plain char may be signed, and a byte
        // such as 0xE9 would then be negative and fall below 0x20.
        const auto byte = static_cast<BYTE>(c);
        if (IsDBCSLeadByte(byte) || !CfgIsValidNameChar(static_cast<WCHAR>(byte), kind)) return TextCheck::BadChars;
        // Beyond the name test: line breaks and other control bytes, DEL and quotes would
        // break the job's PJL line; backspace is a name character and stays.
        if ((byte < 0x20 && byte != 0x08) || byte == 0x7F || c == '"') return TextCheck::BadChars;
    }
    return text.size() <= longest ? TextCheck::Ok : TextCheck::Refused;
}

// Stops at the first zero or at the width, so it does not read past the field. The key is assigned
// on Ok alone; an empty field is Ok and gives an empty key.
TextCheck CheckNetworkKey(const BYTE* field, size_t width, std::string* key) {
    constexpr size_t kKeyChars = 32;
    size_t n = 0;
    for (; n < width && field[n] != 0; ++n) {
        if (field[n] < 32 || field[n] > 126 || field[n] == '"' || IsDBCSLeadByte(field[n])) return TextCheck::BadChars;
    }
    // The key must be terminated inside the field: 32 characters pass in a field of 33 bytes but
    // not in one of 32, where no zero was found.
    if (n > kKeyChars || n == width) return TextCheck::Refused;
    key->assign(reinterpret_cast<const char*>(field), n);
    return TextCheck::Ok;
}
