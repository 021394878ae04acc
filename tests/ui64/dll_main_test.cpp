// DllMain of the user-interface driver and the shell-process test.
#include <gtest/gtest.h>

#include <platform/control.h>

#include <string>

#include "entry/ui_entries.h"
#include "machine_root.h"
#include "qsvl/session.h"

namespace {

class UiDllMainTest : public MachineRootTest {};

TEST_F(UiDllMainTest, ThreadReasonsChangeNothingAndDetachDestroysEveryParkedContext) {
    auto* self = reinterpret_cast<HINSTANCE>(0x5678);
    ASSERT_TRUE(DllMain(self, DLL_PROCESS_ATTACH, nullptr));
    EXPECT_EQ(UiGetModuleHandle(), self);
    // Parked in both caches, one of them brand new: detach destroys them whatever their age.
    SettingsContext* general = CfgCreateContextEx(nullptr, nullptr, nullptr, 4, 0x100000, 0, nullptr);
    SettingsContext* caps = CfgCreateContextEx(nullptr, nullptr, nullptr, 4, 0x100000, 0, nullptr);
    ASSERT_NE(general, nullptr);
    ASSERT_NE(caps, nullptr);
    CfgReleaseContext(general, kReleaseToCache);
    CfgReleaseContext(caps, kReleaseToCapabilitiesCache);
    EXPECT_TRUE(DllMain(self, DLL_THREAD_ATTACH, nullptr));
    EXPECT_TRUE(DllMain(self, DLL_THREAD_DETACH, nullptr));
    EXPECT_EQ(UiGetModuleHandle(), self);
    EXPECT_TRUE(DllMain(self, DLL_PROCESS_DETACH, nullptr));
    // A new attach starts with empty caches (and the leak checker sees nothing left).
    ASSERT_TRUE(DllMain(self, DLL_PROCESS_ATTACH, nullptr));
    EXPECT_EQ(CfgExpireContexts(TRUE), 0);
    EXPECT_TRUE(DllMain(self, DLL_PROCESS_DETACH, nullptr));
}

TEST_F(UiDllMainTest, ShellProcessIsRecognisedInTheWindowsFolderOnlyWithoutRegardToCase) {
    struct Case {
        std::u16string image;
        BOOL shell;
    };
    const std::u16string longFolder = u"C:\\" + std::u16string(250, u'd') + u"\\explorer.exe";
    const Case cases[] = {
        {u"C:\\Windows\\explorer.exe", TRUE},
        {u"c:\\WINDOWS\\EXPLORER.EXE", TRUE},
        {u"C:\\Program Files\\explorer.exe", FALSE},
        {u"C:\\Windows\\System32\\explorer.exe", FALSE},
        {u"C:\\Windows\\notepad.exe", FALSE},
        {longFolder, FALSE},
    };
    for (const Case& c : cases) {
        PlatSetProcessImagePath(c.image);
        EXPECT_EQ(UiIsExplorerProcess(), c.shell) << std::string(c.image.begin(), c.image.end());
    }
}

TEST_F(UiDllMainTest, PropertySheetExportsAnswerMissingArgumentsPlainly) {
    // No sheet record and no header, no printer: the sheets refuse; the document calls with
    // nothing to do answer the device-mode size; the printer properties without the sheet
    // library answer the result they start with, TRUE.
    EXPECT_EQ(DrvDocumentPropertySheets(nullptr, 0), -1);
    EXPECT_EQ(DrvDevicePropertySheets(nullptr, 0), -1);
    EXPECT_EQ(DrvDocumentProperties(nullptr, nullptr, nullptr, nullptr, nullptr, 0), 1236);
    EXPECT_EQ(DrvAdvancedDocumentProperties(nullptr, nullptr, nullptr, nullptr, nullptr), 1236);
    EXPECT_TRUE(PrinterProperties(nullptr, nullptr));
}

}  // namespace
