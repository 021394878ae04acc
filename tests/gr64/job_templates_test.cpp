// Job-header, page-header and page-end templates: the reference models' texts byte for byte,
// the formatters and special writers on templates built for the test, and texts from
// outside that must never break a PJL line.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <platform/gdi_control.h>

#include "qsvl/context.h"
#include "job_escapes.h"
#include "job_pjl.h"
#include "job_templates.h"
#include "stream_chunks.h"
#include "settings/font_lists.h"
#include "gr_fixture.h"
#include "settings/item_access.h"
#include "model/node_queries.h"
#include "stream_harness.h"

namespace {

// Both passes of an expander: the text, or "<fail>" when either pass fails.
std::string Expand(SettingsContext* ctx, TemplateExpander expander) {
    // The first pass gets no buffer and returns the length; the second must write exactly that
    // many characters. Starting from -1 makes an expander that reports success without setting the
    // length count as failed.
    int length = -1;
    if (expander(ctx, 0, nullptr, &length) < 0 || length < 0) return "<fail>";
    if (length == 0) return std::string();  // a size of 0 only counts: nothing to write
    // One byte more than the size passed in, as the terminator goes behind the text and isn't
    // counted. The filler is not 0, so an expander that forgets the terminator is caught by the
    // check below.
    std::string text(static_cast<size_t>(length) + 1, '\x7F');
    int written = -1;
    if (expander(ctx, length, text.data(), &written) < 0 || written != length) return "<fail>";
    EXPECT_EQ(text[static_cast<size_t>(length)], '\0');
    text.resize(static_cast<size_t>(length));
    return text;
}

// What a text from outside may not bring into a PJL line.
void ExpectCleanLines(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        // Takes the text line by line; a last line without a line break counts too. An empty line
        // fails as well, since it doesn't start with @PJL, so a stray line break brought in by a
        // name is found even if nothing follows it.
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // The model's sequence shares its line with the first @PJL and contains an escape
        // character, so its 9 characters are taken off at the start of a line. The same sequence
        // further inside a line stays and fails the check for control characters.
        if (line.rfind("\x1B%-12345X", 0) == 0) line.erase(0, 9);  // the model's own UEL
        // Some lines end in a space, carriage return and line feed. One carriage return at the end
        // is accepted; any other fails below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        SCOPED_TRACE(line);
        EXPECT_EQ(line.rfind("@PJL", 0), 0u);
        // The cast matters where char is signed: a letter such as 0xE9 would be negative, and so
        // below 0x20, and be taken for a control character.
        for (char c : line) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F);
        // An odd number of quotes means a value that was left open or closed too early.
        EXPECT_EQ(std::count(line.begin(), line.end(), '"') % 2, 0);
        start = end + 1;
    }
}

class JobTemplatesTest : public GrDriverTest {
protected:
    // Adds a printer for the reference model, enables it and lends out the settings of its record.
    // They belong to the record, so callers don't free them. EXPECT is used because ASSERT needs a
    // function that returns nothing; on failure the caller gets null.
    SettingsContext* EnableReference(const char* model) {
        Pdev p = Enable(AddReferencePrinter(model));
        EXPECT_NE(p.record, nullptr);
        return p.record ? p.record->settings : nullptr;
    }

    // The assertion leaves just this function when the setting can't be written; the calling test
    // goes on, with the failure recorded.
    static void SetText(SettingsContext* ctx, WORD id, const char16_t* text) {
        ASSERT_NE(CfgSetItemString(ctx, CfgFindItem(ctx, id), text), nullptr) << id;
    }
};

// ---------------------------------------------------------------------------------------
// The reference models.

const char kUel[] = "\x1B%-12345X@PJL\n";

TEST_F(JobTemplatesTest, ReferenceJobHeadersByteForByte) {
    // The fields are year, month, day of the week, day, hour, minute, second and milliseconds, so
    // this is 14 March 2026, 09:05:07. The clock has to be fixed before the expansion, as the
    // header carries both date and time.
    PlatSetLocalTime(SYSTEMTIME{2026, 3, 6, 14, 9, 5, 7, 0});
    // Used as a format string for the printer's number, so it may hold no percent sign but the %d.
    // That is why the leading escape sequence, which has one, is added outside of it.
    const std::string common =
        "@PJL SET QSVLDRIVERNAME = \"QSVL C4525\" \r\n"
        "@PJL SET DRIVERNAME=\"GrPrinter%d\"\n"
        "@PJL SET DATE = \"2026/03/14\" \r\n"
        "@PJL SET JOBTIME=\"09:05:07\"\n"
        "@PJL SET JOBTYPE=NORMAL\n";
    auto withPrinter = [&](int n) {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, common.c_str(), n);
        return std::string(buffer);
    };
    // The order of the two models matters: the name GrPrinter0 or GrPrinter1 depends on how many
    // printers the test has added before. Exchanging the two blocks would exchange the numbers.
    SettingsContext* c4525 = EnableReference("QSVLC4525.PPD");
    EXPECT_EQ(Expand(c4525, GrExpandJobHeader), std::string(kUel) + "@PJL COMMENT QSVL C4525\n" + withPrinter(0) +
                                                    "@PJL SET COPIES=1\n"
                                                    "@PJL SET COLLATE=ON\n"
                                                    "@PJL SET SORTMODE=STANDARD\n"
                                                    "@PJL SET RESOLUTION=600\n"
                                                    "@PJL SET RENDERMODE=COLOR\n"
                                                    "@PJL SET ORIENTATION=PORTRAIT\n"
                                                    "@PJL SET PAPER=A4\n"
                                                    "@PJL SET MEDIASOURCE=AUTO\n"
                                                    "@PJL SET MEDIATYPE=PLAIN\n"
                                                    "@PJL SET DUPLEX=OFF\n"
                                                    "@PJL SET NUP=1\n"
                                                    "@PJL SET OUTBIN=AUTO\n"
                                                    "@PJL SET STAPLE=NONE\n"
                                                    "@PJL SET PUNCH=NONE\n"
                                                    "@PJL SET ECONOMODE=OFF\n"
                                                    "@PJL SET TTFONT=SUBSTITUTE\n"
                                                    "@PJL SET SUBFONTTABLE = \"Arial+QSVL Sans/Times New Roman+QSVL Serif/Courier New+QSVL Mono/Arial Narrow+QSVL Sans Condensed/"
               "Liberation Sans+QSVL Sans/Liberation Serif+QSVL Serif/Liberation Mono+QSVL Mono/Liberation Sans Narrow+QSVL Sans Condensed\" \r\n"
                                                    "@PJL SET DEVFONTID = \"1+QSVL Sans/2+QSVL Sans Bold/3+QSVL Sans Italic/4+QSVL Serif/5+QSVL Serif Bold/6+QSVL Mono/7+QSVL Sans Condensed/8+QSVL Symbol\" \r\n"
                                                    "@PJL ENTER LANGUAGE=QSVL\n");
    // The monochrome model has lines of its own, such as HOLD, and lacks others, such as SORTMODE
    // and STAPLE. Its font table and device fonts are shorter too, so the expected texts can't be
    // shared beyond the common part.
    SettingsContext* m4020 = EnableReference("QSVLM4020.PPD");
    EXPECT_EQ(Expand(m4020, GrExpandJobHeader), std::string(kUel) + "@PJL COMMENT QSVL M4020\n" + withPrinter(1) +
                                                    "@PJL SET HOLD=OFF\n"
                                                    "@PJL SET COPIES=1\n"
                                                    "@PJL SET COLLATE=ON\n"
                                                    "@PJL SET RESOLUTION=600\n"
                                                    "@PJL SET RENDERMODE=GRAYSCALE\n"
                                                    "@PJL SET ORIENTATION=PORTRAIT\n"
                                                    "@PJL SET PAPER=A4\n"
                                                    "@PJL SET MEDIASOURCE=AUTO\n"
                                                    "@PJL SET MEDIATYPE=PLAIN\n"
                                                    "@PJL SET DUPLEX=OFF\n"
                                                    "@PJL SET NUP=1\n"
                                                    "@PJL SET OUTBIN=FACEDOWN\n"
                                                    "@PJL SET ECONOMODE=OFF\n"
                                                    "@PJL SET TTFONT=SUBSTITUTE\n"
                                                    "@PJL SET SUBFONTTABLE = \"Arial+QSVL Sans/Times New Roman+QSVL Serif/Courier New+QSVL Mono/"
               "Liberation Sans+QSVL Sans/Liberation Serif+QSVL Serif/Liberation Mono+QSVL Mono\" \r\n"
                                                    "@PJL SET DEVFONTID = \"1+QSVL Sans/2+QSVL Sans Bold/4+QSVL Serif/6+QSVL Mono/8+QSVL Symbol\" \r\n"
                                                    "@PJL ENTER LANGUAGE=QSVL\n");
}

