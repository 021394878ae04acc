// The job-control component stand-in, loaded through the module map as the graphics driver
// loads it: its two tables, the item protocol with its scripted faults, the transforms, and
// a call log that never holds a credential.
#include <gtest/gtest.h>
#include <platform/control.h>
#include <platform/windows.h>

#include <sys/stat.h>

#include <platform/shlobj.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "machine_root.h"
#include "stand_in_script.h"
#include "test_paths.h"

namespace {

using GetInterfaceFn = DWORD (*)(DWORD, void**);
using DisposeFn = DWORD (*)(void*);
using OpenFn = DWORD (*)(LPCWSTR, HANDLE*);
using CloseFn = DWORD (*)(HANDLE);
using GetItemFn = DWORD (*)(HANDLE, DWORD, DWORD, void*, DWORD, DWORD*);
using CapsFn = DWORD (*)(HANDLE, DWORD, DWORD*);
using SetItemFn = DWORD (*)(HANDLE, DWORD, DWORD, const void*, DWORD);
using NotifyFn = DWORD (*)(HANDLE, DWORD);
using GetItemWithSourceFn = DWORD (*)(HANDLE, DWORD, DWORD, DWORD, void*, DWORD, DWORD*);
using TOpenFn = DWORD (*)(DWORD, HANDLE*);
using TCloseFn = DWORD (*)(HANDLE);
using SetParamFn = DWORD (*)(HANDLE, DWORD, const void*, DWORD);
using TransformFn = DWORD (*)(HANDLE, const BYTE*, DWORD, BYTE*, DWORD, DWORD*);

constexpr const char16_t* kScriptKey = u"SOFTWARE\\QSVL Stand-ins\\QXJC64";
// The item calls answer this for a missing or short buffer and report the size needed. The
// transforms differ: they answer a size query with 0 and a short buffer with 122.
constexpr DWORD kMoreData = 0x20000001;

// Takes an entry by its position, counted in pointers from the start of the table, with no version
// field ahead of them. Nothing checks that Fn fits the entry, so the index and the type must be
// changed together.
template <typename Fn>
Fn EntryOf(void* table, std::size_t index) {
    Fn fn = nullptr;
    std::memcpy(&fn, static_cast<BYTE*>(table) + index * sizeof(void*), sizeof fn);
    return fn;
}

// Loads the component for a test and keeps the tables got through Table, so that TearDown can
// return them. The script values, the call log and the count of outstanding tables are reached
// through the same registry key.
class Qxjc64Test : public MachineRootTest {
protected:
    void SetUp() override {
        // Without this registration first, LoadLibraryW has no module map entry leading to the
        // built library.
        ASSERT_TRUE(PlatRegisterModule(u"QXJC64.DLL", BuiltLibrary("qxjc64")));
        module_ = LoadLibraryW(u"qxjc64.dll");
        ASSERT_NE(module_, nullptr) << PlatLastModuleError();
        getInterface =
            reinterpret_cast<GetInterfaceFn>(reinterpret_cast<void*>(GetProcAddress(module_, "JCGetInterface")));
        dispose = reinterpret_cast<DisposeFn>(reinterpret_cast<void*>(GetProcAddress(module_, "JCDisposeInterface")));
        ASSERT_TRUE(getInterface && dispose);
    }
    void TearDown() override {
        // The tables go back while the library is still loaded, because dispose lies inside it.
        for (void* t : tables_) dispose(t);
        if (module_ != nullptr) FreeLibrary(module_);
    }

    // Asks for a table and records it for TearDown. A test that disposes of a table itself must
    // call getInterface directly, or the table would be returned twice.
    void* Table(DWORD version) {
        void* t = nullptr;
        EXPECT_EQ(getInterface(version, &t), 0u);
        if (t != nullptr) tables_.push_back(t);
        return t;
    }
    // Fetches a control table and opens a connection through its first entry. Tests then use
    // tables_[0] as the control table, so Connect has to run before any call of Table(642).
    // Closing the connection is left to the test.
    HANDLE Connect() {
        HANDLE c = nullptr;
        EXPECT_EQ(EntryOf<OpenFn>(Table(517), 0)(u"Office Copier", &c), 0u);
        return c;
    }

