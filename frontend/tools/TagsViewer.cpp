/*
 * Counts and lists objects by category tags, builds the pickers' entry lists, places labels and
 * swaps the symbols of a kind. CountTag underlies the three GetObj counts and CountCategory, which
 * turns a typed value into a 16-bit code before counting. ScanObjByTag uses that count to decide
 * whether to run its own text search of the objects. The viewer form fills its list through
 * pLoadItm2Combo and reads the chosen entry with EntryValue. Depending on the context's current
 * action, it then scans or labels through ScanObjByTag, which hands the handles it collected to
 * PlaceLabels, or changes a symbol through AppSymbolChange. Every tag search here first makes the
 * page the current object.
 */
#include "tools/TagsViewer.h"

#include "network/ElementNames.h"

#include "canvas/canvas_types.h"
#include "core/editing/ElementEditing.h"
#include "core/files/ErrorReport.h"
#include "core/files/FileDialogs.h"
#include "core/text/StringConversions.h"
#include "core/view/CanvasViewProcedures.h"
#include "network/TagQueries.h"
#include "network/number_text.h"
#include "platform/grid/TypedNumber.h"
#include "platform/ui/UserInterface.h"


#include <cmath>
#include <string>
#include <utility>

namespace ombreval::tools {
namespace {

using canvas::Handle;

using core::Q;

// The value is written in decimal by std::to_string, so -3 becomes "-3". Each hit of the tag
// search adds one to the count.
std::int32_t CountTag(canvas::Canvas& canvas, const char* key, std::int16_t value) {
  const std::string text = std::to_string(value);
  canvas.SetCurrentObject(canvas::kPage);
  std::int32_t n = 0;
  for (Handle h = canvas.FindFirstByTag(key, text); h > 0; h = canvas.FindNextByTag()) ++n;
  return n;
}

// The kinds of the list in its order, with their entries; the blanks belong to the texts.
const std::pair<int, const char*> kKindEntries[] = {
    {99, "99 : NOD  (les noeuds)"},
    {1, " 1 : BV   (BV du complexe hydrologique)"},
    {21, " 21: BVS  (BV nodale simple)"},
    {2, " 2 : QUAV (Routage d'hydrogramme)"},
    {3, " 3 : HYBV (Exutoire de Bassin versant)"},
    {4, " 4 : HY   (Injection d'hydrogramme)"},
    {5, " 5 : CAC  (Collecteur circulaire)"},
    {6, " 6 : CAF  (Collecteur fermé)"},
    {7, " 7 : CAO  (Collecteur ouvert)"},
    {8, " 8 : DQQ  (Déversoir d'orage paramétrique)"},
    {9, " 9 : DQZ  (Déversoir d'orage géométrique)"},
    {10, "10 : RS   (Bassin de retenu à débit constant)"},
    {11, "11 : RSP  (Bassin de retenu à débit variable)"},
    {12, "12 : PLU  (Pluviographe)"},
    {13, "13 : TR   (Translation d'hydrogramme)"},
    {14, "14 : CLAV (Condition limite aval)"},
    {150, "150: Pt   (Point de calage)"},
    {16, "16 : MRK  (Marquage de sortie)"},
};

// Four groups, in list order; pLoadItm2Combo adds the prompt after them. Unlike the kinds, groups
// are listed whether or not any object holds them.
const char* const kGroupEntries[] = {"99 : les noeuds", " 1 : elements uninodaux",
                                     " 2 : elements binodaux",
                                     " 3 : elements posés sur un noeud"};

// Unlike the changer's NotFound, this starts the window with the title itself, because
// ScanObjByTag has not opened the window on this path.
void NotFoundUnder(ui::MessageWindow& window, const QString& title) {
  window.Debut(title);
  window.AfficheMessage(QStringLiteral("Ces obj sont introuvables."));
  window.fIn(false);
}

// Switches the canvas's redrawing off for a scope, on again at its end.
class RedrawOff {
 public:
  // Copying is deleted so that only one object restores redrawing. The destructor turns redrawing
  // back on even when the scope is left by an exception.
  explicit RedrawOff(canvasview::CanvasView& view) : view_(view) {
    view_.Update([](canvasview::ViewSettings& s) { s.redraw = false; });
  }
  RedrawOff(const RedrawOff&) = delete;
  RedrawOff& operator=(const RedrawOff&) = delete;
  ~RedrawOff() {
    view_.Update([](canvasview::ViewSettings& s) { s.redraw = true; });
  }

