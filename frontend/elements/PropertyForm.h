// The property windows of the network elements, headless: one form per element kind over the
// canvas model (the element being edited is the canvas's current object when the form loads) and
// a two-column grid model (captions in column 1, values in column 2, row 1 the identifier
// `libell`). The form loads the element's tags into the grid, answers the cell click and the
// opening and closing of its list cells, runs its checks through the port and, on OK, writes
// every row into the element's tags as one edit of the canvas (one undo entry), or nothing with
// the form left on the cell at fault. PropertyDialog shows a form.
//
// The forms read and write exactly the tags the element factory gives each kind, never `Id` or
// `iName`. Identifiers are stored trimmed and compared trimmed without regard to case among the
// elements of the kind: the engines read "C5" and "C5 " as one name.
//
// Headless: Qt Core only.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "network/TagText.h"
#include "platform/grid/GridModel.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ombreval::elements {

using canvas::Canvas;
using canvas::Handle;
using core::ProgramContext;
using grid::Colour;
using grid::GridModel;

// Colours of the cells, 0x00BBGGRR.
// The box of an identifier that holds a line break or another control character: it would split
// the records of the engines' files and of the exports written from it.
inline const QString kIdentifierControlCharacter =
    QString::fromUtf8(network::kIdentifierControlCharacterText);

inline constexpr Colour kIdentifierCyan = 0xFFFF80;  // RGB (128, 255, 255)
inline constexpr Colour kCaptionGrey = 0xEBEBEB;     // RGB (235, 235, 235)
inline constexpr Colour kListYellow = 0x80FFFF;      // RGB (255, 255, 128)
inline constexpr Colour kListGreen = 0x80FF80;       // RGB (128, 255, 128)

// The check of a number cell whose value goes into the engines' element file as a 4-byte real
// (a value of an element of the model, network::IsModelElementKind): a value the real would not
// keep as the element's tag will show it is refused, naming what the engines would read
// (network::ElementFileRealFault). `written` gives the tag's text for the text the cell keeps;
// by default the tag gets the cell's text.
grid::NumberCheck ElementFileCheck(std::function<QString(const QString& kept)> written = {});

// The text a number cell keeping `decimals` decimals is filled with for a tag's text: a number
// held with more decimals (a drawing written before its values were kept at their windows'
// decimals, a tag set by hand) at the cell's decimals, as the generation gives it to the engines;
// any other text as it is.
QString NumberCellText(int decimals, const std::string& tag);

// How a value row goes into its tag: the cell's text as it is, or the number the cell holds
// (0 for an empty cell) written with "." as decimal point.
enum class WriteAs { Text, Number };

// One value row of a property grid. Number cells: `digits` integer digits and `decimals`
// decimals within [minimum, maximum]; text cells at most `maxLength` characters.
struct PropertyRow {
  QString caption;
  std::string tag;
  grid::CellType type = grid::CellType::Number;
  int decimals = 2;
  double minimum = 0.0;
  double maximum = 99999999.99;
  WriteAs writeAs = WriteAs::Text;
  int maxLength = 16;
  int heightRows = 1;  // a caption on two lines takes a double-height row
};

// What the window does with its place and the element when it closes.
struct WindowHabits {
  bool restoresPosition = true;  // opens where the last property window was closed
  bool savesPosition = true;     // stores its place for the next one
  bool deselects = true;         // the element is deselected on the canvas when it closes
  bool selectsOnLoad = false;    // the element is shown selected while the window is open
  int widthMarginTwips = 0;      // > 0: the window's width is the grid's plus this margin
};

class PropertyForm {
 public:
  // The form of the kind's window: `rows` are rows 2 onwards; row 1 is the identifier.
  PropertyForm(ProgramContext& ctx, Canvas& canvas, int kindCode, QString name,
               QString identifierCaption, std::vector<PropertyRow> rows);
  virtual ~PropertyForm() = default;
  PropertyForm(const PropertyForm&) = delete;
  PropertyForm& operator=(const PropertyForm&) = delete;

  // The class name of the window ("frmQuav").
  const QString& Name() const { return name_; }
  int KindCode() const { return kindCode_; }
  GridModel& Grid() { return grid_; }
  const QString& Caption() const { return caption_; }
  const WindowHabits& Habits() const { return habits_; }
  void SetHabits(const WindowHabits& habits) { habits_ = habits; }
  void SetCaptionText(const QString& caption) { caption_ = caption; }
  Handle Element() const { return element_; }
  const QString& OldIdentifier() const { return oldIdentifier_; }
  // The row that edits the tag: its cell type, decimals and limits are the rule of that value
  // in every window that edits it ("Editeur général" takes them from here); null when the
  // window shows no such row.
  const PropertyRow* RowOf(const std::string& tag) const;

