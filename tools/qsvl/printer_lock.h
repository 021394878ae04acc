// The lock a command holds while it reads a printer's stored settings, changes them and
// writes them back, so that another process's change made in between is not overwritten.
#pragma once

#include <platform/windows.h>

#include <string>

// Waits for the printer's change lock (a named mutex of the machine root, one per printer)
// and holds it until destroyed. A holder that ends without releasing it leaves it to the
// next waiter.
class PrinterChangeLock {
public:
    explicit PrinterChangeLock(const std::string& printerName);
    ~PrinterChangeLock();
    PrinterChangeLock(const PrinterChangeLock&) = delete;
    PrinterChangeLock& operator=(const PrinterChangeLock&) = delete;

    // False when the lock could not be had; the caller says so and stops.
    bool Held() const { return held_; }

private:
    HANDLE mutex_ = nullptr;
    bool held_ = false;
};

// The attributes and status of the printer's record (level 2); false when the printer cannot
// be opened or read.
bool ReadPrinterRecord(const std::u16string& printerName, DWORD& attributes, DWORD& status);

// Whether the printer's record says that its add has not finished (PRINTER_STATUS_INITIALIZING
// from the record's creation until the add's last step).
bool PrinterAddUnfinished(const std::u16string& printerName);
