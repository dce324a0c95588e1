// The preferences dialog frmPreference as a headless form: a grid of four rows (label, value)
// over the drawing preferences of the settings file and the splash screen at start-up. The
// values are checked on OK; opening the dialog or Cancel changes nothing, neither in the program
// nor in the settings file. The widget (frmPreference) shows the grid and its two buttons.
#pragma once

#include "mainwindow/NetworkDocument.h"
#include "grid/GridModel.h"

#include <QString>

#include <optional>

namespace ombreval::mainwindow {

inline const QString kPreferenceCaption = QStringLiteral("Paramètres des objets dessin");

// A truth value as the settings file holds it: "True"/"Vrai", "False"/"Faux" (any case) or a
// number, 0 being false; nullopt for anything else.
std::optional<bool> ReadTruthValue(const QString& text);

class PreferenceForm {
 public:
  // Form_Load: the grid filled from the settings file.
  explicit PreferenceForm(NetworkDocument& document);

  grid::GridModel& Spread1() { return grid_; }
  // cmdOk_Click: true when the values were stored and applied (the dialog closes); false after
  // the box "Erreur de saisie" naming the row and its value, with that cell active. A number is
  // read, and written, with its decimal comma as the point.
  bool cmdOk_Click();

 private:
  NetworkDocument& document_;
  QString settingsFile_;
  grid::GridModel grid_{1, 4};
};

// The about box's text: the product, its version and who makes it.
QString AboutText();

}  // namespace ombreval::mainwindow
