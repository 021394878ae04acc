// The wide-to-8-bit conversion of names that leave the driver as 8-bit text (document names,
// plug-in directories, escape texts, font names).
#pragma once

#include <platform/winddi.h>
#include <platform/windows.h>

// UTF-16 text (inputBytes bytes) as 8-bit text of the machine's ANSI code page: the number
// of bytes written (never more than inputBytes, so an output of inputBytes bytes always
// suffices); no terminator. Every caller passes mode 0x80.
int GrUnicodeToAnsi(char* out, LPCWSTR in, int inputBytes, BYTE mode);
