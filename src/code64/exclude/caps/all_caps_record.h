// The all-capabilities record (QSVLAllCapsRecord of qsvlexc.h): gathered by asking every
// capability the session's status items need, and handed to the caller by a 32-bit handle.
//
// The record holds 64-bit pointers to its blocks, which do not fit the 32-bit answer of
// QSVLDrvGetCaps; the answer is therefore a handle, non-zero and unique among live records,
// that a table of this file resolves to the record (QSVLDrvGetAllCapsRecord) and that the
// release call takes back. The record's size and offsets are those of the C header.
#pragma once

#include <platform/wintypes.h>

constexpr size_t kAllCapsRecordSize = 1144;

// One field of the record (all_caps_fields.def), in the order the record is gathered.
enum class AllCapsFieldKind { Answer, List, Halves16, Halves32 };
struct AllCapsField {
    DWORD caps;
    AllCapsFieldKind kind;
    WORD offset;   // the answer, the count or the pair
    WORD offset2;  // a list's block pointer
    WORD element;  // bytes of one element of a list, or of the pair
    WORD status;   // the status id whose support bit the field needs
    BYTE level;    // the lowest API level the field needs
};
// The fields, and how many there are.
const AllCapsField* ApiAllCapsFields(size_t* count);

// Builds a record for the session at a level; its handle, 0 when no record was built (the
// session's last error is then 100, unless the record memory itself was missing).
DWORD ApiBuildAllCapsRecord(DWORD session, LONG level);
// Frees the record of a handle and every block attached to it; 0 and unknown handles are
// ignored.
void ApiFreeAllCapsRecord(DWORD handle);
// The record of a live handle, or none.
const BYTE* ApiResolveAllCapsRecord(DWORD handle);
// Number of live records (for tests and the host).
size_t ApiLiveAllCapsRecords();
