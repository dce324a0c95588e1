/*
 * Turns toolbar clicks, pointer gestures and keys on the network canvas into edits of the drawing.
 * barMain_ToolClick first ends whatever was in progress, then records a tool name in
 * ctx_.currentAction. MouseDown, MouseUp, KeyDown and PointerOverObject branch on that string.
 * MouseDown also sets ctx_.currentElement and cancelMouseUp_, and MouseUp reads both later.
 * Changes to the drawing run inside RunGesture, which makes one labelled canvas transaction that
 * Ctrl+Z reports by name. Services of other windows go through the EditorHooks, and Call shows a
 * "not available" notice when a hook is empty.
 */
#include "mainwindow/DrawingEditor.h"

#include "canvasview/CanvasView.h"
#include "core/drawing/DrawingFiles.h"
#include "core/editing/ElementEditing.h"
#include "core/editing/LinkEditing.h"
#include "core/editing/NetworkEditing.h"
#include "core/editing/Reaches.h"
#include "core/editing/SelectionEditing.h"
#include "core/files/ErrorReport.h"
#include "core/placing/Placing.h"
#include "core/settings/GeneralProcedures.h"
#include "core/text/StringConversions.h"
#include "core/text/TextLine.h"
#include "core/view/CanvasViewProcedures.h"
#include "network/CoordinateTransform.h"
#include "network/ElementFactory.h"
#include "network/TagQueries.h"
#include "network/kinds.h"
#include "network/Topology.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace ombreval::mainwindow {
namespace {

// Cursor resource ids that SetCursor loads from the resource library, one for each display tool
// that changes the pointer.
constexpr int kCursorMove = 200;
constexpr int kCursorDelete = 201;
constexpr int kCursorBreak = 202;
constexpr int kCursorEdit = 203;
constexpr int kCursorMerge = 204;

// Used for both the line and the fill colour of the collector under the split tool's pointer.
constexpr canvas::Colour kYellow = 0xFFFF;

// Band names are compared with the trimmed, upper-cased names given by the toolbar, so these must
// be upper case.
const QString kDisplayBand = QStringLiteral("DISPLAYMANAGERBAND");
const QString kCreateBand = QStringLiteral("RESO_CREATE");
// What the box of a failed gesture says after the cause: what the user did.
const QString kToolRefused = QStringLiteral("L'outil choisi n'est pas pris");
// Passed to ReportFailure by MouseUp, as kKeyRefused is by KeyDown and kToolRefused by
// barMain_ToolClick.
const QString kClickRefused = QStringLiteral("Le clic sur le dessin n'est pas suivi d'effet");
const QString kKeyRefused = QStringLiteral("La touche frappée sur le dessin n'est pas suivie d'effet");

// Mouse positions and hit tests both round through RoundHalfEven, so a drawing coordinate exactly
// halfway lands on the same integer in both places.
std::int32_t Round32(double v) { return static_cast<std::int32_t>(network::RoundHalfEven(v)); }

using core::IsOneOf;
using core::Q;

// Centre of an object's rectangle, halves kept.
void Centre(canvas::Canvas& canvas, canvas::Handle h, double& x, double& y) {
  // An unknown handle leaves x and y untouched, so the caller's starting values stand in for the
  // missing centre.
  const canvas::CanvasObject* o = canvas.Find(h);
  if (!o) return;
  // The edges are widened to double before adding, which avoids int32 overflow and keeps the half:
  // left 10 and right 21 give 15.5.
  x = (static_cast<double>(o->bounds.left) + o->bounds.right) / 2.0;
  y = (static_cast<double>(o->bounds.top) + o->bounds.bottom) / 2.0;
}

}  // namespace

// The toolbar's callbacks and the hooks capture this, so the editor must outlive bar_. Only the
// hooks with an editing or drawing procedure are filled here; the others stay empty until the
// window sets them through Hooks().
DrawingEditor::DrawingEditor(NetworkDocument& document, toolbar::ToolbarModel& bar,
                             resources::CResDll& resourceDll)
    : document_(document),
      ctx_(document.Context()),
      view_(document.View()),
      bar_(bar),
      resourceDll_(resourceDll) {
  bar_.toolClick = [this](const QString& band, const QString& tool) {
    barMain_ToolClick(band, tool);
  };
  bar_.bandOpen = [this](const QString& band) { barMain_BandOpen(band); };
  hooks_.deleteSelection = [this] { editing::DelSelectedObjs(ctx_, view_); };
  hooks_.copyElements = [this] { drawing::CopyElements(ctx_, Canvas()); };
  hooks_.pasteElements = [this] { drawing::PasteElements(ctx_, Canvas()); };
  hooks_.localiseElement = [this](const std::string& key) {
    editing::LocaliseElement(ctx_, view_, key);
  };
  hooks_.autoCreateBv = [this](const std::string& kindKey, canvas::Handle element) {
    editing::AutoCreateBvOfExutoire(ctx_, view_, resourceDll_, kindKey, element);
  };
}

// --- Helpers ----------------------------------------------------------------------------------

int DrawingEditor::KindOf(canvas::Handle h) {
  // The kind code is the numeric text of the object's iName tag, truncated to int.
  return static_cast<int>(network::TextToNumber(Canvas().TagOf(h, "iName")));
}

