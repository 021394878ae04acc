// qsvl printer add NAME --model FILE [--driver NAME] [--language CODE]: installs a printer in
// the machine root. The model description file and the driver's files beside it (the model
// INIs QXDRV2.ini and QXINST.INI, the default settings file QXDEF.vsb and the preset file
// QXSTD.vsd) are copied into the root's driver directory; the driver is named after
// the model data INI's [Models] entry that spells the file's base name. The driver's help file
// is that of the display language CODE (two letters, "us" when not given): QXRES<CODE>.HLP in
// the driver directory, whose name also names the string module of that language. The
// user-interface driver loads the texts it hands the graphics driver at each document start
// from that module, so a language needs its string module among the driver's libraries. Once
// the driver's set-up has made the printer's settings INI, the add writes into the printer's
// section the chapter list's size that the model data INI declares for the driver.
//
// qsvl printer set NAME --language CODE: installs the printer's driver in the display language
// CODE, as the print subsystem installs a driver package of another language over the old
// one: the driver's help file becomes QXRES<CODE>.HLP, the user-interface driver is told that
// the printer's driver files were upgraded (DrvUpgradePrinter), and the printer's device mode
// is converted by the driver (DrvConvertDevMode) and stored. The printer's settings stay, and
// so does its own display language (its "HelpFileName", language ids and lists).
//
// qsvl printer remove NAME: takes the printer away as the print subsystem deletes one (the
// user-interface driver hears PRINTER_EVENT_DELETE first); the driver's files stay.
#include <platform/atomic_file.h>
#include <platform/control.h>
#include <platform/windows.h>
#include <platform/winddiui.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "input_file.h"
#include "printer_lock.h"
#include "library_paths.h"
#include "model_image_io.h"
#include "qsvl/context.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "store/context_paths.h"
#include "store/ini_access.h"
#include "table_ids.h"
#include "text.h"

namespace {

namespace fs = std::filesystem;

const char16_t kDriverDir[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

// The driver's files that come beside the model file: the model data INI first (it names the
// driver), the installer INI, the default settings file the model data INI names and the
// preset file that default file lists.
const char* const kDriverFiles[] = {"QXDRV2.ini", "QXINST.INI", "QXDEF.vsb", "QXSTD.vsd"};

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
    const unsigned long failuresBefore = PlatGetIniWriteFailures().count;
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
    // The set-up goes on past an INI file it cannot write and still answers that it ran: a
    // printer whose settings INI lacks its preset list and font tables would print without
    // them, so a write that failed meanwhile fails the add.
    const PlatIniWriteFailures after = PlatGetIniWriteFailures();
    if (problem.empty() && after.count != failuresBefore)
        problem = "the printer's set-up could not write " + ToUtf8(after.lastFile.c_str()) + ": " +
                  ErrorText(after.lastError);
    FreeLibrary(ui);
    return problem;
}

// Opens the printer and a settings context on it (with the store's locks), hands the context to
// the work and answers the work's problem, or why the printer could not be opened.
template <typename Work>
std::string WithPrinterContext(const std::u16string& printerName, Work work) {
    std::u16string name = printerName;
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) return "cannot open the printer: " + ErrorText(GetLastError());
    StoInitLocks();
    SettingsContext* ctx = CfgCreateContextEx(printer, printer, nullptr, 0, 0, 0, nullptr);
    std::string problem = work(ctx);
    if (ctx != nullptr) CfgReleaseContext(ctx, kReleaseDestroy);
    StoTermLocks();
    ClosePrinter(printer);
    return problem;
}

