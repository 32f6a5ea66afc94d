#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// UTF-16 text helpers. Lengths and comparisons count UTF-16 code units.

// True for the characters a user's value is trimmed of: ASCII white space and
// the Unicode space separators (no-break space, ideographic space, ...).
bool IsWhiteSpace(char16_t ch);

std::u16string TrimWhiteSpace(std::u16string_view text);

// Simple case folding: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic.
char16_t FoldCase(char16_t ch);

// <0, 0, >0 like a three-way comparison of the case-folded texts.
int CompareNoCase(std::u16string_view a, std::u16string_view b);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix);

// Bytes with ASCII capitals made small, for protocol tokens (header names, URL schemes).
std::string AsciiLower(std::string_view text);

// Length of a NUL-terminated wide text; 0 for a null pointer.
std::size_t TextLength(const char16_t* text);

// A NUL-terminated wide text as a string; the empty string for a null pointer.
std::u16string FromText(const char16_t* text);

// Narrowing as the system's default code page does it: code units below 256
// become the byte of the same value (ISO 8859-1); others become `replacement`.
std::string NarrowLatin1(std::u16string_view text, char replacement = '?');
std::u16string WidenLatin1(std::string_view bytes);

// UTF-8 is what the Linux side speaks (command line, files, toolkit).
// Malformed sequences and unpaired surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view bytes);
// The length in bytes of the well-formed UTF-8 sequence at the start of text
// (1 for ASCII), with its code point; 0 when the bytes there are not one.
std::size_t Utf8SequenceAt(std::string_view text, char32_t& codePoint);
// Copies UTF-8 text character by character. `escape` may append its own spelling
// of a well-formed character (ASCII included) and return true; otherwise the
// character's bytes are copied. Each byte that starts no well-formed sequence
// goes to `invalid`, which appends what stands for it.
std::string RewriteUtf8(std::string_view text, const std::function<bool(char32_t, std::string&)>& escape,
                        const std::function<void(unsigned char, std::string&)>& invalid);

// The text as UTF-8 that shows as it is on one terminal line and cannot steer
// the terminal: C0 and C1 controls, DEL and NUL as \xNN; bidirectional
// embedding, override and isolate controls and the line and paragraph
// separators as \u{NNNN}.
std::string ToPrintableUtf8(std::u16string_view text);

// Decimal digits of `value`, zero-padded on the left to at least `minDigits`
// digits (the sign, if any, comes first): FormatDecimal(7, 2) == u"07".
std::u16string FormatDecimal(std::int64_t value, int minDigits = 1);

// The value of a hexadecimal digit (either case), or -1 for any other character.
int HexDigitValue(char16_t ch);

// The byte that the URL escape "%XX" at the start of text stands for; false
// when text does not start with '%' and two hexadecimal digits.
bool DecodePercentEscape(std::string_view text, char& byte);

// The text (UTF-8) made safe inside HTML element content and quoted attribute
// values: & < > " ' become character references.
std::string EscapeHtml(std::string_view text);
