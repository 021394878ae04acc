/*
 * Turns a model description or cache file into a relocated image held by a LoadedImage, or into an
 * error text with no image. Description text is compiled to a parse state, checked if asked, laid
 * out as a block and relocated; a .BCS file skips the compiler and is checked as an image instead.
 * LoadModelImage picks the route by the kind of path and the extension, while CompileModelBytes
 * takes text already in memory. The cache file of a host path has to be written before relocation,
 * since a cache file is relocated when it is read.
 */
#include "model_image_io.h"
#include "text.h"

#include <platform/control.h>
#include <platform/windows.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

#include "input_file.h"

#include "qsvl/model.h"
#include "qsvl/settings.h"

namespace {

// Widens byte by byte and does not decode UTF-8: the bytes C3 A9 become the two characters 00C3
// and 00A9. The unsigned loop variable keeps bytes from 80 up from being sign-extended to FFxx.
std::u16string Wide(const std::string& s) {
    std::u16string out;
    for (unsigned char c : s) out += static_cast<char16_t>(c);
    return out;
}

// A model description or cache file on the host, refused beyond kMaxModelFileBytes or when
// it is not a regular file; `error` then says why.
bool ReadHost(const std::string& path, std::string& bytes, std::string& error) {
    return ReadInputFile(path, kMaxModelFileBytes, "model file", bytes, error);
}

// Compares the last four characters without regard to case, so "a.bcs" and "a.BCS" both count. The
// length test keeps size() - 4 from wrapping on a shorter path.
bool EndsWithBcs(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext == ".BCS";
}

// The unrelocated image of a cache file's bytes, after the full check.
const ModelImage* FromCacheBytes(const std::string& bytes, std::string& error) {
    const char* reason = nullptr;
    if (!MdlCheckImage(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), &reason)) {
        error = std::string("not a sound cache file: ") + (reason ? reason : "damaged");
        return nullptr;
    }
    // The image gets a block of its own, because relocation needs writable memory and the result
    // outlives `bytes`.
    BYTE* block = static_cast<BYTE*>(CfgAlloc(bytes.size()));
    if (block == nullptr) {
        error = "out of memory";
        return nullptr;
    }
    std::memcpy(block, bytes.data(), bytes.size());
    return MdlRelocateImage(block);
}

// The image cache's name for the cache file of a host file (bytes carried one to a
// character and back, so any file name survives).
bool HostCacheFileName(const std::string& path, std::filesystem::path& cache) {
    // Room for 263 characters and the terminating zero, the limit that LoadModelImage names in its
    // error.
    WCHAR name[264];
    if (!MdlCacheFileName(Wide(path).c_str(), name)) return false;
    std::string bytes;
    for (const WCHAR* p = name; *p; ++p) bytes += static_cast<char>(*p);
    cache = bytes;
    return true;
}

// Frees the parse state on the early returns. Once release() has handed the state to
// MdlBuildImage, this deleter no longer runs for it.
struct StateDeleter {
    void operator()(ModelParseState* s) const { MdlFreeParseState(s); }
};

// The check of description text; false with `out.faults` and `out.error` set when refused.
bool TextPassesCheck(const std::string& path, const ModelParseState* state, LoadedImage& out) {
    // Warnings alone do not refuse a file; they are counted in the check but not copied to `out`.
    const ModelTextCheck check = CheckModelText(path, state);
    if (check.Accepted()) return true;
    out.faults = check.refusals;
    out.error = check.Verdict();
    return false;
}

}  // namespace

std::string ModelTextCheck::Verdict() const {
    // Tested first, so a file with refused statements and no node is reported as describing
    // nothing, not by its number of refusals.
    if (!describesSomething) return "the model file describes nothing (no statement compiles to a node)";
    if (!refusals.empty()) return std::to_string(refusals.size()) + " statement(s) not taken or taken in part";
    return "";
}

// Needs the parse state before it goes to MdlBuildImage, as both the diagnostics and the node test
// are read from it.
ModelTextCheck CheckModelText(const std::string& path, const ModelParseState* state) {
    ModelTextCheck check;
    for (const ParseDiagnostic& d : MdlParseDiagnostics(state)) {
        std::string line = ShownText(path + ":" + std::to_string(d.line) + ": " + (d.warning ? "warning: " : "") + d.reason);
        if (d.warning) ++check.warnings;
        else check.refusals.push_back(line);
        // The line is moved only here, after the copy for the refusals was made; the other order
        // would store an empty refusal.
        check.lines.push_back(std::move(line));
    }
    check.describesSomething = MdlParseHasNodes(state);
    return check;
}

