// The driver's INI files: printer keys from the model INI, list copies and their version
// test, default custom sizes, list repair, the model database, the expansion programs and
// the one-shot flag test.
#include "setup/driver_ini.h"

#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/process_control.h>
#include <platform/windows.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "qsvl/session.h"
#include "settings/hook_dispatch.h"
#include "store/context_paths.h"
#include "store/store_model.h"
#include "ui_fixture.h"

namespace {

// The event-15 records a test module received.
struct DriverIniEvents {
    std::vector<std::u16string> sources;
    std::vector<std::u16string> targets;
    std::vector<DWORD> kept;
};

LONG DriverIniRecordEvent(SettingsContext*, LONG event, void* param, void* data) {
    if (event != kEventListCopy) return 0;
    auto* seen = static_cast<DriverIniEvents*>(data);
    const auto* record = static_cast<const CfgListCopyEvent*>(param);
    seen->sources.emplace_back(record->source);
    seen->targets.emplace_back(record->target);
    seen->kept.push_back(record->keptLists);
    return 1;
}

class DriverIniTest : public UiPrinterTest {
protected:
    void SetUp() override {
        UiPrinterTest::SetUp();
        ASSERT_TRUE(CreateDirectoryW(u"C:\\_qsvl", nullptr));
        printer = NewPrinter();
        ctx = Keep(UiCreateContext(printer, printer, nullptr, 0, kUiKindEntry));
        ASSERT_NE(ctx, nullptr);
        ini = CfgGetIniPath(ctx);
        model = CfgGetModelDataPath(ctx);
        name = CfgGetPrinterName(ctx);
        lang = StoGetLangSection(ctx);
        driver = CfgGetDriverName(ctx);
        ASSERT_FALSE(ini.empty());
        ASSERT_EQ(model, std::u16string(kDriverDirectory) + u"QXDRV2.ini");
        ASSERT_EQ(lang, u"us");
    }

    static std::u16string Get(const std::u16string& file, const std::u16string& section, const std::u16string& key,
                              const char16_t* missing = u"<none>") {
        WCHAR value[512] = {};
        GetPrivateProfileStringW(section.c_str(), key.c_str(), missing, value, 512, file.c_str());
        return value;
    }
    static void Put(const std::u16string& file, const std::u16string& section, const std::u16string& key,
                    const std::u16string& value) {
        ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str()));
    }
    static void WriteText(const std::u16string& file, const std::string& text) { ASSERT_TRUE(WriteRootFile(file, text)); }

    // Routes the context's feature-module events to a recorder for the life of the test.
    void RecordEvents() {
        module_ = FeatureModule{0, &events, nullptr, nullptr, &DriverIniRecordEvent};
        list_ = HookList{&module_, 1};
        kept_ = ctx->work->hookList;
        ctx->work->hookList = &list_;
    }
    void TearDown() override {
        if (ctx != nullptr && kept_ != nullptr) ctx->work->hookList = kept_;
        UiPrinterTest::TearDown();
    }

    HANDLE printer = nullptr;
    SettingsContext* ctx = nullptr;
    std::u16string ini, model, name, lang, driver;
    DriverIniEvents events;

private:
    FeatureModule module_{};
    HookList list_{};
    HookList* kept_ = nullptr;
};

