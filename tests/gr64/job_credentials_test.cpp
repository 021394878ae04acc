// The job's credentials read from the job-control component stand-in at the start of a
// document: what lands in which setting, the user-name gate, the password exchange in both
// modes, and the component's faults, each of which must leave the settings it did not write
// as they were.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "qsvl/context.h"
#include "store/context_paths.h"
#include "gr_fixture.h"
#include "settings/item_access.h"
#include "device_record.h"
#include "driver_hooks.h"
#include "job_credentials.h"
#include "stand_in_script.h"
#include "test_paths.h"

namespace {

// Holds the marker file for the component. A test adds or deletes the file here to make the
// component present or absent, while the code that runs comes from the library registered under
// the same module name.
constexpr char16_t kDriverDir[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";
constexpr char16_t kScriptKey[] = u"SOFTWARE\\QSVL Stand-ins\\QXJC64";

// Ties a setting to the component item that feeds it. The password, item 10, has no row because
// its setting ends up with a transformed text and needs its own comparison.
struct Setting {
    WORD id;
    // Item code on the component's side; it is appended to "Item" to name the script value, so the
    // text for setting 203 goes to Item1.
    DWORD code;
    const char16_t* scripted;
};
// Every item the document start reads, with a text of its own.
const Setting kSettings[] = {
    {203, 1, u"UC77"},       {204, 2, u"Owner Olga"}, {207, 3, u"4711"},        {202, 4, u"olga"},
    {206, 5, u"Budget.xls"}, {208, 8, u"0815"},       {1112, 9, u"OLGA\\corp"}, {1114, 11, u"net-key-9"},
};

// What the stand-in makes of a password: the HMAC-SHA-256 under its built-in key, in
// upper-case hexadecimal, of the password's bytes (with the credentials before them in the
// secure mode); the second transform hands it on.
std::string Protected(const std::string& password, const std::string& credentials = "") {
    static const char kKey[] = "QXJC64 job control transform key 1";
    // The credentials bring their own separators, so in secure mode the hashed bytes are
    // "OLGA\corp", a newline, "net-key-9", a newline and then the password.
    const std::string message = credentials + password;
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    unsigned int length = 0;
    // The key length leaves out the literal's terminating zero; counting it would give a different
    // digest.
    HMAC(EVP_sha256(), kKey, static_cast<int>(sizeof kKey - 1), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), digest, &length);
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // Each of the 32 digest bytes gives two digits, high half first: the digest of "pw" begins
    // with 0xD4, which becomes "D4". The result is 64 characters long.
    for (unsigned int i = 0; i < length; ++i) {
        out += kDigits[digest[i] >> 4];
        out += kDigits[digest[i] & 0xF];
    }
    return out;
}

// Fixture with an enabled printer, a queued job and the component in place. A test scripts the
// items, runs the read, then compares the settings and the call log. Since the settings start as
// "old", "old" afterwards means not written and "" means written empty.
class JobCredentialsTest : public GrDriverTest {
protected:
    void SetUp() override {
        GrDriverTest::SetUp();
        // The read needs both the registered library and the file written next: with the file
        // deleted it returns 0 even though the registration stands.
        ASSERT_TRUE(PlatRegisterModule(u"QXJC64.DLL", BuiltLibrary("qxjc64")));
        ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDir) + u"\\QXJC64.DLL", "stand-in"));
        pdev_ = Enable(AddReferencePrinter("QSVLC4525.PPD")).record;
        ASSERT_NE(pdev_, nullptr);
        // The job has a known owner, so the user-name gate is open unless a test replaces the job
        // number.
        jobId_ = PlatAddJob(CfgGetPrinterName(pdev_->settings), u"Budget", u"olga");
        ASSERT_NE(jobId_, 0u);
        // Known values first, so that a setting left alone shows.
        for (const Setting& s : kSettings) Put(s.id, u"old");
        Put(Item::wdmAuthenticationPassword, u"old");
    }

    SettingsContext* Settings() { return pdev_->settings; }
    // The copy into a u16string supplies the terminator that a string_view need not have. A failed
    // assertion here ends only this helper, not the calling test.
    void Put(WORD id, std::u16string_view text) {
        ItemDescriptor* d = CfgFindItem(Settings(), id);
        ASSERT_NE(d, nullptr) << id;
        CfgSetItemString(Settings(), d, std::u16string(text).c_str());
    }
    // Returns the setting as UTF-8. The buffer of 600 characters is far larger than the longest
    // text these tests store, and it starts zeroed.
    std::string Get(WORD id) {
        WCHAR text[600] = {};
        CfgGetItemString(Settings(), CfgFindItem(Settings(), id), text);
        return U8(text);
    }
    // Runs the read directly with the mask of document items and passes on its result, 1 when the
    // read counts and 0 when nothing was read. GrRefreshJobCredentials hides that difference, as
    // it returns true in both cases.
    int Read() { return GrReadJobCredentials(Settings(), pdev_->printer, jobId_, kJcDocumentItemMask); }

    static void Script(const std::u16string& name, DWORD value) { ScriptStandInDword(kScriptKey, name, value); }
    static void ScriptText(const std::u16string& name, std::u16string_view text) {
        ScriptStandInText(kScriptKey, name, text);
    }
    static void ScriptItem(DWORD code, std::u16string_view text) {
        ScriptText(u"Item" + U16(std::to_string(code)), text);
    }
    // Scripts the eight plain items and the password. Tests that call ScriptItem instead leave the
    // other items absent from the component.
    void ScriptAll(std::u16string_view password) {
        for (const Setting& s : kSettings) ScriptItem(s.code, s.scripted);
        ScriptItem(10, password);
    }
    // The mode is kept in the printer's data and not under the script key, so clearing that key
    // does not reset it; loops must set it anew in every round.
    void SecureMode(DWORD value) {
        ASSERT_EQ(SetPrinterDataW(pdev_->printer, const_cast<LPWSTR>(u"AuthenticationSecureMode"), REG_DWORD,
                                  reinterpret_cast<BYTE*>(&value), sizeof value),
                  static_cast<DWORD>(ERROR_SUCCESS));
    }

    static std::string Calls() {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kScriptKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
        std::vector<char16_t> text(1 << 16, 0);
        // Two bytes fewer than the buffer, 131070 of 131072, so the last character stays zero and
        // the text is terminated whatever was stored.
        DWORD size = static_cast<DWORD>(text.size() * 2 - 2);
        RegQueryValueExW(key, u"Calls", nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &size);
        RegCloseKey(key);
        return U8(text.data());
    }
    // Reads the count that must be back at 0 after a read. A missing key or value also gives 0, so
    // the check holds for reads that never opened the component.
    static DWORD Outstanding() {
        HKEY key = nullptr;
        DWORD value = 0;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kScriptKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
        DWORD size = sizeof value;
        RegQueryValueExW(key, u"Outstanding", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        return value;
    }

    PrinterDevice* pdev_ = nullptr;
    // Tests that vary the job's owner put another job number here before calling Read.
    DWORD jobId_ = 0;
};

