// Helpers every status handler shares: record fields, the session's context and the
// handler prologues, the structure-version rule, the acceptance rules for values, the
// function-switch pattern, capability calls, settings and their texts.
#pragma once

#include <platform/wintypes.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "qsvl/context.h"
#include "qsvl/le_bytes.h"
#include "qsvl/settings.h"
#include "status/status_records.h"

// ---- Record fields (little-endian, read and written byte by byte, never by casting) ----
inline DWORD RecordU32(const BYTE* record, size_t offset) { return LeRead32(record + offset); }
inline LONG RecordI32(const BYTE* record, size_t offset) { return static_cast<LONG>(LeRead32(record + offset)); }
inline LONG RecordI16(const BYTE* record, size_t offset) { return static_cast<SHORT>(LeRead16(record + offset)); }
inline void PutRecordU32(BYTE* record, size_t offset, DWORD value) { LeWrite32(record + offset, value); }
inline void PutRecordU16(BYTE* record, size_t offset, LONG value) {
    LeWrite16(record + offset, static_cast<WORD>(value));
}

// The text of a fixed field of `width` bytes: false when the field holds no terminator
// (a text that does not end inside its field is refused, never read past it).
bool RecordText(const BYTE* record, size_t offset, size_t width, std::string* text);
// Writes text and its terminator into a field of `width` bytes; false (nothing written)
// when the text does not fit with its terminator.
bool PutRecordText(BYTE* record, size_t offset, size_t width, std::string_view text);
// Copies an 8-bit text into a field of `width` bytes, cut to width - 1 and terminated.
void PutRecordTextCut(BYTE* record, size_t offset, size_t width, const char* text);
// Length of a text field of `width` bytes, never reading past it (width when unterminated).
size_t RecordTextLength(const BYTE* record, size_t offset, size_t width);
// Clears a field of `width` bytes.
void ClearRecordField(BYTE* record, size_t offset, size_t width);

// ---- The session and the handler prologues ----
// The context of an open session, or none.
SettingsContext* StatusContext(DWORD session);
// SET and VERIFY: the session's context, null when it or the record is missing.
SettingsContext* StatusChangeContext(DWORD session, const BYTE* record);
// GET of a versioned item: the session's context and the version served with its record
// size; 0 when the context is missing or (last error 6) the level does not reach it.
DWORD StatusBeginGet(DWORD session, DWORD id, DWORD version, SettingsContext** ctx, DWORD* size);

// ---- Structure versions (the catalogue's version table, status_handlers.h) ----
// The item's newest structure version (1 for items outside the version table).
DWORD StatusNewestVersion(DWORD id);
// SET: the version served for the record's version word at the level; 0 when the level
// does not reach it (refuse without a code).
DWORD StatusRecordSetVersion(DWORD id, const BYTE* record, LONG level);
// GET: the version served (0 asks for the newest), its record size into *size; 0 after
// storing last error 6 when the level does not reach it.
DWORD StatusRecordGetVersion(DWORD session, DWORD id, DWORD requested, LONG level, DWORD* size);

// ---- Acceptance rules ----
// The value is one of the setting's model values and the model's conditions do not
// disable it (hidden values pass).
bool StatusIsAcceptedValue(SettingsContext* ctx, WORD setting, DWORD value);
// The value is in the setting's compiled-in value list.
bool StatusIsDomainValue(WORD setting, DWORD value);

// ---- Function switch ----
// The function switch of a status id, 0 when none.
WORD StatusSwitchOf(DWORD id);
// The switch pattern's first step: a switch word (kSwitchOffset) of 0 turns the switch
// off; true then.
bool StatusSwitchedOff(SettingsContext* ctx, const BYTE* record, WORD switchSetting);