// Mode 0 copies every model key (the OS-suffixed ones from their "2k" keys) and takes the
// refresh flag from printer data; mode 2 writes a key only where the model has no value.
TEST_F(DriverIniTest, SetUpCopiesEveryModelKeyAndRefreshWritesOnlyKeysTheModelLeavesEmpty) {
    WriteText(model, "[us]\r\nMergeKey=model-key\r\nMergeSubKey=\r\nDrvDefJobMergePath=plain\r\n"
                     "DrvDefJobMergePath2k=C:\\Merge [1]\r\nDrvDefPreviewPath2k=C:\\Preview\r\nAPIAPLInfo=[info]\r\n");
    Put(ini, name, u"MergeKey", u"mine");
    Put(ini, name, u"MergeSubKey", u"my-sub");
    Put(ini, name, u"APIAPLInfo", u"my-info");

    ASSERT_TRUE(UiRefreshDriverIniKeys(ctx));
    EXPECT_EQ(Get(ini, name, u"MergeKey"), u"mine");          // the model has a value: kept
    EXPECT_EQ(Get(ini, name, u"APIAPLInfo"), u"my-info");
    EXPECT_EQ(Get(ini, name, u"MergeSubKey"), u"");           // the model's is empty: written empty
    EXPECT_EQ(Get(ini, name, u"MergeFileName"), u"");         // missing in the model: written empty
    EXPECT_EQ(Get(ini, name, u"DrvDefJobMergePath"), u"<none>");  // its "2k" key has a value
    EXPECT_EQ(Get(ini, name, u"PresetRefresh"), u"1");
    EXPECT_EQ(Get(ini, name, u"DefaultVst"), u"<none>");      // the caller's key is not touched

    ASSERT_TRUE(UiCopyDriverIniKeys(ctx, kDriverIniKeysSetup, nullptr));
    EXPECT_EQ(Get(ini, name, u"MergeKey"), u"model-key");
    // A value's brackets become commas; those of a file or folder name are kept.
    EXPECT_EQ(Get(ini, name, u"APIAPLInfo"), u",info,");
    EXPECT_EQ(Get(ini, name, u"DrvDefJobMergePath"), u"C:\\Merge [1]");
    EXPECT_EQ(Get(ini, name, u"DrvDefPreviewPath"), u"C:\\Preview");
    EXPECT_EQ(Get(ini, name, u"PresetRefresh"), u"0");        // no printer data: not refreshed
    EXPECT_EQ(Get(ini, name, u"DefaultVst"), u"<none>");
}

// After an upgrade the printer keys are refreshed, not set up again: the printer's own
// values of keys the model sets survive.
TEST_F(DriverIniTest, TheReloadAfterAnUpgradeRefreshesThePrinterKeys) {
    WriteText(model, "[us]\r\nMergeKey=model-key\r\nMergeSubKey=\r\n");
    Put(ini, name, u"MergeKey", u"mine");
    Put(ini, name, u"MergeSubKey", u"my-sub");
    EXPECT_TRUE(UiReloadUserLists(printer, ctx));
    EXPECT_EQ(Get(ini, name, u"MergeKey"), u"mine");
    EXPECT_EQ(Get(ini, name, u"MergeSubKey"), u"");
    EXPECT_EQ(Get(ini, name, u"PresetRefresh"), u"1");
}

TEST_F(DriverIniTest, SetUpTakesTheRefreshFlagFromPrinterData) {
    WriteText(model, "[us]\r\nMergeKey=k\r\n");
    struct Case {
        const char* what;
        std::vector<BYTE> data;
        const char16_t* flag;
    } cases[] = {
        {"one", {1, 0, 0, 0}, u"1"},
        {"zero", {0, 0, 0, 0}, u"0"},
        {"a shorter value", {1, 0}, u"1"},
        {"a shorter zero", {0}, u"0"},
        {"a high byte only", {0, 0, 0, 1}, u"1"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"PresetRefresh"), REG_BINARY,
                                  const_cast<BYTE*>(c.data.data()), static_cast<DWORD>(c.data.size())),
                  static_cast<DWORD>(ERROR_SUCCESS));
        ASSERT_TRUE(UiCopyDriverIniKeys(ctx, kDriverIniKeysSetup, nullptr)) << c.what;
        EXPECT_EQ(Get(ini, name, u"PresetRefresh"), c.flag) << c.what;
    }
}

