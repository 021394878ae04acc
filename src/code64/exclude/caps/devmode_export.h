// Building the device mode that an outside program takes: from the model defaults, from
// the printer's stored device mode, from the session's current settings or merged from the
// caller's device mode (QSVLDrvGetDevmode, QSVLDrvGetDevmodeEx), and the steps of that
// build that the status dispatch uses after a change as well.
#pragma once

#include <platform/wintypes.h>

struct SettingsContext;

// Mode flags of the device-mode export.
constexpr LONG kDevmodeFromDefaults = 0x1;
constexpr LONG kDevmodeFromStored = 0x2;
constexpr LONG kDevmodeCurrent = 0x4;
constexpr LONG kDevmodeMergeCaller = 0x8;
constexpr LONG kDevmodeQueryOptions = 0x10;
constexpr LONG kDevmodeQueryNotification = 0x20;
constexpr LONG kDevmodeInstallPresets = 0x40;

// Clears the user-interface marks and the change flag, applies the macro rules of the
// mode (defaults: no user macro; stored below level 6: the macro's planes) and runs the
// paper-change rules. level: the level the calling export read once.
void ApiPrepareExportedDevmode(SettingsContext* ctx, LONG flags, LONG level);
// zdmShiftDir from its model node, the margin, header/footer, corner, crop and creep
// settings to 0.
void ApiResetMarginItems(SettingsContext* ctx);
// With a user print macro of a stored quality set (32..39) in use, takes that set's four
// plane settings into the current settings.
void ApiApplyMacroPlanes(SettingsContext* ctx);
// Applies the actions of the destination resolution's effective node (with the work
// prompt mark on for the duration).
void ApiApplyResolutionActions(SettingsContext* ctx);
// Merges (the caller's device mode, or the session's own) and validates again, keeping
// the duplex, staple, punch and fold types whose switch is hidden; dmCollate follows the
// sort switch. devmode may be null; devmodeBytes is the number of bytes the caller's
// device mode may be read from (0: trust its own size fields).
void ApiRevalidateFinishing(SettingsContext* ctx, const BYTE* devmode, SIZE_T devmodeBytes = 0);
// The merge of ApiRevalidateFinishing, with the caller's paper width and length kept when
// both are given, and the media type's actions applied again.
void ApiMergeDevmode(SettingsContext* ctx, const BYTE* devmode, SIZE_T devmodeBytes = 0);
// Filters the printer's preset list against the default settings files and adds new
// default files as presets; 1 when the import took something.
LONG ApiApplyInstallPresets(SettingsContext* ctx);
// The device mode rebuilt from the model defaults (mode 1 of the export) on a context of
// the caller's own, copied as an outside program takes it (secrets cleared) into buffer
// (kDevmodeSize bytes). level: the level the calling export read once.
void ApiExportDefaultDevmode(SettingsContext* ctx, LONG level, BYTE* buffer);
