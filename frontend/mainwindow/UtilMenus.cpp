/*
 * Binds the utility menu commands to the network document and runs them against its context,
 * canvas and view. Most items set the context's current action or hand-over id and then call one
 * of the window callbacks, which read those values. An unset callback simply skips its dialog.
 * Commands that need a network first check that at least two nodes exist. Deletions are wrapped in
 * a canvas transaction, so each one can be undone as a single edit.
 */
#include "mainwindow/UtilMenus.h"

#include "canvasview/DrawingTools.h"
#include "core/editing/NetworkEditing.h"
#include "core/settings/GeneralProcedures.h"
#include "core/view/CanvasViewProcedures.h"
#include "network/ElementLookups.h"
#include "network/TagQueries.h"
#include "network/Topology.h"
#include "network/number_text.h"
#include "platform/grid/TypedNumber.h"
#include "platform/ui/UserInterface.h"
#include "tools/KindPicker.h"


#include <cmath>
#include <optional>
#include <string>

namespace ombreval::mainwindow {

UtilMenus::UtilMenus(NetworkDocument& document, Windows windows)
    : document_(document), windows_(std::move(windows)) {
  document_.AddCommand("mnuUtil_PlaceTxt", [this] { PlaceTxt(); });
  document_.AddCommand("mnuUtil_EtiqObjById", [this] { EtiqObjById(); });
  document_.AddCommand("mnuUtil_TagsViewer", [this] { TagsViewer(); });
  document_.AddCommand("mnuUtil_LocObjByUsId", [this] {
    // This is the same lookup as mnuUtil_LocObjById, but by the libell tag instead of the Id tag.
    editing::LocaliseElement(document_.Context(), document_.View(), "libell");
  });
  document_.AddCommand("mnuUtil_AppSymbolChange", [this] { AppSymbolChange(); });
  document_.AddCommand("mnuUtil_XChange", [this] { XChange(); });
  document_.AddCommand("mnuMyUtil_SetParamReg", [this] { SetParamReg(); });
  document_.AddCommand("mnuUtil_LocObjById", [this] {
    editing::LocaliseElement(document_.Context(), document_.View(), "Id");
  });
  document_.AddCommand("mnuMyUtil_TagsModif", [this] { TagsModif(); });
  document_.AddCommand("mnuMyUtil_Tst1", [this] { DelObjById(); });
  document_.AddCommand("mnuMyUtil_Tst2", [this] { DelObjByIname(); });
  document_.AddCommand("mnuMyUtil_IdRegen", [this] { IdRegen(); });
  document_.AddCommand("mnuMyUtil_WriteIdI2LibInNods", [this] { WriteIdI2LibInNods(); });
}

bool UtilMenus::NetworkLoaded() {
  core::ProgramContext& ctx = document_.Context();
  // Two nodes is the threshold for a network to count as loaded; below it a plain box is shown and
  // the caller stops.
  if (network::nbNodInCont(ctx, document_.Canvas()) >= 2) return true;
  ctx.ui().plain(QStringLiteral("Un réseau doit être chargé."));
  return false;
}

void UtilMenus::PlaceTxt() {
  // A legend text: hollow, no frame; the user's next click on the canvas places it.
  canvas::Canvas& canvas = document_.Canvas();
  // The style is set on the template, so it applies to the text drawn next and not to existing
  // objects.
  canvas.SetCurrentObject(canvas::kTemplate);
  canvas::TextStyle style = canvas.GetAttributes().text;
  style.frame = canvas::TextFrame::Standard;
  canvas.SetTextStyle(style);
  canvas.SetFillStyle(1);
  canvas.SetTool(canvasview::kDrawText);
}

void UtilMenus::EtiqObjById() {
  if (!NetworkLoaded()) return;
  core::ProgramContext& ctx = document_.Context();
  canvas::Canvas& canvas = document_.Canvas();
  // Labels of 6 points at the present zoom, black, upright, centred on their point.
  ctx.attributes.fontSize = 6.0;
  canvas.SetCurrentObject(canvas::kTemplate);
  canvas::TextStyle style = canvas.GetAttributes().text;
  style.font = "Arial";
  // The height is negative and shrinks as the zoom grows: at a zoom factor of 2, -20 * 6 / 2 gives
  // -60.
  style.height = -20.0 * 6.0 / ctx.view.zoomFactor;
  style.angle = 0.0;
  style.colour = canvas::kBlack;
  style.bold = false;
  style.frame = canvas::TextFrame::Standard;
  style.horizontal = canvas::HorizontalAlign::Centre;
  style.vertical = canvas::VerticalAlign::Middle;
  canvas.SetTextStyle(style);
  // Each label on a white box of its own, so that it reads over the pipe it names.
  canvas.SetFillStyle(0);
  canvas.SetFillColour(canvas::kWhite);
  // The viewer reads "ETIQ" from the context to place the labels; the draw mode is reset after it
  // returns.
  ctx.currentAction = QStringLiteral("ETIQ");
  if (windows_.tagsViewer) windows_.tagsViewer();
  view::ResetDrawMode(ctx, document_.View());
}

void UtilMenus::TagsViewer() {
  document_.Context().currentAction = QStringLiteral("SCAN");
  if (windows_.tagsViewer) windows_.tagsViewer();
}

void UtilMenus::AppSymbolChange() {
  if (!NetworkLoaded()) return;
  document_.Context().currentAction = QStringLiteral("APPSYMBOLE");
  if (windows_.tagsViewer) windows_.tagsViewer();
}

void UtilMenus::XChange() {
  core::ProgramContext& ctx = document_.Context();
  // The count that ReverseLinkDirection returns goes to the document status, e.g. "1 elm ont été
  // changés."
  const int n = network::ReverseLinkDirection(ctx, document_.Canvas());
  document_.Status(QString::number(n) + QStringLiteral(" elm ont été changés."));
}

void UtilMenus::SetParamReg() {
  // Numbers are read and written with "." whatever the system's settings, which stay untouched.
  document_.Context().ui().information(QStringLiteral(
      "Ombreval lit et écrit les nombres avec le point décimal, quels que soient les paramètres "
      "régionaux."));
}

void UtilMenus::TagsModif() {
  if (windows_.tagsValChanger) windows_.tagsValChanger();
}

void UtilMenus::DelObjById() {
  core::ProgramContext& ctx = document_.Context();
  const QString id = core::AskInput(ctx, QStringLiteral("Entrez Id  à supprimer"), QString(), {});
  // An empty answer deletes nothing and shows no box.
  if (id.isEmpty()) return;
  canvas::Canvas& canvas = document_.Canvas();
  // The transaction groups every matching deletion so that one undo restores them; it commits even
  // when nothing matched, and "Ok 0" is still shown.
  canvas::Transaction edit(canvas, "Suppression");
  const int n = network::DeleteElementsByTag(canvas, "Id", id.toStdString());
  edit.Commit();
  ctx.ui().plain(QStringLiteral("Ok ") + QString::number(n) +
                 QStringLiteral(" obj ont été traités"));
}

void UtilMenus::DelObjByIname() {
  core::ProgramContext& ctx = document_.Context();
  const QString answer = core::AskInput(ctx, QStringLiteral("Rentrez la valeur de l'Obj Iname à supprimer."),
                                        QStringLiteral("DelObjByIname"), {});
  // Only a number deletes: a cancelled, blank or other answer must not fall back on the
  // deletion of the selection that a typed 0 asks for.
  const std::optional<double> number = grid::WholeTypedNumber(answer);
  if (!number) return;
  // The answer is rounded to a whole value before the range check, so the code compared below is
  // an integer.
  const double k = network::RoundHalfEven(*number);
  if (std::abs(k) > 2147483647.0) return;  // no kind code is that large
  canvas::Canvas& canvas = document_.Canvas();
  if (k != 0.0) {
    // The code is matched as text against the iName tag; for example, an answer of "16,0" gives
    // "16" and deletes both elements tagged 16.
    const std::string code = network::IntegerToText(static_cast<std::int64_t>(k));
    canvas::Transaction edit(canvas, "Suppression");
    const int n = network::DeleteElementsByTag(canvas, "iName", code);
    edit.Commit();
    ctx.ui().plain(QStringLiteral("Ok ") + QString::number(n) + QStringLiteral(" objIname = ") +
                   QString::fromStdString(code) + QStringLiteral(" ont été supprimés."));
    return;
  }
  // Zero deletes the current selection instead, as one undoable edit and without a box; when
  // nothing is selected, it does nothing.
  if (canvas.SelectedCount() == 0) return;
  canvas::Transaction edit(canvas, "Suppression");
  canvas.SetCurrentObject(canvas::kSelection);
  canvas.DeleteObject();
  edit.Commit();
}

void UtilMenus::Regenerate(const QString& designation, bool labels) {
  core::ProgramContext& ctx = document_.Context();
  ctx.handOver.id = designation;
  // The code is reset to 0 before the picker, so a picker closed without a choice leaves 0; that
  // reads as a cancel, which clears the status.
  ctx.currentKindCode = 0;
  if (windows_.kindPicker) windows_.kindPicker();
  if (ctx.currentKindCode == 0) {
    document_.Status(QString());
    return;
  }
  // The labels flag selects the libell regeneration, otherwise the Id one; both act only on the
  // picked kind code.
  if (labels) {
    tools::RegenLibellsByIname(ctx, document_.Canvas(), ctx.currentKindCode);
  } else {
    tools::RegenIdsByIname(ctx, document_.Canvas(), ctx.currentKindCode);
  }
}

void UtilMenus::IdRegen() { Regenerate(QStringLiteral("Id. regen"), false); }
void UtilMenus::WriteIdI2LibInNods() { Regenerate(QStringLiteral("libell regen"), true); }

}  // namespace ombreval::mainwindow
