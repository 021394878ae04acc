// Static code tables of the settings library: the 13 value sets, the ItemDomainTable
// lookup, the code maps of the bidirectional option query, the setting-to-control
// table and the default text of zdmOther.
#pragma once

#include "qsvl/context.h"

// A value set: marker 0xFFFF, the number of values and the values. The table has 13
// sets (0-12) and a 14th row of zeros that ends it.
struct ValueSetRow {
    WORD marker;
    DWORD count;
    const DWORD* values;
};
constexpr int kValueSetCount = 13;

// Value sets by number (see code_tables.cpp for what each holds).
constexpr int kValueSetDuplexOneSide = 0;
constexpr int kValueSetDuplexOtherSide = 1;
constexpr int kValueSetFontTableItems = 2;
constexpr int kValueSetFileSkipItems = 3;
constexpr int kValueSetFileSkipItems2 = 4;
constexpr int kValueSetFileSkipSection2 = 5;
constexpr int kValueSetSourceOptionBits = 6;
constexpr int kValueSetOutputOptionBits = 7;
constexpr int kValueSetTrayBits = 8;
constexpr int kValueSetDuplexTo17 = 9;
constexpr int kValueSetDuplexTo20 = 10;
constexpr int kValueSetDuplexTo19 = 11;
constexpr int kValueSetDuplexTo22 = 12;

// The set's row, or none for a set number of 13 or more.
const ValueSetRow* CfgGetValueSet(DWORD index);
// 1 when the value is in the set; 0 for a set number of 13 or more.
BOOL CfgIsInValueSet(DWORD index, DWORD value);
// 1 when the ItemDomainTable row of the ItemId (matched on its low 16 bits) lists the value.
BOOL CfgIsValueInItemDomain(DWORD itemId, DWORD value);

// A row of a code map: a setting, tray, paper or media value and the device's code.
// Every map ends with {0, 0} and keeps its rows in order, duplicates included.
struct CodeMapRow {
    DWORD key;
    DWORD code;
};
static_assert(sizeof(CodeMapRow) == 8);

constexpr int kOptionCodeMapRows = 8;
constexpr int kTrayMapRows = 13;
constexpr int kDeviceCodeMap6Rows = 13;
constexpr int kDeviceCodeMap7Rows = 62;
constexpr int kDeviceCodeMap8Rows = 35;
constexpr int kDeviceCodeMap9Rows = 63;

const CodeMapRow* CfgGetOptionCodeMap(DWORD modelId);  // the same map serves every model
const CodeMapRow* CfgGetTrayInstalledMap();            // zdmTrayField0... (base 10111)
const CodeMapRow* CfgGetTrayOrientMap();               // zdmTrayOrient0... (base 10143)
const CodeMapRow* CfgGetTrayPaperMap();                // zdmTray1Paper... (base 10175)
const CodeMapRow* CfgGetTrayMediaMap();                // zdmTray1Media... (base 10207)
const CodeMapRow* CfgGetTrayLockMap();                 // zdmTrayLock0... (base 10239)
const CodeMapRow* CfgGetDeviceCodeMap6();              // dmDefaultSource -> device tray code
const CodeMapRow* CfgGetDeviceCodeMap7();              // dmPaperSize -> device paper code
const CodeMapRow* CfgGetDeviceCodeMap8();              // dmPaperSize -> device paper code, second table
const CodeMapRow* CfgGetDeviceCodeMap9();              // media value -> device media code

// While the option query walks the device's option codes: the one-step option codes of
// zdmSourceOptionType1Step (10023) set zdm1StepOptionNum (10110). `state` carries the
// highest number set so far; other ItemIds and codes change nothing.
void CfgSetOneStepOptionNum(DWORD itemId, DWORD optionCode, DWORD* state, SettingsContext* ctx);

// Setting-to-control table: 11 rows and a zero row.
struct ItemControlRef {
    WORD itemId;
    WORD pageId;
    WORD controlId;
};
static_assert(sizeof(ItemControlRef) == 6);
constexpr int kItemControlRefRows = 11;
const ItemControlRef* CfgGetItemControlTable();

// The default zdmOther (10274) text by driver type and printer memory.
constexpr DWORD kOtherCodeSize = 33;
const char* CfgGetOtherCodeBase(BYTE driverType);
void CfgFillOtherCode(SettingsContext* ctx);

// The model's derived value 841: whether the fit-to-standard-size function applies.
BOOL CfgEvalFitOutputSizeRule(SettingsContext* ctx);
