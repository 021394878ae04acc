// Small compiled-in tables of the settings library and the switches of this build:
// the custom-media table, the lock item map, the resolution table, the
// display-language table, the fixed sizes of the device-mode buffer and the
// product and feature switches. All of them are read-only and process-wide.
#pragma once

#include <platform/wintypes.h>
#include "qsvl/settings.h"

struct SettingsContext;

// Custom media n (1-16): its string resource and the ItemIds of its quota, name
// and name character-set settings. The table ends with a row whose index is 0.
struct CustomMediaRow {
    WORD index;
    WORD stringId;
    WORD quotaItemId;
    WORD nameItemId;
    WORD nameCharSetItemId;
};
static_assert(sizeof(CustomMediaRow) == 10);

// A setting lock id (10000-11976) and the ItemId of the setting it locks. The map
// ends with a zero pair.
struct LockItemPair {
    WORD lockId;
    WORD itemId;
};
static_assert(sizeof(LockItemPair) == 4);

// A resolution code of the model and its horizontal and vertical dpi. The table
// ends with a zero row.
struct ResolutionRow {
    WORD code;
    WORD dpiX;
    WORD dpiY;
};
static_assert(sizeof(ResolutionRow) == 6);

// A display language: its number, Windows primary and sub-language ids, class and
// two-letter code. The table ends with a row whose number is kLanguageTableEnd.
struct LanguageRow {
    WORD number;
    WORD primaryLanguageId;
    WORD subLanguageId;
    WORD languageClass;
    LPCWSTR code;
};
static_assert(sizeof(LanguageRow) == 16);

constexpr int kCustomMediaRowCount = 16;
constexpr int kLockItemPairCount = 1976;
constexpr int kResolutionRowCount = 15;
constexpr int kLanguageRowCount = 19;
constexpr WORD kLanguageTableEnd = 0xFFFF;

// First row of each table; each ends with its end row.
const CustomMediaRow* CfgGetCustomMediaTable();
const LockItemPair* CfgGetLockItemMap();
const ResolutionRow* CfgGetResolutionTable();
const LanguageRow* CfgGetLanguageTable();
// The ItemDomainTable: the legal stored values of each listed item, ended by a row whose id is 0.
const ItemDomainRow* CfgGetSettingValueListTable();

// Resolution searches: the first row with the code, or with both dpi values;
// nullptr when none has them.
const ResolutionRow* CfgFindResolutionByCode(WORD code);
const ResolutionRow* CfgFindResolutionByDpi(WORD dpiX, WORD dpiY);

// Sizes of the device-mode buffer and its parts in bytes.
DWORD CfgGetPublicDevmodeSize();
DWORD CfgGetPrivateDevmodeSize();
DWORD CfgGetSection2Size();
DWORD CfgGetSection3Size();
DWORD CfgGetDevmodeBufferSize();

// Features that CfgIsFeatureEnabled answers for; this build turns on features 0-5.
enum CfgFeature : int {
    kFeatureSettingLock = 2,       // the administrator's locks: lock bits and the lock device mode
    kFeatureIdentPlugin = 3,       // the identification plug-in is asked when a device mode is applied
    kFeatureUiControlPlugins = 4,  // the control plug-ins of the user interface are asked then too
    kFeatureCustomMedia = 5,       // custom media types
};
// Product feature bits that CfgTestFeatureBit answers for (this build turns on bit 7 only).
enum CfgFeatureBit : int {
    kFeatureBitIdentPlugin = 8,        // the identification plug-in, with kFeatureIdentPlugin
    kFeatureBitUiControlPlugins = 10,  // the control plug-ins, with kFeatureUiControlPlugins
    kFeatureBitCustomMedia = 12,       // custom media types, with kFeatureCustomMedia
};

// Switches of this build.
BOOL CfgIsFeatureEnabled(const SettingsContext* ctx, int feature);  // a CfgFeature
BOOL CfgTestFeatureBit(int bit);                                      // product feature bits
BOOL CfgTestModelFeature(const SettingsContext* ctx, DWORD mask);     // the context's model variant word
BOOL CfgIsApiEnabled();
BOOL CfgIsCommonModuleOn();
DWORD CfgGetUserCodeCharset();
