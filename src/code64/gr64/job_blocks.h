// The blocks a job carries besides its templates: the JOBNAME line (a second 0xF3 block) and
// the device-mode block (0xF7); and the document name they are made from.
#pragma once

#include <platform/windows.h>

#include <cstddef>
#include <string>

struct PrinterDevice;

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
// Writes the device-mode block of the PDEV's current settings.
BOOL GrSendDevmodeBlock(PrinterDevice* pdev);