void DrawingEditor::NotAvailable(const QString& service) {
  ctx_.ui().information(QStringLiteral("Fonction non disponible : ") + service);
}

// Every empty hook gives the user the same notice, so an unbuilt service never fails silently,
// except where a caller checks the hook itself.
void DrawingEditor::Call(const std::function<void()>& hook, const QString& service) {
  if (hook) {
    hook();
  } else {
    NotAvailable(service);
  }
}

void DrawingEditor::SetCursor(int cursorId) {
  // The library is named lazily, the first time a cursor is needed, and only while it has no name
  // yet.
  if (resourceDll_.DllName().isEmpty() && !ctx_.resourceBundle.isEmpty())
    resourceDll_.SetDllName(ctx_.resourceBundle);
  // A missing bundle leaves the tool without its cursor; the dispatch goes on.
  const canvas::PicturePtr icon = resourceDll_.LoadDllCursor(cursorId);
  // The icon and the custom pointer mode are set in one settings update, so the view never shows
  // the custom mode without its icon.
  view_.Update([&](canvasview::ViewSettings& s) {
    s.mouseIcon = icon;
    s.mousePointer = canvasview::kPointerCustom;
  });
}

// Picks with a tolerance of 4 screen pixels turned into drawing units, never below 1. At 2 pixels
// per unit the tolerance is 2 units; at 10 pixels per unit 0.4 rounds to 0 and is raised to 1. The
// 1e-9 floor keeps a zero scale from dividing by zero.
canvas::Handle DrawingEditor::HitObject(double x, double y) const {
  canvas::Canvas& canvas = view_.Model();
  const canvas::Point p{Round32(x), Round32(y)};
  const std::int32_t tolerance =
      std::max<std::int32_t>(1, Round32(4.0 / std::max(view_.PixelsPerUnitX(), 1e-9)));
  return canvas.PickAt(p, tolerance);
}

// The label is what Ctrl+Z later reports. Commit is reached only when body returns, and an
// exception from body goes on to the caller's catch without it.
void DrawingEditor::RunGesture(const char* label, const std::function<void()>& body) {
  canvas::Transaction edit(Canvas(), label);
  body();
  edit.Commit();
}

// --- Toolbar ----------------------------------------------------------------------------------

