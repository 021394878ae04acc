// Control interface of the platform stand-in, for tests and the command-line host: the
// machine root, the facts of the machine (OS version, terminal server, administrator, user,
// code page, locale, clock), printers and their drivers, and the module map.
// These are C++ functions; Windows code never calls them.
#pragma once

#include <platform/sync.h>
#include <platform/timeapi.h>
#include <platform/version.h>
#include <platform/wintypes.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// ---- Machine root -----------------------------------------------------------------------
// All state lives under one host folder: QSVL_ROOT, else ~/.local/share/qsvl, unless set here.
// Setting it creates the folder and the standard Windows folders inside it; an empty name
// returns to the default, decided again on first use.
bool PlatSetMachineRoot(const std::string& hostFolder);
std::string PlatGetMachineRoot();
// Why the machine root cannot hold the system's state, as a sentence naming the path (QSVL_ROOT
// set but empty, a root that is a file or cannot be created, a read-only or unwritable root);
// empty when it can. An empty QSVL_ROOT is never replaced by the default: every operation on
// the root then fails. Hosts check this before their first operation and show the reason.
std::string PlatMachineRootProblem();

// Returns every fact to its default (clock included) and forgets the in-process state that
// belongs to a root: the current directory and the environment block. INI files, registry,
// spooler and module map keep no in-process copies; the registry's kept call-log changes are
// written first (as at a change of the machine root). Open handles stay valid.
void PlatResetState();

// Writes a host file as a whole through the platform's atomic write (the one every writer of
// the system uses; <platform/atomic_file.h> has its Windows-path form): a new temporary file
// beside it, created exclusively and never through a link, renamed into place when complete
// and removed on failure. False, with "cannot write PATH: reason" in *reason, on failure.
bool PlatWriteFileAtomic(const std::string& hostPath, std::string_view bytes, std::string* reason = nullptr);
// The same for a file that holds secrets (passwords, PINs): readable by its owner only.
bool PlatWritePrivateFileAtomic(const std::string& hostPath, std::string_view bytes, std::string* reason = nullptr);

// The INI files this process could not write through the profile functions (a read-only
// file, a full disk, a folder that is not there): how many writes failed so far, and the last
// one's file (as the caller named it) and error. A caller that runs code which does not report
// such failures (a driver's set-up) compares the count before and after.
struct PlatIniWriteFailures {
    unsigned long count = 0;
    std::u16string lastFile;
    DWORD lastError = 0;
};
PlatIniWriteFailures PlatGetIniWriteFailures();

// Where a Windows path lives on the host, names matched case-insensitively against what
// exists; none for a path that cannot be mapped (UNC, bad characters, ".." above the drive).
std::optional<std::string> PlatHostPath(std::u16string_view windowsPath);

// ---- Facts of the machine -------------------------------------------------------------
void PlatSetOsVersion(DWORD major, DWORD minor, DWORD build, BYTE productType = VER_NT_WORKSTATION);
void PlatSetServicePack(WORD major, WORD minor, std::u16string_view text);
void PlatSetTerminalServer(bool terminalServer);
void PlatSetAdministrator(bool administrator);
void PlatSetUserName(std::u16string_view userName);
void PlatSetComputerName(std::u16string_view computerName);
bool PlatSetAnsiCodePage(UINT codePage);  // 1252 or 932; false for anything else
void PlatSetUserLocale(LCID lcid);         // 0x0409 by default
void PlatSetLocaleCountry(std::u16string_view countryCode);  // LOCALE_ICOUNTRY, "1" by default
void PlatSetProcessImagePath(std::u16string_view windowsPath);  // GetModuleFileNameW(NULL)

// ---- Clock ------------------------------------------------------------------------------
// A controlled tick count stands still until advanced; Sleep then advances it instead of
// waiting. A controlled local time advances only with PlatAdvanceTickCount; the system time
// equals the local time (time zone bias 0) while it is controlled. Wait timeouts of mutexes
// and events always run on the host's clock.
void PlatSetTickCount(ULONGLONG milliseconds);
void PlatAdvanceTickCount(ULONGLONG milliseconds);
void PlatSetLocalTime(const SYSTEMTIME& localTime);
void PlatUseRealClock();

// ---- Spooler ----------------------------------------------------------------------------
// File names of a driver may be bare names; they then live in the driver directory
// C:\Windows\System32\spool\drivers\x64\3\.
struct PlatDriverSpec {
    std::u16string name;
    std::u16string environment = u"Windows x64";
    DWORD version = 3;
    std::u16string driverPath;
    std::u16string dataFile;
    std::u16string configFile;
    std::u16string helpFile;
    std::vector<std::u16string> dependentFiles;
    std::u16string monitorName;
    std::u16string defaultDataType = u"RAW";
};

struct PlatPrinterSpec {
    std::u16string name;
    std::u16string serverName;  // empty for a local printer
    std::u16string shareName;
    std::u16string portName = u"LPT1:";
    std::u16string comment;
    std::u16string location;
    std::u16string sepFile;
    std::u16string printProcessor = u"winprint";
    std::u16string dataType = u"RAW";
    std::u16string parameters;
    DWORD attributes = 0;  // PRINTER_ATTRIBUTE_LOCAL or _NETWORK is added from serverName
    DWORD priority = 1;
    DWORD defaultPriority = 0;
    DWORD status = 0;
    std::vector<BYTE> devMode;  // DEVMODEW plus its driver part, or empty for none
    PlatDriverSpec driver;
};

