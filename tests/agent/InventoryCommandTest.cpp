#include "AgentFixture.h"

namespace {

using Inventory = AgentTest;

std::string ListStored(IRavIrezo& agent)
{
    ::testing::internal::CaptureStdout();
    const LONG result = Command(agent, u"LIST", {});
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 0);
    return out;
}

TEST_F(Inventory, ApplicationsDevicesAndCustomerAreStoredAtOnce)
{
    {
        AgentPtr installer = CreateAgent();
        EXPECT_EQ(Command(*installer, u"application",
                          {u"ID=Monitor", u"majorRev=5", u"minorRev=1", u"os=Linux", u"installDate=12/16/2026"}),
                  0);
        EXPECT_EQ(Command(*installer, u"Device", {u"ID=QS123", u"make=Unit", u"model=1000", u"purchaseDate=1/2/2026"}),
                  0);
        EXPECT_EQ(Command(*installer, u"customer", {u"company=Acme Inc", u"FIRSTNAME=Ann"}), 0);
        // Same ID, any case: an update of the stored item; registered stays as it was.
        EXPECT_EQ(Command(*installer, u"device", {u"ID=qs123", u"registered=Yes"}), 0);
        EXPECT_EQ(Command(*installer, u"application", {u"id=MONITOR", u"majorRev=6"}), 0);
    }
    AgentPtr maintainer = CreateAgent();
    const std::string listing = ListStored(*maintainer);
    EXPECT_NE(listing.find("customer\n  firstName=Ann\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("  company=Acme Inc\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("application 1\n  ID=Monitor\n  majorRev=6\n  minorRev=1\n  os=Linux\n"
                           "  installDate=12/16/2026\n  registered=No\n"),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find("device 1\n  ID=QS123\n  make=Unit\n  model=1000\n  purchaseDate=1/2/2026\n"
                           "  registered=Yes\n"),
              std::string::npos)
        << listing;
    EXPECT_EQ(listing.find("application 2"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("device 2"), std::string::npos) << listing;

    EXPECT_EQ(Command(*maintainer, u"remove", {u"device", u"ID=QS123"}), 0);
    EXPECT_EQ(Command(*maintainer, u"remove", {u"application", u"ID=monitor"}), 0);
    EXPECT_EQ(Command(*maintainer, u"remove", {u"customer"}), 0);
    EXPECT_EQ(ListStored(*maintainer), "customer\n  firstName=\n  mi=\n  lastName=\n  title=\n  company=\n  address1=\n"
                                       "  address2=\n  city=\n  state=\n  province=\n  country=\n  postalCode=\n"
                                       "  phone=\n  fax=\n  eMail=\n  comment=\n  mailList=\n");
}

TEST_F(Inventory, CommandReachesAnAgentThatAlreadyLoaded)
{
    AgentPtr agent = CreateAgent();
    ASSERT_EQ(agent->GetApplicationCount(), 0);
    ASSERT_EQ(Command(*agent, u"application", {u"ID=Monitor"}), 0);
    EXPECT_EQ(agent->GetApplicationCount(), 1);
}

TEST_F(Inventory, BadCommandsSayWhichValueAndStoreNothing)
{
    AgentPtr agent = CreateAgent();
    ASSERT_EQ(Command(*agent, u"device", {u"ID=KEEP"}), 0);
    const std::string before = ListStored(*agent);
    struct Case {
        std::u16string name;
        std::vector<std::u16string> values;
        const char* mentions;
    };
    const Case cases[] = {
        {u"frobnicate", {u"x=1"}, "\"/frobnicate\""},
        {u"application", {u"majorRev=5"}, "no ID"},
        {u"application", {u"ID=Monitor", u"majorRev"}, "\"majorRev\""},
        {u"application", {u"ID=Monitor", u"=5"}, "\"=5\""},
        {u"application", {u"ID=Monitor", u"colour=red"}, "unknown property \"colour=red\""},
        {u"device", {u"ID=  "}, "\"ID=  \""},
        {u"device", {u"ID=N1", u"registered=maybe"}, "\"registered=maybe\""},
        {u"device", {u"ID=N1", u"make=a\nb"}, "control characters"},
        {u"device", {u"ID=N1", u"make=a", u"MAKE=b"}, "given twice \"MAKE=b\""},
        {u"customer", {}, "nothing"},
        {u"customer", {u"firstName=Ann", u"serial=1"}, "\"serial=1\""},
        {u"remove", {u"device", u"ID=NOPE"}, "\"ID=NOPE\""},
        {u"remove", {u"gadget", u"ID=KEEP"}, "\"gadget ID=KEEP\""},
        {u"remove", {}, "expected application"},
        {u"list", {u"all"}, "\"all\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mentions);
        ::testing::internal::CaptureStderr();
        EXPECT_NE(Command(*agent, c.name, c.values), 0);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
        EXPECT_NE(err.find(c.name == u"frobnicate" ? "frobnicate" : "/" + std::string(c.name.begin(), c.name.end())),
                  std::string::npos)
            << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    }
    EXPECT_EQ(ListStored(*agent), before);
}

TEST_F(Inventory, ValuesAreDataNeverSql)
{
    AgentPtr agent = CreateAgent();
    const std::u16string hostile = u"x'); DROP TABLE device; --";
    ASSERT_EQ(Command(*agent, u"device", {u"ID=" + hostile, u"model=\"; DELETE FROM customer"}), 0);
    ASSERT_EQ(Command(*agent, u"device", {u"ID=second"}), 0);
    ASSERT_EQ(agent->GetDeviceCount(), 2);
    OwnedList device{{u"ID", u""}, {u"model", u""}};
    EXPECT_NE(agent->GetDevice(&device.list, 0), 0);
    EXPECT_EQ(device.Value(0u), hostile);
    EXPECT_EQ(device.Value(1u), u"\"; DELETE FROM customer");
}

} // namespace
