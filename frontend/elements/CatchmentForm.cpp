/*
 * Drives the catchment property grid. Rows 2 to 5 hold plain numbers, and rows 6 and 10 are
 * drop-down lists that pick a rain-loss model and a runoff model. Rows 7 to 9 show the parameters
 * of the rain-loss model and row 11 shows the runoff time. FillRows loads the element's tags into
 * the grid and greys the rows the stored models do not use. While the form is open, ListOpened
 * stores the rows of the model being left under per-model tags, and ListClosed shows the
 * remembered rows of the model picked; both use the shared kParameters table. Check rejects a
 * near-zero area, length or slope before WriteRows writes the rows back and empties the unused
 * parameter tags.
 */
#include "elements/CatchmentForm.h"

#include "core/text/StringConversions.h"
#include "core/text/TextLine.h"
#include "network/number_text.h"

#include <utility>

namespace ombreval::elements {

namespace {

using core::Q;
using core::Std;

// Rows 7 to 9 of each rain-loss model: caption and remembered-value tag (empty: not used).
struct ParameterRow {
  const char* caption;
  // Tag that keeps the last value typed into this model's row; nullptr marks the row as unused,
  // which greys it in FpluieDisplay and leaves it out of FpluieSave.
  const char* tag;
};
// Indexed [model - 1][row - 7]: model 1 uses row 7 only, models 2 and 4 use rows 7 and 8, and
// model 3 uses all three rows.
const ParameterRow kParameters[4][3] = {
    {{"Coef de ruissellement =", "fp_Cr"}, {"", nullptr}, {"", nullptr}},
    {{"Coef de perte initiale (alpha) =", "fp_Alpha"},
     {"Coef de recharge (beta) =", "fp_Beta"},
     {"", nullptr}},
    {{"Infiltration à saturation fc(mm/h) =", "fp_fc"},
     {"Infiltration à sec A(mm/h) =", "fp_A"},
     {"Stockage potentiel du sol T(mm) =", "fp_T"}},
    {{"Capacité d'interception J(mm) =", "fp_J"},
     {"Temps de ressuyage du sol (jours) =", "fp_D"},
     {"", nullptr}},
};

// Row 11 captions, shared by FRuisselDisplay, FillRows and TagCaption: K for runoff model 4, Tc
// for model 5.
const QString kResponseTime = QStringLiteral("Temps de réponse K(mn) =");
const QString kConcentrationTime = QStringLiteral("Temps de concentration Tc(mn) =");

}  // namespace

// Item n of this list is model n because each text starts with its digit, which ModelOf reads
// back; callers index the list with n - 1.
const QStringList& frmBV::RainLossModels() {
  static const QStringList models{QStringLiteral("1. CR constant (Coef. de Ruissellement)"),
                                  QStringLiteral("2. selon Horner"),
                                  QStringLiteral("3. selon Holtan"),
                                  QStringLiteral("4. Selon SCS")};
  return models;
}

const QStringList& frmBV::RunoffModels() {
  static const QStringList models{
      QStringLiteral("1. k (Desbordes) + réservoir linéaire"),
      QStringLiteral("2. k (Giandotti) + réservoir linéaire"),
      QStringLiteral("3. k (Passini) + réservoir linéaire"),
      QStringLiteral("4. k (imposé) + réservoir linéaire"),
      QStringLiteral("5. Tc (imposé) + hydrogramme unitaire type Socose")};
  return models;
}

// Only the first non-blank character counts: "3. selon Holtan" gives 3, and "" or "abc" gives 0,
// which every caller treats as no model.
int frmBV::ModelOf(const QString& text) {
  const QString trimmed = core::TrimBlanks(text);
  if (trimmed.isEmpty() || !trimmed[0].isDigit()) return 0;
  return trimmed[0].digitValue();
}

// Rows are listed from row 2 down: S, L, m and ci at rows 2 to 5, the Fpluie list at 6, its three
// parameters at 7 to 9, the Fruissel list at 10 and K at 11. FillRows reads rows_[row - 2] in that
// order. The parameter rows get no fixed caption because FpluieDisplay writes one per model.
frmBV::frmBV(ProgramContext& ctx, Canvas& canvas)
    : PropertyForm(ctx, canvas, 1, QStringLiteral("frmBV"),
                   QStringLiteral("Identificateur (16 car. maxi) ="),
                   {NumberRow(QStringLiteral("Surface (ha)="), "S", 2, 0, 9999999999.99),
                    NumberRow(QStringLiteral("Longueur de cheminement (m)="), "L", 2, 0, 9999999999.99),
                    NumberRow(QStringLiteral("Pente moyenne (-)="), "m", 5, -99.99999, 99.99999),
                    NumberRow(QStringLiteral("Coef. imperméabilisation (-)="), "ci", 2, 0, 1),
                    ListRow(QStringLiteral("Fonction de production de la pluie nette"), "Fpluie"),
                    NumberRow(QString(), "Fpluie1", 3, -999.999, 999.999),
                    NumberRow(QString(), "Fpluie2", 3, -999.999, 999.999),
                    NumberRow(QString(), "Fpluie3", 3, 0, 99999999.999),
                    ListRow(QStringLiteral("Fonction de production du ruissellement "), "Fruissel"),
                    NumberRow(QStringLiteral("Temps de réponse du BV (mn)="), "K", 2, -99999.99,
                        99999.99)}) {
  SetCaptionText(QStringLiteral("Bassin Versant"));
  firstActiveRow_ = 2;
  GridModel& grid = Grid();
  grid.SetColWidth(1, 4300);
  grid.SetColWidth(2, 5900);  // the longest runoff model's text in full
  // FillRows later reads this grey back from cell (1, 11) as grey_, so changing it here also
  // changes how greyed value cells look.
  for (int row = 2; row <= 11; ++row) grid.SetBackColour(1, row, kCatchmentGrey);
  // Combo items are joined with tabs, so no item text may contain a tab.
  grid.SetComboCell(2, 6, RainLossModels().join(QLatin1Char('\t')));
  grid.SetComboCell(2, 10, RunoffModels().join(QLatin1Char('\t')));
  for (int col = 1; col <= 2; ++col) {
    grid.SetBackColour(col, 6, kListYellow);
    grid.SetBackColour(col, 10, kListGreen);
  }
}

// Hides a value cell by painting its text and background the same grey and locking it; the text
// itself is left in place.
void frmBV::GreyRow(int row) {
  Grid().SetBackColour(2, row, grey_);
  Grid().SetTextColour(2, row, grey_);
  Grid().SetLocked(2, row, true);
}

void frmBV::OpenRow(int row) {
  Grid().SetBackColour(2, row, grid::kWhite);
  Grid().SetTextColour(2, row, grid::kBlack);
  Grid().SetLocked(2, row, false);
}

// Reopens rows 7 to 9 without touching their text colour, which FpluieDisplay resets beforehand.
void frmBV::pReinitRow7_9() {
  for (int row = 7; row <= 9; ++row) {
    Grid().SetBackColour(2, row, grid::kWhite);
    Grid().SetLocked(2, row, false);
  }
}

// Clears rows 7 to 9, then for models 1 to 4 writes each row's caption and the value remembered
// under its fp_ tag, greying the unused rows. Model 0 leaves the three rows blank and open. The
// current Fpluie1..3 values are not read here, so FillRows overwrites the rows afterwards.
void frmBV::FpluieDisplay(int model) {
  GridModel& grid = Grid();
  for (int row = 7; row <= 9; ++row) {
    for (int col = 1; col <= 2; ++col) {
      grid.SetTextColour(col, row, grid::kBlack);
      grid.SetText(col, row, QString());
    }
  }
  pReinitRow7_9();
  if (model >= 1 && model <= 4) {
    // Tag reads below go to whatever object is current, so the element is made current first.
    canvas_.SetCurrentObject(Element());
    for (int i = 0; i < 3; ++i) {
      const ParameterRow& p = kParameters[model - 1][i];
      grid.SetText(1, 7 + i, QString::fromUtf8(p.caption));
      if (p.tag != nullptr) {
        grid.SetText(2, 7 + i, Q(canvas_.Tag(p.tag)));
      } else {
        GreyRow(7 + i);
      }
    }
  }
  grid.SetActiveCell(2, 7);
}

// An empty list returns before a transaction opens, so a model with no used row adds no empty
// edit; otherwise each pair copies the text of its row into its tag.
void frmBV::Remember(const std::vector<std::pair<const char*, int>>& tagsAndRows) {
  if (tagsAndRows.empty()) return;
  canvas::Transaction edit(canvas_, "Paramètres du bassin versant");
  canvas_.SetCurrentObject(Element());
  for (const auto& [tag, row] : tagsAndRows) canvas_.SetTag(tag, Std(Cell(row)));
  edit.Commit();
}

// Collects the used rows of the given model; for example, model 2 gives {fp_Alpha, 7} and
// {fp_Beta, 8}. Models outside 1 to 4 save nothing.
void frmBV::FpluieSave(int model) {
  if (model < 1 || model > 4) return;
  std::vector<std::pair<const char*, int>> tags;
  for (int i = 0; i < 3; ++i) {
    if (kParameters[model - 1][i].tag != nullptr) tags.emplace_back(kParameters[model - 1][i].tag, 7 + i);
  }
  Remember(tags);
}

// Models 4 and 5 open row 11 with their own caption and the time remembered under fr_K or fr_Tc.
// Any other model hides the caption and value in grey but keeps the value's text and leaves the
// cell unlocked, as the cancel test checks.
void frmBV::FRuisselDisplay(int model) {
  GridModel& grid = Grid();
  if (model == 4 || model == 5) {
    grid.SetText(2, 11, QStringLiteral(" "));
    OpenRow(11);
    grid.SetBackColour(1, 11, grey_);
    grid.SetTextColour(1, 11, grid::kBlack);
    grid.SetText(1, 11, model == 4 ? kResponseTime : kConcentrationTime);
    canvas_.SetCurrentObject(Element());
    grid.SetText(2, 11, Q(canvas_.Tag(model == 4 ? "fr_K" : "fr_Tc")));
  } else {
    grid.SetBackColour(2, 11, grey_);
    grid.SetTextColour(2, 11, grey_);
    grid.SetLocked(2, 11, false);
    grid.SetBackColour(1, 11, grey_);
    grid.SetTextColour(1, 11, grey_);
    grid.SetText(1, 11, QStringLiteral(" "));
  }
}

// Models 1 to 3 have no remembered time, so nothing is written for them.
void frmBV::FRuisselSave(int model) {
  if (model == 4) Remember({{"fr_K", 11}});
  if (model == 5) Remember({{"fr_Tc", 11}});
}

void frmBV::FillRows() {
  GridModel& grid = Grid();
  // grey_ takes the colour the constructor gave column 1, so greyed value cells match the caption
  // column.
  grey_ = grid.Format(1, 11).backColour;
  canvas_.SetCurrentObject(Element());
  for (int row = 2; row <= 5; ++row) {
    grid.SetText(2, row, Q(canvas_.Tag(rows_[static_cast<std::size_t>(row - 2)].tag)));
  }
  // The stored text is mapped back to its canonical item, so a tag holding just "2" still shows
  // "2. selon Horner"; an unreadable tag leaves the list cell empty.
  const int n = ModelOf(Q(canvas_.Tag("Fpluie")));
  grid.SetText(2, 6, n >= 1 && n <= 4 ? RainLossModels()[n - 1] : QString());
  FpluieDisplay(n);
  canvas_.SetCurrentObject(Element());
  // The element's current Fpluie values replace the fp_ memories that FpluieDisplay just showed.
  grid.SetText(2, 7, Q(canvas_.Tag("Fpluie1")));
  // Row 8 is unused only by model 1, and row 9 by models 1, 2 and 4, matching the nullptr entries
  // of kParameters; models 0 and 3 show both rows.
  if (n != 1) {
    grid.SetBackColour(2, 8, grid::kWhite);
    grid.SetText(2, 8, Q(canvas_.Tag("Fpluie2")));
  } else {
    GreyRow(8);
  }
  if (n == 1 || n == 2 || n == 4) {
    GreyRow(9);
  } else {
    grid.SetBackColour(2, 9, grid::kWhite);
    grid.SetText(2, 9, Q(canvas_.Tag("Fpluie3")));
  }
  const int r = ModelOf(Q(canvas_.Tag("Fruissel")));
  grid.SetText(2, 10, r >= 1 && r <= 5 ? RunoffModels()[r - 1] : QString());
  // K is always loaded; for runoff models 1 to 3 it is then greyed and locked, unlike in
  // FRuisselDisplay.
  grid.SetText(2, 11, Q(canvas_.Tag("K")));
  if (r == 4 || r == 5) {
    OpenRow(11);
    grid.SetBackColour(1, 11, grey_);
    grid.SetTextColour(1, 11, grid::kBlack);
    grid.SetText(1, 11, r == 4 ? kResponseTime : kConcentrationTime);
  } else {
    GreyRow(11);
    grid.SetBackColour(1, 11, grey_);
    grid.SetTextColour(1, 11, grey_);
    grid.SetText(1, 11, kConcentrationTime);
  }
}

// The index comes from the key's last digit: with model 3, "Fpluie2" gives kParameters[2][1],
// "Infiltration à sec A(mm/h) =". An unused parameter gets its empty caption, and K under models 1
// to 3 falls through to the base caption.
QString frmBV::TagCaption(const std::string& key) const {
  if (key == "Fpluie1" || key == "Fpluie2" || key == "Fpluie3") {
    const int model = ModelOf(Q(canvas_.Tag("Fpluie")));
    if (model < 1 || model > 4) return {};
    return QString::fromUtf8(kParameters[model - 1][key.back() - '1'].caption);
  }
  if (key == "K") {
    const int model = ModelOf(Q(canvas_.Tag("Fruissel")));
    if (model == 4) return kResponseTime;
    if (model == 5) return kConcentrationTime;
  }
  return PropertyForm::TagCaption(key);
}

// Runs before the pick, so Cell(row) still holds the old model and its rows are saved under that
// model's tags; an empty list cell saves nothing.
void frmBV::ListOpened(int col, int row) {
  if (col != 2 || core::TrimBlanks(Cell(row)).isEmpty()) return;
  if (row == 6) FpluieSave(ModelOf(Cell(6)));
  if (row == 10) {
    Grid().SetActiveCell(2, 11);
    FRuisselSave(ModelOf(Cell(10)));
  }
}

// Runs after the pick, so the newly chosen model's remembered rows replace what is shown.
void frmBV::ListClosed(int col, int row) {
  if (col != 2 || core::TrimBlanks(Cell(row)).isEmpty()) return;
  if (row == 6) FpluieDisplay(ModelOf(Cell(6)));
  if (row == 10) {
    Grid().SetActiveCell(2, 11);
    FRuisselDisplay(ModelOf(Cell(10)));
  }
}

// Checks rows 2, 3 and 4 in that order and stops at the first failure, showing its message at that
// row. A value of 0.00001 passes, while 0.000005, zero, an empty cell or any negative value fails.
bool frmBV::Check() {
  const struct {
    int row;
    const char* message;
  } checks[] = {{2, "La surface du BV doit être non nulle!"},
                {3, "La longueur du BV doit être non nulle!"},
                {4, "La pente du BV doit être non nulle!"}};
  for (const auto& check : checks) {
    if (Number(check.row) >= 0.00001) continue;
    InputError(QString::fromUtf8(check.message), check.row);
    return false;
  }
  return true;
}

// Afterwards, Fpluie2 is emptied for model 1 and Fpluie3 for models 1 and 2, whatever the cells
// held. Model 4 relies on FpluieDisplay having already blanked row 9, as the SCS test checks.
void frmBV::WriteRows() {
  PropertyForm::WriteRows();  // every row as the cell's text
  const int n = ModelOf(Cell(6));
  if (n == 1) canvas_.SetTag("Fpluie2", "");
  if (n == 1 || n == 2) canvas_.SetTag("Fpluie3", "");
}

}  // namespace ombreval::elements
