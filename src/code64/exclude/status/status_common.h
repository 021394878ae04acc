// Helpers the status handlers share: the session's context, record fields, the
// acceptance rules for values, capability gates, and settings texts as 8-bit text.
#pragma once

#include <platform/wintypes.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "qsvl/context.h"
#include "qsvl/le_bytes.h"
#include "qsvl/settings.h"

// ---- Record fields (little-endian, read and written byte by byte) ----
inline DWORD RecordU32(const BYTE* record, size_t offset) { return LeRead32(record + offset); }
inline void PutRecordU32(BYTE* record, size_t offset, DWORD value) { LeWrite32(record + offset, value); }

// The text of a fixed field of `width` bytes: false when the field holds no terminator
// (a text that does not end inside its field is refused, never read past it).
bool RecordText(const BYTE* record, size_t offset, size_t width, std::string* text);
// Writes text and its terminator into a field of `width` bytes; false (nothing written)
// when the text does not fit with its terminator.
bool PutRecordText(BYTE* record, size_t offset, size_t width, std::string_view text);
// Clears a field of `width` bytes.
void ClearRecordField(BYTE* record, size_t offset, size_t width);

// ---- The session ----
// The context of an open session, or none.
SettingsContext* StatusContext(DWORD session);

// ---- Acceptance rules ----
// The value is one of the setting's model values and the model's conditions do not
// disable it (hidden values pass).
bool StatusIsAcceptedValue(SettingsContext* ctx, WORD setting, DWORD value);
// The value is in the setting's compiled-in value list.
bool StatusIsDomainValue(WORD setting, DWORD value);

// The capability's answer to a query without a buffer (the context's printer handles are
// kept as they were around the query).
LONG StatusCapsAnswer(DWORD session, SettingsContext* ctx, DWORD capsId);
// A capability gate: the answer is neither -1 nor 0.
bool StatusCapsGate(DWORD session, SettingsContext* ctx, DWORD capsId);

// The list a capability answers, one 32-bit element each. Answers 1 with the list
// (empty when the capability answers 0), 0 when the query fails (-1), -1 when the list
// cannot be allocated.
int StatusCapsList(DWORD session, SettingsContext* ctx, DWORD capsId, std::vector<DWORD>* list);

// The numeric range of a setting's model node; false when the node is missing or not
// numeric.
bool StatusNumericRange(SettingsContext* ctx, WORD setting, LONG* low, LONG* high);

// ---- Settings ----
inline DWORD StatusGet(const SettingsContext* ctx, WORD setting) {
    return static_cast<DWORD>(CfgGetItemValue(ctx, setting));
}
inline void StatusPut(SettingsContext* ctx, WORD setting, DWORD value) { CfgSetItemValue(ctx, setting, value); }
// A text setting as 8-bit text (empty for a setting that is not an 8-bit text).
std::string StatusGetText(const SettingsContext* ctx, WORD setting);
// Writes an 8-bit text setting; false (nothing written) when the text does not fit the
// setting with its terminator or the setting holds no 8-bit text.
bool StatusPutText(SettingsContext* ctx, WORD setting, std::string_view text);
// The longest 8-bit text the setting holds (its size less the terminator), 0 when none.
size_t StatusTextCapacity(const SettingsContext* ctx, WORD setting);

// Saves a setting to the printer's settings INI / reads it back from there.
bool StatusSaveToIni(SettingsContext* ctx, WORD setting);
bool StatusReadFromIni(SettingsContext* ctx, WORD setting);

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