void DrawingEditor::barMain_ToolClick(const QString& bandName, const QString& toolName) {
  // Whatever was in progress ends first.
  EndHighlight();
  framed_.reset();
  Status(QString());
  pHideInfoBulle(1, QString());
  text1_.text.clear();
  ctx_.currentAction.clear();
  // Pick mode is turned off for every tool; MDBREAK below turns it on again.
  if (view_.Settings().pickMode) view::SetPickMode(view_, false);
  view::SetEditMode(ctx_, view_);
  // The previous creation kind is dropped so a display tool cannot create with it; SetCreationKind
  // fills it again for creation tools.
  ctx_.currentKindKey.clear();
  ctx_.currentKindCode = 0;
  // Comparisons ignore spaces and case: " mdmove" matches MDMOVE.
  const QString band = bandName.trimmed().toUpper();
  const QString tool = toolName.trimmed().toUpper();
  try {
    if (band == kCreateBand) {
      // X_CALAGE returns with its own name as the current action. Every other tool of this band
      // has it replaced by "CREATE OBJ" before SetCreationKind.
      ctx_.currentAction = tool;
      if (tool == QStringLiteral("X_CALAGE")) {
        Call(hooks_.calibrationWindow, QStringLiteral("Calage du réseau"));
        return;
      }
      ctx_.currentAction = QStringLiteral("CREATE OBJ");
      placing::SetCreationKind(ctx_, view_, resourceDll_, tool.toStdString());
      // A tool without a presentation keeps its kind key but has its kind code set back to 0;
      // X_RAYON is the exception.
      if (!placing::FindPresentation(tool.toStdString()) && tool != QStringLiteral("X_RAYON"))
        ctx_.currentKindCode = 0;
      // The canvas's own selection gestures stay out of the way of the creation tools.
      Canvas().SetTool(tool == QStringLiteral("X_RAYON") ? canvasview::kToolEllipse
                                                          : canvasview::kToolNone);
      return;
    }
    // These two bands go straight to creation, without the calibration window or the ellipse tool.
    if (band == QStringLiteral("RESO_CREATE_BV_C") || band == QStringLiteral("RESO_CREATE_BV_S")) {
      ctx_.currentAction = QStringLiteral("CREATE OBJ");
      placing::SetCreationKind(ctx_, view_, resourceDll_, tool.toStdString());
      Canvas().SetTool(canvasview::kToolNone);
      return;
    }
    // Any other band leaves the current action empty, so mouse gestures fall through to the
    // default branch of MouseUp.
    if (band != kDisplayBand) return;
    ctx_.currentAction = tool;
    if (tool == QStringLiteral("MDDELETE")) {
      view_.Update([](canvasview::ViewSettings& s) { s.selectionOptions = 1 | 2 | 4; });
      SetCursor(kCursorDelete);
      Status(QStringLiteral("Sélectionnez un ou plusieurs éléments à supprimer, puis valider avec "
                            "la touche <Suppr>"));
    } else if (tool == QStringLiteral("MDMOVE")) {
      view_.Update([](canvasview::ViewSettings& s) { s.selectionOptions = 1 | 2 | 4 | 8; });
      SetCursor(kCursorMove);
      Status(QStringLiteral("Sélectionnez un ou plusieurs éléments. Faites déplacer la sélection "
                            "en tirant sur un noeud. La fusion à un noeud cible est possible."));
    } else if (tool == QStringLiteral("MDFUSION")) {
      SetCursor(kCursorMerge);
      Status(QStringLiteral("Placer un noeud sur un collecteur"));
    } else if (tool == QStringLiteral("MDBREAK")) {
      // Only MDBREAK turns pick mode on, and PointerOverObject acts only while the action is
      // MDBREAK.
      view::SetPickMode(view_, true);
      SetCursor(kCursorBreak);
      Status(QStringLiteral("Placer un noeud sur un collecteur"));
    } else if (tool == QStringLiteral("MDEDIT1")) {
      view::SetEditMode(ctx_, view_);
      SetCursor(kCursorEdit);
      Status(QStringLiteral("Sélectionnez un élément à éditer"));
      // Only an element of the network: the scenario and rain windows leave the program on a
      // data record (the active scenario's marker carries the scenario's own identifier), which
      // no click of this tool could have chosen.
      if (ctx_.currentElement > 0 && Canvas().Exists(ctx_.currentElement) &&
          KindOf(ctx_.currentElement) < network::kind::kBIEF && Canvas().SelectedCount() <= 1)
        editing::EditSelectedElement(ctx_, Canvas(), ctx_.currentElement);
    } else if (tool == QStringLiteral("MDEDITALL")) {
      // On an empty canvas MDEDITALL stays the current action but opens nothing.
      if (Canvas().ObjectCount() >= 1) {
        view::SetEditMode(ctx_, view_);
        Call(hooks_.allElementsEditor, QStringLiteral("Editeur général"));
        view_.Update([](canvasview::ViewSettings& s) {
          s.mousePointer = canvasview::kPointerDefault;
        });
      }
    } else if (tool == QStringLiteral("MDSAVE")) {
      QString name = ctx_.networkFile;
      document_.pSaveCurrMdFile(name);
    } else if (tool == QStringLiteral("ZOOMT") || tool == QStringLiteral("ZOOMF") ||
               tool == QStringLiteral("ZOOM11") || tool == QStringLiteral("MDREFRESH")) {
      // The zoom tools reuse the F2 to F5 key handlers (ZOOMT is keys::kF1 + 1 = 113, the F2
      // case). KeyDown then sets currentAction to the tool's name again.
      int key = tool == QStringLiteral("ZOOMT")    ? keys::kF1 + 1
                : tool == QStringLiteral("ZOOMF")  ? keys::kF1 + 2
                : tool == QStringLiteral("ZOOM11") ? keys::kF1 + 3
                                                   : keys::kF1 + 4;
      // KeyDown takes its key and shift by reference, so it needs local variables.
      int shift = 0;
      KeyDown(key, shift);
    } else if (tool == QStringLiteral("MDASCENS")) {
      view::ToggleScrollBars(view_);
    } else if (tool == QStringLiteral("MDGRID")) {
      view::ToggleGrid(ctx_, view_);
      Status(Canvas().Page().grid ? QStringLiteral("Grillage activé")
                                  : QStringLiteral("Grillage déactivé"));
    } else if (tool == QStringLiteral("MDCOBACK")) {
      ChooseBackColour();
    } else if (tool == QStringLiteral("MDSHOWLNKARROW")) {
      // The flag is flipped first, and the new value is passed to the arrow switch.
      ctx_.view.showArrowsFlag = !ctx_.view.showArrowsFlag;
      editing::SwitchLinkArrows(ctx_, view_, ctx_.view.showArrowsFlag);
    } else if (tool == QStringLiteral("MYMDBUBLE")) {
      view::SetEditMode(ctx_, view_);
      text1_.visible = true;
      // The box is only shown here; InfoBubble and InfoBubbleAt fill it as the pointer moves.
      if (tooltipChanged) tooltipChanged();
    }
    // Recorded only after a display-band tool; the creation bands return before this line.
    ctx_.view.canvasPointer = static_cast<std::int16_t>(view_.Settings().mousePointer);
  } catch (const core::OmbrevalError& failure) {
    // Failures are reported, not thrown to the toolbar. Other exceptions are wrapped in an
    // OmbrevalError with code 5 and reported the same way.
    core::ReportFailure(ctx_, failure, kToolRefused);
  } catch (const std::exception& failure) {
    core::ReportFailure(ctx_, core::OmbrevalError(5, QString::fromUtf8(failure.what())),
                        kToolRefused);
  }
}

