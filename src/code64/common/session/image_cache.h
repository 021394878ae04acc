// The model image caches: the cache file beside the description file (the unrelocated
// image, byte for byte) and the per-process ImageCache that hands one image to every
// context of the process.
#pragma once

#include "qsvl/context.h"
#include "qsvl/model.h"
#include "qsvl/model_image.h"

// The context's ModelImage, or none when the model cannot be had. Runs under the
// settings mutex.
const ModelImage* MdlLoadImage(SettingsContext* ctx);

// Compiles the description file into a relocated image, or none; the one compile path of
// the driver and of `qsvl model compile`. With write, the unrelocated image becomes the
// cache file when MdlCacheFileWanted says so.
ModelImage* MdlCompileImage(SettingsContext* ctx, LPCWSTR path, BOOL write);

// Whether a freshly compiled unrelocated image becomes the cache file: always without a
// context (the command-line host), else only when the context's driver version text
// equals the image's FileVersion.
bool MdlCacheFileWanted(const SettingsContext* ctx, const ModelImage* unrelocated);
// Frees every cached image; called at process detach.

// The per-process cache, keyed by the description file's full path.
const ModelImage* MdlFindCachedImage(LPCWSTR path);
void MdlAddCachedImage(const ModelImage* image, LPCWSTR path);
// A new, unlinked cache entry holding the image and a copy of the path; none without an
// image, a path or memory.
struct ImageCacheEntry;
ImageCacheEntry* MdlNewCacheEntry(const ModelImage* image, LPCWSTR path);

// The unrelocated image of a current cache file that passes every check, or none.
BYTE* MdlReadCacheFile(LPCWSTR path);
// The same image checked and relocated in one walk: what the loader uses.
ModelImage* MdlLoadCacheFile(LPCWSTR path);
// Writes the unrelocated image as the cache file (a temp file renamed into place).
void MdlWriteCacheFile(const ModelImage* image, LPCWSTR path);
void MdlDeleteCacheFile(LPCWSTR path);
