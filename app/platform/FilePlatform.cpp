/*
 * Creates, replaces and names files on Win32 and POSIX. Error text comes from GetLastError or
 * errno. writeFileReplacing chains the steps: temporaryNameFor picks a fresh name, writeNewFile
 * creates it exclusively and syncs it, and replaceFile moves it over the target. The temporary
 * file is deleted on failure only when this call created it.
 */
#include "platform/FilePlatform.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace corvant::platform {

namespace {

// Microseconds since the epoch, strictly increasing within this process so that two
// writes started in the same microsecond still get different names.
qint64 uniqueMicroseconds() {
    // Shared by all threads. The compare-exchange loop keeps each returned value distinct.
    static std::atomic<qint64> last{0};
    const qint64 now = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    qint64 previous = last.load();
    qint64 next = 0;
    do {
        // When the clock has not advanced or went back, previous + 1 is used: previous 1000 and
        // now 1000 give 1001. A failed exchange reloads previous and retries.
        next = std::max(now, previous + 1);
    } while (!last.compare_exchange_weak(previous, next));
    return next;
}

#ifndef Q_OS_WIN
QString errnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}
#else
QString lastErrorText() {
    wchar_t* buffer = nullptr;
    // The code is read before any other call can overwrite it.
    const DWORD error = ::GetLastError();
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                         FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // When no system text is available, the numeric code is shown. trimmed drops the trailing line
    // break of system messages.
    QString text =
        buffer ? QString::fromWCharArray(buffer).trimmed() : QStringLiteral("error %1").arg(error);
    ::LocalFree(buffer);
    return text;
}
#endif

} // namespace

NewFileResult writeNewFile(const QString& path, const QByteArray& bytes, bool executable) {
    NewFileResult result;
#ifdef Q_OS_WIN
    Q_UNUSED(executable);
    const std::wstring name = path.toStdWString();
    // CREATE_NEW fails when the path exists. Share mode 0 keeps others out while it is open.
    HANDLE file = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        result.error = lastErrorText();
        return result;
    }
    // Set right away so a caller also removes a partially written file.
    result.created = true;
    qsizetype done = 0;
    while (done < bytes.size()) {
        // Writes at most 1 MiB (1 << 20) per call, to fit the DWORD length; 3.5 MiB takes four
        // calls.
        const DWORD chunk = static_cast<DWORD>(std::min<qsizetype>(bytes.size() - done, 1 << 20));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.constData() + done, chunk, &written, nullptr) ||
            written == 0) {
            result.error = lastErrorText();
            ::CloseHandle(file);
            return result;
        }
        done += written;
    }
    // A flush failure is kept, but the handle is still closed; the first error wins.
    if (!::FlushFileBuffers(file))
        result.error = lastErrorText();
    if (!::CloseHandle(file) && result.error.isEmpty())
        result.error = lastErrorText();
    return result;
#else
    const QByteArray name = QFile::encodeName(path);
    // The umask still applies: 0777 becomes 0755 under umask 022.
    const mode_t mode = executable ? 0777 : 0666;
    const int fd =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        result.error = errnoText(errno);
        return result;
    }
    result.created = true;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        // A signal interruption is retried, not reported.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            result.error = written < 0 ? errnoText(errno) : QStringLiteral("short write");
            ::close(fd);
            return result;
        }
        done += written;
    }
    if (::fsync(fd) != 0)
        result.error = errnoText(errno);
    if (::close(fd) != 0 && result.error.isEmpty())
        result.error = errnoText(errno);
    return result;
#endif
}

QString replaceFile(const QString& source, const QString& target) {
#ifdef Q_OS_WIN
    const std::wstring from = source.toStdWString();
    const std::wstring to = target.toStdWString();
    // WRITE_THROUGH returns only after the move reached the disk.
    if (!::MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return lastErrorText();
    return {};
#else
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
        return errnoText(errno);
    return {};
#endif
}

bool isExecutableFile(const QString& path) {
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return false;
#else
    struct stat info {};
    // lstat inspects a link itself, so a symbolic link gives false.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR) != 0;
#endif
}

QString temporaryNameFor(const QString& target) {
    const QString suffix = QStringLiteral(".corvant-%1-%2.tmp")
                               .arg(QCoreApplication::applicationPid())
                               .arg(uniqueMicroseconds());
    const QFileInfo info(target);
    // 255 bytes is the usual limit for one name component. Past it, the temporary file is only the
    // suffix, a dot-name in the same folder.
    if ((info.fileName() + suffix).toUtf8().size() <= 255)
        return target + suffix;
    return info.absolutePath() + u'/' + suffix;
}

QString writeFileReplacing(const QString& target, const QByteArray& bytes) {
    const QString temporary = temporaryNameFor(target);
    const NewFileResult written = writeNewFile(temporary, bytes, false);
    QString error = written.error;
    if (error.isEmpty())
        error = replaceFile(temporary, target);
    // A file that already existed under this name is never removed.
    if (!error.isEmpty() && written.created)
        QFile::remove(temporary);
    return error;
}

} // namespace corvant::platform
