// Test support: a fresh machine root per test. The helpers for UTF-16 text and files in the
// root come with it (root_files.h).
#pragma once

#include <platform/control.h>
#include <platform/windows.h>

#include <gtest/gtest.h>

#include <string>

#include "root_files.h"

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
