// Device-mode conversion (DrvConvertDevMode): the size check of each mode, the sized copy,
// the environment-byte accessors, the defaults step, the driver default with and without
// the set-up, and the upgrade set-up after a conversion.
#include <gtest/gtest.h>

#include <platform/spooler_driver.h>
#include <platform/winddiui.h>

#include <cstring>
#include <utility>
#include <vector>

#include "entry/convert_devmode.h"
#include "entry/convert_environment.h"
#include "entry/convert_exports.h"
#include "entry/ui_messages.h"
#include "entry/ui_context.h"
#include "setup/settings_folders.h"
#include "setup/setup.h"
#include "qsvl/settings.h"
#include "session/devmode_create.h"
#include "session/devmode_merge.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "table_ids.h"
#include "ui_fixture.h"
#include "ui_printer_fixture.h"

namespace {

constexpr char16_t kCopier[] = u"Office Copier";
constexpr char16_t kConnection[] = u"\\\\PrintServer\\Shared Copier";
constexpr BYTE kGuard = 0xA5;

DEVMODEW* Dm(std::vector<BYTE>& bytes) { return reinterpret_cast<DEVMODEW*>(bytes.data()); }

// An output buffer of `bytes` bytes plus guard bytes, its header saying public and private sizes.
std::vector<BYTE> Output(size_t bytes, WORD dmSize, WORD extra) {
    std::vector<BYTE> out(bytes + 64, kGuard);
    std::memset(out.data(), 0, bytes);
    auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
    dm->dmSpecVersion = DM_SPECVERSION;
    dm->dmDriverVersion = 0x400;
    dm->dmSize = dmSize;
    dm->dmDriverExtra = extra;
    return out;
}

bool GuardIntact(const std::vector<BYTE>& out, size_t from) {
    for (size_t i = from; i < out.size(); ++i)
        if (out[i] != kGuard) return false;
    return true;
}

class ConvertTest : public UiEntryPrinterTest {
protected:
    void SetUp() override {
        UiEntryPrinterTest::SetUp();
        Install(kCopier);
        input_ = ContextDevmode(kCopier);
        ASSERT_EQ(input_.size(), kDevmodeSize);
    }
    // The path of the copier's driver INI, or an empty text.
    static std::u16string DriverIni() {
        HANDLE h = Open(kCopier);
        WCHAR ini[MAX_PATH] = {};
        const bool built = UiGetDriverIniPath(ini, 0, 0, h);
        ClosePrinter(h);
        return built ? std::u16string(ini) : std::u16string();
    }
    std::vector<BYTE> input_;
};

TEST_F(ConvertTest, SizeCheckAnswersEachModeSizeAndOutputAsDocumented) {
    struct Case {
        const char* what;
        DWORD mode;
        LONG size;
        bool output;
        LONG answer;
        LONG sizeOut;
        DWORD error;
    };
    const Case cases[] = {
        {"default, one byte short", CDM_DRIVER_DEFAULT, 1235, true, kConvertFailed, 1236, ERROR_INSUFFICIENT_BUFFER},
        {"default, no output", CDM_DRIVER_DEFAULT, 1236, false, kConvertFailed, 1236, ERROR_INSUFFICIENT_BUFFER},
        {"default, fits", CDM_DRIVER_DEFAULT, 1236, true, kConvertContinue, 1236, 0},
        {"351, one byte short", CDM_CONVERT351, 1203, true, kConvertFailed, 1204, ERROR_INSUFFICIENT_BUFFER},
        {"351, no output", CDM_CONVERT351, 5000, false, kConvertFailed, 1204, ERROR_INSUFFICIENT_BUFFER},
        {"351, fits", CDM_CONVERT351, 1204, true, kConvertDone, 1204, 0},
        {"convert, output larger than the size", CDM_CONVERT, 1235, true, kConvertFailed, 1235, ERROR_INVALID_PARAMETER},
        {"convert, no output", CDM_CONVERT, 1236, false, kConvertFailed, 1236, ERROR_INVALID_PARAMETER},
        {"convert, fits", CDM_CONVERT, 1236, true, kConvertDone, 1236, 0},
        {"convert, room to spare", CDM_CONVERT, 4000, true, kConvertDone, 1236, 0},
        {"another mode", 8, 10, false, kConvertContinue, 10, 0},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> out = c.mode == CDM_CONVERT351 ? Output(1204, 0, 0) : Output(1236, 220, 1016);
        LONG size = c.size;
        SetLastError(0);
        const LONG answer = UiConvertSizeCheck(nullptr, Dm(input_), c.output ? Dm(out) : nullptr, &size, c.mode);
        EXPECT_EQ(answer, c.answer) << c.what;
        EXPECT_EQ(size, c.sizeOut) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        EXPECT_TRUE(GuardIntact(out, c.mode == CDM_CONVERT351 ? 1204 : 1236)) << c.what;
    }
    SetLastError(0);
    EXPECT_EQ(UiConvertSizeCheck(nullptr, Dm(input_), nullptr, nullptr, CDM_CONVERT), kConvertFailed);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(ConvertTest, Convert351WritesTheOldPublicFormAndItsPrivatePartBehindIt) {
    std::vector<BYTE> out = Output(1204, 0, 0);
    LONG size = 1204;
    ASSERT_EQ(UiConvertSizeCheck(nullptr, Dm(input_), Dm(out), &size, CDM_CONVERT351), kConvertDone);
    EXPECT_EQ(size, 1204);
    EXPECT_EQ(Dm(out)->dmSize, 188);
    EXPECT_EQ(Dm(out)->dmSpecVersion, 0x320);
    EXPECT_EQ(Dm(out)->dmDriverVersion, 0x350);
    EXPECT_EQ(Dm(out)->dmDriverExtra, 1016);
    EXPECT_EQ(Dm(out)->dmPaperSize, Dm(input_)->dmPaperSize);
    // The private part starts right after the 188 public bytes.
    EXPECT_EQ(std::memcmp(out.data() + 188, input_.data() + 220, 16), 0);
    EXPECT_TRUE(GuardIntact(out, 1204));
}

TEST_F(ConvertTest, ConvertIntoSmallerSizesStopsAtTheOutputsOwnSizes) {
    // An output of the 212-byte public form with a short private part.
    std::vector<BYTE> out = Output(212 + 600, 212, 600);
    LONG size = 212 + 600;
    ASSERT_EQ(UiConvertSizeCheck(nullptr, Dm(input_), Dm(out), &size, CDM_CONVERT), kConvertDone);
    EXPECT_EQ(size, 812);
    EXPECT_EQ(Dm(out)->dmSize, 212);
    EXPECT_EQ(Dm(out)->dmDriverExtra, 600);
    EXPECT_TRUE(GuardIntact(out, 812));
}

TEST_F(ConvertTest, SizedCopyTakesTheSmallerSizesOfTemplateAndSource) {
    std::vector<BYTE> templ = Output(212 + 1016, 212, 1016);
    Dm(templ)->dmSpecVersion = 0x400;
    std::vector<BYTE> out(kDevmodeSize + 64, kGuard);
    ASSERT_EQ(UiConvertDevmodeSized(input_.data(), templ.data(), out.data()), 1);
    EXPECT_EQ(Dm(out)->dmSize, 212);
    EXPECT_EQ(Dm(out)->dmSpecVersion, 0x400);
    EXPECT_EQ(Dm(out)->dmDriverExtra, 1016);
    EXPECT_EQ(Dm(out)->dmCopies, Dm(input_)->dmCopies);
    EXPECT_EQ(std::memcmp(out.data() + 212, input_.data() + 220, 64), 0);
    EXPECT_EQ(out[212 + 1016], kGuard);

    // A template as large as the source: the source's sizes; no template: the whole source.
    std::vector<BYTE> whole(kDevmodeSize + 64, kGuard);
    ASSERT_EQ(UiConvertDevmodeSized(input_.data(), nullptr, whole.data()), 1);
    EXPECT_EQ(std::memcmp(whole.data(), input_.data(), kDevmodeSize), 0);
    EXPECT_TRUE(GuardIntact(whole, kDevmodeSize));
    EXPECT_EQ(UiConvertDevmodeSized(input_.data(), templ.data(), nullptr), -1);
}

TEST_F(ConvertTest, EnvironmentFieldsFollowTheirTableAndRefuseOperationsTheyLack) {
    // Every row lies where the ItemTable puts its setting.
    const UiEnvFieldRow* rows = UiGetEnvFieldTable();
    const ItemTable* items = CfgGetTemplateItemTable();
    for (DWORD i = 0; i < kUiEnvFieldCount; ++i) {
        const ItemDescriptor* d = nullptr;
        for (SHORT r = 0; r < items->count; ++r)
            if (items->rows[r].id == rows[i].itemId) d = &items->rows[r];
        ASSERT_NE(d, nullptr) << rows[i].itemId;
        EXPECT_EQ(d->offset, rows[i].offset) << rows[i].itemId;
        if (i < 18) EXPECT_EQ(rows[i].offset, 1218 + i);
    }
    HANDLE h = Open(kCopier);
    SettingsContext* ctx = CfgCreateContextEx(h, h, nullptr, 0, 0, 0, nullptr);
    ASSERT_NE(ctx, nullptr);
    // zdmPLInstalled has no context read; zdmCallSrc has them all.
    ASSERT_TRUE(UiEnvSet(ctx, UiEnvField::PLInstalled, 1));
    EXPECT_EQ(ctx->devmode[1218], 1);
    EXPECT_EQ(UiEnvRead(ctx, UiEnvField::PLInstalled), 0u);
    ASSERT_TRUE(UiEnvWrite(ctx, UiEnvField::CallSrc, 0x301));
    EXPECT_EQ(UiEnvRead(ctx, UiEnvField::CallSrc), 1u);  // the low byte
    // zdmOSKind sets 1 and 2 only; zdmTSE and zdmAdmin have no set.
    EXPECT_TRUE(UiEnvSet(ctx, UiEnvField::OSKind, 2));
    EXPECT_FALSE(UiEnvSet(ctx, UiEnvField::OSKind, 0));
    EXPECT_EQ(UiEnvRead(ctx, UiEnvField::OSKind), 2u);
    EXPECT_FALSE(UiEnvSet(ctx, UiEnvField::TSE, 1));
    EXPECT_FALSE(UiEnvWrite(ctx, UiEnvField::FrontFunc, 1));
    // In a given device mode: the zdmHidden2Func writer clears the high half of the word.
    std::vector<BYTE> dm(ctx->devmode, ctx->devmode + kDevmodeSize);
    dm[896 + 3] = 0x7F;
    ASSERT_TRUE(UiDevmodeEnvSet(dm.data(), UiEnvField::Hidden2Func, 0x12345678));
    EXPECT_EQ(UiDevmodeEnvGet(dm.data(), UiEnvField::Hidden2Func), 0x5678u);
    ASSERT_TRUE(UiDevmodeEnvSet(dm.data(), UiEnvField::FrontFunc, 0x01020304));
    EXPECT_EQ(dm[852], 0x04);
    EXPECT_EQ(dm[855], 0x01);
    EXPECT_FALSE(UiDevmodeEnvSet(dm.data(), UiEnvField::PresentUIMode, 1));
    // A device mode whose own sizes stop before the field is not touched.
    reinterpret_cast<DEVMODEW*>(dm.data())->dmDriverExtra = 100;
    EXPECT_FALSE(UiDevmodeEnvSet(dm.data(), UiEnvField::TSE, 1));
    EXPECT_EQ(UiDevmodeEnvGet(dm.data(), UiEnvField::CallSrc), 0u);
    CfgReleaseContext(ctx, kReleaseDestroy);
    ClosePrinter(h);
}

TEST_F(ConvertTest, DefaultsStepResetsLockedSettingsThatTheCoresDefaultsKeep) {
    HANDLE h = Open(kCopier);
    SettingsContext* ctx = CfgCreateContextEx(h, h, nullptr, 0, 0, 0, nullptr);
    ASSERT_NE(ctx, nullptr);
    UiLoadDefaultValues(ctx);
    const ULONG_PTR modelColor = CfgGetItemValue(ctx, Item::dmColor);
    const ULONG_PTR other = modelColor == DMCOLOR_COLOR ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
    auto lockColorAndChange = [&] {
        CfgSetItemValue(ctx, Item::zdmLock001InfoBitColor, 1);
        CfgSetItemValue(ctx, Item::dmColor, other);
    };
    lockColorAndChange();
    CfgLoadModelDefaults(ctx);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::dmColor), other) << "the core keeps a locked colour";
    lockColorAndChange();
    UiLoadDefaultValues(ctx);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::dmColor), modelColor);
    CfgReleaseContext(ctx, kReleaseDestroy);
    ClosePrinter(h);
}

