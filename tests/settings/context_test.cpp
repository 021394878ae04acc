// Creating, parking, reusing, expiring and destroying SettingsContexts, and the names
// and paths a context keeps.
#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <string>

#include "qsvl/context.h"
#include "session/context.h"
#include "store/context_paths.h"
#include "settings/cfg_alloc.h"
#include "settings/derived_inputs.h"
#include "settings/font_lists.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "store/host.h"
#include "machine_root.h"
#include "settings_fixture.h"

namespace {

// These tests drive a context through its life: Create asks CfgCreateContextEx for one,
// CfgReleaseContext either destroys it or parks it in a cache, and the next Create or
// CfgExpireContexts shows what became of it. Which parked context answers depends on printer,
// handle, kind, sub-kind and flags, and on its age by the tick count, which the tests set
// themselves. No model is installed here, so the contexts built are tables-only ones with no
// device mode, and tests that store items attach a buffer first. Parked contexts outlive the call
// that parked them, so a test must take back, expire or destroy what it leaves behind.
constexpr WORD kTablesOnly = 4;

class ContextTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // A fixed start makes every age exact: nothing expires unless a test moves the clock. It
        // comes before the printers and contexts, so each stamp counts from 100000 unless the test
        // sets another tick.
        PlatSetTickCount(100000);
        printerA = AddPrinter(u"Office A");
        printerB = AddPrinter(u"Office B");
    }
    HANDLE Open(const std::u16string& name) { return OpenTestPrinter(name); }
    // The one printer handle fills both handle arguments. A null result means the request was
    // refused; any other context belongs to the test, which must pass it to CfgReleaseContext,
    // because the fixture keeps no record of it.
    SettingsContext* Create(HANDLE printer, WORD flags, LONG kind, LONG subKind = 0) {
        return CfgCreateContextEx(printer, printer, nullptr, flags, kind, subKind, nullptr);
    }
    // Gives a tables-only context a device-mode buffer of its own.
    static void GiveDevmode(SettingsContext* ctx) { ctx->devmode = static_cast<BYTE*>(CfgAlloc(kDevmodeBufferSize)); }

    HANDLE printerA = nullptr;
    HANDLE printerB = nullptr;
};

TEST_F(ContextTest, TablesOnlyContextHasTablesWorkRecordAndHooksButNoModel) {
    // Kind 0x10000 is the case where the number passed in and the number kept differ: the work
    // record below holds 0x20000000 instead.
    SettingsContext* ctx = Create(printerA, kTablesOnly, 0x10000);
    ASSERT_NE(ctx, nullptr);
    // The template is the yardstick for ownership: a pointer equal to the template's is shared, a
    // different one is the context's own copy, which it can change without touching other
    // contexts.
    const SettingsContext* tmpl = CfgGetContextTemplate();
    EXPECT_EQ(ctx->printer, printerA);
    EXPECT_NE(ctx->itemTable, tmpl->itemTable) << "own copy of the ItemTable";
    EXPECT_EQ(ctx->itemTable->count, 1989);
    EXPECT_NE(ctx->itemTable->rows[0].side, tmpl->itemTable->rows[0].side) << "each row owns its side record";
    EXPECT_EQ(ctx->pageTable, tmpl->pageTable) << "a graphics-driver context refers to the compiled-in PageTable";
    EXPECT_EQ(ctx->valueNameTable, tmpl->valueNameTable) << "name tables are shared";
    EXPECT_EQ(ctx->modelImage, nullptr);
    EXPECT_EQ(ctx->devmode, nullptr);
    ASSERT_NE(ctx->work, nullptr);
    EXPECT_EQ(ctx->work->kind, 0x20000000) << "the graphics driver's kind is stored under its own number";
    EXPECT_EQ(ctx->work->openMode, kTablesOnly);
    EXPECT_EQ(ctx->work->useSettingsMutex, 1u);
    EXPECT_EQ(ctx->work->testAdminRights, 1u);
    ASSERT_NE(ctx->work->hookList, nullptr);
    EXPECT_EQ(ctx->work->hookList->count, 10);
    EXPECT_NE(ctx->work->hookList->modules[4].data, nullptr) << "module 4 keeps 8 bytes per context";
    for (BYTE* h : ctx->work->history) EXPECT_NE(h, nullptr);
    EXPECT_NE(ctx->work->defaultDevmode, nullptr);
    EXPECT_NE(ctx->work->lockDevmode, nullptr) << "the lock feature is on in this build";
    EXPECT_EQ(std::u16string(ctx->work->printerName), u"Office A");
    EXPECT_EQ(std::u16string(ctx->work->driverName), u"QSVL Test Driver");
    EXPECT_EQ(ctx->work->connectionKind, 2u);
    CfgReleaseContext(ctx, kReleaseDestroy);
}

