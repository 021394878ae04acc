// Environment status bytes and the small device-mode word accessors.
#include "settings/status_bytes.h"

#include "qsvl/le_bytes.h"
#include "settings/item_access.h"

namespace {

// Reads and writes single fields of a device mode, addressed by byte offset from its start.
// Functions taking a context reach the block through DevmodeOf, while the CfgDevmode ones take the
// block itself; both use the same offsets, so a value written one way is read back the other way.
// A missing context or block reads as 0 and drops writes. The resolution functions at the end go
// through the item accessors instead. No length is passed, so the block must reach past the
// offsets used.
constexpr DWORD kOffPrivSignature = 349;
// Signature, size and version are three adjoining 32-bit words at 349, 353 and 357. The offsets
// are odd, so they are read with LeRead32 and not through a DWORD pointer.
constexpr DWORD kOffPrivSize = 353;
constexpr DWORD kOffPrivVersion = 357;
constexpr DWORD kOffMachineId = 368;
// A 16-bit field, occupying bytes 576 and 577.
constexpr DWORD kOffQualityFunc = 576;
constexpr DWORD kOffDriverType = 811;
constexpr DWORD kOffFrontFunc = 852;
// In little-endian order the low half of this word is bytes 896 and 897.
constexpr DWORD kOffHidden2Func = 896;
constexpr DWORD kOffSupportFunc2 = 1020;
constexpr DWORD kOffLockPrnMethod = 1178;

// A null block gives the same answer as a stored 0, so callers that must tell them apart have to
// test the pointer themselves.
BYTE ReadByte(const BYTE* devmode, DWORD offset) { return devmode ? devmode[offset] : 0; }
// Only the low 8 bits are kept: 257 is stored as 1 and 256 as 0. A caller passing a wide flag
// should reduce it to 0 or 1 first.
void WriteByte(BYTE* devmode, DWORD offset, ULONG_PTR value) {
    if (devmode) devmode[offset] = static_cast<BYTE>(value);
}
// A const context still yields a writable block, since const covers the pointer held in the
// context and not the bytes it points to.
BYTE* DevmodeOf(const SettingsContext* ctx) { return ctx ? ctx->devmode : nullptr; }
void Put(SettingsContext* ctx, DWORD offset, ULONG_PTR value) { WriteByte(DevmodeOf(ctx), offset, value); }
BYTE Get(const SettingsContext* ctx, DWORD offset) { return ReadByte(DevmodeOf(ctx), offset); }

}  // namespace

// The Write form stores the caller's value as it is, where the Set and Clear forms store a fixed 1
// or 0. The status bytes below follow the same pattern.
void CfgWritePLInstalled(SettingsContext* ctx, ULONG_PTR value) { Put(ctx, kStatusPLInstalled, value); }
void CfgSetPLInstalled(SettingsContext* ctx) { Put(ctx, kStatusPLInstalled, 1); }
void CfgClearPLInstalled(SettingsContext* ctx) { Put(ctx, kStatusPLInstalled, 0); }

void CfgWriteCallSrc(SettingsContext* ctx, ULONG_PTR value) { Put(ctx, kStatusCallSrc, value); }
// There is no Clear form for this byte; going back to 0 takes CfgWriteCallSrc with 0.
void CfgSetCallSrc(SettingsContext* ctx) { Put(ctx, kStatusCallSrc, 1); }
BYTE CfgGetCallSrc(const SettingsContext* ctx) { return Get(ctx, kStatusCallSrc); }
BYTE CfgDevmodeGetCallSrc(const BYTE* devmode) { return ReadByte(devmode, kStatusCallSrc); }
void CfgDevmodeSetCallSrc(BYTE* devmode, ULONG_PTR value) { WriteByte(devmode, kStatusCallSrc, value); }

void CfgWriteOsKind(SettingsContext* ctx, ULONG_PTR value) { Put(ctx, kStatusOsKind, value); }
// The four OS kinds share one byte, so each of these setters replaces the kind stored before.
void CfgSetOsKindWin95(SettingsContext* ctx) { Put(ctx, kStatusOsKind, kOsKindWin95); }
void CfgSetOsKindNt4(SettingsContext* ctx) { Put(ctx, kStatusOsKind, kOsKindNt4); }
void CfgSetOsKindNt5(SettingsContext* ctx) { Put(ctx, kStatusOsKind, kOsKindNt5); }
void CfgSetOsKindWin98(SettingsContext* ctx) { Put(ctx, kStatusOsKind, kOsKindWin98); }
// Answers 0 when the context has no device mode, so compare with a kOsKind constant before acting
// on it.
BYTE CfgGetOsKind(const SettingsContext* ctx) { return Get(ctx, kStatusOsKind); }
BYTE CfgDevmodeGetOsKind(const BYTE* devmode) { return ReadByte(devmode, kStatusOsKind); }
void CfgDevmodeSetOsKind(BYTE* devmode, ULONG_PTR value) { WriteByte(devmode, kStatusOsKind, value); }

