/*
 * Sets up test sandboxes and throwaway git repositories. isolateEnvironment points home, config,
 * data and settings folders into one shared temporary folder, writes an accepted consent file,
 * pins git identity and dates, and clears variables that would send git elsewhere. RepoFixture
 * runs git in its own folder through gitBytes, which gives every run a later date and records the
 * exit code; write, commit, commitFile and makeConflict build on it. state renders HEAD, refs,
 * index, status, operation markers and a hash of each working file as one text. makeFakeGitFolder
 * writes a git script that forwards every argument to the test child executable.
 */
#include "support/RepoFixture.h"

#include "setup/onboarding/LegalRevision.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

namespace corvant::test {

namespace {

// A function-local static is created on the first call and lives until the program exits, so every
// call of isolateEnvironment in one process uses the same folder.
QTemporaryDir& sandbox() {
    static QTemporaryDir dir;
    return dir;
}

} // namespace

void isolateEnvironment() {
    QTemporaryDir& dir = sandbox();
    QVERIFY(dir.isValid());
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString settings = dir.filePath(QStringLiteral("settings"));
    QDir().mkpath(home);
    QDir().mkpath(settings);
    // Both HOME and USERPROFILE are set, so the home lookup lands in the sandbox whichever of the
    // two is read.
    qputenv("HOME", home.toUtf8());
    qputenv("USERPROFILE", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(home).filePath(QStringLiteral(".config")).toUtf8());
    // The desktop's trash (discarded files go there) is the home's own.
    qputenv("XDG_DATA_HOME", QDir(home).filePath(QStringLiteral(".local/share")).toUtf8());
    qputenv("CORVANT_SETTINGS_DIR", settings.toUtf8());
    // The legal documents count as accepted, so that a window starts without the consent
    // dialog; the tests of the consent use settings folders of their own.
    QFile consent(QDir(settings).filePath(QStringLiteral("consent.json")));
    // QVERIFY returns from this void function on failure, so the environment after a failed open
    // is only partly set.
    QVERIFY(consent.open(QIODevice::WriteOnly));
    consent.write("{\"revision\":\"" + legalDocumentsRevision().toUtf8() +
                  "\",\"acceptedAt\":\"2026-01-01T00:00:00.000Z\"}");
    consent.close();
    // Ignoring the system config and fixing the author, committer and dates makes commits
    // repeatable across runs, given the same content.
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
    qputenv("GIT_AUTHOR_NAME", "Test Author");
    qputenv("GIT_AUTHOR_EMAIL", "author@example.com");
    qputenv("GIT_COMMITTER_NAME", "Test Author");
    qputenv("GIT_COMMITTER_EMAIL", "author@example.com");
    qputenv("GIT_AUTHOR_DATE", "2026-01-01T12:00:00+0000");
    qputenv("GIT_COMMITTER_DATE", "2026-01-01T12:00:00+0000");
    // A fixed C locale and an empty LANGUAGE keep git output in one language, so tests can compare
    // it as text.
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANGUAGE", "");
    // Each of these would point git at another repository, index or config, or make it prompt, so
    // they are removed rather than overridden.
    for (const char* name : {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE", "GIT_CONFIG_PARAMETERS",
                             "GIT_CONFIG_GLOBAL", "GIT_SSH_COMMAND", "GIT_ASKPASS", "SSH_ASKPASS"})
        qunsetenv(name);
}

// Empty when CORVANT_TEST_CHILD is not set.
QString testChildPath() {
    return qEnvironmentVariable("CORVANT_TEST_CHILD");
}

// Returns the folder holding the script, or an empty string when the script cannot be written; the
// script is executable by its owner only.
QString makeFakeGitFolder(const QString& parent) {
    const QString folder = QDir(parent).filePath(QStringLiteral("fakegit"));
    QDir().mkpath(folder);
    const QString script = QDir(folder).filePath(QStringLiteral("git"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\nexec '" + testChildPath().toUtf8() + "' \"$@\"\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

// Without initialise the folder stays empty, for tests that need a folder that is not a
// repository.
RepoFixture::RepoFixture(bool initialise) {
    if (initialise)
        git({QStringLiteral("init"), QStringLiteral("--initial-branch=main"),
             QStringLiteral("-q")});
}

QString RepoFixture::filePath(const QString& relative) const {
    return m_dir.filePath(relative);
}

QString RepoFixture::git(const QStringList& args) {
    return QString::fromUtf8(gitBytes(args));
}

// m_tick is incremented before use, so the first run is one minute after the base time and, for
// example, the third run three minutes after; failing runs advance it too.
QByteArray RepoFixture::gitBytes(const QStringList& args, const QByteArray& input) {
    // Each run gets a later date, so history order is stable and meaningful.
    const QDateTime when =
        QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC).addSecs(60 * ++m_tick);
    const QString date = when.toString(Qt::ISODate);
    // The rest of the environment comes from the process, so the isolateEnvironment settings apply
    // to every run.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GIT_AUTHOR_DATE"), date);
    env.insert(QStringLiteral("GIT_COMMITTER_DATE"), date);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(path());
    process.start(QStringLiteral("git"), args);
    if (!input.isEmpty())
        process.write(input);
    // Closing the write channel gives git end of input, so a command reading standard input does
    // not wait forever.
    process.closeWriteChannel();
    // After a minute the process is killed and m_lastExitCode is set to -1, and the result is
    // empty.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        m_lastExitCode = -1;
        qWarning("fixture: git %s did not finish", qPrintable(args.join(u' ')));
        return {};
    }
    m_lastExitCode = process.exitCode();
    const QByteArray out = process.readAllStandardOutput();
    // A failure also yields an empty result, so only m_lastExitCode tells it apart from a command
    // that printed nothing.
    if (m_lastExitCode != 0) {
        qWarning("fixture: git %s failed (%d): %s%s", qPrintable(args.join(u' ')), m_lastExitCode,
                 out.constData(), process.readAllStandardError().constData());
        return {};
    }
    return out;
}

// Parent folders are created first, and an existing file is truncated.
void RepoFixture::write(const QString& relative, const QByteArray& content) {
    const QString full = filePath(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(full));
    QCOMPARE(file.write(content), content.size());
}

QByteArray RepoFixture::read(const QString& relative) const {
    QFile file(filePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void RepoFixture::remove(const QString& relative) {
    QFile::remove(filePath(relative));
}

// add --all also stages deletions and new files; if there is nothing to commit the commit fails
// and head returns the old HEAD.
QString RepoFixture::commit(const QString& message) {
    git({QStringLiteral("add"), QStringLiteral("--all")});
    git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), message});
    return head();
}

QString RepoFixture::commitFile(const QString& relative, const QByteArray& content,
                                const QString& message) {
    write(relative, content);
    return commit(message);
}

QString RepoFixture::head() {
    return git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}).trimmed();
}

