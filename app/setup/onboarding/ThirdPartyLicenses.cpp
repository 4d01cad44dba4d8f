/*
 * Keeps one process-wide, mutex-guarded list of licence sources and builds the licence entries
 * from it on request. addSource() appends under the lock. entries() copies the list under the
 * lock, then calls each source outside it in the order of addition. registerThirdPartyLicenses()
 * adds the icon-font source at most once, guarded by a flag in the same registry.
 */
#include "setup/onboarding/ThirdPartyLicenses.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

static void initLicenseResources() {
    Q_INIT_RESOURCE(LegalDocuments);
}

namespace corvant {

namespace {

struct Registry {
    QMutex mutex;
    QList<licenses::Source> sources;
    bool thirdPartyRegistered = false;
};

// A function-local static is created on first use, and C++ makes that creation thread-safe.
Registry& registry() {
    static Registry instance;
    return instance;
}

QList<LicenseEntry> materialIcons() {
    initLicenseResources();
    QFile file(QStringLiteral(":/assets/licenses/MaterialIcons_LICENSE.txt"));
    // If the resource cannot be opened the licence text is empty, but the entry is still returned
    // with its header.
    const QString licence =
        file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    // The header states what the bundled file is; the licence text follows it unchanged.
    const QString header = QStringLiteral(
        "Material Icons, the icon font of the interface. Copyright 2014-2020 Material Design "
        "Authors; 2019-2022 Jossef Harush. The font file is taken unmodified from Debian's "
        "fonts-material-design-icons-iconfont package, which builds it from Google's Material "
        "Design icons. Release builds may reduce the font to the glyphs the program uses. It is "
        "licensed under the Apache License, Version 2.0:");
    return {{QStringLiteral("Material Icons"), header + QStringLiteral("\n\n") + licence}};
}

} // namespace

namespace licenses {

void addSource(Source source) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.sources.append(std::move(source));
}

QList<LicenseEntry> entries() {
    Registry& r = registry();
    QList<Source> sources;
    {
        QMutexLocker lock(&r.mutex);
        // Copying under the lock lets the sources run unlocked, so a source that calls addSource()
        // does not deadlock on the mutex.
        sources = r.sources;
    }
    QList<LicenseEntry> all;
    for (const Source& source : sources)
        all += source();
    return all;
}

} // namespace licenses

void registerThirdPartyLicenses() {
    Registry& r = registry();
    {
        QMutexLocker lock(&r.mutex);
        // The flag is tested and set under one lock, so among concurrent callers only one goes on
        // to add the source.
        if (r.thirdPartyRegistered)
            return;
        r.thirdPartyRegistered = true;
    }
    licenses::addSource(materialIcons);
}

} // namespace corvant
