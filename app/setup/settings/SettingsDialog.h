#pragma once

#include "setup/settings/SettingsRecord.h"
#include "ui/widgets/KeyboardDialog.h"

#include <QLocale>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace corvant {

class DialogScroll;
class GitService;
class Pickers;

// The preferences: language (previewed at once in the dialog), theme, the tiling workspace with
// its background image, window opacity, accent colour and key bindings, where the program is,
// the git identity and the documents. It edits copies; "Save" closes it with one record, and
// "Cancel", Escape or a click beside it closes it with nothing.
class SettingsDialog : public KeyboardDialog {
    Q_OBJECT
public:
    struct Input {
        SettingsRecord current;
        QString applicationPath;
        // Handed to the identity dialog; without it the identity entry is hidden.
        std::shared_ptr<GitService> git;
    };

    // The system locale decides the preview language while the language is "system".
    SettingsDialog(Input input, Pickers& pickers, QWidget* parent = nullptr,
                   const QLocale& systemLocale = QLocale::system());
    ~SettingsDialog() override;

    // Set when "Save" closed the dialog.
    const std::optional<SettingsRecord>& result() const { return m_result; }
    // What "Save" would return now.
    SettingsRecord record() const;
    QLocale previewLocale() const;
    // The message under the background image row, empty when none shows.
    QString imageError() const { return m_imageError; }

    void setLanguagePreference(const QString& language);
    void setThemePreference(const QString& theme);
    void setTilingMode(bool on);
    // The native picker, then the image check; an unusable file leaves the message.
    void chooseImage();
    // The checks of a chosen image, off the UI thread: done gets an empty text, or the reason.
    void useImage(const QString& path, std::function<void()> done = {});
    void removeImage();
    void setAccent(std::optional<TilingAppearance::Argb> accent);
    // A colour from the colour dialog: first among the recent colours (unless a preset), then
    // the accent.
    void takeCustomColour(TilingAppearance::Argb colour);
    void setWindowOpacity(double opacity);
    TilingShortcuts& shortcuts() { return m_shortcuts; }
    // Rebuilds the controls now instead of on the next turn of the event loop.
    void renderNow();
    // Opens a web page; the platform's browser unless replaced (tests).
    std::function<void(const QUrl&)> openUrl;
    // The product web site's page "feedback" in the preview language.
    QUrl pageUrl(const QString& page) const;
    // Opens the keys of this dialog (F1).
    KeyboardDialog* showKeys();

    // Whether an image file can be a background: a regular file of at most 20 MiB that decodes.
    static bool imageUsable(const QString& path);
    static constexpr qint64 maxImageBytes = 20 * 1024 * 1024;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void scheduleRender();
    void render();
    void addGeneral(QVBoxLayout* column);
    void addAppearance(QVBoxLayout* column);
    void addAccent(QVBoxLayout* column);
    void addDocuments(QVBoxLayout* column);
    void openColourDialog();
    void openDocument(const QString& key);
    void openLicenses();
    QString t(QStringView id) const;

    Input m_input;
    Pickers& m_pickers;
    QLocale m_systemLocale;
    // Edited copies.
    QString m_theme;
    QString m_language;
    bool m_tilingMode = false;
    std::optional<QString> m_image;
    double m_opacity = TilingAppearance::defaultOpacity;
    std::optional<TilingAppearance::Argb> m_accent;
    QList<TilingAppearance::Argb> m_recent;
    TilingShortcuts m_shortcuts;
    QString m_imageError;
    int m_prefixVersion = 0;

    std::optional<SettingsRecord> m_result;
    QWidget* m_body = nullptr;
    DialogScroll* m_scroll = nullptr;
    QPointer<QWidget> m_scrim;
    bool m_renderPending = false;
    int m_imageGeneration = 0;
};

} // namespace corvant