    static void Script(const std::u16string& name, DWORD value) { ScriptStandInDword(kScriptKey, name, value); }
    static void ScriptText(const std::u16string& name, std::u16string_view text) {
        ScriptStandInText(kScriptKey, name, text);
    }
    static std::string Calls() { return ReadStandInLog(kScriptKey); }
    static DWORD Outstanding() { return ReadStandInDword(kScriptKey, u"Outstanding"); }

    HMODULE module_ = nullptr;
    GetInterfaceFn getInterface = nullptr;
    DisposeFn dispose = nullptr;
    std::vector<void*> tables_;
};

TEST_F(Qxjc64Test, HandsOutAndTakesBackTheTwoTables) {
    void* control = nullptr;
    void* transform = nullptr;
    // Starts non-null so that the refusal of version 600 can be seen to clear it.
    void* other = reinterpret_cast<void*>(1);
    ASSERT_EQ(getInterface(517, &control), 0u);
    ASSERT_EQ(getInterface(642, &transform), 0u);
    EXPECT_NE(getInterface(600, &other), 0u);
    EXPECT_EQ(other, nullptr);
    ASSERT_NE(control, nullptr);
    ASSERT_NE(transform, nullptr);
    // Only the two tables handed out count; the refused request adds nothing.
    EXPECT_EQ(Outstanding(), 2u);
    EXPECT_EQ(dispose(control), 0u);
    EXPECT_EQ(dispose(transform), 0u);
    EXPECT_NE(dispose(control), 0u) << "a table is taken back once";
    EXPECT_EQ(Outstanding(), 0u);

    // The version is part of the script name, so this status applies to requests for 642. The
    // refusal passes on the scripted 5 and gives no table.
    Script(u"InterfaceStatus642", 5);
    void* refused = nullptr;
    EXPECT_EQ(getInterface(642, &refused), 5u);
    EXPECT_EQ(refused, nullptr);
}

TEST_F(Qxjc64Test, ItemsAnswerTheSizeQueryThenTheText) {
    // The digit in the script name is the item's code, here the 1 passed to getItem and caps
    // below.
    ScriptText(u"Item1", u"U-42");
    HANDLE c = Connect();
    auto getItem = EntryOf<GetItemFn>(tables_[0], 2);
    auto caps = EntryOf<CapsFn>(tables_[0], 8);

    DWORD needed = 0;
    EXPECT_EQ(getItem(c, 1, 111, nullptr, 0, &needed), kMoreData);
    // The size is in bytes and includes the terminator: "U-42" has 4 characters, plus 1, times 2
    // bytes each gives 10.
    EXPECT_EQ(needed, 10u);
    // Two characters are 4 bytes, less than the 10 needed, so a buffer that is too short gets the
    // same answer as none at all.
    char16_t shortBuffer[2] = {};
    EXPECT_EQ(getItem(c, 1, 111, shortBuffer, sizeof shortBuffer, &needed), kMoreData);
    // The filler makes the terminator visible: the text compares equal only if the call itself
    // writes a zero right after the fourth character.
    char16_t text[8] = {u'#', u'#', u'#', u'#', u'#', u'#', u'#', u'#'};
    EXPECT_EQ(getItem(c, 1, 111, text, sizeof text, &needed), 0u);
    EXPECT_EQ(std::u16string(text), u"U-42");

    // Item 2 has no scripted text, so the call answers 13 and sets the size left over from before
    // back to 0.
    EXPECT_EQ(getItem(c, 2, 112, nullptr, 0, &needed), 13u);
    EXPECT_EQ(needed, 0u);
    // Starts at 7 so that an answer left unwritten would show. The call succeeds for a missing
    // item too; only the flag tells the two apart.
    DWORD flags = 7;
    EXPECT_EQ(caps(c, 1, &flags), 0u);
    EXPECT_EQ(flags, 1u);
    EXPECT_EQ(caps(c, 2, &flags), 0u);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(EntryOf<CloseFn>(tables_[0], 1)(c), 0u);
    EXPECT_EQ(getItem(c, 1, 111, nullptr, 0, &needed), 6u) << "a closed connection is unknown";
}

// A text the user interface hands over (a job's PIN) is an item the component holds: its
// capability says so, so that a later read of the job's items takes it.
TEST_F(Qxjc64Test, ItemsSetByTheDriverAnswerTheirCapabilityAndText) {
    HANDLE c = Connect();
    auto setItem = EntryOf<SetItemFn>(tables_[0], 3);
    auto getItem = EntryOf<GetItemFn>(tables_[0], 2);
    auto caps = EntryOf<CapsFn>(tables_[0], 8);
    // The buffer is larger than the text, and its full 18 bytes are handed over, trailing zeros
    // included. The item must still read back as the four digits.
    const char16_t pin[9] = u"8642";
    ASSERT_EQ(setItem(c, 3, 1, pin, sizeof pin), 0u);
    DWORD flags = 0;
    EXPECT_EQ(caps(c, 3, &flags), 0u);
    EXPECT_EQ(flags, 1u);
    EXPECT_EQ(caps(c, 8, &flags), 0u);
    EXPECT_EQ(flags, 0u) << "an item never set holds nothing";
    char16_t text[9] = {};
    DWORD needed = 0;
    EXPECT_EQ(getItem(c, 3, 113, text, sizeof text, &needed), 0u);
    EXPECT_EQ(std::u16string(text), u"8642");
    EXPECT_EQ(EntryOf<CloseFn>(tables_[0], 1)(c), 0u);
    // The set and the read both carried the PIN, and neither may leave it in the log.
    EXPECT_EQ(Calls().find("8642"), std::string::npos);
}

// Items 3, 4 and 5 all have a text, so a different answer comes from the scripted fault and not
// from a missing item.
TEST_F(Qxjc64Test, ScriptedFaultsOfTheItemProtocol) {
    ScriptText(u"Item3", u"abc");
    ScriptText(u"Item4", u"abc");
    ScriptText(u"Item5", u"abc");
    Script(u"Status3", 31);
    // The true size of "abc" would be (3 + 1) * 2 = 8 bytes; the script makes the size query claim
    // 4000.
    Script(u"Needed4", 4000);
    Script(u"Unterminated5", 1);
    Script(u"Caps5", 0);
    HANDLE c = Connect();
    auto getItem = EntryOf<GetItemFn>(tables_[0], 2);
    DWORD needed = 0;
    EXPECT_EQ(getItem(c, 3, 113, nullptr, 0, &needed), 31u);
    EXPECT_EQ(getItem(c, 4, 114, nullptr, 0, &needed), kMoreData);
    EXPECT_EQ(needed, 4000u);
    // Six characters leave room for "abc" and a terminator, and the buffer is zeroed first. A
    // non-zero value in each place therefore proves that the call filled the buffer to its end. It
    // is checked character by character, since building a string from it would read past the
    // array.
    char16_t full[6];
    std::memset(full, 0, sizeof full);
    EXPECT_EQ(getItem(c, 5, 115, full, sizeof full, &needed), 0u);
    for (char16_t ch : full) EXPECT_NE(ch, 0) << "no terminator anywhere in the buffer";
    DWORD flags = 1;
    EXPECT_EQ(EntryOf<CapsFn>(tables_[0], 8)(c, 5, &flags), 0u);
    // The scripted 0 wins over the text that item 5 does hold.
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(EntryOf<CloseFn>(tables_[0], 1)(c), 0u);
    // Set only now, since the Connect above needs an open that succeeds. The refused open is made
    // through the table directly, because Connect expects status 0.
    Script(u"OpenStatus", 9);
    HANDLE refused = reinterpret_cast<HANDLE>(1);
    EXPECT_EQ(EntryOf<OpenFn>(tables_[0], 0)(u"Office Copier", &refused), 9u);
    EXPECT_EQ(refused, nullptr);
}

TEST_F(Qxjc64Test, TransformsAreKeyedDigestsThatNeverGiveTheInputBack) {
    void* t = Table(642);
    auto open = EntryOf<TOpenFn>(t, 0);
    auto close = EntryOf<TCloseFn>(t, 1);
    auto setParam = EntryOf<SetParamFn>(t, 2);
    auto transform = EntryOf<TransformFn>(t, 3);
    const std::string password = "pw1";
    // HMAC-SHA-256 computed with another tool (openssl dgst -sha256 -hmac KEY) under the
    // built-in key "QXJC64 job control transform key 1", or the key set in "TransformKey".
    const std::string digestPw1 = "546D2531011E5DF3DD10FCDA6E12BC06E60FA60F2EEAEB63DDA24DE550EB760C";
    const std::string digestCredentialsPw1 = "BC4BC0EAE42FFF1358295328CFFFE0A6D0EBB5C36A93ECD739497F75B588A5B0";  // "A\nB\npw1"
    const std::string digestOtherKey = "85AAA7022FD31B6F6D7280B48F12CFA9F4CC9FA0E99E8287204E75AF12D5CADD";

    // One row is one context opened, used and closed. The status is expected from both the size
    // query and the real call, and a refused row expects an empty result.
    struct Case {
        const char* what;
        DWORD mode;
        bool keyed;
        const char16_t* key;  // "TransformKey", null: none set
        std::string input;
        DWORD status;
        std::string expected;
    } cases[] = {
        {"mode 4", 4, false, nullptr, password, 0, digestPw1},
        {"an empty key setting keeps the built-in key", 4, false, u"", password, 0, digestPw1},
        {"the key setting", 4, false, u"another key", password, 0, digestOtherKey},
        {"mode 2 over the credentials", 2, true, nullptr, password, 0, digestCredentialsPw1},
        {"nothing to digest", 4, false, nullptr, "", 0, ""},
        {"mode 1 hands on a digest", 1, false, nullptr, digestPw1, 0, digestPw1},
        {"mode 1 refuses a text in the clear", 1, false, nullptr, password, 87, ""},
        {"mode 1 refuses lower-case digits", 1, false, nullptr,
         "546d2531011e5df3dd10fcda6e12bc06e60fa60f2eeaeb63dda24de550eb760c", 87, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.key != nullptr) ScriptText(u"TransformKey", c.key);
        HANDLE context = nullptr;
        ASSERT_EQ(open(c.mode, &context), 0u);
        if (c.keyed) {
            // The parameter is an array of two string pointers, and the size passed is that of the
            // array, not of the texts. The expected digest covers both texts and the password,
            // joined by line feeds.
            const char16_t* credentials[2] = {u"A", u"B"};
            ASSERT_EQ(setParam(context, 256, credentials, sizeof credentials), 0u);
        }
        const auto* input = reinterpret_cast<const BYTE*>(c.input.data());
        const auto inputLength = static_cast<DWORD>(c.input.size());
        DWORD needed = 0;
        EXPECT_EQ(transform(context, input, inputLength, nullptr, 0, &needed), c.status);
        // The size is that of the digest as hexadecimal text without a terminator: 32 bytes make
        // 64 characters. It is 0 where the input is empty or refused.
        EXPECT_EQ(needed, c.expected.size());
        BYTE out[80] = {};
        DWORD length = 0;
        // Rows without output are left out: an empty result fits even into two bytes, and a
        // refused input answers with its own status instead of 122.
        if (c.status == 0 && !c.expected.empty()) {
            BYTE small[2];
            EXPECT_EQ(transform(context, input, inputLength, small, sizeof small, &length), 122u);
        }
        EXPECT_EQ(transform(context, input, inputLength, out, sizeof out, &length), c.status);
        // The buffer has 80 bytes for at most 64 characters, so the string is cut at the reported
        // length; nothing promises a terminator.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), length), c.expected);
        EXPECT_EQ(close(context), 0u);
        // An empty setting counts as none, as the second row shows. Without this, the rows that
        // follow would be digested under the other key.
        if (c.key != nullptr) ScriptText(u"TransformKey", u"");
    }

    // Mode 2 opens without credentials and refuses only when asked to transform, whereas the
    // unknown mode 3 below is refused at the open.
    HANDLE unkeyed = nullptr;
    ASSERT_EQ(open(2, &unkeyed), 0u);
    DWORD length = 0;
    const auto* input = reinterpret_cast<const BYTE*>(password.data());
    EXPECT_EQ(transform(unkeyed, input, 3, nullptr, 0, &length), 87u) << "mode 2 wants its credentials";
    close(unkeyed);
    HANDLE none = nullptr;
    EXPECT_EQ(open(3, &none), 87u);
}

// The items the driver sets are kept for the user across processes of the machine root: in
// one file of the user's profile, the user's only, which holds no text in the clear. Every
// read follows the file, as a process that did not set the item reads it.
class Qxjc64KeptItemsTest : public Qxjc64Test {
protected:
    // Gives the host path of the current user's item file, or an empty string if the folder or the
    // mapping fails. The path belongs to a user, so a test that switches users takes it before the
    // switch.
    static std::string KeptPath() {
        WCHAR folder[MAX_PATH + 1] = {};
        if (SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, folder) != S_OK) return {};
        const auto host = PlatHostPath(std::u16string(folder) + u"\\QSVL\\JobControl\\items.dat");
        return host.value_or("");
    }
    // A file that cannot be opened reads as an empty string, so tests check for that where a
    // missing file would make a comparison meaningless.
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed
    // and the file closed before the next read by the component.
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // The item's text, or the status that refused it.
    std::u16string Text(HANDLE c, DWORD code) {
        char16_t text[64] = {};
        DWORD needed = 0;
        const DWORD status = EntryOf<GetItemFn>(tables_[0], 2)(c, code, 0, text, sizeof text, &needed);
        // A refusal is turned into text, so one comparison covers both the text and the status. It
        // cannot pass for an empty item, which comes back as an empty string.
        if (status == 0) return text;
        const std::string refused = "<status " + std::to_string(status) + ">";
        return std::u16string(refused.begin(), refused.end());
    }
    // Sets a text together with its terminator: "8642" is passed as (4 + 1) * 2 = 10 bytes. The
    // copy is needed because a string view need not end in a zero.
    DWORD Set(HANDLE c, DWORD code, std::u16string_view text) {
        const std::u16string t(text);
        return EntryOf<SetItemFn>(tables_[0], 3)(c, code, 1, t.c_str(), static_cast<DWORD>((t.size() + 1) * 2));
    }
    static constexpr const char16_t* kNone = u"<status 13>";  // no such item
};