// A printer whose printer data names a German help file while its driver's own file names no
// language, with both companions installed: the user interface's reset takes the language of
// the driver file and tests the companions, the settings core's own takes the help file's
// language and clears them. Every context of this driver resets with the user interface's, the
// one its creation builds a device mode with included.
TEST_F(ConvertTest, ContextsOfTheDriverResetWithTheUserInterfacesReset) {
    constexpr char16_t kFresh[] = u"Fresh Copier";
    Install(kFresh);
    HANDLE h = Open(kFresh);
    const std::u16string help = u"QXRESGM.HLP";
    ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"HelpFileName"), REG_SZ,
                              reinterpret_cast<BYTE*>(const_cast<char16_t*>(help.c_str())),
                              static_cast<DWORD>((help.size() + 1) * sizeof(WCHAR))),
              static_cast<DWORD>(ERROR_SUCCESS));
    for (auto [key, value] : {std::pair{u"Software\\MELVO\\ToolMix\\JobBinder", u"INSTALL_COUNT"},
                              std::pair{u"Software\\MELVO\\ToolMix\\Preview", u"VERSION"}}) {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr),
                  static_cast<LONG>(ERROR_SUCCESS));
        const DWORD one = 1;
        RegSetValueExW(k, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
        RegCloseKey(k);
    }

    SettingsContext* ctx = UiCreateContext(h, h, nullptr, 0, kUiKindEntry);
    ASSERT_NE(ctx, nullptr);
    ASSERT_NE(ctx->devmode, nullptr);
    const WORD uiLanguage = UiGetDriverFileLanguage(ctx);
    const DWORD helpLanguage = CfgGetHelpLanguageId(ctx);
    ASSERT_NE(uiLanguage, helpLanguage) << "the two sources must differ for the test to tell them apart";
    struct Case {
        const char* what;
        bool coreReset;
        ULONG_PTR language;
        ULONG_PTR companions;
    };
    const Case cases[] = {
        {"the device mode the context was created with", false, uiLanguage, 1},
        {"a reset of the driver's context", false, uiLanguage, 1},
        {"the settings core's own reset", true, helpLanguage, 0},
    };
    const ULONG_PTR modelColor = CfgGetItemValue(ctx, Item::dmColor);
    const ULONG_PTR other = modelColor == DMCOLOR_COLOR ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases[0]) {
            // The colour is locked on another value than the model's: every reset keeps it.
            CfgSetItemValue(ctx, Item::zdmLock001InfoBitColor, 1);
            CfgSetItemValue(ctx, Item::dmColor, other);
            CfgSetItemValue(ctx, Item::zdmLanguageID, 0);
            if (c.coreReset) ctx->work->resetDefaults = nullptr;
            CfgResetToDefaults(ctx);
            EXPECT_EQ(CfgGetItemValue(ctx, Item::dmColor), other) << "a locked setting survives the reset";
        }
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmLanguageID), c.language);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmDspLanguageID), c.language);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmJBInstalled), c.companions);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmPLInstalled), c.companions);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmCallSrc), 1u);
    }
    CfgReleaseContext(ctx, kReleaseDestroy);
    ClosePrinter(h);
}