TEST_F(DriverIniTest, DefaultFileModeWritesOnlyTheCallersValue) {
    WriteText(model, "[us]\r\nMergeKey=model-key\r\n");
    EXPECT_FALSE(UiCopyDriverIniKeys(ctx, kDriverIniKeysDefaultVst, nullptr));
    EXPECT_FALSE(UiCopyDriverIniKeys(ctx, kDriverIniKeysDefaultVst, u""));
    EXPECT_EQ(Get(ini, name, u"DefaultVst"), u"<none>");
    ASSERT_TRUE(UiCopyDriverIniKeys(ctx, kDriverIniKeysDefaultVst, u"C:\\Files\\default.vst"));
    EXPECT_EQ(Get(ini, name, u"DefaultVst"), u"C:\\Files\\default.vst");
    EXPECT_EQ(Get(ini, name, u"MergeKey"), u"<none>");
    EXPECT_EQ(Get(ini, name, u"PresetRefresh"), u"<none>");
}

// The lists stay when the per-printer INI has lists of the driver's version family (322);
// otherwise every entry key is copied, empty model values too, and the colour module hears
// of either outcome.
TEST_F(DriverIniTest, ModelListsAreCopiedUnlessThePrinterIniHasTheSameVersionFamily) {
    WriteText(model,
              "[us]\r\nVstVersion=322\r\nFreeSizeCount=1\r\nStampCount=1\r\nbIsBIDISupportForQSVL=0\r\n"
              "bIsBIDISupportForQSVLFont=\r\n"
              "[FreeSize0us]\r\nVstVersion=322\r\nwdmFreeSizeName=Model size\r\nwdmFreeSizeWidth=2000\r\n"
              "[Stamp0us]\r\nzdmWmKind=1\r\nwdmWmChar=[SECRET]\r\nwdmWmImage=C:\\Stamps\\[logo].bmp\r\n");
    RecordEvents();
    struct Case {
        const char* what;
        const char* printerVersion;  // null: no key
        bool copied;
    } cases[] = {
        {"same family", "322", false},
        {"same family, other minor", "350", false},
        {"older family", "210", true},
        {"no version", nullptr, true},
    };
    for (const Case& c : cases) {
        std::string text = "[us]\r\n";
        if (c.printerVersion != nullptr) text += std::string("VstVersion=") + c.printerVersion + "\r\n";
        text += "[FreeSize0us]\r\nwdmFreeSizeName=Mine\r\nwdmFreeSizeLength=77\r\n";
        WriteText(ini, text);
        events = {};
        ASSERT_TRUE(UiCopyModelLists(ini.c_str(), model.c_str(), ctx)) << c.what;
        ASSERT_EQ(events.kept.size(), 1u) << c.what;
        EXPECT_EQ(events.kept[0], c.copied ? 0u : 1u) << c.what;
        EXPECT_EQ(events.sources[0], model) << c.what;
        EXPECT_EQ(events.targets[0], ini) << c.what;
        if (c.copied) {
            EXPECT_EQ(Get(ini, u"FreeSize0us", u"wdmFreeSizeName"), u"Model size") << c.what;
            EXPECT_EQ(Get(ini, u"FreeSize0us", u"wdmFreeSizeLength"), u"") << c.what;  // empty in the model
            EXPECT_EQ(Get(ini, u"FreeSize0us", u"VstVersion"), u"322") << c.what;
            EXPECT_EQ(Get(ini, u"Stamp0us", u"wdmWmChar"), u",SECRET,") << c.what;
            EXPECT_EQ(Get(ini, u"Stamp0us", u"wdmWmImage"), u"C:\\Stamps\\[logo].bmp") << c.what;
            EXPECT_EQ(Get(ini, u"Stamp0us", u"VstVersion"), u"<none>") << c.what;  // none in the model
            EXPECT_EQ(Get(ini, u"us", u"FreeSizeCount"), u"1") << c.what;
            EXPECT_EQ(Get(ini, u"us", u"VstVersion"), u"322") << c.what;
            EXPECT_EQ(Get(ini, u"us", u"bIsBIDISupportForQSVL"), u"0") << c.what;
            EXPECT_EQ(Get(ini, u"us", u"bIsBIDISupportForQSVLModel"), u"") << c.what;
        } else {
            EXPECT_EQ(Get(ini, u"FreeSize0us", u"wdmFreeSizeName"), u"Mine") << c.what;
            EXPECT_EQ(Get(ini, u"FreeSize0us", u"wdmFreeSizeLength"), u"77") << c.what;
            EXPECT_EQ(Get(ini, u"us", u"FreeSizeCount"), u"<none>") << c.what;
        }
    }
    // A missing printer INI counts as outdated.
    ASSERT_TRUE(DeleteFileW(ini.c_str()));
    events = {};
    ASSERT_TRUE(UiCopyModelLists(ini.c_str(), model.c_str(), ctx));
    EXPECT_EQ(events.kept, std::vector<DWORD>{0});
    EXPECT_EQ(Get(ini, u"Stamp0us", u"zdmWmKind"), u"1");
    EXPECT_FALSE(UiCopyModelLists(nullptr, model.c_str(), ctx));
}

