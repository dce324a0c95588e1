/*
 * Edit procedures on the canvas selection or on one given object: moves, deletions, grouping, line
 * and text styles, symbol sizes and link flow arrows. Most of them wrap their changes in a
 * canvas::Transaction and commit it at the end, so each call gives one undo entry. Procedures that
 * use the zoom call ZoomDivisor before the transaction opens, so a zero zoom throws before
 * anything changes. Symbol rescaling and the arrow switch run under a canvas::Adjustment and also
 * rewrite the copies kept by the undo list, so that undone objects match the symbols around them.
 */
#include "core/editing/SelectionEditing.h"

#include "core/placing/Placing.h"
#include "core/view/CanvasViewProcedures.h"
#include "network/TrappedError.h"
#include "network/number_text.h"

#include <cmath>
#include <exception>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace ombreval::editing {
namespace {

using canvas::Canvas;
using canvas::Handle;
using canvas::ObjectType;

// The error number carried by the division-by-zero failure that ZoomDivisor throws.
constexpr std::int32_t kErrDivisionByZero = 11;
// The largest zoom the symbols follow: beyond it they would shrink to nothing.
constexpr double kMaxSymbolZoom = 58;

// Rounds through network::RoundHalfEven, then narrows to 32 bits.
std::int32_t Round(double v) { return static_cast<std::int32_t>(network::RoundHalfEven(v)); }

// Every zoom-based size divides by this value. A zero zoom throws OmbrevalError instead of
// producing an infinite size.
double ZoomDivisor(const core::ProgramContext& ctx) {
  if (ctx.view.zoomFactor == 0) {
    throw core::OmbrevalError(kErrDivisionByZero, QStringLiteral("Division par zéro"));
  }
  return ctx.view.zoomFactor;
}

// The context's font, size and text colour with the dialog's styles on a text style.
canvas::TextStyle WithFont(const core::ProgramContext& ctx, canvas::TextStyle style, double height,
                           const ui::FontChoice& choice) {
  style.font = ctx.attributes.fontName.toStdString();
  style.height = height;
  style.width = 0;
  style.colour = ctx.attributes.textColour;
  style.bold = choice.bold;
  style.italic = choice.italic;
  style.underline = choice.underline;
  style.strikeout = choice.strikeOut;
  style.frame = canvas::TextFrame::Standard;
  return style;
}

// Linear membership test over a short list of object types.
bool OfType(ObjectType type, std::initializer_list<ObjectType> types) {
  for (ObjectType t : types) {
    if (t == type) return true;
  }
  return false;
}

// Calls `change` on each selected object of one of the types, that object current.
template <typename F>
void ForEachSelected(Canvas& canvas, std::initializer_list<ObjectType> types, F&& change) {
  // The walk takes at most SelectedCount steps and also stops early at kNoObject. Entries with a
  // handle not above 0 are passed over without calling `change`.
  const std::size_t n = canvas.SelectedCount();
  if (n < 1) return;
  Handle h = canvas.FirstSelected();
  for (std::size_t i = 0; i < n && h != canvas::kNoObject; ++i) {
    if (h > 0 && OfType(canvas.Type(), types)) change();
    h = canvas.NextSelected();
  }
}

const std::initializer_list<ObjectType> kLineTypes = {ObjectType::Line, ObjectType::Rectangle,
                                                      ObjectType::Polygon, ObjectType::Polyline};
const std::initializer_list<ObjectType> kTextTypes = {ObjectType::Text};

// The status-bar gauge over a walk of n objects; told only when its value changes.
class Gauge {
 public:
  // Step(i) reports round(i / n · 100): n = 50 and i = 10 give 20. last_ starts at -1, so the
  // first step is always reported. The destructor sets the gauge back to 0, also when a walk ends
  // by an exception.
  Gauge(core::ProgramContext& ctx, double n) : ctx_(ctx), n_(n) {}
  Gauge(const Gauge&) = delete;
  Gauge& operator=(const Gauge&) = delete;
  ~Gauge() { ctx_.ui().showProgress(0); }
  void Step(double i) {
    const int value = n_ > 0 ? Round(i / n_ * 100) : 0;
    if (value == last_) return;
    last_ = value;
    ctx_.ui().showProgress(value);
  }

