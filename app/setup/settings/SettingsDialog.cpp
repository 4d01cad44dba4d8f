/*
 * Edits a working copy of the settings and hands back a SettingsRecord through m_result only when
 * Save closes the dialog. Every setter changes one member and schedules a render, which on the
 * next event-loop turn rebuilds the whole scrolling body from those members while keeping the
 * focused control and the scroll position. The appearance, accent and key-binding sections appear
 * only while tiling mode is on. Sub-dialogs for the colour, documents, licences and the git
 * identity open over it and feed back into the members only while it is still visible. An
 * OutsideClick layer over the parent window rejects the dialog on a click beside it, and F1 opens
 * a list of dialog keys.
 */
#include "setup/settings/SettingsDialog.h"

#include "platform/desktop/ExternalUrl.h"
#include "setup/guides/GitIdentityDialog.h"
#include "setup/onboarding/ConsentDialog.h"
#include "setup/onboarding/LegalDocuments.h"
#include "setup/settings/ColourDialog.h"
#include "setup/settings/KeyBindingSection.h"
#include "setup/settings/LicensePage.h"
#include "setup/settings/SettingsTexts.h"
#include "ui/async/Async.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/ComboBox.h"
#include "ui/widgets/DialogScroll.h"
#include "ui/widgets/Pickers.h"
#include "ui/widgets/Ui.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace corvant {

namespace {

// Fixed width of the body column inside the scroll area.
constexpr int columnWidth = 540;
// The address of the product web site, whose pages the feedback link opens.
const QString siteAddress = QStringLiteral("https://corvant.app");

// Low 24 bits as '#' and six upper-case digits; 0x00000ABC gives "#000ABC".
QString hexName(TilingAppearance::Argb colour) {
    return u'#' + QString::number(colour & 0xFFFFFFu, 16).rightJustified(6, u'0').toUpper();
}

// The check mark on a swatch is black on light colours and white on dark ones.
bool darkMarkOn(TilingAppearance::Argb colour) {
    // Linearises an sRGB channel as in the relative-luminance formula.
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor c = QColor::fromRgb(colour);
    const double relative =
        0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    // A dark mark when (L + 0.05)² exceeds 0.15, that is L above about 0.34: white (L = 1) gets
    // black, black (L = 0) gets white.
    return (relative + 0.05) * (relative + 0.05) > 0.15;
}

// Covers the window under the dialog: a click there closes the dialog with nothing.
class OutsideClick : public QWidget {
public:
    // A child of the parent's top-level window, sized to it and raised above its other children,
    // so it takes clicks on that window while the dialog is up; WA_NoSystemBackground keeps the
    // window visible through it.
    OutsideClick(QWidget* window, QDialog* dialog)
        : QWidget(window)
        , m_dialog(dialog) {
        setObjectName(QStringLiteral("settings-outside"));
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(window->rect());
        window->installEventFilter(this);
        show();
        raise();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // Accepted so the click never reaches the widgets underneath.
        event->accept();
        if (!m_dialog)
            return;
        // Not while a dialog opened from it (a capture, the colour, the identity) is up.
        for (const QDialog* inner : m_dialog->findChildren<QDialog*>()) {
            if (inner->isVisible())
                return;
        }
        // Rejecting runs the dialog's done(), which schedules this layer's deletion.
        m_dialog->reject();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Follows the window's size through the filter installed in the constructor; returning
        // false lets the window handle the resize too.
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(static_cast<QWidget*>(watched)->rect());
        return false;
    }

private:
    // Null once the dialog is destroyed, so a late click does nothing.
    QPointer<QDialog> m_dialog;
};

// A section heading whose accessible name is its text.
QLabel* heading(const QString& text) {
    auto* label = ui::label(text, "section");
    label->setAccessibleName(text);
    return label;
}

} // namespace

