// qsvl caps NAME: what the printer can do, as the device-capability queries and outside
// programs see it: bins, papers with their names and sizes, output sizes, media types,
// resolutions, the copy, zoom and margin ranges, the paper extents, and the values each
// PJL job variable offers under the installed options.
#include <platform/windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "qsvl/capabilities.h"
#include "qsvl/context.h"
#include "qsvl/context_holder.h"
#include "qsvl/pjl_options.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "text.h"

namespace {

// Prints section after section from one settings context made for the opened printer. Most lists
// are asked for twice, first with a null buffer for the count and then with a buffer of that size,
// so nothing may change the context between the two calls. Parallel lists such as ids, names and
// sizes are joined by position and used together only when their counts agree. Names come in one
// flat buffer with 64 characters per entry, so the name at index 2 starts at 128.
constexpr LONG kNameStride = 64;

void PrintIdList(SettingsContext* ctx, const char* title, WORD item) {
    const LONG n = CfgListItemValueIds(ctx, nullptr, item);
    std::printf("%s:", title);
    // Besides printing "none", this keeps a negative count from turning into a huge vector size in
    // the cast below.
    if (n <= 0) {
        std::printf(" none\n");
        return;
    }
    std::vector<WORD> ids(static_cast<size_t>(n));
    CfgListItemValueIds(ctx, ids.data(), item);
    for (WORD id : ids) std::printf(" %u", id);
    std::printf("\n");
}

void PrintBins(SettingsContext* ctx) {
    const LONG n = CfgListBinIds(ctx, nullptr);
    if (n <= 0) {
        std::printf("bins: none\n");
        return;
    }
    std::vector<WORD> ids(static_cast<size_t>(n));
    CfgListBinIds(ctx, ids.data());
    // Zero filled, so an entry the call leaves untouched reads as an empty name and the id is
    // printed alone.
    std::vector<WCHAR> buffer(static_cast<size_t>(n * kNameStride), 0);
    const LONG named = CfgListBinNames(ctx, buffer.data(), kNameStride);
    std::printf("bins:\n");
    for (LONG i = 0; i < n; ++i) {
        // With another number of names than ids, position no longer tells which name belongs to
        // which bin, so none is shown.
        const std::string name = named == n ? ToUtf8(buffer.data() + static_cast<size_t>(i * kNameStride)) : "";
        std::printf("  %u%s\n", ids[static_cast<size_t>(i)], name.empty() ? "" : (" \"" + name + "\"").c_str());
    }
}

void PrintPapers(SettingsContext* ctx) {
    const LONG n = CfgListItemValueIds(ctx, nullptr, Item::dmPaperSize);
    const LONG sized = CfgListPaperDimensions(ctx, nullptr);
    // A paper is printed with its size, so differing counts of ids and sizes drop the whole
    // section. Missing names, further down, only leave out the names.
    if (n <= 0 || sized != n) {
        std::printf("papers: none\n");
        return;
    }
    std::vector<WORD> ids(static_cast<size_t>(n));
    CfgListItemValueIds(ctx, ids.data(), Item::dmPaperSize);
    std::vector<CfgPaperDimension> sizes(static_cast<size_t>(n));
    CfgListPaperDimensions(ctx, sizes.data());
    std::vector<WCHAR> buffer(static_cast<size_t>(n * kNameStride), 0);
    const bool named = CfgListItemValueNames(ctx, buffer.data(), kNameStride, Item::dmPaperSize) == n;
    std::printf("papers (width x length in 0.1 mm):\n");
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::string name = named ? ToUtf8(buffer.data() + i * kNameStride) : "";
        std::printf("  %u %d x %d%s\n", ids[i], sizes[i].width, sizes[i].length,
                    name.empty() ? "" : (" \"" + name + "\"").c_str());
    }
}

void PrintResolutions(SettingsContext* ctx) {
    const LONG n = CfgListResolutions(ctx, nullptr, kResolutionPairs);
    // Each resolution takes two DWORDs, so 3 of them need 6. With none, room for one pair is still
    // made: an empty vector may hand over a null pointer, which is how the count is asked for.
    std::vector<DWORD> pairs(static_cast<size_t>(2 * (n > 0 ? n : 1)), 0);
    CfgListResolutions(ctx, pairs.data(), kResolutionPairs);
    std::printf("resolutions:");
    // Pair i sits at 2i and 2i + 1: the values 600, 600, 1200, 600 print as 600x600 and 1200x600.
    for (LONG i = 0; i < n; ++i) std::printf(" %ux%u", pairs[2 * i], pairs[2 * i + 1]);
    const LONG codes = CfgListResolutionCodes(ctx, nullptr);
    std::vector<DWORD> list(static_cast<size_t>(2 * (codes > 0 ? codes : 1)), 0);
    CfgListResolutionCodes(ctx, list.data());
    std::printf(" (codes");
    for (LONG i = 0; i < codes; ++i) std::printf(" %u", list[static_cast<size_t>(i)]);
    std::printf(")\n");
}

