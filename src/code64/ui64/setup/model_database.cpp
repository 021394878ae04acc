// The model database INI ("qxmdb.ini" in the system directory): one section per model name
// with the loader module ("LoadDll"), the resource module ("ResDll") and the loader's
// version ("Version"), so that other components find the modules of a printer model. The
// values come from the installer INI ("LoadDll32", "Version32" of the model's section), the
// model INI (the model names, and "ResDll" of a model of a driver that serves several) and
// the model record (the resource module's name).
#include <platform/windows.h>

#include "entry/ui_context.h"
#include "qsvl/presets.h"
#include "qsvl/model_record.h"
#include "qsvl/session.h"
#include "setup/driver_ini.h"
#include "store/context_paths.h"
#include "store/ini_access.h"
#include "store/paths.h"
#include "store/presets.h"
#include "store/store_text.h"

namespace {

constexpr DWORD kValueChars = 260;
constexpr DWORD kModelNameChars = 33;  // 32 characters of a model name and the terminator

struct ModuleEntry {
    WCHAR loader[kValueChars] = {};
    WCHAR resource[kValueChars] = {};
    WCHAR version[kValueChars] = {};
};

bool DatabasePath(WCHAR* out) {
    StoBuildSystemDirPath(out, MAX_PATH, u"qxmdb.ini");
    return out[0] != 0;
}

LPCWSTR ResourceModuleName(const SettingsContext* ctx) {
    LPCWSTR name = ctx->modelRecord != nullptr ? ctx->modelRecord->dataLibraryName : nullptr;
    return name != nullptr ? name : u"";
}

// Model i of the numbered lists ("Models1", "Models2", ...; key = the driver name), blanks
// skipped; false when it is empty.
bool NumberedModel(SettingsContext* ctx, LONG i, WCHAR* out) {
    WCHAR section[24] = u"Models";
    StoFormatDecimal(section + 6, i);
    WCHAR raw[kModelNameChars] = {};
    StoReadIniString(section, CfgGetDriverName(ctx), u"", raw, kModelNameChars, CfgGetModelDataPath(ctx));
    sto::CopyCut(out, kModelNameChars, UiSkipBlanks(raw));
    return out[0] != 0;
}

// Calls visit with each numbered model in order; the number of models.
template <typename Visit>
LONG ForEachNumberedModel(SettingsContext* ctx, Visit visit) {
    WCHAR model[kModelNameChars];
    LONG i = 1;
    for (; NumberedModel(ctx, i, model); ++i) visit(static_cast<LPCWSTR>(model));
    return i - 1;
}

// The single model of "Models", blanks skipped; false when there is none.
bool SingleModel(SettingsContext* ctx, WCHAR* out) {
    sto::CopyCut(out, kModelNameChars, UiSkipBlanks(CfgReadModelName(ctx)));
    return out[0] != 0;
}

void ReadInstaller(SettingsContext* ctx, LPCWSTR model, ModuleEntry& entry) {
    LPCWSTR installer = UiGetLoaderIniPath(ctx);
    StoReadIniString(model, u"LoadDll32", u"", entry.loader, kValueChars, installer);
    StoReadIniString(model, u"Version32", u"", entry.version, kValueChars, installer);
}

void ReadDatabase(LPCWSTR database, LPCWSTR model, ModuleEntry& entry) {
    StoReadIniString(model, u"LoadDll", u"", entry.loader, kValueChars, database);
    StoReadIniString(model, u"ResDll", u"", entry.resource, kValueChars, database);
    StoReadIniString(model, u"Version", u"", entry.version, kValueChars, database);
}

// Writes each value that is not empty.
void WriteEntry(LPCWSTR database, LPCWSTR model, const ModuleEntry& entry) {
    if (entry.loader[0] != 0) StoWriteIniString(model, u"LoadDll", entry.loader, database);
    if (entry.resource[0] != 0) StoWriteIniString(model, u"ResDll", entry.resource, database);
    if (entry.version[0] != 0) StoWriteIniString(model, u"Version", entry.version, database);
}

// The database's entry of the model differs (letter case aside) from the installer INI's
// loader and version or from the model record's resource module.
bool EntryDiffers(SettingsContext* ctx, LPCWSTR database, LPCWSTR model) {
    ModuleEntry installed;
    ReadInstaller(ctx, model, installed);
    ModuleEntry recorded;
    ReadDatabase(database, model, recorded);
    return lstrcmpiW(installed.loader, recorded.loader) != 0 ||
           lstrcmpiW(ResourceModuleName(ctx), recorded.resource) != 0 ||
           lstrcmpiW(installed.version, recorded.version) != 0;
}

}  // namespace

