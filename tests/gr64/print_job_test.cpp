// Whole print jobs as the print subsystem runs them: the engine stand-in loads the graphics
// driver library by name, drives a document through the hook table (bands included) and the
// output library stand-in writes the job file.
#include <platform/engine_host.h>

#include <algorithm>
#include <sstream>

#include "qsvl/context.h"
#include "gr_fixture.h"
#include "device_surface.h"
#include "driver_hooks.h"
#include "job_stream_decoder.h"
#include "stand_in_script.h"
#include "test_paths.h"

namespace {

constexpr char16_t kDriverDir[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
constexpr char16_t kJobFile[] = u"C:\\Jobs\\engine.spl";

class PrintJobTest : public GrDriverTest {
protected:
    void SetUp() override {
        GrDriverTest::SetUp();
        ASSERT_TRUE(PlatRegisterModule(u"qsvlgr.dll", BuiltLibrary("qsvlgr")));
        ASSERT_TRUE(PlatRegisterModule(u"QXSPOOL.DLL", BuiltLibrary("qxspool")));
        ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDir) + u"QXSPOOL.DLL", "stand-in"));
        ScriptStandInText(u"SOFTWARE\\QSVL Stand-ins\\QXSPOOL", u"JobFile", kJobFile);
    }

    // The name of a printer of the reference model, as the engine opens it.
    std::u16string Printer(const char* model) {
        AddReferencePrinter(model);
        return u"GrPrinter" + U16(std::to_string(handleCount_++));
    }

    // The printer's device mode with one private setting changed, as an application passes it.
    std::vector<BYTE> DevmodeWith(const std::u16string& printer, WORD item, ULONG_PTR value) {
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &h, nullptr));
        SettingsContext* ctx = CfgCreateContextEx(h, h, nullptr, 0, 0, 0, nullptr);
        std::vector<BYTE> devmode;
        if (ctx != nullptr && ctx->devmode != nullptr) {
            CfgSetItemValue(ctx, item, value);
            devmode.assign(ctx->devmode, ctx->devmode + 1236);
        }
        if (ctx) CfgReleaseContext(ctx, kReleaseDestroy);
        ClosePrinter(h);
        return devmode;
    }

    // The block types of the job file in order, and its decoded text.
    static std::vector<int> BlockTypes(const std::string& bytes, std::string* text = nullptr) {
        std::string decoded;
        const JobStreamResult r =
            DecodeJobStream(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), decoded);
        EXPECT_TRUE(r.ok) << r.reason << " at " << r.errorOffset;
        std::vector<int> types;
        std::istringstream lines(decoded);
        std::string line;
        while (std::getline(lines, line))
            if (line.rfind("block 0x", 0) == 0) types.push_back(std::stoi(line.substr(8, 2), nullptr, 16));
        if (text) *text = decoded;
        return types;
    }

    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    int handleCount_ = 0;
};

TEST_F(PrintJobTest, TwoPagesThroughTheEngineOnBothModels) {
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        SCOPED_TRACE(model);
        PlatPrintJob job;
        job.printerName = Printer(model);
        job.docName = u"Engine \"job\"\r\n@PJL SET HOLD=ON";
        job.pages = 2;
        PlatPrintResult result;
        ASSERT_TRUE(PlatRunPrintJob(job, result)) << result.failedCall << " " << result.lastError;
        EXPECT_EQ(result.pagesPrinted, 2);
        const std::vector<std::string> calls{"DrvEnableDriver", "DrvEnablePDEV",   "DrvCompletePDEV",
                                             "DrvEnableSurface", "DrvStartDoc",    "DrvStartPage",
                                             "DrvSendPage",     "DrvStartPage",    "DrvSendPage",
                                             "DrvEndDoc",       "DrvDisableSurface", "DrvDisablePDEV",
                                             "DrvDisableDriver"};
        EXPECT_EQ(result.calls, calls);

        std::string text;
        const auto bytes = ReadRootFile(kJobFile);
        ASSERT_TRUE(bytes.has_value());
        // Job header and name, then per page: header, its end marker, the commands, the page end.
        EXPECT_EQ(BlockTypes(*bytes, &text),
                  (std::vector<int>{0xF3, 0xF3, 0xF4, 0xF0, 0xF5, 0xF1, 0xF4, 0xF0, 0xF5, 0xF1}));
        // The hostile document name stays inside its one quoted line.
        EXPECT_NE(text.find("  | @PJL SET JOBNAME = \"Engine 'job'  @PJL SET HOLD=ON\""), std::string::npos) << text;
        EXPECT_EQ(Count(text, "0x60 begin-page"), 2);
        EXPECT_EQ(Count(text, "0x61 end-page"), 2);

        // The output library saw each page's end before the page's data.
        const auto log = ReadRootFile(std::u16string(kJobFile) + u".log").value_or("");
        const std::size_t firstEnd = log.find("EndPage");
        const std::size_t secondStart = log.find("StartPage", log.find("StartPage") + 1);
        ASSERT_NE(firstEnd, std::string::npos) << log;
        ASSERT_NE(secondStart, std::string::npos) << log;
        EXPECT_NE(log.find("WritePrinter", firstEnd), std::string::npos) << log;
        EXPECT_LT(log.find("WritePrinter", firstEnd), secondStart) << log;
        EXPECT_EQ(log.rfind("EndDoc\nClose\n"), log.size() - 13) << log;
        EXPECT_EQ(PlatDdiLiveSurfaceCount(), 0u);
        DeleteFileW(kJobFile);
    }
}

