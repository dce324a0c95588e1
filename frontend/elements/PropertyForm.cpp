/*
 * Builds the generic two-column property grid of a canvas element, and picks the form for each
 * kind code. A PropertyForm lays out its PropertyRow list under the identifier row, so spec i sits
 * in grid row i+2. Load reads the current element's tags into the grid. Ok checks, then writes the
 * identifier and every row back inside one canvas transaction. frmPluXy overrides FillRows, Check
 * and WriteRows to show the rain gauge's place in real coordinates. MakePropertyForm returns the
 * form for a kind code, or null for a kind without one.
 */
#include "elements/PropertyForm.h"

#include "core/grid/GridRoutines.h"
#include "core/text/StringConversions.h"
#include "elements/CatchmentForm.h"
#include "elements/CollectorForms.h"
#include "elements/OverflowForms.h"
#include "elements/PointTableForms.h"

#include "core/editing/SelectionEditing.h"
#include "network/CoordinateTransform.h"
#include "network/ElementNames.h"
#include "network/Topology.h"
#include "network/TagText.h"
#include "network/field_decimals.h"
#include "network/number_text.h"
#include "core/text/TextLine.h"
#include "platform/ui/UserInterface.h"

#include <cmath>
#include <utility>

namespace ombreval::elements {

namespace {

using grid::CellType;

using core::Q;
using core::Std;

}  // namespace

grid::NumberCheck ElementFileCheck(std::function<QString(const QString& kept)> written) {
  // When written is given, its result for the kept text is checked instead of the text itself. An
  // empty fault accepts; otherwise the message is the given text, a space, then the fault.
  return [written = std::move(written)](const QString& kept, const QString& given) {
    const std::string fault = network::ElementFileRealFault(Std(written ? written(kept) : kept));
    return fault.empty() ? QString() : given + QLatin1Char(' ') + Q(fault);
  };
}

std::optional<IdentifierRefusal> RefuseIdentifier(const Canvas& canvas, Handle element,
                                                  int kindCode, const QString& oldIdentifier,
                                                  const QString& identifier) {
  // Trimming first makes an all-blank identifier a Blank refusal. The checks run in order: blank,
  // control characters, then taken by another element.
  const QString wanted = core::TrimBlanks(identifier);
  if (wanted.isEmpty()) {
    return IdentifierRefusal{IdentifierFault::Blank,
                             QStringLiteral("Renseignez tous les identificateurs nécessaires.")};
  }
  if (network::HasControlCharacter(Std(wanted))) {
    return IdentifierRefusal{IdentifierFault::ControlCharacter, kIdentifierControlCharacter};
  }
  const Handle holder = network::LabelHolder(canvas, element, kindCode, Std(wanted));
  // kNoObject means no other element holds the wanted label, so the identifier is accepted.
  if (holder == canvas::kNoObject) return std::nullopt;
  return IdentifierRefusal{
      IdentifierFault::Taken,
      Q(network::LabelTakenText(canvas, kindCode, Std(oldIdentifier), Std(wanted), holder))};
}

PropertyForm::PropertyForm(ProgramContext& ctx, Canvas& canvas, int kindCode, QString name,
                           QString identifierCaption, std::vector<PropertyRow> rows)
    : ctx_(ctx),
      canvas_(canvas),
      rows_(std::move(rows)),
      kindCode_(kindCode),
      name_(std::move(name)),
      grid_(2, 1 + static_cast<int>(rows_.size())) {
  // One row per value: a paste past the last one adds no row, it is told.
  grid_.SetFixedRows(true);
  grid_.SetText(1, 1, identifierCaption);
  // The identifier cell takes at most 16 characters, matching the caption's limit.
  grid_.SetTextCell(2, 1, 16);
  grid_.SetBackColour(1, 1, kIdentifierCyan);
  grid_.SetBackColour(2, 1, kIdentifierCyan);
  grid_.SetLocked(1, -1, true);
  grid_.SetColWidth(1, 4200);
  grid_.SetColWidth(2, 1800);
  // Spec i is formatted in grid row i+2, below the identifier row.
  for (std::size_t i = 0; i < rows_.size(); ++i) FormatRow(static_cast<int>(i) + 2, rows_[i]);
}

QString PropertyForm::TagCaption(const std::string& key) const {
  // The key "libell" names the identifier row; any other key gives the caption of the first row
  // with that tag, or an empty string.
  if (key == "libell") return grid_.Text(1, 1);
  for (const PropertyRow& row : rows_)
    if (row.tag == key) return row.caption;
  return {};
}

void PropertyForm::FormatRow(int row, const PropertyRow& spec) {
  grid_.SetText(1, row, spec.caption);
  // Check-box captions are white; every other caption is grey.
  grid_.SetBackColour(1, row, spec.type == CellType::CheckBox ? grid::kWhite : kCaptionGrey);
  switch (spec.type) {
    case CellType::Number:
      grid_.SetNumberCell(2, row, spec.decimals, spec.minimum, spec.maximum);
      // Only model element kinds add the file check to their number cells.
      if (network::IsModelElementKind(kindCode_)) grid_.SetNumberCheck(2, row, ElementFileCheck());
      break;
    case CellType::CheckBox:
      grid_.SetCheckBoxCell(2, row);
      break;
    case CellType::Combo:
      grid_.SetComboCell(2, row, QString());
      break;
    default:
      grid_.SetTextCell(2, row, spec.maxLength);
      break;
  }
  // heightRows multiplies the row's current height; a value of 2 doubles it.
  if (spec.heightRows > 1) grid_.SetRowHeight(row, grid_.RowHeight(row) * spec.heightRows);
}

void PropertyForm::Load() {
  element_ = canvas_.CurrentObject();
  // The element is kept in element_, so later steps can make it current again even after other
  // code moves the canvas's current object.
  canvas_.SetCurrentObject(element_);
  if (habits_.selectsOnLoad) canvas_.SetSelected(true);
  oldIdentifier_ = Q(canvas_.Tag("libell"));
  grid_.SetText(2, 1, oldIdentifier_);
  FillRows();
  grid_.SetActiveCell(2, firstActiveRow_);
}

void PropertyForm::FillRows() {
  canvas_.SetCurrentObject(element_);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const PropertyRow& spec = rows_[i];
    const std::string tag = canvas_.Tag(spec.tag);
    grid_.SetText(2, static_cast<int>(i) + 2,
                  spec.type == CellType::Number ? NumberCellText(spec.decimals, tag) : Q(tag));
  }
}