TEST_F(ConvertTest, ConnectionDefaultIsBuiltFromTheModelWithoutASetup) {
    Install(kConnection, "QSVLC4525.PPD", u"\\\\PrintServer");
    std::vector<BYTE> out = Output(1236, 0, 0);
    LONG size = 1236;
    std::u16string name = kConnection;
    SetLastError(0);
    ASSERT_TRUE(UiConvertDevModeWork(name.data(), nullptr, Dm(out), &size, CDM_DRIVER_DEFAULT));
    EXPECT_EQ(size, 1236);
    EXPECT_EQ(Dm(out)->dmSize, 220);
    EXPECT_EQ(Dm(out)->dmDriverExtra, 1016);
    EXPECT_EQ(UiDevmodeEnvGet(out.data(), UiEnvField::ServerClientMode), 1u);
    EXPECT_EQ(UiDevmodeEnvGet(out.data(), UiEnvField::CallSrc), 1u);
    EXPECT_EQ(UiDevmodeEnvGet(out.data(), UiEnvField::BatchInst), 1u);
    EXPECT_EQ(UiDevmodeEnvGet(out.data(), UiEnvField::OSKind), 2u);
    EXPECT_TRUE(GuardIntact(out, 1236));
    EXPECT_FALSE(UiIsSetupRunning());
}