// Flags 0 and 3 both ask for more than tables, which needs a model this printer lacks. The closing
// count of 0 shows that the failed attempts left no half-built context in a cache.
TEST_F(ContextTest, FullContextIsRefusedWithoutAModelAndNothingIsParked) {
    EXPECT_EQ(Create(printerA, 0, 0x1000000), nullptr);
    EXPECT_EQ(Create(printerA, 3, 0), nullptr);
    // With TRUE the parked contexts go whatever their age, and the result is how many went. That
    // makes the call both a clean-up and a way to count what was still parked.
    EXPECT_EQ(CfgExpireContexts(TRUE), 0);
}

// The age limit is inclusive: at 500 ms the context is still handed out, at 501 ms it is not. Each
// age is taken from the release just before the clock moves.
TEST_F(ContextTest, ParkedContextIsReusedWithinItsTime) {
    const WORD flags = kTablesOnly | kCreateAllowReuse;
    SettingsContext* first = Create(printerA, flags, 0x1000000);
    ASSERT_NE(first, nullptr);
    CfgReleaseContext(first, kReleaseToCapabilitiesCache);
    PlatAdvanceTickCount(500);  // exactly 500 ms later it is still parked
    // A second handle to the same printer differs from the parked context's handle, so the request
    // needs kCreateAnyHandle to match. After the match the context must carry the new handle,
    // since the old one belongs to another caller.
    HANDLE again = Open(u"Office A");
    SettingsContext* second = Create(again, flags | kCreateAnyHandle, 0x1000000);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->printer, again) << "the reused context serves the new caller's handle";
    CfgReleaseContext(second, kReleaseToCapabilitiesCache);
    PlatAdvanceTickCount(501);
    SettingsContext* third = Create(printerA, flags, 0x1000000);
    ASSERT_NE(third, nullptr);
    // The third context is in use, not parked, so it does not count here. A count of 0 therefore
    // means that the lookup itself dropped the aged context. The pointers are not compared, as a
    // new context may land on the freed address.
    EXPECT_EQ(CfgExpireContexts(TRUE), 0) << "the parked context expired before the lookup";
    CfgReleaseContext(third, kReleaseDestroy);
}

TEST_F(ContextTest, AReusedContextReadsCurrentValuesThroughTheDescriptorsItsGettersKept) {
    const WORD flags = kTablesOnly | kCreateAllowReuse;
    SettingsContext* first = Create(printerA, flags, 0x1000000);
    ASSERT_NE(first, nullptr);
    // A tables-only context starts with a null device mode, and the item calls below store into
    // one. The buffer goes with the context through parking and reuse.
    GiveDevmode(first);
    CfgSetItemValue(first, Item::zdmStapleType, 33);
    EXPECT_EQ(MdlGetDerivedInput(first, DerivedInput::StapleType), 33u);
    // The first read through MdlGetDerivedInput fills this slot with the item's descriptor, not
    // with its value. The pointer stays good across parking because the context keeps its own item
    // table while it waits in the cache.
    ItemDescriptor* const kept = first->work->derivedInputSlots[static_cast<int>(DerivedInput::StapleType)];
    ASSERT_EQ(kept, CfgFindItem(first, Item::zdmStapleType));
    CfgReleaseContext(first, kReleaseToCapabilitiesCache);
    SettingsContext* again = Create(printerA, flags, 0x1000000);
    ASSERT_EQ(again, first);
    CfgSetItemValue(again, Item::zdmStapleType, 66);
    // Getting 66 rather than the earlier 33 proves that the getter goes through the kept
    // descriptor to the current value on each read.
    EXPECT_EQ(MdlGetDerivedInput(again, DerivedInput::StapleType), 66u);
    EXPECT_EQ(again->work->derivedInputSlots[static_cast<int>(DerivedInput::StapleType)], kept);
    CfgReleaseContext(again, kReleaseDestroy);
}

