#pragma once
// The game's UTF-8 texts as Qt strings and bytes, for readable comparisons.

#include <QByteArray>
#include <QString>
#include <string_view>

namespace rukimo::testing {

inline QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

inline QByteArray bytes(std::string_view s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace rukimo::testing
