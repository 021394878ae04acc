// Whole print jobs as the print subsystem runs them: the engine stand-in loads the graphics
// driver library by name, drives a document through the hook table (bands included) and the
// output library stand-in writes the job file.
#include <platform/engine_host.h>

#include <algorithm>
#include <sstream>

#include "device_surface.h"
#include "driver_hooks.h"
#include "print_job_fixture.h"

namespace {

using print_job_test::kJobFile;
using print_job_test::PrintJobTest;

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
