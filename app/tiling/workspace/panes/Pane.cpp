/*
 * Every workspace pane shares this base wiring to its host. A snapshot change redraws the pane. A
 * busy change goes to busyChanged, which by default also redraws. A memory change redraws only the
 * pane whose id it names. memory() fetches the pane's state from the host by id, so anything that
 * must outlive the widget lives there.
 */
#include "tiling/workspace/panes/Pane.h"

#include "tiling/workspace/PaneMemory.h"
#include "tiling/workspace/panes/PaneHost.h"

namespace corvant {

Pane::Pane(PaneHost& host, QString id, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
    , m_id(std::move(id)) {
    setObjectName(QStringLiteral("pane-") + m_id);
    // The pane is the context object of each connection, so Qt drops the connections when the pane
    // is destroyed.
    connect(&host, &PaneHost::snapshotChanged, this, [this] { render(); });
    connect(&host, &PaneHost::busyChanged, this, [this] { busyChanged(); });
    connect(&host, &PaneHost::memoryChanged, this, [this](const QString& changed) {
        if (changed == m_id)
            render();
    });
}

PaneMemory& Pane::memory() const {
    return m_host.memory(m_id);
}

} // namespace corvant
