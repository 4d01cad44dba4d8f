#pragma once

// The licences of the components built into the program, for the licence page of the settings.
// Sources are registered once and read only when the page asks for the entries.

#include <QList>
#include <QString>

#include <functional>

namespace corvant {

struct LicenseEntry {
    QString package;
    QString text;
};

namespace licenses {

using Source = std::function<QList<LicenseEntry>()>;

// Adds a source of entries for the rest of the run.
void addSource(Source source);
// The entries of every source, in the order the sources were added.
QList<LicenseEntry> entries();

} // namespace licenses

// Registers the icon font's licence ("Material Icons"). Later calls do nothing.
void registerThirdPartyLicenses();

} // namespace corvant
