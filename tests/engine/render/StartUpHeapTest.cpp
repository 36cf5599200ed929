// Heap pages touched ahead of the GL driver's start-up: once handed over, the next large blocks
// come from them without a page fault of their own.
#include "engine/render/gl/detail/StartUpHeap.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

// A sanitizer's allocator ignores the C library's settings.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define VORLASKADE_GLIBC_HEAP 1
#include <sys/resource.h>
#endif

using engine::gl::StartUpHeap;

namespace {

#if defined(VORLASKADE_GLIBC_HEAP)
constexpr size_t kPage = 4096;

long faultsOnThisThread() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Faults taken while writing every page of a fresh `bytes` block.
long faultsToFill(size_t bytes) {
    const long before = faultsOnThisThread();
    auto* block = static_cast<unsigned char*>(std::malloc(bytes));
    EXPECT_NE(block, nullptr);
    if (block)
        std::memset(block, 0x5a, bytes);
    const long after = faultsOnThisThread();
    std::free(block);
    return after - before;
}
#endif

TEST(StartUpHeapTest, BlocksAfterTheHandOverTakeThePagesAlreadyTouched) {
#if !defined(VORLASKADE_GLIBC_HEAP)
    GTEST_SKIP() << "only the GNU C library's allocator keeps pages handed over";
#else
    const size_t bytes = 8 << 20;
    StartUpHeap heap(bytes);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (heap.pagesTouched() < bytes / kPage && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(heap.pagesTouched(), bytes / kPage);
    heap.handOver();

    // A screen-sized picture's pixels, as the driver copies them into a texture.
    const size_t picture = 1138 * 640 * 4;
    EXPECT_LT(faultsToFill(picture), long(picture / kPage / 10));
#endif
}

TEST(StartUpHeapTest, HandingOverAtOnceStopsTheTouchingAndLeavesAWorkingHeap) {
    StartUpHeap heap(24 << 20);
    heap.handOver();
    const size_t touched = heap.pagesTouched();
    heap.handOver(); // again, as the destructor does
    EXPECT_EQ(heap.pagesTouched(), touched) << "nothing is touched after the hand-over";
    auto* block = static_cast<unsigned char*>(std::malloc(16 << 20));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, 16 << 20);
    EXPECT_EQ(block[(16 << 20) - 1], 1);
    std::free(block);
}

TEST(StartUpHeapTest, AskingForMoreThanTheHeapKeepsTouchesNothing) {
    StartUpHeap heap(size_t(1) << 30);
    heap.handOver();
    EXPECT_EQ(heap.pagesTouched(), 0u);
}

} // namespace
