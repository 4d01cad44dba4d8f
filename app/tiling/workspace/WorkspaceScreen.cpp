/*
 * Builds the tiling workspace screen around one WorkspaceController: a toolbar, a status row, a
 * merge or revert banner and the canvas, stacked top to bottom. The constructor fills in unset
 * options (a confirmation dialog and scratchpad hooks taken from the panes' store) before handing
 * them to the controller. It also wires the controller's menu and focus signals to the widgets.
 * setInputs receives the application state and acts only on what differs from the previous call: a
 * changed snapshot of the same repository, new shortcuts (which rebuild the key table) or a new
 * appearance. An application-wide event filter sends key events through the key table to the
 * controller.
 */
#include "tiling/workspace/WorkspaceScreen.h"

#include "tiling/workspace/Wallpaper.h"
#include "tiling/workspace/WorkspaceCanvas.h"
#include "tiling/workspace/WorkspaceController.h"
#include "tiling/workspace/WorkspaceTexts.h"
#include "tiling/workspace/WorkspaceToolbar.h"
#include "tiling/workspace/panes/PaneFactory.h"
#include "tiling/workspace/panes/PaneHost.h"
#include "tiling/workspace/panes/ScratchpadStore.h"
#include "ui/async/Async.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/ConfirmFeatureAction.h"
#include "ui/widgets/KeyboardDialog.h"
#include "ui/widgets/Ui.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvant {

