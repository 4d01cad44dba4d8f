/*
 * Builds the pull dialog from a PullSituation. With an upstream it shows a summary and
 * ahead/behind counts; without one it shows a warning and a disabled Pull button. One local helper
 * makes the rebase and merge radio buttons, marking and pre-checking the configured method and
 * placing its hint underneath; a button group ties the two together. An autostash checkbox
 * follows, plus a warning when there are local changes. Pull copies options() before accept() and
 * passes them to onPull.
 */
#include "shell/flows/PullDialog.h"

#include "ui/i18n/Localisation.h"
#include "ui/i18n/LocalizedText.h"
#include "ui/i18n/Plural.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace corvant {

PullDialog::PullDialog(const PullSituation& situation, QWidget* parent)
    : KeyboardDialog(QStringLiteral("Pull"), parent) {
    setObjectName(QStringLiteral("pull-dialog"));
    const QLocale loc = locale();
    // This one flag decides both which text block is shown and whether Pull can be pressed.
    const bool hasUpstream = !situation.upstream.isEmpty();

    auto* body = new QWidget;
    body->setFixedWidth(480);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::spacingM);

    if (hasUpstream) {
        auto* summary = ui::label(
            localize(QStringLiteral("pullSummary"), loc).arg(situation.upstream, situation.branch),
            "strong");
        summary->setObjectName(QStringLiteral("pull-summary"));
        summary->setWordWrap(true);
        layout->addWidget(summary);
        // behind feeds the incoming-commits phrase and ahead feeds the local-commits phrase, each
        // formatted by counted for the dialog's locale.
        auto* counts = ui::label(localize(QStringLiteral("asOfLastFetch"), loc) + u' ' +
                                     counted(situation.behind, phrase::incomingCommits, loc) +
                                     QStringLiteral(" · ") +
                                     counted(situation.ahead, phrase::localCommits, loc),
                                 "muted");
        counts->setObjectName(QStringLiteral("pull-counts"));
        counts->setWordWrap(true);
        layout->addWidget(counts);
    } else {
        auto* missing = new LocalizedText(QStringLiteral("pullNoUpstream"));
        missing->setObjectName(QStringLiteral("pull-no-upstream"));
        missing->setWordWrap(true);
        ui::setRole(missing, "warning");
        layout->addWidget(missing);
    }

    auto* methodLabel = new LocalizedText(QStringLiteral("pullMethodLabel"));
    ui::setRole(methodLabel, "muted");
    methodLabel->setWordWrap(true);
    layout->addWidget(methodLabel);
    // The configured method says so in its own text, which a screen reader reads with it; the
    // explanation below each is its description too.
    const auto option = [&](const QString& key, const QString& hintKey, PullMethod method) {
        // A single comparison with the configured method both appends the default marker to the
        // label and pre-checks the button.
        QString text = localize(key, loc);
        if (method == situation.configured)
            text += localize(QStringLiteral("pullDefaultOption"), loc);
        auto* radio = new QRadioButton(text);
        radio->setChecked(method == situation.configured);
        // The hint text is used twice: as the button's accessible description and as the visible
        // label below it.
        const QString hintText = localize(hintKey, loc);
        radio->setAccessibleDescription(hintText);
        auto* pair = new QVBoxLayout;
        pair->setSpacing(style::spacingXs);
        pair->addWidget(radio);
        auto* hint = ui::label(hintText, "muted");
        hint->setWordWrap(true);
        // Lined up with the text of the option, not with its circle.
        QStyleOptionButton shape;
        shape.initFrom(radio);
        // shape is initialized from the radio button, so the style reports where that button's
        // text starts. That x offset becomes the hint's left margin.
        const int indent =
            radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &shape, radio).left();
        hint->setContentsMargins(indent, 0, 0, 0);
        pair->addWidget(hint);
        layout->addLayout(pair);
        return radio;
    };
    m_rebase = option(QStringLiteral("pullRebaseOption"), QStringLiteral("pullRebaseHint"),
                      PullMethod::Rebase);
    m_rebase->setObjectName(QStringLiteral("pull-rebase"));
    m_merge = option(QStringLiteral("merge2"), QStringLiteral("pullMergeHint"), PullMethod::Merge);
    m_merge->setObjectName(QStringLiteral("pull-merge"));
    // Parented to the dialog. A QButtonGroup is exclusive by default, so checking one option
    // unchecks the other.
    auto* group = new QButtonGroup(this);
    group->addButton(m_rebase);
    group->addButton(m_merge);

    m_autostash = new QCheckBox(localize(QStringLiteral("pullAutostash"), loc));
    m_autostash->setObjectName(QStringLiteral("pull-autostash"));
    layout->addWidget(m_autostash);
    // The autostash box is always offered; only the warning depends on local changes.
    if (situation.localChanges) {
        auto* warning = new LocalizedText(QStringLiteral("pullLocalChangesWarning"));
        warning->setObjectName(QStringLiteral("pull-local-changes"));
        warning->setWordWrap(true);
        ui::setRole(warning, "warning");
        layout->addWidget(warning);
    }
    setContent(body);

    addButton(QStringLiteral("cancel"), ButtonStyle::Text, [this] { reject(); });
    QPushButton* pull = addButton(
        QStringLiteral("Pull"), ButtonStyle::Tonal,
        [this] {
            // Read before accept(), so onPull gets the options as they were when the button was
            // pressed.
            const PullOptions chosen = options();
            accept();
            if (onPull)
                onPull(chosen);
        },
        hasUpstream, QStringLiteral("pull-button"));
    // Without an upstream there is nothing to pull from. The flag goes both to addButton and to
    // setEnabled.
    pull->setEnabled(hasUpstream);
}

PullOptions PullDialog::options() const {
    PullOptions options;
    // Rebase only when its button is checked; otherwise Merge, including when neither button is
    // checked.
    options.method = m_rebase->isChecked() ? PullMethod::Rebase : PullMethod::Merge;
    options.autostash = m_autostash->isChecked();
    return options;
}

} // namespace corvant
