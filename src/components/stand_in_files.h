// Helpers the output stand-ins share: their scripted answers in the registry and the job and
// log files they write. Header-only, so that each stand-in library stays one translation unit.
#pragma once

#include <platform/atomic_file.h>
#include <platform/windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace standin {

// A REG_DWORD value of the key; false when it is missing or of another type.
inline bool ReadDword(HKEY key, const char16_t* name, DWORD* out) {
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return false;
    *out = value;
    return true;
}

// A text value of the key (at most MAX_PATH characters); empty when missing or not a text.
inline std::u16string ReadText(HKEY key, const char16_t* name) {
    WCHAR buffer[MAX_PATH + 1] = {};
    DWORD size = sizeof(buffer) - sizeof(WCHAR);
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    buffer[MAX_PATH] = 0;
    return std::u16string(buffer);
}

inline std::u16string DecimalText(std::uint64_t n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// Creates every folder on the way to the file (existing ones are fine).
inline void CreateParentFolders(const std::u16string& path) {
    for (std::size_t i = 3; i < path.size(); ++i)
        if (path[i] == u'\\' || path[i] == u'/') CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
}

inline bool WriteAll(HANDLE file, const void* bytes, DWORD count) {
    DWORD done = 0;
    return WriteFile(file, bytes, count, &done, nullptr) && done == count;
}

// Rewrites "<job file>.log" with the log's lines through the platform's atomic write, so the
// log is always whole.
inline void SaveLog(const std::u16string& jobPath, const std::string& log) {
    if (jobPath.empty()) return;
    const std::u16string logPath = jobPath + u".log";
    QsvlWriteFileAtomicW(logPath.c_str(), log.data(), static_cast<DWORD>(log.size()));
}

}  // namespace standin
