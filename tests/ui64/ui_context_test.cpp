// The user interface's contexts and the helpers the UI frame shares.
#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/ini.h>
#include <platform/user.h>

#include <cstring>
#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "settings/font_lists.h"
#include "settings/item_access.h"
#include "setup/setup.h"
#include "ui_fixture.h"

namespace {

// Adds to the printer fixture a builder for the binary font lists that the device mode items refer
// to; FontList turns plain strings into a registered list and returns the reference to store in an
// item.
class UiContextTest : public UiPrinterTest {
protected:
    // A font list of 68-byte entries (name at byte 4) or of 128-byte substitution entries
    // (face, then substitute, 32 units each), registered for the device mode.
    static DWORD FontList(const std::vector<std::vector<std::u16string>>& entries, size_t entrySize) {
        auto* block = static_cast<BYTE*>(CfgAlloc(entries.size() * entrySize));
        for (size_t i = 0; i < entries.size(); ++i) {
            // A device font entry keeps its name behind 4 leading bytes, a substitution entry
            // starts with the face at once. Entry 1 therefore begins writing at 1 * 68 + 4 = 72 in
            // the first layout and at 1 * 128 + 0 = 128 in the second.
            size_t at = i * entrySize + (entrySize == kDeviceFontEntrySize ? 4 : 0);
            for (const std::u16string& text : entries[i]) {
                for (size_t c = 0; c < text.size(); ++c) {
                    // Each UTF-16 unit is stored low byte first, so 'A' (0x0041) becomes 41 00.
                    // Writing bytes keeps the layout independent of the block's alignment.
                    block[at + 2 * c] = static_cast<BYTE>(text[c] & 0xFF);
                    block[at + 2 * c + 1] = static_cast<BYTE>(text[c] >> 8);
                }
                // A text field is 64 bytes, which is 32 units. The substitute of entry 1 lands at
                // 128 + 64 = 192; a text longer than 32 units would run into the next field.
                at += 64;
            }
        }
        return CfgRegisterFontList(block, entries.size() * entrySize);
    }
};

TEST_F(UiContextTest, CreationKindsFlagsAndTheSetUpSwitch) {
    HANDLE printer = NewPrinter();
    SettingsContext* plain = Keep(UiCreateContext(printer, printer, nullptr, kCreateSkipAdminTest, kUiKindEntry));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->work->kind, kUiKindEntry);
    EXPECT_EQ(plain->work->creationFlags, static_cast<DWORD>(kCreateSkipAdminTest));
    {
        // The set-up counts as running only while this object lives. A context created inside the
        // block gets kKindCommonFolder added to the kind it asked for, and the check after the
        // block shows that the switch goes back.
        UiSetupRunningScope setup;
        SettingsContext* during = Keep(UiCreateContext(printer, printer, nullptr, 0, kUiKindEntry));
        ASSERT_NE(during, nullptr);
        EXPECT_EQ(during->work->kind, kUiKindEntry | kKindCommonFolder);
    }
    EXPECT_FALSE(UiIsSetupRunning());
    SettingsContext* sub = Keep(UiCreateContextSub(printer, printer, nullptr, kKindDocumentProperties, 6));
    ASSERT_NE(sub, nullptr);
    // The kind must come back exactly as passed, without kUiKindEntry or the common folder bit
    // added, and both printer handles must be kept.
    EXPECT_EQ(sub->work->kind, kKindDocumentProperties);
    EXPECT_EQ(sub->printer, printer);
    EXPECT_EQ(sub->printer2, printer);
}

TEST_F(UiContextTest, OpenModeZeroHandsAPendingBatchInstallationOverOnce) {
    HANDLE printer = NewPrinter();
    const std::u16string ini = u"C:\\Windows\\System32\\QSVL.ini";
    // The section carries the printer's name, and DrvInstSet=1 marks a batch installation that
    // waits to be handed over.
    ASSERT_TRUE(WriteRootFile(ini, "[UI Printer 0]\r\nDrvInstSet=1\r\n"));
    // Another open mode leaves the mark for an ordinary context.
    ASSERT_NE(Keep(UiCreateContext(printer, printer, nullptr, 1, kUiKindEntry)), nullptr);
    // The default of 7 tells a missing key from a stored value: 1 means the mark is untouched, 0
    // means it was handed over, and 7 would mean that the key is gone.
    EXPECT_EQ(GetPrivateProfileIntW(u"UI Printer 0", u"DrvInstSet", 7, ini.c_str()), 1u);
    ASSERT_NE(Keep(UiCreateContext(printer, printer, nullptr, 0, kUiKindEntry)), nullptr);
    EXPECT_EQ(GetPrivateProfileIntW(u"UI Printer 0", u"DrvInstSet", 7, ini.c_str()), 0u);
}

