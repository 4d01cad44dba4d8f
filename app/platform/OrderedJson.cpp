/*
 * Serializes and converts a JSON value held in a std::variant whose objects are vectors of
 * key/value pairs, so members come out in the order they were inserted. The builders array,
 * object, append and insert fill the variant, and a null value turns into an array or object on
 * first use. The accessors read it back, giving empty results for the wrong type. toJson walks the
 * tree recursively through write, with writeString, writeDouble and newline producing the text.
 * toJsonValue and fromJsonValue convert to and from Qt's JSON types, which keep object members
 * sorted.
 */
#include "platform/OrderedJson.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace corvant {

namespace {

void writeString(QByteArray& out, const QString& text) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out += hex[byte >> 4];
                out += hex[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void writeDouble(QByteArray& out, double value) {
    // JSON has no NaN or infinity, so these are written as null.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // FloatingPointShortest asks for the fewest digits that still read back as the same double. An
    // integral value such as 3.0 prints as "3", which a reader would take as an integer, so ".0"
    // is added. Results like 0.5 or 1e+20 already contain a '.' or 'e' and are left alone.
    QByteArray text = QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains('.') && !text.contains('e'))
        text += ".0";
    out += text;
}

void newline(QByteArray& out, OrderedJson::Format format, int depth) {
    if (format == OrderedJson::Format::Indented) {
        out += '\n';
        out += QByteArray(depth * 2, ' ');
    }
}

} // namespace

OrderedJson OrderedJson::array(Array items) {
    OrderedJson json;
    json.m_value = std::move(items);
    return json;
}

OrderedJson OrderedJson::object(Object members) {
    OrderedJson json;
    json.m_value = std::move(members);
    return json;
}

// A value that is neither null nor an array is left unchanged; the reference is still returned for
// chaining.
OrderedJson& OrderedJson::append(OrderedJson item) {
    if (isNull())
        m_value = Array{};
    if (auto* items = std::get_if<Array>(&m_value))
        items->push_back(std::move(item));
    return *this;
}

OrderedJson& OrderedJson::insert(const QString& key, OrderedJson value) {
    if (isNull())
        m_value = Object{};
    if (auto* members = std::get_if<Object>(&m_value)) {
        // The linear search keeps keys unique. Inserting "b" again into {a, b, c} replaces its
        // value in place, so the order stays a, b, c, while a new key goes to the end.
        for (auto& member : *members) {
            if (member.first == key) {
                member.second = std::move(value);
                return *this;
            }
        }
        members->emplace_back(key, std::move(value));
    }
    return *this;
}

const OrderedJson::Object& OrderedJson::members() const {
    // A static empty object stands in for any other type, so the returned reference stays valid
    // after the call.
    static const Object none;
    const auto* members = std::get_if<Object>(&m_value);
    return members ? *members : none;
}

const OrderedJson::Array& OrderedJson::items() const {
    static const Array none;
    const auto* items = std::get_if<Array>(&m_value);
    return items ? *items : none;
}

// Returns a copy of the first member with that key; a missing key, or a value that is not an
// object, gives null.
OrderedJson OrderedJson::value(const QString& key) const {
    for (const auto& member : members()) {
        if (member.first == key)
            return member.second;
    }
    return {};
}

QByteArray OrderedJson::toJson(Format format) const {
    QByteArray out;
    write(out, format, 0);
    return out;
}

void OrderedJson::write(QByteArray& out, Format format, int depth) const {
    switch (type()) {
    case Type::Null:
        out += "null";
        break;
    case Type::Bool:
        out += std::get<bool>(m_value) ? "true" : "false";
        break;
    case Type::Integer:
        out += QByteArray::number(std::get<qint64>(m_value));
        break;
    case Type::Double:
        writeDouble(out, std::get<double>(m_value));
        break;
    case Type::String:
        writeString(out, std::get<QString>(m_value));
        break;
    case Type::Array: {
        const Array& list = std::get<Array>(m_value);
        out += '[';
        // Each item after the first is preceded by a comma, then a line break indented one level
        // deeper (only in the indented format).
        for (size_t i = 0; i < list.size(); ++i) {
            if (i > 0)
                out += ',';
            newline(out, format, depth + 1);
            list[i].write(out, format, depth + 1);
        }
        // The closing line break at the parent depth is written only when there were items, so an
        // empty array stays "[]". Indented [1] at depth 0 gives "[\n  1\n]".
        if (!list.empty())
            newline(out, format, depth);
        out += ']';
        break;
    }
    case Type::Object: {
        const Object& object = std::get<Object>(m_value);
        out += '{';
        for (size_t i = 0; i < object.size(); ++i) {
            if (i > 0)
                out += ',';
            newline(out, format, depth + 1);
            writeString(out, object[i].first);
            // Keys are escaped like any other string; only the indented format puts a space after
            // the colon.
            out += format == Format::Indented ? ": " : ":";
            object[i].second.write(out, format, depth + 1);
        }
        if (!object.empty())
            newline(out, format, depth);
        out += '}';
        break;
    }
    }
}

QJsonValue OrderedJson::toJsonValue() const {
    switch (type()) {
    case Type::Null:
        return QJsonValue(QJsonValue::Null);
    case Type::Bool:
        return std::get<bool>(m_value);
    case Type::Integer:
        return std::get<qint64>(m_value);
    case Type::Double: {
        const double value = std::get<double>(m_value);
        return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
    }
    case Type::String:
        return std::get<QString>(m_value);
    case Type::Array: {
        QJsonArray list;
        for (const auto& item : std::get<Array>(m_value))
            list.append(item.toJsonValue());
        return list;
    }
    case Type::Object: {
        // QJsonObject keeps members by key, so insertion order is lost here, and a key listed
        // twice in the vector ends with its later value.
        QJsonObject object;
        for (const auto& [key, item] : std::get<Object>(m_value))
            object.insert(key, item.toJsonValue());
        return object;
    }
    }
    return {};
}

OrderedJson OrderedJson::fromJsonValue(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        // toVariant reports LongLong when Qt holds the number as an integer, so 3 comes back as
        // Integer and 3.5 as Double.
        const QVariant variant = value.toVariant();
        if (variant.typeId() == QMetaType::LongLong)
            return variant.toLongLong();
        return value.toDouble();
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        Array items;
        for (const auto& item : value.toArray())
            items.push_back(fromJsonValue(item));
        return array(std::move(items));
    }
    case QJsonValue::Object: {
        Object members;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            members.emplace_back(it.key(), fromJsonValue(it.value()));
        return OrderedJson::object(std::move(members));
    }
    // Null and Undefined both become null.
    default:
        return {};
    }
}

} // namespace corvant
