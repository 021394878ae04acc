// 8-bit INI text held in memory: the image of a whole file, the sections in it, keys
// looked up with a resume offset, and section buffers written in one piece and merged
// into their file. The saved-settings files and the item store read and write keys
// through these.
#pragma once

#include <platform/wintypes.h>

#include <cstdint>
#include <string>
#include <vector>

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
// An index of the keys of the section at `cursor`, built in one pass over it. While it
// lives, StoReadIni8String and StoReadIni8Int on this thread with this cursor find a key
// through it, with the answer and resume offset a scan gives, so that a walk over the
// settings of a section of many unknown keys reads each key once. The image must outlive it.
class StoIni8SectionIndex {
public:
    explicit StoIni8SectionIndex(const char* cursor);
    ~StoIni8SectionIndex();
    StoIni8SectionIndex(const StoIni8SectionIndex&) = delete;
    StoIni8SectionIndex& operator=(const StoIni8SectionIndex&) = delete;

    // The index serving reads of `cursor` on this thread, or null.
    static const StoIni8SectionIndex* For(const char* cursor);
    // The offset of the line holding `key` ('='-free, compared without case) that a scan from
    // `resume` finds, or -1 when no line holds it; -2 when the index cannot tell (a resume
    // offset that is no line start of the section).
    long long Find(const std::string& key, DWORD resume) const;

private:
    struct Key {
        uint32_t offset;  // of the line, from the cursor
        uint32_t length;  // of the key, the text before the line's first '='
        uint32_t next;    // the next line with the same key, plus one; 0 for none
        uint32_t last;    // on a key's first line: its last line, plus one
    };
    const char* cursor_;
    size_t end_ = 0;  // where the section's text ends: a "[" line or the image's end
    std::vector<Key> keys_;
    std::vector<uint32_t> slots_;  // open addressing over keys_, plus one; 0 for empty
    const StoIni8SectionIndex* outer_;
};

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
