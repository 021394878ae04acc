// The document and page flow through the driver's hooks into the output library stand-in
// (or the filter plug-in stand-in): the whole job byte for byte, the order of the output's
// calls against the writes, and the failures that must stop a job.
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "qsvl/context.h"
#include "device_record.h"
#include "driver_hooks.h"
#include "job_flow.h"
#include "stream_chunks.h"
#include "gr_fixture.h"
#include "model/judge_hooks.h"
#include "settings/item_access.h"
#include "store/plugin_lists.h"
#include "stream_harness.h"
#include "stand_in_script.h"
#include "test_paths.h"

namespace {

// Built once at start-up and registered under two names: as QXFILTER.DLL for the filter tests, and
// as QXSPOOL.DLL in the test that needs a library which loads but has no printer write entry.
const std::string kFilterLibrary = BuiltLibrary("qxfilter");

constexpr char16_t kDriverDir[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";
constexpr char16_t kSpoolKey[] = u"SOFTWARE\\QSVL Stand-ins\\QXSPOOL";
constexpr char16_t kFilterKey[] = u"SOFTWARE\\QSVL Stand-ins\\QXFILTER";
constexpr char16_t kJobFile[] = u"C:\\Jobs\\job.spl";
constexpr char16_t kFilterJobFile[] = u"C:\\Jobs\\filter.spl";
constexpr char16_t kPluginPath[] = u"C:\\QSVL\\Plugins\\QXFILTER.DLL";
// The id StartDoc passes unless a test gives another; the expected logs spell it out as "job=7",
// so the two must change together.
constexpr DWORD kJobId = 7;

void ScriptDword(const char16_t* key, const char16_t* name, DWORD value) { ScriptStandInDword(key, name, value); }
void ScriptText(const char16_t* key, const char16_t* name, std::u16string_view text) {
    ScriptStandInText(key, name, text);
}

// Builds one framed block: byte 0 is the type, bytes 1 to 3 stay zero, bytes 4 to 7 hold the
// payload size in little-endian order, and the payload follows. A payload of 300 bytes (0x12C)
// gives the size bytes 2C 01 00 00; an empty payload still gives the 8-byte header.
std::string Block(BYTE type, const std::string& payload) {
    std::string b(8, '\0');
    b[0] = static_cast<char>(type);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<char>((payload.size() >> (8 * i)) & 0xFF);
    return b + payload;
}

// Shifts the lowest byte out first, so the result does not depend on the host's byte order: 0x1234
// becomes 34 12 00 00.
std::string Le32(DWORD v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// The commands of an empty page: begin page {0x60, width, length, resolution x, y} and end page.
std::string EmptyPageCommands(const PrinterDevice* pdev) {
    // The explicit length 4 is needed because the literal holds NUL bytes; without it the string
    // would stop after 0x60. Begin page comes to 4 + 4 + 4 + 2 + 2 = 16 bytes, and the end page
    // command brings the total to 20.
    std::string begin = std::string("\x60\0\0\0", 4) + Le32(static_cast<DWORD>(pdev->printWidthDots)) +
                        Le32(static_cast<DWORD>(pdev->printLengthDots));
    // The one resolution value is written twice, for x and for y, each as 16 bits with the low
    // byte first: 600 (0x258) gives 58 02 58 02.
    begin += static_cast<char>(pdev->resolution & 0xFF);
    begin += static_cast<char>(pdev->resolution >> 8);
    begin += static_cast<char>(pdev->resolution & 0xFF);
    begin += static_cast<char>(pdev->resolution >> 8);
    return begin + std::string("\x61\0\0\0", 4);
}

// The output's log with every run of writes folded into "Write <total bytes>".
std::string FoldedLog(const std::string& log) {
    std::istringstream in(log);
    std::string line;
    std::string out;
    unsigned long pending = 0;
    bool writing = false;
    // Ends the current run of writes. It does nothing when no run is open, and it resets the
    // total, so it can be called before each other line and once more at the end.
    auto flush = [&] {
        if (writing) out += "Write " + std::to_string(pending) + "\n";
        writing = false;
        pending = 0;
    };
    while (std::getline(in, line)) {
        unsigned long n = 0;
        char rest[8] = {};
        // The trailing %7s is there to catch a suffix: "WritePrinter 8" converts one field and is
        // folded, while "WritePrinter 8 failed" converts two and stays a line of its own. The two
        // spellings are those of the output library's log and the filter plug-in's log.
        if ((std::sscanf(line.c_str(), "WritePrinter %lu%7s", &n, rest) == 1 ||
             std::sscanf(line.c_str(), "Write %lu%7s", &n, rest) == 1)) {
            pending += n;
            writing = true;
            continue;
        }
        // The total has to go out before the line that ended the run; otherwise the writes would
        // appear after the call they preceded, and the order is what the tests compare.
        flush();
        out += line + "\n";
    }
    // A log may stop in the middle of a run, as when it is read while the document is still open,
    // so the last total is flushed here.
    flush();
    return out;
}

const char kUel[] = "\x1B%-12345X@PJL\n";

// The reference models' job headers as a document starts: both models offer sorting with the
// memory they come with, so the printer's device mode names collation and the job is
// collated, the copier's with its standard sort mode; TrueType fonts are downloaded; the
// device fonts are the model's, which the printer's data holds from the first load on.
std::string ReferenceJobHeader(const char* model) {
    // The date and time must agree with the local time that SetUp pins, and the printer name with
    // the one the fixture gives its first reference printer. Some lines end in a space and CR LF
    // and others in LF alone; the job is compared byte for byte, so these endings are part of the
    // expectation.
    const std::string common =
        "@PJL SET QSVLDRIVERNAME = \"QSVL C4525\" \r\n"
        "@PJL SET DRIVERNAME=\"GrPrinter0\"\n"
        "@PJL SET DATE = \"2026/03/14\" \r\n"
        "@PJL SET JOBTIME=\"09:05:07\"\n"
        "@PJL SET JOBTYPE=NORMAL\n";
    // Compares the text, not the pointer. A name other than this one gets the second model's
    // header, so a third model would need a branch of its own.
    if (std::string(model) == "QSVLC4525.PPD")
        return std::string(kUel) + "@PJL COMMENT QSVL C4525\n" + common +
               "@PJL SET COPIES=1\n@PJL SET COLLATE=ON\n@PJL SET SORTMODE=STANDARD\n@PJL SET RESOLUTION=600\n"
               "@PJL SET RENDERMODE=COLOR\n"
               "@PJL SET ORIENTATION=PORTRAIT\n@PJL SET PAPER=A4\n@PJL SET MEDIASOURCE=AUTO\n"
               "@PJL SET MEDIATYPE=PLAIN\n@PJL SET DUPLEX=OFF\n@PJL SET NUP=1\n@PJL SET OUTBIN=AUTO\n"
               "@PJL SET STAPLE=NONE\n@PJL SET PUNCH=NONE\n@PJL SET ECONOMODE=OFF\n"
               "@PJL SET TTFONT=SUBSTITUTE\n"
               "@PJL SET SUBFONTTABLE = \"Arial+QSVL Sans/Times New Roman+QSVL Serif/Courier New+QSVL Mono/Arial Narrow+QSVL Sans Condensed/"
               "Liberation Sans+QSVL Sans/Liberation Serif+QSVL Serif/Liberation Mono+QSVL Mono/Liberation Sans Narrow+QSVL Sans Condensed\" \r\n"
               "@PJL SET DEVFONTID = \"1+QSVL Sans/2+QSVL Sans Bold/3+QSVL Sans Italic/4+QSVL Serif/5+QSVL Serif Bold/6+QSVL Mono/7+QSVL Sans Condensed/8+QSVL Symbol\" \r\n"
               "@PJL ENTER LANGUAGE=QSVL\n";
    // Automatic selection stays automatic: the printer draws A4 from the tray that holds it.
    return std::string(kUel) + "@PJL COMMENT QSVL M4020\n" + common +
           "@PJL SET HOLD=OFF\n@PJL SET COPIES=1\n@PJL SET COLLATE=ON\n@PJL SET RESOLUTION=600\n"
           "@PJL SET RENDERMODE=GRAYSCALE\n@PJL SET ORIENTATION=PORTRAIT\n@PJL SET PAPER=A4\n"
           "@PJL SET MEDIASOURCE=AUTO\n@PJL SET MEDIATYPE=PLAIN\n@PJL SET DUPLEX=OFF\n@PJL SET NUP=1\n"
           "@PJL SET OUTBIN=FACEDOWN\n@PJL SET ECONOMODE=OFF\n"
           "@PJL SET TTFONT=SUBSTITUTE\n"
           "@PJL SET SUBFONTTABLE = \"Arial+QSVL Sans/Times New Roman+QSVL Serif/Courier New+QSVL Mono/"
               "Liberation Sans+QSVL Sans/Liberation Serif+QSVL Serif/Liberation Mono+QSVL Mono\" \r\n"
           "@PJL SET DEVFONTID = \"1+QSVL Sans/2+QSVL Sans Bold/4+QSVL Serif/6+QSVL Mono/8+QSVL Symbol\" \r\n"
           "@PJL ENTER LANGUAGE=QSVL\n";
}

const std::string kPageHeader = "\x1BQSVL;BEGINPAGE\n";
const std::string kPageEnd = "\x1BQSVL;ENDPAGE\f";

// Uses the same block type, 0xF3, as the job header, so a named document shows two 0xF3 blocks in
// a row. The fixed text around the name is 20 characters before and 3 after: "doc" makes a payload
// of 26 bytes and a block of 34.
std::string JobNameBlock(const std::string& name) {
    return Block(0xF3, "@PJL SET JOBNAME = \"" + name + "\"\r\n");
}

class DocFlowTest : public GrDriverTest {
protected:
    void SetUp() override {
        GrDriverTest::SetUp();
        // The job header carries the date and time, so the clock is pinned before a document
        // starts; with the real clock no byte comparison could hold.
        PlatSetLocalTime(SYSTEMTIME{2026, 3, 6, 14, 9, 5, 7, 0});
        ASSERT_TRUE(PlatRegisterModule(u"QXSPOOL.DLL", BuiltLibrary("qxspool")));
        // Registering the module is not enough: the driver also needs the file in its directory,
        // as the test that deletes it shows. The content plays no part, because the code comes
        // from the registered library.
        ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDir) + u"\\QXSPOOL.DLL", "stand-in"));
        ScriptText(kSpoolKey, u"JobFile", kJobFile);
        ScriptText(kFilterKey, u"JobFile", kFilterJobFile);
    }

