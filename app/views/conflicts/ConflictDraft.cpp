/*
 * Holds the state of resolving one conflicted file and carries it through load, edit and save.
 * Loads and saves each have a start step that marks the draft busy and a finish step that stores
 * the outcome. The background and calling-thread variants share both steps, and the background
 * ones run through m_jobs. Choosing a side stores that side's bytes and mode, while block accepts
 * and edits work on m_text and drop any chosen bytes. Changes are announced through publish, which
 * stays silent once dispose has been called.
 */
#include "views/conflicts/ConflictDraft.h"

#include "git/GitService.h"
#include "views/conflicts/ResultLines.h"

namespace corvant {

namespace {

// Failures after which only a reload makes saving possible again.
bool needsReload(const QString& kind) {
    return kind == conflictKind::stale || kind == conflictKind::savedNotStaged;
}

} // namespace

ConflictDraft::ConflictDraft(std::shared_ptr<const GitService> git, QString repository,
                             QString path, QObject* parent)
    : QObject(parent)
    , m_git(std::move(git))
    , m_repository(std::move(repository))
    , m_path(std::move(path)) {}

ConflictDraft::~ConflictDraft() = default;

bool ConflictDraft::textEditable() const {
    // A deletion has no text to edit, even when the file is editable.
    return m_file && m_file->editable() && !m_delete;
}

std::optional<ConflictBlock> ConflictDraft::firstBlock() const {
    return firstConflictBlock(m_text);
}

int ConflictDraft::blocksLeft() const {
    // Each search runs on the text after the previous block, so block->end is an offset into that
    // rest and is added to from. For example, blocks ending at 40 and then 25 give from = 40, then
    // 65.
    int count = 0;
    qsizetype from = 0;
    while (from < m_text.size()) {
        const std::optional<ConflictBlock> block = firstConflictBlock(m_text.mid(from));
        if (!block)
            break;
        ++count;
        from += block->end;
    }
    return count;
}

bool ConflictDraft::saveEnabled() const {
    // A failure that needs a reload keeps saving off until the next load, whose startLoad clears
    // m_error.
    if (!m_file || m_busy || needsReload(m_error))
        return false;
    // A whole version is one side's bytes, which the engine takes even when it holds text that
    // looks like a marker.
    if (m_delete || m_chosenBytes)
        return true;
    if (!m_file->editable())
        return false;
    const auto textOf = [](const std::optional<ConflictVersion>& side) {
        return side ? side->text() : std::nullopt;
    };
    // The text is accepted when it has no marker lines, or when markersComeFromSides accepts it
    // against the text of ours and theirs. A side that is absent or has no text is passed as
    // nullopt.
    return !hasConflictMarkers(m_text) ||
           markersComeFromSides(m_text, textOf(m_file->ours), textOf(m_file->theirs));
}

std::optional<QByteArray> ConflictDraft::resultBytes() const {
    // A deletion writes nothing. Chosen bytes pass through as they are, and only a text result is
    // encoded, as UTF-8.
    if (m_delete)
        return std::nullopt;
    if (m_chosenBytes)
        return m_chosenBytes;
    return m_text.toUtf8();
}

QString ConflictDraft::newLineBreak() const {
    // Tries the result, then the working file, then ours and theirs, and takes the first that
    // reports a usual break. If none reports one, new lines get "\n".
    QString found = usualLineBreak(m_text);
    if (found.isEmpty() && m_file) {
        const auto textOf = [](const std::optional<ConflictVersion>& side) {
            return side && side->text() ? *side->text() : QString();
        };
        const QString working = m_file->workingText().value_or(QString());
        for (const QString& candidate : {working, textOf(m_file->ours), textOf(m_file->theirs)}) {
            found = usualLineBreak(candidate);
            if (!found.isEmpty())
                break;
        }
    }
    return found.isEmpty() ? QStringLiteral("\n") : found;
}

ConflictDraft::Loaded ConflictDraft::runLoad(const GitService& git, const QString& repository,
                                             const QString& path) {
    // Never throws. A ConflictException keeps its failure kind, and any other exception becomes a
    // read failure.
    try {
        return {git.loadConflict(repository, path), {}};
    } catch (const ConflictException& error) {
        return {std::nullopt, error.kind()};
    } catch (...) {
        return {std::nullopt, conflictKind::read};
    }
}

bool ConflictDraft::startLoad() {
    // Refuses while busy or disposed. Otherwise it clears the old error and announces the busy
    // state before the job starts.
    if (m_busy || m_disposed)
        return false;
    m_busy = true;
    m_error.clear();
    publish();
    return true;
}

void ConflictDraft::finishLoad(const Loaded& loaded) {
    if (m_disposed)
        return;
    if (loaded.file) {
        // A successful load resets the result to the working text and drops any chosen side. With
        // no working bytes, the result starts as a deletion.
        m_file = loaded.file;
        m_text = m_file->workingText().value_or(QString());
        m_chosenBytes.reset();
        m_mode.reset();
        m_delete = !m_file->workingBytes.has_value();
        m_dirty = false;
    } else {
        // A failed load keeps the previous file and result and only records the error.
        m_error = loaded.error;
    }
    m_busy = false;
    publish();
}

void ConflictDraft::load() {
    if (!startLoad())
        return;
    // The task captures copies of the service pointer, repository and path, not the draft itself.
    const std::shared_ptr<const GitService> git = m_git;
    const QString repository = m_repository;
    const QString path = m_path;
    m_jobs.run<Loaded>(
        [git, repository, path] { return runLoad(*git, repository, path); },
        [this](Outcome<Loaded> outcome) {
            // An outcome that is not ok is reported as a read failure.
            finishLoad(outcome.ok() ? *outcome.value : Loaded{std::nullopt, conflictKind::read});
        });
}

void ConflictDraft::loadNow() {
    // Uses the same start and finish steps as the background load.
    if (startLoad())
        finishLoad(runLoad(*m_git, m_repository, m_path));
}

void ConflictDraft::choose(Side side) {
    if (m_busy || !m_file)
        return;
    const std::optional<ConflictVersion>& version =
        side == Side::Current ? m_file->ours : m_file->theirs;
    if (!version) {
        chooseDeletion();
        return;
    }
    m_delete = false;
    m_chosenBytes = version->bytes;
    m_mode = version->mode;
    m_text = version->text().value_or(QString());
    m_dirty = true;
    // A failure that needs a reload is kept so saving stays off; any other error is cleared by the
    // new choice.
    if (!needsReload(m_error))
        m_error.clear();
    publish();
}

void ConflictDraft::chooseDeletion() {
    if (m_busy || !m_file)
        return;
    m_delete = true;
    m_chosenBytes.reset();
    m_mode.reset();
    m_text.clear();
    m_dirty = true;
    if (!needsReload(m_error))
        m_error.clear();
    publish();
}

std::optional<qsizetype> ConflictDraft::acceptBlock(Take take) {
    if (m_busy)
        return std::nullopt;
    const std::optional<ConflictBlock> block = firstBlock();
    if (!block)
        return std::nullopt;
    QString replacement;
    // Both takes ours followed by theirs: with ours "a" and theirs "b", Take::Both gives "ab".
    if (take != Take::Incoming)
        replacement += block->ours;
    if (take != Take::Current)
        replacement += block->theirs;
    m_text.replace(block->start, block->end - block->start, replacement);
    m_chosenBytes.reset();
    m_mode.reset();
    m_dirty = true;
    publish();
    // The start is also where the replacement begins in the new text.
    return block->start;
}

void ConflictDraft::edited(const QString& text) {
    // Identical text is ignored, unless the result was a deletion. In that case even the same,
    // cleared text turns the deletion back into a text result.
    if (m_busy || !m_file || (text == m_text && !m_delete))
        return;
    m_text = text;
    m_delete = false;
    m_chosenBytes.reset();
    m_mode.reset();
    m_dirty = true;
    publish();
}

void ConflictDraft::setText(const QString& text) {
    edited(text);
}

void ConflictDraft::typeLines(const QStringList& lines) {
    edited(mergeTypedLines(m_text, lines, newLineBreak()));
}

std::optional<ConflictDraft::SaveJob> ConflictDraft::startSave() {
    if (m_busy || !m_file || m_disposed)
        return std::nullopt;
    // The job holds the file, result bytes and mode as they are at this moment.
    SaveJob job{*m_file, resultBytes(), m_mode};
    m_busy = true;
    m_error.clear();
    publish();
    return job;
}

void ConflictDraft::finishSave(const std::optional<GitResult>& result) {
    if (m_disposed)
        return;
    bool resolved = false;
    // No result means the call threw or the job failed, which counts as a write failure. A nonzero
    // exit takes stderr as the failure kind. For savedNotStaged the result stops counting as
    // unsaved, and needsReload keeps saving off.
    if (!result) {
        m_error = conflictKind::write;
    } else if (result->exitCode != 0) {
        m_error = result->stdErr;
        if (m_error == conflictKind::savedNotStaged)
            m_dirty = false;
    } else {
        m_dirty = false;
        m_resolved = true;
        resolved = true;
    }
    m_busy = false;
    publish();
    // Emitted after changed, on failure as well as success.
    emit saveFinished(resolved);
}

void ConflictDraft::save() {
    std::optional<SaveJob> job = startSave();
    if (!job)
        return;
    const std::shared_ptr<const GitService> git = m_git;
    const QString repository = m_repository;
    m_jobs.run<GitResult>(
        [git, repository, job = std::move(*job)] {
            return git->resolveConflict(repository, job.file, job.bytes, job.mode);
        },
        [this](Outcome<GitResult> outcome) {
            finishSave(outcome.ok() ? outcome.value : std::nullopt);
        });
}

void ConflictDraft::saveNow() {
    std::optional<SaveJob> job = startSave();
    if (!job)
        return;
    std::optional<GitResult> result;
    // Any exception leaves result empty, which finishSave reports as a write failure.
    try {
        result = m_git->resolveConflict(m_repository, job->file, job->bytes, job->mode);
    } catch (...) {
    }
    finishSave(result);
}

void ConflictDraft::forgetChanges() {
    // Only clears the dirty flag; the text and any chosen version stay.
    if (!m_dirty)
        return;
    m_dirty = false;
    publish();
}

void ConflictDraft::dispose() {
    // Setting m_disposed first makes the finish steps return early and publish silent; then the
    // running jobs are dropped.
    m_disposed = true;
    m_jobs.drop();
}

void ConflictDraft::publish() {
    if (!m_disposed)
        emit changed();
}

} // namespace corvant
