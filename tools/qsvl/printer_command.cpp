// qsvl printer add NAME --model FILE [--driver NAME] [--language CODE]: installs a printer in
// the machine root. The model description file and the model INIs beside it (QXDRV2.ini,
// QXINST.INI) are copied into the root's driver directory; the driver is named after
// the model data INI's [Models] entry that spells the file's base name. The driver's help file
// is that of the display language CODE (two letters, "us" when not given): QXRES<CODE>.HLP in
// the driver directory, whose name also names the string module of that language. The
// user-interface driver loads the texts it hands the graphics driver at each document start
// from that module, so a language needs its string module among the driver's libraries.
//
// qsvl printer set NAME --language CODE: installs the printer's driver in the display language
// CODE, as the print subsystem installs a driver package of another language over the old
// one: the driver's help file becomes QXRES<CODE>.HLP, the user-interface driver is told that
// the printer's driver files were upgraded (DrvUpgradePrinter), and the printer's device mode
// is converted by the driver (DrvConvertDevMode) and stored. The printer's settings stay.
#include <platform/atomic_file.h>
#include <platform/control.h>
#include <platform/windows.h>
#include <platform/winddiui.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "input_file.h"
#include "printer_lock.h"
#include "library_paths.h"
#include "model_image_io.h"
#include "text.h"

namespace {

namespace fs = std::filesystem;

const char16_t kDriverDir[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

std::string Squeezed(const std::string& text) {
    std::string out;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The driver name whose letters, without blanks and case, are the file's base name, from
// the text of the model data INI beside it (QXDRV2.ini; empty when there is none). Without
// such an entry the driver is named after the file, and *why says what the INI lacks.
std::string DriverNameFor(const fs::path& model, const std::string& ini, std::string* why) {
    const std::string base = model.stem().string();
    bool inModels = false;
    bool models = false;
    for (size_t at = 0; at < ini.size();) {
        size_t end = ini.find('\n', at);
        if (end == std::string::npos) end = ini.size();
        std::string line = ini.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inModels = line == "[Models]";
            models = models || inModels;
            continue;
        }
        const size_t eq = line.find('=');
        if (inModels && eq != std::string::npos && Squeezed(line.substr(0, eq)) == Squeezed(base)) return line.substr(0, eq);
    }
    *why = models ? "its [Models] section names no driver of the model file" : "it has no [Models] section";
    return base;
}

// Where a model INI's bytes hold a NUL byte without being UTF-16 text with its byte-order
// mark: such a file is no INI file; npos when it holds none.
size_t NulOutsideText(const std::string& bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
        return std::string::npos;
    return bytes.find('\0');
}

// The name, as it was given, of an installed printer that `name` names (printer names do not
// differ by case); empty when there is none.
std::string ExistingPrinterName(const std::string& name) {
    std::u16string wide = FromUtf8(name);
    HANDLE printer = nullptr;
    if (!OpenPrinterW(wide.data(), &printer, nullptr)) return "";
    std::string existing = name;
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed >= sizeof(PRINTER_INFO_2W) ? needed : sizeof(PRINTER_INFO_2W));
    if (GetPrinterW(printer, 2, info.data(), static_cast<DWORD>(info.size()), &needed)) {
        const auto* p2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
        if (p2->pPrinterName != nullptr) existing = ToUtf8(p2->pPrinterName);
    }
    ClosePrinter(printer);
    return existing;
}

// Whether anything at all is at `path` (a link that leads nowhere counts: reading it then
// says why it cannot be read).
bool SomethingAt(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// A file of the driver directory written whole, through the platform's atomic write: printers
// added at once share the driver's files, and one that reads a file (a model compiled, a
// library loaded) never sees another's write half done. False with the system's error.
bool WriteInto(const std::u16string& windowsPath, std::string_view bytes) {
    return QsvlWriteFileAtomicW(windowsPath.c_str(), bytes.data(), static_cast<DWORD>(bytes.size())) != FALSE;
}

// The driver's libraries in the driver directory: the module map says which shared library
// each name loads; the file in the directory marks the library as installed there, so that a
// load by full path (as the graphics driver loads its output library) finds it.
bool InstallModule(const char16_t* dllName, const char* sharedLibrary) {
    return WriteInto(std::u16string(kDriverDir) + dllName,
                     "installed library; loaded through the machine root's module map\n") &&
           PlatRegisterModule(dllName, sharedLibrary);
}

// The help file of a display language, "QXRESUS.HLP" for "us"; empty when the code is not two
// letters or the driver brings no string module of that language.
std::u16string HelpFileFor(const std::string& code) {
    if (code.size() != 2 || !std::isalpha(static_cast<unsigned char>(code[0])) ||
        !std::isalpha(static_cast<unsigned char>(code[1])))
        return {};
    std::string upper = code;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string module = "qxres" + Squeezed(code) + ".dll";
    for (const ResourceModule* m = ResourceModules(); m->dllName != nullptr; ++m)
        if (Squeezed(ToUtf8(m->dllName)) == module) return FromUtf8("QXRES" + upper + ".HLP");
    return {};
}

// The help file's own text: what it is, for a reader who opens it.
std::string HelpFileText(const std::string& code) {
    return "QSVL printer driver help (display language " + code +
           ").\nThe user-interface driver loads its localized texts from the module of the same name with the "
           "extension dll.\n";
}

// The help file of the display language CODE into the driver directory.
bool WriteHelpFile(const std::string& code, const std::u16string& helpFile) {
    return WriteInto(kDriverDir + helpFile, HelpFileText(code));
}

// The printer-data value "HelpFileName" the printer's set-up writes from the driver's help
// file: its file-name part.
bool WriteHelpFileName(const std::u16string& printerName, const std::u16string& helpFile) {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printerName.c_str()), &printer, nullptr)) return false;
    const DWORD status = SetPrinterDataW(printer, const_cast<LPWSTR>(u"HelpFileName"), REG_SZ,
                                         reinterpret_cast<BYTE*>(const_cast<char16_t*>(helpFile.c_str())),
                                         static_cast<DWORD>((helpFile.size() + 1) * sizeof(char16_t)));
    ClosePrinter(printer);
    SetLastError(status);
    return status == ERROR_SUCCESS;
}

