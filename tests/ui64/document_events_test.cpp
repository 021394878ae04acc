// Document events and the resource-text escape, read back as the graphics driver's
// receiver reads escape 122: rows of 526 bytes {u16 key, u16 string id, 261 UTF-16 units}
// up to the row whose key is 0.
#include <gtest/gtest.h>

#include <platform/gdi.h>
#include <platform/gdi_control.h>

#include <string>
#include <vector>

#include "entry/ui_entries.h"
#include "qsvl/le_bytes.h"
#include "setup/setup.h"
#include "ui_fixture.h"

namespace {

struct ReceivedRow {
    WORD key;
    WORD stringId;
    std::u16string text;
    bool terminated;  // the text's terminator lies inside its field
};

// The escapes a DC received.
struct Received {
    int escape = 0;
    std::vector<BYTE> bytes;
    int calls = 0;
};

std::vector<ReceivedRow> ReadRows(const std::vector<BYTE>& bytes) {
    std::vector<ReceivedRow> rows;
    constexpr size_t kRow = 526;
    for (size_t at = 0; at + kRow <= bytes.size(); at += kRow) {
        ReceivedRow r{LeRead16(&bytes[at]), LeRead16(&bytes[at + 2]), {}, false};
        for (size_t c = 0; c < 261; ++c) {
            const WORD ch = LeRead16(&bytes[at + 4 + 2 * c]);
            if (ch == 0) {
                r.terminated = true;
                break;
            }
            r.text += static_cast<char16_t>(ch);
        }
        rows.push_back(r);
        if (r.key == 0) break;
    }
    return rows;
}

class DocumentEventTest : public UiPrinterTest {
protected:
    void SetUp() override {
        UiPrinterTest::SetUp();
        dc = CreateCompatibleDC(nullptr);
        ASSERT_NE(dc, nullptr);
        ASSERT_TRUE(PlatGdiSetEscapeHandler(dc, [this](int escape, const BYTE* in, int inSize, BYTE*, int) {
            received.escape = escape;
            received.bytes.assign(in, in + inSize);
            ++received.calls;
            return 1;
        }));
    }
    void TearDown() override {
        DeleteDC(dc);
        UiPrinterTest::TearDown();
    }
    HDC dc = nullptr;
    Received received;
};

TEST_F(DocumentEventTest, EventTableAnswersByTheLowSixteenBits) {
    HANDLE printer = NewPrinter();
    struct Case {
        int event;
        int answer;
        bool sendsTexts;
    };
    const Case cases[] = {
        {DOCUMENTEVENT_CREATEDCPRE, DOCUMENTEVENT_SUCCESS, false},
        {DOCUMENTEVENT_CREATEDCPOST, DOCUMENTEVENT_SUCCESS, false},
        {DOCUMENTEVENT_STARTDOC, DOCUMENTEVENT_SUCCESS, true},
        {DOCUMENTEVENT_SPOOLED | DOCUMENTEVENT_STARTDOC, DOCUMENTEVENT_SUCCESS, true},
        {DOCUMENTEVENT_STARTPAGE, DOCUMENTEVENT_SUCCESS, false},
        {DOCUMENTEVENT_STARTDOCPOST, DOCUMENTEVENT_SUCCESS, false},
        {0, DOCUMENTEVENT_UNSUPPORTED, false},
        {DOCUMENTEVENT_RESETDCPRE, DOCUMENTEVENT_UNSUPPORTED, false},
        {DOCUMENTEVENT_RESETDCPOST, DOCUMENTEVENT_UNSUPPORTED, false},
        {DOCUMENTEVENT_ENDPAGE, DOCUMENTEVENT_UNSUPPORTED, false},
        {DOCUMENTEVENT_ENDDOC, DOCUMENTEVENT_UNSUPPORTED, false},
        {DOCUMENTEVENT_ABORTDOC, DOCUMENTEVENT_UNSUPPORTED, false},
        {DOCUMENTEVENT_DELETEDC, DOCUMENTEVENT_UNSUPPORTED, false},
        {DOCUMENTEVENT_ESCAPE, DOCUMENTEVENT_UNSUPPORTED, false},
        {DOCUMENTEVENT_ENDDOCPOST, DOCUMENTEVENT_UNSUPPORTED, false},
        {DOCUMENTEVENT_QUERYFILTER, DOCUMENTEVENT_UNSUPPORTED, false},
    };
    BYTE untouched[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const Case& c : cases) {
        received = {};
        EXPECT_EQ(DrvDocumentEvent(printer, dc, c.event, sizeof untouched, untouched, sizeof untouched, untouched), c.answer)
            << std::hex << c.event;
        EXPECT_EQ(received.calls, c.sendsTexts ? 1 : 0) << std::hex << c.event;
        if (c.sendsTexts) EXPECT_EQ(received.escape, 122);
    }
    // The event's buffers are neither read nor written.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(untouched[i], i + 1);
}

TEST_F(DocumentEventTest, StartDocSendsTheTextsOfTheHelpFilesModuleCutToTheirFields) {
    HANDLE printer = NewPrinter();
    SetText(printer, u"HelpFileName", u"QXUITUS.HLP");
    ASSERT_EQ(DrvDocumentEvent(printer, dc, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr), DOCUMENTEVENT_SUCCESS);
    // Three rows and the end row: 2104 bytes.
    ASSERT_EQ(received.bytes.size(), 2104u);
    const std::vector<ReceivedRow> rows = ReadRows(received.bytes);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].key, 731);
    EXPECT_EQ(rows[0].stringId, 15000);
    // The module's 262-character text arrives cut to 260 with its terminator in the record.
    EXPECT_TRUE(rows[0].terminated);
    EXPECT_EQ(rows[0].text, std::u16string(259, u'E') + u"x");
    EXPECT_EQ(rows[1].key, 733);
    EXPECT_EQ(rows[1].text, u"P. ");
    EXPECT_EQ(rows[2].key, 735);
    EXPECT_EQ(rows[2].stringId, 15002);
    EXPECT_EQ(rows[2].text, u" page");  // from the product's strings behind the test's
    EXPECT_EQ(rows[3].key, 0);
}

