/*
 * Asks for an accent colour as hex text and keeps the parsed opaque colour once Select closes the
 * dialog. The constructor fills the field from the current colour, and a textChanged handler
 * re-runs parse on every edit to enable or disable Select. Both the button and Enter in the field
 * go through select, which accepts only text that parse turns into a colour.
 */
#include "setup/settings/ColourDialog.h"

#include "setup/settings/SettingsTexts.h"
#include "ui/widgets/Ui.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace corvant {

ColourDialog::ColourDialog(std::optional<TilingAppearance::Argb> current, const QLocale& locale,
                           QWidget* parent)
    : KeyboardDialog(QString(), parent) {
    setObjectName(QStringLiteral("colour-dialog"));
    setLocale(locale);
    setPlainTitle(settings::text(u"accentColor", locale));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* label = ui::label(QStringLiteral("HEX"));
    column->addWidget(label);
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("tiling-color-hex"));
    m_field->setPlaceholderText(QStringLiteral("#6750A4"));
    m_field->setAccessibleName(QStringLiteral("HEX"));
    label->setBuddy(m_field);
    // Prefilled with the low 24 bits as six upper-case digits without '#': 0xFF0000FF becomes
    // "0000FF"; alpha is dropped.
    if (current)
        m_field->setText(
            QString::number(*current & 0xFFFFFFu, 16).rightJustified(6, u'0').toUpper());
    column->addWidget(m_field);
    setContent(body);
    addButton(
        settings::text(u"cancel", locale), ButtonStyle::Text, [this] { reject(); }, false,
        QStringLiteral("colour-cancel"));
    m_select = addButton(
        settings::text(u"select", locale), ButtonStyle::Text, [this] { select(); }, true,
        QStringLiteral("colour-select"));
    // Also run once at the end, so Select starts disabled when the field is empty or invalid.
    auto update = [this] { m_select->setEnabled(parse(m_field->text()).has_value()); };
    connect(m_field, &QLineEdit::textChanged, this, update);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { select(); });
    update();
}

std::optional<TilingAppearance::Argb> ColourDialog::parse(const QString& text) {
    // Only one leading '#' is removed, so "##6750A4" fails, while " #6750a4 " gives 0xFF6750A4.
    QString digits = text.trimmed();
    if (digits.startsWith(u'#'))
        digits.remove(0, 1);
    // Static, so the pattern is built once; the anchors require exactly six digits and nothing
    // else.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{6}$"));
    if (!hex.match(digits).hasMatch())
        return std::nullopt;
    // Alpha is forced to 0xFF, so the result is always opaque.
    return 0xFF000000u | digits.toUInt(nullptr, 16);
}

void ColourDialog::showEvent(QShowEvent* event) {
    KeyboardDialog::showEvent(event);
    // After the base show, so typing goes straight into the field.
    m_field->setFocus(Qt::OtherFocusReason);
}

void ColourDialog::select() {
    const auto colour = parse(m_field->text());
    // Invalid text leaves the dialog open and m_colour empty.
    if (!colour)
        return;
    m_colour = colour;
    accept();
}

} // namespace corvant
