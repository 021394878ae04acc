// qsvl print NAME [--pages N] [--copies N] [--doc-name TEXT] [--content page|marks|image]
// [--devmode FILE] [--out FILE]: prints a job of N pages on printer NAME the way the print subsystem does: the
// graphics driver is loaded by its exports and driven through a document (enable, start
// document, pages or bands, end document, disable); its output library writes the job file.
// The printer's user-interface driver gets its document events on the job's device context,
// so that the texts it hands the graphics driver at the start of the document (escape 122:
// the page-form words of the printer's language) reach the job; a printer whose
// user-interface driver cannot be loaded does not print. A
// banded page carries what the engine drew into its bands; an unbanded page carries the
// begin-page and end-page commands around what the driver drew. What a page shows: "page" (the
// default) a frame, a block that grows with the page number and lines of text; "marks" the
// frame and the block alone; "image" one 24-bit image of 2400 by 2400 pixels. The job file is
// copied to FILE when --out is given. With --devmode the job takes that device mode, as an
// application hands the driver the one its print dialog returned; the file is checked as
// `qsvl devmode --check` checks it first. The job file is the one the output component (the
// output library, or the filter plug-in that takes the job) recorded on the spooler's job of
// this process, found by the job's id: prints running at once on any printers each read their
// own. The output library removes a spooled job once it is closed unless the printer keeps
// printed jobs; for a printer that keeps none, the command asks the output library to keep the
// jobs of this process for it (nothing of the printer changes, so a command killed mid-job
// leaves the printer as it was), reads the job, and gives up the ask, which removes the copy.
// A copy left by a killed command goes with the next job started.
#include <platform/control.h>
#include <platform/ddi_control.h>
#include <platform/engine_host.h>
#include <platform/engine_text_control.h>
#include <platform/windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "input_file.h"
#include "printer_lock.h"
#include "qsvl/le_bytes.h"
#include "text.h"

namespace {

namespace fs = std::filesystem;

struct PrintOptions {
    std::string printer;
    int pages = 1;
    int copies = 0;  // 0: the printer's own setting
    std::string docName = "qsvl print";
    std::string content = "page";
    std::string out;
    std::string devmode;  // a device-mode file for the job
};

bool ParseCount(const std::string& text, int low, int high, int* value) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < low || v > high) return false;
    *value = static_cast<int>(v);
    return true;
}

// The options, or false (after saying what is wrong with an option).
bool ParseOptions(const Args& args, PrintOptions* o) {
    if (args.empty() || args[0].empty() || args[0][0] == '-') return false;
    o->printer = args[0];
    for (size_t i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return false;
        const std::string& key = args[i];
        const std::string& value = args[i + 1];
        if (key == "--pages") {
            if (!ParseCount(value, 1, 100000, &o->pages)) {
                std::fprintf(stderr, "qsvl print: --pages wants a number from 1 to 100000, not '%s'\n", value.c_str());
                return false;
            }
        } else if (key == "--copies") {
            if (!ParseCount(value, 1, 32767, &o->copies)) {
                std::fprintf(stderr, "qsvl print: --copies wants a number from 1 to 32767, not '%s'\n", value.c_str());
                return false;
            }
        } else if (key == "--doc-name") {
            o->docName = value;
        } else if (key == "--content") {
            if (value != "page" && value != "marks" && value != "image") {
                std::fprintf(stderr, "qsvl print: --content wants page, marks or image, not '%s'\n", value.c_str());
                return false;
            }
            o->content = value;
        } else if (key == "--out") {
            o->out = value;
        } else if (key == "--devmode") {
            o->devmode = value;
        } else {
            std::fprintf(stderr, "qsvl print: unknown option '%s'\n", key.c_str());
            return false;
        }
    }
    return true;
}

