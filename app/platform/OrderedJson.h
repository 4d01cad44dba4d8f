#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <concepts>
#include <utility>
#include <variant>
#include <vector>

namespace corvant {

// A JSON value whose objects keep their members in insertion order (QJsonObject sorts them).
// Used wherever a file format fixes the order of keys; reading goes through QJsonValue.
class OrderedJson {
public:
    enum class Type { Null, Bool, Integer, Double, String, Array, Object };
    enum class Format { Compact, Indented };
    using Array = std::vector<OrderedJson>;
    using Member = std::pair<QString, OrderedJson>;
    using Object = std::vector<Member>;

    OrderedJson() = default;
    OrderedJson(std::nullptr_t) {}
    OrderedJson(bool value)
        : m_value(value) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) OrderedJson(T value) {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(qint64)) {
            if (value > static_cast<T>(std::numeric_limits<qint64>::max())) {
                m_value = static_cast<double>(value);
                return;
            }
        }
        m_value = static_cast<qint64>(value);
    }
    OrderedJson(double value)
        : m_value(value) {}
    OrderedJson(const QString& value)
        : m_value(value) {}
    OrderedJson(const char*) = delete; // no implicit bool from a pointer

    static OrderedJson array(Array items = {});
    static OrderedJson object(Object members = {});

    Type type() const { return static_cast<Type>(m_value.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Appends to an array (a null value becomes an empty array first).
    OrderedJson& append(OrderedJson item);
    // Sets a member of an object (a null value becomes an empty object first); an existing
    // member keeps its position.
    OrderedJson& insert(const QString& key, OrderedJson value);

    // Members of an object / items of an array; empty for other types.
    const Object& members() const;
    const Array& items() const;
    // The member named key, or null.
    OrderedJson value(const QString& key) const;

    // JSON text, UTF-8. Non-finite numbers are written as null; a double with an integral
    // value keeps a ".0" so that it reads back as a double.
    QByteArray toJson(Format format = Format::Compact) const;

    QJsonValue toJsonValue() const;
    // Object members come in QJsonObject's (sorted) order.
    static OrderedJson fromJsonValue(const QJsonValue& value);

    friend bool operator==(const OrderedJson&, const OrderedJson&) = default;

private:
    void write(QByteArray& out, Format format, int depth) const;

    std::variant<std::nullptr_t, bool, qint64, double, QString, Array, Object> m_value;
};

} // namespace corvant
