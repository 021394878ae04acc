// Reading and writing the spooler's printer and driver records (see spooler_store.h).
//
// Like the real spooler, the stand-in keeps the records it has read in memory: a record is
// kept with the change stamp of its file (device, inode, size, modification and change
// times) and served again while a stat of the file gives the same stamp. Every write
// replaces the file by a rename, so a change made by any process, this one or another,
// gives a new stamp and the record is read afresh.
#include "spooler_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace plat {

namespace {

// "Field=value" lines; a value is a quoted text, a list of quoted texts, or a bare token.
using Fields = std::vector<std::pair<std::string, std::string>>;

// Cuts the text at line feeds, drops a trailing carriage return, and skips empty lines and those
// that start with ';'. Any other line needs at least one character before its '='; a single line
// without that fails the whole file, which the loaders report as ERROR_BADDB. The values stay raw
// here; TextField, ListField and NumberField decode them.
bool ParseFields(std::string_view text, Fields& fields) {
    fields.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Without a final line feed, end is text.size(), so start becomes one past it and the loop
        // ends.
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == ';') continue;
        // The first '=' splits the line, so a value may itself contain '='.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos || equals == 0) return false;
        fields.emplace_back(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
    }
    return true;
}

// A linear search in file order, so the first of two lines with the same name wins. The pointer
// goes into fields and holds only while that list is unchanged.
const std::string* Field(const Fields& fields, std::string_view name) {
    for (const auto& [key, value] : fields)
        if (key == name) return &value;
    return nullptr;
}

// Accepts exactly one quoted text: anything after the closing quote leaves pos short of the end
// and fails the field. The output is cleared first, so an absent field also wipes what the
// caller's record held.
bool TextField(const Fields& fields, std::string_view name, std::u16string& out) {
    out.clear();
    const std::string* raw = Field(fields, name);
    if (raw == nullptr) return true;  // an absent field is empty
    size_t pos = 0;
    return UnquoteText(*raw, pos, out) && pos == raw->size();
}

// Reads texts joined by commas, such as "A.DLL","B.DLL", the form SaveDriver writes. An absent
// field and a bare "DependentFiles=" both give an empty list.
bool ListField(const Fields& fields, std::string_view name, std::vector<std::u16string>& out) {
    out.clear();
    const std::string* raw = Field(fields, name);
    if (raw == nullptr || raw->empty()) return true;
    size_t pos = 0;
    std::u16string item;
    while (pos < raw->size()) {
        if (!UnquoteText(*raw, pos, item)) return false;
        out.push_back(item);
        // UnquoteText leaves pos just after the closing quote, so the next character must be the
        // comma, which this step also consumes.
        if (pos < raw->size() && (*raw)[pos++] != ',') return false;
    }
    return true;
}

// Unlike the text fields, an absent number leaves out as it was. A fresh PrinterRecord thus keeps
// its default Priority of 1, while a reused record keeps its earlier value.
bool NumberField(const Fields& fields, std::string_view name, DWORD& out) {
    const std::string* raw = Field(fields, name);
    if (raw == nullptr) return true;
    char* end = nullptr;
    // strtoull reports an overflow only through errno and does not reset it on success, so an old
    // error has to be cleared first.
    errno = 0;
    // Base 0 takes both forms that Line writes, decimal and 0x-prefixed. It also reads a leading 0
    // as octal, so a value of 010 means 8.
    const unsigned long long v = std::strtoull(raw->c_str(), &end, 0);
    // An empty value needs its own test: strtoull stops at once on the terminating zero, which
    // would otherwise look like a fully read number 0.
    if (raw->empty() || *end != 0 || errno != 0 || v > 0xFFFFFFFFull) return false;
    out = static_cast<DWORD>(v);
    return true;
}

std::string Line(std::string_view name, std::u16string_view text) {
    return std::string(name) + "=" + QuoteText(text) + "\n";
}

// With hex set, 0x40 becomes 0x00000040, otherwise 64. The longest result is ten characters, well
// within the buffer.
std::string Line(std::string_view name, DWORD number, bool hex = false) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, hex ? "0x%08X" : "%u", number);
    return std::string(name) + "=" + buffer + "\n";
}

// Identifies one state of a file. Since writes replace the file by a rename, the inode and change
// time tell two versions apart even when their sizes are equal.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    // timespec has no comparison of its own, so seconds and nanoseconds are compared one by one.
    bool operator==(const FileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};

// On failure the errno of stat goes to err and stamp stays untouched; on success err is not
// written.
bool StampOf(const std::string& path, FileStamp& stamp, int* err) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        *err = errno;
        return false;
    }
    stamp = FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    return true;
}