namespace {

// The value is read as a QRgb, alpha included.
QColor argb(TilingAppearance::Argb value) {
    return QColor::fromRgba(value);
}

// White or black, whichever reads on the colour (by its estimated brightness).
QColor onColor(const QColor& color) {
    // A weighted sum of the channels, each from 0 to 1. Pure red gives 0.299, which is below 0.55,
    // so the text is white; yellow gives 0.886, so the text is black.
    const double brightness =
        (0.299 * color.redF() + 0.587 * color.greenF() + 0.114 * color.blueF());
    return brightness < 0.55 ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace

WorkspaceScreen::WorkspaceScreen(const TilingLayout& layout, WorkspaceOptions options,
                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("tiling-workspace"));
    setFocusPolicy(Qt::StrongFocus);
    // Only an unset confirm is replaced; a confirm supplied by the application is kept as it is.
    if (!options.confirm) {
        options.confirm = [this](WorkspaceConfirmation question, std::function<void(bool)> done) {
            ask(question, std::move(done));
        };
    }
    const std::shared_ptr<PaneContext> panes = options.panes;
    // Each hook is derived from the store only where the application left it unset. Each lambda
    // holds its own shared_ptr copy, so the store lives as long as the options do.
    if (panes && panes->scratchpads) {
        // Closed notes and photos are the store's pads that no window shows.
        const std::shared_ptr<ScratchpadStore> store = panes->scratchpads;
        if (!options.scratchpads)
            options.scratchpads = [store] { return store->ids(); };
        if (!options.discardScratchpad)
            options.discardScratchpad = [store](const QString& id) { store->discard(id); };
        if (!options.copyScratchpad) {
            options.copyScratchpad = [store](const QString& from, const QString& to) {
                store->copy(from, to);
            };
        }
    }
    // The options are moved into the controller; from here on they are read through
    // m_controller->options().
    m_controller = new WorkspaceController(layout, std::move(options), this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_toolbar = new WorkspaceToolbar(*m_controller, this);
    column->addWidget(m_toolbar);

    // Status row: the repository and branch, a progress bar while busy, the mode.
    m_status = new QWidget(this);
    m_status->setObjectName(QStringLiteral("tiling-status"));
    m_status->setAttribute(Qt::WA_StyledBackground);
    auto* status = new QHBoxLayout(m_status);
    status->setContentsMargins(style::spacingM, 4, style::spacingM, 4);
    m_repository = ui::label({}, "strong", m_status);
    m_repository->setObjectName(QStringLiteral("tiling-repository"));
    m_repository->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    status->addWidget(m_repository, 1);
    m_progress = new QProgressBar(m_status);
    m_progress->setObjectName(QStringLiteral("tiling-loading-indicator"));
    // A 0..0 range makes the bar show a running busy indicator instead of a value.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    m_progress->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    status->addWidget(m_progress, 2);
    m_experimental = ui::label({}, "muted", m_status);
    m_experimental->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_experimental->setFont(Theme::uiFont(style::fontSmall));
    m_experimental->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    status->addWidget(m_experimental, 1);
    column->addWidget(m_status);

    // Merge or revert banner.
    m_banner = new QWidget(this);
    m_banner->setObjectName(QStringLiteral("tiling-banner"));
    m_banner->setAttribute(Qt::WA_StyledBackground);
    auto* banner = new QHBoxLayout(m_banner);
    banner->setContentsMargins(style::spacingM, 4, style::spacingM, 6);
    banner->setSpacing(style::spacingS);
    m_bannerText = ui::label({}, "warning", m_banner);
    m_bannerText->setWordWrap(true);
    banner->addWidget(m_bannerText, 1);
    // The order matters: renderBanner treats indices 0 and 1 as the merge buttons and 2 and 3 as
    // the revert buttons. The object name carries the command name, and renderBanner reads it
    // back.
    for (const char* name : {"completeMerge", "abortMerge", "continueRevert", "abortRevert"}) {
        const QString command = QString::fromLatin1(name);
        auto* button = new QPushButton(m_banner);
        button->setObjectName(QStringLiteral("tiling-") + command);
        button->setProperty("kind", QStringLiteral("tonal"));
        // The command is looked up at click time, so the current options decide; an unset command
        // makes the click do nothing.
        connect(button, &QPushButton::clicked, this, [this, command] {
            if (const auto run = m_controller->options().commands.value(command))
                run();
        });
        banner->addWidget(button);
        m_bannerButtons.append(button);
    }
    // The banner stays hidden until renderBanner finds a merge or revert in progress.
    m_banner->hide();
    column->addWidget(m_banner);

    m_canvas = new WorkspaceCanvas(*m_controller, this);
    // When the canvas loses the focus, it goes back to the active window or, failing that, the
    // toolbar.
    m_canvas->onFocusLost = [this] { focusSomething(); };
    // Without a pane context, the canvas gets no pane factory.
    if (panes) {
        m_panes = new PaneHost(*m_controller, panes, this);
        m_canvas->paneFactory = [this](const QString& id, QWidget* parent) {
            return createPane(*m_panes, id, parent);
        };
    }
    column->addWidget(m_canvas, 1);

    connect(m_controller, &WorkspaceController::windowMenuRequested, this,
            [this] { m_toolbar->showWindowMenu(); });
    connect(m_controller, &WorkspaceController::actionMenuRequested, this,
            [this](const QString& id) {
                if (WindowFrame* frame = m_canvas->frame(id))
                    frame->showActionMenu();
            });
    connect(m_controller, &WorkspaceController::workspaceFocusRequested, this,
            [this] { focusSomething(); });
    // Until the changes window has its own message field, the window itself takes the focus.
    connect(m_controller, &WorkspaceController::draftFocusRequested, this,
            [this](const QString& id) {
                if (WindowFrame* frame = m_canvas->frame(id))
                    frame->setFocus(Qt::ShortcutFocusReason);
            });
    connect(Theme::instance(), &Theme::changed, this, [this] { applyLook(); });
    // The filter sees key events for every widget of the application; handleKey narrows them to
    // this screen, and the destructor removes the filter.
    qApp->installEventFilter(this);
    // These first renders run with default inputs, so the status row has its texts before
    // setInputs is first called.
    renderStatus();
    applyLook();
}

WorkspaceScreen::~WorkspaceScreen() {
    // The filter is removed first so that no key event reaches the screen while it is being torn
    // down.
    qApp->removeEventFilter(this);
    // The canvas and its frames talk to the controller to the last: they go first.
    delete m_canvas;
    m_canvas = nullptr;
}

void WorkspaceScreen::setInputs(const WorkspaceInputs& inputs) {
    // The new inputs are stored before anything is rendered, and the old ones are kept only for
    // comparison.
    const WorkspaceInputs before = std::exchange(m_inputs, inputs);
    // This is true only on the first call; every later call sees false.
    const bool first = std::exchange(m_firstInputs, false);
    // snapshotChanged runs only when both the old and new snapshot exist, share a path and differ.
    // Switching repositories, or a snapshot appearing or disappearing, does not call it.
    if (inputs.snapshot && before.snapshot && inputs.snapshot->path == before.snapshot->path &&
        *inputs.snapshot != *before.snapshot)
        m_controller->snapshotChanged(*inputs.snapshot);
    if (m_panes) {
        m_panes->setBusy(inputs.busy);
        m_panes->setSnapshot(inputs.snapshot);
    }
    // Until the first setInputs, m_keys is empty and the screen handles no keys.
    if (first || !(inputs.shortcuts == before.shortcuts)) {
        m_keys = workspaceKeys(inputs.shortcuts);
        const TilingShortcuts& s = inputs.shortcuts;
        // The hints are passed in a fixed order: duplicate, new group, maximise, actions, then the
        // close tool's label.
        m_canvas->setHints({s.windowActions()[TilingShortcuts::Duplicate].label(),
                            s.windowActions()[TilingShortcuts::NewGroup].label(),
                            s.windowActions()[TilingShortcuts::Maximize].label(),
                            s.windowActions()[TilingShortcuts::Actions].label(),
                            s.toolLabel(QStringLiteral("close"))});
    }
    m_toolbar->refresh(inputs.busy, inputs.unreadErrors, inputs.shortcuts);
    m_canvas->setBusy(inputs.busy);
    // Theme::changed also calls applyLook, independently of these inputs.
    if (first || !(inputs.appearance == before.appearance))
        applyLook();
    renderStatus();
    renderBanner();
}

// ---- Look --------------------------------------------------------------------------------------

void WorkspaceScreen::applyLook() {
    const ThemeColors& colors = Theme::colors();
    const TilingAppearance& appearance = m_inputs.appearance;
    const std::optional<QColor> accent =
        appearance.accent() ? std::optional(argb(*appearance.accent())) : std::nullopt;
    const QColor toolbar = accent.value_or(colors.surface);
    m_toolbar->setColors(toolbar, onColor(toolbar));

    // The wallpaper is decoded off the UI thread; a newer choice overtakes an older load.
    const QString path = appearance.backgroundImage().value_or(QString());
    // Only a changed path starts a load, and the old image is dropped at once, so the stale
    // wallpaper is never shown under the new choice.
    if (path != m_wallpaperPath) {
        m_wallpaperPath = path;
        m_wallpaper = QImage();
        if (!path.isEmpty()) {
            m_loadingWallpaper = true;
            runInBackground<QImage>(
                this, [path] { return loadWallpaper(path); },
                [this, path](Outcome<QImage> outcome) {
                    // A result for a path that has since been replaced is ignored; the newer load
                    // owns m_loadingWallpaper.
                    if (path != m_wallpaperPath)
                        return;
                    m_loadingWallpaper = false;
                    // A failed load leaves a null image, and paintEvent then fills the page colour
                    // only.
                    m_wallpaper = outcome.value.value_or(QImage());
                    // The path now equals m_wallpaperPath, so this second call restyles without
                    // starting another load.
                    applyLook();
                });
        } else {
            m_loadingWallpaper = false;
        }
    }

    FrameLook look;
    look.border = accent.value_or(colors.dark ? QColor(Qt::white) : QColor(Qt::black));
    look.primary = accent.value_or(colors.primary);
    look.background = colors.page;
    // Over a wallpaper the windows let it show through; without one they are opaque.
    if (!m_wallpaperPath.isEmpty())
        look.background.setAlphaF(appearance.windowOpacity());
    look.text = colors.onSurface;
    m_canvas->setLook(look);
    // The status row and the banner keep their text readable over a wallpaper.
    const QString band = QStringLiteral("background: ") + Theme::css(look.background) + u';';
    m_status->setStyleSheet(QStringLiteral("#tiling-status { ") + band + u'}');
    m_banner->setStyleSheet(QStringLiteral("#tiling-banner { ") + band + u'}');
    update();
}

void WorkspaceScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The page colour is always painted first. The wallpaper is then stretched over the whole
    // widget from the source rectangle coverSource computes for the image and widget sizes.
    painter.fillRect(rect(), Theme::colors().page);
    if (!m_wallpaper.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(rect()), m_wallpaper,
                          coverSource(QSizeF(m_wallpaper.size()), QSizeF(size())));
    }
}

