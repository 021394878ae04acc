// The print method with its job information (status 10) and the user id (26), through
// the exports: the checks by method, the record versions, and passwords that are taken
// but never given back.
#include <gtest/gtest.h>

#include "api/api_items.h"
#include "status_test_support.h"

namespace {

using PM = QSVLPrintMethodRecord;

// Shared by the status 10 and 26 tests. A test lists the wanted values in Fields, and SetMethod
// turns them into raw record bytes at the PM offsets and sends them with a version. What a call
// changed is then read from the session's items, and what a GET wrote is read from a
// GuardedRecord.
class PrintMethodTest : public StatusItemsTest {
protected:
    // A record of the version's size with the method, the flags and the texts given.
    struct Fields {
        // The order of these members matters, because the tables fill Fields by position: {1,
        // idAnd4, "ann", "1234"} gives the method, the flags, the user id and the short job
        // password. The texts share one type, so a member inserted between them would shift the
        // later values without a compile error.
        DWORD method = QSVL_PRINT_METHOD_LOCKED;
        DWORD flags = 0;
        // Null and "" differ: SetMethod skips a null text, while "" is written into the field as
        // an empty text.
        const char* userId = nullptr;
        const char* jobPassword4 = nullptr;
        const char* jobPassword8 = nullptr;
        const char* storedPassword4 = nullptr;
        const char* storedPassword8 = nullptr;
        const char* ownerName = nullptr;
        const char* documentName = nullptr;
    };
    // Gives 392, 408 and 484 bytes for versions 1, 2 and 3. A version other than 1 or 2 counts as
    // 3.
    static size_t SizeOf(DWORD version) {
        return version == 1 ? QSVL_PRINT_METHOD_RECORD_SIZE_V1
                            : version == 2 ? QSVL_PRINT_METHOD_RECORD_SIZE_V2 : QSVL_PRINT_METHOD_RECORD_SIZE_V3;
    }
    // Returns the answer of the SET, 0 when the record is taken and -1 when it is refused. Flags
    // and texts are written independently of each other, so a case must name both the flag and the
    // text it wants looked at.
    LONG SetMethod(DWORD session, DWORD version, const Fields& f) {
        // The record is allocated at the newest size so that fields of a newer version
        // can be filled in, as a caller's stale data would be.
        GuardedRecord record(QSVL_PRINT_METHOD_RECORD_SIZE_V3);
        record.Clear();
        record.Put32(offsetof(PM, method), f.method);
        record.Put32(offsetof(PM, flags), f.flags);
        auto put = [&](size_t offset, const char* text) {
            if (text) record.PutText(offset, text);
        };
        put(offsetof(PM, userId), f.userId);
        put(offsetof(PM, jobPassword4), f.jobPassword4);
        put(offsetof(PM, jobPassword8), f.jobPassword8);
        put(offsetof(PM, storedPassword4), f.storedPassword4);
        put(offsetof(PM, storedPassword8), f.storedPassword8);
        put(offsetof(PM, ownerName), f.ownerName);
        put(offsetof(PM, documentName), f.documentName);
        return Set(session, 10, record, version);
    }
};

// The rows share one session, so each starts by putting the method, the job password and the user
// id back to known values. A taken row must then show all three changed or kept as listed, and a
// refused row must leave the method and the password as they were.
TEST_F(PrintMethodTest, LockedPrintTakesTheUserIdAndAFourDigitPassword) {
    struct Case {
        const char* what;
        DWORD version;
        Fields fields;
        const char* storedPassword;  // zdmJOBPassword before the call
        LONG answer;
        // For a refused row this equals storedPassword, since a refusal may not touch the
        // password.
        const char* passwordAfter;
    };
    const DWORD idAnd4 = QSVL_PM_USER_ID | QSVL_PM_JOB_PASSWORD4;
    const DWORD idAnd8 = QSVL_PM_USER_ID | QSVL_PM_JOB_PASSWORD8;
    // In a row such as {"four digits", 1, {1, idAnd4, ...}} the outer 1 is the record version and
    // the inner 1 is the method. The nullptr in the idAnd8 rows holds the place of jobPassword4,
    // so that "5678" lands in jobPassword8.
    const Case cases[] = {
        {"four digits", 1, {1, idAnd4, "ann", "1234"}, "", 0, "1234"},
        {"a letter", 1, {1, idAnd4, "ann", "12a4"}, "", -1, ""},
        {"three digits", 1, {1, idAnd4, "ann", "123"}, "", -1, ""},
        {"no user id", 1, {1, idAnd4, "", "1234"}, "", -1, ""},
        {"user id with a space", 1, {1, idAnd4, "an n", "1234"}, "", -1, ""},
        {"user id with a quote", 1, {1, idAnd4, "an\"", "1234"}, "", -1, ""},
        // Version 1 has no 8-digit field: its flag is dropped, and without a password
        // the stored one must have four characters.
        {"version 1 drops the long field", 1, {1, idAnd8, "ann", nullptr, "5678"}, "", -1, ""},
        {"version 1 keeps the stored password", 1, {1, idAnd8, "ann", nullptr, "5678"}, "4321", 0, "4321"},
        {"long field, four digits", 2, {1, idAnd8, "ann", nullptr, "5678"}, "", 0, "5678"},
        // The model's passwords have four digits (capability 83).
        {"long field, five digits", 2, {1, idAnd8, "ann", nullptr, "56789"}, "", -1, ""},
        // Both fields: each is checked, and the long one, written last, is the password.
        {"both password flags", 2, {1, idAnd4 | QSVL_PM_JOB_PASSWORD8, "ann", "1234", "5678"}, "", 0, "5678"},
        {"both flags, a bad long field", 2, {1, idAnd4 | QSVL_PM_JOB_PASSWORD8, "ann", "1234", "56a8"}, "", -1, ""},
        {"both flags, a bad short field", 2, {1, idAnd4 | QSVL_PM_JOB_PASSWORD8, "ann", "123", "5678"}, "", -1, ""},
    };
    const DWORD session = OpenSession("P");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A taken row leaves the method at 1. Without this reset the next refused row, which
        // expects 0, would fail on the value of the row before it.
        Put(session, Item::zdmPrnMethod, 0);
        // The text is widened character by character, which is right for the plain digits used
        // here. strlen needs a real text, so a row with no stored password gives "" and not null.
        ASSERT_TRUE(CfgSetItemString(Ctx(session), CfgFindItem(Ctx(session), Item::zdmJOBPassword),
                                     std::u16string(c.storedPassword, c.storedPassword + strlen(c.storedPassword)).c_str()));
        // Emptied so that the "ann" checked below can only come from this row's SET.
        ASSERT_TRUE(CfgSetItemString(Ctx(session), CfgFindItem(Ctx(session), Item::zdmUserID), u""));
        EXPECT_EQ(SetMethod(session, c.version, c.fields), c.answer);
        // The rows with both flags show that checking comes before writing: "1234" is good by
        // itself, but beside "56a8" the record is refused and the password must still be empty.
        EXPECT_EQ(Text(session, Item::zdmJOBPassword), c.passwordAfter);
        EXPECT_EQ(Value(session, Item::zdmPrnMethod), c.answer == 0 ? 1u : 0u);
        if (c.answer == 0) EXPECT_EQ(Text(session, Item::zdmUserID), "ann");
    }
}

