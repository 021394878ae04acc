// qsvl ui NAME --sheet document|device --png FILE [--describe] [--ok]: the print subsystem
// opening a printer's property sheet. The user-interface library (qsvlui.dll) is loaded
// through the module map, and its sheet function is handed to the common property-sheet
// entry with the document or device header, as the print subsystem does; "compstui.dll" is
// mapped to the window system's library so that the driver finds the entry by name too. The
// sheet stays open headless: when it is idle it is painted to FILE (and described with
// --describe), then cancelled, or accepted with --ok.
#include <platform/compstui.h>
#include <platform/control.h>
#include <platform/user_control.h>
#include <platform/windows.h>
#include <platform/winddiui.h>

#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "library_paths.h"
#include "text.h"

namespace {

constexpr char16_t kUiLibrary[] = u"qsvlui.dll";
constexpr char16_t kCommonSheetLibrary[] = u"compstui.dll";
constexpr DWORD kModePrompt = 4;  // DM_PROMPT
constexpr DWORD kModeCopy = 2;    // DM_COPY

struct Session {
    std::string png;
    bool describe = false;
    bool ok = false;
    bool painted = false;
    bool paintFailed = false;
    std::string description;
};

void WhenIdle(HWND sheet, void* context) {
    auto& s = *static_cast<Session*>(context);
    if (s.painted || s.paintFailed) return;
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

}  // namespace

int RunUi(const Args& args) {
    if (args.empty()) return kBadUsage;
    std::string sheet;
    Session session;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--sheet" && i + 1 < args.size()) sheet = args[++i];
        else if (args[i] == "--png" && i + 1 < args.size()) session.png = args[++i];
        else if (args[i] == "--describe") session.describe = true;
        else if (args[i] == "--ok") session.ok = true;
        else return kBadUsage;
    }
    if ((sheet != "document" && sheet != "device") || session.png.empty()) return kBadUsage;

    std::u16string name = FromUtf8(args[0]);
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) {
        std::fprintf(stderr, "qsvl ui: no printer '%s'\n", args[0].c_str());
        return 1;
    }
    const std::string windowSystem = PlatWindowSystemLibraryPath();
    if (!PlatRegisterModule(kUiLibrary, UserInterfaceLibrary()) || windowSystem.empty() ||
        !PlatRegisterModule(kCommonSheetLibrary, windowSystem)) {
        std::fprintf(stderr, "qsvl ui: cannot register the libraries (%s)\n", PlatLastModuleError().c_str());
        ClosePrinter(printer);
        return 1;
    }
    HMODULE ui = LoadLibraryW(kUiLibrary);
    if (ui == nullptr) {
        std::fprintf(stderr, "qsvl ui: cannot load the user-interface library (%s)\n", PlatLastModuleError().c_str());
        ClosePrinter(printer);
        return 1;
    }
    const char* exportName = sheet == "document" ? "DrvDocumentPropertySheets" : "DrvDevicePropertySheets";
    auto function = reinterpret_cast<PFNPROPSHEETUI>(reinterpret_cast<void (*)()>(GetProcAddress(ui, exportName)));
    if (function == nullptr) {
        std::fprintf(stderr, "qsvl ui: the user-interface library has no %s export\n", exportName);
        FreeLibrary(ui);
        ClosePrinter(printer);
        return 1;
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

    PlatSetModalIdleHook(WhenIdle, &session);
    DWORD result = 0;
    const LONG answer = CommonPropertySheetUIW(nullptr, function, header, &result);
    PlatSetModalIdleHook(nullptr, nullptr);
    FreeLibrary(ui);
    ClosePrinter(printer);

    if (!session.painted) {
        if (session.paintFailed)
            std::fprintf(stderr, "qsvl ui: the sheet could not be painted to %s\n", session.png.c_str());
        else
            std::fprintf(stderr, "qsvl ui: no sheet was shown: %s refused it (%s, answer %ld)\n", exportName,
                         AnswerName(answer), static_cast<long>(answer));
        return 1;
    }
    if (session.describe) std::fputs(session.description.c_str(), stdout);
    std::printf("painted %s; sheet closed with %s: %s (answer %s, result %lu)\n", session.png.c_str(),
                session.ok ? "OK" : "Cancel", result ? "settings accepted" : "nothing changed", AnswerName(answer),
                static_cast<unsigned long>(result));
    return answer == CPSUI_OK || answer == CPSUI_RESTARTWINDOWS || answer == CPSUI_REBOOTSYSTEM ? 0 : 1;
}
