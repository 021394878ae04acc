// Helpers shared by the paper, layout, finishing, colour, file and driver-information
// handlers.
#include "status/status_b_util.h"

#include <algorithm>
#include <cstring>

#include <platform/windows.h>

#include "caps/caps_table.h"
#include "model/judge_eval.h"
#include "model/validity.h"
#include "qsvl/model.h"
#include "settings/units.h"

extern "C" LONG QSVLDrvGetCaps(DWORD session, DWORD id, void* buffer);

namespace statusb {

size_t FieldLength(const BYTE* r, size_t off, size_t n) {
    const void* end = std::memchr(r + off, 0, n);
    return end ? static_cast<size_t>(static_cast<const BYTE*>(end) - (r + off)) : n;
}

void PutText(BYTE* r, size_t off, size_t n, const char* text) {
    if (n == 0) return;
    const size_t len = text ? std::min(std::strlen(text), n - 1) : 0;
    if (len) std::memcpy(r + off, text, len);
    r[off + len] = 0;
}

void SetText(SettingsContext* ctx, WORD item, const BYTE* field, size_t len) {
    ItemDescriptor* d = CfgFindItem(ctx, item);
    if (d == nullptr) return;
    std::vector<WCHAR> wide(len + 1, 0);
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
    if (d == nullptr || CfgGetItemString(ctx, d, wide.data()) == nullptr) wide[0] = 0;
    std::vector<char> narrow(n + 1, 0);
    CfgWideToAnsi(narrow.data(), wide.data(), static_cast<int>(n));
    narrow[n - 1] = 0;
    PutText(r, off, n, narrow.data());
}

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

void ApplyItemActions(SettingsContext* ctx, WORD item) {
    if (ctx == nullptr) return;
    for (const ModelNode* n = MdlFirstNode(ctx->modelImage); n != nullptr; n = MdlNodeNext(n))
        if (MdlNodeItemId(n) == item) MdlApplyNodeActions(n, ctx);
}

// Versions of the items of this area that have more than one record layout; every other
// item has version 1 only, 32 bytes from any level.
namespace {
struct VersionedItem {
    DWORD id;
    VersionRow rows[3];
    DWORD count;
};
constexpr VersionedItem kVersionedItems[] = {
    {7, {{32, 1}, {32, 12}, {}}, 2},
    {8, {{32, 1}, {32, 10}, {32, 12}}, 3},
    {11, {{32, 1}, {32, 14}, {}}, 2},
    {14, {{32, 1}, {32, 10}, {}}, 2},
    {19, {{32, 1}, {32, 10}, {}}, 2},
    {28, {{32, 1}, {32, 12}, {32, 14}}, 3},
    {47, {{104, 8}, {108, 10}, {}}, 2},
    {56, {{0, 0}, {824, 11}, {}}, 2},
};
constexpr VersionRow kSingleVersion = {32, 0};
}  // namespace

const VersionRow* FindVersionRow(DWORD id, DWORD version) {
    for (const VersionedItem& item : kVersionedItems)
        if (item.id == id) return version >= 1 && version <= item.count ? &item.rows[version - 1] : nullptr;
    return version == 1 ? &kSingleVersion : nullptr;
}

DWORD NewestVersion(DWORD id) {
    for (const VersionedItem& item : kVersionedItems)
        if (item.id == id) return item.count;
    return 1;
}

DWORD SetVersion(DWORD id, const BYTE* record, LONG level) {
    DWORD v = U32(record, 0);
    if (v == 0) v = 1;  // a record without a version gets the first layout: nothing is read beyond it
    if (v > NewestVersion(id)) v = NewestVersion(id);
    const VersionRow* row = FindVersionRow(id, v);
    return row != nullptr && level >= row->minLevel ? v : 0;
}

DWORD GetVersion(DWORD session, DWORD id, DWORD requested, LONG level) {
    const DWORD v = requested == 0 ? NewestVersion(id) : requested;
    const VersionRow* row = FindVersionRow(id, v);
    if (row == nullptr || level < row->minLevel) {
        ApiSetLastError(session, kApiErrVersion);
        return 0;
    }
    return v;
}

WORD SwitchOf(DWORD id) { return ApiFindFunctionSwitch(static_cast<LONG>(id), nullptr); }

bool CapsOffered(DWORD session, DWORD capsId) {
    const LONG a = QSVLDrvGetCaps(session, capsId, nullptr);
    return a != -1 && a != 0;
}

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
    const size_t count = std::min(static_cast<size_t>(m), static_cast<size_t>(n));
    for (size_t i = 0; i < count; ++i) out->push_back(LeRead32(buffer.data() + i * element));
    return true;
}

DWORD MarginToDots(LONG tenthMm) {
    // A negative margin becomes a huge one that no model accepts.
    return CfgUserUnitsToDots(kUnitTenthMm, static_cast<DWORD>(tenthMm), kMasterUnitsPerInch);
}

DWORD DotsToMargin(LONG dots) {
    return CfgDotsToUserUnits(kUnitTenthMm, static_cast<DWORD>(dots < 0 ? 0 : dots), kMasterUnitsPerInch);
}

}  // namespace statusb
