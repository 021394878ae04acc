// Whole print jobs as the print subsystem runs them: a printer of a reference model, the
// graphics driver library and the output library stand-in registered by name, the job file
// the stand-in writes, and helpers that read it.
#pragma once

#include <platform/engine_host.h>

#include <initializer_list>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "qsvl/context.h"
#include "gr_fixture.h"
#include "job_stream_decoder.h"
#include "root_files.h"
#include "stand_in_script.h"
#include "test_paths.h"

namespace print_job_test {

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
        return DevmodeWith(printer, {{item, value}});
    }
    // The same with several settings changed in turn.
    std::vector<BYTE> DevmodeWith(const std::u16string& printer,
                                  std::initializer_list<std::pair<WORD, ULONG_PTR>> settings) {
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &h, nullptr));
        SettingsContext* ctx = CfgCreateContextEx(h, h, nullptr, 0, 0, 0, nullptr);
        std::vector<BYTE> devmode;
        if (ctx != nullptr && ctx->devmode != nullptr) {
            for (const auto& [item, value] : settings) CfgSetItemValue(ctx, item, value);
            devmode.assign(ctx->devmode, ctx->devmode + 1236);
        }
        if (ctx) CfgReleaseContext(ctx, kReleaseDestroy);
        ClosePrinter(h);
        return devmode;
    }

    // Prints pages of a job with the device mode given (none: the printer's own) and answers
    // the job file's decoded text; the file is removed.
    std::string Print(const std::u16string& printer, std::vector<BYTE> devmode, int pages) {
        PlatPrintJob job;
        job.printerName = printer;
        job.devmode = std::move(devmode);
        job.pages = pages;
        PlatPrintResult result;
        EXPECT_TRUE(PlatRunPrintJob(job, result)) << result.failedCall << " " << result.lastError;
        const auto bytes = ReadRootFile(kJobFile);
        std::string text;
        if (bytes.has_value()) BlockTypes(*bytes, &text);
        DeleteFileW(kJobFile);
        return text;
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

}  // namespace print_job_test
