// The family operations of the capability handlers: value lists of a PJL option, their
// names taken from a lister's dictionary, widened ids and converted names, the enabled
// choices of a setting and their names, and the bounded copy into the caller's buffer.
#include "caps/caps_handlers.h"

#include <platform/nls.h>

#include <algorithm>
#include <cstring>

#include "api/api_checks.h"
#include "caps/caps_table.h"
#include "model/node_queries.h"
#include "qsvl/capabilities.h"
#include "qsvl/pjl_options.h"
#include "qsvl/settings.h"
#include "settings/display_names.h"
#include "settings/units.h"
#include "table_ids.h"

namespace {

// The resource text that names a value no dictionary knows.
constexpr UINT kUnknownValueText = 204;
// Characters of the work buffer the unknown-value text is loaded into.
constexpr int kResourceTextChars = 1025;

}  // namespace

// Each thread has its own state, so concurrent queries do not see each other's capacity. The
// reference stays good for the life of the thread.
CapsCallState& CapsCall() {
    // Initial-exec model, as for every thread-local variable of a library that LoadLibrary opens.
    [[gnu::tls_model("initial-exec")]] thread_local CapsCallState state;
    return state;
}

// The outer call's state is saved before it is overwritten, which lets a handler start another
// query with its own level and capacity.
CapsCallScope::CapsCallScope(DWORD session, LONG level, size_t capacity) : saved_(CapsCall()) {
    CapsCallState& now = CapsCall();
    now.session = session;
    now.level = level;
    now.capacity = capacity;
    now.needed = 0;
}

CapsCallScope::~CapsCallScope() {
    // Read before the restore, which overwrites it. If the outer call has needed 0 and the nested
    // one was refused 400 bytes, the outer state ends with 400.
    const size_t needed = CapsCall().needed;
    CapsCall() = saved_;
    // A nested query's refusal is the outer call's as well.
    CapsCall().needed = std::max(CapsCall().needed, needed);
}

// A null buffer asks only for the count and is answered before the capacity is looked at. A list
// that does not fit is refused whole: 30 elements of 4 bytes against a capacity of 100 set needed
// to 120, copy nothing and return -1.
LONG CapsWriteList(BYTE* buffer, const void* data, LONG count, size_t elementSize) {
    if (count <= 0 || buffer == nullptr) return count;
    const size_t bytes = static_cast<size_t>(count) * elementSize;
    CapsCallState& call = CapsCall();
    if (bytes > call.capacity) {
        call.needed = std::max(call.needed, bytes);
        return -1;
    }
    std::memcpy(buffer, data, bytes);
    return count;
}

LONG CapsWriteValues(BYTE* buffer, const std::vector<DWORD>& values) {
    return CapsWriteList(buffer, values.data(), static_cast<LONG>(values.size()), sizeof(DWORD));
}

// Each name gets a slot of width bytes that always ends in a zero: with width 8, "Landscape" is
// stored as "Landsca".
LONG CapsWriteNames(BYTE* buffer, const std::vector<std::string>& names, size_t width) {
    // With width 0 the width - 1 below would wrap around to a huge length.
    if (width == 0) return -1;
    std::vector<char> slots(names.size() * width, '\0');
    for (size_t i = 0; i < names.size(); ++i)
        std::memcpy(&slots[i * width], names[i].data(), std::min(names[i].size(), width - 1));
    return CapsWriteList(buffer, slots.data(), static_cast<LONG>(names.size()), width);
}

// Null or empty text counts as success with an empty name. The width is in bytes and includes the
// terminator; text that does not fit makes the conversion fail, leaves the name empty and returns
// false instead of a cut name.
bool CapsConvertName(const WCHAR* text, size_t width, std::string* out) {
    out->clear();
    if (text == nullptr || text[0] == 0) return true;
    std::vector<char> bytes(width, '\0');
    const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, bytes.data(), static_cast<int>(width), nullptr, nullptr);
    if (n <= 0) return false;
    out->assign(bytes.data());
    return true;
}

