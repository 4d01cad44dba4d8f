#pragma once

#include "tiling/model/TilingAppearance.h"
#include "ui/widgets/KeyboardDialog.h"

#include <QLocale>

#include <optional>

class QLineEdit;
class QPushButton;

namespace corvant {

// Asks for an accent colour as six hexadecimal digits ("#" allowed in front). "Select" stays
// disabled until the input is valid; Enter in the field selects a valid colour.
class ColourDialog : public KeyboardDialog {
    Q_OBJECT
public:
    ColourDialog(std::optional<TilingAppearance::Argb> current, const QLocale& locale,
                 QWidget* parent = nullptr);

    // The opaque colour of a text, when it is six hexadecimal digits after trimming and one "#".
    static std::optional<TilingAppearance::Argb> parse(const QString& text);

    QLineEdit* field() const { return m_field; }
    QPushButton* selectButton() const { return m_select; }
    // Set when "Select" closed the dialog.
    std::optional<TilingAppearance::Argb> colour() const { return m_colour; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void select();

    QLineEdit* m_field = nullptr;
    QPushButton* m_select = nullptr;
    std::optional<TilingAppearance::Argb> m_colour;
};

} // namespace corvant
