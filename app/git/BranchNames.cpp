#include "git/BranchNames.h"

namespace corvant {

namespace {

bool isForbiddenCharacter(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 || u == 0x7f || QStringView(u" ~^:?*[\\").contains(c);
}

} // namespace

bool isValidBranchName(QStringView name) {
    if (name.isEmpty() || name == u"@" || name == u"HEAD" || name.startsWith(u'-'))
        return false;
    for (const QChar c : name) {
        if (isForbiddenCharacter(c))
            return false;
    }
    if (name.contains(u"..") || name.contains(u"@{") || name.endsWith(u'.'))
        return false;
    // Every part between slashes: not empty (no "//", no slash at either end), not starting
    // with "." and not ending with ".lock".
    qsizetype start = 0;
    for (;;) {
        const qsizetype slash = name.indexOf(u'/', start);
        const QStringView part = slash < 0 ? name.sliced(start) : name.sliced(start, slash - start);
        if (part.isEmpty() || part.startsWith(u'.') || part.endsWith(u".lock"))
            return false;
        if (slash < 0)
            return true;
        start = slash + 1;
    }
}

} // namespace corvant
