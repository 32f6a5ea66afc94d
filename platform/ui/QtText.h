#pragma once

// Conversions between the system's UTF-16 strings and the toolkit's; internal to platform/ui.

#include <QString>

#include <string>
#include <string_view>

namespace ui::detail {

inline QString ToQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u16string FromQString(const QString& text)
{
    return text.toStdU16String();
}

// Template texts mark mnemonics with "&" and show "&&" as one "&"; labels have no
// mnemonics here, so a label drops the markers.
QString LabelText(std::u16string_view text, bool noPrefix);

}  // namespace ui::detail
