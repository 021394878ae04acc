// The engine host drives a fake graphics driver through a document: the order of the
// driver's entries with and without banding, what the drawing sees of each page and band, a
// failure at any entry still taking everything down, a driver whose bands never end, and the
// document events of the printer's user-interface driver around the document.
#include "machine_root.h"
#include "root_files.h"
#include "testlib/fake_driver.h"
#include "testlib/fake_event_driver.h"
#include "test_paths.h"
#include "test_printers.h"

#include <platform/ddi_control.h>
#include <platform/engine_host.h>
#include <platform/winddiui.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

using Calls = std::vector<std::string>;

// Registers the fake driver as a loadable module and a printer that names it. Run sets the
// driver's behaviour and sends one job through the host; Report then gives the driver's own
// record, which the tests hold against the host's result.
class EngineHostTest : public MachineRootTest {
protected:
    void SetUp() override {
        // Comes first, because the LoadLibraryW call below finds the module by this registered
        // name.
        ASSERT_TRUE(PlatRegisterModule(u"fakegr.dll", BuiltLibrary("qsvl_fake_driver")));
        PlatPrinterSpec printer;
        printer.name = u"Fake Printer";
        printer.driver.name = u"Fake Driver";
        printer.driver.driverPath = u"fakegr.dll";
        ASSERT_TRUE(PlatAddPrinter(printer));
        // Loaded here too, so that the driver's state outlives each job's load and unload.
        module_ = LoadLibraryW(u"fakegr.dll");
        ASSERT_NE(module_, nullptr) << PlatLastModuleError();
        // The test steers the driver through functions the module exports, so these calls work on
        // the same module state as the host's jobs. The step through void (*)() avoids a function
        // cast warning.
        configure_ = reinterpret_cast<FakeDriverConfigureFn>(
            reinterpret_cast<void (*)()>(GetProcAddress(module_, "FakeDriverConfigure")));
        report_ = reinterpret_cast<FakeDriverGetReportFn>(
            reinterpret_cast<void (*)()>(GetProcAddress(module_, "FakeDriverGetReport")));
        ASSERT_NE(configure_, nullptr);
        ASSERT_NE(report_, nullptr);
        // The number of surfaces to which each job has to return.
        surfacesBefore_ = PlatDdiLiveSurfaceCount();
    }
    void TearDown() override {
        // SetUp may have stopped before the load, and TearDown runs all the same.
        if (module_ != nullptr) FreeLibrary(module_);
    }

    // Takes the job by value, so the names filled in here never reach the caller's copy, which
    // several tests use again.
    PlatPrintResult Run(const FakeDriverConfig& config, PlatPrintJob job = {}) {
        // Has to come before the job, since the driver reads its script while the job runs.
        configure_(&config);
        if (job.printerName.empty()) job.printerName = u"Fake Printer";
        // A job still naming qsvlgr.dll is turned to the fake driver; a module name chosen by a
        // test, such as nosuch.dll, stays.
        if (job.driverModule == u"qsvlgr.dll") job.driverModule = u"fakegr.dll";
        PlatPrintResult result;
        const bool ok = PlatRunPrintJob(job, result);
        // The returned value and the result's own flag must agree on each run, including the
        // failing ones.
        EXPECT_EQ(ok, result.ok);
        return result;
    }

    // The record belongs to the driver module, so the reference must not be used once TearDown has
    // released the module.
    const FakeDriverReport& Report() const { return *report_(); }

    // Whatever happened, the driver's device and surface are gone again.
    void ExpectTakenDown() const {
        // The driver counts its devices and the engine counts the surfaces, so a leak on either
        // side shows.
        EXPECT_EQ(Report().liveDevices, 0);
        EXPECT_EQ(PlatDdiLiveSurfaceCount(), surfacesBefore_);
    }

