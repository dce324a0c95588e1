// The rain libraries on screen: thin modal dialogs over the headless forms, each with its menu
// above its grid. ShowRainList and ShowMontana are what the main window's rain menu calls.
#pragma once

#include "rain/Caquot.h"
#include "rain/GaugeEvents.h"
#include "rain/Montana.h"
#include "rain/RadarEvents.h"
#include "rain/StormLists.h"
#include "rain/ActionRadius.h"
#include "rain/RainList.h"
#include "platform/grid/GridWidget.h"

#include <QAction>
#include <QDialog>

#include <functional>
#include <initializer_list>
#include <utility>

class QAction;
class QMenuBar;

namespace ombreval::rain {

// The menu bar of a rain dialog: one item per (object name, caption), in order.
QMenuBar* MakeDialogMenu(QDialog& dialog,
                         std::initializer_list<std::pair<const char*, QString>> items);
// The item of that menu bar named name; null when there is none.
QAction* DialogMenuItem(QMenuBar& menu, const char* name);
// The dialog's menu bar above its one widget (a grid, or an area holding grids), no margins.
void ArrangeMenuAndGrid(QDialog& dialog, QMenuBar* menu, QWidget* content);
// The menu of a record list: "&Ajouter", "&Insérer", "&Supprimer", the save item captioned
// `saveCaption` and "&Fermer", named `closeItem`.
QMenuBar* MakeRecordMenu(QDialog& dialog, const QString& saveCaption = QStringLiteral("&Enregistrer"),
                         const char* closeItem = "mnClose");
// The dialog's one grid "Spread1", showing `model`, under its menu bar.
grid::GridWidget* AddGridUnderMenu(QDialog& dialog, QMenuBar* menu, grid::GridModel& model,
                                   ui::UserInterface& ui);
// Every shown column at least as wide as its header's text: an engineer reads the headers whole.
void WidenToHeaders(grid::GridWidget& grid);

// Sizes the dialog to its grid: the columns' width and the grid's height (twips) the form keeps.
void FitDialogToGrid(QDialog& dialog, grid::GridWidget& grid, const core::GridForm& form);

// The menu of a record list: add and insert refit the window to the grown grid, delete keeps
// the grid's focus, save closes on success, the close item (`closeItem`) cancels.
template <typename Form>
void WireRecordMenu(QDialog& dialog, Form& form, QMenuBar& menu, grid::GridWidget& grid,
                    const char* closeItem = "mnClose") {
  const auto refit = [&dialog, &form, &grid] {
    grid.setFocus();
    FitDialogToGrid(dialog, grid, form.Form());
  };
  QObject::connect(DialogMenuItem(menu, "mnAdd"), &QAction::triggered, &dialog, [&form, refit] {
    form.Add();
    refit();
  });
  QObject::connect(DialogMenuItem(menu, "mnIns"), &QAction::triggered, &dialog, [&form, refit] {
    form.Insert();
    refit();
  });
  QObject::connect(DialogMenuItem(menu, "mnDel"), &QAction::triggered, &dialog, [&form, &grid] {
    form.Delete();
    grid.setFocus();
  });
  QObject::connect(DialogMenuItem(menu, "mnSave"), &QAction::triggered, &dialog, [&dialog, &form] {
    if (form.Save()) dialog.accept();
  });
  QObject::connect(DialogMenuItem(menu, closeItem), &QAction::triggered, &dialog,
                   [&dialog] { dialog.reject(); });
}

class RainListDialog : public QDialog {
  Q_OBJECT
 public:
  RainListDialog(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent = nullptr);

  frmPluie_Liste& Form() { return form_; }
  grid::GridWidget& GridView() { return *grid_; }
  QMenuBar& Menu() { return *menu_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SelectAndClose();

  frmPluie_Liste form_;
  grid::GridWidget* grid_ = nullptr;
  QMenuBar* menu_ = nullptr;
};

class MontanaDialog : public QDialog {
  Q_OBJECT
 public:
  MontanaDialog(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent = nullptr);

  frmMontana& Form() { return form_; }
  grid::GridWidget& GridView() { return *grid_; }
  QMenuBar& Menu() { return *menu_; }

