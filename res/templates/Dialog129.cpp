/*
 * Lays out the page for the customer's name and address, with labels, edit fields, two drop-down
 * lists and the navigation buttons in one constant table. The country and state rows also carry
 * the arrays that supply their choices, so changing a choice means editing the array. Countries
 * are shown in array order, since their row has no sort flag, and a new one must be put in its
 * place by hand. The United States entry occurs twice, so its text does not identify one position:
 * a search from the top stops at index 0, not at the later entry.
 */
#include "res/templates/Dialog129.h"

#include "res/Resource.h"

namespace {

// The entries reach the agent and the registration document exactly as spelled
// here, misspellings included. The United States comes first for the common case
// and again in its alphabetical place.
constexpr const char16_t* kCountries[] = {
    u"UNITED STATES OF AMERICA", u"AFGHANISTAN", u"ALBANIA", u"ALGERIA", u"AMERICAN SAMOA", u"ANDORRA",
    u"ANGOLA", u"ANUGILLA", u"ANTARCTICA", u"ANTIGUA AND BARBUDA", u"ARGENTINA", u"ARMENIA", u"ARUBA",
    u"AUSTRALIA", u"AUSTRIA", u"AZERBAIJAN", u"BAHAMAS", u"BAHRAYN", u"BANGLADESH", u"BARBADOS", u"BELARUS",
    u"BELGIUM", u"BELIZE", u"BENIN", u"BERMUDA", u"BHUTAN", u"BOLIVIA", u"BOSNIA-HERCEGOWINA", u"BOTSWANA",
    u"BOUVET ISLAND", u"BRAZIL", u"BRITISH INDIAN OCEAN TERRITORY", u"BRUNEI", u"BULGARIA", u"BURKINA FASO",
    u"BURUNDI", u"CAMBODIA", u"CAMEROON", u"CANADA", u"CAPE VERDE", u"CAYMAN ISLANDS",
    u"CENTRAL AFRICAN REPUBLIC", u"CHAD", u"CHILE", u"CHINA", u"CHRISTMAS ISLAND", u"COCOS (KEELING) ISLAND",
    u"COLOMBIA", u"COMOROS", u"CONGO", u"CONGO, THE DEMOCRATIC REPUBLIC OF THE", u"COOK ISLANDS", u"COSTA RICA",
    u"COTE D'IVORIE", u"CROATIA", u"CUBA", u"CYPRUS", u"CZECH REPUBLIC", u"DENMARK", u"DJIBOUTI", u"DOMINICA",
    u"DOMINICAN REPUBLIC", u"EAST TIMOR", u"ECUADOR", u"EGYPT", u"EL SALVADOR", u"EQUATORIAL GUINEA",
    u"ERITREA", u"ESTONIA", u"ETHIOPIA", u"FALKLAND ISLANDS (MALVINAS)", u"FAROE ISLANDS", u"FIJI", u"FINLAND",
    u"FRANCE", u"FRENCH GUYANA", u"FRENCH POLYNESIA", u"GABON", u"GAMBIA", u"GEORGIA", u"GERMANY", u"GHANA",
    u"GREECE", u"GRENADA", u"GUADELOUPE", u"GUAM", u"GUATEMALA", u"GUINEA", u"GUINEE-BASSAU", u"GUYANA",
    u"HAITI", u"HEARD AND MCDONALD ISLANDS", u"HOLY SEE", u"HONDURAS", u"HONG KONG", u"HUNGARY", u"ICELAND",
    u"INDIA", u"INDONESIA", u"IRAN", u"IRAQ", u"IRELAND", u"ISRAEL", u"ITALY", u"JAMAICA", u"JAPAN", u"JORDAN",
    u"KAZAKHSTAN", u"KENYA", u"KIRIBATI", u"KUWAIT", u"KYRGYZSTAN", u"LAOS PEOPLES DEMOCRATIC REPUBLIC",
    u"LATVIA", u"LEBANON", u"LESOTHO", u"LIBERIA", u"LIBYA ARAB JAMAHIRIYA", u"LIECHTENSTEIN", u"LITHUANIA",
    u"LUXEMBOURG", u"MACAU", u"MACEDONIA, THE FORMER YUGOSLAV REPUBLIC OF", u"MADAGASCAR", u"MALAWI",
    u"MALAYSIA", u"MALDIVES", u"MALI", u"MALTA", u"MARSHALL ISLANDS", u"MARTINIQUE", u"MAURITANIA",
    u"MAURITIUS", u"MAYOTTE", u"MEXICO", u"MICRONESIA, FEDERATED STATES OF", u"MOLDOVA", u"MONACO", u"MONGOLIA",
    u"MOROCCO", u"MOZAMBIQUE", u"MYANMAR", u"NAMIBIA", u"NAURU", u"NEPAL", u"NETH ANTILLES", u"NETHERLANDS",
    u"NEW CALEDONIA", u"NEW ZEALAND", u"NICARAGUA", u"NIGER", u"NIGERIA", u"NIUE", u"NORTH KOREA",
    u"NORTHERN MARIANA ISLANDS", u"NORWAY", u"OMAN", u"PAKISTAN", u"PALAU", u"PANAMA", u"PAPUA NEW GUINEA",
    u"PARAGUAY", u"PERU", u"PHILIPPINES", u"POLAND", u"PORTUGAL", u"PUERTO RICO", u"QATAR", u"REUNION",
    u"ROMANIA", u"RUSSIA", u"RWANDA", u"SAINT KITTS AND NEVIS", u"SAINT LUCIA",
    u"SAINT VINCENT AND THE GRENADINES", u"SAMOA", u"SAN MARINO", u"SAO TOME AND PRINCIPE", u"SAUDI ARABIA",
    u"SENEGAL", u"SEYCHELLES", u"SIERRA LEONE", u"SINGAPORE", u"SLOVAKIA (SLOVAK REPUBLIS)", u"SLOVENIA",
    u"SOLOMON ISLANDS", u"SOMALIA", u"SOUTH AFRICA", u"SOUTH GEORGIA AND THE SOUTH SANDWICH ISLANDS",
    u"SOUTH KOREA", u"SPAIN", u"SRI LANKA", u"ST. HELENA", u"ST. PIERRE AND MIQUELON", u"SUDAN", u"SURINAME",
    u"SVALBARD AND JAN MAYEN ISLANDS", u"SWAZILAND", u"SWEDEN", u"SWITZERLAND", u"SYRIA ARAB REPUBLIC",
    u"TAIWAN, UNITED REPUBLIC OF", u"THAILAND", u"TOGO", u"TOKELAU", u"TONGA", u"TRINIDAD AND TOBAGO",
    u"TUNISIA", u"TURKEY", u"TURNKENISTAN", u"TURKS AND CAICOS ISLANDS", u"TUVALU", u"UGANDA", u"UKRAINE",
    u"UNITED ARAB EMIRATES", u"UNITED KINGDOM", u"UNITED STATES MINOR OUTLYING ISLANDS",
    u"UNITED STATES OF AMERICA", u"URUGUAY", u"UZBEKISTAN", u"VANUATU", u"VENEZUELA", u"VIET NAM",
    u"VIRGIN ISLANDS (BRITISH)", u"VIRGIN ISLANDS (US)", u"WALLIS AND FUTUNA ISLANDS", u"WESTERN SAHARA",
    u"YEMEN", u"YUGOSLAVIA", u"ZAMBIA", u"ZIMBABWE",};

// United States and Canadian codes in one list; the list sorts them itself.
constexpr const char16_t* kStates[] = {
    u"AB", u"AK", u"AL", u"AR", u"AZ", u"BC", u"CA", u"CO", u"CT", u"DC", u"DE", u"FL", u"GA", u"HI", u"IA",
    u"ID", u"IL", u"IN", u"KS", u"KY", u"LA", u"MA", u"MB", u"MD", u"ME", u"MI", u"MN", u"MO", u"MS", u"MT",
    u"NB", u"NC", u"ND", u"NE", u"NF", u"NH", u"NJ", u"NM", u"NS", u"NT", u"NV", u"NY", u"OH", u"OK", u"ON",
    u"OR", u"PA", u"PE", u"PQ", u"PR", u"RI", u"SA", u"SC", u"SD", u"SK", u"TN", u"TX", u"UT", u"VA", u"VT",
    u"WA", u"WI", u"WV", u"WY", u"YT",};

// Style shared by the single-line fields. ES_AUTOHSCROLL lets the text run on past the right edge
// of the box, so the width of a field does not limit what can be typed: the middle initial box is
// only 12 units wide, yet the template itself does not hold it to one character.
constexpr std::uint32_t kEdit = WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP;
// Style shared by both drop-down lists. The state row adds LBS_SORT to it, and the country row
// must not, because sorting would move the first United States entry down beside its duplicate. By
// Windows convention the height of a drop-down list includes its opened part, which is why the
// country row can have y 128 and height 128, reaching 256 on a page only 240 high, without its
// closed box covering the fields below.
constexpr std::uint32_t kList = WS_VSCROLL | WS_TABSTOP;

// Two labels are wider than their classic 39 and 81 units: the desktop's
// replacement for MS Sans Serif runs wider, and they would lose their last word.
constexpr ControlTemplate kControls[] = {
    {IDC_STATIC, ControlKind::Static, u"*First Name:", 7, 7, 60, 8},
    {IDC_STATIC, ControlKind::Static, u" Address 2:", 7, 95, 39, 8},
    {IDC_STATIC, ControlKind::Static, u"*City:", 7, 116, 39, 8},
    {IDC_STATIC, ControlKind::Static, u"*Zip/Postal:", 7, 186, 39, 8},
    {IDC_FIRST_NAME, ControlKind::Edit, u"", 7, 18, 90, 14, kEdit},
    {IDC_MIDDLE_INITIAL, ControlKind::Edit, u"", 103, 18, 12, 14, kEdit},
    {IDC_LAST_NAME, ControlKind::Edit, u"", 121, 18, 135, 14, kEdit},
    {IDC_TITLE, ControlKind::Edit, u"", 7, 49, 108, 14, kEdit},
    {IDC_COMPANY, ControlKind::Edit, u"", 121, 49, 135, 14, kEdit},
    {IDC_ADDRESS1, ControlKind::Edit, u"", 54, 71, 202, 14, kEdit},
    {IDC_ADDRESS2, ControlKind::Edit, u"", 54, 92, 202, 14, kEdit},
    {IDC_CITY, ControlKind::Edit, u"", 7, 128, 108, 14, kEdit},
    {IDC_COUNTRY, ControlKind::ComboDropDownList, u"", 121, 128, 135, 128, kList, kCountries},
    {IDC_STATE, ControlKind::ComboDropDownList, u"", 7, 162, 108, 75, kList | LBS_SORT, kStates},
    {IDC_PROVINCE, ControlKind::Edit, u"", 121, 162, 135, 14, kEdit},
    {IDC_POSTAL_CODE, ControlKind::Edit, u"", 54, 183, 202, 14, kEdit},
    {IDC_STATIC, ControlKind::Static, u" Title:", 7, 36, 18, 8},
    {IDC_STATIC, ControlKind::Static, u" Company:", 121, 36, 39, 8},
    {IDC_STATIC, ControlKind::Static, u"*Address 1:", 7, 74, 39, 8},
    {IDC_STATIC, ControlKind::Static, u"*Country:", 121, 116, 39, 8},
    {IDC_STATIC, ControlKind::Static, u"*State/Province: (US && Canada)", 7, 150, 102, 8},
    {IDC_STATIC, ControlKind::Static, u"*Last Name:", 121, 7, 39, 8},
    {IDC_STATIC, ControlKind::Static, u"* denotes a required field.", 7, 206, 100, 8},
    {IDC_NEXT, ControlKind::PushButton, u"Next >", 150, 219, 50, 14, WS_TABSTOP},
    {IDCANCEL, ControlKind::DefPushButton, u"Register Later", 218, 219, 50, 14, WS_TABSTOP},
    {IDC_BACK, ControlKind::PushButton, u"< Back", 100, 219, 50, 14, WS_TABSTOP},
    {IDC_STATIC, ControlKind::Static, u"M.I.", 103, 7, 13, 8},
    {IDC_STATIC, ControlKind::Static, u"*Province: (Outside US && Canada)", 122, 150, 108, 8},
};

}  // namespace

// The fields form two columns, the left from 7 to 115 and the right from 121 to 256, and the wide
// address rows also end at 54 + 202 = 256, so a change of width has to keep these edges in line.
// State and Province are alternatives according to their labels, but both start enabled and the
// template does not link either to the country, so any such dependency has to be handled by the
// page's code. The doubled ampersands in those two labels show as one, since a single ampersand
// would mark the next letter as a shortcut key.
const DialogTemplate g_dialog129{
    IDD_CUSTOMER_INFO, u"Customer Information", 275, 240, u"MS Sans Serif", 8, DS_CENTER | DS_SYSMENU, kControls};
