// Per-frame updates, timed call-backs and the thread-safe main-thread queue.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    // Node updates run every frame in the order they were scheduled; only while the node runs.
    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);
    bool isUpdateScheduled(const Node* node) const;
    // A call-back every `interval` s (0: every frame), `repeat` extra times after the first
    // (-1: forever), first after `delay` s. Keyed by (owner, key); scheduling the same key again
    // replaces it. `owner` may be null for global timers; node timers run only while it runs.
    void schedule(std::function<void(float)> fn, Node* owner, const std::string& key,
                  float interval, int repeat = -1, float delay = 0.f);
    void unschedule(const std::string& key, Node* owner);
    void unscheduleAllForTarget(Node* owner);
    bool isScheduled(const std::string& key, const Node* owner) const;

    // Runs `fn` on the main thread at the start of the next frame. Safe from any thread.
    void performOnMainThread(std::function<void()> fn);
    size_t pendingMainThreadCount() const;

    // The app's frame: runMainThreadQueue() first, then (after actions) update(dt).
    void runMainThreadQueue();
    void update(float dt);

    // Drops every update, timer and queued call (the app's reset).
    void removeAll();

private:
    struct Timer {
        std::function<void(float)> fn;
        Node* owner;
        std::string key;
        float interval, elapsed, delay;
        int repeat; // remaining extra runs, -1 forever
        bool delayed;
        bool removed;
    };
    struct Update {
        Node* node;
        bool removed;
    };
    void sweep();
    std::vector<Update> updates_;
    std::vector<Timer> timers_;
    mutable std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
    bool updating_ = false;
};

} // namespace engine
