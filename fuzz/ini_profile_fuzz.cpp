// Fuzz target for the INI profile functions over an arbitrary settings file: the first byte
// picks the ANSI code page (1252 or the double-byte 932) and the answer buffer size, the rest
// is the file (8-bit, UTF-8 or UTF-16 with its byte-order mark). Every section and key found
// is read back the ways the driver reads them, then one value is written and must read back.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <platform/control.h>
#include <platform/windows.h>

namespace {

constexpr const char16_t* kFile = u"C:\\Windows\\fuzz.ini";
constexpr size_t kMaxNames = 4;  // sections, and keys per section, read back: every call reads the file
constexpr DWORD kBufferSizes[] = {1, 2, 3, 7, 64, 4096};

// The names of a double-terminated list.
std::vector<std::u16string> Names(const std::u16string& buffer, DWORD length) {
    std::vector<std::u16string> names;
    for (size_t at = 0; at < length && names.size() < kMaxNames;) {
        std::u16string name(buffer.c_str() + at);
        at += name.size() + 1;
        names.push_back(std::move(name));
    }
    return names;
}

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 65536) return 0;
    static const std::string host = PlatHostPath(kFile).value_or(std::string());
    if (host.empty()) return 0;
    PlatSetAnsiCodePage((data[0] & 1) != 0 ? 932 : 1252);
    const DWORD small = kBufferSizes[(data[0] >> 1) % std::size(kBufferSizes)];
    {
        std::ofstream out(host, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }

    static std::u16string buffer(65536, u'\0');
    const DWORD big = static_cast<DWORD>(buffer.size());
    const DWORD sectionList = GetPrivateProfileSectionNamesW(buffer.data(), big, kFile);
    Check(sectionList < big);
    const std::vector<std::u16string> sections = Names(buffer, sectionList);
    for (const std::u16string& section : sections) {
        const DWORD keyList = GetPrivateProfileStringW(section.c_str(), nullptr, u"", buffer.data(), big, kFile);
        const std::vector<std::u16string> keys = Names(buffer, keyList);
        for (const std::u16string& key : keys) {
            const DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), u"none", buffer.data(), small, kFile);
            Check(n < small && buffer[n] == 0);
        }
        if (!keys.empty()) GetPrivateProfileIntW(section.c_str(), keys.front().c_str(), -1, kFile);
        // A whole list answers its length without the final terminator, a cut one size - 2.
        const DWORD n = GetPrivateProfileSectionW(section.c_str(), buffer.data(), small, kFile);
        Check(n < small && buffer[n] == 0);
    }

    // A written value reads back, whatever the file held, through names given with blanks.
    if (WritePrivateProfileStringW(u" Fuzz Section ", u"\tFuzz Key ", u"written", kFile)) {
        const DWORD n = GetPrivateProfileStringW(u"fuzz section", u"FUZZ KEY", u"", buffer.data(), big, kFile);
        Check(std::u16string(buffer.data(), n) == u"written");
    }
    return 0;
}
