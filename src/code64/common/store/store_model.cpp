/*
 * Finds a model variant by exact name and gives the language texts, with fallbacks: the shared
 * g_modelRecord when the context has no record, and CfgCacheLanguageCode when the WorkRecord's
 * code is still empty.
 */
#include "store/store_model.h"

#include <string_view>

#include "settings/language.h"
#include "store/context_paths.h"

const ModelVariant* StoFindModelVariant(const SettingsContext* ctx, LPCWSTR name) {
    if (name == nullptr) return nullptr;
    const ModelRecord* record = (ctx && ctx->modelRecord) ? ctx->modelRecord : &g_modelRecord;
    const ModelVariantList* list = record->modelVariants;
    if (list == nullptr || list->entries == nullptr) return nullptr;
    for (WORD i = 0; i < list->count; ++i) {
        const ModelVariant& v = list->entries[i];
        // Unnamed entries are skipped first, since a string view cannot be built from null.
        if (v.name != nullptr && std::u16string_view(v.name) == std::u16string_view(name)) return &v;
    }
    return nullptr;
}

LPCWSTR StoGetLangSection(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return nullptr;
    if (ctx->work->languageCode[0] != 0) return ctx->work->languageCode;
    return CfgCacheLanguageCode(ctx);
}

LPCWSTR StoGetLangCode(const SettingsContext* ctx) { return CfgGetLanguageCode(ctx); }