// What the installation itself writes into the printer's section of its settings INI once the
// set-up made it: the sizes of the chapter list (how many entries and how many distinct chapter
// trays the machine handles), which the model data INI declares in the driver's section. The
// drivers read them from the printer's section only. Empty when done, else why not.
std::string WriteChapterListSizes(const std::u16string& printerName) {
    return WithPrinterContext(printerName, [](SettingsContext* ctx) -> std::string {
        if (ctx == nullptr || ctx->work == nullptr || CfgGetIniPath(ctx) == nullptr || CfgGetPrinterName(ctx) == nullptr)
            return "cannot read the printer's settings";
        LPCWSTR model = CfgGetModelDataPath(ctx);
        if (model == nullptr || model[0] == 0 || CfgGetDriverName(ctx) == nullptr) return "";
        for (const char16_t* key : {u"wdmChapterMax", u"wdmChapterTrayMax"}) {
            WCHAR value[32] = {};
            StoReadIniString(CfgGetDriverName(ctx), key, u"", value, 32, model);
            if (value[0] != 0 && !StoWriteIniString(CfgGetPrinterName(ctx), key, value, CfgGetIniPath(ctx)))
                return "cannot write the chapter list's size into " + ToUtf8(CfgGetIniPath(ctx)) + ": " +
                       ErrorText(GetLastError());
        }
        return "";
    });
}

// The lock of the machine's driver folder: held by an add from its check of the folder's files
// until its printer is recorded.
class DriverFolderLock {
public:
    DriverFolderLock() {
        mutex_ = CreateMutexW(nullptr, FALSE, u"Global\\QSVL driver folder");
        if (mutex_ == nullptr) return;
        const DWORD waited = WaitForSingleObject(mutex_, INFINITE);
        held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
    ~DriverFolderLock() {
        Release();
        if (mutex_ != nullptr) CloseHandle(mutex_);
    }
    DriverFolderLock(const DriverFolderLock&) = delete;
    DriverFolderLock& operator=(const DriverFolderLock&) = delete;
    void Release() {
        if (held_) ReleaseMutex(mutex_);
        held_ = false;
    }

private:
    HANDLE mutex_ = nullptr;
    bool held_ = false;
};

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


// Why the settings INI files could not keep the printer's settings under its name, or empty
// when they can: each printer's settings are a section of INI files of 8-bit text in the
// system's code page, found by its name with blanks around it dropped and ending at ']'.
// Two names that differ only by blanks around them would share one section, and a
// character the code page lacks would be written as '?', so that names of such characters
// all share the section of their question marks.
std::string IniNameProblem(const std::u16string& name) {
    if (!name.empty() && (name.front() == u' ' || name.front() == u'\t' || name.back() == u' ' || name.back() == u'\t'))
        return "the printer name begins or ends with a blank, which the settings INI files do not keep";
    if (name.find(u']') != std::u16string::npos)
        return "the printer name holds ']', which ends a section name of the settings INI files";
    // The settings store writes '[' of a section name as ',': the printer's sections would be
    // named otherwise than the name, and found by no reader that looks for the name itself.
    if (name.find(u'[') != std::u16string::npos)
        return "the printer name holds '[', which the settings INI files' section names do not keep";
    return TextOutsideCodePage(name, "the printer name");
}

// Why the printer's settings, as its set-up left them, give the graphics driver no page to
// print on (a model cut short describes no paper size or resolution, and every job then fails
// when its surface is made); empty when they give one.
std::string UnprintableProblem(const std::u16string& printerName) {
    return WithPrinterContext(printerName, [](SettingsContext* ctx) -> std::string {
        if (ctx == nullptr || ctx->devmode == nullptr) return "the printer's settings cannot be built from its model";
        const auto value = [&](WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx, id)); };
        const LONG xdpi = value(Item::zdmDstResolutionW), ydpi = value(Item::zdmDstResolutionH);
        const LONG width = value(Item::zdmSrcPaperPrnWidthDot), length = value(Item::zdmSrcPaperPrnLengthDot);
        if (xdpi <= 0 || ydpi <= 0 || width <= 0 || length <= 0)
            return "the model gives the printer's paper no printable area (" + std::to_string(width) + " x " +
                   std::to_string(length) + " dots at " + std::to_string(xdpi) + "x" + std::to_string(ydpi) +
                   " dpi): the driver cannot print with it";
        return "";
    });
}