QString NumberCellText(int decimals, const std::string& tag) {
  const std::optional<double> value = network::StrictNumber(tag);
  // A tag that is not a strict number is shown unchanged.
  if (!value) return Q(tag);
  const std::string shown = network::RoundedText(*value, decimals);
  // The stored text is kept when rounding loses nothing. For example, 1.234 at 2 decimals rounds
  // to 1.23, which reads back differently, so 1.23 is shown.
  return network::TextToNumber(shown) == *value ? Q(tag) : Q(shown);
}

void PropertyForm::WriteRows() {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const int row = static_cast<int>(i) + 2;
    const PropertyRow& spec = rows_[i];
    // Number rows are written through the parsed value and DoubleToText. Other rows store the cell
    // text as typed.
    if (spec.writeAs == WriteAs::Number) {
      canvas_.SetTag(spec.tag, network::DoubleToText(Number(row)));
    } else {
      canvas_.SetTag(spec.tag, Std(Cell(row)));
    }
  }
}

// This default hook does nothing after a successful Ok.
void PropertyForm::AfterOk(const QString&, const QString&) {}

const PropertyRow* PropertyForm::RowOf(const std::string& tag) const {
  for (const PropertyRow& row : rows_) {
    if (row.tag == tag) return &row;
  }
  return nullptr;
}

double PropertyForm::Number(int row) const {
  return grid::TypedNumber(Cell(row));
}

void PropertyForm::InputError(const QString& message, int row) {
  ctx_.ui().messageBox(message, QStringLiteral("Erreur de saisie"), ui::MessageIcon::Information,
                       ui::MessageButtons::Ok);
  // The value cell of the faulty row becomes active, so TakeValues returns the grid there.
  grid_.SetActiveCell(2, row);
}

