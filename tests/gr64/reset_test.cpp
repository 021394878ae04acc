// DrvResetPDEV: what a second record takes over from the first in the middle of a document;
// and the rest of a record's wiring: its filter plug-ins and its clip cache.
#include <cstring>
#include <string>

#include "gr_fixture.h"
#include "device_record.h"
#include "driver_hooks.h"
#include "store/plugin_lists.h"

namespace {

// Drives DrvResetPDEV with two records enabled on the same printer: the old one is given job
// state, the reset runs, and the new one is checked for what it took over. Nothing is carried
// unless the old record has an open document, which the tests mark by setting the flag themselves.
// User settings depend further on the new record's banding, and the merging of device modes on the
// old record's take-over state. The last tests only enable records and look at the filter plug-ins
// and clip cache they come with.
class ResetTest : public GrDriverTest {
protected:
    void SetUp() override {
        GrDriverTest::SetUp();
        printer = AddReferencePrinter("QSVLC4525.PPD");
    }
    // The engine's handle is simply the record's address, so the cast is all that is needed to
    // call a hook.
    static DHPDEV H(PrinterDevice* p) { return reinterpret_cast<DHPDEV>(p); }
    static void OpenDocument(PrinterDevice* p) { p->flags |= kPdevDocOpen; }

    static void SetText(SettingsContext* s, WORD id, const std::u16string& text) {
        ItemDescriptor* d = CfgFindItem(s, id);
        ASSERT_NE(d, nullptr) << id;
        CfgSetItemString(s, d, text.c_str());
    }
    static std::u16string Text(SettingsContext* s, WORD id) {
        const ItemDescriptor* d = CfgFindItem(s, id);
        // A fatal assertion needs a void function, so a missing item comes back as a text that
        // differs from the values the tests expect.
        if (d == nullptr) return u"(none)";
        WCHAR buffer[300] = {};
        CfgGetItemString(s, d, buffer);
        return buffer;
    }

