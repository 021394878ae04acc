// The document and page flow: the settings refresh at the start of a document, the binding
// of the output (the output library or a chain of filter plug-ins), and what goes out at
// each page start and end.
#pragma once

#include <platform/windows.h>

#include <cstdint>

struct PrinterDevice;
struct SettingsContext;
struct PluginList;

// The table a filter plug-in returns from "IQSVLGetInterface": 4-byte aligned, entry points
// 8 bytes wide from offset 4. Read through these offsets, never as a C++ struct.
constexpr std::size_t kFilterOpen = 4;        // open(u64* handle, char** names) -> BOOL
constexpr std::size_t kFilterClose = 12;      // close(handle)
constexpr std::size_t kFilterStartDoc = 20;   // startDoc(handle, printer, DWORD job id)
constexpr std::size_t kFilterEndDoc = 28;     // endDoc(handle)
constexpr std::size_t kFilterStartPage = 36;  // startPage(handle)
constexpr std::size_t kFilterEndPage = 44;    // endPage(handle) -> BOOL
constexpr std::size_t kFilterWrite = 52;      // write(handle, bytes, DWORD count, DWORD* written) -> BOOL
constexpr std::size_t kFilterInterfaceBytes = 60;
constexpr DWORD kFilterInterfaceVersion = 256;

// The filter chain's file names: {count; array of 8-bit strings}; the install path of every
// plug-in that has one, the output library's path, then a null entry (count = paths + 2).
struct GrFilterNameList {
    DWORD count;
    char** names;
};

// The settings refresh at the start of a document; always TRUE.
BOOL GrRefreshJobSettings(SettingsContext* settings, const BYTE* devmode, DWORD flags, HANDLE printer, DWORD jobId);
// Binds "IQSVLGetInterface" and "IQSVLDisposeInterface" of the loaded module and fetches the
// FilterInterface.
BOOL GrBindFilter(PrinterDevice* pdev);
// The name list for the chain, or null (null path or no memory).
GrFilterNameList* GrBuildFilterNames(const PluginList* plugins, const char* outputLibraryPath);
void GrFreeFilterNames(GrFilterNameList* list);