 private:
  frmMontana form_;
  grid::GridWidget* grid_ = nullptr;
  QMenuBar* menu_ = nullptr;
};

class StormListDialog : public QDialog {
  Q_OBJECT
 public:
  StormListDialog(core::ProgramContext& ctx, canvas::Canvas& canvas, const StormListKind& kind,
                  QWidget* parent = nullptr);

  frmStormBib& Form() { return form_; }
  grid::GridWidget& GridView() { return *grid_; }
  QMenuBar& Menu() { return *menu_; }

 private:
  frmStormBib form_;
  grid::GridWidget* grid_ = nullptr;
  QMenuBar* menu_ = nullptr;
};

class CaquotDialog : public QDialog {
  Q_OBJECT
 public:
  CaquotDialog(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent = nullptr);

  frmCaq_Plus& Form() { return form_; }
  grid::GridWidget& MontanaView() { return *montana_; }
  grid::GridWidget& ListView() { return *list_; }
  QMenuBar& Menu() { return *menu_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Fit(double factor);

  frmCaq_Plus form_;
  grid::GridWidget* montana_ = nullptr;
  grid::GridWidget* list_ = nullptr;
  QMenuBar* menu_ = nullptr;
};

class RadarDialog : public QDialog {
  Q_OBJECT
 public:
  RadarDialog(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent = nullptr);

  frmPradarBib& Form() { return form_; }
  grid::GridWidget& GridView() { return *grid_; }
  QMenuBar& Menu() { return *menu_; }

 private:
  frmPradarBib form_;
  grid::GridWidget* grid_ = nullptr;
  QMenuBar* menu_ = nullptr;
};

class GaugeEventsDialog : public QDialog {
  Q_OBJECT
 public:
  GaugeEventsDialog(core::ProgramContext& ctx, canvas::Canvas& canvas,
                    frmPrealBib::HeightGrid heightGrid, QWidget* parent = nullptr);

  frmPrealBib& Form() { return form_; }
  grid::GridWidget& GridView() { return *grid_; }
  QMenuBar& Menu() { return *menu_; }

 private:
  frmPrealBib form_;
  grid::GridWidget* grid_ = nullptr;
  QMenuBar* menu_ = nullptr;
};

class HeightGridDialog : public QDialog {
  Q_OBJECT
 public:
  // `drawingWindow` shows the preview's page (the drawing window); none: no preview window.
  HeightGridDialog(core::ProgramContext& ctx, canvas::Canvas& canvas,
                   std::function<void(QWidget*)> drawingWindow, QWidget* parent = nullptr);

  frmPluHtCrb& Form() { return form_; }
  grid::GridWidget& GridView() { return *grid_; }
  QMenuBar& Menu() { return *menu_; }
  void done(int result) override;

 private:
  frmPluHtCrb form_;
  grid::GridWidget* grid_ = nullptr;
  QMenuBar* menu_ = nullptr;
  bool unloaded_ = false;
};

// The rain-gauge events, modal, their height grid opened from their rows.
void ShowGaugeEvents(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent,
                     std::function<void(QWidget*)> drawingWindow = {});

// The radar rain events, modal.
void ShowRadarEvents(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent);
// The design-storm list of the kind (104 to 107), modal.
void ShowStormList(core::ProgramContext& ctx, canvas::Canvas& canvas, int kindCode,
                   QWidget* parent);
// The Caquot editor on the hand-over's storm, modal.
void ShowCaquot(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent);

// The rain list, modal: to look (main menu) or to pick (the hand-over answers).
void ShowRainList(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent);
// The Montana sets, modal.
void ShowMontana(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent);

// The action-radius window "Rayon d'action de la pluie projet" over the circle that is the
// canvas's current object: its grid above "&Ok" and "&Enlever".
class ActionRadiusDialog : public QDialog {
 public:
  ActionRadiusDialog(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent = nullptr);
  ~ActionRadiusDialog() override;
  frmPluRayon& Form() { return form_; }

 private:
  frmPluRayon form_;
  grid::GridWidget* grid_ = nullptr;
};

}  // namespace ombreval::rain