TEST_F(Qxjc64KeptItemsTest, ItemsAreKeptInTheUsersOwnFileWithoutTheirTextInTheClear) {
    HANDLE c = Connect();
    ASSERT_EQ(Set(c, 3, u"8642"), 0u);
    ASSERT_EQ(Set(c, 1, u"4711"), 0u);
    // A number is set with 4 as the third argument where a text has 1, and with its plain four
    // bytes as the data.
    const DWORD charset = 128;
    ASSERT_EQ(EntryOf<SetItemFn>(tables_[0], 3)(c, 258, 4, &charset, sizeof charset), 0u);
    const std::string path = KeptPath();
    ASSERT_FALSE(path.empty());
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0) << path;
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Kept for two uses: the search for clear text just below, and putting the file back later as
    // another process might have left it.
    const std::string kept = Bytes(path);
    // The PIN is looked for in several encodings. The two-byte form needs its length of 8 given,
    // or the string would end at the first zero. Its literal is split in pieces because "\06"
    // would be read as a single octal escape.
    for (const std::string& secret : {std::string("8642"), std::string("8\0" "6\0" "4\0" "2\0", 8), std::string("38363432"),
                                     std::string("3800360034003200"), std::string("4711")})
        EXPECT_EQ(kept.find(secret), std::string::npos) << "the file shows a text in the clear";

    // What another process left in the file is what a read answers.
    EXPECT_EQ(Text(c, 3), u"8642");
    // The component now last saw 1111, while the file is put back to the older bytes. Reading 8642
    // after that shows that the answer comes from the file and not from memory.
    ASSERT_EQ(Set(c, 3, u"1111"), 0u);
    Write(path, kept);
    EXPECT_EQ(Text(c, 3), u"8642");
    EXPECT_EQ(Text(c, 1), u"4711");
    DWORD number = 0;
    DWORD needed = 0;
    EXPECT_EQ(EntryOf<GetItemWithSourceFn>(tables_[0], 7)(c, 258, 0, 4, &number, sizeof number, &needed), 0u);
    EXPECT_EQ(number, 128u);
    // Another user of the machine has items of their own.
    PlatSetUserName(u"other");
    // The connection was opened under the first user name, yet the read finds no item: the user is
    // the one current at the call, not at the open.
    EXPECT_EQ(Text(c, 3), kNone);
    ASSERT_EQ(Set(c, 3, u"2468"), 0u);
    PlatSetUserName(u"user");
    // The other user's set of the same item code has not touched this user's value.
    EXPECT_EQ(Text(c, 3), u"8642");
    // Without the file nothing is kept.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    // Still the same open connection, so it holds no copy that could outlive the file.
    EXPECT_EQ(Text(c, 3), kNone);
    EXPECT_EQ(EntryOf<CloseFn>(tables_[0], 1)(c), 0u);
    EXPECT_EQ(Calls().find("8642"), std::string::npos);
}

