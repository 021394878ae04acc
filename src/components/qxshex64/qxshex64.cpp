// Stand-in of the device-sheet extension (QXSHEX64.DLL in the printer-driver folder): a
// plug-in that adds one page of its own to the printer-properties sheet. The page's template
// (dialogs/100.dlg, caption "Extension") is in the library's own resource bundle; its page
// procedure shows the printer's name and the extension's version.
//
// SHEXGetInterface(version, out table) answers 0 and a table for version 256;
// SHEXDisposeInterface(table) takes the table back. The table, in slot order:
//   size, version                 two 32-bit words: the table's bytes and its version
//   open(printer, out handle)     0: the extension serves that printer through the handle
//   page(handle, page record)     0: the record (PROPSHEETPAGEW) of the extension's page
//   close(handle)                 0: the handle is given back
//
// Scripted through HKLM\SOFTWARE\QSVL Stand-ins\QXSHEX64 (every value optional):
//   "InterfaceStatus", "OpenStatus", "PageStatus"  REG_DWORD the entry answers this status
//                                                  (no table, no handle, no record)
// Written back:
//   "Calls"        REG_SZ    one line per call
//   "Outstanding"  REG_DWORD tables and handles not yet given back
#include <platform/prsht.h>
#include <platform/windows.h>

#include "../stand_in_files.h"

#include <mutex>
#include <set>
#include <string>

#define QXSHEX64_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using standin::AppendCall;
using standin::ScriptDwordOr;

constexpr char16_t kScriptKey[] = u"SOFTWARE\\QSVL Stand-ins\\QXSHEX64";
constexpr DWORD kVersion = 256;
constexpr DWORD kOk = 0;
constexpr DWORD kBadHandle = 6;
constexpr DWORD kBadArgument = 87;
constexpr DWORD kUnknownVersion = 50;

// The page's template and the controls its procedure fills.
constexpr WORD kPageTemplate = 100;
constexpr int kPrinterNameText = 103;

struct Connection {
    std::u16string printerName;
};

struct Table {
    DWORD size;
    DWORD version;
    DWORD (*open)(HANDLE printer, void** handle);
    DWORD (*page)(void* handle, PROPSHEETPAGEW* page);
    DWORD (*close)(void* handle);
};

std::recursive_mutex g_lock;
std::set<Table*> g_tables;
std::set<Connection*> g_connections;
HINSTANCE g_module = nullptr;

DWORD Outstanding() { return static_cast<DWORD>(g_tables.size() + g_connections.size()); }
void Log(const std::string& line) { AppendCall(kScriptKey, line, Outstanding()); }

std::u16string PrinterName(HANDLE printer) {
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    if (needed == 0) return {};
    std::u16string name;
    auto* block = new BYTE[needed];
    if (GetPrinterW(printer, 2, block, needed, &needed)) {
        const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(block);
        if (info->pPrinterName != nullptr) name = info->pPrinterName;
    }
    delete[] block;
    return name;
}

INT_PTR PageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    // The sheet hands the page its own record; the record's parameter is the connection.
    const auto* record = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    const auto* c = record != nullptr ? reinterpret_cast<Connection*>(record->lParam) : nullptr;
    if (c != nullptr && g_connections.count(const_cast<Connection*>(c)) != 0)
        SetDlgItemTextW(page, kPrinterNameText, c->printerName.c_str());
    return TRUE;
}

DWORD Open(HANDLE printer, void** handle) {
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (handle == nullptr) return kBadArgument;
    *handle = nullptr;
    const DWORD status = ScriptDwordOr(kScriptKey, u"OpenStatus", kOk);
    if (status == kOk) {
        auto* c = new Connection{PrinterName(printer)};
        g_connections.insert(c);
        *handle = c;
    }
    Log("Open -> " + std::to_string(status));
    return status;
}

DWORD Page(void* handle, PROPSHEETPAGEW* page) {
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    auto* c = static_cast<Connection*>(handle);
    DWORD status = page == nullptr ? kBadArgument : g_connections.count(c) == 0 ? kBadHandle : kOk;
    if (status == kOk) status = ScriptDwordOr(kScriptKey, u"PageStatus", kOk);
    if (status == kOk) {
        *page = PROPSHEETPAGEW{};
        page->dwSize = sizeof(PROPSHEETPAGEW);
        page->hInstance = g_module;
        page->pszTemplate = MAKEINTRESOURCEW(kPageTemplate);
        page->pfnDlgProc = PageProc;
        page->lParam = reinterpret_cast<LPARAM>(c);
    }
    Log("Page -> " + std::to_string(status));
    return status;
}

DWORD Close(void* handle) {
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    auto* c = static_cast<Connection*>(handle);
    const DWORD status = g_connections.erase(c) != 0 ? kOk : kBadHandle;
    if (status == kOk) delete c;
    Log("Close -> " + std::to_string(status));
    return status;
}

}  // namespace

// The module handle the page's template is found in.
QXSHEX64_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_module = instance;
    return TRUE;
}

QXSHEX64_EXPORT DWORD SHEXGetInterface(DWORD version, void** table) {
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (table == nullptr) return kBadArgument;
    *table = nullptr;
    DWORD status = version == kVersion ? kOk : kUnknownVersion;
    if (status == kOk) status = ScriptDwordOr(kScriptKey, u"InterfaceStatus", kOk);
    if (status == kOk) {
        auto* t = new Table{sizeof(Table), kVersion, &Open, &Page, &Close};
        g_tables.insert(t);
        *table = t;
    }
    Log("GetInterface " + std::to_string(version) + " -> " + std::to_string(status));
    return status;
}

QXSHEX64_EXPORT DWORD SHEXDisposeInterface(void* table) {
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    auto* t = static_cast<Table*>(table);
    const DWORD status = g_tables.erase(t) != 0 ? kOk : kBadHandle;
    if (status == kOk) delete t;
    Log("Dispose -> " + std::to_string(status));
    return status;
}
