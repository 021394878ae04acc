// The device-mode export as an outside program calls it: the mode flags and their errors,
// the modes' sources (model defaults, stored device mode, current settings, the caller's
// device mode) and the steps each mode adds, the caller's copy without secrets, and the
// install-time presets: left alone without a default settings file, else filtered.
#include <gtest/gtest.h>

#include <platform/ini.h>
#include <platform/windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "api_session_fixture.h"
#include "caps/devmode_export.h"
#include "root_files.h"
#include "settings/status_bytes.h"
#include "store/context_paths.h"
#include "store/install_presets.h"
#include "store/settings_files.h"
#include "test_printers.h"
#include "qsvl/context.h"
#include "qsvl/presets.h"
#include "qsvl/settings.h"
#include "qsvlexc.h"
#include "store/presets.h"
#include "table_ids.h"

namespace {

constexpr BYTE kGuard = 0xEE;
// Stored paper codes of the reference models.
constexpr ULONG_PTR kA3 = 8;
constexpr ULONG_PTR kLetter = 1;
constexpr ULONG_PTR kA5 = 11;

using DevmodeExportTest = ApiSessionTest;

std::vector<BYTE> Export(DWORD session, LONG flags) {
    std::vector<BYTE> buffer(QSVL_DEVMODE_SIZE + 32, kGuard);
    EXPECT_EQ(QSVLDrvGetDevmode(session, flags, buffer.data()), static_cast<LONG>(QSVL_DEVMODE_SIZE));
    for (size_t i = QSVL_DEVMODE_SIZE; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], kGuard) << i;
    buffer.resize(QSVL_DEVMODE_SIZE);
    return buffer;
}

// The files under a folder that hold the text as it is or as hexadecimal digits (either case),
// the form in which the spooler's records keep a device mode.
std::vector<std::string> RootFilesHolding(const std::string& root, const std::string& text) {
    std::string hex;
    for (unsigned char c : text) {
        constexpr char kDigits[] = "0123456789abcdef";
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    std::string upper = hex;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const std::string& form : {text, hex, upper})
            if (bytes.find(form) != std::string::npos) {
                found.push_back(entry.path().string());
                break;
            }
    }
    return found;
}

DEVMODEW& Public(std::vector<BYTE>& devmode) { return *reinterpret_cast<DEVMODEW*>(devmode.data()); }

std::u16string ItemText(SettingsContext* ctx, WORD setting) {
    ItemDescriptor* d = CfgFindItem(ctx, setting);
    std::vector<WCHAR> text(ItemSize(d->typeWord) + 2, 0);
    CfgGetItemString(ctx, d, text.data());
    return std::u16string(text.data());
}

void SetItemText(SettingsContext* ctx, WORD setting, const char16_t* text) {
    CfgSetItemString(ctx, CfgFindItem(ctx, setting), text);
}

TEST_F(DevmodeExportTest, ModeFlagsAndTheirErrors) {
    const DWORD s = OpenSession("Flags");
    std::vector<BYTE> devmode = Export(s, QSVL_DEVMODE_CURRENT);
    struct Case {
        bool ex;
        LONG flags;
        bool withDevmode;
        LONG answer;
        DWORD lastError;
    } cases[] = {
        {false, 0x10, false, -1, 1},     {false, 0, false, -1, 1},       {false, 0x3, false, 1236, 0},
        {false, 0x2, false, 1236, 0},    {true, 0x18, true, -1, 1},      {true, 0x8, false, -1, 5},
        {true, 0x1, false, 1236, 0},     {true, 0x8, true, 1236, 0},
    };
    for (const Case& c : cases) {
        const LONG answer = c.ex ? QSVLDrvGetDevmodeEx(s, c.flags, nullptr, c.withDevmode ? devmode.data() : nullptr)
                                 : QSVLDrvGetDevmode(s, c.flags, nullptr);
        EXPECT_EQ(answer, c.answer) << c.ex << " " << c.flags;
        EXPECT_EQ(QSVLDrvGetLastError(s), c.lastError) << c.ex << " " << c.flags;
    }
    EXPECT_EQ(QSVLDrvGetDevmode(0, QSVL_DEVMODE_CURRENT, nullptr), -1);
    EXPECT_EQ(QSVLDrvGetDevmodeEx(0, QSVL_DEVMODE_MERGE, nullptr, devmode.data()), -1);
}

