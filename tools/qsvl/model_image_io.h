// Loading model images for the `qsvl model` commands. FILE is either a Windows path in
// the machine root ("C:\..."), read through the platform, or a path on the host.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "qsvl/model.h"

struct LoadedImage {
    const ModelImage* image = nullptr;  // relocated; freed by the destructor
    std::string error;                  // why there is none
    std::vector<std::string> faults;    // with a refused description file: its statements not taken
    std::string cacheFile;              // the cache file written, if any
    ~LoadedImage() { MdlFreeImage(image); }
};

// What `qsvl model check` makes of a compiled description file: every statement not taken
// (or taken in part) and every warning, in file order, as "FILE:LINE: REASON" lines.
struct ModelTextCheck {
    std::vector<std::string> lines;   // all diagnostics ("FILE:LINE: warning: ..." for warnings)
    std::vector<std::string> refusals;  // those of statements not taken
    size_t warnings = 0;
    bool describesSomething = false;  // some statement compiled to a node
    bool Accepted() const { return refusals.empty() && describesSomething; }
    // Why the file is refused, without the file's name: how many statements were not taken,
    // or that it describes nothing. Empty when accepted.
    std::string Verdict() const;
};
ModelTextCheck CheckModelText(const std::string& path, const ModelParseState* state);

bool IsWindowsPath(const std::string& path);
// Compiles the description file; with writeCache the cache file is written beside it.
// A file whose extension is .BCS is read as a cache file instead and checked. With `strict`
// a description file that `qsvl model check` refuses gives no image: `faults` holds its
// refused statements and `error` the verdict.
void LoadModelImage(const std::string& path, bool writeCache, LoadedImage& out, bool strict = false);
// Compiles description text read already (`path` names it in messages), as LoadModelImage
// does with `strict`, without a cache file.
void CompileModelBytes(const std::string& path, const std::string& bytes, LoadedImage& out);
// The refused statements of a description file, one line each after `prefix`: the first
// ten, then how many more there are (`qsvl model check` lists them all).
void PrintModelFaults(std::FILE* to, const char* prefix, const std::vector<std::string>& faults);
