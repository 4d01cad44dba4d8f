/*
 * Builds the text of the starter files for a new repository: a README titled after its folder, a
 * licence read from a bundled resource with its year and holder filled in, and a .gitignore from a
 * built-in list. The licence texts live in a Qt resource that is registered lazily on the first
 * read. files() calls the three builders in a fixed order, and an invalid argument to any of them
 * throws TemplateArgumentError, so no partial list is returned.
 */
#include "git/RepositoryTemplates.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>

#include <utility>

// Resources of a static library are registered by hand, once, before the first use.
static void registerTemplateResources() {
    Q_INIT_RESOURCE(RepositoryTemplates);
}

namespace corvant {

namespace {

struct GitignoreTemplate {
    QString name;
    QStringList lines;
};

// Built once, on the first call, as a function-local static; its order is the order
// gitignoreNames() reports and the UI offers.
const QList<GitignoreTemplate>& gitignoreTemplates() {
    static const QList<GitignoreTemplate> templates = {
        {QStringLiteral("Flutter"),
         {QStringLiteral(".dart_tool/"), QStringLiteral(".packages"), QStringLiteral(".pub-cache/"),
          QStringLiteral(".pub/"), QStringLiteral("build/"), QStringLiteral(".flutter-plugins"),
          QStringLiteral(".flutter-plugins-dependencies")}},
        {QStringLiteral("Node.js"),
         {QStringLiteral("node_modules/"), QStringLiteral("dist/"), QStringLiteral("coverage/"),
          QStringLiteral(".npm/"), QStringLiteral("*.log"), QStringLiteral(".env"),
          QStringLiteral(".env.*"), QStringLiteral("!.env.example")}},
        {QStringLiteral("Python"),
         {QStringLiteral("__pycache__/"), QStringLiteral("*.py[cod]"), QStringLiteral(".venv/"),
          QStringLiteral("venv/"), QStringLiteral(".pytest_cache/"), QStringLiteral(".mypy_cache/"),
          QStringLiteral(".ruff_cache/"), QStringLiteral("build/"), QStringLiteral("dist/"),
          QStringLiteral("*.egg-info/"), QStringLiteral(".env")}},
        {QStringLiteral("Go"),
         {QStringLiteral("*.exe"), QStringLiteral("*.test"), QStringLiteral("*.out"),
          QStringLiteral("coverage.out"), QStringLiteral("bin/")}},
        {QStringLiteral("Rust"), {QStringLiteral("/target/"), QStringLiteral("**/*.rs.bk")}},
        {QStringLiteral("Java / Gradle"),
         {QStringLiteral("*.class"), QStringLiteral(".gradle/"), QStringLiteral("build/"),
          QStringLiteral("target/")}},
        {QStringLiteral("C / C++"),
         {QStringLiteral("build/"), QStringLiteral("cmake-build-*/"), QStringLiteral("CMakeFiles/"),
          QStringLiteral("CMakeCache.txt"), QStringLiteral("*.o"), QStringLiteral("*.obj"),
          QStringLiteral("*.so"), QStringLiteral("*.dll"), QStringLiteral("*.dylib"),
          QStringLiteral("*.exe")}},
    };
    return templates;
}

QString invalidArgument(const QString& name, const QString& value) {
    return QStringLiteral("Invalid argument (%1): \"%2\"").arg(name, value);
}

QString loadLicenseText(const QString& id) {
    // The comma expression runs the registration exactly once, on the first licence read, through
    // the thread-safe initialisation of a local static.
    static const bool registered = (registerTemplateResources(), true);
    Q_UNUSED(registered);
    // A missing resource for the id ends in TemplateArgumentError, just like an id outside
    // licenseIds().
    QFile file(QStringLiteral(":/assets/repository_templates/licenses/%1.txt").arg(id));
    if (!file.open(QIODevice::ReadOnly))
        throw TemplateArgumentError(invalidArgument(QStringLiteral("license"), id));
    return QString::fromUtf8(file.readAll());
}

} // namespace

QStringList RepositoryTemplates::licenseIds() {
    return {QStringLiteral("MIT"), QStringLiteral("Apache-2.0"), QStringLiteral("BSD-3-Clause")};
}

QStringList RepositoryTemplates::gitignoreNames() {
    QStringList names;
    for (const GitignoreTemplate& entry : gitignoreTemplates())
        names << entry.name;
    return names;
}

// Backslashes become slashes so Windows paths split too, and SkipEmptyParts drops a trailing
// separator: "C:\work\demo\" gives "# demo\n", while "" or "/" gives "# Repository\n".
QString RepositoryTemplates::readme(const QString& repositoryPath) {
    QString path = repositoryPath;
    path.replace(u'\\', u'/');
    const QStringList pieces = path.split(u'/', Qt::SkipEmptyParts);
    QString title = pieces.isEmpty() ? QStringLiteral("Repository") : pieces.last();
    // Line breaks inside a folder name would otherwise split the heading across lines.
    title.replace(u'\r', u' ');
    title.replace(u'\n', u' ');
    return QStringLiteral("# ") + title + u'\n';
}

QString RepositoryTemplates::license(const QString& id, const QString& copyrightHolder) {
    if (!licenseIds().contains(id))
        throw TemplateArgumentError(invalidArgument(QStringLiteral("license"), id));
    // The holder is trimmed before this check, so surrounding spaces or a trailing newline are
    // accepted, but any control character left inside (a tab or an inner newline) is rejected.
    static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    const QString holder = copyrightHolder.trimmed();
    if (holder.isEmpty() || holder.contains(control))
        throw TemplateArgumentError(QStringLiteral("A single-line copyright holder is required."));

    // The year is zero-padded to four digits, so year 987 becomes "0987".
    const QString year = QStringLiteral("%1").arg(QDate::currentDate().year(), 4, 10, QChar(u'0'));
    // One pass over the text, so a holder that looks like a placeholder stays as typed.
    static const QRegularExpression placeholder(QStringLiteral(
        R"(<year>|\[yyyy\]|<copyright holders>|<owner>|\[name of copyright owner\])"));
    const QString text = loadLicenseText(id);
    QString result;
    result.reserve(text.size() + 64);
    qsizetype from = 0;
    // Text between matches is copied as is and each match is replaced; the output is never
    // searched again. A holder typed as "<year>" therefore stays literal instead of turning into
    // the year.
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(from, match.capturedStart() - from);
        const QString found = match.captured();
        // Only the two year forms take the year; every other placeholder takes the holder.
        result +=
            found == QLatin1String("<year>") || found == QLatin1String("[yyyy]") ? year : holder;
        from = match.capturedEnd();
    }
    // Copies whatever follows the last match, or the whole text when nothing matched.
    result += QStringView(text).mid(from);
    return result;
}