SettingsDialog::SettingsDialog(Input input, Pickers& pickers, QWidget* parent,
                               const QLocale& systemLocale)
    : KeyboardDialog(QString(), parent)
    , m_input(std::move(input))
    , m_pickers(pickers)
    , m_systemLocale(systemLocale) {
    setObjectName(QStringLiteral("settings-dialog"));
    // A click beside the dialog must reach the window below to close it.
    setWindowModality(Qt::NonModal);
    // Each part of the record goes into its own member; render builds the controls from these, and
    // record() puts them back together.
    const SettingsRecord& current = m_input.current;
    m_theme = current.themePreference;
    m_language = current.languagePreference;
    m_tilingMode = current.tilingMode;
    m_image = current.tilingAppearance.backgroundImage();
    m_opacity = current.tilingAppearance.windowOpacity();
    m_accent = current.tilingAppearance.accent();
    // The stored recent accents pass through normalizeRecent, the same step takeCustomColour
    // applies.
    m_recent = TilingAppearance::normalizeRecent(current.tilingAppearance.recentAccents());
    // A copy through the stored form, so nothing is shared with the controller's value.
    m_shortcuts = TilingShortcuts::fromJson(current.tilingShortcuts.toJson().toJsonValue());
    // A default that callers may replace; the feedback button calls it only when set.
    openUrl = [](const QUrl& url) { platform::openExternalUrl(url); };

    // The scroll area starts with an empty widget; render at the end of the constructor replaces
    // it.
    m_scroll = new DialogScroll(new QWidget, 640);
    setContent(m_scroll);
    addButton(
        QStringLiteral("cancel"), ButtonStyle::Text, [this] { reject(); }, false,
        QStringLiteral("settings-cancel"));
    addButton(
        QStringLiteral("save"), ButtonStyle::Text,
        [this] {
            // Save takes the record before accept, so done() keeps it; any other close resets
            // m_result.
            m_result = record();
            accept();
        },
        true, QStringLiteral("settings-save"));
    render();
}

SettingsDialog::~SettingsDialog() {
    // The layer is a child of the parent window, not of this dialog, so it is freed here if done()
    // did not already hand it to deleteLater.
    delete m_scrim;
}

SettingsRecord SettingsDialog::record() const {
    return {m_theme, m_language, m_tilingMode, m_shortcuts,
            TilingAppearance(m_image, m_accent, m_opacity, m_recent)};
}

QLocale SettingsDialog::previewLocale() const {
    // settings::previewLocale picks it from the language preference and the system locale; every
    // text here uses it, so a new language shows before Save.
    return settings::previewLocale(m_language, m_systemLocale);
}

QString SettingsDialog::t(QStringView id) const {
    return settings::text(id, previewLocale());
}

QUrl SettingsDialog::pageUrl(const QString& page) const {
    // The site address, then "/", the page, ".html?lang=" and the preview language code;
    // pageUrl("feedback") ends in "feedback.html?lang=" plus that code.
    return QUrl(siteAddress + u'/' + page + QStringLiteral(".html?lang=") +
                settings::previewCode(previewLocale()));
}

void SettingsDialog::setLanguagePreference(const QString& language) {
    // Each setter stores its value and schedules one render; several calls in one turn of the
    // event loop render once.
    m_language = language;
    scheduleRender();
}

void SettingsDialog::setThemePreference(const QString& theme) {
    m_theme = theme;
    scheduleRender();
}

void SettingsDialog::setTilingMode(bool on) {
    m_tilingMode = on;
    scheduleRender();
}

void SettingsDialog::chooseImage() {
    QPointer<SettingsDialog> self(this);
    // The callback may run after the dialog has closed or been destroyed; self and isVisible guard
    // both.
    m_pickers.openFile(this,
                       {{QStringLiteral("Images"),
                         {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                          QStringLiteral("webp")}}},
                       [self](PickResult picked) {
                           // A failed picker counts as no choice.
                           if (!self || !self->isVisible() || !picked.path)
                               return;
                           self->useImage(*picked.path);
                       });
}

bool SettingsDialog::imageUsable(const QString& path) {
    const QFileInfo info(path);
    // A regular file only: a pipe would block the decoder.
    if (!info.isFile() || info.size() > maxImageBytes)
        return false;
    QImageReader reader(path);
    reader.setAllocationLimit(1024); // megabytes of decoded pixels
    // One full decode proves the file is a readable image; a null frame means it is not.
    const QImage frame = reader.read();
    return !frame.isNull();
}

