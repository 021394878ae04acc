// The print query: a job is accepted when its device mode merges into a context of the
// printer; records are checked against their stated sizes first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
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

TEST_F(PrintQueryTest, ReadsOnlyThePrinterAndDeviceModeOfTheQueryRecord) {
    HANDLE printer = NewPrinter();
    std::vector<BYTE> own = OwnDevmode(printer);
    EXPECT_FALSE(DevQueryPrintEx(nullptr));
    DEVQUERYPRINT_INFO q = Query(printer, &own, nullptr, 0);
    // An older, shorter record that still holds the printer and the device mode is answered.
    q.cbSize = offsetof(DEVQUERYPRINT_INFO, cchNeeded);
    EXPECT_TRUE(DevQueryPrintEx(&q));
    q.cbSize = offsetof(DEVQUERYPRINT_INFO, pszErrorStr);
    EXPECT_TRUE(DevQueryPrintEx(&q));
    // A record that ends before its device mode field is refused.
    q.cbSize = offsetof(DEVQUERYPRINT_INFO, pDevMode);
    SetLastError(1234);
    EXPECT_FALSE(DevQueryPrintEx(&q));
    EXPECT_EQ(GetLastError(), 1234u) << "the query sets no last error";
}

// The form check names the form it found in the job's device mode: its position in the forms
// database as the paper size, its size in 0.1 mm and its name. A size no form has, or a
// name the database does not hold, leaves the paper fields as they were.
TEST_F(PrintQueryTest, AJobsFormComesOutNamedAsTheFormsDatabaseHasIt) {
    HANDLE printer = NewPrinter();
    const std::vector<BYTE> own = OwnDevmode(printer);
    ASSERT_FALSE(own.empty());
    constexpr DWORD kPaperFields = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME;
    struct Case {
        const char* what;
        DWORD fields;           // paper fields of the job
        SHORT paperSize;
        SHORT width, length;    // 0.1 mm
        const char16_t* name;
        SHORT wantSize;         // the paper fields afterwards
        SHORT wantWidth, wantLength;
        const char16_t* wantName;
        bool named;             // DM_FORMNAME afterwards
    };
    const Case cases[] = {
        {"by name", DM_FORMNAME, 1, 0, 0, u"A4", 9, 2100, 2970, u"A4", true},
        {"by name, case differs", DM_FORMNAME, 1, 0, 0, u"a4", 1, 0, 0, u"a4", true},
        {"by size within 1 mm", DM_PAPERWIDTH | DM_PAPERLENGTH, 0, 2160, 2795, u"", 1, 2159, 2794, u"Letter", true},
        {"by size, none that size", DM_PAPERWIDTH | DM_PAPERLENGTH, 5, 1000, 1000, u"", 5, 1000, 1000, u"", false},
        {"by position", DM_PAPERSIZE, 8, 0, 0, u"", 8, 2970, 4200, u"A3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> devmode(own);
        const DWORD fields = LeRead32(&devmode[offsetof(DEVMODEW, dmFields)]);
        LeWrite32(&devmode[offsetof(DEVMODEW, dmFields)], (fields & ~kPaperFields) | c.fields);
        LeWrite16(&devmode[offsetof(DEVMODEW, dmPaperSize)], static_cast<WORD>(c.paperSize));
        LeWrite16(&devmode[offsetof(DEVMODEW, dmPaperWidth)], static_cast<WORD>(c.width));
        LeWrite16(&devmode[offsetof(DEVMODEW, dmPaperLength)], static_cast<WORD>(c.length));
        std::memset(&devmode[offsetof(DEVMODEW, dmFormName)], 0, CCHFORMNAME * sizeof(WCHAR));
        for (size_t i = 0; c.name[i] != 0; ++i) LeWrite16(&devmode[offsetof(DEVMODEW, dmFormName) + 2 * i], c.name[i]);
        DEVQUERYPRINT_INFO q = Query(printer, &devmode, nullptr, 0);
        EXPECT_TRUE(DevQueryPrintEx(&q));
        const auto* dm = reinterpret_cast<const DEVMODEW*>(devmode.data());
        EXPECT_EQ(dm->dmPaperSize, c.wantSize);
        EXPECT_EQ(dm->dmPaperWidth, c.wantWidth);
        EXPECT_EQ(dm->dmPaperLength, c.wantLength);
        EXPECT_EQ(std::u16string(dm->dmFormName), c.wantName);
        EXPECT_EQ((dm->dmFields & DM_FORMNAME) != 0, c.named);
        EXPECT_TRUE(std::equal(devmode.begin() + 220, devmode.end(), own.begin() + 220)) << "the private part stays";
    }
}

// A job's device mode whose public part ends before the form name is matched without a
// write past its end.
TEST_F(PrintQueryTest, AShortPublicPartIsNeverWrittenPastItsEnd) {
    HANDLE printer = NewPrinter();
    const std::vector<BYTE> own = OwnDevmode(printer);
    ASSERT_FALSE(own.empty());
    constexpr WORD kShort = offsetof(DEVMODEW, dmFormName);  // up to dmCollate
    std::vector<BYTE> devmode(own.begin(), own.begin() + kShort);
    LeWrite16(&devmode[offsetof(DEVMODEW, dmSize)], kShort);
    LeWrite16(&devmode[offsetof(DEVMODEW, dmDriverExtra)], 0);
    LeWrite32(&devmode[offsetof(DEVMODEW, dmFields)], DM_PAPERSIZE);
    LeWrite16(&devmode[offsetof(DEVMODEW, dmPaperSize)], 9);
    devmode.resize(kShort + 64, 0xA5);  // what lies after the record is not the record's
    DEVQUERYPRINT_INFO q = Query(printer, &devmode, nullptr, 0);
    EXPECT_TRUE(DevQueryPrintEx(&q));
    EXPECT_EQ(LeRead16(&devmode[offsetof(DEVMODEW, dmPaperWidth)]), 2100) << "the form was found";
    EXPECT_TRUE(std::all_of(devmode.begin() + kShort, devmode.end(), [](BYTE b) { return b == 0xA5; }));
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