// ---- Capabilities ----
// Through the export, as an outside program asks (the gate of the capability row, the
// level and the terminal-server rule apply; the context's printer handles are kept as
// they were around the query):
// The capability's answer to a query without a buffer.
LONG StatusCapsAnswer(DWORD session, DWORD capsId);
// A capability gate: the answer is neither -1 nor 0.
bool StatusCapsGate(DWORD session, DWORD capsId);
// The list a capability answers, one 32-bit element each. Answers 1 with the list
// (empty when the capability answers 0), 0 when the query fails (-1), -1 when the list
// cannot be allocated.
int StatusCapsList(DWORD session, DWORD capsId, std::vector<DWORD>* list);
// Straight to the capability's handler on the context (no gate), buffer may be null:
LONG StatusCapsDirect(SettingsContext* ctx, DWORD capsId, BYTE* buffer);
// A list capability's 32-bit elements from its handler; false when the handler fails or
// memory runs out (last error 100 is then the caller's to store).
bool StatusCapsDirectList(SettingsContext* ctx, DWORD capsId, std::vector<DWORD>* out);

// The numeric range of a setting's model node; false when the node is missing or not
// numeric.
bool StatusNumericRange(SettingsContext* ctx, WORD setting, LONG* low, LONG* high);

// ---- Settings ----
// A setting's value as a code or flag (unsigned) ...
inline DWORD StatusGet(const SettingsContext* ctx, WORD setting) {
    return static_cast<DWORD>(CfgGetItemValue(ctx, setting));
}
inline void StatusPut(SettingsContext* ctx, WORD setting, DWORD value) { CfgSetItemValue(ctx, setting, value); }
// ... or as a number that may be negative.
inline LONG StatusGetSigned(const SettingsContext* ctx, WORD setting) {
    return static_cast<LONG>(CfgGetItemValue(ctx, setting));
}
inline void StatusPutSigned(SettingsContext* ctx, WORD setting, LONG value) {
    CfgSetItemValue(ctx, setting, static_cast<ULONG_PTR>(value));
}
// Applies the model's actions of every node of the setting, in the image's node order.
void StatusApplyItemActions(SettingsContext* ctx, WORD setting);
// A text setting as 8-bit text (empty for a setting that is not an 8-bit text).
std::string StatusGetText(const SettingsContext* ctx, WORD setting);
// Writes an 8-bit text setting; false (nothing written) when the text does not fit the
// setting with its terminator or the setting holds no 8-bit text.
bool StatusPutText(SettingsContext* ctx, WORD setting, std::string_view text);
// The longest 8-bit text the setting holds (its size less the terminator), 0 when none.
size_t StatusTextCapacity(const SettingsContext* ctx, WORD setting);
// A wide text setting from and to 8-bit fields of the system code page: the put takes at
// most `length` bytes of the field; the get fills a field of `width` bytes, cut and
// terminated; the compare says whether the setting's text equals `length` bytes.
void StatusPutWideText(SettingsContext* ctx, WORD setting, const BYTE* field, size_t length);
void StatusGetWideText(SettingsContext* ctx, WORD setting, BYTE* record, size_t offset, size_t width);
bool StatusWideTextEquals(SettingsContext* ctx, WORD setting, const BYTE* field, size_t length);

// Saves a setting to the printer's settings INI / reads it back from there.
bool StatusSaveToIni(SettingsContext* ctx, WORD setting);
bool StatusReadFromIni(SettingsContext* ctx, WORD setting);

// 0.1 mm margins and 1200-dpi dots.
DWORD StatusMarginToDots(LONG tenthMm);
DWORD StatusDotsToMargin(LONG dots);

// ---- Texts ----
// Every character is a decimal digit (an empty text passes).
bool IsDigits(std::string_view text);

enum class TextCheck { Ok, BadChars, Refused };
// An authentication user name (kind 1) or password (kind 2): every character passes the
// settings core's name test of its kind and is no double-byte lead byte, nor a control
// byte or a double quote (the text enters PJL lines) -> BadChars; longer than `longest`
// characters -> Refused.
TextCheck CheckAuthenticationText(std::string_view text, int kind, size_t longest);
// A network key field of `width` bytes: printable characters 32..126 other than the
// double quote (else BadChars), ending within 32 characters (else Refused); the key into
// *key.
TextCheck CheckNetworkKey(const BYTE* field, size_t width, std::string* key);
