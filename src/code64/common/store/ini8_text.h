// Keys of 8-bit INI text held in memory: looking a key up in a section image and
// appending a key line to a section buffer. To be completed with the saved-settings
// files, which own the images and buffers; the item store reads and writes its keys
// through these two.
#pragma once

#include <platform/wintypes.h>

// Looks `key` up in the section whose lines begin at `cursor` (up to the next "[" line
// or the end); the value (or the default) goes into out, at most capacity - 1
// characters. Answers the length delivered. `resume` is the offset to start from.
DWORD StoReadIni8String(LPCWSTR key, LPCWSTR defaultText, WCHAR* out, DWORD capacity, const char* cursor,
                        DWORD* resume);
// Appends "key=value" CR LF to buffer at *used; false, buffer unchanged, when it does
// not fit into capacity bytes (a terminator is kept behind the text).
BOOL StoAppendIni8Key(DWORD* used, LPCWSTR key, LPCWSTR value, char* buffer, DWORD capacity);