// ---- Status and banner -------------------------------------------------------------------------

void WorkspaceScreen::renderStatus() {
    const QLocale loc = locale();
    const auto& snapshot = m_inputs.snapshot;
    // With no snapshot, the status text and its tooltip are empty.
    const QString where = snapshot ? ui::oneLineName(snapshot->name) + QStringLiteral(" · ") +
                                         ui::oneLineName(snapshot->branch)
                                   : QString();
    m_repository->setText(where);
    m_repository->setToolTip(ui::plainToolTip(where));
    m_progress->setVisible(m_inputs.busy);
    // Keeps its share of the row while hidden, so the texts do not jump.
    QSizePolicy policy = m_progress->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(policy);
    m_experimental->setText(workspace::text(u"experimental", loc));
    setAccessibleName(workspace::text(u"helpTitle", loc));
}

void WorkspaceScreen::renderBanner() {
    const QLocale loc = locale();
    const auto& snapshot = m_inputs.snapshot;
    const bool merge = snapshot && snapshot->mergeInProgress;
    const bool revert = snapshot && snapshot->revertInProgress;
    m_banner->setVisible(merge || revert);
    if (!merge && !revert)
        return;
    // Unresolved conflicts take precedence; otherwise a revert flag selects the revert text before
    // the merge text.
    const QString key = snapshot->hasConflicts()
                            ? QStringLiteral("thereAreUnresolvedConflictsOpenTheDiffResolve")
                        : revert ? QStringLiteral("revertInProgress")
                                 : QStringLiteral("mergeInProgress");
    m_bannerText->setText(localize(key, loc));
    // The labels follow the button order from the constructor; only the first is taken from the
    // workspace texts, and the others come from the general localisation.
    const QStringList labels{workspace::text(u"completeMerge", loc),
                             localize(QStringLiteral("abortMerge"), loc),
                             localize(QStringLiteral("continueRevert"), loc),
                             localize(QStringLiteral("abortRevert"), loc)};
    for (qsizetype i = 0; i < m_bannerButtons.size(); ++i) {
        QPushButton* button = m_bannerButtons.at(i);
        // The merge buttons show during a merge. The revert buttons show only when a revert runs
        // without a merge, so the merge buttons win when both flags are set.
        const bool forMerge = i < 2;
        button->setText(labels.at(i));
        button->setVisible(forMerge ? merge : revert && !merge);
        // Strips the prefix to recover the command, e.g. "tiling-abortMerge" gives "abortMerge".
        const QString command = button->objectName().mid(QStringLiteral("tiling-").size());
        // A button is enabled only when no operation is running and its command is set.
        button->setEnabled(!m_inputs.busy &&
                           static_cast<bool>(m_controller->options().commands.value(command)));
    }
}

