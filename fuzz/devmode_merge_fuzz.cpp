// Fuzz target for applying an outside device mode: the first byte picks the apply flags,
// the rest is the device mode, handed over in a buffer of exactly its length so that any
// read past the caller's bytes is caught. Each input starts from the same context state.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <platform/windows.h>

#include "qsvl/context.h"
#include "session/devmode_merge.h"
#include "store/host.h"
#include "test_contexts.h"
#include "test_printers.h"

namespace {

constexpr DWORD kFlags[] = {0x8, 0x2000004, 0x20008, 0x10008, 0x10000008, 0x2220000A, 0x40000008, 0x40000C, 0x0};

struct Fixture {
    SettingsContext* ctx = nullptr;
    std::vector<BYTE> start;
};

Fixture* Setup() {
    static Fixture* fixture = [] {
        auto* f = new Fixture;
        f->ctx = CreateFuzzModelContext(kFuzzModel);
        if (f->ctx != nullptr) f->start.assign(f->ctx->devmode, f->ctx->devmode + kDevmodeBufferSize);
        return f;
    }();
    return fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 65536) return 0;
    const DWORD flags = kFlags[data[0] % std::size(kFlags)];
    std::vector<BYTE> incoming(data + 1, data + size);  // exactly the caller's bytes

    // The byte-level copy into a work copy of our own size.
    std::vector<BYTE> work(kDevmodeSize, 0);
    work[68] = 220;
    work[70] = static_cast<BYTE>(1016 & 0xFF);
    work[71] = static_cast<BYTE>(1016 >> 8);
    if (!incoming.empty()) {
        (void)CfgCopyIncomingDevmodeBounded(incoming.data(), incoming.size(), work.data());
        (void)CfgCheckDevmodeVersion(work.data());
    }

    Fixture* f = Setup();
    if (f->ctx == nullptr || f->start.empty()) return 0;
    std::memcpy(f->ctx->devmode, f->start.data(), kDevmodeBufferSize);
    (void)CfgApplyDevmodeBounded(f->ctx, incoming.empty() ? nullptr : incoming.data(), incoming.size(), flags);
    return 0;
}
