/*
 * Binds the network document's menu command names to DrawingMenus methods when constructed; each
 * method then acts on the document's canvas. Most canvas setters act on the current object, so
 * methods first choose kTemplate (shapes and texts placed later), kSelection or one handle, and
 * that order matters. Attribute choices for new shapes are copied into the context's attributes,
 * often read back from the template after being set. Numbers typed into input boxes go through
 * AnsweredNumber, so a cancelled or non-numeric answer leaves the value unchanged.
 */
#include "mainwindow/DrawingMenus.h"

#include "canvas/drawing_file.h"
#include "canvasview/DrawingTools.h"
#include "core/drawing/DrawingFiles.h"
#include "core/editing/SelectionEditing.h"
#include "core/text/TextLine.h"
#include "core/view/CanvasViewProcedures.h"
#include "network/TagQueries.h"
#include "network/number_text.h"
#include "platform/grid/TypedNumber.h"

#include <cmath>
#include <string>

namespace ombreval::mainwindow {

namespace {

// Screen twips per pixel, vertically: the unit of the program-wide line width.
constexpr double kTwipsPerPixelY = 15.0;

// The number at the start of an answer ("2,5 mm" gives 2.5), as the input boxes' answers have
// always been read; nullopt when the answer does not begin with a number: a width, an angle or a
// size the user did not give is left as it is rather than made 0.
std::optional<double> AnsweredNumber(const std::optional<QString>& answer) {
  // A cancelled box (no answer) also gives nullopt.
  return answer ? grid::LeadingTypedNumber(*answer) : std::nullopt;
}

// True for a cancelled dialog or an answer of only white space.
bool Blank(const std::optional<QString>& answer) { return !answer || answer->trimmed().isEmpty(); }

}  // namespace

// Indexed names such as "MnAtFill(3)" carry the item number to the method as its argument.
DrawingMenus::DrawingMenus(NetworkDocument& document) : document_(document) {
  using namespace canvasview;
  NetworkDocument& d = document_;
  d.AddCommand("mnuSelectEditMode", [this] { EditMode(); });
  d.AddCommand("mnuSelectSelectionMode", [this] { SelectionMode(); });
  d.AddCommand("mnuSelectViewMode", [this] { ViewMode(); });
  d.AddCommand("mnuSelectRotationMode", [this] { RotationMode(); });
  const std::pair<const char*, int> shapes[] = {
      {"MnuPlaceLine", kDrawLine},       {"MnuPlaceCotation", kDrawDimension},
      {"MnuPlacePolyLine", kDrawPolyline}, {"MnuPlacePolygon", kDrawPolygon},
      {"MnuPlaceRectangle", kDrawRectangle}, {"MnuPlaceEllipse", kDrawEllipse},
      {"MnuPlaceArc", kDrawArc},         {"MnuPlacePie", kDrawPie},
      {"MnuPlaceChord", kDrawChord},     {"MnuPlaceBezier", kDrawBezier},
      {"MnuPlaceTxt", kDrawText}};
  // The init-capture copies the tool id into the lambda, which outlives the constructor's local
  // table.
  for (const auto& [name, tool] : shapes) d.AddCommand(name, [this, t = tool] { PlaceShape(t); });
  d.AddCommand("MnuDelTxt", [this] { DeleteTexts(); });
  d.AddCommand("mnuPopUp_txt_Del", [this] { DeleteTexts(); });
  d.AddCommand("mnuPlaceLink", [this] { PlaceLink(); });
  d.AddCommand("MnAtFillCo", [this] { FillColour(); });
  // Items 0 to 7 are fill styles; item 8 asks for a pattern file.
  for (int i = 0; i <= 8; ++i) {
    d.AddCommand("MnAtFill(" + std::to_string(i) + ")", [this, i] { FillStyle(i); });
  }
  d.AddCommand("MnAtLineCo", [this] { LineColour(); });
  for (int i = 0; i <= 6; ++i) {
    d.AddCommand("MnAtLst(" + std::to_string(i) + ")", [this, i] { LineStyle(i); });
  }
  // Item 7 asks for a width; the other items are the width itself.
  for (int i : {0, 1, 2, 3, 4, 5, 7}) {
    d.AddCommand("MnAtlWei(" + std::to_string(i) + ")", [this, i] { LineWidth(i); });
  }
  d.AddCommand("TxtFormat_Font", [this] { MenuFont(); });
  d.AddCommand("TxtFOrmat_Ori", [this] { TextAngle(); });
  d.AddCommand("mnuPopUp_txt_Ori", [this] { TextAngle(); });
  d.AddCommand("TxtFormat_ModeOri", [this] { RotationMode(); });
  // Items 3 and 7 are not bound; TextAlignment would ignore them anyway.
  for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10, 11}) {
    d.AddCommand("MnTxAli(" + std::to_string(i) + ")", [this, i] { TextAlignment(i); });
  }
  d.AddCommand("mnuPopUp_txt_Police", [this] { PopUpFont(); });
  d.AddCommand("mnuPopUp_txt_Co", [this] { PopUpTextColour(); });
  d.AddCommand("mnuPopUp_txt_Size", [this] { PopUpTextSize(); });
  d.AddCommand("mnuPopUp_txt_Rotation", [this] { PopUpRotation(); });
  d.AddCommand("mnuMyUtil_Group", [this] { Group(); });
  d.AddCommand("mnuMyUtil_unGroup", [this] { Ungroup(); });
  d.AddCommand("mnuMyUtil_Upper", [this] { BringToFront(); });
  d.AddCommand("mnuMyUtil_Down", [this] { SendToBack(); });
}

