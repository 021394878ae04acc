// Test support: UTF-16 text and files inside the current machine root. Free of GoogleTest,
// so the fuzz targets use it too.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// UTF-16 from UTF-8 and back, through the platform's own UTF-8 code page.
std::u16string U16(std::string_view utf8);
std::string U8(std::u16string_view utf16);

// Host path of a Windows path in the current root (names matched without case).
std::string HostPathOf(std::u16string_view windowsPath);
// Writes bytes to a Windows path in the root, creating its folders; false on failure.
bool WriteRootFile(std::u16string_view windowsPath, std::string_view bytes);
// The bytes of a file at a Windows path in the root, or none when it cannot be read.
std::optional<std::string> ReadRootFile(std::u16string_view windowsPath);
