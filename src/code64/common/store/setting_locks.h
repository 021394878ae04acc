// Setting locks (feature module 8): an administrator's locked settings keep their value
// whatever a user or a saved preset asks for. The item hook mirrors the lock states into
// work settings and restores locked values from the lock copy of the device mode; the
// event hook forces the locked values into every preset and quality-set file of the
// printer, keeping each file's own value under "<field>Lock" until the lock is released.
#pragma once

#include "qsvl/context.h"

// Item code the item store sends after loading the lock settings; lock ids of the
// lock-item map.
constexpr WORD kCodeLockRefresh = 312;
constexpr WORD kFirstLockId = 10000;
constexpr WORD kLastLockId = 11976;

// Module 8's hooks: the item hook answers 312 and, with the lock-defaults bit set, the lock
// ids; the event hook answers events 59 (preset files) and 60 (quality-set files).
LONG StoLockItemHook(SettingsContext* ctx, WORD code, void* data);
LONG StoLockEventHook(SettingsContext* ctx, LONG event, void* param, void* data);

// Copies the stored values of the lockable settings into wdmLock001Info ... wdmLock008Info.
void StoMirrorLockStates(SettingsContext* ctx);
// Puts the lock copy's value of the setting a lock id maps to into the current settings;
// 0 for an id the map does not hold.
LONG StoRestoreLockedValue(SettingsContext* ctx, WORD lockId);

// Forces (or releases) the locked settings in every preset file; 1.
LONG StoWriteLockSections(SettingsContext* ctx);
// Forces (or releases) the locked resolution in every quality-set file: zdmDstResolutionBoth
// when every file has it, else zdmDstResolutionW and zdmDstResolutionH; the walk's answer.
LONG StoWriteResolutionLocks(SettingsContext* ctx);
// One setting over the first fileCount files of a list ("PresetList%d" or, with quality
// set, "QualityList%d") named in the printer's section of the settings INI; 1. The
// resolution form answers 0, changing nothing, when a file lacks zdmDstResolutionBoth.
LONG StoSyncLockEntries(SettingsContext* ctx, WORD itemId, BOOL locked, LONG fileCount, BOOL quality);
LONG StoSyncResolutionLockEntries(SettingsContext* ctx, WORD itemId, BOOL locked, LONG fileCount);
