/*
 * Links the tag message window to the network canvas. A chosen line is split at colons, and when
 * its key is Id or libell the matching object becomes current and selected with tool 11. Opening
 * the window swaps the page's highlight colour 1 for red, and closing it puts the saved colour
 * back.
 */
#include "core/messages/TagMessageLocate.h"

#include "core/text/TextLine.h"
#include "network/TagQueries.h"
#include "platform/ui/UserInterface.h"

#include <memory>

namespace ombreval::core {

void LocateTagMessageLine(ProgramContext& ctx, canvas::Canvas& canvas, const QString& line) {
  QStringList fields;
  if (SplitFields(ctx.ui(), line, fields, QStringLiteral(":")) < 2) return;
  canvas.SelectNone();
  const QString key = fields[0];
  if (key == QLatin1String("Id") || key == QLatin1String("libell")) {
    const canvas::Handle h =
        network::FindHandleByTag(canvas, key.toStdString(), fields[1].toStdString());
    if (canvas::IsRealHandle(h)) {
      canvas.SetCurrentObject(h);
      canvas.SetTool(11);
      canvas.SetSelected(true);
    }
  }
  ctx.ui().showStatus(line);
}

namespace {

void SetSelectionColour(canvas::Canvas& canvas, canvas::Colour colour) {
  canvas::PageSettings page = canvas.Page();
  page.highlight[1] = colour;
  canvas.SetPage(page);
}

}  // namespace

void AttachTagMessageWindow(ProgramContext& ctx, canvas::Canvas& canvas) {
  // Shared by both hooks, so the colour saved on opening is the one restored on closing, even
  // across several openings.
  auto usual = std::make_shared<canvas::Colour>(canvas.Page().highlight[1]);
  ui::TagWindowHooks hooks;
  hooks.opened = [&canvas, usual] {
    *usual = canvas.Page().highlight[1];
    SetSelectionColour(canvas, kTagWindowSelection);
  };
  hooks.closed = [&canvas, usual] { SetSelectionColour(canvas, *usual); };
  hooks.lineChosen = [&ctx, &canvas](const QString& line) {
    LocateTagMessageLine(ctx, canvas, line);
  };
  ctx.ui().setTagWindowHooks(std::move(hooks));
}

}  // namespace ombreval::core
