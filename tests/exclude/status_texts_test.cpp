// The text rules of the status records: fixed fields that must end inside themselves,
// authentication texts and network keys that enter PJL lines, and the authentication
// items that never give a secret back.
#include <gtest/gtest.h>

#include "status/status_common.h"
#include "status_test_support.h"

namespace {

TEST(StatusRecordText, AFieldWithoutItsTerminatorIsRefusedAndNeverReadPast) {
    BYTE field[8] = {'A', 'B', 'C', 0, 'x', 'x', 'x', 'x'};
    std::string text;
    ASSERT_TRUE(RecordText(field, 0, sizeof field, &text));
    EXPECT_EQ(text, "ABC");
    BYTE full[4] = {'A', 'B', 'C', 'D'};
    EXPECT_FALSE(RecordText(full, 0, sizeof full, &text));
    // Writing: a text needs room for its terminator, else nothing is written.
    BYTE out[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(PutRecordText(out, 1, 4, "WXYZ"));
    for (BYTE b : out) EXPECT_EQ(b, 9);
    EXPECT_TRUE(PutRecordText(out, 1, 4, "WXY"));
    EXPECT_EQ(out[4], 0);
    EXPECT_EQ(out[5], 9);
}

TEST(StatusRecordText, AuthenticationTexts) {
    struct Case {
        const char* text;
        int kind;
        size_t longest;
        TextCheck expected;
    };
    const Case cases[] = {
        {"alice", 1, 8, TextCheck::Ok},
        {"alice smith", 1, 32, TextCheck::Ok},
        {"", 2, 8, TextCheck::Ok},
        {"alice", 1, 4, TextCheck::Refused},
        {"al\"ice", 1, 32, TextCheck::BadChars},
        {"al:ice", 1, 32, TextCheck::BadChars},  // a colon is no name character
        {"pa:ss", 2, 32, TextCheck::Ok},
        {"pa\"ss", 2, 32, TextCheck::BadChars},
        {"pa\rss", 2, 32, TextCheck::BadChars},
        {"pa\nss", 2, 32, TextCheck::BadChars},
        {"pa\bss", 2, 32, TextCheck::Ok},  // backspace is a name character
        {"al\bice", 1, 32, TextCheck::Ok},
        {"al\x01ice", 1, 32, TextCheck::BadChars},
        {"pa\x7Fss", 2, 32, TextCheck::BadChars},
        {"caf\xE9", 1, 32, TextCheck::BadChars},  // beyond 126
    };
    for (const Case& c : cases) EXPECT_EQ(CheckAuthenticationText(c.text, c.kind, c.longest), c.expected) << c.text;
}

TEST(StatusRecordText, NetworkKeys) {
    struct Case {
        std::string key;
        TextCheck expected;
    };
    const Case cases[] = {
        {"key-0123", TextCheck::Ok},
        {std::string(32, 'k'), TextCheck::Ok},
        {std::string(33, 'k'), TextCheck::Refused},  // no room for the terminator
        {"k\x80y", TextCheck::BadChars},
        {"k\"y", TextCheck::BadChars},
        {"k\ny", TextCheck::BadChars},
        {"", TextCheck::Ok},
    };
    for (const Case& c : cases) {
        BYTE field[33] = {};
        std::memcpy(field, c.key.data(), std::min(c.key.size(), sizeof field));
        std::string key;
        EXPECT_EQ(CheckNetworkKey(field, sizeof field, &key), c.expected) << c.key;
        if (c.expected == TextCheck::Ok) EXPECT_EQ(key, c.key);
    }
}

using AuthenticationTest = StatusItemsTest;

TEST_F(AuthenticationTest, ReadsGiveTheModeAndNeverASecret) {
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        const DWORD session = OpenSession(std::string("P") + model, model);
        SettingsContext* ctx = Ctx(session);
        ASSERT_TRUE(CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmAuthenticationUserName), u"alice"));
        ASSERT_TRUE(CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmAuthenticationPassword), u"s3cret"));
        ASSERT_TRUE(CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmAuthenticationNetworkKey), u"netkey42"));
        struct Case {
            DWORD id;
            size_t size;
        };
        for (const Case& c : {Case{59, QSVL_AUTHENTICATION_RECORD_SIZE}, Case{60, QSVL_NETWORK_KEY_RECORD_SIZE}}) {
            GuardedRecord record(c.size);
            EXPECT_EQ(Get(session, c.id, record), static_cast<LONG>(c.size)) << model << " " << c.id;
            EXPECT_EQ(record.Get32(4), 0u);
            EXPECT_FALSE(record.Contains("s3cret"));
            EXPECT_FALSE(record.Contains("netkey42"));
            EXPECT_TRUE(record.UntouchedFrom(8));
        }
        // The models offer authentication, off on a new printer: the mode read-out (54) says
        // off and carries no secret, and a sign-in written while it is off is refused and
        // changes nothing.
        GuardedRecord mode(QSVL_STATUS_VALUE_RECORD_SIZE);
        EXPECT_EQ(Get(session, 54, mode), static_cast<LONG>(QSVL_STATUS_VALUE_RECORD_SIZE)) << model;
        EXPECT_EQ(mode.Get32(4), 0u);
        EXPECT_FALSE(mode.Contains("s3cret"));
        GuardedRecord name(QSVL_AUTHENTICATION_RECORD_SIZE);
        name.Clear();
        name.PutText(offsetof(QSVLAuthenticationRecord, userName), "bob");
        EXPECT_EQ(Set(session, 59, name), -1);
        EXPECT_EQ(Text(session, Item::wdmAuthenticationUserName), "alice");
        QSVLDrvDisable(session);
    }
}

}  // namespace