// The device mode an application hands the driver to change the copies: the public part
// alone, naming only dmCopies, which the driver merges into the printer's own settings.
// Empty when the printer's own device mode is to be used. With a whole device mode of the
// job (the one a print dialog returned), the copies are changed in it instead.
std::vector<BYTE> JobDevmode(const std::u16string& printerName, int copies, std::vector<BYTE> devmode) {
    if (!devmode.empty()) {
        if (copies != 0 && devmode.size() >= sizeof(DEVMODEW)) {
            DEVMODEW pub;
            std::memcpy(&pub, devmode.data(), sizeof pub);
            pub.dmFields |= DM_COPIES;
            pub.dmCopies = static_cast<SHORT>(copies);
            std::memcpy(devmode.data(), &pub, sizeof pub);
        }
        return devmode;
    }
    if (copies == 0) return {};
    DEVMODEW pub;
    std::memset(&pub, 0, sizeof pub);
    const size_t chars = std::min(printerName.size(), std::size(pub.dmDeviceName) - 1);
    std::memcpy(pub.dmDeviceName, printerName.data(), chars * sizeof(WCHAR));
    pub.dmSpecVersion = 0x401;
    pub.dmSize = sizeof(DEVMODEW);
    pub.dmFields = DM_COPIES;
    pub.dmCopies = static_cast<SHORT>(copies);
    std::vector<BYTE> bytes(sizeof pub);
    std::memcpy(bytes.data(), &pub, sizeof pub);
    return bytes;
}

using PfnBitBlt = BOOL(APIENTRY*)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*,
                                  BRUSHOBJ*, POINTL*, ROP4);

// A rectangle of the page filled black through the driver's DrvBitBlt, as an application's
// filled rectangle reaches it: a solid brush of the engine, pattern copy. A driver without
// the hook leaves the page blank.
bool FillThroughDriver(const PlatPageCanvas& canvas, const RECTL& r) {
    const auto bitBlt = canvas.HookAs<PfnBitBlt>(INDEX_DrvBitBlt);
    if (bitBlt == nullptr) return true;
    PlatBrushSpec spec;
    spec.solidColor = 0x000000;
    spec.target = canvas.surface;
    PlatBrush brush(spec);
    RECTL rect = r;
    POINTL origin{0, 0};
    return bitBlt(canvas.surface, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, brush.object(), &origin,
                  0xF0F0) != FALSE;
}

// What each page shows: a frame 40 dots wide around the printable page and a block whose
// height grows with the page number, so that pages differ. The engine draws it into each
// band of a banding driver; an unbanded page gets it through the driver's DrvBitBlt.
bool DrawBand(PlatPageCanvas& canvas, LONG width, LONG height) {
    const ULONG black = canvas.surface->iBitmapFormat == BMF_1BPP ? 0 : 0x000000;
    const LONG edge = 40;
    const LONG block = 200 + 100 * static_cast<LONG>(canvas.page % 20);
    const RECTL marks[] = {{0, 0, width, edge},
                           {0, height - edge, width, height},
                           {0, 0, edge, height},
                           {width - edge, 0, width, height},
                           {width / 4, height / 4, width / 4 + 400, height / 4 + block}};
    for (const RECTL& r : marks)
        if (!(canvas.banded ? canvas.FillRect(r, black) : FillThroughDriver(canvas, r))) return false;
    return true;
}

// The text of each page: paragraphs in three faces and sizes, a line turned by 30 degrees, a
// line in the Japanese face, and a line with an end-user-defined character (private use). An
// unbanded page sends each string through the driver's DrvTextOut; a banded one has the
// engine draw it into each band (EngTextOut), at the band's place on the page.
bool DrawText(PlatPageCanvas& canvas, LONG width, LONG height) {
    using PfnTextOut = BOOL(APIENTRY*)(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*,
                                       POINTL*, MIX);
    const auto textOut = canvas.HookAs<PfnTextOut>(INDEX_DrvTextOut);
    if (!canvas.banded && textOut == nullptr) return true;
    struct Line {
        PlatFontSpec font;
        const char16_t* text;
        LONG x, y;  // page position of the first glyph, as a share of the page in thousandths
    };
    const LONG em = std::max<LONG>(20, height / 80);
    const Line lines[] = {
        {{"serif", em * 2}, u"QSVL test page", 120, 80},
        {{"sans", em}, u"The quick brown fox jumps over the lazy dog. 0123456789", 120, 130},
        {{"sans", em}, u"Pack my box with five dozen liquor jugs; sphinx of black quartz, judge my vow.", 120, 160},
        {{"serif", em}, u"Serif paragraph: How vexingly quick daft zebras jump!", 120, 200},
        {{"mono", em}, u"mono: for (int i = 0; i < 10; ++i) sum += i;", 120, 240},
        {{"gothic", em}, u"\u65E5\u672C\u8A9E\u306E\u884C\u3002\u30C6\u30B9\u30C8", 120, 280},
        {{"sans", em, 300}, u"A line turned by thirty degrees", 150, 420},
        {{"sans", em}, u"User-defined character: \uE000", 120, 320},
    };
    BRUSHOBJ black{};
    black.iSolidColor = 0;
    for (const Line& line : lines) {
        PlatFont font(line.font);
        if (!font.ok()) continue;  // a face whose file is missing is left out
        const POINTL page{width * line.x / 1000, height * line.y / 1000};
        PlatString str(font, {line.text, POINTL{page.x - canvas.origin.x, page.y - canvas.origin.y}});
        const BOOL ok = canvas.banded ? EngTextOut(canvas.surface, str.object(), font.object(), nullptr, nullptr,
                                                   nullptr, &black, nullptr, nullptr, 0x0D0D)
                                      : textOut(canvas.surface, str.object(), font.object(), nullptr, nullptr,
                                                nullptr, &black, nullptr, nullptr, 0x0D0D);
        if (!ok) return false;
    }
    return true;
}