TEST_F(ConvertTest, BatchInstalledPrinterDefaultNeedsNoSetupAndAnyOtherRunsIt) {
    std::u16string name = kCopier;
    std::vector<BYTE> out = Output(1236, 0, 0);
    LONG size = 1236;
    // A local printer that was never set up: the installation set-up runs and hands its
    // device mode back (the driver file names show that it ran).
    ASSERT_TRUE(UiConvertDevModeWork(name.data(), nullptr, Dm(out), &size, CDM_DRIVER_DEFAULT));
    EXPECT_EQ(Dm(out)->dmSize, 220);
    EXPECT_EQ(Dm(out)->dmDriverExtra, 1016);
    EXPECT_EQ(UiDevmodeEnvGet(out.data(), UiEnvField::CallSrc), 1u);
    EXPECT_EQ(UiDevmodeEnvGet(out.data(), UiEnvField::OSKind), 2u);
    EXPECT_TRUE(GuardIntact(out, 1236));
    EXPECT_FALSE(UiIsSetupRunning());
    HANDLE h = Open(kCopier);
    DWORD type = 0, needed = 0;
    BYTE data[64] = {};
    EXPECT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"SPLUserModePrinterDriver"), &type, data, sizeof data, &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    ClosePrinter(h);
    // Batch-installed with a stored device mode: the defaults without set-up.
    Install(u"Batch Copier", "QSVLM4020.PPD", u"", input_);
    SetPrinterDword(u"Batch Copier", u"BatchInstallDone", 1);
    std::u16string batch = u"Batch Copier";
    ASSERT_TRUE(UiConvertDevModeWork(batch.data(), nullptr, Dm(out), &size, CDM_DRIVER_DEFAULT));
    EXPECT_EQ(Dm(out)->dmSize, 220);
    EXPECT_EQ(UiDevmodeEnvGet(out.data(), UiEnvField::ServerClientMode), 0u);
    h = Open(u"Batch Copier");
    EXPECT_NE(GetPrinterDataW(h, const_cast<LPWSTR>(u"SPLUserModePrinterDriver"), &type, data, sizeof data, &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    ClosePrinter(h);
}

TEST_F(ConvertTest, ADriverDefaultWhoseSetUpFailsIsRefused) {
    UiDeleteTree(u"C:\\_qsvl");
    ASSERT_TRUE(RemoveDirectoryW(u"C:\\_qsvl"));
    ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl", "not a folder"));
    std::u16string name = kCopier;
    std::vector<BYTE> out = Output(1236, 0, 0);
    LONG size = 1236;
    EXPECT_FALSE(UiConvertDevModeWork(name.data(), nullptr, Dm(out), &size, CDM_DRIVER_DEFAULT));
    EXPECT_FALSE(UiIsSetupRunning());
}

TEST_F(ConvertTest, ConvertWithoutADriverIniOnlyConvertsAndWithOneRunsTheUpgradeSetUp) {
    std::u16string name = kCopier;
    HANDLE h = Open(kCopier);
    WCHAR ini[MAX_PATH] = {};
    ASSERT_TRUE(UiGetDriverIniPath(ini, 0, 0, h));
    ClosePrinter(h);
    DeleteFileW(ini);
    ASSERT_EQ(GetFileAttributesW(ini), INVALID_FILE_ATTRIBUTES);
    std::vector<BYTE> out = Output(1236, 220, 1016);
    LONG size = 1236;
    ASSERT_TRUE(UiConvertDevModeWork(name.data(), Dm(input_), Dm(out), &size, CDM_CONVERT));
    EXPECT_EQ(std::memcmp(out.data() + 220, input_.data() + 220, 200), 0);
    EXPECT_EQ(GetFileAttributesW(ini), INVALID_FILE_ATTRIBUTES);
    // With the printer's driver INI in place the upgrade set-up runs after the conversion:
    // a device mode of the current version moves the settings over (record kind 2 on a
    // terminal server).
    UseTerminalServer(true);
    h = Open(kCopier);
    ASSERT_TRUE(UiGetDriverIniPath(ini, 0, 0, h));
    ClosePrinter(h);
    ASSERT_TRUE(WriteRootFile(ini, "[x]\r\n"));
    std::vector<BYTE> again = Output(1236, 220, 1016);
    ASSERT_TRUE(UiConvertDevModeWork(name.data(), Dm(input_), Dm(again), &size, CDM_CONVERT));
    EXPECT_EQ(std::memcmp(again.data() + 220, input_.data() + 220, 200), 0);
    WCHAR kind[8] = {};
    GetPrivateProfileStringW(kCopier, u"DrvInstType", u"", kind, 8, ini);
    EXPECT_EQ(std::u16string(kind), u"2");
    EXPECT_FALSE(UiIsSetupRunning());
}

// A device mode of an older minor private version is converted by the upgrade set-up: the
// model's conversion rule runs on its settings (the reference copier resets the output tray and
// the media type) and the output carries the current private version.
TEST_F(ConvertTest, AConvertibleVersionIsUpgradedThroughTheModelsRule) {
    std::u16string name = kCopier;
    const std::u16string ini = DriverIni();
    ASSERT_FALSE(ini.empty());
    ASSERT_NE(GetFileAttributesW(ini.c_str()), INVALID_FILE_ATTRIBUTES) << "the printer's driver INI is in place";
    constexpr size_t kVersionAt = 220 + 137;
    const DWORD current = static_cast<DWORD>(input_[kVersionAt]) | static_cast<DWORD>(input_[kVersionAt + 1]) << 8;
    ASSERT_GT(current % 100, 0u) << "the model's version has a minor part to go back from";

    // The person's device mode of the older version, printing on thick paper.
    HANDLE h = Open(kCopier);
    SettingsContext* ctx = CfgCreateContextEx(h, h, nullptr, 0, 0, 0, nullptr);
    ASSERT_NE(ctx, nullptr);
    const ValueNameRow* media = CfgFindValueNameByName("QXD_IDC_PRESET_CHOICE_MEDIATYPE");
    ASSERT_NE(media, nullptr);
    ItemDescriptor* mediaItem = CfgFindItemByKey(ctx, media->key);
    ASSERT_NE(mediaItem, nullptr);
    const ULONG_PTR plain = CfgGetItemDecoded(ctx, mediaItem->id);
    CfgSetItemEncoded(ctx, mediaItem->id, Resource::IDS_MEDIATYPE_THICK);
    ASSERT_NE(CfgGetItemDecoded(ctx, mediaItem->id), plain);
    std::vector<BYTE> older(ctx->devmode, ctx->devmode + kDevmodeSize);
    const DWORD previous = current - 1;
    for (int i = 0; i < 4; ++i) older[kVersionAt + i] = static_cast<BYTE>(previous >> (8 * i));
    ASSERT_EQ(CfgCheckDevmodeVersion(older.data()), 1);

    std::vector<BYTE> out = Output(1236, 220, 1016);
    LONG size = 1236;
    ASSERT_TRUE(UiConvertDevModeWork(name.data(), Dm(older), Dm(out), &size, CDM_CONVERT));
    EXPECT_EQ(CfgCheckDevmodeVersion(out.data()), 0) << "the output carries the current version";
    std::memcpy(ctx->devmode, out.data(), kDevmodeSize);
    EXPECT_EQ(CfgGetItemDecoded(ctx, mediaItem->id), plain) << "the rule put the media type back";
    CfgReleaseContext(ctx, kReleaseDestroy);
    ClosePrinter(h);
}

TEST_F(ConvertTest, ExportForwardsToTheWorker) {
    std::u16string name = kCopier;
    LONG size = 10;
    SetLastError(0);
    EXPECT_FALSE(DrvConvertDevMode(name.data(), nullptr, nullptr, &size, CDM_DRIVER_DEFAULT));
    EXPECT_EQ(size, 1236);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

}  // namespace
