// Feature module 8: setting locks forced into the printer's preset and quality-set files
// through events 59 and 60, the lock-state mirror and locked values restored by lock id.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "devmode_fixture.h"
#include "session/feature_modules.h"
#include "settings/hook_dispatch.h"
#include "settings/compiled_tables.h"
#include "store/setting_locks.h"
#include "store_fixture.h"

namespace {

using Keys = std::map<std::u16string, std::u16string>;

// Builds preset and quality-set files on disk, names them in the printer's INI entries, fires a
// refresh event and reads the files back. A forced value sits under the setting's own key, and the
// value the file had before sits under the same key with "Lock" appended.
class SettingLocksTest : public StoreContextTest {
protected:
    // A listed file in the shared folder with the printer's section holding the keys.
    std::u16string File(const std::u16string& name, const Keys& keys) {
        // The files go into the shared folder because listed paths outside the driver's folders
        // are skipped. With an empty key map nothing is written, so no file appears.
        const std::u16string path = u"C:\\_qsvl\\" + name;
        for (const auto& [k, v] : keys) WritePrivateProfileStringW(u"Office A", k.c_str(), v.c_str(), path.c_str());
        return path;
    }
    // Entries are numbered from 0 and the count is stored apart from them: four presets give Count
    // 4 and PresetList0 to PresetList3. A shorter list later on leaves the old higher entries in
    // place, and the lower count is what excludes them.
    void List(const std::u16string& stem, const std::u16string& countKey, const std::vector<std::u16string>& files) {
        SetIniKey(countKey, U16(std::to_string(files.size())));
        for (size_t i = 0; i < files.size(); ++i) SetIniKey(stem + U16(std::to_string(i)), files[i]);
    }
    // Returns "-" for an absent key, which lets the tests tell a removed entry from one that holds
    // an empty text.
    std::u16string Key(const std::u16string& path, const std::u16string& key) {
        WCHAR b[300] = {};
        GetPrivateProfileStringW(u"Office A", key.c_str(), u"-", b, 300, path.c_str());
        return b;
    }
    void SetStored(WORD id, ULONG_PTR raw) { CfgWriteItemRaw(ctx, Item(id), raw); }
};

TEST_F(SettingLocksTest, LockingTheTrayForcesTheCurrentSourceAndReleasingPutsTheFilesBack) {
    const std::u16string a = File(u"a.vsd", {{u"dmDefaultSource", u"1"}});
    const std::u16string b = File(u"b.vsd", {{u"dmDefaultSource", u"2"}});
    const std::u16string c = File(u"c.vsd", {{u"dmDefaultSource", u"7"}});
    const std::u16string none = File(u"d.vsd", {{u"dmColor", u"2"}});
    List(u"PresetList", u"Count", {a, b, c, none});
    SetStored(Item::dmDefaultSource, 7);
    Set(Item::zdmLock000InfoBitTray, 1);
    CfgDispatchEvent(ctx, kEventRefreshLocks, nullptr);
    struct Expect {
        std::u16string file, value, kept;
    };
    for (const Expect& e : {Expect{a, u"7", u"1"}, Expect{b, u"7", u"2"}, Expect{c, u"7", u"7"}, Expect{none, u"-", u"-"}}) {
        EXPECT_EQ(Key(e.file, u"dmDefaultSource"), e.value) << U8(e.file);
        EXPECT_EQ(Key(e.file, u"dmDefaultSourceLock"), e.kept) << U8(e.file);
    }
    // A second refresh while locked keeps each file's own value aside unchanged.
    SetStored(Item::dmDefaultSource, 3);
    // The stored source is now 3, so a.vsd follows from 7 to 3. Its Lock entry must stay 1; saving
    // the current value again would put the forced 7 there and lose the file's own setting.
    CfgDispatchEvent(ctx, kEventRefreshLocks, nullptr);
    EXPECT_EQ(Key(a, u"dmDefaultSource"), u"3");
    EXPECT_EQ(Key(a, u"dmDefaultSourceLock"), u"1");

    Set(Item::zdmLock000InfoBitTray, 0);
    // The stored source differs from the values a.vsd and b.vsd should return to, so getting 1 and
    // 2 back shows that they come from the Lock entries and not from the context.
    SetStored(Item::dmDefaultSource, 7);
    CfgDispatchEvent(ctx, kEventRefreshLocks, nullptr);
    for (const Expect& e : {Expect{a, u"1", u"-"}, Expect{b, u"2", u"-"}, Expect{c, u"7", u"-"}, Expect{none, u"-", u"-"}}) {
        EXPECT_EQ(Key(e.file, u"dmDefaultSource"), e.value) << U8(e.file);
        EXPECT_EQ(Key(e.file, u"dmDefaultSourceLock"), e.kept) << U8(e.file);
    }
    // The colour key belongs to another lock and must come through the tray's locking and release
    // unchanged.
    EXPECT_EQ(Key(none, u"dmColor"), u"2");
}

TEST_F(SettingLocksTest, EachLockBitForcesItsGroup) {
    struct Group {
        WORD bit;
        std::vector<WORD> items;
    };
    // One bit can govern several settings: the N-up bit covers three and the duplex bit two.
    // Resolution is absent because it works on the quality-set files and has its own test below.
    const std::vector<Group> groups = {
        {Item::zdmLock000InfoBitMedia, {Item::zdmMediaType}},
        {Item::zdmLock000InfoBitNupKind, {Item::zdmFuncSelectNup, Item::zdmNUPPOSTKind, Item::zdmNUPType}},
        {Item::zdmLock000InfoBitDuplex, {Item::zdmFuncSelectDuplex, Item::zdmDuplexType}},
        {Item::zdmLock000InfoBitPrintType, {Item::zdmPrnMethod}},
        {Item::zdmLock001InfoBitColor, {Item::dmColor}},
    };
    int n = 0;
    for (const Group& g : groups) {
        Keys keys;
        for (WORD id : g.items) {
            // The file holds 0 and the context 1, so a forced value and a kept value cannot be
            // mistaken for each other.
            keys[CfgGetItemFieldName(ctx, id)] = u"0";
            SetStored(id, 1);
        }
        // Every group gets a new file, g0.vsd onwards, so Lock entries from an earlier group
        // cannot influence the next.
        const std::u16string file = File(u"g" + U16(std::to_string(n++)) + u".vsd", keys);
        List(u"PresetList", u"Count", {file});
        Set(g.bit, 1);
        CfgDispatchEvent(ctx, kEventRefreshLocks, nullptr);
        for (WORD id : g.items) {
            const std::u16string field = CfgGetItemFieldName(ctx, id);
            EXPECT_EQ(Key(file, field), u"1") << U8(field);
            EXPECT_EQ(Key(file, field + u"Lock"), u"0") << U8(field);
        }
        // The bit goes off before the next group starts, which keeps a single lock active at a
        // time and ties each forced key to its own bit.
        Set(g.bit, 0);
        CfgDispatchEvent(ctx, kEventRefreshLocks, nullptr);
        for (WORD id : g.items) {
            const std::u16string field = CfgGetItemFieldName(ctx, id);
            EXPECT_EQ(Key(file, field + u"Lock"), u"-") << U8(field);
        }
    }
}

TEST_F(SettingLocksTest, SharedFilesAreTrustedOnlyWithinTheirFoldersAndGetTheirOwnValuesBack) {
    // A listed name that leaves the driver's folders is never opened, let alone written.
    const std::u16string outside = u"C:\\Windows\\evil.ini";
    // The file really exists and has the key that the tray lock would force, so finding 1 and no
    // Lock entry later means that it was passed over and not merely without a matching key.
    WritePrivateProfileStringW(u"Office A", u"dmDefaultSource", u"1", outside.c_str());
    // The text begins with the shared folder but resolves to the Windows folder, so comparing the
    // start of the path would not be enough to reject it.
    const std::u16string climbing = u"C:\\_qsvl\\..\\Windows\\evil2.ini";
    // A value kept aside goes back as the file held it: the file is its own, and its value
    // entry could hold the same text.
    const std::u16string bad = File(u"bad.vsd", {{u"dmDefaultSource", u"7"}, {u"dmDefaultSourceLock", u"99999999"}});
    // Both files already carry a Lock entry before the first refresh, as if locked earlier. The
    // refresh keeps that entry, and the release then writes its text back.
    const std::u16string text = File(u"text.vsd", {{u"dmDefaultSource", u"7"}, {u"dmDefaultSourceLock", u"2;x"}});
    List(u"PresetList", u"Count", {outside, climbing, bad, text});
    SetStored(Item::dmDefaultSource, 7);
    Set(Item::zdmLock000InfoBitTray, 1);
    CfgDispatchEvent(ctx, kEventRefreshLocks, nullptr);
    EXPECT_EQ(Key(outside, u"dmDefaultSource"), u"1");
    EXPECT_EQ(Key(outside, u"dmDefaultSourceLock"), u"-");
    // Nothing created this file beforehand, so its absence shows that the climbing path was not
    // written through.
    EXPECT_EQ(GetFileAttributesW(u"C:\\Windows\\evil2.ini"), INVALID_FILE_ATTRIBUTES);
    Set(Item::zdmLock000InfoBitTray, 0);
    CfgDispatchEvent(ctx, kEventRefreshLocks, nullptr);
    // 99999999 does not fit a 16-bit field and "2;x" is no number, so parsing and reformatting the
    // kept text would change them; both must return character for character.
    EXPECT_EQ(Key(bad, u"dmDefaultSource"), u"99999999");
    EXPECT_EQ(Key(text, u"dmDefaultSource"), u"2;x");
    for (const std::u16string& f : {bad, text}) EXPECT_EQ(Key(f, u"dmDefaultSourceLock"), u"-") << U8(f);
}

TEST_F(SettingLocksTest, ResolutionLocksWalkTheQualitySetsByCodeOrByDots) {
    const ResolutionRow* row = CfgGetResolutionTable();
    ASSERT_NE(row, nullptr);
    const std::u16string code = U16(std::to_string(row->code));
    const std::u16string dpiX = U16(std::to_string(row->dpiX));
    const std::u16string dpiY = U16(std::to_string(row->dpiY));
    // Code and dots are taken from the same table row, so the three stored items agree with each
    // other and the expected texts follow the table if its first row changes.
    SetStored(Item::zdmDstResolutionBoth, row->code);
    SetStored(Item::zdmDstResolutionW, row->dpiX);
    SetStored(Item::zdmDstResolutionH, row->dpiY);
    Set(Item::zdmLock000InfoBitResolution, 1);

    // Every file has the code: the code and its dots are forced, each keeping its own.
    const std::u16string q0 = File(u"q0.vsq", {{u"zdmDstResolutionBoth", u"9999"}, {u"zdmDstResolutionW", u"1"},
                                               {u"zdmDstResolutionH", u"2"}});
    const std::u16string q1 = File(u"q1.vsq", {{u"zdmDstResolutionBoth", code}});
    List(u"QualityList", u"QualityCount", {q0, q1});
    // Quality sets are refreshed by this second event; the tests for preset files use
    // kEventRefreshLocks.
    CfgDispatchEvent(ctx, kEventRefreshLocks2, nullptr);
    EXPECT_EQ(Key(q0, u"zdmDstResolutionBoth"), code);
    EXPECT_EQ(Key(q0, u"zdmDstResolutionBothLock"), u"9999");
    EXPECT_EQ(Key(q0, u"zdmDstResolutionW"), dpiX);
    EXPECT_EQ(Key(q0, u"zdmDstResolutionWLock"), u"1");
    EXPECT_EQ(Key(q0, u"zdmDstResolutionHLock"), u"2");
    // q1 already held the forced code, and it is still kept aside, so a later release has an entry
    // to restore from and remove.
    EXPECT_EQ(Key(q1, u"zdmDstResolutionBothLock"), code);
    EXPECT_EQ(Key(q1, u"zdmDstResolutionW"), u"-") << "dots the file lacks are not added";

    // Releasing removes the lock entries of the code and its dots.
    Set(Item::zdmLock000InfoBitResolution, 0);
    CfgDispatchEvent(ctx, kEventRefreshLocks2, nullptr);
    for (const char16_t* key : {u"zdmDstResolutionBothLock", u"zdmDstResolutionWLock", u"zdmDstResolutionHLock"})
        EXPECT_EQ(Key(q0, key), u"-") << U8(key);
    EXPECT_EQ(Key(q1, u"zdmDstResolutionBothLock"), u"-");

    // The code walk goes through the files in order and stops at the first without the code:
    // the files before it have their code and dots forced, then the dot walks take every file.
    const std::u16string r0 = File(u"r0.vsq", {{u"zdmDstResolutionBoth", u"9999"}, {u"zdmDstResolutionW", u"1"}});
    const std::u16string r1 = File(u"r1.vsq", {{u"zdmDstResolutionW", u"3"}, {u"zdmDstResolutionH", u"4"}});
    const std::u16string r2 = File(u"r2.vsq", {{u"zdmDstResolutionBoth", u"9999"}, {u"zdmDstResolutionW", u"5"}});
    List(u"QualityList", u"QualityCount", {r0, r1, r2});
    Set(Item::zdmLock000InfoBitResolution, 1);
    // The last argument is the number of files. r0 is forced, r1 has no code and ends the walk,
    // and the result 0 reports that not every file was covered.
    EXPECT_EQ(StoSyncResolutionLockEntries(ctx, Item::zdmDstResolutionBoth, TRUE, 3), 0);
    EXPECT_EQ(Key(r0, u"zdmDstResolutionBoth"), code);
    EXPECT_EQ(Key(r0, u"zdmDstResolutionBothLock"), u"9999");
    EXPECT_EQ(Key(r2, u"zdmDstResolutionBoth"), u"9999") << "the walk stopped before the third file";
    EXPECT_EQ(StoWriteResolutionLocks(ctx), 1);
    EXPECT_EQ(Key(r0, u"zdmDstResolutionW"), dpiX);
    // r0's width was forced once by the call above and again by this one. The Lock entry still
    // holds 1 and not the forced width, so repeating the walk does not overwrite the kept value.
    EXPECT_EQ(Key(r0, u"zdmDstResolutionWLock"), u"1");
    EXPECT_EQ(Key(r1, u"zdmDstResolutionW"), dpiX);
    EXPECT_EQ(Key(r1, u"zdmDstResolutionH"), dpiY);
    EXPECT_EQ(Key(r1, u"zdmDstResolutionHLock"), u"4");
    // r2 ends up mixed: its code is untouched and has no Lock entry, while its width is forced
    // with 5 kept aside. The release has to cope with such a file.
    EXPECT_EQ(Key(r2, u"zdmDstResolutionBothLock"), u"-");
    EXPECT_EQ(Key(r2, u"zdmDstResolutionW"), dpiX);
    EXPECT_EQ(Key(r2, u"zdmDstResolutionWLock"), u"5");

    // Released while a later file still lacks the code: the first file gets its own code and
    // dots back and keeps no lock entry.
    Set(Item::zdmLock000InfoBitResolution, 0);
    EXPECT_EQ(StoWriteResolutionLocks(ctx), 1);
    struct Expect {
        std::u16string file, key, value;
    };
    // Each pair is checked twice, for the file's own value and for the vanished Lock entry. r2's
    // code is 9999 throughout, since the walk never reached it.
    for (const Expect& e : {Expect{r0, u"zdmDstResolutionBoth", u"9999"}, Expect{r0, u"zdmDstResolutionW", u"1"},
                            Expect{r1, u"zdmDstResolutionW", u"3"}, Expect{r1, u"zdmDstResolutionH", u"4"},
                            Expect{r2, u"zdmDstResolutionBoth", u"9999"}, Expect{r2, u"zdmDstResolutionW", u"5"}}) {
        EXPECT_EQ(Key(e.file, e.key), e.value) << U8(e.file) << " " << U8(e.key);
        EXPECT_EQ(Key(e.file, e.key + u"Lock"), u"-") << U8(e.file) << " " << U8(e.key);
    }

    // Locked while every file had the code, released after the second lost it.
    const std::u16string s0 = File(u"s0.vsq", {{u"zdmDstResolutionBoth", u"9999"}, {u"zdmDstResolutionW", u"1"},
                                               {u"zdmDstResolutionH", u"2"}});
    const std::u16string s1 = File(u"s1.vsq", {{u"zdmDstResolutionBoth", u"9999"}});
    List(u"QualityList", u"QualityCount", {s0, s1});
    Set(Item::zdmLock000InfoBitResolution, 1);
    EXPECT_EQ(StoWriteResolutionLocks(ctx), 1);
    // Asserted because the restore checks below would pass without any work if s0 had not been
    // locked first.
    ASSERT_EQ(Key(s0, u"zdmDstResolutionBothLock"), u"9999");
    // A null value deletes the key, so the code walk on release meets its gap at the second file.
    // s0 comes before the gap and must still be restored completely.
    WritePrivateProfileStringW(u"Office A", u"zdmDstResolutionBoth", nullptr, s1.c_str());
    Set(Item::zdmLock000InfoBitResolution, 0);
    EXPECT_EQ(StoWriteResolutionLocks(ctx), 1);
    for (const Expect& e : {Expect{s0, u"zdmDstResolutionBoth", u"9999"}, Expect{s0, u"zdmDstResolutionW", u"1"},
                            Expect{s0, u"zdmDstResolutionH", u"2"}}) {
        EXPECT_EQ(Key(e.file, e.key), e.value) << U8(e.key);
        EXPECT_EQ(Key(e.file, e.key + u"Lock"), u"-") << U8(e.key);
    }
}

TEST_F(SettingLocksTest, TheLockRefreshCodeMirrorsTheLockableSettings) {
    struct Mirror {
        WORD mirror, source;
        ULONG_PTR raw;
    };
    // Each pair names the mirror item and the setting it copies. 261 needs more than one byte: a
    // copy cut to 8 bits would arrive as 5 and fail the comparison.
    const Mirror mirrors[] = {{Item::wdmLock001Info, Item::dmDefaultSource, 261},
                              {Item::wdmLock002Info, Item::zdmMediaType, 12},
                              {Item::wdmLock003Info, Item::zdmNUPPOSTKind, 3},
                              {Item::wdmLock006Info, Item::zdmPrnMethod, 2},
                              {Item::wdmLock007Info, Item::zdmLockDstResolutionBoth, 5},
                              {Item::wdmLock008Info, Item::dmColor, 2}};
    for (const Mirror& m : mirrors) SetStored(m.source, m.raw);
    // 77 is a marker in an item that the refresh should leave alone; a sweep over the whole run of
    // mirror items would overwrite it.
    SetStored(Item::wdmLock004Info, 77);
    CfgDispatchItemHook(ctx, kCodeLockRefresh);
    for (const Mirror& m : mirrors) EXPECT_EQ(CfgReadItemRaw(ctx, Item(m.mirror)), m.raw) << m.mirror;
    EXPECT_EQ(CfgReadItemRaw(ctx, Item(Item::wdmLock004Info)), 77u) << "1205 and 1206 are not touched";
    EXPECT_EQ(StoLockItemHook(ctx, kFirstLockId, nullptr), 0) << "lock ids need the lock-defaults bit";
    EXPECT_EQ(StoLockItemHook(ctx, 313, nullptr), 0);
}

// On the colour copier: a lock copy, lock ids restoring its values, and the merge's lock
// refresh reaching the preset files.
class SettingLocksOnCopierTest : public DevmodeTest {};

TEST_F(SettingLocksOnCopierTest, LockIdsRestoreTheLockCopysValues) {
    CreateDirectoryW(u"C:\\_qsvl", nullptr);
    SettingsContext* ctx = OpenReference();
    ASSERT_NE(ctx, nullptr);
    // Restoring by lock id reads from this second DEVMODE, so without it there is nothing to
    // compare against.
    ASSERT_NE(ctx->work->lockDevmode, nullptr);
    ItemDescriptor* dpiX = CfgFindItem(ctx, Item::zdmDstResolutionW);
    ASSERT_NE(dpiX, nullptr);
    BYTE* locked = CfgGetLockItemAddress(ctx, dpiX);
    ASSERT_NE(locked, nullptr);
    const ULONG_PTR kept = CfgReadItemRaw(ctx, dpiX);
    // Moves the live value by one so that a restore is visible. The first dispatch runs with the
    // lock-defaults bit off and must leave this changed value standing.
    CfgWriteItemRaw(ctx, dpiX, kept + 1);
    CfgSetItemValue(ctx, Item::zdmLock000InfoBitDefault, 0);
    CfgDispatchItemHook(ctx, 10003);
    EXPECT_EQ(CfgReadItemRaw(ctx, dpiX), kept + 1) << "without the lock-defaults bit nothing is restored";
    CfgSetItemValue(ctx, Item::zdmLock000InfoBitDefault, 1);
    EXPECT_EQ(StoLockItemHook(ctx, 10003, nullptr), 1);
    // Compared with the lock copy itself and not with the value read earlier, because the copy is
    // the source of the restore.
    EXPECT_EQ(CfgReadItemRaw(ctx, dpiX), CfgReadLockItemRaw(ctx, dpiX));
    EXPECT_EQ(StoRestoreLockedValue(ctx, 11922), 0) << "a lock id the map leaves out";
}

}  // namespace
