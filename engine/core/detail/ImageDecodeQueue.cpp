/*
 * Decodes queued image files on worker threads and hands each result to the caller that asks for
 * its path. A job goes from waiting to decoding to done, and whoever moves it out of waiting, a
 * worker or the taking thread, does the decode. The mutex guards the list and the states but is
 * released during a decode, so several files can decode at once.
 */
#include "engine/core/detail/ImageDecodeQueue.h"

#include <algorithm>
#include <system_error>

namespace engine::detail {

ImageDecodeQueue::~ImageDecodeQueue() {
    clear();
}

void ImageDecodeQueue::start(const std::vector<std::string>& paths, const ImageLimits& limits,
                             int workers) {
    std::unique_lock lock(mutex_);
    for (const std::string& path : paths) {
        auto queued = [&](const Job& j) { return j.path == path; };
        if (std::none_of(jobs_.begin(), jobs_.end(), queued))
            jobs_.push_back(Job{path, limits});
    }
    // Workers of an earlier start that are still looking find the new files too.
    if (active_ > 0)
        return;
    lock.unlock();
    joinWorkers(); // all of them have ended
    prepareImageDecoders();
    for (int i = 0; i < workers; ++i) {
        lock.lock();
        // Counted before the thread exists, since a quick worker may find nothing and count itself
        // out before emplace_back returns.
        ++active_;
        lock.unlock();
        try {
            workers_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            lock.lock();
            --active_;
            lock.unlock();
            break; // no thread to be had: the files decode when taken
        }
    }
}

ImageDecodeQueue::Result ImageDecodeQueue::decode(const Job& job) {
    Result r;
    r.ok = decodeImageFile(job.path, job.limits, r.image, r.error);
    return r;
}

void ImageDecodeQueue::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        auto job = std::find_if(jobs_.begin(), jobs_.end(),
                                [](const Job& j) { return j.state == State::WAITING; });
        if (job == jobs_.end()) {
            // Done under the same lock as the fruitless search, so a start that sees a nonzero
            // count knows some worker will search again and find its new files.
            --active_;
            return;
        }
        job->state = State::DECODING;
        lock.unlock();
        Result r = decode(*job);
        lock.lock();
        job->result = std::move(r);
        job->state = State::DONE;
        finished_.notify_all();
    }
}

bool ImageDecodeQueue::take(const std::string& path, Result& out) {
    std::unique_lock lock(mutex_);
    auto job =
        std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.path == path; });
    if (job == jobs_.end())
        return false;
    if (job->state == State::WAITING) {
        // Ours now: no worker starts a job that is not waiting.
        job->state = State::DECODING;
        lock.unlock();
        out = decode(*job);
        lock.lock();
    } else {
        finished_.wait(lock, [&] { return job->state == State::DONE; });
        out = std::move(job->result);
    }
    jobs_.erase(job);
    return true;
}

std::vector<std::string> ImageDecodeQueue::untaken() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> paths;
    for (const Job& j : jobs_)
        paths.push_back(j.path);
    return paths;
}

void ImageDecodeQueue::clear() {
    {
        std::lock_guard lock(mutex_);
        // With the waiting jobs gone, each worker ends after its current file; jobs being decoded
        // stay listed because a worker still holds an iterator to them.
        jobs_.remove_if([](const Job& j) { return j.state == State::WAITING; });
    }
    // Joined without the mutex: a worker must lock it to store its result and leave, so holding it
    // here would deadlock.
    joinWorkers();
    std::lock_guard lock(mutex_);
    jobs_.clear();
}

void ImageDecodeQueue::joinWorkers() {
    for (std::thread& t : workers_)
        t.join();
    workers_.clear();
}

} // namespace engine::detail