void CfgWriteBatchInst(SettingsContext* ctx, ULONG_PTR value) { Put(ctx, kStatusBatchInst, value); }
void CfgSetBatchInst(SettingsContext* ctx) { Put(ctx, kStatusBatchInst, 1); }
// Reading this byte takes the device mode itself, as no getter here accepts a context.
BYTE CfgDevmodeGetBatchInst(const BYTE* devmode) { return ReadByte(devmode, kStatusBatchInst); }
void CfgDevmodeSetBatchInst(BYTE* devmode, ULONG_PTR value) { WriteByte(devmode, kStatusBatchInst, value); }

void CfgWritePrintLog(SettingsContext* ctx, ULONG_PTR value) { Put(ctx, kStatusPrintLog, value); }
void CfgClearPrintLog(SettingsContext* ctx) { Put(ctx, kStatusPrintLog, 0); }
BYTE CfgDevmodeGetPrintLog(const BYTE* devmode) { return ReadByte(devmode, kStatusPrintLog); }
void CfgDevmodeSetPrintLog(BYTE* devmode, ULONG_PTR value) { WriteByte(devmode, kStatusPrintLog, value); }

// kStatusBiDirect, kStatusBidiSupport and kStatusBidiFunc are separate constants with their own
// accessors; setting one through these functions does not update the others.
void CfgWriteBiDirect(SettingsContext* ctx, ULONG_PTR value) { Put(ctx, kStatusBiDirect, value); }
void CfgSetBiDirect(SettingsContext* ctx) { Put(ctx, kStatusBiDirect, 1); }
void CfgClearBiDirect(SettingsContext* ctx) { Put(ctx, kStatusBiDirect, 0); }
BYTE CfgDevmodeGetBiDirect(const BYTE* devmode) { return ReadByte(devmode, kStatusBiDirect); }
void CfgDevmodeSetBiDirect(BYTE* devmode, ULONG_PTR value) { WriteByte(devmode, kStatusBiDirect, value); }

void CfgWriteNoPermission(SettingsContext* ctx, ULONG_PTR value) { Put(ctx, kStatusNoPermission, value); }
void CfgClearNoPermission(SettingsContext* ctx) { Put(ctx, kStatusNoPermission, 0); }
BYTE CfgDevmodeGetNoPermission(const BYTE* devmode) { return ReadByte(devmode, kStatusNoPermission); }
void CfgDevmodeSetNoPermission(BYTE* devmode, ULONG_PTR value) { WriteByte(devmode, kStatusNoPermission, value); }

void CfgWritePresentUIMode(SettingsContext* ctx, ULONG_PTR value) { Put(ctx, kStatusPresentUIMode, value); }
void CfgSetPresentUIMode(SettingsContext* ctx) { Put(ctx, kStatusPresentUIMode, 1); }
void CfgClearPresentUIMode(SettingsContext* ctx) { Put(ctx, kStatusPresentUIMode, 0); }

void CfgWriteBidiSupport(SettingsContext* ctx, ULONG_PTR value) { Put(ctx, kStatusBidiSupport, value); }
void CfgSetBidiSupport(SettingsContext* ctx) { Put(ctx, kStatusBidiSupport, 1); }
void CfgClearBidiSupport(SettingsContext* ctx) { Put(ctx, kStatusBidiSupport, 0); }

void CfgWriteServerClientMode(SettingsContext* ctx, ULONG_PTR value) { Put(ctx, kStatusServerClientMode, value); }
void CfgSetServerClientMode(SettingsContext* ctx) { Put(ctx, kStatusServerClientMode, 1); }
void CfgClearServerClientMode(SettingsContext* ctx) { Put(ctx, kStatusServerClientMode, 0); }
BYTE CfgGetServerClientMode(const SettingsContext* ctx) { return Get(ctx, kStatusServerClientMode); }
BYTE CfgDevmodeGetServerClientMode(const BYTE* devmode) { return ReadByte(devmode, kStatusServerClientMode); }
void CfgDevmodeSetServerClientMode(BYTE* devmode, ULONG_PTR value) {
    WriteByte(devmode, kStatusServerClientMode, value);
}

