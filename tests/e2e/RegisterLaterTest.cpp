/*
 * Leaves the wizard with Register Later from each of its six pages in turn and then reads back
 * what the agent stored. The page's template id is the test parameter and reaches the child
 * through KESTRIN_E2E_STOP. The child's output is checked first, then the agent's contents.
 */
#include "tests/e2e/E2EFixture.h"

#include "res/Resource.h"

#include <sys/wait.h>

#include <algorithm>
#include <vector>

namespace {

class RegisterLater : public EndToEnd, public testing::WithParamInterface<unsigned> {};

// Whatever page the user leaves from, nothing becomes registered and the
// choices are not saved; what was typed on the pages reached is kept.
TEST_P(RegisterLater, KeepsTheTypedValuesAndRegistersNothing)
{
    const unsigned stop = GetParam();
    WriteHive("127.0.0.1:1", "http://127.0.0.1:1/prodreg/kestrinregresp.cfm");
    SeedInventory();
    const ChildRun wizard = RunWizard("none", {"KESTRIN_E2E_STOP=" + std::to_string(stop)});
    ASSERT_TRUE(WIFEXITED(wizard.status) && WEXITSTATUS(wizard.status) == 0) << wizard.output;
    EXPECT_TRUE(Contains(wizard.output, "finished=1\n")) << wizard.output;
    EXPECT_FALSE(Contains(wizard.output, "thanks=")) << wizard.output;
    EXPECT_FALSE(Contains(wizard.output, "unexpected-dialog=")) << wizard.output;

    const AgentContents agent = ReadAgent();
    const auto reached = [stop](unsigned page) {
        const std::vector<unsigned> order = {IDD_WELCOME,         IDD_CUSTOMER_INFO, IDD_CONTACT_INFO,
                                             IDD_APPLICATION_REG, IDD_DEVICE_REG,    IDD_COMPLETE_REG};
        // Compares positions in the page order, not the ids themselves. With stop at
        // IDD_CONTACT_INFO (position 2), IDD_CUSTOMER_INFO (1) counts as reached and
        // IDD_APPLICATION_REG (3) does not.
        return std::find(order.begin(), order.end(), page) <= std::find(order.begin(), order.end(), stop);
    };
    EXPECT_EQ(agent.customer.at("company"), reached(IDD_CUSTOMER_INFO) ? "Kestrin E2E Laboratories" : "");
    EXPECT_EQ(agent.customer.at("phone"), reached(IDD_CONTACT_INFO) ? "+1 541 555 0100" : "");
    EXPECT_EQ(agent.customer.at("eMail"), reached(IDD_CONTACT_INFO) ? "ada@example.com" : "");
    // The sizes are asserted because the loops below would pass on empty lists without checking
    // anything.
    ASSERT_EQ(agent.applications.size(), 3u);
    ASSERT_EQ(agent.devices.size(), 2u);
    for (const auto& item : agent.applications)
        EXPECT_EQ(item.at("registered"), "No") << item.at("ID") << ": the choices were never saved";
    for (const auto& item : agent.devices)
        EXPECT_EQ(item.at("registered"), "No") << item.at("ID") << ": the choices were never saved";
}

// The generated name starts with a word because a test name may hold only letters, digits and
// underscores, and must be unique.
INSTANTIATE_TEST_SUITE_P(FromEveryPage, RegisterLater,
                         testing::Values(IDD_WELCOME, IDD_CUSTOMER_INFO, IDD_CONTACT_INFO, IDD_APPLICATION_REG,
                                         IDD_DEVICE_REG, IDD_COMPLETE_REG),
                         [](const auto& info) { return "Template" + std::to_string(info.param); });

}  // namespace