// One installed printer with what its driver reads from the driver folder.
struct InstalledPrinter {
    std::string name;
    std::u16string driver;
    std::vector<std::u16string> files;  // the file-name parts: the model file first
};

std::vector<InstalledPrinter> InstalledPrinters() {
    std::vector<InstalledPrinter> out;
    for (std::u16string name : PlatListPrinters()) {
        HANDLE printer = nullptr;
        if (!OpenPrinterW(name.data(), &printer, nullptr)) continue;
        const std::vector<BYTE> info = ReadInfo([&](BYTE* b, DWORD n, DWORD* need) {
            return GetPrinterDriverW(printer, nullptr, 3, b, n, need);
        });
        ClosePrinter(printer);
        if (info.empty()) continue;
        const auto* d = reinterpret_cast<const DRIVER_INFO_3W*>(info.data());
        InstalledPrinter p{ToUtf8(name.c_str()), Text(d->pName), {NamePart(Text(d->pDataFile))}};
        for (LPCWSTR f = d->pDependentFiles; f != nullptr && *f != 0; f += std::char_traits<char16_t>::length(f) + 1)
            p.files.push_back(NamePart(f));
        out.push_back(std::move(p));
    }
    return out;
}

bool SameNoCase(const std::u16string& a, const std::u16string& b) {
    return Squeezed(ToUtf8(a.c_str())) == Squeezed(ToUtf8(b.c_str())) && a.size() == b.size();
}

// The bytes of a file of the driver folder; false when there is none.
bool DriverFolderFile(const std::u16string& file, std::string& bytes) {
    const auto host = PlatHostPath(kDriverDir + file);
    if (!host || !SomethingAt(*host)) return false;
    std::string reason;
    if (!ReadInputFile(*host, kMaxModelFileBytes, "driver file", bytes, reason)) bytes = "\x01 unreadable";
    return true;
}

// The text without the section whose header (lower case, with its brackets) is given; the
// header is matched whatever the case of the text.
std::string WithoutSection(std::string_view text, std::string_view header) {
    std::string out;
    bool skip = false;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line[0] == '[')
            skip = line.size() >= header.size() &&
                   std::equal(header.begin(), header.end(), line.begin(), [](char h, char c) {
                       return h == static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                   });
        if (!skip) out.append(line);
        at = end;
    }
    return out;
}

// The text of a model data INI without the section "[BatchInstallDone]" that the driver's
// set-up writes into it (the mark that a default settings file was applied), and without
// trailing line ends: an installed INI that differs from the file only by that mark is the
// same file.
std::string WithoutSetupMark(const std::string& text) {
    std::string out = WithoutSection(text, "[batchinstalldone]");
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// Why installing these files and this driver would change what an installed printer prints
// with: a file of the driver folder of the same name but other bytes that a printer reads, or
// the driver's record naming another model file while a printer uses it. Empty when nothing
// of another printer changes.
std::string SharedFileProblem(const std::u16string& driver, const std::vector<std::pair<std::u16string, std::string>>& files) {
    const std::vector<InstalledPrinter> printers = InstalledPrinters();
    for (const InstalledPrinter& p : printers)
        if (SameNoCase(p.driver, driver) && !p.files.empty() && !SameNoCase(p.files[0], files[0].first))
            return "driver '" + ToUtf8(driver.c_str()) + "' is installed with another model file (" +
                   ToUtf8(p.files[0].c_str()) + "), which printer '" + p.name + "' prints with";
    for (size_t i = 0; i < files.size(); ++i) {
        std::string installed;
        if (!DriverFolderFile(files[i].first, installed) || installed == files[i].second) continue;
        if (SameNoCase(files[i].first, u"QXDRV2.ini") && WithoutSetupMark(installed) == WithoutSetupMark(files[i].second))
            continue;
        for (const InstalledPrinter& p : printers)
            for (const std::u16string& used : p.files)
                if (SameNoCase(used, files[i].first))
                    return "the driver folder's " + ToUtf8(files[i].first.c_str()) + " is another " +
                           (i == 0 ? "model file" : "file") + ", which printer '" + p.name + "' prints with";
    }
    return {};
}

// What a printer's add left in the common settings folder: its sections of the settings INI
// and of the user preference INI, and the files of its built-in presets, which the set-up
// made for it there. A file a person entered in the list is theirs and stays.
struct PrinterSettingsLeft {
    std::u16string section, settingsIni, userIni;
    std::vector<std::u16string> files;        // deleted
    std::vector<std::u16string> sharedFiles;  // only the printer's section goes
};

std::u16string IniValue(LPCWSTR section, LPCWSTR key, LPCWSTR ini) {
    WCHAR buffer[600] = {};
    GetPrivateProfileStringW(section, key, u"", buffer, 600, ini);
    return buffer;
}

// The folder part of a Windows path, with its last backslash.
std::u16string FolderOf(const std::u16string& path) {
    const size_t slash = path.find_last_of(u'\\');
    return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

bool SamePathNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char16_t x = a[i] >= u'A' && a[i] <= u'Z' ? static_cast<char16_t>(a[i] + 32) : a[i];
        const char16_t y = b[i] >= u'A' && b[i] <= u'Z' ? static_cast<char16_t>(b[i] + 32) : b[i];
        if (x != y) return false;
    }
    return true;
}

