// Listed settings files: path macros, listed names that must stay inside the driver's
// folders, derived names (.vsr, .vsq, .vsd), the [disable] and [condition] checks, the
// watermark switch and the copy of a shipped file into a user file.
#include <platform/atomic_file.h>
#include <platform/control.h>
#include <platform/windows.h>

#include <string>

#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "store/folders.h"
#include "store/ini_access.h"
#include "store/presets.h"
#include "store/settings_files.h"
#include "store_fixture.h"
#include "test_paths.h"

namespace {

void WriteAll(LPCWSTR path, const std::string& bytes) {
    ASSERT_TRUE(QsvlWriteFileAtomicW(path, bytes.data(), static_cast<DWORD>(bytes.size())));
}

class ListedFilesTest : public StoreContextTest {
protected:
    std::u16string SystemDir() {
        WCHAR buffer[MAX_PATH] = {};
        GetSystemDirectoryW(buffer, MAX_PATH);
        return buffer;
    }
    std::u16string WindowsDir() {
        WCHAR buffer[MAX_PATH] = {};
        GetWindowsDirectoryW(buffer, MAX_PATH);
        return buffer;
    }
    std::u16string Expand(const std::u16string& name, LONG mode, BOOL* ok = nullptr) {
        WCHAR buffer[MAX_PATH] = {};
        sto_copy(buffer, name);
        const BOOL result = StoExpandPathMacros(buffer, MAX_PATH, mode, ctx);
        if (ok) *ok = result;
        return buffer;
    }
    static void sto_copy(WCHAR* buffer, const std::u16string& text) {
        for (size_t i = 0; i < text.size() && i + 1 < MAX_PATH; ++i) buffer[i] = text[i];
    }
};

TEST_F(ListedFilesTest, PathMacrosExpandIntoTheSystemFolders) {
    const std::u16string system = SystemDir();
    const std::u16string driver = CfgGetDriverDir(ctx);
    ASSERT_FALSE(driver.empty());
    struct Case {
        std::u16string name;
        LONG mode;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"C:\\abs\\x.vsd", 1, u"C:\\abs\\x.vsd"},
        {u"%WINDIR%\\x.vsd", 0, WindowsDir() + u"\\\\x.vsd"},
        {u"%windir%\\x.vsd", 1, driver + u"\\x.vsd"},
        {u"%sysdir%x.vsd", 0, system + u"\\x.vsd"},
        {u".\\x.vsd", 1, driver + u"x.vsd"},
        {u".\\x.vsd", 0, system + u"\\x.vsd"},
        {u"x.vsd", 1, driver + u"x.vsd"},
        {u"x.vsd", 0, system + u"\\x.vsd"},
        {u"..\\..\\x.vsd", 0, u"C:\\x.vsd"},
    };
    for (const Case& c : cases) {
        BOOL ok = FALSE;
        EXPECT_EQ(Expand(c.name, c.mode, &ok), c.expected) << U8(c.name.c_str());
        EXPECT_TRUE(ok) << U8(c.name.c_str());
    }
    BOOL ok = TRUE;
    EXPECT_EQ(Expand(u"..\\..\\..\\..\\..\\x.vsd", 0, &ok), u"");  // beyond the root
    EXPECT_FALSE(ok);
    EXPECT_EQ(Expand(u"%windir%" + std::u16string(260, u'a'), 0, &ok), u"");
    EXPECT_FALSE(ok);
}

