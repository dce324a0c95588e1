#pragma once
// The drawing menus of "   &myUtil": the submenu "&Tools de dessin" (drawing mode, the shapes to
// draw, the text tool, deleting the selected texts, linking two objects, the attributes of new
// shapes and texts), the text pop-up of the right click, and the items that group, ungroup,
// bring to the front and send to the back. Headless: every dialog goes through the port.
#include "mainwindow/NetworkDocument.h"
#include "platform/ui/UserInterface.h"

#include <QString>

namespace ombreval::mainwindow {

class DrawingMenus {
 public:
  // Registers the items' commands on the document.
  explicit DrawingMenus(NetworkDocument& document);

  // "Mode de dessin".
  void EditMode();
  void SelectionMode();
  void ViewMode();
  void RotationMode();
  // "Placer &dessin" and "Placer &Texte": the canvas tool of the shape (DrawingTools.h).
  void PlaceShape(int tool);
  void DeleteTexts();
  void PlaceLink();
  // "Attribut des obj Dessin".
  void FillColour();
  void FillStyle(int item);
  void LineColour();
  void LineStyle(int item);
  void LineWidth(int item);
  // "&Attribut Texte".
  void MenuFont();
  void TextAngle();
  void TextAlignment(int item);
  // The text pop-up.
  void PopUpFont();
  void PopUpTextColour();
  void PopUpTextSize();
  void PopUpRotation();
  // "   &myUtil".
  void Group();
  void Ungroup();
  void BringToFront();
  void SendToBack();

 private:
  canvas::Canvas& Canvas() { return document_.Canvas(); }
  core::ProgramContext& Ctx() { return document_.Context(); }
  ui::FontChoice CurrentFont() const;
  void TakeFont(const ui::FontChoice& choice);

  NetworkDocument& document_;
  // The font dialog keeps its last choice of styles, as the common dialog control did.
  ui::FontChoice lastFont_;
};

}  // namespace ombreval::mainwindow
