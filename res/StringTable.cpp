/*
 * Maps string ids to texts in one constant table and hands them out, translated, through
 * LoadResourceString. Tabs and line breaks inside a text are layout: the mailing address starts
 * its continuation lines with a tab so that they stand under the text after "Mail:". The product
 * names and product examples are two comma-separated lists of 18 entries that match by position.
 * The empty eighth and seventeenth examples belong to "Mounting Kit" and "Spare Parts"; dropping
 * one of those commas, or adding a name without an example, would shift every later pair.
 */
#include "res/StringTable.h"

#include "platform/i18n/UserText.h"
#include "res/Resource.h"

#include <utility>

namespace {

// The texts users see are marked; the rest (the lists of countries and products,
// the server and URL) are data and stay as they are in every language.
constexpr std::pair<unsigned, const char16_t*> kStrings[] = {
    {IDS_ABOUTBOX, USER_TEXT("Kestrin", "&About KestrinRegMain...")},
    {IDS_MAILING_ADDRESS, USER_TEXT("Kestrin",
                                    "Mail:\tKestrin Devices, Inc.\n"
                                    "\tProduct Registration Department\n"
                                    "\t1200 Example Parkway, Suite 400\n"
                                    "\tSpringfield, OR 97477 USA\n"
                                    "\n"
                                    "Fax:\t+1 541 555 0142")},
    {IDS_DEFAULT_URL, u"https://registration.kestrin.example/prodreg/kestrinregresp.cfm"},
    {IDS_UNITED_STATES, u"UNITED STATES OF AMERICA"},
    {IDS_CANADA, u"CANADA"},
    {IDS_REPORT_TITLE, USER_TEXT("Kestrin", "Kestrin Product Registration")},
    {IDS_CUSTOMER_INFORMATION, USER_TEXT("Kestrin", "Customer Information")},
    {IDS_APPLICATION_INFORMATION, USER_TEXT("Kestrin", "Application Information")},
    {IDS_DEVICE_INFORMATION, USER_TEXT("Kestrin", "Device Information")},
    {IDS_MAILING_NOTE, USER_TEXT("Kestrin",
                                 "NOTE: To save postage and also register for a valuable prize, attach the\n"
                                 "printout to the postage-paid warranty card included with your Kestrin product,\n"
                                 "complete the survey on the card, and mail it to the address below.")},
    {IDS_PRODUCT_NAMES,
     u"Barcode Scanner,Card Reader (USB),Data Logger,Docking Station,Environmental Sensor,"
     u"Label Printer,Media Converter,Mounting Kit,Network Camera,Network Switch (8-port),"
     u"Pocket Projector,Power Monitor,Receipt Printer,Serial/USB Adapter,Signal Analyzer,"
     u"Smart Display,Spare Parts,Wireless Access Point"},
    {IDS_PRODUCT_EXAMPLES,
     u"BS-4100,CR-210U,DL-8,DS-300,ES-20T,LP-620,MC-1G,,NC-1080P,NS-8G,PP-150,PM-2400,RP-80,"
     u"SU-232,SA-3000,SD-10,,WAP-5AX"},
    {IDS_EXAMPLE_MODEL_LABEL, USER_TEXT("Kestrin", "example model no.: ")},
    {IDS_REQUIRED_FIELDS_BLANK,
     USER_TEXT("Kestrin",
               "One or more required fields are blank.\nPlease supply all required information.\n\nThank You.")},
    {IDS_TOO_MUCH_DATA,
     USER_TEXT("Kestrin",
               "Attempting to send too much data for default browser.\nUse BACK button to return to previous "
               "screens and select fewer products to register.")},
    {IDS_NO_TRANSMISSION, USER_TEXT("Kestrin", "No transmission mechanisms detected!")},
    {IDS_DEFAULT_SERVER, u"registration.kestrin.example"},
    {IDS_REGISTRATION_FAILED,
     USER_TEXT("Kestrin",
               "Unable to complete product registration at this time, please try again later or use the "
               "postage-paid card supplied with your Kestrin product.\n\nThank you.")},
    {IDS_AGENT_ERROR, USER_TEXT("Kestrin", "Unable to perform registration due to RavIrezo error.")},
    {IDS_ADD_DEVICE_FAILED, USER_TEXT("Kestrin", "Unable to add device, possible duplicate.")},
    {IDS_STORE_FAILED, USER_TEXT("Kestrin",
                                 "What you entered could not be stored, so the registration was not sent.\n\n"
                                 "Please try again, or choose Register Later.")},
    {IDS_STORE_FAILED_ON_CLOSE, USER_TEXT("Kestrin", "What you entered could not be stored.")},
    {IDS_READ_FAILED, USER_TEXT("Kestrin",
                                "The stored registration data cannot be read, so the registration cannot be "
                                "sent now.\n\nChoose Back to try again, or Register Later.")},
    {IDS_LIST_UNREADABLE, USER_TEXT("Kestrin", "(This list cannot be read.)")},
    {IDS_PRINT_SERVICE_SILENT, USER_TEXT("Kestrin",
                                         "The print service does not answer, so the form cannot be printed now.\n\n"
                                         "Please try again later, or choose another way to register.")},
    {IDS_MARK_FAILED, USER_TEXT("Kestrin",
                                "The registration was sent, but it could not be noted as done: the same "
                                "products may be offered for registration again.")},
};

}  // namespace

// Looks the id up on each call and returns a string of its own, so callers may keep or change the
// result. Translation happens here and not in the table, which holds just the source texts. The
// report headings and the mailing address pass through this function, so the printed form uses the
// same translations as the windows.
std::u16string LoadResourceString(unsigned id)
{
    // A plain search from the top, so entries may stand in any order: 128 comes before 127. If an
    // id were listed twice, the first entry would win and the second would never be seen.
    for (const auto& [key, text] : kStrings) {
        // Matching entries take the same path whether marked with USER_TEXT or not; the marking is
        // done in the table, not decided here.
        if (key == id)
            return i18n::TranslatedText(text);
    }
    // Reached for an id without an entry, such as 119. The caller gets an empty text and no error,
    // so a forgotten table entry shows up as a blank line or message.
    return {};
}