// Guards the two tables against drifting apart: every row that is read must be selected by the
// document mask, and its buffer must fit the setting it fills.
TEST_F(JobCredentialsTest, TheItemTablesAgreeWithEachOtherAndWithTheSettings) {
    ASSERT_EQ(kJcItemMap.size(), 14u);
    ASSERT_EQ(kJcReadItems.size(), 9u);
    DWORD allBits = 0;
    std::vector<DWORD> selected;
    for (const JcItemBit& row : kJcItemMap) {
        // The bits seen so far are collected in allBits, so a bit used by two rows shows up as an
        // overlap at the second one.
        EXPECT_EQ(allBits & row.bit, 0u) << "bits are distinct";
        allBits |= row.bit;
        if (row.bit & kJcDocumentItemMask) selected.push_back(row.code);
    }
    // 0x3FFF is the fourteen lowest bits, so the fourteen rows together cover them without a gap.
    EXPECT_EQ(allBits, 0x3FFFu);
    // The codes appear in map order, which is also the order in which the items are requested. The
    // nine entries match the nine rows of the read table.
    EXPECT_EQ(selected, (std::vector<DWORD>{1, 2, 3, 4, 5, 8, 9, 10, 11}));
    for (const JcReadItem& row : kJcReadItems) {
        SCOPED_TRACE(row.code);
        EXPECT_NE(std::find(selected.begin(), selected.end(), row.code), selected.end());
        // Each 8-bit setting holds the text its UTF-16 buffer can carry; the protected
        // password is a text of its own.
        const ItemDescriptor* d = CfgFindItem(Settings(), row.settingId);
        ASSERT_NE(d, nullptr);
        // The user code shows the rule: its buffer of 18 bytes carries 9 UTF-16 units, and its
        // 8-bit setting is 9 bytes long.
        if (row.code != kJcItemPassword) EXPECT_EQ(ItemSize(d->typeWord), row.bufferBytes / 2);
    }
}