    // A PDEV of a reference model and the surface the hooks are called with.
    PrinterDevice* Open(const char* model = "QSVLC4525.PPD") {
        // An ASSERT cannot be used in a function that returns a value, so a failed Enable is only
        // recorded here and null is returned. Callers therefore check the pointer themselves
        // before they go on.
        Pdev p = Enable(AddReferencePrinter(model));
        EXPECT_NE(p.record, nullptr);
        // Cleared on each call so that nothing of an earlier device's surface is left; dhpdev is
        // the one field the tests fill in.
        surface_ = SURFOBJ{};
        surface_.dhpdev = reinterpret_cast<DHPDEV>(p.record);
        return p.record;
    }
    SURFOBJ* Surface() { return &surface_; }

    // A filter plug-in of the driver's category, installed before the PDEV is made.
    static void InstallFilterPlugin(std::u16string_view installPath, bool file = true) {
        // With file set to false the plug-in is registered in the registry and as a module, but no
        // file lies at its install path; the fallback test depends on that difference.
        HKEY k = nullptr;
        const std::u16string key = std::u16string(kStoPluginRegistryRoot) + u"iQSVLFilter\\QxFilter";
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        const std::u16string path(installPath);
        // A REG_SZ size is in bytes and includes the terminator, hence one more character than the
        // path has.
        RegSetValueExW(k, u"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * sizeof(char16_t)));
        RegCloseKey(k);
        ASSERT_TRUE(PlatRegisterModule(u"QXFILTER.DLL", kFilterLibrary));
        if (file) ASSERT_TRUE(WriteRootFile(installPath, "stand-in"));
    }

    // The hook takes a non-const LPWSTR, so the cast is only there to pass literals. A null name
    // is allowed and stands for a document without one.
    BOOL StartDoc(const char16_t* name, DWORD jobId = kJobId) {
        return DrvStartDoc(Surface(), const_cast<LPWSTR>(name), jobId);
    }
    // One page without drawing.
    void Page() {
        // EXPECT rather than ASSERT, so that a failed start still runs the send and the test goes
        // on to compare the job and the log.
        EXPECT_TRUE(DrvStartPage(Surface()));
        EXPECT_TRUE(DrvSendPage(Surface()));
    }

    static std::string File(std::u16string_view path) { return ReadRootFile(path).value_or("<none>"); }
    static std::string Log(std::u16string_view jobFile) { return File(std::u16string(jobFile) + u".log"); }

    SURFOBJ surface_{};
};

// ---------------------------------------------------------------------------------------
// The whole job

class WholeJobTest : public DocFlowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WholeJobTest, TwoPagesByteForByte) {
    PrinterDevice* pdev = Open(GetParam());
    ASSERT_NE(pdev, nullptr);
    // The quotation marks are deliberate: one left inside the name would end the quoted PJL value
    // early, so the expected block has apostrophes in their place.
    ASSERT_TRUE(StartDoc(u"Quarterly \"Q4\" Report"));
    Page();
    Page();
    ASSERT_TRUE(DrvEndDoc(Surface(), 0));

