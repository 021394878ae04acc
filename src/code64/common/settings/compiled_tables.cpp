// The small compiled-in tables and the switches of this build.
#include "settings/compiled_tables.h"

#include <array>
#include <span>

#include "qsvl/context.h"

namespace {

// Custom media n: string resource 13707 + n, quota item 1494 + n
// (wdmCustomMedia<n>Quot), name item 1510 + n (wdmCustomMedia<n>Name) and
// character-set item 1526 + n (wdmMedia<n>NameCharSet).
constexpr CustomMediaRow kCustomMediaTable[kCustomMediaRowCount + 1] = {
    {1, 13708, 1495, 1511, 1527},
    {2, 13709, 1496, 1512, 1528},
    {3, 13710, 1497, 1513, 1529},
    {4, 13711, 1498, 1514, 1530},
    {5, 13712, 1499, 1515, 1531},
    {6, 13713, 1500, 1516, 1532},
    {7, 13714, 1501, 1517, 1533},
    {8, 13715, 1502, 1518, 1534},
    {9, 13716, 1503, 1519, 1535},
    {10, 13717, 1504, 1520, 1536},
    {11, 13718, 1505, 1521, 1537},
    {12, 13719, 1506, 1522, 1538},
    {13, 13720, 1507, 1523, 1539},
    {14, 13721, 1508, 1524, 1540},
    {15, 13722, 1509, 1525, 1541},
    {16, 13723, 1510, 1526, 1542},
    {0, 0, 0, 0, 0},
};

// The lock item map is written as runs: lock ids first..last lock the settings
// firstItem..lastItem in order. Lock id 11922 is not used; ItemIds 31 and 32 are
// locked by two ids each (11910/11912 and 11911/11913); 940, 1009 and 1543-1555
// have no lock id.
struct LockRun {
    WORD firstLockId;
    WORD lastLockId;
    WORD firstItemId;
    WORD lastItemId;
};

constexpr LockRun kLockRuns[] = {
    {10000, 10651, 35, 686},
    {10652, 10894, 697, 939},
    {10895, 10962, 941, 1008},
    {10963, 11169, 1010, 1216},
    {11170, 11413, 1249, 1492},
    {11414, 11847, 10001, 10434},
    {11848, 11879, 1217, 1248},
    {11880, 11911, 1, 32},
    {11912, 11915, 31, 34},
    {11916, 11921, 687, 692},
    {11923, 11926, 693, 696},
    {11927, 11976, 1493, 1542},
};

using LockItemMap = std::array<LockItemPair, kLockItemPairCount + 1>;

// Expands the runs into the map and its zero pair. Runs whose two ranges differ in
// length, or whose lock ids do not rise, or a total other than the map's size,
// stop the compilation.
consteval LockItemMap BuildLockItemMap() {
    LockItemMap map{};
    std::size_t next = 0;
    WORD previousLockId = 0;
    for (const LockRun& run : kLockRuns) {
        if (run.lastLockId - run.firstLockId != run.lastItemId - run.firstItemId) {
            throw "lock run ranges differ in length";
        }
        if (run.firstLockId <= previousLockId || run.lastLockId < run.firstLockId) {
            throw "lock ids must rise";
        }
        for (int i = 0; i <= run.lastLockId - run.firstLockId; ++i) {
            if (next >= kLockItemPairCount) {
                throw "lock runs exceed the map";
            }
            map[next++] = {static_cast<WORD>(run.firstLockId + i), static_cast<WORD>(run.firstItemId + i)};
        }
        previousLockId = run.lastLockId;
    }
    if (next != kLockItemPairCount) {
        throw "lock runs do not fill the map";
    }
    map[next] = {0, 0};
    return map;
}

constexpr LockItemMap kLockItemMap = BuildLockItemMap();

// code, horizontal dpi, vertical dpi
constexpr ResolutionRow kResolutionTable[kResolutionRowCount + 1] = {
    {6, 200, 200},   {1, 300, 300},   {2, 400, 400},   {3, 600, 600},   {4, 1200, 1200},
    {5, 2400, 2400}, {17, 600, 600},  {18, 600, 600},  {19, 600, 600},  {33, 150, 150},
    {34, 300, 300},  {35, 300, 300},  {36, 600, 600},  {37, 1200, 1200}, {20, 600, 600},
    {0, 0, 0},
};

// number, primary language id, sub-language id, class, code; in search order.
constexpr LanguageRow kLanguageTable[kLanguageRowCount + 1] = {
    {0, 0x11, 0, 9, u"jp"},
    {1, 0x09, 0, 1, u"us"},
    {2, 0x05, 0, 1, u"cz"},
    {3, 0x06, 0, 1, u"dn"},
    {4, 0x07, 0, 1, u"gm"},
    {5, 0x0A, 0, 1, u"sp"},
    {6, 0x0C, 0, 1, u"fr"},
    {7, 0x10, 0, 1, u"it"},
    {8, 0x0E, 0, 1, u"hn"},
    {9, 0x13, 0, 1, u"dt"},
    {10, 0x14, 0, 1, u"nw"},
    {11, 0x15, 0, 1, u"pl"},
    {12, 0x16, 0, 1, u"pr"},
    {13, 0x0B, 0, 1, u"fn"},
    {14, 0x1D, 0, 1, u"sw"},
    {16, 0x04, 2, 9, u"cs"},
    {17, 0x04, 1, 9, u"ct"},
    {18, 0x12, 0, 9, u"kr"},
    {15, 0x19, 0, 9, u"ru"},
    {kLanguageTableEnd, 0, 0, 0, nullptr},
};

constexpr std::span<const ResolutionRow> kResolutionRows{kResolutionTable, kResolutionRowCount};

// Switches of this build.
constexpr int kEnabledFeatureCount = 6;          // features 0-5
constexpr DWORD kProductFeatureBits = 1u << 7;  // only bit 7 is on
constexpr DWORD kUserCodeCharset = 4;

}  // namespace

