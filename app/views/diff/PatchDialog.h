#pragma once

#include "ui/async/ObservePatch.h"
#include "ui/widgets/KeyboardDialog.h"

class QStackedWidget;

namespace corvant {

class PatchView;

// Loads a patch and shows it: a progress bar while it loads, the failure with a retry button,
// then the patch. The loader runs at once (through observePatch) and again on each retry; a
// late result of an earlier attempt is ignored. Deletes itself when closed; show it with open().
class PatchDialog : public KeyboardDialog {
    Q_OBJECT
public:
    // `title` is shown as given (e.g. a file path).
    PatchDialog(const QString& title, PatchLoader loader, QWidget* parent = nullptr);

    void reload();
    // The view once the patch has arrived, else null.
    PatchView* patchView() const { return m_patchView; }
    // The failure text shown, or empty.
    QString errorText() const { return m_errorText; }

signals:
    void patchShown();
    void loadFailed(const QString& message);

private:
    void showPatch(const GitPatch& patch);
    void showError(const QString& message);

    PatchLoader m_loader;
    QStackedWidget* m_stack = nullptr;
    class FeatureLoadError* m_errorPanel = nullptr;
    PatchView* m_patchView = nullptr;
    QString m_errorText;
    LatestOnly m_load{this};
};

} // namespace corvant
