// qsvl settings NAME [name=value ...]: every setting of the printer's device mode as
// name=value, read through a full settings context (the printer's stored device mode or
// the model's defaults, with the stored settings loaded). With assignments the settings
// are changed the way an application's device mode changes them: the values are written
// into a copy of the device mode, which is merged into the printer's context (checks,
// repairs); what was refused or repaired is reported, and the result is stored as the
// printer's device mode and settings.
#include <platform/windows.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include <cstdlib>
#include <vector>

#include "commands.h"
#include "qsvl/context.h"
#include "qsvl/context_holder.h"
#include "qsvl/model.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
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

ItemDescriptor* FindSetting(SettingsContext* ctx, const std::string& name) {
    if (ItemDescriptor* d = CfgFindItemByFieldName(ctx, FromUtf8(name).c_str())) return d;
    if (const ValueNameRow* row = CfgFindValueNameByName(name.c_str()))
        if (row->settingId != 0) return CfgFindItem(ctx, static_cast<WORD>(row->settingId));
    return nullptr;
}

bool IsWideText(const ItemDescriptor* d) {
    const DWORD kind = ItemKind(d->typeWord);
    return kind == 8 || kind == 11;
}

bool IsText(const ItemDescriptor* d) {
    const DWORD kind = ItemKind(d->typeWord);
    return kind == 7 || kind == 8 || kind == 10 || kind == 11;
}

