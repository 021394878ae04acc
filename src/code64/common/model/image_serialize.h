// Building the ModelImage from a parse state, relocating it, and checking a block
// that came from outside (the cache file) before it is relocated. The serialiser only
// hands back the bytes; whether they become a cache file is the image cache's call
// (image_cache.h).
#pragma once

#include <platform/wintypes.h>

#include <cstddef>

#include "cfg_context.h"
#include "model_image.h"

struct ModelParseState;

// The byte size of the image the state gives (header included), or 0 when the state
// cannot be laid out (condition area beyond tagged reach, nesting too deep, > 4 GB).
size_t MdlComputeImageSize(const ModelParseState* state);

// Lays the state out into a zero-filled block of MdlComputeImageSize bytes (the size is
// stored at offset 32) and frees the state. 1 on success; 0 leaves the block unusable.
BOOL MdlSerializeImage(BYTE* block, size_t size, ModelParseState* state);

// Builds an unrelocated image from a state (consumed in every case); *size receives
// its length. None when memory runs out or the state cannot be laid out.
BYTE* MdlBuildImage(ModelParseState* state, size_t* size);

// Turns every stored offset into an address (none when working memory is short; the
// block is then untouched). Only for blocks built by MdlSerializeImage
// or accepted by MdlCheckImage.
ModelImage* MdlRelocateImage(BYTE* block);

// 1 when every reference and length of the unrelocated block lies inside it, every text
// ends inside it, records do not overlap, chains do not loop and every JudgeProgram
// passes MdlValidateProgram; 0 otherwise (reason in *reason when given).
BOOL MdlCheckImage(const BYTE* block, size_t size, const char** reason = nullptr);

// The image's size as stored in its header.
inline size_t MdlImageSize(const ModelImage* image) { return ImgU32(image, kImgTotalSize); }

// Frees an image built or read by this library (the cache owns shared images).
void MdlFreeImage(const ModelImage* image);