void DrawingEditor::ChooseBackColour() {
  // The chooser gives 0 both for black and for no choice; the page tells them apart: a choice
  // has been applied to it.
  const canvas::Colour before = Canvas().Page().backColour;
  const std::uint32_t chosen = view::ChooseBackColour(ctx_, view_);
  const canvas::Colour after = Canvas().Page().backColour;
  // Black chosen over a white page gives 0 but a changed page, so it is saved. A cancelled choice
  // leaves the page as it was, so nothing is written.
  if (chosen == 0 && after == before) return;
  ctx_.view.backgroundColour = after;
  // The choice is kept in ctx_ and in the settings file for later sessions.
  core::IniWrite(QStringLiteral("Autres"), QStringLiteral("CoBack Ecran"),
                 QString::number(after), ctx_.settingsFile);
}

void DrawingEditor::barMain_BandOpen(const QString& bandName) {
  // Only the creation band reacts to being opened.
  if (bandName.trimmed().toUpper() != kCreateBand) return;
  // canvas::kPage is made current before the band's tools are enabled.
  Canvas().SetCurrentObject(canvas::kPage);
  toolbar::Band* band = bar_.FindBand(kCreateBand);
  if (!band) return;
  // Tools 0 to 2 are always enabled. Tools from index 3 on follow whether an element "99" exists,
  // so a band with three tools or fewer has none of them turned off.
  bar_.SetToolEnabled(band->name, 1, true);
  bar_.SetToolEnabled(band->name, 2, true);
  const bool nodes = network::ElementExists(Canvas(), "99");
  for (int i = 3; i < static_cast<int>(band->tools.size()); ++i)
    bar_.SetToolEnabled(band->name, i, nodes);
  bar_.SetToolEnabled(band->name, 0, true);
}

void DrawingEditor::pActBar_MakeVisible(const QString& bandName, bool visible) {
  toolbar::Band* band = bar_.FindBand(bandName);
  // An unknown band name is ignored; otherwise every tool of the band gets the same visibility.
  if (!band) return;
  for (int i = 0; i < static_cast<int>(band->tools.size()); ++i)
    bar_.SetToolVisible(band->name, i, visible);
}

void DrawingEditor::PopUpCreationBand(int screenX, int screenY) {
  // The screen point is kept in ctx_ before the band pops up.
  ctx_.cursorPos = {screenX, screenY};
  bar_.PopUpBand(kCreateBand, screenX, screenY);
}

// Used by Escape. Beyond the reset barMain_ToolClick does, it clears the selection, the progress
// bar and the refresh, and leaves canvas::kTemplate as the current object.
void DrawingEditor::DesActiverMdraw() {
  EndHighlight();
  framed_.reset();
  view::SetEditMode(ctx_, view_);
  pHideInfoBulle(1, QString());
  text1_.text.clear();
  ctx_.currentAction.clear();
  Status(QString());
  document_.Progress(0);
  Canvas().SelectNone();
  view::RefreshCanvas(view_);
  view::SetPickMode(view_, false);
  Canvas().SetCurrentObject(canvas::kTemplate);
}

// --- Tooltip box ------------------------------------------------------------------------------

void DrawingEditor::mTag2InfoBulle() {
  // Copies the document's tooltip; the width is one more than the longest line.
  const NetworkDocument::TagTooltip tip = document_.mTag2InfoBulle();
  text1_.visible = tip.visible;
  text1_.text = tip.text;
  text1_.widthChars = tip.longest + 1;
  text1_.heightLines = tip.lines;
  if (tooltipChanged) tooltipChanged();
}

// Mode 0 shows the box and mode 1 hides it. Mode 2 sets the text and size without touching
// visibility. Any other mode only notifies. "ab\r\ncdef" gives 2 lines and a width of 5.
void DrawingEditor::pHideInfoBulle(int mode, const QString& text) {
  if (mode == 0) {
    text1_.visible = true;
  } else if (mode == 1) {
    text1_.visible = false;
  } else if (mode == 2) {
    text1_.text = text;
    // Only CR LF splits lines; a bare LF stays inside its line and counts in its width.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    text1_.heightLines = static_cast<int>(lines.size());
    int longest = 0;
    for (const QString& l : lines) longest = std::max(longest, static_cast<int>(l.size()));
    text1_.widthChars = longest + 1;
  }
  if (tooltipChanged) tooltipChanged();
}

void DrawingEditor::EndHighlight() {
  // With nothing highlighted there is nothing to give back, so callers may call this freely before
  // any gesture.
  if (highlighted_ == canvas::kNoObject) return;
  canvas::Canvas& canvas = Canvas();
  // The collector's own colours come back (its kind's colour, as drawn), unless an undo has
  // already put it back; a highlight is no edit of the user's.
  if (canvas.Exists(highlighted_) && canvas.OwnAttributes(highlighted_) != nullptr) {
    const canvas::Adjustment adjustment(canvas);
    // The current object is moved to the collector only to restore it, then put back.
    const canvas::Handle keep = canvas.CurrentObject();
    canvas.SetCurrentObject(highlighted_);
    canvas.SetAttributes(highlightedAttributes_);
    // Handles below 10 are put back without an existence check, as are existing ones; a removed
    // ordinary object leaves the collector current.
    if (canvas.Exists(keep) || keep < 10) canvas.SetCurrentObject(keep);
  }
  // Cleared even when the collector is gone, so a later call does nothing.
  highlighted_ = canvas::kNoObject;
}

