// Test support: UTF-16 text and files inside the machine root (see root_files.h).
#include "root_files.h"

#include <platform/control.h>
#include <platform/windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>

// Converts test text between UTF-8 and UTF-16 and reads and writes whole files by Windows path.
// Each conversion calls the platform twice, first for the length and then to fill a string of that
// size; a length of zero gives an empty string. File access goes through HostPathOf, where an
// empty result means the path has no host file.
std::u16string U16(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(n > 0 ? n : 0), u'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string U8(std::u16string_view utf16) {
    if (utf16.empty()) return {};
    // The length counts bytes, not characters: u"é" is one unit and gives 2.
    const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string HostPathOf(std::u16string_view windowsPath) { return PlatHostPath(windowsPath).value_or(std::string()); }

bool WriteRootFile(std::u16string_view windowsPath, std::string_view bytes) {
    const std::string host = HostPathOf(windowsPath);
    if (host.empty()) return false;
    // With the error argument a failure doesn't throw; it shows when the file can't be opened.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(host).parent_path(), error);
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::optional<std::string> ReadRootFile(std::u16string_view windowsPath) {
    const std::string host = HostPathOf(windowsPath);
    std::ifstream in(host, std::ios::binary);
    if (host.empty() || !in) return std::nullopt;
    std::ostringstream content;
    // An empty file still gives an empty string, distinct from nullopt.
    content << in.rdbuf();
    return content.str();
}