// --- Drawing mode and tools -----------------------------------------------------------------

void DrawingMenus::EditMode() { view::SetEditMode(Ctx(), document_.View()); }

void DrawingMenus::SelectionMode() {
  Canvas().SetTool(canvasview::kToolSelect);
  document_.View().Refresh();
}

void DrawingMenus::ViewMode() {
  Canvas().SetTool(canvasview::kToolNone);
  document_.View().Refresh();
}

void DrawingMenus::RotationMode() {
  Canvas().SetTool(canvasview::kToolRotate);
  document_.View().Refresh();
}

void DrawingMenus::PlaceShape(int tool) {
  Canvas().SetTool(tool);
  document_.View().Refresh();
}

// Needs at least two nodes in the container (else a message) and a non-empty selection (else
// silence). The status shows how many texts DeleteSelectedTexts removed.
void DrawingMenus::DeleteTexts() {
  core::ProgramContext& ctx = Ctx();
  if (network::nbNodInCont(ctx, Canvas()) < 2) {
    ctx.ui().plain(QStringLiteral("Un réseau doit être chargé."));
    return;
  }
  if (Canvas().SelectedCount() == 0) return;
  const std::int32_t n = editing::DeleteSelectedTexts(ctx, document_.View());
  document_.Status(QStringLiteral(" ok ") + QString::number(n) +
                   QStringLiteral(" textes ont été effacés"));
}

// Exactly two selected objects are required; the first selected becomes upstream and the next
// downstream. A link with handle 42 gets Lnk_Name "Pipe 42" and Lnk_Id "42", plus both end
// handles. If the canvas throws, Commit is not reached and the message is shown; either way the
// selection is current again afterwards.
void DrawingMenus::PlaceLink() {
  canvas::Canvas& canvas = Canvas();
  canvas.SetCurrentObject(canvas::kSelection);
  if (canvas.SelectedCount() != 2) {
    Ctx().ui().plain(QStringLiteral("Selectonnez les 2 obj à relier !"));
    return;
  }
  const canvas::Handle upstream = canvas.FirstSelected();
  const canvas::Handle downstream = canvas.NextSelected();
  try {
    canvas::Transaction edit(canvas, "Liaison");
    const canvas::Handle link = canvas.AddConnector(upstream, downstream);
    canvas.SetLineEnd(0, canvas::LineEnd{});
    canvas.SetLineEnd(1, canvas::LineEnd{});
    canvas.SetLineColour(0xFFFF00);  // cyan: blue, green, red
    canvas.SetLineWidth(0);
    const std::string h = std::to_string(link);
    canvas.SetTag("Lnk_Name", "Pipe " + h);
    canvas.SetTag("Lnk_Id", h);
    canvas.SetTag("Lnk_Nodam", std::to_string(upstream));
    canvas.SetTag("Lnk_Nodav", std::to_string(downstream));
    edit.Commit();
  } catch (const canvas::CanvasError& e) {
    // Two objects that cannot be joined (a link among them).
    Ctx().ui().plain(QString::fromStdString(e.what()));
  }
  canvas.SetCurrentObject(canvas::kSelection);
}

// --- Attributes of new shapes ---------------------------------------------------------------

void DrawingMenus::FillColour() {
  core::ProgramContext& ctx = Ctx();
  // A cancelled colour dialog keeps the context colour, which is still reapplied to the template.
  if (const auto chosen = ctx.ui().chooseColour(ctx.attributes.colour)) ctx.attributes.colour = *chosen;
  Canvas().SetCurrentObject(canvas::kTemplate);
  Canvas().SetFillColour(ctx.attributes.colour);
}

