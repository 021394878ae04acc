/*
 * Serialises changes to one printer across processes through a named mutex, held from constructor
 * to destructor, and reads a printer's attributes and status from the spooler without taking that
 * lock.
 */
#include "printer_lock.h"

#include "text.h"

#include <vector>

PrinterChangeLock::PrinterChangeLock(const std::string& printerName) {
    // A kernel object's name holds no backslash: a server's printer name "\\server\queue"
    // is spelled with slashes. Names differ in case only are one printer to the spooler.
    std::u16string name = u"Global\\QSVL printer change ";
    for (char16_t c : FromUtf8(printerName)) {
        if (c == u'\\') c = u'/';
        // Only ASCII letters are folded: "\\Srv\Q1" ends as "//srv/q1", while "É" keeps its case.
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        name += c;
    }
    mutex_ = CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex_ == nullptr) return;
    const DWORD waited = WaitForSingleObject(mutex_, INFINITE);
    // An abandoned mutex is owned by this thread too, so it counts as held and must be released.
    held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

PrinterChangeLock::~PrinterChangeLock() {
    if (held_) ReleaseMutex(mutex_);
    if (mutex_ != nullptr) CloseHandle(mutex_);
}

bool ReadPrinterRecord(const std::u16string& printerName, DWORD& attributes, DWORD& status) {
    std::u16string name = printerName;
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) return false;
    DWORD needed = 0;
    // Called without a buffer just to learn the size; if needed stays 0, the check below fails.
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> block(needed);
    const bool ok = needed >= sizeof(PRINTER_INFO_2W) && GetPrinterW(printer, 2, block.data(), needed, &needed);
    ClosePrinter(printer);
    if (!ok) return false;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(block.data());
    attributes = info->Attributes;
    status = info->Status;
    return true;
}

bool PrinterAddUnfinished(const std::u16string& printerName) {
    DWORD attributes = 0, status = 0;
    // An unreadable printer also answers false, like a finished one.
    return ReadPrinterRecord(printerName, attributes, status) && (status & PRINTER_STATUS_INITIALIZING) != 0;
}
