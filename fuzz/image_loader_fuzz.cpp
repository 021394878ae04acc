// Fuzz target for the cache-file loader: the bytes of a cache file are checked, and
// when accepted, relocated and walked through every record (dump, counts, the node
// queries that need no settings). The size field is set to the input's length first so
// that mutations reach the checks behind it.
#include <cstddef>
#include <cstdint>
#include <cstring>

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
    if (!MdlCheckImage(block, size)) {
        CfgFreeBuffer(block);
        return 0;
    }
    const ModelImage* image = MdlRelocateImage(block);
    if (image == nullptr) {
        CfgFreeBuffer(block);
        return 0;
    }
    (void)MdlDumpImage(image);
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
