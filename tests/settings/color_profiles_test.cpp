// Feature module 2: the colour-profile list in the settings INI, driven through the item
// codes and events of the module dispatch, and its judge-hook items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <platform/atomic_file.h>

#include "devmode_fixture.h"
#include "session/feature_modules.h"
#include "settings/hook_dispatch.h"
#include "settings/language.h"
#include "settings/page_table.h"
#include "store/color_profiles.h"
#include "store/folders.h"
#include "store_fixture.h"

namespace {

// Checks how the profile list moves between three places: the count keys and per-entry sections of
// the INI, the two dialog texts for name and file, and the item codes that select an entry. A test
// seeds the INI with SetCounts and WriteProfiles, puts a code into an item with SetRaw, runs an
// action or event, then compares Entry and Edits with what it expects. Code 200 + n stands for
// entry n as long as n is below the count. The counts and the sections are kept per language, so
// the language has to be set before a list is seeded.
struct Profile {
    std::u16string name;
    std::u16string path;
};

class ColorProfilesTest : public StoreContextTest {
protected:
    // The language must be "us" before a test seeds anything: SetCounts writes to the literal
    // section "us", while Section follows the current language. With another language the counts
    // and the entries would belong to different lists.
    void SetUp() override {
        StoreContextTest::SetUp();
        Set(Item::zdmLanguageID, CfgLanguageCodeToNumber(u"us"));
    }
    // Takes the section name from the store itself, so the helpers read and write where the store
    // does. The literal form is pinned separately in CountsDefaultAndSectionsFollowTheLanguage.
    std::u16string Section(LONG n) {
        WCHAR out[64];
        StoFormatCmmSection(ctx, out, n);
        return out;
    }
    // Writes the three keys straight into the INI, past the store's own writer, so a test can set
    // up any combination. Entries with an index below builtIn count as built in; the list is full
    // once count reaches max.
    void SetCounts(LONG count, LONG builtIn, LONG max) {
        SetIniKey(u"CmmCount", U16(std::to_string(count)), u"us");
        SetIniKey(u"CmmDefault", U16(std::to_string(builtIn)), u"us");
        SetIniKey(u"CmmMax", U16(std::to_string(max)), u"us");
    }
    // Entries 0..n-1 named "P<i>" with the file "C:\\p<i>.icm".
    void WriteProfiles(LONG n) {
        // Only the sections are written, not CmmCount. An entry belongs to the list only if
        // SetCounts also gave a count above its index.
        for (LONG i = 0; i < n; ++i) {
            SetIniKey(u"zdmColorMatchingMode", u"P" + U16(std::to_string(i)), Section(i));
            SetIniKey(u"wdmColorProfilePath", u"C:\\p" + U16(std::to_string(i)) + u".icm", Section(i));
        }
    }
    // Reads the section directly and ignores the count, so it also shows what lies past the end of
    // the list. A "-" means the key is missing, which keeps it apart from a key that is present
    // but empty.
    Profile Entry(LONG n) {
        return {IniKey(u"zdmColorMatchingMode", Section(n)).value_or(u"-"),
                IniKey(u"wdmColorProfilePath", Section(n)).value_or(u"-")};
    }
    // Uses EXPECT because a gtest ASSERT can't be used in a function that returns a value. The
    // buffers start zeroed, so a text that can't be read comes back empty.
    Profile Edits() {
        WCHAR name[kCmmTextChars] = {}, path[kCmmTextChars] = {};
        EXPECT_TRUE(StoGetCmmEditText(ctx, kCmmEditName, name));
        EXPECT_TRUE(StoGetCmmEditText(ctx, kCmmEditPath, path));
        return {name, path};
    }
    // A failed ASSERT leaves only this helper; the calling test runs on with whatever the dialog
    // texts held before.
    void SetEdits(const Profile& p) {
        ASSERT_TRUE(StoSetCmmEditText(ctx, kCmmEditName, p.name.c_str()));
        ASSERT_TRUE(StoSetCmmEditText(ctx, kCmmEditPath, p.path.c_str()));
    }
    LONG Count() { return StoReadCmmCount(ctx); }
    // Looks up the descriptor by number and writes the value to it. Item(id) is the fixture's
    // lookup, while Item:: in front of a name gives the item number.
    void SetRaw(WORD id, ULONG_PTR v) { CfgWriteItemRaw(ctx, Item(id), v); }
};

// EXPECT_EQ on two Profile values needs this operator; it compares the name and the path together,
// so one check covers both halves of an entry.
bool operator==(const Profile& a, const Profile& b) { return a.name == b.name && a.path == b.path; }
// gtest finds this overload by argument type and prints "name | path" in a failure message instead
// of raw bytes.
void PrintTo(const Profile& p, std::ostream* os) { *os << U8(p.name) << " | " << U8(p.path); }

// With no keys in the INI the reads answer 0 entries, 4 built in and a maximum of 16.
TEST_F(ColorProfilesTest, CountsDefaultAndSectionsFollowTheLanguage) {
    EXPECT_EQ(StoReadCmmCount(ctx), 0);
    EXPECT_EQ(StoReadCmmDefault(ctx), 4);
    EXPECT_EQ(StoReadCmmMax(ctx), 16);
    // The name is "ColorMatching", the index and the language code, so entry 3 under "us" gives
    // ColorMatching3us.
    EXPECT_EQ(Section(3), u"ColorMatching3us");
    Set(Item::zdmLanguageID, CfgLanguageCodeToNumber(u"fr"));
    EXPECT_EQ(Section(12), u"ColorMatching12fr");
    // Counts from the shared file stay within bounds.
    SetIniKey(u"CmmCount", u"-5", u"fr");
    // A negative count reads as 0, so loops over the list have nothing to visit.
    EXPECT_EQ(StoReadCmmCount(ctx), 0);
    SetIniKey(u"CmmCount", u"2000000000", u"fr");
    // The upper bound for a count read from the file is 1024, however large the number stored
    // there.
    EXPECT_EQ(StoReadCmmCount(ctx), 1024);
    // The write goes to the section of the current language, now "fr". The "us" section never had
    // a count here, which is why its key must still be missing.
    ASSERT_TRUE(StoWriteCmmCount(ctx, 7));
    EXPECT_EQ(IniKey(u"CmmCount", u"fr"), u"7");
    EXPECT_EQ(IniKey(u"CmmCount", u"us"), std::nullopt) << "each language keeps its own list";
}

// The index is the code less 200, and it is valid only from 0 up to the count less 1.
TEST_F(ColorProfilesTest, CodesSelectOnlyEntriesOfTheList) {
    SetCounts(5, 4, 16);
    struct Case {
        LONG code, index;
    };
    // With five entries 204 gives index 4, the last one. 205 would be index 5 and gives -1, as do
    // 199, 10 and 0, which lie below the range.
    for (const Case& c : {Case{200, 0}, Case{204, 4}, Case{205, -1}, Case{199, -1}, Case{0, -1}, Case{10, -1}})
        EXPECT_EQ(StoCmmIndexFromCode(ctx, c.code), c.index) << c.code;
    // The item holds a code, not an index: 203 is turned into entry 3 by the same rule.
    SetRaw(Item::wdmColorMatchingLine, 203);
    EXPECT_EQ(StoGetCmmIndexOfItem(ctx, Item::wdmColorMatchingLine), 3);
    SetRaw(Item::zdmColorMatchingMode, 202);
    EXPECT_EQ(StoGetCurrentCmmIndex(ctx), 2) << "the profile choice is bound to zdmColorMatchingMode";
}

// Two kinds of bad index are told apart on loading: one past the end falls back to entry 0, a
// negative one clears both texts. Storing has no such fallback and refuses both.
TEST_F(ColorProfilesTest, LoadingOutsideTheListTakesEntryZeroAndNegativeEmpties) {
    SetCounts(3, 1, 16);
    WriteProfiles(3);
    StoLoadCmmEntry(ctx, 1);
    EXPECT_EQ(Edits(), (Profile{u"P1", u"C:\\p1.icm"}));
    // Index 7 is past a list of three, so the texts of entry 0 appear.
    StoLoadCmmEntry(ctx, 7);
    EXPECT_EQ(Edits(), (Profile{u"P0", u"C:\\p0.icm"}));
    StoLoadCmmEntryAt(ctx, -1);
    EXPECT_EQ(Edits(), (Profile{u"", u""}));
    // Storing outside the list writes nothing.
    SetEdits({u"X", u"C:\\x.icm"});
    // Index 3 equals the count, which makes it the first one outside. Both refusals return FALSE,
    // and the "-" marks below show that no section was created for it.
    EXPECT_FALSE(StoSaveCmmEntry(ctx, 3));
    EXPECT_FALSE(StoSaveCmmEntryAt(ctx, -1));
    EXPECT_EQ(Entry(3), (Profile{u"-", u"-"}));
    // Index 2 is the last valid one; the texts refused above are still in the dialog and are
    // stored now.
    EXPECT_TRUE(StoSaveCmmEntryAt(ctx, 2));
    EXPECT_EQ(Entry(2), (Profile{u"X", u"C:\\x.icm"}));
}

// An edit whose control row names a text setting carries the entry through that setting for
// the operations that take the row's own setting; the text kept for the dialog serves only an
// edit bound to none, as both edits are in the compiled-in tables.
TEST_F(ColorProfilesTest, AnEditBoundToATextSettingCarriesTheEntryThroughIt) {
    SetCounts(2, 1, 16);
    WriteProfiles(2);
    // Gets the live row of the page table, not a copy, so setting its descriptor below changes
    // what the store sees for the name edit.
    ControlEntry* nameEdit = CfgFindControlByCtrlId(ctx, CfgFindPage(ctx, Page::QXD_IDD_CMMADDPROFILE),
                                                    Control::QXD_IDC_CMM_EDIT_NAME);
    ASSERT_NE(nameEdit, nullptr);
    ASSERT_EQ(nameEdit->descriptor, nullptr) << "the compiled-in row binds the name edit to no setting";
    // Gives the kept texts values that differ from entry 1, so the checks can tell which of the
    // two was overwritten by the load.
    SetEdits({u"Kept", u"C:\\kept.icm"});
    ItemDescriptor* text = Item(Item::wdmPresetComment);
    // A stand-alone row with nothing but the id filled in is enough to bind the edit to the text
    // setting.
    ItemRow row{};
    row.id = Item::wdmPresetComment;
    nameEdit->descriptor = &row;

    StoLoadCmmEntryAt(ctx, 1);
    WCHAR shown[600] = {};
    ASSERT_NE(CfgGetItemString(ctx, text, shown), nullptr);
    EXPECT_EQ(std::u16string(shown), u"P1");
    // Edits reads the kept texts, not the bound setting. The name therefore still reads "Kept"
    // although the setting now holds "P1".
    EXPECT_EQ(Edits(), (Profile{u"Kept", u"C:\\p1.icm"})) << "the kept name is left alone; the unbound file edit takes the path";

    CfgSetItemString(ctx, text, u"Bound");
    // The store gathers the entry from two sources: the name "Bound" from the setting, and the
    // path C:\\p1.icm from the kept text that the load above filled.
    EXPECT_TRUE(StoSaveCmmEntryAt(ctx, 0));
    EXPECT_EQ(Entry(0), (Profile{u"Bound", u"C:\\p1.icm"}));
    // The row is a local variable, so its address must leave the page table before the test
    // returns.
    nameEdit->descriptor = nullptr;
}

// Two entries with a maximum of three leave room for exactly one add.
TEST_F(ColorProfilesTest, AddThroughTheDispatchAppendsUntilTheListIsFull) {
    SetCounts(2, 1, 3);
    WriteProfiles(2);
    SetEdits({u"Proof", u"C:\\proof.icm"});
    // The new entry goes to the index equal to the old count, here 2, and the count then rises to
    // 3.
    CfgDispatchItemHook(ctx, kCmmActionDispatchAdd);
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(Entry(2), (Profile{u"Proof", u"C:\\proof.icm"}));
    EXPECT_EQ(CfgEvalJudgeHookItem(ctx, Item::wdmJudgeHookUcf21), 1) << "the list is full";

    // A full list ignores the add and still answers it.
    SetEdits({u"More", u"C:\\more.icm"});
    // Calls the hook directly because the test needs its return value: 1 says the action was
    // handled, even though nothing was stored.
    EXPECT_EQ(StoCmmActionHook(ctx, kCmmActionAdd, nullptr), 1);
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(Entry(3), (Profile{u"-", u"-"}));
}

// Modify and the store actions overwrite an entry in place. Which entry it is comes from the code
// in an item, and the new texts come from the dialog.
TEST_F(ColorProfilesTest, ModifyAndPerItemStoresWriteTheSelectedEntry) {
    SetCounts(4, 1, 16);
    WriteProfiles(4);
    SetRaw(Item::zdmColorMatchingMode, 201);
    SetEdits({u"Changed", u"C:\\c.icm"});
    // Code 201 selects entry 1, so only that section takes the changed texts.
    CfgDispatchItemHook(ctx, kCmmActionDispatchModify);
    EXPECT_EQ(Entry(1), (Profile{u"Changed", u"C:\\c.icm"}));

    // 114-117 load and 118-121 store the entry of 133, 961, 962, 963.
    const WORD items[4] = {Item::zdmColorMatchingMode, Item::wdmColorMatchingText, Item::wdmColorMatchingLine,
                           Item::wdmColorMatchingImage};
    // The array order matters: action first + k must work on items[k]. Each pass gives only that
    // item a code that selects an entry, so an action reading one of the others would find none
    // and leave the name empty.
    for (int k = 0; k < 4; ++k) {
        for (WORD id : items) SetRaw(id, 10);  // a model choice: no entry
        SetRaw(items[k], 200 + k);
        CfgDispatchItemHook(ctx, static_cast<WORD>(kCmmActionLoadFirst + k));
        // Entry 1 reads "Changed" because the modify step above already overwrote it; the others
        // still carry their "P" names.
        EXPECT_EQ(Edits().name, k == 1 ? u"Changed" : u"P" + U16(std::to_string(k))) << k;
        SetEdits({u"S" + U16(std::to_string(k)), u"C:\\s.icm"});
        CfgDispatchItemHook(ctx, static_cast<WORD>(kCmmActionStoreFirst + k));
        EXPECT_EQ(Entry(k).name, u"S" + U16(std::to_string(k))) << k;
    }
    // Without an entry selected a load empties the texts and a store writes nothing.
    for (WORD id : items) SetRaw(id, 10);
    CfgDispatchItemHook(ctx, kCmmActionLoadFirst);
    EXPECT_EQ(Edits(), (Profile{u"", u""}));
    // The dialog texts are empty at this point. If the store went ahead without a selected entry,
    // one of the "S" names checked next would be lost.
    CfgDispatchItemHook(ctx, kCmmActionStoreFirst);
    for (LONG n = 0; n < 4; ++n) EXPECT_EQ(Entry(n).name, u"S" + U16(std::to_string(n)));
}

// Deletes entry 1 of five: entries 2 to 4 are copied down to 1 to 3, and the count drops to 4.
TEST_F(ColorProfilesTest, DeleteMovesLaterEntriesDownAndKeepsTheActiveCode) {
    SetCounts(5, 1, 16);
    WriteProfiles(5);
    SetEdits({u"typed", u"C:\\typed.icm"});  // what the dialog shows never decides the move
    // Adjust mode 0 makes zdmColorMatchingMode the item that decides the active entry, so code 201
    // is the one to be deleted.
    SetRaw(Item::zdmAdjustMode, 0);
    SetRaw(Item::zdmColorMatchingMode, 201);
    // Cleared first, so the flag checked at the end can only come from the delete.
    ctx->work->savedColorMatchingFlags = 0;
    CfgDispatchItemHook(ctx, kCmmActionDelete);
    EXPECT_EQ(Count(), 4);
    // After the move index n holds the former n + 1: "P2", "P3" and "P4" at 1, 2 and 3.
    for (LONG n = 1; n < 4; ++n) EXPECT_EQ(Entry(n).name, u"P" + U16(std::to_string(n + 1))) << n;
    EXPECT_EQ(Entry(0).name, u"P0");
    // Nothing erases the last section; the lower count alone takes it out of the list. A later add
    // would overwrite it.
    EXPECT_EQ(Entry(4).name, u"P4") << "the old last section stays behind";
    EXPECT_EQ(Edits(), (Profile{u"P4", u"C:\\p4.icm"})) << "the dialog shows the last entry moved";
    EXPECT_EQ(ctx->work->savedColorMatchingFlags, kSavedColorMatchingMode);
    // The saved code is still 201, which now names the entry that moved into the gap, the former
    // "P2".
    EXPECT_EQ(ctx->work->savedColorMatching[0], 201);
}

// The store deletes any listed entry, a built-in one too (the sheets judge whether the delete
// is offered); an index outside the list deletes nothing.
TEST_F(ColorProfilesTest, TheStoreDeletesAnyListedEntryAndNothingOutsideTheList) {
    SetCounts(6, 4, 16);
    WriteProfiles(6);
    struct Case {
        LONG n;
        BOOL done;
        LONG count;
    };
    // The cases build on each other. Index 6 equals the count and -1 is negative, so neither
    // changes anything. Deleting 4 leaves P0, P1, P2, P3, P5, and deleting 0 then leaves P1, P2,
    // P3, P5.
    for (const Case& c : {Case{6, FALSE, 6}, Case{-1, FALSE, 6}, Case{4, TRUE, 5}, Case{0, TRUE, 4}}) {
        EXPECT_EQ(StoDeleteCmmEntry(ctx, c.n), c.done) << c.n;
        EXPECT_EQ(Count(), c.count) << c.n;
    }
    EXPECT_EQ(Entry(0).name, u"P1");
    EXPECT_EQ(Entry(2).name, u"P3");
    EXPECT_EQ(Entry(3).name, u"P5");
    // The delete action on a built-in entry deletes it as well.
    SetRaw(Item::zdmColorMatchingMode, 202);
    // Code 202 selects index 2, now "P3", which is below the built-in count of 4. "P5" moves down
    // into its place.
    CfgDispatchItemHook(ctx, kCmmActionDelete);
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(Entry(2).name, u"P5");
}

// Gives each of the four items a different entry, so the loaded name shows which item was taken as
// the active one.
TEST_F(ColorProfilesTest, ActiveCodeFollowsTheAdjustModeAndObject) {
    SetCounts(4, 1, 16);
    WriteProfiles(4);
    SetRaw(Item::zdmColorMatchingMode, 200);
    SetRaw(Item::wdmColorMatchingText, 201);
    SetRaw(Item::wdmColorMatchingLine, 202);
    SetRaw(Item::wdmColorMatchingImage, 203);
    struct Case {
        ULONG_PTR mode, object;
        const char16_t* loaded;
        BYTE flag;
    };
    // Mode 0 uses the common item whatever the object. Mode 1 picks text, line or image for
    // objects 0, 1 and 2; for 3 and 7 the load still takes the image entry, but applying the mode
    // saves no code. In mode 2 the load leaves the texts alone, while object 0 still saves the
    // text code.
    const Case cases[] = {{0, 2, u"P0", kSavedColorMatchingMode},  {1, 0, u"P1", kSavedColorMatchingText},
                          {1, 1, u"P2", kSavedColorMatchingLine},  {1, 2, u"P3", kSavedColorMatchingImage},
                          {1, 3, u"P3", 0},                         {1, 7, u"P3", 0},
                          {2, 0, u"none", kSavedColorMatchingText}};
    for (const Case& c : cases) {
        SetRaw(Item::zdmAdjustMode, c.mode);
        SetRaw(Item::zdmAdjustObject, c.object);
        // The marker "none" stays visible when the action loads nothing, as in the last case.
        SetEdits({u"none", u""});
        CfgDispatchItemHook(ctx, kCmmActionLoadActive);
        EXPECT_EQ(Edits().name, c.loaded) << c.mode << "/" << c.object;
        // The flags add up over the cases unless cleared, and each case expects only its own.
        ctx->work->savedColorMatchingFlags = 0;
        StoApplyColorAdjustMode(ctx);
        EXPECT_EQ(ctx->work->savedColorMatchingFlags, c.flag) << c.mode << "/" << c.object;
    }
}

// Uses two INI files of its own. The source holds a maximum and a built-in count but no CmmCount,
// so any count in the target must have been derived by the event.
TEST_F(ColorProfilesTest, CopyEventCarriesTheLanguageCountsToAnotherIni) {
    const std::u16string source = u"C:\\_qsvl\\source.ini";
    const std::u16string target = u"C:\\_qsvl\\target.ini";
    WritePrivateProfileStringW(u"us", u"CmmMax", u"12", source.c_str());
    WritePrivateProfileStringW(u"us", u"CmmDefault", u"3", source.c_str());
    auto read = [&](LPCWSTR key) {
        WCHAR b[32] = {};
        GetPrivateProfileStringW(u"us", key, u"-", b, 32, target.c_str());
        return std::u16string(b);
    };
    // The last field asks to keep a count the target already has. The event holds plain pointers
    // into source and target, which both outlive it.
    CfgIniCopyEvent keep{source.c_str(), target.c_str(), 1};
    CfgDispatchEvent(ctx, kEventCopyIniData, &keep);
    EXPECT_EQ(read(u"CmmMax"), u"12");
    EXPECT_EQ(read(u"CmmDefault"), u"3");
    EXPECT_EQ(read(u"CmmCount"), u"3") << "a target without a count starts with the built-in entries";

    WritePrivateProfileStringW(u"us", u"CmmCount", u"9", target.c_str());
    CfgDispatchEvent(ctx, kEventCopyIniData, &keep);
    EXPECT_EQ(read(u"CmmCount"), u"9") << "an existing count is kept when asked";
    // With 0 in the last field the existing 9 is replaced by the built-in count, 3.
    CfgIniCopyEvent reset{source.c_str(), target.c_str(), 0};
    CfgDispatchEvent(ctx, kEventCopyIniData, &reset);
    EXPECT_EQ(read(u"CmmCount"), u"3");
}

// The value 567 is answered with the name of entry 2, while 581 is left to others: the hook
// returns 0 and the buffer keeps its text.
TEST_F(ColorProfilesTest, ValueTextsNameTheEntries) {
    SetCounts(3, 1, 16);
    WriteProfiles(3);
    WCHAR text[kCmmTextChars] = u"untouched";
    CfgDecorateTextEvent e{567, text};
    CfgDispatchEvent(ctx, kEventDecorateText, &e);
    EXPECT_EQ(std::u16string(text), u"P2");
    // The dispatch doesn't show who answered, so the hook is called directly for its return value;
    // 1 means it supplied the text.
    EXPECT_EQ(StoCmmEventHook(ctx, kEventDecorateText, &e, nullptr), 1);
    CfgDecorateTextEvent other{581, text};
    // copy() adds no terminator and stops after the four characters the string has, so the next
    // line has to end the text.
    std::u16string(u"kept").copy(text, 5);
    text[4] = 0;
    EXPECT_EQ(StoCmmEventHook(ctx, kEventDecorateText, &other, nullptr), 0);
    EXPECT_EQ(std::u16string(text), u"kept");
}

// Both queries write their result into the event record. The hook's return value only says that it
// took the event.
TEST_F(ColorProfilesTest, DensityPicturesAndScrollbarsAnswerThroughTheirRecords) {
    PageEntry* page = CfgFindPage(ctx, Page::QXD_IDD_DIALOG_DENSITY);
    ASSERT_NE(page, nullptr);
    ControlEntry* sample = CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_DENSITY_BMP_SAMPLE);
    ASSERT_NE(sample, nullptr);
    struct Case {
        WORD picture, item;
        ULONG_PTR value;
        DWORD answer;
    };
    // The value of the item picks the answer: 0 gives 25, 1 gives 13 and 2 gives 0. Value 3 and
    // the unknown picture 1234 leave the field alone, so the preset 77 is still there.
    const Case cases[] = {{6990, Item::zdmTonerSaveDensityImage, 0, 25}, {6982, Item::zdmTonerSaveDensityText, 1, 13},
                          {7668, Item::zdmTonerSaveDensityLine, 2, 0},   {7668, Item::zdmTonerSaveDensityLine, 3, 77},
                          {1234, Item::zdmTonerSaveDensityLine, 0, 77}};
    for (const Case& c : cases) {
        Set(c.item, c.value);
        CfgPictureEvent e{sample, c.picture, 77};
        // The return is 1 even in the cases where the answer stays at 77.
        EXPECT_EQ(StoCmmEventHook(ctx, kEventPictureQuery, &e, nullptr), 1);
        EXPECT_EQ(e.answer, c.answer) << c.picture << " " << c.value;
    }
    for (WORD id : {WORD{Control::QXD_IDC_DENSITY_SCROLLBAR_TEXT}, WORD{Control::QXD_IDC_DENSITY_SCROLLBAR_LINE},
                    WORD{Control::QXD_IDC_DENSITY_SCROLLBAR_PHOTO}, WORD{Control::QXD_IDC_DENSITY_BMP_SAMPLE}}) {
        // The answer starts at 0, so a 1 for the three scrollbars must have been written by the
        // hook; the sample bitmap keeps 0.
        CfgControlAnswerEvent e{CfgFindControlByCtrlId(ctx, page, id), 0};
        ASSERT_NE(e.control, nullptr) << id;
        CfgDispatchEvent(ctx, kEventScrollbarQuery, &e);
        EXPECT_EQ(e.answer, id == Control::QXD_IDC_DENSITY_BMP_SAMPLE ? 0u : 1u) << id;
    }
}