// Records read from their files, by the file's host path, each with the stamp the file had
// before it was read (a change during the read then shows as a new stamp next time). Inside a
// read scope (PlatPrinterReadScope) a record found or read in the scope's current look is
// served again without a stat of its file: one operation sees one state of the record.
template <typename Record>
class RecordCache {
public:
    // Serves a record without looking at the file, but only if Find or Keep marked it in the look
    // that is still current. The record is copied out under the lock, because another thread may
    // replace or erase the entry.
    bool FindInScope(const std::string& path, Record& out) {
        const unsigned long generation = ScopedReadsGeneration();
        // Entries kept outside a read scope carry generation 0. Without this return they would
        // match here and be served with no check of the file.
        if (generation == 0) return false;
        std::lock_guard lock(m_);
        const auto it = records_.find(path);
        if (it == records_.end() || it->second.generation != generation) return false;
        out = it->second.record;
        return true;
    }
    bool Find(const std::string& path, const FileStamp& stamp, Record& out) {
        std::lock_guard lock(m_);
        const auto it = records_.find(path);
        if (it == records_.end() || !(it->second.stamp == stamp)) return false;
        // Marks the entry as seen in the current look, so the next FindInScope in that look can
        // skip the stat. Outside a scope this stores 0, which FindInScope never accepts.
        it->second.generation = ScopedReadsGeneration();
        out = it->second.record;
        return true;
    }
    // Replaces an older entry for the path, so each path has at most one record. The stamp has to
    // be the one taken before the file was read.
    void Keep(const std::string& path, const FileStamp& stamp, const Record& record) {
        std::lock_guard lock(m_);
        records_.insert_or_assign(path, Kept{stamp, ScopedReadsGeneration(), record});
    }
    void Forget(const std::string& path) {
        std::lock_guard lock(m_);
        records_.erase(path);
    }

private:
    struct Kept {
        FileStamp stamp;
        unsigned long generation;  // the read scope's look it was last seen in, 0 none
        Record record;
    };
    std::mutex m_;
    std::unordered_map<std::string, Kept> records_;
};

RecordCache<PrinterRecord>& PrinterCache() {
    static auto* cache = new RecordCache<PrinterRecord>;  // outlives every static destructor
    return *cache;
}

RecordCache<DriverRecord>& DriverCache() {
    static auto* cache = new RecordCache<DriverRecord>;
    return *cache;
}

// Environment and driver name are encoded separately, so a '/' inside either becomes %2F and adds
// no folder level. "Windows x64" gives the folder "WINDOWS X64".
std::string DriverFile(std::u16string_view driverName, std::u16string_view environment) {
    return RootSubdir("spool") + "/drivers/" + EncodeFileName(Upper(environment)) + "/" +
           EncodeFileName(Upper(driverName)) + ".txt";
}

}  // namespace

// Upper-casing before encoding makes "Office/1" and "OFFICE/1" share the folder OFFICE%2F1. The
// result is not reversible to the name as typed, so the record keeps that in its Name field.
std::string PrinterFolder(std::u16string_view printerName) {
    return RootSubdir("spool") + "/printers/" + EncodeFileName(Upper(printerName));
}

std::string PrinterDataPath(std::u16string_view printerName) { return PrinterFolder(printerName) + "/data.txt"; }

