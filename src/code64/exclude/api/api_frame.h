// The frame of the status and capability interface: the process-wide interface state
// (levels, supported-id bitmaps), the level limit tables, the open sessions and their
// last error, and opening a session's printer for one call.
//
// The levels are process-wide. An export reads the level once at its start
// (ApiGetLevel) and passes that value on; the *At forms below take such a level so that
// the sizes and limits of one call never change while it runs, whatever another thread
// negotiates meanwhile.
#pragma once

#include <platform/wintypes.h>

#include <cstddef>

#include "qsvlexc.h"

struct SettingsContext;
struct ApiSession;

// ---- Levels ----
constexpr LONG kApiMaxLevel = 16;
constexpr LONG kApiInitialLevel = 3;         // current level until QSVLDrvInit
constexpr LONG kApiInitialPrinterLevel = 16; // printer level until QSVLDrvCheckAPIVer
constexpr LONG kApiLastErrorLevel = 9;       // the last error is kept from this level on
constexpr LONG kApiWideBitmapLevel = 6;      // bitmaps are 64 bytes from this level on

// The current level (the one item calls obey) and the printer level (read by the last
// QSVLDrvCheckAPIVer).
// ApiGetLevel answers the level pinned on this thread by an ApiLevelScope, else the
// process-wide one.
LONG ApiGetLevel();
LONG ApiGetPrinterLevel();
void ApiSetLevel(LONG level);
void ApiSetPrinterLevel(LONG level);

// Pins a level on the calling thread for the scope: every ApiGetLevel of the thread then
// answers it, whatever other threads negotiate meanwhile. Each export opens one at its
// start (the default pins the process-wide level as it is at that moment); scopes nest.
class ApiLevelScope {
public:
    ApiLevelScope();
    explicit ApiLevelScope(LONG level);
    ~ApiLevelScope();
    ApiLevelScope(const ApiLevelScope&) = delete;
    ApiLevelScope& operator=(const ApiLevelScope&) = delete;

private:
    bool hadPin_;
    LONG keptPin_;
};

// Row of the limit tables for a level: below 0 uses row 0, above 16 uses row 16.
struct ApiLimitRow {
    LONG n;  // ids 1..n exist
    LONG m;  // ids 257..m exist (none beyond n when m == n)
};
ApiLimitRow ApiStatusLimitsAt(LONG level);
ApiLimitRow ApiCapsLimitsAt(LONG level);
// N (index 0) or M (index 1) of the current level; ApiGetCapsLimit(2) is 1, the size of
// the extra capability table; other indexes answer 0.
LONG ApiGetStatusLimit(int index);
LONG ApiGetCapsLimit(int index);

// ---- Supported-id bitmaps ----
// The bit of id i lies in byte (i - 1) / 8 under mask 0x80 >> ((i - 1) % 8); ids 1..512.
constexpr size_t kApiBitmapBytes = 64;
constexpr DWORD kApiBitmapMaxId = 512;
// Bytes of a caller's bitmap (the capability-0 answer, the change bitmap) at a level.
constexpr DWORD ApiBitmapSizeAt(LONG level) { return level < kApiWideBitmapLevel ? 32 : 64; }
// Bit helpers; ids outside 1..bytes*8 are never set and read as clear.
bool ApiBitTest(const BYTE* bitmap, size_t bytes, DWORD id);
void ApiBitSet(BYTE* bitmap, size_t bytes, DWORD id);
void ApiBitClear(BYTE* bitmap, size_t bytes, DWORD id);

// The ids this build serves at all (kind 0 capability, 1 status).
constexpr int kApiKindCaps = 0;
constexpr int kApiKindStatus = 1;
const BYTE* ApiGetTemplateBitmap(int kind);
// The id of the extra capability table's one row (exists at every level).
constexpr DWORD kApiExtraCapsId = 0x30000;

// Rebuilds both supported bitmaps for a level (QSVLDrvEnable does this with the printer
// level): a bit is set when the id has a row at that level, the row is supported and the
// template has the bit.
void ApiBuildSupportBitmaps(LONG level);
// kind 1 tests the status bitmap; kind 0 answers 1 for the extra capability id and
// otherwise tests the capability bitmap.
BOOL ApiIsItemSupported(int kind, DWORD id);
// The answer of capability id 0: the size (32 below level 6, else 64) with no buffer;
// with a buffer the status bits of the level's ids, and the size.
LONG ApiGetStatusSupportBitmap(BYTE* buffer);
LONG ApiGetStatusSupportBitmapAt(BYTE* buffer, LONG level);

