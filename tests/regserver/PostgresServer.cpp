/*
 * Runs a throwaway PostgreSQL server for tests, with its data, socket and log in one folder.
 * Create finds the installed programs, makes the cluster, starts it and adds the database; Stop
 * and Start can then take it down and up again under the same Uri. These steps go through Run,
 * which waits for a command and gathers its output for the error text. Queries go through libpq,
 * with a new connection for each call. m_running tells the destructor whether a server is left to
 * stop.
 */
#include "tests/regserver/PostgresServer.h"

#include "tests/support/LoopbackListener.h"

#include <libpq-fe.h>

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

// POSIX leaves it to the program to declare this; Run hands it to the child as its environment.
extern char** environ;

namespace {

// The newest installed server's programs, as the Debian packages lay them out.
std::filesystem::path ServerPrograms()
{
    std::filesystem::path newest;
    std::error_code error;
    // With the error code overload a missing folder gives an empty loop instead of an exception,
    // and so an empty path as the result.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
        const std::filesystem::path bin = entry.path() / "bin";
        // Versions are compared as numbers, since as text "9" would come after "16". The path kept
        // ends in "bin", so its version is the name of its parent folder.
        if (std::filesystem::exists(bin / "pg_ctl") && std::filesystem::exists(bin / "initdb") &&
            (newest.empty() ||
             std::stoi(entry.path().filename().string()) > std::stoi(newest.parent_path().filename().string())))
            newest = bin;
    }
    return newest;
}