void DrawingEditor::PointerOverObject(canvas::Handle handle, int state) {
  // Acts only under the split tool. Handles of 10 and below, missing objects and kinds other than
  // 5, 6 and 7 are ignored.
  if (ctx_.currentAction != QStringLiteral("MDBREAK")) return;
  canvas::Canvas& canvas = Canvas();
  try {
    if (handle <= 10 || !canvas.Exists(handle)) return;
    const int kind = KindOf(handle);
    if (kind != 5 && kind != 6 && kind != 7) return;
    // The collector is made current before its connector ends are read.
    canvas.SetCurrentObject(handle);
    ctx_.attributes.lineColour = kind == 5 ? 0xFF0000u : kind == 6 ? 0xFFu : 0xFFFF00u;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Centre(canvas, canvas.ConnectorEnd(0), x0, y0);
    Centre(canvas, canvas.ConnectorEnd(1), x1, y1);
    // The pointer's position along the collector is a percentage between the centres of its two
    // end symbols. With pct 25 and an L tag of 80, the second line shows 20.00 m.
    const double pct = editing::RatioDistPct(x0, y0, x1, y1, ctx_.mouseLogX, ctx_.mouseLogY);
    const double length = network::TextToNumber(Canvas().TagOf(handle, "L"));
    QString text = QStringLiteral("Dam (%)= ") + core::FormatFixed(pct, 8, 2);
    // A length of 0.001 or less shows the percentage only.
    if (length > 0.001)
      text += QStringLiteral("\r\nDam (m)= ") + core::FormatFixed(pct * 0.01 * length, 8, 2);
    if (state == 0) {
      // Ending the previous highlight first keeps only one collector yellow, and makes the saved
      // attributes those of the new one.
      EndHighlight();
      // The yellow lasts while the pointer is over the collector; shown only, it is neither
      // undone nor saved.
      const canvas::Adjustment highlight(canvas, true);
      highlighted_ = handle;
      canvas.SetCurrentObject(handle);
      // The colours are saved before they are changed, so EndHighlight can restore them.
      highlightedAttributes_ = canvas.GetAttributes();
      canvas.SetLineColour(kYellow);
      canvas::Attributes a = canvas.GetAttributes();
      a.fillColour = kYellow;
      canvas.SetAttributes(a);
      // Mode 0 shows the box and mode 2 then fills it with the distance text.
      pHideInfoBulle(0, text);
      pHideInfoBulle(2, text);
    } else if (state == 1) {
      // Leaving restores the colours only if this collector is the highlighted one.
      if (highlighted_ == handle) EndHighlight();
      pHideInfoBulle(1, text);
    } else {
      pHideInfoBulle(2, text);
    }
  } catch (const std::exception& failure) {
    // Errors go to a plain message with a fixed suffix and are not rethrown.
    ctx_.ui().plain(QString::fromUtf8(failure.what()) + QStringLiteral(" (0 ), Ligne 0"));
  }
}

void DrawingEditor::InfoBubble() {
  // Acts only under the tag bubble tool. The text is cleared first, so a handle below 11 or a
  // hidden box leaves the box empty when it is notified.
  if (ctx_.currentAction != QStringLiteral("MYMDBUBLE")) return;
  text1_.text.clear();
  if (ctx_.currentElement >= 11 && text1_.visible) {
    Canvas().SetCurrentObject(ctx_.currentElement);
    mTag2InfoBulle();
  } else if (tooltipChanged) {
    tooltipChanged();
  }
}

// --- Mouse ------------------------------------------------------------------------------------

void DrawingEditor::MouseDown(int button, int shift, double x, double y) {
  (void)button;
  (void)shift;
  // A click ends the split-tool highlight before anything else, so the restored colours are in
  // place before any edit.
  EndHighlight();
  const canvas::Handle hit = HitObject(x, y);
  // Set even when nothing is hit, so a click on empty paper clears the current element.
  ctx_.currentElement = hit;
  if (hit != canvas::kNoObject) Canvas().SetCurrentObject(hit);
  ctx_.mouseLogX = Round32(x);
  ctx_.mouseLogY = Round32(y);
  cancelMouseUp_ = false;
  // Records the pressed object only when it is above 10 and of kind 99; otherwise it is 0.
  ctx_.mouseDownElement = hit > 10 && KindOf(hit) == 99 ? hit : 0;
  const QString& action = ctx_.currentAction;
  // The zoom frame is finished by ZoomFrameDone, not by the click.
  if (action == QStringLiteral("ZOOMF")) return;
  if (IsOneOf(action, {"MDEDIT1", "MDFUSION", "MDBREAK", "MDBREAKPLUS"})) {
    // With these tools a click on empty paper makes MouseUp skip its action branch, though its
    // right-click handling still runs.
    if (hit == canvas::kNoObject) cancelMouseUp_ = true;
  } else if (action == QStringLiteral("MDEDITALL")) {
    if (hooks_.focusAllElementsEditor) hooks_.focusAllElementsEditor();
  } else if (action == QStringLiteral("MDMOVE")) {
    down_MdMove();
  } else if (action == QStringLiteral("CREATE OBJ")) {
    down_MdCreate();
    // Puts the canvas tool back after down_MdCreate, in case the factory switched it.
    KeepCreationTool();
  }
}

