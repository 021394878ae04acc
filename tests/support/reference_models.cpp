// Test support: reading the reference models (see test_paths.h).
#include <fstream>
#include <iterator>

#include "test_paths.h"

std::string ReferenceModelText(std::string_view file) {
    std::ifstream in(SourcePath("models/" + std::string(file)), std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
