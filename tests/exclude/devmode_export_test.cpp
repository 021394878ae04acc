// The device-mode export as an outside program calls it: the mode flags and their errors,
// the modes' sources (model defaults, current settings, the caller's device mode), the
// caller's copy without secrets, and the install-time presets left alone without a
// default settings file.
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

}  // namespace
