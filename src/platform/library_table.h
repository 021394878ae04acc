// Libraries the platform opens at their first use, so that a command that never draws text or
// pictures does not load them: a table of the functions used, each found by its name.
#pragma once

#include <dlfcn.h>

namespace plat {

// Opens the library SONAME privately and fills a new TABLE through fill(library, table), which
// answers whether every function was found. Answers the table, kept for the life of the
// process as the library is, or null when the library cannot be loaded or lacks a function.
template <class Table, class Fill>
const Table* OpenLibraryTable(const char* soname, Fill fill) {
    void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    auto* table = new Table;
    if (!fill(library, table)) {
        delete table;
        return nullptr;
    }
    return table;
}

}  // namespace plat

// Within a fill function of (void* library, Table* table) with a bool `all`: looks up the
// function NAME into the table's member of the same name.
#define QSVL_LIBRARY_FIND(name)                                                      \
    table->name = reinterpret_cast<decltype(table->name)>(::dlsym(library, #name)); \
    all = all && table->name != nullptr;
