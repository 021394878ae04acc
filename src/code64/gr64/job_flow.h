// The document and page flow: the settings refresh at the start of a document, the binding
// of the output (the output library or a chain of filter plug-ins), and what goes out at
// each page start and end.
#pragma once

#include <platform/windows.h>

#include <cstdint>
#include <string>

#include "plugin_lists.h"

struct PrinterDevice;
struct SettingsContext;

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

// The settings refresh at the start of a document; always TRUE.
BOOL GrRefreshJobSettings(SettingsContext* settings, const BYTE* devmode, DWORD flags, HANDLE printer, DWORD jobId);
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

// The spooler's document name of a job (JOB_INFO_2's pDocument); false when the job or its
// name cannot be read.
bool GrQueryJobDocumentName(HANDLE printer, DWORD jobId, std::u16string* name);
// Stores a document name as 8-bit text in the PDEV (replacing the one it holds).
void GrStoreDocumentName(PrinterDevice* pdev, LPCWSTR name);
// Document names longer than this many characters are cut: the length field is 16 bits.
constexpr std::size_t kDocNameMaxChars = 16383;

// The JOBNAME line: "@PJL SET JOBNAME = \"" (20 bytes), at most 232 name bytes, '"' CR LF.
constexpr std::size_t kJobNamePrefixBytes = 20;
constexpr std::size_t kJobNameMaxNameBytes = 232;
// The JOBNAME payload for the first length bytes of an 8-bit name in the ANSI code page:
// double-byte characters stay whole (a lead byte without its trail byte within the limit
// is dropped), a double quote becomes an apostrophe, and control bytes (below 0x20, 0x7F)
// become blanks so that the line can never be broken or extended.
std::string GrJobNamePayload(const char* name, std::size_t length);
// The job-name block (0xF3) from the PDEV's document name.
BOOL GrSendJobNameBlock(PrinterDevice* pdev);

// The device-mode block (0xF7): max(dmSize + dmDriverExtra, full device-mode size) bytes of
// the current device mode, carrying the paper settings the user chose (the save sets are
// restored before and the rewrites redone after). Bytes beyond the device mode the context
// owns are sent as zeros.
DWORD GrDevmodeBlockSize(const BYTE* devmode);
BOOL GrSendDevmodeBlock(PrinterDevice* pdev);
