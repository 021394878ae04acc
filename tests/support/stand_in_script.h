// The answers of the component stand-ins are scripted as values under a key of the local
// machine (HKLM\SOFTWARE\QSVL Stand-ins\<component>); these write and read such values, and
// give the output stand-ins a spooler job to record their job file on.
#pragma once

#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

inline void ScriptStandInDword(std::u16string_view key, std::u16string_view name, DWORD value) {
    HKEY k = nullptr;
    const std::u16string path(key), value_name(name);
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(k, value_name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(k);
}

inline void ScriptStandInText(std::u16string_view key, std::u16string_view name, std::u16string_view text) {
    HKEY k = nullptr;
    const std::u16string path(key), value_name(name), s(text);
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(k, value_name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(s.c_str()),
                   static_cast<DWORD>((s.size() + 1) * sizeof(char16_t)));
    RegCloseKey(k);
}

// A job of this process's spooler on the printer "Stand-in Jobs" (added with the first job), as
// the graphics driver's document gets one: the output stand-ins record their job file on it.
inline DWORD AddStandInJob() {
    if (PlatListJobs(u"Stand-in Jobs").empty()) {
        PlatPrinterSpec spec;
        spec.name = u"Stand-in Jobs";
        spec.driver.name = u"Drv";
        EXPECT_TRUE(PlatAddPrinter(spec));
    }
    const DWORD id = PlatAddJob(u"Stand-in Jobs", u"doc");
    EXPECT_NE(id, 0u);
    return id;
}

// The file a stand-in recorded on the spooler's job; "<no job>" for a job the spooler lacks.
inline std::u16string StandInJobFile(DWORD jobId) {
    PlatJobInfo info;
    return PlatGetJob(jobId, info) ? info.jobFile : u"<no job>";
}

// The id of a process that has ended: a child that exits at once, reaped (0 on failure). The
// stand-ins remove what they named for such a process.
inline pid_t EndedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child ? child : 0;
}

// The stand-in's call log ("Calls", one line per call) as 8-bit text, empty when missing.
inline std::string ReadStandInLog(std::u16string_view key) {
    HKEY k = nullptr;
    const std::u16string path(key);
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return {};
    std::vector<char16_t> text(1 << 16, 0);
    DWORD size = static_cast<DWORD>(text.size() * 2 - 2);
    DWORD type = 0;
    RegQueryValueExW(k, u"Calls", nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
    RegCloseKey(k);
    std::string out;
    for (char16_t c : text) {
        if (c == 0) break;
        out += static_cast<char>(c);
    }
    return out;
}

// A number the stand-in wrote back (such as "Outstanding"), 0xFFFF when missing.
inline DWORD ReadStandInDword(std::u16string_view key, std::u16string_view name) {
    HKEY k = nullptr;
    const std::u16string path(key), value_name(name);
    DWORD value = 0xFFFF;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return value;
    DWORD size = sizeof value;
    RegQueryValueExW(k, value_name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(k);
    return value;
}