bool PropertyForm::CheckIdentifier(const QString& identifier) {
  const std::optional<IdentifierRefusal> refusal =
      RefuseIdentifier(canvas_, element_, kindCode_, oldIdentifier_, identifier);
  if (!refusal) return true;
  // Each fault gets its own title and icon. Only Taken restores the old identifier in the cell.
  switch (refusal->fault) {
    case IdentifierFault::Blank:
      ctx_.ui().messageBox(refusal->text, caption_, ui::MessageIcon::Exclamation,
                           ui::MessageButtons::Ok);
      break;
    case IdentifierFault::ControlCharacter:
      ctx_.ui().messageBox(refusal->text, QStringLiteral("Erreur de saisie"),
                           ui::MessageIcon::Exclamation, ui::MessageButtons::Ok);
      break;
    case IdentifierFault::Taken:
      ctx_.ui().messageBox(refusal->text, ui::kProgramTitle, ui::MessageIcon::None,
                           ui::MessageButtons::Ok);
      grid_.SetText(2, 1, oldIdentifier_);
      break;
  }
  grid_.SetActiveCell(2, 1);
  return false;
}

void PropertyForm::CarryLinkIdentifier(const std::string& oldId, const std::string& newId) {
  network::CarryLinkNames(canvas_, {{element_, oldId, newId}});
  // The element is made current again, so later tag writes in Ok land on it.
  canvas_.SetCurrentObject(element_);
}

bool PropertyForm::Ok() {
  // All checks run before the transaction is opened, so a refusal writes nothing to the canvas.
  if (!Check()) return false;
  const QString identifier = core::TrimBlanks(Cell(1));
  if (!CheckIdentifier(identifier)) return false;
  if (!CheckHeldNumbers()) return false;
  canvas::Transaction edit(canvas_, "Propriétés de " + Std(identifier));
  canvas_.SetCurrentObject(element_);
  canvas_.SetTag("libell", Std(identifier));
  WriteRows();
  // Only link kinds carry the renamed identifier through CarryLinkNames.
  if (network::IsLinkKind(kindCode_)) CarryLinkIdentifier(Std(oldIdentifier_), Std(identifier));
  canvas_.SetCurrentObject(element_);
  edit.Commit();
  // The grid shows the trimmed identifier that was written.
  grid_.SetText(2, 1, identifier);
  AfterOk(oldIdentifier_, identifier);
  return true;
}

bool PropertyForm::CheckHeldNumbers() {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const int row = static_cast<int>(i) + 2;
    // Non-number rows, and rows past the grid's row count, are skipped.
    if (rows_[i].type != CellType::Number || row > grid_.MaxRows()) continue;
    if (!CheckHeldNumber(grid_, 2, row)) return false;
  }
  return true;
}

bool PropertyForm::CheckHeldNumber(GridModel& grid, int col, int row) {
  return core::HeldNumberTaken(ctx_, grid, col, row);
}

void PropertyForm::CellClicked(int col, int row) {
  // A click makes the cell active and shows its text in the status bar.
  grid_.SetActiveCell(col, row);
  ctx_.ui().showStatus(grid_.Text(col, row));
}

void PropertyForm::CellChanged(int col, int row) {
  // Only a change in the active cell updates the status bar.
  if (col != grid_.ActiveCol() || row != grid_.ActiveRow()) return;
  ctx_.ui().showStatus(grid_.Text(col, row));
}

// These grid hooks do nothing in the base form.
void PropertyForm::ListOpened(int, int) {}
void PropertyForm::ListClosed(int, int) {}
void PropertyForm::LeaveCell(int, int, int, int) {}
void PropertyForm::ButtonClicked(int, int) {}

void PropertyForm::Unload() {
  // The element may have been deleted while the window was open; then nothing is reset.
  if (!canvas_.Exists(element_)) return;
  canvas_.SetCurrentObject(element_);
  if (habits_.deselects) canvas_.SetSelected(false);
}

// --- The simple windows ------------------------------------------------------------------------

namespace {

PropertyRow RowOf(QString caption, std::string tag, CellType type) {
  PropertyRow row;
  row.caption = std::move(caption);
  row.tag = std::move(tag);
  row.type = type;
  return row;
}

}  // namespace

