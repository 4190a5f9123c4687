#pragma once

#include <functional>
#include <stop_token>
#include <thread>
#include <utility>

namespace cmcheck {

// One piece of long work on a thread of its own, and the result it comes to. The owner of a
// job must stop() it before anything the work touches goes (its own members, the signals it
// emits): destroying the job itself stops and joins too, so the result is never written after
// it is gone, but an owner's members are destroyed before this one.
template <typename Result> class BackgroundJob {
public:
    BackgroundJob() = default;
    ~BackgroundJob() { stop(); }
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;
    BackgroundJob(BackgroundJob&&) = delete;
    BackgroundJob& operator=(BackgroundJob&&) = delete;

    // Runs work on a thread of its own, after waiting for the work started before; what work
    // returns is the result. work polls the stop token to end early; finished, if given, is
    // called on the job's thread once the result is there to take.
    void start(std::function<Result(std::stop_token)> work, std::function<void()> finished = {})
    {
        if (m_thread.joinable())
            m_thread.join();
        m_result = {};
        m_running = true;
        m_thread = std::jthread(
            [this, work = std::move(work), finished = std::move(finished)](std::stop_token token) {
                m_result = work(std::move(token));
                if (finished)
                    finished();
            });
    }

    // Asks the work to end early and returns at once.
    void requestStop() { m_thread.request_stop(); }

    // Asks the work to end early and waits until it has.
    void stop()
    {
        m_thread.request_stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    // True from start() until the result is taken.
    [[nodiscard]] bool isRunning() const { return m_running; }

    // Waits for the work and hands over what it came to.
    [[nodiscard]] Result takeResult()
    {
        if (m_thread.joinable())
            m_thread.join();
        m_running = false;
        return std::exchange(m_result, {});
    }

private:
    Result m_result {};
    bool m_running = false;
    // Declared last, so that even without the destructor's stop() the thread would be joined
    // before the result it writes is destroyed.
    std::jthread m_thread;
};

} // namespace cmcheck
