// qsvl ui NAME --sheet document|device [--page ID] --png FILE [--describe] [--ok
// [--devmode-out FILE]] and qsvl ui NAME --script FILE: the print subsystem opening a
// printer's property sheet. The user-interface library (qsvlui.dll) is loaded
// through the module map, and its sheet function is handed to the common property-sheet
// entry with the document or device header, as the print subsystem does; "compstui.dll" is
// mapped to the window system's library so that the driver finds the entry by name too. The
// sheet stays open headless: when it is idle it is painted to FILE (and described with
// --describe), then cancelled, or accepted with --ok. A script (ui_script.h) opens the sheets
// itself and takes its steps each time the sheet or a dialog of it is idle; at its end the
// printer's committed settings are printed as `qsvl settings` prints them. Its print step
// prints a job with the device mode the last accepted document sheet returned, as an
// application does after its print dialog. Every message box shown is printed on a line of
// its own with the button pressed: the default one, or a script's answer.
#include <platform/compstui.h>
#include <platform/control.h>
#include <platform/user_control.h>
#include <platform/windows.h>
#include <platform/winddiui.h>

#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "input_file.h"
#include "library_paths.h"
#include "text.h"
#include "ui_script.h"

namespace {

constexpr char16_t kUiLibrary[] = u"qsvlui.dll";
constexpr char16_t kCommonSheetLibrary[] = u"compstui.dll";
// The job-control component, where the printer set-up installs it.
constexpr char16_t kJobControlLibrary[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QXJC64.DLL";
constexpr DWORD kModePrompt = 4;  // DM_PROMPT
constexpr DWORD kModeCopy = 2;    // DM_COPY

constexpr std::size_t kMaxScriptBytes = 1u << 20;

struct Session {
    std::string png;
    std::string devmodeOut;
    std::string page;
    bool describe = false;
    bool ok = false;
    bool painted = false;
    bool paintFailed = false;
    std::string pageError;
    std::string description;
};

// The message boxes of a sheet shown without a script: each printed, its default pressed.
int ShowMessageBox(const PlatMessageBoxRequest& box, void*) {
    std::fputs(DescribeMessageBox(box, box.defaultButton).c_str(), stdout);
    std::fflush(stdout);
    return box.defaultButton;
}

// The message-box hook for as long as the host runs the sheets.
class MessageBoxHookScope {
public:
    MessageBoxHookScope(PlatMessageBoxHook hook, void* context) { PlatSetMessageBoxHook(hook, context); }
    ~MessageBoxHookScope() { PlatSetMessageBoxHook(nullptr, nullptr); }
    MessageBoxHookScope(const MessageBoxHookScope&) = delete;
    MessageBoxHookScope& operator=(const MessageBoxHookScope&) = delete;
};

void WhenIdle(HWND sheet, void* context) {
    auto& s = *static_cast<Session*>(context);
    if (s.painted || s.paintFailed || !s.pageError.empty()) return;
    if (!s.page.empty()) {
        UiScriptStep step;
        step.kind = UiScriptStep::Page;
        step.target = s.page;
        std::string output;
        if (!RunUiWindowStep(sheet, step, output, s.pageError)) {
            PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
            return;
        }
    }
    if (PlatPaintWindowToPng(sheet, s.png))
        s.painted = true;
    else
        s.paintFailed = true;
    if (s.describe) s.description = PlatDescribeWindowTree(sheet);
    PostMessageW(sheet, PSM_PRESSBUTTON, s.ok ? PSBTN_OK : PSBTN_CANCEL, 0);
}

const char* AnswerName(LONG answer) {
    switch (answer) {
        case CPSUI_OK: return "OK";
        case CPSUI_CANCEL: return "the sheet function refused to start";
        case CPSUI_RESTARTWINDOWS: return "restart Windows";
        case CPSUI_REBOOTSYSTEM: return "reboot the system";
        case ERR_CPSUI_NO_PROPSHEETPAGE: return "no page was added";
        case ERR_CPSUI_TOO_MANY_PROPSHEETPAGES: return "too many pages";
        case ERR_CPSUI_CREATEPROPPAGE_FAILED: return "the sheet could not be made";
        default: return "an error";
    }
}

// The user-interface library and its sheet function, loaded as the print subsystem loads them.
struct UiHost {
    std::u16string name;
    HANDLE printer = nullptr;
    HMODULE ui = nullptr;
    // The job-control component installed beside the driver, kept loaded for the session as
    // the print subsystem keeps it running: what the sheets hand it (the job's PIN and
    // passwords) is there when a job of the session starts. It keeps them in memory only.
    HMODULE jobControl = nullptr;

    ~UiHost() {
        if (ui) FreeLibrary(ui);
        if (jobControl) FreeLibrary(jobControl);
        if (printer) ClosePrinter(printer);
    }

    bool Open(const std::string& printerName) {
        name = FromUtf8(printerName);
        if (!OpenPrinterW(name.data(), &printer, nullptr)) {
            printer = nullptr;
            std::fprintf(stderr, "qsvl ui: %s\n", PrinterOpenFailure(printerName).c_str());
            return false;
        }
        const std::string windowSystem = PlatWindowSystemLibraryPath();
        if (windowSystem.empty()) {
            std::fprintf(stderr, "qsvl ui: the window system's library cannot be found\n");
            return false;
        }
        if (!PlatRegisterModule(kUiLibrary, UserInterfaceLibrary()) ||
            !PlatRegisterModule(kCommonSheetLibrary, windowSystem)) {
            std::fprintf(stderr, "qsvl ui: cannot register the libraries: %s\n", ErrorText(GetLastError()).c_str());
            return false;
        }
        ui = LoadLibraryW(kUiLibrary);
        if (ui == nullptr) {
            std::fprintf(stderr, "qsvl ui: cannot load the user-interface library (%s)\n", PlatLastModuleError().c_str());
            return false;
        }
        // A printer installed without the component simply has none.
        jobControl = LoadLibraryW(kJobControlLibrary);
        return true;
    }

    std::vector<BYTE> committedDevmode;  // what the last accepted document sheet gave back

    static const char* ExportName(const std::string& sheet) {
        return sheet == "document" ? "DrvDocumentPropertySheets" : "DrvDevicePropertySheets";
    }

    // Opens the sheet with the hook driving it while it is idle; answers the common entry's
    // answer (CPSUI_CANCEL when the library has no sheet function) and its result.
    LONG Show(const std::string& sheet, PlatModalIdleHook hook, void* context, DWORD& result) {
        result = 0;
        auto function = reinterpret_cast<PFNPROPSHEETUI>(reinterpret_cast<void (*)()>(GetProcAddress(ui, ExportName(sheet))));
        if (function == nullptr) {
            std::fprintf(stderr, "qsvl ui: the user-interface library has no %s export\n", ExportName(sheet));
            return CPSUI_CANCEL;
        }
        // The headers the print subsystem gives: the document sheet works on a copy of the
        // printer's device mode, whose size the function tells first.
        DOCUMENTPROPERTYHEADER document{};
        DEVICEPROPERTYHEADER device{};
        std::vector<BYTE> devmode;
        LPARAM header = 0;
        if (sheet == "document") {
            document.cbSize = sizeof(document);
            document.hPrinter = printer;
            document.pszPrinterName = name.data();
            const LONG size = function(nullptr, reinterpret_cast<LPARAM>(&document));
            if (size > 0) {
                devmode.assign(static_cast<size_t>(size), 0);
                document.pdmOut = reinterpret_cast<DEVMODEW*>(devmode.data());
                document.cbOut = static_cast<DWORD>(size);
                document.fMode = kModePrompt | kModeCopy;
            }
            header = reinterpret_cast<LPARAM>(&document);
        } else {
            device.cbSize = sizeof(device);
            device.hPrinter = printer;
            device.pszPrinterName = name.data();
            header = reinterpret_cast<LPARAM>(&device);
        }
        PlatSetModalIdleHook(hook, context);
        const LONG answer = CommonPropertySheetUIW(nullptr, function, header, &result);
        PlatSetModalIdleHook(nullptr, nullptr);
        // An accepted document sheet hands its settings back in the caller's device mode; the
        // printer's stored settings stay as they are.
        if (sheet == "document" && result != 0 && !devmode.empty()) committedDevmode = devmode;
        return answer;
    }
};

bool Accepted(LONG answer) { return answer == CPSUI_OK || answer == CPSUI_RESTARTWINDOWS || answer == CPSUI_REBOOTSYSTEM; }

// The settings the sheets committed: those of the last accepted document sheet's device mode,
// else the printer's stored settings (a device sheet stores them).
void PrintCommittedSettings(const std::string& printerName, const std::vector<BYTE>& documentDevmode) {
    std::fflush(stdout);
    if (!documentDevmode.empty())
        PrintDevmodeSettings(printerName, documentDevmode);
    else
        RunSettings(Args{printerName});
    std::fflush(stdout);
}

// Writes the device mode the last accepted document sheet returned: 0, or 1 with the reason
// on stderr when there is none or it cannot be written.
int WriteDevmodeOut(const UiHost& host, const std::string& path) {
    if (host.committedDevmode.empty()) {
        std::fprintf(stderr, "qsvl ui: the sheet returned no device mode: %s not written\n", path.c_str());
        return 1;
    }
    // The device mode may hold the job's passwords and PIN: the file is its owner's only,
    // written whole or not at all.
    std::string reason;
    const std::string_view bytes(reinterpret_cast<const char*>(host.committedDevmode.data()), host.committedDevmode.size());
    if (!PlatWritePrivateFileAtomic(path, bytes, &reason)) {
        std::fprintf(stderr, "qsvl ui: %s\n", reason.c_str());
        return 1;
    }
    std::printf("device mode: %zu bytes in %s\n", host.committedDevmode.size(), path.c_str());
    return 0;
}

int RunScript(const std::string& printerName, const std::string& file, const std::string& devmodeOut) {
    std::string text;
    std::string error;
    if (!ReadInputFile(file, kMaxScriptBytes, "script", text, error)) {
        std::fprintf(stderr, "qsvl ui: %s\n", error.c_str());
        return 1;
    }
    UiScriptRun run;
    run.print = [](const std::string& text) {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
    };
    UiHost host;
    run.printSettings = [&printerName, &host] { PrintCommittedSettings(printerName, host.committedDevmode); };
    // What an application does once its print dialog has closed: the device mode the dialog
    // returned goes to CreateDC and StartDoc; without one, the printer's own.
    run.printJob = [&printerName, &host](const UiScriptStep& step, std::string& why) {
        PrintRequest request;
        request.printer = printerName;
        request.pages = step.pages;
        request.docName = "qsvl ui";
        request.devmode = host.committedDevmode;
        request.out = step.target;
        std::string summary;
        if (!PrintJob(request, summary, why)) return false;
        std::printf("%s (%s)\n", summary.c_str(),
                    host.committedDevmode.empty() ? "the printer's settings" : "the document sheet's settings");
        std::fflush(stdout);
        return true;
    };
    if (!ParseUiScript(text, run.steps, error)) {
        std::fprintf(stderr, "qsvl ui: %s %s\n", file.c_str(), error.c_str());
        return 1;
    }
    // Nobody looks at the windows between the script's pictures: a page shown and left again
    // is not painted, and a `paint` step paints the whole window as it stands.
    PlatDeferPainting(true);
    if (!host.Open(printerName)) return 1;
    const MessageBoxHookScope boxes(UiScriptMessageBoxHook, &run);
    while (run.next < run.steps.size() && run.error.empty()) {
        const UiScriptStep& step = run.steps[run.next++];
        if (step.kind == UiScriptStep::Settings) {
            PrintCommittedSettings(printerName, host.committedDevmode);
            continue;
        }
        if (step.kind == UiScriptStep::Answer) {
            UiScriptTakeAnswer(run, step);
            continue;
        }
        if (step.kind == UiScriptStep::Close) {
            // Nothing (more) is open: the close step is done.
            run.closePresses = 0;
            continue;
        }
        if (step.kind == UiScriptStep::Print) {
            std::string why;
            if (!run.printJob(step, why)) {
                for (size_t at; (at = why.find('\n')) != std::string::npos;) why[at] = ';';
                run.error = "line " + std::to_string(step.line) + ": " + why;
            }
            continue;
        }
        if (step.kind != UiScriptStep::Open) {
            run.error = "line " + std::to_string(step.line) + ": no sheet is open (open document|device first)";
            break;
        }
        run.sheetShown = false;
        run.endedOpen = false;
        DWORD result = 0;
        const LONG answer = host.Show(step.target, UiScriptIdleHook, &run, result);
        if (!run.sheetShown && run.error.empty())
            run.error = "line " + std::to_string(step.line) + ": no sheet was shown: " + UiHost::ExportName(step.target) +
                        " refused it (" + AnswerName(answer) + ")";
        else if (run.error.empty())
            std::printf("%s sheet closed: %s\n", step.target.c_str(), result ? "settings accepted" : "nothing changed");
    }
    UiScriptCheckAnswerTaken(run);
    if (!run.error.empty()) {
        std::fprintf(stderr, "qsvl ui: %s %s\n", file.c_str(), run.error.c_str());
        return 1;
    }
    std::printf("# committed settings of %s\n", printerName.c_str());
    PrintCommittedSettings(printerName, host.committedDevmode);
    return devmodeOut.empty() ? 0 : WriteDevmodeOut(host, devmodeOut);
}

}  // namespace

int RunUi(const Args& args) {
    if (args.empty()) return kBadUsage;
    if (args.size() == 3 && args[1] == "--script") return RunScript(args[0], args[2], "");
    if (args.size() == 5 && args[1] == "--script" && args[3] == "--devmode-out") return RunScript(args[0], args[2], args[4]);
    std::string sheet;
    Session session;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--sheet" && i + 1 < args.size()) sheet = args[++i];
        else if (args[i] == "--png" && i + 1 < args.size()) session.png = args[++i];
        else if (args[i] == "--page" && i + 1 < args.size()) session.page = args[++i];
        else if (args[i] == "--describe") session.describe = true;
        else if (args[i] == "--ok") session.ok = true;
        else if (args[i] == "--devmode-out" && i + 1 < args.size()) session.devmodeOut = args[++i];
        else return kBadUsage;
    }
    if ((sheet != "document" && sheet != "device") || session.png.empty()) return kBadUsage;
    // Only an accepted document sheet returns a device mode.
    if (!session.devmodeOut.empty() && (sheet != "document" || !session.ok)) return kBadUsage;