// Covers the full plain-mode read: first the resulting settings, then the release of the
// component, then the order of the calls that led there.
TEST_F(JobCredentialsTest, EveryItemLandsInItsSettingAndTheComponentIsGivenBack) {
    ScriptAll(u"pw");
    EXPECT_TRUE(GrRefreshJobCredentials(Settings(), pdev_->printer, jobId_));
    for (const Setting& s : kSettings) EXPECT_EQ(Get(s.id), U8(s.scripted)) << s.id;
    EXPECT_EQ(Get(Item::wdmAuthenticationPassword), Protected("pw"));
    EXPECT_EQ(Outstanding(), 0u) << Calls();

    // Items in the map's order, each with its selector and a size query first; the password
    // read again for the exchange; the connection closed before the tables go back.
    const std::string calls = Calls();
    // The last number of a GetItem line is the buffer size in bytes. Item 1 is first asked with 0,
    // then with 10, which is "UC77" and its terminator in UTF-16. The first transform gets the 2
    // bytes of "pw", the second the 64 digits the first one made.
    const char* inOrder[] = {"JCGetInterface 517 -> 0", "JCGetInterface 642 -> 0",
                             "Open GrPrinter0 -> 0",    "GetItem 1 111 0",
                             "GetItem 1 111 10",        "GetItem 2 112 0",
                             "GetItem 3 113 0",         "GetItem 4 114 0",
                             "GetItem 5 115 0",         "GetItem 8 118 0",
                             "GetItem 9 123 0",         "GetItem 10 125 0",
                             "TransformOpen 4 -> 0",    "Caps 10",
                             "GetItem 10 1 0",          "Transform 4 2 0",
                             "TransformClose 4",        "TransformOpen 1 -> 0",
                             "Transform 1 64 0",        "TransformClose 1",
                             "GetItem 11 124 0",        "Close",
                             "JCDisposeInterface 517",  "JCDisposeInterface 642"};
    std::size_t at = 0;
    for (const char* line : inOrder) {
        // Searches from the last match onward, so other calls may lie between but the order must
        // hold. The added newline ties the match to a line's end, so "Close" is not found inside
        // "TransformClose 4".
        const std::size_t found = calls.find(std::string(line) + "\n", at);
        ASSERT_NE(found, std::string::npos) << line << " after offset " << at << " in\n" << calls;
        // The position stays at the start of the matched line. That is enough because no line
        // occurs twice in the list, so the next one can only match further on.
        at = found;
    }
    EXPECT_EQ(calls.find("SetParameter"), std::string::npos) << "the plain mode has no set-up";
}

TEST_F(JobCredentialsTest, TextsAreCutToTheirBuffers) {
    ScriptItem(1, u"ABCDEFGHIJKLMNOPQRST");                     // 20 characters, 18-byte buffer
    ScriptItem(5, u"A document name of forty characters ...");  // 34-byte buffer
    EXPECT_EQ(Read(), 1);
    // 18 bytes are 9 units, and the terminator takes one of them, so 8 characters remain.
    EXPECT_EQ(Get(Item::zdmUserCode), "ABCDEFGH");
    // 34 bytes are 17 units, leaving 16 characters; the sixteenth is the space after "name", which
    // is kept.
    EXPECT_EQ(Get(Item::zdmDocumentName), "A document name ");
    EXPECT_EQ(Get(Item::zdmUserID), "old") << "an item the component does not have keeps its setting";
}

TEST_F(JobCredentialsTest, PasswordsGoThroughTheExchangeAsBytesOfTheCodePage) {
    struct Case {
        const char16_t* password;
        const char* stored;
    };
    // The expected texts are literals and not results of Protected, so an error shared by that
    // helper and the exchange would still show.
    const Case cases[] = {
        // openssl dgst -sha256 -hmac "QXJC64 job control transform key 1" of the bytes
        {u"pw", "D4E4336F1669573AFB6026416C2E357146E1437A386294536C172EEFC38676F8"},
        // a-umlaut is 0xE4 in code page 1252
        {u"p\u00E4ss", "0C623E4B3CC088D587BB87E6C3DDDAFE6615A8BE23D85FCBED3994A74FA2B9B8"},
        {u"", ""},                   // nothing to transform: stored empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.password));
        // Reset in each round, so the last case proves that the empty text was really written.
        Put(Item::wdmAuthenticationPassword, u"old");
        ScriptItem(10, c.password);
        EXPECT_EQ(Read(), 1);
        EXPECT_EQ(Get(Item::wdmAuthenticationPassword), c.stored);
    }
}

