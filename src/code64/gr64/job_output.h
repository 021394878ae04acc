// The output of a document: the output library or a chain of filter plug-ins, bound to the
// command stream, and the calls at document and page boundaries.
#pragma once

#include <platform/windows.h>

#include <cstddef>
#include <cstdint>

#include "qsvl/session.h"

struct PrinterDevice;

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

// Entry points of a filter plug-in. The entries whose result the driver does not use still
// answer a BOOL.
using FilterGetInterfaceFn = BOOL (*)(DWORD version, void** table);
using FilterDisposeInterfaceFn = BOOL (*)(void* table);
using FilterOpenFn = BOOL (*)(std::uint64_t* handle, char** names);
using FilterHandleFn = BOOL (*)(std::uint64_t handle);
using FilterStartDocFn = BOOL (*)(std::uint64_t handle, HANDLE printer, DWORD jobId);

// Entry points of the output library (all looked up by name, each optional; without
// "DrvSplWritePrinter" no document starts).
using OutputStartDocFn = std::uint64_t (*)(HANDLE printer, DWORD jobId);
using OutputHandleFn = BOOL (*)(std::uint64_t handle);

// The filter chain's file names, an id list of the settings store (freed with StoFreeIdList):
// the install path of every plug-in that has one, the output library's path, then a null
// entry (count = paths + 2).
using GrFilterNameList = StoIdList;

// Binds "IQSVLGetInterface" and "IQSVLDisposeInterface" of the loaded module and fetches the
// FilterInterface. FALSE without a module, without "IQSVLGetInterface", when it answers 0,
// or when the table lacks the open or write entry (a table fetched is then disposed).
BOOL GrBindFilter(PrinterDevice* pdev);
// The name list for the chain, or null (null path or no memory).
GrFilterNameList* GrBuildFilterNames(const PluginList* plugins, const char* outputLibraryPath);
// Frees the PDEV's PluginList and filter name list and leaves filter mode (DrvDisablePDEV).
void GrFreeFilterLists(PrinterDevice* pdev);

// The output of a document. Load and open bind the stream's module, handle and write entry;
// on failure nothing stays loaded. Close ends and closes the output, disposes the filter's
// table and frees the module.
BOOL GrLoadOutput(PrinterDevice* pdev);
BOOL GrOpenOutput(PrinterDevice* pdev, DWORD jobId);
void GrCloseOutput(PrinterDevice* pdev);
// The output's start-page and end-page calls (the filter's or the library's); end-page
// answers FALSE only when a filter's endPage does.
void GrOutputStartPage(PrinterDevice* pdev);
BOOL GrOutputEndPage(PrinterDevice* pdev);

// LoadLibraryA: an 8-bit path in the ANSI code page.
HMODULE GrLoadLibraryAnsi(const char* path);
// A filter plug-in is loaded only from an absolute path ("X:\..." or "\\server\...").
bool GrIsAbsoluteModulePath(const char* path);
