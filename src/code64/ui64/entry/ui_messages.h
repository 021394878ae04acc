// The user interface's resource modules, decorated resource strings, message boxes, the
// wait dialog, the system-error box and the language lookups.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// A message-box request. The box's text is the leading text, the message string (with its
// insert) and the trailing text; the caption is a string, or the printer name for id 0.
struct MessageRequest {
    WORD messageId;
    WORD captionId;      // 0: the printer name
    WORD styleA;         // MessageBoxW style: styleA | styleB
    WORD styleB;
    LPCWSTR leading;     // or null
    SHORT insertKind;    // 1 one string, 2 numbers
    WORD count;          // numbers of kind 2 (1-8; others pass only the first)
    const void* insert;  // a string (kind 1) or WORD numbers (kind 2), or null
    LPCWSTR trailing;    // or null
};
constexpr SHORT kInsertString = 1;
constexpr SHORT kInsertNumbers = 2;

// Characters of a loaded message string and of a loaded caption, terminator included.
constexpr int kMessageTextChars = 1024;
constexpr int kCaptionChars = 261;

// The string module's text, decorated (empty when the module or the string is missing).
int UiLoadDecoratedString(SettingsContext* ctx, UINT id, WCHAR* buffer, int capacity);
// Decorates a loaded string in place (at most capacity - 1 characters).
void UiDecorateString(SettingsContext* ctx, UINT id, WCHAR* buffer, int capacity);
// The bitmap module, loaded at first use; a failed load is tried again at the next call.
HMODULE UiLoadBitmapModule(SettingsContext* ctx);

// MessageBoxW's answer, or 0 when the request is refused or memory fails.
int UiMessageBox(SettingsContext* ctx, const MessageRequest* request, HWND owner);
// Warning box with OK; with OK and Cancel; with one string insert; with given styles. A null
// owner is the active window.
int UiMessageBoxId(SettingsContext* ctx, HWND owner, UINT id);
int UiMessageBoxOkCancel(SettingsContext* ctx, HWND owner, UINT id);
int UiMessageBoxInsert(SettingsContext* ctx, HWND owner, UINT id, LPCWSTR insert);
int UiMessageBoxStyle(SettingsContext* ctx, HWND owner, UINT id, WORD styleA, WORD styleB);

// A modeless wait dialog (template 4006) showing the string in item 5005; null when it
// cannot be made. UiCloseWaitDialog destroys it.
HWND UiShowWaitDialog(SettingsContext* ctx, void* ignored, UINT id);
BOOL UiCloseWaitDialog(void* ignored, HWND dialog);
// The system's text of an error code in a warning box captioned with the printer name; 1.
int UiShowSystemError(SettingsContext* ctx, DWORD code, HWND owner);

// The file name without folder that tells the installed driver's language (its help file,
// else its driver file) into the buffer; 0 when it cannot be read or when driverName (null:
// the printer's driver) is not the printer's driver.
BOOL UiGetDriverFileName(LPCWSTR driverName, WCHAR* buffer, DWORD capacity, SettingsContext* ctx);
// The display-language id and code of the installed driver: the two letters before the
// extension of its help file name (of its driver file when it has no help file); 1 and "us"
// when unreadable or not a language.
WORD UiGetDriverFileLanguage(SettingsContext* ctx);
LPCWSTR UiGetDriverFileLanguageCode(SettingsContext* ctx);
// The display-language id of the user's locale, or 0xFFFF when the table has none.
WORD UiGetUserLanguageIndex();
// The Windows primary language id of a display-language id.
WORD UiFindLanguageIndex(WORD languageId);