TEST_F(DevmodeExportTest, ModesTakeTheirSources) {
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        SCOPED_TRACE(model);
        const DWORD s = OpenSession(std::string("Sources") + model, model);
        SettingsContext* ctx = ApiSessionContext(s);
        ASSERT_NE(ctx, nullptr);
        const ULONG_PTR other = std::string(model) == "QSVLC4525.PPD" ? kA3 : kA5;
        // Current settings are exported as they are.
        CfgSetItemValue(ctx, Item::dmPaperSize, other);
        std::vector<BYTE> current = Export(s, QSVL_DEVMODE_CURRENT);
        EXPECT_EQ(static_cast<ULONG_PTR>(Public(current).dmPaperSize), other);
        // The model defaults replace them, also without a buffer; the paper is the locale's
        // default (Letter on this machine's locale).
        EXPECT_EQ(QSVLDrvGetDevmode(s, QSVL_DEVMODE_DEFAULTS, nullptr), static_cast<LONG>(QSVL_DEVMODE_SIZE));
        EXPECT_EQ(CfgGetItemValue(ctx, Item::dmPaperSize), kLetter);
        // The caller's device mode is merged in, its paper with it.
        EXPECT_EQ(QSVLDrvGetDevmodeEx(s, QSVL_DEVMODE_MERGE, nullptr, current.data()),
                  static_cast<LONG>(QSVL_DEVMODE_SIZE));
        EXPECT_EQ(CfgGetItemValue(ctx, Item::dmPaperSize), other);
        QSVLDrvDisable(s);
    }
}

TEST_F(DevmodeExportTest, LockedDefaultsKeepTheCurrentSettings) {
    const DWORD s = OpenSession("Locked");
    SettingsContext* ctx = ApiSessionContext(s);
    ASSERT_NE(ctx, nullptr);
    CfgSetItemValue(ctx, Item::dmPaperSize, kA3);
    CfgSetItemValue(ctx, Item::zdmLock000InfoBitDefault, 1);
    std::vector<BYTE> devmode = Export(s, QSVL_DEVMODE_DEFAULTS);
    EXPECT_EQ(static_cast<ULONG_PTR>(Public(devmode).dmPaperSize), kA3);
}

// The merge step keeps a caller's paper width and length when both are given.
TEST_F(DevmodeExportTest, MergeKeepsTheCallersPaperWidthAndLengthWhenBothAreGiven) {
    const DWORD s = OpenSession("Custom");
    SettingsContext* ctx = ApiSessionContext(s);
    ASSERT_NE(ctx, nullptr);
    const std::vector<BYTE> exported = Export(s, QSVL_DEVMODE_CURRENT);
    const auto* mine = reinterpret_cast<const DEVMODEW*>(ctx->devmode);
    struct Case {
        DWORD fields;
        SHORT length, width;
        bool kept;
    } cases[] = {{DM_PAPERLENGTH | DM_PAPERWIDTH, 2500, 1500, true},
                 {DM_PAPERLENGTH, 2600, 1600, false},
                 {DM_PAPERLENGTH | DM_PAPERWIDTH, 2700, 0, false}};
    for (const Case& c : cases) {
        std::vector<BYTE> devmode = exported;
        DEVMODEW& dm = Public(devmode);
        dm.dmFields = (dm.dmFields & ~static_cast<DWORD>(DM_PAPERLENGTH | DM_PAPERWIDTH)) | c.fields;
        dm.dmPaperLength = c.length;
        dm.dmPaperWidth = c.width;
        ApiRevalidateFinishing(ctx, devmode.data());
        EXPECT_EQ(mine->dmPaperLength == c.length, c.kept) << c.length;
        if (!c.kept) continue;
        EXPECT_EQ(mine->dmPaperWidth, c.width);
        EXPECT_NE(mine->dmFields & DM_PAPERLENGTH, 0u);
        EXPECT_NE(mine->dmFields & DM_PAPERWIDTH, 0u);
        EXPECT_EQ(mine->dmFields & DM_PAPERSIZE, 0u);
    }
}

