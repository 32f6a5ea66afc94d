#pragma once

// String-table ids.
inline constexpr unsigned IDS_ABOUTBOX = 101;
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
inline constexpr unsigned IDS_AGENT_ERROR = 121;
inline constexpr unsigned IDS_ADD_DEVICE_FAILED = 122;
