#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

namespace corvant {

class LocalizedText;

// Shown in place of content whose data failed to load: the failure text, centred and
// scrolling, with a "retry" button below it. The text loses a leading "Exception: " and any
// credentials. `report` hears the text once when the view is first shown and again only when
// the text changes (the window's error scope logs it).
class FeatureLoadError : public QWidget {
    Q_OBJECT
public:
    FeatureLoadError(const QString& error, std::function<void()> retry,
                     std::function<void(const QString&)> report = {}, QWidget* parent = nullptr);

    void setError(const QString& error);
    // The unlocalised text shown.
    QString text() const { return m_text; }
    QPushButton* retryButton() const { return m_retry; }

    // The text a raw failure shows: without a leading "Exception: ", credentials removed.
    static QString displayText(const QString& raw);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void reportIfNew();

    QString m_text;
    QString m_reported;
    bool m_everReported = false;
    std::function<void(const QString&)> m_report;
    LocalizedText* m_label = nullptr;
    QPushButton* m_retry = nullptr;
};

} // namespace corvant