TEST_F(UiContextTest, ReleaseModeFourParksTheContextUntilExpiry) {
    HANDLE printer = NewPrinter();
    // The level 2 information is freed straight after the context is created, so the context has
    // to work without the caller's block from then on.
    auto* info = static_cast<PRINTER_INFO_2W*>(StoGetPrinterInfo(printer, 2));
    ASSERT_NE(info, nullptr);
    SettingsContext* caps = UiCreateContextWithInfo(printer, printer, nullptr, kKindCapabilities, info);
    CfgFreeBuffer(info);
    ASSERT_NE(caps, nullptr);
    // This release mode parks the context instead of destroying it, so the pointer stays
    // comparable with what the next request returns.
    UiReleaseContextMode(caps, kReleaseToCapabilitiesCache);
    // Asked again, the parked context is handed back as it was.
    SettingsContext* again = UiCreateContextWithInfo(printer, printer, nullptr, kKindCapabilities, nullptr);
    EXPECT_EQ(again, caps);
    // It is parked a second time so that the forced expiry finds exactly one context to drop,
    // which is the count it returns.
    UiReleaseContextMode(again, kReleaseToCapabilitiesCache);
    EXPECT_EQ(CfgExpireContexts(TRUE), 1);
}

// A context taken from the cache is returned unchanged: the default copy stays the one made
// when it was built (not the last caller's merged device mode) and a batch installation
// marked since is not handed over through it.
TEST_F(UiContextTest, AReusedContextSkipsTheBuildersOwnSteps) {
    HANDLE printer = NewPrinter();
    SettingsContext* caps = UiCreateContextWithInfo(printer, printer, nullptr, kKindCapabilities, nullptr);
    ASSERT_NE(caps, nullptr);
    // The value is read from the built context rather than assumed, so the test holds for whatever
    // number of copies the default device mode has.
    const ULONG_PTR builtCopies = CfgGetDefaultItemValue(caps, Item::dmCopies);
    ASSERT_EQ(CfgGetItemValue(caps, Item::dmCopies), builtCopies);
    // The caller merges its own device mode into the context, then parks it.
    CfgSetItemValue(caps, Item::dmCopies, builtCopies + 6);
    UiReleaseContextMode(caps, kReleaseToCapabilitiesCache);
    const std::u16string ini = u"C:\\Windows\\System32\\QSVL.ini";
    // The mark is written only after parking, so nothing but a rebuild during the next request
    // could clear it.
    ASSERT_TRUE(WriteRootFile(ini, "[UI Printer 0]\r\nDrvInstSet=1\r\n"));

    SettingsContext* again = UiCreateContextWithInfo(printer, printer, nullptr, kKindCapabilities, nullptr);
    ASSERT_EQ(again, caps);
    EXPECT_EQ(CfgGetItemValue(again, Item::dmCopies), builtCopies + 6);
    EXPECT_EQ(CfgGetDefaultItemValue(again, Item::dmCopies), builtCopies);
    EXPECT_EQ(GetPrivateProfileIntW(u"UI Printer 0", u"DrvInstSet", 7, ini.c_str()), 1u);
    // Destroying the context instead of parking it leaves none to reuse, which forces the last
    // request to build a new one and hand the mark over.
    UiReleaseContextMode(again, kReleaseDestroy);
    // A context built anew runs them.
    ASSERT_NE(Keep(UiCreateContextWithInfo(printer, printer, nullptr, kKindCapabilities, nullptr)), nullptr);
    EXPECT_EQ(GetPrivateProfileIntW(u"UI Printer 0", u"DrvInstSet", 7, ini.c_str()), 0u);
}

