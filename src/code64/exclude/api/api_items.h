// Rows of the status and capability item tables, and the contract of their handlers.
//
// Status items: the catalogue (status/) defines one row per status id, in two ranges
// (ids 1..79 and 257..269); the dispatcher (api/) finds a row by id and level and runs
// its SET, VERIFY and GET handlers around snapshots and roll-back.
// Capability items: the capability table (caps/) has a low range (1..127), a high range
// (257..282) and an extra table (0x30000); the query runs a row's handler after its gate.
#pragma once

#include <platform/wintypes.h>

struct SettingsContext;

// SET and VERIFY: (session id, status id, caller's record, change bitmap or null, mode);
// 1 means done, anything else refused.
using ApiStatusChangeFn = LONG (*)(DWORD session, DWORD id, BYTE* record, BYTE* changeBitmap, LONG mode);
// GET: (session id, status id, caller's record or null, requested version); the record
// size of the version served (also for a null record), -1 on failure.
using ApiStatusGetFn = LONG (*)(DWORD session, DWORD id, BYTE* record, DWORD version);

struct StatusItemEntry {
    DWORD id;
    DWORD supported;  // 0: the id exists but is never served
    DWORD version;    // structure version of the item's record
    WORD mainSetting; // ItemId of the setting that switches or holds the item, 0 = none
    ApiStatusChangeFn set;
    ApiStatusChangeFn verify;
    ApiStatusGetFn get;
    WORD related[8];  // ItemIds whose change marks the item changed; ends at the first 0
};

constexpr DWORD kStatusLowCount = 79;   // ids 1..79
constexpr DWORD kStatusHighFirst = 257;
constexpr DWORD kStatusHighCount = 13;  // ids 257..269

// The catalogue's two ranges, row = id - 1 and id - 257 (status/).
extern const StatusItemEntry g_statusItemsLow[kStatusLowCount];
extern const StatusItemEntry g_statusItemsHigh[kStatusHighCount];

// The row of a status id within the current level's limits, or null (api/).
const StatusItemEntry* ApiFindStatusItem(DWORD id);

// Capability handler: (session's context, capability id, caller's buffer or null); a
// count, size or value, -1 on failure. A list handler given no buffer writes nothing
// and answers the count it would write.
using ApiCapsHandlerFn = LONG (*)(SettingsContext* context, DWORD id, BYTE* buffer);

struct CapsEntry {
    DWORD id;
    DWORD supported;  // 0: never served (no handler)
    DWORD version;    // 1 in every row
    WORD gateItem;    // ItemId whose availability is tested before the handler, 0 = none
    ApiCapsHandlerFn handler;
};

// The row of a capability id within the current level's limits, else the extra table's
// row of that id, or null (caps/).
const CapsEntry* ApiFindCapsItem(DWORD id);

// The per-id capability query that QSVLDrvGetCaps uses (caps/).
LONG ApiGetCapsItem(DWORD session, DWORD id, BYTE* buffer);
