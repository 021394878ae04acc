// The per-process cache of compiled ModelImages.
#pragma once

#include "cfg_context.h"

// The context's ModelImage, or none when the model cannot be had.
const ModelImage* MdlLoadImage(SettingsContext* ctx);
// Frees every cached image; called at process detach.
void MdlFreeImageCache();

// The image's resource library name ("UIResDLLName"), or none.
LPCWSTR MdlGetResourceLibraryName(const ModelImage* image);
