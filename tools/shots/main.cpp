// corvant-shots <repository> <output folder> [--lang en|ru|uk]
// Renders every scene (the main window, the views and the dialogs) of a repository in the light
// and the dark theme to PNG files.

#include "Scenes.h"

#include "git/GitError.h"
#include "setup/onboarding/LegalDocuments.h"
#include "setup/onboarding/OnboardingStore.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Logo.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Accessibility.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

using namespace corvant;

namespace {

void save(QWidget* widget, const QString& folder, const QString& name) {
    widget->show();
    scenes::waitUntil([] { return true; });
    QApplication::processEvents();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    widget->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

} // namespace

int main(int argc, char** argv) {
    // The main-window scenes start as the program does; keep them off the user's own settings.
    QTemporaryDir settings;
    qputenv("CORVANT_SETTINGS_DIR", settings.path().toUtf8());
    // Accepted already, so the main window starts as it does every day; the consent dialog has
    // a scene of its own.
    OnboardingStore(settings.path()).accept(LegalDocuments::builtInRevision());
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    QString language = QStringLiteral("ru");
    if (const auto at = args.indexOf(QStringLiteral("--lang")); at >= 0 && at + 1 < args.size()) {
        language = args.at(at + 1);
        args.remove(at, 2);
    }
    if (args.size() != 2) {
        std::fprintf(stderr,
                     "usage: corvant-shots <repository> <output folder> [--lang en|ru|uk]\n");
        return 2;
    }
    const QString folder = args[1];
    QDir().mkpath(folder);
    const Language lang = languageFromCode(language);
    setActiveLanguage(lang == Language::English, lang == Language::Ukrainian);
    QLocale::setDefault(QLocale(language));
    ui::installAccessibleNames();
    Theme::setAnimationsEnabled(false);

    const QString logoPath = QDir(folder).filePath(QStringLiteral("logo.png"));
    logoPixmap(256).save(logoPath);
    std::printf("%s\n", qPrintable(logoPath));
    try {
        scenes::Stage stage(args[0]);
        for (const bool dark : {false, true}) {
            Theme::apply(dark);
            const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
            for (const scenes::Scene& scene : scenes::all()) {
                std::unique_ptr<QWidget> widget = scene.make(stage);
                if (widget)
                    save(widget.get(), folder, scene.name + suffix);
            }
        }
    } catch (const GitError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
