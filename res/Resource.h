/*
 * Numbers that tie the code to its string table, dialog templates, controls, icon and bitmap. An
 * id is unique within its kind, not across kinds: 102 is both a string and the Welcome dialog, and
 * 128 is both a string and the icon group. Control ids need to differ only within one dialog, so
 * several are used again on other pages. Strings and templates are unsigned, while control ids are
 * int, the type Windows dialog functions take.
 */
#pragma once

// String-table ids.
inline constexpr unsigned IDS_ABOUTBOX = 101;
// The printed form takes this text as one item, tabs and line breaks included.
inline constexpr unsigned IDS_MAILING_ADDRESS = 102;
inline constexpr unsigned IDS_DEFAULT_URL = 103;
inline constexpr unsigned IDS_UNITED_STATES = 104;
inline constexpr unsigned IDS_CANADA = 105;
inline constexpr unsigned IDS_REPORT_TITLE = 106;
inline constexpr unsigned IDS_CUSTOMER_INFORMATION = 107;
inline constexpr unsigned IDS_APPLICATION_INFORMATION = 108;
inline constexpr unsigned IDS_DEVICE_INFORMATION = 109;
inline constexpr unsigned IDS_MAILING_NOTE = 110;
inline constexpr unsigned IDS_PRODUCT_NAMES = 111;
inline constexpr unsigned IDS_PRODUCT_EXAMPLES = 112;
inline constexpr unsigned IDS_EXAMPLE_MODEL_LABEL = 113;
inline constexpr unsigned IDS_REQUIRED_FIELDS_BLANK = 114;
inline constexpr unsigned IDS_TOO_MUCH_DATA = 115;
inline constexpr unsigned IDS_NO_TRANSMISSION = 116;
inline constexpr unsigned IDS_DEFAULT_SERVER = 117;
inline constexpr unsigned IDS_REGISTRATION_FAILED = 118;
// 119 and 120 have no entry; LoadResourceString returns an empty text for them.
inline constexpr unsigned IDS_AGENT_ERROR = 121;
inline constexpr unsigned IDS_ADD_DEVICE_FAILED = 122;
inline constexpr unsigned IDS_STORE_FAILED = 123;
inline constexpr unsigned IDS_STORE_FAILED_ON_CLOSE = 124;
inline constexpr unsigned IDS_READ_FAILED = 125;
inline constexpr unsigned IDS_LIST_UNREADABLE = 126;
inline constexpr unsigned IDS_MARK_FAILED = 127;
// Shown by SendPrintRoute when the scheduler check fails, before any print dialog opens.
inline constexpr unsigned IDS_PRINT_SERVICE_SILENT = 128;

// Dialog templates.
inline constexpr unsigned IDD_ABOUTBOX = 100;
inline constexpr unsigned IDD_WELCOME = 102;
inline constexpr unsigned IDD_THANK_YOU = 142;
inline constexpr unsigned IDD_MESSAGE = 148;
inline constexpr unsigned IDD_PRINT_CANCEL = 140;

// Icon group, bitmap.
inline constexpr unsigned IDR_MAINFRAME = 128;
// FindBitmap in res/Images.cpp asserts this value at compile time, so a new number needs the
// literal name "#138" changed with it.
inline constexpr unsigned IDB_WELCOME = 138;

// Window-menu command of the Welcome page.
inline constexpr unsigned IDM_ABOUTBOX = 16;

// Control ids shared by the pages and dialogs.
inline constexpr int IDC_NEXT = 1013;
inline constexpr int IDC_BACK = 1016;
inline constexpr int IDC_MESSAGE_TEXT = 1038;
// Shares 1038 with IDC_MESSAGE_TEXT, which works as long as the two texts sit in different
// dialogs.
inline constexpr int IDC_PRINT_CANCEL_TEXT = 1038;

// Customer Information page.
inline constexpr unsigned IDD_CUSTOMER_INFO = 129;
inline constexpr int IDC_FIRST_NAME = 1000;
inline constexpr int IDC_LAST_NAME = 1001;
inline constexpr int IDC_ADDRESS2 = 1002;
inline constexpr int IDC_CITY = 1003;
inline constexpr int IDC_PROVINCE = 1004;
inline constexpr int IDC_POSTAL_CODE = 1006;
inline constexpr int IDC_TITLE = 1007;
inline constexpr int IDC_COMPANY = 1008;
inline constexpr int IDC_ADDRESS1 = 1009;
inline constexpr int IDC_COUNTRY = 1010;
inline constexpr int IDC_STATE = 1023;
inline constexpr int IDC_MIDDLE_INITIAL = 1039;

// Customer Contact Information page.
inline constexpr unsigned IDD_CONTACT_INFO = 132;
// The same number as IDC_LAST_NAME on the Customer Information page, as IDC_EMAIL is the same as
// IDC_POSTAL_CODE. Look a control up through its own page's window.
inline constexpr int IDC_COMMENTS = 1001;
inline constexpr int IDC_FAX = 1005;
inline constexpr int IDC_EMAIL = 1006;
inline constexpr int IDC_PHONE = 1011;
inline constexpr int IDC_MAIL_LIST = 1032;

// Application and Device selection pages, Manual device dialog.
inline constexpr unsigned IDD_APPLICATION_REG = 130;
inline constexpr unsigned IDD_DEVICE_REG = 135;
inline constexpr unsigned IDD_MANUAL_DEVICE = 146;
inline constexpr int IDC_APPLICATION_LIST = 1019;
inline constexpr int IDC_DEVICE_LIST = 1020;
inline constexpr int IDC_SELECT_ALL = 1021;
inline constexpr int IDC_RESET = 1022;
inline constexpr int IDC_PRODUCT = 1024;
inline constexpr int IDC_MODEL = 1025;
inline constexpr int IDC_SERIAL = 1026;
inline constexpr int IDC_MONTH = 1027;
inline constexpr int IDC_DAY = 1028;
inline constexpr int IDC_YEAR = 1029;
inline constexpr int IDC_ADD_DEVICE = 1031;
// Equal to IDC_MAIL_LIST of the contact page.
inline constexpr int IDC_DISPLAY_REGISTERED = 1032;
inline constexpr int IDC_EXAMPLE_MODEL = 1037;

// Complete Registration page.
inline constexpr unsigned IDD_COMPLETE_REG = 134;
// 3 and 4 lie in the range of the standard Windows button ids, where they are IDABORT and IDRETRY.
inline constexpr int IDC_DIAL = 3;
inline constexpr int IDC_INTERNET = 4;
inline constexpr int IDC_PRINT = 1014;
// Equal to IDC_RESET of the selection pages, so the two must not meet in one dialog.
inline constexpr int IDC_MAILING_ADDRESS = 1022;
inline constexpr int IDC_MAILING_NOTE = 1033;
inline constexpr int IDC_INTERNET_TEXT = 1034;
inline constexpr int IDC_DIAL_TEXT = 1035;
inline constexpr int IDC_PRINT_TEXT = 1036;