// The picture of --content image: 2400 by 2400 pixels of 24 bits, their bytes a pattern that
// does not repeat within a row, so that no encoder can take it for a plain area.
constexpr LONG kImageSide = 2400;

class SourceImage {
public:
    SourceImage() {
        const SIZEL size{kImageSide, kImageSide};
        bitmap_ = EngCreateBitmap(size, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
        surface_ = bitmap_ != nullptr ? EngLockSurface(reinterpret_cast<HSURF>(bitmap_)) : nullptr;
        if (surface_ == nullptr) return;
        auto* bits = static_cast<BYTE*>(surface_->pvScan0);
        for (LONG y = 0; y < kImageSide; ++y) {
            BYTE* row = bits + static_cast<std::ptrdiff_t>(y) * surface_->lDelta;
            for (LONG i = 0; i < kImageSide * 3; ++i) {
                const auto n = static_cast<std::size_t>(y) * kImageSide * 3 + static_cast<std::size_t>(i);
                row[i] = static_cast<BYTE>(n * 131 + (n >> 12));
            }
        }
    }
    ~SourceImage() {
        if (surface_ != nullptr) EngUnlockSurface(surface_);
        if (bitmap_ != nullptr) EngDeleteSurface(reinterpret_cast<HSURF>(bitmap_));
    }
    SourceImage(const SourceImage&) = delete;
    SourceImage& operator=(const SourceImage&) = delete;
    SURFOBJ* surface() const { return surface_; }

private:
    HBITMAP bitmap_ = nullptr;
    SURFOBJ* surface_ = nullptr;
};

// The image copied onto the page with its top-left corner an eighth of the page in, as an
// application's picture reaches the driver (DrvBitBlt, source copy); a banded page has the
// engine copy the part of it that lies on the band.
bool DrawImage(PlatPageCanvas& canvas, const SourceImage& image, LONG width, LONG height) {
    if (image.surface() == nullptr) return false;
    const RECTL page{width / 8, height / 8, width / 8 + kImageSide, height / 8 + kImageSide};
    if (canvas.banded) {
        RECTL onBand{std::max(page.left, canvas.area.left), std::max(page.top, canvas.area.top),
                     std::min(page.right, canvas.area.right), std::min(page.bottom, canvas.area.bottom)};
        if (onBand.left >= onBand.right || onBand.top >= onBand.bottom) return true;
        POINTL from{onBand.left - page.left, onBand.top - page.top};
        RECTL target{onBand.left - canvas.origin.x, onBand.top - canvas.origin.y, onBand.right - canvas.origin.x,
                     onBand.bottom - canvas.origin.y};
        return EngBitBlt(canvas.surface, image.surface(), nullptr, nullptr, nullptr, &target, &from, nullptr, nullptr,
                         nullptr, 0xCCCC) != FALSE;
    }
    const auto bitBlt = canvas.HookAs<PfnBitBlt>(INDEX_DrvBitBlt);
    if (bitBlt == nullptr) return true;
    RECTL target = page;
    POINTL from{0, 0};
    return bitBlt(canvas.surface, image.surface(), nullptr, nullptr, nullptr, &target, &from, nullptr, nullptr,
                  nullptr, 0xCCCC) != FALSE;
}

// What the output component recorded on the job: the file it wrote the job to and, when it
// could not write it, the system's error. Empty when nothing was recorded.
PlatJobInfo JobRecordOf(DWORD jobId) {
    PlatJobInfo info;
    if (jobId == 0 || !PlatGetJob(jobId, info)) return {};
    return info;
}

// Why the output component wrote no job file, when it said.
std::string FileErrorOf(const PlatJobInfo& info) {
    return info.fileError != 0 ? ": " + ErrorText(info.fileError) : std::string();
}

// Whether the printer keeps its printed jobs (PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS); false when
// it cannot be read.
bool KeepsPrintedJobs(const std::u16string& name) {
    DWORD attributes = 0, status = 0;
    return ReadPrinterRecord(name, attributes, status) && (attributes & PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS) != 0;
}

// The output library's ask that the jobs of this process be kept for it, held while the
// object lives: the library stays loaded, so the ask holds for the driver's use of it. Giving
// the ask up removes the copies kept for it.
class JobsKeptForHost {
public:
    JobsKeptForHost() {
        library_ = LoadLibraryW(u"QXSPOOL.DLL");
        if (library_ == nullptr) return;
        keep_ = reinterpret_cast<BOOL (*)(BOOL)>(reinterpret_cast<void*>(GetProcAddress(library_, "QxSplKeepJobsForHost")));
        held_ = keep_ != nullptr && keep_(TRUE) != FALSE;
    }
    ~JobsKeptForHost() {
        if (held_) keep_(FALSE);
        if (library_ != nullptr) FreeLibrary(library_);
    }
    JobsKeptForHost(const JobsKeptForHost&) = delete;
    JobsKeptForHost& operator=(const JobsKeptForHost&) = delete;
    bool Held() const { return held_; }

private:
    HMODULE library_ = nullptr;
    BOOL (*keep_)(BOOL) = nullptr;
    bool held_ = false;
};

}  // namespace