    // Joins the parts in order into one flat list, so an expected sequence can mix the fixed
    // opening and closing with the calls of the case.
    static Calls Join(std::initializer_list<Calls> parts) {
        Calls all;
        for (const Calls& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    }

    const Calls opening_{"DrvEnableDriver", "DrvEnablePDEV", "DrvCompletePDEV", "DrvEnableSurface"};
    // Undoes the opening in reverse: surface, device, driver. DrvCompletePDEV has no counterpart.
    const Calls closing_{"DrvDisableSurface", "DrvDisablePDEV", "DrvDisableDriver"};

    HMODULE module_ = nullptr;
    FakeDriverConfigureFn configure_ = nullptr;
    FakeDriverGetReportFn report_ = nullptr;
    size_t surfacesBefore_ = 0;
};

TEST_F(EngineHostTest, WholePagesRunInTheEnginesOrder) {
    std::vector<PlatPageCanvas> seen;
    PlatPrintJob job;
    job.docName = u"Quarterly report";
    job.pages = 2;
    job.draw = [&](PlatPageCanvas& canvas) {
        // Copied, because the checks on the canvas come after the job has ended.
        seen.push_back(canvas);
        // Four columns by two rows make the 8 set pixels per page that the driver reports further
        // down.
        return canvas.FillRect(RECTL{0, 0, 4, 2}, 1);
    };
    const PlatPrintResult r = Run(FakeDriverConfig{}, job);
    ASSERT_TRUE(r.ok) << r.failedCall << " " << r.lastError;
    EXPECT_EQ(r.calls, Join({opening_,
                             {"DrvStartDoc", "DrvStartPage", "DrvSendPage", "DrvStartPage", "DrvSendPage", "DrvEndDoc"},
                             closing_}));
    EXPECT_EQ(Report().calls, r.calls);  // the host notes exactly what it called
    EXPECT_EQ(r.pagesPrinted, 2);
    // The page height of the default configuration, which the drawing sees again as the bottom of
    // its area.
    EXPECT_EQ(r.gdi.ulVertRes, 40u);

    // What the driver was handed.
    const FakeDriverReport& d = Report();
    EXPECT_NE(r.jobId, 0u);
    EXPECT_EQ(d.jobId, r.jobId);
    EXPECT_EQ(d.docName, u"Quarterly report");
    EXPECT_EQ(d.deviceName, u"Fake Printer");
    EXPECT_FALSE(d.devmodeGiven);
    EXPECT_EQ(d.patternCount, ULONG(HS_DDI_MAX));
    EXPECT_NE(d.hdev, nullptr);
    EXPECT_EQ(d.dhpdevSeenOnSurface, d.pdev);  // the engine knew the device's PDEV when the surface was tied
    // Zero marks an ordinary end; an aborted document would carry ED_ABORTDOC.
    EXPECT_EQ(d.endDocFlags, 0u);
    // Without banding there is one count per page.
    EXPECT_EQ(d.setPixelsPerBand, (std::vector<int>{8, 8}));
    ExpectTakenDown();

    // What the drawing saw.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].page, 1);
    EXPECT_EQ(seen[1].page, 2);
    EXPECT_FALSE(seen[0].banded);
    EXPECT_EQ(seen[0].area.right, 16);
    EXPECT_EQ(seen[0].area.bottom, 40);
    EXPECT_NE(seen[0].Hook(INDEX_DrvStartPage), nullptr);
    // The canvas answers null for an entry the driver does not offer, so a drawing can test for
    // one before using it.
    EXPECT_EQ(seen[0].Hook(INDEX_DrvBitBlt), nullptr);

    // The spooler's job tells the same story.
    PlatJobInfo info;
    // Looked up by the number that the driver was also given, which ties the host, the driver and
    // the spooler to one job.
    ASSERT_TRUE(PlatGetJob(r.jobId, info));
    EXPECT_EQ(info.document, u"Quarterly report");
    EXPECT_EQ(info.status, DWORD(JOB_STATUS_PRINTED));
    EXPECT_EQ(info.totalPages, 2u);
}

// A job that keeps no list of calls runs the same entries (the driver's own report says so)
// and leaves the list empty.
TEST_F(EngineHostTest, AJobThatKeepsNoCallListRunsTheSameEntries) {
    PlatPrintJob job;
    job.pages = 3;
    job.keepCalls = false;
    const PlatPrintResult r = Run(FakeDriverConfig{}, job);
    ASSERT_TRUE(r.ok) << r.failedCall << " " << r.lastError;
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(r.pagesPrinted, 3);
    // The host's list is empty here, so the order can be checked from the driver's side alone.
    EXPECT_EQ(Report().calls, Join({opening_,
                                    {"DrvStartDoc", "DrvStartPage", "DrvSendPage", "DrvStartPage", "DrvSendPage",
                                     "DrvStartPage", "DrvSendPage", "DrvEndDoc"},
                                    closing_}));
}

TEST_F(EngineHostTest, BandsCoverThePageAndTheDriverEndsThePage) {
    struct Case {
        LONG pageHeight;
        LONG bandHeight;
        std::vector<LONG> origins;
        std::vector<int> pixels;  // of the rectangle rows 10-29, columns 0-7, on each band
    };
    // The rectangle has 8 columns. Bands of 16 rows hold its rows 10-15, 16-29 and none: 6 * 8 =
    // 48, 14 * 8 = 112 and 0. On the page of 12 rows the count is 48 and not 2 * 8 = 16, because
    // drawing is cut at the band's edge and not at the page's.
    const Case cases[] = {
        {40, 16, {0, 16, 32}, {48, 112, 0}},  // the last band runs past the page
        {40, 20, {0, 20}, {80, 80}},          // an exact multiple
        {12, 16, {0}, {48}},                  // a page shorter than a band
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.pageHeight << " band " << c.bandHeight);
        FakeDriverConfig config;
        config.pageHeight = c.pageHeight;
        config.bandHeight = c.bandHeight;
        std::vector<RECTL> areas;
        PlatPrintJob job;
        job.draw = [&](PlatPageCanvas& canvas) {
            EXPECT_TRUE(canvas.banded);
            // Bands count from zero, so the number equals the areas noted so far. The check must
            // stay before the push.
            EXPECT_EQ(canvas.band, static_cast<int>(areas.size()));
            areas.push_back(canvas.area);
            // The same page coordinates on each band: the drawing does not subtract the band's
            // origin, and the canvas keeps what falls inside its area.
            return canvas.FillRect(RECTL{0, 10, 8, 30}, 1);
        };
        const PlatPrintResult r = Run(config, job);
        ASSERT_TRUE(r.ok) << r.failedCall;
        Calls middle{"DrvStartDoc", "DrvStartPage", "DrvStartBanding"};
        // One call per band: DrvStartBanding gives the first origin, and each DrvNextBand takes a
        // finished band and gives the next origin or the end. Three bands therefore need three
        // calls, and DrvSendPage does not appear.
        middle.insert(middle.end(), c.origins.size(), "DrvNextBand");
        middle.push_back("DrvEndDoc");
        EXPECT_EQ(r.calls, Join({opening_, middle, closing_}));
        EXPECT_EQ(Report().bandOrigins, c.origins);
        EXPECT_EQ(Report().setPixelsPerBand, c.pixels);
        ASSERT_EQ(areas.size(), c.origins.size());
        for (size_t i = 0; i < areas.size(); ++i) {
            EXPECT_EQ(areas[i].top, c.origins[i]);
            // The area keeps the full band height even past the page: the third band of the first
            // case ends at 32 + 16 = 48 on a page of 40 rows.
            EXPECT_EQ(areas[i].bottom, c.origins[i] + c.bandHeight);
            EXPECT_EQ(areas[i].right, 16);
        }
        EXPECT_EQ(r.pagesPrinted, 1);
        ExpectTakenDown();
    }
}

