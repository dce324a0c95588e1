#include "mainwindow/PreferenceForm.h"

#include "mainwindow/StartUp.h"

#include "core/editing/SelectionEditing.h"
#include "core/settings/GeneralProcedures.h"
#include "core/view/CanvasViewProcedures.h"
#include "network/number_text.h"
#include "platform/grid/TypedNumber.h"
#include "platform/ui/UserInterface.h"

#include <cmath>

namespace ombreval::mainwindow {
namespace {

const QString kParametres = QStringLiteral("Paramètres");
const QString kAutres = QStringLiteral("Autres");

struct PreferenceRow {
  const char* label;
  const char* section;  // "P" [Paramètres], "A" [Autres]
  const char* key;
  // The setting whose rule the value follows (the one start-up reads it by); none for a truth
  // value.
  const StartUpNumber* number;
  // The range the label states, which the value keeps to.
  double minimum = 0;
  double maximum = 0;
};

const PreferenceRow kRows[] = {
    {"Taille des symboles (20 à 400)", "P", "Taille des symboles", &kSymbolSize, 20, 400},
    {"Epaisseur des traits (20 à 150)", "P", "Epaisseur de trait", &kLinkThickness, 20, 150},
    {"Espace de travail (1000 à 100 000 000)", "P", "Résolution Maxi", &kDrawExtent, 1000,
     100000000},
    {"Afficher le logo au démarrage", "A", "FlashScreen", nullptr},
};

QString Section(const PreferenceRow& row) { return row.section[0] == 'P' ? kParametres : kAutres; }

}  // namespace

std::optional<bool> ReadTruthValue(const QString& text) {
  const QString t = text.trimmed().toUpper();
  if (t == QStringLiteral("TRUE") || t == QStringLiteral("VRAI")) return true;
  if (t == QStringLiteral("FALSE") || t == QStringLiteral("FAUX")) return false;
  if (const auto v = grid::WholeTypedNumber(t)) return *v != 0.0;
  return std::nullopt;
}

PreferenceForm::PreferenceForm(NetworkDocument& document) : document_(document) {
  settingsFile_ = document_.Context().settingsFile;
  for (int r = 1; r <= 4; ++r) {
    const PreferenceRow& row = kRows[r - 1];
    grid_.SetText(0, r, QString::fromUtf8(row.label));
    // Read as the file holds it, so that opening the dialog changes no value of the program.
    grid_.SetText(1, r,
                  core::IniRead(Section(row), QString::fromUtf8(row.key), 80, settingsFile_).trimmed());
  }
  grid_.SetActiveCell(1, 1);
}

bool PreferenceForm::cmdOk_Click() {
  core::ProgramContext& ctx = document_.Context();
  double values[3] = {};
  QString texts[4];
  for (int r = 1; r <= 4; ++r) {
    const PreferenceRow& row = kRows[r - 1];
    // A number typed with the decimal comma is read, and written, with the point: start-up reads
    // the settings file's numbers up to a comma, and would take "150,5" for 150.
    const QString text = grid::TypedNumberText(grid_.Text(1, r).trimmed());
    bool valid = false;
    if (row.number == nullptr) {
      valid = ReadTruthValue(text).has_value();
    } else if (grid::TypedNumberRefusal(text, row.minimum, row.maximum, -1).isEmpty()) {
      // A number and nothing else ("1,5,3" is none, though it begins with 1.5; "1e-999" one too
      // small to hold) within the range its label states. Refused as start-up would hold it,
      // so that a value written here never brings the start-up's box; the value is taken as
      // typed for the rest of the session.
      const SettingReading reading = ReadSettingNumber(*row.number, text, false);
      valid = !reading.held;
      values[r - 1] = reading.value;
    }
    texts[r - 1] = text;
    if (!valid) {
      // The value refused is shown as it was read, beside its row's meaning.
      ctx.ui().messageBox(QString::fromUtf8(row.label) + QStringLiteral(" : \"") +
                              grid_.Text(1, r) + QStringLiteral("\"\rrevoir ligne ") +
                              QString::number(r),
                          QStringLiteral("Erreur de saisie"), ui::MessageIcon::Exclamation,
                          ui::MessageButtons::Ok);
      grid_.SetActiveCell(1, r);
      return false;
    }
  }
  canvas::Canvas& canvas = document_.Canvas();
  canvas.SetCurrentObject(canvas::kPage);
  ctx.view.curSymbolSize = values[0];
  ctx.view.curLinkThick = values[1];
  const auto extent = static_cast<std::int32_t>(network::RoundHalfEven(values[2]));
  ctx.view.drawExtentX = extent;
  ctx.view.drawExtentY = extent;
  // The values serve the session whatever comes; a settings file that cannot take them is said,
  // as the next start would otherwise find the former ones without a word.
  QString cause;
  for (int r = 1; r <= 4; ++r) {
    const PreferenceRow& row = kRows[r - 1];
    if (!core::IniWrite(Section(row), QString::fromUtf8(row.key), texts[r - 1], settingsFile_,
                        &cause)) {
      ctx.ui().messageBox(QStringLiteral("Les préférences ne sont pas enregistrées : écriture "
                                         "impossible du fichier ") +
                              settingsFile_ + QStringLiteral(" (") + cause + QLatin1Char(')'),
                          kPreferenceCaption, ui::MessageIcon::Exclamation,
                          ui::MessageButtons::Ok);
      break;
    }
  }
  canvasview::CanvasView& view = document_.View();
  view::SetCanvasExtent(view, extent, extent);
  ctx.currentAction = QStringLiteral("MDREFRESH");
  // The symbols are redrawn at the new size in the scale the user chose (base size or five times
  // it): the rescale switches that scale, so it is switched once beforehand to come back to it.
  ctx.view.symbolScaleFlag = !ctx.view.symbolScaleFlag;
  editing::RefreshSymbols(ctx, view, false);
  view::ResetDrawMode(ctx, view);
  return true;
}

QString AboutText() {
  return QStringLiteral("Ombreval ") + QStringLiteral(OMBREVAL_VERSION) +
         QStringLiteral("\n\nSimulation du ruissellement pluvial et de son écoulement\n"
                        "dans les réseaux d'assainissement urbains.\n\n"
                        "Moteurs de calcul : Ruxenta (ruissellement), Quav (routage).\n\n"
                        "Conçu et distribué par l'équipe Ombreval.");
}

}  // namespace ombreval::mainwindow
