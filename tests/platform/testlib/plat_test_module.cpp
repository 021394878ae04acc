// A tiny shared library that the platform tests load through the module map. Its entry point
// notes each call in the file named by QSVL_PLAT_TEST_LOG and refuses to attach while
// QSVL_PLAT_TEST_FAIL_ATTACH is set.
#include <cstdio>
#include <cstdlib>

namespace {
int g_attachCount = 0;
void* g_module = nullptr;

void Note(const char* what) {
    if (const char* log = std::getenv("QSVL_PLAT_TEST_LOG")) {
        if (FILE* f = std::fopen(log, "a")) {
            std::fprintf(f, "%s\n", what);
            std::fclose(f);
        }
    }
}
}  // namespace

extern "C" {

int DllMain(void* module, unsigned reason, void*) {
    if (reason == 1) {
        if (std::getenv("QSVL_PLAT_TEST_FAIL_ATTACH") != nullptr) {
            Note("attach-refused");
            return 0;
        }
        ++g_attachCount;
        g_module = module;
        Note("attach");
    } else if (reason == 0) {
        Note("detach");
    }
    return 1;
}

int PlatTestAnswer() { return 42; }
int PlatTestAttachCount() { return g_attachCount; }
void* PlatTestModuleHandle() { return g_module; }

}  // extern "C"