void SettingsDialog::useImage(const QString& path, std::function<void()> done) {
    // Each call and each removal increments the generation, so only the latest check is applied; a
    // slow check for an earlier file is discarded.
    const int generation = ++m_imageGeneration;
    // imageUsable runs in the background with only the path; the result handler runs with this
    // dialog as context.
    runInBackground<bool>(
        this, [path] { return imageUsable(path); },
        [this, path, generation, done = std::move(done)](Outcome<bool> usable) {
            if (generation != m_imageGeneration)
                return;
            // A failed task counts as unusable, the same as a false result.
            if (usable.ok() && *usable.value) {
                m_image = path;
                m_imageError.clear();
            } else {
                m_imageError = t(u"imageError");
            }
            // renderNow rather than scheduleRender, so the error or the new file name is in place
            // before it is announced and done runs.
            renderNow();
            if (!m_imageError.isEmpty())
                ui::announce(this, m_imageError);
            // done runs only for the latest check, never for a discarded one.
            if (done)
                done();
        });
}

void SettingsDialog::removeImage() {
    // Bumped so a check still in flight cannot bring the image back.
    ++m_imageGeneration;
    m_image.reset();
    m_imageError.clear();
    scheduleRender();
}

void SettingsDialog::setAccent(std::optional<TilingAppearance::Argb> accent) {
    m_accent = accent;
    scheduleRender();
}

void SettingsDialog::takeCustomColour(TilingAppearance::Argb colour) {
    // The new colour goes first, ahead of the old recent list, before normalizeRecent; it also
    // becomes the accent.
    QList<TilingAppearance::Argb> colours{colour};
    colours += m_recent;
    m_recent = TilingAppearance::normalizeRecent(colours);
    m_accent = colour;
    scheduleRender();
}

void SettingsDialog::setWindowOpacity(double opacity) {
    // Clamped into the model's range; only the percentage label changes, without a render, so the
    // slider being dragged stays in place.
    m_opacity = std::clamp(opacity, TilingAppearance::minOpacity, TilingAppearance::maxOpacity);
    // The label exists only while an image is set; otherwise nothing is updated.
    if (auto* value = m_body->findChild<QLabel*>(QStringLiteral("tiling-window-opacity-value")))
        value->setText(QString::number(std::lround(m_opacity * 100)) + u'%');
}

void SettingsDialog::scheduleRender() {
    // At most one timer is queued while a render is pending.
    if (m_renderPending)
        return;
    m_renderPending = true;
    // Not inside the signal of a control that the render replaces.
    QTimer::singleShot(0, this, [this] {
        // render clears the flag, so a renderNow before the timer fires turns this call into
        // nothing.
        if (m_renderPending)
            renderNow();
    });
}

void SettingsDialog::renderNow() {
    render();
}