TEST_F(EngineHostTest, AFailingEntryStopsTheJobAndEverythingIsTakenDown) {
    const Calls docStart{"DrvStartDoc"};
    // The same entry as for an ordinary end; the flags it was called with tell the two apart.
    const Calls aborted{"DrvEndDoc"};
    struct Case {
        const char* failAt;
        // Zero prints whole pages; the two banding entries can fail only when there is a band
        // height.
        LONG bandHeight;
        Calls calls;
        FLONG endDocFlags;  // 0xFFFFFFFF: DrvEndDoc not called
    };
    // A step is undone only if it succeeded: a failed DrvEnableSurface brings no
    // DrvDisableSurface, and a failed DrvStartDoc brings no DrvEndDoc. A failing DrvEndDoc was
    // called with flags 0 and is not called a second time as an abort.
    const Case cases[] = {
        {"DrvEnableDriver", 0, {"DrvEnableDriver"}, 0xFFFFFFFF},
        {"DrvEnablePDEV", 0, {"DrvEnableDriver", "DrvEnablePDEV", "DrvDisableDriver"}, 0xFFFFFFFF},
        {"DrvEnableSurface", 0,
         {"DrvEnableDriver", "DrvEnablePDEV", "DrvCompletePDEV", "DrvEnableSurface", "DrvDisablePDEV", "DrvDisableDriver"},
         0xFFFFFFFF},
        {"DrvStartDoc", 0, Join({opening_, docStart, closing_}), 0xFFFFFFFF},
        {"DrvStartPage", 0, Join({opening_, docStart, {"DrvStartPage"}, aborted, closing_}), ED_ABORTDOC},
        {"DrvSendPage", 0, Join({opening_, docStart, {"DrvStartPage", "DrvSendPage"}, aborted, closing_}), ED_ABORTDOC},
        {"DrvEndDoc", 0, Join({opening_, docStart, {"DrvStartPage", "DrvSendPage"}, aborted, closing_}), 0},
        {"DrvStartBanding", 16, Join({opening_, docStart, {"DrvStartPage", "DrvStartBanding"}, aborted, closing_}),
         ED_ABORTDOC},
        {"DrvNextBand", 16,
         Join({opening_, docStart, {"DrvStartPage", "DrvStartBanding", "DrvNextBand"}, aborted, closing_}), ED_ABORTDOC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failAt);
        FakeDriverConfig config;
        config.failAt = c.failAt;
        config.failError = 0x2001;
        config.bandHeight = c.bandHeight;
        const PlatPrintResult r = Run(config);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failedCall, c.failAt);
        // The code set by the failing entry has to survive the closing calls that run after it.
        EXPECT_EQ(r.lastError, 0x2001u);
        EXPECT_EQ(r.calls, c.calls);
        EXPECT_EQ(Report().endDocFlags, c.endDocFlags);
        ExpectTakenDown();
        // A job that failed before the spooler took it has the number 0 and no record to look up.
        if (r.jobId != 0) {
            PlatJobInfo info;
            ASSERT_TRUE(PlatGetJob(r.jobId, info));
            EXPECT_EQ(info.status, DWORD(JOB_STATUS_ERROR));
        }
    }
}

