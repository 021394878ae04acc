// `qsvl model dump FILE`: the compiled model in readable text (a .BCS file is read as a
// cache file and checked first).
#include <cstdio>

#include "commands.h"
#include "qsvl/model.h"
#include "model_image_io.h"

int RunModelDump(const Args& args) {
    if (args.size() != 1) return kBadUsage;
    const std::string& path = args[0];
    LoadedImage loaded;
    LoadModelImage(path, false, loaded);
    if (loaded.image == nullptr) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), loaded.error.c_str());
        return 1;
    }
    std::fputs(MdlDumpImage(loaded.image).c_str(), stdout);
    return 0;
}
