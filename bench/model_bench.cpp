// Benchmarks of the model subsystem: compiling every reference model into an image (bytes
// processed are the models' sizes), loading the larger model's image from its cache file,
// a cache hit, and a full sweep of the disable and hide queries over every node and value,
// as the user interface and the capability lists run them. With the CUPS library, the peer
// reads every PPD file of the folder named by QSVL_BENCH_PPD_DIR (ppdOpenFile, then
// ppdMarkDefaults, then ppdClose) in the same run; bench/run prints the ratios.
#include <benchmark/benchmark.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <algorithm>

#include "model/image_serialize.h"
#include "model/judge_eval.h"
#include "model/model_reader.h"
#include "model/node_queries.h"
#include "qsvl/context.h"
#include "session/image_cache.h"
#include "settings/cfg_alloc.h"
#include "store/host.h"

#ifdef QSVL_BENCH_HAVE_CUPS
#include <cups/ppd.h>
#endif

namespace {

namespace fs = std::filesystem;

// The larger model description file of models/.
std::string LargestModel() {
    std::string best;
    std::uintmax_t size = 0;
    for (const auto& e : fs::directory_iterator(QSVL_MODELS_DIR)) {
        if (e.path().extension() != ".PPD" || e.file_size() <= size) continue;
        size = e.file_size();
        best = e.path().string();
    }
    return best;
}

// Every model description file of models/.
std::vector<std::string> AllModels() {
    std::vector<std::string> paths;
    for (const auto& e : fs::directory_iterator(QSVL_MODELS_DIR))
        if (e.path().extension() == ".PPD") paths.push_back(e.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::u16string kModelPath = u"C:\\Models\\BENCH.PPD";

// A machine root in a temporary folder with the model installed for one printer.
struct Machine {
    std::string text;
    HANDLE printer = nullptr;
    Machine() {
        const fs::path root = fs::temp_directory_path() / ("qsvl-bench-" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(root);
        PlatSetMachineRoot(root.string());
        StoInitLocks();
        text = ReadAll(LargestModel());
        const fs::path host = *PlatHostPath(u"C:\\Models\\x");
        fs::create_directories(host.parent_path());
        std::ofstream(host.parent_path() / "BENCH.PPD", std::ios::binary) << text;
        PlatPrinterSpec spec;
        spec.name = u"Bench";
        spec.driver.name = u"QSVL Bench Driver";
        spec.driver.driverPath = u"qsvlgr.dll";
        spec.driver.dataFile = kModelPath;
        spec.driver.configFile = u"qsvlui.dll";
        PlatAddPrinter(spec);
        OpenPrinterW(const_cast<LPWSTR>(u"Bench"), &printer, nullptr);
    }
};

Machine& TheMachine() {
    static Machine m;
    return m;
}

void BM_CompileModel(benchmark::State& state) {
    const std::string& text = TheMachine().text;
    size_t size = 0;
    for (auto _ : state) {
        BYTE* block = MdlBuildImage(MdlCompileModelText(text), &size);
        benchmark::DoNotOptimize(block);
        CfgFreeBuffer(block);
    }
    state.counters["image_bytes"] = static_cast<double>(size);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CompileModel)->Unit(benchmark::kMicrosecond);

// Every reference model compiled once per iteration: the time per KB of model text.
void BM_CompileAllModels(benchmark::State& state) {
    TheMachine();
    std::vector<std::string> texts;
    for (const std::string& path : AllModels()) texts.push_back(ReadAll(path));
    int64_t bytes = 0;
    for (const std::string& text : texts) bytes += static_cast<int64_t>(text.size());
    for (auto _ : state) {
        for (const std::string& text : texts) {
            size_t size = 0;
            BYTE* block = MdlBuildImage(MdlCompileModelText(text), &size);
            benchmark::DoNotOptimize(block);
            CfgFreeBuffer(block);
        }
    }
    state.counters["files"] = static_cast<double>(texts.size());
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_CompileAllModels)->Unit(benchmark::kMicrosecond);

// Compiles the larger model once, writing its cache file.
void WriteCacheFile() {
    TheMachine();
    MdlFreeImage(MdlCompileImage(nullptr, kModelPath.c_str(), TRUE));
}

void BM_LoadFromCacheFile(benchmark::State& state) {
    WriteCacheFile();
    for (auto _ : state) {
        // Read, size, full check and relocation, as the loader does.
        const ModelImage* image = MdlLoadCacheFile(kModelPath.c_str());
        if (image == nullptr) {
            state.SkipWithError("no cache file");
            break;
        }
        benchmark::DoNotOptimize(image);
        MdlFreeImage(image);
    }
}
BENCHMARK(BM_LoadFromCacheFile)->Unit(benchmark::kMicrosecond);

// The loader's two ways to an image of the larger model, file to relocated image: from its
// cache file (the load above, and the description file's FileVersion read to check it), or,
// without a cache file, compiled from the description file (MdlCompileImage, no cache written).
void BM_LoadFromCacheFileChecked(benchmark::State& state) {
    WriteCacheFile();
    for (auto _ : state) {
        const ModelImage* image = MdlLoadCacheFile(kModelPath.c_str());
        WCHAR version[16] = {};
        MdlReadFileVersion(kModelPath.c_str(), version);
        if (image == nullptr) {
            state.SkipWithError("no cache file");
            break;
        }
        benchmark::DoNotOptimize(image);
        MdlFreeImage(image);
    }
}
BENCHMARK(BM_LoadFromCacheFileChecked)->Unit(benchmark::kMicrosecond);

void BM_CompileModelFile(benchmark::State& state) {
    TheMachine();
    for (auto _ : state) {
        const ModelImage* image = MdlCompileImage(nullptr, kModelPath.c_str(), FALSE);
        if (image == nullptr) {
            state.SkipWithError("the model does not compile");
            break;
        }
        benchmark::DoNotOptimize(image);
        MdlFreeImage(image);
    }
}
BENCHMARK(BM_CompileModelFile)->Unit(benchmark::kMicrosecond);

void BM_CacheHit(benchmark::State& state) {
    Machine& m = TheMachine();
    SettingsContext* ctx = CfgCreateContextEx(m.printer, m.printer, nullptr, 4, kKindCapabilities, 0, nullptr);
    MdlLoadImage(ctx);
    for (auto _ : state) benchmark::DoNotOptimize(MdlLoadImage(ctx));
    CfgReleaseContext(ctx, kReleaseDestroy);
}
BENCHMARK(BM_CacheHit);

void BM_DisableHideSweep(benchmark::State& state) {
    Machine& m = TheMachine();
    SettingsContext* ctx = CfgCreateContextEx(m.printer, m.printer, nullptr, 0, kKindCapabilities, 0, nullptr);
    if (ctx == nullptr || ctx->modelImage == nullptr) {
        state.SkipWithError("no context with an image");
        return;
    }
    if (ctx->devmode == nullptr) ctx->devmode = static_cast<BYTE*>(CfgAlloc(kDevmodeBufferSize));
    size_t queries = 0;
    for (auto _ : state) {
        LONG sum = 0;
        queries = 0;
        for (const ModelNode* n = MdlFirstNode(ctx->modelImage); n; n = MdlNodeNext(n)) {
            sum += MdlEvalNodeJudge(n, 0, ctx) + MdlEvalNodeItem(n, 0, ctx);
            queries += 2;
            const WORD low = MdlNodeTypeWord(n) & 0xFF;
            if (low != 1 && low != 2) continue;
            for (const BYTE* e = MdlNodeValueData(n); e; e = MdlValueNext(e)) {
                sum += MdlEvalNodeJudge(n, MdlValueCode(e), ctx) + MdlEvalNodeItem(n, MdlValueCode(e), ctx);
                queries += 2;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["queries_per_sweep"] = static_cast<double>(queries);
    state.counters["queries_per_second"] =
        benchmark::Counter(static_cast<double>(queries * state.iterations()), benchmark::Counter::kIsRate);
    CfgReleaseContext(ctx, kReleaseDestroy);
}
BENCHMARK(BM_DisableHideSweep)->Unit(benchmark::kMicrosecond);

#ifdef QSVL_BENCH_HAVE_CUPS
// The peer: every PPD file of QSVL_BENCH_PPD_DIR opened, marked with its defaults and closed
// once per iteration, read from the page cache as our models are.
void BM_PpdOpenFile(benchmark::State& state) {
    const char* dir = std::getenv("QSVL_BENCH_PPD_DIR");
    if (dir == nullptr || *dir == 0) {
        state.SkipWithError("QSVL_BENCH_PPD_DIR names no folder of PPD files");
        return;
    }
    std::vector<std::string> paths;
    int64_t bytes = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() != ".ppd") continue;
        paths.push_back(e.path().string());
        bytes += static_cast<int64_t>(e.file_size());
    }
    std::sort(paths.begin(), paths.end());
    if (paths.empty()) {
        state.SkipWithError("no PPD files");
        return;
    }
    for (auto _ : state) {
        for (const std::string& path : paths) {
            ppd_file_t* ppd = ppdOpenFile(path.c_str());
            if (ppd == nullptr) {
                state.SkipWithError(("ppdOpenFile failed on " + path).c_str());
                return;
            }
            ppdMarkDefaults(ppd);
            ppdClose(ppd);
        }
    }
    state.counters["files"] = static_cast<double>(paths.size());
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_PpdOpenFile)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
