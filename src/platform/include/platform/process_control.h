// Control interface of the platform's process creation, for tests: what each successful
// CreateProcessW call asked for. C++ functions; Windows code never calls them.
#pragma once

#include <platform/wintypes.h>

#include <string>
#include <vector>

struct PlatProcessStart {
    std::u16string program;           // the program's Windows path as resolved
    std::u16string commandLine;       // as given ("" for none)
    std::u16string currentDirectory;  // the Windows path the process started in ("" when inherited)
    DWORD startupFlags = 0;           // STARTUPINFOW.dwFlags
    WORD showWindow = 0;              // STARTUPINFOW.wShowWindow
    DWORD creationFlags = 0;
    BOOL inheritHandles = FALSE;
};

// The starts of this process since the last clear, oldest first.
std::vector<PlatProcessStart> PlatGetProcessStarts();
void PlatClearProcessStarts();
