/*
 * Checks that OrderedJson keeps object members in insertion order and writes compact or indented
 * JSON text in a fixed form. It also checks that OrderedJson converts to and from QJsonValue, and
 * that the json readers parse and type-check values strictly.
 */
#include "platform/JsonRead.h"
#include "platform/OrderedJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <limits>

using namespace corvant;

class OrderedJsonTest : public QObject {
    Q_OBJECT

private slots:
    void keepsInsertionOrder() {
        OrderedJson json = OrderedJson::object();
        json.insert(QStringLiteral("zeta"), 1);
        json.insert(QStringLiteral("alpha"), OrderedJson::array({true, nullptr, 0.5}));
        json.insert(QStringLiteral("mid"), QStringLiteral("x"));
        // Replacing an existing key keeps its first position, as the expected text shows: zeta
        // stays first with its new value.
        json.insert(QStringLiteral("zeta"), 2); // replaced in place
        QCOMPARE(json.toJson(), QByteArray(R"({"zeta":2,"alpha":[true,null,0.5],"mid":"x"})"));
        QCOMPARE(json.value(QStringLiteral("mid")), OrderedJson(QStringLiteral("x")));
        // A missing key reads as a null value.
        QVERIFY(json.value(QStringLiteral("none")).isNull());
    }

    void numbers_data() {
        QTest::addColumn<OrderedJson>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("int") << OrderedJson(-7) << QByteArray("-7");
        QTest::newRow("key number")
            << OrderedJson(quint64(0x00100000302)) << QByteArray("4294968066");
        QTest::newRow("argb") << OrderedJson(quint32(0xFFFF0000)) << QByteArray("4294901760");
        // The largest quint64 is beyond exact double precision, so it is written in double form
        // with a trailing .0 rather than as an integer.
        QTest::newRow("huge unsigned") << OrderedJson(std::numeric_limits<quint64>::max())
                                       << QByteArray("18446744073709552000.0");
        QTest::newRow("ratio") << OrderedJson(0.35) << QByteArray("0.35");
        // An integral double keeps its .0, so it is not written like an integer.
        QTest::newRow("integral double") << OrderedJson(1.0) << QByteArray("1.0");
        QTest::newRow("tiny") << OrderedJson(1e-7) << QByteArray("1e-07");
        // JSON has no NaN or infinity, so both are written as null.
        QTest::newRow("NaN") << OrderedJson(std::numeric_limits<double>::quiet_NaN())
                             << QByteArray("null");
        QTest::newRow("infinity") << OrderedJson(std::numeric_limits<double>::infinity())
                                  << QByteArray("null");
    }

    void numbers() {
        QFETCH(OrderedJson, value);
        QFETCH(QByteArray, text);
        QCOMPARE(value.toJson(), text);
        // Every text written is JSON that reads back as a number (or null).
        const QJsonValue parsed = json::parse(text);
        QVERIFY(parsed.isDouble() || parsed.isNull());
    }

    void strings() {
        const QString text = QStringLiteral("q\"b\\s/\n\t\x01\x1f é ✓ 𝄞");
        const QByteArray written = OrderedJson(text).toJson();
        QCOMPARE(
            written,
            QByteArray(
                "\"q\\\"b\\\\s/\\n\\t\\u0001\\u001f \xc3\xa9 \xe2\x9c\x93 \xf0\x9d\x84\x9e\""));
        QCOMPARE(json::parse(written).toString(), text);
    }

    void indented() {
        OrderedJson json = OrderedJson::object({{QStringLiteral("b"), OrderedJson::array({1, 2})},
                                                {QStringLiteral("a"), OrderedJson::object()},
                                                {QStringLiteral("c"), OrderedJson::array()}});
        // Nesting adds two spaces per level, with a space after each colon. Empty containers are
        // written as {} or [] on one line, and no newline follows the closing brace.
        QCOMPARE(json.toJson(OrderedJson::Format::Indented),
                 QByteArray("{\n  \"b\": [\n    1,\n    2\n  ],\n  \"a\": {},\n  \"c\": []\n}"));
    }

    void convertsToAndFromQJsonValue() {
        const QJsonValue value =
            json::parse(R"({"b":[1,2.5,"x",null,false,{"k":4294968066}],"a":-1.0})");
        const OrderedJson ordered = OrderedJson::fromJsonValue(value);
        // QJsonObject holds its keys sorted, so after conversion a comes first, although b came
        // first in the text.
        QCOMPARE(ordered.members().front().first, QStringLiteral("a"));
        QCOMPARE(ordered.value(QStringLiteral("b")).items().at(1).type(),
                 OrderedJson::Type::Double);
        QCOMPARE(ordered.value(QStringLiteral("b")).items().front().type(),
                 OrderedJson::Type::Integer);
        QCOMPARE(ordered.toJsonValue(), value);
        // -1.0 comes back as -1 because it passed through QJsonValue and an integral number is
        // typed Integer. 4294968066 stays exact beyond 32 bits.
        QCOMPARE(ordered.toJson(),
                 QByteArray(R"({"a":-1,"b":[1,2.5,"x",null,false,{"k":4294968066}]})"));
    }

    void readers() {
        QCOMPARE(json::integer(json::parse("5")), std::optional<qint64>(5));
        QCOMPARE(json::integer(json::parse("4294968066")), std::optional<qint64>(4294968066));
        QCOMPARE(json::integer(json::parse("5.0")), std::optional<qint64>(5));
        QVERIFY(!json::integer(json::parse("5.5")));
        // -9.3e18 lies below the smallest qint64, about -9.22e18, so it is rejected like 1e300.
        QVERIFY(!json::integer(json::parse("-9.3e18")));
        QVERIFY(!json::integer(json::parse("\"5\"")));
        QVERIFY(!json::integer(json::parse("true")));
        QVERIFY(!json::integer(json::parse("1e300")));
        QCOMPARE(json::finiteNumber(json::parse("5")), std::optional<double>(5));
        QVERIFY(!json::finiteNumber(QJsonValue(std::numeric_limits<double>::infinity())));
        QVERIFY(json::isTrue(json::parse("true")));
        QVERIFY(!json::isTrue(json::parse("1")));
        // Empty text, trailing content and unclosed structures give undefined, while a lone scalar
        // with surrounding whitespace is accepted.
        QVERIFY(json::parse("").isUndefined());
        QVERIFY(json::parse("1,2").isUndefined());
        QVERIFY(json::parse("{").isUndefined());
        QVERIFY(json::parse("1]").isUndefined());
        QVERIFY(json::parse("null").isNull());
        QCOMPARE(json::parse(" \"s\" ").toString(), QStringLiteral("s"));
    }
};

QTEST_GUILESS_MAIN(OrderedJsonTest)
#include "tst_ordered_json.moc"
