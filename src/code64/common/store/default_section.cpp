// The default section of the per-printer settings INI.
#include "store/default_section.h"

#include "settings/cfg_alloc.h"
#include "settings/item_access.h"
#include "store/context_paths.h"
#include "store/ini_access.h"
#include "store/list_sections.h"
#include "store/settings_files.h"

namespace {

constexpr DWORD kNameChars = 261;

// Printer-data settings moved beside the items of the section.
struct Range {
    WORD first, last;
};
constexpr Range kRanges[] = {{Item::zdmServerLogCode, Item::zdmLockDstResolutionBoth},
                             {Item::wdmPrintPostTray1Name, Item::wdmMedia16NameCharSet}};

// "<printer name>.DefaultSection" into a buffer of kNameChars; false when it does not fit.
bool SectionName(SettingsContext* ctx, WCHAR* out) {
    // The suffix has 15 characters and the terminator needs one, so the longest printer name that
    // fits is 261 - 1 - 15 = 245 characters.
    LPCWSTR printer = CfgGetPrinterName(ctx);
    static constexpr WCHAR kSuffix[] = u".DefaultSection";
    size_t i = 0;
    for (; printer != nullptr && printer[i] != 0; ++i) {
        if (i + 1 >= kNameChars) return false;
        out[i] = printer[i];
    }
    for (size_t k = 0; kSuffix[k] != 0; ++k, ++i) {
        if (i + 1 >= kNameChars) return false;
        out[i] = kSuffix[k];
    }
    out[i] = 0;
    return true;
}

// Owns both blocks and releases them on every return path. It must not be copied, since the copy
// would release the same blocks again. Either allocation can fail, so ok() has to be tested before
// use.
struct Buffers {
    WCHAR* section = static_cast<WCHAR*>(CfgAlloc(kNameChars * sizeof(WCHAR)));
    WCHAR* value = static_cast<WCHAR*>(CfgAlloc(kNameChars * sizeof(WCHAR)));
    ~Buffers() {
        CfgFreeBuffer(section);
        CfgFreeBuffer(value);
    }
    bool ok() const { return section != nullptr && value != nullptr; }
};

}  // namespace

LONG CfgReadDefaultSection(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->devmode == nullptr) return 0;
    Buffers b;
    if (!b.ok() || !SectionName(ctx, b.section)) return 0;
    LPCWSTR key = CfgGetItemFieldName(ctx, Item::zdmMachineID);
    if (key == nullptr) return 0;
    // Probes one key before anything is transferred, so a missing section leaves the current
    // settings untouched.
    StoReadIniString(b.section, key, u"", b.value, kNameChars, CfgGetIniPath(ctx));
    if (b.value[0] == 0) return 0;
    {
        // The braces end the scope object before the ranges are moved; the range calls get the
        // section name as an argument instead.
        PrinterSectionScope scope(ctx, b.section);
        StoTransferFileItems(ctx->printer, CfgGetIniPath(ctx), SF_READ, ctx);
    }
    for (const Range& r : kRanges)
        StoTransferItemRange(CfgGetIniPath(ctx), SF_READ | SF_DEFAULTS, ctx, b.section, r.first, r.last);
    return 1;
}

LONG CfgWriteDefaultSection(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->devmode == nullptr) return 0;
    Buffers b;
    if (!b.ok() || !SectionName(ctx, b.section)) return 0;
    BOOL written;
    {
        PrinterSectionScope scope(ctx, b.section);
        written = StoTransferFileItems(ctx->printer, CfgGetIniPath(ctx), SF_WRITE, ctx);
    }
    // A failed part does not stop the loop: the remaining ranges are still written, and the
    // failure shows only in the result.
    for (const Range& r : kRanges)
        if (!StoTransferItemRange(CfgGetIniPath(ctx), SF_WRITE | SF_DEFAULTS, ctx, b.section, r.first, r.last))
            written = FALSE;
    return written ? 1 : 0;
}
