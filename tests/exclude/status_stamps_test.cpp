// The interface stamp (16), the stamp selection (17) and copy protection (55), through
// the exports.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include <platform/windows.h>

#include "api/api_checks.h"
#include "root_files.h"
#include "status/status_handlers.h"
#include "status_test_support.h"

namespace {

using SR = QSVLStampRecord;
using CP = QSVLCopyProtectRecord;

// Each test opens a session, builds a fixed-layout record, passes it to a setter and then checks
// the return code, the last error, the stored settings or the record read back. Most calls go
// through Set and Get of the base class, and Set writes the version into offset 0 just before the
// call. The copy protection handlers are also called directly, which leaves version and open
// printer to the test. State lives in the session, so a stamp stored by one Set is what a later
// Get returns. The fixture supplies the files that image and overlay stamps name by path.
class StampTest : public StatusItemsTest {
protected:
    void SetUp() override {
        StatusItemsTest::SetUp();
        // A bitmap file (its info header says 40 bytes) and an overlay file.
        std::string bitmap(54, '\0');
        // The 54 bytes are a 14-byte file header plus a 40-byte info header. Offset 14 is the low
        // byte of the info header's own size; the rest stays zero, so the file has no pixel data.
        bitmap[0] = 'B';
        bitmap[1] = 'M';
        bitmap[14] = 40;
        ASSERT_TRUE(WriteRootFile(u"C:\\stamps\\logo.bmp", bitmap));
        ASSERT_TRUE(WriteRootFile(u"C:\\stamps\\notes.txt", "not a bitmap"));
        ASSERT_TRUE(WriteRootFile(u"C:\\stamps\\form.vpo", "overlay"));
    }

    // The defaults form a text stamp that is accepted, so a case names only what it changes.
    // Braces fill the fields in declaration order: {1, 0, 5, 0} differs from the default only in
    // size, 5 instead of 36. A field inserted in the middle would shift the values of every braced
    // row that reaches past it.
    struct Stamp {
        DWORD kind = QSVL_STAMP_KIND_TEXT;
        DWORD position = 0;
        DWORD size = 36;
        DWORD angle = 0;
        const char* text = "DRAFT";
        const char* font = "Times New Roman";  // a TrueType family the screen lists
        const char* path = "";
        DWORD colour = 1;
    };
    // Builds a record of the version 3 size whatever version is sent later; Set adds that version.
    // Clear comes first because the buffer starts as 0xCD, which would otherwise remain in fields
    // not set here. PutText copies the terminator but checks no width, so a text must fit its
    // field.
    static GuardedRecord Record(const Stamp& s) {
        GuardedRecord record(QSVL_STAMP_RECORD_SIZE_V3);
        record.Clear();
        record.Put32(offsetof(SR, kind), s.kind);
        record.Put32(offsetof(SR, position), s.position);
        record.Put32(offsetof(SR, colour), s.colour);
        record.Put32(offsetof(SR, density), 50);
        record.Put32(offsetof(SR, size), s.size);
        record.Put32(offsetof(SR, angle), s.angle);
        record.PutText(offsetof(SR, text), s.text);
        record.PutText(offsetof(SR, fontName), s.font);
        record.PutText(offsetof(SR, path), s.path);
        return record;
    }
};

// The rows share one session, but each gets a fresh record, so a row depends on its own values
// alone. Several rows work in pairs around a limit: size 29 is refused and 30 accepted for an
// image, and angle 45 is refused at position 4 but accepted at 0 and 64.
TEST_F(StampTest, DefinitionChecks) {
    struct Case {
        const char* what;
        Stamp stamp;
        DWORD version;
        LONG answer;
        DWORD lastError;  // 0: not looked at
    };
    const Case cases[] = {
        {"a text stamp", {}, 3, 0, 0},
        {"no text", {1, 0, 36, 0, ""}, 3, -1, 0},
        {"a font that is not installed", {1, 0, 36, 0, "DRAFT", "Nope"}, 3, -1, 8},
        {"too small", {1, 0, 5, 0}, 3, -1, 0},
        {"an angle off the centre", {1, 4, 36, 45}, 3, -1, 0},
        {"an angle at the centre", {1, 0, 36, 45}, 3, 0, 0},
        {"an angle when repeated", {1, 64, 36, 45}, 3, 0, 0},
        {"an angle beyond 359", {1, 0, 36, 360}, 3, -1, 0},
        {"a position outside the list", {1, 3, 36, 0}, 3, -1, 0},
        {"a kind outside the list", {7}, 3, -1, 0},
        {"an image below 30 percent", {2, 0, 29, 0, "", "", "C:\\stamps\\logo.bmp"}, 3, -1, 0},
        {"an image at 30 percent", {2, 0, 30, 0, "", "", "C:\\stamps\\logo.bmp"}, 3, 0, 0},
        {"an image that is no bitmap", {2, 0, 30, 0, "", "", "C:\\stamps\\notes.txt"}, 3, -1, 10},
        {"an image by a relative path", {2, 0, 30, 0, "", "", "stamps\\logo.bmp"}, 3, -1, 10},
        {"an overlay", {3, 0, 0, 0, "", "", "C:\\stamps\\form.vpo"}, 1, 0, 0},
        {"a missing overlay", {3, 0, 0, 0, "", "", "C:\\stamps\\none.vpo"}, 1, -1, 10},
        {"a security pattern in a version 1 record", {128}, 1, -1, 0},
        {"a security pattern without the model's bit", {128}, 2, -1, 0},
    };
    const DWORD session = OpenSession("P");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuardedRecord record = Record(c.stamp);
        EXPECT_EQ(Set(session, 16, record, c.version), c.answer);
        // The error is read straight after Set, before another call on the session can replace it.
        if (c.lastError) EXPECT_EQ(QSVLDrvGetLastError(session), c.lastError);
    }
}