TEST_F(DevmodeExportTest, SecretsNeverLeaveInTheCallersCopy) {
    const DWORD s = OpenSession("Secrets");
    SettingsContext* ctx = ApiSessionContext(s);
    ASSERT_NE(ctx, nullptr);
    SetItemText(ctx, Item::zdmJOBPassword, u"1234");
    SetItemText(ctx, Item::zdmStoredPassword, u"98765");
    SetItemText(ctx, Item::zdmUserCode, u"4711");
    SetItemText(ctx, Item::zdmOwnerName, u"Owner");
    std::vector<BYTE> devmode = Export(s, QSVL_DEVMODE_CURRENT);
    auto holds = [&devmode](const std::string& text) {
        return std::search(devmode.begin(), devmode.end(), text.begin(), text.end()) != devmode.end();
    };
    EXPECT_FALSE(holds("1234"));
    EXPECT_FALSE(holds("98765"));
    EXPECT_FALSE(holds("4711"));
    EXPECT_TRUE(holds("Owner"));  // not a secret
    // The session keeps its secrets, also after the copy comes back with them empty.
    ASSERT_EQ(QSVLDrvGetDevmodeEx(s, QSVL_DEVMODE_MERGE, nullptr, devmode.data()), static_cast<LONG>(QSVL_DEVMODE_SIZE));
    EXPECT_EQ(ItemText(ctx, Item::zdmJOBPassword), u"1234");
    EXPECT_EQ(ItemText(ctx, Item::zdmStoredPassword), u"98765");
    EXPECT_EQ(ItemText(ctx, Item::zdmUserCode), u"4711");
}

// A program that merges its own device mode gets back the secrets that device mode carried,
// and only those: it prints with its own PIN, never learns the session's, and no file of the
// machine holds what it passed in.
TEST_F(DevmodeExportTest, MergedDevmodeGetsBackTheCallersOwnSecrets) {
    const DWORD s = OpenSession("OwnSecrets");
    SettingsContext* ctx = ApiSessionContext(s);
    ASSERT_NE(ctx, nullptr);
    std::vector<BYTE> mine = Export(s, QSVL_DEVMODE_CURRENT);
    // The program's device mode with its own PIN and user code.
    SetItemText(ctx, Item::zdmJOBPassword, u"5813");
    SetItemText(ctx, Item::zdmUserCode, u"2468");
    mine = std::vector<BYTE>(ctx->devmode, ctx->devmode + QSVL_DEVMODE_SIZE);
    SetItemText(ctx, Item::zdmJOBPassword, u"");
    SetItemText(ctx, Item::zdmUserCode, u"");
    SetItemText(ctx, Item::zdmStoredPassword, u"77110");  // the session's own, not the program's
    auto holds = [](const std::vector<BYTE>& devmode, const std::string& text) {
        return std::search(devmode.begin(), devmode.end(), text.begin(), text.end()) != devmode.end();
    };
    std::vector<BYTE> back(QSVL_DEVMODE_SIZE + 32, kGuard);
    ASSERT_EQ(QSVLDrvGetDevmodeEx(s, QSVL_DEVMODE_MERGE, back.data(), mine.data()), static_cast<LONG>(QSVL_DEVMODE_SIZE));
    for (size_t i = QSVL_DEVMODE_SIZE; i < back.size(); ++i) EXPECT_EQ(back[i], kGuard) << i;
    back.resize(QSVL_DEVMODE_SIZE);
    EXPECT_TRUE(holds(back, "5813"));
    EXPECT_TRUE(holds(back, "2468"));
    EXPECT_FALSE(holds(back, "77110"));
    EXPECT_EQ(ItemText(ctx, Item::zdmJOBPassword), u"5813");
    EXPECT_EQ(ItemText(ctx, Item::zdmStoredPassword), u"77110");
    // Merged once more, the copy it got back keeps the PIN: the program can print with it.
    std::vector<BYTE> again(QSVL_DEVMODE_SIZE, 0);
    ASSERT_EQ(QSVLDrvGetDevmodeEx(s, QSVL_DEVMODE_MERGE, again.data(), back.data()), static_cast<LONG>(QSVL_DEVMODE_SIZE));
    EXPECT_TRUE(holds(again, "5813"));
    // An export that merges nothing of the caller's hands out no secret at all.
    const std::vector<BYTE> current = Export(s, QSVL_DEVMODE_CURRENT);
    EXPECT_FALSE(holds(current, "5813"));
    EXPECT_FALSE(holds(current, "2468"));
    // A device mode of another layout brings nothing back at its offsets.
    std::vector<BYTE> foreign = mine;
    Public(foreign).dmDriverExtra = 0;
    std::vector<BYTE> out(QSVL_DEVMODE_SIZE, 0);
    ASSERT_EQ(QSVLDrvGetDevmodeEx(s, QSVL_DEVMODE_MERGE, out.data(), foreign.data()), static_cast<LONG>(QSVL_DEVMODE_SIZE));
    EXPECT_FALSE(holds(out, "2468"));
    // No file of the machine root holds the program's secrets.
    for (const char* secret : {"5813", "2468"})
        for (const std::string& file : RootFilesHolding(RootPath(), secret)) ADD_FAILURE() << file << ": " << secret;
}

