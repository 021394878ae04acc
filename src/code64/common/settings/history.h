// Settings history: three saved copies of the device-mode buffer with their change-flag
// words, and snapshots of the whole ItemTable. The default section and the preset list
// of the settings INI need the store: see store/default_section.h and store/presets.h.
#pragma once

#include "qsvl/context.h"

// Shifts the slots down (slot 2 takes slot 1, slot 1 takes slot 0) and copies the current
// device-mode buffer and change-flag word into slot 0; dispatches event 26.
void CfgPushDevmodeHistory(SettingsContext* ctx);
// With restore: slot 0 becomes the current device mode and change-flag word, the dirty word
// and every row's change state become 0 (event 27). Without: a remembered font table is
// freed. Then slot 0 takes slot 1 and slot 1 takes slot 2; slot 2 keeps its content.
void CfgPopDevmodeHistory(SettingsContext* ctx, BOOL restore);

// Pushes the device mode on its history for the length of a scope and pops it with restore,
// so that a multi-step operation leaves the settings as they were.
class CfgDevmodeHistoryScope {
public:
    explicit CfgDevmodeHistoryScope(SettingsContext* ctx) : ctx_(ctx) { CfgPushDevmodeHistory(ctx_); }
    ~CfgDevmodeHistoryScope() { CfgPopDevmodeHistory(ctx_, TRUE); }
    CfgDevmodeHistoryScope(const CfgDevmodeHistoryScope&) = delete;
    CfgDevmodeHistoryScope& operator=(const CfgDevmodeHistoryScope&) = delete;

private:
    SettingsContext* ctx_;
};

// A copy of the context's ItemTable rows (state words included; side records shared),
// or none without memory. A snapshot whose rows found no memory holds none.
ItemTable* CfgSnapshotItemTable(SettingsContext* ctx);
// Writes the snapshot's rows back and frees the snapshot; none does nothing.
void CfgRestoreItemTable(SettingsContext* ctx, ItemTable* snapshot);

// Remembers the font table a caller detached from the current device mode (the history
// hands it back or frees it); replaces and frees one remembered before. A reference of 0
// counts too: the device mode had no table, and a restore drops the replacing one.
void CfgRememberFontTable(SettingsContext* ctx, DWORD ref, DWORD count);