TEST_F(EngineHostTest, AFailingDrawingEndsTheDocumentAsAborted) {
    PlatPrintJob job;
    job.pages = 3;
    // The first page succeeds and the second fails, so the third is never started. The second page
    // has its DrvStartPage but no DrvSendPage, and the printed count stays at one.
    job.draw = [](PlatPageCanvas& canvas) {
        if (canvas.page < 2) return true;
        // The host reports the error that the drawing leaves behind, so it must be set before
        // returning false.
        SetLastError(0x3003);
        return false;
    };
    const PlatPrintResult r = Run(FakeDriverConfig{}, job);
    EXPECT_EQ(r.failedCall, "draw");
    EXPECT_EQ(r.lastError, 0x3003u);
    EXPECT_EQ(r.pagesPrinted, 1);
    EXPECT_EQ(r.calls, Join({opening_, {"DrvStartDoc", "DrvStartPage", "DrvSendPage", "DrvStartPage", "DrvEndDoc"},
                             closing_}));
    EXPECT_EQ(Report().endDocFlags, FLONG(ED_ABORTDOC));
    ExpectTakenDown();

    // A drawing that throws is a failed drawing too.
    job.draw = [](PlatPageCanvas&) -> bool { throw std::runtime_error("drawing broke"); };
    // The exception must not leave the host: the job ends with the same failed call as a drawing
    // that returned false, and the closing entries still run.
    const PlatPrintResult thrown = Run(FakeDriverConfig{}, job);
    EXPECT_EQ(thrown.failedCall, "draw");
    ExpectTakenDown();
}

TEST_F(EngineHostTest, BandsThatNeverEndAreCutOff) {
    FakeDriverConfig config;
    config.bandHeight = 16;
    config.bandsNeverEnd = true;
    struct Case {
        // Zero leaves the limit to the host. The page is 16 by 40, so the larger extent plus one
        // allows 41 calls.
        DWORD limit;
        size_t nextBands;
    };
    // Without a limit of the job's, the page's larger extent in pixels plus one.
    for (const Case c : {Case{0, 41}, Case{5, 5}}) {
        PlatPrintJob job;
        job.maxBandsPerPage = c.limit;
        const PlatPrintResult r = Run(config, job);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failedCall, "DrvNextBand");
        // 13 is ERROR_INVALID_DATA. It comes from the host, since none of the driver's entries was
        // told to fail.
        EXPECT_EQ(r.lastError, 13u);
        EXPECT_EQ(static_cast<size_t>(std::count(r.calls.begin(), r.calls.end(), "DrvNextBand")), c.nextBands);
        // Cutting off the bands still leads through the whole closing sequence.
        EXPECT_EQ(r.calls.back(), "DrvDisableDriver");
        ExpectTakenDown();
    }
}

