// Helpers the output stand-ins share: their scripted answers in the registry and the job and
// log files they write. Header-only, so that each stand-in library stays one translation unit.
#pragma once

#include <platform/atomic_file.h>
#include <platform/registry_values.h>
#include <platform/windows.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// A REG_DWORD value of a script key under HKLM; false when the key or value is missing.
inline bool ScriptDword(const char16_t* scriptKey, const std::u16string& name, DWORD* out) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, scriptKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    const bool got = ReadDword(key, name.c_str(), out);
    RegCloseKey(key);
    return got;
}

inline DWORD ScriptDwordOr(const char16_t* scriptKey, const std::u16string& name, DWORD fallback) {
    DWORD value = fallback;
    return ScriptDword(scriptKey, name, &value) ? value : fallback;
}

// The number of lines "Calls" keeps.
constexpr std::size_t kMostCallLines = 500;

// Adds a line to the script key's "Calls" text (the oldest lines go beyond kMostCallLines; the
// key is created when missing) and records how much is "Outstanding". Every call of a stand-in
// is logged, so the log is kept in the process and reaches the hive when someone could read it
// (QsvlRegAppendLogW): a reader in this process at once, another process once this one starts
// it or ends.
inline void AppendCall(const char16_t* scriptKey, const std::string& line, DWORD outstanding) {
    // The log keeps the latest calls only: an installed printer calls its components on every
    // sheet and job, and a log without bound would grow the registry for good.
    const std::u16string text(line.begin(), line.end());
    const QsvlRegValue values[] = {
        {u"Outstanding", REG_DWORD, reinterpret_cast<const BYTE*>(&outstanding), sizeof outstanding},
    };
    QsvlRegAppendLogW(HKEY_LOCAL_MACHINE, scriptKey, u"Calls", text.c_str(), static_cast<DWORD>(kMostCallLines),
                      values, 1);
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

// The process of a file name that a stand-in gave a job of that process:
// <prefix><digits>.HOST<process id>.SPL, or its log <...>.SPL.log (letters in any case); else 0.
inline DWORD ProcessOfJobName(std::u16string_view name, std::u16string_view prefix) {
    auto digits = [&name](std::size_t at, std::size_t* end) {
        std::uint64_t value = 0;
        std::size_t i = at;
        while (i < name.size() && name[i] >= u'0' && name[i] <= u'9' && i - at < 10)
            value = value * 10 + static_cast<std::uint64_t>(name[i++] - u'0');
        *end = i;
        return i > at && value <= 0xFFFFFFFFu ? static_cast<DWORD>(value) : DWORD{0};
    };
    auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; };
    auto word = [&](std::size_t at, std::u16string_view w) {
        if (name.size() < at + w.size()) return false;
        for (std::size_t i = 0; i < w.size(); ++i)
            if (upper(name[at + i]) != upper(w[i])) return false;
        return true;
    };
    if (!word(0, prefix)) return 0;
    std::size_t end = 0;
    digits(prefix.size(), &end);
    if (end == prefix.size() || !word(end, u".HOST")) return 0;
    const DWORD owner = digits(end + 5, &end);
    if (owner == 0 || !word(end, u".SPL")) return 0;
    end += 4;
    return end == name.size() || (end + 4 == name.size() && word(end, u".LOG")) ? owner : 0;
}

// Whether the process is still there (a process that cannot be asked is taken to be).
inline bool ProcessAlive(DWORD pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

// Removes the job files and logs of the folder (a Windows path ending in a backslash) that
// were named for a process of the machine that has ended (ProcessOfJobName): a process killed
// before it was done with its job leaves nothing of it for long.
inline void RemoveFilesOfEndedProcesses(std::u16string_view folder, std::u16string_view prefix) {
    WIN32_FIND_DATAW found{};
    const std::u16string pattern = std::u16string(folder) + std::u16string(prefix) + u"*.HOST*";
    HANDLE find = FindFirstFileW(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    std::vector<std::u16string> ended;
    do {
        const std::u16string name(found.cFileName);
        const DWORD owner = ProcessOfJobName(name, prefix);
        if (owner != 0 && owner != GetCurrentProcessId() && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            !ProcessAlive(owner))
            ended.push_back(std::u16string(folder) + name);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    for (const std::u16string& path : ended) DeleteFileW(path.c_str());
}

}  // namespace standin