 private:
  core::ProgramContext& ctx_;
  double n_;
  int last_ = -1;
};

// Element symbols follow the symbol size; drawn shapes and data records keep their geometry.
// An object of that type, carrying the tags of `tagged`.
bool IsElementSymbol(ObjectType type, const canvas::CanvasObject& tagged) {
  // Only rectangles, ellipses, polylines and pictures whose iName reads as a number strictly
  // between 0 and 100, other than 17. An object without iName, or a reach record of kind 100,
  // keeps its size.
  if (!OfType(type, {ObjectType::Rectangle, ObjectType::Ellipse, ObjectType::Polyline,
                     ObjectType::Picture})) {
    return false;
  }
  const std::optional<std::string_view> code = tagged.FindTag("iName");
  if (!code) return false;
  const double k = network::TextToNumber(*code);
  return k > 0 && k < 100 && k != 17;
}

bool IsElementSymbol(const canvas::CanvasObject& object) {
  return IsElementSymbol(object.type, object);
}

// Sets the height of the current text. The width is reset to 0 and the frame to Standard, as
// WithFont does.
void SetTextHeight(Canvas& canvas, double height) {
  canvas::TextStyle style = canvas.GetAttributes().text;
  style.height = height;
  style.width = 0;
  style.frame = canvas::TextFrame::Standard;
  canvas.SetTextStyle(style);
}

}  // namespace

// Moves the whole selection one step in the arrow's direction. With nothing selected nothing
// happens. Any other key still commits an edit that moves by (0, 0).
void MoveSelectionByKey(Canvas& canvas, std::int16_t key, std::int32_t step) {
  if (canvas.SelectedCount() < 1) return;
  std::int32_t dx = 0;
  std::int32_t dy = 0;
  switch (key) {
    case kKeyLeft:
      dx = -step;
      break;
    case kKeyRight:
      dx = step;
      break;
    case kKeyUp:
      dy = -step;
      break;
    case kKeyDown:
      dy = step;
      break;
    default:
      break;
  }
  canvas::Transaction edit(canvas, "Déplacement");
  canvas.SetCurrentObject(canvas::kSelection);
  canvas.MoveBy(dx, dy);
  edit.Commit();
}

// Centres the object on (x, y). Bounds 0,0,100,50 have centre (50, 25), so a target (200, 100)
// moves it by (150, 75). Handles below 10 are ignored, and a failure is reported instead of
// thrown.
void MDmoveLogic(core::ProgramContext& ctx, Canvas& canvas, Handle handle, std::int32_t x,
                 std::int32_t y) {
  if (handle < 10) return;
  try {
    canvas::Transaction edit(canvas, "Déplacement");
    canvas.SetCurrentObject(handle);
    const canvas::Rect r = canvas.Bounds();
    const std::int32_t cx = Round((static_cast<double>(r.left) + r.right) / 2);
    const std::int32_t cy = Round((static_cast<double>(r.top) + r.bottom) / 2);
    canvas.MoveBy(x - cx, y - cy);
    edit.Commit();
  } catch (const std::exception& failure) {
    network::ReportTrappedError(ctx, failure, "MDmoveLogic");
  }
}

// Deletes only the selected texts and returns how many there were. After a deletion the walk
// restarts from FirstSelected, since the selection has changed. It ends once the handle falls
// below kFirstRealHandle.
std::int32_t DeleteSelectedTexts(core::ProgramContext& ctx, canvasview::CanvasView& view) {
  Canvas& canvas = view.Model();
  if (canvas.SelectedCount() < 1) {
    ctx.ui().information(QStringLiteral("Les textes à supprimer doivent être sélectionnés !\r\n"
                                        "recommencez svp..."),
                         QStringLiteral("Suppression de texte"));
    return 0;
  }
  canvas::Transaction edit(canvas, "Suppression de texte");
  std::int32_t count = 0;
  canvas.SetCurrentObject(canvas::kSelection);
  Handle h = canvas.FirstSelected();
  while (h >= canvas::kFirstRealHandle) {
    if (canvas.Type() == ObjectType::Text) {
      ++count;
      canvas.DeleteObject(h);
      h = canvas.FirstSelected();
    } else {
      h = canvas.NextSelected();
    }
  }
  view::RefreshCanvas(view);
  edit.Commit();
  return count;
}