// The first hook item tells whether the current entry is built in, the second whether the list is
// full, and the third whether the file text can be read.
TEST_F(ColorProfilesTest, JudgeHookItemsDescribeTheCurrentEntry) {
    SetCounts(5, 2, 6);
    struct Case {
        ULONG_PTR code;
        LONG builtIn;
    };
    // With two built-in entries of five, 200 and 201 answer 1, while 202 and 204 answer 0. 205 and
    // 10 select no entry and count as built in too.
    for (const Case& c : {Case{200, 1}, Case{201, 1}, Case{202, 0}, Case{204, 0}, Case{205, 1}, Case{10, 1}}) {
        SetRaw(Item::zdmColorMatchingMode, c.code);
        EXPECT_EQ(CfgEvalJudgeHookItem(ctx, Item::wdmJudgeHookUcf20), c.builtIn) << c.code;
    }
    // Five entries are below the maximum of six; the next step raises the count to the maximum and
    // the answer turns to 1.
    EXPECT_EQ(CfgEvalJudgeHookItem(ctx, Item::wdmJudgeHookUcf21), 0);
    SetCounts(6, 2, 6);
    EXPECT_EQ(CfgEvalJudgeHookItem(ctx, Item::wdmJudgeHookUcf21), 1);
    EXPECT_EQ(CfgEvalJudgeHookItem(ctx, Item::wdmJudgeHookUcf22), 1) << "the file edit exists; any text counts";
    for (WORD id = Item::wdmJudgeHookUcf23; id <= Item::wdmJudgeHookUcf215; ++id)
        EXPECT_EQ(CfgEvalJudgeHookItem(ctx, id), 0) << id;

    // Without the add-profile dialog in the page table the file text cannot be read.
    PageEntry* page = CfgFindPage(ctx, Page::QXD_IDD_CMMADDPROFILE);
    ASSERT_NE(page, nullptr);
    const SHORT kept = page->controlCount;
    // A control count of 0 hides the page's controls from the lookup without touching the rows.
    // The checks in between are EXPECTs, so the old count is put back even when one of them fails.
    page->controlCount = 0;
    EXPECT_EQ(CfgEvalJudgeHookItem(ctx, Item::wdmJudgeHookUcf22), 0);
    EXPECT_FALSE(StoSetCmmEditText(ctx, kCmmEditName, u"x"));
    page->controlCount = kept;
}

