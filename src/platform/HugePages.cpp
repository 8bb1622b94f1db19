/*
 * Takes blocks under 1 MB from aligned_alloc at max_align_t alignment, and larger ones in whole 2
 * MB pages with huge-page advice; both kinds are released by free.
 */
#include "platform/HugePages.h"

#include <sys/mman.h>

#include <cstdlib>

namespace {
constexpr std::size_t HugePage = std::size_t{2} << 20;
constexpr std::size_t HugeEnough = std::size_t{1} << 20;
}  // namespace

void* AllocateHugePages(std::size_t bytes) {
    if (bytes < HugeEnough) {
        constexpr std::size_t Alignment = alignof(std::max_align_t);
        // aligned_alloc wants a size that is a multiple of the alignment: 10 bytes at 16 become
        // 16.
        return std::aligned_alloc(Alignment, (bytes + Alignment - 1) / Alignment * Alignment);
    }
    // 3 MB rounds up to 4 MB, two whole huge pages.
    const std::size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
    void* memory = std::aligned_alloc(HugePage, rounded);
    // The result of madvise is ignored; the memory is usable whether or not the kernel follows the
    // advice.
    if (memory) ::madvise(memory, rounded, MADV_HUGEPAGE);
    return memory;
}

void FreeHugePages(void* memory) { std::free(memory); }