// ---- Last-error codes ----
constexpr LONG kApiErrNone = 0;
constexpr LONG kApiErrBadMode = 1;
constexpr LONG kApiErrNotSupported = 2;
constexpr LONG kApiErrNoSuchCapability = 3;
constexpr LONG kApiErrMissingInput = 5;
constexpr LONG kApiErrVersion = 6;
constexpr LONG kApiErrNotAvailable = 7;
constexpr LONG kApiErrFontMissing = 8;
constexpr LONG kApiErrStampMissing = 9;
constexpr LONG kApiErrBadFile = 10;
constexpr LONG kApiErrBadChars = 11;
constexpr LONG kApiErrNotAccepted = 12;
constexpr LONG kApiErrNotReadable = 13;
constexpr LONG kApiErrNoRights = 14;
constexpr LONG kApiErrConflict = 15;
constexpr LONG kApiErrGeneral = 100;
constexpr LONG kApiErrMacroBound = 1000;
constexpr LONG kApiErrSettingsFile = 1001;
constexpr LONG kApiErrTerminalServer = 1002;

// Stores a session's last error when the id names an open session and the current level
// is 9 or more; 1 when stored.
BOOL ApiSetLastError(DWORD session, LONG code);
// The session's stored code, or -1 (0xFFFFFFFF) for id 0, an unknown id, or a level
// below 9.
LONG ApiGetLastError(DWORD session);

// ---- Sessions ----
// Longest printer names taken in (characters of the 8-bit text, terminator excluded):
// the level read takes up to 256, the enable up to 261; a longer name is refused.
constexpr size_t kApiCheckNameChars = 256;
constexpr size_t kApiEnableNameChars = 261;

// The row of a status id at a given level (ApiFindStatusItem uses the current level).
const struct StatusItemEntry* ApiFindStatusItemAt(DWORD id, LONG level);

// The context and the session block of an open session id, or none (0 and unknown ids).
SettingsContext* ApiSessionContext(DWORD session);
ApiSession* ApiSessionBlock(DWORD session);
// Rows of the session's command-state snapshot array (status M of the printer level at
// enable); 0 for no session.
DWORD ApiSessionSnapshotRows(DWORD session);
// Number of sessions open in the process.
size_t ApiOpenSessionCount();
// The enable's session steps on a created context (none: 0): the shift defaults, the session
// block when the context has a WorkRecord, the status bytes, the quality entry, the
// interface's stamp and the bound preset node; then a new session id. 0 after the context
// was closed when a step fails.
DWORD ApiOpenSessionOn(SettingsContext* ctx, LPCWSTR name, LONG printerLevel);

// Opens the session's printer by its name (defaults may be null) and makes the handle
// both printer handles of the session's context. 0 when the session has no WorkRecord,
// no name, or the open fails. The caller closes the handle (ApiCloseSessionPrinter).
HANDLE ApiOpenSessionPrinter(DWORD session, void* defaults);
// Opens with full access, falling back to default access (the change path).
HANDLE ApiOpenSessionPrinterForChange(DWORD session);
// Closes the handle and clears the context's printer handles.
void ApiCloseSessionPrinter(DWORD session, HANDLE printer);

// Opens a printer for an open-call scope and closes it on leaving.
class ApiPrinterScope {
public:
    ApiPrinterScope(DWORD session, bool forChange);
    ~ApiPrinterScope();
    ApiPrinterScope(const ApiPrinterScope&) = delete;
    ApiPrinterScope& operator=(const ApiPrinterScope&) = delete;
    explicit operator bool() const { return handle_ != nullptr; }
    HANDLE handle() const { return handle_; }

private:
    DWORD session_;
    HANDLE outerPrinter_ = nullptr;   // the context's handles before this scope: a query nested
    HANDLE outerPrinter2_ = nullptr;  // inside another call gives them back when it closes
    HANDLE handle_;
};

// The exports of the frame and the status dispatch are declared in the C header.

// Process detach: closes every session still open.
void ApiCloseAllSessions();