// Writes one assignment into the scratch context; false with a reason when it cannot.
bool Assign(SettingsContext* scratch, ItemDescriptor* d, const std::string& value, std::string* why) {
    if (IsText(d)) {
        // A text longer than the field is refused, never cut.
        const std::u16string text = FromUtf8(value);
        size_t length = 0;
        size_t most = 0;
        if (!CfgItemTextFits(d->typeWord, text.c_str(), &length, &most)) {
            *why = "is " + std::to_string(length) + (IsWideText(d) ? " characters" : " bytes") + " long, more than the " +
                   std::to_string(most) + " the setting holds";
            return false;
        }
        CfgSetItemString(scratch, d, text.c_str());
        return true;
    }
    const DWORD kind = ItemKind(d->typeWord);
    if (kind >= 7 && kind <= 15) {
        *why = "is not a number or text setting";
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(value.c_str(), &end, 0);
    if (!value.empty() && *end == 0) {
        // A number that the field cannot hold is refused, never wrapped.
        long long low = 0;
        long long high = 0;
        if (!CfgItemValueFits(d->typeWord, number, &low, &high) || errno == ERANGE) {
            *why = "is out of range: the setting holds " + std::to_string(low) + " to " + std::to_string(high);
            return false;
        }
        CfgWriteItemRaw(scratch, d, static_cast<ULONG_PTR>(static_cast<DWORD>(number)));
        return true;
    }
    // A symbolic value: the symbol's model value, encoded through the setting's map.
    if (const SymbolRow* symbol = CfgFindSymbolByName(value.c_str())) {
        CfgWriteItemEncoded(scratch, d, symbol->modelValue);
        return true;
    }
    *why = "is neither a number nor a value name";
    return false;
}

int ChangeSettings(HANDLE printer, SettingsContext* ctx, const Args& assignments) {
    // The application's copy of the device mode, changed through a context of its own.
    SettingsContextHolder held(CfgCreateContextEx(printer, printer, nullptr, 0, 0, 0, nullptr), kReleaseDestroy);
    SettingsContext* scratch = held.get();
    if (scratch == nullptr || scratch->devmode == nullptr) {
        std::fputs("qsvl settings: cannot build a device mode to change\n", stderr);
        return 1;
    }
    struct Change {
        ItemDescriptor* d;
        std::string name, value, wanted;
    };
    std::vector<Change> changes;
    int status = 0;
    for (const std::string& a : assignments) {
        const size_t eq = a.find('=');
        std::string why;
        ItemDescriptor* d = eq == std::string::npos ? nullptr : FindSetting(scratch, a.substr(0, eq));
        if (d == nullptr) {
            std::fprintf(stderr, "qsvl settings: '%s' names no setting\n", a.substr(0, eq).c_str());
            status = 1;
            continue;
        }
        if (d->id > 722 || ItemSection(d->typeWord) != 1) {
            std::fprintf(stderr, "qsvl settings: '%s' is not a setting of the device mode\n", a.substr(0, eq).c_str());
            status = 1;
            continue;
        }
        if (!Assign(scratch, d, a.substr(eq + 1), &why)) {
            std::fprintf(stderr, "qsvl settings: %s: '%s' %s\n", a.substr(0, eq).c_str(), a.substr(eq + 1).c_str(), why.c_str());
            status = 1;
            continue;
        }
        changes.push_back({CfgFindItem(ctx, d->id), NameOf(*d), a.substr(eq + 1), ValueOf(scratch, *d)});
    }
    if (status != 0) return status;
    CfgApplyDevmodeBounded(ctx, scratch->devmode, kDevmodeSize, kApplyMerge);
    held.reset();
    for (const Change& c : changes) {
        const std::string now = ValueOf(ctx, *c.d);
        if (now != c.wanted) std::printf("%s=%s was refused or repaired: now %s\n", c.name.c_str(), c.value.c_str(), now.c_str());
    }
    // The printer's device mode and its stored settings.
    std::vector<BYTE> info(sizeof(PRINTER_INFO_2W));
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    info.resize(needed ? needed : sizeof(PRINTER_INFO_2W));
    if (!GetPrinterW(printer, 2, info.data(), static_cast<DWORD>(info.size()), &needed)) {
        std::fputs("qsvl settings: cannot read the printer's information\n", stderr);
        return 1;
    }
    auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
    p2->pDevMode = reinterpret_cast<DEVMODEW*>(ctx->devmode);
    if (!SetPrinterW(printer, 2, info.data(), 0)) {
        std::fputs("qsvl settings: the printer's device mode could not be stored\n", stderr);
        return 1;
    }
    if (!StoSaveAllItems(printer, ctx) || !StoSaveItems(printer, ctx, 2, 0)) {
        std::fputs("qsvl settings: the settings could not be stored\n", stderr);
        return 1;
    }
    return 0;
}

// The derived finishing values and the paper geometry, in dots and in millimetres.
void PrintDerived(SettingsContext* ctx) {
    for (WORD id = 723; id <= 914; ++id) {
        const ItemDescriptor* d = CfgFindItem(ctx, id);
        if (d == nullptr) continue;
        std::printf("%s=%ld\n", NameOf(*d).c_str(), static_cast<long>(MdlGetDerivedValue(ctx, id)));
    }
    const LONG xdpi = static_cast<SHORT>(CfgGetItemValue(ctx, Item::zdmDstResolutionW));
    const LONG ydpi = static_cast<SHORT>(CfgGetItemValue(ctx, Item::zdmDstResolutionH));
    auto mm = [](LONG dots, LONG dpi) { return dpi > 0 ? static_cast<double>(dots) * 25.4 / dpi : 0.0; };
    struct Area {
        const char* what;
        WORD length, width, printLength, printWidth, x, y;
    };
    const Area areas[] = {{"source", 40, 41, 42, 43, 44, 45}, {"output", 47, 48, 49, 50, 51, 52}};
    std::printf("# paper geometry at %ldx%ld dpi\n", static_cast<long>(xdpi), static_cast<long>(ydpi));
    for (const Area& a : areas) {
        const LONG w = static_cast<LONG>(CfgGetItemValue(ctx, a.width)), l = static_cast<LONG>(CfgGetItemValue(ctx, a.length));
        const LONG pw = static_cast<LONG>(CfgGetItemValue(ctx, a.printWidth)), pl = static_cast<LONG>(CfgGetItemValue(ctx, a.printLength));
        const LONG x = static_cast<LONG>(CfgGetItemValue(ctx, a.x)), y = static_cast<LONG>(CfgGetItemValue(ctx, a.y));
        std::printf("%s paper: %ld x %ld dots (%.1f x %.1f mm); printable %ld x %ld dots (%.1f x %.1f mm) at %ld,%ld\n", a.what,
                    static_cast<long>(w), static_cast<long>(l), mm(w, xdpi), mm(l, ydpi), static_cast<long>(pw),
                    static_cast<long>(pl), mm(pw, xdpi), mm(pl, ydpi), static_cast<long>(x), static_cast<long>(y));
    }
}

}  // namespace

int RunSettings(const Args& args) {
    if (args.empty()) return kBadUsage;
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
    } else if (args.size() == 2 && args[1] == "--derived") {
        PrintDerived(ctx);
    } else if (args.size() > 1) {
        status = ChangeSettings(printer, ctx, Args(args.begin() + 1, args.end()));
    } else {
        for (int i = 0; i < ctx->itemTable->count; ++i) {
            const ItemDescriptor& d = ctx->itemTable->rows[i];
            if (d.id > 722 || ItemSection(d.typeWord) != 1) continue;
            std::printf("%s=%s\n", NameOf(d).c_str(), ValueOf(ctx, d).c_str());
        }
    }
    if (ctx) CfgReleaseContext(ctx, kReleaseDestroy);
    StoTermLocks();
    ClosePrinter(printer);
    return status;
}