// Tries the cheapest source first: the record seen in this read scope, then the cached one if a
// stat still gives its stamp, then the file itself. The caller's record is filled as parsing goes
// on, so after an error it may hold a mixture and must not be used.
DWORD LoadPrinter(std::u16string_view printerName, PrinterRecord& p) {
    if (printerName.empty()) return ERROR_INVALID_PRINTER_NAME;
    const std::string path = PrinterFolder(printerName) + "/printer.txt";
    std::string text;
    int err = 0;
    // The path comes from an encoded and possibly shortened name, so the name in the record
    // decides whether it is the printer asked for. A mismatch falls through to the slower steps.
    if (PrinterCache().FindInScope(path, p) && EqualNoCase(p.name, printerName)) return ERROR_SUCCESS;
    FileStamp stamp;
    if (!StampOf(path, stamp, &err)) return err == ENOENT ? ERROR_INVALID_PRINTER_NAME : ErrorFromErrno(err);
    if (PrinterCache().Find(path, stamp, p) && EqualNoCase(p.name, printerName)) return ERROR_SUCCESS;
    // The file can vanish between the stat and this read, so ENOENT is again answered as an
    // unknown printer.
    if (!ReadHostFile(path, text, &err)) return err == ENOENT ? ERROR_INVALID_PRINTER_NAME : ErrorFromErrno(err);
    Fields f;
    std::vector<BYTE> devMode;
    std::string hex;
    const bool ok = ParseFields(text, f) && TextField(f, "Name", p.name) && TextField(f, "ServerName", p.serverName) &&
                    TextField(f, "ShareName", p.shareName) && TextField(f, "PortName", p.portName) &&
                    TextField(f, "DriverName", p.driverName) && TextField(f, "Comment", p.comment) &&
                    TextField(f, "Location", p.location) && TextField(f, "SepFile", p.sepFile) &&
                    TextField(f, "PrintProcessor", p.printProcessor) && TextField(f, "Datatype", p.dataType) &&
                    TextField(f, "Parameters", p.parameters) && NumberField(f, "Attributes", p.attributes) &&
                    NumberField(f, "Priority", p.priority) && NumberField(f, "DefaultPriority", p.defaultPriority) &&
                    NumberField(f, "StartTime", p.startTime) && NumberField(f, "UntilTime", p.untilTime) &&
                    NumberField(f, "Status", p.status);
    if (!ok || !EqualNoCase(p.name, printerName)) return ERROR_BADDB;
    // A file without a device mode must not leave the caller's earlier one in the record.
    p.devMode.clear();
    // SavePrinter writes a bare "DevMode=" for a printer without a device mode, so an empty value
    // is valid and means none.
    if (const std::string* raw = Field(f, "DevMode"); raw != nullptr && !raw->empty()) {
        if (!ParseHexBytes(*raw, devMode) || !CheckDevMode(devMode.data(), devMode.size(), p.devMode)) return ERROR_BADDB;
    }
    // Only a record that passed every check is kept, so a damaged file is read and refused again
    // on each load.
    PrinterCache().Keep(path, stamp, p);
    return ERROR_SUCCESS;
}

// Builds the whole text first, then either finds that the file can stay or replaces it. Field
// names must match those in LoadPrinter: an unknown name is ignored there and a missing one counts
// as absent, so a misspelling would lose the value silently.
DWORD SavePrinter(const PrinterRecord& p) {
    const std::string folder = PrinterFolder(p.name);
    if (!MakeHostDirs(folder)) return ERROR_CANTWRITE;
    std::string text = "; Printer of the machine root\n";
    text += Line("Name", p.name) + Line("ServerName", p.serverName) + Line("ShareName", p.shareName) +
            Line("PortName", p.portName) + Line("DriverName", p.driverName) + Line("Comment", p.comment) +
            Line("Location", p.location) + Line("SepFile", p.sepFile) + Line("PrintProcessor", p.printProcessor) +
            Line("Datatype", p.dataType) + Line("Parameters", p.parameters) + Line("Attributes", p.attributes, true) +
            Line("Priority", p.priority) + Line("DefaultPriority", p.defaultPriority) +
            Line("StartTime", p.startTime) + Line("UntilTime", p.untilTime) + Line("Status", p.status, true);
    text += "DevMode=" + HexBytes(p.devMode) + "\n";
    // The record holds the printer's device mode, whose private part may hold secrets the
    // driver keeps there: it is readable by its owner only.
    if (LeaveUnchanged(folder + "/printer.txt", text, 0600u)) return ERROR_SUCCESS;
    // FindInScope does not stat the file, so without this a load later in the same read scope
    // could still get the old record. If the write then fails, the cost is one more read.
    PrinterCache().Forget(folder + "/printer.txt");
    AtomicHostFile file;
    DWORD error = ERROR_SUCCESS;
    if (!file.Open(folder + "/printer.txt", &error) || !file.Write(text, &error)) return WriteError(error);
    // Set before Commit, so the record has its restricted mode by the time it takes its final
    // name.
    file.SetMode(0600);
    return file.Commit(&error) ? ERROR_SUCCESS : WriteError(error);
}

// Only the removal of printer.txt decides the result. The data file and the folder go as far as
// they can, and rmdir leaves a folder that still has something in it.
bool DeletePrinterFiles(std::u16string_view printerName) {
    const std::string folder = PrinterFolder(printerName);
    // The record goes first, so a half-deleted printer is already gone for everyone.
    PrinterCache().Forget(folder + "/printer.txt");
    if (::unlink((folder + "/printer.txt").c_str()) != 0) return false;
    ::unlink((folder + "/data.txt").c_str());
    ::rmdir(folder.c_str());
    return true;
}

// Reads the files directly, past the cache, and takes each name from the Name field, because
// folder names are upper-cased and encoded. A folder whose record cannot be read, does not parse
// or has no name is left out without failing the list; a missing printers folder gives an empty
// list.
std::vector<std::u16string> ListPrinterNames() {
    std::vector<std::u16string> names;
    const std::string folder = RootSubdir("spool") + "/printers";
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        std::string text;
        Fields fields;
        std::u16string name;
        if (entry->d_name[0] == '.') continue;
        if (!ReadHostFile(folder + "/" + entry->d_name + "/printer.txt", text) || !ParseFields(text, fields) ||
            !TextField(fields, "Name", name) || name.empty())
            continue;
        names.push_back(name);
    }
    ::closedir(dir);
    // readdir returns entries in no set order, so sorting gives callers a stable one.
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return CompareNoCase(a, b) < 0; });
    return names;
}