// Each row parks a context for Office A with kind 0x1000000 and then makes one request. For
// example, with another handle the flags decide: without 0x1000 a new context is built, with it
// the parked one comes back.
TEST_F(ContextTest, ReuseNeedsAMatchingRequest) {
    const WORD flags = kTablesOnly | kCreateAllowReuse;
    struct Case {
        const char* what;
        WORD parkedFlags;
        bool otherPrinter;
        bool otherHandle;
        WORD flags;
        LONG kind;
        bool reused;
    };
    const Case cases[] = {
        {"same request", flags, false, false, flags, 0x1000000, true},
        {"option bits without 0x800", flags, false, false, kTablesOnly, 0x1000000, false},
        {"other kind", flags, false, false, flags, 0x2000000, false},
        {"other printer", flags, true, false, flags, 0x1000000, false},
        {"other handle without 0x1000", flags, false, true, flags, 0x1000000, false},
        {"other handle with 0x1000", flags, false, true, flags | kCreateAnyHandle, 0x1000000, true},
        // With 0x800 the option bits do not have to agree ...
        {"mutex declined by the request", flags, false, false, flags | kCreateNoMutex, 0x1000000, true},
        {"rights test skipped by the request", flags, false, false, flags | kCreateSkipAdminTest, 0x1000000, true},
        {"stored settings asked", flags, false, false, flags | kCreateLoadStored, 0x1000000, true},
        {"another tables-only open mode", flags, false, false, 5 | kCreateAllowReuse, 0x1000000, true},
        // ... but a context built without the mutex or the rights test never serves a
        // request that keeps them.
        {"parked without the mutex", flags | kCreateNoMutex, false, false, flags, 0x1000000, false},
        {"parked without the rights test", flags | kCreateSkipAdminTest, false, false, flags, 0x1000000, false},
        {"both declined by both", flags | kCreateNoMutex | kCreateSkipAdminTest, false, false,
         flags | kCreateNoMutex | kCreateSkipAdminTest, 0x1000000, true},
    };
    for (const Case& c : cases) {
        SettingsContext* parked = Create(printerA, c.parkedFlags, 0x1000000);
        ASSERT_NE(parked, nullptr);
        CfgReleaseContext(parked, kReleaseToCapabilitiesCache);
        // otherPrinter wins over otherHandle, and a further handle to Office A is opened only for
        // the rows that need one. The remaining rows ask with the very handle the context was
        // parked under.
        HANDLE h = c.otherPrinter ? printerB : c.otherHandle ? Open(u"Office A") : printerA;
        SettingsContext* got = Create(h, c.flags, c.kind);
        ASSERT_NE(got, nullptr) << c.what;
        // When the request does not match, the parked context is still alive in the cache, so a
        // new context cannot share its address and comparing pointers is a sound test.
        EXPECT_EQ(got == parked, c.reused) << c.what;
        CfgReleaseContext(got, kReleaseDestroy);
        // A row without reuse leaves its parked context behind. Emptying the cache here keeps it
        // from answering the next row's request.
        CfgExpireContexts(TRUE);
    }
}