TEST_F(JobTemplatesTest, ReferenceJobHeaderFollowsTheDeviceMode) {
    PlatSetLocalTime(SYSTEMTIME{2026, 3, 6, 14, 9, 5, 7, 0});
    // The flags tell which fields of the device mode count. Copies and duplex are announced here
    // and filled in below; without their flags the values would be ignored.
    DEVMODEW dm = PublicDevmode(DM_ORIENTATION | DM_COPIES | DM_DUPLEX, DMORIENT_LANDSCAPE, 0, 0, 0);
    dm.dmCopies = 3;
    // DMDUP_VERTICAL binds on the long edge. On a landscape sheet that edge is at the top, so
    // together with the orientation it is expected as BINDING=TOP, a line that is absent when
    // duplex is off.
    dm.dmDuplex = DMDUP_VERTICAL;
    HANDLE printer = AddReferencePrinter("QSVLC4525.PPD");
    // The unit has to be installed before the printer is enabled, as the settings are taken from
    // the printer at that point.
    ASSERT_TRUE(InstallOption(printer, u"Duplex"));  // the copier prints two-sided only with its unit
    Pdev p = Enable(printer, &dm);
    ASSERT_NE(p.record, nullptr);
    EXPECT_EQ(Expand(p.record->settings, GrExpandJobHeader), std::string(kUel) +
                                                                 "@PJL COMMENT QSVL C4525\n"
                                                                 "@PJL SET QSVLDRIVERNAME = \"QSVL C4525\" \r\n"
                                                                 "@PJL SET DRIVERNAME=\"GrPrinter0\"\n"
                                                                 "@PJL SET DATE = \"2026/03/14\" \r\n"
                                                                 "@PJL SET JOBTIME=\"09:05:07\"\n"
                                                                 "@PJL SET JOBTYPE=NORMAL\n"
                                                                 "@PJL SET COPIES=3\n"
                                                                 "@PJL SET COLLATE=ON\n"
                                                                 "@PJL SET SORTMODE=STANDARD\n"
                                                                 "@PJL SET RESOLUTION=600\n"
                                                                 "@PJL SET RENDERMODE=COLOR\n"
                                                                 "@PJL SET ORIENTATION=LANDSCAPE\n"
                                                                 "@PJL SET PAPER=A4\n"
                                                                 "@PJL SET MEDIASOURCE=AUTO\n"
                                                                 "@PJL SET MEDIATYPE=PLAIN\n"
                                                                 "@PJL SET DUPLEX=ON\n"
                                                                 "@PJL SET BINDING=TOP\n"
                                                                 "@PJL SET NUP=1\n"
                                                                 "@PJL SET OUTBIN=AUTO\n"
                                                                 "@PJL SET STAPLE=NONE\n"
                                                                 "@PJL SET PUNCH=NONE\n"
                                                                 "@PJL SET ECONOMODE=OFF\n"
                                                                 "@PJL SET TTFONT=SUBSTITUTE\n"
                                                                 "@PJL SET SUBFONTTABLE = \"Arial+QSVL Sans/Times New Roman+QSVL Serif/Courier New+QSVL Mono/Arial Narrow+QSVL Sans Condensed/"
               "Liberation Sans+QSVL Sans/Liberation Serif+QSVL Serif/Liberation Mono+QSVL Mono/Liberation Sans Narrow+QSVL Sans Condensed\" \r\n"
                                                                 "@PJL SET DEVFONTID = \"1+QSVL Sans/2+QSVL Sans Bold/3+QSVL Sans Italic/4+QSVL Serif/5+QSVL Serif Bold/6+QSVL Mono/7+QSVL Sans Condensed/8+QSVL Symbol\" \r\n"
                                                                 "@PJL ENTER LANGUAGE=QSVL\n");
}

TEST_F(JobTemplatesTest, ReferenceJobHeaderCarriesTheJobTexts) {
    PlatSetLocalTime(SYSTEMTIME{2026, 12, 1, 31, 23, 59, 58, 0});
    SettingsContext* ctx = EnableReference("QSVLC4525.PPD");
    SetText(ctx, Item::zdmDocumentName, u"Report Q4");
    SetText(ctx, Item::zdmUserID, u"ALICE");
    const std::string text = Expand(ctx, GrExpandJobHeader);
    // The job name's line appears between the comment and the driver name, and just when a
    // document name is set: the headers of the tests above have none. The neighbouring lines are
    // part of the search so that its place is checked as well.
    EXPECT_NE(text.find("@PJL COMMENT QSVL C4525\n@PJL JOB NAME=\"Report Q4\"\n@PJL SET QSVLDRIVERNAME"),
              std::string::npos)
        << text;
    // The same for the user name, which goes between the time and the job type.
    EXPECT_NE(text.find("@PJL SET DATE = \"2026/12/31\" \r\n@PJL SET JOBTIME=\"23:59:58\"\n"
                        "@PJL SET USERNAME=\"ALICE\"\n@PJL SET JOBTYPE=NORMAL\n"),
              std::string::npos)
        << text;
}

// A saved custom size chosen as the paper prints on its own size and feed, which the paper
// geometry copies from the size's slot (here set as it would: the slot's feed code, 1 short
// edge first, 2 long edge first), whatever the custom-size dialog's boxes were left at; the
// job leaves those boxes as they were.
TEST_F(JobTemplatesTest, ASavedSizeChosenAsThePaperPrintsItsOwnSizeAndFeedAndLeavesTheDialogsBoxes) {
    // Each case gives the saved size and the dialog opposite feeds, so a header that reads the
    // wrong one of the two settings shows the wrong word.
    struct Case {
        ULONG_PTR feed, dialogFeed;
        const char* line;
    } cases[] = {{2, 1, "@PJL SET CUSTOMFEED=LONGEDGE\n"}, {1, 2, "@PJL SET CUSTOMFEED=SHORTEDGE\n"}};
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(model) + " " + c.line);
            DEVMODEW dm = PublicDevmode(DM_PAPERSIZE, 0, 388, 0, 0);  // the fifth saved size
            Pdev p = Enable(AddReferencePrinter(model), &dm);
            ASSERT_NE(p.record, nullptr);
            SettingsContext* ctx = p.record->settings;
            // Lengths are stored in 1/1200 inch: 5.5 * 1200 = 6600 and 8.5 * 1200 = 10200. The
            // header tells tenths of a millimetre, 6600 * 254 / 1200 = 1397 and 10200 * 254 / 1200
            // = 2159.
            CfgSetItemValue(ctx, Item::wdmSrcFreeSizeWidth, 6600);  // 5.5 x 8.5 in
            CfgSetItemValue(ctx, Item::wdmSrcFreeSizeLength, 10200);
            CfgSetItemValue(ctx, Item::wdmSrcFreeSizeOrient, c.feed);
            // Values different from the saved size on purpose. Read by mistake, the width of 5000
            // would come out as 1058 instead of 1397.
            CfgSetItemValue(ctx, Item::wdmFreeSizeWidth, 5000);  // the size the dialog edited last
            CfgSetItemValue(ctx, Item::wdmFreeSizeLength, 7000);
            CfgSetItemValue(ctx, Item::wdmFreeSizeOrient, c.dialogFeed);
            const std::string text = Expand(ctx, GrExpandJobHeader);
            for (const char* line :
                 {"@PJL SET PAPER=CUSTOM\n", "@PJL SET CUSTOMWIDTH=1397\n", "@PJL SET CUSTOMLENGTH=2159\n", c.line})
                EXPECT_NE(text.find(line), std::string::npos) << line << text;
            // The first and the last place found are the same, so the line isn't written twice,
            // once for each source.
            EXPECT_EQ(text.find("CUSTOMFEED"), text.rfind("CUSTOMFEED")) << text;
            // Expanding the header must not write to the settings: the dialog's size and feed have
            // to be what was set above, though another size was printed.
            EXPECT_EQ(CfgGetItemValue(ctx, Item::wdmFreeSizeWidth), 5000u);
            EXPECT_EQ(CfgGetItemValue(ctx, Item::wdmFreeSizeLength), 7000u);
            EXPECT_EQ(CfgGetItemValue(ctx, Item::wdmFreeSizeOrient), c.dialogFeed);
        }
    }
}

TEST_F(JobTemplatesTest, ReferencePageHeaderAndPageEnd) {
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        SCOPED_TRACE(model);
        SettingsContext* ctx = EnableReference(model);
        // The page header ends in a line feed, the page end in a form feed. Both are the same for
        // the two models.
        EXPECT_EQ(Expand(ctx, GrExpandPageHeader), "\x1BQSVL;BEGINPAGE\n");
        EXPECT_EQ(Expand(ctx, GrExpandPageEnd), "\x1BQSVL;ENDPAGE\f");
    }
}

