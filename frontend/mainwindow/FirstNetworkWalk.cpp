#include "mainwindow/FirstNetworkWalk.h"

#include "mainwindow/frmMain.h"
#include "platform/grid/GridWidget.h"
#include "platform/toolbar/ToolbarWidget.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace ombreval::mainwindow {

namespace {

void Pump() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

void Picture(const StepPicture& picture, const char* name, QWidget& shown) {
  if (picture) picture(QString::fromLatin1(name), shown);
}

// Runs `act` on the modal window that `action` opens, once it shows: during the action when
// the window runs its own loop, else when it shows a little later (the property windows); a
// box of a message is not that window. Nothing is done when no window opens within 3 s.
void OnModal(const std::function<void(QWidget*)>& act, const std::function<void()>& action) {
  bool done = false;
  const auto shown = [&done, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (done || !modal || qobject_cast<QMessageBox*>(modal)) return;
    done = true;
    act(modal);
  };
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, shown);
  timer.start(400);
  action();
  timer.stop();
  for (int i = 0; i < 60 && !done; ++i) {
    QTest::qWait(50);
    shown();
  }
}

QAction* Item(QWidget* window, const char* name) {
  return window->findChild<QAction*>(QString::fromLatin1(name));
}

grid::GridWidget* Grid(QWidget* window, const char* name) {
  return window->findChild<grid::GridWidget*>(QString::fromLatin1(name));
}

// Types a value into a cell as the grid's editor would (column and row from 1).
void Type(grid::GridWidget* grid, int col, int row, const QString& text) {
  grid->setCurrentIndex(grid->model()->index(row - 1, col - 1));
  grid->model()->setData(grid->model()->index(row - 1, col - 1), text);
}

void ClickCell(grid::GridWidget* grid, int col, int row) {
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(col, row).center());
}

void Tool(frmMain& window, const char* band, const char* name) {
  toolbar::ToolbarModel& bar = window.Bar();
  const toolbar::Band* b = bar.FindBand(QString::fromUtf8(band));
  if (b == nullptr) return;
  for (int i = 0; i < static_cast<int>(b->tools.size()); ++i) {
    if (b->tools[static_cast<std::size_t>(i)].name == QString::fromUtf8(name)) {
      bar.Click(b->name, i);
      return;
    }
  }
}

void Click(frmMain& window, std::pair<int, int> p) {
  window.Editor().MouseDown(1, 0, p.first, p.second);
  window.Editor().MouseUp(1, 0, p.first, p.second);
}

// A mouse click on the canvas at a drawing point, through the canvas widget.
QPoint Pixel(frmMain& window, double x, double y) {
  const canvasview::PointF p = window.Canvas().View().DrawingToPixel({x, y});
  return {static_cast<int>(p.x), static_cast<int>(p.y)};
}

void Press(frmMain& window, double x, double y) {
  QTest::mouseClick(window.Canvas().viewport(), Qt::LeftButton, {}, Pixel(window, x, y));
}

std::pair<int, int> Middle(std::pair<int, int> a, std::pair<int, int> b) {
  return {(a.first + b.first) / 2, (a.second + b.second) / 2};
}

void Command(frmMain& window, const char* menu, const char* item) {
  window.Document().DropDown(menu);
  window.MenuAction(item)->trigger();
}

}  // namespace