TEST_F(DevmodeExportTest, InstallPresetsWithoutDefaultSettingsFileLeaveTheListAlone) {
    const DWORD s = OpenSession("Presets");
    SettingsContext* ctx = ApiSessionContext(s);
    ASSERT_NE(ctx, nullptr);
    const std::u16string ini = CfgGetIniPath(ctx);
    const std::u16string section = StoGetPrinterSection(ctx);
    WritePrivateProfileStringW(section.c_str(), u"Count", u"2", ini.c_str());
    WritePrivateProfileStringW(section.c_str(), u"PresetList0", u"C:\\_qsvl\\a.vst", ini.c_str());
    WritePrivateProfileStringW(section.c_str(), u"PresetList1", u"C:\\_qsvl\\b.vsr", ini.c_str());
    WritePrivateProfileStringW(section.c_str(), u"PresetList1Name", u"Second", ini.c_str());
    EXPECT_EQ(QSVLDrvGetDevmode(s, QSVL_DEVMODE_CURRENT | QSVL_DEVMODE_INSTALL_PRESETS, nullptr),
              static_cast<LONG>(QSVL_DEVMODE_SIZE));
    EXPECT_EQ(StoReadPresetCount(ctx), 2);
    WCHAR text[64] = {};
    GetPrivateProfileStringW(section.c_str(), u"PresetList1Name", u"", text, 64, ini.c_str());
    EXPECT_EQ(std::u16string(text), u"Second");
    EXPECT_EQ(ApiApplyInstallPresets(ctx), 0);
}

// Mode 2 records in the rebuilt device mode whether the session runs on a terminal server
// and whether its caller is an administrator, as the machine says now (on NT 5.1 the system
// itself answers whether it is a terminal server).
TEST_F(DevmodeExportTest, StoredDevmodeRecordsTheTerminalServerAndTheCallersRights) {
    PlatSetOsVersion(5, 1, 2600);
    StoResetHostState();
    const DWORD s = OpenSession("Machine");
    SettingsContext* ctx = ApiSessionContext(s);
    ASSERT_NE(ctx, nullptr);
    struct Case {
        bool terminalServer, administrator;
    } cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "terminal server " << c.terminalServer << ", administrator " << c.administrator);
        PlatSetTerminalServer(c.terminalServer);
        PlatSetAdministrator(c.administrator);
        // The session's own bytes say the opposite before the export.
        CfgWriteTse(ctx, c.terminalServer ? 0 : 1);
        CfgWriteAdmin(ctx, c.administrator ? 0 : 1);
        std::vector<BYTE> devmode = Export(s, QSVL_DEVMODE_STORED);
        EXPECT_EQ(CfgGetTse(ctx), c.terminalServer ? 1 : 0);
        EXPECT_EQ(CfgGetAdmin(ctx), c.administrator ? 1 : 0);
        EXPECT_EQ(CfgDevmodeGetAdmin(devmode.data()), c.administrator ? 1 : 0);
    }
    // The rights are those of the caller's token, also for a context that a set-up created
    // without the rights test (the device mode's creation counts such a context as an
    // administrator).
    PlatSetAdministrator(false);
    ctx->work->testAdminRights = 0;
    Export(s, QSVL_DEVMODE_STORED);
    EXPECT_EQ(CfgGetAdmin(ctx), 0);
    ctx->work->testAdminRights = 1;
}

