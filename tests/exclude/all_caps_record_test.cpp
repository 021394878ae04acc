// The all-capabilities record as an outside program reaches it: built by id 0x80000001,
// reached through its handle, every field equal to the single query of its capability,
// the fields the level or the served status items leave out at 0, and freed by handle.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "api_session_fixture.h"
#include "caps/all_caps_record.h"
#include "caps/caps_table.h"
#include "qsvlexc.h"

namespace {

using AllCapsRecordTest = ApiSessionTest;

// Copying through memcpy keeps the read valid at any byte offset, with no alignment or aliasing
// demands on the record. The caller must keep offset + 4 within the record.
LONG I32(const BYTE* record, size_t offset) {
    LONG v = 0;
    std::memcpy(&v, record + offset, sizeof v);
    return v;
}
// Pointer fields take 8 bytes in the record, so the value is read as 64 bits and then narrowed to
// the platform's pointer width.
const BYTE* Pointer(const BYTE* record, size_t offset) {
    uint64_t v = 0;
    std::memcpy(&v, record + offset, sizeof v);
    return reinterpret_cast<const BYTE*>(static_cast<uintptr_t>(v));
}

// Status ids count from 1 and the highest bit of a byte comes first: status 12 gives index 11, so
// byte 1 and mask 0x80 >> 3 = 0x10. Status 0 and ids past the end read as not served; with 32
// bytes, status 257 would need byte 32 and is turned down before the bitmap is read.
bool Served(const BYTE* bitmap, size_t bytes, DWORD status) {
    return status >= 1 && (status - 1) / 8 < bytes && (bitmap[(status - 1) / 8] & (0x80 >> ((status - 1) % 8))) != 0;
}

// Every field holds what the single query of its capability answers, or 0 when the
// record leaves it out; every byte outside the fields is 0.
void ExpectFieldsMatchQueries(DWORD session, const BYTE* record, int level) {
    const BYTE* bitmap = Pointer(record, 0);
    ASSERT_NE(bitmap, nullptr);
    // A null buffer asks only for the size; the second call fills a buffer of exactly that size
    // and must give the same answer.
    const LONG bitmapSize = QSVLDrvGetCaps(session, 0, nullptr);
    std::vector<BYTE> direct(static_cast<size_t>(bitmapSize));
    ASSERT_EQ(QSVLDrvGetCaps(session, 0, direct.data()), bitmapSize);
    EXPECT_EQ(std::memcmp(bitmap, direct.data(), direct.size()), 0);

    // One flag per record byte. Each row of the field table marks the bytes it owns, whether or
    // not its value is left out, so the last loop can demand 0 in the rest. The first 8 bytes hold
    // the bitmap pointer and have no row.
    std::vector<bool> covered(kAllCapsRecordSize, false);
    for (size_t i = 0; i < 8; ++i) covered[i] = true;
    const LONG shiftRange = QSVLDrvGetCaps(session, 34, nullptr);
    const LONG creep = QSVLDrvGetCaps(session, 112, nullptr);
    size_t count = 0;
    const AllCapsField* fields = ApiAllCapsFields(&count);
    ASSERT_EQ(count, 150u);
    for (size_t k = 0; k < count; ++k) {
        const AllCapsField& f = fields[k];
        // A field is left out when the level is too low, its status is not served, or the
        // capability it depends on answers 0. With shiftRange 0, for example, capability 36 must
        // be 0 in the record even if its status is served.
        const bool left = level < f.level || !Served(bitmap, static_cast<size_t>(bitmapSize), f.status) ||
                          (f.caps >= 35 && f.caps <= 38 && shiftRange == 0) ||
                          (f.caps >= 113 && f.caps <= 116 && creep == 0);
        SCOPED_TRACE(f.caps);
        switch (f.kind) {
        case AllCapsFieldKind::Answer:
            covered[f.offset] = covered[f.offset + 1] = covered[f.offset + 2] = covered[f.offset + 3] = true;
            EXPECT_EQ(I32(record, f.offset), left ? 0 : QSVLDrvGetCaps(session, f.caps, nullptr));
            break;
        case AllCapsFieldKind::List: {
            for (size_t i = 0; i < 4; ++i) covered[f.offset + i] = true;
            for (size_t i = 0; i < 8; ++i) covered[f.offset2 + i] = true;
            // This count is the list's own and hides the table's row count inside this block; the
            // loop condition still uses the outer one.
            const LONG count = I32(record, f.offset);
            const BYTE* block = Pointer(record, f.offset2);
            const LONG asked = left ? 0 : QSVLDrvGetCaps(session, f.caps, nullptr);
            // A negative answer is treated like an empty list: the record must hold count 0 and a
            // null pointer, not the negative number.
            if (asked <= 0) {
                EXPECT_EQ(count, 0);
                EXPECT_EQ(block, nullptr);
                break;
            }
            ASSERT_EQ(count, asked);
            ASSERT_NE(block, nullptr);
            // The answer counts entries, not bytes, so the buffer needs asked times f.element
            // bytes.
            std::vector<BYTE> fill(static_cast<size_t>(asked) * f.element);
            ASSERT_EQ(QSVLDrvGetCaps(session, f.caps, fill.data()), asked);
            EXPECT_EQ(std::memcmp(block, fill.data(), fill.size()), 0);
            break;
        }
        case AllCapsFieldKind::Halves16:
        case AllCapsFieldKind::Halves32: {
            // Here f.element is the byte width of the whole pair, and it must not exceed the 8
            // bytes of the buffer below. That buffer starts zeroed, so a field left out is
            // compared with zeros.
            for (size_t i = 0; i < f.element; ++i) covered[f.offset + i] = true;
            BYTE pair[8] = {};
            if (!left) QSVLDrvGetCaps(session, f.caps, pair);
            EXPECT_EQ(std::memcmp(record + f.offset, pair, f.element), 0);
            break;
        }
        }
    }
    for (size_t i = 0; i < kAllCapsRecordSize; ++i)
        if (!covered[i]) EXPECT_EQ(record[i], 0) << "reserved byte " << i;
}

TEST_F(AllCapsRecordTest, FieldsAreTheSingleQueriesAnswersOnBothModels) {
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        SCOPED_TRACE(model);
        const DWORD s = OpenSession(std::string("All") + model, model);
        const DWORD handle = static_cast<DWORD>(QSVLDrvGetCaps(s, QSVL_CAPS_BUILD_ALL, nullptr));
        ASSERT_NE(handle, 0u);
        const QSVLAllCapsRecord* record = QSVLDrvGetAllCapsRecord(handle);
        ASSERT_NE(record, nullptr);
        // Emulations fail on driver type 1 without failing the record; that code stays.
        EXPECT_EQ(QSVLDrvGetLastError(s), 3u);
        EXPECT_EQ(record->caps45Count, 0u);
        EXPECT_EQ(record->caps45List, nullptr);
        ExpectFieldsMatchQueries(s, reinterpret_cast<const BYTE*>(record), 16);
        // The handle itself travels in the pointer parameter, widened through uintptr_t; it is not
        // the record's address.
        EXPECT_EQ(QSVLDrvGetCaps(s, QSVL_CAPS_FREE_ALL, reinterpret_cast<void*>(static_cast<uintptr_t>(handle))), 1);
        EXPECT_EQ(QSVLDrvGetAllCapsRecord(handle), nullptr);
        QSVLDrvDisable(s);
    }
    EXPECT_EQ(ApiLiveAllCapsRecords(), 0u);
}

