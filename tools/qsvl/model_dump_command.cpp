#include <cstdio>

#include "commands.h"

int RunModelDump(const Args& args) {
    (void)args;
    std::fputs("qsvl model: the model compiler is not built yet\n", stderr);
    return 2;
}