TEST_F(PrintMethodTest, MethodsTheModelDoesNotOfferAreRefused) {
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        // Each model gets a printer of its own name, "PQSVLC4525.PPD" for the first.
        const DWORD session = OpenSession(std::string("P") + model, model);
        // Method 3 belongs in this list only because the test never sets zdmOutputOptionTypeHDD.
        // StoredPrintChecksItsNamesAndPasswords sets it and then has method 3 taken.
        for (DWORD method : {3u, 4u, 6u, 7u, 8u, 9u, 10u, 11u, 0xFFFFFFFFu}) {
            Fields f;
            f.method = method;
            EXPECT_EQ(SetMethod(session, 3, f), -1) << model << " method " << method;
            // The 0 is the method the new session starts with, so this loop has to run before
            // merge print is taken below.
            EXPECT_EQ(Value(session, Item::zdmPrnMethod), 0u);
        }
        // Both models offer merge print: it is taken, and normal print puts it back.
        Fields merge;
        merge.method = QSVL_PRINT_METHOD_FILE_MERGE;
        EXPECT_EQ(SetMethod(session, 3, merge), 0) << model;
        EXPECT_EQ(Value(session, Item::zdmPrnMethod), QSVL_PRINT_METHOD_FILE_MERGE) << model;
        // Sample print needs a user id; normal print takes an empty one.
        Fields sample;
        // The same record is sent twice: without the user id flag it is refused, and with the flag
        // and "bob7" it is taken.
        sample.method = QSVL_PRINT_METHOD_SAMPLE;
        EXPECT_EQ(SetMethod(session, 3, sample), -1);
        sample.flags = QSVL_PM_USER_ID;
        sample.userId = "bob7";
        EXPECT_EQ(SetMethod(session, 3, sample), 0);
        Fields normal;
        normal.method = QSVL_PRINT_METHOD_NORMAL;
        normal.flags = QSVL_PM_USER_ID;
        // The empty id is sent with its flag set, so it must replace the "bob7" left by sample
        // print and not merely be ignored.
        normal.userId = "";
        EXPECT_EQ(SetMethod(session, 3, normal), 0);
        EXPECT_EQ(Text(session, Item::zdmUserID), "");
        // Ends this model's session before the loop opens the next one.
        QSVLDrvDisable(session);
    }
}