void DrawingMenus::FillStyle(int item) {
  core::ProgramContext& ctx = Ctx();
  canvas::Canvas& canvas = Canvas();
  canvas.SetCurrentObject(canvas::kTemplate);
  if (item < 8) {
    canvas.SetFillStyle(item);
  } else {
    ui::FileDialogRequest request;
    request.title = QStringLiteral("Fichier de tramage");
    request.filter = QStringLiteral("Fichier *.BMP|*.bmp");
    request.defaultExtension = QStringLiteral("bmp");
    request.initialName = QStringLiteral("*.bmp");
    const std::optional<QString> file = ctx.ui().openFileDialog(request);
    // A cancelled or blank file choice leaves the fill as it was; a picture that fails to load
    // shows the canvas error and leaves style 8 unset.
    if (!Blank(file)) {
      try {
        canvas.SetTemplateFillPattern(canvas::LoadPictureFile(file->toStdString()));
        canvas.SetCurrentObject(canvas::kTemplate);
        canvas.SetFillStyle(8);
      } catch (const canvas::CanvasError& e) {
        ctx.ui().plain(QString::fromStdString(e.what()));
      }
    }
  }
  canvas.SetCurrentObject(canvas::kTemplate);
  // The style is read back from the template, so the context records 8 only when the pattern was
  // loaded.
  ctx.attributes.fillStyle = static_cast<std::int16_t>(canvas.GetAttributes().fillStyle);
}

void DrawingMenus::LineColour() {
  core::ProgramContext& ctx = Ctx();
  if (const auto chosen = ctx.ui().chooseColour(ctx.attributes.lineColour)) {
    ctx.attributes.lineColour = *chosen;
  }
  Canvas().SetCurrentObject(canvas::kTemplate);
  Canvas().SetLineColour(ctx.attributes.lineColour);
}

void DrawingMenus::LineStyle(int item) {
  Canvas().SetCurrentObject(canvas::kTemplate);
  Canvas().SetLineStyle(item);
  // As for fills, the context takes the style the template reports after the change.
  Ctx().attributes.lineStyle = static_cast<std::int16_t>(Canvas().GetAttributes().lineStyle);
}

void DrawingMenus::LineWidth(int item) {
  core::ProgramContext& ctx = Ctx();
  canvas::Canvas& canvas = Canvas();
  // Width applies to the selection when there is one, otherwise to the template for shapes drawn
  // later.
  const canvas::Handle target = canvas.SelectedCount() > 0 ? canvas::kSelection : canvas::kTemplate;
  double width = item;
  if (item == 7) {
    // The width proposed is the target's: the first selected object's, or the template's.
    canvas.SetCurrentObject(target == canvas::kSelection ? canvas.FirstSelected() : canvas::kTemplate);
    const double current = canvas.GetAttributes().lineWidth;
    const std::optional<QString> answer =
        ctx.ui().askText(QStringLiteral("Entrez l'épaisseur désirée (en nombre réel > 0)."),
                         QStringLiteral("Epaisseur variable de dessin"),
                         core::FormatFixed(current, 5, 2));
    const std::optional<double> typed = AnsweredNumber(answer);
    // A cancelled or non-numeric answer returns before anything changes.
    if (!typed) return;
    width = *typed;
  }
  canvas.SetCurrentObject(target);
  {
    canvas::Transaction edit(canvas, "Epaisseur de trait");
    canvas.SetLineWidth(width);
    edit.Commit();
  }
  // The context width is in twips: width 2 gives 2 × 15 = 30.
  ctx.attributes.lineWidth = std::abs(width) * kTwipsPerPixelY;
}

// --- Attributes of texts --------------------------------------------------------------------

ui::FontChoice DrawingMenus::CurrentFont() const {
  // Other fields come from the last choice; family and size come from the context, which other
  // commands may have changed.
  ui::FontChoice font = lastFont_;
  font.family = document_.Context().attributes.fontName;
  font.pointSize = document_.Context().attributes.fontSize;
  return font;
}

// The choice is stored in the context before it is applied to the selected texts.
void DrawingMenus::TakeFont(const ui::FontChoice& choice) {
  core::ProgramContext& ctx = Ctx();
  lastFont_ = choice;
  ctx.attributes.fontName = choice.family;
  ctx.attributes.fontSize = choice.pointSize;
  // The font dialog offers no colour of its own: the text colour stays the current one.
  editing::ApplyFontToSelTexts(ctx, Canvas(), choice);
}

void DrawingMenus::MenuFont() {
  // Whatever the user did, the dialog's values (those it opened with when cancelled) apply.
  const ui::FontChoice initial = CurrentFont();
  const std::optional<ui::FontChoice> chosen = Ctx().ui().chooseFont(initial);
  TakeFont(chosen ? *chosen : initial);
}

