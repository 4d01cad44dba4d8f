/*
 * Decodes conflict sides and the working file to text once, on first use, caching each result in
 * its record's LazyValue; editable checks those cached texts.
 */
#include "git/ConflictFile.h"

#include "git/ConflictText.h"

namespace corvant {

const std::optional<QString>& ConflictVersion::text() const {
    return m_text.get([this] { return conflictText(bytes); });
}

const std::optional<QString>& ConflictFile::workingText() const {
    return m_workingText.get([this]() -> std::optional<QString> {
        // No working file counts as empty text, not binary.
        if (!workingBytes)
            return QString();
        return conflictText(*workingBytes);
    });
}

bool ConflictFile::editable() const {
    if (!workingText())
        return false;
    if (ours && !ours->text())
        return false;
    if (theirs && !theirs->text())
        return false;
    return true;
}

} // namespace corvant
