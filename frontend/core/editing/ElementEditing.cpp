/*
 * Opens an element's property window after a warning about duplicated identifiers, and gives every
 * element of a kind another drawn symbol. EditSelectedElement selects all objects sharing the
 * element's Id, so the selection it leaves is that set, and reports the count before handing over
 * to the context's window registry. SetKindSymbol loads any picture before it opens its single
 * transaction, then reshapes each matching object as the current one and resets the draw mode
 * before committing.
 */
#include "core/editing/ElementEditing.h"

#include "canvas/drawing_file.h"
#include "canvasview/PictureExport.h"
#include "core/editing/Reaches.h"
#include "core/view/CanvasViewProcedures.h"
#include "network/TagQueries.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <filesystem>

namespace ombreval::editing {
namespace {

using canvas::Canvas;
using canvas::Handle;

}  // namespace

bool KindHasPropertyWindow(int kindCode) {
  return (kindCode >= 1 && kindCode <= 14) || kindCode == 16;
}

void EditSelectedElement(core::ProgramContext& ctx, Canvas& canvas, Handle element) {
  // A node returns before anything is touched: no selection, no status text, no window.
  if (network::ObjIsAnod(ctx, canvas, element)) return;
  canvas.SetCurrentObject(element);
  // Kind and Id are read first; SelectByTag then selects every object whose Id equals this one and
  // returns how many there are, the element itself included, so a count of 1 means no duplicate.
  const int code = network::TextToLong(canvas.Tag("iName"));
  const std::string id = canvas.Tag("Id");
  const int count = network::SelectByTag(canvas, "Id", id);
  if (count > 1) {
    const QString text = QStringLiteral("Il y a ") + QString::number(count) +
                         QStringLiteral(" doublon(s) pour ") + QString::fromStdString(id);
    const QString title = QStringLiteral("Edition d'élément");
    if (canvas.Tag("iGroup") == "2") {
      // Highlighted during the box only: given back within the same edit, no undo entry.
      canvas::Transaction edit(canvas, "Edition d'élément");
      HandleArray duplicates;
      network::GetHdleObjInSelection(ctx, canvas, duplicates);
      HiLightLinks(canvas, duplicates, true);
      ctx.ui().messageBox(text, title, ui::MessageIcon::None, ui::MessageButtons::Ok);
      HiLightLinks(canvas, duplicates, false);
      edit.Commit();
    } else {
      ctx.ui().messageBox(text, title, ui::MessageIcon::None, ui::MessageButtons::Ok);
    }
    // Made current again so the steps below read from and open on the element itself, whatever the
    // duplicate handling left current.
    canvas.SetCurrentObject(element);
  }
  ctx.ui().showStatus(QString::fromStdString(canvas.Tag("libell")));
  if (!KindHasPropertyWindow(code)) return;
  canvas.SetCurrentObject(element);
  // The registered window for the kind code runs with the element as the current object.
  ctx.windows.OpenPropertyWindow(code);
}

std::int32_t SetKindSymbol(core::ProgramContext& ctx, canvasview::CanvasView& view, int kindCode,
                           std::string_view shape) {
  Canvas& canvas = view.Model();
  const bool round = shape == "ROND";
  const bool square = shape == "CARRE";
  canvas::PicturePtr picture;
  // The picture is read before the transaction opens, so a file that cannot be read throws before
  // any object is touched; the same loaded picture is handed to every element changed.
  if (!round && !square) {
    picture = canvasview::LoadDrawablePicture(QString::fromUtf8(shape.data(),
                                                                static_cast<qsizetype>(shape.size())));
  }

  canvas::Transaction edit(canvas, "Symbole des éléments");
  std::int32_t count = 0;
  // Counts and reshapes one object, made current because the setters used here take no handle and
  // act on the current object.
  auto treat = [&](Handle h) {
    ++count;
    canvas.SetCurrentObject(h);
    if (round) {
      canvas.SetType(canvas::ObjectType::Ellipse);
    } else if (square) {
      canvas.SetType(canvas::ObjectType::Rectangle);
    } else {
      // The picture takes the old symbol's place and size.
      const canvas::Rect bounds = canvas.Bounds();
      // The old bounds are kept in the context and set back after the type change, so the picture
      // covers the old symbol's box.
      ctx.view.boundsRect = {bounds.left, bounds.top, bounds.right, bounds.bottom};
      canvas.SetPicture(picture);
      canvas.SetType(canvas::ObjectType::Picture);
      canvas.SetBounds(bounds);
    }
  };
  auto ofKind = [&](Handle h) {
    const canvas::CanvasObject* object = canvas.Find(h);
    // A missing object or one without iName is not of the kind; the iName text is converted to a
    // number before it is compared with kindCode.
    const std::optional<std::string_view> code =
        object == nullptr ? std::nullopt : object->FindTag("iName");
    return code.has_value() && network::TextToNumber(*code) == kindCode;
  };
  if (canvas.SelectedCount() > 0) {
    canvas.SetCurrentObject(canvas::kSelection);
    HandleArray selected;
    network::GetHdleObjInSelection(ctx, canvas, selected);
    // The array from GetHdleObjInSelection is read from index 1; handles below 1 and selected
    // objects of other kinds are passed over.
    for (std::size_t i = 1; i < selected.size(); ++i) {
      if (selected[i] >= 1 && ofKind(selected[i])) treat(selected[i]);
    }
  } else {
    // With nothing selected, every object whose iName text equals the kind code written as an
    // integer is changed.
    for (Handle h : canvas.FindAllByTag("iName", network::IntegerToText(kindCode))) treat(h);
  }
  view::ResetDrawMode(ctx, view);
  edit.Commit();
  return count;
}

}  // namespace ombreval::editing
