// To be completed by the model compiler: until it exists no ModelImage can be had,
// so contexts of open modes 0-3 are refused and tables-only contexts work fully.
#include "image_cache.h"

const ModelImage* MdlLoadImage(SettingsContext* ctx) {
    (void)ctx;
    return nullptr;
}

void MdlFreeImageCache() {}

LPCWSTR MdlGetResourceLibraryName(const ModelImage* image) {
    (void)image;
    return nullptr;
}
