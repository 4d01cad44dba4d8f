#pragma once

#include <QList>
#include <QLocale>
#include <QPair>
#include <QString>
#include <QStringView>

namespace corvant::panes {

// Texts of the workspace's panes in three languages, chosen by the view's locale; an unknown id
// gives an empty text.
QString text(QStringView id, const QLocale& locale);

// The keys of a tool's pane for the keyboard help: pairs of key and what it does.
QList<QPair<QString, QString>> paneKeys(const QString& tool, const QLocale& locale);

} // namespace corvant::panes