bool PrintJob(const PrintRequest& request, std::string& summary, std::string& why) {
    const std::u16string name = FromUtf8(request.printer);
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, nullptr)) {
        why = PrinterOpenFailure(request.printer);
        return false;
    }
    ClosePrinter(printer);
    // Prints on one printer take turns with each other and with the commands that change the
    // printer: a job reads the printer's stored settings, and its user-interface driver's
    // document events may write some back.
    PrinterChangeLock lock(request.printer);
    if (!lock.Held()) {
        why = "'" + request.printer + "': the printer's change lock cannot be had";
        return false;
    }
    if (PrinterAddUnfinished(name)) {
        why = "'" + request.printer +
              "': the printer's add or removal did not finish (it was stopped): add it again, or take it away with qsvl "
              "printer remove";
        return false;
    }
    // A printer that keeps no printed jobs: the output library keeps this process's job for
    // it until the ask is given up, on every way out of this function.
    const bool keptForUs = !KeepsPrintedJobs(name);
    std::optional<JobsKeptForHost> kept;
    if (keptForUs) {
        kept.emplace();
        if (!kept->Held()) {
            why = "the output library QXSPOOL.DLL cannot keep the job for this command";
            return false;
        }
    }
    PlatPrintJob job;
    job.printerName = name;
    job.docName = FromUtf8(request.docName);
    job.pages = request.pages;
    job.devmode = JobDevmode(name, request.copies, request.devmode);
    job.keepCalls = false;  // memory that does not grow with the pages
    job.documentEvents = PlatDocumentEvents::kRequired;
    // The page size is what the driver reported to the engine (GDIINFO), known before the
    // first page is drawn.
    PlatPrintResult result;
    std::unique_ptr<SourceImage> image;
    if (request.content == "image") image = std::make_unique<SourceImage>();
    const std::string content = request.content;
    job.draw = [&result, &content, &image](PlatPageCanvas& canvas) {
        const auto width = static_cast<LONG>(result.gdi.ulHorzRes);
        const auto height = static_cast<LONG>(result.gdi.ulVertRes);
        if (image) return DrawImage(canvas, *image, width, height);
        return DrawBand(canvas, width, height) && (content == "marks" || DrawText(canvas, width, height));
    };
    const bool ok = PlatRunPrintJob(job, result);
    const PlatJobInfo record = JobRecordOf(result.jobId);
    const std::u16string& jobFile = record.jobFile;
    // The output library's copy kept for this process (JOB<id>.HOST<process id>.SPL) goes with
    // the ask; a job file a script named stays.
    const std::string pidText = std::to_string(GetCurrentProcessId());
    const std::u16string keptSuffix = u".HOST" + std::u16string(pidText.begin(), pidText.end()) + u".SPL";
    const std::u16string fileName = jobFile.substr(jobFile.find_last_of(u'\\') + 1);
    const bool ourCopy = keptForUs && fileName.rfind(u"JOB", 0) == 0 && fileName.size() > keptSuffix.size() &&
                         fileName.compare(fileName.size() - keptSuffix.size(), keptSuffix.size(), keptSuffix) == 0;
    if (!ok) {
        why = "the job failed at " + (result.failedCall.empty() ? std::string("an unknown call") : result.failedCall) +
              (result.lastError != 0 ? ": " + ErrorText(result.lastError) : std::string(" (no error given)"));
        // The output library's own failure, which the driver's calls do not pass on.
        if (record.fileError != 0) why += "\nthe output library wrote no job file" + FileErrorOf(record);
        // A root that turned unwritable is the likeliest cause; name it with its path.
        if (const std::string problem = PlatMachineRootProblem(); !problem.empty()) why += "\n" + problem;
        return false;
    }
    const auto host = PlatHostPath(jobFile);
    if (jobFile.empty() || !host || !fs::is_regular_file(*host)) {
        why = "the output library wrote no job file" + FileErrorOf(record);
        return false;
    }
    std::error_code ec;
    const auto bytes = fs::file_size(*host, ec);
    std::string where = *host;
    if (!request.out.empty()) {
        // Copied through the one atomic write, so FILE is whole or untouched and no link
        // planted beside it or at it is written through; the owner's only, as a job may carry
        // its PIN.
        std::string jobBytes;
        if (!ReadInputFile(*host, kMaxJobFileBytes, "job file", jobBytes, why) ||
            !PlatWritePrivateFileAtomic(request.out, jobBytes, &why))
            return false;
        where = request.out;
    }
    // The printer keeps no printed jobs: the job, read, goes as the output library would have
    // removed it.
    if (ourCopy && request.out.empty()) where.clear();
    const std::string place = where.empty() ? " (not kept: the printer keeps no printed jobs)" : " in " + where;
    summary = "job " + std::to_string(result.jobId) + " on '" + request.printer + "': " +
              std::to_string(result.pagesPrinted) + " page" + (result.pagesPrinted == 1 ? "" : "s") + ", " +
              std::to_string(static_cast<std::uintmax_t>(bytes)) + " bytes" + place;
    return true;
}