void PrintRanges(SettingsContext* ctx) {
    std::printf("copies: 1-%d\n", CfgGetMaxCopies(ctx));
    WORD low[2] = {}, high[2] = {};
    CfgGetPaperExtent(ctx, low, kPaperExtentMinimum);
    CfgGetPaperExtent(ctx, high, kPaperExtentMaximum);
    std::printf("paper extent (0.1 mm): %u x %u to %u x %u\n", low[0], low[1], high[0], high[1]);
    // Reuses the arrays of the paper extent, so the extent must be printed before this call. Index
    // 0 holds the first range and index 1 the second: low 25, 50 and high 400, 200 print as 25-400
    // x 50-200.
    if (CfgGetZoomRange(ctx, low, high))
        std::printf("zoom: %u-%u x %u-%u\n", low[0], high[0], low[1], high[1]);
    else
        std::printf("zoom: none\n");
    LONG oddLow = 0, oddHigh = 0, evenLow = 0, evenHigh = 0;
    // The result decides what is printed; without that test the initial zeros would read as a real
    // range of 0-0.
    if (CfgGetMarginRanges(ctx, &oddLow, &oddHigh, &evenLow, &evenHigh))
        std::printf("margins: odd %d-%d even %d-%d\n", oddLow, oddHigh, evenLow, evenHigh);
    else
        std::printf("margins: none\n");
    std::printf("duplex unit: %s\n", CfgHasDuplexUnit(ctx) ? "yes" : "no");
    std::printf("landscape rotation: %d\n", CfgGetLandscapeRotation(ctx));
}

// The primary PJL name of a stored value in a row; a value that only an alias names is
// shown with its stored value ("CUSTOM=384").
std::string PjlName(const PjlOption& row, DWORD stored) {
    // Keeps the first alias met while the search goes on, because a primary name further down the
    // row still wins.
    const char* alias = nullptr;
    for (ULONG_PTR i = 0; i < row.values->count; ++i) {
        const PjlOptionValue& v = row.values->values[i];
        if (v.storedValue != stored) continue;
        if ((v.flags & kPjlValueAlias) == 0) return v.name;
        if (alias == nullptr) alias = v.name;
    }
    // A value that no entry names is still shown, for example as "?=7".
    return std::string(alias != nullptr ? alias : "?") + "=" + std::to_string(stored);
}

void PrintPjlOptions(SettingsContext* ctx) {
    const PjlOptionTable* table = CfgGetPjlVariableTable(ctx);
    if (table == nullptr) return;
    std::printf("PJL job variables offered:\n");
    for (ULONG_PTR r = 0; r < table->count; ++r) {
        const PjlOption& row = table->rows[r];
        // The null test on the values is needed because PjlName walks that list without a check of
        // its own.
        if ((row.classMask & kPjlClassJob) == 0 || row.kind != kPjlKindChoice || row.values == nullptr) continue;
        DWORD count = 0;
        // Asks for the count with no room and no buffer. Only kPjlListNoMemory drops the row here,
        // while the filling call below must return kPjlListDone.
        if (CfgListOptionValues(ctx, static_cast<DWORD>(row.setting), 0, nullptr, &count) == kPjlListNoMemory) continue;
        std::vector<DWORD> values(count > 0 ? count : 1, 0);
        // A count of 0 skips this call, and the row is printed with "none". The call gets count
        // again as its output, so the loop below follows what it leaves there.
        if (count > 0 && CfgListOptionValues(ctx, static_cast<DWORD>(row.setting), count, values.data(), &count) != kPjlListDone)
            continue;
        std::printf("  %s:", row.name);
        if (count == 0) std::printf(" none");
        for (DWORD i = 0; i < count; ++i) std::printf(" %s", PjlName(row, values[i]).c_str());
        std::printf("\n");
    }
}

}  // namespace

int RunCaps(const Args& args) {
    if (args.size() != 1) return kBadUsage;
    std::u16string name = FromUtf8(args[0]);
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) {
        std::fprintf(stderr, "qsvl caps: %s\n", PrinterOpenFailure(args[0]).c_str());
        return 1;
    }
    // The locks are set up before the context is created and ended after its release. The return
    // above comes earlier and so needs no StoTermLocks.
    StoInitLocks();
    int status = 0;
    {
        // The inner block ends the holder's life while the locks and the printer handle still
        // exist; without it the context would be released only when the function returns.
        SettingsContextHolder ctx(CfgCreateContextEx(printer, printer, nullptr, 0, 0, 0, nullptr), kReleaseDestroy);
        // A context can be there without a device mode, so both are tested before a section runs.
        if (!ctx || ctx->devmode == nullptr) {
            std::fprintf(stderr, "qsvl caps: '%s': its model cannot be had (model file missing or unreadable)\n",
                         args[0].c_str());
            status = 1;
        } else {
            PrintBins(ctx.get());
            PrintPapers(ctx.get());
            PrintIdList(ctx.get(), "output sizes", Item::zdmOutPaperSize);
            PrintIdList(ctx.get(), "media types", Item::zdmMediaType);
            PrintResolutions(ctx.get());
            PrintRanges(ctx.get());
            PrintPjlOptions(ctx.get());
        }
    }
    StoTermLocks();
    ClosePrinter(printer);
    return status;
}
