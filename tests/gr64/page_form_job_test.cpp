// The header/footer page form in whole jobs run by the engine host, which loads both drivers
// as the print subsystem loads them: at the start of the document the user-interface driver's document
// event sends the page-form words of the printer's language by escape 122 on the job's device
// context, and the graphics driver's DrvEscape takes them. A form with words writes the word of
// the resource module, loaded again by the graphics driver; where its context loads no module the
// word the escape brought stands in for it, and with neither the word is empty. A form without
// words writes the model's own text.
#include <platform/engine_host.h>

#include <algorithm>
#include <string>
#include <vector>

#include "print_job_fixture.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"

namespace {

using print_job_test::kDriverDir;
using print_job_test::kJobFile;
using print_job_test::PrintJobTest;

// The reference copier, whose job header carries the page form while page numbers are
// printed, with each form's own text naming the form, so that a test tells it from the words
// the user-interface driver sends.
std::string PageFormModel(std::string model) {
    const std::string node =
        "*OpenUI *QXD_IDC_HF_CHOICE_PAGE_FORM: PickOne\n"
        "*DefaultQXD_IDC_HF_CHOICE_PAGE_FORM: IDS_HF_PAGE_FORM_ALPHABET\n"
        "*QXD_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_ALPHABET: \"ALPHABET\"\n"
        "*QXD_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_HYPHEN: \"HYPHEN\"\n"
        "*QXD_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_ALPHABETDOT: \"ALPHABETDOT\"\n"
        "*QXD_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_NUMONLY: \"NUMONLY\"\n"
        "*QXD_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_CHAR: \"CHAR\"\n"
        "*OptionCommand: { \"@PJL SET HFPAGEFORM=%\"\" \"%\"<0A>\" }\n"
        "*CloseUI: *QXD_IDC_HF_CHOICE_PAGE_FORM\n";
    const std::string open = "*OpenUI *QXD_IDC_HF_CHOICE_PAGE_FORM: PickOne\n";
    const std::string close = "*CloseUI: *QXD_IDC_HF_CHOICE_PAGE_FORM\n";
    const size_t at = model.find(open);
    const size_t end = at == std::string::npos ? at : model.find(close, at);
    EXPECT_NE(end, std::string::npos);
    if (end == std::string::npos) return model;
    model.replace(at, end + close.size() - at, node);
    return model;
}

class PageFormJobTest : public PrintJobTest {
protected:
    void SetUp() override {
        PrintJobTest::SetUp();
        // The user-interface driver in the driver folder, where the host loads the printer's
        // configuration file from.
        ASSERT_TRUE(PlatRegisterModule(u"qsvlui.dll", BuiltLibrary("qsvlui")));
        ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDir) + u"qsvlui.dll", "stand-in"));
        // The string modules lie in the driver folder, where the user-interface driver loads
        // the one the printer's help file names.
        for (const auto& [dll, library] : BuiltResourceModules()) {
            ASSERT_TRUE(PlatRegisterModule(U16(dll), library)) << dll;
            ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDir) + U16(dll), "stand-in")) << dll;
        }
    }

    // A printer of the page-form model whose driver came with the help file of a language.
    std::u16string AddPrinter(const char16_t* helpFile) {
        const std::u16string n = U16(std::to_string(printers_++));
        const std::u16string model = u"QSVLPF" + n + u".PPD";
        EXPECT_TRUE(WriteRootFile(std::u16string(kDriverDir) + model, PageFormModel(ReferenceModel("QSVLC4525.PPD"))));
        PlatPrinterSpec entry;
        entry.name = u"PageForm" + n;
        entry.driver.name = u"QSVL C4525";
        entry.driver.driverPath = u"qsvlgr.dll";
        entry.driver.configFile = u"qsvlui.dll";
        entry.driver.dataFile = model;
        entry.driver.helpFile = helpFile;
        EXPECT_TRUE(PlatAddPrinter(entry));
        // What the printer's set-up writes from the driver's help file.
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(entry.name.c_str()), &h, nullptr));
        const std::u16string value = helpFile;
        EXPECT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"HelpFileName"), REG_SZ,
                                  reinterpret_cast<BYTE*>(const_cast<char16_t*>(value.c_str())),
                                  static_cast<DWORD>((value.size() + 1) * 2)),
                  static_cast<DWORD>(ERROR_SUCCESS));
        ClosePrinter(h);
        return entry.name;
    }

    // One page printed on the printer with the page form on and set to the stored value
    // `form`; with `documentEvent` the host runs the user-interface driver's document events,
    // and its start-of-document event sends the texts by one escape before DrvStartDoc. The
    // decoded job, or "<fail: ...>".
    std::string PrintPage(const std::u16string& name, ULONG_PTR form, bool documentEvent) {
        PlatPrintJob job;
        job.printerName = name;
        job.docName = u"Page form";
        job.devmode = DevmodeWith(name, {{Item::zdmFuncSelectMargin, 1}, {Item::zdmHFFuncSelectPage, 1}, {Item::zdmHFPageForm, form}});
        if (job.devmode.empty()) return "<fail: device mode>";
        job.documentEvents = documentEvent ? PlatDocumentEvents::kRequired : PlatDocumentEvents::kOff;
        PlatPrintResult result;
        if (!PlatRunPrintJob(job, result))
            return "<fail: " + result.failedCall + " error " + std::to_string(result.lastError) + ">";
        if (result.documentEvents != documentEvent) return "<fail: document events>";
        if (documentEvent) {
            // The texts go out once, between the start-of-document event and DrvStartDoc.
            const auto& calls = result.calls;
            const auto start = std::find(calls.begin(), calls.end(), "DrvDocumentEvent STARTDOC");
            const auto escape = std::find(calls.begin(), calls.end(), "DrvEscape 122");
            const auto startDoc = std::find(calls.begin(), calls.end(), "DrvStartDoc");
            if (std::count(calls.begin(), calls.end(), "DrvEscape 122") != 1 || !(start < escape && escape < startDoc))
                return "<fail: the escape is not sent once at the start of the document>";
        }
        std::string decoded;
        const auto bytes = ReadRootFile(kJobFile);
        if (!bytes) return "<fail: no job file>";
        BlockTypes(*bytes, &decoded);
        DeleteFileW(kJobFile);
        return decoded;
    }

    // The text of a string id as the graphics driver's context of the printer loads it from the
    // resource module, as 8-bit text; empty when that context loads no module.
    static std::string ModuleWord(const std::u16string& printer, UINT stringId) {
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &h, nullptr));
        SettingsContext* ctx = CfgCreateContext(h, h, nullptr, kKindGraphicsDevice);
        EXPECT_NE(ctx, nullptr);
        WCHAR text[261] = {};
        if (ctx != nullptr) CfgLoadResourceText(ctx, stringId, text, 261, FALSE);
        char bytes[261] = {};
        CfgWideToAnsi(bytes, text, 260);
        if (ctx != nullptr) CfgReleaseContext(ctx, kReleaseDestroy);
        ClosePrinter(h);
        return bytes;
    }

    // The page-form line of a decoded job, or "" when it has none.
    static std::string PageFormLine(const std::string& job) {
        const std::string key = "@PJL SET HFPAGEFORM=";
        const size_t at = job.find(key);
        if (at == std::string::npos) return std::string();
        return job.substr(at, job.find('\n', at) - at);
    }

