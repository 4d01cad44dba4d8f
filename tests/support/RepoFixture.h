#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace corvant::test {

// Makes git and the settings folder of this test process independent of the machine: a
// temporary HOME, no system configuration, a fixed identity, CORVANT_SETTINGS_DIR in a
// temporary folder that records the legal documents as accepted. Call once, before anything
// runs git (initTestCase).
void isolateEnvironment();

// Path of the scriptable child process (see testchild.cpp).
QString testChildPath();

// A folder holding `git` that runs the test child, for time-out and cap tests. PATH must be
// pointed at it by the test.
QString makeFakeGitFolder(const QString& parent);

// A real repository in a temporary folder, built with the real git.
class RepoFixture {
public:
    // Creates the folder; with `initialise`, runs git init with the initial branch "main".
    explicit RepoFixture(bool initialise = true);

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& relative) const;

    // Runs git in the repository with fixed, increasing commit dates; on failure prints git's
    // output and returns an empty text, and `lastExitCode()` tells.
    QString git(const QStringList& args);
    // The same with `input` on standard input and the output as bytes, for names and texts
    // that are not UTF-8.
    QByteArray gitBytes(const QStringList& args, const QByteArray& input = {});
    int lastExitCode() const { return m_lastExitCode; }

    void write(const QString& relative, const QByteArray& content);
    QByteArray read(const QString& relative) const;
    void remove(const QString& relative);

    // Stages everything and commits; returns the new commit's full hash.
    QString commit(const QString& message);
    // Writes the file, stages and commits it; returns the hash.
    QString commitFile(const QString& relative, const QByteArray& content, const QString& message);
    QString head();

    // Two branches changing the same line of `relative`, then a merge that stops with a
    // conflict. The current branch is "main" afterwards.
    void makeConflict(const QString& relative = QStringLiteral("conflict.txt"));

    // Everything an operation that was refused must leave as it was: HEAD, every ref, the
    // index, the status (untracked and ignored files included), the files that mark an
    // unfinished operation, and the content of every file of the working tree.
    QString state() const;

private:
    QTemporaryDir m_dir;
    int m_lastExitCode = 0;
    int m_tick = 0;
};

} // namespace corvant::test
