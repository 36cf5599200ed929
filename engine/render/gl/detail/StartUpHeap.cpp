#include "engine/render/gl/detail/StartUpHeap.h"

#include <cstdlib>
#include <system_error>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

namespace engine::gl {

namespace {

// The ceiling of the C library's own adaptive limits on 64-bit systems.
constexpr int kHeapServesUpTo = 32 << 20;
constexpr int kHeapKeepsUpTo = 64 << 20;

#if defined(__GLIBC__)
bool keepHeapPages() {
    return mallopt(M_MMAP_THRESHOLD, kHeapServesUpTo) == 1 &&
           mallopt(M_TRIM_THRESHOLD, kHeapKeepsUpTo) == 1;
}
#endif

} // namespace

StartUpHeap::StartUpHeap(size_t bytes) {
#if defined(__GLIBC__)
    // A block the heap does not serve is mapped afresh and unmapped when freed: nothing is kept.
    if (bytes == 0 || bytes >= size_t(kHeapServesUpTo) || !keepHeapPages())
        return;
    block_ = static_cast<unsigned char*>(std::malloc(bytes));
    if (!block_)
        return;
    bytes_ = bytes;
    try {
        toucher_ = std::thread([this] { touch(); });
    } catch (const std::system_error&) {
        // No thread to be had: the driver touches the pages when it first uses them.
    }
#else
    (void)bytes;
#endif
}

void StartUpHeap::touch() {
#if defined(__GLIBC__)
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // Volatile: a store to memory that is only ever freed is otherwise a dead store.
    volatile unsigned char* p = block_;
    for (size_t at = 0; at < bytes_ && !stop_.load(std::memory_order_relaxed); at += page) {
        p[at] = 0;
        touched_.fetch_add(1, std::memory_order_relaxed);
    }
#endif
}

void StartUpHeap::handOver() {
    stop_.store(true, std::memory_order_relaxed);
    if (toucher_.joinable())
        toucher_.join();
    std::free(block_);
    block_ = nullptr;
}

} // namespace engine::gl
