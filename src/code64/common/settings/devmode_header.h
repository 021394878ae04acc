// The device-mode buffer of a context: its layout, the accessors of its parts, the
// private header and the three header checks that decide whether a device mode is this
// driver's own.
#pragma once

#include "qsvl/context.h"
#include "qsvl/settings.h"

// Offsets of the private header, counted from the buffer start.
constexpr DWORD kDmProductSignature = 220;      // "QSVL", no terminator of its own
constexpr DWORD kDmJobBinder = 224;             // zdmJobBinder
constexpr DWORD kDmIniFileName = 228;           // 16 ANSI characters
constexpr DWORD kDmCdcVersion = 244;            // 16 ANSI characters
constexpr DWORD kDmQpjlVersion = 260;           // 16 ANSI characters
constexpr DWORD kDmVcomMark = 276;              // 8 ANSI characters
constexpr DWORD kDmVcomVersion = 284;           // byte
constexpr DWORD kDmVcomMember = 285;            // 32 bytes
constexpr DWORD kDmVcomCaps = 317;              // 32 bytes
constexpr DWORD kDmPrivateSignature = 349;      // 32-bit, "priv"
constexpr DWORD kDmPrivateSize = 353;           // 32-bit, 1016
constexpr DWORD kDmPrivateVersion = 357;        // 32-bit, major * 100 + minor
constexpr DWORD kDmSection1Offset = 361;        // 16-bit
constexpr DWORD kDmSection2Offset = 363;        // 16-bit
constexpr DWORD kDmSection3Offset = 365;        // 16-bit
constexpr DWORD kDmMachineId = 368;             // byte, zdmMachineID
constexpr DWORD kDmDriverType = 811;            // byte, zdmDriverType
constexpr DWORD kDmStatusBytes = 1218;          // ItemIds 705-722

// Open modes of a context (the low byte of its creation flags).
constexpr WORD kOpenModeDefault = 0;
constexpr WORD kOpenModeRefresh = 1;
constexpr WORD kOpenModeFullCheck = 3;

// Makes a device mode the context's current one for a scope, so that item access reads and
// writes it through the context's descriptors; the previous buffer comes back at its end.
class CfgDevmodeScope {
public:
    CfgDevmodeScope(SettingsContext* ctx, BYTE* devmode) : ctx_(ctx), saved_(ctx->devmode) { ctx->devmode = devmode; }
    ~CfgDevmodeScope() { ctx_->devmode = saved_; }
    CfgDevmodeScope(const CfgDevmodeScope&) = delete;
    CfgDevmodeScope& operator=(const CfgDevmodeScope&) = delete;

private:
    SettingsContext* ctx_;
    BYTE* saved_;
};

// Accessors of the device-mode buffer.
BYTE* CfgGetDevmode(const SettingsContext* ctx);
BYTE* CfgGetPrivateDevmode(const SettingsContext* ctx);
BYTE* CfgGetSection2(const SettingsContext* ctx);
BYTE* CfgGetSection3(const SettingsContext* ctx);

// Header writes: the whole header, or only the three section offsets. A null device
// mode is ignored.
void CfgWriteDevmodeHeader(BYTE* devmode, SettingsContext* ctx);
void CfgSetAreaOffsets(BYTE* devmode);
void CfgFillHeaderTexts(SettingsContext* ctx);

// Header checks against the compiled-in ModelRecord: 1 accept, 0 reject. The device
// mode begins with a 220-byte public part followed by at least 1016 private bytes.
BOOL CfgCheckDevmodeHeaderAnyVersion(const BYTE* devmode);
BOOL CfgIsOwnModelDevmode(const BYTE* devmode);

// Flags of the latest CfgApplyDevmode on the context (0 without one).
DWORD CfgGetApplyFlags(const SettingsContext* ctx);
