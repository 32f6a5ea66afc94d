/*
 * Opens the dialog for entering a device by hand and checks when OK is enabled, what it hands back
 * and which example model it shows. Run opens it as its caller would, with one destination for the
 * serial number and one for the property list, and keeps both in the fixture for checks after it
 * closes. The function given to Run acts as the user and has to end the dialog. Two parameterized
 * suites cover the example label and the calendar rules, and a derived dialog supplies a product
 * list longer than the built-in one.
 */
#include "SelectionTestSupport.h"

#include "data/RegPropertyList.h"
#include "platform/text/Text.h"
#include "platform/ui/UserInput.h"
#include "res/Resource.h"
#include "tests/support/DialogInput.h"
#include "wizard/ManualDeviceDlg.h"
#include "wizard/PropertyLists.h"

namespace {

CComboBox Box(const CDialog& dialog, int id)
{
    return CComboBox(dialog.GetDlgItem(id));
}

BOOL OkEnabled(const CDialog& dialog)
{
    return dialog.GetDlgItem(IDOK).IsWindowEnabled();
}

class ManualDeviceTest : public WizardPageTest {
protected:
    // Runs the dialog as the Device page does; `act` works on it and ends it.
    int Run(const std::function<void(CDialog&)>& act)
    {
        script.steps[IDD_MANUAL_DEVICE] = [act](CDialog& dialog) { act(dialog); };
        CManualDeviceDlg dialog;
        // Stays null unless the dialog hands a list back. The caller owns that list, so it goes
        // into the smart pointer right after RunModal.
        CRegPropertyList* returned = nullptr;
        const int result = dialog.RunModal(&serial, &returned);
        list.reset(returned);
        return result;
    }

    // Must be called before Run, because the dialog builds its year list and its default date from
    // today when it opens. The lambda copies the three numbers, as it is called after this method
    // has returned.
    void SetToday(int year, int month, int day)
    {
        SetTodaySource([=] { return LocalDate{year, month, day}; });
    }

