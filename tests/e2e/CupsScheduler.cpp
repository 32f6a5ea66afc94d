/*
 * Runs a private CUPS scheduler for end-to-end tests. Start checks that the needed files are
 * installed, writes the configuration, launches cupsd, waits until it answers and only then adds
 * the queue with lpadmin. The folder and the port tie the steps together: WriteConfiguration picks
 * the port, and Server gives it to each client program so that it talks to this scheduler. The
 * destructor ends the process, also when Start failed after launching it.
 */
#include "tests/e2e/CupsScheduler.h"

#include "tests/e2e/E2EFixture.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>

extern char** environ;

namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";
constexpr const char* kLpstat = "/usr/bin/lpstat";
// Shipped by cups-filters: a queue that hands PDF on as PDF (through pdftopdf).
constexpr const char* kPdfPrinterPpd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

}  // namespace

CCupsScheduler::CCupsScheduler(std::filesystem::path folder) : m_folder(std::move(folder)) {}

CCupsScheduler::~CCupsScheduler()
{
    // A scheduler that never started has the id -1, and kill with -1 would signal every process
    // this user may signal.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    // Waits for the exit, so that no zombie is left and the scheduler has stopped before the
    // object is gone.
    waitpid(m_pid, &status, 0);
}

bool CCupsScheduler::WriteConfiguration(std::string& error)
{
    for (const char* sub : {"etc", "spool", "cache", "state", "tmp", "log", "out"})
        std::filesystem::create_directories(m_folder / sub);
    // Filters run as the scheduler's unprivileged user: they must reach the output folder.
    std::filesystem::permissions(m_folder / "out", std::filesystem::perms::all);
    m_port = FreeLoopbackPort();
    if (m_port == 0) {
        error = "no free loopback port";
        return false;
    }
    std::ofstream conf(m_folder / "etc" / "cupsd.conf");
    // With no authentication and everything allowed, lpadmin can add the queue without
    // credentials.
    conf << "Listen 127.0.0.1:" << m_port << "\n"
         << "LogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
         << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
         << "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n";
    std::ofstream files(m_folder / "etc" / "cups-files.conf");
    const std::string root = m_folder.string();
    files << "ServerRoot " << root << "/etc\n"
          << "RequestRoot " << root << "/spool\n"
          << "CacheDir " << root << "/cache\n"
          << "StateDir " << root << "/state\n"
          << "TempDir " << root << "/tmp\n"
          << "AccessLog " << root << "/log/access_log\n"
          << "ErrorLog " << root << "/log/error_log\n"
          << "PageLog " << root << "/log/page_log\n"
          << "FileDevice Yes\nSandboxing Relaxed\n"
          << "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n";
    return conf.good() && files.good();
}

bool CCupsScheduler::WaitUntilRunning() const
{
    return WaitUntil(
        [this] {
            const ChildRun run = RunProgram({kLpstat, "-h", Server(), "-r"});
            // Judges by the text lpstat prints, and WaitUntil tries again until it appears or 60
            // seconds pass.
            return Contains(run.output, "scheduler is running");
        },
        std::chrono::seconds(60));
}

bool CCupsScheduler::Start(const std::string& queue, std::string& error, const std::filesystem::path& ppd)
{
    // The last entry is a printer description and not a program, but it is needed in the same way,
    // even when the caller passes its own.
    for (const char* program : {kCupsd, kLpadmin, kLpstat, kPdfPrinterPpd}) {
        if (!std::filesystem::exists(program)) {
            error = std::string(program) +
                    " is missing: run scripts/bootstrap (packages cups, cups-daemon, cups-client, cups-filters)";
            return false;
        }
    }
    if (!WriteConfiguration(error))
        return false;
    const std::string conf = (m_folder / "etc" / "cupsd.conf").string();
    const std::string files = (m_folder / "etc" / "cups-files.conf").string();
    // With -f the scheduler stays in the foreground, so the id from posix_spawn remains the one to
    // signal and wait for.
    std::vector<std::string> args = {kCupsd, "-f", "-c", conf, "-s", files};
    std::vector<char*> argv;
    // Takes references because argv points into these strings. The vector must stay alive and
    // unchanged until the spawn.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&m_pid, kCupsd, nullptr, nullptr, argv.data(), environ) != 0) {
        // The id is not reliable after a failed spawn, so it goes back to the value the destructor
        // ignores.
        m_pid = -1;
        error = "cupsd could not be started";
        return false;
    }
    if (!WaitUntilRunning()) {
        error = "the scheduler did not answer on " + Server() + " within 60 s; its log: " + ErrorLog();
        return false;
    }
    // The place of -E matters: after -p it enables the queue and makes it accept jobs, while
    // before it lpadmin would take it as a request for encryption.
    const ChildRun added =
        RunProgram({kLpadmin, "-h", Server(), "-p", queue, "-E", "-v", "file://" + OutputFile().string(), "-P",
                    (ppd.empty() ? GenericPpd() : ppd).string()},
                   true);
    if (added.status != 0) {
        error = "lpadmin could not add the queue: " + added.output;
        return false;
    }
    return true;
}

std::filesystem::path CCupsScheduler::GenericPpd()
{
    return kPdfPrinterPpd;
}

std::string CCupsScheduler::ErrorLog() const
{
    return ReadFileBytes(m_folder / "log" / "error_log");
}
