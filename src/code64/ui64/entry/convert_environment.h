// The device mode's environment bytes as the user interface reads and writes them: the 18
// status bytes at the end of the private part (which surroundings the device mode was made
// in) and three private words. One table row per field says where it lies and which of the
// operations the field has; an operation a field does not have reads 0 and writes nothing.
#pragma once

#include "qsvl/context.h"

enum class UiEnvField : BYTE {
    PLInstalled,
    CallSrc,
    OSKind,
    BatchInst,
    PrintLog,
    BiDirect,
    NoPermission,
    PresentUIMode,
    BidiSupport,
    ServerClientMode,
    UserCodeFIX,
    UserCodeGet,
    JBInstalled,
    PropertyType,
    UserCodeDLL,
    TSE,
    Admin,
    BidiFunc,
    FrontFunc,    // u32 zdmFrontFunc
    QualityFunc,  // u16 quality-function word
    Hidden2Func,  // u32 zdmHidden2Func, written from a 16-bit value
};

// Operations of a field.
constexpr BYTE kEnvContextRead = 0x01;   // read through the context's device mode
constexpr BYTE kEnvContextWrite = 0x02;  // write the low byte through the context
constexpr BYTE kEnvDevmode = 0x04;       // read and write in a given device mode
constexpr BYTE kEnvSet0 = 0x08;          // set to 0 through the context
constexpr BYTE kEnvSet1 = 0x10;          // set to 1 through the context
constexpr BYTE kEnvSet2 = 0x20;          // set to 2 through the context (zdmOSKind only)

struct UiEnvFieldRow {
    UiEnvField field;
    WORD itemId;   // the ItemTable row of the field
    WORD offset;   // byte offset from the start of the device mode
    BYTE width;    // 1, 2 or 4 bytes
    BYTE ops;
};
constexpr DWORD kUiEnvFieldCount = 21;
const UiEnvFieldRow* UiGetEnvFieldTable();
const UiEnvFieldRow* UiFindEnvField(UiEnvField field);

// Through the context's current device mode.
DWORD UiEnvRead(const SettingsContext* ctx, UiEnvField field);
BOOL UiEnvWrite(SettingsContext* ctx, UiEnvField field, ULONG_PTR value);
BOOL UiEnvSet(SettingsContext* ctx, UiEnvField field, BYTE constant);
// In a given device mode whose dmSize + dmDriverExtra reach the field.
DWORD UiDevmodeEnvGet(const BYTE* devmode, UiEnvField field);
BOOL UiDevmodeEnvSet(BYTE* devmode, UiEnvField field, ULONG_PTR value);

// dmPrintQuality, zdmDstResolutionW and zdmDstResolutionH of the context.
DWORD UiGetPrintQuality(const SettingsContext* ctx);
DWORD UiGetDstResolutionW(const SettingsContext* ctx);
DWORD UiGetDstResolutionH(const SettingsContext* ctx);