TEST_F(EngineHostTest, DevmodesAndWhatCannotStart) {
    // The job's device mode reaches the driver and the spool job.
    std::vector<BYTE> devmode(sizeof(DEVMODEW), 0);
    // Filled as a structure and then copied into bytes, which is the form in which a job carries
    // its device mode.
    DEVMODEW dm{};
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof(DEVMODEW);
    dm.dmFields = DM_COPIES;
    dm.dmCopies = 3;
    std::memcpy(devmode.data(), &dm, sizeof dm);
    PlatPrintJob job;
    job.devmode = devmode;
    PlatPrintResult r = Run(FakeDriverConfig{}, job);
    ASSERT_TRUE(r.ok) << r.failedCall;
    EXPECT_TRUE(Report().devmodeGiven);
    EXPECT_EQ(Report().devmodeSize, sizeof(DEVMODEW));
    PlatJobInfo info;
    ASSERT_TRUE(PlatGetJob(r.jobId, info));
    // The spooler has to keep the bytes exactly as given.
    EXPECT_EQ(info.devMode, devmode);

    // A device mode claiming more bytes than it has never reaches the driver.
    job.devmode.resize(100);
    // After the cut dmSize still claims the whole structure while 100 bytes remain. The size is
    // checked before the module is entered, so the list of calls stays empty.
    r = Run(FakeDriverConfig{}, job);
    EXPECT_EQ(r.failedCall, "devmode");
    EXPECT_TRUE(r.calls.empty());

    // No such module, no such printer.
    job = PlatPrintJob{};
    job.driverModule = u"nosuch.dll";
    r = Run(FakeDriverConfig{}, job);
    EXPECT_EQ(r.failedCall, "LoadLibraryW");
    EXPECT_EQ(r.lastError, DWORD(ERROR_MOD_NOT_FOUND));
    job = PlatPrintJob{};
    job.printerName = u"No Such Printer";
    r = Run(FakeDriverConfig{}, job);
    EXPECT_EQ(r.failedCall, "OpenPrinterW");
    // The driver is enabled before the printer is opened, so an unknown printer still costs one
    // enable and its matching disable.
    EXPECT_EQ(r.calls, (Calls{"DrvEnableDriver", "DrvDisableDriver"}));
    EXPECT_EQ(r.jobId, 0u);

    // A driver without document and page hooks still prints its pages.
    FakeDriverConfig bare;
    bare.withPageHooks = false;
    job = PlatPrintJob{};
    job.pages = 2;
    r = Run(bare, job);
    ASSERT_TRUE(r.ok) << r.failedCall;
    // Missing hooks are passed over and not treated as failures: what remains is opening and
    // closing the device.
    EXPECT_EQ(r.calls, Join({opening_, closing_}));
    // Pages are counted by the host, even when the driver has no entry to be told of them.
    EXPECT_EQ(r.pagesPrinted, 2);
    ExpectTakenDown();
}