PropertyRow NumberRow(QString caption, std::string tag, int decimals, double minimum,
                      double maximum) {
  PropertyRow row = RowOf(std::move(caption), std::move(tag), CellType::Number);
  row.decimals = decimals;
  row.minimum = minimum;
  row.maximum = maximum;
  return row;
}

PropertyRow ListRow(QString caption, std::string tag) {
  return RowOf(std::move(caption), std::move(tag), CellType::Combo);
}

PropertyRow CheckRow(QString caption, std::string tag) {
  return RowOf(std::move(caption), std::move(tag), CellType::CheckBox);
}

namespace {

constexpr double kBig = 99999999.99;

const QString kIdCaption = QStringLiteral("Identificateur (16 car maxi)=");
const QString kIdCaptionDot = QStringLiteral("Identificateur (16 car. maxi)=");

// The rain gauge: its place is shown in real coordinates computed from its drawing position,
// in whole metres as the rain file ".PLU" holds it.
class frmPluXy : public PropertyForm {
 public:
  frmPluXy(ProgramContext& ctx, Canvas& canvas)
      : PropertyForm(ctx, canvas, 12, QStringLiteral("frmPluXy"), kIdCaption,
                     {NumberRow(QStringLiteral("Abscisse X (m)="), "Xus", 0, -9999999999.0,
                                9999999999.0),
                      NumberRow(QStringLiteral("Ordonnée Y (m)="), "Yus", 0, -9999999999.0,
                                9999999999.0)}) {}

 protected:
  void FillRows() override {
    canvas_.SetCurrentObject(Element());
    // The drawing position is rounded half to even into an int32 before the transform.
    const auto x = static_cast<std::int32_t>(network::RoundHalfEven(
        network::TextToNumber(canvas_.Tag("Xlog"))));
    const auto y = static_cast<std::int32_t>(network::RoundHalfEven(
        network::TextToNumber(canvas_.Tag("Ylog"))));
    shownX_ = network::XlogToXus(ctx_.calibration, x, y);
    shownY_ = network::YlogToYus(ctx_.calibration, x, y);
    Grid().SetText(2, 2, QString::number(shownX_, 'f', 0));
    Grid().SetText(2, 3, QString::number(shownY_, 'f', 0));
    // The shown values are read back from the grid's text. For example, 1234.6 is shown as 1235,
    // so typing 1235 does not count as a move.
    shownX_ = Grid().Text(2, 2).toDouble();
    shownY_ = Grid().Text(2, 3).toDouble();
  }

  // A place typed off the drawing area is refused: the symbol would be drawn where no view
  // shows it and no tool reaches it.
  bool Check() override {
    if (!Moved()) return true;
    const QString why = network::OffDrawingArea(ctx_, Number(2), Number(3));
    if (why.isEmpty()) return true;
    InputError(Grid().Text(1, 2) + Cell(2) + QStringLiteral("\r") + Grid().Text(1, 3) + Cell(3) +
                   QStringLiteral("\rLe pluviographe serait placé ") + why,
               2);
    return false;
  }

  // The model writer places the gauge at its symbol's centre: a coordinate typed away from the
  // one shown moves the symbol there, else the file and the dialog would disagree.
  void WriteRows() override {
    // The base writes the Xus and Yus tags before the symbol is moved.
    PropertyForm::WriteRows();
    if (!Moved()) return;
    const double x = Number(2);
    const double y = Number(3);
    const std::int32_t xl = network::XusToXlog(ctx_.calibration, x, y);
    const std::int32_t yl = network::YusToYlog(ctx_.calibration, x, y);
    // The symbol is moved to the drawing position computed back from the typed coordinates, and
    // the position tags are set to match.
    editing::MDmoveLogic(ctx_, canvas_, Element(), xl, yl);
    canvas_.SetCurrentObject(Element());
    canvas_.SetTag("Xlog", std::to_string(xl));
    canvas_.SetTag("Ylog", std::to_string(yl));
  }

 private:
  // A place typed away from the one shown, with a transform to place it by.
  bool Moved() const {
    // Any coordinate differing by more than 0.01 from its shown value is a move; with xlamu at
    // zero nothing counts as moved.
    return ctx_.calibration.xlamu != 0.0 &&
           (std::abs(Number(2) - shownX_) > 0.01 || std::abs(Number(3) - shownY_) > 0.01);
  }