QString RepositoryTemplates::gitignore(const QString& name) {
    for (const GitignoreTemplate& entry : gitignoreTemplates()) {
        // The name must match exactly, case included; an unknown name falls through to the throw
        // below.
        if (entry.name == name) {
            // For "Go" this gives "# Go\n", then the five patterns one per line, a blank line and
            // the OS-files block.
            return QStringLiteral("# ") + name + u'\n' + entry.lines.join(u'\n') + u'\n' +
                   QStringLiteral("\n# OS files\n.DS_Store\nThumbs.db\n");
        }
    }
    throw TemplateArgumentError(invalidArgument(QStringLiteral("gitignore"), name));
}

StarterFiles RepositoryTemplates::files(const QString& copyrightHolder,
                                        const std::optional<QString>& gitignoreName,
                                        const std::optional<QString>& licenseId,
                                        const QString& repositoryPath, bool includeReadme) {
    StarterFiles files;
    if (includeReadme)
        files.append({QStringLiteral("README.md"), readme(repositoryPath)});
    if (licenseId)
        files.append({QStringLiteral("LICENSE"), license(*licenseId, copyrightHolder)});
    if (gitignoreName)
        files.append({QStringLiteral(".gitignore"), gitignore(*gitignoreName)});
    return files;
}

} // namespace corvant
