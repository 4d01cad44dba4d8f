#pragma once

#include <QString>

class QWidget;

namespace corvant {

class PaneHost;

// The pane of a window by the tool of its id, drawn once; null for an unknown tool.
QWidget* createPane(PaneHost& host, const QString& id, QWidget* parent);

} // namespace corvant
