// The environment-field table and its accessors. Every access is a plain little-endian move
// of the field's bytes: the fields are recomputed by whoever opens a context, so writing them
// marks no item and raises no change flag.
#include "entry/convert_environment.h"

#include <platform/spooler.h>

#include "qsvl/settings.h"
#include "table_ids.h"

namespace {

// A row with these two bits accepts the constants 0 and 1 in UiEnvSet. The zdmOSKind row has
// kEnvSet1 and kEnvSet2 instead, so setting it to 0 is refused with FALSE.
constexpr BYTE kBoth = kEnvSet0 | kEnvSet1;
// Rows that carry kEnvContextWrite alone can be written through a context but not read back:
// UiEnvRead answers 0 for them whatever the byte holds.
constexpr BYTE kRW = kEnvContextRead | kEnvContextWrite;

// Field, ItemId, offset, width, operations; the status bytes in device-mode order.
constexpr UiEnvFieldRow kEnvFields[kUiEnvFieldCount] = {
    {UiEnvField::PLInstalled, Item::zdmPLInstalled, 1218, 1, kEnvContextWrite | kBoth},
    {UiEnvField::CallSrc, Item::zdmCallSrc, 1219, 1, kRW | kEnvDevmode | kBoth},
    {UiEnvField::OSKind, Item::zdmOSKind, 1220, 1, kRW | kEnvDevmode | kEnvSet1 | kEnvSet2},
    {UiEnvField::BatchInst, Item::zdmBatchInst, 1221, 1, kEnvContextWrite | kEnvDevmode | kBoth},
    {UiEnvField::PrintLog, Item::zdmPrintLog, 1222, 1, kRW | kEnvDevmode | kBoth},
    {UiEnvField::BiDirect, Item::zdmBiDirect, 1223, 1, kRW | kEnvDevmode | kBoth},
    {UiEnvField::NoPermission, Item::zdmNoPermission, 1224, 1, kRW | kEnvDevmode | kBoth},
    {UiEnvField::PresentUIMode, Item::zdmPresentUIMode, 1225, 1, kRW | kBoth},
    {UiEnvField::BidiSupport, Item::zdmBidiSupport, 1226, 1, kEnvContextWrite | kBoth},
    {UiEnvField::ServerClientMode, Item::zdmServerClientMode, 1227, 1, kRW | kEnvDevmode | kBoth},
    {UiEnvField::UserCodeFIX, Item::zdmUserCodeFIX, 1228, 1, kEnvContextWrite | kBoth},
    {UiEnvField::UserCodeGet, Item::zdmUserCodeGet, 1229, 1, kRW | kBoth},
    {UiEnvField::JBInstalled, Item::zdmJBInstalled, 1230, 1, kEnvContextWrite | kBoth},
    {UiEnvField::PropertyType, Item::zdmPropertyType, 1231, 1, kEnvContextWrite | kEnvDevmode | kBoth},
    {UiEnvField::UserCodeDLL, Item::zdmUserCodeDLL, 1232, 1, kEnvContextWrite | kBoth},
    {UiEnvField::TSE, Item::zdmTSE, 1233, 1, kRW | kEnvDevmode},
    {UiEnvField::Admin, Item::zdmAdmin, 1234, 1, kRW | kEnvDevmode},
    {UiEnvField::BidiFunc, Item::zdmBidiFunc, 1235, 1, kRW | kEnvDevmode},
    {UiEnvField::FrontFunc, Item::zdmFrontFunc, 852, 4, kEnvDevmode},
    {UiEnvField::QualityFunc, Item::zdmQualityFunc168Line, 576, 2, kEnvDevmode},
    {UiEnvField::Hidden2Func, Item::zdmHidden2Func0, 896, 4, kEnvDevmode},
};

// Builds the value byte by byte, so the field needs no alignment: the bytes 34 12 with width 2
// give 0x1234.
DWORD Load(const BYTE* at, BYTE width) {
    DWORD value = 0;
    for (BYTE i = 0; i < width; ++i) value |= static_cast<DWORD>(at[i]) << (8 * i);
    return value;
}

// The width decides how much of the value survives: 0x12345 stored with width 2 writes 45 23 and
// drops the rest.
void Store(BYTE* at, BYTE width, DWORD value) {
    for (BYTE i = 0; i < width; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}

// Folds "no such field" and "field lacks this operation" into one null, so callers need a single
// test. Pass one operation bit at a time, because with several bits a match on one of them would
// be enough.
const UiEnvFieldRow* RowWith(UiEnvField field, BYTE op) {
    const UiEnvFieldRow* row = UiFindEnvField(field);
    return row != nullptr && (row->ops & op) != 0 ? row : nullptr;
}

// The device mode's own sizes must reach the field before it is touched.
bool Reaches(const BYTE* devmode, const UiEnvFieldRow& row) {
    // The sizes come from the device mode itself, so its public header must be readable. zdmTSE at
    // offset 1233 with width 1 needs dmSize + dmDriverExtra of at least 1234.
    const auto* dm = reinterpret_cast<const DEVMODEW*>(devmode);
    return static_cast<DWORD>(dm->dmSize) + dm->dmDriverExtra >= static_cast<DWORD>(row.offset) + row.width;
}

}  // namespace

const UiEnvFieldRow* UiGetEnvFieldTable() { return kEnvFields; }

const UiEnvFieldRow* UiFindEnvField(UiEnvField field) {
    // Matches on the field value and not on the position, so the rows need not follow the order of
    // the enum.
    for (const UiEnvFieldRow& row : kEnvFields)
        if (row.field == field) return &row;
    return nullptr;
}

DWORD UiEnvRead(const SettingsContext* ctx, UiEnvField field) {
    const UiEnvFieldRow* row = RowWith(field, kEnvContextRead);
    // A result of 0 can mean a stored 0, an operation the field lacks or a missing device mode.
    // Sizes are not compared here, so the context's device mode must already reach the row's
    // offset.
    if (row == nullptr || ctx == nullptr || ctx->devmode == nullptr) return 0;
    return Load(ctx->devmode + row->offset, row->width);
}

BOOL UiEnvWrite(SettingsContext* ctx, UiEnvField field, ULONG_PTR value) {
    const UiEnvFieldRow* row = RowWith(field, kEnvContextWrite);
    if (row == nullptr || ctx == nullptr || ctx->devmode == nullptr) return FALSE;
    // Rows with kEnvContextWrite are one byte wide, so one store covers the field; a value of
    // 0x101 is kept as 1.
    ctx->devmode[row->offset] = static_cast<BYTE>(value);
    return TRUE;
}

BOOL UiEnvSet(SettingsContext* ctx, UiEnvField field, BYTE constant) {
    // Turns the constant into the operation bit the row must have. A constant such as 3 maps to 0,
    // which skips the lookup and returns FALSE.
    const BYTE op = constant == 0 ? kEnvSet0 : constant == 1 ? kEnvSet1 : constant == 2 ? kEnvSet2 : 0;
    const UiEnvFieldRow* row = op != 0 ? RowWith(field, op) : nullptr;
    if (row == nullptr || ctx == nullptr || ctx->devmode == nullptr) return FALSE;
    ctx->devmode[row->offset] = constant;
    return TRUE;
}

DWORD UiDevmodeEnvGet(const BYTE* devmode, UiEnvField field) {
    const UiEnvFieldRow* row = RowWith(field, kEnvDevmode);
    // The null tests must come before Reaches, which dereferences both the device mode and the
    // row.
    if (row == nullptr || devmode == nullptr || !Reaches(devmode, *row)) return 0;
    return Load(devmode + row->offset, row->width);
}

BOOL UiDevmodeEnvSet(BYTE* devmode, UiEnvField field, ULONG_PTR value) {
    const UiEnvFieldRow* row = RowWith(field, kEnvDevmode);
    if (row == nullptr || devmode == nullptr || !Reaches(devmode, *row)) return FALSE;
    // The zdmHidden2Func writer takes a 16-bit value and clears the high half of the word.
    const DWORD stored = field == UiEnvField::Hidden2Func ? static_cast<DWORD>(value & 0xFFFF) : static_cast<DWORD>(value);
    // For zdmHidden2Func 0x12345678 becomes 0x5678 and is stored as 78 56 00 00, while
    // zdmFrontFunc keeps its 32 bits.
    Store(devmode + row->offset, row->width, stored);
    return TRUE;
}

namespace {
DWORD ReadRaw(const SettingsContext* ctx, WORD id) {
    if (ctx == nullptr) return 0;
    // These values go through the settings core's descriptor and not through the table above; an
    // item that is not found reads 0, the same as a stored 0.
    const ItemDescriptor* d = CfgFindItem(ctx, id);
    return d != nullptr ? static_cast<DWORD>(CfgReadItemRaw(ctx, d)) : 0;
}
}  // namespace

DWORD UiGetPrintQuality(const SettingsContext* ctx) { return ReadRaw(ctx, Item::dmPrintQuality); }
DWORD UiGetDstResolutionW(const SettingsContext* ctx) { return ReadRaw(ctx, Item::zdmDstResolutionW); }
DWORD UiGetDstResolutionH(const SettingsContext* ctx) { return ReadRaw(ctx, Item::zdmDstResolutionH); }
