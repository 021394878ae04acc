// `qsvl model compile FILE`: compiles a model description file, writes its cache file
// beside it and reports the counts of the image and the time taken. A description file
// that `qsvl model check` refuses is not compiled.
#include <chrono>
#include <cstdio>

#include "commands.h"
#include "qsvl/model.h"
#include "model_image_io.h"

int RunModelCompile(const Args& args) {
    if (args.size() != 1) {
        std::fputs("usage: qsvl model compile FILE\n", stderr);
        return 2;
    }
    const std::string& path = args[0];
    const auto start = std::chrono::steady_clock::now();
    LoadedImage loaded;
    // A file that `qsvl model check` refuses is refused here too, in its words: a cut file,
    // one of no statements or one of numbers that do not fit would make a half model.
    LoadModelImage(path, true, loaded, true);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (loaded.image == nullptr) {
        PrintModelFaults(stderr, "", loaded.faults);
        std::fprintf(stderr, "%s: %s\n", path.c_str(), loaded.error.c_str());
        return 1;
    }
    const MdlImageCounts c = MdlCountImage(loaded.image);
    std::printf("%s: %zu nodes, %zu values, %zu condition blocks, %zu conditions, %zu bytes, compiled in %.2f ms\n",
                path.c_str(), c.nodes, c.values, c.blocks, c.programs, MdlImageSize(loaded.image), ms);
    if (!loaded.cacheFile.empty()) std::printf("cache file %s\n", loaded.cacheFile.c_str());
    return 0;
}