void SettingsDialog::render() {
    // Cleared first, so a scheduleRender during the build queues a new render.
    m_renderPending = false;
    const QLocale preview = previewLocale();
    if (locale() != preview)
        setLocale(preview); // the title and the buttons follow
    setPlainTitle(localize(QStringLiteral("settings"), preview));

    // The focused control is remembered by its focus key only when it lies in the current body,
    // and the scroll offset too; both are restored on the new body.
    QWidget* focused = focusWidget();
    const QString focusKey =
        focused && m_body && m_body->isAncestorOf(focused) ? ui::focusKey(focused) : QString();
    const int scrolled = m_scroll->verticalScrollBar()->value();
    // A new body replaces the old one at once, so no stale control outlives the render.
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("settings-body"));
    m_body->setFixedWidth(columnWidth);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, style::spacingS, 0);
    column->setSpacing(style::spacingS);
    addGeneral(column);
    // KeyBindingSection edits m_shortcuts in place and asks for a new render through
    // scheduleRender after each change.
    if (m_tilingMode) {
        addAppearance(column);
        addAccent(column);
        column->addWidget(new KeyBindingSection(
            m_shortcuts, m_prefixVersion, preview, [this] { scheduleRender(); }, this));
    }
    addDocuments(column);
    column->addStretch(1);
    m_scroll->setWidget(m_body);
    // The new body joins the focus chain at its end; Tab still reads top to bottom, then Cancel
    // and Save.
    QWidget* last = nullptr;
    // Walks the focus chain from the body and stops at the first widget outside it, leaving last
    // at the body's final focusable descendant.
    for (QWidget* w = m_body->nextInFocusChain(); w != m_body && m_body->isAncestorOf(w);
         w = w->nextInFocusChain())
        last = w;
    // Only with exactly the two buttons added in the constructor.
    if (last && buttons().size() == 2) {
        setTabOrder(last, buttons().first());
        setTabOrder(buttons().first(), buttons().last());
    }
    m_scroll->updateGeometry();
    // Once the new body is laid out, it scrolls to where the old one was.
    QTimer::singleShot(0, m_body,
                       [this, scrolled] { m_scroll->verticalScrollBar()->setValue(scrolled); });
    // Restored by key on the new body, since the remembered control belonged to the old one.
    if (!focusKey.isEmpty())
        ui::restoreFocus(m_body, focusKey);
}

void SettingsDialog::addGeneral(QVBoxLayout* column) {
    // A heading and a drop-down per preference; item texts are translated, item data holds the
    // stored value, and set is the member that receives it.
    auto addChoice = [&](const QString& title, const QString& name, const QStringList& values,
                         const QString& current, void (SettingsDialog::*set)(const QString&)) {
        auto* label = heading(title);
        column->addWidget(label);
        auto* box = new ComboBox;
        box->setObjectName(name);
        box->setAccessibleName(title);
        label->setBuddy(box);
        for (const QString& value : values)
            box->addItem(t(value), value);
        // A stored value not in the list shows the first entry: an unknown language gives index
        // -1, raised to 0.
        box->setCurrentIndex(std::max<qsizetype>(0, values.indexOf(current)));
        // activated fires on user choice only, so filling the box and setting its index here sends
        // nothing back.
        connect(box, &QComboBox::activated, this,
                [this, box, set](int index) { (this->*set)(box->itemData(index).toString()); });
        column->addWidget(box);
    };
    addChoice(localize(QStringLiteral("language"), previewLocale()),
              QStringLiteral("settings-language"),
              {QStringLiteral("system"), QStringLiteral("ru"), QStringLiteral("en"),
               QStringLiteral("uk")},
              m_language, &SettingsDialog::setLanguagePreference);
    addChoice(t(u"theme"), QStringLiteral("settings-theme"),
              {QStringLiteral("system"), QStringLiteral("light"), QStringLiteral("dark")}, m_theme,
              &SettingsDialog::setThemePreference);

    auto* tiling = new QCheckBox(t(u"tilingMode"));
    tiling->setObjectName(QStringLiteral("tiling-mode-switch"));
    tiling->setChecked(m_tilingMode);
    // Toggling schedules a render that adds or drops the tiling sections.
    connect(tiling, &QCheckBox::toggled, this, &SettingsDialog::setTilingMode);
    column->addWidget(tiling);
}