TEST_F(PrintMethodTest, StoredPrintChecksItsNamesAndPasswords) {
    const DWORD session = OpenSession("P");
    Fields f;
    f.method = QSVL_PRINT_METHOD_STORED;
    EXPECT_EQ(SetMethod(session, 3, f), -1);  // stored jobs need the hard disk
    // This must follow the refusal above and precede the table, whose rows all use method 3 and
    // would be refused without the hard disk.
    Put(session, Item::zdmOutputOptionTypeHDD, 1);
    struct Case {
        const char* what;
        Fields fields;
        LONG answer;
        const char* storedPasswordAfter = nullptr;  // checked when given
    };
    const DWORD names = QSVL_PM_OWNER_NAME | QSVL_PM_DOCUMENT_NAME;
    // The five nullptr in the name rows stand for the user id and the four password fields, so the
    // next two texts are the owner and the document. The password rows have three, which puts
    // "2468" in storedPassword4. In "Re\x1bport" the escape ends at the p because p is no hex
    // digit; a letter from a to f there would be read as part of the number.
    const Case cases[] = {
        {"an empty user id passes", {3, QSVL_PM_USER_ID, ""}, 0},
        {"names", {3, names, nullptr, nullptr, nullptr, nullptr, nullptr, "Ann", "Report 7"}, 0},
        {"a quote in the owner", {3, names, nullptr, nullptr, nullptr, nullptr, nullptr, "A\"n", "Report"}, -1},
        {"a line feed in the document", {3, names, nullptr, nullptr, nullptr, nullptr, nullptr, "Ann", "Re\nport"}, -1},
        {"a carriage return in the owner", {3, names, nullptr, nullptr, nullptr, nullptr, nullptr, "A\rn", "Report"}, -1},
        {"a control byte in the document", {3, names, nullptr, nullptr, nullptr, nullptr, nullptr, "Ann", "Re\x1bport"}, -1},
        {"four-digit stored password", {3, QSVL_PM_STORED_PASSWORD4, nullptr, nullptr, nullptr, "2468"}, 0, "2468"},
        {"an empty stored password", {3, QSVL_PM_STORED_PASSWORD4, nullptr, nullptr, nullptr, ""}, 0},
        {"three-digit stored password", {3, QSVL_PM_STORED_PASSWORD4, nullptr, nullptr, nullptr, "246"}, -1},
        {"both stored password flags",
         {3, QSVL_PM_STORED_PASSWORD4 | QSVL_PM_STORED_PASSWORD8, nullptr, nullptr, nullptr, "2468", "1357"}, 0, "1357"},
        {"both flags, a bad long stored password",
         {3, QSVL_PM_STORED_PASSWORD4 | QSVL_PM_STORED_PASSWORD8, nullptr, nullptr, nullptr, "2468", "13x7"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each row, because a taken name row leaves "Ann" behind and a refused row is
        // recognised by finding "before" unchanged.
        ASSERT_TRUE(CfgSetItemString(Ctx(session), CfgFindItem(Ctx(session), Item::zdmOwnerName), u"before"));
        EXPECT_EQ(SetMethod(session, 3, c.fields), c.answer);
        if (c.answer == 0 && c.fields.ownerName) EXPECT_EQ(Text(session, Item::zdmOwnerName), c.fields.ownerName);
        if (c.storedPasswordAfter) EXPECT_EQ(Text(session, Item::zdmStoredPassword), c.storedPasswordAfter);
        // With "Ann" beside "Re\nport" the owner is good and only the document is bad, so this
        // also fails if the owner is written before the document is checked.
        if (c.answer != 0) EXPECT_EQ(Text(session, Item::zdmOwnerName), "before");
    }
}

TEST_F(PrintMethodTest, GetReportsPasswordsWithoutGivingThemBack) {
    const DWORD session = OpenSession("P");
    Fields f{QSVL_PRINT_METHOD_LOCKED, QSVL_PM_USER_ID | QSVL_PM_JOB_PASSWORD4, "ann", "1234"};
    ASSERT_EQ(SetMethod(session, 1, f), 0);
    // Written straight to the item. Its five digits are one more than the short field holds, which
    // makes version 1 differ from the versions with a long field.
    ASSERT_TRUE(CfgSetItemString(Ctx(session), CfgFindItem(Ctx(session), Item::zdmStoredPassword), u"97531"));
    ASSERT_TRUE(CfgSetItemString(Ctx(session), CfgFindItem(Ctx(session), Item::zdmDocumentName), u"Budget"));
    struct Case {
        DWORD version;
        DWORD flags;
        // A storedField of 0 means there is nothing to check. It cannot be mistaken for a password
        // field, since offset 0 holds the record's version.
        size_t jobField, storedField;  // where the presence of each password shows
    };
    // The flags are whole words compared for equality, so a GET that reports one more or one fewer
    // flag in a version needs its row changed here.
    const Case cases[] = {
        {1, 0x7F, offsetof(PM, jobPassword4), 0},  // "97531" does not fit the 4-digit field
        {2, 0x1F9, offsetof(PM, jobPassword8), offsetof(PM, storedPassword8)},
        {3, 0x7FF9, offsetof(PM, jobPassword8), offsetof(PM, storedPassword8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        GuardedRecord record(SizeOf(c.version));
        EXPECT_EQ(Get(session, 10, record, c.version), static_cast<LONG>(SizeOf(c.version)));
        EXPECT_EQ(record.Get32(0), c.version);
        EXPECT_EQ(record.Get32(offsetof(PM, method)), QSVL_PRINT_METHOD_LOCKED);
        EXPECT_EQ(record.Get32(offsetof(PM, flags)), c.flags);
        EXPECT_EQ(record.Text(offsetof(PM, userId)), "ann");
        EXPECT_EQ(record.Text(offsetof(PM, documentName)), "Budget");
        EXPECT_EQ(record.Text(c.jobField), QSVL_SECRET_MASK);
        if (c.storedField) EXPECT_EQ(record.Text(c.storedField), QSVL_SECRET_MASK);
        EXPECT_FALSE(record.Contains("1234"));
        // Only the first four digits of "97531" are searched for, so a copy cut to the short
        // field's length is found as well as a full one.
        EXPECT_FALSE(record.Contains("9753"));
        // Nothing is written past the version's size.
        EXPECT_TRUE(record.UntouchedFrom(SizeOf(c.version)));
        if (c.version == 3) {
            EXPECT_EQ(record.Text(offsetof(PM, holdDocumentName)), "Budget");
            EXPECT_EQ(record.Text(offsetof(PM, savePassword)), QSVL_SECRET_MASK);
        }
    }
    // Without a password the fields stay empty.
    ASSERT_TRUE(CfgSetItemString(Ctx(session), CfgFindItem(Ctx(session), Item::zdmJOBPassword), u""));
    // A fresh record, so that no mask from the loop can remain in it. Only the job password was
    // emptied; the stored password is still set, so its fields are not expected to be empty.
    GuardedRecord record(SizeOf(3));
    EXPECT_EQ(Get(session, 10, record, 3), 484);
    EXPECT_EQ(record.Text(offsetof(PM, jobPassword8)), "");
    EXPECT_EQ(record.Text(offsetof(PM, jobPassword4)), "");
}

// A record read and sent back as it is (GET then SET) is taken: a password field holding
// the mask keeps the password that is set; a new password in the clear still replaces it.
TEST_F(PrintMethodTest, ARecordReadAndSentBackKeepsItsPasswords) {
    const DWORD session = OpenSession("P");
    struct Case {
        DWORD method;
        DWORD version;
    };
    for (const Case& c : {Case{QSVL_PRINT_METHOD_LOCKED, 1}, Case{QSVL_PRINT_METHOD_LOCKED, 2},
                          Case{QSVL_PRINT_METHOD_LOCKED, 3}, Case{QSVL_PRINT_METHOD_STORED, 1},
                          Case{QSVL_PRINT_METHOD_STORED, 3}}) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << ", version " << c.version);
        Fields f{QSVL_PRINT_METHOD_LOCKED, QSVL_PM_USER_ID | QSVL_PM_JOB_PASSWORD4, "ann", "1234"};
        ASSERT_EQ(SetMethod(session, 1, f), 0);
        // Four digits this time, so that the stored password fits the short field of version 1
        // too.
        ASSERT_TRUE(CfgSetItemString(Ctx(session), CfgFindItem(Ctx(session), Item::zdmStoredPassword), u"2468"));
        Put(session, Item::zdmPrnMethod, c.method);
        GuardedRecord record(SizeOf(c.version));
        ASSERT_EQ(Get(session, 10, record, c.version), static_cast<LONG>(SizeOf(c.version)));
        // The buffer goes back exactly as the GET filled it, with the flags it reported and the
        // mask in the password fields. The SET must recognise the mask, neither refusing it for
        // not being digits nor storing it, which the next two checks would show.
        EXPECT_EQ(Set(session, 10, record, c.version), 0) << QSVLDrvGetLastError(session);
        EXPECT_EQ(Text(session, Item::zdmJOBPassword), "1234");
        EXPECT_EQ(Text(session, Item::zdmStoredPassword), "2468");
    }
    Fields f{QSVL_PRINT_METHOD_LOCKED, QSVL_PM_USER_ID | QSVL_PM_JOB_PASSWORD4, "ann", "5678"};
    ASSERT_EQ(SetMethod(session, 1, f), 0);
    EXPECT_EQ(Text(session, Item::zdmJOBPassword), "5678");
}

TEST_F(PrintMethodTest, VersionsFollowTheLevel) {
    const DWORD session = OpenSession("P", "QSVLC4525.PPD", 12);
    GuardedRecord record(SizeOf(3));
    // Version 0 asks for the newest layout and is not lowered to one the level allows, so at level
    // 12 it is refused with code 6.
    EXPECT_EQ(Get(session, 10, record, 0), -1);  // version 3 needs level 14
    EXPECT_EQ(QSVLDrvGetLastError(session), 6u);
    // A null buffer asks only for the size, and the level limit admits version 2.
    EXPECT_EQ(QSVLDrvGetStatus(session, 10, nullptr, 2), 408);
    EXPECT_EQ(Get(session, 10, record, 1), 392);
    Fields f{QSVL_PRINT_METHOD_NORMAL, 0};
    // The same limit holds for a SET: version 3 is refused and the identical request as version 2
    // is taken.
    EXPECT_EQ(SetMethod(session, 3, f), -1);
    EXPECT_EQ(SetMethod(session, 2, f), 0);
}

TEST_F(PrintMethodTest, TheMethodIsReadBackFromTheSettingsIni) {
    const DWORD session = OpenSession("P");
    Fields f{QSVL_PRINT_METHOD_SAMPLE, QSVL_PM_USER_ID, "ann"};
    ASSERT_EQ(SetMethod(session, 3, f), 0);
    // Changes only the item in the session, not the INI. The GET below must still answer sample
    // print, which it could not do by reporting this 0.
    Put(session, Item::zdmPrnMethod, 0);
    GuardedRecord record(SizeOf(3));
    EXPECT_EQ(Get(session, 10, record), 484);
    EXPECT_EQ(record.Get32(offsetof(PM, method)), QSVL_PRINT_METHOD_SAMPLE);
}

// Status 26 uses the version 1 record of status 10 but concerns the user id alone. Whether an
// empty id is taken depends on the method set beforehand.
TEST_F(PrintMethodTest, UserIdItem) {
    const DWORD session = OpenSession("P");
    struct Case {
        const char* userId;
        DWORD method;
        LONG answer;
    };
    // An empty id passes with method 0 and is refused with methods 1 and 2, while "ab-1" is
    // refused even with method 0. The last row must stay a taken one, because the GET after the
    // loop expects its "zed".
    const Case cases[] = {{"abc123", 0, 0}, {"ab-1", 0, -1}, {"", 0, 0}, {"", 1, -1}, {"", 2, -1}, {"zed", 1, 0}};
    for (const Case& c : cases) {
        // The method is kept in the settings INI, which a SET reads again.
        Fields f{c.method, QSVL_PM_USER_ID | QSVL_PM_JOB_PASSWORD4, "keep", "1234"};
        ASSERT_EQ(SetMethod(session, 1, f), 0);
        ASSERT_TRUE(CfgSetItemString(Ctx(session), CfgFindItem(Ctx(session), Item::zdmUserID), u"keep"));
        GuardedRecord record(QSVL_PRINT_METHOD_RECORD_SIZE_V1);
        record.Clear();
        // Only the text is filled in and no flag is put, so the item has to take the user id
        // without QSVL_PM_USER_ID.
        record.PutText(offsetof(PM, userId), c.userId);
        EXPECT_EQ(Set(session, 26, record), c.answer) << "'" << c.userId << "' method " << c.method;
        EXPECT_EQ(Text(session, Item::zdmUserID), c.answer == 0 ? c.userId : "keep");
    }
    GuardedRecord record(QSVL_PRINT_METHOD_RECORD_SIZE_V1);
    EXPECT_EQ(Get(session, 26, record), 392);
    EXPECT_EQ(record.Get32(offsetof(PM, flags)), QSVL_PM_USER_ID);
    EXPECT_EQ(record.Text(offsetof(PM, userId)), "zed");
    // The answer is the full 392 bytes, yet the GET writes nothing from the first password field
    // on.
    EXPECT_TRUE(record.UntouchedFrom(offsetof(PM, jobPassword4)));
}

}  // namespace

namespace {

// VERIFY of the network-key item: each mode needs both authentication settings as it names
// them; mode 0 is not met while secure mode is still on.
TEST_F(StatusItemsTest, NetworkKeyVerifyNeedsBothModeSettings) {
    const DWORD session = OpenSession("P");
    // The verify function is taken from the item's table row and called directly, so the row and
    // its pointer are asserted before use.
    const StatusItemEntry* row = ApiFindStatusItem(60);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->verify, nullptr);
    struct Case {
        DWORD on, secure, mode;
        LONG answer;
    };
    // Answer 1 means the mode is met and -1 that it is not. Mode 1 wants authentication on and
    // secure mode off, so {1, 1, 1} fails; mode 2 wants both on, so {0, 1, 2} fails. Mode 7, which
    // names no setting pair, is met here with both settings off.
    const Case cases[] = {{0, 0, 0, 1}, {0, 1, 0, -1}, {1, 0, 1, 1}, {1, 1, 1, -1}, {1, 1, 2, 1},
                          {0, 1, 2, -1}, {1, 0, 0, -1}, {0, 0, 7, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.on << c.secure << " mode " << c.mode);
        Put(session, Item::zdmPrnFuncAuthenticationMode, c.on);
        Put(session, Item::zdmPrnFuncAuthenticationSecureMode, c.secure);
        std::vector<BYTE> record(44, 0);
        // Byte 0 carries the version and byte 4 the mode. Setting one byte of each is enough
        // because the values in the table are below 256 and the rest of the record is zero.
        record[0] = 1;
        record[4] = static_cast<BYTE>(c.mode);
        EXPECT_EQ(row->verify(session, 60, record.data(), nullptr, 1), c.answer);
    }
}

}  // namespace