// A notify whose event code is an item's code (a removed connection's or printer's items)
// clears that item and leaves the others.
TEST_F(Qxjc64KeptItemsTest, ANotifyOfAnItemsCodeClearsThatItemOnly) {
    HANDLE c = Connect();
    ASSERT_EQ(Set(c, 3, u"8642"), 0u);
    // A second item is kept so that a notify clearing too much would be noticed.
    ASSERT_EQ(Set(c, 8, u"1357"), 0u);
    auto notify = EntryOf<NotifyFn>(tables_[0], 4);
    EXPECT_EQ(notify(c, 3), 0u);
    EXPECT_EQ(Text(c, 3), kNone);
    EXPECT_EQ(Text(c, 8), u"1357");
    EXPECT_EQ(notify(c, 257), 0u) << "an item never set is cleared all the same";
    EXPECT_EQ(Text(c, 8), u"1357");
    EXPECT_EQ(EntryOf<CloseFn>(tables_[0], 1)(c), 0u);
}

// The driver sets the same items again on every apply of a sheet: a set that changes nothing,
// and a notify of an item that is not kept, leave the file as it was. Each save takes a fresh
// salt, so a file rewritten with the same items would not show the same bytes.
TEST_F(Qxjc64KeptItemsTest, ASetThatChangesNothingLeavesTheFileAsItWas) {
    HANDLE c = Connect();
    // Set cannot serve here, as it passes a text with its terminator. The address of the parameter
    // is enough, since it is needed only during the call.
    auto setNumber = [&](DWORD code, DWORD value) {
        return EntryOf<SetItemFn>(tables_[0], 3)(c, code, 4, &value, sizeof value);
    };
    ASSERT_EQ(Set(c, 3, u"8642"), 0u);
    // An empty text is an item in its own right, so setting it again has to be recognised as no
    // change too.
    ASSERT_EQ(Set(c, 5, u""), 0u);
    ASSERT_EQ(setNumber(258, 128), 0u);
    const std::string path = KeptPath();
    const std::string before = Bytes(path);
    // Two missing files would both read as empty and compare equal, so the comparison below needs
    // this check to mean anything.
    ASSERT_FALSE(before.empty());

    EXPECT_EQ(Set(c, 3, u"8642"), 0u);
    EXPECT_EQ(Set(c, 5, u""), 0u);
    EXPECT_EQ(setNumber(258, 128), 0u);
    EXPECT_EQ(EntryOf<NotifyFn>(tables_[0], 4)(c, 257), 0u);
    EXPECT_EQ(Bytes(path), before) << "nothing changed, yet the file was replaced";

    // Each real change is kept: another text, another number, a new item, an empty text.
    const struct {
        DWORD code;
        std::u16string_view text;
    } changes[] = {{3, u"8643"}, {8, u"1357"}, {3, u""}};
    for (const auto& change : changes) {
        // Taken anew for each change, since the change before it has already rewritten the file.
        const std::string was = Bytes(path);
        EXPECT_EQ(Set(c, change.code, change.text), 0u);
        EXPECT_NE(Bytes(path), was) << "item " << change.code;
        EXPECT_EQ(Text(c, change.code), change.text) << "item " << change.code;
    }
    // A number gets the same check as the texts: going from 128 to 129 must both replace the file
    // and read back.
    const std::string was = Bytes(path);
    EXPECT_EQ(setNumber(258, 129), 0u);
    EXPECT_NE(Bytes(path), was);
    DWORD number = 0;
    DWORD needed = 0;
    EXPECT_EQ(EntryOf<GetItemWithSourceFn>(tables_[0], 7)(c, 258, 0, 4, &number, sizeof number, &needed), 0u);
    EXPECT_EQ(number, 129u);
    EXPECT_EQ(EntryOf<CloseFn>(tables_[0], 1)(c), 0u);
}

