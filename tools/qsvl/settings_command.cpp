// qsvl settings NAME: every setting of the printer's device mode as name=value, read
// through a full settings context (the printer's stored device mode or the model's
// defaults, with the stored settings loaded).
#include <platform/windows.h>

#include <cstdio>
#include <string>

#include "commands.h"
#include "context.h"
#include "host.h"
#include "item_access.h"
#include "name_tables.h"
#include "text.h"

namespace {

std::string NameOf(const ItemDescriptor& d) {
    if (d.side && d.side->fieldName) return ToUtf8(d.side->fieldName);
    return "item" + std::to_string(d.id);
}

std::string ValueOf(const SettingsContext* ctx, const ItemDescriptor& d) {
    const DWORD kind = ItemKind(d.typeWord);
    if (kind == 7 || kind == 8 || kind == 10 || kind == 11) {
        WCHAR text[1100] = {};
        if (ItemSize(d.typeWord) < 1024) CfgGetItemString(ctx, &d, text);
        return "\"" + ToUtf8(text) + "\"";
    }
    const ULONG_PTR raw = CfgReadItemRaw(ctx, &d);
    if (kind == 1 || kind == 2) return std::to_string(static_cast<LONG>(static_cast<DWORD>(raw)));
    if (kind >= 7 && kind <= 15) return "(block)";
    return std::to_string(static_cast<DWORD>(raw));
}

}  // namespace

int RunSettings(const Args& args) {
    if (args.size() != 1) {
        std::fputs("usage: qsvl settings NAME\n", stderr);
        return 2;
    }
    std::u16string name = FromUtf8(args[0]);
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) {
        std::fprintf(stderr, "qsvl settings: no printer named '%s'\n", args[0].c_str());
        return 1;
    }
    StoInitLocks();
    SettingsContext* ctx = CfgCreateContextEx(printer, printer, nullptr, 0, 0, 0, nullptr);
    int status = 0;
    if (ctx == nullptr || ctx->devmode == nullptr) {
        std::fprintf(stderr, "qsvl settings: '%s': its model cannot be had (model file missing or unreadable)\n",
                     args[0].c_str());
        status = 1;
    } else {
        for (int i = 0; i < ctx->itemTable->count; ++i) {
            const ItemDescriptor& d = ctx->itemTable->rows[i];
            if (d.id > 722 || ItemSection(d.typeWord) != 1) continue;
            std::printf("%s=%s\n", NameOf(d).c_str(), ValueOf(ctx, d).c_str());
        }
    }
    if (ctx) CfgReleaseContext(ctx, 5);
    StoTermLocks();
    ClosePrinter(printer);
    return status;
}