// What the spooler does when a printer is installed, through the user-interface driver:
// the driver's default device mode (DrvConvertDevMode with CDM_DRIVER_DEFAULT, which runs the
// installation set-up and hands back the defaults it settled, locale defaults among them)
// becomes the printer's device mode, and then the printer event PRINTER_EVENT_INITIALIZE
// runs the printer's set-up. Empty when both ran, else why not.
std::string RunInstallSetup(const std::u16string& printerName) {
    HMODULE ui = LoadLibraryW(u"qsvlui.dll");
    if (ui == nullptr) return "the user-interface driver cannot be loaded (" + PlatLastModuleError() + ")";
    using ConvertFn = BOOL(WINAPI*)(LPWSTR, DEVMODEW*, DEVMODEW*, LONG*, DWORD);
    using EventFn = BOOL(WINAPI*)(LPWSTR, int, DWORD, LPARAM);
    auto convert = reinterpret_cast<ConvertFn>(reinterpret_cast<void (*)()>(GetProcAddress(ui, "DrvConvertDevMode")));
    auto event = reinterpret_cast<EventFn>(reinterpret_cast<void (*)()>(GetProcAddress(ui, "DrvPrinterEvent")));
    std::u16string name = printerName;
    std::string problem;
    if (convert == nullptr || event == nullptr) {
        problem = "the user-interface driver lacks DrvConvertDevMode or DrvPrinterEvent";
    } else {
        LONG size = 0;
        SetLastError(ERROR_SUCCESS);
        convert(name.data(), nullptr, nullptr, &size, CDM_DRIVER_DEFAULT);
        std::vector<BYTE> devmode(size >= static_cast<LONG>(sizeof(DEVMODEW)) ? static_cast<size_t>(size) : 0);
        HANDLE printer = nullptr;
        if (devmode.empty() ||
            !convert(name.data(), nullptr, reinterpret_cast<DEVMODEW*>(devmode.data()), &size, CDM_DRIVER_DEFAULT)) {
            problem = "the driver gave no default device mode: " + ErrorText(GetLastError());
        } else if (!OpenPrinterW(name.data(), &printer, nullptr)) {
            problem = "cannot open the printer: " + ErrorText(GetLastError());
        } else {
            DWORD needed = 0;
            GetPrinterW(printer, 2, nullptr, 0, &needed);
            std::vector<BYTE> info(needed);
            if (needed == 0 || !GetPrinterW(printer, 2, info.data(), needed, &needed)) {
                problem = "cannot read the printer: " + ErrorText(GetLastError());
            } else {
                reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode = reinterpret_cast<DEVMODEW*>(devmode.data());
                if (!SetPrinterW(printer, 2, info.data(), 0))
                    problem = "cannot store the default device mode: " + ErrorText(GetLastError());
            }
            ClosePrinter(printer);
        }
        SetLastError(ERROR_SUCCESS);
        if (problem.empty() && !event(name.data(), PRINTER_EVENT_INITIALIZE, 0, 0))
            problem = "the printer's set-up failed: " + ErrorText(GetLastError());
    }
    FreeLibrary(ui);
    return problem;
}

