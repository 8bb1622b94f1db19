#pragma once
// Memory of megabytes whose every page is written as soon as it is taken (the scene's tables, the
// view's picture). On 4 KB pages each first write costs a page fault, which a virtual machine
// makes slow: thousands of them took a large part of the start-up. Blocks of a megabyte or more
// are therefore taken whole 2 MB pages at a time and the kernel is asked to back them with huge
// pages (only advice: without it they are ordinary memory). A block costs up to one huge page
// more than it holds while it lives.
#include <cstddef>
#include <new>

// Memory for `bytes`, aligned for any type; null when there is none. Freed with FreeHugePages.
void* AllocateHugePages(std::size_t bytes);
void FreeHugePages(void* memory);

// The same for the elements of a standard container.
template <typename T>
struct HugePageAllocator {
    using value_type = T;
    HugePageAllocator() = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&) {}
    T* allocate(std::size_t count) {
        if (void* memory = AllocateHugePages(count * sizeof(T))) return static_cast<T*>(memory);
        throw std::bad_alloc();
    }
    void deallocate(T* memory, std::size_t) { FreeHugePages(memory); }
    template <typename U>
    bool operator==(const HugePageAllocator<U>&) const {
        return true;
    }
};
