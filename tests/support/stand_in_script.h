// The answers of the component stand-ins are scripted as values under a key of the local
// machine (HKLM\SOFTWARE\QSVL Stand-ins\<component>); these write and read such values.
#pragma once

#include <gtest/gtest.h>

#include <platform/windows.h>

#include <string>
#include <string_view>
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

// A text value the stand-in wrote back (at most MAX_PATH characters), empty when missing.
inline std::u16string ReadStandInText(std::u16string_view key, std::u16string_view name) {
    HKEY k = nullptr;
    const std::u16string path(key), value_name(name);
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return {};
    char16_t buffer[MAX_PATH + 1] = {};
    DWORD size = sizeof buffer - sizeof(char16_t);
    DWORD type = 0;
    RegQueryValueExW(k, value_name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(k);
    return buffer;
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