TEST_F(JobTemplatesTest, BlocksGoOutThroughTheStream) {
    Pdev p = Enable(AddReferencePrinter("QSVLC4525.PPD"));
    ASSERT_NE(p.record, nullptr);
    MemorySink sink;
    CommandStream* stream = &p.record->stream;
    // The sink's address travels as the output handle and again as a number, so MemorySink::Write
    // can find its object. The sink therefore has to outlive the binding.
    GrBindStreamOutput(stream, reinterpret_cast<HANDLE>(&sink),
                       static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&sink)), &MemorySink::Write);
    ASSERT_TRUE(GrSendPageHeader(stream, p.record->settings));
    ASSERT_TRUE(GrSendPageEnd(stream, p.record->settings));
    const std::string header = "\x1BQSVL;BEGINPAGE\n";
    const std::string end = "\x1BQSVL;ENDPAGE\f";
    std::string expected;
    // The length is passed with the literal because it contains zero bytes, at which a plain
    // conversion would stop. The text's size fits in one byte, 16 here and 14 for the page end, so
    // three zeros complete the 32-bit length.
    expected += std::string("\xF4\0\0\0", 4) + char(header.size()) + std::string(3, '\0') + header;
    // Sending the page header produces two blocks: the text and then an empty block that marks its
    // end. The page end is a single block.
    expected += std::string("\xF0\0\0\0\0\0\0\0", 8);
    expected += std::string("\xF1\0\0\0", 4) + char(end.size()) + std::string(3, '\0') + end;
    EXPECT_EQ(std::string(sink.bytes.begin(), sink.bytes.end()), expected);

    sink.bytes.clear();
    ASSERT_TRUE(GrSendJobHeader(stream, p.record->settings));
    ASSERT_GE(sink.bytes.size(), 8u);
    EXPECT_EQ(sink.bytes[0], 0xF3);
    // Leaves out the 8 bytes of the block header. What is left must be the text the expander gives
    // on its own, so the sending adds and drops nothing.
    const std::string text(sink.bytes.begin() + 8, sink.bytes.end());
    EXPECT_EQ(text, Expand(p.record->settings, GrExpandJobHeader));
    // The sink is a local of this test. Unbinding takes its address out of the stream before it
    // goes away, so nothing the fixture does afterwards can write to it.
    GrBindStreamOutput(stream, nullptr, 0, nullptr);
}

// ---------------------------------------------------------------------------------------
// Texts from outside.

TEST_F(JobTemplatesTest, HostileNamesNeverBreakALine) {
    // The literal is split before the last letter because b is a hex digit and would otherwise
    // become part of \x7F.
    const char16_t hostile[] = u"a\r\n@PJL SET X=\"1\"\x1B%-12345X\t\x7F" u"b";
    // Each control character turns into one space and each double quote into a single one, so the
    // length doesn't change: the carriage return and line feed give two spaces, as do the tab and
    // 0x7F.
    const std::string cleaned = "a  @PJL SET X='1' %-12345X  b";
    // The printer's own name and the names the driver writes from it (the spooler refuses
    // control characters in printer names, so only the quote is left to clean).
    const std::u16string printerName = std::u16string(u"P\"") + u"x";
    PlatPrinterSpec entry;
    entry.name = printerName;
    entry.driver.name = u"QSVL\x1B C4525\"";
    entry.driver.driverPath = u"qsvlgr.dll";
    entry.driver.configFile = u"qsvlui.dll";
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        SCOPED_TRACE(model);
        // A data file name of its own for each model. The file has to exist before the printer is
        // added and enabled, as the model is read from it.
        entry.driver.dataFile = u"H" + U16(model);
        ASSERT_TRUE(WriteRootFile(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\" + entry.driver.dataFile,
                                  ReferenceModel(model)));
        // The model's name is appended so that the second printer doesn't clash with the first.
        // The quote stays near the front, where the check for the cleaned name looks for it.
        entry.name = printerName + U16(model);
        ASSERT_TRUE(PlatAddPrinter(entry));
        HANDLE h = nullptr;
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(entry.name.c_str()), &h, nullptr));
        Pdev p = Enable(h);
        ASSERT_NE(p.record, nullptr);
        SettingsContext* ctx = p.record->settings;
        SetText(ctx, Item::zdmDocumentName, hostile);
        SetText(ctx, Item::zdmUserID, hostile);
        SetText(ctx, Item::zdmJOBPassword, u"1\"\n2");
        // Makes sure the two ids stand for the fields this test means to fill, so that it can't
        // pass by writing its text somewhere else.
        ASSERT_EQ(std::u16string(CfgGetItemFieldName(ctx, Item::zdmDocumentName)), u"zdmDocumentName");
        ASSERT_EQ(std::u16string(CfgGetItemFieldName(ctx, Item::zdmUserID)), u"zdmUserID");
        // Secure job (the password line) on the copier, stored job (the owner line) on the printer.
        if (ItemDescriptor* d = CfgFindItemByFieldName(ctx, u"zdmOwnerName")) CfgSetItemString(ctx, d, hostile);
        for (const char* which : {"NORMAL", "SECURE", "STORE"}) {
            SCOPED_TRACE(which);
            // Finds the job type through the model instead of a fixed setting: in each list of one
            // choice, a value whose text is the word wanted is stored in the setting that has the
            // node's key. The models can thus keep it under different keys, and a model without
            // the word is left as it is.
            for (const ModelNode* n = MdlFirstNode(ctx->modelImage); n; n = MdlNodeNext(n)) {
                // Just the low byte of the type word names the kind, so bits above it don't hide a
                // list.
                if ((MdlNodeTypeWord(n) & 0xFF) != kTypePickOne) continue;
                for (const BYTE* e = MdlNodeValueData(n); e; e = MdlValueNext(e))
                    if (MdlValueText(e) && std::string(MdlValueText(e)) == which)
                        if (ItemDescriptor* d = CfgFindItemByKey(ctx, static_cast<WORD>(MdlNodeNameKey(n))))
                            CfgSetItemEncoded(ctx, d->id, MdlValueCode(e));
            }
            const std::string text = Expand(ctx, GrExpandJobHeader);
            ASSERT_NE(text, "<fail>");
            ExpectCleanLines(text);
            // Compares the beginning of the cleaned text only, here the 17 characters up to the
            // closing quote of '1'. A field that keeps fewer characters than were given still
            // passes, as long as what it keeps is cleaned.
            EXPECT_NE(text.find("@PJL JOB NAME=\"" + cleaned.substr(0, 17)), std::string::npos) << text;
            EXPECT_NE(text.find("@PJL SET USERNAME=\"" + cleaned.substr(0, 5)), std::string::npos) << text;
            if (std::string(model) == "QSVLM4020.PPD" && std::string(which) == "STORE")
                EXPECT_NE(text.find("@PJL SET OWNER=\"" + cleaned.substr(0, 8)), std::string::npos) << text;
            if (std::string(which) == "SECURE") EXPECT_NE(text.find("HOLDKEY=\"1' 2\"\n"), std::string::npos) << text;
            // The driver's name holds an escape character followed by a space, which makes two
            // spaces, and its quote becomes a single one.
            EXPECT_NE(text.find("@PJL SET QSVLDRIVERNAME = \"QSVL  C4525'\" \r\n"), std::string::npos) << text;
            EXPECT_NE(text.find("\"P'x"), std::string::npos) << text;
        }
        // The record goes before the printer handle it was enabled with.
        Disable(p.record);
        ClosePrinter(h);
    }
}

// The header and footer's own text and font on both reference printers: the text is told
// quoted while the text part is printed in the own-text form, and a quote, a line end or an
// escape typed into it stays inside its line; the face is told while any part is printed, the
// driver's default face as any other (the printer has faces of its own).
TEST_F(JobTemplatesTest, HeaderOwnTextAndFontReachTheJobInTheirOwnLines) {
    struct Case {
        const char* what;
        bool date, text;
        WORD form;  // the text's form, as the model names it
        const char16_t* own;
        const char16_t* face;
        const char* textLine;  // null: no HEADERTEXTSTRING line
        const char* fontLine;  // null: no HEADERFONT line
    };
    // The two lines depend on different things. The text line needs the text part switched on, the
    // own-text form and a text that isn't empty; the font line needs just one printed part, date
    // or text. Each case takes away one of these conditions.
    const Case cases[] = {
        {"own text in the default face", false, true, Resource::IDS_HF_STR_FORM_STRING, u"Draft", u"Arial",
         "@PJL SET HEADERTEXTSTRING=\"Draft\"\n", "@PJL SET HEADERFONT=\"Arial\"\n"},
        {"quote, line end and escape stay in the line", false, true, Resource::IDS_HF_STR_FORM_STRING,
         u"A \"B\"\r\n@PJL SET X=1\x1B%-12345X", u"DejaVu Serif",
         "@PJL SET HEADERTEXTSTRING=\"A 'B'  @PJL SET X=1 %-12345X\"\n", "@PJL SET HEADERFONT=\"DejaVu Serif\"\n"},
        {"own text form with no text", false, true, Resource::IDS_HF_STR_FORM_STRING, u"", u"Arial", nullptr,
         "@PJL SET HEADERFONT=\"Arial\"\n"},
        {"the document's name is not the own text", false, true, Resource::IDS_HF_STR_FORM_FILE, u"Draft",
         u"DejaVu Serif", nullptr, "@PJL SET HEADERFONT=\"DejaVu Serif\"\n"},
        {"the date alone tells the face", true, false, Resource::IDS_HF_STR_FORM_STRING, u"Draft", u"DejaVu Serif",
         nullptr, "@PJL SET HEADERFONT=\"DejaVu Serif\"\n"},
        {"nothing printed tells neither", false, false, Resource::IDS_HF_STR_FORM_STRING, u"Draft",
         u"DejaVu Serif", nullptr, nullptr},
    };
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        // The cases of a model share one context, so each of them sets every switch and text it
        // depends on again, including those it wants off or empty.
        SettingsContext* ctx = EnableReference(model);
        ASSERT_NE(ctx, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(model) + ": " + c.what);
            // Headers and footers print only while the binding margin is on.
            CfgSetItemEncoded(ctx, Item::zdmFuncSelectMargin, 1);
            CfgSetItemEncoded(ctx, Item::zdmHFFuncSelectDate, c.date ? 1 : 0);
            CfgSetItemEncoded(ctx, Item::zdmHFFuncSelectString, c.text ? 1 : 0);
            CfgSetItemEncoded(ctx, Item::zdmHFStrForm, c.form);
            SetText(ctx, Item::zdmHFString, c.own);
            SetText(ctx, Item::zdmHFFontName, c.face);
            const std::string text = Expand(ctx, GrExpandJobHeader);
            ASSERT_NE(text, "<fail>");
            ExpectCleanLines(text);
            // With no line expected, the bare word is searched for, so a line with any value, even
            // an empty one, is a failure.
            if (c.textLine != nullptr)
                EXPECT_NE(text.find(c.textLine), std::string::npos) << text;
            else
                EXPECT_EQ(text.find("HEADERTEXTSTRING"), std::string::npos) << text;
            if (c.fontLine != nullptr)
                EXPECT_NE(text.find(c.fontLine), std::string::npos) << text;
            else
                EXPECT_EQ(text.find("HEADERFONT"), std::string::npos) << text;
        }
        // The own-text form is stored as the form the outside programs' header record names
        // the record's own text (2), so that both speak of the same text.
        CfgSetItemEncoded(ctx, Item::zdmHFStrForm, Resource::IDS_HF_STR_FORM_STRING);
        // The value stored differs from the form the model names it by, which is why it is set
        // encoded and read back raw.
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmHFStrForm), 2u) << model;
    }
}