private:
    int printers_ = 0;
};

TEST_F(PageFormJobTest, TheJobHeaderCarriesThePageFormWordsOfThePrintersLanguage) {
    const std::u16string english = AddPrinter(u"QXRESUS.HLP");
    const std::u16string german = AddPrinter(u"QXRESGM.HLP");
    // The stored values 1-5 of zdmHFPageForm are the forms "Page 1", "- 1 -", "P. 1", "1" and
    // "1 page"; the first, third and fifth have words of the resource module (string ids 15000,
    // 15001, 15002).
    struct Case {
        const std::u16string* printer;
        ULONG_PTR form;
        bool documentEvent;
        UINT stringId;     // 0: a form without words
        const char* sent;  // the word the escape brings, or the model's text of a form without words
    };
    const Case cases[] = {
        // No escape came in this process: the module's word, or none.
        {&english, 1, false, 15000, ""},
        {&german, 5, false, 15002, ""},
        // The words the user-interface driver loaded from the module of the printer's help file.
        {&english, 1, true, 15000, "Page "},
        {&english, 3, true, 15001, "P. "},
        {&english, 5, true, 15002, " page"},
        {&german, 1, true, 15000, "Seite "},
        {&german, 3, true, 15001, "S. "},
        {&german, 5, true, 15002, ". Seite"},
        // Forms without words keep the model's text whatever the escape brought.
        {&german, 2, true, 0, "HYPHEN"},
        {&english, 4, true, 0, "NUMONLY"},
        {&english, 4, false, 0, "NUMONLY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.printer == &english ? "english" : "german") + " form " + std::to_string(c.form) +
                     (c.documentEvent ? " with the escape" : " without it"));
        const std::string module = c.stringId != 0 ? ModuleWord(*c.printer, c.stringId) : std::string();
        const std::string line = "@PJL SET HFPAGEFORM=\"" + (module.empty() ? std::string(c.sent) : module) + "\"";
        const std::string job = PrintPage(*c.printer, c.form, c.documentEvent);
        ASSERT_EQ(job.rfind("<fail", 0), std::string::npos) << job;
        EXPECT_EQ(PageFormLine(job), line) << job;
        // The line sits in the job header, before the switch to the page language.
        EXPECT_LT(job.find(line), job.find("@PJL ENTER LANGUAGE=QSVL")) << job;
    }
}

TEST_F(PageFormJobTest, APrinterWithoutAHelpFileSendsEmptyWordsThatReplaceTheLastOnes) {
    const std::u16string english = AddPrinter(u"QXRESUS.HLP");
    const std::u16string none = AddPrinter(u"MISSING.HLP");
    // The English words first, so that the empty rows of the second document replace them.
    const std::string module = ModuleWord(english, 15001);
    ASSERT_EQ(PageFormLine(PrintPage(english, 3, true)), "@PJL SET HFPAGEFORM=\"" + (module.empty() ? "P. " : module) + "\"");
    const std::string job = PrintPage(none, 3, true);
    ASSERT_EQ(job.rfind("<fail", 0), std::string::npos) << job;
    EXPECT_EQ(PageFormLine(job), "@PJL SET HFPAGEFORM=\"" + ModuleWord(none, 15001) + "\"") << job;
}

}  // namespace
