// Printers and drivers of the platform stand-in's spooler: open and close, add and delete,
// level-2 printer information with its device mode, driver information levels 1-3 and the
// driver directory. Information records are packed into the caller's buffer with their
// strings and device mode behind them; a buffer too small answers FALSE with
// ERROR_INSUFFICIENT_BUFFER and the size needed.
#include "spooler_store.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace plat {

// A printer's name is at most kMaxPrinterName characters; its own part (after \\server\ for
// a remote printer) is not empty and has no ',' or '\\' (they separate server, printer
// and options in the names OpenPrinter takes) and no control character, which would break the
// line-based files the spooler keeps for the printer.
std::string PrinterNameProblem(std::u16string_view name) {
    // The limit covers the whole name, server part included. The first problem found is returned
    // as text, and an empty string means the name is acceptable, which is what IsValidPrinterName
    // tests.
    if (name.size() > kMaxPrinterName)
        return "the printer name has " + std::to_string(name.size()) + " characters, more than the " +
               std::to_string(kMaxPrinterName) + " allowed";
    std::u16string_view own = name;
    if (own.starts_with(u"\\\\")) {
        // The search starts behind the two leading backslashes. In \\srv\Laser it finds index 5
        // and leaves Laser; \\srv has no further backslash, so its own part is empty and is
        // refused below.
        const size_t slash = own.find(u'\\', 2);
        own = slash == std::u16string_view::npos ? std::u16string_view() : own.substr(slash + 1);
    }
    if (own.empty()) return "the printer name is empty";
    for (const char16_t c : own) {
        if (c == u',' || c == u'\\') return std::string("the printer name contains '") + static_cast<char>(c) + "'";
        if (c < 0x20 || c == 0x7F) {
            // Only values below 0x20 and 0x7F get here, so the text is always four characters and
            // a terminator; a tab gives 0x09.
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(c));
            return std::string("the printer name contains the control character ") + code;
        }
    }
    return {};
}

namespace {

// Gives null with the last error set, so callers return at once. The shared pointer keeps the
// object alive for the rest of the call even if the handle is closed meanwhile.
std::shared_ptr<PrinterObject> PrinterOf(HANDLE handle) {
    auto printer = HandleAs<PrinterObject>(handle, ObjectKind::Printer);
    if (!printer) SetLastError(ERROR_INVALID_HANDLE);
    return printer;
}

bool IsValidPrinterName(std::u16string_view name) { return PrinterNameProblem(name).empty(); }

// Driver file names without a folder live in the driver directory.
std::u16string DriverFilePath(const std::u16string& file) {
    // An empty name stays empty, so a driver without a help file does not end up with the
    // directory as its help file. A name with a separator or a colon is taken as a path and kept.
    if (file.empty() || file.find_first_of(u"\\/:") != std::u16string::npos) return file;
    return std::u16string(kDriverVersionDir) + u"\\" + file;
}

// Copies what AddPrinterW and SetPrinterW have in common. Name, driver, device mode and status are
// not touched; the callers deal with those.
void ApplyInfo2(const PRINTER_INFO_2W& info, PrinterRecord& p) {
    auto take = [](LPWSTR text, std::u16string& field) {
        // Null means not given and keeps the field, which in SetPrinterW is the stored value; an
        // empty string clears it.
        if (text) field = text;
    };
    take(info.pShareName, p.shareName);
    take(info.pPortName, p.portName);
    take(info.pComment, p.comment);
    take(info.pLocation, p.location);
    take(info.pSepFile, p.sepFile);
    take(info.pPrintProcessor, p.printProcessor);
    take(info.pDatatype, p.dataType);
    take(info.pParameters, p.parameters);
    // The numbers have no way to say not given, so they overwrite the record each time, zero
    // included. Bits that must be set regardless have to be added after this call.
    p.attributes = info.Attributes;
    p.priority = info.Priority;
    p.defaultPriority = info.DefaultPriority;
    p.startTime = info.StartTime;
    p.untilTime = info.UntilTime;
}

// Null is accepted and leaves stored as it was. Otherwise the structure states its own size, so
// the caller's memory must really hold dmSize plus dmDriverExtra bytes: 220 and 100 make 320 to be
// checked.
bool DevModeOf(const DEVMODEW* devMode, std::vector<BYTE>& stored) {
    if (devMode == nullptr) return true;
    const size_t available = static_cast<size_t>(devMode->dmSize) + devMode->dmDriverExtra;
    return CheckDevMode(reinterpret_cast<const BYTE*>(devMode), available, stored);
}

}  // namespace

