// Value sets, code maps, the setting-to-control table and the default of zdmOther.
//
// The maps of the option query are data in code_tables.def; the value sets are lists
// and ranges of ItemIds or values written out below. All are read-only and shared by
// every context.
#include "settings/code_tables.h"

#include <array>
#include <cstring>

#include "settings/cfg_alloc.h"
#include "settings/compiled_tables.h"
#include "settings/item_access.h"
#include "settings/units.h"

namespace {

// ---- Value sets -----------------------------------------------------------------------

// The values first..last, in order.
template <DWORD First, DWORD Last>
constexpr std::array<DWORD, Last - First + 1> Range() {
    std::array<DWORD, Last - First + 1> a{};
    for (DWORD i = 0; i < a.size(); ++i) a[i] = First + i;
    return a;
}

template <size_t A, size_t B>
constexpr std::array<DWORD, A + B> Join(const std::array<DWORD, A>& a, const std::array<DWORD, B>& b) {
    std::array<DWORD, A + B> r{};
    for (size_t i = 0; i < A; ++i) r[i] = a[i];
    for (size_t i = 0; i < B; ++i) r[A + i] = b[i];
    return r;
}

constexpr DWORD kSet0[] = {1, 17, 20};                 // duplex types bound on one side
constexpr DWORD kSet1[] = {2, 3, 18, 19, 21, 22};      // duplex types bound on the other side
constexpr auto kSet2 = Range<10004, 10009>();          // font-table settings defaults and saves leave alone
constexpr auto kSet3 = Range<1, 5>();                  // ItemIds settings files never save
constexpr auto kSet4 = Range<1, 5>();                  // the same, second list
constexpr auto kSet5 = Join(Range<10001, 10011>(), Range<10354, 10355>());  // section-2 items files never save
constexpr auto kSet6 = Range<10014, 10045>();          // source-option type bits
constexpr auto kSet7 = Join(Range<10046, 10109>(), Range<10290, 10353>());  // output-option type bits
constexpr auto kSet8 = Range<10111, 10174>();          // tray field and tray orientation bits
constexpr DWORD kSet9[] = {18, 19};                    // duplex types mapped to 17
constexpr DWORD kSet10[] = {21, 22};                   // duplex types mapped to 20
constexpr DWORD kSet11[] = {17};                       // duplex type mapped to 19
constexpr DWORD kSet12[] = {20};                       // duplex type mapped to 22

template <typename T>
constexpr ValueSetRow SetRow(const T& values) {
    return {0xFFFF, static_cast<DWORD>(std::size(values)), std::data(values)};
}

const ValueSetRow kValueSets[kValueSetCount + 1] = {
    SetRow(kSet0), SetRow(kSet1), SetRow(kSet2),  SetRow(kSet3),  SetRow(kSet4),
    SetRow(kSet5), SetRow(kSet6), SetRow(kSet7),  SetRow(kSet8),  SetRow(kSet9),
    SetRow(kSet10), SetRow(kSet11), SetRow(kSet12), {0, 0, nullptr},
};

// ---- Code maps ------------------------------------------------------------------------

#define QSVL_CODE_MAP_BEGIN(name) constexpr CodeMapRow k##name##Map[] = {
#define QSVL_CODE_ROW(key, code) {key, code},
#define QSVL_CODE_MAP_END(name) {0, 0}};
#include "settings/code_tables.def"
#undef QSVL_CODE_MAP_BEGIN
#undef QSVL_CODE_ROW
#undef QSVL_CODE_MAP_END

static_assert(std::size(kOptionCodeMap) == kOptionCodeMapRows + 1);
static_assert(std::size(kDeviceCode6Map) == kDeviceCodeMap6Rows + 1);
static_assert(std::size(kDeviceCode7Map) == kDeviceCodeMap7Rows + 1);
static_assert(std::size(kDeviceCode8Map) == kDeviceCodeMap8Rows + 1);
static_assert(std::size(kDeviceCode9Map) == kDeviceCodeMap9Rows + 1);

// The five tray item maps: for a base B, the tray items B + offset and the device's
// tray codes, in this order (two trays answer two codes each).
constexpr DWORD kTrayPatternOffset[kTrayMapRows] = {0, 1, 1, 2, 3, 5, 6, 25, 25, 27, 28, 29, 13};
constexpr DWORD kTrayPatternCode[kTrayMapRows] = {3, 4, 12, 5, 6, 8, 9, 7, 11, 1, 2, 101, 70};

template <DWORD Base>
constexpr std::array<CodeMapRow, kTrayMapRows + 1> TrayMap() {
    std::array<CodeMapRow, kTrayMapRows + 1> m{};
    for (int i = 0; i < kTrayMapRows; ++i) m[i] = {Base + kTrayPatternOffset[i], kTrayPatternCode[i]};
    m[kTrayMapRows] = {0, 0};
    return m;
}

constexpr auto kTrayInstalledMap = TrayMap<10111>();
constexpr auto kTrayOrientMap = TrayMap<10143>();
constexpr auto kTrayPaperMap = TrayMap<10175>();
constexpr auto kTrayMediaMap = TrayMap<10207>();
constexpr auto kTrayLockMap = TrayMap<10239>();

// ---- Setting-to-control table ----------------------------------------------------------

constexpr ItemControlRef kItemControls[kItemControlRefRows + 1] = {
    {13, 1002, 2007},   // dmDefaultSource, QXD_IDD_BASIC
    {54, 1002, 2064},   // zdmMediaType
    {53, 1002, 2066},   // zdmOutputTrayID
    {8, 1002, 2017},    // dmPaperSize
    {46, 1002, 2053},   // zdmOutPaperSize
    {209, 1002, 2041},  // zdmPrnMethod
    {65, 1042, 2071},   // zdmFuncSelectCover, QXD_IDD_CVRMARK
    {64, 1042, 2073},   // zdmFuncSelectMark
    {128, 1038, 2633},  // zdmAdjustMode, QXD_IDD_DIALOG_USER_BALANCE
    {129, 1038, 2635},  // zdmAdjustObject
    {37, 1001, 2001},   // zdmPresetNo, QXD_IDD_PRESET
    {0, 0, 0},
};

// ---- zdmOther --------------------------------------------------------------------------

}  // namespace

