// The capability table: its three ranges, the shape of each id's answer and the size of
// one element of its list in the caller's buffer, and the lookups by id.
//
// Rows come from caps_items.def. A low-range row is found at id - 1, a high-range row at
// id - 257, the extra table is searched by id. The query (caps_query.cpp) tests a row's
// gate setting and terminal-server flag before it runs the row's handler.
#pragma once

#include <platform/wintypes.h>

#include "api/api_items.h"

constexpr DWORD kCapsLowFirst = 1;
constexpr DWORD kCapsLowCount = 127;     // ids 1..127
constexpr DWORD kCapsHighFirst = 257;
constexpr DWORD kCapsHighCount = 26;     // ids 257..282
constexpr DWORD kCapsExtraCount = 1;     // id 0x30000
constexpr DWORD kCapsMachineColorId = 0x30000;

// Ids QSVLDrvGetCaps answers outside the table.
constexpr DWORD kCapsStatusBitmapId = 0;
constexpr DWORD kCapsBuildAllId = 0x80000001;
constexpr DWORD kCapsFreeAllId = 0x80000002;

// What an id writes into the caller's buffer.
enum class CapsShape : BYTE {
    Scalar,  // nothing: the answer is the value
    List,    // answer = count of elements, count x element size bytes written
    Pair,    // two numbers (one element) written; the answer is a value
};

// Flags of a row.
constexpr BYTE kCapsTerminalServerLocked = 0x1;  // answers 0 in a terminal-server session

// Further columns of a row, beside the CapsEntry the dispatch reads.
struct CapsRowInfo {
    DWORD id;
    CapsShape shape;
    WORD element;  // bytes of one element in the caller's buffer, 0 for Scalar
    WORD setting;  // ItemId a family handler works on, 0 none
    BYTE flags;
};

// The row of an id in any range, whatever the level (none for ids without a row).
const CapsEntry* ApiFindCapsRow(DWORD id);
const CapsRowInfo* ApiFindCapsRowInfo(DWORD id);
// The row of an id within the limits n (low) and m (high) of a level, else the extra
// table's row of that id; none for id 0. ApiFindCapsItem is this at the current level.
const CapsEntry* ApiFindCapsItemWithin(DWORD id, LONG n, LONG m);
const CapsEntry* ApiFindCapsItemAt(DWORD id, LONG level);

// Bytes one element of the id's answer takes in the caller's buffer: for a list the size
// of one entry, for a pair the size of the pair, 0 for an id that writes nothing or has
// no row. A caller's buffer must hold answer x element bytes for a list, element bytes
// for a pair. Capability 0 (the status bitmap) is 1 byte per counted byte.
DWORD ApiCapsElementSize(DWORD id);
CapsShape ApiCapsShape(DWORD id);
// Bytes an answer asks of the caller's buffer: count x element for a list, the pair's
// size for a pair; 0 for a scalar, a negative list answer or no row.
size_t ApiCapsBufferBytes(DWORD id, LONG answer);
