// qsvl presets NAME [--apply N | --quality N | --add FILE TITLE [COMMENT] | --remove N]: the
// printer's presets, quality sets, stamps and custom paper sizes as its settings INI lists
// them; with --apply or --quality the preset or quality set n is loaded into the printer's
// settings, which are then stored as the printer's device mode and settings; --add enters
// a settings file (a Windows path inside the machine root, or a host path of a file inside
// it) into the preset list, --remove takes entry n out.
#include <platform/control.h>
#include <platform/windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "model_image_io.h"
#include "printer_lock.h"
#include "qsvl/context.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "text.h"

namespace {

std::string IniText(SettingsContext* ctx, LPCWSTR section, const std::u16string& key) {
    WCHAR buffer[600] = {};
    GetPrivateProfileStringW(section, key.c_str(), u"", buffer, 600, CfgGetIniPath(ctx));
    return ToUtf8(buffer);
}

std::string PresetKey(LONG n, LONG part) {
    WCHAR key[32];
    StoFormatPresetKey(key, n, part);
    return ToUtf8(key);
}

std::string QualityKey(LONG n) {
    WCHAR key[32];
    StoFormatQualityKey(key, n);
    return ToUtf8(key);
}

bool ControlCharacterIn(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

// Why a title or comment cannot go into the preset list as it is: a character the 8-bit INI
// text cannot hold, or more characters than a key line of the list keeps. Empty when it can.
std::string TitleProblem(const std::u16string& text, const std::string& what) {
    constexpr size_t kMostTitleChars = 599;
    if (std::string why = TextOutsideCodePage(text, "the " + what); !why.empty()) return why;
    if (text.size() > kMostTitleChars)
        return "the " + what + " has " + std::to_string(text.size()) + " characters, more than the " +
               std::to_string(kMostTitleChars) + " the list holds";
    return {};
}

// Sizes are kept in 1/1200 inch; shown in millimetres.
double Millimetres(LONG master) { return static_cast<double>(master) * 25.4 / 1200.0; }

void List(SettingsContext* ctx) {
    LPCWSTR section = CfgGetPrinterName(ctx);
    const LONG presets = StoReadPresetCount(ctx);
    std::printf("# presets (%ld)\n", static_cast<long>(presets));
    for (LONG n = 0; n < presets && n < kPresetSlots; ++n) {
        const std::string key = PresetKey(n, 0);
        std::printf("%ld\t%s\t%s\t%s%s\n", static_cast<long>(n), IniText(ctx, section, FromUtf8(PresetKey(n, 1))).c_str(),
                    IniText(ctx, section, FromUtf8(key)).c_str(),
                    IniText(ctx, section, FromUtf8(PresetKey(n, 2))).c_str(),
                    StoIsBuiltInPreset(ctx, n) ? "\t(built in)" : "");
    }
    const LONG quality = StoReadQualityCount(ctx);
    std::printf("# quality sets (%ld)\n", static_cast<long>(quality));
    for (LONG n = 0; n < quality && n < 256; ++n) {
        const std::string key = QualityKey(n);
        std::printf("%ld\t%s\t%s\n", static_cast<long>(n), IniText(ctx, section, FromUtf8(key + "Name")).c_str(),
                    IniText(ctx, section, FromUtf8(key)).c_str());
    }
    const LONG stamps = StoReadStampCount(ctx);
    std::printf("# stamps (%ld)\n", static_cast<long>(stamps));
    for (LONG n = 0; n < stamps && n < 256; ++n) {
        WCHAR name[48];
        StoFormatStampSection(name, n, ctx);
        const bool stored = !IniText(ctx, name, u"VstVersion").empty();
        std::printf("%ld\t[%s]%s\n", static_cast<long>(n), ToUtf8(name).c_str(), stored ? "" : "\t(no section)");
    }
    StoLoadAllFreeSizes(ctx);
    std::printf("# custom paper sizes\n");
    for (LONG n = 0; n < 10; ++n) {
        const FreeSizeRow* row = StoGetFreeSizeRow(ctx, n);
        if (row == nullptr || (row->width == 0 && row->length == 0 && row->name[0] == 0)) continue;
        std::printf("%ld\t%s\t%.1f x %.1f mm\ttray %d\torientation %d\n", static_cast<long>(n), row->name,
                    Millimetres(row->width), Millimetres(row->length), row->tray, row->orientation);
    }
}

// Loads entry n of a list; false with the reason printed.
bool Apply(HANDLE printer, SettingsContext* ctx, const std::string& printerName, const std::string& what, LONG n) {
    LPCWSTR section = CfgGetPrinterName(ctx);
    const bool preset = what == "--apply";
    const LONG count = preset ? StoReadPresetCount(ctx) : StoReadQualityCount(ctx);
    const std::string key = preset ? PresetKey(n, 0) : QualityKey(n);
    const std::string ini = ToUtf8(CfgGetIniPath(ctx));
    if (n < 0 || n >= count || (preset && n >= kPresetSlots)) {
        std::fprintf(stderr, "qsvl presets: '%s': %s: key %s: no such entry (the list holds %ld)\n", printerName.c_str(),
                     ini.c_str(), key.c_str(), static_cast<long>(count));
        return false;
    }
    const std::string file = IniText(ctx, section, FromUtf8(key));
    const auto host = file.empty() ? std::nullopt : PlatHostPath(FromUtf8(file));
    // Asked before the load, which makes a missing file as an empty one.
    const bool exists = !file.empty() && GetFileAttributesW(FromUtf8(file).c_str()) != INVALID_FILE_ATTRIBUTES;
    const BOOL loaded = preset ? StoLoadPresetByIndex(ctx, n) : StoLoadQualityEntry(ctx, n);
    if (!loaded) {
        // Why the file could not be read, in the words of `qsvl settings --load`.
        const std::string why = host ? SettingsFileUnreadable(*host, file) : std::string();
        std::fprintf(stderr, "qsvl presets: '%s': %s: key %s: '%s' %s%s%s\n", printerName.c_str(), ini.c_str(),
                     key.c_str(), file.c_str(),
                     file.empty() ? "is empty" : exists ? "could not be read as a settings file" : "does not exist",
                     why.empty() ? "" : ": ", why.c_str());
        return false;
    }
    // A preset cut short is refused whole, as a load of a cut settings file is: nothing of it
    // is applied.
    if (preset) {
        if (const std::string fault = PresetFileFault(printer, ctx, FromUtf8(file).c_str(), file, false); !fault.empty()) {
            std::fprintf(stderr, "qsvl presets: '%s': %s: key %s: %s; nothing was applied\n", printerName.c_str(),
                         ini.c_str(), key.c_str(), fault.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int RunPresets(const Args& args) {
    if (args.empty()) return kBadUsage;
    const bool add = args.size() >= 4 && args.size() <= 5 && args[1] == "--add";
    if (!add && args.size() != 1 && args.size() != 3) return kBadUsage;
    LONG n = 0;
    if (args.size() == 3) {
        if (args[1] != "--apply" && args[1] != "--quality" && args[1] != "--remove") return kBadUsage;
        char* end = nullptr;
        errno = 0;
        const long long number = std::strtoll(args[2].c_str(), &end, 10);
        if (args[2].empty() || *end != 0) return kBadUsage;
        // A number a list index cannot hold is refused as it is, never cut to its low bits.
        if (errno == ERANGE || number < -2147483647LL - 1 || number > 2147483647LL) {
            std::fprintf(stderr, "qsvl presets: '%s': %s '%s' is out of range: a list number is 0 to 2147483647\n",
                         args[0].c_str(), args[1].c_str(), Clipped(args[2]).c_str());
            return 1;
        }
        n = static_cast<LONG>(number);
    }
    // Applying, adding or removing reads the stored settings and lists and writes them back:
    // the printer's change lock spans both.
    std::optional<PrinterChangeLock> lock;
    if (args.size() > 1 && !lock.emplace(args[0]).Held()) {
        std::fprintf(stderr, "qsvl presets: '%s': the printer's change lock cannot be had\n", args[0].c_str());
        return 1;
    }
    std::u16string name = FromUtf8(args[0]);
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) {
        std::fprintf(stderr, "qsvl presets: %s\n", PrinterOpenFailure(args[0]).c_str());
        return 1;
    }
    StoInitLocks();
    SettingsContext* ctx = CfgCreateContextEx(printer, printer, nullptr, 0, 0, 0, nullptr);
    int status = 0;
    if (ctx == nullptr || ctx->devmode == nullptr) {
        std::fprintf(stderr, "qsvl presets: '%s': its model cannot be had (model file missing or unreadable)\n",
                     args[0].c_str());
        status = 1;
    } else if (args.size() == 1) {
        List(ctx);
    } else if (add) {
        const std::u16string file = FromUtf8(args[2]);
        const std::u16string title = FromUtf8(args[3]);
        const std::string comment8 = args.size() == 5 ? args[4] : std::string();
        const std::u16string comment = FromUtf8(comment8);
        const LONG at = StoReadPresetCount(ctx);
        // The list holds Windows paths: a host path is taken as the file of the machine root
        // it is, and refused outside the root.
        const SettingsFilePath named = ResolveSettingsFile(args[2]);
        const std::string& place = named.windows;
        std::string why = TitleProblem(title, "title '" + Clipped(args[3]) + "'");
        if (why.empty()) why = TitleProblem(comment, "comment '" + Clipped(comment8) + "'");
        if (!named.problem.empty() || place.empty()) {
            std::fprintf(stderr, "qsvl presets: '%s': %s\n", args[0].c_str(),
                         !named.problem.empty() ? named.problem.c_str()
                                                : ("'" + args[2] + "' is not a file of the machine root (" +
                                                   PlatGetMachineRoot() + "): the list names files of the root")
                                                      .c_str());
            status = 1;
        } else if (!why.empty()) {
            // Kept as 8-bit text of at most 599 characters a line: a title that would come back as
            // question marks, or cut, is refused.
            std::fprintf(stderr, "qsvl presets: '%s': %s; nothing was added\n", args[0].c_str(), why.c_str());
            status = 1;
        } else if (at >= kPresetSlots) {
            std::fprintf(stderr, "qsvl presets: '%s': %s: the list already holds %ld presets\n", args[0].c_str(),
                         ToUtf8(CfgGetIniPath(ctx)).c_str(), static_cast<long>(at));
            status = 1;
        } else if (const char* part = ControlCharacterIn(args[3]) ? "title" : ControlCharacterIn(comment8) ? "comment" : nullptr) {
            // A line break would start a key line of its own in the list: refused before
            // anything is written.
            std::fprintf(stderr, "qsvl presets: '%s': the %s '%s' holds a control character; nothing was added\n",
                         args[0].c_str(), part, Clipped(part[0] == 't' ? args[3] : comment8).c_str());
            status = 1;
        } else if (const std::string fault = PresetFileFault(printer, ctx, FromUtf8(place).c_str(), place, true); !fault.empty()) {
            // The file is read now, as an --apply would read it, not first at --apply.
            std::fprintf(stderr, "qsvl presets: '%s': %s; nothing was added\n", args[0].c_str(), fault.c_str());
            status = 1;
        } else if (!CfgAppendPresetEntry(ctx, FromUtf8(place).c_str(), title.c_str(), comment.c_str())) {
            std::fprintf(stderr, "qsvl presets: '%s': %s: key %s could not be written: %s; the list is as it was\n",
                         args[0].c_str(), ToUtf8(CfgGetIniPath(ctx)).c_str(), PresetKey(at, 0).c_str(),
                         ErrorText(GetLastError()).c_str());
            status = 1;
        } else {
            std::printf("added preset %ld to '%s'\n", static_cast<long>(at), args[0].c_str());
        }
    } else if (args[1] == "--remove") {
        if (StoIsBuiltInPreset(ctx, n) && n >= 0 && n < StoReadPresetCount(ctx)) {
            std::fprintf(stderr, "qsvl presets: '%s': %s: key %s: a built-in preset cannot be removed\n",
                         args[0].c_str(), ToUtf8(CfgGetIniPath(ctx)).c_str(), PresetKey(n, 0).c_str());
            status = 1;
        } else if (!StoRemovePresetEntry(ctx, n)) {
            std::fprintf(stderr, "qsvl presets: '%s': %s: key %s: no such entry or the list could not be written\n",
                         args[0].c_str(), ToUtf8(CfgGetIniPath(ctx)).c_str(), PresetKey(n, 0).c_str());
            status = 1;
        } else {
            std::printf("removed preset %ld from '%s'\n", static_cast<long>(n), args[0].c_str());
        }
    } else {
        // As `qsvl settings` stores a change: all of it or nothing, the job's secrets kept out
        // of the printer's defaults.
        WholeSettingsStore store(ctx);
        if (!Apply(printer, ctx, args[0], args[1], n)) {
            status = 1;
        } else if (store.Store(printer, ("qsvl presets: '" + args[0] + "'").c_str()) != 0) {
            status = 1;
        } else {
            std::printf("%s %ld applied to '%s'\n", args[1] == "--apply" ? "preset" : "quality set", static_cast<long>(n),
                        args[0].c_str());
        }
    }
    if (ctx) CfgReleaseContext(ctx, kReleaseDestroy);
    StoTermLocks();
    ClosePrinter(printer);
    return status;
}