// A file that is not the component's, or is damaged, holds nothing; the next set writes a
// good one.
TEST_F(Qxjc64KeptItemsTest, AFileThatDoesNotReadHoldsNoItems) {
    HANDLE c = Connect();
    ASSERT_EQ(Set(c, 3, u"8642"), 0u);
    const std::string path = KeptPath();
    const std::string good = Bytes(path);
    // The file's first line with its line feed, and then its second. If the first line takes n
    // bytes and the next line feed is at m, the salt line is the m + 1 - n bytes from n on. Both
    // are cut from a real file, so that the cases below fail for their own fault and not for a
    // wrong start.
    const std::string header = good.substr(0, good.find('\n') + 1);
    const std::string salt = good.substr(header.size(), good.find('\n', header.size()) + 1 - header.size());
    // The faults get in a little further each time: a foreign file, a header with nothing after
    // it, a bad salt, then item lines with a digit that is not hexadecimal, an odd number of
    // digits, and a code too large for 32 bits. The last is 2 << 20 = 2097152 bytes without a line
    // feed.
    const std::vector<std::string> damaged = {
        "not the component's file\n",
        header,
        header + "salt - 00\n" + "text 3 0011\n",
        header + salt + "text 3 0g11\n",
        header + salt + "text 3 001\n",
        header + salt + "text 99999999999 0011\n",
        std::string(2 << 20, 'x'),
    };
    for (const std::string& bytes : damaged) {
        // Cut to 40 characters so that a failure on the two-megabyte case does not flood the
        // output.
        SCOPED_TRACE(bytes.substr(0, 40));
        Write(path, bytes);
        EXPECT_EQ(Text(c, 3), kNone);
    }
    // The file still holds the last damaged bytes at this point, so this set has to succeed over
    // them.
    ASSERT_EQ(Set(c, 3, u"2468"), 0u);
    EXPECT_EQ(Text(c, 3), u"2468");
    EXPECT_EQ(EntryOf<CloseFn>(tables_[0], 1)(c), 0u);
}