TEST_F(PrintJobTest, BandedPagesCarryWhatTheEngineDrewAsBandImages) {
    PlatPrintJob job;
    job.printerName = Printer("QSVLC4525.PPD");
    job.devmode = DevmodeWith(job.printerName, Item::zdmImagePrint, 1);  // zdmImagePrint: the engine renders bands
    ASSERT_FALSE(job.devmode.empty());
    job.pages = 2;
    int bandsDrawn = 0;
    job.draw = [&](PlatPageCanvas& canvas) {
        EXPECT_TRUE(canvas.banded);
        ++bandsDrawn;
        // A black bar across the top of every page.
        return canvas.FillRect(RECTL{0, 0, canvas.surface->sizlBitmap.cx, 10}, 0);
    };
    PlatPrintResult result;
    ASSERT_TRUE(PlatRunPrintJob(job, result)) << result.failedCall << " " << result.lastError;
    const LONG width = static_cast<LONG>(result.gdi.ulHorzRes);
    const LONG height = static_cast<LONG>(result.gdi.ulVertRes);
    const LONG bandHeight = GrBandHeight(width, height);
    const int bandsPerPage = static_cast<int>((height + bandHeight - 1) / bandHeight);
    EXPECT_EQ(bandsDrawn, 2 * bandsPerPage);
    // No DrvSendPage from the engine: the last band ends each page.
    EXPECT_EQ(std::count(result.calls.begin(), result.calls.end(), "DrvSendPage"), 0);
    EXPECT_EQ(std::count(result.calls.begin(), result.calls.end(), "DrvNextBand"), 2 * bandsPerPage);

    std::string text;
    const auto bytes = ReadRootFile(kJobFile);
    ASSERT_TRUE(bytes.has_value());
    BlockTypes(*bytes, &text);
    EXPECT_EQ(Count(text, " 0x20 image "), 2 * bandsPerPage);
    EXPECT_EQ(Count(text, "0x61 end-page"), 2);
    EXPECT_EQ(Count(text, "output=0x04"), 2 * bandsPerPage) << "every image is marked as a band";
    EXPECT_NE(text.find("dest=(0,0,"), std::string::npos);
    EXPECT_NE(text.find("dest=(0," + std::to_string(bandHeight) + ","), std::string::npos);
}

TEST_F(PrintJobTest, AJobWithoutItsOutputLibraryFailsAndCleansUp) {
    PlatPrintJob job;
    job.printerName = Printer("QSVLM4020.PPD");
    ASSERT_TRUE(PlatUnregisterModule(u"QXSPOOL.DLL"));
    PlatPrintResult result;
    EXPECT_FALSE(PlatRunPrintJob(job, result));
    EXPECT_EQ(result.failedCall, "DrvStartDoc");
    EXPECT_EQ(result.pagesPrinted, 0);
    EXPECT_EQ(result.calls.back(), "DrvDisableDriver");
    EXPECT_FALSE(ReadRootFile(kJobFile).has_value());
    EXPECT_EQ(PlatDdiLiveSurfaceCount(), 0u);
}

}  // namespace