 private:
  canvasview::CanvasView& view_;
};

}  // namespace

std::int32_t GetObjIgroup(canvas::Canvas& canvas, std::int16_t value) {
  return CountTag(canvas, "iGroup", value);
}
std::int32_t GetObjItype(canvas::Canvas& canvas, std::int16_t value) {
  return CountTag(canvas, "iType", value);
}
std::int32_t GetObjIname(canvas::Canvas& canvas, std::int16_t value) {
  return CountTag(canvas, "iName", value);
}

std::int32_t CountCategory(canvas::Canvas& canvas, const QString& tagName, const QString& value) {
  // The number is rounded half to even, so 12.5 gives 12 and 13.5 gives 14. Outside -32768..32767
  // the function returns 0 before the cast, so the int16 conversion cannot overflow.
  const double number = network::RoundHalfEven(network::TextToNumber(value.toStdString()));
  if (number < -32768.0 || number > 32767.0) return 0;
  const auto code = static_cast<std::int16_t>(number);
  // Key comparison is exact and case-sensitive; any other key, the empty one included, counts 0.
  if (tagName == QLatin1String("iGroup")) return GetObjIgroup(canvas, code);
  if (tagName == QLatin1String("iType")) return GetObjItype(canvas, code);
  if (tagName == QLatin1String("iName")) return GetObjIname(canvas, code);
  return 0;
}

QStringList KindEntries(canvas::Canvas& canvas) {
  QStringList entries;
  // An entry is listed only when ElementExists finds its code, passed as decimal text. The order
  // follows the table, not the numbers: 99 comes first, and 21 comes right after 1.
  for (const auto& [code, entry] : kKindEntries) {
    if (network::ElementExists(canvas, std::to_string(code))) entries << QString::fromUtf8(entry);
  }
  return entries;
}

QStringList pLoadItm2Combo(canvas::Canvas& canvas, int mode) {
  QStringList entries;
  // Only modes 3 and 1 give entries, and the prompt always closes a filled list. Mode 3 on a
  // drawing with none of the kinds therefore still gives the prompt alone.
  if (mode == 3) {
    entries = KindEntries(canvas);
    entries << kPromptEntry;
  } else if (mode == 1) {
    for (const char* entry : kGroupEntries) entries << QString::fromUtf8(entry);
    entries << kPromptEntry;
  }
  return entries;
}

std::optional<QString> EntryValue(const QString& text) {
  const qsizetype colon = text.indexOf(QLatin1Char(':'));
  if (colon < 0) return std::nullopt;
  return text.left(colon).trimmed();
}

std::optional<std::int16_t> EntryCode(const QString& value) {
  // A code typed in the list's box: a number typed the French way is a number too.
  const std::optional<double> number = grid::WholeTypedNumber(value);
  if (!number) return std::nullopt;
  // Rounded after the typed-number check; for example, 40000 passes the parse but fails the range
  // test and gives nullopt.
  const double whole = network::RoundHalfEven(*number);
  if (whole < -32768.0 || whole > 32767.0) return std::nullopt;
  return static_cast<std::int16_t>(whole);
}

std::int32_t ScanObjByTag(core::ProgramContext& ctx, canvasview::CanvasView& view,
                          const QString& tagName, const QString& value, const QString& action) {
  canvas::Canvas& canvas = view.Model();
  // The count is numeric while the loop below matches the value text. n is returned whatever the
  // action is.
  const std::int32_t n = CountCategory(canvas, tagName, value);
  const QString title = QStringLiteral("Données des ") + tagName + QStringLiteral(" = ") + value;
  if (n < 1) {
    NotFoundUnder(ctx.ui().messageWindow(ui::MessageWindowKind::Tag), title);
    return n;
  }
  // With an action other than "SCAN" or "ETIQ", the loop still walks the objects but only counts
  // them.
  const bool scan = action == QLatin1String("SCAN");
  const bool labels = action == QLatin1String("ETIQ");
  ui::MessageWindow* window = nullptr;
  if (scan) {
    window = &ctx.ui().messageWindow(ui::MessageWindowKind::Tag);
    window->Debut(title);
  }
  // Slot 0 holds kNoObject because PlaceLabels starts reading at index 1.
  network::HandleArray handles{canvas::kNoObject};
  std::int32_t k = 0;
  canvas.SetCurrentObject(canvas::kPage);
  for (Handle h = canvas.FindFirstByTag(tagName.toStdString(), value.toStdString()); h > 0;
       h = canvas.FindNextByTag()) {
    ++k;
    if (scan) {
      // Each object's block opens with 30 asterisks and its rank, for example " n° 3". Its tags
      // follow, except iGroup, iName, Ylog and Xlog.
      window->AfficheMessage(QString(30, QLatin1Char('*')) + QStringLiteral(" n° ") +
                             QString::number(k));
      for (int i = 0; i < canvas.TagCount(); ++i) {
        const std::string key = canvas.TagKey(i);
        if (key == "iGroup" || key == "iName" || key == "Ylog" || key == "Xlog") continue;
        window->AfficheMessage(Q(key) + QStringLiteral(" : ") + Q(canvas.TagValue(i)));
      }
    } else if (labels) {
      handles.push_back(h);
    }
  }
  // As in the changer, fIn comes before the total line.
  if (scan) {
    window->fIn(false);
    window->AfficheMessage(QString::number(k) + QStringLiteral(" obj ont été traités"));
  } else if (labels && k > 0) {
    PlaceLabels(ctx, view, handles);
  }
  return n;
}

std::int32_t PlaceLabels(core::ProgramContext& ctx, canvasview::CanvasView& view,
                         const network::HandleArray& handles) {
  canvas::Canvas& canvas = view.Model();
  std::int32_t k = 0;
  {
    // The inner block ends before the status is shown. The edit is committed and destroyed first,
    // then the guard turns redrawing back on.
    RedrawOff quiet(view);
    canvas::Transaction edit(canvas, "Etiquettes");
    for (std::size_t i = 1; i < handles.size(); ++i) {
      const Handle h = handles[i];
      // Handles at or below zero are skipped without counting, so k counts only the labels placed.
      if (h <= 0) continue;
      ++k;
      canvas.SetCurrentObject(h);
      const std::string label = canvas.Tag("libell");
      const double group = network::TextToNumber(canvas.Tag("iGroup"));
      double x = 0.0;
      double y = 0.0;
      double angle = 0.0;
      // Only a connector whose iGroup reads 2 is labelled between its two ends, at the average of
      // the end objects' centres.
      if (group == 2.0 && canvas.Type() == canvas::ObjectType::Connector) {
        const Handle upstream = canvas.ConnectorEnd(0);
        const Handle downstream = canvas.ConnectorEnd(1);
        double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
        view::GetObjectCentre(ctx, canvas, upstream, x0, y0);
        view::GetObjectCentre(ctx, canvas, downstream, x1, y1);
        // For ends at (0,0) and (10,10), the midpoint is (5,5) and atan(1) gives an angle of about
        // -45. When the x values differ by 1e-6 or less, the angle stays 0 and no division by zero
        // occurs.
        x = (x0 + x1) / 2.0;
        y = (y0 + y1) / 2.0;
        // Pi as 3.1416, the constant the labels have always been turned with.
        if (std::abs(x0 - x1) > 0.000001) angle = -std::atan((y0 - y1) / (x0 - x1)) * 180.0 / 3.1416;
      } else {
        // Any other object is labelled at the centre of its bounds, with angle 0.
        const canvas::Rect r = canvas.Bounds();
        x = (static_cast<double>(r.left) + r.right) / 2.0;
        y = (static_cast<double>(r.top) + r.bottom) / 2.0;
      }
      // Rounded half to even to integer canvas units. The text is added in a zero-size rectangle
      // at that point.
      const auto ax = static_cast<std::int32_t>(network::RoundHalfEven(x));
      const auto ay = static_cast<std::int32_t>(network::RoundHalfEven(y));
      canvas.AddText({ax, ay, ax, ay}, label);
      // The current text attributes are read after AddText; only the angle is replaced before they
      // are set back.
      canvas::TextStyle style = canvas.GetAttributes().text;
      style.angle = angle;
      canvas.SetTextStyle(style);
    }
    edit.Commit();
  }
  ctx.ui().showProgress(0);
  ctx.ui().showStatus(QStringLiteral(" ok ") + QString::number(k) +
                      QStringLiteral(" étiquettes ont été placés."));
  return k;
}

std::int32_t AppSymbolChange(core::ProgramContext& ctx, canvasview::CanvasView& view,
                             std::int16_t kindCode) {
  // The metafiles first, then the other pictures a symbol may be; a metafile name that stands
  // nowhere loads the ".svg" of its name.
  const QString file = core::ShowOpenFileDialog(
      ctx, QStringLiteral("Spécifier le metafile du symbole à charger"),
      QStringLiteral("emf|*.emf|wmf|*.wmf|jpg|*.jpg|bmp|*.bmp|svg|*.svg|png|*.png"),
      QStringLiteral("emf"), QStringLiteral("*.emf"));
  // A blank or empty file name returns 0 with nothing changed.
  if (file.trimmed().isEmpty()) return 0;
  std::int32_t n = 0;
  // A CanvasError from SetKindSymbol becomes an exclamation box and a 0 return; the draw mode is
  // then not reset.
  try {
    n = editing::SetKindSymbol(ctx, view, kindCode, file.toStdString());
  } catch (const canvas::CanvasError&) {
    ctx.ui().exclamation(QStringLiteral("Impossible de charger l'image ") + file);
    return 0;
  }
  ctx.ui().showStatus(QString::number(n) + QStringLiteral(" elm ont été changés"));
  view::ResetDrawMode(ctx, view);
  return n;
}

TagsViewerForm::TagsViewerForm(core::ProgramContext& ctx, canvasview::CanvasView& view)
    : ctx_(ctx), view_(view) {}

void TagsViewerForm::Fill(int mode) {
  entries_ = pLoadItm2Combo(view_.Model(), mode);
  // The combo's text starts on the first entry, or is empty when the list is empty.
  text = entries_.isEmpty() ? QString() : entries_.first();
}

void TagsViewerForm::Load() {
  byGroup_ = false;
  // In the "APPSYMBOLE" action both options are disabled, and the kind list is still loaded.
  optionsEnabled_ = ctx_.currentAction != QLatin1String("APPSYMBOLE");
  Fill(3);
}

void TagsViewerForm::ChooseGroups() {
  byGroup_ = true;
  Fill(1);
}

void TagsViewerForm::ChooseKinds() {
  byGroup_ = false;
  Fill(3);
}

bool TagsViewerForm::Go() {
  // The group option searches iGroup, otherwise iName. The symbol path does not use this key.
  const QString key = byGroup_ ? QStringLiteral("iGroup") : QStringLiteral("iName");
  std::optional<QString> value = EntryValue(text);
  // The category typed is said back when it is none: the window stays open on it.
  const auto refuse = [this](const QString& why) {
    ctx_.ui().exclamation(QStringLiteral("Choix de la catégorie d'element à restituer\r") + why,
                          QStringLiteral("Viewer de dataBase"));
    return false;
  };
  // For text "abc", the box adds "\"abc\" : " and then the prompt's words after its ": ".
  if (!value) return refuse(QStringLiteral("\"") + text.trimmed() + QStringLiteral("\" : ") +
                            kPromptEntry.mid(kPromptEntry.indexOf(u':') + 2));
  // A number is a category only when it is a whole one: "12,5" is not kind 12. One that no
  // 16-bit code reaches counts nothing, and the scan says so.
  if (const std::optional<double> number = grid::WholeTypedNumber(*value)) {
    if (*number != std::trunc(*number))
      return refuse(grid::TypedWholeNumberRefusal(*value, -HUGE_VAL, HUGE_VAL));
    // A whole value within ±32768 is rewritten in plain form, so "007" becomes "7". Larger values
    // keep their text.
    if (std::abs(*number) <= 32768.0) value = QString::number(static_cast<int>(*number));
  }
  // The "APPSYMBOLE" action takes precedence over the chosen option.
  if (ctx_.currentAction == QLatin1String("APPSYMBOLE")) {
    // A symbol is changed for a kind named by its number only.
    const std::optional<std::int16_t> code = EntryCode(*value);
    if (!code) return refuse(grid::TypedWholeNumberRefusal(*value, -32768.0, 32767.0));
    // Link kinds are refused with a plain message, and false keeps the dialog open.
    if (network::IsLinkKind(*code)) {  // a line, not a picture
      ctx_.ui().plain(
          QStringLiteral("Le changement de symbole ne s'applique que sur les elm uninodaux."));
      return false;
    }
    AppSymbolChange(ctx_, view_, *code);
  } else {
    // Every other action goes to ScanObjByTag; its count is ignored and true closes the dialog.
    ScanObjByTag(ctx_, view_, key, *value, ctx_.currentAction);
  }
  return true;
}

}  // namespace ombreval::tools