// The stamp chosen on the Edit page goes to both reference printers in stamp lines of the job
// header, which the printer draws: a text stamp's text and font, an image stamp's file and
// size, the pages of a page range, none for an overlay or while stamps are off. The stamp's text
// and file come from outside: a quote, a line end or an escape in them stays inside their line.
TEST_F(JobTemplatesTest, StampLinesTellThePrinterTheStampChosen) {
    struct Case {
        const char* what;
        // Kind 1 is a text stamp, 2 an image and 3 an overlay. Page 0 stands for every page, 1 for
        // the range whose first and last page are set below.
        ULONG_PTR on, kind, page;
        std::vector<std::string> lines;   // in this order, each once
        std::vector<std::string> absent;  // words no line may carry
    };
    // The words an image stamp must not bring. WMKFONT has its equals sign so that it isn't found
    // inside WMKFONTSIZE or WMKFONTSTYLE, and a failure names the right line.
    const std::vector<std::string> textOnly = {"WMKTEXT", "WMKFONT=", "WMKDENSITY", "WMKEFFECT", "WMKANGLE",
                                               "WMKFONTSIZE", "WMKFONTSTYLE", "WMKCOLOR"};
    const Case cases[] = {
        {"a text stamp on every page", 1, 1, 0,
         {"@PJL SET WMKTEXT=\"A 'B'  @PJL SET X=1 %-12X\"\n", "@PJL SET WMKPAGE=OFF\n",
          "@PJL SET WMKORDER=PAPER\n", "@PJL SET WMKPOSITION=", "@PJL SET WMKOPAQUE=", "@PJL SET WMKDENSITY=",
          "@PJL SET WMKEFFECT=", "@PJL SET WMKANGLE=", "@PJL SET WMKFONT=\"Face 'B'  \"\n",
          "@PJL SET WMKFONTSIZE=", "@PJL SET WMKFONTSTYLE=", "@PJL SET WMKCOLOR=", "@PJL SET WMKBOTHSIDES="},
         {"WMKIMAGE", "WMKSCALE", "WMKSTART", "WMKEND"}},
        {"a text stamp on a page range", 1, 1, 1,
         {"@PJL SET WMKTEXT=", "@PJL SET WMKPAGE=ON\n", "@PJL SET WMKSTART=2\n", "@PJL SET WMKEND=3\n",
          "@PJL SET WMKORDER=PAPER\n"},
         {"WMKIMAGE", "WMKSCALE"}},
        {"an image stamp", 1, 2, 0,
         {"@PJL SET WMKIMAGE=\"C:\\logo 'x' .bmp\"\n", "@PJL SET WMKPAGE=OFF\n", "@PJL SET WMKORDER=PAPER\n",
          "@PJL SET WMKPOSITION=", "@PJL SET WMKOPAQUE=", "@PJL SET WMKSCALE=", "@PJL SET WMKBOTHSIDES="},
         textOnly},
        {"an overlay: the printer's own form", 1, 3, 0, {}, {"WMK"}},
        {"stamps off", 0, 1, 0, {}, {"WMK"}},
    };
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        SettingsContext* ctx = EnableReference(model);
        ASSERT_NE(ctx, nullptr);
        SetText(ctx, Item::wdmWmChar, u"A \"B\"\r\n@PJL SET X=1\x1B%-12X");
        SetText(ctx, Item::wdmWmFontName, u"Face \"B\"\r\n");
        SetText(ctx, Item::wdmWmImage, u"C:\\logo \"x\"\n.bmp");
        // The range stays stored for all cases, also for those that print every page. START and
        // END must then be absent, which shows that the page setting decides and not whether a
        // range is there.
        CfgSetItemEncoded(ctx, Item::wdmWmStartPage, 2);
        CfgSetItemEncoded(ctx, Item::wdmWmEndPage, 3);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(model) + ": " + c.what);
            CfgSetItemEncoded(ctx, Item::zdmFuncSelectWaterMark, c.on);
            CfgSetItemEncoded(ctx, Item::zdmWmKind, c.kind);
            CfgSetItemEncoded(ctx, Item::wdmWmPage, c.page);
            const std::string text = Expand(ctx, GrExpandJobHeader);
            ASSERT_NE(text, "<fail>");
            ExpectCleanLines(text);
            size_t at = 0;
            for (const std::string& line : c.lines) {
                // The search starts behind the line found before, so a line that is there but too
                // early counts as missing. That is how the order is checked.
                const size_t found = text.find(line, at);
                EXPECT_NE(found, std::string::npos) << line << " after " << at << ":\n" << text;
                // The position is left alone after a miss, so one missing line doesn't make the
                // following ones fail too.
                if (found == std::string::npos) continue;
                // Looks once more from the next character on; a second hit means the line was
                // written twice.
                EXPECT_EQ(text.find(line, found + 1), std::string::npos) << line << " twice";
                at = found + line.size();
            }
            for (const std::string& word : c.absent) EXPECT_EQ(text.find(word), std::string::npos) << word << "\n" << text;
        }
    }
}

TEST_F(JobTemplatesTest, SafeTextTable) {
    struct Case {
        const char* in;
        // In a list the slash separates the entries, so inside a name it becomes an underscore.
        // The plus sign between the two halves of an entry is left as it is, and so are bytes
        // above 0x7F.
        bool list;
        const char* out;
    } cases[] = {
        {"plain", false, "plain"},
        {"a\rb\nc\x1B" "d", false, "a b c d"},
        {"\"q\"", false, "'q'"},
        {"\x01\x1F\x7F", false, "   "},
        {"x/y+z", false, "x/y+z"},
        {"x/y+z", true, "x_y+z"},
        {"\xE9t\xE9", false, "\xE9t\xE9"},
    };
    for (const Case& c : cases) EXPECT_EQ(GrMakePjlSafe(c.in, c.list), c.out) << c.in;
}

// ---------------------------------------------------------------------------------------
// Templates built for the test: records in the relocated layout, hung into the image in
// place of the job-header group and restored afterwards.

class BuiltTemplateTest : public JobTemplatesTest {
protected:
    void SetUp() override {
        // The base class goes first, as enabling the reference printer needs its environment. A
        // fatal failure here skips the test but still runs TearDown, which therefore looks at
        // image before it restores anything.
        JobTemplatesTest::SetUp();
        ctx = EnableReference("QSVLC4525.PPD");
        ASSERT_NE(ctx, nullptr);
        // The image is shared read-only by the driver; the test alone writes into it, and puts
        // back what it changed.
        image = const_cast<BYTE*>(reinterpret_cast<const BYTE*>(ctx->modelImage));
        // Both fields are kept as raw 64-bit addresses. They must be read before a test hangs in
        // its own records, or the original lists couldn't be put back.
        savedGroup = ImgU64(image, kImgJobStart);
        savedNodes = ImgU64(image, kImgNodeList);
        // A known resolution to start from, since the expected numbers of the scaled lengths
        // depend on it.
        CfgSetItemValue(ctx, Item::zdmDstResolutionW, 600);
    }
    void TearDown() override {
        if (image) {
            // Has to happen before the fixture is destroyed: the built records are freed with it,
            // and the shared image would otherwise keep pointing at them.
            ImgPutU64(image, kImgJobStart, savedGroup);
            ImgPutU64(image, kImgNodeList, savedNodes);
        }
        JobTemplatesTest::TearDown();
    }