// Drops characters from the end until the rest converts: "ABCDEF" with width 4 fails at six, five
// and four characters and yields "ABC".
std::string CapsConvertNameCut(const WCHAR* text, size_t width) {
    std::string name;
    if (text == nullptr || width == 0) return name;
    std::u16string wide(text);
    while (!wide.empty() && !CapsConvertName(wide.c_str(), width, &name)) wide.pop_back();
    if (wide.empty()) name.clear();
    return name;
}

// The text is not cut to the width; false tells the caller that it did not fit or convert.
bool CapsUnknownName(SettingsContext* ctx, size_t width, std::string* out) {
    std::vector<WCHAR> text(kResourceTextChars, 0);
    CfgLoadResourceText(ctx, kUnknownValueText, text.data(), kResourceTextChars, TRUE);
    return CapsConvertName(text.data(), width, out);
}

// A result of 0 means no setting, whether the id has no row or its row names none.
WORD CapsRowSetting(DWORD id) {
    const CapsRowInfo* info = ApiFindCapsRowInfo(id);
    return info ? info->setting : 0;
}

// Null for a setting without a node as well as for one whose node is not numeric, so callers must
// test the result before reading.
const BYTE* CapsNumericRecord(SettingsContext* ctx, WORD setting) {
    const ModelNode* node = MdlGetItemNode(setting, ctx);
    if (node == nullptr || (MdlNodeTypeWord(node) & kTypeKindMask) != kTypeNumeric) return nullptr;
    return MdlNodeValueData(node);
}

LONG CapsMasterToTenthMm(LONG x) {
    // One unit flag for tenths of a millimetre; the master grid is 1200 per inch.
    constexpr DWORD kTenthMm = 1;
    constexpr DWORD kMasterPerInch = 1200;
    // Widened before the sign is dropped, because the lowest LONG has no positive counterpart; its
    // magnitude 2147483648 still fits the DWORD passed on.
    const long long magnitude = x < 0 ? -static_cast<long long>(x) : x;
    const DWORD units = CfgDotsToUserUnits(kTenthMm, static_cast<DWORD>(magnitude), kMasterPerInch);
    // The limit keeps both the cast and the negation below within LONG.
    const LONG value = static_cast<LONG>(std::min<DWORD>(units, 0x7FFFFFFF));
    return x < 0 ? -value : value;
}

// Asks for the count first and then fetches. 0 means the option has no values; -1 means memory ran
// out or the second pass did not deliver the same number.
LONG ApiListOptionValues(SettingsContext* ctx, std::vector<DWORD>* out, WORD setting) {
    out->clear();
    DWORD n = 0;
    const LONG r = CfgListOptionValues(ctx, setting, 0, nullptr, &n);
    if (r == kPjlListNoMemory) return -1;
    if (n == 0) return 0;
    std::vector<DWORD> fetched(n, 0);
    DWORD got = 0;
    if (CfgListOptionValues(ctx, setting, n, fetched.data(), &got) != kPjlListDone || got != n) return -1;
    if (setting != Item::zdmOutputTrayID) {
        *out = std::move(fetched);
        return static_cast<LONG>(out->size());
    }
    // Output bins: 0 leads; the bins follow only when at least two non-zero ones remain.
    out->push_back(0);
    std::vector<DWORD> bins;
    for (DWORD v : fetched)
        if (v != 0) bins.push_back(v);
    // Fetched values 0, 2, 5 give 0, 2, 5, while 0, 2 give just 0: a single bin leaves nothing to
    // choose.
    if (bins.size() >= 2) out->insert(out->end(), bins.begin(), bins.end());
    return static_cast<LONG>(out->size());
}