// A listed name resolves when, expanded, it has a base name and an extension of 1 to 3
// characters, wherever it leads; whether it stays inside the driver's folders is a check of
// its own, for the walks that write to files named in lists every user writes.
TEST_F(ListedFilesTest, ListedNamesNeedABaseAndAShortExtensionAndTheFolderCheckIsApart) {
    WCHAR common[MAX_PATH] = {};
    ASSERT_GT(StoGetCommonFolder(common, MAX_PATH, ctx), 0u);
    struct Case {
        std::u16string name;
        bool resolves, inside;
    };
    const Case cases[] = {
        {u"preset1.vss", true, true},
        {u"%windir%\\preset1.vss", true, true},
        {std::u16string(common) + u"\\mine.vsr", true, true},
        {u"abc.defg", false, true},           // extension longer than 3 characters
        {u".vsd", false, true},               // no base name
        {u"noextension", false, true},
        {u"..\\..\\x.vsd", true, false},      // the second parent of the system folder
        {u"sub\\..\\..\\x.vsd", true, false},
        {u"C:\\Users\\other\\x.vsd", true, false},  // already absolute
        {u"\\x.vsd", true, false},
        {u"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoIsListedNameInsideDriverFolders(c.name.c_str(), ctx) != FALSE, c.inside) << U8(c.name.c_str());
        WCHAR buffer[MAX_PATH] = {};
        sto_copy(buffer, c.name);
        EXPECT_EQ(StoResolveListFileName(buffer, MAX_PATH, ctx) != FALSE, c.resolves) << U8(c.name.c_str());
    }
    WCHAR absolute[MAX_PATH] = u"C:\\Users\\other\\x.vsd";
    ASSERT_TRUE(StoResolveListFileName(absolute, MAX_PATH, ctx));
    EXPECT_EQ(std::u16string(absolute), u"C:\\Users\\other\\x.vsd");
}

TEST_F(ListedFilesTest, DerivedNamesKeepTheNamePartAndChangeFolderAndExtension) {
    WCHAR out[MAX_PATH] = {};
    ASSERT_TRUE(StoGetDriverQualityFilePath(out, u"C:\\any\\where\\fine.vss", MAX_PATH, ctx));
    EXPECT_EQ(std::u16string(out), std::u16string(CfgGetDriverDir(ctx)) + u"fine.vsq");
    ASSERT_TRUE(StoSetVsdExtension(out, u"C:\\a\\b.c.vss", MAX_PATH, ctx));
    EXPECT_EQ(std::u16string(out), u"C:\\a\\b.c.vsd");
    ASSERT_TRUE(StoMakeReadOnlyListPath(out, u"C:\\a\\user.vss", MAX_PATH, ctx));
    WCHAR common[MAX_PATH] = {};
    StoGetCommonFolder(common, MAX_PATH, ctx);
    EXPECT_EQ(std::u16string(out), std::u16string(common) + u"\\user.vsr");
    EXPECT_FALSE(StoSetVsdExtension(out, u"C:\\a\\b.vss", 8, ctx));  // does not fit
    EXPECT_EQ(out[0], 0);
}

TEST_F(ListedFilesTest, DisableSectionTurnsAFileOffForItsDriverOnly) {
    const WCHAR path[] = u"C:\\_qsvl\\listed.vss";
    WriteAll(path, "[disable]\r\nQSVL Other Driver=1\r\n");
    EXPECT_TRUE(StoIsFileEnabledForModel(path, ctx));
    WriteAll(path, "[disable]\r\nQSVL Test Driver=1\r\n");
    EXPECT_FALSE(StoIsFileEnabledForModel(path, ctx));
    WriteAll(path, "[disable]\r\nQSVL Test Driver=0\r\n");
    EXPECT_TRUE(StoIsFileEnabledForModel(path, ctx));
}

TEST_F(ListedFilesTest, WatermarkSwitchReadsVsrAndVsdFilesOnly) {
    const WCHAR vsr[] = u"C:\\_qsvl\\a.vsr";
    const WCHAR vsd[] = u"C:\\_qsvl\\a.vsd";
    const WCHAR vss[] = u"C:\\_qsvl\\a.vss";
    WriteAll(vsr, "[Office A]\r\nzdmFuncSelectWaterMark=1\r\n");
    WriteAll(vsd, "[us]\r\nzdmFuncSelectWaterMark=0\r\n");
    WriteAll(vss, "[Office A]\r\nzdmFuncSelectWaterMark=0\r\n");
    Set(Item::zdmFunc2SelectTintBlockUI, 0);
    EXPECT_TRUE(StoCheckFileWatermarkOff(vss, ctx));  // the switch is off: every file passes
    Set(Item::zdmFunc2SelectTintBlockUI, 1);
    EXPECT_FALSE(StoCheckFileWatermarkOff(vsr, ctx));
    EXPECT_TRUE(StoCheckFileWatermarkOff(vsd, ctx));
    EXPECT_FALSE(StoCheckFileWatermarkOff(vss, ctx));
    EXPECT_FALSE(StoCheckFileWatermarkOff(nullptr, ctx));
}

TEST_F(ListedFilesTest, ConditionsPassWhenTheModelHasNoConditionNode) {
    const WCHAR path[] = u"C:\\_qsvl\\cond.vss";
    WriteAll(path, "[condition]\r\nConditionOption0_0=NoSuchValue\r\n");
    EXPECT_TRUE(StoCheckFileConditions(path, ctx));
}

TEST_F(ListedFilesTest, VstVersionIsLookedUpInThePrinterSection) {
    const WCHAR path[] = u"C:\\_qsvl\\v.vss";
    WriteAll(path, "[us]\r\nVstVersion=322\r\n");
    EXPECT_FALSE(StoHasVstVersion(path, ctx));
    WriteAll(path, "[Office A]\r\nVstVersion=322\r\n");
    EXPECT_TRUE(StoHasVstVersion(path, ctx));
    // A name without a drive letter is read as the profile functions find it: in the
    // Windows folder.
    WriteAll((WindowsDir() + u"\\bare.vss").c_str(), "[Office A]\r\nVstVersion=322\r\n[disable]\r\nQSVL Test Driver=1\r\n");
    EXPECT_TRUE(StoHasVstVersion(u"bare.vss", ctx));
    EXPECT_FALSE(StoIsFileEnabledForModel(u"bare.vss", ctx));
}

// A listed file joins the preset list, with "NoName" for an empty name; with the checks asked
// for, a file its driver disables is passed over without an entry.
TEST_F(ListedFilesTest, AddedEntriesJoinThePresetListUnlessTheirChecksFail) {
    const WCHAR path[] = u"C:\\_qsvl\\add.vss";
    WriteAll(path, "[disable]\r\nQSVL Other Driver=1\r\n");
    const LONG before = StoReadPresetCount(ctx);
    ASSERT_TRUE(StoAddSettingsFileEntry(path, u"", u"a comment", kAddEntryChecked, ctx));
    ASSERT_EQ(StoReadPresetCount(ctx), before + 1);
    WCHAR key[32];
    WCHAR text[MAX_PATH] = {};
    StoFormatPresetKey(key, before, 1);
    StoReadIniString(StoGetPrinterSection(ctx), key, u"", text, MAX_PATH, CfgGetIniPath(ctx));
    EXPECT_EQ(std::u16string(text), u"NoName");
    StoFormatPresetKey(key, before, 0);
    StoReadIniString(StoGetPrinterSection(ctx), key, u"", text, MAX_PATH, CfgGetIniPath(ctx));
    EXPECT_EQ(std::u16string(text), path);

    WriteAll(path, "[disable]\r\nQSVL Test Driver=1\r\n");
    EXPECT_TRUE(StoAddSettingsFileEntry(path, u"Off", nullptr, kAddEntryChecked, ctx));
    EXPECT_EQ(StoReadPresetCount(ctx), before + 1) << "a disabled file adds no entry";
    EXPECT_TRUE(StoAddSettingsFileEntry(path, u"Unchecked", nullptr, 0, ctx));
    EXPECT_EQ(StoReadPresetCount(ctx), before + 2) << "without the checks every file is added";
}

// Copying a shipped file into a user file: the [condition] and [disable] sections replace the
// target's, the settings come from the source's language section and go into the target's
// printer section with the whole header, "Readonly" follows, and the context is as before.
TEST_F(ListedFilesTest, AShippedFileIsCopiedIntoAUserFileAndTheContextIsLeftAsItWas) {
    const WCHAR source[] = u"C:\\_qsvl\\shipped.vsd";
    const WCHAR target[] = u"C:\\_qsvl\\user.vsr";
    const std::string language(CfgGetLanguageCode(ctx), CfgGetLanguageCode(ctx) + std::char_traits<char16_t>::length(CfgGetLanguageCode(ctx)));
    const auto read = [&](LPCWSTR section, LPCWSTR key) {
        WCHAR text[MAX_PATH] = {};
        GetPrivateProfileStringW(section, key, u"<none>", text, MAX_PATH, target);
        return std::u16string(text);
    };
    WriteAll(source, "[condition]\r\nConditionOption0_0=IDS_OPTION_HDD\r\n[disable]\r\nQSVL Other Driver=1\r\n[" +
                         language + "]\r\nzdmScaleH=150\r\nReadonly=1\r\n");
    WriteAll(target, "[condition]\r\nConditionOption0_0=Old\r\nConditionOption0_1=Older\r\n[Keep]\r\na=1\r\n");
    CfgSetItemValue(ctx, Item::zdmScaleH, 100);
    StoConvertSettingsFile(target, source, SF_PRESET, ctx);
    EXPECT_EQ(read(u"condition", u"ConditionOption0_0"), u"IDS_OPTION_HDD");
    EXPECT_EQ(read(u"condition", u"ConditionOption0_1"), u"<none>");
    EXPECT_EQ(read(u"disable", u"QSVL Other Driver"), u"1");
    EXPECT_EQ(read(u"Keep", u"a"), u"1");
    EXPECT_EQ(read(u"Office A", u"zdmScaleH"), u"150");
    EXPECT_EQ(read(u"Office A", u"VstVersion"), u"322");
    EXPECT_NE(read(u"Office A", u"VstMachine"), u"<none>");
    EXPECT_EQ(read(u"Office A", u"Readonly"), u"1");
    EXPECT_EQ(Value(Item::zdmScaleH), 100u);

    // A section longer than the first buffer is copied whole.
    std::string disable = "[disable]\r\n";
    for (int i = 0; i < 2000; ++i) disable += "QSVL Driver " + std::to_string(i) + "=1\r\n";
    WriteAll(source, disable + "[" + language + "]\r\nzdmScaleH=150\r\n");
    StoConvertSettingsFile(target, source, SF_PRESET, ctx);
    EXPECT_EQ(read(u"disable", u"QSVL Driver 1999"), u"1");

    // A source without the sections takes the target's away.
    WriteAll(source, "[" + language + "]\r\nzdmScaleH=120\r\n");
    StoConvertSettingsFile(target, source, SF_PRESET, ctx);
    EXPECT_EQ(read(u"condition", u"ConditionOption0_0"), u"<none>");
    EXPECT_EQ(read(u"disable", u"QSVL Other Driver"), u"<none>");
    EXPECT_EQ(read(u"Office A", u"zdmScaleH"), u"120");
}

// A section beyond the copy's bound (64 times the first buffer, which keeps an outsized
// section from taking the memory) is copied as far as it fits, without its cut last entry:
// left out, it would leave the copy without the conditions the target's own section held.
TEST_F(ListedFilesTest, ASectionBeyondTheCopysBoundIsCopiedAsFarAsItFits) {
    const WCHAR source[] = u"C:\\_qsvl\\large.vsd";
    const WCHAR target[] = u"C:\\_qsvl\\large.vsr";
    const std::string language(CfgGetLanguageCode(ctx), CfgGetLanguageCode(ctx) + std::char_traits<char16_t>::length(CfgGetLanguageCode(ctx)));
    const auto read = [&](LPCWSTR key) {
        WCHAR text[MAX_PATH] = {};
        GetPrivateProfileStringW(u"condition", key, u"<none>", text, MAX_PATH, target);
        return std::u16string(text);
    };
    std::string condition = "[condition]\r\nConditionOption0_0=IDS_OPTION_HDD\r\n";
    const std::string filler(9990, 'x');
    for (int i = 0; i < 200; ++i) condition += "Filler" + std::to_string(100 + i) + "=" + filler + "\r\n";
    WriteAll(source, condition + "[" + language + "]\r\nzdmScaleH=150\r\n");
    WriteAll(target, "[condition]\r\nConditionOption0_0=Old\r\n");
    StoConvertSettingsFile(target, source, SF_PRESET, ctx);
    EXPECT_EQ(read(u"ConditionOption0_0"), u"IDS_OPTION_HDD");
    EXPECT_EQ(read(u"Filler100").size(), 259u);  // read back to its first 259 characters
    EXPECT_EQ(read(u"Filler299"), u"<none>");
}

}  // namespace