    const std::string header = Block(0xF3, ReferenceJobHeader(GetParam()));
    const std::string jobName = JobNameBlock("Quarterly 'Q4' Report");
    // Sent when a page starts; the 0xF0 block has no payload and adds just its 8 header bytes.
    // What follows in pageRest is sent when the page is finished.
    const std::string pageStart = Block(0xF4, kPageHeader) + Block(0xF0, "");
    const std::string pageRest = Block(0xF5, EmptyPageCommands(pdev)) + Block(0xF1, kPageEnd);
    // The job header and the name go out once, ahead of the first page; the second page repeats
    // only its own four blocks.
    EXPECT_EQ(File(kJobFile), header + jobName + pageStart + pageRest + pageStart + pageRest);

    // The output's end-page comes before the page's commands and page end: those reach the
    // output between its end-page and the next start-page (or the end of the document).
    const auto size = [](const std::string& s) { return std::to_string(s.size()); };
    // The first total covers the job header and name as well as the page start, because StartDoc
    // itself writes nothing: those blocks are sent after the output's first StartPage.
    EXPECT_EQ(FoldedLog(Log(kJobFile)), "StartDocEx job=7\nStartPage\nWrite " + size(header + jobName + pageStart) +
                                            "\nEndPage\nWrite " + size(pageRest) + "\nStartPage\nWrite " +
                                            size(pageStart) + "\nEndPage\nWrite " + size(pageRest) +
                                            "\nEndDoc\nClose\n");
    EXPECT_EQ(pdev->pageCount, 2);
    // Ending the document must leave the device as if none had been started: both flags clear, the
    // library released and the name freed from the record, so that the next StartDoc begins
    // afresh.
    EXPECT_EQ(pdev->flags & (kPdevDocOpen | kPdevPageOpen), 0u);
    EXPECT_EQ(pdev->stream.outputModule, nullptr);
    EXPECT_EQ(pdev->docName, nullptr);
}

INSTANTIATE_TEST_SUITE_P(ReferenceModels, WholeJobTest, ::testing::Values("QSVLC4525.PPD", "QSVLM4020.PPD"));

TEST_F(DocFlowTest, NoJobNameBlockWithoutAName) {
    PrinterDevice* pdev = Open();
    ASSERT_NE(pdev, nullptr);
    // With a null name the whole 0xF3 name block is left out rather than sent with an empty value,
    // so the list below has one 0xF3 where a named document has two.
    ASSERT_TRUE(StartDoc(nullptr));
    Page();
    ASSERT_TRUE(DrvEndDoc(Surface(), 0));
    std::vector<std::uint8_t> bytes;
    const std::string job = File(kJobFile);
    bytes.assign(job.begin(), job.end());
    std::vector<std::uint8_t> types;
    for (const SeenBlock& b : SplitBlocks(bytes)) types.push_back(b.type);
    EXPECT_EQ(types, (std::vector<std::uint8_t>{0xF3, 0xF4, 0xF0, 0xF5, 0xF1}));
}

TEST_F(DocFlowTest, HostileDocumentNamesStayOneLine) {
    // Each entry tries another way out of the quoted value: line breaks followed by commands,
    // quotation marks, the escape sequence that ends a job, control characters, and sheer length.
    // One literal is split before its "b" because that letter would otherwise be read as part of
    // the hex escape \x01.
    const std::u16string names[] = {
        u"report\r\n@PJL SET COPIES=999\r\n@PJL ENTER LANGUAGE=OTHER",
        u"\"\"\"; @PJL RDYMSG DISPLAY=\"x\"",
        u"\x1B%-12345X@PJL EOJ",
        u"a\x01" u"b\x7F\t\v\f\x1F",
        std::u16string(400, u'\n'),
    };
    for (const std::u16string& name : names) {
        SCOPED_TRACE(U8(name));
        PrinterDevice* pdev = Open();
        ASSERT_NE(pdev, nullptr);
        ASSERT_TRUE(StartDoc(name.c_str()));
        Page();
        ASSERT_TRUE(DrvEndDoc(Surface(), 0));
        const std::string job = File(kJobFile);
        const std::vector<SeenBlock> blocks = SplitBlocks(std::vector<std::uint8_t>(job.begin(), job.end()));
        ASSERT_GE(blocks.size(), 2u);
        // Block 0 is the job header, so the name must be block 1 and must carry the same type.
        ASSERT_EQ(blocks[1].type, 0xF3);
        const std::string line(blocks[1].payload.begin(), blocks[1].payload.end());
        // 23 is the fixed text alone, 20 characters before the name and 3 after. The check also
        // keeps the substr below from starting before the beginning of a shorter line.
        ASSERT_GE(line.size(), 23u);
        EXPECT_EQ(line.rfind("@PJL SET JOBNAME = \"", 0), 0u);
        EXPECT_EQ(line.substr(line.size() - 3), "\"\r\n");
        // The last name has 400 characters and would give a line of 423, so this limit holds only
        // if the name is cut.
        EXPECT_LE(line.size(), 255u);
        // Exactly the two delimiters may remain; one more would mean a quotation mark of the name
        // came through.
        EXPECT_EQ(std::count(line.begin(), line.end(), '"'), 2);
        // The bound leaves out the last two characters, the CR LF that properly ends the line;
        // anywhere else a control character is an error.
        for (std::size_t i = 0; i + 2 < line.size(); ++i)
            EXPECT_FALSE(static_cast<unsigned char>(line[i]) < 0x20 || line[i] == 0x7F) << i;
        Disable(pdev);
    }
}

