#pragma once

#include "Probe.h"

#include <optional>

namespace corvant::probe {

// Removes "--name value" from args and returns the value; nothing when the option is absent.
inline std::optional<QString> takeValueOption(QStringList& args, const QString& name) {
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return std::nullopt;
    if (at + 1 >= args.size())
        throw UsageError{name + QStringLiteral(" needs a value")};
    QString value = args.at(at + 1);
    args.remove(at, 2);
    return value;
}

} // namespace corvant::probe
