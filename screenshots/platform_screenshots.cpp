// Shows the grid, the status bar with its gauge and the three message windows filled as a
// drainage study fills them, and saves their pictures to look at: platform_screenshots <folder>.
// Run under Xvfb (xvfb-run) or the offscreen platform.

#include "platform/grid/GridWidget.h"
#include "platform/statusbar/ProgressBarEx.h"
#include "platform/statusbar/StatusBarWidget.h"
#include "platform/ui/QtUserInterface.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

namespace platform_screenshots {

using namespace ombreval;

namespace {

// Pending events are processed first so the grab shows what the last calls changed; a failed write
// is only reported on stderr and the run carries on.
void Save(QWidget* w, const QString& folder, const QString& name) {
  QApplication::processEvents();
  const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
  if (!w->grab().save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Returns the first visible top-level widget with that object name, or nullptr when none is shown.
QWidget* TopLevel(const QString& objectName) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == objectName && w->isVisible()) return w;
  }
  return nullptr;
}

// Columns and data rows are counted from 1, and row 0 holds the headers; each of the six columns
// gets a different cell kind before the four rows are filled.
void GridOfEveryCellType(const QString& folder) {
  grid::GridModel model(6, 0);
  const char* headers[] = {"Identifiant", "Hauteur (m)", "Largeur (m)", "Forme", "Courbe",
                           "Actif"};
  // With c running from 1 to 6, headers[c - 1] puts "Identifiant" in column 1 and "Actif" in
  // column 6.
  for (int c = 1; c <= 6; ++c) model.SetText(c, 0, QString::fromUtf8(headers[c - 1]));
  model.SetTextCell(1, -1, 16);
  model.SetNumberCell(2, -1, 2, 0.0, 10.0);
  model.SetNumberCell(3, -1, 2, 0.0, 20.0);
  model.SetComboCell(4, -1, QStringLiteral("Circulaire\tOvoïde\tRectangulaire\tTrapézoïdale"));
  model.SetButtonCell(5, -1, QStringLiteral("Editer..."));
  model.SetCheckBoxCell(6, -1);
  // The "Courbe" column is left empty because it holds a button, and "1"/"0" are the texts of the
  // check box column.
  const char* rows[][6] = {{"SEC_800", "0.80", "0.80", "Circulaire", "", "1"},
                           {"OV_T130", "1.30", "0.87", "Ovoïde", "", "1"},
                           {"CAD_2x1", "1.00", "2.00", "Rectangulaire", "", "0"},
                           {"FOSSE_N", "0.60", "1.50", "Trapézoïdale", "", "1"}};
  // Row r of the table goes to grid row r + 1, below the headers, so "OV_T130" lands on row 2.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 6; ++c) model.SetText(c + 1, r + 1, QString::fromUtf8(rows[r][c]));
  }
  model.SetLocked(1, 1, true);  // a section in use keeps its identifier
  model.SetBackColour(-1, 3, grid::kButtonFace);  // marked for deletion
  model.SetColWidth(1, 1500);
  model.SetColWidth(4, 1700);
  model.SetColWidth(5, 1200);
  model.SetColWidth(6, 700);
  // Cells are addressed as (column, row) here, as in SetText, so the active cell is the height
  // "1.30" of OV_T130.
  model.SetActiveCell(2, 2);
  // The port is declared before the widget, so it is destroyed after the widget that was given it.
  ui::QtUserInterface port;
  grid::GridWidget widget(model, &port);
  widget.setWindowTitle(QStringLiteral("Bibliothèque des sections"));
  widget.resize(640, 150);
  widget.show();
  Save(&widget, folder, QStringLiteral("grid"));

  // Two rows pasted from a sheet whose heights a number cell refuses (one out of its range, one no
  // number) and a width with more decimals than its cell keeps: the box that says so.
  QGuiApplication::clipboard()->setText(QStringLiteral("12,5\t0.905\r\nabc\t1.1\r\n"));
  // The timer is armed before the paste. If the paste opens a modal box, sendEvent returns only
  // after that box closes, so the timer fires inside the box's own loop to grab it and close it.
  QTimer::singleShot(300, [&folder] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      Save(box, folder, QStringLiteral("grid_paste_refused"));
      box->close();
    }
  });
  // "\x16" is the control character that Ctrl+V types, sent along with the key so the widget sees
  // a complete paste keystroke.
  QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
  QApplication::sendEvent(&widget, &paste);
  // Saved once the box is closed and sendEvent has returned, showing which pasted values the grid
  // kept.
  Save(&widget, folder, QStringLiteral("grid_after_paste"));
}