    UiHost host;
    if (!host.Open(args[0])) return 1;
    DWORD result = 0;
    LONG answer = 0;
    {
        const MessageBoxHookScope boxes(ShowMessageBox, nullptr);
        answer = host.Show(sheet, WhenIdle, &session, result);
    }
    if (!session.pageError.empty()) {
        std::fprintf(stderr, "qsvl ui: %s\n", session.pageError.c_str());
        return 1;
    }
    if (!session.painted) {
        if (session.paintFailed)
            std::fprintf(stderr, "qsvl ui: the sheet could not be painted to %s\n", session.png.c_str());
        else
            std::fprintf(stderr, "qsvl ui: no sheet was shown: %s refused it (%s, answer %ld)\n", UiHost::ExportName(sheet),
                         AnswerName(answer), static_cast<long>(answer));
        return 1;
    }
    if (session.describe) std::fputs(session.description.c_str(), stdout);
    std::printf("painted %s; sheet closed with %s: %s (answer %s, result %lu)\n", session.png.c_str(),
                session.ok ? "OK" : "Cancel", result ? "settings accepted" : "nothing changed", AnswerName(answer),
                static_cast<unsigned long>(result));
    if (!session.devmodeOut.empty() && WriteDevmodeOut(host, session.devmodeOut) != 0) return 1;
    return Accepted(answer) ? 0 : 1;
}