TEST_F(UiContextTest, PathsAndNamesFitTheirBuffersOrStayEmpty) {
    HANDLE printer = NewPrinter();
    WCHAR folder[MAX_PATH] = {};
    // The driver's own answer for the user's settings file serves as the expected result of the
    // join below, so no folder is spelled out here.
    ASSERT_TRUE(UiGetDriverIniPath(folder, 0, 1, printer));
    const std::u16string userIni(folder);
    // The user folder joined with a name: exactly fitting, one short, and refused arguments.
    const std::u16string name = u"QXDRV.ini";
    // The extra unit is for the terminator, which makes this the smallest capacity that can hold
    // the path.
    std::vector<WCHAR> buffer(userIni.size() + 1, u'#');
    EXPECT_EQ(std::u16string(UiJoinUserSettingsPath(buffer.data(), static_cast<DWORD>(buffer.size()), name.c_str())),
              userIni);
    // One unit short, the result is an empty string and not a truncated path, which could name
    // another file.
    EXPECT_EQ(UiJoinUserSettingsPath(buffer.data(), static_cast<DWORD>(buffer.size() - 1), name.c_str())[0], 0);
    // The marker shows whether the refused calls write: with a capacity of 0 or no name the buffer
    // must stay as it is, unlike the too small buffer above, which is emptied.
    buffer[0] = u'#';
    UiJoinUserSettingsPath(buffer.data(), 0, name.c_str());
    UiJoinUserSettingsPath(buffer.data(), 10, nullptr);
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_EQ(UiJoinUserSettingsPath(nullptr, 10, name.c_str()), nullptr);

    // The printer's name is copied only when shorter than the capacity.
    WCHAR printerName[16] = u"untouched";
    // The name has 12 characters and needs 13 units with its terminator. At a capacity of 12 the
    // old text stays in place; this function does not empty the buffer as the path join does.
    EXPECT_EQ(std::u16string(UiGetPrinterName(printer, printerName, 13)), u"UI Printer 0");
    lstrcpyW(printerName, u"untouched");
    EXPECT_EQ(std::u16string(UiGetPrinterName(printer, printerName, 12)), u"untouched");
    EXPECT_EQ(UiGetPrinterName(printer, nullptr, 12), nullptr);

    const std::u16string dir = kDriverDirectory;
    WCHAR path[MAX_PATH] = {};
    EXPECT_EQ(std::u16string(UiGetModelIniPath(printer, path)), dir + u"QXDRV2.ini");
    EXPECT_EQ(std::u16string(UiMakeDriverFilePath(printer, path, u"A.TXT")), dir + u"A.TXT");
    EXPECT_EQ(std::u16string(UiGetDriverNameFor(printer, path)), u"QSVL Test Driver 0");

    SettingsContext* ctx = Keep(UiCreateContext(printer, printer, nullptr, 0, kUiKindEntry));
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(std::u16string(UiGetLoaderIniPath(ctx)), dir + u"QXINST.INI");
    EXPECT_EQ(std::u16string(UiGetBitmapModulePath(ctx)), dir + u"QXUCTXX.DLL");
    // The localized resource file (the display language's letters) with "hlp".
    EXPECT_EQ(std::u16string(UiGetHelpFilePath(ctx)), dir + u"QXUITus.hlp");
    // The same context is asked again after the printer data changed, so the help file's name must
    // be looked up at each call and the stored name wins over the localized default.
    SetText(printer, u"HelpFileName", u"GUIDE.HLP");
    EXPECT_EQ(std::u16string(UiGetHelpFilePath(ctx)), dir + u"GUIDE.HLP");
    EXPECT_EQ(std::u16string(UiGetPrinterSectionName(nullptr, ctx)), u"UI Printer 0");
    EXPECT_EQ(std::u16string(UiGetBatchInstallDoneKey()), u"BatchInstallDone");
}

