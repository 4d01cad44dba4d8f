#pragma once

#include <QJsonValue>

#include <optional>

namespace corvant::json {

// Lenient readers for single JSON members: each gives nothing when the value has another type.

// An integer: a JSON number with a whole value that fits in 64 bits. Qt's parser does not keep
// "5.0" apart from "5", so both count.
std::optional<qint64> integer(const QJsonValue& value);

// Any finite number.
std::optional<double> finiteNumber(const QJsonValue& value);

// The boolean true (and nothing else).
inline bool isTrue(const QJsonValue& value) {
    return value.isBool() && value.toBool();
}

// Parses JSON text of any kind (also a bare number, string, true, false or null). Text that
// is not JSON gives an undefined value.
QJsonValue parse(const QByteArray& text);

} // namespace corvant::json
