#include "platform/JsonRead.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>

#include <cmath>

namespace corvant::json {

std::optional<qint64> integer(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    // Qt's parser already stores most integral numbers as integers; the rest must be whole
    // and inside the 64-bit range.
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) >= 0x1p63)
        return std::nullopt;
    return static_cast<qint64>(number);
}

std::optional<double> finiteNumber(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

QJsonValue parse(const QByteArray& text) {
    // QJsonDocument holds only arrays and objects: wrap the text to accept any value.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson("[" + text + "\n]", &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() ||
        document.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return document.array().at(0);
}

} // namespace corvant::json