// The colour copier's own context: profiles added through the dispatch drive the codes the
// model's colour-matching setting carries.
class ColorProfilesOnCopierTest : public DevmodeTest {};

TEST_F(ColorProfilesOnCopierTest, ProfilesAddedThroughTheDispatchAreSelectableByCode) {
    // The result is ignored, since the directory may already exist.
    CreateDirectoryW(u"C:\\_qsvl", nullptr);
    SettingsContext* ctx = OpenReference();
    ASSERT_NE(ctx, nullptr);
    ASSERT_NE(ctx->work->hookList, nullptr);
    const std::u16string ini = CfgGetIniPath(ctx);
    ASSERT_FALSE(ini.empty());
    SCOPED_TRACE(U8(ini));
    LPCWSTR language = CfgGetLanguageCode(ctx);
    // The count keys and the name of the entry section both use this code, so the direct INI
    // access below meets the list the store works on.
    const std::u16string section = language && language[0] ? language : u"us";
    // A count of 1 puts index 0 inside the list before its section is written. Without it the
    // store to entry 0 in the loop would be refused.
    WritePrivateProfileStringW(section.c_str(), u"CmmDefault", u"1", ini.c_str());
    WritePrivateProfileStringW(section.c_str(), u"CmmCount", u"1", ini.c_str());
    const char16_t* names[3] = {u"Built in", u"Press", u"Proof"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(StoSetCmmEditText(ctx, kCmmEditName, names[i]));
        ASSERT_TRUE(StoSetCmmEditText(ctx, kCmmEditPath, u"C:\\profiles\\x.icm"));
        // The first pass fills the counted entry 0; the other two append at 1 and 2, which brings
        // the count to 3.
        if (i == 0) {
            ASSERT_TRUE(StoSaveCmmEntry(ctx, 0));
        } else {
            CfgDispatchItemHook(ctx, kCmmActionDispatchAdd);
        }
    }
    EXPECT_EQ(StoReadCmmCount(ctx), 3);
    CfgWriteItemRaw(ctx, CfgFindItem(ctx, Item::zdmColorMatchingMode), 202);
    CfgDispatchItemHook(ctx, kCmmActionLoadFirst);
    WCHAR name[kCmmTextChars] = {};
    ASSERT_TRUE(StoGetCmmEditText(ctx, kCmmEditName, name));
    EXPECT_EQ(std::u16string(name), u"Proof");
    // Index 2 is not below the built-in count of 1, so the entry is not built in; code 200 gives
    // index 0, which is.
    EXPECT_EQ(CfgEvalJudgeHookItem(ctx, Item::wdmJudgeHookUcf20), 0);
    CfgWriteItemRaw(ctx, CfgFindItem(ctx, Item::zdmColorMatchingMode), 200);
    EXPECT_EQ(CfgEvalJudgeHookItem(ctx, Item::wdmJudgeHookUcf20), 1);
    CfgWriteItemRaw(ctx, CfgFindItem(ctx, Item::zdmColorMatchingMode), 201);
    // Code 201 selects "Press" at index 1. "Proof" moves from 2 to 1, which the direct read of the
    // section ColorMatching1 confirms.
    CfgDispatchItemHook(ctx, kCmmActionDelete);
    EXPECT_EQ(StoReadCmmCount(ctx), 2);
    WCHAR moved[kCmmTextChars] = {};
    GetPrivateProfileStringW((u"ColorMatching1" + section).c_str(), u"zdmColorMatchingMode", u"", moved, kCmmTextChars,
                             ini.c_str());
    EXPECT_EQ(std::u16string(moved), u"Proof");
}