void DrawingEditor::KeepCreationTool() {
  // The factory leaves the canvas on its selection tool after each new element; while a
  // creation tool is active the canvas's own selection gestures stay out of the way.
  if (ctx_.currentAction != QStringLiteral("CREATE OBJ")) return;
  // X_RAYON frames the action radius with the ellipse tool. X_CALAGE keeps whatever tool the
  // canvas has.
  if (ctx_.currentKindKey == QStringLiteral("X_RAYON")) {
    Canvas().SetTool(canvasview::kToolEllipse);
  } else if (ctx_.currentKindKey != QStringLiteral("X_CALAGE")) {
    Canvas().SetTool(canvasview::kToolNone);
  }
}

void DrawingEditor::InfoBubbleAt(double x, double y) {
  if (ctx_.currentAction != QStringLiteral("MYMDBUBLE")) return;
  const canvas::Handle hit = HitObject(x, y);
  // The same object under the resting pointer, or still none, does not refill the box.
  if (hit == lastBubble_) return;
  lastBubble_ = hit;
  ctx_.currentElement = hit;
  InfoBubble();
}

void DrawingEditor::MouseMove(int button, int shift, double x, double y) {
  (void)button;
  (void)shift;
  // The logical position is updated first, so the split tool's distance and MouseDown see the
  // latest point.
  ctx_.mouseLogX = Round32(x);
  ctx_.mouseLogY = Round32(y);
  // Shows calibrated coordinates to two decimals: 12.3456 becomes 1234.56, rounds to 1235, and
  // shows 12.35.
  const auto text = [](double v) {
    return QString::fromStdString(network::DoubleToText(network::RoundHalfEven(v * 100.0) / 100.0));
  };
  document_.StatusBar().Bar().SetText(
      QStringLiteral("sbrXY"),
      text(network::XlogToXus(ctx_.calibration, ctx_.mouseLogX, ctx_.mouseLogY)) +
          QStringLiteral(", ") +
          text(network::YlogToYus(ctx_.calibration, ctx_.mouseLogX, ctx_.mouseLogY)));
}

void DrawingEditor::MouseUp(int button, int shift, double x, double y) {
  canvas::Canvas& canvas = Canvas();
  try {
    // The zoom factor is recomputed on every mouse-up as the smaller of the two window-to-extent
    // ratios, and skipped while the width or either extent is zero.
    if (view_.ControlWidth() > 0 && ctx_.view.drawExtentX > 0 && ctx_.view.drawExtentY > 0) {
      ctx_.view.zoomFactor = std::min(view_.ControlWidth() / ctx_.view.drawExtentX,
                                      view_.ControlHeight() / ctx_.view.drawExtentY);
    }
    // Copied, because the handlers below may change ctx_.currentAction.
    const QString action = ctx_.currentAction;
    // The right button first offers the text menu if any selected object is text. Otherwise, with
    // data access on, exactly one selection and a tagged current element, it offers the tag
    // viewer. This runs before the cancel check.
    if (button == kButtonRight && action != QStringLiteral("ADDBIEF")) {
      bool texts = false;
      for (canvas::Handle h = canvas.FirstSelected(); h != canvas::kNoObject;
           h = canvas.NextSelected()) {
        if (const canvas::CanvasObject* o = canvas.Find(h); o && o->type == canvas::ObjectType::Text)
          texts = true;
      }
      if (texts) {
        if (hooks_.textPopUpMenu) hooks_.textPopUpMenu(Round32(x), Round32(y));
      } else if (ctx_.rightClickDataAccess && canvas.SelectedCount() == 1 &&
                 ctx_.currentElement != 0 && canvas.Find(ctx_.currentElement) &&
                 !canvas.Find(ctx_.currentElement)->tags.empty()) {
        canvas.SetCurrentObject(ctx_.currentElement);
        Call(hooks_.showObjTags, QStringLiteral("ShowObjTags"));
      }
    }
    // Everything after this, including the refresh, is skipped for the zoom frame and for an
    // empty-area click.
    if (action == QStringLiteral("ZOOMF") || cancelMouseUp_) return;
    const bool left = button == kButtonLeft;
    if (action == QStringLiteral("MDEDIT1")) {
      // MDEDIT1 opens the editor on mouse-up only when exactly one object is selected.
      if (canvas.SelectedCount() == 1)
        editing::EditSelectedElement(ctx_, canvas, ctx_.currentElement);
    } else if (action == QStringLiteral("MDMOVE")) {
      if (left) up_MdMove(shift);
    } else if (action == QStringLiteral("MDFUSION")) {
      pFusionLiaisons(ctx_.currentElement);
    } else if (action == QStringLiteral("MDBREAK")) {
      if (left) pBreakCollecteur(ctx_.currentElement);
    } else if (action == QStringLiteral("MDBREAKPLUS")) {
    } else if (action == QStringLiteral("CREATE OBJ")) {
      if (left) {
        try {
          up_MdCreate();
        } catch (const std::exception&) {
          // A creation that fails leaves nothing behind (its edit rolled back) and says nothing.
        }
        // Runs whether or not the creation succeeded, so the creation tool stays usable.
        KeepCreationTool();
      }
    } else if (action == QStringLiteral("ADDBIEF")) {
      // ADDBIEF shows the clicked element's "libell" tag in the status line.
      if (left && ctx_.currentElement > 10 && canvas.Exists(ctx_.currentElement))
        Status(Q(Canvas().TagOf(ctx_.currentElement, "libell")));
    } else if (canvas.SelectedCount() == 1 && ctx_.currentElement > 10 &&
               canvas.Exists(ctx_.currentElement)) {
      canvas.SetCurrentObject(ctx_.currentElement);
      Status(Q(Canvas().TagOf(ctx_.currentElement, "libell")));
      const int kind = KindOf(ctx_.currentElement);
      if (kind != 99 && kind != 1 && kind != 5 && kind != 6 && kind != 7 &&
          hooks_.attachToNearestNod)
        hooks_.attachToNearestNod();
    }
    view_.Refresh();
  } catch (const core::OmbrevalError& failure) {
    core::ReportFailure(ctx_, failure, kClickRefused);
  } catch (const std::exception& failure) {
    core::ReportFailure(ctx_, core::OmbrevalError(5, QString::fromUtf8(failure.what())),
                        kClickRefused);
  }
}

