// The header/footer page form in whole jobs, with both drivers loaded by name as the print
// subsystem loads them: at the start of the document the user-interface driver's document
// event sends the page-form words of the printer's language by escape 122 on the job's device
// context, the graphics driver's DrvEscape takes them, and its job header carries them. A job
// whose document brought no such escape carries the model's own texts.
#include <platform/gdi.h>
#include <platform/gdi_control.h>
#include <platform/winddiui.h>

#include <map>
#include <string>
#include <vector>

#include "print_job_fixture.h"

namespace {

using print_job_test::kDriverDir;
using print_job_test::kJobFile;
using print_job_test::PrintJobTest;

// The reference copier with the page form in its job header, in front of the device-font
// line. Each form's own text names the form, so that a test tells it from the words the
// user-interface driver sends.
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
        "*CloseUI: *QXD_IDC_HF_CHOICE_PAGE_FORM\n\n";
    const std::string commands = "*% ---------------------------------------------------------------------------\n"
                                 "*% Printer commands.";
    const std::string fonts = "  Type : FontType\n";
    const size_t at = model.find(commands);
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos) return model;
    model.insert(at, node);
    const size_t fontsAt = model.find(fonts);
    EXPECT_NE(fontsAt, std::string::npos);
    if (fontsAt != std::string::npos) model.insert(fontsAt, "  Type : GroupType QXD_IDC_HF_CHOICE_PAGE_FORM\n");
    return model;
}

