/*
 * Copies a context's device mode and blanks the secret texts in the copy. The copying function
 * walks the item table and asks the predicate about each row. For a match it turns the setting's
 * address in the context into an offset and zeroes the same range of the copy.
 */
#include "store/job_secrets.h"

#include <cstring>

#include "qsvl/settings.h"
#include "settings/item_access.h"
#include "store/settings_files.h"

bool StoIsJobSecret(const SettingsContext* ctx, const ItemDescriptor* d) {
    if (ctx == nullptr || d == nullptr || !StoIsSecretItem(d->id)) return false;
    const DWORD kind = ItemKind(d->typeWord);
    const bool text = kind == 7 || kind == 8 || kind == 10 || kind == 11;
    return text && ItemSection(d->typeWord) == 1 && CfgGetItemAddress(ctx, d) != nullptr;
}

std::vector<BYTE> StoDevmodeWithoutJobSecrets(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return {};
    std::vector<BYTE> out(ctx->devmode, ctx->devmode + kDevmodeSize);
    if (ctx->itemTable == nullptr) return out;
    for (SHORT row = 0; row < ctx->itemTable->count; ++row) {
        const ItemDescriptor* d = &ctx->itemTable->rows[row];
        if (!StoIsJobSecret(ctx, d)) continue;
        // The setting's place in the copy: the same offset as in the context's device mode.
        const BYTE* at = CfgGetItemAddress(ctx, d);
        if (at < ctx->devmode || at >= ctx->devmode + kDevmodeSize) continue;
        const size_t offset = static_cast<size_t>(at - ctx->devmode);
        // The length is cut at the end of the copy, so a setting that starts near the end cannot
        // make the memset run past it.
        const size_t bytes = std::min<size_t>(ItemSize(d->typeWord), kDevmodeSize - offset);
        std::memset(out.data() + offset, 0, bytes);
    }
    return out;
}