// The resource name is taken from the context's bundle only when the DLL has none yet and the
// bundle is not empty. The cursor is loaded before the view is switched to selection with that
// custom pointer.
void BeginDeleteSelection(core::ProgramContext& ctx, canvasview::CanvasView& view,
                          resources::CResDll& resourceDll, std::int16_t cursorId) {
  if (resourceDll.DllName().isEmpty() && !ctx.resourceBundle.isEmpty()) {
    resourceDll.SetDllName(ctx.resourceBundle);
  }
  const canvas::PicturePtr icon = resourceDll.LoadDllCursor(cursorId);
  view.Model().SetTool(canvasview::kToolSelect);
  view.Update([&](canvasview::ViewSettings& s) {
    s.selectionOptions = 7;
    s.mouseIcon = icon;
    s.mousePointer = canvasview::kPointerCustom;
  });
  ctx.ui().showStatus(QStringLiteral("Sélectionnez un ou plusieurs éléments à supprimer, puis "
                                     "valider avec la touche <Suppr>"));
}

// Only lines, rectangles, polygons and polylines in the selection get the colour; other selected
// objects are left as they are.
void SetSelLineColour(Canvas& canvas, canvas::Colour colour) {
  canvas::Transaction edit(canvas, "Couleur de trait");
  ForEachSelected(canvas, kLineTypes, [&] { canvas.SetLineColour(colour); });
  edit.Commit();
}

void SetSelLineWidth(Canvas& canvas, double width) {
  canvas::Transaction edit(canvas, "Epaisseur de trait");
  ForEachSelected(canvas, kLineTypes, [&] { canvas.SetLineWidth(width); });
  edit.Commit();
}

void SetSelTextColour(Canvas& canvas, canvas::Colour colour) {
  canvas::Transaction edit(canvas, "Couleur de texte");
  ForEachSelected(canvas, kTextTypes, [&] {
    canvas::TextStyle style = canvas.GetAttributes().text;
    style.colour = colour;
    canvas.SetTextStyle(style);
  });
  edit.Commit();
}

// The height is −20 · points / zoom: 10 points at zoom 2 give −100. It is computed once, before
// the edit, and given to every selected text.
void SetSelTextSize(core::ProgramContext& ctx, Canvas& canvas, double points) {
  const double height = -20 * points / ZoomDivisor(ctx);
  canvas::Transaction edit(canvas, "Taille de texte");
  ForEachSelected(canvas, kTextTypes, [&] { SetTextHeight(canvas, height); });
  edit.Commit();
}

void SetSelTextAngle(Canvas& canvas, double degrees) {
  canvas::Transaction edit(canvas, "Orientation de texte");
  ForEachSelected(canvas, kTextTypes, [&] {
    canvas::TextStyle style = canvas.GetAttributes().text;
    style.angle = degrees;
    canvas.SetTextStyle(style);
  });
  edit.Commit();
}

// Grouping needs at least two selected objects and ungrouping at least one. Otherwise a plain
// message is shown and no edit is opened.
void GroupSelected(core::ProgramContext& ctx, Canvas& canvas) {
  if (canvas.SelectedCount() < 2) {
    ctx.ui().plain(QStringLiteral("Au moins 2 elm doient être sélectionnés pour se regrouper en un"));
    return;
  }
  canvas::Transaction edit(canvas, "Assemblage");
  canvas.GroupSelection();
  edit.Commit();
}

void UngroupSelected(core::ProgramContext& ctx, Canvas& canvas) {
  if (canvas.SelectedCount() == 0) {
    ctx.ui().plain(
        QStringLiteral("Un elm doit être sélectionné pour être décomposé en plusieurs elm"));
    return;
  }
  canvas.SetCurrentObject(canvas::kSelection);
  canvas::Transaction edit(canvas, "Désassemblage");
  canvas.Ungroup();
  edit.Commit();
}

// Uses the context's font size, not a size from `choice`, and overwrites font, colour and styles
// on each selected text.
void ApplyFontToSelTexts(core::ProgramContext& ctx, Canvas& canvas,
                         const ui::FontChoice& choice) {
  const double height = -20 * ctx.attributes.fontSize / ZoomDivisor(ctx);
  canvas::Transaction edit(canvas, "Police de texte");
  ForEachSelected(canvas, kTextTypes, [&] {
    canvas.SetTextStyle(WithFont(ctx, canvas.GetAttributes().text, height, choice));
  });
  edit.Commit();
}

// Changes the template's text style directly, outside any transaction.
void ApplyFontToTemplate(core::ProgramContext& ctx, Canvas& canvas, const ui::FontChoice& choice) {
  const double height = -20 * ctx.attributes.fontSize / ZoomDivisor(ctx);
  canvas.SetCurrentObject(canvas::kTemplate);
  canvas.SetTextStyle(WithFont(ctx, canvas.GetAttributes().text, height, choice));
}