bool FirstNetworkWalk::Draw(frmMain& window, const QString& network, const StepPicture& picture) {
  Pump();
  Picture(picture, "empty", window);

  // Points as fractions of the part of the drawing in view.
  const canvasview::RectF seen = window.Canvas().View().VisibleRect();
  const auto at = [&](double fx, double fy) {
    return std::pair<int, int>(static_cast<int>(seen.left + fx * (seen.right - seen.left)),
                               static_cast<int>(seen.top + fy * (seen.bottom - seen.top)));
  };

  // The nodes, then the creation band popped up as by "Réseau", once a node exists.
  Tool(window, "RESO_CREATE", "X_NOD");
  nodes = {at(0.12, 0.25), at(0.35, 0.35), at(0.58, 0.5), at(0.82, 0.62), at(0.42, 0.75)};
  for (const auto& p : nodes) Click(window, p);
  Pump();
  Picture(picture, "nodes", window);
  if (picture) {
    window.Bar().OpenBand(QStringLiteral("RESO_CREATE"));
    QMenu* menu = window.ToolbarView().BandMenu(QStringLiteral("RESO_CREATE"));
    menu->popup(window.mapToGlobal(QPoint(300, 35)));
    Pump();
    Picture(picture, "create-band", *menu);
    menu->hide();
  }

  // Circular collectors node to node, from upstream to downstream, and a side branch.
  Tool(window, "RESO_CREATE", "X_CAC");
  for (std::size_t i : {0u, 1u, 2u, 3u}) Click(window, nodes[i]);
  Tool(window, "RESO_CREATE", "X_CAC");
  Click(window, nodes[4]);
  Click(window, nodes[2]);
  // A catchment on the first node, placed with its outlet and routing reach; a second one on
  // the branch's node.
  Tool(window, "RESO_CREATE", "X_BV");
  Click(window, nodes[0]);
  Tool(window, "RESO_CREATE", "X_BV");
  Click(window, nodes[4]);
  // The downstream boundary condition at the last node.
  Tool(window, "RESO_CREATE", "X_CLAV");
  Click(window, nodes[3]);
  Pump();
  Picture(picture, "network", window);

  // Each collector's inverts, diameter and length typed in its window, opened with "Editeur
  // élémentaire" and a click on its middle, and kept with "Ok".
  Tool(window, "DisplayManagerBand", "MDEDIT1");
  struct Collector {
    std::size_t from, to;
    const char* upstream;
    const char* downstream;
    const char* diameter;
    const char* length;  // the drawing is not georeferenced: its lengths are not metres
  };
  const Collector collectors[] = {{0, 1, "52.00", "50.40", "0.60", "250"},
                                  {1, 2, "50.30", "48.20", "0.80", "300"},
                                  {2, 3, "48.00", "46.50", "1.00", "200"},
                                  {4, 2, "49.50", "48.30", "0.60", "280"}};
  for (const Collector& c : collectors) {
    const auto m = Middle(nodes[c.from], nodes[c.to]);
    OnModal(
        [&](QWidget* dialog) {
          grid::GridWidget* g = Grid(dialog, "Spread1");
          QAbstractItemModel* model = g->model();
          const auto put = [&](const QString& label, const char* value) {
            for (int r = 0; r < model->rowCount(); ++r) {
              if (!model->data(model->index(r, 0)).toString().startsWith(label)) continue;
              const QModelIndex cell = model->index(r, model->columnCount() - 1);
              g->setCurrentIndex(cell);
              model->setData(cell, QString::fromLatin1(value));
            }
          };
          put(QStringLiteral("Cote radier amont"), c.upstream);
          put(QStringLiteral("Cote radier aval"), c.downstream);
          put(QStringLiteral("Diamètre"), c.diameter);
          put(QStringLiteral("Longueur"), c.length);
          if (c.from == 1) Picture(picture, "collector", *dialog);
          dialog->findChild<QAbstractButton*>(QStringLiteral("cmdOk"))->click();
        },
        [&] { Press(window, m.first, m.second); });
    for (int i = 0; i < 10; ++i) QTest::qWait(50);
  }
  // The first catchment's window, as a new catchment has it, closed with "Annuler".
  const auto catchments = window.MDraw1().FindAllByTag("iName", "1");
  if (!catchments.empty()) {
    window.MDraw1().SetCurrentObject(catchments.front());
    const canvas::Rect r = window.MDraw1().Bounds();
    OnModal(
        [&](QWidget* dialog) {
          Picture(picture, "catchment", *dialog);
          if (auto* b = dialog->findChild<QAbstractButton*>(QStringLiteral("cmdAnnul"))) b->click();
          else dialog->close();
        },
        [&] { Press(window, (r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0); });
    Pump();
  }
  QTest::keyClick(&window.Canvas(), Qt::Key_Escape);

  // A design storm: "Pluie" > "Pluviométrie en mode interne" > "Pluie de Projet" >
  // "Hyétogramme I(t)...": a storm added, its hyetograph typed in its editor and saved.
  OnModal(
      [&](QWidget* list) {
        Item(list, "mnAdd")->trigger();
        Type(Grid(list, "Spread1"), 2, 1, QStringLiteral("Orage de projet, 1 h"));
        OnModal(
            [&](QWidget* pit) {
              const double points[][2] = {{0, 0}, {10, 20}, {20, 80}, {30, 40}, {45, 10}, {60, 0}};
              grid::GridWidget* rows = Grid(pit, "Spread1");
              int row = 0;
              for (const auto& point : points) {
                if (++row > rows->Model().MaxRows()) Item(pit, "mnAdd")->trigger();
                Type(rows, 1, row, QString::number(point[0]));
                Type(rows, 2, row, QString::number(point[1]));
              }
              Picture(picture, "storm-editor", *pit);
              Item(pit, "mnSave")->trigger();
            },
            [&] { ClickCell(Grid(list, "Spread1"), 3, 1); });
        Picture(picture, "storm-list", *list);
        Item(list, "mnSave")->trigger();
        Item(list, "mnClose")->trigger();
      },
      [&] { Command(window, "mnuPluie", "mnuPlu_Proj_Synth"); });
  Pump();

  // A scenario of that storm: "Scénario" > "Paramétrage d'un scénario de simulation...": a
  // scenario added, its parameters (duration, step) and its rain chosen in the list of rains.
  OnModal(
      [&](QWidget* list) {
        Item(list, "mnAdd")->trigger();
        // The title, then the designation typed over "Scn-1": the record is renamed at once.
        Type(Grid(list, "Spread1"), 2, 1, QStringLiteral("Orage de projet sur le premier réseau"));
        Type(Grid(list, "Spread1"), 1, 1, QStringLiteral("Projet"));
        OnModal(
            [&](QWidget* parameters) {
              Type(Grid(parameters, "Spread1"), 1, 1, QStringLiteral("180"));
              Type(Grid(parameters, "Spread1"), 1, 2, QStringLiteral("2"));
              OnModal(
                  [&](QWidget* rains) {
                    grid::GridWidget* g = Grid(rains, "Spread1");
                    g->setCurrentIndex(g->model()->index(0, 0));
                    Picture(picture, "rain-list", *rains);
                    Item(rains, "mnuSelect")->trigger();
                  },
                  [&] { ClickCell(Grid(parameters, "Spread0"), 1, 1); });
              Picture(picture, "scenario", *parameters);
              Item(parameters, "mnSave")->trigger();
            },
            [&] { ClickCell(Grid(list, "Spread1"), 3, 1); });
        Picture(picture, "scenarios", *list);
        Item(list, "mnSave")->trigger();
        Item(list, "mnClose")->trigger();
      },
      [&] { Command(window, "mnuScn", "mnuScn_Edit"); });
  Pump();
  // The scenario made the active one: "Choix d'un scénario de simulation...".
  OnModal(
      [&](QWidget* choice) {
        grid::GridWidget* g = Grid(choice, "Spread1");
        const QStringList items = g->Model().Format(1, 1).items;
        if (!items.isEmpty()) Type(g, 1, 1, items.front());
        Picture(picture, "choice", *choice);
        if (auto* ok = choice->findChild<QAbstractButton*>(QStringLiteral("cmdOk"))) ok->click();
      },
      [&] { Command(window, "mnuScn", "mnuScn_Select"); });
  Pump();

  // Saved under the name given, as "Sauvegarder" does once the network has a name.
  QString path = network;
  const bool saved = window.Document().pSaveCurrMdFile(path);
  Pump();
  Picture(picture, "saved", window);
  return saved;
}

void FirstNetworkWalk::Run(frmMain& window, const StepPicture& picture) {
  Command(window, "mnuScn", "mnuScn_ModeleRun");
  Pump();
  Picture(picture, "run", window);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->windowTitle().startsWith(QStringLiteral("Génération du modèle")))
      Picture(picture, "log", *w);
  }
}

