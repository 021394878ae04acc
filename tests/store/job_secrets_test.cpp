// The printer's stored copy of a device mode without the job's secrets.
#include <gtest/gtest.h>

#include <platform/windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "qsvl/settings.h"
#include "settings/item_access.h"
#include "store/job_secrets.h"
#include "store/settings_files.h"
#include "store_fixture.h"

namespace {

class JobSecretsTest : public StoreContextTest {
protected:
    std::u16string Text(WORD id) {
        WCHAR text[1100] = {};
        CfgGetItemString(ctx, Item(id), text);
        return text;
    }
    // The text of a setting as it lies in another copy of the device mode.
    std::u16string TextIn(std::vector<BYTE>& copy, WORD id) {
        BYTE* saved = ctx->devmode;
        ctx->devmode = copy.data();
        std::u16string text = Text(id);
        ctx->devmode = saved;
        return text;
    }
};

struct SecretCase {
    WORD id;
    const char16_t* value;
};

TEST_F(JobSecretsTest, TheStoredCopyLosesEverySecretAndKeepsEverythingElse) {
    const SecretCase secrets[] = {
        {Item::zdmJOBPassword, u"1234"},          {Item::zdmStoredPassword, u"stpw"},
        {Item::zdmSavePrintPassword, u"svpw"},    {Item::zdmPrintAndSavePassword, u"papw"},
        {Item::zdmUserCode, u"4711"},
    };
    for (const SecretCase& s : secrets) {
        ASSERT_NE(Item(s.id), nullptr) << s.id;
        CfgSetItemString(ctx, Item(s.id), s.value);
    }
    // Settings beside them that are no secret: a text right after a password and numbers.
    CfgSetItemString(ctx, Item(Item::zdmUserID), u"owner");
    CfgSetItemString(ctx, Item(Item::zdmDocumentName), u"report");
    Set(Item::dmCopies, 7);
    Set(Item::zdmPrnMethod, 1);
    const std::vector<BYTE> before(ctx->devmode, ctx->devmode + kDevmodeSize);

    std::vector<BYTE> stored = StoDevmodeWithoutJobSecrets(ctx);
    ASSERT_EQ(stored.size(), kDevmodeSize);
    for (const SecretCase& s : secrets) {
        SCOPED_TRACE(s.id);
        EXPECT_TRUE(StoIsJobSecret(ctx, Item(s.id)));
        EXPECT_EQ(TextIn(stored, s.id), u"");
        EXPECT_EQ(Text(s.id), s.value);  // the context's own device mode keeps it for the job
    }
    EXPECT_EQ(TextIn(stored, Item::zdmUserID), u"owner");
    EXPECT_EQ(TextIn(stored, Item::zdmDocumentName), u"report");
    EXPECT_EQ(std::vector<BYTE>(ctx->devmode, ctx->devmode + kDevmodeSize), before);
    // Only the secrets' bytes differ between the two copies.
    size_t differing = 0;
    for (size_t i = 0; i < kDevmodeSize; ++i) differing += stored[i] != before[i];
    size_t secretBytes = 0;
    for (const SecretCase& s : secrets) secretBytes += std::char_traits<char16_t>::length(s.value);
    EXPECT_EQ(differing, secretBytes);
}

TEST_F(JobSecretsTest, OnlySecretTextsOfTheDeviceModeCount) {
    struct Case {
        WORD id;
        bool secret;
    };
    const Case cases[] = {
        {Item::zdmJOBPassword, true}, {Item::zdmUserCode, true},   {Item::zdmUserID, false},
        {Item::zdmOwnerName, false},  {Item::dmCopies, false},      {Item::zdmPrnMethod, false},
        {Item::zdmLogCode, false},  // the printer's fixed user code lives in its printer data
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(StoIsJobSecret(ctx, CfgFindItem(ctx, c.id)), c.secret);
    }
    EXPECT_FALSE(StoIsJobSecret(ctx, nullptr));
    EXPECT_FALSE(StoIsJobSecret(nullptr, Item(Item::zdmJOBPassword)));
}

TEST(JobSecrets, NoDeviceModeGivesNoCopy) {
    EXPECT_TRUE(StoDevmodeWithoutJobSecrets(nullptr).empty());
    SettingsContext empty{};
    EXPECT_TRUE(StoDevmodeWithoutJobSecrets(&empty).empty());
}

}  // namespace
