/*
 * Drives the agent through its COM interface and checks the rules its callers rely on. Property
 * lists carry name and value pairs both ways, and a refused Get, Set or Add returns 0, whereas a
 * command returns 0 for success. Commands create the starting items and store them at once; Set
 * changes the agent's memory, which reaches the database through Save. Agents created within one
 * test share the fixture's temporary database, so a second agent shows what was really stored.
 */
#include "AgentFixture.h"

#include <sys/stat.h>

namespace {

using AgentContract = AgentTest;

// The caller's list is request and answer in one: Get writes values into the records it recognises
// and adds, drops or reorders none. MAJORREV receives 5 although the property was given as
// majorRev, and the record keeps its own spelling.
TEST_F(AgentContract, GetFillsKnownNamesInPlaceIgnoringCaseAndKeepsOrder)
{
    AgentPtr agent = CreateAgent();
    ASSERT_TRUE(agent);
    ASSERT_EQ(Command(*agent, u"application", {u"ID=Monitor", u"majorRev=5", u"minorRev=1", u"os=Linux"}), 0);

    OwnedList apps{{u"registered", u""}, {u"MAJORREV", u""}, {u"colour", u"keep"}, {u"id", u"x"}, {u"minorRev", u""}};
    // Kept to compare after the call: the same pointer at position 0 shows that the record was
    // filled, not replaced by a new one.
    CRegProperty* const first = apps.list.At(0);
    ASSERT_EQ(agent->LoadApplications(), 1);
    ASSERT_EQ(agent->GetApplicationCount(), 1);
    EXPECT_NE(agent->GetApplication(&apps.list, 0), 0);
    ASSERT_EQ(apps.list.Entries(), 5u);
    EXPECT_EQ(apps.list.At(0), first);
    EXPECT_EQ(apps.Value(0u), u"No");  // a new item is not registered
    EXPECT_EQ(apps.Value(1u), u"5");
    EXPECT_EQ(apps.Value(2u), u"keep");  // unknown names are left alone
    EXPECT_EQ(apps.Value(3u), u"Monitor");
    EXPECT_EQ(apps.Value(4u), u"1");
    EXPECT_EQ(apps.list.At(1)->GetName(), u"MAJORREV");

    // With one application, index 0 is the sole valid one. One past the end, a negative index and
    // a null list must fail with 0.
    EXPECT_EQ(agent->GetApplication(&apps.list, 1), 0);
    EXPECT_EQ(agent->GetApplication(&apps.list, -1), 0);
    EXPECT_EQ(agent->GetApplication(nullptr, 0), 0);
}

// Set is a partial update: values whose names are missing from the list stay as they are, and
// unknown names are skipped without making the call fail.
TEST_F(AgentContract, SetTakesOnlyTheNamedValues)
{
    AgentPtr agent = CreateAgent();
    ASSERT_EQ(Command(*agent, u"application", {u"ID=Monitor", u"majorRev=5", u"installDate=12/16/2026"}), 0);
    ASSERT_EQ(agent->LoadCustomer(), 1);

    OwnedList name{{u"firstName", u"Ann"}, {u"lastName", u"Lee"}};
    // This second list names no firstName or lastName, so Ann and Lee must survive it. The unknown
    // nickname is not stored, which is why reading it back leaves the record blank.
    OwnedList contact{{u"PHONE", u"555"}, {u"nickname", u"ignored"}};
    EXPECT_NE(agent->SetCustomer(&name.list), 0);
    EXPECT_NE(agent->SetCustomer(&contact.list), 0);
    OwnedList customer{{u"firstName", u""}, {u"lastName", u""}, {u"phone", u""}, {u"nickname", u""}};
    EXPECT_NE(agent->GetCustomer(&customer.list), 0);
    EXPECT_EQ(customer.Value(0u), u"Ann");
    EXPECT_EQ(customer.Value(1u), u"Lee");
    EXPECT_EQ(customer.Value(2u), u"555");
    EXPECT_EQ(customer.Value(3u), u"");

    OwnedList registered{{u"registered", u"Pending"}};
    EXPECT_NE(agent->SetApplication(&registered.list, 0), 0);
    OwnedList app{{u"ID", u""}, {u"majorRev", u""}, {u"installDate", u""}, {u"registered", u""}};
    EXPECT_NE(agent->GetApplication(&app.list, 0), 0);
    EXPECT_EQ(app.Value(u"ID"), u"Monitor");
    EXPECT_EQ(app.Value(u"majorRev"), u"5");
    EXPECT_EQ(app.Value(u"installDate"), u"12/16/2026");
    EXPECT_EQ(app.Value(u"registered"), u"Pending");
    // Index 1 equals the application count and is refused; storing at the count is part of the
    // AddDevice sequence for devices.
    EXPECT_EQ(agent->SetApplication(&registered.list, 1), 0);
}

// Adding a device takes two calls: AddDevice checks the serial number and holds the candidate,
// then SetDevice at the current count stores it. The count grows with the second call, here from 1
// to 2.
TEST_F(AgentContract, AddDeviceRefusesDuplicatesAndSetDeviceAtTheCountStoresTheNewOne)
{
    AgentPtr agent = CreateAgent();
    ASSERT_EQ(Command(*agent, u"device", {u"ID=QS123", u"make=Unit", u"model=1000"}), 0);
    ASSERT_EQ(agent->LoadDevices(), 1);
    ASSERT_EQ(agent->GetDeviceCount(), 1);

    OwnedList manual{{u"make", u"Scanner"}, {u"model", u"S-10"}, {u"purchaseDate", u"3/1/2026"}};
    EXPECT_EQ(agent->AddDevice(u"QS123", &manual.list), 0);
    EXPECT_EQ(agent->AddDevice(u" qs123 ", &manual.list), 0);  // same serial number, other spelling
    EXPECT_EQ(agent->AddDevice(u"  ", &manual.list), 0);
    // Without an accepted device, the count is no index to store at.
    EXPECT_EQ(agent->SetDevice(&manual.list, 1), 0);

    ASSERT_NE(agent->AddDevice(u"SN-9", &manual.list), 0);
    // AddDevice got the serial number as a separate argument, so the ID record still has to join
    // the list before the store. The list owns the new records, and OwnedList destroys them at the
    // end.
    manual.list.Insert(new CRegProperty(u"ID", u"SN-9"));
    manual.list.Insert(new CRegProperty(u"registered", u"Pending"));
    // Read before the store, n is 1, the position the new device will take. Afterwards the same n
    // is an ordinary index below the count of 2.
    const LONG n = agent->GetDeviceCount();
    ASSERT_EQ(n, 1);
    EXPECT_NE(agent->SetDevice(&manual.list, n), 0);
    EXPECT_EQ(agent->GetDeviceCount(), 2);

    OwnedList yes{{u"registered", u"Yes"}};
    EXPECT_NE(agent->SetDevice(&yes.list, n), 0);  // later stores reach the same device
    OwnedList device{{u"make", u""}, {u"model", u""}, {u"ID", u""}, {u"purchaseDate", u""}, {u"registered", u""}};
    EXPECT_NE(agent->GetDevice(&device.list, n), 0);
    EXPECT_EQ(device.Value(0u), u"Scanner");
    EXPECT_EQ(device.Value(1u), u"S-10");
    EXPECT_EQ(device.Value(2u), u"SN-9");
    EXPECT_EQ(device.Value(3u), u"3/1/2026");
    EXPECT_EQ(device.Value(4u), u"Yes");

    EXPECT_EQ(agent->AddDevice(u"sn-9", &manual.list), 0);  // held but unsaved counts too
    // With two devices held, 3 lies beyond even the count.
    EXPECT_EQ(agent->SetDevice(&yes.list, 3), 0);
    // IDs stay unique through Set too: SN-9 cannot take the ID of device 0, but respelling its own
    // ID is no clash.
    OwnedList takeOthersId{{u"ID", u"QS123"}};
    EXPECT_EQ(agent->SetDevice(&takeOthersId.list, n), 0);
    OwnedList sameIdOtherCase{{u"ID", u"sn-9"}};
    EXPECT_NE(agent->SetDevice(&sameIdOtherCase.list, n), 0);
}

// The first agent is released at the end of the inner block, so what the second one returns must
// come from the database. The values hold quotes, SQL text and a non-ASCII letter to show that
// they return unchanged.
TEST_F(AgentContract, SaveAndLoadRoundTripAcrossAgents)
{
    {
        AgentPtr agent = CreateAgent();
        ASSERT_EQ(Command(*agent, u"application", {u"ID=Monitor", u"majorRev=5"}), 0);
        ASSERT_EQ(Command(*agent, u"application", {u"ID=Logger", u"majorRev=2"}), 0);
        OwnedList customer{{u"firstName", u"Zoë"}, {u"comment", u"it's \"quoted\"; DROP TABLE customer;--"}};
        EXPECT_NE(agent->SetCustomer(&customer.list), 0);
        EXPECT_NE(agent->SaveCustomer(), 0);
        OwnedList yes{{u"registered", u"Yes"}};
        ASSERT_EQ(agent->GetApplicationCount(), 2);
        EXPECT_NE(agent->SetApplication(&yes.list, 1), 0);
        EXPECT_NE(agent->SaveApplications(), 0);
        OwnedList manual{{u"make", u"Dock"}, {u"ID", u"D1"}, {u"registered", u"Pending"}};
        ASSERT_NE(agent->AddDevice(u"D1", &manual.list), 0);
        EXPECT_NE(agent->SetDevice(&manual.list, agent->GetDeviceCount()), 0);
        EXPECT_NE(agent->SaveDevices(), 0);
        // Set but never saved: gone with this agent.
        OwnedList unsaved{{u"registered", u"Pending"}};
        EXPECT_NE(agent->SetApplication(&unsaved.list, 0), 0);
    }
    AgentPtr agent = CreateAgent();
    OwnedList customer{{u"comment", u""}, {u"firstName", u""}};
    EXPECT_NE(agent->LoadCustomer(), 0);
    EXPECT_NE(agent->GetCustomer(&customer.list), 0);
    EXPECT_EQ(customer.Value(0u), u"it's \"quoted\"; DROP TABLE customer;--");
    EXPECT_EQ(customer.Value(1u), u"Zoë");

    EXPECT_NE(agent->LoadApplications(), 0);
    // Monitor reads No because its Pending was set after SaveApplications; Logger's Yes was set
    // before it.
    EXPECT_EQ(Applications(*agent, {u"ID", u"registered"}), (ItemRows{{u"Monitor", u"No"}, {u"Logger", u"Yes"}}));
    EXPECT_NE(agent->LoadDevices(), 0);
    EXPECT_EQ(Devices(*agent, {u"ID", u"make", u"registered"}), (ItemRows{{u"D1", u"Dock", u"Pending"}}));
}

// A repeated Load must not overwrite values set in memory with the older stored ones.
TEST_F(AgentContract, LoadKeepsChangesNotYetSaved)
{
    AgentPtr agent = CreateAgent();
    ASSERT_EQ(Command(*agent, u"application", {u"ID=Monitor"}), 0);
    OwnedList pending{{u"registered", u"Pending"}};
    ASSERT_EQ(agent->LoadApplications(), 1);
    EXPECT_NE(agent->SetApplication(&pending.list, 0), 0);
    // Back and Next build a new page, which loads again: the choice is still there.
    EXPECT_EQ(agent->LoadApplications(), 1);
    OwnedList app{{u"registered", u""}};
    EXPECT_NE(agent->GetApplication(&app.list, 0), 0);
    EXPECT_EQ(app.Value(0u), u"Pending");
}

// Save must write this agent's changes without treating its own device list as the complete one. A
// gets Yes from the wizard, and B, stored after the wizard had counted its devices, must still be
// there.
TEST_F(AgentContract, SaveMergesWithItemsAnInstallerAddedMeanwhile)
{
    AgentPtr wizard = CreateAgent();
    AgentPtr installer = CreateAgent();
    ASSERT_EQ(Command(*installer, u"device", {u"ID=A"}), 0);
    // Has to run before B is stored, so that the wizard has seen A alone.
    ASSERT_EQ(wizard->GetDeviceCount(), 1);
    ASSERT_EQ(Command(*installer, u"device", {u"ID=B"}), 0);
    OwnedList yes{{u"registered", u"Yes"}};
    EXPECT_NE(wizard->SetDevice(&yes.list, 0), 0);
    EXPECT_NE(wizard->SaveDevices(), 0);

    AgentPtr later = CreateAgent();
    EXPECT_EQ(Devices(*later, {u"ID", u"registered"}), (ItemRows{{u"A", u"Yes"}, {u"B", u"No"}}));
}

// Reading must leave the disk untouched; the first Save creates the folder with mode 0700 and the
// file with 0600. Each case checks both halves, in that order, at the path its environment leads
// to.
TEST_F(AgentContract, DataFolderAndFileAreMadePrivateByTheFirstWrite)
{
    struct Case {
        const char* what;
        std::string xdgDataHome;  // empty: unset, so ~/.local/share is used
        std::string expected;
    };
    // Must match the folder the fixture puts in HOME, because the fallback paths are expected
    // below it.
    const std::string home = m_dir / "home";
    const Case cases[] = {
        {"XDG_DATA_HOME", m_dir / "xdg", m_dir / "xdg/kestrin/registration.db"},
        {"home fallback", "", home + "/.local/share/kestrin/registration.db"},
        {"relative XDG_DATA_HOME is ignored", "relative", home + "/.local/share/kestrin/registration.db"},
    };
    // The fixture's registry entry would otherwise fix the path, and the environment variables
    // under test would have no effect.
    UseDatabase("");  // no registry override
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last two cases expect the same path, so leftovers from one would break the check
        // that reading creates nothing.
        std::filesystem::remove_all(m_dir / "xdg");
        std::filesystem::remove_all(home);
        if (c.xdgDataHome.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", c.xdgDataHome.c_str(), 1);
        AgentPtr agent = CreateAgent();
        ASSERT_EQ(agent->LoadCustomer(), 1);
        ASSERT_EQ(agent->LoadDevices(), 1);
        EXPECT_EQ(agent->GetDeviceCount(), 0);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(c.expected).parent_path()))
            << "reading creates nothing";
        OwnedList customer{{u"city", u"Springfield"}};
        ASSERT_EQ(agent->SetCustomer(&customer.list), 1);
        ASSERT_EQ(agent->SaveCustomer(), 1);
        struct stat info {};
        ASSERT_EQ(stat(c.expected.c_str(), &info), 0);
        // The mask drops the file type bits of st_mode and leaves the permissions.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        ASSERT_EQ(stat(std::filesystem::path(c.expected).parent_path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
}

}  // namespace