// ---------------------------------------------------------------------------------------
// Where the job goes, and when it cannot go anywhere

TEST_F(DocFlowTest, NoWriteEntryRefusesTheDocument) {
    // A library that loads but offers no "DrvSplWritePrinter": the job would go nowhere.
    ASSERT_TRUE(PlatRegisterModule(u"QXSPOOL.DLL", kFilterLibrary));
    PrinterDevice* pdev = Open();
    ASSERT_NE(pdev, nullptr);
    // The registration above replaced SetUp's under the same module name, so the library is found
    // and loaded, and the refusal comes from the entry it lacks.
    EXPECT_FALSE(StartDoc(u"doc"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    // A refused start must not keep the library it had loaded, nor a write pointer into it.
    EXPECT_EQ(pdev->stream.outputModule, nullptr);
    EXPECT_EQ(pdev->stream.write, nullptr);
    EXPECT_EQ(pdev->flags & kPdevDocOpen, 0u);
    // Pages of a document that never started fail rather than report output.
    EXPECT_FALSE(DrvStartPage(Surface()));
}

TEST_F(DocFlowTest, NoOutputLibraryRefusesTheDocument) {
    // The module stays registered; taking away the file alone is enough to have the document
    // refused.
    ASSERT_TRUE(DeleteFileW((std::u16string(kDriverDir) + u"\\QXSPOOL.DLL").c_str()));
    PrinterDevice* pdev = Open();
    ASSERT_NE(pdev, nullptr);
    EXPECT_FALSE(StartDoc(u"doc"));
    EXPECT_EQ(pdev->stream.outputModule, nullptr);
    EXPECT_EQ(File(kJobFile), "<none>");
}

TEST_F(DocFlowTest, AnUnendedDocumentIsClosedByTheNextStart) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSpoolKey, 0, KEY_WRITE, &key), ERROR_SUCCESS);
    RegDeleteValueW(key, u"JobFile");  // each job in its own file, named by its id
    RegCloseKey(key);
    PrinterDevice* pdev = Open();
    ASSERT_NE(pdev, nullptr);
    // The printer keeps its printed jobs, so the spooled files stay to be read.
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"GrPrinter0"), &printer, nullptr));
    DWORD needed = 0;
    // The first call is expected to fail and only reports the size needed; the second one fills
    // the buffer.
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    ASSERT_TRUE(GetPrinterW(printer, 2, info.data(), needed, &needed));
    // The flag is added to the attributes just read, so the printer's other settings go back
    // unchanged.
    reinterpret_cast<PRINTER_INFO_2W*>(info.data())->Attributes |= PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS;
    ASSERT_TRUE(SetPrinterW(printer, 2, info.data(), 0));
    ClosePrinter(printer);
    ASSERT_TRUE(StartDoc(u"first", 1));
    Page();
    // No DrvEndDoc came for job 1, so this start has to end and close that job before it opens its
    // own.
    ASSERT_TRUE(StartDoc(u"second", 2));
    Page();
    ASSERT_TRUE(DrvEndDoc(Surface(), 0));
    // 27 is the length of the two expected lines, 17 + 10 characters. Together with the 13
    // characters compared at the end (7 + 6), it shows that the first job was both opened and
    // properly closed.
    EXPECT_EQ(FoldedLog(Log(u"C:\\QSVL\\Spool\\JOB1.SPL")).substr(0, 27), "StartDocEx job=1\nStartPage\n");
    const std::string first = Log(u"C:\\QSVL\\Spool\\JOB1.SPL");
    EXPECT_EQ(first.substr(first.size() - 13), "EndDoc\nClose\n");
    const std::string second = File(u"C:\\QSVL\\Spool\\JOB2.SPL");
    EXPECT_NE(second.find("@PJL SET JOBNAME = \"second\""), std::string::npos);
    // Nothing of the first document, its name included, may spill into the second job's file.
    EXPECT_EQ(second.find("first"), std::string::npos);
}

TEST_F(DocFlowTest, InvalidSurfaceIsRefusedEverywhere) {
    SURFOBJ bad{};
    PrinterDevice fake{};
    // The two cases are no surface at all, and a surface whose handle leads to a zero-filled
    // record that Enable never made. The second must be recognised as no device before anything in
    // it is used.
    for (SURFOBJ* so : {static_cast<SURFOBJ*>(nullptr), &bad}) {
        bad.dhpdev = reinterpret_cast<DHPDEV>(&fake);
        // Cleared on each pass, so that the error code left by the previous one cannot satisfy the
        // check.
        SetLastError(0);
        EXPECT_FALSE(DrvStartDoc(so, nullptr, 1));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        EXPECT_FALSE(DrvStartPage(so));
        EXPECT_FALSE(DrvSendPage(so));
        EXPECT_FALSE(DrvEndDoc(so, 0));
    }
}

TEST_F(DocFlowTest, WriteFailureFailsEveryLaterPage) {
    ScriptDword(kSpoolKey, u"FailWriteAfter", 8);  // less than the job-header block
    PrinterDevice* pdev = Open();
    ASSERT_NE(pdev, nullptr);
    // This still succeeds, because the job header is not written until the first page starts; the
    // failure shows there.
    ASSERT_TRUE(StartDoc(u"doc"));
    EXPECT_FALSE(DrvStartPage(Surface()));
    EXPECT_NE(pdev->flags & kPdevWriteFailed, 0u);
    EXPECT_FALSE(DrvSendPage(Surface()));
    EXPECT_FALSE(DrvStartPage(Surface()));
    EXPECT_FALSE(DrvSendPage(Surface()));
    // Ending the document succeeds even after a failed write, since the output still has to be
    // told and closed.
    ASSERT_TRUE(DrvEndDoc(Surface(), 0));
    // The output's page calls still come; nothing is written after the failure.
    std::string log = Log(kJobFile);
    // Compared unfolded, as the failed line must be seen itself. The size is the 8-byte block
    // header plus the payload, which shows that the block is handed over in one write. Two start
    // and two end calls follow the two rounds above, with no further write between them.
    EXPECT_EQ(log, "StartDocEx job=7\nStartPage\nWritePrinter " +
                       std::to_string(8 + ReferenceJobHeader("QSVLC4525.PPD").size()) +
                       " failed\nEndPage\nStartPage\nEndPage\nEndDoc\nClose\n");
}