TEST_F(DriverIniTest, VersionAndPrinterInformationAreCopiedKeyForKey) {
    WriteText(model, "[us]\r\nVstVersion=322\r\n[PrinterInformation]\r\nMELVOINFO=Colour [45 ppm]\r\n");
    ASSERT_TRUE(UiCopyVstVersion(ini.c_str(), model.c_str(), ctx));
    EXPECT_EQ(Get(ini, u"us", u"VstVersion"), u"322");
    ASSERT_TRUE(UiCopyPrinterInformation(u"PrinterInformation", ini.c_str(), model.c_str()));
    EXPECT_EQ(Get(ini, u"PrinterInformation", u"MELVOINFO"), u"Colour ,45 ppm,");
    EXPECT_FALSE(UiCopyPrinterInformation(nullptr, ini.c_str(), model.c_str()));
}

// The default custom sizes come from the model's default settings file (in the driver
// folder when named without a drive); only values the file holds are written; the model
// INI is marked installed and keeps its write time.
TEST_F(DriverIniTest, DefaultFreeSizesComeFromTheDefaultFileAndTheModelIniKeepsItsTime) {
    EXPECT_FALSE(UiApplyDefaultFreeSizes(ini.c_str(), model.c_str(), ctx));  // no model INI
    WriteText(model, "[us]\r\nDefaultVst=default.vst\r\nFreeSizeCount=2\r\n");
    WriteText(std::u16string(kDriverDirectory) + u"default.vst",
              "[FreeSize0us]\r\nwdmFreeSizeWidth=1234\r\nwdmFreeSizeName=\r\n[FreeSize1us]\r\nwdmFreeSizeTray=3\r\n"
              "[FreeSize2us]\r\nwdmFreeSizeWidth=999\r\n");
    Put(ini, u"FreeSize0us", u"wdmFreeSizeName", u"Mine");
    HANDLE h = CreateFileW(model.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const FILETIME old{0x12345678, 0x01D00000};
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &old));
    CloseHandle(h);

    ASSERT_TRUE(UiApplyDefaultFreeSizes(ini.c_str(), model.c_str(), ctx));
    EXPECT_EQ(Get(ini, u"FreeSize0us", u"wdmFreeSizeWidth"), u"1234");
    EXPECT_EQ(Get(ini, u"FreeSize0us", u"wdmFreeSizeName"), u"Mine");  // empty in the file
    EXPECT_EQ(Get(ini, u"FreeSize1us", u"wdmFreeSizeTray"), u"3");
    EXPECT_EQ(Get(ini, u"FreeSize2us", u"wdmFreeSizeWidth"), u"<none>");  // beyond the count
    EXPECT_EQ(Get(model, u"BatchInstallDone", u"BatchInstallDone"), u"1");
    h = CreateFileW(model.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    FILETIME now{};
    GetFileTime(h, nullptr, nullptr, &now);
    CloseHandle(h);
    EXPECT_EQ(now.dwLowDateTime, old.dwLowDateTime);
    EXPECT_EQ(now.dwHighDateTime, old.dwHighDateTime);

    WriteText(model, "[us]\r\nFreeSizeCount=2\r\n");
    EXPECT_FALSE(UiApplyDefaultFreeSizes(ini.c_str(), model.c_str(), ctx));
}