  double shownX_ = 0.0;
  double shownY_ = 0.0;
};

std::unique_ptr<PropertyForm> Simple(ProgramContext& ctx, Canvas& canvas, int kindCode,
                                     const char* name, const QString& caption,
                                     const QString& idCaption, std::vector<PropertyRow> rows,
                                     WindowHabits habits) {
  // A plain PropertyForm is given its habits and window caption after construction.
  auto form = std::make_unique<PropertyForm>(ctx, canvas, kindCode, QString::fromLatin1(name),
                                             idCaption, std::move(rows));
  form->SetHabits(habits);
  form->SetCaptionText(caption);
  return form;
}

}  // namespace

std::unique_ptr<PropertyForm> MakePropertyForm(ProgramContext& ctx, Canvas& canvas,
                                               int kindCode) {
  // The default habits restore, save and deselect. restoredOnly only restores; designed neither
  // restores nor saves, and neither of them deselects.
  const WindowHabits kept;  // restored, saved, deselected
  WindowHabits restoredOnly;
  restoredOnly.savesPosition = false;
  restoredOnly.deselects = false;
  WindowHabits designed = restoredOnly;
  designed.restoresPosition = false;
  switch (kindCode) {
    case 1:
      return std::make_unique<frmBV>(ctx, canvas);
    case 2:
      return Simple(ctx, canvas, 2, "frmQuav", QStringLiteral("Routage hydrologique"), kIdCaption,
                    {NumberRow(QStringLiteral("Section moyenne du collecteur (m2)="), "S", 2, 0,
                               kBig),
                     NumberRow(QStringLiteral("Longueur de routage (m)="), "L", 2, 0, kBig),
                     NumberRow(QStringLiteral("Pente moyenne du collecteur (-)="), "m", 5,
                               -9.99999, 9.99999)},
                    kept);
    case 3: {
      PropertyRow surface = NumberRow(
          QStringLiteral("Surface au miroir équivalente du réseau amont (m2)="), "SR", 2, 0, kBig);
      // This caption is long, so its row is two rows high.
      surface.heightRows = 2;
      return Simple(ctx, canvas, 3, "frmHyBv", QStringLiteral("Exutoire de BV"), kIdCaption,
                    {NumberRow(QStringLiteral("Débit de temps sec (m3/s)"), "Qsec", 3, 0,
                               99999.999),
                     surface},
                    kept);
    }
    case 4:
      return std::make_unique<frmHy>(ctx, canvas);
    case 8:
      return std::make_unique<frmDqq>(ctx, canvas);
    case 9:
      return std::make_unique<frmDqz>(ctx, canvas);
    case 10:
    case 11:
      return std::make_unique<BasinForm>(ctx, canvas, kindCode);
    case 5:
      return std::make_unique<frmCac>(ctx, canvas);
    case 6:
      return std::make_unique<frmCaf>(ctx, canvas);
    case 7:
      return std::make_unique<frmCao>(ctx, canvas);
    case 12: {
      auto form = std::make_unique<frmPluXy>(ctx, canvas);
      form->SetCaptionText(QStringLiteral("Localisation du pluviographe"));
      return form;
    }
    case 13:
      return Simple(ctx, canvas, 13, "frmTrans", QStringLiteral("Translateur d'hydrogramme"),
                    kIdCaptionDot, {}, restoredOnly);
    case 14:
      return Simple(ctx, canvas, 14, "frmClav", QStringLiteral("Condition limite aval (CLAV)"),
                    kIdCaptionDot, {CheckRow(QStringLiteral("Export de l'hydrogramme="), "Export")},
                    designed);
    case 16:
      return Simple(ctx, canvas, 16, "frmMark",
                    QStringLiteral("Marquage de sortie du résultat"), kIdCaptionDot,
                    {CheckRow(QStringLiteral("Export de l'hydrogramme="), "Export")}, designed);
    // Any kind not listed, such as 15, has no property window, and the caller gets null.
    default:
      return nullptr;
  }
}

// The list matches the switch's cases, with 15 absent.
std::vector<int> PropertyFormKinds() { return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16}; }

}  // namespace ombreval::elements
