#include "platform/gdi/QtSpooler.h"

#include <cups/cups.h>

#include <sys/socket.h>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr int kConnectTimeoutMs = 1500;
constexpr auto kAnswerDeadline = std::chrono::milliseconds(2000);

struct Answer {
    std::mutex mutex;
    std::condition_variable done;
    bool known = false;
    bool available = false;
};

bool SchedulerAnswers(const std::string& server, int port, http_encryption_t encryption)
{
    http_t* connection =
        httpConnect2(server.c_str(), port, nullptr, AF_UNSPEC, encryption, 1, kConnectTimeoutMs, nullptr);
    if (connection == nullptr)
        return false;
    // A stopped scheduler still accepts connections (the kernel does); only an
    // answer to a request shows that it works. No callback: the wait ends at the time-out.
    httpSetTimeout(connection, kConnectTimeoutMs / 1000.0, nullptr, nullptr);
    ipp_t* response = cupsDoRequest(connection, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    const bool answered = response != nullptr;
    ippDelete(response);
    httpClose(connection);
    return answered;
}

}  // namespace

bool CupsSchedulerAnswers()
{
    // Name resolution has no time-out of its own, so the question is asked on
    // a worker that may outlive the answer; it keeps its own share of the state.
    cupsSetServer(nullptr);  // read CUPS_SERVER and the client configuration afresh
    const std::string server = cupsServer();
    const int port = ippPort();
    const http_encryption_t encryption = cupsEncryption();
    auto answer = std::make_shared<Answer>();
    std::thread([answer, server, port, encryption] {
        const bool available = SchedulerAnswers(server, port, encryption);
        std::lock_guard lock(answer->mutex);
        answer->available = available;
        answer->known = true;
        answer->done.notify_all();
    }).detach();
    std::unique_lock lock(answer->mutex);
    answer->done.wait_for(lock, kAnswerDeadline, [&] { return answer->known; });
    return answer->known && answer->available;
}