// The printer's user-interface driver gets its document events from the host, around the
// graphics driver's entries as the print subsystem sends them.
class DocumentEventTest : public EngineHostTest {
protected:
    // The base comes first, because the printers added here name the graphics driver it registers.
    void SetUp() override {
        EngineHostTest::SetUp();
        ASSERT_TRUE(PlatRegisterModule(u"fakeui.dll", BuiltLibrary("qsvl_fake_event_driver")));
        // The spooler names the configuration file by its path in the driver folder.
        ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + u"fakeui.dll", "stand-in"));
        AddPrinter(u"Events Printer", u"fakeui.dll");
        // No module is registered under this name, so loading it must fail.
        AddPrinter(u"Missing UI Printer", u"missingui.dll");
        // Held for the whole test, so that the record of events outlives the load and unload of
        // each job.
        ui_ = LoadLibraryW(u"fakeui.dll");
        ASSERT_NE(ui_, nullptr) << PlatLastModuleError();
        configureUi_ = reinterpret_cast<FakeEventConfigureFn>(
            reinterpret_cast<void (*)()>(GetProcAddress(ui_, "FakeEventConfigure")));
        uiReport_ = reinterpret_cast<FakeEventGetReportFn>(
            reinterpret_cast<void (*)()>(GetProcAddress(ui_, "FakeEventGetReport")));
        ASSERT_NE(configureUi_, nullptr);
        ASSERT_NE(uiReport_, nullptr);
    }
    void TearDown() override {
        // The user-interface driver is released before the base releases the graphics driver. The
        // pointer is null when SetUp stopped early.
        if (ui_ != nullptr) FreeLibrary(ui_);
        EngineHostTest::TearDown();
    }

    // The driver takes the printer's name, so the two printers get separate driver entries and can
    // differ in their configuration file while sharing one graphics driver.
    static void AddPrinter(const char16_t* name, const char16_t* configFile) {
        PlatPrinterSpec printer;
        printer.name = name;
        printer.driver.name = name;
        printer.driver.driverPath = u"fakegr.dll";
        printer.driver.configFile = configFile;
        ASSERT_TRUE(PlatAddPrinter(printer));
    }

    // Sets up both drivers for one job: the event driver here and the graphics driver in Run, with
    // its default behaviour.
    PlatPrintResult RunEvents(const std::u16string& printer, PlatDocumentEvents mode, int pages = 1,
                              FakeEventConfig ui = {}) {
        configureUi_(&ui);
        PlatPrintJob job;
        job.printerName = printer;
        job.documentEvents = mode;
        job.pages = pages;
        return Run(FakeDriverConfig{}, job);
    }

    const FakeEventReport& UiReport() const { return *uiReport_(); }

    HMODULE ui_ = nullptr;
    FakeEventConfigureFn configureUi_ = nullptr;
    FakeEventGetReportFn uiReport_ = nullptr;
};

TEST_F(DocumentEventTest, TheEventsComeAroundTheStartOfTheDocumentAndEachPage) {
    const PlatPrintResult r = RunEvents(u"Events Printer", PlatDocumentEvents::kIfLoadable, 2);
    ASSERT_TRUE(r.ok) << r.failedCall;
    EXPECT_TRUE(r.documentEvents);
    EXPECT_EQ(r.calls, Join({opening_,
                             {"DrvDocumentEvent STARTDOC", "DrvStartDoc", "DrvDocumentEvent STARTDOCPOST",
                              "DrvDocumentEvent STARTPAGE", "DrvStartPage", "DrvSendPage", "DrvDocumentEvent STARTPAGE",
                              "DrvStartPage", "DrvSendPage", "DrvEndDoc"},
                             closing_}));
    // The event driver's own record must match what the host noted. The end of the document brings
    // no event.
    EXPECT_EQ(UiReport().events, (std::vector<int>{DOCUMENTEVENT_STARTDOC, DOCUMENTEVENT_STARTDOCPOST,
                                                   DOCUMENTEVENT_STARTPAGE, DOCUMENTEVENT_STARTPAGE}));
    // Every event of the document comes with the one device context of the job.
    ASSERT_FALSE(UiReport().dcs.empty());
    EXPECT_NE(UiReport().dcs[0], nullptr);
    // The number of contexts equal to the first must be the total, so all of them are the same.
    EXPECT_EQ(std::count(UiReport().dcs.begin(), UiReport().dcs.end(), UiReport().dcs[0]),
              static_cast<std::ptrdiff_t>(UiReport().dcs.size()));
    // The escape sent on it reached a graphics driver without DrvEscape, which answers none.
    EXPECT_EQ(UiReport().escapeAnswers, (std::vector<int>{0}));
    ExpectTakenDown();
}