TEST_F(DocFlowTest, SecondStartPageSendsNothing) {
    PrinterDevice* pdev = Open();
    ASSERT_NE(pdev, nullptr);
    ASSERT_TRUE(StartDoc(u"doc"));
    ASSERT_TRUE(DrvStartPage(Surface()));
    // The repeated start reports success but opens no new page: the count stays at 1 and the
    // page's opening blocks are not sent again.
    EXPECT_TRUE(DrvStartPage(Surface()));
    EXPECT_EQ(pdev->pageCount, 1);
    // The output hears of the second start, and nothing is written after it.
    const std::size_t written = Block(0xF3, ReferenceJobHeader("QSVLC4525.PPD")).size() +
                                JobNameBlock("doc").size() + Block(0xF4, kPageHeader).size() + 8;
    // Read while the document is still open, so the log ends at the second StartPage. The final 8
    // in the total above is the empty 0xF0 block, which is a header without payload.
    EXPECT_EQ(FoldedLog(Log(kJobFile)),
              "StartDocEx job=7\nStartPage\nWrite " + std::to_string(written) + "\nStartPage\n");
    ASSERT_TRUE(DrvSendPage(Surface()));
    ASSERT_TRUE(DrvEndDoc(Surface(), 0));
    const std::string job = File(kJobFile);
    std::vector<std::uint8_t> types;
    for (const SeenBlock& b : SplitBlocks(std::vector<std::uint8_t>(job.begin(), job.end()))) types.push_back(b.type);
    EXPECT_EQ(types, (std::vector<std::uint8_t>{0xF3, 0xF3, 0xF4, 0xF0, 0xF5, 0xF1}));
}

TEST_F(DocFlowTest, SendPageWithoutStartPageCountsAPage) {
    PrinterDevice* pdev = Open();
    ASSERT_NE(pdev, nullptr);
    ASSERT_TRUE(StartDoc(u"doc"));
    Page();
    // The page before it is already finished, so this send has no start of its own. It still
    // succeeds and raises the count from 1 to 2, which the next full page takes to 3.
    EXPECT_TRUE(DrvSendPage(Surface()));
    EXPECT_EQ(pdev->pageCount, 2);
    Page();
    EXPECT_EQ(pdev->pageCount, 3);
    ASSERT_TRUE(DrvEndDoc(Surface(), 0));
}

TEST_F(DocFlowTest, RawModeFirstPageCarriesOnlyTheJobHeader) {
    PrinterDevice* pdev = Open();
    ASSERT_NE(pdev, nullptr);
    pdev->rawMode = 1;
    ASSERT_TRUE(StartDoc(u"raw"));
    ASSERT_TRUE(DrvStartPage(Surface()));
    // Commands of page 1 are the application's business: they are dropped.
    BYTE* record = GrReserveCommand(&pdev->stream, 8);
    ASSERT_NE(record, nullptr);
    // A recognisable filling: if page 1's commands were kept, these bytes would turn up in the job
    // and break the comparison below.
    std::memset(record, 0x33, 8);
    ASSERT_TRUE(DrvSendPage(Surface()));
    Page();
    ASSERT_TRUE(DrvEndDoc(Surface(), 0));
    // Two pages were run but only one set of page blocks is expected. Page 1 adds just the job
    // header and the name, and the second page is sent as usual.
    EXPECT_EQ(File(kJobFile), Block(0xF3, ReferenceJobHeader("QSVLC4525.PPD")) + JobNameBlock("raw") +
                                  Block(0xF4, kPageHeader) + Block(0xF0, "") +
                                  Block(0xF5, EmptyPageCommands(pdev)) + Block(0xF1, kPageEnd));
}

TEST_F(DocFlowTest, DevmodeBlockFollowsTheJobName) {
    PrinterDevice* pdev = Open("QSVLM4020.PPD");
    ASSERT_NE(pdev, nullptr);
    ASSERT_TRUE(StartDoc(u"doc"));
    // Set after the document has started and still in time, because the block is sent with the
    // first page and not by StartDoc.
    pdev->devmodeBlock = 1;
    Page();
    // Copied while the device is open, for the comparison after the document has ended. The length
    // is the one the other tests here use for a whole device mode, so the 0xF7 block has 8 + 1236
    // bytes.
    const std::string devmode(reinterpret_cast<const char*>(pdev->settings->devmode), 1236);
    Page();
    ASSERT_TRUE(DrvEndDoc(Surface(), 0));
    const std::string pageStart = Block(0xF4, kPageHeader) + Block(0xF0, "");
    const std::string pageRest = Block(0xF5, EmptyPageCommands(pdev)) + Block(0xF1, kPageEnd);
    // The 0xF7 block appears once, between the name and the first page; the second page does not
    // repeat it.
    EXPECT_EQ(File(kJobFile), Block(0xF3, ReferenceJobHeader("QSVLM4020.PPD")) + JobNameBlock("doc") +
                                  Block(0xF7, devmode) + pageStart + pageRest + pageStart + pageRest);
}

TEST_F(DocFlowTest, SpooledJobNameReplacesTheGivenOne) {
    struct Case {
        const char16_t* spooled;
        DWORD emfSpool;
        const char* expected;
    };
    // The spooler's name wins only when emfSpool is set and that name is not empty; the second and
    // third cases each take away one of the two conditions.
    for (const Case& c : {Case{u"From the spooler", 1, "From the spooler"}, Case{u"", 1, "given"},
                          Case{u"From the spooler", 0, "given"}}) {
        SCOPED_TRACE(c.expected);
        PrinterDevice* pdev = Open();
        ASSERT_NE(pdev, nullptr);
        const DWORD jobId = PlatAddJob(CfgGetPrinterName(pdev->settings), c.spooled);
        ASSERT_NE(jobId, 0u);
        pdev->emfSpool = c.emfSpool;
        ASSERT_TRUE(StartDoc(u"given", jobId));
        // Built from the pointer and the stored length, so a wrong docNameLength fails here just
        // as a wrong text does.
        EXPECT_EQ(std::string(pdev->docName, static_cast<size_t>(pdev->docNameLength)), c.expected);
        ASSERT_TRUE(DrvEndDoc(Surface(), 0));
        Disable(pdev);
    }
}