// A help file's name without an extension names the module as it stands.
TEST_F(DocumentEventTest, AHelpFileNameWithoutExtensionLoadsTheModuleOfThatName) {
    HANDLE printer = NewPrinter();
    SetText(printer, u"HelpFileName", u"QXUITUS");
    ASSERT_EQ(DrvDocumentEvent(printer, dc, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr), DOCUMENTEVENT_SUCCESS);
    const std::vector<ReceivedRow> rows = ReadRows(received.bytes);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].text, u"P. ");
    EXPECT_EQ(rows[2].text, u" page");
}

TEST_F(DocumentEventTest, WithoutAUsableHelpFileTheRowsGoOutEmpty) {
    struct Case {
        const char16_t* helpFile;  // null: no value
    };
    const Case cases[] = {{nullptr}, {u"MISSING.HLP"}, {u"..\\QXUITUS.HLP"}, {u"QXUITUS\\X.HLP"}};
    for (const Case& c : cases) {
        HANDLE printer = NewPrinter();
        if (c.helpFile != nullptr) SetText(printer, u"HelpFileName", c.helpFile);
        // Texts of an earlier document do not linger.
        HANDLE earlier = NewPrinter();
        SetText(earlier, u"HelpFileName", u"QXUITUS.HLP");
        ASSERT_EQ(DrvDocumentEvent(earlier, dc, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr), 1);
        ASSERT_EQ(DrvDocumentEvent(printer, dc, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr), 1);
        const std::vector<ReceivedRow> rows = ReadRows(received.bytes);
        ASSERT_EQ(rows.size(), 4u);
        for (const ReceivedRow& r : rows) {
            EXPECT_TRUE(r.text.empty()) << r.key;
            EXPECT_TRUE(r.terminated);
        }
    }
}

TEST_F(DocumentEventTest, ADocumentStartingMeanwhileDoesNotChangeTheTextsOnTheirWay) {
    HANDLE withTexts = NewPrinter();
    SetText(withTexts, u"HelpFileName", u"QXUITUS.HLP");
    HANDLE withoutTexts = NewPrinter();
    // While the first document's escape is being taken, a second document starts (as another
    // thread of the application would) on a printer whose texts are empty; the first escape
    // then still reads the texts of its own printer.
    HDC second = CreateCompatibleDC(nullptr);
    ASSERT_NE(second, nullptr);
    int secondCalls = 0;
    ASSERT_TRUE(PlatGdiSetEscapeHandler(second, [&](int, const BYTE*, int, BYTE*, int) { return ++secondCalls, 1; }));
    std::vector<ReceivedRow> firstRows;
    ASSERT_TRUE(PlatGdiSetEscapeHandler(dc, [&](int, const BYTE* in, int inSize, BYTE*, int) {
        EXPECT_EQ(DrvDocumentEvent(withoutTexts, second, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr),
                  DOCUMENTEVENT_SUCCESS);
        firstRows = ReadRows(std::vector<BYTE>(in, in + inSize));
        return 1;
    }));
    ASSERT_EQ(DrvDocumentEvent(withTexts, dc, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr), DOCUMENTEVENT_SUCCESS);
    EXPECT_EQ(secondCalls, 1);
    ASSERT_EQ(firstRows.size(), 4u);
    EXPECT_EQ(firstRows[1].text, u"P. ");
    EXPECT_EQ(firstRows[2].text, u" page");
    DeleteDC(second);
}

TEST_F(DocumentEventTest, AStartDocOnAPrinterNotSetUpStillSendsAndSucceeds) {
    // A connection never set up, whose set-up cannot run (a file stands where the shared
    // settings folder belongs): the set-up check cannot bring it up to date.
    ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl", "not a folder"));
    HANDLE printer = NewPrinter(u"\\\\server");
    SetText(printer, u"HelpFileName", u"QXUITUS.HLP");
    EXPECT_EQ(UiEnsureSetupCurrent(printer), FALSE);
    EXPECT_EQ(DrvDocumentEvent(printer, dc, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr), DOCUMENTEVENT_SUCCESS);
    EXPECT_EQ(received.calls, 1);
    EXPECT_EQ(ReadRows(received.bytes)[1].text, u"P. ");
    // A page start runs the check too and still succeeds.
    EXPECT_EQ(DrvDocumentEvent(printer, dc, DOCUMENTEVENT_STARTPAGE, 0, nullptr, 0, nullptr), DOCUMENTEVENT_SUCCESS);
}

}  // namespace