// A text field without its terminator is refused only where the stamp's kind reads it.
TEST_F(StampTest, UnterminatedFieldsCountOnlyWhereTheKindReadsThem) {
    const Stamp text;
    const Stamp image{2, 0, 30, 0, "", "", "C:\\stamps\\logo.bmp"};
    const Stamp overlay{3, 0, 0, 0, "", "", "C:\\stamps\\form.vpo"};
    // Offset and width come from the record type itself, so the cases follow its layout if a field
    // moves or grows.
    struct Field {
        const char* name;
        size_t offset, width;
    };
    const Field textField{"text", offsetof(SR, text), sizeof(SR{}.text)};
    const Field fontField{"font", offsetof(SR, fontName), sizeof(SR{}.fontName)};
    const Field pathField{"path", offsetof(SR, path), sizeof(SR{}.path)};
    struct Case {
        const char* kind;
        Stamp stamp;
        Field field;
        LONG answer;
    };
    // Three kinds times three fields: a text stamp reads text and font but not path, while image
    // and overlay stamps read only path.
    const Case cases[] = {
        {"text", text, textField, -1},     {"text", text, fontField, -1},       {"text", text, pathField, 0},
        {"image", image, textField, 0},    {"image", image, fontField, 0},      {"image", image, pathField, -1},
        {"overlay", overlay, textField, 0}, {"overlay", overlay, fontField, 0}, {"overlay", overlay, pathField, -1},
    };
    const DWORD session = OpenSession("P");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " stamp, unterminated " + c.field.name);
        GuardedRecord record = Record(c.stamp);
        // Overwrites the full width, including the terminator Record had put there, so a plain
        // string read would run on into the bytes behind the field.
        std::memset(record.data() + c.field.offset, 'X', c.field.width);
        EXPECT_EQ(Set(session, 16, record, 3), c.answer);
        // A refused record has no stored result of its own to read back.
        if (c.answer != 0) continue;
        // The field the kind does not read leaves nothing behind.
        GuardedRecord back(QSVL_STAMP_RECORD_SIZE_V3);
        ASSERT_EQ(Get(session, 16, back, 3), 420);
        EXPECT_EQ(back.Get32(offsetof(SR, kind)), c.stamp.kind);
        // None of the valid texts used here contains an 'X', so finding one could only mean that
        // the filled field was stored.
        EXPECT_EQ(back.Text(c.field.offset).find('X'), std::string::npos);
    }
}

