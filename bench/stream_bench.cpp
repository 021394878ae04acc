// Image rows at memory speed: a 24-bit image of 2400 by 2400 pixels (17.3 MB) written into a
// command stream as image records (GrEncodeImage: rows reserved in pieces of up to 1 MiB, the
// stream flushed through its 4 KiB writer to a sink that takes the bytes), against memcpy of
// the same bytes into a buffer of 1 MiB reused, the bandwidth the rows could at best have.
// bench/run prints the ratio.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "image_encode.h"
#include "stream_chunks.h"

namespace {

constexpr LONG kSide = 2400;

const std::vector<BYTE>& Pixels() {
    static const std::vector<BYTE> pixels = [] {
        std::vector<BYTE> p(static_cast<size_t>(GrImageRowBytes(kImageDepth24, kSide)) * kSide);
        for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<BYTE>(i * 131 + (i >> 12));
        return p;
    }();
    return pixels;
}

// Takes every byte, as an output library would, and keeps a running sum so the bytes are read.
BOOL Sink(std::uint64_t handle, const void* bytes, DWORD count, DWORD* written) {
    auto* sum = reinterpret_cast<std::uint64_t*>(static_cast<std::uintptr_t>(handle));
    const auto* p = static_cast<const BYTE*>(bytes);
    *sum += p[0] + p[count - 1];
    *written = count;
    return TRUE;
}

void BM_ImageRows(benchmark::State& state) {
    const std::vector<BYTE>& pixels = Pixels();
    auto stream = std::make_unique<CommandStream>();
    GrResetStream(stream.get());
    std::uint64_t sum = 0;
    GrBindStreamOutput(stream.get(), nullptr, reinterpret_cast<std::uintptr_t>(&sum), &Sink);
    GrImageData image;
    image.width = image.height = kSide;
    image.pixelsPerRow = static_cast<DWORD>(kSide);
    image.rows = static_cast<DWORD>(kSide);
    image.format = kImageDepth24;
    image.pixels = pixels.data();
    const GrImageOutput output;
    for (auto _ : state) {
        if (GrEncodeImage(stream.get(), output, image) == nullptr || !GrFlushStream(stream.get())) {
            state.SkipWithError("the image could not be written");
            break;
        }
    }
    benchmark::DoNotOptimize(sum);
    GrDiscardStream(stream.get());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pixels.size()));
}
BENCHMARK(BM_ImageRows)->Unit(benchmark::kMicrosecond);

void BM_Memcpy(benchmark::State& state) {
    const std::vector<BYTE>& pixels = Pixels();
    std::vector<BYTE> buffer(kImagePieceBytes);
    for (auto _ : state) {
        for (size_t at = 0; at < pixels.size(); at += buffer.size()) {
            const size_t n = std::min(buffer.size(), pixels.size() - at);
            std::memcpy(buffer.data(), pixels.data() + at, n);
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pixels.size()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