void SettingsDialog::addAppearance(QVBoxLayout* column) {
    const ThemeColors& colors = Theme::colors();
    auto* row = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->addWidget(ui::label(t(u"backgroundImage"), "strong"));
    QString fileName = t(u"notSelected");
    if (m_image) {
        // The name after the last slash or backslash; with neither, both indexes are -1 and mid(0)
        // keeps the whole path.
        const qsizetype slash = std::max(m_image->lastIndexOf(u'/'), m_image->lastIndexOf(u'\\'));
        fileName = m_image->mid(slash + 1);
    }
    auto* name = ui::label(ui::oneLineName(fileName), "muted");
    name->setObjectName(QStringLiteral("tiling-wallpaper-name"));
    texts->addWidget(name);
    row->addLayout(texts, 1);
    auto iconButton = [&](const QString& icon, const QString& tip, const QString& objectName,
                          std::function<void()> action) {
        auto* button = new QToolButton;
        button->setObjectName(objectName);
        button->setIcon(icons::icon(icon, 20, colors.onSurface));
        button->setToolTip(ui::plainToolTip(tip));
        button->setAccessibleName(tip);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QToolButton::clicked, this, std::move(action));
        row->addWidget(button);
    };
    iconButton(QStringLiteral("image"), t(u"chooseImage"),
               QStringLiteral("tiling-wallpaper-choose"), [this] { chooseImage(); });
    // The remove button, and the opacity row below, exist only while an image is set.
    if (m_image)
        iconButton(QStringLiteral("close"), t(u"removeBackground"),
                   QStringLiteral("tiling-wallpaper-remove"), [this] { removeImage(); });
    column->addLayout(row);
    if (!m_imageError.isEmpty()) {
        auto* error = ui::label(m_imageError, "error");
        error->setObjectName(QStringLiteral("tiling-wallpaper-error"));
        error->setWordWrap(true);
        column->addWidget(error);
    }
    if (!m_image)
        return;
    auto* opacityRow = new QHBoxLayout;
    const QString title = t(u"windowOpacity");
    opacityRow->addWidget(ui::label(title));
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QStringLiteral("tiling-window-opacity"));
    // Thirteen steps of 0.05 from minOpacity; the stored opacity is rounded to the nearest step,
    // so minOpacity + 0.3 shows step 6.
    slider->setRange(0, 12);
    slider->setPageStep(1);
    slider->setAccessibleName(title);
    slider->setValue(
        static_cast<int>(std::lround((m_opacity - TilingAppearance::minOpacity) / 0.05)));
    // Percent of the stored value, rounded: 0.85 shows "85%".
    auto* value = ui::label(QString::number(std::lround(m_opacity * 100)) + u'%');
    value->setObjectName(QStringLiteral("tiling-window-opacity-value"));
    value->setMinimumWidth(48);
    // valueChanged fires while dragging; setWindowOpacity clamps the value and updates only the
    // label.
    connect(slider, &QSlider::valueChanged, this,
            [this](int step) { setWindowOpacity(TilingAppearance::minOpacity + 0.05 * step); });
    opacityRow->addWidget(slider, 1);
    opacityRow->addWidget(value);
    column->addLayout(opacityRow);
}

void SettingsDialog::addAccent(QVBoxLayout* column) {
    column->addWidget(heading(t(u"accentColor")));
    auto* chips = new QWidget;
    auto* grid = new QGridLayout(chips);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(style::spacingS);
    // The chosen chip carries a mark, not only a colour.
    auto* follow =
        new QPushButton(m_accent ? t(u"followTheme") : QStringLiteral("✓ ") + t(u"followTheme"));
    follow->setObjectName(QStringLiteral("tiling-accent-theme"));
    follow->setCheckable(true);
    // Checked and marked while no accent is set; clicking clears the accent so the theme's colour
    // is followed.
    follow->setChecked(!m_accent);
    follow->setAccessibleName(t(u"followTheme") +
                              (m_accent ? QString() : QStringLiteral(", ") + t(u"selected")));
    connect(follow, &QPushButton::clicked, this, [this] { setAccent(std::nullopt); });
    grid->addWidget(follow, 0, 0, 1, 3);
    // Presets first, then the recent colours.
    QList<TilingAppearance::Argb> swatches(TilingAppearance::presets().begin(),
                                           TilingAppearance::presets().end());
    swatches += m_recent;
    // Row 0 holds the follow button across three columns; swatch i goes to row 1 + i / 9, column i
    // % 9, so i = 10 sits in row 2, column 1.
    const int perRow = 9;
    for (qsizetype i = 0; i < swatches.size(); ++i) {
        const TilingAppearance::Argb colour = swatches[i];
        const bool chosen = m_accent == colour;
        auto* swatch = new QToolButton;
        // The object name carries the colour as a decimal ARGB number.
        swatch->setObjectName(QStringLiteral("tiling-accent-") + QString::number(colour));
        swatch->setFixedSize(40, 40);
        swatch->setCursor(Qt::PointingHandCursor);
        const QString name = hexName(colour);
        swatch->setToolTip(name);
        // Chosen is said in words and shown by a mark, not by colour.
        swatch->setAccessibleName(chosen ? name + QStringLiteral(", ") + t(u"selected") : name);
        swatch->setText(chosen ? QStringLiteral("✓") : QString());
        // The mark colour follows the swatch's lightness through darkMarkOn.
        const QColor ink = darkMarkOn(colour) ? Qt::black : Qt::white;
        // The focused swatch gets a thicker border in the theme's primary colour.
        swatch->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; border: 1px "
                                             "solid %3; border-radius: 8px; font-size: 18px; }"
                                             "QToolButton:focus { border: 3px solid %4; }")
                                  .arg(QColor::fromRgb(colour).name(), ink.name(),
                                       Theme::colors().outline.name(),
                                       Theme::colors().primary.name()));
        connect(swatch, &QToolButton::clicked, this, [this, colour] { setAccent(colour); });
        grid->addWidget(swatch, 1 + static_cast<int>(i / perRow), static_cast<int>(i % perRow));
    }
    column->addWidget(chips);
    // Labelled with the current accent's hex name when one is set; opens the colour dialog.
    auto* custom = ui::button(
        m_accent ? hexName(*m_accent) : t(u"customColor"), [this] { openColourDialog(); }, true,
        "outlined");
    custom->setObjectName(QStringLiteral("tiling-accent-custom"));
    column->addWidget(custom, 0, Qt::AlignLeft);
    auto* note = ui::label(t(u"accentNote"), "muted");
    note->setWordWrap(true);
    column->addWidget(note);
}

