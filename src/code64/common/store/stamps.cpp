// Stamps.
#include "store/stamps.h"

#include "model/judge_eval.h"
#include "model/validity.h"
#include "qsvl/model.h"
#include "qsvl/model_image.h"
#include "qsvl/settings.h"
#include "settings/change_flags.h"
#include "settings/code_tables.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include <initializer_list>

#include "store/context_paths.h"
#include "store/host.h"
#include "store/ini_access.h"
#include "store/list_sections.h"
#include "store/module_data.h"
#include "store/presets.h"
#include "store/settings_files.h"

namespace {

// "StampCount" lives in the section named by the language code of the per-printer
// settings INI.
LPCWSTR StampCountSection(SettingsContext* ctx) {
    LPCWSTR code = CfgGetLanguageCode(ctx);
    return (code != nullptr && code[0] != 0) ? code : u"us";
}

// A stamp's choice the printer's model does not offer (the stamp list is shared by the driver's
// models: a stamp stored in red on the copier is in the list of a printer that prints black
// only) takes the setting's default, so that neither the dialog nor the job carries a choice
// the printer cannot print.
void KeepOfferedChoice(SettingsContext* ctx, WORD id) {
    ItemDescriptor* d = CfgFindItem(ctx, id);
    if (d == nullptr || d->nameKey == 0) return;
    const ModelNode* node = MdlFindNodeByKey(d->nameKey, ctx);
    if (node == nullptr || (MdlNodeTypeWord(node) & kTypeKindMask) != kTypePickOne) return;
    const auto value = static_cast<DWORD>(CfgReadItemDecoded(ctx, d));
    for (const BYTE* entry = MdlNodeValueData(node); entry != nullptr; entry = CfgGetNextListValue(node, entry)) {
        const WORD code = MdlValueCode(entry);
        if (code == 0) break;
        if (code == value) return;
    }
    CfgSetItemDefault(ctx, d);
}

}  // namespace

void StoFormatListSection(WCHAR* out, LPCWSTR prefix, LONG n, SettingsContext* ctx) {
    if (out == nullptr) return;
    WCHAR digits[16];
    StoFormatDecimal(digits, n);
    size_t i = 0;
    for (LPCWSTR part : {prefix, static_cast<LPCWSTR>(digits), StampCountSection(ctx)})
        for (size_t k = 0; part != nullptr && part[k] != 0 && i + 1 < 48; ++k) out[i++] = part[k];
    out[i] = 0;
}

LONG StoReadStampCount(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return 0;
    return static_cast<INT>(StoReadIniInt(StampCountSection(ctx), u"StampCount", 0, CfgGetIniPath(ctx)));
}

BOOL StoWriteStampCount(SettingsContext* ctx, LONG n) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    WCHAR text[16];
    StoFormatDecimal(text, n);
    return StoWriteIniString(StampCountSection(ctx), u"StampCount", text, CfgGetIniPath(ctx));
}

void StoFormatStampSection(WCHAR* out, LONG n, SettingsContext* ctx) { StoFormatListSection(out, u"Stamp", n, ctx); }

BOOL StoLoadStamp(SettingsContext* ctx, LONG n) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    WCHAR section[48];
    StoFormatStampSection(section, n, ctx);
    // A stamp without a section (past the list, or never stored) loads nothing.
    WCHAR version[16] = {};
    StoReadIniString(section, u"VstVersion", u"", version, 16, CfgGetIniPath(ctx));
    BOOL loaded = FALSE;
    if (version[0] != 0) {
        PrinterSectionScope scope(ctx, section);
        StoLoadSettingsFile(ctx->printer, CfgGetIniPath(ctx), SF_STAMP, ctx);
        loaded = CfgGetLastError(ctx) == kSfErrorNone ? TRUE : FALSE;
    }
    if (loaded) {
        StoCheckLoadedClass(ctx, 6);
        KeepOfferedChoice(ctx, Item::wdmWmColor);
    }
    CfgSetItemEncoded(ctx, Item::zdmWmID, static_cast<ULONG_PTR>(n));
    return loaded;
}

BOOL StoSaveStamp(SettingsContext* ctx, LONG n) {
    if (ctx == nullptr || ctx->work == nullptr || n < 0) return FALSE;
    WCHAR section[48];
    StoFormatStampSection(section, n, ctx);
    BOOL stored;
    StoAcquireSetupMutex(ctx);
    CfgSetItemEncoded(ctx, Item::zdmWmID, static_cast<ULONG_PTR>(n));
    {
        PrinterSectionScope scope(ctx, section);
        stored = StoSaveSettingsFile(ctx->printer, CfgGetIniPath(ctx), SF_STAMP, ctx);
    }
    // The count names the stamp only once its section is written.
    if (stored && n != kStampNotCounted && n >= StoReadStampCount(ctx) && !StoWriteStampCount(ctx, n + 1))
        stored = FALSE;
    StoReleaseSetupMutex(ctx);
    StoCachePresetSlot(ctx, nullptr, 3);
    return stored;
}

void StoReloadCurrentStamp(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->devmode == nullptr) return;
    if (CfgGetItemDecoded(ctx, Item::zdmFuncSelectWaterMark) == 0) return;
    const DWORD kind = static_cast<DWORD>(CfgGetItemDecoded(ctx, Item::zdmWmKind));
    if (!CfgIsValueInItemDomain(Item::zdmWmKind, kind)) return;
    StoLoadStamp(ctx, static_cast<LONG>(CfgGetItemDecoded(ctx, Item::zdmWmID)));
}
