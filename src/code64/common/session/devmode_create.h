// Creation of a context's device-mode buffer from the printer's stored device mode or
// from the model's defaults, and the per-field rule walk over it.
#pragma once

#include <functional>

#include "settings/devmode_header.h"

// Modes of the per-field rule walk.
constexpr LONG kPerFieldDefaults = 1;
constexpr LONG kPerFieldAfterMerge = 2;

// A new zero-based device-mode buffer for the context (open modes 0-3), filled from the
// printer's stored device mode or from the model; none when out of memory. The context's
// current buffer is left as it was.
BYTE* CfgCreateDevmode(SettingsContext* ctx, WORD openMode);

// Defaults of the context's current buffer: the reset the context carries (a driver
// library's own, see CfgUseResetHook), else the settings core's own.
void CfgResetToDefaults(SettingsContext* ctx);
// The settings core's own reset: the model's defaults (settings a set lock holds keep their
// values), the driver version text, the public fields, the per-field rules, the derived
// fields and header texts, the status bytes (the companions cleared) and the languages of
// the help file's name.
void CfgResetToCoreDefaults(SettingsContext* ctx);
// A driver library's reset to defaults. It must not call CfgResetToDefaults (it would run
// itself again); it builds on the pieces below.
using CfgResetHook = void (*)(SettingsContext* ctx);
// Every context this copy of the library creates from now on carries that reset (none: the
// core's own). A driver library whose reset differs gives it once, before its first context;
// each driver library holds its own copy of the settings library, so the others keep theirs.
void CfgUseResetHook(CfgResetHook hook);
CfgResetHook CfgGetResetHook();
void CfgLoadModelDefaults(SettingsContext* ctx);
// The header and every setting's model value (the preset number as its preset slot), except
// the settings `leave` keeps; the first step of both model-default fills.
void CfgWriteModelValues(SettingsContext* ctx, const std::function<bool(WORD id)>& leave);
// 1 when a set lock keeps the setting out of the model's defaults (the paper source, media,
// n-up kind, duplex, print method, resolution and colour locks); the caller tests whether
// the locks are enabled at all.
BOOL CfgIsHeldByLock(const SettingsContext* ctx, WORD id);
// The last steps of the model defaults: the default font of the header/footer and copy-protect
// texts, the authentication character sets, the driver id and the ANSI character set.
void CfgSetDefaultFontsAndIds(SettingsContext* ctx);
void CfgResetWorkDefaults(SettingsContext* ctx);
void CfgSetDriverVersionText(SettingsContext* ctx);
void CfgCompletePrivateDefaults(SettingsContext* ctx);

// The printer's stored device mode over the context's device mode when it passes the
// full header check and has the context's sizes. 1 when taken.
BOOL CfgTakePrinterDevmode(SettingsContext* ctx);

// The walk over the private fields 35-696: the model's validation, then the per-field
// rule of each item the model does not govern. Mode 1 while defaults are built, 2 after
// a merge.
void CfgApplyPerFieldRules(BYTE* devmode, SettingsContext* ctx, LONG mode);
void CfgRunPerFieldRules(BYTE* devmode, SettingsContext* ctx, LONG mode);

// Status bytes of a new device mode, in the order the creation writes them.
void CfgSetEnvironmentFlags(SettingsContext* ctx);
// zdmDriverID (684) from the key "DriverID" of the driver's section in the model INI.
void CfgLoadDriverId(SettingsContext* ctx);