// An empty font name falls back to Arial before the dialog opens. A cancel, a size of 0 or below,
// or a family shorter than 2 characters changes nothing.
void DrawingMenus::PopUpFont() {
  core::ProgramContext& ctx = Ctx();
  if (ctx.attributes.fontName.trimmed().isEmpty()) ctx.attributes.fontName = QStringLiteral("Arial");
  const std::optional<ui::FontChoice> chosen = ctx.ui().chooseFont(CurrentFont());
  if (!chosen || chosen->pointSize <= 0 || chosen->family.size() < 2) return;
  TakeFont(*chosen);
}

// A cancelled or non-numeric answer leaves the selected texts' angles unchanged.
void DrawingMenus::TextAngle() {
  const std::optional<QString> answer = Ctx().ui().askText(
      QStringLiteral("Entrez l'angle en degré à appliquer au texte sélectionné"),
      QStringLiteral("Définition de l'angle d'orientation des textes"), QString());
  const std::optional<double> degrees = AnsweredNumber(answer);
  if (!degrees) return;
  editing::SetSelTextAngle(Canvas(), *degrees);
}

// Only the template's text style changes, so only texts placed later are affected; any unbound
// item returns without setting it.
void DrawingMenus::TextAlignment(int item) {
  canvas::Canvas& canvas = Canvas();
  canvas.SetCurrentObject(canvas::kTemplate);
  canvas::TextStyle style = canvas.GetAttributes().text;
  switch (item) {
    case 0: style.horizontal = canvas::HorizontalAlign::Left; break;
    case 1: style.horizontal = canvas::HorizontalAlign::Centre; break;
    case 2: style.horizontal = canvas::HorizontalAlign::Right; break;
    case 4: style.vertical = canvas::VerticalAlign::Bottom; break;
    case 5: style.vertical = canvas::VerticalAlign::Middle; break;
    case 6: style.vertical = canvas::VerticalAlign::Top; break;
    case 8: style.frame = canvas::TextFrame::Outlined; break;
    case 9: style.frame = canvas::TextFrame::Boxed; break;
    case 10: style.frame = canvas::TextFrame::MultiLine; break;
    case 11: style.frame = canvas::TextFrame::Standard; break;
    default: return;
  }
  canvas.SetTextStyle(style);
}

// A negative value means no colour was chosen.
void DrawingMenus::PopUpTextColour() {
  const std::int32_t colour = drawing::ChooseColour(Ctx());
  if (colour < 0) return;
  editing::SetSelTextColour(Canvas(), static_cast<canvas::Colour>(colour));
}

// The template's frame is set to Standard before the question, so it stays Standard even after a
// cancel. The box proposes the current context size.
void DrawingMenus::PopUpTextSize() {
  core::ProgramContext& ctx = Ctx();
  canvas::Canvas& canvas = Canvas();
  canvas.SetCurrentObject(canvas::kTemplate);
  canvas::TextStyle style = canvas.GetAttributes().text;
  style.frame = canvas::TextFrame::Standard;
  canvas.SetTextStyle(style);
  const std::optional<QString> answer = ctx.ui().askText(
      QStringLiteral("Entrez la taille exprimé en nombre réel à appliquer au texte sélectionné"),
      QStringLiteral("Définition de la taille des textes"),
      QString::fromStdString(network::DoubleToText(ctx.attributes.fontSize)));
  const std::optional<double> points = AnsweredNumber(answer);
  if (!points) return;
  ctx.attributes.fontSize = *points;
  editing::SetSelTextSize(ctx, canvas, ctx.attributes.fontSize);
}

// The rotate tool is set after edit mode, so it is the tool in effect, and currentAction
// "MDROTATE" marks the rotation.
void DrawingMenus::PopUpRotation() {
  core::ProgramContext& ctx = Ctx();
  view::SetEditMode(ctx, document_.View());
  Canvas().SetTool(canvasview::kToolRotate);
  ctx.currentAction = QStringLiteral("MDROTATE");
  document_.View().Refresh();
}

// --- Groups and stacking --------------------------------------------------------------------

void DrawingMenus::Group() { editing::GroupSelected(Ctx(), Canvas()); }

void DrawingMenus::Ungroup() { editing::UngroupSelected(Ctx(), Canvas()); }

// An empty selection returns before any transaction is opened; otherwise each move is one undoable
// edit.
void DrawingMenus::BringToFront() {
  canvas::Canvas& canvas = Canvas();
  if (canvas.SelectedCount() == 0) return;
  canvas.SetCurrentObject(canvas::kSelection);
  canvas::Transaction edit(canvas, "Mettre dessus");
  canvas.BringToFront();
  edit.Commit();
}

void DrawingMenus::SendToBack() {
  canvas::Canvas& canvas = Canvas();
  if (canvas.SelectedCount() == 0) return;
  canvas.SetCurrentObject(canvas::kSelection);
  canvas::Transaction edit(canvas, "Mettre dessous");
  canvas.SendToBack();
  edit.Commit();
}

}  // namespace ombreval::mainwindow