    // Gives zeroed memory that lives as long as the test object, so builders can link records
    // freely and nobody frees them. Fields left alone read as 0 or null, which the other builders
    // rely on for the end of a chain. Each record is a block of its own, so its address doesn't
    // change when the vector grows.
    BYTE* New(size_t n) {
        blocks_.push_back(std::make_unique<BYTE[]>(n));
        std::memset(blocks_.back().get(), 0, n);
        return blocks_.back().get();
    }
    // Copies by size and not up to the first zero, so a text may contain zero bytes. The extra
    // byte stays 0 and ends it.
    const char* Text(const std::string& s) {
        BYTE* p = New(s.size() + 1);
        std::memcpy(p, s.data(), s.size());
        return reinterpret_cast<const char*>(p);
    }
    BYTE* Literal(const std::string& s, uint64_t size = 0) {
        BYTE* e = New(32);
        ImgPutU64(e, kCeKind, kCommandKindString);
        // The stored size counts the terminator: "abc" gets 4.
        ImgPutU64(e, kCeTextSize, size ? size : s.size() + 1);
        ImgPutPtr(e, kCeText, Text(s));
        return e;
    }
    // Builds an entry that stands for a setting, found by its name key and sub-key. The function
    // shares its name with the scope of the setting ids; before a double colon the compiler skips
    // functions, so Item:: still means the ids.
    BYTE* Item(SHORT key, SHORT sub = 0) {
        BYTE* e = New(24);
        ImgPutU64(e, kCeKind, kCommandKindGroup);
        ImgPutU16(e, kCeNameKey, static_cast<WORD>(key));
        ImgPutU16(e, kCeVariant, static_cast<WORD>(sub));
        return e;
    }
    // An entry that expands another group in its place. The group may be null, which a test uses
    // to show that such an entry writes nothing.
    BYTE* Nested(BYTE* group) {
        BYTE* e = New(24);
        ImgPutU64(e, kCeKind, kCommandKindCondition);
        ImgPutPtr(e, kCeGroup, group);
        return e;
    }
    // An entry with a kind and nothing else, for the device-font line, which takes no operand, and
    // for a kind the expander doesn't know.
    BYTE* Entry(uint64_t kind) {
        BYTE* e = New(24);
        ImgPutU64(e, kCeKind, kind);
        return e;
    }
    // Links the records in the given order and returns the first, or null for none. The last one
    // keeps the null it was created with. Lists of values are linked with it as well, so the next
    // pointer must have the same offset in a value as in a command entry. A record can be in one
    // chain only.
    BYTE* Chain(const std::vector<BYTE*>& entries) {
        for (size_t i = 0; i + 1 < entries.size(); ++i) ImgPutPtr(entries[i], kCeNext, entries[i + 1]);
        return entries.empty() ? nullptr : entries[0];
    }
    // A program that pushes a constant: it holds when the constant is non-zero.
    BYTE* Judge(WORD constant) {
        // Four 16-bit words: the opcode for a constant, the constant, the opcode for an operator,
        // and the operator that ends the program.
        BYTE* p = New(8);
        ImgPutU16(p, 0, kJudgeOpConstant);
        ImgPutU16(p, 2, constant);
        ImgPutU16(p, 4, kJudgeOpOperator);
        ImgPutU16(p, 6, kJudgeEnd);
        return p;
    }
    // With a program, the first list is expanded when it holds and the second when it doesn't.
    // Without one, the first list is used.
    BYTE* Group(const std::vector<BYTE*>& then, const std::vector<BYTE*>& otherwise = {}, BYTE* judge = nullptr) {
        BYTE* g = New(kCommandGroupSize);
        ImgPutPtr(g, kCgJudge, judge);
        ImgPutPtr(g, kCgThen, Chain(then));
        ImgPutPtr(g, kCgElse, Chain(otherwise));
        return g;
    }
    // Takes effect at the next expansion, since the expander reads the start from the image. A
    // test can call it again to replace its template.
    void UseJobHeader(BYTE* group) { ImgPutPtr(image, kImgJobStart, group); }

    // A node put in front of the image's node list, so that it answers its keys first.
    BYTE* AddNode(SHORT key, SHORT variant, WORD type, const char* prefix, const char* suffix, const BYTE* values) {
        BYTE* n = New(kNodeSize);
        // The old head has to be read before the last step of this function overwrites it, or the
        // model's own nodes would be lost. As the newest node answers first, a test can add
        // another for the same key without removing the earlier one.
        ImgPutU64(n, kNodeNext, ImgU64(image, kImgNodeList));
        // With neither text the node gets no record for them at all, a different case from a
        // record whose pointers are null.
        if (prefix || suffix) {
            BYTE* affixes = New(kOptionCommandSize);
            ImgPutPtr(affixes, 0, prefix ? Text(prefix) : nullptr);
            ImgPutPtr(affixes, 8, suffix ? Text(suffix) : nullptr);
            ImgPutPtr(n, kNodeOptionCommand, affixes);
        }
        ImgPutPtr(n, kNodeValues, values);
        ImgPutU16(n, kNodeNameKey, static_cast<WORD>(key));
        ImgPutU16(n, kNodeVariant, static_cast<WORD>(variant));
        ImgPutU16(n, kNodeTypeWord, type);
        ImgPutPtr(image, kImgNodeList, n);
        return n;
    }
    BYTE* Numeric(WORD multiplier, WORD divisor) {
        BYTE* r = New(kNumericSize);
        ImgPutU16(r, kNumericCmdMultiplier, multiplier);
        ImgPutU16(r, kNumericCmdDivisor, divisor);
        return r;
    }
    // Makes the list entries a choice is looked up in, each with a code and a text. A null text
    // gives an entry that is found but has nothing to write. Kinds whose entries carry more fields
    // pass their larger size.
    BYTE* ListValues(const std::vector<std::pair<WORD, const char*>>& values, size_t entrySize = kListEntrySize) {
        std::vector<BYTE*> entries;
        for (const auto& [code, text] : values) {
            BYTE* e = New(entrySize);
            ImgPutU16(e, kValueCode, code);
            ImgPutPtr(e, kValueText, text ? Text(text) : nullptr);
            entries.push_back(e);
        }
        return Chain(entries);
    }
    // The setting must exist in this model, as the result of the lookup is used without a check.
    SHORT KeyOf(WORD id) { return static_cast<SHORT>(CfgFindItem(ctx, id)->nameKey); }
    std::string JobHeader() { return Expand(ctx, GrExpandJobHeader); }

    SettingsContext* ctx = nullptr;
    BYTE* image = nullptr;

private:
    uint64_t savedGroup = 0;
    uint64_t savedNodes = 0;
    // Owner of all the records built above; they are freed with the test object, after TearDown
    // has unhooked them from the image.
    std::vector<std::unique_ptr<BYTE[]>> blocks_;
};

TEST_F(BuiltTemplateTest, LiteralsNestingAndJudges) {
    // The constant 0 makes the program fail, so the second list is the one expected in the text.
    BYTE* inner = Group({Literal("then")}, {Literal("else")}, Judge(0));
    // An empty literal and an entry without a group leave no trace. The zero byte inside the third
    // text must come through, which shows that the literal's stored size decides and not the first
    // zero. That makes 1 + 3 + 4 = 8 characters.
    UseJobHeader(Group({Literal("A"), Literal(""), Literal(std::string("B\0C", 3)), Nested(inner), Nested(nullptr)}));
    EXPECT_EQ(JobHeader(), std::string("AB\0Celse", 8));

    // A failing program with an empty second list: no text, and a block of length 0.
    UseJobHeader(Group({Literal("x")}, {}, Judge(0)));
    int length = -1;
    // An empty result is a success with length 0, different from the negative value of a failure.
    EXPECT_EQ(GrExpandJobHeader(ctx, 0, nullptr, &length), 0);
    EXPECT_EQ(length, 0);
    UseJobHeader(Group({Literal("x")}, {}, Judge(1)));
    EXPECT_EQ(JobHeader(), "x");
}

