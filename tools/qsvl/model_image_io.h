// Loading model images for the `qsvl model` commands. FILE is either a Windows path in
// the machine root ("C:\..."), read through the platform, or a path on the host.
#pragma once

#include <string>

#include "qsvl/model.h"

struct LoadedImage {
    const ModelImage* image = nullptr;  // relocated; freed by the destructor
    std::string error;                  // why there is none
    std::string cacheFile;              // the cache file written, if any
    ~LoadedImage() { MdlFreeImage(image); }
};

bool IsWindowsPath(const std::string& path);
// Compiles the description file; with writeCache the cache file is written beside it.
// A file whose extension is .BCS is read as a cache file instead and checked.
void LoadModelImage(const std::string& path, bool writeCache, LoadedImage& out);
