#include "engine/render/gl/detail/StartUpHeap.h"

#include <algorithm>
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
    // More than the heap keeps free would go back to the system as soon as it was handed over.
    if (bytes == 0 || bytes > size_t(kHeapKeepsUpTo) / 2 || !keepHeapPages())
        return;
    for (size_t left = bytes; left > 0;) {
        const size_t size = std::min(left, kChunkBytes);
        void* chunk = std::malloc(size);
        if (!chunk)
            break;
        chunks_.push_back({static_cast<unsigned char*>(chunk), size});
        left -= size;
    }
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
    for (Chunk& chunk : chunks_) {
        // Volatile: a store to memory that is only ever freed is otherwise a dead store.
        volatile unsigned char* p = chunk.bytes;
        for (size_t at = 0; at < chunk.size; at += page) {
            if (stop_.load(std::memory_order_relaxed))
                return;
            p[at] = 0;
            touched_.fetch_add(1, std::memory_order_relaxed);
        }
        // Straight to the allocator: the caller's thread may be opening the window meanwhile,
        // and what it allocates there may as well be touched already.
        std::free(chunk.bytes);
        chunk.bytes = nullptr;
    }
#endif
}

void StartUpHeap::handOver() {
    stop_.store(true, std::memory_order_relaxed);
    if (toucher_.joinable())
        toucher_.join();
    for (Chunk& chunk : chunks_)
        std::free(chunk.bytes);
    chunks_.clear();
}

} // namespace engine::gl
