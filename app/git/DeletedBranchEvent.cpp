/*
 * Converts a DeletedBranchEvent to and from a JSON object with the string members repository,
 * branch, hash and deletedAt. fromJson accepts the value only when all four are strings and the
 * hash is a full lower-case one; toJson writes the same keys, so an event with such a hash reads
 * back equal.
 */
#include "git/DeletedBranchEvent.h"

namespace corvant {

// Example: 40 digits from 0-9 and a-f pass; any upper-case letter or a 7-character short hash
// fails.
bool isFullLowerHash(const QString& text) {
    if (text.size() != 40)
        return false;
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

std::optional<DeletedBranchEvent> DeletedBranchEvent::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue repository = object.value(QStringLiteral("repository"));
    const QJsonValue branch = object.value(QStringLiteral("branch"));
    const QJsonValue hash = object.value(QStringLiteral("hash"));
    const QJsonValue deletedAt = object.value(QStringLiteral("deletedAt"));
    if (!repository.isString() || !branch.isString() || !hash.isString() || !deletedAt.isString())
        return std::nullopt;
    if (!isFullLowerHash(hash.toString()))
        return std::nullopt;
    return DeletedBranchEvent{repository.toString(), branch.toString(), hash.toString(),
                              deletedAt.toString()};
}

QJsonObject DeletedBranchEvent::toJson() const {
    return QJsonObject{{QStringLiteral("repository"), repository},
                       {QStringLiteral("branch"), branch},
                       {QStringLiteral("hash"), hash},
                       {QStringLiteral("deletedAt"), deletedAt}};
}

} // namespace corvant