// The printer, handle and kind all agree, so only the open mode separates the two requests. The
// full request passes over the parked context, then fails for want of a model, and the count of 1
// shows that the cache was left alone.
TEST_F(ContextTest, ReuseByFullRequestNeverGetsATablesOnlyContext) {
    SettingsContext* parked = Create(printerA, kTablesOnly | kCreateAllowReuse, 0x1000000);
    CfgReleaseContext(parked, kReleaseToCapabilitiesCache);
    EXPECT_EQ(Create(printerA, kCreateAllowReuse, 0x1000000), nullptr);
    EXPECT_EQ(CfgExpireContexts(TRUE), 1) << "the tables-only context stayed parked";
}

TEST_F(ContextTest, DocumentRequestsOfSubKindTwoMatchOnlyTheirOwn) {
    const WORD flags = kTablesOnly | kCreateAllowReuse;
    SettingsContext* parked = Create(printerA, flags, 0x2000000);
    // Create passed sub-kind 0, so the value to match is written into the work record by hand. It
    // has to be there before the release, as the lookup works on what the parked context holds.
    parked->work->callerSubKind = 1;
    CfgReleaseContext(parked, kReleaseToCache);
    // Sub-kind 2 against the parked 1 is no match, so a new context is built while the parked one
    // stays put, ready for the matching request below.
    SettingsContext* other = Create(printerA, flags, 0x2000000, 2);
    EXPECT_NE(other, parked);
    CfgReleaseContext(other, kReleaseDestroy);
    SettingsContext* same = Create(printerA, flags, 0x2000000, 1);
    EXPECT_EQ(same, parked);
    CfgReleaseContext(same, kReleaseDestroy);
}

// The cache holds two contexts. They are parked at 100000, 100010 and 100020, so the third has to
// push out the one stamped 100000. All three are under the 500 ms limit, so age alone removes none
// of them.
TEST_F(ContextTest, AFullCacheEvictsTheOlderContext) {
    const WORD flags = kTablesOnly | kCreateAllowReuse;
    SettingsContext* a = Create(printerA, flags, 0x1000000);
    SettingsContext* b = Create(printerB, flags, 0x1000000);
    // Nothing is parked yet, so this request for the same printer and kind as a builds a separate
    // context. Sharing printer A lets the last lookup tell whether a or c survived.
    SettingsContext* c = Create(printerA, flags, 0x1000000);
    CfgReleaseContext(a, kReleaseToCapabilitiesCache);
    PlatAdvanceTickCount(10);
    CfgReleaseContext(b, kReleaseToCapabilitiesCache);
    PlatAdvanceTickCount(10);
    CfgReleaseContext(c, kReleaseToCapabilitiesCache);  // evicts a, the oldest
    SettingsContext* back = Create(printerB, flags, 0x1000000);
    EXPECT_EQ(back, b);
    CfgReleaseContext(back, kReleaseDestroy);
    SettingsContext* backA = Create(printerA, flags, 0x1000000);
    EXPECT_EQ(backA, c);
    CfgReleaseContext(backA, kReleaseDestroy);
    EXPECT_EQ(CfgExpireContexts(TRUE), 0);
}