// Mode 8 resets the margin settings of a caller's device mode whose margin switch is off,
// and keeps them while it is on.
TEST_F(DevmodeExportTest, MergedDevmodeWithTheMarginSwitchOffLosesItsMargins) {
    const DWORD s = OpenSession("Margins");
    SettingsContext* ctx = ApiSessionContext(s);
    ASSERT_NE(ctx, nullptr);
    const WORD margins[] = {Item::zdmShiftMarginX, Item::zdmShiftMarginY, Item::zdmMarginOdd, Item::zdmMarginEven,
                            Item::zdmCreepMarginInside, Item::zdmCreepMarginOutside};
    for (const ULONG_PTR marginSwitch : {ULONG_PTR{0}, ULONG_PTR{1}}) {
        SCOPED_TRACE(testing::Message() << "margin switch " << marginSwitch);
        CfgSetItemValue(ctx, Item::zdmFuncSelectMargin, marginSwitch);
        for (WORD m : margins) CfgSetItemValue(ctx, m, 120);
        const std::vector<BYTE> caller(ctx->devmode, ctx->devmode + QSVL_DEVMODE_SIZE);
        for (WORD m : margins) CfgSetItemValue(ctx, m, 0);
        ASSERT_EQ(QSVLDrvGetDevmodeEx(s, QSVL_DEVMODE_MERGE, nullptr, caller.data()), static_cast<LONG>(QSVL_DEVMODE_SIZE));
        ASSERT_EQ(CfgGetItemValue(ctx, Item::zdmFuncSelectMargin), marginSwitch);
        for (WORD m : margins) EXPECT_EQ(CfgGetItemValue(ctx, m), marginSwitch != 0 ? 120u : 0u) << m;
    }
}