// Empties the tags prefix1 … prefix`count`: prefix "IdColl" with count 3 clears IdColl1, IdColl2
// and IdColl3. A count below 1 still commits an empty edit. Handles up to 10 are ignored.
void ClearNumberedTags(Canvas& canvas, Handle handle, std::int16_t count,
                       std::string_view prefix) {
  if (handle <= 10) return;
  canvas::Transaction edit(canvas, "Etiquettes");
  canvas.SetCurrentObject(handle);
  for (std::int32_t i = 1; i <= count; ++i) {
    canvas.SetTag(std::string(prefix) + network::IntegerToText(i), "");
  }
  edit.Commit();
}

namespace {

// A symbol of half-size s (f·s for a catchment) centred where it stands.
canvas::Rect SymbolBounds(const canvas::Rect& r, double s, const canvas::CanvasObject& tagged) {
  // Keeps the centre and sets the half-size to s, or 1.5·s for kind "1". Bounds 0,0,100,100 with s
  // = 20 and kind "1" give 20,20,80,80.
  const double cx = Round((static_cast<double>(r.left) + r.right) / 2);
  const double cy = (static_cast<double>(r.top) + r.bottom) / 2;
  const std::optional<std::string_view> code = tagged.FindTag("iName");
  const double f = code.has_value() && *code == "1" ? 1.5 : 1.0;
  return {Round(cx - f * s), Round(cy - f * s), Round(cx + f * s), Round(cy + f * s)};
}

// Maps a coordinate of [from0, from1] onto [to0, to1], as the canvas moves an object's points.
std::int32_t Remap(std::int32_t v, std::int32_t from0, std::int32_t from1, std::int32_t to0,
                   std::int32_t to1) {
  // A flat span cannot be scaled, so the value is shifted by to0 − from0. Otherwise it keeps its
  // proportion: 50 on 0..100 onto 20..80 gives 50.
  const double span = static_cast<double>(from1) - from0;
  if (span == 0.0) return static_cast<std::int32_t>(static_cast<std::int64_t>(v) - from0 + to0);
  const double t = (static_cast<double>(v) - from0) / span;
  return static_cast<std::int32_t>(std::llround(to0 + t * (static_cast<double>(to1) - to0)));
}

}  // namespace

// Toggles symbolScaleFlag and resizes every element symbol and every connector line width for the
// new scale. It does nothing when the drawing has fewer than two objects. The divisor z is zoom ·
// 0.2 when the flag ends up off and zoom when on, capped at 58: at zoom 4 with the flag turning
// off, z = 0.8 and the half-size is curSymbolSize / 0.8.
void RescaleNetworkSymbols(core::ProgramContext& ctx, canvasview::CanvasView& view, bool arrows) {
  Canvas& canvas = view.Model();
  const double n = static_cast<double>(canvas.ObjectCount());
  if (n < 2) return;
  ZoomDivisor(ctx);  // before anything changes
  double z = ctx.view.zoomFactor * 0.2;
  // The symbols follow the view: no edit of the user's, nothing for Ctrl+Z to take back, and
  // the file keeps their own sizes.
  canvas::Adjustment adjustment(canvas, canvas::Adjustment::FitToZoom{});
  // The switch goes back when the rescale fails.
  struct FlagGuard {
    // Flips the flag back in its destructor unless `done` was set, which happens only after every
    // step, arrows included, has succeeded.
    bool& flag;
    bool done = false;
    ~FlagGuard() {
      if (!done) flag = !flag;
    }
  } guard{ctx.view.symbolScaleFlag};
  ctx.view.symbolScaleFlag = !ctx.view.symbolScaleFlag;
  if (ctx.view.symbolScaleFlag) z = ctx.view.zoomFactor;
  if (z > kMaxSymbolZoom) z = kMaxSymbolZoom;
  const double s = ctx.view.curSymbolSize / z;
  // Negative like the other widths set here; only connectors whose width is currently positive
  // receive it.
  const double linkWidth = -(ctx.view.curLinkThick / z);
  {
    Gauge gauge(ctx, n);
    double i = 0;
    for (Handle h = canvas.FirstObject(); h != canvas::kNoObject; h = canvas.NextObject()) {
      ++i;
      gauge.Step(i);
      const canvas::CanvasObject* found = canvas.Find(h);
      if (found == nullptr) continue;
      const canvas::CanvasObject& object = *found;
      if (object.IsConnector()) {
        if (object.attributes.lineWidth > 0) canvas.SetLineWidth(linkWidth);
      } else if (IsElementSymbol(object)) {
        canvas.SetBounds(SymbolBounds(object.bounds, s, object));
      }
    }
  }
  // What an undo puts back takes the same size, so that it matches the symbols around it.
  canvas.AdjustSavedObjects([&](canvas::CanvasObject& saved, const canvas::CanvasObject& tagged) {
    // The same rule as the walk above: connectors with a positive width get the new width, and
    // element symbols get the new bounds with each point remapped into them.
    if (saved.IsConnector()) {
      if (saved.attributes.lineWidth > 0) saved.attributes.lineWidth = linkWidth;
      return;
    }
    if (!IsElementSymbol(saved.type, tagged)) return;
    const canvas::Rect old = saved.bounds;
    const canvas::Rect now = SymbolBounds(old, s, tagged);
    for (canvas::Point& p : saved.points) {
      p.x = Remap(p.x, old.left, old.right, now.left, now.right);
      p.y = Remap(p.y, old.top, old.bottom, now.top, now.bottom);
    }
    saved.bounds = now;
  });
  // The arrows are redrawn at the new symbol size, which depends on the flag just toggled.
  if (arrows) ShowLinkArrows(ctx, view);
  guard.done = true;
}