void FirstNetworkWalk::CaquotStorm(frmMain& window, const QString& a, const QString& b) {
  OnModal(
      [&](QWidget* sets) {
        Item(sets, "mnAdd")->trigger();
        grid::GridWidget* g = Grid(sets, "Spread1");
        const int row = g->Model().MaxRows();
        Type(g, 2, row, QStringLiteral("Coefficients de projet"));
        Type(g, 3, row, QStringLiteral("10"));
        Type(g, 4, row, a);
        Type(g, 5, row, b);
        Item(sets, "mnSave")->trigger();
      },
      [&] { Command(window, "mnuPluie", "mnuPlu_Proj_Montana"); });
  Pump();
  OnModal(
      [&](QWidget* list) {
        Item(list, "mnAdd")->trigger();
        const int row = Grid(list, "Spread1")->Model().MaxRows();
        OnModal(
            [&](QWidget* editor) {
              // The button of the set's row shows the list of sets; a click picks the first.
              ClickCell(Grid(editor, "SSMontana"), 6, 1);
              ClickCell(Grid(editor, "Spread1"), 1, 1);
              Item(editor, "mnSave")->trigger();
            },
            [&] { ClickCell(Grid(list, "Spread1"), 3, row); });
        Item(list, "mnSave")->trigger();
        Item(list, "mnClose")->trigger();
      },
      [&] { Command(window, "mnuPluie", "mnuPlu_Proj_Caquot"); });
  Pump();
}