void DrawingEditor::EllipseFramed(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                  std::int32_t y2) {
  // The corners may come in any order: (30,5) and (10,20) give left 10, top 5, right 30, bottom
  // 20.
  framed_ = canvas::Rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

void DrawingEditor::ZoomFrameDone(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                  std::int32_t y2) {
  // Frames drawn with the zoom tool outside ZOOMF are ignored.
  if (ctx_.currentAction != QStringLiteral("ZOOMF")) return;
  view::ZoomToRect(ctx_, view_, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
                   std::max(y1, y2));
}

// --- Keys -------------------------------------------------------------------------------------

void DrawingEditor::DeleteKey() {
  // The deletion is one undo step labelled "Suppression", so Ctrl+Z brings back the whole
  // selection.
  RunGesture("Suppression", [&] {
    Call(hooks_.deleteSelection, QStringLiteral("Supprimer"));
  });
  // Runs after the transaction has ended, so the check sees the deleted state.
  ForgetRemovedElement();
}

void DrawingEditor::ForgetRemovedElement() {
  // A removed element is no longer current: its handle could name another object later.
  if (ctx_.currentElement != 0 && !Canvas().Exists(ctx_.currentElement)) ctx_.currentElement = 0;
}

void DrawingEditor::KeyDown(int& key, int& shift) {
  canvas::Canvas& canvas = Canvas();
  const bool ctrl = (shift & kCtrl) != 0;
  try {
    switch (key) {
      case keys::kLeft:
      case keys::kRight:
      case keys::kUp:
      case keys::kDown:
        // Arrow keys move the selection as one undo step, by 10 with Ctrl and 100 without. They
        // are handled before the Ctrl shortcuts.
        RunGesture("Déplacement", [&] {
          editing::MoveSelectionByKey(canvas, static_cast<std::int16_t>(key), ctrl ? 10 : 100);
        });
        return;
      case keys::kEscape:
        // Escape resets the editor and opens the manager menu.
        DesActiverMdraw();
        view_.Update([](canvasview::ViewSettings& s) { s.selectionOptions = 1 | 2 | 4; });
        document_.pMnuManager();
        return;
      case keys::kDelete:
      case keys::kEnter:
        // Enter or Delete under ADDBIEF builds a reach from the selection. Under MDDELETE it
        // deletes. Delete under any other action switches to MDDELETE and deletes at once, while
        // Enter there does nothing.
        if (ctx_.currentAction == QStringLiteral("ADDBIEF")) {
          const int n = static_cast<int>(canvas.SelectedCount());
          if (n > 0) {
            pCreateBiefFromSelection(n);
          } else {
            ctx_.ui().information(
                QStringLiteral("Sélectionnez au moins un collecteur pour former un bief."),
                QStringLiteral("Création d'un nouveau Bief"));
          }
        } else if (ctx_.currentAction == QStringLiteral("MDDELETE")) {
          DeleteKey();
        } else if (key == keys::kDelete) {
          ctx_.currentAction = QStringLiteral("MDDELETE");
          editing::BeginDeleteSelection(ctx_, view_, resourceDll_, kCursorDelete);
          DeleteKey();
        }
        return;
      case keys::kF1 + 1:  // F2
        ctx_.currentAction = QStringLiteral("ZOOMT");
        ctx_.view.symbolScaleFlag = true;
        // F2 zooms to the whole drawing extent.
        view::ZoomToRect(ctx_, view_, 0, 0, ctx_.view.drawExtentX, ctx_.view.drawExtentY);
        return;
      case keys::kF1 + 2:  // F3
        ctx_.currentAction = QStringLiteral("ZOOMF");
        // F3 turns off auto scale and arms the zoom-frame tool, and ZoomFrameDone finishes it.
        view_.Update([](canvasview::ViewSettings& s) { s.autoScale = false; });
        canvas.SetTool(canvasview::kToolZoomFrame);
        return;
      case keys::kF1 + 3:  // F4
        ctx_.currentAction = QStringLiteral("ZOOM11");
        view::ZoomAll(ctx_, view_);
        view::ResetDrawMode(ctx_, view_);
        return;
      case keys::kF1 + 4:  // F5
        ctx_.currentAction = QStringLiteral("MDREFRESH");
        // The symbol refresh is one undo step, so Ctrl+Z takes it back whole.
        RunGesture("Symboles", [&] {
          editing::RefreshSymbols(ctx_, view_, ctx_.view.showArrowsFlag);
        });
        view::ResetDrawMode(ctx_, view_);
        return;
      default:
        break;
    }
    // Only the exact combination Shift+Ctrl+Alt+F12 toggles right-click data access; any other
    // modifiers fall through.
    if (key == keys::kF12 && shift == (kShift | kCtrl | kAlt)) {
      ctx_.rightClickDataAccess = !ctx_.rightClickDataAccess;
      document_.Menus()["mnuMyUtil"].visible = ctx_.rightClickDataAccess;
      Status(ctx_.rightClickDataAccess
                 ? QStringLiteral("Clic droit pour accéder aux données = Oui")
                 : QStringLiteral("Clic droit pour accéder aux données = Non"));
      if (document_.changed) document_.changed();
      return;
    }
    if (key == 'G') {
      // G selects everything when nothing is selected. With Ctrl it also sets finish 0 on each
      // selected object, as one undo step.
      if (canvas.SelectedCount() == 0) view::SelectAll(view_);
      if (ctrl) {
        RunGesture("Arrangement", [&] {
          for (canvas::Handle h = canvas.FirstSelected(); h != canvas::kNoObject;
               h = canvas.NextSelected()) {
            canvas.SetCurrentObject(h);
            canvas.SetFinish(0);
          }
        });
      }
      return;
    }
    // Every shortcut below needs Ctrl.
    if (!ctrl) return;
    switch (key) {
      case 'C':
        Call(hooks_.copyElements, QStringLiteral("Copier"));
        break;
      case 'V':
        // When the drawing already has nodes, pasting needs confirmation; any answer but Yes stops
        // before a transaction starts.
        if (network::nbNodInCont(ctx_, canvas) > 0) {
          const ui::MessageAnswer answer = ctx_.ui().messageBox(
              QStringLiteral("L'opération d'import d'éléments de réseau via Ctrl+V\r"
                             "pourrait introduire des doublons d'élément et\r"
                             "provoquerait des instabilités ou incohérences de traitement.\r"
                             "\rVoulez-vous poursuivre ?"),
              QStringLiteral("Importation de données"), ui::MessageIcon::Question,
              ui::MessageButtons::YesNo);
          if (answer != ui::MessageAnswer::Yes) break;
        }
        RunGesture("Coller", [&] { Call(hooks_.pasteElements, QStringLiteral("Coller")); });
        break;
      case 'Z': {
        // There is no redo: Ctrl+Shift+Z, the usual redo key, must not take one more step back.
        if ((shift & (kShift | kAlt)) != 0) break;
        EndHighlight();
        // The label is read before Undo is called, so the status names the step taken back.
        const std::string undone = canvas.UndoLabel();
        const bool tookBack = canvas.Undo();
        // Undo may remove an element created by the undone gesture, so the current element is
        // checked again.
        ForgetRemovedElement();
        // An undone choice of the active scenario puts its former marker back: the scenario the
        // runs, the result views and the status panel work on follows it.
        document_.ReadActiveScenario();
        view_.Refresh();
        // The status line said what the gesture did; it now says that it was taken back.
        if (tookBack) Status(QStringLiteral("Annulé : ") + Q(undone));
        break;
      }
      case 'A':
        view::SelectAll(view_);
        break;
      case 'U':
        // Ctrl+U sets finish 1 on the selection, the counterpart of Ctrl+G's 0, and does nothing
        // when nothing is selected.
        if (canvas.SelectedCount() > 0) {
          RunGesture("Arrangement", [&] {
            for (canvas::Handle h = canvas.FirstSelected(); h != canvas::kNoObject;
                 h = canvas.NextSelected()) {
              canvas.SetCurrentObject(h);
              canvas.SetFinish(1);
            }
          });
        }
        break;
      case 'D':
        if (hooks_.localiseElement) {
          // Ctrl+D looks elements up by their "Id" tag, and Ctrl+F by their "libell" tag.
          hooks_.localiseElement("Id");
        } else {
          NotAvailable(QStringLiteral("Localiser"));
        }
        break;
      case 'F':
        if (hooks_.localiseElement) {
          hooks_.localiseElement("libell");
        } else {
          NotAvailable(QStringLiteral("Localiser"));
        }
        break;
      default:
        break;
    }
  } catch (const core::OmbrevalError& failure) {
    // Key failures are reported, not thrown; other exceptions are wrapped with code 5.
    core::ReportFailure(ctx_, failure, kKeyRefused);
  } catch (const std::exception& failure) {
    core::ReportFailure(ctx_, core::OmbrevalError(5, QString::fromUtf8(failure.what())),
                        kKeyRefused);
  }
}

}  // namespace ombreval::mainwindow
