// Test support: a fresh machine root per test and small helpers for UTF-16 text and for files
// inside the root.
#pragma once

#include <platform/control.h>
#include <platform/windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

// Makes a new temporary folder the machine root, with every platform fact at its default,
// and removes the folder (the root returns to the default) when it goes away.
class ScopedMachineRoot {
public:
    ScopedMachineRoot();
    ~ScopedMachineRoot();
    ScopedMachineRoot(const ScopedMachineRoot&) = delete;
    ScopedMachineRoot& operator=(const ScopedMachineRoot&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Fixture giving each test its own machine root; derived fixtures need not call SetUp.
class MachineRootTest : public ::testing::Test {
protected:
    const std::string& RootPath() const { return root_.Path(); }

private:
    ScopedMachineRoot root_;
};

// UTF-16 from UTF-8 and back.
std::u16string U16(std::string_view utf8);
std::string U8(std::u16string_view utf16);

// Host path of a Windows path in the current root (names matched without case).
std::string HostPathOf(std::u16string_view windowsPath);
// Writes bytes to a Windows path in the root, creating its folders; false on failure.
bool WriteRootFile(std::u16string_view windowsPath, std::string_view bytes);
// The bytes of a file at a Windows path in the root, or none when it cannot be read.
std::optional<std::string> ReadRootFile(std::u16string_view windowsPath);

// A file of tests/data.
std::string TestDataPath(std::string_view relativePath);
