#pragma once

#include <string>
#include <string_view>

// Writing values into the registration document so that it stays well-formed
// and its bytes, read as ISO 8859-1, give every value back.
//
// - A character of code 256 and above (a surrogate pair counts as one) cannot
//   travel as one byte: it is written as a character reference, "&#x141;",
//   outside any CDATA section. An unpaired surrogate becomes U+FFFD.
// - Characters XML 1.0 forbids (controls other than tab, line feed and carriage
//   return, U+FFFE, U+FFFF) are replaced by U+FFFD, so the reader sees that
//   something stood there.

// Element content. A value holding any of > < ; & ' " goes in a CDATA section;
// "]]>" inside it is split across two sections. Other values go unchanged.
void AppendElementText(std::u16string_view value, std::u16string& out);

// A value between double quotes: & < " and tab, line feed and carriage return
// are escaped, so that a reader's attribute normalisation keeps them.
void AppendAttributeText(std::u16string_view value, std::u16string& out);

// True for an XML 1.0 name made only of characters that travel as one byte.
bool IsXmlName(std::u16string_view name);