void CfgWriteUserCodeFix(SettingsContext* ctx, ULONG_PTR value) { Put(ctx, kStatusUserCodeFix, value); }
void CfgSetUserCodeFix(SettingsContext* ctx) { Put(ctx, kStatusUserCodeFix, 1); }
void CfgClearUserCodeFix(SettingsContext* ctx) { Put(ctx, kStatusUserCodeFix, 0); }

void CfgWriteUserCodeGet(SettingsContext* ctx, ULONG_PTR value) { Put(ctx, kStatusUserCodeGet, value); }
void CfgClearUserCodeGet(SettingsContext* ctx) { Put(ctx, kStatusUserCodeGet, 0); }

void CfgWriteJBInstalled(SettingsContext* ctx, ULONG_PTR value) { Put(ctx, kStatusJBInstalled, value); }
void CfgSetJBInstalled(SettingsContext* ctx) { Put(ctx, kStatusJBInstalled, 1); }
void CfgClearJBInstalled(SettingsContext* ctx) { Put(ctx, kStatusJBInstalled, 0); }

// Has no Set form storing 1, so a value other than 0 is passed in by the caller.
void CfgWritePropertyType(SettingsContext* ctx, ULONG_PTR value) { Put(ctx, kStatusPropertyType, value); }
void CfgClearPropertyType(SettingsContext* ctx) { Put(ctx, kStatusPropertyType, 0); }
BYTE CfgDevmodeGetPropertyType(const BYTE* devmode) { return ReadByte(devmode, kStatusPropertyType); }
void CfgDevmodeSetPropertyType(BYTE* devmode, ULONG_PTR value) { WriteByte(devmode, kStatusPropertyType, value); }

void CfgWriteUserCodeDll(SettingsContext* ctx, ULONG_PTR value) { Put(ctx, kStatusUserCodeDll, value); }
void CfgClearUserCodeDll(SettingsContext* ctx) { Put(ctx, kStatusUserCodeDll, 0); }

void CfgWriteTse(SettingsContext* ctx, ULONG_PTR value) { Put(ctx, kStatusTse, value); }
BYTE CfgGetTse(const SettingsContext* ctx) { return Get(ctx, kStatusTse); }
BYTE CfgDevmodeGetTse(const BYTE* devmode) { return ReadByte(devmode, kStatusTse); }
void CfgDevmodeSetTse(BYTE* devmode, ULONG_PTR value) { WriteByte(devmode, kStatusTse, value); }

void CfgWriteAdmin(SettingsContext* ctx, ULONG_PTR value) { Put(ctx, kStatusAdmin, value); }
BYTE CfgGetAdmin(const SettingsContext* ctx) { return Get(ctx, kStatusAdmin); }
BYTE CfgDevmodeGetAdmin(const BYTE* devmode) { return ReadByte(devmode, kStatusAdmin); }
void CfgDevmodeSetAdmin(BYTE* devmode, ULONG_PTR value) { WriteByte(devmode, kStatusAdmin, value); }

void CfgWriteBidiFunc(SettingsContext* ctx, ULONG_PTR value) { Put(ctx, kStatusBidiFunc, value); }
BYTE CfgGetBidiFunc(const SettingsContext* ctx) { return Get(ctx, kStatusBidiFunc); }
BYTE CfgDevmodeGetBidiFunc(const BYTE* devmode) { return ReadByte(devmode, kStatusBidiFunc); }
void CfgDevmodeSetBidiFunc(BYTE* devmode, ULONG_PTR value) { WriteByte(devmode, kStatusBidiFunc, value); }

// A null block answers 0, which a comparison with a non-zero signature rejects without a separate
// null test.
DWORD CfgDevmodeGetPrivSignature(const BYTE* devmode) { return devmode ? LeRead32(devmode + kOffPrivSignature) : 0; }
DWORD CfgDevmodeGetPrivSize(const BYTE* devmode) { return devmode ? LeRead32(devmode + kOffPrivSize) : 0; }
DWORD CfgDevmodeGetPrivVersion(const BYTE* devmode) { return devmode ? LeRead32(devmode + kOffPrivVersion) : 0; }
BYTE CfgDevmodeGetMachineId(const BYTE* devmode) { return ReadByte(devmode, kOffMachineId); }
BYTE CfgDevmodeGetDriverType(const BYTE* devmode) { return ReadByte(devmode, kOffDriverType); }

