/*
 * Checks where private pages are written, with which permissions, and which of them the clean-up
 * removes. The code under test finds its folder through environment variables, so the fixture
 * points these at a temporary tree, and each test then changes the variables or the tree. Pages
 * are aged by setting their modification time back, so no test has to wait. Several checks plant
 * links or foreign folders to show that nothing outside the user's own page folder is touched.
 */
#include "platform/files/PrivatePages.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A home of its own for each test: runtime folder, cache home and home.
class PrivatePagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time apart; a folder left by an
        // earlier process with the same id is cleared first.
        m_root = fs::temp_directory_path() / ("kestrin-pages-" + std::to_string(getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "runtime");
        fs::create_directories(m_root / "home");
        setenv("XDG_RUNTIME_DIR", (m_root / "runtime").c_str(), 1);
        unsetenv("XDG_CACHE_HOME");
        setenv("HOME", (m_root / "home").c_str(), 1);
    }

    void TearDown() override
    {
        unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(m_root);
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a
    // failure the test goes on with whatever path holds, which may be empty.
    static std::string Write(const std::string& contents)
    {
        std::string path;
        EXPECT_EQ(WritePrivatePage(contents, path), 0);
        return path;
    }

    fs::path m_root;
};

TEST_F(PrivatePagesTest, APageIsWrittenOwnerOnlyIntoTheRuntimeFolderElseUnderTheCacheHome)
{
    struct Case {
        std::optional<std::string> runtime;  // XDG_RUNTIME_DIR, or unset
        std::optional<std::string> cache;    // XDG_CACHE_HOME, or unset (then ~/.cache)
        fs::path folder;
    };
    // In order: the runtime folder is preferred, then the cache home, then .cache in the home. The
    // last case shows that a relative runtime path is passed over as if it were unset.
    const Case cases[] = {
        {(m_root / "runtime").string(), std::nullopt, m_root / "runtime" / "kestrin"},
        {std::nullopt, (m_root / "cache").string(), m_root / "cache" / "kestrin"},
        {std::nullopt, std::nullopt, m_root / "home" / ".cache" / "kestrin"},
        {"relative/runtime", std::nullopt, m_root / "home" / ".cache" / "kestrin"},
    };
    const auto setOrUnset = [](const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.string());
        setOrUnset("XDG_RUNTIME_DIR", c.runtime);
        setOrUnset("XDG_CACHE_HOME", c.cache);

        const fs::path page = Write("<p>a & b</p>");
        EXPECT_EQ(PrivatePageFolder(), c.folder.string());
        EXPECT_EQ(page.parent_path(), c.folder);
        EXPECT_TRUE(page.filename().string().starts_with("registration-"));
        EXPECT_EQ(page.extension(), ".html");
        EXPECT_EQ(ModeOf(c.folder), 0700u);
        EXPECT_EQ(ModeOf(page), 0600u);
        std::ifstream in(page);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<p>a & b</p>");
    }
    unsetenv("XDG_CACHE_HOME");
}

TEST_F(PrivatePagesTest, AnOpenFolderIsClosedAndOneThatIsNotARealFolderIsRefused)
{
    const fs::path folder = m_root / "runtime" / "kestrin";
    fs::create_directory(folder);
    // Set explicitly, because the mode given at creation depends on the umask.
    chmod(folder.c_str(), 0755);
    Write("x");
    EXPECT_EQ(ModeOf(folder), 0700u);

    fs::remove_all(folder);
    fs::create_directory(m_root / "elsewhere");
    fs::create_directory_symlink(m_root / "elsewhere", folder);
    std::string path = "unchanged";
    // The refusal has to leave the caller's path alone and write nothing through the link, even
    // though the link leads to a folder the user owns.
    EXPECT_EQ(WritePrivatePage("x", path), EPERM);
    EXPECT_EQ(path, "unchanged");
    EXPECT_TRUE(fs::is_empty(m_root / "elsewhere"));

    fs::remove(folder);
    std::ofstream(folder) << "a file";
    EXPECT_EQ(WritePrivatePage("x", path), EPERM);
}

TEST_F(PrivatePagesTest, PagesOlderThanTheirLifetimeAreRemovedAndNothingElse)
{
    const fs::path stale = Write("old");
    const fs::path fresh = Write("new");
    const fs::path folder = stale.parent_path();
    const fs::path otherFile = folder / "notes.txt";
    std::ofstream(otherFile) << "not a page";
    // Five seconds past the lifetime, so that the result does not hang on the exact limit.
    const auto old = fs::file_time_type::clock::now() - kPrivatePageLifetime - std::chrono::seconds(5);
    fs::last_write_time(stale, old);
    // Just as old as the stale page, so its age cannot be what spares it.
    fs::last_write_time(otherFile, old);

    RemoveStalePrivatePages();
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(otherFile));

    // Writing a page clears the stale ones too.
    fs::last_write_time(fresh, old);
    const fs::path newest = Write("newest");
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(newest));

    // Without a folder there is nothing to do, and nothing is created.
    fs::remove_all(folder);
    RemoveStalePrivatePages();
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(PrivatePagesTest, TheCleanUpFollowsNoLinkAndTouchesOnlyTheUsersOwnFolder)
{
    const auto old = fs::file_time_type::clock::now() - kPrivatePageLifetime - std::chrono::seconds(5);
    const fs::path elsewhere = m_root / "elsewhere";
    fs::create_directories(elsewhere);
    // Named like a page and old enough to be removed, so it survives only if the clean-up does not
    // go through the link.
    const fs::path victim = elsewhere / "registration-kept.html";
    std::ofstream(victim) << "someone else's page";
    fs::last_write_time(victim, old);

    // A link planted where the page folder belongs.
    const fs::path folder = PrivatePageFolder();
    // Nothing has been written yet in this test, so the path is still free for the link;
    // PrivatePageFolder only names it.
    fs::create_directory_symlink(elsewhere, folder);
    RemoveStalePrivatePages();
    EXPECT_TRUE(fs::exists(victim));
    std::string path;
    EXPECT_EQ(WritePrivatePage("x", path), EPERM);
    EXPECT_TRUE(fs::exists(victim));

    // A link among the pages, named as a page, to an old page elsewhere.
    fs::remove(folder);
    // With the link gone, this write creates the real folder again, which the next link needs.
    const fs::path fresh = Write("new");
    // The link itself is new while its target is old. A clean-up that took the age from the target
    // would remove the link, so both are checked.
    fs::create_symlink(victim, folder / "registration-link.html");
    RemoveStalePrivatePages();
    EXPECT_TRUE(fs::exists(victim));
    EXPECT_TRUE(fs::is_symlink(folder / "registration-link.html"));

    // A folder that is not the user's own is left alone (only root can make one here).
    if (geteuid() != 0) {
        GTEST_SKIP() << "a folder of another user needs root to make; the link cases ran";
    }
    const fs::path stale = Write("old");
    fs::last_write_time(stale, old);
    // Changed only after the stale page is written and aged. The test runs as root here and could
    // delete the page in spite of the new owner, so its survival shows that the clean-up itself
    // turned the folder down.
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    RemoveStalePrivatePages();
    EXPECT_TRUE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));
}

}  // namespace
