// Restrictions end to end on the colour copier: an administrator locks settings in the
// restriction dialog opened from a device page, accepts its question, and applies the device
// sheet; the locks then reach the printer data, the preset files and the locked stamp copies.
// A sheet cancelled after the dialog writes none of it.
#include <platform/prsht.h>

#include <string>
#include <vector>

#include "modules/restriction_module.h"
#include "paths_fixture.h"
#include "setup/preset_lists.h"
#include "sheet/dialog_launcher.h"

namespace {

class RestrictionPathsTest : public PathsTest {
protected:
    void SetUp() override {
        PathsTest::SetUp();
        ini_ = CfgGetIniPath(ctx_);
        section_ = CfgGetPrinterName(ctx_);
        // One preset whose file takes the lock keys.
        WritePrivateProfileStringW(section_.c_str(), u"PresetList0", kPresetFile, ini_.c_str());
        WritePrivateProfileStringW(section_.c_str(), u"PresetList0Name", u"Default", ini_.c_str());
        WritePrivateProfileStringW(section_.c_str(), u"Count", u"1", ini_.c_str());
        ASSERT_TRUE(UiSavePresetFileByKey(ctx_, u"PresetList0"));
    }

    // The device sheet's typesetting page in a sheet of its own; the first step opens the
    // restriction dialog from it as its button would, the steps after it run in that dialog
    // and then in the sheet again.
    INT_PTR RunDeviceSheet(std::vector<std::function<void(HWND)>> steps) {
        return RunSheetOfPage(Page::QXD_IDD_TTF, std::move(steps));
    }
    bool HasPrinterData(const char16_t* name, std::vector<BYTE>* value = nullptr) {
        std::u16string n(name);
        DWORD type = 0, needed = 0;
        GetPrinterDataW(printer_, n.data(), &type, nullptr, 0, &needed);
        if (needed == 0) return false;
        std::vector<BYTE> data(needed);
        if (GetPrinterDataW(printer_, n.data(), &type, data.data(), needed, &needed) != ERROR_SUCCESS) return false;
        if (value != nullptr) *value = data;
        return true;
    }
    // A key of the preset file's sections, empty when missing.
    static std::u16string PresetKey(const char16_t* section, const char16_t* key) {
        WCHAR text[256] = {};
        GetPrivateProfileStringW(section, key, u"", text, 256, kPresetFile);
        return text;
    }
    static std::vector<std::u16string> SectionsOf(const char16_t* file) {
        std::vector<WCHAR> names(8192, 0);
        GetPrivateProfileSectionNamesW(names.data(), static_cast<DWORD>(names.size()), file);
        std::vector<std::u16string> out;
        for (const WCHAR* p = names.data(); *p != 0; p += std::u16string(p).size() + 1) out.emplace_back(p);
        return out;
    }
    // The lock key of the paper source in any section of the preset file.
    bool PresetHasSourceLock() {
        for (const std::u16string& s : SectionsOf(kPresetFile))
            if (!PresetKey(s.c_str(), u"dmDefaultSourceLock").empty()) return true;
        return false;
    }

    // Opens the restriction dialog over the sheet's page, locks the paper source and the
    // driver defaults and accepts the dialog's question.
    std::function<void(HWND)> OpenRestrictionsFrom(int* dialogResult) {
        return [this, dialogResult](HWND sheet) {
            PlatScriptMessageBoxAnswers({IDOK});
            *dialogResult = UiShowDialog(ctx_, 0, Page::QXD_IDD_DIALOG_LIMITATION, PropSheet_GetCurrentPageHwnd(sheet));
        };
    }
    std::function<void(HWND)> LockSourceAndDefaults() {
        return [this](HWND dialog) {
            Click(dialog, Control::QXD_IDC_LIMITATION_CHOICE_SOURCETRAY);
            Click(dialog, Control::QXD_IDC_LIMITATION_CHOICE_DOCUMENT_DEFAULT);
            PlatClickWindow(GetDlgItem(dialog, IDOK));
        };
    }

    static constexpr const char16_t* kPresetFile = u"C:\\_qsvl\\default.vst";
    std::u16string ini_;
    std::u16string section_;
};

TEST_F(RestrictionPathsTest, AppliedDeviceSheetWritesTheLocksOfTheRestrictionDialog) {
    ASSERT_FALSE(PresetHasSourceLock());
    int dialog = 0;
    const INT_PTR result = RunDeviceSheet({
        OpenRestrictionsFrom(&dialog),
        LockSourceAndDefaults(),
        [](HWND sheet) { PropSheet_PressButton(sheet, PSBTN_OK); },
    });
    EXPECT_EQ(dialog, IDOK);
    ASSERT_EQ(ShownTexts().size(), 1u) << "the dialog asked before accepting";
    EXPECT_EQ(ShownTexts()[0], String(kUiMsgConfirmRestrictions));
    EXPECT_GT(result, 0);
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmLock000InfoBitTray), 1u);
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmLock000InfoBitDefault), 1u);

    std::vector<BYTE> tray;
    ASSERT_TRUE(HasPrinterData(u"LockTrayData", &tray)) << "the locked source is in the printer data";
    ASSERT_EQ(tray.size(), 4u);
    EXPECT_EQ(tray[0] | tray[1] << 8, static_cast<int>(CfgGetItemValue(ctx_, Item::dmDefaultSource)));
    EXPECT_TRUE(HasPrinterData(u"LockDefaultData")) << "the locked defaults are kept";
    EXPECT_TRUE(PresetHasSourceLock()) << "the preset file holds the source's lock key";
    EXPECT_EQ(ctx_->work->frame.lockDataChanged, 0u);
}

TEST_F(RestrictionPathsTest, CancelledDeviceSheetWritesNoLocks) {
    int dialog = 0;
    const INT_PTR result = RunDeviceSheet({
        OpenRestrictionsFrom(&dialog),
        LockSourceAndDefaults(),
        [](HWND sheet) { PropSheet_PressButton(sheet, PSBTN_CANCEL); },
    });
    EXPECT_EQ(dialog, IDOK);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(HasPrinterData(u"LockTrayData"));
    EXPECT_FALSE(HasPrinterData(u"LockDefaultData"));
    EXPECT_FALSE(PresetHasSourceLock());
}

}  // namespace
