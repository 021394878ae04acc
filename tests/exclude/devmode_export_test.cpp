// The device-mode export as an outside program calls it: the mode flags and their errors,
// the modes' sources (model defaults, current settings, the caller's device mode), the
// caller's copy without secrets, and the install-time presets left alone without a
// default settings file.
#include <gtest/gtest.h>

#include <platform/ini.h>
#include <platform/windows.h>

#include <algorithm>
#include <cstring>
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