// After the rescale, the view's mouse pointer is set back to the one kept in the context.
void RefreshSymbols(core::ProgramContext& ctx, canvasview::CanvasView& view, bool arrows) {
  RescaleNetworkSymbols(ctx, view, arrows);
  const int pointer = ctx.view.canvasPointer;
  view.Update([&](canvasview::ViewSettings& s) { s.mousePointer = pointer; });
}

// Resizes the current object about its centre to size·kx by size·ky, divided by the zoom, doubled
// for kind "1", and square for a text. Size 10, factors 1, zoom 2 and centre (100, 100) give
// 95,95,105,105.
void ResizeCurrentSymbol(core::ProgramContext& ctx, Canvas& canvas, double size, double kx,
                         double ky) {
  const double zoom = ZoomDivisor(ctx);
  canvas::Transaction edit(canvas, "Taille du symbole");
  const canvas::Rect r = canvas.Bounds();
  const double cx = Round((static_cast<double>(r.left) + r.right) / 2);
  const double cy = Round((static_cast<double>(r.top) + r.bottom) / 2);
  double w = Round(size * kx);
  double h = Round(size * ky);
  if (canvas.Type() == ObjectType::Text) w = h = size;
  const double f = canvas.Tag("iName") == "1" ? 2.0 : 1.0;
  canvas.SetBounds({Round(cx - f * w / zoom), Round(cy - f * h / zoom), Round(cx + f * w / zoom),
                    Round(cy + f * h / zoom)});
  edit.Commit();
}

void ScaleObject(Canvas& canvas, Handle handle, double fx, double fy) {
  if (handle <= 10) return;
  canvas::Transaction edit(canvas, "Taille de l'objet");
  canvas.SetCurrentObject(handle);
  const canvas::Rect r = canvas.Bounds();
  const double cx = Round((static_cast<double>(r.left) + r.right) / 2);
  const double cy = Round((static_cast<double>(r.top) + r.bottom) / 2);
  const double w = Round((static_cast<double>(r.right) - r.left) * fx);
  const double h = Round((static_cast<double>(r.bottom) - r.top) * fy);
  canvas.SetBounds({Round(cx - w / 2), Round(cy - h / 2), Round(cx + w / 2), Round(cy + h / 2)});
  edit.Commit();
}

