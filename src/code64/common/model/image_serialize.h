// Building the ModelImage from a parse state, relocating it, and checking a block
// that came from outside (the cache file) before it is relocated. The serialiser only
// hands back the bytes; whether they become a cache file is the image cache's call
// (image_cache.h).
#pragma once

#include <platform/wintypes.h>

#include <cstddef>

#include "qsvl/context.h"
#include "qsvl/model.h"
#include "qsvl/model_image.h"

struct ModelParseState;

// The byte size of the image the state gives (header included), or 0 when the state
// cannot be laid out (condition area beyond tagged reach, nesting too deep, > 4 GB).
size_t MdlComputeImageSize(const ModelParseState* state);

// Lays the state out into a zero-filled block of MdlComputeImageSize bytes (the size is
// stored at offset 32) and frees the state. 1 on success; 0 leaves the block unusable.
BOOL MdlSerializeImage(BYTE* block, size_t size, ModelParseState* state);