TEST_F(JobCredentialsTest, ALongPasswordIsCutAtEveryStepWithoutOverrun) {
    // Longer than the password setting itself, so the plain text could not be stored whole; its
    // digest has 64 characters whatever the password's length.
    const std::string password(250, 'k');
    ScriptItem(10, U16(password));
    EXPECT_EQ(Read(), 1);
    // The whole password reaches the transform; its digest fits the setting.
    EXPECT_EQ(Get(Item::wdmAuthenticationPassword), Protected(password));
}

TEST_F(JobCredentialsTest, SecureModeHandsTheCredentialsToTheTransformFirst) {
    struct Case {
        DWORD value;
        bool secure;
    };
    // The secure mode follows the lowest bit of the value: 1 and 3 have it set, 2 and 0 do not.
    const Case cases[] = {{1, true}, {3, true}, {2, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SecureMode(c.value);
        ScriptAll(u"Secret-1");
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kScriptKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
        // Drops the log of the previous round; otherwise a line left from the other mode could
        // satisfy the searches below.
        RegDeleteValueW(key, u"Calls");
        RegCloseKey(key);
        EXPECT_EQ(Read(), 1);
        const std::string calls = Calls();
        if (c.secure) {
            EXPECT_EQ(Get(Item::wdmAuthenticationPassword), Protected("Secret-1", "OLGA\\corp\nnet-key-9\n"));
            // Secure mode opens transform 2 in place of 4 and fetches the user name before the
            // network key. The 20 bytes are the nine characters of "OLGA\corp" plus the
            // terminator, in UTF-16.
            EXPECT_NE(calls.find("TransformOpen 2 -> 0\nCaps 9\nGetItem 9 1 0\nGetItem 9 1 20\nCaps 11\n"),
                      std::string::npos)
                << calls;
            // The set-up must come directly before the password is looked at, so that the
            // credentials are in the transform before the password bytes.
            EXPECT_NE(calls.find("SetParameter 256 16\nCaps 10\n"), std::string::npos) << calls;
        } else {
            EXPECT_EQ(Get(Item::wdmAuthenticationPassword), Protected("Secret-1"));
            EXPECT_NE(calls.find("TransformOpen 4 -> 0\nCaps 10\n"), std::string::npos) << calls;
        }
    }
}

// The read needs a user name, taken from the job's owner or else from the logged-on user. The
// three parts take away the owner, the job and finally both names.
TEST_F(JobCredentialsTest, TheUserNameGatesTheRead) {
    ScriptAll(u"pw");
    // A job whose owner the spooler does not know takes the logged-on user.
    PlatSetUserName(u"olga");
    jobId_ = PlatAddJob(CfgGetPrinterName(Settings()), u"Budget", u"UNKNOWN");
    EXPECT_EQ(Read(), 1);
    EXPECT_EQ(Get(Item::zdmUserCode), "UC77");

    // A job that does not exist: the logged-on user too.
    Put(Item::zdmUserCode, u"old");
    jobId_ = 9999;
    EXPECT_EQ(Read(), 1);
    EXPECT_EQ(Get(Item::zdmUserCode), "UC77");

    // Without any name nothing is read, and the component is not even opened.
    Put(Item::zdmUserCode, u"old");
    PlatSetUserName(u"");
    jobId_ = PlatAddJob(CfgGetPrinterName(Settings()), u"Budget", u"UNKNOWN");
    // Having no name is not an error for the caller: the refresh still reports true, while the
    // direct read tells that nothing was done.
    EXPECT_TRUE(GrRefreshJobCredentials(Settings(), pdev_->printer, jobId_));
    EXPECT_EQ(Read(), 0);
    EXPECT_EQ(Get(Item::zdmUserCode), "old");
    EXPECT_EQ(Outstanding(), 0u);
}

TEST_F(JobCredentialsTest, WithoutTheComponentNothingChanges) {
    ScriptAll(u"pw");
    // Only the file goes; the module stays registered, so the missing file alone must stop the
    // read.
    ASSERT_TRUE(DeleteFileW((std::u16string(kDriverDir) + u"\\QXJC64.DLL").c_str()));
    EXPECT_TRUE(GrRefreshJobCredentials(Settings(), pdev_->printer, jobId_));
    EXPECT_EQ(Read(), 0);
    for (const Setting& s : kSettings) EXPECT_EQ(Get(s.id), "old");
    EXPECT_EQ(Get(Item::wdmAuthenticationPassword), "old");
    // ScriptAll has already created the key, so the empty text means that no call was logged, not
    // that the key is missing.
    EXPECT_EQ(Calls(), "");

    // A library of that name without the component's exports.
    ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDir) + u"\\QXJC64.DLL", "stand-in"));
    // The file is back and the name now leads to another library, so the load can succeed and the
    // read must stop at the absent exports.
    ASSERT_TRUE(PlatRegisterModule(u"QXJC64.DLL", BuiltLibrary("qxspool")));
    EXPECT_EQ(Read(), 0);
    EXPECT_EQ(Get(Item::zdmUserCode), "old");
}