void FirstNetworkWalk::RadarEvent(frmMain& window) {
  OnModal(
      [&](QWidget* list) {
        Item(list, "mnAdd")->trigger();
        grid::GridWidget* g = Grid(list, "Spread1");
        const int row = g->Model().MaxRows();
        ClickCell(g, 3, row);
        ClickCell(g, 4, row);
        Item(list, "mnSave")->trigger();
      },
      [&] { Command(window, "mnuPluie", "mnuPlu_Real_Radar"); });
  Pump();
}

void FirstNetworkWalk::EditScenario(frmMain& window, const QString& step, int rainRow) {
  OnModal(
      [&](QWidget* list) {
        OnModal(
            [&](QWidget* parameters) {
              Type(Grid(parameters, "Spread1"), 1, 2, step);
              OnModal(
                  [&](QWidget* rains) {
                    grid::GridWidget* g = Grid(rains, "Spread1");
                    g->setCurrentIndex(g->model()->index(rainRow - 1, 0));
                    Item(rains, "mnuSelect")->trigger();
                  },
                  [&] { ClickCell(Grid(parameters, "Spread0"), 1, 1); });
              Item(parameters, "mnSave")->trigger();
            },
            [&] { ClickCell(Grid(list, "Spread1"), 3, 1); });
        Item(list, "mnSave")->trigger();
        Item(list, "mnClose")->trigger();
      },
      [&] { Command(window, "mnuScn", "mnuScn_Edit"); });
  Pump();
}

void FirstNetworkWalk::Divide(frmMain& window, int from, int to) {
  Tool(window, "DisplayManagerBand", "MDBREAK");
  const auto m = Middle(nodes[static_cast<std::size_t>(from - 1)],
                        nodes[static_cast<std::size_t>(to - 1)]);
  Press(window, m.first, m.second);
  Pump();
  QTest::keyClick(&window.Canvas(), Qt::Key_Escape);
}

void FirstNetworkWalk::MoveWithCtrl(frmMain& window, int node, int dx, int dy) {
  Tool(window, "DisplayManagerBand", "MDMOVE");
  auto& place = nodes[static_cast<std::size_t>(node - 1)];
  QWidget* viewport = window.Canvas().viewport();
  const QPoint from = Pixel(window, place.first, place.second);
  place = {place.first + dx, place.second + dy};
  const QPoint to = Pixel(window, place.first, place.second);
  QTest::mousePress(viewport, Qt::LeftButton, {}, from);
  for (int step = 1; step <= 4; ++step) QTest::mouseMove(viewport, from + (to - from) * step / 4);
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ControlModifier, to);
  Pump();
  QTest::keyClick(&window.Canvas(), Qt::Key_Escape);
}

}  // namespace ombreval::mainwindow