    HANDLE printer = nullptr;
};

TEST_F(ResetTest, InvalidRecordsAndNoDocument) {
    PrinterDevice* a = Enable(printer).record;
    PrinterDevice* b = Enable(printer).record;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    SetLastError(0);
    EXPECT_FALSE(DrvResetPDEV(H(a), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // The old record has values worth carrying but no kPdevDocOpen, so the reset succeeds and
    // leaves the new record's zeros and both records' flags alone.
    a->pageCount = 4;
    a->jobId = 9;
    EXPECT_TRUE(DrvResetPDEV(H(a), H(b))) << "no document: nothing to carry";
    EXPECT_EQ(b->pageCount, 0);
    EXPECT_EQ(b->jobId, 0u);
    EXPECT_EQ(b->flags & kPdevResetContinued, 0u);
    EXPECT_EQ(a->flags & kPdevResetContinued, 0u);
}

TEST_F(ResetTest, ABandedRecordTakesTheJobsUserSettings) {
    PrinterDevice* oldPdev = Enable(printer).record;
    PrinterDevice* newPdev = Enable(printer).record;
    ASSERT_NE(oldPdev, nullptr);
    ASSERT_NE(newPdev, nullptr);
    // Ten of these texts must be carried over. The last, zdmMergeFileName, is the control: the new
    // record gets a value of its own for it, which has to survive the reset.
    struct Entry {
        WORD id;
        std::u16string value;
    } texts[] = {
        {Item::zdmUserID, u"U77"},         {Item::zdmUserCode, u"4711"},       {Item::zdmOwnerName, u"Owner"},
        {Item::zdmDocumentName, u"Doc"},   {Item::zdmJOBPassword, u"pw1"},     {Item::zdmStoredPassword, u"pw2"},
        {Item::zdmTelNo, u"+1 555 0100"},  {Item::wdmAuthenticationUserName, u"alice"},      {Item::wdmAuthenticationPassword, u"secret"},
        {Item::wdmAuthenticationNetworkKey, u"netkey"},     {Item::zdmMergeFileName, u"stays-old"},
    };
    for (const Entry& t : texts) SetText(oldPdev->settings, t.id, t.value);
    CfgSetItemValue(oldPdev->settings, Item::zdmTelLine, 2);
    SetText(newPdev->settings, Item::zdmMergeFileName, u"new-own");

    OpenDocument(oldPdev);
    oldPdev->pageCount = 3;
    oldPdev->jobId = 42;
    // Banding on the new record is what makes the user settings move; the next test does the same
    // with 0 and they stay.
    newPdev->banding = 1;
    ASSERT_TRUE(DrvResetPDEV(H(oldPdev), H(newPdev)));

    for (const Entry& t : texts) {
        if (t.id == Item::zdmMergeFileName) continue;
        EXPECT_EQ(U8(Text(newPdev->settings, t.id)), U8(t.value)) << t.id;
    }
    EXPECT_EQ(CfgGetItemValue(newPdev->settings, Item::zdmTelLine), 2u);
    EXPECT_EQ(U8(Text(newPdev->settings, Item::zdmMergeFileName)), "new-own");
    // The count goes on from the old record's 3, so pages printed after the reset are numbered
    // within the same document.
    EXPECT_EQ(newPdev->pageCount, 3);
    EXPECT_EQ(newPdev->jobId, 42u);
    EXPECT_NE(newPdev->flags & kPdevDocOpen, 0u);
    // Both records are marked, so either one can tell that the document did not end with the old
    // record.
    EXPECT_NE(newPdev->flags & kPdevResetContinued, 0u);
    EXPECT_NE(oldPdev->flags & kPdevResetContinued, 0u);
}

TEST_F(ResetTest, AnUnbandedRecordKeepsItsOwnUserSettingsAndTheGlyphGenerationMovesOn) {
    PrinterDevice* oldPdev = Enable(printer).record;
    PrinterDevice* newPdev = Enable(printer).record;
    ASSERT_NE(newPdev, nullptr);
    SetText(oldPdev->settings, Item::zdmUserCode, u"4711");
    SetText(newPdev->settings, Item::zdmUserCode, u"1");
    OpenDocument(oldPdev);
    newPdev->banding = 0;
    // The reset moves the old generation from 7 to 8 when it clears the glyph cache, and only then
    // copies it. Copied earlier, the new record would have 7.
    oldPdev->glyphGeneration = 7;
    ASSERT_TRUE(DrvResetPDEV(H(oldPdev), H(newPdev)));
    EXPECT_EQ(U8(Text(newPdev->settings, Item::zdmUserCode)), "1");
    EXPECT_EQ(oldPdev->glyphGeneration, 8) << "the old glyph cache was cleared";
    EXPECT_EQ(newPdev->glyphGeneration, 8);
}

// Without memory for the document name the reset goes on: the output binding has moved to the
// new record, which continues the document without a name, and the later steps still run.
TEST_F(ResetTest, ANameThatCannotBeCopiedLeavesTheNewRecordWritingWithoutOne) {
    PrinterDevice* oldPdev = Enable(printer).record;
    PrinterDevice* newPdev = Enable(printer).record;
    ASSERT_NE(oldPdev, nullptr);
    ASSERT_NE(newPdev, nullptr);
    static char name[] = "Report";
    oldPdev->docName = name;
    oldPdev->docNameLength = 6;
    // A made-up module value, good only for comparing: the test follows where the binding goes and
    // never writes through it.
    const auto module = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x5150));
    GrBindStreamOutput(&oldPdev->stream, module, 77, nullptr);
    OpenDocument(oldPdev);
    oldPdev->glyphGeneration = 3;
    MemoryPool* pool = newPdev->pool;
    newPdev->pool = nullptr;  // every allocation from the new record's pool fails
    const BOOL reset = DrvResetPDEV(H(oldPdev), H(newPdev));
    // The pool is missing only during the reset. It is put back before the checks, as the record
    // needs it again for its later life.
    newPdev->pool = pool;
    // The name is a static array and not pool memory, so the old record must let go of it before
    // it is torn down.
    oldPdev->docName = nullptr;
    EXPECT_TRUE(reset);
    EXPECT_EQ(newPdev->docName, nullptr);
    EXPECT_EQ(newPdev->stream.outputModule, module);
    EXPECT_EQ(newPdev->stream.handle, 77u);
    // The binding is moved, not shared: with the old record's side empty, just one record can
    // write to or close the output.
    EXPECT_EQ(oldPdev->stream.outputModule, nullptr);
    EXPECT_EQ(newPdev->glyphGeneration, 4) << "the steps after the name ran";
    GrBindStreamOutput(&newPdev->stream, nullptr, 0, nullptr);  // the made-up output is never closed
}

// Two PDEVs on public device modes; the old one opened a document of a take-over job.
class TakeOverResetTest : public ResetTest {
protected:
    // Builds two records that differ in each value the merge may touch, so a test can tell the
    // source of a result: scale 80, raw mode 1 and print method 3 are the old record's; 100, 0 and
    // 0 the new one's.
    void Start(SHORT oldPaper, SHORT newPaper, SHORT oldColor, SHORT newColor) {
        DEVMODEW oldDm = PublicDevmode(DM_PAPERSIZE | DM_COLOR, 1, oldPaper, 600, oldColor);
        DEVMODEW newDm = PublicDevmode(DM_PAPERSIZE | DM_COLOR, 1, newPaper, 600, newColor);
        oldDm.dmScale = 80;
        newDm.dmScale = 100;
        oldPdev = Enable(printer, &oldDm).record;
        newPdev = Enable(printer, &newDm).record;
        ASSERT_NE(oldPdev, nullptr);
        ASSERT_NE(newPdev, nullptr);
        ASSERT_NE(newPdev->devmodeCopy, nullptr);
        OpenDocument(oldPdev);
        oldPdev->takeOver = 1;
        oldPdev->rawMode = 1;
        oldPdev->printMethod = 3;
        newPdev->rawMode = 0;
        newPdev->printMethod = 0;
    }
    // Returns a copy by value, so an image taken before the reset is not changed by it.
    DEVMODEW NewCopy() const {
        DEVMODEW dm;
        std::memcpy(&dm, newPdev->devmodeCopy, sizeof dm);
        return dm;
    }
    PrinterDevice* oldPdev = nullptr;
    PrinterDevice* newPdev = nullptr;
};

// The paper goes from 9 to 8 while the colour stays 2. The merged device mode keeps the new paper
// 8 and takes the scale 80 from the old one.
TEST_F(TakeOverResetTest, AChangedPaperIsKeptAndTheRestComesFromTheOldDevmode) {
    Start(9, 8, 2, 2);
    ASSERT_TRUE(DrvResetPDEV(H(oldPdev), H(newPdev)));
    EXPECT_EQ(newPdev->takeOver, 1u);
    const DEVMODEW dm = NewCopy();
    EXPECT_EQ(dm.dmPaperSize, 8);
    EXPECT_EQ(dm.dmScale, 80);
    EXPECT_EQ(newPdev->rawMode, 1) << "a merged take-over keeps the job's raw mode";
    EXPECT_EQ(newPdev->printMethod, 3u);
}

// The paper changes as in the test before, so it is the colour, 2 to 1, that stops the merge. The
// device mode must then stay the same byte for byte, and the raw mode and print method are not
// carried either.
TEST_F(TakeOverResetTest, AChangedColourKeepsTheNewDevmodeWhole) {
    Start(9, 8, 2, 1);
    const DEVMODEW before = NewCopy();
    ASSERT_TRUE(DrvResetPDEV(H(oldPdev), H(newPdev)));
    const DEVMODEW after = NewCopy();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(newPdev->rawMode, 0);
    EXPECT_EQ(newPdev->printMethod, 0u);
}

TEST_F(TakeOverResetTest, WithoutTakeOverNothingIsMerged) {
    Start(9, 8, 2, 2);
    // The two take-over states are set against each other: the old record's 0 prevents the merge
    // and also replaces the new record's 1.
    oldPdev->takeOver = 0;
    newPdev->takeOver = 1;
    const DEVMODEW before = NewCopy();
    ASSERT_TRUE(DrvResetPDEV(H(oldPdev), H(newPdev)));
    EXPECT_EQ(newPdev->takeOver, 0u) << "the take-over state comes from the old record";
    const DEVMODEW after = NewCopy();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(newPdev->rawMode, 0);
}

// ---- Filter plug-ins and the clip cache of a record ----------------------------------------

class PdevWiringTest : public ResetTest {
protected:
    static void SetIni(const std::u16string& section, const std::u16string& key, const std::u16string& value) {
        ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(),
                                               u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QSVLPLUG.ini"));
    }
};

// This is the base state without an ini entry: no list, both modes 0. The clip cache is there all
// the same, as it does not depend on plug-ins.
TEST_F(PdevWiringTest, WithoutFilterPluginsThereIsNoFilterMode) {
    PrinterDevice* p = Enable(printer).record;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->filterMode, 0);
    EXPECT_EQ(p->forceRaw, 0);
    EXPECT_EQ(p->pluginList, nullptr);
    EXPECT_NE(p->clipCache, nullptr);
}

