#pragma once

#include "ui/widgets/KeyboardDialog.h"
#include "ui/widgets/PaletteModel.h"

class QLineEdit;
class QListView;

namespace corvant {

// The command palette: a search field over a ranked list of entries. Typing filters, the arrow
// keys move, Enter runs the selected entry (the first one unless the user moved) after the
// palette closes, Escape closes. An entry that cannot run now shows why and does not close it.
class CommandPalette : public KeyboardDialog {
    Q_OBJECT
public:
    explicit CommandPalette(QList<PaletteEntry> entries, QStringList recent,
                            QWidget* parent = nullptr);

    PaletteModel& model() { return m_model; }
    QLineEdit* searchField() const { return m_search; }
    QListView* list() const { return m_list; }

    // Runs the entry at `row` of the shown list: closes the palette, then runs it. Returns
    // false, and keeps the palette open, when the entry cannot run now.
    bool activate(int row);

signals:
    // An entry ran; for remembering recent use.
    void entryRun(const QString& id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectRow(int row);

    PaletteModel m_model;
    QLineEdit* m_search = nullptr;
    QListView* m_list = nullptr;
};

} // namespace corvant
