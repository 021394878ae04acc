#include "printer_lock.h"

#include "text.h"

PrinterChangeLock::PrinterChangeLock(const std::string& printerName) {
    // A kernel object's name holds no backslash: a server's printer name "\\server\queue"
    // is spelled with slashes. Names differ in case only are one printer to the spooler.
    std::u16string name = u"Global\\QSVL printer change ";
    for (char16_t c : FromUtf8(printerName)) {
        if (c == u'\\') c = u'/';
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        name += c;
    }
    mutex_ = CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex_ == nullptr) return;
    const DWORD waited = WaitForSingleObject(mutex_, INFINITE);
    held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

PrinterChangeLock::~PrinterChangeLock() {
    if (held_) ReleaseMutex(mutex_);
    if (mutex_ != nullptr) CloseHandle(mutex_);
}