TEST_F(BuiltTemplateTest, FailuresStopTheExpansion) {
    // The kind 5 is not one the expander knows. The good entries around it don't help: the
    // expansion as a whole is reported as failed.
    UseJobHeader(Group({Literal("a"), Entry(5), Literal("b")}));
    int length = 0;
    EXPECT_LT(GrExpandJobHeader(ctx, 0, nullptr, &length), 0);
    UseJobHeader(Group({Literal("a"), Item(32000)}));  // no such setting
    EXPECT_LT(GrExpandJobHeader(ctx, 0, nullptr, &length), 0);
    // The setting exists and so does the node added below, but that node has sub-key 0 and the
    // entry asks for 7. This is a failure, while a value with nothing to write is not.
    UseJobHeader(Group({Item(KeyOf(Item::zdmDocumentName), 7)}));  // setting without a node of that sub-key
    AddNode(KeyOf(Item::zdmDocumentName), 0, kTypeString, nullptr, nullptr, nullptr);
    EXPECT_LT(GrExpandJobHeader(ctx, 0, nullptr, &length), 0);

    // Nesting without end fails instead of running away.
    BYTE* g = Group({});
    // The group is made first and then given an entry that refers back to it, which a single call
    // couldn't express.
    ImgPutPtr(g, kCgThen, Nested(g));
    UseJobHeader(g);
    EXPECT_LT(GrExpandJobHeader(ctx, 0, nullptr, &length), 0);
}

TEST_F(BuiltTemplateTest, WritePassNeverPassesItsSize) {
    UseJobHeader(Group({Literal("0123456789")}));
    char buffer[16];
    // The filler shows afterwards how far the expander has written.
    std::memset(buffer, '#', sizeof buffer);
    int length = 0;
    // The text needs 10 characters and gets 4. The first four are written, the call fails, and not
    // even a terminator goes beyond the size.
    EXPECT_LT(GrExpandJobHeader(ctx, 4, buffer, &length), 0);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(std::string(buffer + 4, 12), std::string(12, '#'));
    // A size of exactly the text's length is enough, but the terminator is then written at index
    // 10, one behind it. A caller's buffer has to be a byte larger than the size it passes.
    EXPECT_EQ(GrExpandJobHeader(ctx, 10, buffer, &length), 1);
    EXPECT_EQ(length, 10);
    EXPECT_EQ(std::string(buffer, 11), std::string("0123456789\0", 11));
}