// A stamp's text keys may be empty unless it is a text stamp, its picture keys unless it is
// a picture stamp; a stamp list that lacks a needed value is rebuilt, which writes the
// model's stamp count first (then raised back by the stamps stored again).
TEST_F(DriverIniTest, StampListsAreRepairedWhenAStampLacksAValueItsKindNeeds) {
    const std::string every =
        "wdmWmOpaque=0\r\nwdmWmUnit=0\r\nwdmWmDensity=0\r\nwdmWmEffect=0\r\nwdmWmPosi=0\r\nwdmWmPosiTile=0\r\n"
        "wdmWmPage=0\r\nwdmWmStartPage=1\r\nwdmWmEndPage=1\r\nwdmWmAngle=0\r\nzdmWmID=0\r\nwdmWmFontName=Arial\r\n"
        "wdmWmFontPoint=36\r\nwdmWmColor=0\r\nwdmWmColorR=0\r\nwdmWmColorG=0\r\nwdmWmColorB=0\r\nwdmWmFontStyle=0\r\n"
        "wdmWmFontScale=100\r\nwdmWmFont=0\r\nwdmWMPrinterStamp2PlanePrint=0\r\nwdmWMFuncSelectOrder=0\r\n";
    struct Case {
        const char* what;
        std::string stamp;
        LONG stampCount;
        bool repaired;
    } cases[] = {
        {"text stamp without picture keys", "zdmWmKind=1\r\nwdmWmChar=A\r\nwdmWmCharName=A\r\nwdmWmImage=\r\n", 1, false},
        {"text stamp without its text", "zdmWmKind=1\r\nwdmWmChar=\r\nwdmWmCharName=A\r\n", 1, true},
        {"picture stamp without text keys", "zdmWmKind=2\r\nwdmWmImage=a.bmp\r\nwdmWmImageName=a\r\n", 1, false},
        {"picture stamp without its picture name", "zdmWmKind=2\r\nwdmWmImage=a.bmp\r\n", 1, true},
        {"no kind", "wdmWmChar=A\r\nwdmWmCharName=A\r\n", 1, true},
        {"no stamps", "zdmWmKind=1\r\nwdmWmChar=A\r\nwdmWmCharName=A\r\n", 0, true},
    };
    for (const Case& c : cases) {
        WriteText(model, "[us]\r\nStampCount=3\r\n");
        std::string text = "[us]\r\nStampCount=" + std::to_string(c.stampCount) + "\r\n";
        for (int s = 0; s < 10; ++s)  // complete custom sizes, so only the stamps are judged
            text += "[FreeSize" + std::to_string(s) + "us]\r\nwdmFreeSizeWidth=1\r\nwdmFreeSizeLength=1\r\n"
                    "wdmFreeSizeTray=1\r\nwdmFreeSizeOrient=1\r\n";
        text += "[Stamp0us]\r\n" + every + c.stamp;
        WriteText(ini, text);
        ASSERT_TRUE(UiRepairListsFromModel(ctx)) << c.what;
        // A repair stores stamps 0-2 again, which leaves the count at the model's 3.
        EXPECT_EQ(Get(ini, u"us", u"StampCount"), c.repaired ? u"3" : U16(std::to_string(c.stampCount))) << c.what;
        EXPECT_EQ(Get(ini, u"us", u"FreeSizeCount"), u"<none>") << c.what;
    }
}