void WorkspaceScreen::changeEvent(QEvent* event) {
    // A locale change only re-renders texts; colours and wallpaper are unaffected.
    if (event->type() == QEvent::LocaleChange) {
        renderStatus();
        renderBanner();
    }
    QWidget::changeEvent(event);
}

// ---- Focus and questions -----------------------------------------------------------------------

void WorkspaceScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The canvas is laid out again on every show; the focus below is handled only on the first.
    m_canvas->relayout();
    if (m_focusedOnce)
        return;
    m_focusedOnce = true;
    // After the first frame the keyboard is in the workspace.
    QTimer::singleShot(0, this, [this] {
        QWidget* focused = QApplication::focusWidget();
        if (!focused || !isAncestorOf(focused))
            focusSomething();
    });
}

void WorkspaceScreen::focusSomething() {
    // A hidden screen never takes the focus.
    if (!isVisible())
        return;
    const QString id = m_controller->activeId();
    // The active window's frame comes first, then the toolbar's windowMenu button, and as a last
    // resort the screen itself.
    if (WindowFrame* frame = m_canvas->frame(id)) {
        frame->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Nothing open: the way to open something.
    if (QToolButton* add = m_toolbar->button(QStringLiteral("windowMenu")))
        add->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void WorkspaceScreen::focusDraft() {
    m_controller->focusDraft();
}

void WorkspaceScreen::ask(WorkspaceConfirmation question, std::function<void(bool)> done) {
    const QLocale loc = locale();
    // Any question other than Join and Reset uses the discard texts. The text keys are this prefix
    // plus Title, Text or Confirm.
    const char16_t* prefix = question == WorkspaceConfirmation::Join    ? u"join"
                             : question == WorkspaceConfirmation::Reset ? u"reset"
                                                                        : u"discard";
    const QString base = QString::fromUtf16(prefix);
    KeyboardDialog* dialog = confirmFeatureAction(
        this, workspace::text(QString(base + QStringLiteral("Title")), loc),
        workspace::text(QString(base + QStringLiteral("Text")), loc),
        workspace::text(QString(base + QStringLiteral("Confirm")), loc), std::move(done));
    // The dialog is named only when one was created.
    if (dialog)
        dialog->setObjectName(QStringLiteral("tiling-confirm-") + base);
}

// ---- Keys --------------------------------------------------------------------------------------

bool WorkspaceScreen::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        // ShortcutOverride is handled too, because it arrives before Qt matches its shortcuts.
        return handleKey(watched, event);
    case QEvent::ApplicationDeactivate:
        // The tracker's key state is cleared when the application deactivates, so it does not
        // carry over to the next activation.
        m_tracker.clear();
        break;
    default:
        break;
    }
    return false;
}

