#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace corvant {

// A branch deleted from within the program; keeps its commits visible in the graph.
struct DeletedBranchEvent {
    QString repository;
    QString branch;
    QString hash;      // 40 lower-case hexadecimal digits
    QString deletedAt; // local time, ISO 8601

    // nullopt unless the value is an object with four string members and a full lower-case hash.
    static std::optional<DeletedBranchEvent> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    friend bool operator==(const DeletedBranchEvent&, const DeletedBranchEvent&) = default;
};

bool isFullLowerHash(const QString& text);

} // namespace corvant
