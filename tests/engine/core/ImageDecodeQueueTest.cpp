#include "engine/core/detail/ImageDecodeQueue.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace engine::detail;

namespace {

// A few pictures of different sizes and colours, one file that is not an image, one that is not
// there at all.
struct Pictures {
    testsupport::ScratchDir dir{"decode-queue-test"};
    std::vector<std::string> paths;

    explicit Pictures(int count) {
        for (int i = 0; i < count; ++i) {
            const int w = 8 + 5 * i, h = 3 + i;
            std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
            for (size_t k = 0; k < px.size(); ++k)
                px[k] = uint8_t(k * 7 + size_t(i) * 31);
            const std::string path = (dir.path() / ("p" + std::to_string(i) + ".png")).string();
            std::string error;
            if (!writePngFile(path, w, h, px, error))
                throw std::runtime_error(error);
            paths.push_back(path);
        }
        const std::string broken = (dir.path() / "broken.png").string();
        std::ofstream(broken) << "not a picture";
        paths.push_back(broken);
        paths.push_back((dir.path() / "gone.png").string());
    }
};

ImageDecodeQueue::Result decodedHere(const std::string& path) {
    ImageDecodeQueue::Result r;
    r.ok = decodeImageFile(path, {}, r.image, r.error);
    return r;
}

// Whoever decodes a file (a worker before it is asked for, a worker while it is being waited
// for, or the asking thread itself), what comes back is what decoding it there would give.
TEST(ImageDecodeQueueTest, EveryFileComesBackOnceAsIfDecodedWhereAsked) {
    const Pictures pictures(12);
    for (int workers : {0, 1, 2}) {
        SCOPED_TRACE(workers);
        ImageDecodeQueue queue;
        queue.start(pictures.paths, {}, workers);
        queue.start({pictures.paths[0]}, {}, workers); // queued once only
        EXPECT_EQ(queue.untaken(), pictures.paths);
        // Last first: early files are likely done, late ones waiting or under way.
        for (auto it = pictures.paths.rbegin(); it != pictures.paths.rend(); ++it) {
            ImageDecodeQueue::Result got;
            ASSERT_TRUE(queue.take(*it, got)) << *it;
            const ImageDecodeQueue::Result expected = decodedHere(*it);
            EXPECT_EQ(got.ok, expected.ok) << *it;
            EXPECT_EQ(got.error, expected.error) << *it;
            EXPECT_EQ(got.image.width, expected.image.width) << *it;
            EXPECT_EQ(got.image.height, expected.image.height) << *it;
            EXPECT_EQ(got.image.rgba, expected.image.rgba) << *it;
            EXPECT_FALSE(queue.take(*it, got)) << "taken twice: " << *it;
        }
        EXPECT_TRUE(queue.untaken().empty());
    }
}

TEST(ImageDecodeQueueTest, ClearingDropsWhatNobodyTookAndLaterStartsWorkAgain) {
    const Pictures pictures(6);
    ImageDecodeQueue queue;
    queue.start(pictures.paths, {}, 2);
    ImageDecodeQueue::Result got;
    ASSERT_TRUE(queue.take(pictures.paths[2], got));
    std::vector<std::string> rest = pictures.paths;
    rest.erase(rest.begin() + 2);
    EXPECT_EQ(queue.untaken(), rest);

    queue.clear();
    EXPECT_TRUE(queue.untaken().empty());
    EXPECT_FALSE(queue.take(pictures.paths[0], got));

    // The same queue serves a later launch.
    queue.start({pictures.paths[1]}, {}, 2);
    ASSERT_TRUE(queue.take(pictures.paths[1], got));
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.image.width, 13);
}

} // namespace
