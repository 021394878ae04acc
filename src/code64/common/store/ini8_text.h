// 8-bit INI text held in memory: the image of a whole file, the sections in it, keys
// looked up with a resume offset, and section buffers written in one piece and merged
// into their file. The saved-settings files and the item store read and write keys
// through these.
#pragma once

#include <platform/wintypes.h>

#include <string>

struct SettingsContext;

// The whole file as read, followed by one zero byte (std::string keeps it). False for a
// path without a drive letter, a file that cannot be opened or read, or one larger than
// limit bytes. A missing file is created empty and reads as empty.
BOOL StoLoadIni8File(LPCWSTR path, std::string& image, DWORD limit);
// The first line after the header line "[section]" (compared without case), or null.
const char* StoFindIni8Section(LPCWSTR section, const char* image);

// Looks `key` up in the section whose lines begin at `cursor` (up to the next "[" line
// or the end); the value (or the default) goes into out, at most capacity - 1
// characters. Answers the length delivered. `resume` is the offset to start from.
DWORD StoReadIni8String(LPCWSTR key, LPCWSTR defaultText, WCHAR* out, DWORD capacity, const char* cursor,
                        DWORD* resume);
// Appends "key=value" CR LF to buffer at *used; false, buffer unchanged, when it does
// not fit into capacity bytes (a terminator is kept behind the text).
BOOL StoAppendIni8Key(DWORD* used, LPCWSTR key, LPCWSTR value, char* buffer, DWORD capacity);
// A key read as an integer (at most 10 characters); defaultValue when absent or empty.
LONG StoReadIni8Int(LPCWSTR key, LONG defaultValue, const char* cursor, DWORD* resume);
// Appends "[section]" CR LF; false, buffer unchanged, when it does not fit.
BOOL StoBeginIni8Section(DWORD* used, LPCWSTR section, char* buffer, DWORD capacity);
// Replaces the first copy of the section in the file with the buffer's text, written
// first, the file's other bytes after it in their order. The file is replaced atomically;
// a failed write sets the context's last error to the system error and answers false,
// the old file left whole.
BOOL StoMergeIni8Section(SettingsContext* ctx, LPCWSTR path, LPCWSTR section, const char* buffer, DWORD used);