int RunPrint(const Args& args) {
    PrintOptions o;
    if (!ParseOptions(args, &o)) return kBadUsage;
    PrintRequest request;
    request.printer = o.printer;
    request.pages = o.pages;
    request.copies = o.copies;
    request.docName = o.docName;
    request.content = o.content;
    request.out = o.out;
    if (!o.devmode.empty()) {
        // Only a device mode of this driver goes to the job: every fault the checker finds
        // refuses it, named.
        std::string error;
        if (!ReadInputFile(o.devmode, kMaxDevmodeFileBytes, "device-mode file", request.devmode, error)) {
            std::fprintf(stderr, "qsvl print: %s\n", error.c_str());
            return 1;
        }
        const std::vector<std::string> faults = DevmodeFaults(request.devmode);
        if (!faults.empty()) {
            for (const std::string& f : faults) std::fprintf(stderr, "qsvl print: %s: %s\n", o.devmode.c_str(), f.c_str());
            return 1;
        }
        // The driver gets the device mode its header describes, nothing after it.
        const size_t whole = static_cast<size_t>(LeRead16(&request.devmode[68])) + LeRead16(&request.devmode[70]);
        request.devmode.resize(whole);
    }
    std::string summary;
    std::string why;
    if (!PrintJob(request, summary, why)) {
        // Each line of the reason on its own line of the error output.
        size_t at = 0;
        while (at <= why.size()) {
            size_t end = why.find('\n', at);
            if (end == std::string::npos) end = why.size();
            std::fprintf(stderr, "qsvl print: %s\n", why.substr(at, end - at).c_str());
            at = end + 1;
        }
        return 1;
    }
    std::printf("%s\n", summary.c_str());
    return 0;
}