// The clock goes from 0xFFFFFF00 to 0x100000100. In 32 bits that is 0x100 - 0xFFFFFF00 = 0x200, or
// 512 ms, which is past the 500 ms limit. Comparing the stamps as plain numbers instead would make
// the parked context look newer than the present.
TEST_F(ContextTest, ExpiryComparesTickDifferencesAcrossTheWrap) {
    PlatSetTickCount(0xFFFFFF00ull);
    SettingsContext* ctx = Create(printerA, kTablesOnly, 0x2000000);
    CfgReleaseContext(ctx, kReleaseToCache);
    PlatSetTickCount(0x1'00000000ull + 0x100);  // 512 ms later, after the wrap
    // FALSE lets the age decide, so the context goes because its 512 ms are over the limit and not
    // because the cache is being emptied.
    EXPECT_EQ(CfgExpireContexts(FALSE), 1);
}

TEST_F(ContextTest, EvictionTakesTheSmallerStampEvenAcrossTheWrap) {
    const WORD flags = kTablesOnly | kCreateAllowReuse;
    PlatSetTickCount(0xFFFFFFF0ull);
    SettingsContext* old = Create(printerA, flags, 0x1000000);
    CfgReleaseContext(old, kReleaseToCapabilitiesCache);
    PlatSetTickCount(0x1'00000010ull);  // the tick wrapped: the newer stamp is the smaller
    SettingsContext* newer = Create(printerB, flags, 0x1000000);
    CfgReleaseContext(newer, kReleaseToCapabilitiesCache);
    // Kind 0x2000000 keeps this request from matching the parked context of the same printer, so a
    // third context exists and the full cache has to evict. Only 0x20 = 32 ms have passed since
    // the first parking, so nothing has expired.
    SettingsContext* third = Create(printerA, flags | kCreateAnyHandle, 0x2000000);
    CfgReleaseContext(third, kReleaseToCapabilitiesCache);  // into the capabilities cache by its release mode
    // The stamps compare as plain numbers: the newer context (stamp 0x10) went, the one parked
    // before the wrap stays until its age runs out.
    SettingsContext* back = Create(printerA, flags, 0x1000000);
    EXPECT_EQ(back, old);
    CfgReleaseContext(back, kReleaseDestroy);
    EXPECT_EQ(CfgExpireContexts(TRUE), 1);  // third alone is left
}

// The clock stands still, so all three stamps are 100000 and the slot order breaks the tie. Once b
// is taken back, the count of 1 is c.
TEST_F(ContextTest, EvictionOnEqualStampsTakesTheFirstSlot) {
    const WORD flags = kTablesOnly | kCreateAllowReuse;
    SettingsContext* a = Create(printerA, flags, 0x1000000);
    SettingsContext* b = Create(printerB, flags, 0x1000000);
    SettingsContext* c = Create(printerA, flags | kCreateAnyHandle, 0x2000000);
    CfgReleaseContext(a, kReleaseToCapabilitiesCache);
    CfgReleaseContext(b, kReleaseToCapabilitiesCache);
    CfgReleaseContext(c, kReleaseToCapabilitiesCache);  // a, in the first slot, goes
    SettingsContext* back = Create(printerB, flags, 0x1000000);
    EXPECT_EQ(back, b);
    CfgReleaseContext(back, kReleaseDestroy);
    EXPECT_EQ(CfgExpireContexts(TRUE), 1);
}

// The release asks for parking, but an item value of 1 for the job binder turns it into a plain
// destroy, so the cache is found empty.
TEST_F(ContextTest, JobBinderContextsAreNeverParked) {
    SettingsContext* ctx = Create(printerA, kTablesOnly, 0x2000000);
    GiveDevmode(ctx);
    CfgSetItemValue(ctx, Item::zdmJobBinder, 1);
    CfgReleaseContext(ctx, kReleaseToCache);
    EXPECT_EQ(CfgExpireContexts(TRUE), 0);
}

TEST_F(ContextTest, ReleaseModesDecideWhoKeepsTheFontLists) {
    for (WORD mode : {WORD{kReleaseKeepFontLists}, WORD{kReleaseDestroy}}) {
        SettingsContext* ctx = Create(printerA, kTablesOnly, 0);
        GiveDevmode(ctx);
        void* block = CfgAlloc(2 * kDeviceFontEntrySize);
        // The device mode has room for a DWORD, not a pointer, so the list is registered and the
        // item stores the reference. The count item must agree with the block: 2 entries of
        // kDeviceFontEntrySize.
        const DWORD ref = CfgRegisterFontList(block, 2 * kDeviceFontEntrySize);
        CfgSetItemValue(ctx, Item::zdmDeviceFontNum, 2);
        CfgSetItemValue(ctx, Item::zdmDeviceFont, ref);
        CfgReleaseContext(ctx, mode);
        if (mode == kReleaseKeepFontLists) {
            EXPECT_EQ(CfgResolveFontList(ref), block) << "mode 1 leaves the lists to whoever took the device mode";
            // After kReleaseKeepFontLists no context owns the list any more, so the test has to
            // release it itself.
            CfgReleaseFontList(ref);
        } else {
            EXPECT_EQ(CfgResolveFontList(ref), nullptr);
        }
    }
}

// Saving the defaults duplicates the list under a new reference instead of copying the old one.
// With a shared reference, releasing either device mode would leave the other pointing at nothing.
TEST_F(ContextTest, DefaultCopyGetsFontListsOfItsOwn) {
    SettingsContext* ctx = Create(printerA, kTablesOnly, 0);
    GiveDevmode(ctx);
    auto* block = static_cast<BYTE*>(CfgAlloc(3 * kFontTableEntrySize));
    block[0] = 0x5A;
    const DWORD ref = CfgRegisterFontList(block, 3 * kFontTableEntrySize);
    CfgSetItemValue(ctx, Item::zdmFontTableNum, 3);
    CfgSetItemValue(ctx, Item::zdmFontTable, ref);
    // This count has no list behind it. The saved copy must turn it into count 0 and reference 0,
    // so that no reader walks four entries that do not exist.
    CfgSetItemValue(ctx, Item::zdmDeviceFontNum, 4);  // a count without a list
    ASSERT_TRUE(CfgSaveDefaultDevmode(ctx));
    const DWORD copyRef = static_cast<DWORD>(CfgGetDefaultItemValue(ctx, Item::zdmFontTable));
    EXPECT_NE(copyRef, ref);
    SIZE_T size = 0;
    auto* copy = static_cast<BYTE*>(CfgResolveFontList(copyRef, &size));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(size, 3 * kFontTableEntrySize);
    EXPECT_EQ(copy[0], 0x5A);
    EXPECT_EQ(CfgGetDefaultItemValue(ctx, Item::zdmFontTableNum), 3u);
    EXPECT_EQ(CfgGetDefaultItemValue(ctx, Item::zdmDeviceFontNum), 0u);
    EXPECT_EQ(CfgGetDefaultItemValue(ctx, Item::zdmDeviceFont), 0u);
    // Destroying the context releases the list of the current device mode and that of the saved
    // copy, so neither reference resolves afterwards.
    CfgReleaseContext(ctx, kReleaseDestroy);
    EXPECT_EQ(CfgResolveFontList(copyRef), nullptr);
    EXPECT_EQ(CfgResolveFontList(ref), nullptr);
}

TEST_F(ContextTest, NamesComeFromThePrinterOrTheFallbacks) {
    SettingsContext* none = Create(nullptr, kTablesOnly, 0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(std::u16string(CfgGetDriverName(none)), u"US");
    EXPECT_EQ(std::u16string(CfgGetPrinterName(none)), u"");
    EXPECT_EQ(std::u16string(none->work->languageCode), u"us");
    // Without driver information the driver directory is the 64-bit one under the system directory.
    EXPECT_EQ(std::u16string(CfgGetDriverDir(none)), u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\");
    CfgReleaseContext(none, kReleaseDestroy);

    SettingsContext* ctx = Create(printerA, 1, 0);  // mode 1 is refused later, but names are fetched first
    EXPECT_EQ(ctx, nullptr);
    ctx = Create(printerA, kTablesOnly, 0);
    EXPECT_EQ(std::u16string(CfgGetDriverDir(ctx)), u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\");
    EXPECT_EQ(std::u16string(CfgGetDriverFilePath(ctx, u"QXDRV2.ini")),
              u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QXDRV2.ini");
    EXPECT_EQ(std::u16string(CfgGetModelDataPath(ctx)), u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QXDRV2.ini");
    EXPECT_EQ(CfgReadModelName(ctx), nullptr) << "no model data INI yet";
    // The INI maps the driver name to the model name in the section Models. The read above failed,
    // yet the next one succeeds, so a miss is not remembered.
    WritePrivateProfileStringW(u"Models", u"QSVL Test Driver", u"QSVL Test 45", CfgGetModelDataPath(ctx));
    ASSERT_NE(CfgReadModelName(ctx), nullptr);
    EXPECT_EQ(std::u16string(ctx->work->modelName), u"QSVL Test 45");
    CfgReleaseContext(ctx, kReleaseDestroy);
}

// The two letters before the dot are lowered, so JP becomes jp. The result is us when the letters
// are not an accepted code, when only one letter precedes the dot, when there is no dot, or when
// the dot sits in a folder name.
TEST_F(ContextTest, HelpLanguageCodeNeedsTwoLettersBeforeTheDot) {
    struct Case {
        const char16_t* help;
        const char16_t* code;
    };
    const Case cases[] = {{u"QXHLPJP.CHM", u"jp"}, {u"qxhlpDt.chm", u"dt"}, {u"QXHLPxx.chm", u"us"},
                          {u"a.chm", u"us"},       {u"QXHLP", u"us"},       {u"C:\\x.y\\fr", u"us"}};
    for (const Case& c : cases) {
        // The value is read while a context is being created, so it is set first. The size is in
        // bytes and includes the terminator: QXHLPJP.CHM has 11 characters, so (11 + 1) * 2 = 24.
        SetPrinterDataW(printerA, const_cast<LPWSTR>(u"HelpFileName"), REG_SZ,
                        reinterpret_cast<BYTE*>(const_cast<char16_t*>(c.help)),
                        static_cast<DWORD>((std::u16string(c.help).size() + 1) * 2));
        SettingsContext* ctx = Create(printerA, kTablesOnly, 0);
        EXPECT_EQ(std::u16string(ctx->work->languageCode), c.code) << static_cast<int>(&c - cases);
        CfgReleaseContext(ctx, kReleaseDestroy);
    }
}

TEST_F(ContextTest, SettingsIniLivesInTheCommonFolderUnlessATerminalServerUser) {
    SettingsContext* ctx = Create(printerA, kTablesOnly, 0);
    EXPECT_EQ(std::u16string(CfgGetIniPath(ctx)), u"C:\\_qsvl\\QXDRV.ini");
    CfgReleaseContext(ctx, kReleaseDestroy);
    WCHAR path[MAX_PATH];
    EXPECT_TRUE(CfgGetIniPathFor(path, 0, printerA));
    EXPECT_EQ(std::u16string(path), u"C:\\_qsvl\\QXDRV.ini");
    // A terminal server without a per-user folder falls back to the common folder too;
    // with the common-folder switch the kind carries bit 0x40000.
    g_cfgCommonFolderSwitch = 1;
    ctx = Create(printerA, kTablesOnly, 0);
    // The switch is read during creation and put back at once. The bit in the kind carries the
    // choice from then on, and later tests do not inherit the global.
    g_cfgCommonFolderSwitch = 0;
    EXPECT_EQ(ctx->work->kind, 0x40000);
    EXPECT_EQ(std::u16string(CfgGetIniPath(ctx)), u"C:\\_qsvl\\QXDRV.ini");
    CfgReleaseContext(ctx, kReleaseDestroy);
}

TEST_F(ContextTest, LocaleDefaultsFollowTheCountryCode) {
    struct Case {
        const char16_t* country;
        WORD paper, known, group;
    };
    const Case cases[] = {{u"55", 1, 1, 5}, {u"1", 1, 1, 1}, {u"44", 9, 0, 0}, {u"81", 9, 0, 0}};
    // The country is set before the context exists. Code 55 must give 1, 1, 5, while 44 and 81 are
    // not among the known codes and give 9, 0, 0; the last number also lands in the item
    // zdmLocaleID.
    for (const Case& c : cases) {
        PlatSetLocaleCountry(c.country);
        SettingsContext* ctx = Create(printerA, kTablesOnly, 0);
        GiveDevmode(ctx);
        CfgApplyLocaleDefaults(ctx);
        EXPECT_EQ(ctx->work->localeFlags[0], c.paper);
        EXPECT_EQ(ctx->work->localeFlags[1], c.known);
        EXPECT_EQ(ctx->work->localeFlags[2], c.group);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmLocaleID), c.group) << "zdmLocaleID";
        CfgReleaseContext(ctx, kReleaseDestroy);
    }
}

}  // namespace