// Unlike ApiListOptionValues, an empty list is a failure here: the answer is -1 and out stays
// empty.
LONG ApiWidenValueIds(SettingsContext* ctx, std::vector<DWORD>* out, WORD setting, CapsListers listers) {
    out->clear();
    LONG n = -1;
    std::vector<WORD> ids;
    switch (listers) {
    case CapsListers::Bins:
        n = CfgListBinIds(ctx, nullptr);
        if (n <= 0) return -1;
        ids.assign(static_cast<size_t>(n), 0);
        n = CfgListBinIds(ctx, ids.data());
        break;
    case CapsListers::ItemChoices:
        n = CfgListItemValueIds(ctx, nullptr, setting);
        if (n <= 0) return -1;
        ids.assign(static_cast<size_t>(n), 0);
        n = CfgListItemValueIds(ctx, ids.data(), setting);
        break;
    // This lister is told the size of the array; the two above rely on the count from their first
    // pass.
    case CapsListers::AllChoices:
        n = ApiListValueIds(ctx, setting, nullptr, 0, 0);
        if (n <= 0) return -1;
        ids.assign(static_cast<size_t>(n), 0);
        n = ApiListValueIds(ctx, setting, ids.data(), ids.size(), 0);
        break;
    }
    // A list whose length changed between the two passes is refused.
    if (n <= 0 || static_cast<size_t>(n) != ids.size()) return -1;
    out->assign(ids.begin(), ids.end());
    return n;
}

// Names come in the lister's order, and ApiListOptionValueNames pairs them by position with the
// ids of ApiWidenValueIds, so both must be called with the same lister. AllChoices delivers bytes,
// the other two wide text that is converted here.
LONG ApiConvertValueNames(SettingsContext* ctx, std::vector<std::string>* out, WORD setting, size_t width,
                          CapsListers listers) {
    out->clear();
    if (width == 0) return -1;
    LONG n = -1;
    if (listers == CapsListers::AllChoices) {
        n = ApiListValueNames(ctx, setting, nullptr, width, 0, 0);
        if (n <= 0) return -1;
        std::vector<char> text(static_cast<size_t>(n) * width, '\0');
        if (ApiListValueNames(ctx, setting, text.data(), width, static_cast<size_t>(n), 0) != n) return -1;
        for (LONG i = 0; i < n; ++i) {
            const char* slot = &text[static_cast<size_t>(i) * width];
            // The bound keeps a slot without a terminator from running into the next one.
            out->emplace_back(slot, strnlen(slot, width - 1));
        }
        return n;
    }
    // The listers take the stride in wide characters; the same number later limits the converted
    // name in bytes.
    const LONG stride = static_cast<LONG>(width);
    n = listers == CapsListers::Bins ? CfgListBinNames(ctx, nullptr, stride)
                                     : CfgListItemValueNames(ctx, nullptr, stride, setting);
    if (n <= 0) return -1;
    std::vector<WCHAR> wide(static_cast<size_t>(n) * width, 0);
    const LONG got = listers == CapsListers::Bins ? CfgListBinNames(ctx, wide.data(), stride)
                                                  : CfgListItemValueNames(ctx, wide.data(), stride, setting);
    if (got != n) return -1;
    // Slots from the first that does not convert stay empty; the answer is then -1.
    out->assign(static_cast<size_t>(n), std::string());
    for (LONG i = 0; i < n; ++i) {
        std::vector<WCHAR> slot(&wide[static_cast<size_t>(i) * width], &wide[static_cast<size_t>(i + 1) * width]);
        slot.back() = 0;
        if (!CapsConvertName(slot.data(), width, &(*out)[static_cast<size_t>(i)])) {
            (*out)[static_cast<size_t>(i)].clear();
            // The vector keeps its n entries: if the third of four names fails, the first two stay
            // filled and the last two are empty.
            return -1;
        }
    }
    return n;
}