TEST_F(Qxjc64Test, TheCallLogNamesCallsButNoCredential) {
    ScriptText(u"Item10", u"S3cretWord");
    HANDLE c = Connect();
    char16_t text[32] = {};
    DWORD needed = 0;
    // The buffer of 32 characters is 64 bytes, which is the last number in the expected "GetItem
    // 10 1 64"; the other two are the item code and the argument after it.
    ASSERT_EQ(EntryOf<GetItemFn>(tables_[0], 2)(c, 10, 1, text, sizeof text, &needed), 0u);
    void* t = Table(642);
    HANDLE context = nullptr;
    ASSERT_EQ(EntryOf<TOpenFn>(t, 0)(4, &context), 0u);
    BYTE out[64] = {};
    DWORD length = 0;
    // The log line "Transform 4 10 64" shows the mode, the input length and the buffer size, but
    // no content. The 64 bytes are exactly the digest's length.
    EntryOf<TransformFn>(t, 3)(context, reinterpret_cast<const BYTE*>("S3cretWord"), 10, out, sizeof out, &length);
    EntryOf<TCloseFn>(t, 1)(context);
    EntryOf<CloseFn>(tables_[0], 1)(c);

    const std::string calls = Calls();
    EXPECT_NE(calls.find("Open Office Copier -> 0\nGetItem 10 1 64\n"), std::string::npos) << calls;
    EXPECT_NE(calls.find("TransformOpen 4 -> 0\nTransform 4 10 64\nTransformClose 4\nClose\n"), std::string::npos)
        << calls;
    EXPECT_EQ(calls.find("S3cret"), std::string::npos);
    EXPECT_EQ(calls.find("533363726574"), std::string::npos) << "nor its transform";
}

TEST_F(Qxjc64Test, TheCallLogKeepsOnlyTheLatestCalls) {
    // A printer's component is called on every sheet and job for as long as it is installed.
    HANDLE c = Connect();
    auto caps = EntryOf<CapsFn>(tables_[0], 8);
    DWORD answer = 0;
    // More calls than the log holds. Counted back from the end, Close and the 499 calls from Caps
    // 520 down to Caps 22 make up 500 lines, so Caps 21 is the newest line that has to be gone.
    for (DWORD code = 1; code <= 520; ++code) caps(c, code, &answer);
    EntryOf<CloseFn>(tables_[0], 1)(c);
    const std::string calls = Calls();
    std::size_t lines = 0;
    // Adds 1 for a line feed and 0 otherwise, so the result is the number of complete lines.
    for (char ch : calls) lines += ch == '\n';
    EXPECT_EQ(lines, 500u);
    EXPECT_EQ(calls.find("Caps 21\n"), std::string::npos) << "the oldest calls went";
    EXPECT_NE(calls.find("Caps 520\nClose\n"), std::string::npos) << "the latest calls are kept, in order";
    EXPECT_EQ(calls.substr(calls.size() - 6), "Close\n");
}

}  // namespace
