// What the file functions need to know about a host file: kind, read-only mark, size and the
// three Windows file times.
#pragma once

#include "plat_internal.h"

namespace plat {

bool StatHostPath(const std::string& path, HostFileInfo& info, int* err = nullptr);
bool StatHostFd(int fd, HostFileInfo& info);
// The file behind a resolved path: what the resolution already read, or a fresh stat.
bool StatResolved(const ResolvedPath& path, HostFileInfo& info);

// Directories answer FILE_ATTRIBUTE_DIRECTORY; files FILE_ATTRIBUTE_READONLY or, with no other
// attribute kept, FILE_ATTRIBUTE_NORMAL.
DWORD AttributesOf(const HostFileInfo& info);

// Resolves for a function that needs an existing name: sets the last error
// (ERROR_INVALID_PARAMETER, the path's error, ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND)
// otherwise.
bool ResolveExisting(LPCWSTR name, ResolvedPath& path);

// Resolves for a function that creates or replaces the name: its folder must exist. Sets the
// last error (ERROR_INVALID_PARAMETER, the path's error, ERROR_PATH_NOT_FOUND) otherwise.
bool ResolveTarget(LPCWSTR name, ResolvedPath& path);

}  // namespace plat
