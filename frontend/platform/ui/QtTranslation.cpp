/*
 * Loads Qt's French catalogue from Qt's translations folder into a translator parented to the
 * application, installs it, and reports whether both steps worked.
 */
#include "platform/ui/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ombreval::ui {

bool InstallQtFrench(QCoreApplication& app) {
  // "qt_fr" gathers the catalogues of every Qt module (qtbase_fr, ...).
  auto* translator = new QTranslator(&app);
  // The file name is built as prefix, separator and locale name, so "qt_fr_FR" is tried first and
  // then "qt_fr".
  if (!translator->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qt"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    // On failure the translator is deleted, so the application keeps no unused child.
    delete translator;
    return false;
  }
  return true;
}

}  // namespace ombreval::ui