TEST_F(DocFlowTest, ResetContinuesTheDocument) {
    PrinterDevice* first = Open();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(StartDoc(u"doc"));
    Page();
    Pdev second = Enable(first->printer);
    ASSERT_NE(second.record, nullptr);
    // Hands the running job from the old device to the new one. The surface is then pointed at the
    // new device, as the hooks find their record through it.
    ASSERT_TRUE(DrvResetPDEV(reinterpret_cast<DHPDEV>(first), reinterpret_cast<DHPDEV>(second.record)));
    surface_.dhpdev = reinterpret_cast<DHPDEV>(second.record);
    // The continued document loads and opens nothing; the job header goes out again, the
    // job name does not.
    ASSERT_TRUE(StartDoc(u"doc"));
    Page();
    ASSERT_TRUE(DrvEndDoc(Surface(), 0));
    // The old device goes last, after the document has ended on the new one; disabling it must not
    // harm the finished job.
    Disable(first);

    const std::string header = Block(0xF3, ReferenceJobHeader("QSVLC4525.PPD"));
    const std::string page = Block(0xF4, kPageHeader) + Block(0xF0, "") +
                             Block(0xF5, EmptyPageCommands(second.record)) + Block(0xF1, kPageEnd);
    EXPECT_EQ(File(kJobFile), header + JobNameBlock("doc") + page + header + page);
    const std::string jobName = JobNameBlock("doc");
    const std::string pageStart = Block(0xF4, kPageHeader) + Block(0xF0, "");
    const auto size = [](std::size_t n) { return std::to_string(n); };
    // One StartDocEx and one Close for the two devices show that the output stayed open across the
    // reset. The second StartPage is followed by the header and the page start without the name.
    EXPECT_EQ(FoldedLog(Log(kJobFile)), "StartDocEx job=7\nStartPage\nWrite " +
                                            size(header.size() + jobName.size() + pageStart.size()) +
                                            "\nEndPage\nWrite " + size(page.size() - pageStart.size()) +
                                            "\nStartPage\nWrite " + size(header.size() + pageStart.size()) +
                                            "\nEndPage\nWrite " + size(page.size() - pageStart.size()) +
                                            "\nEndDoc\nClose\n");
    // The count moved over with the job: one page from the first device and one from the second.
    EXPECT_EQ(second.record->pageCount, 2);
}

TEST_F(DocFlowTest, RefreshKeepsTheJobTexts) {
    PrinterDevice* pdev = Open();
    ASSERT_NE(pdev, nullptr);
    SettingsContext* ctx = pdev->settings;
    // An ASSERT inside a lambda leaves only the lambda, so a failed set is reported with its item
    // id while the test itself continues.
    auto setText = [ctx](WORD id, const char16_t* text) {
        ASSERT_NE(CfgSetItemString(ctx, CfgFindItem(ctx, id), text), nullptr) << id;
    };
    auto text = [ctx](WORD id) {
        WCHAR buffer[80] = {};
        CfgGetItemString(ctx, CfgFindItem(ctx, id), buffer);
        return U8(buffer);
    };
    // The device mode the document starts from holds older texts.
    setText(202, u"BOB");
    setText(204, u"Owner One");
    setText(231, u"0123");
    CfgSetItemValue(ctx, Item::zdmTelLine, 0);
    // A copy, not a pointer: the changes below go into the context's own device mode, and the
    // refresh needs the state from before them.
    const std::vector<BYTE> started(ctx->devmode, ctx->devmode + 1236);
    // What the job set since (through its escapes) survives; an emptied text does not.
    setText(202, u"ALICE");
    setText(204, u"");
    setText(231, u"555 0199");
    CfgSetItemValue(ctx, Item::zdmTelLine, 1);
    // Unlike the telephone-line value above, this 0 is not kept: after the refresh the item reads
    // 1.
    CfgSetItemValue(ctx, Item::zdmFunc2SelectPreviewFlag, 0);
    // For each text the job's value is kept when it has one, and the starting device mode fills in
    // when it is empty: "ALICE" replaces "BOB", while the emptied 204 returns to "Owner One".
    EXPECT_TRUE(GrRefreshJobSettings(ctx, started.data(), 0x20008, pdev->printer, 0));
    EXPECT_EQ(text(202), "ALICE");
    EXPECT_EQ(text(204), "Owner One");
    EXPECT_EQ(text(231), "555 0199");
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmTelLine), 1u);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmFunc2SelectPreviewFlag), 1u);
}

