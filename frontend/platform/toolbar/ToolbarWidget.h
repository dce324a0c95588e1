// The toolbar on screen, over a ToolbarModel: each docked band is a Qt tool bar of its main
// window, in the model's docking area, that the user may drag to another side; each drop-down
// band is a menu, opened from the tools that name it as their sub-band, from the button the
// widget adds for it at the end of the first docked band, or popped up at a screen point. Tools
// show their icon (a picture file, or a line for link kinds) and caption, their tooltip, enabled
// and visible states as the model holds them; a click goes back to the model.
#pragma once

#include "platform/toolbar/ToolbarModel.h"

#include <QObject>
#include <QString>

#include <map>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QToolButton;

namespace ombreval::toolbar {

class ToolbarWidget : public QObject {
  Q_OBJECT

 public:
  // The model must outlive the widget; the window holds the tool bars.
  ToolbarWidget(ToolbarModel& model, QMainWindow* window);
  ~ToolbarWidget() override;

  ToolbarModel& Model() { return model_; }
  QToolBar* BandBar(const QString& band) const;
  QMenu* BandMenu(const QString& band) const;
  // The action of a tool; null when none.
  QAction* ToolAction(const QString& band, int position) const;
  // The button that opens a drop-down band from the first docked band.
  QToolButton* DropDownButton(const QString& band) const;

  // Where the user left each docked band, written back into the model (read at shutdown).
  void ReadDockingAreas();
  // Brings every tool bar, menu and action up to the model's state.
  void Sync();

 private:
  void Build();
  QAction* MakeAction(const Band& band, int position, QObject* parent);
  void ShowPopUp(const QString& band, int x, int y);

  ToolbarModel& model_;
  QMainWindow* window_;
  std::map<QString, QToolBar*> bars_;
  std::map<QString, QMenu*> menus_;
  std::map<QString, QToolButton*> dropButtons_;
  std::map<QString, std::vector<QAction*>> actions_;
  bool syncing_ = false;
};

}  // namespace ombreval::toolbar
