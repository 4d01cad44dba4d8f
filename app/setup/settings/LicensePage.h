#pragma once

#include "ui/widgets/KeyboardDialog.h"

#include <QLocale>

namespace corvant {

// The licences of the components built into the program, one after another, and Qt's own
// about box with the toolkit's licence.
class LicensePage : public KeyboardDialog {
    Q_OBJECT
public:
    explicit LicensePage(const QLocale& locale, QWidget* parent = nullptr);
};

} // namespace corvant