TEST_F(DocumentEventTest, WhetherAJobRunsTheEventsAndWhatAMissingDriverDoes) {
    struct Case {
        const char16_t* printer;
        PlatDocumentEvents mode;
        const char* failedCall;  // "" when the job prints
        DWORD error;
        bool events;
    };
    // The mode settles what a missing driver means: kIfLoadable prints without events, kRequired
    // fails the job, and kOff sends none even when the driver is there. The two failures differ:
    // no driver named gives ERROR_UNKNOWN_PRINTER_DRIVER, a named one that cannot be loaded gives
    // ERROR_MOD_NOT_FOUND.
    const Case cases[] = {
        {u"Events Printer", PlatDocumentEvents::kRequired, "", 0, true},
        {u"Events Printer", PlatDocumentEvents::kOff, "", 0, false},
        // A printer whose driver names no user-interface driver (the fixture's).
        {u"Fake Printer", PlatDocumentEvents::kIfLoadable, "", 0, false},
        {u"Fake Printer", PlatDocumentEvents::kOff, "", 0, false},
        {u"Fake Printer", PlatDocumentEvents::kRequired, "DrvDocumentEvent", ERROR_UNKNOWN_PRINTER_DRIVER, false},
        // One whose user-interface driver is not installed.
        {u"Missing UI Printer", PlatDocumentEvents::kIfLoadable, "", 0, false},
        {u"Missing UI Printer", PlatDocumentEvents::kRequired, "LoadLibraryW (user-interface driver)",
         ERROR_MOD_NOT_FOUND, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.printer) + " mode " + std::to_string(static_cast<int>(c.mode)));
        const PlatPrintResult r = RunEvents(c.printer, c.mode);
        EXPECT_EQ(r.failedCall, c.failedCall);
        // An empty string as the failed call marks a job that is expected to print.
        EXPECT_EQ(r.ok, *c.failedCall == 0);
        if (*c.failedCall != 0) {
            EXPECT_EQ(r.lastError, c.error);
            // Nothing of the document started.
            EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "DrvStartDoc"), 0);
        }
        EXPECT_EQ(r.documentEvents, c.events);
        // The second case expects an empty record right after the first has filled it, so each run
        // has to start from a cleared one.
        EXPECT_EQ(UiReport().events.empty(), !c.events);
        // The search from position 0 compares the start of the name alone; any event counts,
        // whatever follows the prefix.
        const bool anyEvent = std::any_of(r.calls.begin(), r.calls.end(),
                                          [](const std::string& call) { return call.rfind("DrvDocumentEvent ", 0) == 0; });
        EXPECT_EQ(anyEvent, c.events);
        ExpectTakenDown();
    }
}

TEST_F(DocumentEventTest, AFailedEventStopsTheJob) {
    struct Case {
        int event;
        const char* failedCall;
        Calls middle;  // the calls between the opening and the closing
        FLONG endDocFlags;
    };
    // The event for a page comes before DrvStartPage, so its failure leaves that entry out. Once
    // DrvStartDoc has succeeded, a failing event ends the document with ED_ABORTDOC.
    const Case cases[] = {
        // Refused before DrvStartDoc: no document was started, none is ended.
        {DOCUMENTEVENT_STARTDOC, "DrvDocumentEvent STARTDOC", {"DrvDocumentEvent STARTDOC"}, 0xFFFFFFFF},
        {DOCUMENTEVENT_STARTDOCPOST,
         "DrvDocumentEvent STARTDOCPOST",
         {"DrvDocumentEvent STARTDOC", "DrvStartDoc", "DrvDocumentEvent STARTDOCPOST", "DrvEndDoc"},
         ED_ABORTDOC},
        {DOCUMENTEVENT_STARTPAGE,
         "DrvDocumentEvent STARTPAGE",
         {"DrvDocumentEvent STARTDOC", "DrvStartDoc", "DrvDocumentEvent STARTDOCPOST", "DrvDocumentEvent STARTPAGE",
          "DrvEndDoc"},
         ED_ABORTDOC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failedCall);
        FakeEventConfig ui;
        ui.failEvent = c.event;
        // Two pages are asked for, so the printed count of zero below shows that the job stops at
        // the first failure and does not go on to the next page.
        const PlatPrintResult r = RunEvents(u"Events Printer", PlatDocumentEvents::kIfLoadable, 2, ui);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failedCall, c.failedCall);
        EXPECT_EQ(r.calls, Join({opening_, c.middle, closing_}));
        EXPECT_EQ(r.pagesPrinted, 0);
        EXPECT_EQ(Report().endDocFlags, c.endDocFlags);
        ExpectTakenDown();
    }
}

}  // namespace
