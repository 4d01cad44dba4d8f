#include "views/changes/ChangesList.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Theme.h"
#include "views/changes/ChangeRow.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace corvant {

int ChangesList::listHeight(int count, double textScale) {
    const double height = count * rowHeight * textScale;
    return std::clamp(static_cast<int>(std::lround(height)), rowHeight, maxHeight);
}

ChangesList::ChangesList(QWidget* parent)
    : QScrollArea(parent) {
    setObjectName(QStringLiteral("changes-list"));
    setAccessibleName(localize(QStringLiteral("changes"), locale()));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    rebuild();
}

void ChangesList::setChanges(const QList<GitChange>& changes) {
    if (changes == m_changes && m_body) {
        // Same list: only put back check marks a refused toggle left behind.
        for (ChangeRow* row : m_rows)
            row->checkBox()->setChecked(row->change().staged());
        return;
    }
    m_changes = changes;
    rebuild();
}

void ChangesList::setBusy(bool busy) {
    m_busy = busy;
    for (ChangeRow* row : m_rows)
        row->setEnabled(!busy);
}

void ChangesList::setTextScale(double scale) {
    m_textScale = scale;
    setFixedHeight(listHeight(static_cast<int>(m_changes.size()), m_textScale));
}

void ChangesList::rebuild() {
    m_rows.clear();
    m_body = new QWidget;
    auto* layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(0, 0, style::spacingS, 0);
    layout->setSpacing(0);
    for (const GitChange& change : m_changes) {
        auto* row = new ChangeRow(change, m_body);
        row->setFixedHeight(static_cast<int>(std::lround(rowHeight * m_textScale)));
        row->setEnabled(!m_busy);
        connect(row->checkBox(), &QCheckBox::clicked, this,
                [this, change](bool checked) { emit toggled(change, checked); });
        connect(row->openButton(), &QAbstractButton::clicked, this,
                [this, change] { emit opened(change); });
        layout->addWidget(row);
        m_rows.append(row);
    }
    layout->addStretch(1);
    setWidget(m_body); // deletes the previous rows
    setFixedHeight(listHeight(static_cast<int>(m_changes.size()), m_textScale));
}

} // namespace corvant