void SettingsDialog::addDocuments(QVBoxLayout* column) {
    const ThemeColors& colors = Theme::colors();
    const QLocale preview = previewLocale();
    column->addWidget(heading(localize(QStringLiteral("applicationLocation"), preview)));
    auto* path = ui::label(m_input.applicationPath, "mono");
    path->setObjectName(QStringLiteral("settings-application-path"));
    path->setWordWrap(true);
    // Selectable and given strong focus, so the path can be reached and copied by keyboard.
    path->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    path->setFocusPolicy(Qt::StrongFocus);
    path->setAccessibleName(localize(QStringLiteral("applicationLocation"), preview) +
                            QStringLiteral(": ") + m_input.applicationPath);
    column->addWidget(path);

    // One outlined, left-aligned button per row; external ones get an arrow and say in their
    // accessible name that they open in the browser.
    auto rowButton = [&](const QString& icon, const QString& text, const QString& name,
                         std::function<void()> action, bool external) {
        auto* button = new QPushButton(icons::icon(icon, 20, colors.primary),
                                       external ? text + QStringLiteral("  ↗") : text);
        button->setObjectName(name);
        button->setProperty("buttonStyle", QStringLiteral("outlined"));
        // Never becomes the dialog's default button when it gets focus.
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("text-align: left;"));
        button->setAccessibleName(
            external ? text + QStringLiteral(" (") + t(u"opensInBrowser") + u')' : text);
        connect(button, &QPushButton::clicked, this, std::move(action));
        column->addWidget(button);
    };
    // The git identity row appears only when m_input.git is set.
    if (m_input.git)
        rowButton(
            QStringLiteral("person"), t(u"gitAuthor"), QStringLiteral("settings-git-author"),
            [this] {
                auto* identity = new GitIdentityDialog(m_input.git, this);
                identity->setAttribute(Qt::WA_DeleteOnClose);
                identity->open();
            },
            false);
    column->addWidget(heading(localize(QStringLiteral("documentation"), preview)));
    // One row per legal document key.
    for (const QString& key : LegalDocuments::documentKeys())
        rowButton(
            QStringLiteral("description"), documentTitle(preview, key),
            QStringLiteral("settings-document-") + key, [this, key] { openDocument(key); }, false);
    rowButton(
        QStringLiteral("gavel"), localize(QStringLiteral("componentLicenses"), preview),
        QStringLiteral("settings-licenses"), [this] { openLicenses(); }, false);
    rowButton(
        QStringLiteral("feedback"), t(u"feedback"), QStringLiteral("settings-feedback"),
        [this] {
            // With openUrl cleared the feedback button does nothing.
            if (openUrl)
                openUrl(pageUrl(QStringLiteral("feedback")));
        },
        true);
}