// The session's stamp settings and the selected id are noted before the definition is written and
// compared afterwards, so the interface stamp is shown to be kept apart from the stamp in use.
TEST_F(StampTest, TheDefinitionChangesTheStoredStampOnly) {
    const DWORD session = OpenSession("P");
    const DWORD kind = Value(session, Item::zdmWmKind);
    const std::string text = Text(session, Item::wdmWmChar);
    GuardedRecord select(QSVL_STATUS_VALUE_RECORD_SIZE);
    ASSERT_EQ(Get(session, 17, select), 32);
    const DWORD selected = select.Get32(4);

    Stamp s;
    s.text = "SECRET";
    s.angle = 30;
    GuardedRecord record = Record(s);
    ASSERT_EQ(Set(session, 16, record, 3), 0);
    EXPECT_EQ(Value(session, Item::zdmWmKind), kind);
    EXPECT_EQ(Text(session, Item::wdmWmChar), text);
    EXPECT_EQ(Get(session, 17, select), 32);
    EXPECT_EQ(select.Get32(4), selected);

    // One stored stamp is read in three record sizes. Each buffer is exactly as long as its
    // version, so UntouchedFrom(size) looks at the guard bytes alone: for version 1, a write to
    // byte 372 would already show.
    for (DWORD version : {1u, 2u, 3u}) {
        const size_t size = version == 1 ? 372 : version == 2 ? 412 : 420;
        GuardedRecord back(size);
        EXPECT_EQ(Get(session, 16, back, version), static_cast<LONG>(size));
        EXPECT_EQ(back.Get32(offsetof(SR, kind)), QSVL_STAMP_KIND_TEXT);
        EXPECT_EQ(back.Text(offsetof(SR, text)), "SECRET");
        EXPECT_EQ(back.Text(offsetof(SR, fontName)), "Times New Roman");
        EXPECT_EQ(back.Get32(offsetof(SR, size)), 36u);
        EXPECT_EQ(back.Get32(offsetof(SR, angle)), 30u);
        EXPECT_EQ(back.Get32(offsetof(SR, colour)), 1u);
        EXPECT_EQ(back.Text(offsetof(SR, path)), "");
        EXPECT_TRUE(back.UntouchedFrom(size));
    }
    // Positions travel in their public values and come back the same.
    for (DWORD position : {8u, 32u, 72u, 96u}) {
        s.position = position;
        // The angle of 30 used above must go back to 0, because a turned stamp is refused at
        // positions such as 4 in DefinitionChecks.
        s.angle = 0;
        GuardedRecord placed = Record(s);
        ASSERT_EQ(Set(session, 16, placed, 3), 0) << position;
        GuardedRecord back(QSVL_STAMP_RECORD_SIZE_V3);
        EXPECT_EQ(Get(session, 16, back, 3), 420);
        EXPECT_EQ(back.Get32(offsetof(SR, position)), position);
    }
}

TEST_F(StampTest, SecurityPatternsNeedVersionTwoToBeRead) {
    const DWORD session = OpenSession("P");
    // Without this entry the same kind is refused in version 2, as the last row of
    // DefinitionChecks shows.
    WriteModelIni(16, 1);  // the model allows security patterns
    Stamp s;
    s.kind = QSVL_STAMP_KIND_SECURITY;
    s.text = "";
    // For this kind the path field carries a second text, not a file name.
    s.path = "COPY";
    GuardedRecord record = Record(s);
    ASSERT_EQ(Set(session, 16, record, 2), 0);
    GuardedRecord v1(QSVL_STAMP_RECORD_SIZE_V1);
    // Storing in version 2 does not make the stamp readable in version 1: the read fails with
    // error 6 instead of returning a kind that version cannot set either.
    EXPECT_EQ(Get(session, 16, v1, 1), -1);
    EXPECT_EQ(QSVLDrvGetLastError(session), 6u);
    GuardedRecord v2(QSVL_STAMP_RECORD_SIZE_V2);
    EXPECT_EQ(Get(session, 16, v2, 2), 412);
    EXPECT_EQ(v2.Get32(offsetof(SR, kind)), QSVL_STAMP_KIND_SECURITY);
    EXPECT_EQ(v2.Text(offsetof(SR, path)), "COPY");
    // The second text holds at most 32 characters.
    s.path = "0123456789012345678901234567890123";
    // The text has 34 characters, two more than allowed.
    GuardedRecord longer = Record(s);
    EXPECT_EQ(Set(session, 16, longer, 2), -1);
}

