// The device-sheet extension (see sheet_extension.h): loaded when the device sheet starts,
// its page added after the driver's own, released when the sheet ends.
//
// The page record comes from outside the driver: it is taken only when its size is a page
// record's, it names a template and a page procedure, and its instance is a module; the
// driver's own settings never reach the extension.
#include "modules/sheet_extension.h"

#include <platform/compstui.h>

#include <new>

#include "settings/cfg_alloc.h"
#include "store/context_paths.h"

namespace {

// Page records are taken at the size the driver's own pages have, or larger.
constexpr DWORD kMinPageRecordSize = 96;

// What the sheet holds of the extension between its start and its end.
struct HeldExtension {
    HMODULE library = nullptr;
    SheetExtensionDisposeInterfaceFn dispose = nullptr;
    SheetExtensionInterface* table = nullptr;
    void* handle = nullptr;
};

template <typename Fn>
Fn Entry(HMODULE library, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

void Release(HeldExtension* held) {
    if (held->handle != nullptr && held->table != nullptr && held->table->close != nullptr)
        held->table->close(held->handle);
    if (held->table != nullptr && held->dispose != nullptr) held->dispose(held->table);
    if (held->library != nullptr) FreeLibrary(held->library);
    *held = HeldExtension{};
}

bool UsablePage(const PROPSHEETPAGEW& page) {
    if (page.dwSize < kMinPageRecordSize || page.dwSize > sizeof(PROPSHEETPAGEW)) return false;
    if (page.pfnDlgProc == nullptr || page.hInstance == nullptr) return false;
    return (page.dwFlags & PSP_DLGINDIRECT) != 0 ? page.pResource != nullptr : page.pszTemplate != nullptr;
}

// Binds the entries, the interface and the printer's handle; false (with what was bound
// released by the caller) at the first failure.
bool Open(SettingsContext* ctx, HeldExtension* held) {
    LPCWSTR path = CfgGetDriverFilePath(ctx, kSheetExtensionFile);
    if (path == nullptr || path[0] == 0) return false;
    held->library = LoadLibraryW(path);
    if (held->library == nullptr) return false;
    auto get = Entry<SheetExtensionGetInterfaceFn>(held->library, kSheetExtensionGetInterface);
    held->dispose = Entry<SheetExtensionDisposeInterfaceFn>(held->library, kSheetExtensionDisposeInterface);
    if (get == nullptr || held->dispose == nullptr) return false;
    void* table = nullptr;
    if (get(kSheetExtensionVersion, &table) != 0 || table == nullptr) return false;
    held->table = static_cast<SheetExtensionInterface*>(table);
    const SheetExtensionInterface* t = held->table;
    if (t->size < sizeof(SheetExtensionInterface) || t->version != kSheetExtensionVersion || t->open == nullptr ||
        t->page == nullptr || t->close == nullptr)
        return false;
    void* handle = nullptr;
    if (t->open(ctx->printer, &handle) != 0 || handle == nullptr) return false;
    held->handle = handle;
    return true;
}

}  // namespace

BOOL UiLoadSheetExtension(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    UiSheetState& sheet = ctx->work->sheet;
    if (sheet.callback == nullptr || sheet.handle == nullptr || sheet.extension != nullptr) return FALSE;
    HeldExtension held;
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof page;
    if (!Open(ctx, &held) || held.table->page(held.handle, &page) != 0 || !UsablePage(page)) {
        Release(&held);
        return FALSE;
    }
    HPROPSHEETPAGE handle = CreatePropertySheetPageW(&page);
    if (handle == nullptr) {
        Release(&held);
        return FALSE;
    }
    auto* kept = static_cast<HeldExtension*>(CfgAlloc(sizeof(HeldExtension)));
    if (kept == nullptr ||
        sheet.callback(sheet.handle, CPSFUNC_ADD_HPROPSHEETPAGE, reinterpret_cast<LPARAM>(handle), 0) == 0) {
        // The page the sheet did not take goes before the library its procedure lives in.
        DestroyPropertySheetPage(handle);
        CfgFreeBuffer(kept);
        Release(&held);
        return FALSE;
    }
    new (kept) HeldExtension(held);
    sheet.extension = kept;
    return TRUE;
}

BOOL UiUnloadSheetExtension(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->work->sheet.extension == nullptr) return FALSE;
    auto* held = static_cast<HeldExtension*>(ctx->work->sheet.extension);
    ctx->work->sheet.extension = nullptr;
    Release(held);
    CfgFreeBuffer(held);
    return TRUE;
}
