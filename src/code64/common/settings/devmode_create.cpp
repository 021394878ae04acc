// To be completed with the device-mode layer: it needs the model image, which the
// model compiler provides, so no buffer can be built yet.
#include "devmode.h"

BYTE* CfgCreateDevmode(SettingsContext* ctx, WORD openMode) {
    (void)ctx;
    (void)openMode;
    return nullptr;
}