// Leaves the repository on main in the middle of a merge, with relative conflicting between the
// ours and theirs contents; it expects an initialised repository on main.
void RepoFixture::makeConflict(const QString& relative) {
    commitFile(relative, "base\n", QStringLiteral("base"));
    git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"),
         QStringLiteral("feature")});
    commitFile(relative, "theirs\n", QStringLiteral("theirs"));
    git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
    commitFile(relative, "ours\n", QStringLiteral("ours"));
    git({QStringLiteral("merge"), QStringLiteral("feature")}); // stops with a conflict
}

// Uses its own QProcess rather than gitBytes, so m_tick and m_lastExitCode stay unchanged and the
// method can be const.
QString RepoFixture::state() const {
    auto run = [this](const QStringList& args) {
        QProcess process;
        process.setWorkingDirectory(path());
        process.start(QStringLiteral("git"), args);
        process.closeWriteChannel();
        process.waitForFinished(60000);
        // status -z separates entries with NUL characters, which become '|' so the text stays
        // printable.
        return QString::fromUtf8(process.readAllStandardOutput()).replace(QChar(0), u'|');
    };
    QStringList parts;
    parts << QStringLiteral("HEAD: ") + QString::fromUtf8(read(QStringLiteral(".git/HEAD")));
    parts << QStringLiteral("refs: ") + run({QStringLiteral("for-each-ref"),
                                             QStringLiteral("--format=%(refname) %(objectname)")});
    parts << QStringLiteral("index: ") +
                 run({QStringLiteral("ls-files"), QStringLiteral("--stage")});
    parts << QStringLiteral("status: ") +
                 run({QStringLiteral("status"), QStringLiteral("--porcelain=v1"),
                      QStringLiteral("-z"), QStringLiteral("--untracked-files=all"),
                      QStringLiteral("--ignored")});
    // Each marker that exists under .git is listed, so a stopped merge, revert, cherry-pick or
    // rebase shows up.
    for (const char* marker : {"MERGE_HEAD", "REVERT_HEAD", "CHERRY_PICK_HEAD", "sequencer",
                               "rebase-merge", "rebase-apply"}) {
        const QString name = QLatin1String(marker);
        if (QFileInfo::exists(filePath(QStringLiteral(".git/") + name)))
            parts << QStringLiteral("marker: ") + name;
    }
    QStringList files;
    // Hidden and system files are included, and everything under .git is skipped below.
    QDirIterator it(path(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QString gitFolder = filePath(QStringLiteral(".git")) + u'/';
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.startsWith(gitFolder))
            continue;
        const QFileInfo info = it.fileInfo();
        QString what;
        if (info.isSymLink()) {
            what = QStringLiteral("link to ") + info.symLinkTarget();
        } else if (!info.isFile()) {
            what = QStringLiteral("special"); // never opened: a pipe would block
        } else {
            QFile content(file);
            const QByteArray bytes =
                content.open(QIODevice::ReadOnly) ? content.readAll() : QByteArray();
            // A file that cannot be opened is hashed as empty content.
            what = QString::fromLatin1(
                QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
        }
        files << QDir(path()).relativeFilePath(file) + u' ' + what;
    }
    // Sorting makes the list independent of directory traversal order.
    files.sort();
    parts << QStringLiteral("files: ") + files.join(u'\n');
    return parts.join(u'\n');
}

} // namespace corvant::test