TEST_F(DriverIniTest, CustomSizesAreRepairedWhenASlotLacksAValueButNotForAnEmptyName) {
    struct Case {
        const char* what;
        const char* modelCount;
        const char* emptyKey;  // of slot 7, or null
        const char16_t* count; // "FreeSizeCount" afterwards
    } cases[] = {
        {"complete, empty names", "10", "wdmFreeSizeName", u"<none>"},
        {"empty width, model of ten slots", "10", "wdmFreeSizeWidth", u"10"},
        {"empty orientation, model of nine slots", "9", "wdmFreeSizeOrient", u"0"},
    };
    for (const Case& c : cases) {
        WriteText(model, std::string("[us]\r\nFreeSizeCount=") + c.modelCount + "\r\n");
        std::string text = "[us]\r\nStampCount=0\r\n";
        for (int s = 0; s < 10; ++s) {
            text += "[FreeSize" + std::to_string(s) + "us]\r\n";
            for (const char* key : {"wdmFreeSizeName", "wdmFreeSizeWidth", "wdmFreeSizeLength", "wdmFreeSizeTray",
                                    "wdmFreeSizeOrient"})
                text += std::string(key) + "=" + (s == 7 && c.emptyKey != nullptr && std::string(key) == c.emptyKey ? "" : "1") +
                        "\r\n";
        }
        WriteText(ini, text);
        ASSERT_TRUE(UiRepairListsFromModel(ctx)) << c.what;
        EXPECT_EQ(Get(ini, u"us", u"FreeSizeCount"), c.count) << c.what;
    }
}

class DriverIniDatabaseTest : public DriverIniTest {
protected:
    std::u16string database = u"C:\\Windows\\System32\\qxmdb.ini";
    std::u16string installer = std::u16string(kDriverDirectory) + u"QXINST.INI";
};

// A driver that serves several models writes one section per model (its "ResDll" from the
// model INI); one without numbered lists writes its single model with the record's module.
TEST_F(DriverIniDatabaseTest, NumberedModelsWriteASectionEachAndOtherwiseTheSingleModel) {
    EXPECT_FALSE(UiWriteModelDatabase(ctx));  // no model name: nothing written
    EXPECT_FALSE(ReadRootFile(database).has_value());

    const std::string d = U8(driver);
    WriteText(model, "[Models]\r\n" + d + "=  Single\r\n[Models1]\r\n" + d + "= First\r\n[Models2]\r\n" + d +
                         "=Second\r\n[First]\r\nResDll=first.dll\r\n[Second]\r\nResDll=\r\n");
    WriteText(installer, "[First]\r\nLoadDll32=load1.dll\r\nVersion32=1.0\r\n[Second]\r\nLoadDll32=load2.dll\r\n"
                         "[Single]\r\nLoadDll32=loadS.dll\r\nVersion32=9.9\r\n");
    ASSERT_TRUE(UiWriteModelDatabaseAll(ctx));
    EXPECT_EQ(Get(database, u"First", u"LoadDll"), u"load1.dll");
    EXPECT_EQ(Get(database, u"First", u"ResDll"), u"first.dll");
    EXPECT_EQ(Get(database, u"First", u"Version"), u"1.0");
    EXPECT_EQ(Get(database, u"Second", u"LoadDll"), u"load2.dll");
    EXPECT_EQ(Get(database, u"Second", u"ResDll"), u"<none>");  // empty values are not written
    EXPECT_EQ(Get(database, u"Second", u"Version"), u"<none>");
    EXPECT_EQ(Get(database, u"Single", u"LoadDll"), u"<none>");

    WriteText(model, "[Models]\r\n" + d + "=  Single\r\n");
    EXPECT_FALSE(UiWriteModelDatabaseAll(ctx));
    ASSERT_TRUE(UiWriteModelDatabase(ctx));
    EXPECT_EQ(Get(database, u"Single", u"LoadDll"), u"loadS.dll");
    EXPECT_EQ(Get(database, u"Single", u"ResDll"), u"QXDATA64.dll");
    EXPECT_EQ(Get(database, u"Single", u"Version"), u"9.9");

    WCHAR loader[64] = {}, version[64] = {}, resource[64] = {};
    ASSERT_TRUE(UiReadInstallerModule(loader, 64, version, 64, ctx));
    EXPECT_EQ(std::u16string(loader), u"loadS.dll");
    EXPECT_EQ(std::u16string(version), u"9.9");
    ASSERT_TRUE(UiReadModelDatabaseEntry(loader, 64, resource, 64, version, 64, database.c_str(), ctx));
    EXPECT_EQ(std::u16string(resource), u"QXDATA64.dll");
}

