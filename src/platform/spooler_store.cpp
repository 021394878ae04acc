// Reading and writing the spooler's printer and driver records (see spooler_store.h).
#include "spooler_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace plat {

namespace {

// "Field=value" lines; a value is a quoted text, a list of quoted texts, or a bare token.
using Fields = std::vector<std::pair<std::string, std::string>>;

bool ParseFields(std::string_view text, Fields& fields) {
    fields.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == ';') continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos || equals == 0) return false;
        fields.emplace_back(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
    }
    return true;
}

const std::string* Field(const Fields& fields, std::string_view name) {
    for (const auto& [key, value] : fields)
        if (key == name) return &value;
    return nullptr;
}

bool TextField(const Fields& fields, std::string_view name, std::u16string& out) {
    out.clear();
    const std::string* raw = Field(fields, name);
    if (raw == nullptr) return true;  // an absent field is empty
    size_t pos = 0;
    return UnquoteText(*raw, pos, out) && pos == raw->size();
}

bool ListField(const Fields& fields, std::string_view name, std::vector<std::u16string>& out) {
    out.clear();
    const std::string* raw = Field(fields, name);
    if (raw == nullptr || raw->empty()) return true;
    size_t pos = 0;
    std::u16string item;
    while (pos < raw->size()) {
        if (!UnquoteText(*raw, pos, item)) return false;
        out.push_back(item);
        if (pos < raw->size() && (*raw)[pos++] != ',') return false;
    }
    return true;
}

bool NumberField(const Fields& fields, std::string_view name, DWORD& out) {
    const std::string* raw = Field(fields, name);
    if (raw == nullptr) return true;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(raw->c_str(), &end, 0);
    if (raw->empty() || *end != 0 || errno != 0 || v > 0xFFFFFFFFull) return false;
    out = static_cast<DWORD>(v);
    return true;
}

std::string Line(std::string_view name, std::u16string_view text) {
    return std::string(name) + "=" + QuoteText(text) + "\n";
}

std::string Line(std::string_view name, DWORD number, bool hex = false) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, hex ? "0x%08X" : "%u", number);
    return std::string(name) + "=" + buffer + "\n";
}

std::string DriverFile(std::u16string_view driverName, std::u16string_view environment) {
    return RootSubdir("spool") + "/drivers/" + EncodeFileName(Upper(environment)) + "/" +
           EncodeFileName(Upper(driverName)) + ".txt";
}

}  // namespace

std::string PrinterFolder(std::u16string_view printerName) {
    return RootSubdir("spool") + "/printers/" + EncodeFileName(Upper(printerName));
}

std::string PrinterDataPath(std::u16string_view printerName) { return PrinterFolder(printerName) + "/data.txt"; }

DWORD LoadPrinter(std::u16string_view printerName, PrinterRecord& p) {
    if (printerName.empty()) return ERROR_INVALID_PRINTER_NAME;
    std::string text;
    int err = 0;
    if (!ReadHostFile(PrinterFolder(printerName) + "/printer.txt", text, &err))
        return err == ENOENT ? ERROR_INVALID_PRINTER_NAME : ERROR_CANTREAD;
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
    p.devMode.clear();
    if (const std::string* raw = Field(f, "DevMode"); raw != nullptr && !raw->empty()) {
        if (!ParseHexBytes(*raw, devMode) || !CheckDevMode(devMode.data(), devMode.size(), p.devMode)) return ERROR_BADDB;
    }
    return ERROR_SUCCESS;
}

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
    DWORD error = ERROR_SUCCESS;
    return WriteHostFileAtomic(folder + "/printer.txt", text, &error) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

bool DeletePrinterFiles(std::u16string_view printerName) {
    const std::string folder = PrinterFolder(printerName);
    // The record goes first, so a half-deleted printer is already gone for everyone.
    if (::unlink((folder + "/printer.txt").c_str()) != 0) return false;
    ::unlink((folder + "/data.txt").c_str());
    ::rmdir(folder.c_str());
    return true;
}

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
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return CompareNoCase(a, b) < 0; });
    return names;
}

DWORD LoadDriver(std::u16string_view driverName, std::u16string_view environment, DriverRecord& d) {
    if (driverName.empty()) return ERROR_UNKNOWN_PRINTER_DRIVER;
    std::string text;
    int err = 0;
    if (!ReadHostFile(DriverFile(driverName, environment), text, &err))
        return err == ENOENT ? ERROR_UNKNOWN_PRINTER_DRIVER : ERROR_CANTREAD;
    Fields f;
    const bool ok = ParseFields(text, f) && TextField(f, "Name", d.name) &&
                    TextField(f, "Environment", d.environment) && NumberField(f, "Version", d.version) &&
                    TextField(f, "DriverPath", d.driverPath) && TextField(f, "DataFile", d.dataFile) &&
                    TextField(f, "ConfigFile", d.configFile) && TextField(f, "HelpFile", d.helpFile) &&
                    ListField(f, "DependentFiles", d.dependentFiles) && TextField(f, "MonitorName", d.monitorName) &&
                    TextField(f, "DefaultDataType", d.defaultDataType);
    return ok && EqualNoCase(d.name, driverName) ? ERROR_SUCCESS : ERROR_BADDB;
}

DWORD SaveDriver(const DriverRecord& d) {
    const std::string path = DriverFile(d.name, d.environment);
    if (!MakeHostDirs(path.substr(0, path.rfind('/')))) return ERROR_CANTWRITE;
    std::string files;
    for (size_t i = 0; i < d.dependentFiles.size(); ++i) files += (i ? "," : "") + QuoteText(d.dependentFiles[i]);
    std::string text = "; Printer driver of the machine root\n";
    text += Line("Name", d.name) + Line("Environment", d.environment) + Line("Version", d.version) +
            Line("DriverPath", d.driverPath) + Line("DataFile", d.dataFile) + Line("ConfigFile", d.configFile) +
            Line("HelpFile", d.helpFile) + "DependentFiles=" + files + "\n" + Line("MonitorName", d.monitorName) +
            Line("DefaultDataType", d.defaultDataType);
    DWORD error = ERROR_SUCCESS;
    return WriteHostFileAtomic(path, text, &error) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

bool CheckDevMode(const BYTE* bytes, size_t available, std::vector<BYTE>& stored) {
    constexpr size_t kMinimum = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);
    if (bytes == nullptr || available < kMinimum) return false;
    WORD size = 0, extra = 0;
    std::memcpy(&size, bytes + offsetof(DEVMODEW, dmSize), sizeof size);
    std::memcpy(&extra, bytes + offsetof(DEVMODEW, dmDriverExtra), sizeof extra);
    if (size < kMinimum || static_cast<size_t>(size) + extra > available) return false;
    stored.assign(bytes, bytes + size + extra);
    return true;
}

}  // namespace plat
