// Reads a tiling value from a JSON file and prints what the model makes of it.

#include "Probe.h"

#include "platform/JsonRead.h"
#include "tiling/model/TilingAppearance.h"
#include "tiling/model/TilingLayout.h"
#include "tiling/model/TilingShortcuts.h"

#include <QFile>
#include <QJsonObject>

namespace corvant::probe {

namespace {

// The file's JSON value; text that is not JSON reads like any other malformed value.
QJsonValue readJsonFile(const QStringList& args) {
    if (args.size() != 1)
        throw UsageError{QStringLiteral("expected exactly one JSON file")};
    QFile file(args.first());
    if (!file.open(QIODevice::ReadOnly))
        throw UsageError{
            QStringLiteral("cannot read %1: %2").arg(args.first(), file.errorString())};
    return json::parse(file.readAll());
}

template <typename Model>
QJsonObject readAndWrite(const QStringList& args) {
    return Model::fromJson(readJsonFile(args)).toJson().toJsonValue().toObject();
}

const bool layoutRegistered = registerCommand(
    {QStringLiteral("layout-read"), QStringLiteral("<json-file>"),
     QStringLiteral("reads a tiling layout value and prints it as it would be saved"),
     [](GitService&, QStringList args) { return readAndWrite<TilingLayout>(args); }});

const bool shortcutsRegistered = registerCommand(
    {QStringLiteral("shortcuts-read"), QStringLiteral("<json-file>"),
     QStringLiteral("reads a tiling shortcuts value and prints it as it would be saved"),
     [](GitService&, QStringList args) { return readAndWrite<TilingShortcuts>(args); }});

const bool appearanceRegistered = registerCommand(
    {QStringLiteral("appearance-read"), QStringLiteral("<json-file>"),
     QStringLiteral("reads a tiling appearance value and prints it as it would be saved"),
     [](GitService&, QStringList args) { return readAndWrite<TilingAppearance>(args); }});

} // namespace

} // namespace corvant::probe