// Faults of the component, which is outside input: where the exchange stops, what the
// password setting ends as ("old": untouched; "": written empty), and whether the read as a
// whole counts.
TEST_F(JobCredentialsTest, FaultsOfTheComponentLeaveUnwrittenSettingsAlone) {
    struct Case {
        const char* what;
        // Script value that causes the fault. A trailing number picks its target: Status1 concerns
        // item 1, InterfaceStatus517 that table, TransformOpenStatus4 the first transform of the
        // plain mode.
        const char16_t* name;
        DWORD value;
        int result;
        const char* userCode;  // setting 203 afterwards
        const char* password;  // setting 1113 afterwards; null: the protected text
        // Set for the faults in steps that only the secure mode runs, the set-up and the reading
        // of the network key.
        bool secure = false;
    };
    // A transform length of 2 keeps only "D4" of the protected text. This string and the next must
    // outlive the table, which holds pointers into them.
    const std::string cutProtected = Protected("pw").substr(0, 2);
    // A text without a terminator is cut to its row and kept: the fill after "pw" included.
    const std::string unterminatedProtected = Protected("pww");
    // The read as a whole fails only when the component gives no item table or no connection. A
    // password that cannot be fetched leaves its setting at "old"; one that was fetched but fails
    // in the exchange writes it empty. For item 1, a larger size of 4000 is accepted, while an
    // absurd one, or 4 where 10 bytes are needed, drops just that item.
    const Case cases[] = {
        {"open refused", u"OpenStatus", 5, 0, "old", "old"},
        {"no item table", u"InterfaceStatus517", 5, 0, "old", "old"},
        {"no transform table", u"InterfaceStatus642", 5, 1, "UC77", ""},
        {"item status 13", u"Status1", 13, 1, "old", nullptr},
        {"item fails", u"Status1", 31, 1, "old", nullptr},
        {"a larger size asked", u"Needed1", 4000, 1, "UC77", nullptr},
        {"an absurd size asked", u"Needed1", 0x7FFFFFF0, 1, "old", nullptr},
        {"a smaller size asked", u"Needed1", 4, 1, "old", nullptr},
        {"text without terminator", u"Unterminated1", 1, 1, "UC777", nullptr},
        {"password without terminator", u"Unterminated10", 1, 1, "UC77", unterminatedProtected.c_str()},
        {"password item fails", u"Status10", 31, 1, "UC77", "old"},
        {"password not readable", u"Caps10", 0, 1, "UC77", ""},
        {"transform refused", u"TransformOpenStatus4", 5, 1, "UC77", ""},
        {"second transform refused", u"TransformOpenStatus1", 5, 1, "UC77", ""},
        {"second transform fails", u"TransformStatus1", 7, 1, "UC77", ""},
        {"a transform length beyond its block", u"TransformLength4", 5000, 1, "UC77", ""},
        {"a shorter transform length", u"TransformLength1", 2, 1, "UC77", cutProtected.c_str()},
        {"set-up refused", u"SetParameterStatus", 9, 1, "UC77", "", true},
        {"network key not readable", u"Caps11", 0, 1, "UC77", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HKEY key = nullptr;
        // Clears the fault of the previous round with everything else under the key. The result is
        // not checked because the key may not exist in the first round.
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kScriptKey);
        ASSERT_EQ(
            RegCreateKeyExW(HKEY_LOCAL_MACHINE, kScriptKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        RegCloseKey(key);
        Put(Item::zdmUserCode, u"old");
        Put(Item::wdmAuthenticationPassword, u"old");
        SecureMode(c.secure ? 1 : 0);
        ScriptAll(u"pw");
        Script(c.name, c.value);
        EXPECT_EQ(Read(), c.result);
        EXPECT_EQ(Get(Item::zdmUserCode), c.userCode);
        EXPECT_EQ(Get(Item::wdmAuthenticationPassword), c.password != nullptr ? std::string(c.password) : Protected("pw"));
        // No case scripts a fault for item 2 itself, so the owner name shows whether reading went
        // on after item 1 failed.
        EXPECT_EQ(Get(Item::zdmOwnerName), c.result == 1 ? "Owner Olga" : "old") << "the other items are read all the same";
        EXPECT_EQ(Outstanding(), 0u) << Calls();
    }
}

TEST_F(JobCredentialsTest, TheDocumentStartReadsThemAndStartsWithoutTheComponentToo) {
    // The output library is in place for both rounds, so QXJC64.DLL is the only difference between
    // them.
    ASSERT_TRUE(PlatRegisterModule(u"QXSPOOL.DLL", BuiltLibrary("qxspool")));
    ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDir) + u"\\QXSPOOL.DLL", "stand-in"));
    ScriptAll(u"pw");
    // The round with the component must come first, because the second one deletes its file and
    // nothing puts it back.
    for (bool present : {true, false}) {
        SCOPED_TRACE(present);
        if (!present) ASSERT_TRUE(DeleteFileW((std::u16string(kDriverDir) + u"\\QXJC64.DLL").c_str()));
        Put(Item::zdmUserCode, u"old");
        SURFOBJ surface{};
        surface.dhpdev = reinterpret_cast<DHPDEV>(pdev_);
        ASSERT_TRUE(DrvStartDoc(&surface, const_cast<LPWSTR>(u"Budget"), jobId_));
        EXPECT_EQ(Get(Item::zdmUserCode), present ? "UC77" : "old");
        // Ends the document so that the next round starts a new one on the same device.
        EXPECT_TRUE(DrvEndDoc(&surface, 0));
    }
}

