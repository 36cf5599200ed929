// Heap pages for the GL driver's start-up, touched while the window opens.
//
// The driver's first shader build and the first frame's textures take some 15 MB of heap the
// process has never touched. Each first touch of a page is a fault, a few microseconds each on a
// virtual machine: about half of the shader build and of the first frame's uploads on a software
// driver. Opening the window keeps the caller's thread busy loading the driver for much longer
// than touching those pages takes, so a thread of its own touches them meanwhile, and the
// allocator is then handed them to keep.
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

namespace engine::gl {

class StartUpHeap {
public:
    // Starts touching `bytes` of heap on a thread of its own.
    explicit StartUpHeap(size_t bytes);
    ~StartUpHeap() { handOver(); }
    StartUpHeap(const StartUpHeap&) = delete;
    StartUpHeap& operator=(const StartUpHeap&) = delete;

    // Stops the touching where it has got to and gives the pages to the allocator, which keeps
    // them for the next requests. Waits only for the page being touched.
    void handOver();

    // Pages touched so far (for tests).
    size_t pagesTouched() const { return touched_.load(std::memory_order_relaxed); }

private:
    void touch();

    unsigned char* block_ = nullptr;
    size_t bytes_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> touched_{0};
    std::thread toucher_;
};

} // namespace engine::gl
