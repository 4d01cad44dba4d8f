#pragma once

// Reading the services' answers into projects: pure functions of the decoded JSON.

#include "setup/hosting/HostedProject.h"

#include <QJsonValue>
#include <QList>
#include <QUrl>

#include <optional>

namespace corvant {

// The hits of a provider's two answers (name search first) that match `query` by name, full
// name or topic and carry an acceptable clone address; one per id, in the order first seen (a
// later duplicate replaces the value in that place). An answer of the wrong shape adds nothing.
QList<HostedProject> readSearchAnswers(HostingProvider provider, const QList<QJsonValue>& answers,
                                       const QString& query,
                                       const std::optional<QUrl>& trustedOrigin = {});

} // namespace corvant