// A plain main window stands in for the program's window so that the status bar has a frame to sit
// in.
void StatusBarWithGauge(const QString& folder) {
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Ombreval - Tilleuls.mtf"));
  // setCentralWidget and setStatusBar give these heap widgets to the window, which deletes them
  // when it goes out of scope.
  auto* canvas = new QLabel(QStringLiteral("(canevas du réseau)"));
  canvas->setAlignment(Qt::AlignCenter);
  window.setCentralWidget(canvas);
  statusbar::StatusBarModel bar;
  bar.AddPanel(QStringLiteral("pnlStatus"), 280, QStringLiteral("Génération du modèle en cours"));
  bar.AddPanel(QStringLiteral("pnlProgress"), 160);
  bar.AddPanel(QStringLiteral("sbrXY"), 220, QStringLiteral("X = 652300.50  Y = 6862100.25"));
  bar.AddPanel(QStringLiteral("sbrSCN"), 160, QStringLiteral("Scn_T10 (diag)"));
  auto* widget = new statusbar::StatusBarWidget(bar);
  window.setStatusBar(widget);
  window.resize(900, 300);
  window.show();
  QApplication::processEvents();
  statusbar::DrawingSurface surface(10, 10);
  // The gauge draws on its own surface and is placed through the host model and the "pnlProgress"
  // key, which is why it is set up after the panels exist and the window is shown.
  statusbar::CProgressBarEx gauge;
  gauge.SetClient(&surface);
  gauge.SetHost(&bar);
  gauge.SetPanelKey(QStringLiteral("pnlProgress"));
  gauge.ResizeEx();
  gauge.SetInetStyle(true);
  gauge.SetForeColor(0xFF0000);
  gauge.SetValue(50);
  Save(&window, folder, QStringLiteral("statusbar_gauge_50"));
  // The same value in separate blocks, on a cleared surface.
  gauge.SetInetStyle(false);
  gauge.SetValue(0);
  gauge.Refresh(true);
  gauge.SetValue(50);
  Save(&window, folder, QStringLiteral("statusbar_blocks_50"));
}

// The three message windows go through the same steps: Debut, messages, a gauge at 50, a picture
// while running, then fIn(false) and a picture of the ended state.
void MessageWindows(const QString& folder) {
  ui::QtUserInterface port;
  ui::MessageWindow& run = port.messageWindow(ui::MessageWindowKind::Message);
  run.Debut(QStringLiteral("Import des noeuds"));
  // For i = 1 this gives X = 652325 and Y = 6862082, and for i = 20 it gives X = 652800 and Y =
  // 6861740.
  for (int i = 1; i <= 20; ++i) {
    run.AfficheMessage(QStringLiteral("Noeud Nod_%1 créé en X = %2, Y = %3")
                           .arg(i)
                           .arg(652300 + 25 * i)
                           .arg(6862100 - 18 * i));
  }
  run.AfficheJauge(50, QStringLiteral("20 noeuds sur 40"));
  Save(TopLevel(QStringLiteral("frmMESSAGE")), folder, QStringLiteral("frmMESSAGE_running"));
  run.fIn(false);
  Save(TopLevel(QStringLiteral("frmMESSAGE")), folder, QStringLiteral("frmMESSAGE_ended"));

  ui::MessageWindow& log = port.messageWindow(ui::MessageWindowKind::Log);
  log.Debut(QStringLiteral("Génération du modèle Scn_T10"));
  for (const char* line :
       {"<<< Début du traitement >>>", "", "Fichiers mis en oeuvre pour le modèle Scn_T10_Tilleuls :",
        "", "Scn_T10_Tilleuls.NOD", "Scn_T10_Tilleuls.GEN", "Scn_T10_Tilleuls.LI1",
        "Scn_T10_Tilleuls.LI2", "Scn_T10_Tilleuls.BRN", "Scn_T10_Tilleuls.SEC",
        "Scn_T10_Tilleuls.APP", "Scn_T10_Tilleuls.PLU"}) {
    log.AfficheMessage(QString::fromUtf8(line));
  }
  log.AfficheJauge(50, QStringLiteral("Ruxenta"));
  Save(TopLevel(QStringLiteral("logMESSAGE")), folder, QStringLiteral("logMESSAGE_running"));
  // The empty message leaves a blank line before the closing result.
  log.AfficheMessage(QString());
  log.AfficheMessage(QStringLiteral("Génération réussie (Ruxenta)"));
  log.fIn(false);
  Save(TopLevel(QStringLiteral("logMESSAGE")), folder, QStringLiteral("logMESSAGE_ended"));

  ui::MessageWindow& tag = port.messageWindow(ui::MessageWindowKind::Tag);
  tag.Debut(QStringLiteral("Contrôle de cohérence des données"));
  for (const char* line : {"Id : Cac_7 : pente nulle", "Id : Cac_12 : longueur nulle",
                           "Id : Bv_3 : surface non renseignée",
                           "libell : Cac_3 : noeud aval introuvable"}) {
    tag.AfficheMessage(QString::fromUtf8(line));
  }
  tag.AfficheJauge(50, QStringLiteral("Collecteurs"));
  Save(TopLevel(QStringLiteral("frmTagMessage")), folder, QStringLiteral("frmTagMessage_running"));
  tag.fIn(false);
  Save(TopLevel(QStringLiteral("frmTagMessage")), folder, QStringLiteral("frmTagMessage_ended"));
}

}  // namespace

// No event loop is started. Each step paints through the processEvents call in Save, and its
// widgets are destroyed when its function returns. The exit code is 0 even if a picture failed to
// save.
int Run(int argc, char** argv) {
  QApplication app(argc, argv);
  // Without an argument the pictures go to the current folder.
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  QDir().mkpath(folder);
  GridOfEveryCellType(folder);
  StatusBarWithGauge(folder);
  MessageWindows(folder);
  return 0;
}

}  // namespace platform_screenshots