TEST_F(UiContextTest, PrinterAndSystemFacts) {
    HANDLE local = NewPrinter();
    HANDLE connection = NewPrinter(u"\\\\server");
    EXPECT_TRUE(UiIsLocalPrinter(local));
    EXPECT_FALSE(UiIsConnectionPrinter(local));
    EXPECT_TRUE(UiIsConnectionPrinter(connection));
    EXPECT_FALSE(UiHasServerName(nullptr));

    // The result tells whether the stored value is non-zero, not whether it exists. Missing data
    // returns FALSE and leaves 99 alone, a stored 0 also returns FALSE but is written out, and 5
    // returns TRUE.
    DWORD value = 99;
    EXPECT_FALSE(UiGetAdminChange(local, &value));
    EXPECT_EQ(value, 99u);
    SetDword(local, u"AdminChange", 0);
    EXPECT_FALSE(UiGetAdminChange(local, &value));
    EXPECT_EQ(value, 0u);
    SetDword(local, u"AdminChange", 5);
    EXPECT_TRUE(UiGetAdminChange(local, &value));
    EXPECT_EQ(value, 5u);

    struct Slot {
        int index;
        BOOL enabled;
    };
    // Of the indexes tried only 1 is enabled; -1 and 9 check that odd indexes are answered with
    // FALSE as well.
    for (const Slot s : {Slot{-1, 0}, Slot{0, 0}, Slot{1, 1}, Slot{2, 0}, Slot{8, 0}, Slot{9, 0}})
        EXPECT_EQ(UiIsSlotEnabled(s.index), s.enabled) << s.index;
    EXPECT_FALSE(UiGetPreviewSwitch());

    struct Os {
        DWORD major, minor;
        WORD servicePack;
        BOOL preSp4, sp4;
    };
    // Service packs 3, 4 and 5 of version 5.0 surround the boundary: 3 is before it, 4 is matched
    // exactly and 5 satisfies neither test. The 5.1 row has service pack 3 too, so it fails if the
    // minor version is ignored.
    const Os systems[] = {{5, 0, 3, TRUE, FALSE}, {5, 0, 4, FALSE, TRUE}, {5, 0, 5, FALSE, FALSE},
                          {5, 1, 3, FALSE, FALSE}, {10, 0, 0, FALSE, FALSE}};
    for (const Os& os : systems) {
        PlatSetOsVersion(os.major, os.minor, 2195);
        PlatSetServicePack(os.servicePack, 0, u"");
        EXPECT_EQ(UiIsWin2000PreSp4(), os.preSp4) << os.major << "." << os.minor << " sp" << os.servicePack;
        EXPECT_EQ(UiIsWin2000Sp4(), os.sp4) << os.major << "." << os.minor << " sp" << os.servicePack;
    }
}

TEST_F(UiContextTest, DeviceFontsAndSubstitutesAreReadFromTheDeviceModeLists) {
    HANDLE printer = NewPrinter();
    SettingsContext* ctx = Keep(UiCreateContext(printer, printer, nullptr, 0, kUiKindEntry));
    ASSERT_NE(ctx, nullptr);
    // A list and its number of entries are separate items and have to be set together, since the
    // reference alone does not carry the count.
    CfgSetItemValue(ctx, Item::zdmDeviceFont, FontList({{u"Courier"}, {u"Gothic"}}, kDeviceFontEntrySize));
    CfgSetItemValue(ctx, Item::zdmDeviceFontNum, 2);
    CfgSetItemValue(ctx, Item::zdmOptionFont, FontList({{u"Mincho"}}, kDeviceFontEntrySize));
    CfgSetItemValue(ctx, Item::zdmOptionFontNum, 1);
    EXPECT_EQ(UiGetDeviceFontCount(ctx), 3);
    EXPECT_EQ(std::u16string(UiGetDeviceFontName(ctx, 0)), u"Courier");
    EXPECT_EQ(std::u16string(UiGetDeviceFontName(ctx, 1)), u"Gothic");
    // Option fonts are numbered on after the device fonts: index 2 minus the 2 device fonts is
    // entry 0 of the option list. Indexes outside 0 to 2 give an empty string.
    EXPECT_EQ(std::u16string(UiGetDeviceFontName(ctx, 2)), u"Mincho");
    EXPECT_EQ(std::u16string(UiGetDeviceFontName(ctx, 3)), u"");
    EXPECT_EQ(std::u16string(UiGetDeviceFontName(ctx, -1)), u"");
    // No table: device font 0.
    EXPECT_EQ(std::u16string(UiFindFontSubstitute(ctx, u"Arial")), u"Courier");
    CfgSetItemValue(ctx, Item::zdmFontTable, FontList({{u"Arial", u"Gothic"}, {u"Times", u"Mincho"}}, kFontTableEntrySize));
    CfgSetItemValue(ctx, Item::zdmFontTableNum, 2);
    // The second row is asked for first, so a lookup that stops at the first row would be noticed.
    EXPECT_EQ(std::u16string(UiFindFontSubstitute(ctx, u"Times")), u"Mincho");
    EXPECT_EQ(std::u16string(UiFindFontSubstitute(ctx, u"Arial")), u"Gothic");
    // Faces match exactly: another letter case, or a longer name, is no match.
    EXPECT_EQ(std::u16string(UiFindFontSubstitute(ctx, u"arial")), u"Courier");
    EXPECT_EQ(std::u16string(UiFindFontSubstitute(ctx, u"Arial Black")), u"Courier");
}

