/*
 * Builds the property forms of the three collector kinds on the shared PropertyForm. Helper
 * functions assemble the grid rows below the identifier row. The constructors pass those rows with
 * the kind code, then set the caption, the window habits and the first active row. On Ok the
 * circular collector checks its diameter. The two library-section forms fill the row-4 list from
 * the section records before the base fill, and explain an empty list when it is opened. After Ok
 * the open channel reports a real rename.
 */
#include "elements/CollectorForms.h"

#include "core/text/TextLine.h"
#include "network/NameCase.h"
#include "network/TagQueries.h"
#include "platform/ui/UserInterface.h"

#include <utility>

namespace ombreval::elements {

namespace {

// Bound used as the maximum of every numeric collector row and, negated, as the minimum of the two
// invert levels.
constexpr double kBiggest = 99999999.99;

// Every numeric row shares the same maximum and is written back as a number. The minimum defaults
// to 0, so diameters, lengths and coefficients refuse negatives unless a caller passes a lower
// bound.
PropertyRow CollectorRow(QString caption, std::string tag, double minimum = 0.0) {
  PropertyRow row;
  row.caption = std::move(caption);
  row.tag = std::move(tag);
  row.minimum = minimum;
  row.maximum = kBiggest;
  row.writeAs = WriteAs::Number;
  return row;
}

// The section row is a list cell written as text, so an identifier naming no section is kept as it
// stands rather than converted.
PropertyRow SectionRow() {
  PropertyRow row;
  row.caption = QStringLiteral("Id. de la section (16 car maxi)=");
  row.tag = "IdSect";
  row.type = grid::CellType::Combo;
  row.writeAs = WriteAs::Text;
  return row;
}

PropertyRow ReservoirRow() {
  PropertyRow row = CollectorRow(
      QStringLiteral("Surface du réservoir fictif en cas de mise en charge (m2)="), "SR");
  // Same numeric rules as the other rows, but given two rows of height.
  row.heightRows = 2;
  return row;
}

// Rows 2 and 3, the invert levels, may lie below the datum.
std::vector<PropertyRow> Rows(PropertyRow row4, PropertyRow row6, PropertyRow row7,
                              PropertyRow row8) {
  // The rows start at row 2, since row 1 is the identifier caption handed to PropertyForm. row4 is
  // the diameter or the section list, row 5 the length, and rows 6 to 8 the kind's own values.
  return {CollectorRow(QStringLiteral("Cote radier amont (ngf)="), "ZRam", -kBiggest),
          CollectorRow(QStringLiteral("Cote radier aval (ngf)="), "ZRav", -kBiggest),
          std::move(row4),
          CollectorRow(QStringLiteral("Longueur (m)="), "L"),
          std::move(row6),
          std::move(row7),
          std::move(row8)};
}

WindowHabits CollectorHabits(bool selects, int margin) {
  WindowHabits habits;
  habits.selectsOnLoad = selects;
  habits.widthMarginTwips = margin;
  return habits;
}

}  // namespace

frmCac::frmCac(ProgramContext& ctx, Canvas& canvas)
    : PropertyForm(ctx, canvas, 5, QStringLiteral("frmCac"),
                   QStringLiteral("Identificateur (16 car. maxi)="),
                   Rows(CollectorRow(QStringLiteral("Diamètre (m)="), "Dn"),
                        CollectorRow(QStringLiteral("Coef. Strickler (-)="), "K"),
                        CollectorRow(QStringLiteral("H moyenne sous chaussée (m)="), "HD"),
                        ReservoirRow())) {
  SetCaptionText(QStringLiteral("Collecteur circulaire"));
  SetHabits(CollectorHabits(false, 100));
  // Editing starts on row 2, the upstream invert, rather than on the identifier.
  firstActiveRow_ = 2;
}

bool frmCac::Check() {
  // Row 4 holds the diameter. Anything under 0.00001 is refused, an emptied cell included: 0.01
  // passes, while 0 stops the Ok with the error pointing at row 4.
  if (Number(4) >= 0.00001) return true;
  InputError(QStringLiteral("Le diamètre doit être non nul!"), 4);
  return false;
}

SectionCollectorForm::SectionCollectorForm(ProgramContext& ctx, Canvas& canvas, int kindCode,
                                           QString name, QString caption,
                                           std::vector<PropertyRow> rows, int widthMarginTwips)
    : PropertyForm(ctx, canvas, kindCode, std::move(name),
                   QStringLiteral("Identificateur (16 car maxi)="), std::move(rows)) {
  SetCaptionText(caption);
  // Unlike the circular collector, these forms select their element on load.
  SetHabits(CollectorHabits(true, widthMarginTwips));
  firstActiveRow_ = 2;
  // Both cells of row 4, caption and value, are tinted as the list row.
  Grid().SetBackColour(1, 4, kListYellow);
  Grid().SetBackColour(2, 4, kListYellow);
}

void SectionCollectorForm::FillRows() {
  network::HandleArray handles;
  // Section records are the objects whose iName tag is 101. The count returned is kept for
  // ListOpened.
  sectionCount_ = network::CollectHandlesByTag(canvas_, "iName", "101", handles);
  QStringList ids;
  for (int i = 1; i <= sectionCount_; ++i) {
    // Each record is made current to read its Id, which moves the canvas's current object away
    // from the element.
    canvas_.SetCurrentObject(handles[static_cast<std::size_t>(i)]);
    ids.append(QString::fromStdString(canvas_.Tag("Id")));
  }
  // Puts the element back as current before the base fill, so what follows works on it and not on
  // the last section visited.
  canvas_.SetCurrentObject(Element());
  // Items are tab-separated in canvas order; with no sections the list is empty.
  Grid().SetComboCell(2, 4, ids.join(QLatin1Char('\t')));
  PropertyForm::FillRows();
}

void SectionCollectorForm::ListOpened(int col, int row) {
  // Only the list cell of row 4 reacts, and only when the load found no section.
  if (col != 2 || row != 4 || sectionCount_ > 0) return;
  ctx_.ui().messageBox(QStringLiteral("Voir 'Option/Sections de collecteur' pour définir la "
                                      "géométrie de la section des collecteurs paramétriques."),
                       Caption(), ui::MessageIcon::Information, ui::MessageButtons::Ok);
}

frmCaf::frmCaf(ProgramContext& ctx, Canvas& canvas)
    : SectionCollectorForm(ctx, canvas, 6, QStringLiteral("frmCaf"),
                           QStringLiteral("Collecteur fermé"),
                           Rows(SectionRow(),
                                CollectorRow(QStringLiteral("Coef. Strickler (-)="), "K"),
                                CollectorRow(QStringLiteral("H moyenne sous chaussée (m)="), "HD"),
                                ReservoirRow()),
                           100) {}

frmCao::frmCao(ProgramContext& ctx, Canvas& canvas)
    : SectionCollectorForm(
          ctx, canvas, 7, QStringLiteral("frmCao"), QStringLiteral("Collecteur ouvert"),
          Rows(SectionRow(),
               CollectorRow(QStringLiteral("Coef. Strickler du lit mineur (-)="), "Kmin"),
               CollectorRow(QStringLiteral("Largeur du lit majeur (m)="), "Largeur"),
               CollectorRow(QStringLiteral("Coef. Strickler du lit majeur (-)="), "Kmaj")),
          50) {}

void frmCao::AfterOk(const QString& oldId, const QString& newId) {
  // An emptied identifier gives no reminder.
  if (newId.isEmpty()) return;
  // Names are compared after trimming blanks and upper-casing, so "  Cao_1 " against "cao_1"
  // counts as unchanged.
  if (network::UpperCaseName(core::TrimBlanks(oldId)) ==
      network::UpperCaseName(core::TrimBlanks(newId)))
    return;
  // The overflows and basins of its upstream node that named it carry the new name already.
  ctx_.ui().messageBox(QStringLiteral("Le collecteur ouvert est renommé : les déversoirs et les "
                                      "bassins qui le désignent prennent son nouveau nom."),
                       ui::kProgramTitle, ui::MessageIcon::None, ui::MessageButtons::Ok);
}

}  // namespace ombreval::elements