TEST_F(PdevWiringTest, InstalledFilterPluginsSetFilterModeAndForceRaw) {
    struct Case {
        const char16_t* forceRawOfSecond;
        LONG forceRaw;
    } cases[] = {{u"0", 0}, {u"1", 1}};
    // Count says how many PluginID keys to read, numbered from 0. Each ID then names a section
    // with that plug-in's own settings.
    SetIni(u"iQSVLFilter", u"Count", u"2");
    SetIni(u"iQSVLFilter", u"PluginID0", u"com.test.first");
    SetIni(u"iQSVLFilter", u"PluginID1", u"com.test.second");
    SetIni(u"com.test.first", u"InstallPath", u"first.dll");
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.forceRawOfSecond));
        // The file is rewritten before each Enable, and the new value shows in the next record, so
        // the settings are read anew for each one.
        SetIni(u"com.test.second", u"ForceRAW", c.forceRawOfSecond);
        PrinterDevice* p = Enable(printer).record;
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->filterMode, 1);
        // The first plug-in has no ForceRAW entry at all, so a single plug-in asking for it is
        // enough to set it for the record.
        EXPECT_EQ(p->forceRaw, c.forceRaw);
        const auto* list = static_cast<const PluginList*>(p->pluginList);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count, 2u);
        // The bare file name from the ini file comes back as a full path in the driver directory,
        // in narrow characters.
        EXPECT_STREQ(list->records[0]->installPath, "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\first.dll");
        Disable(p);  // frees the list (the leak check would see it otherwise)
    }
}

}  // namespace