// The settings INI's text (lower case) without the printer's own section. The stopped add's
// list there may name the standard preset's file before its count takes the entry in (the
// add was stopped between the two writes): such an entry names no preset.
std::string OtherSections(const std::string& lowered, const std::u16string& section) {
    const int bytes = WideCharToMultiByte(1252, 0, section.c_str(), static_cast<int>(section.size()), nullptr, 0,
                                          nullptr, nullptr);
    std::string header(bytes > 0 ? static_cast<size_t>(bytes) : 0, '\0');
    if (bytes > 0)
        WideCharToMultiByte(1252, 0, section.c_str(), static_cast<int>(section.size()), header.data(), bytes, nullptr,
                            nullptr);
    std::transform(header.begin(), header.end(), header.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return WithoutSection(lowered, "[" + header + "]");
}

bool NamedIn(const std::string& others, const std::u16string& file);

// The set-up's preset files of the folder that hold the printer's section but that no entry
// of the printer's list names: an add stopped between writing the standard preset's file (or
// its section in the driver's preset copy, which other printers share) and entering it in the
// list (or counting the entry) leaves one. A file of the set-up's own names that no other
// printer's entry names goes; from any other preset file only the printer's section goes.
void FindUnlistedPresetFiles(PrinterSettingsLeft& left) {
    const std::u16string folder = FolderOf(left.settingsIni);
    const auto hostFolder = PlatHostPath(folder);
    const auto hostIni = PlatHostPath(left.settingsIni);
    if (folder.empty() || !hostFolder || !hostIni) return;
    std::string ini, reason;
    if (SomethingAt(*hostIni) && !ReadInputFile(*hostIni, kMaxModelIniBytes, "settings INI", ini, reason)) return;
    std::transform(ini.begin(), ini.end(), ini.begin(), [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    ini = OtherSections(ini, left.section);
    auto listed = [&](const std::u16string& file) {
        for (const auto* list : {&left.files, &left.sharedFiles})
            for (const std::u16string& f : *list)
                if (SamePathNoCase(f, file)) return true;
        return false;
    };
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(*hostFolder, ec)) {
        std::string base = entry.path().filename().string();
        std::transform(base.begin(), base.end(), base.begin(), [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        const bool setupName = base.size() == 12 && base.compare(0, 4, "user") == 0 && base.compare(8, 4, ".vst") == 0 &&
                               std::all_of(base.begin() + 4, base.begin() + 8, [](char c) { return c >= '0' && c <= '9'; });
        const bool presetFile = base.size() > 4 && (base.compare(base.size() - 4, 4, ".vst") == 0 ||
                                                    base.compare(base.size() - 4, 4, ".vsr") == 0);
        if (!presetFile || !entry.is_regular_file(ec)) continue;
        const std::u16string file = folder + FromUtf8(entry.path().filename().string());
        if (listed(file)) continue;
        if (IniValue(left.section.c_str(), u"VstVersion", file.c_str()).empty()) continue;  // not this printer's
        if (setupName && !NamedIn(ini, file))
            left.files.push_back(file);
        else
            left.sharedFiles.push_back(file);
    }
}

// The settings INI's text (lower case) without the printer's own section; empty when it
// cannot be read.
std::string OtherPrintersEntries(const PrinterSettingsLeft& left) {
    const auto hostIni = PlatHostPath(left.settingsIni);
    std::string ini, reason;
    if (!hostIni || !SomethingAt(*hostIni) || !ReadInputFile(*hostIni, kMaxModelIniBytes, "settings INI", ini, reason))
        return {};
    std::transform(ini.begin(), ini.end(), ini.begin(), [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return OtherSections(ini, left.section);
}

// Whether an entry of the text (as OtherPrintersEntries gives it) names the file.
bool NamedIn(const std::string& others, const std::u16string& file) {
    std::string windows = ToUtf8(file.c_str());
    std::transform(windows.begin(), windows.end(), windows.begin(), [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return others.find("=" + windows) != std::string::npos;
}

PrinterSettingsLeft FindPrinterSettings(const std::u16string& printerName, bool unfinished) {
    PrinterSettingsLeft left;
    std::u16string name = printerName;
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) return left;
    StoInitLocks();
    if (SettingsContext* ctx = CfgCreateContextEx(printer, printer, nullptr, 0, 0, 0, nullptr)) {
        if (ctx->work != nullptr && CfgGetIniPath(ctx) != nullptr && CfgGetPrinterName(ctx) != nullptr) {
            // The section as the store names it ('[' and ']' written as ','): a printer of
            // such a name that an earlier version added leaves none of its sections behind.
            WCHAR section[261];
            StoNormalizeIniSection(section, CfgGetPrinterName(ctx));
            left.section = section;
            left.settingsIni = CfgGetIniPath(ctx);
            WCHAR user[MAX_PATH] = {};
            if (StoBuildCommonFolderPath(user, MAX_PATH, u"QXUSER.ini", ctx) != nullptr) left.userIni = user;
            const std::u16string folder = FolderOf(left.settingsIni);
            const std::string others = OtherPrintersEntries(left);
            const LONG count = StoReadPresetCount(ctx);
            for (LONG n = 0; n < count && n < kPresetSlots; ++n) {
                WCHAR key[32];
                StoFormatPresetKey(key, n, 0);
                const std::u16string file = IniValue(left.section.c_str(), key, left.settingsIni.c_str());
                if (file.empty() || !StoIsBuiltInPreset(ctx, n) || !SamePathNoCase(FolderOf(file), folder)) continue;
                // The driver's preset copies are one file for every printer, a section each: one
                // another printer's entry names loses only this printer's section.
                if (NamedIn(others, file))
                    left.sharedFiles.push_back(file);
                else
                    left.files.push_back(file);
            }
            if (unfinished) FindUnlistedPresetFiles(left);
        }
        CfgReleaseContext(ctx, kReleaseDestroy);
    }
    StoTermLocks();
    ClosePrinter(printer);
    return left;
}

// Drops what FindPrinterSettings found, once the printer is gone.
void DropPrinterSettings(const PrinterSettingsLeft& left) {
    if (left.section.empty()) return;
    for (const std::u16string& file : left.files) DeleteFileW(file.c_str());
    for (const std::u16string& file : left.sharedFiles)
        WritePrivateProfileStringW(left.section.c_str(), nullptr, nullptr, file.c_str());
    WritePrivateProfileStringW(left.section.c_str(), nullptr, nullptr, left.settingsIni.c_str());
    if (!left.userIni.empty()) WritePrivateProfileStringW(left.section.c_str(), nullptr, nullptr, left.userIni.c_str());
}

// Takes a printer away as the print subsystem deletes one: the user-interface driver hears of
// it first (it drops what it keeps for the printer), then what the printer's set-up wrote for
// it into the common settings folder goes, so that a printer added again under the name starts
// as new (of a printer whose add did not finish, also the standard preset's file the list did
// not yet name), and last the spooler's record. From its start the record says that the
// printer is not whole, as that of an add under way does: a removal that is stopped leaves a
// printer that does not print and that the next add of the name or remove takes away with
// what is left of its sections, never sections without a printer. Empty when done, else why not.
std::string RemovePrinter(const std::u16string& printerName) {
    std::u16string name = printerName;
    const PrinterSettingsLeft left = FindPrinterSettings(printerName, PrinterAddUnfinished(printerName));
    PlatSetPrinterStatus(printerName, PRINTER_STATUS_INITIALIZING);
    if (HMODULE ui = LoadLibraryW(u"qsvlui.dll")) {
        using EventFn = BOOL(WINAPI*)(LPWSTR, int, DWORD, LPARAM);
        if (auto event = reinterpret_cast<EventFn>(reinterpret_cast<void (*)()>(GetProcAddress(ui, "DrvPrinterEvent"))))
            event(name.data(), PRINTER_EVENT_DELETE, PRINTER_EVENT_FLAG_NO_UI, 0);
        FreeLibrary(ui);
    }
    DropPrinterSettings(left);
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) return ErrorText(GetLastError());
    const bool deleted = DeletePrinter(printer) != FALSE;
    const DWORD error = GetLastError();
    ClosePrinter(printer);
    if (!deleted) return ErrorText(error);
    return {};
}

int RemovePrinterCommand(const Args& args) {
    if (args.size() != 2) return kBadUsage;
    const std::string& name = args[1];
    PrinterChangeLock lock(name);
    if (!lock.Held()) {
        std::fprintf(stderr, "qsvl printer remove: '%s': the printer's change lock cannot be had\n", name.c_str());
        return 1;
    }
    const std::string existing = ExistingPrinterName(name);
    if (existing.empty()) {
        std::fprintf(stderr, "qsvl printer remove: no printer named '%s'\n", name.c_str());
        return 1;
    }
    if (const std::string problem = RemovePrinter(FromUtf8(existing)); !problem.empty()) {
        std::fprintf(stderr, "qsvl printer remove: '%s' cannot be removed: %s\n", existing.c_str(), problem.c_str());
        return 1;
    }
    std::printf("printer '%s' removed\n", existing.c_str());
    return 0;
}

// The printer-data value that names the display language of a change under way: written
// before the change begins and removed at its end, so that a change that was stopped is
// finished by the next one.
const char16_t kLanguagePending[] = u"QSVL language change";

std::string PendingLanguage(const std::u16string& printerName) {
    std::u16string name = printerName;
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) return "";
    WCHAR code[8] = {};
    DWORD type = 0, needed = 0;
    const DWORD status = GetPrinterDataW(printer, const_cast<LPWSTR>(kLanguagePending), &type,
                                         reinterpret_cast<BYTE*>(code), sizeof code - sizeof(WCHAR), &needed);
    ClosePrinter(printer);
    return status == ERROR_SUCCESS && type == REG_SZ ? ToUtf8(code) : "";
}

bool MarkLanguagePending(const std::u16string& printerName, const std::string& code) {
    std::u16string name = printerName;
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) return false;
    DWORD status;
    if (code.empty()) {
        status = DeletePrinterDataW(printer, const_cast<LPWSTR>(kLanguagePending));
        if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
    } else {
        std::u16string wide = FromUtf8(code);
        status = SetPrinterDataW(printer, const_cast<LPWSTR>(kLanguagePending), REG_SZ,
                                 reinterpret_cast<BYTE*>(wide.data()), static_cast<DWORD>((wide.size() + 1) * sizeof(char16_t)));
    }
    ClosePrinter(printer);
    SetLastError(status);
    return status == ERROR_SUCCESS;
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
    // A change that was stopped before its end (the process killed) is finished first, so
    // that the driver's upgrade starts from one language throughout; the new change is marked
    // as under way until its last step.
    const std::u16string wide = FromUtf8(name);
    const std::string pending = PendingLanguage(wide);
    const std::u16string pendingHelp = HelpFileFor(pending);
    auto change = [&](const std::string& code, const std::u16string& help) -> bool {
        if (!MarkLanguagePending(wide, code)) {
            std::fprintf(stderr, "qsvl printer set: '%s': the change cannot be marked as under way: %s\n", name.c_str(),
                         ErrorText(GetLastError()).c_str());
            return false;
        }
        if (!WriteHelpFile(code, help)) {
            std::fprintf(stderr, "qsvl printer set: cannot write the help file into the driver directory: %s\n",
                         ErrorText(GetLastError()).c_str());
            return false;
        }
        if (const std::string problem = InstallDriverLanguage(wide, help); !problem.empty()) {
            std::fprintf(stderr, "qsvl printer set: '%s': %s\n", name.c_str(), problem.c_str());
            return false;
        }
        return true;
    };
    if (!pendingHelp.empty() && pending != language) {
        std::printf("note: '%s': the change to display language %s did not finish; it is finished first\n", name.c_str(),
                    pending.c_str());
        if (!change(pending, pendingHelp)) return 1;
    }
    if (!change(language, helpFile)) return 1;
    if (!MarkLanguagePending(wide, "")) {
        std::fprintf(stderr, "qsvl printer set: '%s': the finished change cannot be recorded: %s\n", name.c_str(),
                     ErrorText(GetLastError()).c_str());
        return 1;
    }
    std::printf("printer '%s': driver in display language %s (help file %s)\n", name.c_str(), language.c_str(),
                ToUtf8(helpFile.c_str()).c_str());
    return 0;
}

}  // namespace

int RunPrinter(const Args& args) {
    if (!args.empty() && args[0] == "set") return SetPrinterLanguage(args);
    if (!args.empty() && args[0] == "remove") return RemovePrinterCommand(args);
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
    // The printer's settings are kept in INI sections named after it: a name they cannot keep
    // apart from another's, or cannot hold, is refused before anything is installed.
    if (const std::string problem = IniNameProblem(FromUtf8(name)); !problem.empty()) {
        std::fprintf(stderr, "qsvl printer add: '%s': %s\n", name.c_str(), problem.c_str());
        return 1;
    }
    // The add holds the printer's change lock to its end: an add of the same name meanwhile
    // waits, and a printer whose add or removal did not finish is one whose add or removal was
    // stopped.
    PrinterChangeLock lock(name);
    if (!lock.Held()) {
        std::fprintf(stderr, "qsvl printer add: '%s': the printer's change lock cannot be had\n", name.c_str());
        return 1;
    }
    // Printer names do not differ by case: "p1" is the printer P1. Said before anything is
    // copied into the driver directory. A printer left by an add or a removal that was stopped
    // (its record still says the change is under way) is taken away and added anew.
    if (const std::string existing = ExistingPrinterName(name); !existing.empty()) {
        if (!PrinterAddUnfinished(FromUtf8(existing))) {
            std::fprintf(stderr, "qsvl printer add: '%s': a printer of that name exists already ('%s'; printer names do not differ by case)\n",
                         name.c_str(), existing.c_str());
            return 1;
        }
        if (const std::string problem = RemovePrinter(FromUtf8(existing)); !problem.empty()) {
            std::fprintf(stderr, "qsvl printer add: '%s': the printer an earlier add or removal left unfinished cannot be removed: %s\n",
                         name.c_str(), problem.c_str());
            return 1;
        }
        std::printf("note: '%s': an earlier add or removal of the printer did not finish; it is added anew\n", existing.c_str());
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
    // The model INIs beside it and the driver's default settings file with the preset file it
    // lists, read the same way; one that is there but cannot be read is refused before anything
    // is installed.
    constexpr size_t kModelInis = std::size(kDriverFiles);
    std::string iniBytes[kModelInis];
    bool iniPresent[kModelInis] = {};
    for (size_t i = 0; i < kModelInis; ++i) {
        const fs::path ini = model.parent_path() / kDriverFiles[i];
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
                        (model.parent_path() / kDriverFiles[0]).c_str(), why.c_str(), driver.c_str());
    }
    const std::u16string modelFile = FromUtf8(model.filename().string());
    // The driver folder is one for every printer: a file of it that another printer reads is
    // never replaced by other bytes, nor its driver's record by one naming another model.
    // The check and the writes are one step for the adds of the machine.
    DriverFolderLock folderLock;
    {
        std::vector<std::pair<std::u16string, std::string>> files{{modelFile, modelBytes}};
        for (size_t i = 0; i < kModelInis; ++i)
            if (iniPresent[i]) files.emplace_back(FromUtf8(kDriverFiles[i]), iniBytes[i]);
        if (const std::string problem = SharedFileProblem(FromUtf8(driver), files); !problem.empty()) {
            std::fprintf(stderr, "qsvl printer add: '%s': %s; nothing was installed\n", name.c_str(), problem.c_str());
            return 1;
        }
    }
    if (!WriteInto(kDriverDir + modelFile, modelBytes)) {
        std::fprintf(stderr, "qsvl printer add: %s: cannot copy into the driver directory: %s\n", model.c_str(),
                     ErrorText(GetLastError()).c_str());
        return 1;
    }
    for (size_t i = 0; i < kModelInis; ++i) {
        if (!iniPresent[i]) continue;
        // The installed model data INI that differs only by the set-up's mark stays as it is.
        std::string installed;
        if (i == 0 && DriverFolderFile(FromUtf8(kDriverFiles[i]), installed) &&
            WithoutSetupMark(installed) == WithoutSetupMark(iniBytes[i]))
            continue;
        if (!WriteInto(kDriverDir + FromUtf8(kDriverFiles[i]), iniBytes[i])) {
            std::fprintf(stderr, "qsvl printer add: %s: cannot copy into the driver directory: %s\n",
                         (model.parent_path() / kDriverFiles[i]).c_str(), ErrorText(GetLastError()).c_str());
            return 1;
        }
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
    for (size_t i = 2; i < kModelInis; ++i)
        if (iniPresent[i]) spec.driver.dependentFiles.push_back(FromUtf8(kDriverFiles[i]));
    // The record says that the add is under way until its last step: a printer whose add was
    // stopped is not printed on, and the next add or `printer remove` takes it away.
    spec.status = PRINTER_STATUS_INITIALIZING;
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
    folderLock.Release();
    std::string problem;
    if (!WriteHelpFileName(spec.name, helpFile))
        problem = "cannot record the help file: " + ErrorText(GetLastError());
    else
        problem = RunInstallSetup(spec.name);
    if (problem.empty()) problem = WriteChapterListSizes(spec.name);
    if (problem.empty()) problem = UnprintableProblem(spec.name);
    if (!problem.empty()) {
        // A printer whose set-up did not finish is taken away again, so that a failed add
        // leaves no printer that prints with half its settings.
        RemovePrinter(spec.name);
        std::fprintf(stderr, "qsvl printer add: '%s': %s; the printer was not added\n", name.c_str(), problem.c_str());
        return 1;
    }
    // The last step: the printer is whole.
    PlatSetPrinterStatus(spec.name, 0);
    if (PrinterAddUnfinished(spec.name)) {
        const DWORD error = GetLastError();
        RemovePrinter(spec.name);
        std::fprintf(stderr, "qsvl printer add: '%s': the finished add cannot be recorded: %s; the printer was not added\n",
                     name.c_str(), ErrorText(error).c_str());
        return 1;
    }
    std::printf("printer '%s' added: driver '%s', model %s\n", name.c_str(), driver.c_str(), ToUtf8(spec.driver.dataFile.c_str()).c_str());
    return 0;
}
