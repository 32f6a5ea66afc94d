#include "tools/regserver/RegistrationListing.h"
#include "tools/regserver/StoreTarget.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct TextCase {
    const char* what;
    std::string text;
    std::string shown;
};

TEST(RegistrationListing, EscapesWhatWouldMoveHideOrReorderTheTerminalsText)
{
    const std::vector<TextCase> cases = {
        {"letters of any script stay", "Zo\xC3\xAB \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80",
         "Zo\xC3\xAB \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80"},
        {"C0 controls, delete and the backslash", "a\nb\tc\x1B[2Jd\x7F\\", "a\\nb\\tc\\x1B[2Jd\\x7F\\\\"},
        {"C1 controls",
         "a\xC2\x80"
         "b\xC2\x85"
         "c\xC2\x9B"
         "2J\xC2\x9F",
         "a\\u0080b\\u0085c\\u009B2J\\u009F"},
        {"the letter after the C1 range stays", "\xC2\xA0\xC2\xA9", "\xC2\xA0\xC2\xA9"},
        {"bidi embeddings and overrides", "x\xE2\x80\xAA\xE2\x80\xAEy", "x\\u202A\\u202Ey"},
        {"bidi isolates",
         "\xE2\x81\xA6"
         "a\xE2\x81\xA9",
         "\\u2066a\\u2069"},
        {"line and paragraph separators",
         "a\xE2\x80\xA8"
         "b\xE2\x80\xA9",
         "a\\u2028b\\u2029"},
        {"bytes that are not UTF-8", "\xFF\xC3(\xE2\x80", "\\xFF\\xC3(\\xE2\\x80"},
        {"an overlong form of a control", "\xC0\x8A", "\\xC0\\x8A"},
        {"an encoded surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
    };
    for (const TextCase& textCase : cases) {
        SCOPED_TRACE(textCase.what);
        EXPECT_EQ(PrintableText(textCase.text), textCase.shown);
    }
}

TEST(RegistrationListing, WritesEachRegistrationWithItsCustomerAndItems)
{
    std::ostringstream out;
    CRegistrationListing listing(out);
    const auto row = [](long long number, std::string kind, long long position, std::string id, std::string name,
                        std::string value) {
        ListingRow r{number,        "2026-12-16T12:00:00Z", std::move(kind), position,
                     std::move(id), !name.empty(),          std::move(name), std::move(value)};
        return r;
    };
    for (const ListingRow& r :
         {row(1, "", -1, "", "firstName", "Zo\xC3\xAB"), row(1, "", -1, "", "city", "\xE2\x80\xAE"),
          row(1, "application", 0, "Monitor", "majorRev", "5"), row(1, "device", 0, "SN-1", "", ""),
          row(1, "device", 1, "SN-2", "model", "K"), row(2, "", -1, "", "", ""),
          row(2, "device", 0, "SN\n3", "make", "Kestrin")})
        listing.Add(r);
    EXPECT_EQ(out.str(),
              "registration 1, received 2026-12-16T12:00:00Z\n"
              "  customer\n"
              "    firstName: Zo\xC3\xAB\n"
              "    city: \\u202E\n"
              "  application Monitor\n"
              "    majorRev: 5\n"
              "  device SN-1\n"
              "  device SN-2\n"
              "    model: K\n"
              "registration 2, received 2026-12-16T12:00:00Z\n"
              "  customer\n"
              "  device SN\\n3\n"
              "    make: Kestrin\n");
}

TEST(StoreTarget, TheSchemeChoosesTheEngineAndAnythingElseIsRefused)
{
    using Engine = StoreTarget::Engine;
    struct Case {
        const char* text;
        std::optional<Engine> engine;  // none: refused
        const char* location;
    };
    const Case cases[] = {
        {"postgresql:///kestrin?host=/run/postgresql", Engine::Postgres, "postgresql:///kestrin?host=/run/postgresql"},
        {"postgres://db/kestrin", Engine::Postgres, "postgres://db/kestrin"},
        {"sqlite:/srv/registrations", Engine::Sqlite, "/srv/registrations"},
        {"sqlite:relative/r.sqlite3", Engine::Sqlite, "relative/r.sqlite3"},
        {"/var/lib/kestrin-regserver/registrations.db", Engine::Sqlite, "/var/lib/kestrin-regserver/registrations.db"},
        {"postgresql.db", Engine::Sqlite, "postgresql.db"},
        {"r.db", Engine::Sqlite, "r.db"},
        {"", std::nullopt, ""},
        {"sqlite:", std::nullopt, ""},
        {"registrations", std::nullopt, ""},
        {"registrations.sqlite", std::nullopt, ""},
        {"postgresq://db/kestrin", std::nullopt, ""},
        {"mysql://db/kestrin.db", std::nullopt, ""},
        {"/srv/postgres://x", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const std::optional<StoreTarget> target = ParseStoreTarget(c.text, error);
        ASSERT_EQ(target.has_value(), c.engine.has_value()) << error;
        if (!target) {
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
            EXPECT_NE(error.find("not a store"), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(target->engine, *c.engine);
        EXPECT_EQ(target->location, c.location);
    }

    std::string error;
    EXPECT_FALSE(ParseStoreTarget("postgresq://kestrin:s3cret@db/kestrin", error));
    EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
}

TEST(StoreTarget, UrisAreShownWithoutTheirPassword)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"postgresql://kestrin:s3cr%40t@db.example:5432/kestrin", "postgresql://kestrin:****@db.example:5432/kestrin"},
        {"postgres://kestrin@db/kestrin?password=s3cret&sslmode=require",
         "postgres://kestrin@db/kestrin?password=****&sslmode=require"},
        {"postgresql://u:p@h1:5432,h2:5433/k?sslmode=require&password=p",
         "postgresql://u:****@h1:5432,h2:5433/k?sslmode=require&password=****"},
        {"postgresql:///kestrin?host=/run/postgresql&port=5432",
         "postgresql:///kestrin?host=/run/postgresql&port=5432"},
        {"postgresql://u:p@?host=/tmp", "postgresql://u:****@?host=/tmp"},
        {"postgresql://u:p@h?passwordfile=/x", "postgresql://u:****@h?passwordfile=/x"},
    };
    for (const auto& [uri, shown] : cases) {
        SCOPED_TRACE(uri);
        EXPECT_EQ(MaskedUri(uri), shown);
    }
}

}  // namespace
