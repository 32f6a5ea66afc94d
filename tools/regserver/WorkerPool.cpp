/*
 * Runs the handler on a set of threads between two queues, jobs in and answers out. Submit queues
 * a job and wakes a worker; Work handles it, queues the answer and calls m_answerReady, after
 * which TakeAnswers can collect it. Each queue has its own mutex and the two are not held
 * together, so handing over answers does not block Submit.
 */
#include "tools/regserver/WorkerPool.h"

#include "tools/regserver/ServerLog.h"

CWorkerPool::CWorkerPool(Handler handler, std::function<void()> answerReady)
    : m_handler(std::move(handler)), m_answerReady(std::move(answerReady))
{
}

CWorkerPool::~CWorkerPool()
{
    // The workers use this object's members, so they must end first. Workers detached by a timed
    // Stop still count in m_running, and this call waits for them too.
    Stop();
}

void CWorkerPool::Start(std::size_t workers)
{
    for (std::size_t i = 0; i < workers; ++i) {
        {
            const std::lock_guard<std::mutex> lock(m_jobsMutex);
            // Counted before the thread exists, so that a Stop right after Start cannot see 0
            // while a worker has yet to begin.
            ++m_running;
        }
        m_workers.emplace_back([this] {
            Work();
            const std::lock_guard<std::mutex> lock(m_jobsMutex);
            --m_running;
            m_ended.notify_all();
        });
    }
}

bool CWorkerPool::Stop(std::chrono::steady_clock::time_point until)
{
    bool ended = true;
    {
        std::unique_lock<std::mutex> lock(m_jobsMutex);
        m_stopping = true;
        m_jobsReady.notify_all();
        const auto allEnded = [this] { return m_running == 0; };
        // Without a bound: wait_until would overflow converting the farthest time point.
        if (until == std::chrono::steady_clock::time_point::max())
            m_ended.wait(lock, allEnded);
        else
            ended = m_ended.wait_until(lock, until, allEnded);
    }
    for (std::thread& worker : m_workers) {
        if (ended)
            worker.join();
        else
            worker.detach();
    }
    m_workers.clear();
    return ended;
}

void CWorkerPool::Submit(std::uint64_t connection, HttpRequest request)
{
    {
        const std::lock_guard<std::mutex> lock(m_jobsMutex);
        m_jobs.push_back({connection, std::move(request)});
    }
    m_jobsReady.notify_one();
}

std::vector<CWorkerPool::Answer> CWorkerPool::TakeAnswers()
{
    std::vector<Answer> answers;
    const std::lock_guard<std::mutex> lock(m_answersMutex);
    answers.swap(m_answers);
    return answers;
}

void CWorkerPool::Work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_jobsMutex);
            m_jobsReady.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // Tested before the queue is touched: a stop wins over jobs still waiting.
            if (m_stopping)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        HttpResponse response;
        try {
            response = m_handler(job.request);
        } catch (const std::exception& e) {
            WriteRepeatingLogLine(LogStream::Err, "a request failed", e.what());
            response = PlainResponse(500, "Internal server error.");
        }
        {
            const std::lock_guard<std::mutex> lock(m_answersMutex);
            m_answers.push_back({job.connection, std::move(response)});
        }
        // No lock is held here, so the callback may call TakeAnswers itself. One such call can
        // collect several answers and leave the next with none.
        m_answerReady();
    }
}