LPCWSTR UiSkipBlanks(LPCWSTR text) {
    if (text == nullptr) return nullptr;
    while (*text == u' ') ++text;
    return text;
}

BOOL UiWriteModelDatabaseAll(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    WCHAR database[MAX_PATH] = {};
    if (!DatabasePath(database)) return FALSE;
    const LONG models = ForEachNumberedModel(ctx, [&](LPCWSTR model) {
        if (ResourceModuleName(ctx)[0] == 0) return;
        ModuleEntry entry;
        ReadInstaller(ctx, model, entry);
        StoReadIniString(model, u"ResDll", u"", entry.resource, kValueChars, CfgGetModelDataPath(ctx));
        WriteEntry(database, model, entry);
    });
    return models > 0 ? TRUE : FALSE;
}

BOOL UiWriteModelDatabase(SettingsContext* ctx) {
    if (UiWriteModelDatabaseAll(ctx)) return TRUE;
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    WCHAR database[MAX_PATH] = {};
    WCHAR model[kModelNameChars];
    if (!DatabasePath(database) || !SingleModel(ctx, model)) return FALSE;
    if (ResourceModuleName(ctx)[0] != 0) {
        ModuleEntry entry;
        ReadInstaller(ctx, model, entry);
        sto::CopyCut(entry.resource, kValueChars, ResourceModuleName(ctx));
        WriteEntry(database, model, entry);
    }
    return TRUE;
}

BOOL UiCheckModelDatabaseAll(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    WCHAR database[MAX_PATH] = {};
    if (!DatabasePath(database)) return FALSE;
    bool differs = false;
    const LONG models = ForEachNumberedModel(ctx, [&](LPCWSTR model) {
        if (ResourceModuleName(ctx)[0] != 0 && EntryDiffers(ctx, database, model)) differs = true;
    });
    if (models == 0) return FALSE;
    if (differs) UiWriteModelDatabase(ctx);
    return TRUE;
}

BOOL UiUpdateModelDatabase(SettingsContext* ctx) {
    if (UiCheckModelDatabaseAll(ctx)) return TRUE;
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    WCHAR database[MAX_PATH] = {};
    WCHAR model[kModelNameChars];
    if (!DatabasePath(database) || !SingleModel(ctx, model)) return FALSE;
    if (ResourceModuleName(ctx)[0] != 0 && EntryDiffers(ctx, database, model)) UiWriteModelDatabase(ctx);
    return TRUE;
}

BOOL UiReadInstallerModule(WCHAR* loader, DWORD loaderSize, WCHAR* version, DWORD versionSize,
                           SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    WCHAR model[kModelNameChars];
    if (!SingleModel(ctx, model)) return FALSE;
    LPCWSTR installer = UiGetLoaderIniPath(ctx);
    if (loader != nullptr && loaderSize != 0) StoReadIniString(model, u"LoadDll32", u"", loader, loaderSize, installer);
    if (version != nullptr && versionSize != 0)
        StoReadIniString(model, u"Version32", u"", version, versionSize, installer);
    return TRUE;
}

BOOL UiReadModelDatabaseEntry(WCHAR* loader, DWORD loaderSize, WCHAR* resource, DWORD resourceSize,
                              WCHAR* version, DWORD versionSize, LPCWSTR databasePath, SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr || databasePath == nullptr) return FALSE;
    WCHAR model[kModelNameChars];
    if (!SingleModel(ctx, model)) return FALSE;
    if (loader != nullptr && loaderSize != 0) StoReadIniString(model, u"LoadDll", u"", loader, loaderSize, databasePath);
    if (resource != nullptr && resourceSize != 0)
        StoReadIniString(model, u"ResDll", u"", resource, resourceSize, databasePath);
    if (version != nullptr && versionSize != 0)
        StoReadIniString(model, u"Version", u"", version, versionSize, databasePath);
    return TRUE;
}
