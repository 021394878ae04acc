// Custom-size slot sections.
#include "store/free_sizes.h"

#include "settings/change_flags.h"
#include "settings/custom_sizes.h"
#include "store/context_paths.h"
#include "store/ini_access.h"
#include "store/list_sections.h"
#include "store/settings_files.h"

namespace {

// Both load modes run the same steps and differ only in the flag, SF_FREESIZE or SF_FREESIZE2; a
// save uses SF_FREESIZE. An unknown mode answers FALSE.
BOOL SectionIo(SettingsContext* ctx, LONG slot, DWORD mode) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    WCHAR section[48];
    StoFormatFreeSizeSection(section, slot, ctx);
    // Declared after section, so the scope ends before the buffer it was given goes away.
    PrinterSectionScope scope(ctx, section);
    LPCWSTR path = CfgGetIniPath(ctx);
    switch (mode) {
    case kFreeSizeLoad:
    case kFreeSizeLoad2: {
        // A slot never stored has no section and loads nothing.
        WCHAR version[16] = {};
        StoReadIniString(section, u"VstVersion", u"", version, 16, path);
        if (version[0] == 0) return FALSE;
        StoLoadSettingsFile(ctx->printer, path, mode == kFreeSizeLoad ? SF_FREESIZE : SF_FREESIZE2, ctx);
        // The outcome of a load is taken from the context's last error.
        return CfgGetLastError(ctx) == kSfErrorNone ? TRUE : FALSE;
    }
    case kFreeSizeSave:
        return StoSaveSettingsFile(ctx->printer, path, SF_FREESIZE, ctx);
    default:
        return FALSE;
    }
}

}  // namespace

void StoFormatFreeSizeSection(WCHAR* out, LONG n, SettingsContext* ctx) {
    StoFormatListSection(out, u"FreeSize", n, ctx);
}

// SectionIo is local to this file, so code elsewhere reaches it through this pointer.
void StoRegisterFreeSizeSections() { StoSetFreeSizeSectionIo(&SectionIo); }
