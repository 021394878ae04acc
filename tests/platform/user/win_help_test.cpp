// WinHelpW: requests recorded in order with their help data; requests the help program
// cannot take are refused; the window system's reset forgets them. And the record of a
// property-sheet page as it was made.
#include "user_fixture.h"

#include <platform/prsht.h>

using namespace usertest;

namespace {

// Both tests use the plain window-system fixture and check what a call leaves behind rather than
// what it shows. The first sends help requests through WinHelpW and reads them back with
// PlatHelpRequests, then checks that refused calls add nothing and that a reset empties the list.
// The second makes a property-sheet page, reads its record back by handle, and checks that the
// handle stops answering once the page is destroyed.
class WinHelpTest : public UserTest {};

TEST_F(WinHelpTest, RequestsAreRecordedWithTheirHelpPairs) {
    PlatClearHelpRequests();
    HWND window = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The trailing 7, 7 is a trap: it would appear in the recorded data if reading ran past the
    // terminating 0.
    const DWORD pairs[] = {2001, 20101, 2002, 20102, 0, 0, 7, 7};  // the list ends at control id 0
    EXPECT_TRUE(WinHelpW(window, u"C:\\Help\\driver.hlp", HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(pairs)));
    // Adding 2 skips one pair of two DWORDs, so this list starts at 2002 and yields a single pair.
    EXPECT_TRUE(WinHelpW(window, u"C:\\Help\\driver.hlp", HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(pairs + 2)));
    // For HELP_CONTEXT the data argument is the context number itself, not a pointer, so it is
    // recorded as one value.
    EXPECT_TRUE(WinHelpW(nullptr, u"C:\\Help\\driver.hlp", HELP_CONTEXT, 4711));
    const std::vector<PlatHelpRequest> requests = PlatHelpRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].window, window);
    EXPECT_EQ(requests[0].file, u"C:\\Help\\driver.hlp");
    EXPECT_EQ(requests[0].command, static_cast<UINT>(HELP_WM_HELP));
    EXPECT_EQ(requests[0].data, (std::vector<DWORD>{2001, 20101, 2002, 20102}));
    EXPECT_EQ(requests[1].command, static_cast<UINT>(HELP_CONTEXTMENU));
    EXPECT_EQ(requests[1].data, (std::vector<DWORD>{2002, 20102}));
    EXPECT_EQ(requests[2].data, (std::vector<DWORD>{4711}));

    struct Row {
        const char* what;
        LPCWSTR file;
        UINT command;
    };
    // Each row breaks one thing: a known command without a file, then a file with an unknown
    // command. Clearing the last error first ties the checked code to this call.
    for (const Row& row : {Row{"no file", nullptr, HELP_CONTEXT}, Row{"unknown command", u"a.hlp", 0x77}}) {
        SCOPED_TRACE(row.what);
        SetLastError(0);
        EXPECT_FALSE(WinHelpW(window, row.file, row.command, 0));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_EQ(PlatHelpRequests().size(), 3u) << "refused requests are not recorded";
    PlatResetWindowSystem();
    EXPECT_TRUE(PlatHelpRequests().empty());
}

// Serves just as a recognisable address for the record; the test never shows the page.
INT_PTR CALLBACK WinHelpPageProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST_F(WinHelpTest, APagesRecordReadsBackAsItWasMade) {
    PROPSHEETPAGEW page{};
    // The size tells the callee how much of the structure the caller filled in. The header title
    // lies past it, so it must read back as null although it is set below.
    page.dwSize = PROPSHEETPAGEW_V1_SIZE;
    page.dwFlags = PSP_HASHELP;
    page.pszTemplate = MAKEINTRESOURCEW(1001);
    page.pfnDlgProc = WinHelpPageProc;
    page.lParam = 0x1234;
    page.pszHeaderTitle = u"Header";  // beyond dwSize: not taken
    HPROPSHEETPAGE handle = CreatePropertySheetPageW(&page);
    ASSERT_NE(handle, nullptr);
    PROPSHEETPAGEW read{};
    ASSERT_TRUE(PlatGetPropertySheetPageRecord(handle, &read));
    EXPECT_EQ(read.dwSize, PROPSHEETPAGEW_V1_SIZE);
    EXPECT_EQ(read.dwFlags, static_cast<DWORD>(PSP_HASHELP));
    EXPECT_EQ(read.pszTemplate, MAKEINTRESOURCEW(1001));
    EXPECT_EQ(read.pfnDlgProc, &WinHelpPageProc);
    EXPECT_EQ(read.lParam, 0x1234);
    EXPECT_EQ(read.pszHeaderTitle, nullptr);
    EXPECT_TRUE(DestroyPropertySheetPage(handle));
    EXPECT_FALSE(PlatGetPropertySheetPageRecord(handle, &read)) << "a destroyed page";
    EXPECT_FALSE(PlatGetPropertySheetPageRecord(nullptr, &read));
}

}  // namespace
