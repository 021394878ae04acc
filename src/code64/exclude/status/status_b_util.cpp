// Helpers shared by the paper, layout, finishing, colour, file and driver-information
// handlers.
#include "status/status_b_util.h"

#include "status/status_common.h"

#include "status/status_handlers.h"

#include <algorithm>
#include <cstring>

#include <platform/windows.h>

#include "caps/caps_table.h"
#include "model/judge_eval.h"
#include "model/node_queries.h"
#include "model/validity.h"
#include "qsvl/model.h"
#include "qsvlexc.h"
#include "settings/units.h"


namespace statusb {

// Answers n when the field has no NUL, so a full field counts as text of n bytes and the caller
// must not rely on a terminator.
size_t FieldLength(const BYTE* r, size_t off, size_t n) {
    const void* end = std::memchr(r + off, 0, n);
    return end ? static_cast<size_t>(static_cast<const BYTE*>(end) - (r + off)) : n;
}

// Text that is too long is cut to n - 1 bytes so that the NUL fits: "ABCDE" in a field of 4
// becomes "ABC". A null text empties the field. Bytes behind the NUL keep what they held.
void PutText(BYTE* r, size_t off, size_t n, const char* text) {
    if (n == 0) return;
    const size_t len = text ? std::min(std::strlen(text), n - 1) : 0;
    if (len) std::memcpy(r + off, text, len);
    r[off + len] = 0;
}

// Takes exactly len bytes, so the field needs no terminator. An item the context does not know is
// passed over.
void SetText(SettingsContext* ctx, WORD item, const BYTE* field, size_t len) {
    ItemDescriptor* d = CfgFindItem(ctx, item);
    if (d == nullptr) return;
    std::vector<WCHAR> wide(len + 1, 0);
    // MultiByteToWideChar treats a length of 0 as an error, so empty text skips the call. It also
    // adds no NUL for a counted input; the line below sets it, and a failed conversion ends up as
    // an empty string.
    const int n = len == 0 ? 0
                           : MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<LPCSTR>(field), static_cast<int>(len),
                                                 reinterpret_cast<LPWSTR>(wide.data()), static_cast<int>(len));
    wide[n > 0 ? static_cast<size_t>(n) : 0] = 0;
    CfgSetItemString(ctx, d, wide.data());
}

void GetText(SettingsContext* ctx, WORD item, BYTE* r, size_t off, size_t n) {
    if (n == 0) return;
    const ItemDescriptor* d = CfgFindItem(ctx, item);
    std::vector<WCHAR> wide((d ? ItemSize(d->typeWord) : 0) + 2, 0);
    // An unknown item or a failed read is turned into empty text, so the record field is filled in
    // any case unless n is 0.
    if (d == nullptr || CfgGetItemString(ctx, d, wide.data()) == nullptr) wide[0] = 0;
    std::vector<char> narrow(n + 1, 0);
    CfgWideToAnsi(narrow.data(), wide.data(), static_cast<int>(n));
    narrow[n - 1] = 0;
    PutText(r, off, n, narrow.data());
}

// Compares in the narrow form that GetText would hand out, byte for byte and case-sensitive. The
// lengths are compared first, which also keeps memcmp within the current text.
bool TextEquals(SettingsContext* ctx, WORD item, const BYTE* field, size_t len) {
    const ItemDescriptor* d = CfgFindItem(ctx, item);
    if (d == nullptr) return false;
    const size_t size = ItemSize(d->typeWord);
    std::vector<BYTE> current(size + 1, 0);
    GetText(ctx, item, current.data(), 0, size + 1);
    const size_t curLen = FieldLength(current.data(), 0, size + 1);
    return curLen == len && std::memcmp(current.data(), field, len) == 0;
}

bool Accepted(SettingsContext* ctx, WORD item, LONG v) { return CfgIsValueAllowed(item, v, ctx) == 1; }

// The walk does not stop at the first match, because several nodes may carry the same item and
// each one's actions are applied.
void ApplyItemActions(SettingsContext* ctx, WORD item) {
    if (ctx == nullptr) return;
    for (const ModelNode* n = MdlFirstNode(ctx->modelImage); n != nullptr; n = MdlNodeNext(n))
        if (MdlNodeItemId(n) == item) MdlApplyNodeActions(n, ctx);
}

// An id without a version table counts as having version 1, in line with what GetVersion serves
// for it.
DWORD NewestVersion(DWORD id) {
    const StatusVersions* versions = StatusFindVersions(id);
    return versions ? versions->count : 1;
}

