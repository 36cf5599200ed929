// Image files decoded on background threads ahead of their first use: at launch the first
// scene's pictures decode while the window and its GL context are being made.
//
// Each queued file is taken back once, by the thread that builds its texture. A file no worker
// has started yet is decoded right there (nobody waits behind the workers); one being decoded is
// waited for. Without workers (a build without threads, a machine of one core) every file is
// decoded when it is taken, exactly as if it had never been queued.
#pragma once

#include "engine/core/detail/ImageDecode.h"

#include <condition_variable>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::detail {

class ImageDecodeQueue {
public:
    struct Result {
        bool ok = false;
        DecodedImage image;
        std::string error; // why it failed, as decodeImageFile says it
    };

    ImageDecodeQueue() = default;
    // Drops the files not started yet and waits for the workers.
    ~ImageDecodeQueue();
    ImageDecodeQueue(const ImageDecodeQueue&) = delete;
    ImageDecodeQueue& operator=(const ImageDecodeQueue&) = delete;

    // Queues the files (full paths; one already queued is not queued twice) and starts up to
    // `workers` threads, which end when nothing is left to start.
    void start(const std::vector<std::string>& paths, const ImageLimits& limits, int workers);
    // The decode of a queued file (finished here or waited for) in `out`, and it leaves the
    // queue; false for a file that is not queued.
    bool take(const std::string& path, Result& out);
    // The queued files nobody has taken, in queue order.
    std::vector<std::string> untaken() const;
    // Drops every file, finished or not, after waiting for the ones being decoded.
    void clear();

private:
    enum class State { WAITING, DECODING, DONE };
    struct Job {
        std::string path;
        ImageLimits limits;
        State state = State::WAITING;
        Result result;
    };

    void work();
    static Result decode(const Job& job);
    void joinWorkers();

    mutable std::mutex mutex_;
    std::condition_variable finished_;
    std::list<Job> jobs_; // nodes stay put while a worker decodes into one
    std::vector<std::thread> workers_;
    int active_ = 0; // workers still looking for files, under mutex_
};

} // namespace engine::detail