const CustomMediaRow* CfgGetCustomMediaTable() { return kCustomMediaTable; }
const LockItemPair* CfgGetLockItemMap() { return kLockItemMap.data(); }
const ResolutionRow* CfgGetResolutionTable() { return kResolutionTable; }
const LanguageRow* CfgGetLanguageTable() { return kLanguageTable; }
const ItemDomainRow* CfgGetSettingValueListTable() { return g_itemDomainRows; }

const ResolutionRow* CfgFindResolutionByCode(WORD code) {
    for (const ResolutionRow& row : kResolutionRows) {
        if (row.code == code) {
            return &row;
        }
    }
    return nullptr;
}

const ResolutionRow* CfgFindResolutionByDpi(WORD dpiX, WORD dpiY) {
    for (const ResolutionRow& row : kResolutionRows) {
        if (row.dpiX == dpiX && row.dpiY == dpiY) {
            return &row;
        }
    }
    return nullptr;
}

// The supported systems never report the old 9x family, so the sizes are constant.
DWORD CfgGetPublicDevmodeSize() { return kPublicDevmodeSize; }
DWORD CfgGetPrivateDevmodeSize() { return kPrivateDevmodeSize; }
DWORD CfgGetDevmodeSize() { return kDevmodeSize; }
DWORD CfgGetSection2Size() { return kSection2Size; }
DWORD CfgGetSection3Size() { return kSection3Size; }
DWORD CfgGetDevmodeBufferSize() { return kDevmodeBufferSize; }

BOOL CfgIsFeatureEnabled(const SettingsContext* /*ctx*/, int feature) {
    return feature < kEnabledFeatureCount ? TRUE : FALSE;
}

BOOL CfgTestFeatureBit(int bit) {
    if (bit < 0 || bit >= 32) {
        return FALSE;
    }
    return (kProductFeatureBits >> bit) & 1u ? TRUE : FALSE;
}

BOOL CfgTestModelFeature(const SettingsContext* ctx, DWORD mask) {
    if (ctx == nullptr || ctx->work == nullptr) {
        return FALSE;
    }
    return (ctx->work->modelVariantWord & mask) != 0 ? TRUE : FALSE;
}

BOOL CfgIsApiEnabled() { return TRUE; }

// The common module is off in this build; the code it guards is not part of it.
BOOL CfgIsCommonModuleOn() { return FALSE; }

DWORD CfgGetUserCodeCharset() { return kUserCodeCharset; }
