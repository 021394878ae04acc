// Small helpers the paper, layout, finishing, colour, file and driver-information
// handlers share: record fields, setting access on the session's context, the structure
// version rule, the function-switch pattern and capability calls.
#pragma once

#include <platform/wintypes.h>

#include <cstddef>
#include <vector>

#include "api/api_checks.h"
#include "api/api_frame.h"
#include "qsvl/context.h"
#include "qsvl/le_bytes.h"
#include "qsvl/settings.h"

namespace statusb {

// ---- Record fields (little-endian, never read by casting) ----
inline DWORD U32(const BYTE* r, size_t off) { return LeRead32(r + off); }
inline LONG I32(const BYTE* r, size_t off) { return static_cast<LONG>(LeRead32(r + off)); }
inline LONG I16(const BYTE* r, size_t off) { return static_cast<SHORT>(LeRead16(r + off)); }
inline void Put32(BYTE* r, size_t off, DWORD v) { LeWrite32(r + off, v); }
inline void Put16(BYTE* r, size_t off, LONG v) { LeWrite16(r + off, static_cast<WORD>(v)); }
// Length of a text field of n bytes, never reading past it.
size_t FieldLength(const BYTE* r, size_t off, size_t n);
// Copies an 8-bit text into a field of n bytes, cut to n - 1 and terminated.
void PutText(BYTE* r, size_t off, size_t n, const char* text);

// ---- Settings of the session's context ----
inline LONG Get(SettingsContext* ctx, WORD item) { return static_cast<LONG>(CfgGetItemValue(ctx, item)); }
inline void Set(SettingsContext* ctx, WORD item, LONG v) { CfgSetItemValue(ctx, item, static_cast<ULONG_PTR>(v)); }
// An accepted value: one of the setting's values that the model's conditions do not disable.
bool Accepted(SettingsContext* ctx, WORD item, LONG v);
// Text settings from and to 8-bit fields of the system code page: SetText takes at most
// len bytes of the field; GetText fills a field of n bytes, cut and terminated.
void SetText(SettingsContext* ctx, WORD item, const BYTE* field, size_t len);
void GetText(SettingsContext* ctx, WORD item, BYTE* r, size_t off, size_t n);
// Whether the text of a setting equals len bytes of a field.
bool TextEquals(SettingsContext* ctx, WORD item, const BYTE* field, size_t len);
// Applies the model's actions of every node of the setting, in the image's node order.
void ApplyItemActions(SettingsContext* ctx, WORD item);

// ---- Structure versions (the catalogue's version table, status_handlers.h) ----
// The item's newest structure version (1 for items outside the version table).
DWORD NewestVersion(DWORD id);
// SET: the version served for the record's version word at the level; 0 when the level
// does not reach it (refuse without a code).
DWORD SetVersion(DWORD id, const BYTE* record, LONG level);
// GET: the version served (0 asks for the newest), its record size into *size; 0 after
// storing last error 6 when the level does not reach it.
DWORD GetVersion(DWORD session, DWORD id, DWORD requested, LONG level, DWORD* size);

// ---- Handler prologues ----
// SET and VERIFY: the session's context, null when it or the record is missing.
SettingsContext* ChangeContext(DWORD session, const BYTE* record);
// GET of a versioned item: the session's context and the version served with its record
// size; 0 when the context is missing or (last error 6) the level does not reach it.
DWORD BeginGet(DWORD session, DWORD id, DWORD version, SettingsContext** ctx, DWORD* size);

// ---- Function switch ----
// The function switch of a status id, 0 when none.
WORD SwitchOf(DWORD id);
constexpr size_t kSwitchWord = 28;
// The switch pattern's first step: a switch word of 0 turns the switch off; true then.
bool SwitchedOff(SettingsContext* ctx, const BYTE* record, WORD switchItem);

// ---- Capabilities ----
// A capability gate: the capability's query answers neither -1 nor 0.
bool CapsOffered(DWORD session, DWORD capsId);
// The capability's handler called directly on the context (no gate), buffer may be null.
LONG CapsDirect(SettingsContext* ctx, DWORD capsId, BYTE* buffer);
// A list capability's 32-bit elements, called directly; false when the handler fails or
// memory runs out (last error 100 is then the caller's to store).
bool CapsValues(SettingsContext* ctx, DWORD capsId, std::vector<DWORD>* out);

// 0.1 mm margins and 1200-dpi dots.
DWORD MarginToDots(LONG tenthMm);
DWORD DotsToMargin(LONG dots);

}  // namespace statusb