// Follows the same steps as LoadPrinter, with the path formed from both driver name and
// environment. Only the name is compared with the record, not the environment. An absent Version
// leaves the caller's value, 3 in a fresh DriverRecord.
DWORD LoadDriver(std::u16string_view driverName, std::u16string_view environment, DriverRecord& d) {
    if (driverName.empty()) return ERROR_UNKNOWN_PRINTER_DRIVER;
    const std::string path = DriverFile(driverName, environment);
    std::string text;
    int err = 0;
    if (DriverCache().FindInScope(path, d) && EqualNoCase(d.name, driverName)) return ERROR_SUCCESS;
    FileStamp stamp;
    if (!StampOf(path, stamp, &err)) return err == ENOENT ? ERROR_UNKNOWN_PRINTER_DRIVER : ErrorFromErrno(err);
    if (DriverCache().Find(path, stamp, d) && EqualNoCase(d.name, driverName)) return ERROR_SUCCESS;
    if (!ReadHostFile(path, text, &err)) return err == ENOENT ? ERROR_UNKNOWN_PRINTER_DRIVER : ErrorFromErrno(err);
    Fields f;
    const bool ok = ParseFields(text, f) && TextField(f, "Name", d.name) &&
                    TextField(f, "Environment", d.environment) && NumberField(f, "Version", d.version) &&
                    TextField(f, "DriverPath", d.driverPath) && TextField(f, "DataFile", d.dataFile) &&
                    TextField(f, "ConfigFile", d.configFile) && TextField(f, "HelpFile", d.helpFile) &&
                    ListField(f, "DependentFiles", d.dependentFiles) && TextField(f, "MonitorName", d.monitorName) &&
                    TextField(f, "DefaultDataType", d.defaultDataType);
    if (!ok || !EqualNoCase(d.name, driverName)) return ERROR_BADDB;
    DriverCache().Keep(path, stamp, d);
    return ERROR_SUCCESS;
}

DWORD SaveDriver(const DriverRecord& d) {
    const std::string path = DriverFile(d.name, d.environment);
    // DriverFile always puts the environment's folder before the file name and encodes any '/' in
    // the name, so the last slash separates the two.
    if (!MakeHostDirs(path.substr(0, path.rfind('/')))) return ERROR_CANTWRITE;
    std::string files;
    // The comma goes before every item but the first, so no trailing comma is written and an empty
    // list gives an empty value.
    for (size_t i = 0; i < d.dependentFiles.size(); ++i) files += (i ? "," : "") + QuoteText(d.dependentFiles[i]);
    std::string text = "; Printer driver of the machine root\n";
    text += Line("Name", d.name) + Line("Environment", d.environment) + Line("Version", d.version) +
            Line("DriverPath", d.driverPath) + Line("DataFile", d.dataFile) + Line("ConfigFile", d.configFile) +
            Line("HelpFile", d.helpFile) + "DependentFiles=" + files + "\n" + Line("MonitorName", d.monitorName) +
            Line("DefaultDataType", d.defaultDataType);
    DWORD error = ERROR_SUCCESS;
    DriverCache().Forget(path);
    return WriteHostFileAtomic(path, text, &error) ? ERROR_SUCCESS : WriteError(error);
}

// Checks the block by its own size fields before copying. With dmSize 220 and dmDriverExtra 100,
// 300 available bytes are refused, while 400 are accepted and the first 320 stored. On refusal
// stored is left unchanged.
bool CheckDevMode(const BYTE* bytes, size_t available, std::vector<BYTE>& stored) {
    // The size fields lie before dmFields, so this minimum also guarantees that both can be read.
    constexpr size_t kMinimum = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);
    if (bytes == nullptr || available < kMinimum) return false;
    WORD size = 0, extra = 0;
    // The bytes may come from any address, so the fields are copied out rather than read through a
    // DEVMODEW pointer that might be misaligned.
    std::memcpy(&size, bytes + offsetof(DEVMODEW, dmSize), sizeof size);
    std::memcpy(&extra, bytes + offsetof(DEVMODEW, dmDriverExtra), sizeof extra);
    if (size < kMinimum || static_cast<size_t>(size) + extra > available) return false;
    stored.assign(bytes, bytes + size + extra);
    return true;
}

}  // namespace plat