bool WorkspaceScreen::handleKey(QObject* watched, QEvent* event) {
    // A key event is offered to the focus widget first and then to its parents; each is seen
    // here, so only the first delivery counts.
    QWidget* focus = QApplication::focusWidget();
    auto* target = qobject_cast<QWidget*>(watched);
    // Events meant for other top-level windows, such as dialogs, are ignored.
    if (!target || target->window() != window())
        return false;
    // With no focus widget, only the delivery to the top-level window counts.
    if (focus ? target != focus : target != window())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys count as inside when the screen is visible and the target is the screen or one of its
    // descendants, such as the toolbar or a pane.
    const bool inside = isVisible() && (target == this || isAncestorOf(target));
    // Whether a text field has the focus is passed into each translation, so a binding can act
    // differently while text is being edited.
    const bool editing = platform::isEditingText(focus);
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim the keys of a binding, so that a window shortcut with the same keys does not
        // take them first. The tracker is not advanced: the key press that follows does that.
        if (!inside)
            return false;
        // The override test translates on a copy of the tracker, so the real tracker advances only
        // once per key.
        platform::KeyTracker probe = m_tracker;
        if (!matchingKeys(m_keys, probe.translate(*key, editing)).isEmpty()) {
            event->accept();
            return true;
        }
        return false;
    }
    // Translation runs before the filter below, so releases and keys outside the screen still keep
    // the tracker current; only presses inside are dispatched.
    const KeyEventData data = m_tracker.translate(*key, editing);
    if (event->type() != QEvent::KeyPress || !inside)
        return false;
    // Returning true consumes the press when any binding ran.
    return dispatchKey(m_keys, data, *m_controller);
}

} // namespace corvant
