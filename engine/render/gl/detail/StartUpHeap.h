// Heap pages for the GL driver's start-up, touched while the window opens.
//
// Opening the window, making the context, building the first shader and uploading the first
// frame's textures take some 30 MB of heap the process has never touched. Each first touch of a
// page is a fault, a few microseconds each on a virtual machine: on a software driver, most of
// the context's making and about half of the shader build and of the first uploads. Loading the
// driver keeps the caller's thread busy for longer than touching those pages takes, so a thread
// of its own touches them meanwhile, a megabyte at a time, and gives each megabyte back to the
// allocator as soon as it is touched: what the window and the context allocate next is taken
// from pages already there.
//
// The allocator is told once, for the life of the process, to serve blocks under 32 MiB (an atlas
// page, a screen-sized picture) from its heap rather than from fresh mappings, and to keep up to
// 64 MiB of free heap instead of handing it back: the ceiling its own adaptive limits rise to as
// large blocks are freed. Set from the start, they also cover the first frame. Without the GNU C
// library this does nothing.
#pragma once

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace engine::gl {

class StartUpHeap {
public:
    // Starts touching `bytes` of heap (at most 32 MiB) on a thread of its own.
    explicit StartUpHeap(size_t bytes);
    ~StartUpHeap() { handOver(); }
    StartUpHeap(const StartUpHeap&) = delete;
    StartUpHeap& operator=(const StartUpHeap&) = delete;

    // Stops the touching where it has got to and gives the rest to the allocator. Waits only for
    // the page being touched.
    void handOver();

    // Pages touched so far (for tests).
    size_t pagesTouched() const { return touched_.load(std::memory_order_relaxed); }

private:
    struct Chunk {
        unsigned char* bytes;
        size_t size;
    };
    // Small enough for the heap to serve, and handed over as each is touched.
    static constexpr size_t kChunkBytes = 1 << 20;

    void touch();

    std::vector<Chunk> chunks_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> touched_{0};
    std::thread toucher_;
};

} // namespace engine::gl