// A locked print whose device mode carries no PIN (the sheets keep it out of every device
// mode): the PIN the component holds for the job is the one the job header sends.
TEST_F(JobCredentialsTest, ALockedPrintSendsThePinTheComponentHolds) {
    ASSERT_TRUE(PlatRegisterModule(u"QXSPOOL.DLL", BuiltLibrary("qxspool")));
    ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDir) + u"\\QXSPOOL.DLL", "stand-in"));
    const std::u16string jobFile = u"C:\\Jobs\\locked.spl";
    ScriptStandInText(u"SOFTWARE\\QSVL Stand-ins\\QXSPOOL", u"JobFile", jobFile);
    ScriptItem(3, u"8642");
    CfgSetItemValue(Settings(), Item::zdmPrnMethod, 1);  // locked print
    // Emptied so that the PIN in the job can only come from the scripted item 3.
    Put(Item::zdmJOBPassword, u"");
    SURFOBJ surface{};
    surface.dhpdev = reinterpret_cast<DHPDEV>(pdev_);
    ASSERT_TRUE(DrvStartDoc(&surface, const_cast<LPWSTR>(u"Locked"), jobId_));
    ASSERT_TRUE(DrvStartPage(&surface));
    ASSERT_TRUE(DrvSendPage(&surface));
    ASSERT_TRUE(DrvEndDoc(&surface, 0));
    // The job file is read after the document has ended. A missing file becomes an empty text and
    // fails at the search below.
    const std::string job = ReadRootFile(jobFile).value_or("");
    // Searching for both lines as one text also requires that the hold key directly follows the
    // job type.
    EXPECT_NE(job.find("@PJL SET JOBTYPE=SECURE\n@PJL SET HOLDKEY=\"8642\"\n"), std::string::npos)
        << job.substr(0, 600);
}

TEST_F(JobCredentialsTest, NoCredentialReachesAFile) {
    ScriptAll(u"Zq7-Secret");
    const std::string protectedText = Protected("Zq7-Secret");
    EXPECT_TRUE(GrRefreshJobCredentials(Settings(), pdev_->printer, jobId_));
    // Confirms that the protected text exists before the search; with an empty setting, finding it
    // in no file would prove nothing.
    ASSERT_EQ(Get(Item::wdmAuthenticationPassword), protectedText);
    // The raw UTF-16 bytes of the same text. The digits are all ASCII, so each takes exactly two
    // bytes.
    const std::string u16(reinterpret_cast<const char*>(U16(protectedText).data()), protectedText.size() * 2);
    // Walks the whole test root and reads each file as bytes, so a copy inside a binary file is
    // found as well.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(RootPath())) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find(protectedText), std::string::npos) << entry.path();
        EXPECT_EQ(bytes.find(u16), std::string::npos) << entry.path();
    }
}

}  // namespace
