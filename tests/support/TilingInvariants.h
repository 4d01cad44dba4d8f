/*
 * Validators that tests run on tiling model values: layoutProblem, shortcutsProblem and
 * appearanceProblem each check one model and return the first broken rule as short text, or an
 * empty text when every rule holds. A test can then compare the result with QString() and still
 * see the reason when the check fails. They read only through the models' public accessors and
 * static helpers.
 */
#pragma once

// Checks of the invariants every value of the tiling models must satisfy. Each returns an
// empty text when the value is valid, else what is wrong.

#include "tiling/model/TilingAppearance.h"
#include "tiling/model/TilingLayout.h"
#include "tiling/model/TilingShortcuts.h"

#include <QSet>

#include <algorithm>

namespace corvant::test {

// The checks treat slot ids as pairs, with group g's second section at id 2g+1. So there must be
// at least four ids and an even count: 4 or 6 pass, while 2 or 5 fail. joined and vertical hold
// one entry per group.
inline QString layoutProblem(const TilingLayout& layout) {
    const QStringList& ids = layout.slotIds();
    if (ids.size() < 4 || ids.size() % 2 != 0)
        return QStringLiteral("slot count %1").arg(ids.size());
    const int groups = layout.groupCount();
    if (layout.joined().size() != groups || layout.vertical().size() != groups)
        return QStringLiteral("joined/vertical length");
    QSet<QString> seen;
    for (const QString& id : ids) {
        // A null id marks an empty section; only non-null ids must be valid and distinct.
        if (id.isNull())
            continue;
        if (!TilingLayout::isValidId(id))
            return QStringLiteral("invalid id ") + id;
        if (seen.contains(id))
            return QStringLiteral("repeated id ") + id;
        seen.insert(id);
    }
    for (int g = 0; g < groups; ++g) {
        // A joined group spans both sections, so its second id must be null.
        if (layout.joined().at(g) && !ids.at(2 * g + 1).isNull())
            return QStringLiteral("joined over an occupied second section");
        const double ratio = layout.vertical().at(g);
        // The range test is written negated so that NaN, which fails every comparison, is reported
        // too; the same holds for the horizontal ratio below.
        if (!(ratio >= 0.25 && ratio <= 0.75))
            return QStringLiteral("vertical ratio %1").arg(ratio);
    }
    if (!(layout.horizontal() >= 0.25 && layout.horizontal() <= 0.75))
        return QStringLiteral("horizontal ratio");
    const QList<int> filled = layout.groups();
    // filled must read 0, 1, 2, … in order, so the filled groups form an unbroken run from group
    // 0; for example {0, 2} fails at k = 1.
    for (int k = 0; k < filled.size(); ++k) {
        if (filled.at(k) != k)
            return QStringLiteral("empty group before a filled one");
    }
    // Trailing empty groups are accepted only while the layout has at most two groups; with three
    // groups and filled {0, 1}, this fails.
    if (filled.size() < groups && groups > 2)
        return QStringLiteral("empty group kept beyond two groups");
    return {};
}

inline QString shortcutsProblem(const TilingShortcuts& s) {
    QSet<QString> taken;
    // One set of signatures spans the movement, navigation and window-action lists, so a
    // combination used in two different lists is also reported as repeated.
    auto addBinding = [&](const TilingBinding& b, const char* what) -> QString {
        if (!b.usable())
            return QStringLiteral("unusable ") + QString::fromLatin1(what);
        if (taken.contains(b.signature()))
            return QStringLiteral("repeated ") + QString::fromLatin1(what);
        taken.insert(b.signature());
        return {};
    };
    for (const auto& b : s.movement())
        if (QString p = addBinding(b, "movement"); !p.isEmpty())
            return p;
    for (const auto& b : s.navigation())
        if (QString p = addBinding(b, "navigation"); !p.isEmpty())
            return p;
    for (const auto& b : s.windowActions())
        if (QString p = addBinding(b, "window action"); !p.isEmpty())
            return p;
    if (!TilingToolKeys::isAllowedPrefix(s.toolModifier()))
        return QStringLiteral("prefix not allowed");
    // Control with left or right arrow is reserved only after the three lists are checked, so it
    // constrains the tool overrides below but not those lists.
    taken.insert(TilingBinding::withControl(keys::logical::arrowLeft).signature());
    taken.insert(TilingBinding::withControl(keys::logical::arrowRight).signature());
    // The prefix's own signature seeds the set, so an override equal to the bare prefix is
    // rejected too.
    QSet<QString> prefixed{TilingToolKeys::prefixSignature(s.toolModifier())};
    QSet<keys::Physical> letters;
    // Every tool key must be a letter. Letters must differ only among tools without an override,
    // and only those tools add prefix-plus-letter shortcuts.
    for (int i = 0; i < TilingShortcuts::count; ++i) {
        if (keys::letterIndex(s.tools()[i]) < 0)
            return QStringLiteral("tool key is not a letter");
        if (s.toolOverrides()[i])
            continue;
        if (letters.contains(s.tools()[i]))
            return QStringLiteral("two entries without override share a letter");
        letters.insert(s.tools()[i]);
        if (const auto b = TilingToolKeys::prefixBinding(s.toolModifier(), s.tools()[i]))
            prefixed.insert(b->signature());
    }
    // Overrides are checked after every prefix shortcut is collected, so a clash with a later
    // tool's prefix shortcut is still caught. Each accepted override joins taken, which also
    // rejects two equal overrides.
    for (const auto& b : s.toolOverrides()) {
        if (!b)
            continue;
        if (!b->toolbarUsable())
            return QStringLiteral("override not usable for the toolbar");
        if (taken.contains(b->signature()))
            return QStringLiteral("override repeats a binding");
        if (prefixed.contains(b->signature()))
            return QStringLiteral("override collides with a prefix shortcut");
        taken.insert(b->signature());
    }
    return {};
}

inline QString appearanceProblem(const TilingAppearance& a) {
    if (a.backgroundImage() && a.backgroundImage()->isEmpty())
        return QStringLiteral("empty image path");
    if (a.accent() && !TilingAppearance::isOpaque(*a.accent()))
        return QStringLiteral("translucent accent");
    if (!(a.windowOpacity() >= 0.35 && a.windowOpacity() <= 0.95))
        return QStringLiteral("opacity out of range");
    const auto& recent = a.recentAccents();
    if (recent.size() > 3)
        return QStringLiteral("more than three recent colours");
    for (qsizetype i = 0; i < recent.size(); ++i) {
        const auto& presets = TilingAppearance::presets();
        if (std::find(presets.begin(), presets.end(), recent[i]) != presets.end())
            return QStringLiteral("preset in recent colours");
        // indexOf gives a colour's first position, so any later copy sits at another index and is
        // reported.
        if (recent.indexOf(recent[i]) != i)
            return QStringLiteral("repeated recent colour");
        if (!TilingAppearance::isOpaque(recent[i]))
            return QStringLiteral("translucent recent colour");
    }
    return {};
}

} // namespace corvant::test
