/*
 * Checks what assistive technology is told about the wizard's dialogs. Each test creates a dialog
 * from its template without running a modal loop, reads it back through the ui:: accessibility
 * helpers and destroys it. A table gives one test for each dialog or control with the name and
 * description expected of it. The remaining tests change a dialog after its creation or look at
 * the links between labels and fields, to show that names, values and descriptions follow the
 * state of the controls.
 */
#include "platform/ui/Dialog.h"
#include "platform/ui/ScreenReader.h"
#include "res/Resource.h"
#include "res/templates/AboutTemplate.h"
#include "res/templates/ApplicationRegTemplate.h"
#include "res/templates/CompleteRegTemplate.h"
#include "res/templates/ContactInfoTemplate.h"
#include "res/templates/CustomerInfoTemplate.h"
#include "res/templates/DeviceRegTemplate.h"
#include "res/templates/ManualDeviceTemplate.h"
#include "res/templates/MessageTemplate.h"
#include "res/templates/PrintCancelTemplate.h"
#include "res/templates/ThankYouTemplate.h"
#include "res/templates/WelcomeTemplate.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Stands in the control column for the dialog's own window, so no row can test a control whose id
// is 0.
constexpr int kDialogItself = 0;
constexpr char16_t kRequired[] = u"Required";

// A row that leaves out the description still checks it: the default demands that it be empty. An
// optional field such as IDC_FAX therefore fails if it is announced as required.
struct NameCase {
    const DialogTemplate* dialog;
    int control;
    const char16_t* name;
    const char16_t* description = u"";
};

// What a screen reader announces for each field, button and dialog: fields take
// the label a sighted user reads with them, buttons and dialogs their own texts.
const NameCase kCases[] = {
    {&g_dialog129, kDialogItself, u"Customer Information"},
    {&g_dialog129, IDC_FIRST_NAME, u"First Name", kRequired},
    {&g_dialog129, IDC_MIDDLE_INITIAL, u"M.I."},
    {&g_dialog129, IDC_LAST_NAME, u"Last Name", kRequired},
    {&g_dialog129, IDC_TITLE, u"Title"},
    {&g_dialog129, IDC_COMPANY, u"Company"},
    {&g_dialog129, IDC_ADDRESS1, u"Address 1", kRequired},
    {&g_dialog129, IDC_ADDRESS2, u"Address 2"},
    {&g_dialog129, IDC_CITY, u"City", kRequired},
    {&g_dialog129, IDC_COUNTRY, u"Country", kRequired},
    {&g_dialog129, IDC_STATE, u"State/Province (US & Canada)", kRequired},
    {&g_dialog129, IDC_PROVINCE, u"Province (Outside US & Canada)", kRequired},
    {&g_dialog129, IDC_POSTAL_CODE, u"Zip/Postal", kRequired},
    {&g_dialog129, IDC_NEXT, u"Next >"},
    {&g_dialog129, IDC_BACK, u"< Back"},
    {&g_dialog129, IDCANCEL, u"Register Later"},

    {&g_dialog132, kDialogItself, u"Customer Contact Information:"},
    {&g_dialog132, IDC_EMAIL, u"E-mail"},
    {&g_dialog132, IDC_MAIL_LIST, u"Please send e-mail newsletters."},
    {&g_dialog132, IDC_PHONE, u"Telephone", kRequired},
    {&g_dialog132, IDC_FAX, u"Fax"},
    {&g_dialog132, IDC_COMMENTS, u"Comments"},

    {&g_dialog130, kDialogItself, u"Application Registration"},
    {&g_dialog130, IDC_APPLICATION_LIST, u"Select the Kestrin applications you wish to register"},
    {&g_dialog130, IDC_DISPLAY_REGISTERED, u"Display registered applications."},
    {&g_dialog130, IDC_SELECT_ALL, u"Select All"},
    {&g_dialog130, IDC_RESET, u"Reset"},

    {&g_dialog135, kDialogItself, u"Device Registration"},
    {&g_dialog135, IDC_DEVICE_LIST, u"Select the Kestrin devices you wish to register"},
    {&g_dialog135, IDC_DISPLAY_REGISTERED, u"Display registered devices."},
    {&g_dialog135, IDC_ADD_DEVICE, u"Add a device..."},

    {&g_dialog146, kDialogItself, u"Manual Device Registration"},
    {&g_dialog146, IDC_PRODUCT, u"Product Name", kRequired},
    // The hint is greyed until a product with an example is chosen: it says nothing yet.
    {&g_dialog146, IDC_MODEL, u"Kestrin Model No.", u"Required"},
    {&g_dialog146, IDC_SERIAL, u"Product Serial No.", kRequired},
    {&g_dialog146, IDC_MONTH, u"Purchase Date, month", kRequired},
    {&g_dialog146, IDC_DAY, u"Purchase Date, day", kRequired},
    {&g_dialog146, IDC_YEAR, u"Purchase Date, year", kRequired},
    {&g_dialog146, IDOK, u"OK"},
    {&g_dialog146, IDCANCEL, u"Cancel"},

    {&g_dialog134, kDialogItself, u"Complete Registration"},
    {&g_dialog134, IDC_INTERNET, u"Internet"},
    {&g_dialog134, IDC_DIAL, u"Dial"},
    {&g_dialog134, IDC_PRINT, u"Print"},

    {&g_dialog102, IDC_NEXT, u"Next >"},
    {&g_dialog100, kDialogItself, u"About KestrinRegMain"},
    {&g_dialog100, IDOK, u"OK"},
    {&g_dialog140, IDCANCEL, u"Cancel"},
    {&g_dialog142, kDialogItself, u"Thank You!"},
    {&g_dialog142, IDOK, u"OK"},
    {&g_dialog148, kDialogItself, u"Error"},
    {&g_dialog148, IDOK, u"OK"},
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of NameCase.
// Without it a failure would print the row as raw bytes, mostly pointers.
void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << "template " << c.dialog->id << ", control " << c.control;
}

class AccessibleNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(AccessibleNameTest, ScreenReadersHearTheLabelASightedUserReads)
{
    const NameCase& c = GetParam();
    CDialog dialog(*c.dialog);
    // Stops here on failure, because the lookups below need the dialog's controls to exist.
    ASSERT_TRUE(dialog.Create());
    const ui::AccessibleView view =
        c.control == kDialogItself ? ui::AccessibleViewOf(dialog) : ui::AccessibleViewOf(dialog.GetDlgItem(c.control));
    EXPECT_EQ(view.name, c.name);
    EXPECT_EQ(view.description, c.description);
    dialog.DestroyWindow();
}

// The name is built from the template's id and the control's number, or "Itself" for the dialog.
// gtest demands unique names, so each pair of dialog and control may stand in the table only once;
// it also accepts only letters, digits and underscores, which is why the control's text is not
// used.
INSTANTIATE_TEST_SUITE_P(EveryTemplate, AccessibleNameTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    return "Dialog" + std::to_string(info.param.dialog->id) + "_" +
           (info.param.control == kDialogItself ? std::string("Itself") : std::to_string(info.param.control));
});

// A drop-down list is named after its label whatever entry it shows, and says
// which entry that is as its value.
TEST(AccessibleNames, AListKeepsItsLabelsNameWhenItsChoiceChanges)
{
    CDialog dialog(g_dialog129);
    ASSERT_TRUE(dialog.Create());
    CComboBox country(dialog.GetDlgItem(IDC_COUNTRY));
    // The entry is chosen by its text, so the test does not depend on its position in the list.
    country.SetCurSel(country.FindStringExact(-1, u"CANADA"));
    // The name is read after the choice is made: an entry that took the label's place would show
    // up here as "CANADA" instead of "Country".
    EXPECT_EQ(ui::AccessibleViewOf(country).name, u"Country");
    EXPECT_EQ(ui::AccessibleViewOf(country).value, u"CANADA");
    dialog.DestroyWindow();
}

// One field and the label it must be linked to. The label may be empty but not null, since the
// test reads its first character.
struct LinkCase {
    const DialogTemplate* dialog;
    int control;
    const char16_t* label;  // empty: linked to no label
};

// Fields and labels are linked both ways, so that a screen reader reads a label
// with its field and not as loose text; lists sharing one label stay apart.
TEST(AccessibleNames, LabelsAreLinkedToTheirFieldsBothWays)
{
    // The month and year lists have names of their own in kCases, "Purchase Date, month" and
    // "Purchase Date, year", yet are expected to have no label link: a shared label would tie them
    // together.
    const LinkCase cases[] = {
        {&g_dialog129, IDC_FIRST_NAME, u"First Name"},
        {&g_dialog129, IDC_MIDDLE_INITIAL, u"M.I."},
        {&g_dialog129, IDC_COUNTRY, u"Country"},
        {&g_dialog132, IDC_COMMENTS, u"Comments"},
        {&g_dialog135, IDC_DEVICE_LIST, u"Select the Kestrin devices you wish to register"},
        {&g_dialog146, IDC_PRODUCT, u"Product Name"},
        {&g_dialog146, IDC_MODEL, u"Kestrin Model No."},
        {&g_dialog146, IDC_MONTH, u""},
        {&g_dialog146, IDC_YEAR, u""},
    };
    for (const LinkCase& c : cases) {
        CDialog dialog(*c.dialog);
        ASSERT_TRUE(dialog.Create());
        const ui::AccessibleView view = ui::AccessibleViewOf(dialog.GetDlgItem(c.control));
        EXPECT_EQ(view.labelledBy, c.label) << "control " << c.control;
        // One column gives both expectations. For u"Country" the first character is not the
        // terminator, so a link back is required; for u"" it is, so a link back is an error.
        EXPECT_EQ(view.labelLinksBack, *c.label != u'\0') << "control " << c.control;
        dialog.DestroyWindow();
    }
}