template <typename F>
F Export(HMODULE module, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

using PfnEnableDriver = BOOL(APIENTRY*)(ULONG, ULONG, DRVENABLEDATA*);
using PfnDisableDriver = void(APIENTRY*)();
using PfnEnablePDEV = DHPDEV(APIENTRY*)(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG, ULONG*, ULONG, DEVINFO*, HDEV,
                                        LPWSTR, HANDLE);
using PfnCompletePDEV = void(APIENTRY*)(DHPDEV, HDEV);
using PfnDisablePDEV = void(APIENTRY*)(DHPDEV);
using PfnEnableSurface = HSURF(APIENTRY*)(DHPDEV);
using PfnDisableSurface = void(APIENTRY*)(DHPDEV);
using PfnStartDoc = BOOL(APIENTRY*)(SURFOBJ*, LPWSTR, DWORD);
using PfnEndDoc = BOOL(APIENTRY*)(SURFOBJ*, FLONG);
using PfnPage = BOOL(APIENTRY*)(SURFOBJ*);
using PfnEscape = ULONG(APIENTRY*)(SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID);
using PfnDocumentEvent = int(WINAPI*)(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID);

class PageFormJobTest : public PrintJobTest {
protected:
    void SetUp() override {
        PrintJobTest::SetUp();
        ASSERT_TRUE(PlatRegisterModule(u"qsvlui.dll", BuiltLibrary("qsvlui")));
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
    // `form`; with `documentEvent` the user-interface driver's start-of-document event runs
    // on the job's device context before DrvStartDoc, as the print subsystem calls it. The
    // decoded job, or "<fail: ...>".
    std::string PrintPage(const std::u16string& name, ULONG_PTR form, bool documentEvent) {
        std::vector<BYTE> devmode = DevmodeWith(name, {{Item::zdmHFFuncSelectPage, 1}, {Item::zdmHFPageForm, form}});
        if (devmode.empty()) return "<fail: device mode>";
        HMODULE gr = LoadLibraryW(u"qsvlgr.dll");
        if (gr == nullptr) return "<fail: " + PlatLastModuleError() + ">";
        std::string result = RunDocument(gr, name, devmode, documentEvent);
        FreeLibrary(gr);
        if (result.empty()) {
            const auto bytes = ReadRootFile(kJobFile);
            if (!bytes) return "<fail: no job file>";
            BlockTypes(*bytes, &result);
            DeleteFileW(kJobFile);
        }
        return result;
    }

    // The page-form line of a decoded job, or "" when it has none.
    static std::string PageFormLine(const std::string& job) {
        const std::string key = "@PJL SET HFPAGEFORM=";
        const size_t at = job.find(key);
        if (at == std::string::npos) return std::string();
        return job.substr(at, job.find('\n', at) - at);
    }

private:
    // Empty on success, else "<fail: the call>".
    std::string RunDocument(HMODULE gr, const std::u16string& name, std::vector<BYTE>& devmode, bool documentEvent) {
        auto enableDriver = Export<PfnEnableDriver>(gr, "DrvEnableDriver");
        auto disableDriver = Export<PfnDisableDriver>(gr, "DrvDisableDriver");
        DRVENABLEDATA ded{};
        if (enableDriver == nullptr || !enableDriver(DDI_DRIVER_VERSION_NT5_01_SP1, sizeof ded, &ded))
            return "<fail: DrvEnableDriver>";
        std::map<ULONG, PFN> hooks;
        for (ULONG i = 0; i < ded.c; ++i) hooks[ded.pdrvfn[i].iFunc] = ded.pdrvfn[i].pfn;
        auto hook = [&](ULONG index) { return reinterpret_cast<void (*)()>(hooks[index]); };

        std::u16string printerName = name;
        HANDLE printer = nullptr;
        if (!OpenPrinterW(printerName.data(), &printer, nullptr)) return "<fail: OpenPrinterW>";
        const DWORD jobId = PlatAddJob(name, u"Page form");
        GDIINFO gdi{};
        DEVINFO dev{};
        HSURF patterns[HS_DDI_MAX] = {};
        const HDEV hdev = reinterpret_cast<HDEV>(static_cast<LONG_PTR>(0x7E570000));
        DHPDEV pdev = reinterpret_cast<PfnEnablePDEV>(hook(INDEX_DrvEnablePDEV))(
            reinterpret_cast<DEVMODEW*>(devmode.data()), nullptr, HS_DDI_MAX, patterns, sizeof gdi,
            reinterpret_cast<ULONG*>(&gdi), sizeof dev, &dev, hdev, printerName.data(), printer);
        std::string failed;
        SURFOBJ* so = nullptr;
        HSURF surface = nullptr;
        if (pdev == nullptr) failed = "<fail: DrvEnablePDEV>";
        if (failed.empty()) {
            PlatDdiRegisterDevice(hdev, pdev);
            PlatDdiRegisterDeviceHooks(hdev, ded.pdrvfn, ded.c);
            reinterpret_cast<PfnCompletePDEV>(hook(INDEX_DrvCompletePDEV))(pdev, hdev);
            surface = reinterpret_cast<PfnEnableSurface>(hook(INDEX_DrvEnableSurface))(pdev);
            so = surface != nullptr ? EngLockSurface(surface) : nullptr;
            if (so == nullptr) failed = "<fail: DrvEnableSurface>";
        }
        if (failed.empty() && documentEvent) failed = StartDocumentEvent(printer, so, hook(INDEX_DrvEscape));
        std::u16string docName = u"Page form";
        if (failed.empty() && !reinterpret_cast<PfnStartDoc>(hook(INDEX_DrvStartDoc))(so, docName.data(), jobId))
            failed = "<fail: DrvStartDoc>";
        if (failed.empty() && !reinterpret_cast<PfnPage>(hook(INDEX_DrvStartPage))(so)) failed = "<fail: DrvStartPage>";
        if (failed.empty() && !reinterpret_cast<PfnPage>(hook(INDEX_DrvSendPage))(so)) failed = "<fail: DrvSendPage>";
        if (so != nullptr && !reinterpret_cast<PfnEndDoc>(hook(INDEX_DrvEndDoc))(so, failed.empty() ? 0 : ED_ABORTDOC) &&
            failed.empty())
            failed = "<fail: DrvEndDoc>";
        if (so != nullptr) EngUnlockSurface(so);
        if (surface != nullptr) reinterpret_cast<PfnDisableSurface>(hook(INDEX_DrvDisableSurface))(pdev);
        if (pdev != nullptr) {
            reinterpret_cast<PfnDisablePDEV>(hook(INDEX_DrvDisablePDEV))(pdev);
            PlatDdiUnregisterDevice(hdev);
            PlatDdiRegisterDeviceHooks(hdev, nullptr, 0);
        }
        if (disableDriver != nullptr) disableDriver();
        ClosePrinter(printer);
        return failed;
    }

    // DOCUMENTEVENT_STARTDOC of the loaded user-interface driver on a device context whose
    // escapes reach the graphics driver's DrvEscape with the job's surface.
    static std::string StartDocumentEvent(HANDLE printer, SURFOBJ* so, void (*escapeHook)()) {
        if (escapeHook == nullptr) return "<fail: no DrvEscape>";
        const auto escape = reinterpret_cast<PfnEscape>(escapeHook);
        HMODULE ui = LoadLibraryW(u"qsvlui.dll");
        if (ui == nullptr) return "<fail: " + PlatLastModuleError() + ">";
        auto documentEvent = Export<PfnDocumentEvent>(ui, "DrvDocumentEvent");
        HDC dc = CreateCompatibleDC(nullptr);
        std::string failed;
        int escapes = 0;
        if (documentEvent == nullptr || dc == nullptr ||
            !PlatGdiSetEscapeHandler(dc, [&](int number, const BYTE* in, int inSize, BYTE* out, int outSize) {
                ++escapes;
                return static_cast<int>(escape(so, static_cast<ULONG>(number), static_cast<ULONG>(inSize),
                                               const_cast<BYTE*>(in), static_cast<ULONG>(outSize), out));
            }))
            failed = "<fail: device context>";
        else if (documentEvent(printer, dc, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr) != DOCUMENTEVENT_SUCCESS)
            failed = "<fail: DrvDocumentEvent>";
        else if (escapes != 1)
            failed = "<fail: " + std::to_string(escapes) + " escapes>";
        if (dc != nullptr) DeleteDC(dc);
        FreeLibrary(ui);
        return failed;
    }

    int printers_ = 0;
};

TEST_F(PageFormJobTest, TheJobHeaderCarriesThePageFormWordsOfThePrintersLanguage) {
    const std::u16string english = AddPrinter(u"QXRESUS.HLP");
    const std::u16string german = AddPrinter(u"QXRESGM.HLP");
    // The stored values 1-5 of zdmHFPageForm are the forms "Page 1", "- 1 -", "P. 1", "1" and
    // "1 page"; the first, third and fifth have words of the resource module.
    struct Case {
        const std::u16string* printer;
        ULONG_PTR form;
        bool documentEvent;
        const char* line;
    };
    const Case cases[] = {
        // No escape came in this process: the model's own texts.
        {&english, 1, false, "@PJL SET HFPAGEFORM=\"ALPHABET\""},
        {&german, 5, false, "@PJL SET HFPAGEFORM=\"CHAR\""},
        // The words the user-interface driver loaded from the module of the printer's help file.
        {&english, 1, true, "@PJL SET HFPAGEFORM=\"Page \""},
        {&english, 3, true, "@PJL SET HFPAGEFORM=\"P. \""},
        {&english, 5, true, "@PJL SET HFPAGEFORM=\" page\""},
        {&german, 1, true, "@PJL SET HFPAGEFORM=\"Seite \""},
        {&german, 3, true, "@PJL SET HFPAGEFORM=\"S. \""},
        {&german, 5, true, "@PJL SET HFPAGEFORM=\". Seite\""},
        // Forms without words keep the model's text whatever the escape brought.
        {&german, 2, true, "@PJL SET HFPAGEFORM=\"HYPHEN\""},
        {&english, 4, true, "@PJL SET HFPAGEFORM=\"NUMONLY\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.printer == &english ? "english" : "german") + " form " + std::to_string(c.form) +
                     (c.documentEvent ? " with the escape" : " without it"));
        const std::string job = PrintPage(*c.printer, c.form, c.documentEvent);
        ASSERT_EQ(job.rfind("<fail", 0), std::string::npos) << job;
        EXPECT_EQ(PageFormLine(job), c.line) << job;
        // The line sits in the job header, before the switch to the page language.
        EXPECT_LT(job.find(c.line), job.find("@PJL ENTER LANGUAGE=QSVL")) << job;
    }
}

TEST_F(PageFormJobTest, APrinterWithoutAHelpFileSendsEmptyWordsAndTheModelsTextsGoOut) {
    const std::u16string english = AddPrinter(u"QXRESUS.HLP");
    const std::u16string none = AddPrinter(u"MISSING.HLP");
    // The English words first, so that the empty rows of the second document replace them.
    ASSERT_EQ(PageFormLine(PrintPage(english, 3, true)), "@PJL SET HFPAGEFORM=\"P. \"");
    const std::string job = PrintPage(none, 3, true);
    ASSERT_EQ(job.rfind("<fail", 0), std::string::npos) << job;
    EXPECT_EQ(PageFormLine(job), "@PJL SET HFPAGEFORM=\"ALPHABETDOT\"") << job;
}

}  // namespace