TEST_F(StampTest, SelectionTakesTheInterfaceStampOrAListedOne) {
    const DWORD session = OpenSession("P");
    GuardedRecord record(QSVL_STATUS_VALUE_RECORD_SIZE);
    record.Clear();
    // In the 32-byte value record the stamp id sits at offset 4 and the on/off switch in the last
    // word, at 28.
    record.Put32(4, QSVL_STAMP_INTERFACE_ID);
    record.Put32(28, 1);
    ASSERT_EQ(Set(session, 17, record), 0);
    EXPECT_EQ(Value(session, Item::zdmWmID), QSVL_STAMP_INTERFACE_ID);
    EXPECT_EQ(Value(session, Item::zdmFuncSelectWaterMark), 1u);
    GuardedRecord back(QSVL_STATUS_VALUE_RECORD_SIZE);
    EXPECT_EQ(Get(session, 17, back), 32);
    EXPECT_EQ(back.Get32(4), QSVL_STAMP_INTERFACE_ID);
    EXPECT_EQ(back.Get32(28), 1u);
    // An id capability 32 does not list is refused and changes nothing.
    std::vector<BYTE> ids(64 * 4);
    const LONG listed = QSVLDrvGetCaps(session, 32, nullptr);
    // One more than the returned count serves as an id outside the list; with a count of 0 it is
    // 1.
    record.Put32(4, static_cast<DWORD>(listed) + 1);
    EXPECT_EQ(Set(session, 17, record), -1);
    EXPECT_EQ(Value(session, Item::zdmWmID), QSVL_STAMP_INTERFACE_ID);
    // Switch word 0 turns the stamp off whatever the id.
    record.Put32(28, 0);
    // The record still holds the id refused just above, so this shows that the id is not checked
    // when the switch is 0.
    EXPECT_EQ(Set(session, 17, record), 0);
    EXPECT_EQ(Value(session, Item::zdmFuncSelectWaterMark), 0u);
}

TEST_F(StampTest, CopyingAStoredStampNeedsAListedOne) {
    // Status 50, sub-code 247: the public id of a stored stamp at offset 24. The reference
    // models list no stored stamps (they offer no watermark), so every id is refused and
    // the interface stamp stays.
    const DWORD session = OpenSession("P");
    Stamp s;
    // A text other than the default "DRAFT" makes it visible if a refused copy replaced the stored
    // stamp.
    s.text = "MINE";
    GuardedRecord mine = Record(s);
    ASSERT_EQ(Set(session, 16, mine, 3), 0);
    const LONG listed = QSVLDrvGetCaps(session, 32, nullptr);
    for (DWORD publicId : {QSVL_STAMP_INTERFACE_ID, 0u, static_cast<DWORD>(listed) + 1}) {
        QsvlDriverInfoRecord copy{};
        copy.version = 1;
        copy.subCode = QSVL_DRVINFO_COPY_STAMP;
        copy.u.v.value = publicId;
        EXPECT_EQ(QSVLDrvSetStatus(session, QSVL_STATUS_DRIVER_INFO, &copy, nullptr, 0), -1) << publicId;
    }
    GuardedRecord back(QSVL_STAMP_RECORD_SIZE_V3);
    EXPECT_EQ(Get(session, 16, back, 3), 420);
    EXPECT_EQ(back.Text(offsetof(SR, text)), "MINE");
}

