// The spooler's records under the machine root:
//   <root>/spool/printers/<name>/printer.txt  the printer's fields and stored device mode (hex)
//   <root>/spool/printers/<name>/data.txt     its printer data (keystore.h format)
//   <root>/spool/drivers/<environment>/<driver>.txt  an installed driver
// Each file holds "Field=value" lines, texts quoted; folder and file names are the names
// upper-cased and encoded, so that look-ups ignore case.
#pragma once

#include "keystore.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace plat {

struct PrinterRecord {
    std::u16string name;
    std::u16string serverName;
    std::u16string shareName;
    std::u16string portName;
    std::u16string driverName;
    std::u16string comment;
    std::u16string location;
    std::u16string sepFile;
    std::u16string printProcessor;
    std::u16string dataType;
    std::u16string parameters;
    DWORD attributes = 0;
    DWORD priority = 1;
    DWORD defaultPriority = 0;
    DWORD startTime = 0;
    DWORD untilTime = 0;
    DWORD status = 0;
    std::vector<BYTE> devMode;
};

struct DriverRecord {
    std::u16string name;
    std::u16string environment;
    DWORD version = 3;
    std::u16string driverPath;
    std::u16string dataFile;
    std::u16string configFile;
    std::u16string helpFile;
    std::vector<std::u16string> dependentFiles;
    std::u16string monitorName;
    std::u16string defaultDataType;
};

constexpr char16_t kDefaultEnvironment[] = u"Windows x64";

// An open printer handle: the printer's stored name, or the local print server itself.
struct PrinterObject : KernelObject {
    PrinterObject() : KernelObject(ObjectKind::Printer) {}
    std::u16string name;
    bool server = false;
};

// Longest printer name the spooler takes, in characters.
constexpr size_t kMaxPrinterName = 220;
// Why a name cannot name a new local printer, or empty when it can.
std::string PrinterNameProblem(std::u16string_view name);

std::string PrinterFolder(std::u16string_view printerName);
std::string PrinterDataPath(std::u16string_view printerName);

// Answers ERROR_INVALID_PRINTER_NAME for an unknown printer, ERROR_BADDB for a damaged file and
// the system's error for a file that cannot be read.
DWORD LoadPrinter(std::u16string_view printerName, PrinterRecord& printer);
DWORD SavePrinter(const PrinterRecord& printer);
bool DeletePrinterFiles(std::u16string_view printerName);
std::vector<std::u16string> ListPrinterNames();

DWORD LoadDriver(std::u16string_view driverName, std::u16string_view environment, DriverRecord& driver);
DWORD SaveDriver(const DriverRecord& driver);

// A device mode is whole when it is at least the fixed part up to dmFields and its two size
// fields do not point past the bytes given; the stored copy is dmSize + dmDriverExtra bytes.
bool CheckDevMode(const BYTE* bytes, size_t available, std::vector<BYTE>& stored);

// Lays out a record and what it points to in a caller's buffer, or only measures when there
// is no buffer yet.
class Packer {
public:
    Packer(BYTE* base, size_t fixedSize) : base_(base), offset_(fixedSize) {}

    LPWSTR String(std::u16string_view text, bool nullWhenEmpty = false) {
        if (nullWhenEmpty && text.empty()) return nullptr;
        offset_ = (offset_ + 1) & ~size_t(1);
        auto* at = base_ ? reinterpret_cast<LPWSTR>(base_ + offset_) : nullptr;
        if (at) {
            std::memcpy(at, text.data(), text.size() * sizeof(WCHAR));
            at[text.size()] = 0;
        }
        offset_ += (text.size() + 1) * sizeof(WCHAR);
        return at;
    }

    // Items each terminated, then a final terminator; none for an empty list.
    LPWSTR MultiString(const std::vector<std::u16string>& items) {
        if (items.empty()) return nullptr;
        std::u16string all;
        for (const auto& item : items) all += item + u'\0';
        return String(all);
    }

    void* Block(const std::vector<BYTE>& bytes) {
        if (bytes.empty()) return nullptr;
        offset_ = (offset_ + 7) & ~size_t(7);
        void* at = base_ ? base_ + offset_ : nullptr;
        if (at) std::memcpy(at, bytes.data(), bytes.size());
        offset_ += bytes.size();
        return at;
    }

    size_t Size() const { return offset_; }

private:
    BYTE* base_;
    size_t offset_;
};

// Runs fill twice, to measure and then to write, with Windows' answer for a short buffer.
template <typename Fill>
BOOL PackInto(LPBYTE buffer, DWORD size, LPDWORD needed, size_t fixedSize, Fill fill) {
    Packer measure(nullptr, fixedSize);
    fill(measure, nullptr);
    const auto total = static_cast<DWORD>(measure.Size());
    if (needed) *needed = total;
    if (buffer == nullptr || size < total) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memset(buffer, 0, fixedSize);
    Packer write(buffer, fixedSize);
    fill(write, buffer);
    return TRUE;
}

}  // namespace plat
