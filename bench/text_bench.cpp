// Benchmarks of text through the loaded graphics driver: whole jobs whose pages each carry
// about 3,000 characters in two faces, run by the engine stand-in as the print subsystem
// runs them. Reported per run: pages per second and bytes per page, for the printer's own
// fonts selected by name and for downloaded bitmap glyphs; and how glyph downloads grow
// with the page count (each glyph is downloaded once per page). The machine root
// (QSVL_ROOT) must hold the printers "Text" and "TextBitmap" (bench/text_run sets them up).
#include <benchmark/benchmark.h>

#include <platform/engine_host.h>
#include <platform/engine_text_control.h>
#include <platform/windows.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "job_stream_decoder.h"

namespace {

constexpr char16_t kJobFile[] = u"C:\\Bench\\text.spl";
constexpr int kLines = 40;
constexpr LONG kEm = 70;          // device units at 600 dpi: about 8.4 points
constexpr LONG kLineStep = 150;

// The page's lines: about 75 characters each, words from a fixed list in a fixed order.
const std::vector<std::u16string>& PageText() {
    static const std::vector<std::u16string> lines = [] {
        static const char16_t* words[] = {u"printer", u"driver", u"glyph",   u"the",     u"of",     u"page",
                                          u"band",    u"font",   u"quick",   u"brown",   u"fox",    u"jumps",
                                          u"over",    u"lazy",   u"dog",     u"record",  u"stream", u"cache",
                                          u"2026,",   u"QSVL",   u"Quality", u"outline", u"run;",   u"text."};
        std::vector<std::u16string> out;
        std::uint32_t seed = 12345;
        for (int l = 0; l < kLines; ++l) {
            std::u16string line;
            while (line.size() < 70) {
                seed = seed * 1103515245u + 12345u;
                line += words[(seed >> 16) % (sizeof words / sizeof words[0])];
                line += u' ';
            }
            line.resize(75, u'x');
            out.push_back(line);
        }
        return out;
    }();
    return lines;
}

std::size_t PageCharacters() {
    std::size_t n = 0;
    for (const auto& l : PageText()) n += l.size();
    return n;
}

// The glyphs a page uses: its distinct codes per face (the even lines are set in one face,
// the odd lines in the other). The space counts too: the engine hands it as a blank bitmap,
// which is downloaded like any other.
std::size_t GlyphsPerPage() {
    std::set<char16_t> codes[2];
    for (int l = 0; l < kLines; ++l)
        for (char16_t c : PageText()[l]) codes[l % 2].insert(c);
    return codes[0].size() + codes[1].size();
}

using PfnTextOut = BOOL(APIENTRY*)(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*,
                                   POINTL*, MIX);

// Every line through the driver's DrvTextOut: the even lines in the sans face, the odd ones
// in the serif face.
bool DrawPage(PlatPageCanvas& canvas) {
    const auto textOut = canvas.HookAs<PfnTextOut>(INDEX_DrvTextOut);
    if (textOut == nullptr) return false;
    static PlatFont sans({"sans", kEm});
    static PlatFont serif({"serif", kEm});
    BRUSHOBJ black{};
    black.iSolidColor = 0;
    for (int l = 0; l < kLines; ++l) {
        PlatFont& font = l % 2 == 0 ? sans : serif;
        PlatString str(font, {PageText()[l], POINTL{200 - canvas.origin.x, 400 + l * kLineStep - canvas.origin.y}});
        if (!textOut(canvas.surface, str.object(), font.object(), nullptr, nullptr, nullptr, &black, nullptr, nullptr,
                     0x0D0D))
            return false;
    }
    return true;
}

void ScriptJobFile() {
    HKEY k = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\QSVL Stand-ins\\QXSPOOL", 0, nullptr, 0, KEY_WRITE, nullptr,
                        &k, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExW(k, u"JobFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(kJobFile), sizeof kJobFile);
    RegCloseKey(k);
}

std::vector<std::uint8_t> ReadJobFile() {
    std::vector<std::uint8_t> bytes;
    HANDLE h = CreateFileW(kJobFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return bytes;
    std::uint8_t buffer[1 << 16];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    CloseHandle(h);
    return bytes;
}

int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Runs one job of the given pages; false (with the benchmark's error set) when it fails.
bool RunJob(benchmark::State& state, const char16_t* printer, int pages) {
    PlatPrintJob job;
    job.printerName = printer;
    job.pages = pages;
    job.draw = DrawPage;
    PlatPrintResult result;
    if (!PlatRunPrintJob(job, result)) {
        state.SkipWithError(("the job failed at " + result.failedCall).c_str());
        return false;
    }
    return true;
}

// Pages per second and bytes per page; arguments: pages a job, text-bitmap mode (0 or 1).
void BM_TextPages(benchmark::State& state) {
    ScriptJobFile();
    const int pages = static_cast<int>(state.range(0));
    const char16_t* printer = state.range(1) != 0 ? u"TextBitmap" : u"Text";
    for (auto _ : state)
        if (!RunJob(state, printer, pages)) return;
    const auto bytes = ReadJobFile();
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes/page"] = static_cast<double>(bytes.size()) / pages;
    state.counters["chars/page"] = static_cast<double>(PageCharacters());
    state.SetLabel(state.range(1) != 0 ? "bitmap glyphs" : "fonts by name");
}
BENCHMARK(BM_TextPages)->ArgsProduct({{1, 10}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// Glyph downloads against the page count in text-bitmap mode: every page downloads the
// glyphs it uses once, so downloads grow with pages while each page's count stays the same.
void BM_GlyphDownloads(benchmark::State& state) {
    ScriptJobFile();
    const int pages = static_cast<int>(state.range(0));
    for (auto _ : state)
        if (!RunJob(state, u"TextBitmap", pages)) return;
    const auto bytes = ReadJobFile();
    std::string text;
    const JobStreamResult r = DecodeJobStream(bytes.data(), bytes.size(), text);
    if (!r.ok) {
        state.SkipWithError(("the job does not decode: " + r.reason).c_str());
        return;
    }
    const int downloads = CountOf(text, " 0x54 ");
    state.counters["downloads"] = downloads;
    state.counters["downloads/page"] = static_cast<double>(downloads) / pages;
    state.counters["glyphs/page"] = static_cast<double>(GlyphsPerPage());
    state.counters["glyph runs"] = CountOf(text, " 0x55 ");
}
BENCHMARK(BM_GlyphDownloads)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
