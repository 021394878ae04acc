// The environment status bytes at the end of the private device-mode part and the
// small accessors of a few other device-mode words.
//
// The 18 status bytes (ItemIds 705-722, bytes 1218-1235 of the device mode) tell in
// which environment a device mode was built or is used: the operating system, the
// caller's rights, terminal-server mode, companion programs, the bidirectional
// connection. The library writes them itself, so the accessors store single bytes
// directly and never mark the item or raise change flags.
#pragma once

#include "qsvl/context.h"
#include "qsvl/settings.h"

#include "table_ids.h"
// Offsets of the status bytes from the start of the device mode.
constexpr DWORD kStatusPLInstalled = 1218;       // 705 zdmPLInstalled
constexpr DWORD kStatusCallSrc = 1219;           // 706 zdmCallSrc
constexpr DWORD kStatusOsKind = 1220;            // 707 zdmOSKind
constexpr DWORD kStatusBatchInst = 1221;         // 708 zdmBatchInst
constexpr DWORD kStatusPrintLog = 1222;          // 709 zdmPrintLog
constexpr DWORD kStatusBiDirect = 1223;          // 710 zdmBiDirect
constexpr DWORD kStatusNoPermission = 1224;      // 711 zdmNoPermission
constexpr DWORD kStatusPresentUIMode = 1225;     // 712 zdmPresentUIMode
constexpr DWORD kStatusBidiSupport = 1226;       // 713 zdmBidiSupport
constexpr DWORD kStatusServerClientMode = 1227;  // 714 zdmServerClientMode
constexpr DWORD kStatusUserCodeFix = 1228;       // 715 zdmUserCodeFIX
constexpr DWORD kStatusUserCodeGet = 1229;       // 716 zdmUserCodeGet
constexpr DWORD kStatusJBInstalled = 1230;       // 717 zdmJBInstalled
constexpr DWORD kStatusPropertyType = 1231;      // 718 zdmPropertyType
constexpr DWORD kStatusUserCodeDll = 1232;       // 719 zdmUserCodeDLL
constexpr DWORD kStatusTse = 1233;               // 720 zdmTSE
constexpr DWORD kStatusAdmin = 1234;             // 721 zdmAdmin
constexpr DWORD kStatusBidiFunc = 1235;          // 722 zdmBidiFunc
constexpr WORD kFirstStatusItem = Item::zdmPLInstalled;
constexpr DWORD kStatusByteCount = 18;
static_assert(kStatusBidiFunc + 1 == kDevmodeSize, "the status bytes end the private part");

// Values of zdmOSKind.
constexpr BYTE kOsKindWin95 = 0;
constexpr BYTE kOsKindNt4 = 1;
constexpr BYTE kOsKindNt5 = 2;
constexpr BYTE kOsKindWin98 = 3;

// One family per byte: write the low byte of a value, set to 1, clear to 0, read from
// the context's device mode, and get / set on a given device mode. A missing context,
// device mode or buffer reads 0 and writes nothing.
void CfgWritePLInstalled(SettingsContext* ctx, ULONG_PTR value);
void CfgSetPLInstalled(SettingsContext* ctx);
void CfgClearPLInstalled(SettingsContext* ctx);

void CfgWriteCallSrc(SettingsContext* ctx, ULONG_PTR value);
void CfgSetCallSrc(SettingsContext* ctx);
BYTE CfgGetCallSrc(const SettingsContext* ctx);
BYTE CfgDevmodeGetCallSrc(const BYTE* devmode);
void CfgDevmodeSetCallSrc(BYTE* devmode, ULONG_PTR value);

void CfgWriteOsKind(SettingsContext* ctx, ULONG_PTR value);
void CfgSetOsKindWin95(SettingsContext* ctx);
void CfgSetOsKindNt4(SettingsContext* ctx);
void CfgSetOsKindNt5(SettingsContext* ctx);
void CfgSetOsKindWin98(SettingsContext* ctx);
BYTE CfgGetOsKind(const SettingsContext* ctx);
BYTE CfgDevmodeGetOsKind(const BYTE* devmode);
void CfgDevmodeSetOsKind(BYTE* devmode, ULONG_PTR value);

void CfgWriteBatchInst(SettingsContext* ctx, ULONG_PTR value);
void CfgSetBatchInst(SettingsContext* ctx);
BYTE CfgDevmodeGetBatchInst(const BYTE* devmode);
void CfgDevmodeSetBatchInst(BYTE* devmode, ULONG_PTR value);

void CfgWritePrintLog(SettingsContext* ctx, ULONG_PTR value);
void CfgClearPrintLog(SettingsContext* ctx);
BYTE CfgDevmodeGetPrintLog(const BYTE* devmode);
void CfgDevmodeSetPrintLog(BYTE* devmode, ULONG_PTR value);

void CfgSetBiDirect(SettingsContext* ctx);
void CfgClearBiDirect(SettingsContext* ctx);
BYTE CfgDevmodeGetBiDirect(const BYTE* devmode);
void CfgDevmodeSetBiDirect(BYTE* devmode, ULONG_PTR value);

void CfgWriteNoPermission(SettingsContext* ctx, ULONG_PTR value);
void CfgClearNoPermission(SettingsContext* ctx);
BYTE CfgDevmodeGetNoPermission(const BYTE* devmode);
void CfgDevmodeSetNoPermission(BYTE* devmode, ULONG_PTR value);