// The spooler keeps only its jobs in memory.
void ResetSpoolerState() { ResetSpoolerJobs(); }

}  // namespace plat

using namespace plat;

bool PlatAddPrinterDriver(const PlatDriverSpec& spec) {
    // LoadDriver looks a driver up by these two, so a record without them could not be found
    // again. The other fields may be empty.
    if (spec.name.empty() || spec.environment.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    DriverRecord d;
    d.name = spec.name;
    d.environment = spec.environment;
    d.version = spec.version;
    d.driverPath = DriverFilePath(spec.driverPath);
    d.dataFile = DriverFilePath(spec.dataFile);
    d.configFile = DriverFilePath(spec.configFile);
    d.helpFile = DriverFilePath(spec.helpFile);
    for (const auto& file : spec.dependentFiles) d.dependentFiles.push_back(DriverFilePath(file));
    d.monitorName = spec.monitorName;
    d.defaultDataType = spec.defaultDataType;
    // Held until the function returns, so the save does not mix with other work under the same
    // named lock.
    RootFileLock lock("spooler");
    const DWORD status = SaveDriver(d);
    if (status != ERROR_SUCCESS) SetLastError(status);
    return status == ERROR_SUCCESS;
}

// The name and device mode are checked before anything is written. The driver is saved before the
// printer, so a driver added here stays installed even if the printer is then refused as existing.
bool PlatAddPrinter(const PlatPrinterSpec& spec) {
    if (!IsValidPrinterName(spec.name)) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return false;
    }
    PrinterRecord p;
    // An empty device mode is allowed and leaves the record without one.
    if (!spec.devMode.empty() && !CheckDevMode(spec.devMode.data(), spec.devMode.size(), p.devMode)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // A PlatDriverSpec without a driver path refers to the driver already installed, if any.
    DriverRecord installed;
    // When no such driver is installed, the specification goes to PlatAddPrinterDriver like any
    // other, which may still refuse it.
    const bool refersToInstalled = spec.driver.driverPath.empty() &&
                                   LoadDriver(spec.driver.name, spec.driver.environment, installed) == ERROR_SUCCESS;
    if (!refersToInstalled && !PlatAddPrinterDriver(spec.driver)) return false;
    p.name = spec.name;
    p.serverName = spec.serverName;
    p.shareName = spec.shareName;
    p.portName = spec.portName;
    p.driverName = spec.driver.name;
    p.comment = spec.comment;
    p.location = spec.location;
    p.sepFile = spec.sepFile;
    p.printProcessor = spec.printProcessor;
    p.dataType = spec.dataType;
    p.parameters = spec.parameters;
    // Exactly one of the two bits is added, chosen by whether a server name is given; bits already
    // in the specification are kept.
    p.attributes = spec.attributes | (spec.serverName.empty() ? PRINTER_ATTRIBUTE_LOCAL : PRINTER_ATTRIBUTE_NETWORK);
    p.priority = spec.priority;
    p.defaultPriority = spec.defaultPriority;
    p.status = spec.status;
    // Taken only now, after PlatAddPrinterDriver has taken and released the same lock itself. The
    // check and the save below share one hold, so two callers cannot both find the name free.
    RootFileLock lock("spooler");
    PrinterRecord existing;
    // Only ERROR_INVALID_PRINTER_NAME means the name is free. A record that exists but cannot be
    // read counts as existing, so it is not overwritten.
    if (LoadPrinter(spec.name, existing) != ERROR_INVALID_PRINTER_NAME) {
        SetLastError(ERROR_PRINTER_ALREADY_EXISTS);
        return false;
    }
    const DWORD status = SavePrinter(p);
    if (status != ERROR_SUCCESS) SetLastError(status);
    return status == ERROR_SUCCESS;
}

std::vector<std::u16string> PlatListPrinters() { return ListPrinterNames(); }

std::string PlatPrinterNameProblem(std::u16string_view name) { return PrinterNameProblem(name); }

namespace {

// Guards the counters only. SetDirectoryEntry takes it while holding the spooler file lock, so
// code holding this mutex must not then wait for the file lock.
std::mutex g_directoryLock;
// Keyed by DirectoryKey, so the spelling of the name in upper or lower case does not split the
// count.
std::map<std::u16string, DWORD> g_directoryUpdates;

// Folds only a to z and keeps other characters as they are: laser1 becomes LASER1, while an
// accented letter is left alone. Writing and reading must both go through it.
std::u16string DirectoryKey(std::u16string_view name) {
    std::u16string key(name);
    for (char16_t& c : key)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    return key;
}

// SetPrinterW level 7: publishing sets the printer's published attribute, withdrawing clears
// it; an update or a republish is counted for the tests. A remote printer is refused.
BOOL SetDirectoryEntry(const PrinterObject& printer, const BYTE* data) {
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PRINTER_INFO_7W info{};
    // Copied out because the caller's bytes need not be aligned for the structure; they must hold
    // all of it.
    std::memcpy(&info, data, sizeof info);
    RootFileLock lock("spooler");
    PrinterRecord p;
    // A server handle names no printer, and a printer may have been deleted since its handle was
    // opened.
    if (printer.server || LoadPrinter(printer.name, p) != ERROR_SUCCESS) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
    }
    switch (info.dwAction) {
        case DSPRINT_PUBLISH: p.attributes |= PRINTER_ATTRIBUTE_PUBLISHED; break;
        case DSPRINT_UNPUBLISH: p.attributes &= ~static_cast<DWORD>(PRINTER_ATTRIBUTE_PUBLISHED); break;
        case DSPRINT_UPDATE:
        case DSPRINT_REPUBLISH: {
            // These two actions change nothing in the record, so they return here without saving
            // it.
            std::lock_guard<std::mutex> guard(g_directoryLock);
            ++g_directoryUpdates[DirectoryKey(printer.name)];
            return TRUE;
        }
        default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
    if (const DWORD status = SavePrinter(p); status != ERROR_SUCCESS) {
        SetLastError(status);
        return FALSE;
    }
    return TRUE;
}

}  // namespace

DWORD PlatPrinterDirectoryUpdates(std::u16string_view printerName) {
    std::lock_guard<std::mutex> guard(g_directoryLock);
    // Uses find rather than the index operator, so asking about a printer does not create an entry
    // for it; an unknown one counts as 0.
    const auto it = g_directoryUpdates.find(DirectoryKey(printerName));
    return it != g_directoryUpdates.end() ? it->second : 0;
}

// Replaces the whole status instead of adding bits. If the printer cannot be loaded, nothing
// happens and the caller is not told.
void PlatSetPrinterStatus(std::u16string_view printerName, DWORD status) {
    RootFileLock lock("spooler");
    PrinterRecord p;
    if (LoadPrinter(printerName, p) != ERROR_SUCCESS) return;
    p.status = status;
    SavePrinter(p);
}

extern "C" {

// The handle holds only a name, and later calls load the record again, so they see changes made
// through other handles. A null name opens the server itself; that handle can be closed, but calls
// that need a printer refuse it.
BOOL WINAPI OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault) {
    if (phPrinter == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *phPrinter = nullptr;
    auto object = std::make_shared<PrinterObject>();
    if (pPrinterName == nullptr) {
        object->server = true;
    } else {
        PrinterRecord p;
        const DWORD status = LoadPrinter(View(pPrinterName), p);
        // ERROR_INVALID_PRINTER_NAME only for a printer that is not there: a record that is
        // damaged or cannot be read says so, so that a failing disk is not taken for a
        // missing printer.
        if (status != ERROR_SUCCESS) {
            SetLastError(status);
            return FALSE;
        }
        // The name comes from the record, so later calls use the stored spelling rather than the
        // caller's.
        object->name = p.name;
    }
    *phPrinter = AddHandle(object);
    return TRUE;
}

BOOL WINAPI ClosePrinter(HANDLE hPrinter) {
    if (RemoveHandle(hPrinter, ObjectKind::Printer)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

// Everything that can be judged from the arguments is checked before the lock is taken. On success
// the caller gets an open handle to the new printer and closes it with ClosePrinter.
HANDLE WINAPI AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter) {
    if (pName != nullptr && *pName != 0) {
        SetLastError(ERROR_INVALID_NAME);  // only the local server takes printers
        return nullptr;
    }
    if (Level != 2) {
        SetLastError(ERROR_INVALID_LEVEL);
        return nullptr;
    }
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter);
    // These four strings are required. The others may be null, and ApplyInfo2 then leaves the new
    // record's own values.
    if (info == nullptr || info->pPrinterName == nullptr || info->pPortName == nullptr ||
        info->pDriverName == nullptr || info->pPrintProcessor == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!IsValidPrinterName(View(info->pPrinterName))) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return nullptr;
    }
    PrinterRecord p;
    DriverRecord driver;
    // The driver must already be installed for the default environment. It is loaded to prove that
    // and to take over its stored name.
    if (LoadDriver(View(info->pDriverName), kDefaultEnvironment, driver) != ERROR_SUCCESS) {
        SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
        return nullptr;
    }
    if (!DevModeOf(info->pDevMode, p.devMode)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    p.name = info->pPrinterName;
    p.driverName = driver.name;
    ApplyInfo2(*info, p);
    // Must follow ApplyInfo2, which assigns the attributes and would wipe out the bit.
    p.attributes |= PRINTER_ATTRIBUTE_LOCAL;
    {
        // The block ends the lock before the handle is made. Inside it the free-name check and the
        // save belong together, as in PlatAddPrinter.
        RootFileLock lock("spooler");
        PrinterRecord existing;
        if (LoadPrinter(p.name, existing) != ERROR_INVALID_PRINTER_NAME) {
            SetLastError(ERROR_PRINTER_ALREADY_EXISTS);
            return nullptr;
        }
        if (const DWORD status = SavePrinter(p); status != ERROR_SUCCESS) {
            SetLastError(status);
            return nullptr;
        }
    }
    auto object = std::make_shared<PrinterObject>();
    object->name = p.name;
    return AddHandle(object);
}

// Removes the stored printer but not the handle, which the caller still closes. Other calls on it
// then fail with ERROR_INVALID_PRINTER_NAME, because the record is gone.
BOOL WINAPI DeletePrinter(HANDLE hPrinter) {
    auto printer = PrinterOf(hPrinter);
    if (!printer) return FALSE;
    RootFileLock lock("spooler");
    if (printer->server || !DeletePrinterFiles(printer->name)) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
    auto printer = PrinterOf(hPrinter);
    if (!printer) return FALSE;
    if (pcbNeeded == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (Level != 2) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    // Loaded on each call, so the size reported by one call can be too small for the next if the
    // printer was changed in between.
    PrinterRecord p;
    if (printer->server || LoadPrinter(printer->name, p) != ERROR_SUCCESS) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
    }
    return PackInto(pPrinter, cbBuf, pcbNeeded, sizeof(PRINTER_INFO_2W), [&](Packer& pack, LPBYTE base) {
        PRINTER_INFO_2W info{};
        info.pDevMode = static_cast<LPDEVMODEW>(pack.Block(p.devMode));
        info.pServerName = pack.String(p.serverName, true);
        info.pPrinterName = pack.String(p.name);
        info.pShareName = pack.String(p.shareName);
        info.pPortName = pack.String(p.portName);
        info.pDriverName = pack.String(p.driverName);
        info.pComment = pack.String(p.comment);
        info.pLocation = pack.String(p.location);
        info.pSepFile = pack.String(p.sepFile);
        info.pPrintProcessor = pack.String(p.printProcessor);
        info.pDatatype = pack.String(p.dataType);
        info.pParameters = pack.String(p.parameters);
        info.Attributes = p.attributes;
        info.Priority = p.priority;
        info.DefaultPriority = p.defaultPriority;
        info.StartTime = p.startTime;
        info.UntilTime = p.untilTime;
        info.Status = p.status;
        // The record is built in a local variable and copied only if there is a buffer to receive
        // it; the pack calls above run either way, so the needed size is still counted.
        if (base) std::memcpy(base, &info, sizeof info);
    });
}

// Level 2 replaces the settings from a record, level 0 carries out Command, and level 7 goes to
// the directory entry. Levels 0 and 2 load, change and save the record under one hold of the lock.
BOOL WINAPI SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) {
    constexpr DWORD kPause = 1, kResume = 2, kPurge = 3, kSetStatus = 4;
    auto printer = PrinterOf(hPrinter);
    if (!printer) return FALSE;
    // Branches off before the lock below because SetDirectoryEntry takes the same lock itself.
    if (Level == 7) return SetDirectoryEntry(*printer, pPrinter);
    if (Level != 0 && Level != 2) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    // At level 0 only the set-status command reads pPrinter, so pause and resume work with null.
    if ((Level == 2 && pPrinter == nullptr) || (Level == 0 && Command == kSetStatus && pPrinter == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RootFileLock lock("spooler");
    PrinterRecord p;
    if (printer->server || LoadPrinter(printer->name, p) != ERROR_SUCCESS) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
    }
    if (Level == 2) {
        const auto& info = *reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter);
        // Starts from the stored device mode, so a null pDevMode keeps it, and a bad one is
        // refused before the record is touched.
        std::vector<BYTE> devMode = p.devMode;
        if (!DevModeOf(info.pDevMode, devMode)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        ApplyInfo2(info, p);
        p.devMode = std::move(devMode);
    } else if (Command == kPause) {
        // Only this bit changes: a status of 0x2 becomes 0x3 here and 0x2 again on resume.
        p.status |= PRINTER_STATUS_PAUSED;
    } else if (Command == kResume) {
        p.status &= ~static_cast<DWORD>(PRINTER_STATUS_PAUSED);
    } else if (Command == kSetStatus) {
        // Here pPrinter points to a bare DWORD. It replaces the whole status, so it can also set
        // or clear the paused bit.
        std::memcpy(&p.status, pPrinter, sizeof p.status);
    } else if (Command != kPurge) {
        // Returns before the save, so an unknown command leaves the stored record alone.
        SetLastError(ERROR_INVALID_PRINTER_COMMAND);
        return FALSE;
    }
    if (const DWORD status = SavePrinter(p); status != ERROR_SUCCESS) {
        SetLastError(status);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                              LPDWORD pcbNeeded) {
    auto printer = PrinterOf(hPrinter);
    if (!printer) return FALSE;
    if (pcbNeeded == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (Level < 1 || Level > 3) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    PrinterRecord p;
    DriverRecord d;
    if (printer->server || LoadPrinter(printer->name, p) != ERROR_SUCCESS) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
    }
    const std::u16string_view environment = pEnvironment ? View(pEnvironment) : kDefaultEnvironment;
    // The printer record gives only the driver's name; the environment comes from the caller. A
    // printer can therefore have a driver for one environment and fail here for another.
    if (LoadDriver(p.driverName, environment, d) != ERROR_SUCCESS) {
        SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
        return FALSE;
    }
    // The size of the fixed part for the level, with the strings packed behind it. It also limits
    // the copy at the end of the lambda.
    const size_t fixed = Level == 1 ? sizeof(DRIVER_INFO_1W) : Level == 2 ? sizeof(DRIVER_INFO_2W) : sizeof(DRIVER_INFO_3W);
    return PackInto(pDriverInfo, cbBuf, pcbNeeded, fixed, [&](Packer& pack, LPBYTE base) {
        if (Level == 1) {
            DRIVER_INFO_1W info{pack.String(d.name)};
            if (base) std::memcpy(base, &info, sizeof info);
            return;
        }
        DRIVER_INFO_3W info{};
        info.cVersion = d.version;
        info.pName = pack.String(d.name);
        info.pEnvironment = pack.String(d.environment);
        info.pDriverPath = pack.String(d.driverPath);
        info.pDataFile = pack.String(d.dataFile);
        info.pConfigFile = pack.String(d.configFile);
        // Left out at level 2, whose structure has no fields for these; packing them anyway would
        // make the reported size too large.
        if (Level == 3) {
            info.pHelpFile = pack.String(d.helpFile);
            info.pDependentFiles = pack.MultiString(d.dependentFiles);
            info.pMonitorName = pack.String(d.monitorName, true);
            info.pDefaultDataType = pack.String(d.defaultDataType);
        }
        if (base) std::memcpy(base, &info, fixed);  // level 2 is the first part of level 3
    });
}

BOOL WINAPI GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory,
                                       DWORD cbBuf, LPDWORD pcbNeeded) {
    if (pcbNeeded == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (Level != 1) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    const std::u16string server = u"\\\\" + CurrentFacts().computerName;
    // Null, an empty name and the machine's own name are accepted, the last in any case: for a
    // computer PC1, \\pc1 will do.
    if (pName != nullptr && *pName != 0 && !EqualNoCase(View(pName), server)) {
        SetLastError(ERROR_INVALID_NAME);  // only the local server is served
        return FALSE;
    }
    std::u16string folder;
    // Null means the default environment. Only the two environments below have a directory, and
    // the path is returned without checking that the folder exists.
    const std::u16string_view environment = pEnvironment ? View(pEnvironment) : kDefaultEnvironment;
    if (EqualNoCase(environment, kDefaultEnvironment)) {
        folder = kDriverDir;
    } else if (EqualNoCase(environment, u"Windows NT x86")) {
        folder = u"C:\\Windows\\System32\\spool\\drivers\\W32X86";
    } else {
        SetLastError(ERROR_INVALID_ENVIRONMENT);
        return FALSE;
    }
    // The fixed part is 0 because there is no record: the buffer receives just the string, so the
    // lambda has no use for the base pointer.
    return PackInto(pDriverDirectory, cbBuf, pcbNeeded, 0, [&](Packer& pack, LPBYTE) { pack.String(folder); });
}

}  // extern "C"