// The printer's stored print method (the INI's "PrnMethod") is the job's, whatever method the
// application's device mode chose and whether or not an outside program is in use.
TEST_F(DocFlowTest, TheStoredPrintMethodIsTheJobs) {
    struct Case {
        const char* what;
        ULONG_PTR devmodeMethod;   // the application's device mode
        const char16_t* apiUse;    // the INI's "APIUseFlag", null: none
        const char16_t* iniMethod; // the INI's "PrnMethod"
        const char* jobType;
    };
    const Case cases[] = {
        {"sample print chosen, normal stored", 2, nullptr, u"0", "NORMAL"},
        {"normal chosen, sample print stored", 0, nullptr, u"2", "PROOF"},
        {"sample print chosen and stored", 2, nullptr, u"2", "PROOF"},
        {"an outside program in use, normal stored", 2, u"1", u"0", "NORMAL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HANDLE printer = AddReferencePrinter("QSVLC4525.PPD");
        PrinterDevice* first = Enable(printer).record;
        ASSERT_NE(first, nullptr);
        // The application's device mode: the printer's, with its own print method.
        CfgSetItemValue(first->settings, Item::zdmPrnMethod, c.devmodeMethod);
        // Copied out because the device that owns it is disabled before the job's device is made
        // from it.
        std::vector<BYTE> devmode(first->settings->devmode, first->settings->devmode + 1236);
        LPCWSTR ini = CfgGetIniPath(first->settings);
        LPCWSTR section = CfgGetPrinterName(first->settings);
        ASSERT_NE(ini, nullptr);
        ASSERT_NE(section, nullptr);
        // The INI's folder, made as the printer's set-up makes it.
        std::u16string folder(ini);
        // Cuts the path at its last backslash, leaving the folder: C:\A\b.ini becomes C:\A. The
        // result of making it is not checked, since it may exist already.
        folder.resize(folder.rfind(u'\\'));
        CreateDirectoryW(folder.c_str(), nullptr);
        if (c.apiUse != nullptr) ASSERT_TRUE(WritePrivateProfileStringW(section, u"APIUseFlag", c.apiUse, ini));
        ASSERT_TRUE(WritePrivateProfileStringW(section, u"PrnMethod", c.iniMethod, ini));
        // The path and section name belong to this device's settings, so the INI must be written
        // before this point. It must also be written before the job's device is made, whose
        // document is to follow the stored method.
        Disable(first);

        Pdev job = Enable(printer, reinterpret_cast<const DEVMODEW*>(devmode.data()));
        ASSERT_NE(job.record, nullptr);
        surface_.dhpdev = reinterpret_cast<DHPDEV>(job.record);
        // Removes the previous case's job, so that its JOBTYPE line cannot answer for this one.
        DeleteFileW(kJobFile);
        ASSERT_TRUE(StartDoc(u"proof"));
        Page();
        ASSERT_TRUE(DrvEndDoc(Surface(), 0));
        // A stored method of 0 must give NORMAL and 2 must give PROOF. In the first two cases the
        // device mode says the opposite, so following it would fail both.
        EXPECT_NE(File(kJobFile).find(std::string("@PJL SET JOBTYPE=") + c.jobType + "\n"), std::string::npos)
            << File(kJobFile).substr(0, 400);
        Disable(job.record);
    }
}

TEST_F(DocFlowTest, JudgeHookGatesTheDevmodeBlock) {
    PrinterDevice* pdev = Open();
    ASSERT_NE(pdev, nullptr);
    SettingsContext* ctx = pdev->settings;
    struct Setting {
        WORD id;
        ULONG_PTR on, off;
    };
    // zdmFrontFunc bit 0x100, zdmAPIUseFlag 0, zdmJobBinder bit 0 clear, zdmPreviewPrint and
    // zdmPLInstalled set: each one alone turns the hook off.
    const Setting settings[] = {{348, 0x100, 0x0FF}, {243, 0, 1}, {704, 0x2, 0x3}, {601, 1, 0x100}, {705, 1, 0}};
    // Starts from the state in which the hook gives 1, so that each later change is the sole cause
    // of a 0. The off values are chosen with care: 0x0FF sets the bits below 0x100 but not that
    // one, 0x3 differs from 0x2 in bit 0 alone, and 0x100 is nonzero and yet does not count as
    // set.
    for (const Setting& s : settings) CfgSetItemValue(ctx, s.id, s.on);
    EXPECT_EQ(MdlEvalJudgeHook(ctx, Item::wdmJudgeHookCore00), 1);
    // The same settings must not switch on the other hook, and without a context the answer is 0.
    EXPECT_EQ(MdlEvalJudgeHook(ctx, Item::wdmJudgeHookUcf915), 0);
    EXPECT_EQ(MdlEvalJudgeHook(nullptr, Item::wdmJudgeHookCore00), 0);
    for (const Setting& s : settings) {
        SCOPED_TRACE(s.id);
        CfgSetItemValue(ctx, s.id, s.off);
        EXPECT_EQ(MdlEvalJudgeHook(ctx, Item::wdmJudgeHookCore00), 0);
        // Put back before the next pass; otherwise a later 0 could come from this setting.
        CfgSetItemValue(ctx, s.id, s.on);
    }
}

// ---------------------------------------------------------------------------------------
// Filter plug-ins

TEST_F(DocFlowTest, FilterChainTakesTheJob) {
    // Has to come before Open, because the plug-ins are looked up when the device is made:
    // filterMode is already 1 before a document starts.
    InstallFilterPlugin(kPluginPath);
    PrinterDevice* pdev = Open();
    ASSERT_NE(pdev, nullptr);
    ASSERT_EQ(pdev->filterMode, 1);
    // A job of the spooler, whose id the plug-in gets at its start of the document: the file
    // it writes is recorded on that job.
    const DWORD job = PlatAddJob(u"GrPrinter0", u"filtered");
    ASSERT_NE(job, 0u);
    ASSERT_TRUE(StartDoc(u"filtered", job));
    Page();
    ASSERT_TRUE(DrvEndDoc(Surface(), 0));

    const std::string header = Block(0xF3, ReferenceJobHeader("QSVLC4525.PPD")) + JobNameBlock("filtered") +
                               Block(0xF4, kPageHeader) + Block(0xF0, "");
    const std::string rest = Block(0xF5, EmptyPageCommands(pdev)) + Block(0xF1, kPageEnd);
    EXPECT_EQ(File(kFilterJobFile), header + rest);
    // The names are joined by "|" with the plug-in first and the output library last, so the
    // filter is told where to pass the job on. The order of calls and writes is the same as with
    // the output library directly, with Dispose added after Close.
    EXPECT_EQ(FoldedLog(Log(kFilterJobFile)),
              "Open names=C:\\QSVL\\Plugins\\QXFILTER.DLL|C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QXSPOOL.DLL\n"
              "StartDoc job=" + std::to_string(job) + "\nStartPage\nWrite " +
                  std::to_string(header.size()) + "\nEndPage\nWrite " + std::to_string(rest.size()) +
                  "\nEndDoc\nClose\nDispose\n");
    PlatJobInfo info;
    ASSERT_TRUE(PlatGetJob(job, info));
    EXPECT_EQ(info.jobFile, kFilterJobFile);
    EXPECT_EQ(File(kJobFile), "<none>");  // the output library is the filter's business
    EXPECT_EQ(pdev->filterInterface, nullptr);
    EXPECT_EQ(pdev->stream.outputModule, nullptr);
}

TEST_F(DocFlowTest, UnloadableFilterFallsBackToTheOutputLibrary) {
    struct Case {
        const char* what;
        std::u16string installPath;
        bool file;
    };
    const Case cases[] = {
        {"missing file", kPluginPath, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallFilterPlugin(c.installPath, c.file);
        PrinterDevice* pdev = Open();
        ASSERT_NE(pdev, nullptr);
        ASSERT_EQ(pdev->filterMode, 1);
        ASSERT_TRUE(StartDoc(u"doc"));
        // The list is found when the device is made, but whether its plug-in can be loaded shows
        // only here. The driver then drops the list and the names and sends the job straight to
        // the output library.
        EXPECT_EQ(pdev->filterMode, 0);
        EXPECT_EQ(pdev->pluginList, nullptr);
        EXPECT_EQ(pdev->filterNames, nullptr);
        Page();
        ASSERT_TRUE(DrvEndDoc(Surface(), 0));
        // Searching backwards from position 0 makes this a test of the log's beginning: the first
        // call must be the output library's own start.
        EXPECT_EQ(Log(kJobFile).rfind("StartDocEx job=7\n", 0), 0u);
        EXPECT_EQ(File(kFilterJobFile), "<none>");
        Disable(pdev);
        DeleteFileW(kJobFile);
    }
}

TEST_F(DocFlowTest, BrokenFilterRefusesTheDocument) {
    struct Case {
        const char* what;
        const char16_t* script;  // a QXFILTER script value set to 1, or none
        bool noInterfaceExport;
    };
    const Case cases[] = {
        {"no IQSVLGetInterface", nullptr, true},
        {"interface refused", u"FailGetInterface", false},
        {"no write entry", u"OmitWrite", false},
        {"open refused", u"FailOpen", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallFilterPlugin(kPluginPath);
        // The output library's stand-in has no IQSVLGetInterface.
        if (c.noInterfaceExport) ASSERT_TRUE(PlatRegisterModule(u"QXFILTER.DLL", BuiltLibrary("qxspool")));
        if (c.script != nullptr) ScriptDword(kFilterKey, c.script, 1);
        PrinterDevice* pdev = Open();
        ASSERT_NE(pdev, nullptr);
        // Here the plug-in file is present but cannot do its work, and unlike an absent file this
        // does not fall back to the output library: the job is refused and no job file appears.
        EXPECT_FALSE(StartDoc(u"doc"));
        EXPECT_EQ(pdev->filterMode, 0);
        EXPECT_EQ(pdev->pluginList, nullptr);
        EXPECT_EQ(pdev->filterNames, nullptr);
        EXPECT_EQ(pdev->filterInterface, nullptr);
        EXPECT_EQ(pdev->stream.write, nullptr);
        EXPECT_EQ(pdev->flags & kPdevDocOpen, 0u);
        // The plug-in's module stays loaded until the document ends.
        EXPECT_NE(pdev->stream.outputModule, nullptr);
        // Needed even though no document was opened, since this call is what releases the module;
        // it reports success all the same.
        EXPECT_TRUE(DrvEndDoc(Surface(), 0));
        EXPECT_EQ(pdev->stream.outputModule, nullptr);
        EXPECT_EQ(File(kJobFile), "<none>");
        // Switched off again so that the next case fails for its own reason alone.
        if (c.script != nullptr) ScriptDword(kFilterKey, c.script, 0);
        Disable(pdev);
    }
}

// A plug-in list whose records name no install path (none registered, or one that is not a
// full path and so is never taken) leaves the output library first in the chain: it is loaded
// as the filter, offers no filter interface, and the document is refused rather than sent
// past the plug-ins.
TEST_F(DocFlowTest, PluginListWithoutInstallPathsRefusesTheDocument) {
    struct Case {
        const char* what;
        const char16_t* installPath;  // null: no InstallPath value
    };
    const Case cases[] = {
        {"no install path", nullptr},
        {"relative install path", u"QXFILTER.DLL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HKEY k = nullptr;
        const std::u16string key = std::u16string(kStoPluginRegistryRoot) + u"iQSVLFilter\\QxFilter";
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        // Clears what the previous case left; on the first pass there is nothing to delete, so the
        // result is not checked.
        RegDeleteValueW(k, u"InstallPath");
        if (c.installPath != nullptr) {
            const std::u16string path(c.installPath);
            RegSetValueExW(k, u"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                           static_cast<DWORD>((path.size() + 1) * sizeof(char16_t)));
        }
        RegCloseKey(k);
        PrinterDevice* pdev = Open();
        ASSERT_NE(pdev, nullptr);
        // The record counts as a plug-in even without a usable path, which is why the device is in
        // filter mode and the start below does not go directly to the output library.
        ASSERT_EQ(pdev->filterMode, 1);
        EXPECT_FALSE(StartDoc(u"doc"));
        EXPECT_EQ(pdev->filterMode, 0);
        EXPECT_EQ(pdev->filterNames, nullptr);
        EXPECT_EQ(pdev->flags & kPdevDocOpen, 0u);
        EXPECT_TRUE(DrvEndDoc(Surface(), 0));
        EXPECT_EQ(File(kJobFile), "<none>");
        Disable(pdev);
    }
}

TEST_F(DocFlowTest, FilterEndPageFailureFailsTheSendPage) {
    InstallFilterPlugin(kPluginPath);
    ScriptDword(kFilterKey, u"FailEndPage", 1);
    PrinterDevice* pdev = Open();
    ASSERT_NE(pdev, nullptr);
    ASSERT_TRUE(StartDoc(u"doc"));
    ASSERT_TRUE(DrvStartPage(Surface()));
    // The refusal by the plug-in must reach the caller of the hook, otherwise a broken page would
    // pass as printed.
    EXPECT_FALSE(DrvSendPage(Surface()));
    ASSERT_TRUE(DrvEndDoc(Surface(), 0));
    const std::string log = FoldedLog(Log(kFilterJobFile));
    // EndDoc follows the refused EndPage directly: the page's commands, normally written between
    // those two calls, are not sent, while the chain is still closed and disposed of in order.
    EXPECT_NE(log.find("EndPage refused\nEndDoc\nClose\nDispose\n"), std::string::npos) << log;
}

}  // namespace