    // A marker value: a cancelled dialog must leave it as it is, which an empty string would show
    // less clearly.
    std::u16string serial = u"untouched";
    PropertyListPtr list;
};

TEST_F(ManualDeviceTest, OpensEmptyWithTodaysDateAndOkDisabled)
{
    Run([](CDialog& dialog) {
        EXPECT_EQ(dialog.GetDlgItemText(IDC_PRODUCT), u"");
        EXPECT_EQ(Box(dialog, IDC_PRODUCT).GetCount(), 18);
        // Five years, ending with today's: 2020 to 2024.
        EXPECT_EQ(Box(dialog, IDC_YEAR).GetCount(), 5);
        EXPECT_EQ(Box(dialog, IDC_YEAR).GetLBText(0), u"2020");
        EXPECT_EQ(dialog.GetDlgItemText(IDC_YEAR), u"2024");
        EXPECT_EQ(dialog.GetDlgItemText(IDC_MONTH), u"March");
        EXPECT_EQ(dialog.GetDlgItemText(IDC_DAY), u"15");
        EXPECT_FALSE(OkEnabled(dialog));
        // On opening, the label ends at the colon. Once a product has been chosen or typed, a
        // blank follows the colon even if there is no example.
        EXPECT_EQ(dialog.GetDlgItemText(IDC_EXAMPLE_MODEL), u"example model no.:");
        EXPECT_FALSE(dialog.GetDlgItem(IDC_EXAMPLE_MODEL).IsWindowEnabled());
        dialog.EndDialog(IDCANCEL);
    });
}

TEST_F(ManualDeviceTest, OkHandsBackTrimmedValuesAndTheDateMonthFirst)
{
    SetToday(2001, 6, 15);
    const int result = Run([](CDialog& dialog) {
        EnterManualDevice(dialog, u"Data Logger", u"  DL-8 ", u" SN42 ");
        // ChooseByUser takes rows counted from 0. With today in 2001 the years start at 1997, so
        // row 3 is 2000, month row 2 is March and day row 6 is the 7th, giving 03/07/2000.
        Box(dialog, IDC_YEAR).ChooseByUser(3);
        Box(dialog, IDC_MONTH).ChooseByUser(2);
        Box(dialog, IDC_DAY).ChooseByUser(6);
        ASSERT_TRUE(OkEnabled(dialog));
        Click(dialog, IDOK);
    });
    ASSERT_EQ(result, IDOK);
    ASSERT_TRUE(list);
    // The serial number is not among the three properties; it comes back through its own
    // destination.
    ASSERT_EQ(list->Entries(), 3u);
    EXPECT_EQ(*list->At(0), CRegProperty(u"make", u"Data Logger"));
    EXPECT_EQ(*list->At(1), CRegProperty(u"model", u"DL-8"));
    EXPECT_EQ(*list->At(2), CRegProperty(u"purchaseDate", u"03/07/2000"));
    EXPECT_EQ(serial, u"SN42");
}

TEST_F(ManualDeviceTest, CancelHandsNothingBack)
{
    const int result = Run([](CDialog& dialog) {
        // Complete and valid input, so OK would have been possible and only Escape decides the
        // outcome.
        EnterManualDevice(dialog, u"Data Logger", u"DL-8", u"SN42");
        ui::PressEscape(dialog);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(list);
    EXPECT_EQ(serial, u"untouched");
}

TEST_F(ManualDeviceTest, RunModalWithoutDestinationsShowsNothing)
{
    CManualDeviceDlg dialog;
    // Without destinations the result could go nowhere, so RunModal returns IDCANCEL without
    // opening a dialog. The script's count of 0 proves that none appeared.
    EXPECT_EQ(dialog.RunModal(nullptr, nullptr), IDCANCEL);
    EXPECT_EQ(script.entered[IDD_MANUAL_DEVICE], 0);
}

TEST_F(ManualDeviceTest, BlankSerialOrModelKeepsOkDisabled)
{
    Run([](CDialog& dialog) {
        EnterManualDevice(dialog, u"Data Logger", u"DL-8", u"   ");
        EXPECT_FALSE(OkEnabled(dialog)) << "a serial number of blanks counts as empty";
        // One character that is not a blank is enough to enable OK again.
        ui::TypeText(dialog.GetDlgItem(IDC_SERIAL), u"7");
        EXPECT_TRUE(OkEnabled(dialog));
        // Text set from code has to update OK just as typed text does.
        CEdit(dialog.GetDlgItem(IDC_MODEL)).SetWindowText(u" ");
        EXPECT_FALSE(OkEnabled(dialog));
        dialog.EndDialog(IDCANCEL);
    });
}

TEST_F(ManualDeviceTest, ChangingTheProductEmptiesModelAndSerial)
{
    Run([](CDialog& dialog) {
        EnterManualDevice(dialog, u"Data Logger", u"DL-8", u"SN42");
        ASSERT_TRUE(OkEnabled(dialog));
        CComboBox products = Box(dialog, IDC_PRODUCT);
        products.ChooseByUser(products.FindStringExact(-1, u"Smart Display"));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_MODEL), u"");
        EXPECT_EQ(dialog.GetDlgItemText(IDC_SERIAL), u"");
        EXPECT_FALSE(OkEnabled(dialog));

        ui::TypeText(dialog.GetDlgItem(IDC_MODEL), u"SD-10");
        ui::TypeText(dialog.GetDlgItem(IDC_SERIAL), u"X1");
        // A single typed character empties both boxes, though the text is not the name of a listed
        // product.
        ui::TypeText(products, u"s");
        EXPECT_EQ(dialog.GetDlgItemText(IDC_MODEL), u"") << "every typed character counts as a change";
        EXPECT_EQ(dialog.GetDlgItemText(IDC_SERIAL), u"");
        dialog.EndDialog(IDCANCEL);
    });
}

// One input and the label it must lead to. In each row of the suite either `typed` or `chosen` is
// set and the other is null.
struct LabelCase {
    const char* name;
    const char16_t* typed;   // typed into the product box, or null
    const char16_t* chosen;  // chosen from the list, or null
    const char16_t* label;
    BOOL enabled;
};

// GoogleTest finds this by argument type and prints the case name in messages instead of the bytes
// of the struct.
void PrintTo(const LabelCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExampleLabelTest : public ManualDeviceTest, public testing::WithParamInterface<LabelCase> {};

TEST_P(ExampleLabelTest, FollowsTheProduct)
{
    const LabelCase& c = GetParam();
    Run([&](CDialog& dialog) {
        CComboBox products = Box(dialog, IDC_PRODUCT);
        if (c.chosen)
            products.ChooseByUser(products.FindStringExact(-1, c.chosen));
        if (c.typed)
            ui::TypeText(products, c.typed);
        EXPECT_EQ(dialog.GetDlgItemText(IDC_EXAMPLE_MODEL), c.label);
        EXPECT_EQ(dialog.GetDlgItem(IDC_EXAMPLE_MODEL).IsWindowEnabled(), c.enabled);
        dialog.EndDialog(IDCANCEL);
    });
}

// Typed text finds its example whatever the case, but only as a whole name: "data logger" gives
// DL-8, "Data" gives nothing. A product without an example leaves the label disabled. The case
// names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Products, ExampleLabelTest,
    testing::Values(LabelCase{"ChosenWithExample", nullptr, u"Barcode Scanner", u"example model no.: BS-4100", TRUE},
                    LabelCase{"LastProduct", nullptr, u"Wireless Access Point", u"example model no.: WAP-5AX", TRUE},
                    LabelCase{"EighthHasNoExample", nullptr, u"Mounting Kit", u"example model no.: ", FALSE},
                    LabelCase{"SeventeenthHasNoExample", nullptr, u"Spare Parts", u"example model no.: ", FALSE},
                    LabelCase{"TypedInAnotherCase", u"data logger", nullptr, u"example model no.: DL-8", TRUE},
                    LabelCase{"TypedUnknown", u"Gizmo", nullptr, u"example model no.: ", FALSE},
                    LabelCase{"TypedPrefixOfAName", u"Data", nullptr, u"example model no.: ", FALSE}),
    [](const testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

TEST_F(ManualDeviceTest, ATypedProductIsHandedBackAsTyped)
{
    Run([](CDialog& dialog) {
        ui::TypeText(Box(dialog, IDC_PRODUCT), u"gizmo 3000 ");
        ui::TypeText(dialog.GetDlgItem(IDC_MODEL), u"G3");
        ui::TypeText(dialog.GetDlgItem(IDC_SERIAL), u"S1");
        ASSERT_TRUE(OkEnabled(dialog));
        Click(dialog, IDOK);
    });
    ASSERT_TRUE(list);
    // Case and wording are kept for a product that is not listed; only the blank at the end is
    // removed.
    EXPECT_EQ(*list->At(0), CRegProperty(u"make", u"gizmo 3000"));
}

// A purchase date tried against a given today. `yearIndex` is a row of the year list, while
// `month` and `day` are calendar numbers from 1, which the test turns into rows by subtracting 1.
struct DateCase {
    const char* name;
    LocalDate today;
    int yearIndex, month, day;
    bool valid;
};

void PrintTo(const DateCase& c, std::ostream* os)
{
    *os << c.name;
}

class PurchaseDateTest : public ManualDeviceTest, public testing::WithParamInterface<DateCase> {};

// Checks two rules, that the date exists and that it is not after today. The February, April,
// June, September and November cases for missing days use a today later than the date tried, so
// the calendar rule alone decides them. For example, 29 February fails for 2100, divisible by 100
// but not by 400, and passes for 2000.
TEST_P(PurchaseDateTest, OkFollowsTheDateRules)
{
    const DateCase& c = GetParam();
    SetToday(c.today.year, c.today.month, c.today.day);
    Run([&](CDialog& dialog) {
        EnterManualDevice(dialog, u"Data Logger", u"DL-8", u"SN42");
        // With the other fields complete and OK enabled, any change further down can come only
        // from the date.
        ASSERT_TRUE(OkEnabled(dialog)) << "today is always a valid date";
        Box(dialog, IDC_YEAR).ChooseByUser(c.yearIndex);
        Box(dialog, IDC_MONTH).ChooseByUser(c.month - 1);
        // June31 picks row 30 after June has been chosen, so the case relies on the day list not
        // being cut to the length of the month. Dates passed through on the way may be invalid; OK
        // is read only after the last choice.
        Box(dialog, IDC_DAY).ChooseByUser(c.day - 1);
        EXPECT_EQ(OkEnabled(dialog), c.valid ? TRUE : FALSE);
        dialog.EndDialog(IDCANCEL);
    });
}

// The year list runs from four years before today's year (index 0) to today's (index 4).
INSTANTIATE_TEST_SUITE_P(Dates, PurchaseDateTest,
                         testing::Values(DateCase{"Today", {2024, 3, 15}, 4, 3, 15, true},
                                         DateCase{"Tomorrow", {2024, 3, 15}, 4, 3, 16, false},
                                         DateCase{"NextMonth", {2024, 3, 15}, 4, 4, 1, false},
                                         DateCase{"LaterInAnEarlierYear", {2024, 3, 15}, 3, 12, 31, true},
                                         DateCase{"Leap29February", {2024, 3, 15}, 4, 2, 29, true},
                                         DateCase{"Plain29February", {2024, 3, 15}, 3, 2, 29, false},
                                         DateCase{"Leap29FebruaryFourYearsBack", {2024, 3, 15}, 0, 2, 29, true},
                                         DateCase{"Century29February", {2100, 12, 31}, 4, 2, 29, false},
                                         DateCase{"FourCenturies29February", {2000, 12, 31}, 4, 2, 29, true},
                                         DateCase{"April31", {2024, 12, 31}, 2, 4, 31, false},
                                         DateCase{"June31", {2024, 12, 31}, 2, 6, 31, false},
                                         DateCase{"September31", {2024, 12, 31}, 2, 9, 31, false},
                                         DateCase{"November31", {2024, 12, 31}, 2, 11, 31, false},
                                         DateCase{"April30", {2024, 12, 31}, 2, 4, 30, true},
                                         DateCase{"December31", {2024, 12, 31}, 4, 12, 31, true}),
                         [](const testing::TestParamInfo<DateCase>& info) { return std::string(info.param.name); });

// A product list longer than the example table.
class LongProductListDlg : public CManualDeviceDlg {
protected:
    // Builds two comma-separated lists in the same order, "Product 00" to "Product 59" and "EX-00"
    // to "EX-59". The test on k keeps a comma from standing in front of the first item.
    void FillProductList() override
    {
        std::u16string products;
        std::u16string examples;
        for (int k = 0; k < 60; ++k) {
            products += (k ? u"," : u"") + (u"Product " + FormatDecimal(k, 2));
            examples += (k ? u"," : u"") + (u"EX-" + FormatDecimal(k, 2));
        }
        FillProductsFrom(products, examples);
    }
};

TEST_F(ManualDeviceTest, ProductsPastTheExampleTableHaveNoExample)
{
    // Registers the step by hand, because Run would open the plain dialog instead of the derived
    // one.
    script.steps[IDD_MANUAL_DEVICE] = [](CDialog& dialog) {
        CComboBox products = Box(dialog, IDC_PRODUCT);
        EXPECT_EQ(products.GetCount(), 60);
        products.ChooseByUser(products.FindStringExact(-1, u"Product 49"));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_EXAMPLE_MODEL), u"example model no.: EX-49");
        // The examples string does carry EX-55, but the dialog keeps fewer examples than products:
        // position 49 still has one and 55 has none. Such a product must look like one without an
        // example.
        products.ChooseByUser(products.FindStringExact(-1, u"Product 55"));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_EXAMPLE_MODEL), u"example model no.: ");
        EXPECT_FALSE(dialog.GetDlgItem(IDC_EXAMPLE_MODEL).IsWindowEnabled());
        dialog.EndDialog(IDCANCEL);
    };
    LongProductListDlg dialog;
    CRegPropertyList* returned = nullptr;
    // The dialog is cancelled, so no list comes back and there is nothing to release.
    EXPECT_EQ(dialog.RunModal(&serial, &returned), IDCANCEL);
}

}  // namespace
