#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

namespace corvant::workspace {

// Texts of the tiling workspace in three languages, chosen by the view's locale. Ids are those of
// the table in WorkspaceTexts.cpp; an unknown id gives an empty text.
QString text(QStringView id, const QLocale& locale);

// Title of a tool ("changes" → "Changes and staging").
QString toolTitle(const QString& tool, const QLocale& locale);
// Icon name of a tool in the icon font.
QString toolIcon(const QString& tool);
// A window's header: the tool's title, and for "<tool>#<n>" " · " and n + 1 (a suffix that is
// not a number is shown as it is).
QString headerLabel(const QString& id, const QLocale& locale);

} // namespace corvant::workspace