// The option supplies the values and the lister the dictionary of ids and names. A value found
// among the ids takes the name at the same index, others take the unknown-value text; no values at
// all gives -1.
LONG ApiListOptionValueNames(SettingsContext* ctx, std::vector<std::string>* out, WORD setting, size_t width,
                             CapsListers listers) {
    out->clear();
    std::vector<DWORD> values;
    const LONG n = ApiListOptionValues(ctx, &values, setting);
    if (n <= 0) return -1;
    std::vector<DWORD> ids;
    std::vector<std::string> names;
    const LONG d = ApiWidenValueIds(ctx, &ids, setting, listers);
    ApiConvertValueNames(ctx, &names, setting, width, listers);  // only its count counts
    const LONG e = static_cast<LONG>(names.size());
    // Pairing by index needs lists of equal length, otherwise names would be read from the wrong
    // place or past the end.
    if (d <= 0 || e <= 0 || d != e) return -1;
    LONG answer = n;
    out->assign(values.size(), std::string());
    for (size_t i = 0; i < values.size(); ++i) {
        // With ids 3, 7, 9 the value 7 takes names[1]; for a repeated id the first position wins.
        auto match = std::find(ids.begin(), ids.end(), values[i]);
        if (match != ids.end())
            (*out)[i] = names[static_cast<size_t>(match - ids.begin())];
        else if (!CapsUnknownName(ctx, width, &(*out)[i]))
            answer = -1;
    }
    return answer;
}

// An empty list answers -1, and out is emptied again when the second pass disagrees with the
// first.
LONG ApiListEnabledValueCodes(SettingsContext* ctx, std::vector<DWORD>* out, WORD setting) {
    out->clear();
    const LONG n = CfgListItemValueDwords(ctx, nullptr, setting);
    if (n <= 0) return -1;
    out->assign(static_cast<size_t>(n), 0);
    if (CfgListItemValueDwords(ctx, out->data(), setting) != n) {
        out->clear();
        return -1;
    }
    return n;
}

WORD ApiMapValueStringId(WORD stringId) { return CfgFindDisplayName(stringId); }


// Codes are turned into names through the setting's value map: code to entry, entry to string id,
// string id to resource text. Without a map every slot stays empty, yet the answer is still the
// count.
LONG ApiListEnabledValueNames(SettingsContext* ctx, std::vector<std::string>* out, WORD setting, size_t width,
                              LONG mode) {
    out->clear();
    if (mode != 0 && mode != 1) return -1;
    std::vector<DWORD> codes;
    const LONG n = ApiListEnabledValueCodes(ctx, &codes, setting);
    if (n <= 0) return -1;
    const ItemDescriptor* d = CfgFindItem(ctx, setting);
    const ValueMapEntry* map = d != nullptr && d->side != nullptr ? d->side->valueMap : nullptr;
    LONG answer = n;
    // A slot without a name stays empty (never the caller's old bytes).
    out->assign(codes.size(), std::string());
    std::vector<WCHAR> text(width, 0);
    for (size_t i = 0; i < codes.size() && map != nullptr; ++i) {
        // An entry with model 0 ends the map. The first entry that stores the code settles the
        // slot, even when it yields no name.
        for (const ValueMapEntry* e = map; e->model != 0; ++e) {
            if (e->stored != codes[i]) continue;
            // Mode 1 names a value by its own string; mode 0 by its display string, and a
            // value the map of display names does not hold keeps an empty slot.
            const WORD stringId = mode == 1 ? e->model : ApiMapValueStringId(e->model);
            if (stringId == 0) break;
            // Cleared each time so that nothing of the previous name remains behind a shorter
            // text.
            std::fill(text.begin(), text.end(), 0);
            CfgLoadResourceText(ctx, stringId, text.data(), static_cast<int>(width), TRUE);
            // A failed conversion turns the answer into -1, but the loop goes on and still fills
            // the later slots.
            if (!CapsConvertName(text.data(), width, &(*out)[i])) answer = -1;
            break;
        }
    }
    return answer;
}