  // The caption of the row that shows the tag, as the window shows it ("Surface (ha)=" for `S`
  // of a catchment, the identifier's for `libell`); empty when no row shows it. The canvas's
  // current object, when its captions depend on its models, is the element.
  virtual QString TagCaption(const std::string& key) const;
  // Fills the grid from the canvas's current object, which becomes the element edited.
  void Load();
  // Checks, then writes every row as one edit. True when written (the window closes); false
  // after the message of the check at fault, nothing written, the active cell on that row.
  bool Ok();
  // The clicked cell becomes current and its text goes to the status text.
  virtual void CellClicked(int col, int row);
  // The user wrote a value into a cell that is no list (typed or pasted): the active cell's new
  // text goes to the status text, which never shows a value the cell no longer holds.
  void CellChanged(int col, int row);
  // A list cell's drop-down opens (before the user picks) or closes (after the pick).
  virtual void ListOpened(int col, int row);
  virtual void ListClosed(int col, int row);
  // The focus leaves (col, row) for (newCol, newRow).
  virtual void LeaveCell(int col, int row, int newCol, int newRow);
  // The button cell (col, row) is pressed.
  virtual void ButtonClicked(int col, int row);
  // The window closes (OK, Cancel or its close box): the element made current again and, for
  // the windows that do so, deselected.
  virtual void Unload();

 protected:
  // The dialog's own checks, run first; false after showing the message of the first fault.
  virtual bool Check() { return true; }
  // Fills rows 2 onwards (after the identifier row): by default each row from its tag.
  virtual void FillRows();
  // Writes rows 2 onwards into the element (the element current, inside the OK's edit).
  virtual void WriteRows();
  // After a confirmed OK, the edit committed.
  virtual void AfterOk(const QString& oldId, const QString& newId);

  // The box of a data check: the information icon, titled "Erreur de saisie"; `row` becomes
  // the active cell.
  void InputError(const QString& message, int row);
  // The number cell (col, row) of `grid` holding a value it would refuse typed (loaded so from
  // the drawing): false after the box the cell gives it typed, the cell active.
  bool CheckHeldNumber(GridModel& grid, int col, int row);
  double Number(int row) const;
  QString Cell(int row) const { return grid_.Text(2, row); }
  void FormatRow(int row, const PropertyRow& spec);

  ProgramContext& ctx_;
  Canvas& canvas_;
  WindowHabits habits_;
  std::vector<PropertyRow> rows_;
  int firstActiveRow_ = 1;  // the value cell made active on load

 private:
  // Empty identifier or one used by another element of the kind: false after the message,
  // the old identifier back in its cell.
  bool CheckIdentifier(const QString& identifier);
  // A number cell holding a value it would refuse typed (one loaded from the drawing: a length
  // -150, an area beyond its bounds, a value the element file does not keep): false after the
  // cell's own box, the cell active; the engines would stop on it.
  bool CheckHeldNumbers();
  // A link's new identifier carried into the overflows and basins of its upstream node.
  void CarryLinkIdentifier(const std::string& oldId, const std::string& newId);

  int kindCode_;
  QString name_;
  QString caption_;
  GridModel grid_;
  Handle element_ = 0;
  QString oldIdentifier_;
};

// The rows the kinds' windows are made of: a number shown with `decimals` decimals and held within
// [minimum, maximum]; a list of choices; a check box.
PropertyRow NumberRow(QString caption, std::string tag, int decimals, double minimum,
                      double maximum);
PropertyRow ListRow(QString caption, std::string tag);
PropertyRow CheckRow(QString caption, std::string tag);

// The rule of an element's identifier, wherever it is typed (the element's property window,
// "Editeur général"): why `identifier` (trimmed) cannot name the element of the kind, which it
// names `oldIdentifier` until now; nullopt when it can. Blank: "Renseignez tous les
// identificateurs nécessaires."; holding a control character: kIdentifierControlCharacter; held
// by another element that a reference would read under it (network::LabelHolder): the words of
// network::LabelTakenText, naming both elements when their kinds differ.
enum class IdentifierFault { Blank, ControlCharacter, Taken };
struct IdentifierRefusal {
  IdentifierFault fault;
  QString text;
};
std::optional<IdentifierRefusal> RefuseIdentifier(const Canvas& canvas, Handle element,
                                                  int kindCode, const QString& oldIdentifier,
                                                  const QString& identifier);

// The property form of the kind; nullptr for a kind this room has no window for (yet).
std::unique_ptr<PropertyForm> MakePropertyForm(ProgramContext& ctx, Canvas& canvas,
                                               int kindCode);
// The kinds MakePropertyForm knows.
std::vector<int> PropertyFormKinds();

}  // namespace ombreval::elements
