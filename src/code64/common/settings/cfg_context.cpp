// Facts of a context that every layer asks.
#include "qsvl/context.h"

BOOL CfgIsGraphicsDriverContext(const SettingsContext* ctx) {
    return (ctx != nullptr && ctx->work != nullptr && ctx->work->kind == kKindGraphicsDeviceStored) ? TRUE : FALSE;
}
