// A store that hangs: the front answers 503 once a request's work passes its
// deadline, and stops within its grace however long the work goes on.
#include "tests/regserver/RawConnection.h"
#include "tools/regserver/HttpFront.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A handler that holds every request until released, and tells how many it holds.
class CHangingStore {
public:
    HttpResponse Answer()
    {
        std::unique_lock lock(m_mutex);
        ++m_held;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
        return PlainResponse(200, "Stored late.");
    }
    bool WaitUntilHolding(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 10s, [&] { return m_held >= count; });
    }
    void Release()
    {
        const std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_held = 0;
    bool m_released = false;
};

TEST(HttpFrontDeadlines, WorkPastItsDeadlineIsAnswered503AndShutdownKeepsItsGrace)
{
    CHangingStore store;
    HttpFrontOptions options;
    options.workDeadline = 300ms;
    options.shutdownGrace = 500ms;
    auto front = std::make_unique<CHttpFront>(
        options, [&store](const HttpRequest&) { return store.Answer(); }, nullptr);
    std::string error;
    const int port = front->Bind("127.0.0.1", 0, error);
    ASSERT_GT(port, 0) << error;
    auto running = std::async(std::launch::async, [&front] { return front->Run(); });

    const std::string request = "GET /p HTTP/1.1\r\nHost: h\r\n\r\n";
    CRawConnection late(port);
    ASSERT_TRUE(late.Send(request));
    const RawResponse busy = late.ReadResponse(10s);
    EXPECT_EQ(busy.status, 503);
    EXPECT_EQ(busy.headers.count("retry-after") ? busy.headers.at("retry-after") : "", "30");
    EXPECT_TRUE(late.WaitForClose(10s));

    // A request still with the store at shutdown is answered 503 when the grace ends.
    CRawConnection atShutdown(port);
    ASSERT_TRUE(atShutdown.Send(request));
    ASSERT_TRUE(store.WaitUntilHolding(2));
    front->Stop();
    const bool ended = running.wait_for(10s) == std::future_status::ready;
    EXPECT_TRUE(ended) << "Run did not return";
    EXPECT_EQ(atShutdown.ReadResponse(10s).status, 503);
    EXPECT_TRUE(front->WorkersStuck());

    // Released, the abandoned workers end; only then may the front go.
    store.Release();
    if (ended)
        front.reset();
    else
        front.release();
}

}  // namespace