// A file that cannot be opened reads as empty text, so Run can add the server log before there is
// one.
std::string ReadLog(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

CPostgresServer::CPostgresServer(std::filesystem::path folder) : m_folder(std::move(folder)) {}

CPostgresServer::~CPostgresServer()
{
    // Immediate mode skips the orderly shutdown, which is enough for data that is not used again.
    if (m_running) {
        std::string ignored;
        Run({(m_bin / "pg_ctl").string(), "-D", (m_folder / "data").string(), "-m", "immediate", "-w", "stop"},
            ignored);
    }
}

// Output goes to a file, not a pipe: the server pg_ctl starts would keep a pipe open.
bool CPostgresServer::Run(const std::vector<std::string>& command, std::string& error) const
{
    std::vector<std::string> args = command;
    // PostgreSQL's programs refuse to run as root, so root runs them as the postgres user.
    if (geteuid() == 0)
        args.insert(args.begin(), {"/usr/sbin/runuser", "-u", "postgres", "--"});
    // These pointers lead into the strings of args, which must not change from here until the
    // spawn.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::filesystem::path output = m_folder.parent_path() / "postgres-command.log";
    // Truncating leaves only this command's output for the error text. The descriptor itself
    // closes on exec, while its copies on stdout and stderr stay open.
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fd, STDERR_FILENO);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so the first argument has to be a path to the program.
    const bool spawned = fd >= 0 && posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (fd >= 0)
        close(fd);
    int status = -1;
    if (spawned)
        waitpid(pid, &status, 0);
    if (spawned && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    // Names the PostgreSQL program even when runuser was put in front. The status is the raw one
    // from waitpid, so exit code 1 shows as 256, and -1 means nothing was started.
    error = command[0] + " failed (status " + std::to_string(status) + "): " + ReadLog(output) +
            ReadLog(m_folder / "server.log");
    return false;
}

bool CPostgresServer::Create(std::string& error)
{
    m_bin = ServerPrograms();
    if (m_bin.empty()) {
        error = "PostgreSQL is missing: run scripts/bootstrap (package postgresql)";
        return false;
    }
    m_port = FreeLoopbackPort();
    std::filesystem::create_directories(m_folder);
    if (geteuid() == 0) {
        const passwd* postgres = getpwnam("postgres");
        if (postgres == nullptr) {
            error = "no postgres system user: run scripts/bootstrap (package postgresql)";
            return false;
        }
        // The server's user must reach its folder inside the test's own.
        std::filesystem::permissions(m_folder.parent_path(), std::filesystem::perms::others_exec,
                                     std::filesystem::perm_options::add);
        // initdb runs as this user and has to create the data folder in here.
        if (chown(m_folder.c_str(), postgres->pw_uid, postgres->pw_gid) != 0) {
            error = "cannot give " + m_folder.string() + " to the postgres user";
            return false;
        }
    }
    // No fsync while making the cluster: it is thrown away with the test.
    if (!Run({(m_bin / "initdb").string(), "-D", (m_folder / "data").string(), "-U", "kestrin", "-A", "trust", "-E",
              "UTF8", "--locale=C", "--no-sync"},
             error))
        return false;
    // The server must be up before the database can be created, as that is done over a connection.
    if (!Start(error))
        return false;
    // initdb makes only the database "postgres".
    Execute("dbname=postgres host=" + m_folder.string() + " port=" + std::to_string(m_port) + " user=kestrin",
            "CREATE DATABASE kestrin", &error);
    // On success Execute sets the text to empty, so it tells the outcome whatever the caller
    // passed in.
    return error.empty();
}

bool CPostgresServer::Start(std::string& error)
{
    // Only the socket in the test's folder: nothing else on the machine can reach it.
    const std::string options = "-k " + m_folder.string() + " -p " + std::to_string(m_port) + " -c listen_addresses=''";
    // With -w, pg_ctl returns only when the server is ready or 60 seconds have passed, so callers
    // can connect at once. As there is no TCP listener, the port only tells the socket's name.
    m_running = Run({(m_bin / "pg_ctl").string(), "-D", (m_folder / "data").string(), "-l",
                     (m_folder / "server.log").string(), "-o", options, "-t", "60", "-w", "start"},
                    error);
    return m_running;
}

bool CPostgresServer::Stop(std::string& error)
{
    // Fast mode disconnects the clients and shuts down cleanly. If it fails, m_running stays true
    // and the destructor tries again.
    m_running =
        !Run({(m_bin / "pg_ctl").string(), "-D", (m_folder / "data").string(), "-m", "fast", "-t", "60", "-w", "stop"},
             error);
    return !m_running;
}

std::string CPostgresServer::Uri() const
{
    // The host goes in the query part because it is a folder, which libpq takes as the place of
    // the socket.
    return "postgresql:///kestrin?host=" + m_folder.string() + "&port=" + std::to_string(m_port) + "&user=kestrin";
}

CPostgresServer::Rows CPostgresServer::Query(const std::string& sql, std::string* error) const
{
    return Execute(Uri(), sql, error);
}

CPostgresServer::Rows CPostgresServer::Execute(const std::string& conninfo, const std::string& sql, std::string* error)
{
    PGconn* connection = PQconnectdb(conninfo.c_str());
    PGresult* result = PQexec(connection, sql.c_str());
    Rows rows;
    // A failed connection needs no branch of its own: PQexec then gives null, for which
    // PQresultStatus reports a fatal error.
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_TUPLES_OK) {
        for (int row = 0; row < PQntuples(result); ++row) {
            std::vector<std::string> values;
            // The length is passed along so that a value is not cut at a zero byte. An SQL NULL
            // comes out as an empty string.
            for (int column = 0; column < PQnfields(result); ++column)
                values.emplace_back(PQgetvalue(result, row, column),
                                    static_cast<std::size_t>(PQgetlength(result, row, column)));
            rows.push_back(std::move(values));
        }
    }
    // The message belongs to the connection, so it has to be copied before PQfinish.
    if (error != nullptr)
        *error = status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK ? "" : PQerrorMessage(connection);
    PQclear(result);
    PQfinish(connection);
    return rows;
}

bool CPostgresServer::SignalAll(int signal) const
{
    // The first line of this file is the process ID of the main server process.
    std::ifstream pidFile(m_folder / "data" / "postmaster.pid");
    pid_t postmaster = 0;
    if (!(pidFile >> postmaster) || postmaster <= 0)
        return false;
    std::vector<pid_t> processes{postmaster};
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // /proc/PID/stat: "PID (COMMAND) STATE PPID ..."; the command may hold spaces and parentheses.
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        std::getline(stat, text);
        // The last parenthesis ends the command: in "812 (a) b) S 700" the fields after it are S
        // and 700, the parent. A process that has ended meanwhile gives no text and is passed
        // over.
        const std::size_t afterCommand = text.rfind(')');
        if (afterCommand == std::string::npos)
            continue;
        std::istringstream fields(text.substr(afterCommand + 1));
        std::string state;
        pid_t parent = 0;
        if (fields >> state >> parent && parent == postmaster)
            processes.push_back(std::stoi(name));
    }
    // kill stands before && so that every process gets the signal even after one has failed.
    bool all = true;
    for (const pid_t process : processes)
        all = kill(process, signal) == 0 && all;
    return all;
}
