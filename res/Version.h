/*
 * Holds the program's version details as constant texts in one shared object.
 */
#pragma once

// The version block.
struct VersionInfo {
    const char16_t* fileVersion;
    const char16_t* productVersion;
    const char16_t* companyName;
    const char16_t* fileDescription;
    const char16_t* internalName;
    const char16_t* legalCopyright;
    const char16_t* originalFilename;
    const char16_t* productName;
};

// The values are matched to the members by position, and all are the same pointer type, so
// reordering the members would swap texts without a compile error.
inline constexpr VersionInfo kVersionInfo{
    u"1.0.0.2",
    u"1.0.0.2",
    u"Kestrin Devices, Inc.",
    u"KestrinRegMain MFC Application",
    u"KestrinRegMain",
    u"Copyright (C) 2026 Kestrin Devices, Inc.",
    u"KestrinRegMain.EXE",
    u"KestrinRegMain Application",
};
