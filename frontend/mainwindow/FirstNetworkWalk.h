// The first network of the README drawn from an empty window as a new user draws it, through
// the window's own handlers: the toolbar's tools, mouse clicks on the canvas, the menu commands
// and the windows' own menus, grids and buttons. The test of the test command and the program
// that makes the README's pictures both follow it, so the pictures show what the test runs.
//
// Five nodes N1 to N5; circular collectors Cac_1 (N1 to N2), Cac_2 (N2 to N3), Cac_3 (N3 to N4)
// and the branch Cac_4 (N5 to N3), their inverts, diameters and lengths typed in their property
// windows; catchments Bv_1 on N1 and Bv_2 on N5 with their routing reaches as drawn; the
// downstream boundary condition on N4; the hyetograph storm PIT_1 (27.5 mm in an hour); the
// scenario "Projet" (180 min, a step of 2 min, that storm) made the active one; the network saved
// under the name given. Headless windows and modal dialogs only: runs offscreen.
#pragma once

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QWidget;

namespace ombreval::mainwindow {

class frmMain;

// A step's picture: its name ("empty", "nodes", "create-band", "network", "collector",
// "catchment", "storm-editor", "storm-list", "rain-list", "scenario", "scenarios", "choice",
// "saved", "run", "log") and the window as it shows then.
using StepPicture = std::function<void(const QString& name, QWidget& shown)>;

struct FirstNetworkWalk {
  // The nodes' places on the canvas, in drawing units, N1 to N5 (set by Draw).
  std::vector<std::pair<int, int>> nodes;

  // Draws the network in the shown, empty window and saves it to `network` (".mtf"). False
  // when the save failed.
  bool Draw(frmMain& window, const QString& network, const StepPicture& picture = {});
  // "Scénario" > "Génération du modèle + Exécution", the run log window pictured.
  static void Run(frmMain& window, const StepPicture& picture = {});
  // "Coeff. de Montana...": a set of coefficients a and b typed; "Pluie Caquot...": a Caquot
  // storm added, its set picked in its editor from the list its button shows.
  static void CaquotStorm(frmMain& window, const QString& a, const QString& b);
  // "Pluie réelle issue de données radar": an event added, its two files (the active areas of
  // the catchments' meshes, then the meshes' hyetograms) chosen through the open-file dialog
  // with its buttons, as the user-interface port answers it.
  static void RadarEvent(frmMain& window);
  // "Paramétrage d'un scénario de simulation...": the first scenario given the step (minutes, as
  // typed) and the rain of row `rainRow` of the list of rains.
  static void EditScenario(frmMain& window, const QString& step, int rainRow);
  // "Diviser un tronçon" on the middle of the collector from node `from` to node `to`: a node is
  // placed there and the collector becomes two.
  void Divide(frmMain& window, int from, int to);
  // "Déplacer" of node `node` (1 to 5) by (dx, dy) drawing units, Ctrl held at the release: the
  // node's collectors take the lengths of their new places.
  void MoveWithCtrl(frmMain& window, int node, int dx, int dy);
};

}  // namespace ombreval::mainwindow