void SettingsDialog::openColourDialog() {
    // Starts from the current accent and frees itself once closed.
    auto* colour = new ColourDialog(m_accent, previewLocale(), this);
    colour->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<SettingsDialog> self(this);
    connect(colour, &QDialog::finished, this, [self, colour] {
        // Only a colour chosen with Select, and only while this dialog is still up, reaches
        // takeCustomColour.
        if (self && self->isVisible() && colour->colour())
            self->takeCustomColour(*colour->colour());
    });
    colour->open();
}

void SettingsDialog::openDocument(const QString& key) {
    const QLocale preview = previewLocale();
    // The documents are loaded at each opening; when loading fails, the reader shows loaded.error
    // in place of the text.
    const LegalDocuments::Loaded loaded = LegalDocuments::load();
    const QString text = loaded.documents
                             ? loaded.documents->text(key, settings::previewCode(preview))
                             : loaded.error;
    auto* reader = new DocumentReader(documentTitle(preview, key), text, this);
    reader->setObjectName(QStringLiteral("document-reader-") + key);
    reader->setAttribute(Qt::WA_DeleteOnClose);
    reader->open();
}

void SettingsDialog::openLicenses() {
    auto* page = new LicensePage(previewLocale(), this);
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->open();
}

KeyboardDialog* SettingsDialog::showKeys() {
    const QLocale preview = previewLocale();
    // A plain KeyboardDialog listing each keys text beside its translated description in a
    // two-column grid.
    auto* keys = new KeyboardDialog(QString(), this);
    keys->setObjectName(QStringLiteral("settings-keys"));
    keys->setLocale(preview);
    keys->setPlainTitle(t(u"dialogKeys"));
    auto* body = new QWidget;
    auto* grid = new QGridLayout(body);
    const std::pair<QString, QStringView> rows[] = {
        {QStringLiteral("Tab / Shift + Tab"), u"keyTab"},
        {QStringLiteral("Space / Enter"), u"keyPress"},
        {QStringLiteral("↑ ↓ ← →"), u"keyArrows"},
        {QStringLiteral("Esc"), u"keyEscape"},
        {QStringLiteral("F1"), u"keyHelp"},
    };
    int line = 0;
    for (const auto& [keysText, id] : rows) {
        auto* shortcut = ui::label(keysText, "strong");
        grid->addWidget(shortcut, line, 0);
        grid->addWidget(ui::label(t(id)), line, 1);
        ++line;
    }
    keys->setContent(body);
    keys->addCloseButton();
    keys->setAttribute(Qt::WA_DeleteOnClose);
    keys->open();
    // Returned so callers can reach the open list.
    return keys;
}

bool SettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    // F1 is taken only while visible and only for this dialog or a widget inside it, and is
    // consumed; other events go to the base filter.
    if (event->type() == QEvent::KeyPress && isVisible() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        auto* target = qobject_cast<QWidget*>(watched);
        if (target && (target == this || isAncestorOf(target))) {
            showKeys();
            return true;
        }
    }
    return KeyboardDialog::eventFilter(watched, event);
}

void SettingsDialog::showEvent(QShowEvent* event) {
    KeyboardDialog::showEvent(event);
    // Created on the first show only, over the parent's top-level window; with no parent there is
    // no outside layer.
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr; owner && !m_scrim)
        m_scrim = new OutsideClick(owner, this);
}

void SettingsDialog::done(int result) {
    // deleteLater, since done can run from the layer's own mouse handler.
    if (m_scrim)
        m_scrim->deleteLater();
    m_scrim = nullptr;
    // Any close but Accepted drops the result, so it survives only a Save.
    if (result != QDialog::Accepted)
        m_result.reset();
    KeyboardDialog::done(result);
}

} // namespace corvant