TEST_F(AllCapsRecordTest, BelowLevelSixOnlyTheFirstFieldsAreFilled) {
    const DWORD s = OpenSession("Five", "QSVLC4525.PPD", 5);
    const DWORD handle = static_cast<DWORD>(QSVLDrvGetCaps(s, QSVL_CAPS_BUILD_ALL, nullptr));
    ASSERT_NE(handle, 0u);
    const BYTE* record = reinterpret_cast<const BYTE*>(QSVLDrvGetAllCapsRecord(handle));
    ASSERT_NE(record, nullptr);
    ExpectFieldsMatchQueries(s, record, 5);
    // This check does not rely on the levels in the field table: a row wrongly marked as level 5
    // would pass the comparison above but fail here if it filled anything from byte 468 on.
    for (size_t i = 468; i < kAllCapsRecordSize; ++i) ASSERT_EQ(record[i], 0) << i;
    EXPECT_EQ(I32(record, 8), 1);  // capability 1 of status 1
    QSVLDrvGetCaps(s, QSVL_CAPS_FREE_ALL, reinterpret_cast<void*>(static_cast<uintptr_t>(handle)));
}

TEST_F(AllCapsRecordTest, HandlesAreDistinctAndFreedOnlyOnce) {
    const DWORD s = OpenSession("Handles");
    const DWORD a = static_cast<DWORD>(QSVLDrvGetCaps(s, QSVL_CAPS_BUILD_ALL, nullptr));
    const DWORD b = static_cast<DWORD>(QSVLDrvGetCaps(s, QSVL_CAPS_BUILD_ALL, nullptr));
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_NE(QSVLDrvGetAllCapsRecord(a), QSVLDrvGetAllCapsRecord(b));
    // A null record and an unknown handle are accepted.
    EXPECT_EQ(QSVLDrvGetCaps(s, QSVL_CAPS_FREE_ALL, nullptr), 1);
    EXPECT_EQ(QSVLDrvGetCaps(s, QSVL_CAPS_FREE_ALL, reinterpret_cast<void*>(uintptr_t{0x7777})), 1);
    // Handle a is freed twice on purpose. The repeat answers 1 as well, so the return value cannot
    // show that a record is gone; the lookups and the live count below do.
    for (DWORD h : {a, a, b}) EXPECT_EQ(QSVLDrvGetCaps(s, QSVL_CAPS_FREE_ALL, reinterpret_cast<void*>(uintptr_t{h})), 1);
    EXPECT_EQ(QSVLDrvGetAllCapsRecord(a), nullptr);
    EXPECT_EQ(QSVLDrvGetAllCapsRecord(b), nullptr);
    EXPECT_EQ(ApiLiveAllCapsRecords(), 0u);
    // The record belongs to the caller: closing the session leaves it reachable.
    const DWORD c = static_cast<DWORD>(QSVLDrvGetCaps(s, QSVL_CAPS_BUILD_ALL, nullptr));
    QSVLDrvDisable(s);
    EXPECT_NE(QSVLDrvGetAllCapsRecord(c), nullptr);
    // The session is closed by now, so the record is freed by a call that takes only the handle.
    ApiFreeAllCapsRecord(c);
}

}  // namespace
