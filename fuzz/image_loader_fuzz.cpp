// Fuzz target for the cache-file loader: the bytes of a cache file are checked, and
// when accepted, relocated and walked through every record (dump, counts, the node
// queries that need no settings). The loader's walk that checks and relocates at once must
// reach the same verdict on a copy, and the same image. The size field is set to the input's
// length first so that mutations reach the checks behind it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "model/image_dump.h"
#include "model/image_serialize.h"
#include "model/node_queries.h"
#include "settings/cfg_alloc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size <= kImageHeaderSize || size > (1u << 24)) return 0;
    BYTE* block = static_cast<BYTE*>(CfgAlloc(size));
    if (block == nullptr) return 0;
    std::memcpy(block, data, size);
    ImgPutU32(block, kImgTotalSize, static_cast<DWORD>(size));
    BYTE* copy = static_cast<BYTE*>(CfgAlloc(size));
    if (copy == nullptr) {
        CfgFreeBuffer(block);
        return 0;
    }
    std::memcpy(copy, block, size);
    const ModelImage* fused = MdlCheckAndRelocateImage(copy, size);
    if (!MdlCheckImage(block, size)) {
        if (fused != nullptr) __builtin_trap();  // the loader would take what the check refuses
        CfgFreeBuffer(copy);
        CfgFreeBuffer(block);
        return 0;
    }
    const ModelImage* image = MdlRelocateImage(block);
    if (image == nullptr || fused == nullptr) {
        if (image != nullptr && fused == nullptr) __builtin_trap();  // a sound file the loader refuses
        CfgFreeBuffer(copy);
        CfgFreeBuffer(block);
        return 0;
    }
    const std::string dump = MdlDumpImage(image);
    if (MdlDumpImage(fused) != dump) __builtin_trap();
    CfgFreeBuffer(copy);
    (void)MdlCountImage(image);
    WorkRecord work{};
    SettingsContext ctx{};
    ctx.modelImage = image;
    ctx.work = &work;
    for (WORD id : {WORD(1), WORD(8), WORD(12), WORD(696), WORD(697), WORD(1542), WORD(1543), WORD(10001)}) {
        (void)MdlGetNodeType(id, &ctx);
        (void)MdlGetNodeValue(id, &ctx);
        (void)MdlCountNodeValues(id, &ctx);
    }
    LONG count = 0;
    CfgFreeBuffer(MdlGetDeviceFontList(&ctx, &count));
    CfgFreeBuffer(MdlGetFontCartridgeList(&ctx, &count));
    CfgFreeBuffer(MdlGetFontSubstList(&ctx, &count));
    MdlFreeImage(image);
    return 0;
}