void CfgWritePresentUIMode(SettingsContext* ctx, ULONG_PTR value);
void CfgSetPresentUIMode(SettingsContext* ctx);
void CfgClearPresentUIMode(SettingsContext* ctx);

void CfgWriteBidiSupport(SettingsContext* ctx, ULONG_PTR value);
void CfgSetBidiSupport(SettingsContext* ctx);
void CfgClearBidiSupport(SettingsContext* ctx);

void CfgWriteServerClientMode(SettingsContext* ctx, ULONG_PTR value);
void CfgSetServerClientMode(SettingsContext* ctx);
void CfgClearServerClientMode(SettingsContext* ctx);
BYTE CfgGetServerClientMode(const SettingsContext* ctx);
BYTE CfgDevmodeGetServerClientMode(const BYTE* devmode);
void CfgDevmodeSetServerClientMode(BYTE* devmode, ULONG_PTR value);

void CfgWriteUserCodeFix(SettingsContext* ctx, ULONG_PTR value);
void CfgSetUserCodeFix(SettingsContext* ctx);
void CfgClearUserCodeFix(SettingsContext* ctx);

void CfgWriteUserCodeGet(SettingsContext* ctx, ULONG_PTR value);
void CfgClearUserCodeGet(SettingsContext* ctx);

void CfgWriteJBInstalled(SettingsContext* ctx, ULONG_PTR value);
void CfgSetJBInstalled(SettingsContext* ctx);
void CfgClearJBInstalled(SettingsContext* ctx);

void CfgWritePropertyType(SettingsContext* ctx, ULONG_PTR value);
void CfgClearPropertyType(SettingsContext* ctx);
BYTE CfgDevmodeGetPropertyType(const BYTE* devmode);
void CfgDevmodeSetPropertyType(BYTE* devmode, ULONG_PTR value);

void CfgWriteUserCodeDll(SettingsContext* ctx, ULONG_PTR value);
void CfgClearUserCodeDll(SettingsContext* ctx);

void CfgWriteTse(SettingsContext* ctx, ULONG_PTR value);
BYTE CfgGetTse(const SettingsContext* ctx);
BYTE CfgDevmodeGetTse(const BYTE* devmode);
void CfgDevmodeSetTse(BYTE* devmode, ULONG_PTR value);

void CfgWriteAdmin(SettingsContext* ctx, ULONG_PTR value);
BYTE CfgGetAdmin(const SettingsContext* ctx);
BYTE CfgDevmodeGetAdmin(const BYTE* devmode);
void CfgDevmodeSetAdmin(BYTE* devmode, ULONG_PTR value);

void CfgWriteBidiFunc(SettingsContext* ctx, ULONG_PTR value);
BYTE CfgGetBidiFunc(const SettingsContext* ctx);
BYTE CfgDevmodeGetBidiFunc(const BYTE* devmode);
void CfgDevmodeSetBidiFunc(BYTE* devmode, ULONG_PTR value);

// Other words of a given device mode (absolute offsets, little-endian). The device
// mode must be a whole buffer of at least the public and private parts.
DWORD CfgDevmodeGetPrivSignature(const BYTE* devmode);  // 349
DWORD CfgDevmodeGetPrivSize(const BYTE* devmode);       // 353
DWORD CfgDevmodeGetPrivVersion(const BYTE* devmode);    // 357
BYTE CfgDevmodeGetMachineId(const BYTE* devmode);       // 368
BYTE CfgDevmodeGetDriverType(const BYTE* devmode);      // 811
DWORD CfgDevmodeGetFrontFunc(const BYTE* devmode);      // 852 zdmFrontFunc
void CfgDevmodeSetFrontFunc(BYTE* devmode, DWORD value);
WORD CfgDevmodeGetQualityFunc(const BYTE* devmode);     // 576, ItemIds 153-168
void CfgDevmodeSetQualityFunc(BYTE* devmode, WORD value);
WORD CfgDevmodeGetHidden2Func(const BYTE* devmode);     // low half of the word at 896
void CfgDevmodeSetHidden2Func(BYTE* devmode, WORD value);
DWORD CfgDevmodeGetSupportFunc2(const BYTE* devmode);   // 1020
void CfgDevmodeSetJobCompleteSupport(BYTE* devmode, DWORD value);  // bit 0 := bit 0 of value
void CfgDevmodeSetJobErrSupport(BYTE* devmode, DWORD value);       // bit 1 := bit 1 of value
BYTE CfgDevmodeGetLockPrnMethod(const BYTE* devmode);   // 1178 zdmLockPrnMethod
void CfgDevmodeSetLockPrnMethod(BYTE* devmode, BYTE value);

// Resolution settings, read and written raw through their descriptors.
ULONG_PTR CfgGetPrintQuality(const SettingsContext* ctx);     // dmPrintQuality (14)
ULONG_PTR CfgGetDstResolutionW(const SettingsContext* ctx);   // zdmDstResolutionW (38)
ULONG_PTR CfgGetDstResolutionH(const SettingsContext* ctx);   // zdmDstResolutionH (39)
void CfgSetPrintQuality(SettingsContext* ctx, ULONG_PTR value);
void CfgSetYResolution(SettingsContext* ctx, ULONG_PTR value);  // dmYResolution (17)
void CfgSetDstResolutionW(SettingsContext* ctx, ULONG_PTR value);
void CfgSetDstResolutionH(SettingsContext* ctx, ULONG_PTR value);