// Event 36 after a delete: with the user print macro on, a code that now points past the list
// takes the code the macro's shared quality file holds; codes inside the list stay.
TEST_F(ColorProfilesTest, CodesPastTheListTakeTheMacrosSharedQualityCodes) {
    SetCounts(3, 1, 16);
    WriteProfiles(3);
    WCHAR folder[MAX_PATH] = {};
    ASSERT_NE(StoGetCommonFolder(folder, MAX_PATH, ctx), 0u);
    // The codes go into macro0.vsq, while the list key below names macro0.vss in the same folder;
    // the two share their stem.
    const std::u16string shared = std::u16string(folder) + u"\\macro0.vsq";
    const std::string text = "[us]\r\nzdmColorMatchingMode=201\r\nwdmColorMatchingText=202\r\n";
    // The text is narrow, so its size in characters is also the number of bytes to write.
    ASSERT_TRUE(QsvlWriteFileAtomicW(shared.c_str(), text.data(), static_cast<DWORD>(text.size())));
    SetIniKey(u"QualityList0", std::u16string(folder) + u"\\macro0.vss");
    SetRaw(Item::zdmUseUserMacro, 1);
    SetRaw(Item::zdmUserPrintMacro, 32);  // the first quality set
    SetRaw(Item::zdmColorMatchingMode, 205);  // past the list of three
    SetRaw(Item::wdmColorMatchingText, 201);  // inside it
    // Code 205 means index 5 in a list of three, so it is replaced by the file's 201. The text
    // item's 201 is index 1 and stays, although the file offers 202 for it.
    CfgDispatchEvent(ctx, kEventColorMatchingChanged, nullptr);
    EXPECT_EQ(CfgReadItemRaw(ctx, Item(Item::zdmColorMatchingMode)), 201u);
    EXPECT_EQ(CfgReadItemRaw(ctx, Item(Item::wdmColorMatchingText)), 201u);

    // With the macro off nothing is repaired.
    SetRaw(Item::zdmUseUserMacro, 0);
    // Set again because the first event has already replaced it with 201.
    SetRaw(Item::zdmColorMatchingMode, 205);
    CfgDispatchEvent(ctx, kEventColorMatchingChanged, nullptr);
    EXPECT_EQ(CfgReadItemRaw(ctx, Item(Item::zdmColorMatchingMode)), 205u);
}

}  // namespace