void CompileModelBytes(const std::string& path, const std::string& bytes, LoadedImage& out) {
    std::unique_ptr<ModelParseState, StateDeleter> state(MdlCompileModelText(bytes));
    if (!state) {
        out.error = "out of memory while compiling";
        return;
    }
    if (!TextPassesCheck(path, state.get(), out)) return;
    size_t size = 0;
    // release() gives the state away, so nothing is left here to free when no block comes back.
    BYTE* block = MdlBuildImage(state.release(), &size);
    if (block == nullptr) {
        out.error = "cannot be compiled (out of memory or a model too large to lay out)";
        return;
    }
    // On success the image stays in `out`, whose destructor frees it; on failure the block is
    // still this function's to free.
    out.image = MdlRelocateImage(block);
    if (out.image == nullptr) {
        CfgFreeBuffer(block);
        out.error = "out of memory";
    }
}

// With 13 faults the first ten are printed, then "... and 3 more".
void PrintModelFaults(std::FILE* to, const char* prefix, const std::vector<std::string>& faults) {
    constexpr size_t kShown = 10;
    for (size_t i = 0; i < faults.size() && i < kShown; ++i) std::fprintf(to, "%s%s\n", prefix, faults[i].c_str());
    if (faults.size() > kShown)
        std::fprintf(to, "%s... and %zu more (qsvl model check lists them all)\n", prefix, faults.size() - kShown);
}

// "C:\a" and "c:/a" pass. "C:a" has no separator after the colon and is treated as a host path.
bool IsWindowsPath(const std::string& path) {
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
           (path[2] == '\\' || path[2] == '/');
}

// Success shows in out.image, not in a return value. For a .BCS file both `writeCache` and
// `strict` have no effect.
void LoadModelImage(const std::string& path, bool writeCache, LoadedImage& out, bool strict) {
    std::string bytes;
    if (IsWindowsPath(path)) {
        const std::u16string wide = Wide(path);
        if (EndsWithBcs(path)) {
            auto host = PlatHostPath(wide);
            if (!host) {
                out.error = "cannot be read: no such place in the machine root";
                return;
            }
            if (!ReadHost(*host, bytes, out.error)) return;
            out.image = FromCacheBytes(bytes, out.error);
            return;
        }
        if (strict) {
            // The file the driver compiles, checked first as `qsvl model check` checks it.
            auto host = PlatHostPath(wide);
            if (!host) {
                out.error = "cannot be read: no such place in the machine root";
                return;
            }
            if (!ReadHost(*host, bytes, out.error)) return;
            std::unique_ptr<ModelParseState, StateDeleter> state(MdlCompileModelText(bytes));
            if (!state) {
                out.error = "out of memory while compiling";
                return;
            }
            if (!TextPassesCheck(path, state.get(), out)) return;
        }
        // Takes the path, not the bytes read above, so a strict load compiles the text twice: once
        // for the check and once here.
        out.image = MdlCompileImage(nullptr, wide.c_str(), writeCache ? TRUE : FALSE);
        if (out.image == nullptr) {
            out.error = "cannot be read or compiled";
            return;
        }
        WCHAR name[264];
        if (writeCache && MdlCacheFileName(wide.c_str(), name))
            for (const WCHAR* p = name; *p; ++p) out.cacheFile += static_cast<char>(*p);
        return;
    }
    if (!ReadHost(path, bytes, out.error)) return;
    if (EndsWithBcs(path)) {
        out.image = FromCacheBytes(bytes, out.error);
        return;
    }
    std::unique_ptr<ModelParseState, StateDeleter> state(MdlCompileModelText(bytes));
    if (!state) {
        out.error = "out of memory while compiling";
        return;
    }
    // Without `strict` the diagnostics are not looked at, and a file with refused statements can
    // still give an image.
    if (strict && !TextPassesCheck(path, state.get(), out)) return;
    size_t size = 0;
    BYTE* block = MdlBuildImage(state.release(), &size);
    if (block == nullptr) {
        out.error = "cannot be compiled (out of memory or a model too large to lay out)";
        return;
    }
    if (writeCache) {
        // A host file is out of the platform's reach, so the image cache cannot write
        // beside it; its cache file takes the name the image cache gives and is written
        // through the same atomic write.
        std::filesystem::path cache;
        if (!HostCacheFileName(path, cache)) {
            out.error = "the cache file's name would be longer than 263 characters";
            CfgFreeBuffer(block);
            return;
        }
        std::string reason;
        // A cache file that cannot be written fails the whole load: the block is freed and
        // out.image stays null.
        if (!PlatWriteFileAtomic(cache.string(), std::string_view(reinterpret_cast<const char*>(block), size), &reason)) {
            out.error = "the cache file cannot be written: " + reason;
            CfgFreeBuffer(block);
            return;
        }
        out.cacheFile = cache.string();
    }
    out.image = MdlRelocateImage(block);
    if (out.image == nullptr) {
        CfgFreeBuffer(block);
        out.error = "out of memory";
    }
}