// The version is the first 32-bit word of the record, which must not be null. A negative level is
// taken as 0, as in GetVersion.
DWORD SetVersion(DWORD id, const BYTE* record, LONG level) {
    return StatusSetVersion(id, U32(record, 0), level < 0 ? 0 : static_cast<DWORD>(level));
}

DWORD GetVersion(DWORD session, DWORD id, DWORD requested, LONG level, DWORD* size) {
    DWORD served = 0;
    DWORD bytes = 0;
    if (StatusFindVersions(id) != nullptr) {
        // Listed ids leave the choice to the version table. An unlisted id serves version 1 with
        // 32 bytes for a request of 0 or 1, while a request of 2 ends in the version error.
        served = StatusGetVersion(id, requested, level < 0 ? 0 : static_cast<DWORD>(level), &bytes);
    } else if (requested <= 1) {
        served = 1;
        bytes = 32;
    }
    if (served == 0) {
        ApiSetLastError(session, kApiErrVersion);
        return 0;
    }
    if (size != nullptr) *size = bytes;
    return served;
}

// Folds the null-record test into the context lookup, so a SET handler has one pointer to check
// before it reads the record.
SettingsContext* ChangeContext(DWORD session, const BYTE* record) {
    return record != nullptr ? ApiSessionContext(session) : nullptr;
}

// A result of 0 means stop, either for want of a context or because of the version. Only the
// version case sets an error code, and *size is not written in either.
DWORD BeginGet(DWORD session, DWORD id, DWORD version, SettingsContext** ctx, DWORD* size) {
    *ctx = ApiSessionContext(session);
    return *ctx != nullptr ? GetVersion(session, id, version, ApiGetLevel(), size) : 0;
}

// A zero switch word turns the function off and answers true, which tells the caller that the rest
// of the record need not be applied. Any other word changes nothing.
bool SwitchedOff(SettingsContext* ctx, const BYTE* record, WORD switchItem) {
    if (I32(record, kSwitchWord) != 0) return false;
    Set(ctx, switchItem, 0);
    return true;
}

WORD SwitchOf(DWORD id) { return ApiFindFunctionSwitch(static_cast<LONG>(id), nullptr); }

bool CapsOffered(DWORD session, DWORD capsId) { return StatusCapsGate(session, ApiSessionContext(session), capsId); }

// Calls the handler of the capability row directly. CapsValues passes a null buffer to learn the
// count before it fetches the data.
LONG CapsDirect(SettingsContext* ctx, DWORD capsId, BYTE* buffer) {
    const CapsEntry* row = ApiFindCapsRow(capsId);
    if (row == nullptr || row->handler == nullptr) return -1;
    return row->handler(ctx, capsId, buffer);
}

bool CapsValues(SettingsContext* ctx, DWORD capsId, std::vector<DWORD>* out) {
    out->clear();
    const LONG n = CapsDirect(ctx, capsId, nullptr);
    if (n < 0) return false;
    if (n == 0) return true;
    // Only lists of 4-byte elements are read; a capability with another element size answers
    // false, with out left empty.
    const DWORD element = ApiCapsElementSize(capsId);
    if (element != sizeof(DWORD)) return false;
    std::vector<BYTE> buffer;
    try {
        buffer.assign(static_cast<size_t>(n) * element, 0);
    } catch (...) {
        return false;
    }
    const LONG m = CapsDirect(ctx, capsId, buffer.data());
    if (m < 0) return false;
    // The two calls may answer different counts. The buffer has room for the first one only, so
    // the smaller is used: 5 and then 7 gives 5 values.
    const size_t count = std::min(static_cast<size_t>(m), static_cast<size_t>(n));
    for (size_t i = 0; i < count; ++i) out->push_back(LeRead32(buffer.data() + i * element));
    return true;
}

DWORD MarginToDots(LONG tenthMm) {
    // A negative margin becomes a huge one that no model accepts.
    return CfgUserUnitsToDots(kUnitTenthMm, static_cast<DWORD>(tenthMm), kMasterUnitsPerInch);
}

// Negative dots are clamped to 0 before the cast, unlike in MarginToDots, where a negative value
// is meant to come out too large.
DWORD DotsToMargin(LONG dots) {
    return CfgDotsToUserUnits(kUnitTenthMm, static_cast<DWORD>(dots < 0 ? 0 : dots), kMasterUnitsPerInch);
}

}  // namespace statusb
