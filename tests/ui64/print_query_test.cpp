// The print query: a job is accepted when its device mode merges into a context of the
// printer; records are checked against their stated sizes first.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "entry/ui_context.h"
#include "entry/ui_entries.h"
#include "qsvl/le_bytes.h"
#include "qsvl/session.h"
#include "ui_fixture.h"

namespace {

class PrintQueryTest : public UiPrinterTest {
protected:
    // The printer's own device mode (public and private parts).
    std::vector<BYTE> OwnDevmode(HANDLE printer) {
        SettingsContext* ctx = Keep(CfgCreateContext(printer, printer, nullptr, kUiKindEntry));
        EXPECT_NE(ctx, nullptr);
        if (ctx == nullptr) return {};
        return std::vector<BYTE>(ctx->devmode, ctx->devmode + kDevmodeSize);
    }
    static DEVQUERYPRINT_INFO Query(HANDLE printer, std::vector<BYTE>* devmode, WCHAR* error, DWORD errorChars) {
        DEVQUERYPRINT_INFO q{};
        q.cbSize = sizeof q;
        q.Level = 1;
        q.hPrinter = printer;
        q.pDevMode = devmode != nullptr ? reinterpret_cast<DEVMODEW*>(devmode->data()) : nullptr;
        q.pszErrorStr = error;
        q.cchErrorStr = errorChars;
        q.cchNeeded = 0xABCD;
        return q;
    }
};

TEST_F(PrintQueryTest, AnswersByRecordDeviceModeAndSetUp) {
    HANDLE local = NewPrinter();
    HANDLE notSetUp = NewPrinter(u"\\\\server");
    const std::vector<BYTE> own = OwnDevmode(local);
    ASSERT_FALSE(own.empty());
    // Another driver's device mode: a public part of its own and a private part the merge
    // does not take (it keeps the printer's own).
    std::vector<BYTE> foreign(220 + 64, 0x5A);
    LeWrite16(&foreign[offsetof(DEVMODEW, dmSize)], 220);
    LeWrite16(&foreign[offsetof(DEVMODEW, dmDriverExtra)], 64);
    LeWrite32(&foreign[offsetof(DEVMODEW, dmFields)], 0);
    // A record too short to be a device mode.
    std::vector<BYTE> stub(own);
    LeWrite16(&stub[offsetof(DEVMODEW, dmSize)], 10);
    struct Case {
        const char* what;
        HANDLE printer;
        const std::vector<BYTE>* devmode;
        BOOL answer;
    };
    const Case cases[] = {
        {"the printer's own device mode", local, &own, TRUE},
        {"no device mode", local, nullptr, TRUE},
        {"another driver's device mode", local, &foreign, TRUE},
        {"a record too short to be a device mode", local, &stub, FALSE},
        {"set-up not current: accepted unchecked", notSetUp, &own, TRUE},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> devmode = c.devmode != nullptr ? *c.devmode : std::vector<BYTE>();
        WCHAR error[16] = u"untouched";
        DEVQUERYPRINT_INFO q = Query(c.printer, c.devmode != nullptr ? &devmode : nullptr, error, 16);
        EXPECT_EQ(DevQueryPrintEx(&q), c.answer) << c.what;
        // No error text and no needed size are written.
        EXPECT_EQ(std::u16string(error), u"untouched") << c.what;
        EXPECT_EQ(q.cchNeeded, 0xABCDu) << c.what;
    }
}

TEST_F(PrintQueryTest, RefusesAMissingOrShortQueryRecord) {
    HANDLE printer = NewPrinter();
    std::vector<BYTE> own = OwnDevmode(printer);
    EXPECT_FALSE(DevQueryPrintEx(nullptr));
    DEVQUERYPRINT_INFO q = Query(printer, &own, nullptr, 0);
    q.cbSize = offsetof(DEVQUERYPRINT_INFO, cchNeeded);  // an older, shorter record
    SetLastError(0);
    EXPECT_FALSE(DevQueryPrintEx(&q));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(PrintQueryTest, AJobOnAFormTheModelDoesNotListIsStillAccepted) {
    HANDLE printer = NewPrinter();
    std::vector<BYTE> devmode = OwnDevmode(printer);
    ASSERT_FALSE(devmode.empty());
    // A built-in form (Ledger, 17 x 11 in) by name and number, from the manual feed.
    const char16_t form[] = u"Ledger";
    for (size_t i = 0; i < sizeof form / sizeof form[0]; ++i)
        LeWrite16(&devmode[offsetof(DEVMODEW, dmFormName) + 2 * i], form[i]);
    LeWrite16(&devmode[offsetof(DEVMODEW, dmPaperSize)], 4);
    LeWrite16(&devmode[offsetof(DEVMODEW, dmDefaultSource)], 4);
    DEVQUERYPRINT_INFO q = Query(printer, &devmode, nullptr, 0);
    EXPECT_TRUE(DevQueryPrintEx(&q));
}

}  // namespace