// The install-time presets keep or drop each entry of the printer's preset list by its
// file: a listed copy (vsr) whose default file (vsd) the default settings file lists follows
// that file's checks; a listed copy without one and an entry without extension stay; any
// other file stays only when the default-preset test lets it.
TEST_F(DevmodeExportTest, InstallPresetsDropTheEntriesTheirFilesRefuse) {
    // The copier's model with an alert on the preset list while scaling is on: a preset
    // file that turns scaling on fails the default-preset test.
    WriteModelIni(16);
    TestPrinter printer;
    printer.name = u"Filter";
    printer.driverName = u"QSVL Reference Driver";
    printer.dataFile = u"C:\\Models\\Filter.PPD";
    CreateDirectoryW(u"C:\\_qsvl", nullptr);
    const std::string model = ReferenceModelText("QSVLC4525.PPD") +
                              "\n*Judge Judge9001=ScaledPreset: QXD_IDC_BASIC_CHOICE_SCALE\n"
                              "*Alert Alert9001=ScaledPresetWarning: { ScaledPreset QXD_ScaleIllegalMessage MB_ICONSTOP "
                              "MB_OK AlertAtOnce NULL }\n"
                              "*Exclusive: { QXD_IDC_PRESET_ICONLIST NULL NULL NULL ScaledPresetWarning NULL NULL NULL }\n";
    HANDLE h = InstallPrinterWithModel(printer, model);
    ASSERT_NE(h, nullptr);
    ClosePrinter(h);
    const QsvlInitRequest request{0, kApiMaxLevel};
    QSVLDrvCheckAPIVer("Filter");
    ASSERT_EQ(QSVLDrvInit(1, &request), 1);
    const DWORD s = QSVLDrvEnable("Filter");
    ASSERT_NE(s, 0u);
    SettingsContext* ctx = ApiSessionContext(s);
    ASSERT_NE(ctx, nullptr);
    const std::u16string ini = CfgGetIniPath(ctx);
    const std::u16string section = StoGetPrinterSection(ctx);
    const std::u16string language = CfgCacheLanguageCode(ctx);
    const std::string lang(language.begin(), language.end());

    // Preset files: one that turns scaling on, one that does not.
    {
        ApiPrinterScope open(s, true);
        CfgSetItemValue(ctx, Item::zdmFuncSelectScale, 1);
        ASSERT_TRUE(StoSaveSettingsFile(open.handle(), u"C:\\_qsvl\\scaled.vst", SF_PRESET, ctx));
        CfgSetItemValue(ctx, Item::zdmFuncSelectScale, 0);
        ASSERT_TRUE(StoSaveSettingsFile(open.handle(), u"C:\\_qsvl\\plain.vst", SF_PRESET, ctx));
    }
    ASSERT_EQ(StoCheckDefaultPresetAllowed(u"C:\\_qsvl\\scaled.vst", ctx), FALSE);
    // Default files: the stamp-marked one turns the watermark on, which this printer's model
    // restricts; the other does not.
    ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl\\marked.vsd", "[" + lang + "]\r\nzdmFuncSelectWaterMark=1\r\n"));
    ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl\\clean.vsd", "[" + lang + "]\r\nzdmFuncSelectWaterMark=0\r\n"));
    CfgSetItemValue(ctx, Item::zdmFunc2SelectTintBlockUI, 1);
    ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl\\defaults.vsb", "[" + lang + "]\r\nNumDeficonfiles=2\r\n" +
                                                             "Deficonfiles1=C:\\_qsvl\\marked.vsd\r\n" +
                                                             "Deficonfiles2=C:\\_qsvl\\clean.vsd\r\n"));
    WritePrivateProfileStringW(section.c_str(), u"DefaultVst", u"C:\\_qsvl\\defaults.vsb", ini.c_str());

    struct Entry {
        std::u16string file;
        std::u16string name;
        bool kept;
    };
    // The list as given, and the same list lengthened past 16 entries with more plain ones:
    // every length is filtered.
    for (size_t extra : {size_t{0}, size_t{11}}) {
        SCOPED_TRACE(extra);
        std::vector<Entry> entries = {
            {u"C:\\_qsvl\\marked.vsr", u"Marked copy", false},  // its default file fails the watermark check
            {u"C:\\_qsvl\\clean.vsr", u"Clean copy", true},     // its default file passes
            {u"C:\\_qsvl\\alone.vsr", u"Lone copy", true},      // no default file of its name
            {u"Factory", u"Factory", true},                      // no extension
            {u"C:\\_qsvl\\plain.vst", u"Plain", true},
        };
        for (size_t k = 0; k < extra; ++k) {
            const std::string digits = std::to_string(k + 1);
            entries.push_back({u"C:\\_qsvl\\plain.vst", u"Plain " + std::u16string(digits.begin(), digits.end()), true});
        }
        entries.push_back({u"C:\\_qsvl\\scaled.vst", u"Scaled", false});  // fails the default-preset test
        WCHAR key[64];
        for (size_t i = 0; i < entries.size(); ++i) {
            StoFormatPresetKey(key, static_cast<LONG>(i), 0);
            WritePrivateProfileStringW(section.c_str(), key, entries[i].file.c_str(), ini.c_str());
            StoFormatPresetKey(key, static_cast<LONG>(i), 1);
            WritePrivateProfileStringW(section.c_str(), key, entries[i].name.c_str(), ini.c_str());
        }
        const std::string digits = std::to_string(entries.size());
        WritePrivateProfileStringW(section.c_str(), u"Count", std::u16string(digits.begin(), digits.end()).c_str(),
                                   ini.c_str());

        EXPECT_EQ(QSVLDrvGetDevmode(s, QSVL_DEVMODE_CURRENT | QSVL_DEVMODE_INSTALL_PRESETS, nullptr),
                  static_cast<LONG>(QSVL_DEVMODE_SIZE));
        // The kept entries come first, in their old order, with their names; what the import
        // of the default files adds follows them.
        std::vector<std::u16string> kept;
        for (const Entry& e : entries)
            if (e.kept) kept.push_back(e.name);
        ASSERT_GE(StoReadPresetCount(ctx), static_cast<LONG>(kept.size()));
        for (size_t i = 0; i < kept.size(); ++i) {
            StoFormatPresetKey(key, static_cast<LONG>(i), 1);
            WCHAR text[64] = {};
            GetPrivateProfileStringW(section.c_str(), key, u"", text, 64, ini.c_str());
            EXPECT_EQ(std::u16string(text), kept[i]) << i;
        }
        for (LONG i = 0; i < StoReadPresetCount(ctx); ++i) {
            StoFormatPresetKey(key, i, 0);
            WCHAR file[MAX_PATH] = {};
            GetPrivateProfileStringW(section.c_str(), key, u"", file, MAX_PATH, ini.c_str());
            for (const Entry& e : entries)
                if (!e.kept) EXPECT_NE(std::u16string(file), e.file) << i;
        }
    }
}

}  // namespace