const ValueSetRow* CfgGetValueSet(DWORD index) { return index < kValueSetCount ? &kValueSets[index] : nullptr; }

BOOL CfgIsInValueSet(DWORD index, DWORD value) {
    const ValueSetRow* set = CfgGetValueSet(index);
    if (set == nullptr) return FALSE;
    for (DWORD i = 0; i < set->count; ++i)
        if (set->values[i] == value) return TRUE;
    return FALSE;
}

BOOL CfgIsValueInItemDomain(DWORD itemId, DWORD value) {
    const DWORD id = itemId & 0xFFFF;
    for (const ItemDomainRow* row = CfgGetSettingValueListTable(); row->itemId != 0; ++row) {
        if ((row->itemId & 0xFFFF) != id) continue;
        for (DWORD i = 0; i < row->count; ++i)
            if (row->values[i] == value) return TRUE;
        return FALSE;
    }
    return FALSE;
}

const CodeMapRow* CfgGetOptionCodeMap(DWORD) { return kOptionCodeMap; }
const CodeMapRow* CfgGetTrayInstalledMap() { return kTrayInstalledMap.data(); }
const CodeMapRow* CfgGetTrayOrientMap() { return kTrayOrientMap.data(); }
const CodeMapRow* CfgGetTrayPaperMap() { return kTrayPaperMap.data(); }
const CodeMapRow* CfgGetTrayMediaMap() { return kTrayMediaMap.data(); }
const CodeMapRow* CfgGetTrayLockMap() { return kTrayLockMap.data(); }
const CodeMapRow* CfgGetDeviceCodeMap6() { return kDeviceCode6Map; }
const CodeMapRow* CfgGetDeviceCodeMap7() { return kDeviceCode7Map; }
const CodeMapRow* CfgGetDeviceCodeMap8() { return kDeviceCode8Map; }
const CodeMapRow* CfgGetDeviceCodeMap9() { return kDeviceCode9Map; }

void CfgSetOneStepOptionNum(DWORD itemId, DWORD optionCode, DWORD* state, SettingsContext* ctx) {
    if (state == nullptr || itemId != Item::zdmSourceOptionType1Step) return;
    if ((optionCode == 105 || optionCode == 30) && *state == 0) {
        CfgSetItemValue(ctx, Item::zdm1StepOptionNum, 1);
        *state = 1;
    } else if (optionCode == 106 && *state <= 1) {
        CfgSetItemValue(ctx, Item::zdm1StepOptionNum, 2);
        *state = 2;
    }
}

const ItemControlRef* CfgGetItemControlTable() { return kItemControls; }

const char* CfgGetOtherCodeBase(BYTE driverType) { return driverType == 0 ? "8303890107d00a" : "8302890107d00a"; }

void CfgFillOtherCode(SettingsContext* ctx) {
    ItemDescriptor* d = CfgFindItem(ctx, Item::zdmOther);
    if (d == nullptr || ctx->devmode == nullptr) return;
    auto* text = static_cast<char*>(CfgAlloc(kOtherCodeSize));
    if (text == nullptr) return;
    const char* base = CfgGetOtherCodeBase(static_cast<BYTE>(CfgGetItemValue(ctx, Item::zdmDriverType)));
    std::memcpy(text, base, std::strlen(base));
    // The memory class sits in characters 6-7 and 12-13 of the code.
    const ULONG_PTR memory = CfgGetItemValue(ctx, Item::zdmPrinterMemory);
    if (memory == 64) {
        std::memcpy(text + 6, "01", 2);
        std::memcpy(text + 12, "0a", 2);
    } else if (memory >= 96) {
        std::memcpy(text + 6, "02", 2);
        std::memcpy(text + 12, "14", 2);
    }
    // A block write copies the field's 33 bytes from the buffer.
    CfgWriteItemRaw(ctx, d, reinterpret_cast<ULONG_PTR>(text));
    CfgFreeBuffer(text);
}

BOOL CfgEvalFitOutputSizeRule(SettingsContext* ctx) { return CfgNeedsStandardSizeFit(ctx); }