TEST_F(UiContextTest, AuthenticationMaskNamesTheFilledTexts) {
    HANDLE printer = NewPrinter();
    SettingsContext* ctx = Keep(UiCreateContext(printer, printer, nullptr, 0, kUiKindEntry));
    ASSERT_NE(ctx, nullptr);
    // ASSERT_NE returns from the enclosing function, here only the lambda, which must return void
    // for that. A failure is recorded but does not end the test itself.
    auto setText = [ctx](WORD id, const char16_t* text) {
        ItemDescriptor* d = CfgFindItem(ctx, id);
        ASSERT_NE(d, nullptr);
        CfgSetItemString(ctx, d, text);
    };
    setText(Item::wdmAuthenticationUserName, u"bob");
    setText(Item::wdmAuthenticationNetworkKey, u"key");
    EXPECT_EQ(UiGetAuthFilledMask(ctx, 7), 0) << "authentication off";
    // The second argument limits which texts are asked about, and the result has a bit for each
    // one that counts as filled. The user name is bit 1, so a mask of 6 leaves it out and gives 0
    // although the name is set.
    CfgSetItemValue(ctx, Item::zdmPrnFuncAuthenticationMode, 1);
    EXPECT_EQ(UiGetAuthFilledMask(ctx, 7), 1) << "no password, no secure mode";
    EXPECT_EQ(UiGetAuthFilledMask(ctx, 6), 0) << "the user name not asked";
    setText(Item::wdmAuthenticationPassword, u"pw");
    CfgSetItemValue(ctx, Item::zdmPrnFuncAuthenticationSecureMode, 1);
    // The network key was set from the start, yet the full 7 appears only once the password and
    // the secure mode are there as well.
    EXPECT_EQ(UiGetAuthFilledMask(ctx, 7), 7);
}

// It behaves like the default procedure; what matters is its address, which differs from the
// button class's own and so shows whether the subclass is still in place.
LRESULT CALLBACK Subclassed(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

TEST_F(UiContextTest, ForeignSubclassFixRunsOnlyBesideTheForeignWindow) {
    HWND dialog = CreateWindowExW(0, u"Static", u"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExW(0, u"Button", u"", WS_CHILD, 0, 0, 10, 10, dialog, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    WNDCLASSEXW button{};
    button.cbSize = sizeof button;
    // The class's registered procedure is fetched before anything is changed, as the value the
    // child must return to.
    ASSERT_TRUE(GetClassInfoExW(nullptr, u"Button", &button));
    SetWindowLongPtrW(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclassed));
    // Without a window of the foreign class the call must leave the child's replaced procedure
    // alone.
    UiResetForeignSubclass(nullptr, dialog);
    EXPECT_EQ(GetWindowLongPtrW(child, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&Subclassed));

    WNDCLASSEXW foreign{};
    foreign.cbSize = sizeof foreign;
    foreign.lpfnWndProc = DefWindowProcW;
    foreign.lpszClassName = u"CorelDRAW 9.0";
    ASSERT_NE(RegisterClassExW(&foreign), 0);
    // Registering the class is not enough for this case, so a window of it is created, hidden and
    // unrelated to the dialog, before the same call is repeated.
    HWND other = CreateWindowExW(0, u"CorelDRAW 9.0", u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    UiResetForeignSubclass(nullptr, dialog);
    EXPECT_EQ(GetWindowLongPtrW(child, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(button.lpfnWndProc));
    // The windows go first, because a class cannot be unregistered while a window of it still
    // exists.
    DestroyWindow(other);
    DestroyWindow(dialog);
    UnregisterClassW(u"CorelDRAW 9.0", nullptr);
}

}  // namespace