// Installs (or replaces) a driver record.
bool PlatAddPrinterDriver(const PlatDriverSpec& driver);
// Adds the printer and installs its driver; a PlatDriverSpec without a driver path names a driver
// already installed (it is installed as given when there is none). False, with
// ERROR_PRINTER_ALREADY_EXISTS, when a printer of that name exists.
bool PlatAddPrinter(const PlatPrinterSpec& printer);
std::vector<std::u16string> PlatListPrinters();
// Why a name cannot name a new printer (empty, longer than 220 characters, ',' or '\\' or a
// control character in it), as a sentence for a person; empty when the name is fine. Adding a
// printer with such a name fails with ERROR_INVALID_PRINTER_NAME.
std::string PlatPrinterNameProblem(std::u16string_view name);
void PlatSetPrinterStatus(std::u16string_view printerName, DWORD status);
// How often SetPrinterW level 7 asked for the printer's directory entry to be updated in this
// process (DSPRINT_UPDATE or DSPRINT_REPUBLISH).
DWORD PlatPrinterDirectoryUpdates(std::u16string_view printerName);
// SetPrinterDataW and its kin answer ERROR_ACCESS_DENIED while this is set.
void PlatSetPrinterDataReadOnly(bool readOnly);
// While one lives on a thread (they nest), the thread's printer-data reads (GetPrinterData,
// GetPrinterDataEx, EnumPrinterData) look at each printer's record and data file once: one
// operation that reads many values sees one state of them. Any write through the platform
// makes the next read look again.
class PlatPrinterReadScope {
public:
    PlatPrinterReadScope();
    ~PlatPrinterReadScope();
    PlatPrinterReadScope(const PlatPrinterReadScope&) = delete;
    PlatPrinterReadScope& operator=(const PlatPrinterReadScope&) = delete;
};

// ---- Modules ----------------------------------------------------------------------------
// The module map <root>/modules.map has lines NAME.dll=/abs/path/lib.so (names without case).
// Registering answers false with the last error (the map's write error, or
// ERROR_INVALID_PARAMETER for a name or path that cannot be a line of the map).
bool PlatRegisterModule(std::u16string_view dllName, const std::string& sharedLibraryPath);
bool PlatUnregisterModule(std::u16string_view dllName);
bool PlatClearModules();
std::string PlatLastModuleError();  // the host loader's message of the last failed load

// ---- Critical sections ----------------------------------------------------------------
ULONG_PTR PlatGetCriticalSectionSpinCount(const CRITICAL_SECTION* criticalSection);

// ---- Named mutexes ----------------------------------------------------------------------
// The security a named mutex was created with, as its creator passed it to CreateMutexW.
struct PlatMutexSecurity {
    bool descriptorGiven = false;  // the creation came with a security descriptor
    bool daclPresent = false;      // the descriptor had a DACL
    bool daclNull = false;         // ... and it was null: every right for everyone
    std::vector<BYTE> dacl;        // the DACL's bytes when present and not null
};
// False when no handle of this process has a mutex of that name open.
bool PlatGetMutexSecurity(std::u16string_view name, PlatMutexSecurity& out);

// ---- Spooler jobs -------------------------------------------------------------------------
// Each printer has a queue of jobs kept in the process for the current machine root (jobs do
// not outlive the process). Ids count from 1 upward per root, across every process that
// prints on it, so an id names one job of the machine; PlatClearJobs forgets this process's
// jobs of the root and starts the ids again.
struct PlatJobInfo {
    DWORD id = 0;
    std::u16string printerName;
    std::u16string document;
    std::u16string userName;
    DWORD status = 0;  // JOB_STATUS_... (platform/spooler.h)
    DWORD totalPages = 0;
    DWORD pagesPrinted = 0;
    std::vector<BYTE> devMode;  // the job's device mode (the printer's when the job was added)
    std::u16string jobFile;     // the file an output component wrote the job to (QsvlSetJobFileW)
    DWORD fileError = 0;        // why that file was not written (QsvlSetJobError); 0 none said
};

// A new job on the printer for the document, owned by userName (the current user when empty),
// spooling; its id, or 0 with ERROR_INVALID_PRINTER_NAME for an unknown printer (or the
// error of the root's job counter, which could not be written).
DWORD PlatAddJob(std::u16string_view printerName, std::u16string_view docName, std::u16string_view userName = {});
bool PlatGetJob(DWORD jobId, PlatJobInfo& out);
std::vector<DWORD> PlatListJobs(std::u16string_view printerName);  // in queue order
bool PlatSetJobStatus(DWORD jobId, DWORD status);
bool PlatSetJobPages(DWORD jobId, DWORD totalPages, DWORD pagesPrinted);
// The job's device mode (a whole DEVMODEW with its driver part); false for a malformed one.
bool PlatSetJobDevMode(DWORD jobId, const std::vector<BYTE>& devMode);
bool PlatDeleteJob(DWORD jobId);
void PlatClearJobs();