TEST_F(StampTest, CopyProtectionHandlers) {
    // The reference models offer no copy protection, so the handlers are called here
    // directly on a session, with its printer open as the dispatcher opens it.
    const DWORD session = OpenSession("P");
    ApiPrinterScope printer(session, true);
    ASSERT_TRUE(printer);
    GuardedRecord record(QSVL_COPY_PROTECT_RECORD_SIZE);
    record.Clear();
    // These direct calls bypass the Set helper, so the version has to be written by hand.
    record.Put32(0, 1);
    record.Put32(offsetof(CP, mode), 1);
    record.PutText(offsetof(CP, text), "ignored");
    // An old text is planted so that the empty string below proves mode 1 clears the stored text,
    // rather than merely skipping the one in the record.
    ASSERT_TRUE(CfgSetItemString(Ctx(session), CfgFindItem(Ctx(session), Item::zdmCopyProtectChar), u"old"));
    EXPECT_EQ(StatusSetCopyProtect(session, 55, record.data(), nullptr, 0), 1);
    EXPECT_EQ(Value(session, Item::zdmFuncSelectCopyProtect), 1u);
    EXPECT_EQ(Value(session, Item::zdmCopyProtectFuncSelectCopyGuard), 1u);
    EXPECT_EQ(Text(session, Item::zdmCopyProtectChar), "");
    EXPECT_EQ(StatusVerifyCopyProtect(session, 55, record.data(), nullptr, 0), 1);
    EXPECT_TRUE(record.UntouchedFrom(QSVL_COPY_PROTECT_RECORD_SIZE));

    // The text is taken as it is (the job's command line writes it safely): quotes and line
    // breaks get as far as the font check, and a font that is not installed is error 8.
    struct Case {
        const char* text;
        const char* font;
    };
    const Case cases[] = {{"COPY\"", "Nope"}, {"CO\rPY", "Nope"}, {"CO\nPY", "Nope"}, {"COPY", "Nope"}, {"COPY", ""}};
    for (const Case& c : cases) {
        record.Put32(offsetof(CP, mode), 3);
        record.PutText(offsetof(CP, text), c.text);
        record.PutText(offsetof(CP, fontName), c.font);
        // Every row expects error 8, so without this reset a value left by the previous row could
        // pass for the current one.
        ApiSetLastError(session, 0);
        EXPECT_EQ(StatusSetCopyProtect(session, 55, record.data(), nullptr, 0), -1) << c.text << " " << c.font;
        EXPECT_EQ(ApiGetLastError(session), 8) << c.text << " " << c.font;
    }
    // Modes outside 0..3 are refused; mode 0 turns the switch off.
    record.Put32(offsetof(CP, mode), 4);
    EXPECT_EQ(StatusSetCopyProtect(session, 55, record.data(), nullptr, 0), -1);
    // The record still has the empty font that mode 3 refused in the last row; mode 0 accepts it.
    record.Put32(offsetof(CP, mode), 0);
    EXPECT_EQ(StatusSetCopyProtect(session, 55, record.data(), nullptr, 0), 1);
    EXPECT_EQ(Value(session, Item::zdmFuncSelectCopyProtect), 0u);
    EXPECT_EQ(StatusVerifyCopyProtect(session, 55, record.data(), nullptr, 0), 1);
}

// The copier offers copy protection (its Edit page's switch has a node): a copy-guard-only
// pattern set through the exports turns the function and the copy guard on and reads back.
TEST_F(StampTest, CopyProtectionThroughTheExportsReachesTheSettingsWhereTheModelOffersIt) {
    const DWORD session = OpenSession("P");
    EXPECT_NE(QSVLDrvGetCaps(session, 84, nullptr), 0);
    GuardedRecord record(QSVL_COPY_PROTECT_RECORD_SIZE);
    record.Clear();
    record.Put32(offsetof(CP, mode), 1);
    EXPECT_NE(Set(session, 55, record), -1);
    EXPECT_EQ(Value(session, Item::zdmFuncSelectCopyProtect), 1u);
    EXPECT_EQ(Value(session, Item::zdmCopyProtectFuncSelectCopyGuard), 1u);
    // Wipes the mode just sent, so the 1 found after Get must have been written by the read.
    record.Clear();
    EXPECT_EQ(Get(session, 55, record), QSVL_COPY_PROTECT_RECORD_SIZE);
    EXPECT_EQ(record.Get32(offsetof(CP, mode)), 1u);
}

}  // namespace
