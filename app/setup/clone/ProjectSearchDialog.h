#pragma once

#include "setup/hosting/HostedProject.h"
#include "ui/widgets/KeyboardDialog.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace corvant {

class HostingSearchService;
class LocalizedText;
class ProjectCardDelegate;
class ProjectResultsModel;

// Searches public projects on GitHub and GitLab and closes with the clone address of the one
// the user picks. Enter in the query field searches; Down moves to the results, where Enter
// (or the card's button) picks one. Both services are chosen at first.
class ProjectSearchDialog : public KeyboardDialog {
    Q_OBJECT
public:
    explicit ProjectSearchDialog(HostingSearchService& service, QWidget* parent = nullptr);
    ~ProjectSearchDialog() override;

    // Called once the dialog closed with a chosen project, with its clone address.
    std::function<void(const QString& cloneUrl)> onChosen;
    const std::optional<QString>& chosenUrl() const { return m_chosen; }

    // Searches for the query field's text; does nothing while a search runs, without a query or
    // without a chosen service.
    void search();
    // Closes the dialog with the project at `row` of the results; false when there is none.
    bool choose(int row);

    bool searching() const { return m_searching; }
    const QList<HostingProvider>& selectedProviders() const { return m_selected; }
    void setProviderSelected(HostingProvider provider, bool selected);
    QLineEdit* queryField() const { return m_query; }
    QListView* resultList() const { return m_list; }
    ProjectResultsModel& model() const { return *m_model; }

signals:
    // A search finished and its results are shown.
    void searchFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void renderSearchButton();

    HostingSearchService& m_service;
    QList<HostingProvider> m_selected;
    QList<HostingProvider> m_cached;
    QList<HostedSearchResult::ProviderError> m_errors;
    bool m_searching = false;
    bool m_searched = false;
    std::optional<QString> m_chosen;

    QLineEdit* m_query = nullptr;
    QPushButton* m_searchButton = nullptr;
    QTimer* m_spin = nullptr;
    int m_spinAngle = 0;
    QList<QPushButton*> m_chips;
    LocalizedText* m_noProvider = nullptr;
    QWidget* m_cachedLine = nullptr;
    QVBoxLayout* m_errorLines = nullptr;
    QStackedWidget* m_area = nullptr;
    LocalizedText* m_emptyText = nullptr;
    QListView* m_list = nullptr;
    ProjectResultsModel* m_model = nullptr;
    ProjectCardDelegate* m_delegate = nullptr;
    QString m_announced;
};

} // namespace corvant
