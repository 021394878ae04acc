// The global allocation functions of a test binary that makes allocations fail. The binary's
// one source file that includes this header defines QsvlTestAllocate: it answers memory, or
// throws std::bad_alloc for an allocation the test wants to fail. The no-throw forms answer
// null for such an allocation, and every form frees with free().
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

void* QsvlTestAllocate(std::size_t n);

void* operator new(std::size_t n) { return QsvlTestAllocate(n); }
void* operator new[](std::size_t n) { return QsvlTestAllocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return QsvlTestAllocate(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept { return operator new(n, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
