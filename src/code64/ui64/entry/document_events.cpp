// Document events, and the table of localized texts the graphics driver receives with
// escape 122 at the start of each document (it loads no resource module of its own).
#include <platform/windows.h>
#include <platform/winddiui.h>

#include <cstring>
#include <mutex>
#include <string>

#include "entry/ui_entries.h"
#include "setup/job_control.h"
#include "setup/printer_data.h"
#include "setup/setup.h"
#include "store/paths.h"

#define UI_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The texts sent: {key the graphics driver looks them up by, string id}, then the end row.
// The texts are empty until each sending loads them anew.
UiResourceTextRow g_resourceTexts[kUiResourceTextRows + 1] = {
    {731, 15000, {}},
    {733, 15001, {}},
    {735, 15002, {}},
    {0, 0, {}},
};

// Guards the process-wide table while a sending stores its texts into it.
std::mutex g_resourceTextLock;

constexpr WORD kEventMask = 0xFFFF;

}  // namespace

const UiResourceTextRow* UiGetResourceTextTable() { return g_resourceTexts; }

HMODULE UiLoadEscapeModule(HANDLE printer, HMODULE* module) {
    if (module == nullptr) return nullptr;
    if (*module != nullptr) return *module;
    WCHAR path[MAX_PATH] = {};
    if (!CfgGetDriverDirFor(printer, path)) return nullptr;
    const size_t folder = std::char_traits<char16_t>::length(path);
    if (folder + 1 >= MAX_PATH) return nullptr;
    // "HelpFileName" into the rest of the buffer; a plain file name in the driver folder only.
    WCHAR* name = path + folder;
    const DWORD room = static_cast<DWORD>((MAX_PATH - folder) * sizeof(WCHAR));
    DWORD type = 0;
    DWORD needed = 0;
    if (GetPrinterDataW(printer, const_cast<LPWSTR>(u"HelpFileName"), &type, reinterpret_cast<BYTE*>(name),
                        room - sizeof(WCHAR), &needed) != ERROR_SUCCESS || type != REG_SZ)
        return nullptr;
    path[MAX_PATH - 1] = 0;
    if (!StoIsPlainFileName(name)) return nullptr;
    // The help file's extension becomes "dll"; a name without one is loaded as it stands (the
    // loader gives it its own). An extension "dll" would not fit after is no module name.
    WCHAR* dot = nullptr;
    for (WCHAR* p = name; *p != 0; ++p)
        if (*p == u'.') dot = p;
    if (dot != nullptr) {
        if ((dot + 4) - path >= MAX_PATH) return nullptr;
        std::memcpy(dot + 1, u"dll", 4 * sizeof(WCHAR));
    }
    *module = LoadLibraryW(path);
    return *module;
}

int UiLoadEscapeText(HANDLE printer, HMODULE* module, UINT id, WCHAR* text, int capacity) {
    HMODULE m = UiLoadEscapeModule(printer, module);
    if (m == nullptr || text == nullptr || capacity <= 0) return 0;
    return LoadStringW(m, id, text, capacity);
}

void UiSendResourceTexts(HANDLE printer, HDC dc) {
    // The texts are loaded into a copy of the table, which is what goes out: documents that
    // start at the same moment on other threads never send a row that another sending is
    // emptying or filling. The process-wide table then keeps the texts last sent.
    UiResourceTextRow rows[kUiResourceTextRows + 1];
    {
        std::lock_guard<std::mutex> lock(g_resourceTextLock);
        std::memcpy(rows, g_resourceTexts, sizeof rows);
    }
    HMODULE module = nullptr;
    int count = 0;
    for (UiResourceTextRow* row = rows; row->key != 0; ++row, ++count) {
        std::memset(row->text, 0, sizeof row->text);
        // A module that failed to load is tried again for the next row.
        UiLoadEscapeText(printer, &module, row->stringId, row->text, kUiResourceTextChars);
    }
    // The rows and the end row.
    const int bytes = (count + 1) * static_cast<int>(sizeof(UiResourceTextRow));
    ExtEscape(dc, kUiEscapeResourceTexts, bytes, reinterpret_cast<LPCSTR>(rows), 0, nullptr);
    if (module != nullptr) FreeLibrary(module);
    std::lock_guard<std::mutex> lock(g_resourceTextLock);
    std::memcpy(g_resourceTexts, rows, sizeof rows);
}

int UiDocumentEventWork(HANDLE printer, HDC dc, int event, ULONG inSize, PVOID in, ULONG outSize, PVOID out) {
    // The event's buffers are neither read nor written.
    (void)inSize;
    (void)in;
    (void)outSize;
    (void)out;
    switch (static_cast<WORD>(static_cast<DWORD>(event) & kEventMask)) {
    case DOCUMENTEVENT_CREATEDCPRE:
    case DOCUMENTEVENT_CREATEDCPOST:
    case DOCUMENTEVENT_STARTDOCPOST: return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_STARTDOC:
        // A set-up that is not current does not stop the document.
        UiEnsureSetupCurrent(printer);
        UiSendResourceTexts(printer, dc);
        // A printer that authenticates its users lets the job-control component start the
        // document too.
        if (DWORD authentication = 0; UiGetAuthenticationMode(printer, &authentication) && authentication != 0)
            UiJcOnStartDoc(printer);
        return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_STARTPAGE: UiEnsureSetupCurrent(printer); return DOCUMENTEVENT_SUCCESS;
    default: return DOCUMENTEVENT_UNSUPPORTED;
    }
}

UI_EXPORT int WINAPI DrvDocumentEvent(HANDLE printer, HDC dc, int event, ULONG inSize, PVOID in, ULONG outSize,
                                      PVOID out) {
    return UiDocumentEventWork(printer, dc, event, inSize, in, outSize, out);
}