DWORD CfgDevmodeGetFrontFunc(const BYTE* devmode) { return devmode ? LeRead32(devmode + kOffFrontFunc) : 0; }
// Replaces the whole 32-bit word. To change one bit, read the word first and merge: with 5 stored,
// adding bit value 2 means writing 7.
void CfgDevmodeSetFrontFunc(BYTE* devmode, DWORD value) {
    if (devmode) LeWrite32(devmode + kOffFrontFunc, value);
}

WORD CfgDevmodeGetQualityFunc(const BYTE* devmode) { return devmode ? LeRead16(devmode + kOffQualityFunc) : 0; }
// Writes two bytes, low one first: 0x1234 puts 0x34 at 576 and 0x12 at 577.
void CfgDevmodeSetQualityFunc(BYTE* devmode, WORD value) {
    if (devmode) LeWrite16(devmode + kOffQualityFunc, value);
}

// The hidden-function word is 32 bits wide; only its low half is read and written here.
WORD CfgDevmodeGetHidden2Func(const BYTE* devmode) { return devmode ? LeRead16(devmode + kOffHidden2Func) : 0; }
// The upper half survives a write: 0xAAAA0001 becomes 0xAAAA0002 when value is 2.
void CfgDevmodeSetHidden2Func(BYTE* devmode, WORD value) {
    if (devmode) LeWrite16(devmode + kOffHidden2Func, value);
}

DWORD CfgDevmodeGetSupportFunc2(const BYTE* devmode) { return devmode ? LeRead32(devmode + kOffSupportFunc2) : 0; }

// Changes one bit of the support word and keeps the others. The value must carry the bit in its
// own position, because it is masked with the bit and not tested for non-zero.
static void CopySupportBit(BYTE* devmode, DWORD bit, DWORD value) {
    // The read and write below use the pointer directly, without the null test that ReadByte and
    // WriteByte make.
    if (devmode == nullptr) return;
    const DWORD word = LeRead32(devmode + kOffSupportFunc2);
    // With word 5 and bit 2, a value of 2 gives 7, while a value of 1 leaves 5 because its bit 2
    // is clear.
    LeWrite32(devmode + kOffSupportFunc2, (word & ~bit) | (value & bit));
}
// Bit 0 of the value decides: 1 and 3 set the flag, 0 and 2 clear it.
void CfgDevmodeSetJobCompleteSupport(BYTE* devmode, DWORD value) { CopySupportBit(devmode, 1u, value); }
// Here a plain 1 clears the flag; 2 is needed to set it.
void CfgDevmodeSetJobErrSupport(BYTE* devmode, DWORD value) { CopySupportBit(devmode, 2u, value); }

BYTE CfgDevmodeGetLockPrnMethod(const BYTE* devmode) { return ReadByte(devmode, kOffLockPrnMethod); }
// Takes a BYTE, so a wider value is already cut to 8 bits at the call.
void CfgDevmodeSetLockPrnMethod(BYTE* devmode, BYTE value) { WriteByte(devmode, kOffLockPrnMethod, value); }

// From here on the values are settings looked up by item id, so no offset from this list is
// involved.
ULONG_PTR CfgGetPrintQuality(const SettingsContext* ctx) { return CfgGetItemValue(ctx, Item::dmPrintQuality); }
ULONG_PTR CfgGetDstResolutionW(const SettingsContext* ctx) { return CfgGetItemValue(ctx, Item::zdmDstResolutionW); }
ULONG_PTR CfgGetDstResolutionH(const SettingsContext* ctx) { return CfgGetItemValue(ctx, Item::zdmDstResolutionH); }
// Changes dmPrintQuality alone; the vertical resolution is a setting of its own, so a caller
// changing both also calls CfgSetYResolution.
void CfgSetPrintQuality(SettingsContext* ctx, ULONG_PTR value) { CfgSetItemValue(ctx, Item::dmPrintQuality, value); }
void CfgSetYResolution(SettingsContext* ctx, ULONG_PTR value) { CfgSetItemValue(ctx, Item::dmYResolution, value); }
// Width and height are stored independently, and neither call adjusts the other or dmPrintQuality
// itself.
void CfgSetDstResolutionW(SettingsContext* ctx, ULONG_PTR value) { CfgSetItemValue(ctx, Item::zdmDstResolutionW, value); }
void CfgSetDstResolutionH(SettingsContext* ctx, ULONG_PTR value) { CfgSetItemValue(ctx, Item::zdmDstResolutionH, value); }
