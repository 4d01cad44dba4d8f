#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace corvant {

class PaneHost;
struct PaneMemory;

// The content of one tool window. It draws from the host's snapshot and from the window's
// memory, and draws again when either changes; what must outlive it is kept in the memory.
class Pane : public QWidget {
    Q_OBJECT
public:
    Pane(PaneHost& host, QString id, QWidget* parent = nullptr);
    const QString& id() const { return m_id; }
    PaneHost& host() const { return m_host; }
    PaneMemory& memory() const;
    // Draws from the snapshot and the window's memory (after either changed).
    virtual void render() = 0;

protected:
    // Only the busy flag changed; by default a full render.
    virtual void busyChanged() { render(); }
    PaneHost& m_host;
    QString m_id;
};

} // namespace corvant