// The conversion's check rewrites the database only when an entry differs beyond letter case.
TEST_F(DriverIniDatabaseTest, TheCheckRewritesOnlyWhatDiffersBeyondLetterCase) {
    const std::string d = U8(driver);
    WriteText(model, "[Models]\r\n" + d + "=Single\r\n");
    WriteText(installer, "[Single]\r\nLoadDll32=load.dll\r\nVersion32=1.0a\r\n");
    WriteText(database, "[Single]\r\nLoadDll=LOAD.DLL\r\nResDll=qxdata64.DLL\r\nVersion=1.0A\r\n");
    ASSERT_TRUE(UiUpdateModelDatabase(ctx));
    EXPECT_EQ(Get(database, u"Single", u"LoadDll"), u"LOAD.DLL");
    EXPECT_EQ(Get(database, u"Single", u"Version"), u"1.0A");

    WriteText(installer, "[Single]\r\nLoadDll32=load.dll\r\nVersion32=2.0\r\n");
    ASSERT_TRUE(UiUpdateModelDatabase(ctx));
    EXPECT_EQ(Get(database, u"Single", u"LoadDll"), u"load.dll");
    EXPECT_EQ(Get(database, u"Single", u"ResDll"), u"QXDATA64.dll");
    EXPECT_EQ(Get(database, u"Single", u"Version"), u"2.0");

    WriteText(model, "[Models]\r\n" + d + "=\r\n");
    EXPECT_FALSE(UiUpdateModelDatabase(ctx));
    EXPECT_FALSE(UiCheckModelDatabaseAll(ctx));
}

// Expansion programs run from the driver folder, hidden, one at a time with a wait; gaps in
// the numbering are skipped, and values that lead out of the driver folder never run.
TEST_F(DriverIniTest, ExpansionProgramsRunHiddenFromTheDriverFolderAndNeverFromOutsideIt) {
    const std::u16string dir = kDriverDirectory;
    auto script = [&](const std::u16string& file, const std::string& marker) {
        ASSERT_TRUE(WriteRootFile(dir + file, "#!/bin/sh\nsleep 0.05\necho ran > " + marker + "\n"));
        ASSERT_EQ(::chmod(HostPathOf(dir + file).c_str(), 0755), 0);
    };
    script(u"sys.sh", "sys-ran.txt");
    script(u"drv.sh", "drv-ran.txt");
    script(u"sub\\in.sh", "in-ran.txt");
    script(u"a..b.sh", "dots-ran.txt");
    ASSERT_TRUE(WriteRootFile(u"C:\\Windows\\evil.sh", "#!/bin/sh\necho ran > evil-ran.txt\n"));
    ::chmod(HostPathOf(u"C:\\Windows\\evil.sh").c_str(), 0755);
    WriteText(model, "[Expand File]\r\nSystemDirfiles=2\r\nSystemDir2=sys.sh\r\nDriverDirfiles=10\r\n"
                     "DriverDir1=..\\..\\..\\..\\..\\evil.sh\r\nDriverDir2=C:\\Windows\\evil.sh\r\nDriverDir3=sub\\..\\..\\drv.sh\r\n"
                     "DriverDir4=missing.sh\r\nDriverDir5=drv.sh\r\nDriverDir6=..\r\nDriverDir7=\\Windows\\evil.sh\r\n"
                     "DriverDir8=sub\\in.sh\r\nDriverDir9=a..b.sh\r\nDriverDir10=sub/../../evil.sh\r\n");
    PlatClearProcessStarts();
    UiRunExpandFilePrograms(ctx);
    const std::vector<PlatProcessStart> starts = PlatGetProcessStarts();
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_EQ(starts[0].program, dir + u"sys.sh");
    EXPECT_EQ(starts[0].currentDirectory, u"C:\\Windows\\System32");
    EXPECT_EQ(starts[1].program, dir + u"drv.sh");
    EXPECT_EQ(starts[1].currentDirectory + u"\\", dir);
    // A program in a subfolder of the driver folder, and a name with two dots inside it, run.
    EXPECT_EQ(starts[2].program, dir + u"sub\\in.sh");
    EXPECT_EQ(starts[3].program, dir + u"a..b.sh");
    for (const PlatProcessStart& s : starts) {
        EXPECT_EQ(s.commandLine, u"");
        EXPECT_EQ(s.startupFlags, static_cast<DWORD>(STARTF_USESHOWWINDOW));
        EXPECT_EQ(s.showWindow, SW_HIDE);
        EXPECT_FALSE(s.inheritHandles);
        EXPECT_EQ(s.creationFlags, 0u);
    }
    // Each program had ended before the call returned.
    EXPECT_TRUE(ReadRootFile(u"C:\\Windows\\System32\\sys-ran.txt").has_value());
    EXPECT_TRUE(ReadRootFile(dir + u"drv-ran.txt").has_value());
    EXPECT_FALSE(ReadRootFile(u"C:\\Windows\\evil-ran.txt").has_value());

    // Both counts 0: nothing runs.
    WriteText(model, "[Expand File]\r\nSystemDir1=sys.sh\r\n");
    PlatClearProcessStarts();
    UiRunExpandFilePrograms(ctx);
    EXPECT_TRUE(PlatGetProcessStarts().empty());
}