TEST_F(BuiltTemplateTest, NumberFormatter) {
    struct Case {
        int value;
        WORD multiplier, divisor;
        const char* expected;
    } cases[] = {
        {5, 1, 1, "N=5;"},         {-100, 1, 10, "N=-10;"}, {-7, 3, 2, "N=-10;"},
        {32767, 100, 1, "N=3276700;"}, {12, 0, 5, "N=0;"},  {12, 5, 0, ""},
        // The quotient is truncated: 14172/1200 inch is 2999 tenths of a millimetre (2999.66).
        {14172, 254, 1200, "N=2999;"}, {7, 3, 2, "N=10;"}, {-1, 1, 3, "N=0;"}, {1199, 1, 1200, "N=0;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Each round puts its node in front of the earlier ones, so the newest multiplier and
        // divisor are the ones used.
        AddNode(KeyOf(Item::zdmCreepMarginInside), 0, kTypeNumeric, "N=", ";", Numeric(c.multiplier, c.divisor));
        // A negative value is stored as 32 bits in a wider field: -100 becomes 0xFFFFFF9C with
        // zeros above. The formatter has to take it as a signed 32-bit number again to print -10.
        CfgSetItemValue(ctx, Item::zdmCreepMarginInside, static_cast<ULONG_PTR>(static_cast<uint32_t>(c.value)));
        UseJobHeader(Group({Item(KeyOf(Item::zdmCreepMarginInside))}));
        EXPECT_EQ(JobHeader(), c.expected);
    }
}

TEST_F(BuiltTemplateTest, ListBooleanAndUnknownKinds) {
    const SHORT key = KeyOf(Item::zdmCreepMarginInside);
    // Code 1 has a text, code 2 an entry without one, and 3 no entry. In the last two cases the
    // whole line disappears, prefix and suffix included.
    AddNode(key, 0, kTypePickOne, "L=", "\n", ListValues({{1, "ONE"}, {2, nullptr}}));
    UseJobHeader(Group({Item(key)}));
    CfgSetItemValue(ctx, Item::zdmCreepMarginInside, 1);
    EXPECT_EQ(JobHeader(), "L=ONE\n");
    CfgSetItemValue(ctx, Item::zdmCreepMarginInside, 2);  // entry without text
    EXPECT_EQ(JobHeader(), "");
    CfgSetItemValue(ctx, Item::zdmCreepMarginInside, 3);  // no entry
    EXPECT_EQ(JobHeader(), "");

    // Only the text for true is set; the one for false stays null and makes the line disappear as
    // well.
    BYTE* flags = New(kBooleanSize);
    ImgPutPtr(flags, kBooleanTrueText, Text("ON"));
    AddNode(key, 0, kTypeBoolean, "B=", "\n", flags);
    CfgSetItemValue(ctx, Item::zdmCreepMarginInside, 1);
    EXPECT_EQ(JobHeader(), "B=ON\n");
    CfgSetItemValue(ctx, Item::zdmCreepMarginInside, 0);  // no text for false
    EXPECT_EQ(JobHeader(), "");

    AddNode(key, 0, kTypeNumeric | kTypeUnknown, "U=", "\n", Numeric(1, 1));
    EXPECT_EQ(JobHeader(), "");
    // The setting is 0 at this point and the list has an entry for 0, so a node read as a list of
    // one choice would write ZERO. It is the kind of the node that keeps the line out.
    AddNode(key, 0, kTypePickMany, "M=", "\n", ListValues({{0, "ZERO"}}));
    EXPECT_EQ(JobHeader(), "");
    // A node that answers any sub-key.
    AddNode(key, 0, kTypeNumeric | kTypeIdentity, "I=", "\n", Numeric(1, 1));
    // The node has sub-key 0 and the entry asks for 9. With an ordinary type this would fail the
    // expansion; the identity bit lets the node answer.
    UseJobHeader(Group({Item(key, 9)}));
    EXPECT_EQ(JobHeader(), "I=0\n");
}

TEST_F(BuiltTemplateTest, ScaledLengthsInDeviceDots) {
    AddNode(KeyOf(Item::zdmMarginOdd), 0, kTypeNumeric, "M=", ";", Numeric(1, 1));
    AddNode(KeyOf(Item::zdmShiftMarginX), 0, kTypeNumeric, "X=", ";", Numeric(1, 1));
    AddNode(KeyOf(Item::zdmShiftMarginY), 0, kTypeNumeric, "Y=", ";", Numeric(1, 1));
    UseJobHeader(Group({Item(KeyOf(Item::zdmMarginOdd)), Item(KeyOf(Item::zdmShiftMarginX)), Item(KeyOf(Item::zdmShiftMarginY))}));
    // These settings are in 1/1200 inch and printed in dots of the resolution, 600 from the
    // set-up: 100 becomes 50 and 240 becomes 120. Number records of 1 by 1 leave the scaling as
    // the only change.
    CfgSetItemValue(ctx, Item::zdmMarginOdd, 100);
    CfgSetItemValue(ctx, Item::zdmShiftMarginX, 100);
    CfgSetItemValue(ctx, Item::zdmShiftMarginY, 240);
    struct Case {
        int dir;
        const char* expected;
    } cases[] = {{0, "M=50;X=50;Y=120;"}, {1, "M=50;X=50;Y=120;"}, {2, "M=50;X=-50;Y=120;"},
                 {3, "M=50;X=50;Y=-120;"}, {4, "M=50;X=-50;Y=-120;"}};
    for (const Case& c : cases) {
        CfgSetItemValue(ctx, Item::zdmShiftDir, c.dir);
        EXPECT_EQ(JobHeader(), c.expected) << c.dir;
    }
    CfgSetItemValue(ctx, Item::zdmShiftDir, 0);
    // At 1200 dots per inch the numbers go out as stored, and a shift that is already negative
    // keeps its sign with direction 0.
    CfgSetItemValue(ctx, Item::zdmShiftMarginX, static_cast<ULONG_PTR>(static_cast<uint32_t>(-100)));
    CfgSetItemValue(ctx, Item::zdmDstResolutionW, 1200);
    EXPECT_EQ(JobHeader(), "M=100;X=-100;Y=240;");

    // A divisor of 0 or a node without its number record writes nothing.
    AddNode(KeyOf(Item::zdmMarginOdd), 0, kTypeNumeric, "M=", ";", Numeric(1, 0));
    AddNode(KeyOf(Item::zdmShiftMarginX), 0, kTypeNumeric, "X=", ";", nullptr);
    // The two nodes just added hide the earlier ones of their keys, so M and X vanish while Y is
    // written as before.
    EXPECT_EQ(JobHeader(), "Y=240;");
}

TEST_F(BuiltTemplateTest, DateLineAndTime) {
    PlatSetLocalTime(SYSTEMTIME{2027, 1, 5, 2, 3, 4, 5, 0});
    const SHORT key = static_cast<SHORT>(CfgFindItem(ctx, Item::zdmTime)->nameKey);
    AddNode(key, 0, kTypeNumeric, "T=", "\n", Numeric(1, 1));
    // One entry for the time setting writes two lines: the date, whose text is fixed, and then the
    // node's own line with the time in quotes.
    UseJobHeader(Group({Item(key)}));
    const std::string text = JobHeader();
    EXPECT_EQ(text, "@PJL SET DATE = \"2027/01/02\" \r\nT=\"03:04:05\"\n");
    // The date line is 31 characters long with its line end, so the prefix has to start right
    // behind it and not in front of the date.
    EXPECT_EQ(text.substr(31, 2), "T=");
}

TEST_F(BuiltTemplateTest, DeviceFontLine) {
    struct Row {
        DWORD id;
        const char16_t* name;
    };
    // The context holds the model's device fonts from its first load; they are given back
    // with the first list set here.
    DWORD lastRef = static_cast<DWORD>(CfgReadItemRaw(ctx, CfgFindItem(ctx, Item::zdmDeviceFont)));
    // Replaces the context's device fonts. A row is a 32-bit id followed by up to 32 UTF-16
    // characters. The count is passed separately from the rows so that a test can let them
    // disagree.
    auto setFonts = [&](const std::vector<Row>& rows, LONG count) {
        const SIZE_T size = rows.size() * kDeviceFontEntrySize;
        // Asks for at least one byte, so an empty list still gets a block.
        auto* block = static_cast<BYTE*>(CfgAlloc(size ? size : 1));
        for (size_t i = 0; i < rows.size(); ++i) {
            BYTE* r = block + i * kDeviceFontEntrySize;
            std::memcpy(r, &rows[i].id, 4);
            std::u16string n(rows[i].name);
            std::memcpy(r + 4, n.data(), std::min<size_t>(n.size(), 32) * 2);
        }
        // The previous list is given back before the new one is registered and its reference kept.
        // The block isn't freed here after registration; from then on the test handles the
        // reference alone.
        CfgReleaseFontList(lastRef);
        lastRef = CfgRegisterFontList(block, size);
        CfgSetItemValue(ctx, Item::zdmDeviceFontNum, static_cast<ULONG_PTR>(count));
        CfgSetItemValue(ctx, Item::zdmDeviceFont, lastRef);
    };
    UseJobHeader(Group({Literal("<"), Entry(kCommandKindFont), Literal(">")}));
    // The low 16 bits of an id are what counts: 0x10002 is printed as 2, and 0x2FFFF has 0xFFFF
    // there and is left out. The name shows the cleaning for lists, with the slash as an
    // underscore.
    setFonts({{1, u"QSVL Sans"}, {0x2FFFF, u"Hidden"}, {0x10002, u"A/B\"C\r\n"}}, 3);
    EXPECT_EQ(JobHeader(), "<@PJL SET DEVFONTID = \"1+QSVL Sans/2+A_B'C  \" \r\n>");
    // The count never reaches past the block's rows.
    setFonts({{7, u"Only"}}, 50);
    // The count claims 50 rows where the block has one, so the block's size has to limit the
    // reading.
    EXPECT_EQ(JobHeader(), "<@PJL SET DEVFONTID = \"7+Only\" \r\n>");
    // A name of 32 characters without terminator is cut at 32 bytes.
    setFonts({{3, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"}}, 1);
    EXPECT_EQ(JobHeader(), "<@PJL SET DEVFONTID = \"3+ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\" \r\n>");
    // No row to name, a count of 0, no list: no line (never a line without its closing quote).
    setFonts({{0xFFFF, u"x"}, {0xFFFF, u"y"}}, 2);
    EXPECT_EQ(JobHeader(), "<>");
    setFonts({{1, u"x"}}, 0);
    EXPECT_EQ(JobHeader(), "<>");
    // Here the count says one font but the reference is 0, so there is no block to read from.
    CfgSetItemValue(ctx, Item::zdmDeviceFontNum, 1);
    CfgSetItemValue(ctx, Item::zdmDeviceFont, 0);
    EXPECT_EQ(JobHeader(), "<>");
    // Setting the reference to 0 above didn't give the list back; the test still holds it and
    // releases it here.
    CfgReleaseFontList(lastRef);
}

TEST_F(BuiltTemplateTest, SubstitutionTableLine) {
    // The setting's stored values 1 and 2 and the value keys they stand for.
    CfgSetItemValue(ctx, Item::zdmTTFont, 1);
    // The list entries are found by the decoded value, not by the stored 1 or 2, so the codes for
    // the node below are asked for instead of being written down.
    const auto withTable = static_cast<WORD>(CfgGetItemDecoded(ctx, Item::zdmTTFont));
    CfgSetItemValue(ctx, Item::zdmTTFont, 2);
    const auto withoutTable = static_cast<WORD>(CfgGetItemDecoded(ctx, Item::zdmTTFont));
    ASSERT_NE(withTable, withoutTable);

    const SHORT key = KeyOf(Item::zdmTTFont);
    BYTE* values = ListValues({{withTable, "SUBST"}, {withoutTable, "NONE"}}, kFontTblEntrySize);
    // values points to the first entry of the chain, the one for the setting with a table. Its
    // entries were made in the larger size because this count lies in the part an ordinary list
    // entry doesn't have.
    ImgPutU32(values, kFontTblCount, 1);  // the first entry carries a table
    AddNode(key, 0, kTypeFontTbl, "F=", "\n", values);
    UseJobHeader(Group({Item(key)}));

    auto* block = static_cast<BYTE*>(CfgAlloc(2 * kFontTableEntrySize));
    const std::u16string names[4] = {u"Arial", u"QSVL Sans", u"Times/New", u"QSVL \"Serif\""};
    // Names lie 64 bytes apart, room for 32 characters, two to a row: the TrueType family and then
    // the printer font that replaces it. They are joined by a plus sign, the rows by a slash.
    for (int i = 0; i < 4; ++i) std::memcpy(block + i * 64, names[i].data(), names[i].size() * 2);
    const DWORD ref = CfgRegisterFontList(block, 2 * kFontTableEntrySize);
    // The table loaded from the model is given back before its reference is overwritten, as
    // nothing else would release it.
    CfgReleaseFontList(static_cast<DWORD>(CfgReadItemRaw(ctx, CfgFindItem(ctx, Item::zdmFontTable))));
    CfgSetItemValue(ctx, Item::zdmFontTableNum, 2);
    CfgSetItemValue(ctx, Item::zdmFontTable, ref);

    CfgSetItemValue(ctx, Item::zdmTTFont, 1);
    // The font line comes first and the table follows on a line of its own. A slash in a family's
    // name becomes an underscore, or it would look like the start of another row.
    EXPECT_EQ(JobHeader(), "F=SUBST\n@PJL SET SUBFONTTABLE = \"Arial+QSVL Sans/Times_New+QSVL 'Serif'\" \r\n");
    CfgSetItemValue(ctx, Item::zdmTTFont, 2);  // entry without a table
    EXPECT_EQ(JobHeader(), "F=NONE\n");
    CfgSetItemValue(ctx, Item::zdmTTFont, 1);
    CfgSetItemValue(ctx, Item::zdmFontTableNum, 0);
    // With a row count of 0 the table's line is left out as a whole, not written with an empty
    // value.
    EXPECT_EQ(JobHeader(), "F=SUBST\n");
    CfgReleaseFontList(ref);
}

// The line is the table, row for row: the TrueType families of this machine that the table
// does not name print with device font 0, which the printer takes without a word.
TEST_F(BuiltTemplateTest, SubstitutionLineNamesTheTableRowsOnly) {
    CfgSetItemValue(ctx, Item::zdmTTFont, 1);
    const auto withTable = static_cast<WORD>(CfgGetItemDecoded(ctx, Item::zdmTTFont));
    const SHORT key = KeyOf(Item::zdmTTFont);
    BYTE* values = ListValues({{withTable, "SUBST"}}, kFontTblEntrySize);
    ImgPutU32(values, kFontTblCount, 1);
    AddNode(key, 0, kTypeFontTbl, "F=", "\n", values);
    UseJobHeader(Group({Item(key)}));

    auto* block = static_cast<BYTE*>(CfgAlloc(kFontTableEntrySize));
    const std::u16string names[2] = {u"Typewriter", u"QSVL Sans"};
    for (int i = 0; i < 2; ++i) std::memcpy(block + i * 64, names[i].data(), names[i].size() * 2);
    const DWORD ref = CfgRegisterFontList(block, kFontTableEntrySize);
    CfgReleaseFontList(static_cast<DWORD>(CfgReadItemRaw(ctx, CfgFindItem(ctx, Item::zdmFontTable))));
    CfgSetItemValue(ctx, Item::zdmFontTableNum, 1);
    CfgSetItemValue(ctx, Item::zdmFontTable, ref);

    // Typewriter is both in the table and on the machine. The other three are on the machine only,
    // with different pitches, families and character sets, and none of them may be added to the
    // line.
    PlatSetExtraFontFamilies({
        {u"Typewriter", TRUETYPE_FONTTYPE, FIXED_PITCH | FF_MODERN, ANSI_CHARSET},
        {u"Book Face", TRUETYPE_FONTTYPE, VARIABLE_PITCH | FF_ROMAN, ANSI_CHARSET},
        {u"Pictures", TRUETYPE_FONTTYPE, VARIABLE_PITCH | FF_DECORATIVE, SYMBOL_CHARSET},
        {u"Code Face", TRUETYPE_FONTTYPE, FIXED_PITCH | FF_SWISS, ANSI_CHARSET},
    });
    EXPECT_EQ(JobHeader(), "F=SUBST\n@PJL SET SUBFONTTABLE = \"Typewriter+QSVL Sans\" \r\n");
    // Without a table row there is no line, whatever families the machine has.
    CfgSetItemValue(ctx, Item::zdmFontTableNum, 0);
    EXPECT_EQ(JobHeader(), "F=SUBST\n");
    // The list of extra families isn't part of this fixture, so it is emptied for the tests that
    // follow.
    PlatSetExtraFontFamilies({});
    CfgReleaseFontList(ref);
}

TEST_F(BuiltTemplateTest, PathsAndHelpFileNames) {
    AddNode(KeyOf(Item::zdmIniFileName), 0, kTypeString, "INI=", "\n", nullptr);
    AddNode(KeyOf(Item::wdmLogFileName), 0, kTypeString, "HLP=", "\n", nullptr);
    AddNode(KeyOf(Item::wdmDriverFileName), 0, kTypeString, "DLL=", "\n", nullptr);
    UseJobHeader(Group({Item(KeyOf(Item::zdmIniFileName)), Item(KeyOf(Item::wdmLogFileName)), Item(KeyOf(Item::wdmDriverFileName))}));
    const std::string ini = JobHeader();
    // The path depends on the environment, so just its prefix is checked: it shows that the line
    // is written.
    ASSERT_EQ(ini.rfind("INI=", 0), 0u) << ini;
    EXPECT_EQ(ini.find("HLP="), std::string::npos);  // no help file name: nothing

    const std::u16string help = u"QSVLC\"45\r\n.HLP";
    // The size is in bytes and includes the terminator, hence one character more, times 2.
    ASSERT_EQ(SetPrinterDataW(ctx->printer, const_cast<LPWSTR>(u"HelpFileName"), REG_SZ,
                              reinterpret_cast<BYTE*>(const_cast<char16_t*>(help.c_str())),
                              static_cast<DWORD>((help.size() + 1) * 2)),
              static_cast<DWORD>(ERROR_SUCCESS));
    const std::string text = JobHeader();
    // One stored name gives both lines: the help file as it is, and the driver file with the
    // extension changed to .DLL. The quote and the line end in it are cleaned in both.
    EXPECT_NE(text.find("\nHLP=QSVLC'45  .HLP\nDLL=QSVLC'45  .DLL\n"), std::string::npos) << text;
}

// Without the resource module's text (this context loads none) a row writes the text the
// user-interface driver handed over for it; with neither, the word is empty.
TEST_F(BuiltTemplateTest, PageFormWritesTheTextHandedOverForItsRow) {
    const SHORT key = KeyOf(Item::zdmHFPageForm);
    // Keys 731 and 735 have rows in the resource-text table, 9 has none; 733 has a row but its
    // entry no text.
    AddNode(key, 0, kTypePickOne, "PF=\"", "\"\n",
            ListValues({{731, "MODEL 731"}, {735, "MODEL 735"}, {9, "OWN TEXT"}, {733, nullptr}}));
    UseJobHeader(Group({Item(key)}));
    // Replaces a row's text. The row is cleared first, so nothing of a longer text is left behind,
    // and a text that fills it completely has no terminator. The assertion leaves just the lambda,
    // not the test.
    auto setRow = [](WORD rowKey, const std::u16string& text) {
        ResourceTextRow* row = GrFindResourceTextRow(rowKey);
        ASSERT_NE(row, nullptr) << rowKey;
        std::memset(row->text, 0, sizeof row->text);
        std::memcpy(row->text, text.data(), std::min<size_t>(text.size(), kResourceTextChars) * 2);
    };
    struct Case {
        const char* what;
        WORD value;
        std::u16string rowText;  // the text of the rows of 731, 733 and 735
        std::string expected;
    };
    // The 260 characters a full row is read for, written out as the expected text.
    const std::string cut(260, 'w');
    // For a key with a row the model's own text never appears, not even when the row is empty. It
    // is used for the key 9, which has no row. An entry without text, or no entry at all, drops
    // the whole line whatever the rows hold.
    const Case cases[] = {
        {"a row's text", 731, u"Page ", "PF=\"Page \"\n"},
        {"the other row", 735, u" Seite", "PF=\" Seite\"\n"},
        {"text in the code page", 731, u"P\u00e1gina ", "PF=\"P\xe1gina \"\n"},
        {"an empty row: an empty word", 731, u"", "PF=\"\"\n"},
        {"a key without a row: the model's text", 9, u"Page ", "PF=\"OWN TEXT\"\n"},
        {"an entry without text writes nothing", 733, u"P. ", ""},
        {"a value without an entry writes nothing", 734, u"Page ", ""},
        // Outside text never breaks the model's quoted value or its line.
        {"quotes and line ends", 731, u"a\"\r\n@PJL SET X=\"1\"\x1B", "PF=\"a'  @PJL SET X='1' \"\n"},
        // A row filled to its end without terminator: 260 characters are read.
        {"a full row", 731, std::u16string(kResourceTextChars, u'w'), "PF=\"" + cut + "\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The three rows get the same text in each round, so a case can't pick up what an earlier
        // one left in another row.
        for (WORD rowKey : {731, 733, 735}) setRow(rowKey, c.rowText);
        CfgSetItemEncoded(ctx, Item::zdmHFPageForm, c.value);
        EXPECT_EQ(JobHeader(), c.expected);
    }
    // The rows outlive the test, so they are cleared here; the two checks below then also show how
    // an untouched table behaves.
    GrResetResourceTextTable();
    // No escape this process: a page form with a row writes an empty word, one without a row
    // the model's own text.
    CfgSetItemEncoded(ctx, Item::zdmHFPageForm, 735);
    EXPECT_EQ(JobHeader(), "PF=\"\"\n");
    CfgSetItemEncoded(ctx, Item::zdmHFPageForm, 9);
    EXPECT_EQ(JobHeader(), "PF=\"OWN TEXT\"\n");
}

TEST_F(BuiltTemplateTest, PageFormTextInADoubleByteCodePageIsCutAtWholeCharacters) {
    const SHORT key = KeyOf(Item::zdmHFPageForm);
    AddNode(key, 0, kTypePickOne, "<", ">", ListValues({{731, "MODEL"}}));
    UseJobHeader(Group({Item(key)}));
    CfgSetItemEncoded(ctx, Item::zdmHFPageForm, 731);
    // From here on texts are converted to a double-byte code page. The setting and the row are not
    // part of the fixture and are both put back at the end.
    ASSERT_TRUE(PlatSetAnsiCodePage(932));
    ResourceTextRow* row = GrFindResourceTextRow(731);
    ASSERT_NE(row, nullptr);
    struct Case {
        std::u16string text;
        std::string expected;
    };
    // U+3042 is two bytes (82 A0) in code page 932: 260 bytes hold 130 of them, and after one
    // byte of ASCII only 129 (a half character is never written).
    std::string dbcs130;
    for (int i = 0; i < 130; ++i) dbcs130 += "\x82\xA0";
    // In the first case the second bytes fall in the ASCII range, as y, [ and W, and must come
    // through unchanged. In the last, 1 + 129 * 2 = 259 bytes fit; one more character would end at
    // 261, so the 260th byte is left unused.
    const Case cases[] = {
        {u"\u30DA\u30FC\u30B8", "<\x83y\x81[\x83W>"},
        {std::u16string(200, u'\u3042'), "<" + dbcs130 + ">"},
        {u"a" + std::u16string(200, u'\u3042'), "<a" + dbcs130.substr(0, 258) + ">"},
    };
    for (const Case& c : cases) {
        // The texts differ in length, so the row is cleared before each one.
        std::memset(row->text, 0, sizeof row->text);
        std::memcpy(row->text, c.text.data(), c.text.size() * 2);
        EXPECT_EQ(JobHeader(), c.expected) << c.text.size();
    }
    PlatSetAnsiCodePage(1252);
    GrResetResourceTextTable();
}

TEST_F(BuiltTemplateTest, StringSettings) {
    const SHORT key = KeyOf(Item::zdmDocumentName);
    AddNode(key, 0, kTypeString, "D=", "\n", nullptr);
    UseJobHeader(Group({Item(key)}));
    SetText(ctx, Item::zdmDocumentName, u"");
    // An empty text drops the prefix and the suffix too, so there is no line with an empty value.
    EXPECT_EQ(JobHeader(), "");
    // A field filled to the end without terminator stops at the field's size.
    const DWORD size = ItemSize(CfgFindItem(ctx, Item::zdmDocumentName)->typeWord);
    // As many characters as the size taken from the setting's type word, with no room left for a
    // terminator.
    std::u16string full(size, u'x');
    SetText(ctx, Item::zdmDocumentName, full.c_str());
    const std::string text = JobHeader();
    // The 3 characters are the prefix D= and the line feed. Checking them first keeps the
    // subtraction below from wrapping around when the text is shorter.
    ASSERT_GE(text.size(), 3u);
    EXPECT_LE(text.size() - 3, static_cast<size_t>(size));
}

}  // namespace
