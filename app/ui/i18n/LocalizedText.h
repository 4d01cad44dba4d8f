#pragma once

#include <QLabel>

namespace corvant {

// A label that shows a stored text localised for its own locale: English for an English
// locale, Ukrainian for a Ukrainian one, Russian otherwise. Always plain text, so nothing that
// came from Git or a file is ever read as markup.
class LocalizedText : public QLabel {
    Q_OBJECT
public:
    explicit LocalizedText(QWidget* parent = nullptr);
    explicit LocalizedText(const QString& text, QWidget* parent = nullptr);

    // The unlocalised text: a catalogue key, a Russian text or any other text.
    QString sourceText() const { return m_source; }
    void setSourceText(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();

    QString m_source;
};

} // namespace corvant