TEST_F(DriverIniTest, OneShotFlagsAreSetOnlyForValuesOtherThanZeroAndTheMissingMark) {
    WriteText(ini, "[S]\r\nOne=1\r\nZero=0\r\nMark=32767\r\nText=abc\r\nMinus=-1\r\n");
    struct Case {
        const char16_t* section;
        const char16_t* key;
        BOOL set;
    } cases[] = {
        {u"S", u"One", TRUE},    {u"S", u"Zero", FALSE}, {u"S", u"Mark", FALSE}, {u"S", u"Missing", FALSE},
        {u"S", u"Text", FALSE},  {u"S", u"Minus", TRUE}, {nullptr, u"One", FALSE},
    };
    for (const Case& c : cases) EXPECT_EQ(UiIsIniFlagSet(ini.c_str(), c.section, c.key), c.set) << U8(c.key);
}

TEST_F(DriverIniTest, SkipBlanksSkipsOnlyLeadingBlanks) {
    EXPECT_EQ(UiSkipBlanks(nullptr), nullptr);
    EXPECT_EQ(std::u16string(UiSkipBlanks(u"   Model A ")), u"Model A ");
    EXPECT_EQ(std::u16string(UiSkipBlanks(u"  ")), u"");
    EXPECT_EQ(std::u16string(UiSkipBlanks(u"\tModel")), u"\tModel");
}

TEST_F(DriverIniTest, UserJobMergePathsPointIntoThePerUserFolder) {
    WCHAR userIni[MAX_PATH] = {};
    ASSERT_TRUE(UiGetDriverIniPath(userIni, 0, 1, printer));
    ASSERT_TRUE(WriteRootFile(userIni, ""));  // the user's settings folder
    ASSERT_TRUE(UiWriteUserJobMergePaths(printer));
    const std::u16string folder = std::u16string(userIni).substr(0, std::u16string(userIni).rfind(u'\\'));
    EXPECT_EQ(Get(userIni, name, u"DrvDefJobMergePath"), folder + u"\\VMP");
    EXPECT_EQ(Get(userIni, name, u"DrvDefPreviewPath"), folder + u"\\PREVIEW");
}

}  // namespace
