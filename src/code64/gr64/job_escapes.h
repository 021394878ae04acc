// Printer escapes: the standard ones the driver answers, the private escapes through which
// the user-interface driver and other programs hand over job data, raw pass-through, and
// the process-wide table of resource texts that escape 122 fills.
#pragma once

#include <cstddef>

#include <platform/windows.h>

#include "stream_chunks.h"

struct PrinterDevice;

// Escape numbers.
enum GrEscape : ULONG {
    kEscQueryEscSupport = 8,
    kEscSetCopyCount = 17,
    kEscPassThrough = 19,
    kEscGetTechnology = 20,
    kEscGetDeviceUnits = 42,
    kEscUserCode = 111,
    kEscOwnerName = 112,
    kEscJobPassword = 113,
    kEscUserId = 114,
    kEscDocumentName = 115,
    kEscTelNo = 116,
    kEscTelLine = 117,
    kEscStoredPassword = 118,
    kEscDefaultSource = 119,
    kEscPrintMethod = 120,
    kEscIniPath = 121,
    kEscResourceTexts = 122,
    kEscAuthUserName = 123,
    kEscAuthNetworkKey = 124,
    kEscAuthPassword = 125,
    kEscApiUse = 126,
    kEscBuildId = 140,
    kEscOutputLibrary = 141,
};

// Results besides the escape's own answers.
constexpr ULONG kEscapeFailed = 0xFFFFFFFF;
constexpr ULONG kEscapeQueryCopies = 999;

// The technology text of escape 20 and the build identification of escape 140.
inline constexpr char kGrTechnology[] = "QSVL";
inline constexpr char kGrBuildId[] = "qsvlgr core 1.0.0";
static_assert(sizeof kGrBuildId < 32);

// ResourceTextTable: rows of 526 bytes {u16 value key, u16 string id, 261 wide characters}.
// The escape input carries rows of the same layout, at any alignment.
constexpr std::size_t kResourceTextRowBytes = 526;
constexpr int kResourceTextChars = 261;
struct ResourceTextRow {
    WORD key;
    WORD stringId;
    WCHAR text[kResourceTextChars];
};
static_assert(sizeof(ResourceTextRow) == kResourceTextRowBytes);
static_assert(offsetof(ResourceTextRow, key) == 0);
static_assert(offsetof(ResourceTextRow, stringId) == 2);
static_assert(offsetof(ResourceTextRow, text) == 4);

// The driver's own table: three rows and a row of zeros; shared by every PDEV of the process.
constexpr int kResourceTextRows = 3;
// The process's own table (kResourceTextRows rows and the key-0 row).
ResourceTextRow* GrGetResourceTextTable();
// The row with this value key, or null.
ResourceTextRow* GrFindResourceTextRow(WORD key);
// Empties the texts of the own table (process attach, and tests).
void GrResetResourceTextTable();

// 1 for the escapes the driver answers (19 only in raw mode), 0 for every other number.
ULONG GrIsEscapeSupported(const PrinterDevice* pdev, ULONG escape);
// Sends what is buffered, then the bytes unframed. FALSE when either write fails.
BOOL GrPassThrough(CommandStream* stream, const BYTE* bytes, std::size_t count);
// Copies, row by row until the own table's key-0 row, the text of the input row at the same
// position (at most 260 characters and a terminator). Only whole input rows are read; own
// rows beyond them keep their texts. The number of rows copied.
int GrStoreResourceTexts(ResourceTextRow* own, const BYTE* input, std::size_t inputBytes);