// A spooler structure read into a buffer of the size the call asks for; empty on failure.
template <typename Call>
std::vector<BYTE> ReadInfo(Call call) {
    DWORD needed = 0;
    call(nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    if (needed == 0 || !call(info.data(), needed, &needed)) return {};
    return info;
}

std::u16string Text(LPCWSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

// The file-name part of a driver file's path.
std::u16string NamePart(const std::u16string& path) {
    const size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// What the print subsystem does when a driver package of another display language is
// installed for a printer: the driver's record names the new help file, the user-interface
// driver hears that the printer's driver files were upgraded, and the printer's device mode
// is converted by the driver and stored again. Empty when all of it ran, else why not.
std::string InstallDriverLanguage(const std::u16string& printerName, const std::u16string& helpFile) {
    std::u16string name = printerName;
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) return "no such printer";
    std::string problem;
    const std::vector<BYTE> driverInfo = ReadInfo([&](BYTE* b, DWORD n, DWORD* need) {
        return GetPrinterDriverW(printer, nullptr, 3, b, n, need);
    });
    if (driverInfo.empty()) {
        problem = "its driver cannot be read: " + ErrorText(GetLastError());
    } else {
        const auto* d = reinterpret_cast<const DRIVER_INFO_3W*>(driverInfo.data());
        PlatDriverSpec spec;
        spec.name = Text(d->pName);
        spec.environment = Text(d->pEnvironment);
        spec.version = d->cVersion;
        spec.driverPath = Text(d->pDriverPath);
        spec.dataFile = Text(d->pDataFile);
        spec.configFile = Text(d->pConfigFile);
        spec.helpFile = kDriverDir + helpFile;
        for (LPCWSTR f = d->pDependentFiles; f != nullptr && *f != 0; f += std::char_traits<char16_t>::length(f) + 1)
            spec.dependentFiles.push_back(NamePart(f));
        spec.monitorName = Text(d->pMonitorName);
        spec.defaultDataType = Text(d->pDefaultDataType);
        if (!PlatAddPrinterDriver(spec)) problem = "its driver cannot be installed: " + ErrorText(GetLastError());
    }
    ClosePrinter(printer);
    if (!problem.empty()) return problem;

    HMODULE ui = LoadLibraryW(u"qsvlui.dll");
    if (ui == nullptr) return "the user-interface driver cannot be loaded (" + PlatLastModuleError() + ")";
    using UpgradeFn = BOOL(WINAPI*)(DWORD, LPBYTE);
    using ConvertFn = BOOL(WINAPI*)(LPWSTR, DEVMODEW*, DEVMODEW*, LONG*, DWORD);
    auto upgrade = reinterpret_cast<UpgradeFn>(reinterpret_cast<void (*)()>(GetProcAddress(ui, "DrvUpgradePrinter")));
    auto convert = reinterpret_cast<ConvertFn>(reinterpret_cast<void (*)()>(GetProcAddress(ui, "DrvConvertDevMode")));
    std::u16string directory = kDriverDir;
    DRIVER_UPGRADE_INFO_1 info{name.data(), directory.data()};
    SetLastError(ERROR_SUCCESS);
    if (upgrade == nullptr || convert == nullptr) {
        problem = "the user-interface driver lacks DrvUpgradePrinter or DrvConvertDevMode";
    } else if (!upgrade(1, reinterpret_cast<LPBYTE>(&info))) {
        problem = "the driver refused the upgrade: " + ErrorText(GetLastError());
    } else if (!OpenPrinterW(name.data(), &printer, nullptr)) {
        problem = "cannot open the printer: " + ErrorText(GetLastError());
    } else {
        std::vector<BYTE> p2 = ReadInfo([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(printer, 2, b, n, need); });
        auto* info2 = reinterpret_cast<PRINTER_INFO_2W*>(p2.data());
        if (p2.empty()) {
            problem = "cannot read the printer: " + ErrorText(GetLastError());
        } else if (info2->pDevMode != nullptr) {
            // The stored device mode, converted by the driver into one of the same size.
            const DEVMODEW* in = info2->pDevMode;
            std::vector<BYTE> out(static_cast<size_t>(in->dmSize) + in->dmDriverExtra);
            std::memcpy(out.data(), in, out.size());
            LONG size = static_cast<LONG>(out.size());
            if (!convert(name.data(), const_cast<DEVMODEW*>(in), reinterpret_cast<DEVMODEW*>(out.data()), &size,
                         CDM_CONVERT)) {
                problem = "the driver could not convert the printer's device mode: " +
                          ErrorText(GetLastError());
            } else {
                info2->pDevMode = reinterpret_cast<DEVMODEW*>(out.data());
                if (!SetPrinterW(printer, 2, p2.data(), 0))
                    problem = "cannot store the device mode: " + ErrorText(GetLastError());
            }
        }
        ClosePrinter(printer);
    }
    FreeLibrary(ui);
    return problem;
}

int SetPrinterLanguage(const Args& args) {
    if (args.size() != 4 || args[2] != "--language") return kBadUsage;
    const std::string& name = args[1];
    const std::string& language = args[3];
    const std::u16string helpFile = HelpFileFor(language);
    if (helpFile.empty()) {
        std::fprintf(stderr, "qsvl printer set: --language '%s': the driver has no string module of that language\n",
                     language.c_str());
        return 2;
    }
    PrinterChangeLock lock(name);
    if (!lock.Held()) {
        std::fprintf(stderr, "qsvl printer set: '%s': the printer's change lock cannot be had\n", name.c_str());
        return 1;
    }
    {
        std::u16string wide = FromUtf8(name);
        HANDLE printer = nullptr;
        if (!OpenPrinterW(wide.data(), &printer, nullptr)) {
            std::fprintf(stderr, "qsvl printer set: %s\n", PrinterOpenFailure(name).c_str());
            return 1;
        }
        ClosePrinter(printer);
    }
    if (!WriteHelpFile(language, helpFile)) {
        std::fprintf(stderr, "qsvl printer set: cannot write the help file into the driver directory: %s\n",
                     ErrorText(GetLastError()).c_str());
        return 1;
    }
    if (const std::string problem = InstallDriverLanguage(FromUtf8(name), helpFile); !problem.empty()) {
        std::fprintf(stderr, "qsvl printer set: '%s': %s\n", name.c_str(), problem.c_str());
        return 1;
    }
    std::printf("printer '%s': display language %s (help file %s)\n", name.c_str(), language.c_str(),
                ToUtf8(helpFile.c_str()).c_str());
    return 0;
}

}  // namespace

int RunPrinter(const Args& args) {
    if (!args.empty() && args[0] == "set") return SetPrinterLanguage(args);
    if (args.size() < 4 || args[0] != "add" || args[2] != "--model" || args.size() % 2 != 0) return kBadUsage;
    const std::string name = args[1];
    const fs::path model = args[3];
    std::string driver;
    std::string language = "us";
    for (size_t i = 4; i + 1 < args.size(); i += 2) {
        if (args[i] == "--driver") {
            driver = args[i + 1];
        } else if (args[i] == "--language") {
            language = args[i + 1];
        } else {
            std::fprintf(stderr, "qsvl printer add: unknown option '%s'\n", args[i].c_str());
            return kBadUsage;
        }
    }
    const std::u16string helpFile = HelpFileFor(language);
    if (helpFile.empty()) {
        std::fprintf(stderr, "qsvl printer add: --language '%s': the driver has no string module of that language\n",
                     language.c_str());
        return 2;
    }
    // The platform's own rules for a new printer's name, with the reason it gives.
    if (const std::string problem = PlatPrinterNameProblem(FromUtf8(name)); !problem.empty()) {
        std::fprintf(stderr, "qsvl printer add: '%s': %s\n", name.c_str(), problem.c_str());
        return 1;
    }
    if (name.empty() || name.find_first_of("\\,!") != std::string::npos) {
        std::fprintf(stderr, "qsvl printer add: '%s' is not a printer name\n", name.c_str());
        return 2;
    }
    // Printer names do not differ by case: "p1" is the printer P1. Said before anything is
    // copied into the driver directory.
    if (const std::string existing = ExistingPrinterName(name); !existing.empty()) {
        std::fprintf(stderr, "qsvl printer add: '%s': a printer of that name exists already ('%s'; printer names do not differ by case)\n",
                     name.c_str(), existing.c_str());
        return 1;
    }
    if (!SomethingAt(model)) {
        std::fprintf(stderr, "qsvl printer add: %s: no such model file\n", model.c_str());
        return 1;
    }
    // The model file is read once, bounded, and what was read is what is checked and copied;
    // a device, a FIFO or a folder is refused with the reason, as `qsvl model check` gives it.
    std::string modelBytes, reason;
    if (!ReadInputFile(model.string(), kMaxModelFileBytes, "model file", modelBytes, reason)) {
        std::fprintf(stderr, "qsvl printer add: %s\n", reason.c_str());
        return 1;
    }
    // A model file that `qsvl model check` refuses (cut inside a statement, no statement that
    // compiles to a node, numbers that do not fit) would install a printer of half a model
    // or one that fails at its first job; it is refused here, in the check's words.
    {
        LoadedImage loaded;
        CompileModelBytes(model.string(), modelBytes, loaded);
        if (loaded.image == nullptr) {
            PrintModelFaults(stderr, "qsvl printer add: ", loaded.faults);
            std::fprintf(stderr, "qsvl printer add: %s: %s\n", model.c_str(), loaded.error.c_str());
            return 1;
        }
        if (MdlCountImage(loaded.image).nodes == 0) {
            std::fprintf(stderr, "qsvl printer add: %s: the model file describes nothing (no statement compiles to a node)\n",
                         model.c_str());
            return 1;
        }
    }
    // The model INIs beside it, read the same way; one that is there but cannot be read is
    // refused before anything is installed.
    const char* const kModelInis[] = {"QXDRV2.ini", "QXINST.INI"};
    std::string iniBytes[2];
    bool iniPresent[2] = {false, false};
    for (size_t i = 0; i < 2; ++i) {
        const fs::path ini = model.parent_path() / kModelInis[i];
        if (!SomethingAt(ini)) continue;
        if (!ReadInputFile(ini.string(), kMaxModelIniBytes, "model INI", iniBytes[i], reason)) {
            std::fprintf(stderr, "qsvl printer add: %s\n", reason.c_str());
            return 1;
        }
        if (const size_t nul = NulOutsideText(iniBytes[i]); nul != std::string::npos) {
            std::fprintf(stderr, "qsvl printer add: %s holds a NUL byte at offset %zu: it is not an INI file\n",
                         ini.c_str(), nul);
            return 1;
        }
        iniPresent[i] = true;
    }
    if (driver.empty()) {
        std::string why;
        driver = DriverNameFor(model, iniBytes[0], &why);
        // A model data INI without the model's entry is said to be so, not taken as missing.
        if (iniPresent[0] && !why.empty())
            std::printf("note: %s: %s: the driver is named '%s' after the model file\n",
                        (model.parent_path() / kModelInis[0]).c_str(), why.c_str(), driver.c_str());
    }
    const std::u16string modelFile = FromUtf8(model.filename().string());
    if (!WriteInto(kDriverDir + modelFile, modelBytes)) {
        std::fprintf(stderr, "qsvl printer add: %s: cannot copy into the driver directory: %s\n", model.c_str(),
                     ErrorText(GetLastError()).c_str());
        return 1;
    }
    for (size_t i = 0; i < 2; ++i)
        if (iniPresent[i] && !WriteInto(kDriverDir + FromUtf8(kModelInis[i]), iniBytes[i])) {
            std::fprintf(stderr, "qsvl printer add: %s: cannot copy into the driver directory: %s\n",
                         (model.parent_path() / kModelInis[i]).c_str(), ErrorText(GetLastError()).c_str());
            return 1;
        }
    // The job-control component comes with the driver, as the print subsystem installs it: the
    // sheets hand it the job's PIN and passwords, and the graphics driver reads them back at the
    // start of the job, so that no secret travels in a device mode.
    bool modulesOk = InstallModule(u"qsvlgr.dll", GraphicsDriverLibrary()) && InstallModule(u"QXSPOOL.DLL", OutputLibrary()) &&
                     InstallModule(u"qsvlui.dll", UserInterfaceLibrary()) &&
                     InstallModule(u"QXJC64.DLL", JobControlLibrary());
    for (const ResourceModule* m = ResourceModules(); modulesOk && m->dllName != nullptr; ++m)
        modulesOk = InstallModule(m->dllName, m->library);
    if (!modulesOk) {
        std::fprintf(stderr, "qsvl printer add: cannot install the driver's libraries: %s\n", ErrorText(GetLastError()).c_str());
        return 1;
    }
    // The driver's help file, a small text of ours; the spooler keeps its path with the driver.
    if (!WriteHelpFile(language, helpFile)) {
        std::fprintf(stderr, "qsvl printer add: cannot write the help file into the driver directory: %s\n",
                     ErrorText(GetLastError()).c_str());
        return 1;
    }
    // The common settings folder the set-up creates for the printers' settings INI.
    CreateDirectoryW(u"C:\\_qsvl", nullptr);
    PlatPrinterSpec spec;
    spec.name = FromUtf8(name);
    spec.driver.name = FromUtf8(driver);
    spec.driver.driverPath = u"qsvlgr.dll";
    spec.driver.configFile = u"qsvlui.dll";
    spec.driver.dataFile = kDriverDir + modelFile;
    spec.driver.helpFile = kDriverDir + helpFile;
    spec.driver.dependentFiles = {u"QXDRV2.ini", u"QXINST.INI"};
    if (!PlatAddPrinter(spec)) {
        const DWORD error = GetLastError();
        if (error == ERROR_PRINTER_ALREADY_EXISTS)  // added by another process meanwhile
            std::fprintf(stderr, "qsvl printer add: '%s': a printer of that name exists already (printer names do not differ by case)\n",
                         name.c_str());
        else
            std::fprintf(stderr, "qsvl printer add: cannot add '%s': %s\n", name.c_str(), ErrorText(error).c_str());
        return 1;
    }
    // The help file's name goes into the printer's data before the set-up runs, so that the
    // drivers, the set-up's own context among them, find it from the start; the set-up
    // writes it again.
    std::string problem;
    if (!WriteHelpFileName(spec.name, helpFile))
        problem = "cannot record the help file: " + ErrorText(GetLastError());
    else
        problem = RunInstallSetup(spec.name);
    if (!problem.empty()) {
        // A printer whose set-up did not finish is taken away again, so that a failed add
        // leaves no printer that prints with half its settings.
        HANDLE added = nullptr;
        if (OpenPrinterW(spec.name.data(), &added, nullptr)) {
            DeletePrinter(added);
            ClosePrinter(added);
        }
        std::fprintf(stderr, "qsvl printer add: '%s': %s; the printer was not added\n", name.c_str(), problem.c_str());
        return 1;
    }
    std::printf("printer '%s' added: driver '%s', model %s\n", name.c_str(), driver.c_str(), ToUtf8(spec.driver.dataFile.c_str()).c_str());
    return 0;
}
