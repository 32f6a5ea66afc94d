#pragma once

// The property vocabulary shared with the registration agent. Names are
// written exactly like this; lookups by name ignore case, values compare exactly.

// Customer record
inline constexpr char16_t kPropFirstName[] = u"firstName";
inline constexpr char16_t kPropMiddleInitial[] = u"mi";
inline constexpr char16_t kPropLastName[] = u"lastName";
inline constexpr char16_t kPropTitle[] = u"title";
inline constexpr char16_t kPropCompany[] = u"company";
inline constexpr char16_t kPropAddress1[] = u"address1";
inline constexpr char16_t kPropAddress2[] = u"address2";
inline constexpr char16_t kPropCity[] = u"city";
inline constexpr char16_t kPropState[] = u"state";
inline constexpr char16_t kPropProvince[] = u"province";
inline constexpr char16_t kPropCountry[] = u"country";
inline constexpr char16_t kPropPostalCode[] = u"postalCode";
inline constexpr char16_t kPropPhone[] = u"phone";
inline constexpr char16_t kPropFax[] = u"fax";
inline constexpr char16_t kPropEMail[] = u"eMail";
inline constexpr char16_t kPropComment[] = u"comment";
inline constexpr char16_t kPropMailList[] = u"mailList";

// Application and device records
inline constexpr char16_t kPropId[] = u"ID";
inline constexpr char16_t kPropMajorRev[] = u"majorRev";
inline constexpr char16_t kPropMinorRev[] = u"minorRev";
inline constexpr char16_t kPropOs[] = u"os";
inline constexpr char16_t kPropInstallDate[] = u"installDate";
inline constexpr char16_t kPropMake[] = u"make";
inline constexpr char16_t kPropModel[] = u"model";
inline constexpr char16_t kPropPurchaseDate[] = u"purchaseDate";
inline constexpr char16_t kPropRegistered[] = u"registered";

// Values of "registered" and "mailList"
inline constexpr char16_t kValueYes[] = u"Yes";
inline constexpr char16_t kValueNo[] = u"No";
inline constexpr char16_t kValuePending[] = u"Pending";

// The orders in which the agent receives and returns each kind of record; the
// customer record's are taken from its table, data/CustomerFields.h.
inline constexpr const char16_t* kApplicationOrder[] = {kPropId, kPropMajorRev,    kPropMinorRev,
                                                        kPropOs, kPropInstallDate, kPropRegistered};
inline constexpr const char16_t* kDeviceOrder[] = {kPropId, kPropMake, kPropModel, kPropPurchaseDate, kPropRegistered};