// A screen reader reads a field by its attribute runs: every character of the
// value must be in one, however short the value.
TEST(AccessibleNames, ValuesAreReadWhole)
{
    CDialog dialog(g_dialog129);
    ASSERT_TRUE(dialog.Create());
    // The lengths matter more than the words: several characters, a single one as the shortest
    // value that needs a run, and none at all, where the runs must add up to an empty text.
    const struct {
        int control;
        const char16_t* value;
    } edits[] = {{IDC_FIRST_NAME, u"Ada"}, {IDC_MIDDLE_INITIAL, u"Q"}, {IDC_POSTAL_CODE, u"97477"}, {IDC_CITY, u""}};
    for (const auto& edit : edits) {
        // Each value is set on the live control, so the runs must reflect the present text and not
        // what the template held.
        dialog.GetDlgItem(edit.control).SetWindowText(edit.value);
        EXPECT_EQ(ui::TextReadByAttributeRuns(dialog.GetDlgItem(edit.control)), edit.value);
        // Compares the whole text as well, so a fault in the runs can be told from a fault in the
        // text itself.
        EXPECT_EQ(ui::AccessibleViewOf(dialog.GetDlgItem(edit.control)).text, edit.value);
    }
    CComboBox country(dialog.GetDlgItem(IDC_COUNTRY));
    country.SetCurSel(country.FindStringExact(-1, u"CANADA"));
    // A drop-down list must give its chosen entry through the same runs as an edit field.
    EXPECT_EQ(ui::TextReadByAttributeRuns(country), u"CANADA");
    dialog.DestroyWindow();
}

// The edit field of the product's combo box takes the focus, so it carries the
// name and description too; the model number's field is described by its hint,
// as the hint changes and while it is not greyed, and by its limit.
TEST(AccessibleNames, HintsAndLimitsDescribeTheirFields)
{
    CDialog dialog(g_dialog146);
    ASSERT_TRUE(dialog.Create());
    const std::vector<ui::AccessibleView> productParts = ui::AccessibleEntriesOf(dialog.GetDlgItem(IDC_PRODUCT));
    // Guards the [1] below: the second entry is the edit field inside the combo box.
    ASSERT_EQ(productParts.size(), 2u);
    EXPECT_EQ(productParts[1].name, u"Product Name");
    EXPECT_EQ(productParts[1].description, kRequired);

    CEdit model(dialog.GetDlgItem(IDC_MODEL));
    CWnd example = dialog.GetDlgItem(IDC_EXAMPLE_MODEL);
    // The hint gets its text while still greyed, so the next check shows that text alone does not
    // bring it into the description.
    example.SetWindowText(u"example model no.: DL-8");
    EXPECT_EQ(ui::AccessibleViewOf(model).description, u"Required");
    example.EnableWindow(TRUE);
    // Enabling the hint is enough to add it; its text is not set again. The parts are joined with
    // a full stop and a space.
    EXPECT_EQ(ui::AccessibleViewOf(model).description, u"Required. example model no.: DL-8");
    model.SetLimitText(20);
    // The limit comes last, after the hint, whichever of the two was set first.
    EXPECT_EQ(ui::AccessibleViewOf(model).description, u"Required. example model no.: DL-8. Maximum length: 20");
    // Greying the hint takes out the middle part only, and the remaining parts close up without a
    // doubled separator.
    example.EnableWindow(FALSE);
    EXPECT_EQ(ui::AccessibleViewOf(model).description, u"Required. Maximum length: 20");
    example.EnableWindow(TRUE);
    // The opposite case to the greyed hint: enabled but empty. It must add nothing either, so a
    // hint counts only when it is both enabled and not empty.
    example.SetWindowText(u"");
    EXPECT_EQ(ui::AccessibleViewOf(model).description, u"Required. Maximum length: 20");

    // The limit is set on the combo box but must be announced by the edit field inside it, the
    // part that takes the focus. The entries are fetched again because productParts holds the
    // views read earlier.
    CComboBox(dialog.GetDlgItem(IDC_PRODUCT)).LimitText(40);
    EXPECT_EQ(ui::AccessibleEntriesOf(dialog.GetDlgItem(IDC_PRODUCT))[1].description, u"Required. Maximum length: 40");
    dialog.DestroyWindow();
}

}  // namespace
