// The scenario windows on screen: thin dialogs over the headless forms of Scenarios.h and
// ExportObjAlpha.h. The Show functions are what the main window's menu items call.
#pragma once

#include "rain/ExportObjAlpha.h"
#include "rain/Scenarios.h"
#include "platform/grid/GridDialog.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QMenuBar;
class QPushButton;

namespace ombreval::rain {

// "Scénarii de simulation": the list, its menu and the "&Editer..." buttons (modal).
class ScenarioListDialog : public QDialog {
  Q_OBJECT
 public:
  ScenarioListDialog(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent = nullptr);

  frmScnSim_Param& Form() { return form_; }
  grid::GridWidget& GridView() { return *grid_; }
  QMenuBar& Menu() { return *menu_; }

 private:
  frmScnSim_Param form_;
  grid::GridWidget* grid_ = nullptr;
  QMenuBar* menu_ = nullptr;
};

// "Paramétrage du scénario <designation>": the parameter grid and the rain row (modal).
class ScenarioParameterDialog : public QDialog {
  Q_OBJECT
 public:
  ScenarioParameterDialog(core::ProgramContext& ctx, canvas::Canvas& canvas,
                          QWidget* parent = nullptr);

  frmScnSim_Param_Plus& Form() { return form_; }
  grid::GridWidget& ParameterView() { return *spread1_; }
  grid::GridWidget& RainView() { return *spread0_; }
  QMenuBar& Menu() { return *menu_; }

 private:
  frmScnSim_Param_Plus form_;
  grid::GridWidget* spread1_ = nullptr;
  grid::GridWidget* spread0_ = nullptr;
  QMenuBar* menu_ = nullptr;
};

// "Choix d'un scénario de simulation": the list of scenarios, `cmdOk` and `cmdAnnuler` (modal).
class ScenarioChoiceDialog : public grid::GridDialog {
  Q_OBJECT
 public:
  ScenarioChoiceDialog(core::ProgramContext& ctx, canvas::Canvas& canvas,
                       core::ScrollPosition scroll, frmScnSim_Param_Select::ShowScenario show,
                       QWidget* parent = nullptr);

  frmScnSim_Param_Select& Form() { return form_; }

 protected:
  bool TakeValues() override;
  void DropValues() override { form_.Cancel(); }

 private:
  frmScnSim_Param_Select form_;
};

// "Export de données alpha vers un autre Mtf" (modeless).
class ExportObjAlphaDialog : public QDialog {
  Q_OBJECT
 public:
  ExportObjAlphaDialog(core::ProgramContext& ctx, canvas::Canvas& network,
                       canvas::Canvas& scratch, QWidget* parent = nullptr);

  frmExportObjAlpha& Form() { return form_; }
  QComboBox& Kinds() { return *kinds_; }
  QLineEdit& Target() { return *target_; }
  QPushButton& GoButton() { return *go_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  frmExportObjAlpha form_;
  QComboBox* kinds_ = nullptr;
  QLineEdit* target_ = nullptr;
  QPushButton* go_ = nullptr;
};

void ShowScenarioList(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent);
void ShowScenarioChoice(core::ProgramContext& ctx, canvas::Canvas& canvas,
                        core::ScrollPosition scroll, frmScnSim_Param_Select::ShowScenario show,
                        QWidget* parent);
// Shows the single window of the copy (made on first use), or the box saying that a network
// must be loaded.
void ShowExportObjAlpha(core::ProgramContext& ctx, canvas::Canvas& network,
                        canvas::Canvas& scratch, QWidget* parent);

}  // namespace ombreval::rain
