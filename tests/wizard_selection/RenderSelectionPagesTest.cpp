/*
 * Walks the wizard from the application list through the device list to the manual device dialog
 * and saves a picture of each. The steps are registered first, then one DoModal starts the chain:
 * a step renders its dialog, clicks on to the next, and cancels its own dialog once the nested one
 * has closed.
 */
#include "SelectionTestSupport.h"

#include "platform/ui/Render.h"
#include "res/Resource.h"
#include "tests/support/DialogInput.h"
#include "wizard/ApplicationRegDlg.h"
#include "wizard/ManualDeviceDlg.h"

#include <string>

namespace {

class RenderSelectionPages : public WizardPageTest {
protected:
    static void Render(const CDialog& dialog)
    {
        EXPECT_TRUE(ui::RenderToFolder(dialog, KESTRIN_PAGES_DIR)) << dialog.GetTemplateId();
    }
};

// Writes the selection pages and the manual device dialog, filled in, into
// build/pages/ for people to look at.
TEST_F(RenderSelectionPages, WithTypicalData)
{
    agent.applications = {
        Application(u"Monitor", u"5", u"1", u"No"), Application(u"DeviceManager", u"2", u"0", u"Pending"),
        Application(u"FirmwareUpdater", u"1", u"4", u"Yes"), Application(u"LabelStudio", u"3", u"2", u"No")};
    agent.devices = {Device(u"Unit", u"1000", u"QS123", u"No"),
                     Device(u"Network Camera", u"NC-1080P", u"C7-00412", u"Pending"),
                     Device(u"Label Printer", u"LP-620", u"LP62-0091", u"Yes")};
    script.steps[IDD_APPLICATION_REG] = [&](CDialog& page) {
        Render(page);
        Click(page, IDC_NEXT);
        page.EndDialog(IDCANCEL);
    };
    script.steps[IDD_DEVICE_REG] = [&](CDialog& page) {
        Render(page);
        Click(page, IDC_ADD_DEVICE);
        page.EndDialog(IDCANCEL);
    };
    script.steps[IDD_MANUAL_DEVICE] = [&](CDialog& dialog) {
        EnterManualDevice(dialog, u"Network Switch (8-port)", u"NS-8G", u"NS8-220417");
        Render(dialog);
        dialog.EndDialog(IDCANCEL);
    };
    CApplicationRegDlg page;
    page.DoModal();
    // The render checks sit inside the steps and prove nothing if a dialog never opens; this count
    // shows that the chain reached the last one.
    EXPECT_EQ(script.entered[IDD_MANUAL_DEVICE], 1);
}

}  // namespace
