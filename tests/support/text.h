#pragma once
// The game's UTF-8 texts as Qt strings and bytes, for readable comparisons.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

namespace rukimo::testing {

inline QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

inline QByteArray bytes(std::string_view s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// A message as it shows: its carriage returns as line breaks.
inline QString lines(std::string_view message)
{
    return text(message).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

inline QStringList texts(const std::vector<std::string>& list)
{
    QStringList out;
    for (const std::string& s : list)
        out << text(s);
    return out;
}

}  // namespace rukimo::testing
