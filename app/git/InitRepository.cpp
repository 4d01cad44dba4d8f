/*
 * Creates a new repository, but only after a series of checks that write nothing: the path is not
 * blank, no repository already encloses the nearest existing folder, the branch name is valid, the
 * starter files come from a fixed list and none is present yet, and git can form an author and
 * committer identity when an initial commit is wanted. Only then is the folder made and git init
 * run; the starter files are written, then added and committed if asked. Failures after init come
 * back marked as partial, because the repository already exists on disk.
 */
#include "git/GitService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace corvant {

namespace {

// Russian texts of the refusals this operation can give.
GitResult refusal(const QString& key) {
    static const QHash<QString, QString> texts = {
        {QStringLiteral("chooseRepositoryPath"), QStringLiteral("Укажите папку репозитория.")},
        {QStringLiteral("repositoryAlreadyExists"),
         QStringLiteral("Эта папка уже находится в репозитории. Откройте его вместо создания "
                        "нового.")},
        {QStringLiteral("invalidStarterFile"),
         QStringLiteral("Недопустимое имя начального файла.")},
        {QStringLiteral("configureAuthorBeforeInit"),
         QStringLiteral("Для начального коммита настройте имя и email Git в настройках "
                        "приложения или терминале либо отключите начальный коммит.")},
    };
    // An unknown key falls back to the key itself as the message.
    return GitResult::failure(1, texts.value(key, key));
}

// Keys rather than texts: each leads the error output and is followed by its details, so the
// caller can tell these cases apart.
const QString kStarterFileExists = QStringLiteral("starterFileExists");
const QString kCreatedPartially = QStringLiteral("repositoryCreatedPartially");

// True for anything at `path`, a dangling symbolic link included.
bool existsInAnyForm(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Climbs parent paths until one is a directory, so that git can run there while the target is
// still to be made; at the root absolutePath returns the same path, which ends the loop.
QString nearestExistingFolder(QString path) {
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            break;
        path = parent;
    }
    return path;
}

// Keeps init's output and puts the partial marker on the first line of stdErr with the cause after
// it, so the caller can tell a half-made repository from a refusal.
GitInitResult partial(const QString& initOutput, int exitCode, const QString& cause) {
    GitInitResult result;
    result.stdOut = initOutput;
    result.stdErr = kCreatedPartially + u'\n' + cause;
    result.exitCode = exitCode;
    return result;
}

// Writes a new file as UTF-8; an error text, empty on success. Never replaces a file.
QString writeStarterFile(const QString& path, const QString& content) {
    QFile file(path);
    // NewOnly makes open fail when the file exists, so a file that appeared after the existence
    // check is not overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return file.errorString();
    const QByteArray bytes = content.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush())
        return file.errorString();
    file.close();
    // close() flushes what is left, and a failure there shows only in error() afterwards.
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    return {};
}

} // namespace

InitRepositoryResult GitService::initRepository(const QString& path, const QString& branch,
                                                const StarterFiles& files,
                                                bool createInitialCommit) const {
    // A path of only spaces counts as no path.
    if (path.trimmed().isEmpty())
        return refusal(QStringLiteral("chooseRepositoryPath"));

    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString existing = nearestExistingFolder(target);

    // Running in the nearest existing folder catches an enclosing repository even while the target
    // folder does not exist yet.
    if (git(existing, {QStringLiteral("rev-parse"), QStringLiteral("--absolute-git-dir")}).ok())
        return refusal(QStringLiteral("repositoryAlreadyExists"));

    // The branch name is checked before anything is created; git's own failure is returned
    // unchanged.
    const GitResult refName =
        git(existing, {QStringLiteral("check-ref-format"), QStringLiteral("--branch"), branch});
    if (!refName.ok())
        return refName;

    static const QStringList allowed = {QStringLiteral("README.md"), QStringLiteral("LICENSE"),
                                        QStringLiteral(".gitignore")};
    for (const StarterFile& file : files) {
        if (!allowed.contains(file.name))
            return refusal(QStringLiteral("invalidStarterFile"));
    }

    const QDir folder(target);
    // A .git entry of any kind, even a broken link, counts as an existing repository.
    if (existsInAnyForm(folder.filePath(QStringLiteral(".git"))))
        return refusal(QStringLiteral("repositoryAlreadyExists"));
    for (const StarterFile& file : files) {
        if (existsInAnyForm(folder.filePath(file.name)))
            return GitResult::failure(1, kStarterFileExists + QStringLiteral(": ") + file.name);
    }

    if (createInitialCommit) {
        // git var fails when no identity can be formed, so the commit's precondition is checked
        // before the folder is made.
        for (const QString& variable :
             {QStringLiteral("GIT_AUTHOR_IDENT"), QStringLiteral("GIT_COMMITTER_IDENT")}) {
            if (!git(existing, {QStringLiteral("var"), variable}).ok())
                return refusal(QStringLiteral("configureAuthorBeforeInit"));
        }
    }

    // isDir confirms that a directory, not some other entry, stands at the target after mkpath.
    if (!QDir().mkpath(target) || !QFileInfo(target).isDir()) {
        return GitResult::failure(1, QStringLiteral("Не удалось создать папку: ") +
                                         QDir::toNativeSeparators(target));
    }

    const GitResult init =
        git(target, {QStringLiteral("init"), QStringLiteral("--initial-branch=") + branch});
    if (!init.ok())
        return init;

    // Files are written one by one, and the first failure stops the run with the files before it
    // already written.
    for (const StarterFile& file : files) {
        const QString error = writeStarterFile(folder.filePath(file.name), file.content);
        if (!error.isEmpty())
            return partial(init.stdOut, 1, file.name + QStringLiteral(": ") + error);
    }

    if (createInitialCommit) {
        if (!files.isEmpty()) {
            // --force adds the starter files even when a .gitignore among them would ignore them,
            // and -- keeps the names from being read as options.
            QStringList args{QStringLiteral("add"), QStringLiteral("--force"),
                             QStringLiteral("--")};
            for (const StarterFile& file : files)
                args << file.name;
            const GitResult added = git(target, args);
            if (!added.ok())
                return partial(init.stdOut, added.exitCode, added.message());
        }
        // --allow-empty lets the initial commit go through when no starter files were given.
        const GitResult committed =
            git(target, {QStringLiteral("commit"), QStringLiteral("--allow-empty"),
                         QStringLiteral("-m"), QStringLiteral("Initial commit")});
        if (!committed.ok())
            return partial(init.stdOut, committed.exitCode, committed.message());
    }

    GitInitResult done;
    done.stdOut = init.stdOut;
    return done;
}

} // namespace corvant
