/*
 * Fills a SQLite file and a PostgreSQL database with the same four registrations, runs the export
 * command on both and requires identical output. StoreAll writes through the store classes
 * directly, while Export starts the tool as a separate process, so the data has to be committed
 * before the first export. Exact rows are then checked on the SQLite output alone, since the
 * comparison has already tied the two together.
 */
#include "tests/regserver/PostgresServer.h"
#include "tests/regserver/ServerProcess.h"
#include "tests/regserver/WizardPackets.h"
#include "tests/support/TestFiles.h"
#include "tools/regserver/RegistrationDocument.h"
#include "tools/regserver/RegistrationStore.h"
#include "tools/regserver/StoreTarget.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Received {
    std::string document;
    const char* time;
};

// The wizard's registration (accented letters, markup, a two-line comment), and
// small ones on later days, one with no items.
std::vector<Received> Registrations()
{
    // The order matters: the tests expect these to be numbered 1 to 4. The second and third are
    // one second apart, on either side of midnight, to test the edge of --since.
    return {{BuildFilledPacket(2).document, "2026-12-01T09:30:00Z"},
            {LoadDocument(1), "2026-12-09T23:59:59Z"},
            {LoadDocument(2), "2026-12-10T00:00:00Z"},
            {"<registration type=\"agent\" version=\"1.0\"><customer><lastName>Solo</lastName></customer>"
             "<applicationList/><deviceList/></registration>",
             "2026-12-16T12:00:00Z"}};
}

void StoreAll(const std::string& database)
{
    std::string error;
    // A file path and a PostgreSQL URI take the same way from here; the parsed target tells them
    // apart.
    const std::optional<StoreTarget> target = ParseStoreTarget(database, error);
    ASSERT_TRUE(target) << error;
    const auto store = CRegistrationStore::Open(*target, CRegistrationStore::Access::ReadWrite, error);
    ASSERT_TRUE(store) << error;
    for (const Received& received : Registrations()) {
        const DocumentParseResult parsed = ParseRegistrationDocument(received.document);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        const auto result = store->Store(parsed.registration, received.document, received.time);
        // Each document must be new to the database, as a repeat would not count as stored and
        // would upset the numbering.
        ASSERT_EQ(result.outcome, CRegistrationStore::Outcome::Stored) << result.error;
    }
}

std::string Export(const std::string& database, const std::vector<std::string>& options)
{
    std::vector<std::string> args = {"export", "--db", database};
    args.insert(args.end(), options.begin(), options.end());
    const ToolRun run = RunRegServer(args, true);
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED comes first and an end by
    // signal fails too.
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    return run.output;
}

TEST(RegServerExport, SqliteAndPostgresqlGiveTheSameCsvAndJsonLines)
{
    const CTempFolder dir("regserver-export");
    // Declared after dir and so destroyed before it: the server stops while its folder still
    // exists.
    CPostgresServer postgres(dir / "postgres");
    std::string error;
    ASSERT_TRUE(postgres.Create(error)) << error;
    const std::string sqlite = dir / "registrations.db";
    StoreAll(sqlite);
    StoreAll(postgres.Uri());

    for (const std::vector<std::string>& options :
         std::vector<std::vector<std::string>>{{"--format", "csv"},
                                               {"--format", "jsonl"},
                                               {"--format", "csv", "--since", "2026-12-10"},
                                               {"--format=jsonl", "--since=2026-12-09T23:59:59Z"}}) {
        SCOPED_TRACE(options.back());
        const std::string fromSqlite = Export(sqlite, options);
        EXPECT_EQ(fromSqlite, Export(postgres.Uri(), options));
        // Solo is dated 2026-12-16, inside each --since range used here, so two empty outputs
        // cannot pass as equal.
        EXPECT_NE(fromSqlite.find("Solo"), std::string::npos) << fromSqlite;
    }

    const std::string csv = Export(sqlite, {"--format", "csv"});
    EXPECT_NE(csv.find("\r\n1,2026-12-01T09:30:00Z,customer,,,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n4,2026-12-16T12:00:00Z,customer,,,lastName,Solo\r\n"), std::string::npos) << csv;
    const std::string since = Export(sqlite, {"--format", "jsonl", "--since", "2026-12-10"});
    // A bare date starts at midnight UTC and includes it: number 2, at 23:59:59 the day before, is
    // left out and number 3, at 00:00:00, comes first.
    EXPECT_EQ(since.find("{\"registration\":2,"), std::string::npos) << since;
    EXPECT_EQ(since.rfind("{\"registration\":3,", 0), 0u) << since;
    // The line breaks at both ends pin the whole line, including that empty lists are written as
    // [] and not dropped.
    EXPECT_NE(since.find("\n{\"registration\":4,\"received\":\"2026-12-16T12:00:00Z\",\"customer\":[{\"name\":"
                         "\"lastName\",\"value\":\"Solo\"}],\"applications\":[],\"devices\":[]}\n"),
              std::string::npos)
        << since;
}

TEST(RegServerExport, AMissingDatabaseIsAnErrorAndNotCreated)
{
    const CTempFolder dir("regserver-export");
    const ToolRun run = RunRegServer({"export", "--format", "csv", "--db", dir / "missing.db"}, true);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.output;
    EXPECT_NE(run.output.find("missing.db"), std::string::npos) << run.output;
    // SQLite's plain open creates a missing file, so a mistyped path could otherwise leave an
    // empty database behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.db"));
}

}  // namespace
