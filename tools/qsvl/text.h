// UTF-8 <-> UTF-16 for the host's own output and arguments.
#pragma once

#include <string>

std::string ToUtf8(const char16_t* text);
std::u16string FromUtf8(const std::string& text);

// The system's text of an error code and its number, as "There is not enough space on the
// disk (error 112)"; "error N" alone when the system has no text for it.
std::string ErrorText(unsigned long error);

// Why OpenPrinterW refused printer NAME, from the error it left: "no printer named 'NAME'" for
// a printer that is not there, else that its record cannot be read and the system's reason.
std::string PrinterOpenFailure(const std::string& printerName);

// A text as the host shows it on one line: a control character as \r, \n, \t or \xHH and a
// backslash as \\, so that a value can neither start a line of its own nor pass for an
// escape.
std::string Escaped(const std::string& text);

// A value as the host's messages show it: its control characters escaped as Escaped
// escapes them (a backslash stays as it is), and at most 60 characters, a longer one cut
// there and marked with "…" (a cut never splits a UTF-8 sequence).
std::string Clipped(const std::string& text);
// A text of a file or a name as the host's messages show it whole: its control characters
// escaped as Clipped escapes them, so that no byte of it moves the cursor or fakes a line.
std::string ShownText(const std::string& text);

// Why a text cannot be kept in the settings INI files, 8-bit text in the system's code page:
// "WHAT holds a character (U+XXXX) that ... cannot hold" for the first character the code
// page lacks (written as '?', it would be another text); empty when every one has a place.
std::string TextOutsideCodePage(const std::u16string& text, const std::string& what);
