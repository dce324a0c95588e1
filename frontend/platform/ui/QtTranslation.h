#pragma once
// Qt's own texts (the Yes/No/Cancel buttons, the file, colour, font and print dialogs, the
// context menus of text boxes) in French, from Debian's Qt translations (qt6-translations-l10n),
// like every text of the program.

class QCoreApplication;

namespace ombreval::ui {

// Installs Qt's French catalogue on the application; false when it is not found (Qt's texts then
// stay in English). Called once at start-up, after the application is made.
bool InstallQtFrench(QCoreApplication& app);

}  // namespace ombreval::ui
