#include <cstdio>

#include "commands.h"

int RunDump(const Args& args) {
    (void)args;
    std::fputs("qsvl dump: the job stream decoder is not built yet\n", stderr);
    return 2;
}
