#pragma once

#include "tools/regserver/HttpMessage.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Threads that turn complete requests into answers, so that the event loop
// never waits for the handler (and so for the database).
class CWorkerPool {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    struct Answer {
        std::uint64_t connection;
        HttpResponse response;
    };

    // answerReady is called on a worker after each answer it adds.
    CWorkerPool(Handler handler, std::function<void()> answerReady);
    ~CWorkerPool();
    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;

    void Start(std::size_t workers);
    // Waits for the requests being handled; the others stay unanswered.
    void Stop() { Stop(std::chrono::steady_clock::time_point::max()); }
    // The same, waiting no longer than until; false when workers were still busy then: they are left
    // running, and what their handler touches must never be destroyed (the process ends first).
    bool Stop(std::chrono::steady_clock::time_point until);

    void Submit(std::uint64_t connection, HttpRequest request);
    std::vector<Answer> TakeAnswers();

private:
    struct Job {
        std::uint64_t connection;
        HttpRequest request;
    };

    void Work();

    const Handler m_handler;
    const std::function<void()> m_answerReady;
    std::mutex m_jobsMutex;
    std::condition_variable m_jobsReady;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::size_t m_running = 0;  // workers not yet ended
    std::condition_variable m_ended;
    std::mutex m_answersMutex;
    std::vector<Answer> m_answers;
    std::vector<std::thread> m_workers;
};