namespace {

// The arrowheads' size (drawing units) from the symbols'.
double ArrowSize(core::ProgramContext& ctx, canvasview::CanvasView& view) {
  // Twice as large when symbolScaleFlag is on: 5 rather than 2.5 times the symbol size.
  return placing::GetSymbolSize(ctx, view) * (ctx.view.symbolScaleFlag ? 5 : 2.5);
}

// The flow arrow of one link, through `get` and `set` of its line ends and `fill` of its fill
// colour: shown, no mark at the start and an arrowhead of size `s` in the line's colour at the
// end; hidden, no mark at either end. The links of the drawing and the copies that the undo list
// keeps of them get it alike.
template <class Get, class Set, class Fill>
void SetFlowArrow(bool show, canvas::Colour colour, double s, Get get, Set set, Fill fill) {
  const auto unmarked = [&](int slot) {
    canvas::LineEnd end = get(slot);
    end.style = 0;
    set(slot, end);
  };
  if (!show) {
    for (int slot : {2, 4}) unmarked(slot);
    return;
  }
  unmarked(0);
  canvas::LineEnd arrow = get(4);
  arrow.style = 5;
  arrow.colour = colour;
  arrow.length = -s;
  arrow.width = -s;
  set(4, arrow);
  fill(colour);
}

// Every link of the drawing with its flow arrow shown or hidden: one undo entry.
void SetLinkArrows(core::ProgramContext& ctx, Canvas& canvas, bool show, double s) {
  // Links are the objects tagged iGroup "2"; the gauge counts them, not the whole drawing.
  const std::vector<Handle> links = canvas.FindAllByTag("iGroup", "2");
  canvas::Transaction edit(canvas, "Flèches des liaisons");
  {
    Gauge gauge(ctx, static_cast<double>(links.size()));
    double i = 0;
    for (Handle h : links) {
      ++i;
      gauge.Step(i);
      canvas.SetCurrentObject(h);
      SetFlowArrow(
          show, canvas.GetAttributes().lineColour, s,
          [&](int slot) { return canvas.GetLineEnd(slot); },
          [&](int slot, const canvas::LineEnd& end) { canvas.SetLineEnd(slot, end); },
          [&](canvas::Colour colour) { canvas.SetFillColour(colour); });
    }
  }
  edit.Commit();
}

}  // namespace

void ShowLinkArrows(core::ProgramContext& ctx, canvasview::CanvasView& view) {
  SetLinkArrows(ctx, view.Model(), true, ArrowSize(ctx, view));
}

void HideLinkArrows(core::ProgramContext& ctx, Canvas& canvas) {
  SetLinkArrows(ctx, canvas, false, 0.0);
}

// Sets the arrows on the drawing and on the undo copies under one Adjustment. Then, once that
// scope has ended, the change is counted.
void SwitchLinkArrows(core::ProgramContext& ctx, canvasview::CanvasView& view, bool show) {
  Canvas& canvas = view.Model();
  const double s = ArrowSize(ctx, view);
  {
    canvas::Adjustment adjustment(canvas);
    SetLinkArrows(ctx, canvas, show, s);
    // The links that the undo list keeps get the same arrows, as the walk above gives them.
    canvas.AdjustSavedObjects([&](canvas::CanvasObject& saved, const canvas::CanvasObject& tagged) {
      const std::optional<std::string_view> group = tagged.FindTag("iGroup");
      if (!saved.IsConnector() || !group || *group != "2") return;
      SetFlowArrow(
          show, saved.attributes.lineColour, s,
          [&](int slot) { return saved.lineEnds[static_cast<std::size_t>(slot)]; },
          [&](int slot, const canvas::LineEnd& end) {
            saved.lineEnds.Set(static_cast<std::size_t>(slot), end);
          },
          [&](canvas::Colour colour) { saved.attributes.fillColour = colour; });
    });
  }
  canvas.CountAdjustmentAsChange();
}

// Objects whose tag1 equals value1 and whose tag2, trimmed and upper-cased, equals value2 treated
// the same way. A missing tag2 reads as empty, so a blank value2 matches it. Entry 0 is kNoObject
// and the return is the number of matches.
std::int32_t CollectHandlesByTwoTags(Canvas& canvas, std::string_view value1,
                                     std::string_view tag1, std::string_view tag2,
                                     std::string_view value2, HandleArray& handles) {
  handles.assign(1, canvas::kNoObject);
  const std::string wanted = network::UpperCase(network::TrimBlanks(value2));
  for (Handle h : canvas.FindAllByTag(tag1, value1)) {
    const canvas::CanvasObject* object = canvas.Find(h);
    const std::optional<std::string_view> value =
        object == nullptr ? std::nullopt : object->FindTag(tag2);
    const std::string text(value.value_or(std::string_view()));
    if (network::UpperCase(network::TrimBlanks(text)) == wanted) handles.push_back(h);
  }
  return static_cast<std::int32_t>(handles.size() - 1);
}

// True on the first selected object whose iName reads as kindCode; false for an empty selection.
// The walk stops early at kNoObject.
bool SelectionHasKind(Canvas& canvas, std::int16_t kindCode) {
  const std::size_t n = canvas.SelectedCount();
  if (n < 1) return false;
  Handle h = canvas.FirstSelected();
  for (std::size_t i = 0; i < n && h != canvas::kNoObject; ++i) {
    if (h > 0 && network::TextToNumber(canvas.Tag("iName")) == kindCode) return true;
    h = canvas.NextSelected();
  }
  return false;
}

}  // namespace ombreval::editing
