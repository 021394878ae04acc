// Fuzz target for the files the spooler stand-in keeps for a printer: the first byte picks the
// file (even: the printer data file data.txt, odd: the printer record printer.txt), the rest is
// its content. The printer is then opened and read the ways the driver reads it, and one value
// is written, which must read back from the file the spooler wrote.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <platform/control.h>
#include <platform/windows.h>

namespace {

constexpr char16_t kPrinter[] = u"Fuzz Printer";
constexpr DWORD kMaxValues = 32;

struct Fixture {
    std::string folder;       // the printer's host folder
    std::string printerFile;  // printer.txt as the spooler wrote it
};

Fixture* Setup() {
    static Fixture* fixture = [] {
        auto* f = new Fixture;
        PlatPrinterSpec spec;
        spec.name = kPrinter;
        spec.driver.name = u"QSVL Fuzz Driver";
        spec.driver.driverPath = u"qsvlgr.dll";
        PlatAddPrinter(spec);
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(PlatGetMachineRoot() + "/spool/printers", ec)) {
            std::ifstream in(entry.path() / "printer.txt", std::ios::binary);
            if (!in) continue;
            f->folder = entry.path().string();
            f->printerFile.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return f;
    }();
    return fixture;
}

void WriteHost(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 65536) return 0;
    Fixture* f = Setup();
    if (f->folder.empty()) return 0;
    const bool record = (data[0] & 1) != 0;
    WriteHost(f->folder + "/printer.txt", reinterpret_cast<const uint8_t*>(f->printerFile.data()),
              f->printerFile.size());
    WriteHost(f->folder + "/data.txt", nullptr, 0);
    WriteHost(f->folder + (record ? "/printer.txt" : "/data.txt"), data + 1, size - 1);

    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(kPrinter), &printer, nullptr)) return 0;
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    if (needed != 0 && needed < (1u << 24)) {
        std::vector<BYTE> info(needed);
        Check(!GetPrinterW(printer, 2, info.data(), needed, &needed) || needed <= info.size());
    }

    // Every value of the driver's key, by index, then by name with a buffer one byte short.
    WCHAR name[256];
    static std::vector<BYTE> value(65536);
    for (DWORD index = 0; index < kMaxValues; ++index) {
        DWORD nameBytes = 0, type = 0, valueBytes = 0;
        const DWORD status = EnumPrinterDataW(printer, index, name, sizeof name, &nameBytes, &type, value.data(),
                                              static_cast<DWORD>(value.size()), &valueBytes);
        if (status != ERROR_SUCCESS) break;
        Check(nameBytes <= sizeof name && valueBytes <= value.size());
        DWORD size2 = 0;
        const DWORD again = GetPrinterDataW(printer, name, &type, value.data(), 0, &size2);
        if (again == ERROR_MORE_DATA && size2 > 0 && size2 <= value.size())
            Check(GetPrinterDataW(printer, name, &type, value.data(), size2 - 1, &size2) == ERROR_MORE_DATA);
    }

    // A value written reads back from the rewritten file.
    const BYTE written[] = {0x51, 0x53, 0x56, 0x4C, 0x00, 0xFF};
    if (SetPrinterDataW(printer, const_cast<LPWSTR>(u"FuzzValue"), REG_BINARY, const_cast<BYTE*>(written),
                        sizeof written) == ERROR_SUCCESS) {
        DWORD type = 0, got = 0;
        BYTE back[sizeof written + 4] = {};
        Check(GetPrinterDataW(printer, const_cast<LPWSTR>(u"fuzzvalue"), &type, back, sizeof back, &got) ==
              ERROR_SUCCESS);
        Check(type == REG_BINARY && got == sizeof written && std::memcmp(back, written, sizeof written) == 0);
    }
    ClosePrinter(printer);
    return 0;
}
