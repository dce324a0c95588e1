// A first network drawn from an empty window as a new user would, through the window's own
// handlers (toolbar tools, mouse clicks, menu commands and the windows' own menus and grids), with
// a picture at each step: the empty window, the nodes, the creation band, the collectors, two
// catchments with their outlets and routing reaches, the downstream boundary condition, the
// property windows of a collector and of a catchment (closed with "Annuler"), a design storm
// typed as a hyetograph I(t), a scenario of that storm made the active one, the network saved
// under the given name, then the run of "Génération du modèle + Exécution" and its log (boxes
// are answered with their default button and saved as box-<n>.png); run by hand under a
// display, from a program folder that holds the engines:
//   firstnetwork_screenshot <picture folder> <network file to write (.mtf)>
#include "mainwindow/frmMain.h"

#include "platform/grid/GridWidget.h"
#include "platform/toolbar/ToolbarWidget.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <functional>

namespace firstnetwork_screenshot {

using ombreval::mainwindow::frmMain;
namespace grid = ombreval::grid;

namespace {

void Pump() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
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

// Saves the modal window that the action opens, then closes it by its button of that name.
void GrabModal(const QString& file, const QString& button, const std::function<void()>& action) {
  OnModal(
      [file, button](QWidget* modal) {
        modal->grab().save(file);
        if (auto* b = modal->findChild<QAbstractButton*>(button)) b->click();
        else modal->close();
      },
      action);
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

}  // namespace

int Run(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale::c());
  std::setlocale(LC_NUMERIC, "C");
  if (argc < 3) {
    std::fprintf(stderr, "usage: firstnetwork_screenshot <picture folder> <network.mtf>\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/");
  QString network = QString::fromLocal8Bit(argv[2]);
  frmMain window;
  if (!window.Load(QCoreApplication::applicationDirPath(), QStringLiteral("ombreval"), {}))
    return 1;
  window.resize(1280, 820);
  window.show();
  int status = 0;
  QTimer::singleShot(1000, &window, [&] {
    auto& editor = window.Editor();
    auto& bar = window.Bar();
    const auto tool = [&](const char* band, const char* name) {
      const ombreval::toolbar::Band* b = bar.FindBand(QString::fromUtf8(band));
      for (int i = 0; i < static_cast<int>(b->tools.size()); ++i) {
        if (b->tools[static_cast<std::size_t>(i)].name == QString::fromUtf8(name)) {
          bar.Click(b->name, i);
          return;
        }
      }
    };
    const auto click = [&](std::pair<int, int> p) {
      editor.MouseDown(1, 0, p.first, p.second);
      editor.MouseUp(1, 0, p.first, p.second);
    };
    Pump();
    window.grab().save(out + QStringLiteral("empty.png"));

    // Points as fractions of the part of the drawing in view.
    const ombreval::canvasview::RectF seen = window.Canvas().View().VisibleRect();
    const auto at = [&](double fx, double fy) {
      return std::pair<int, int>(static_cast<int>(seen.left + fx * (seen.right - seen.left)),
                                 static_cast<int>(seen.top + fy * (seen.bottom - seen.top)));
    };
    const auto middle = [](std::pair<int, int> a, std::pair<int, int> b) {
      return std::pair<int, int>((a.first + b.first) / 2, (a.second + b.second) / 2);
    };

    // The creation band, popped up as by "Réseau", once a node exists.
    tool("RESO_CREATE", "X_NOD");
    const std::vector<std::pair<int, int>> nodes{at(0.12, 0.25), at(0.35, 0.35), at(0.58, 0.5),
                                                 at(0.82, 0.62), at(0.42, 0.75)};
    for (const auto& p : nodes) click(p);
    Pump();
    window.grab().save(out + QStringLiteral("nodes.png"));
    bar.OpenBand(QStringLiteral("RESO_CREATE"));
    QMenu* menu = window.ToolbarView().BandMenu(QStringLiteral("RESO_CREATE"));
    menu->popup(window.mapToGlobal(QPoint(300, 35)));
    Pump();
    menu->grab().save(out + QStringLiteral("create-band.png"));
    menu->hide();

    // Circular collectors node to node, from upstream to downstream, and a side branch.
    tool("RESO_CREATE", "X_CAC");
    for (std::size_t i : {0u, 1u, 2u, 3u}) click(nodes[i]);
    tool("RESO_CREATE", "X_CAC");
    click(nodes[4]);
    click(nodes[2]);
    // A catchment on the first node, placed with its outlet and routing reach; a second one on
    // the branch's node.
    tool("RESO_CREATE", "X_BV");
    click(nodes[0]);
    tool("RESO_CREATE", "X_BV");
    click(nodes[4]);
    // The downstream boundary condition at the last node.
    tool("RESO_CREATE", "X_CLAV");
    click(nodes[3]);
    Pump();
    window.grab().save(out + QStringLiteral("network.png"));

    // The property windows, opened with "Editeur élémentaire" and a click on the element:
    // the second collector's middle, the first catchment's symbol.
    const auto press = [&](double x, double y) {
      const ombreval::canvasview::PointF p = window.Canvas().View().DrawingToPixel({x, y});
      QTest::mouseClick(window.Canvas().viewport(), Qt::LeftButton, {},
                        QPoint(static_cast<int>(p.x), static_cast<int>(p.y)));
    };
    // Each collector's inverts, diameter and length typed in its window and kept with "Ok"; the
    // second collector's window saved as it shows before "Ok".
    tool("DisplayManagerBand", "MDEDIT1");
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
      const auto m = middle(nodes[c.from], nodes[c.to]);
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
            if (c.from == 1) dialog->grab().save(out + QStringLiteral("collector.png"));
            dialog->findChild<QAbstractButton*>(QStringLiteral("cmdOk"))->click();
          },
          [&] { press(m.first, m.second); });
      for (int i = 0; i < 10; ++i) QTest::qWait(50);
    }
    const auto catchments = window.MDraw1().FindAllByTag("iName", "1");
    if (!catchments.empty()) {
      window.MDraw1().SetCurrentObject(catchments.front());
      const ombreval::canvas::Rect r = window.MDraw1().Bounds();
      GrabModal(out + QStringLiteral("catchment.png"), QStringLiteral("cmdAnnul"),
                [&] { press((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0); });
      Pump();
    }
    QTest::keyClick(&window.Canvas(), Qt::Key_Escape);

    // A design storm: "Pluie" > "Pluviométrie en mode interne" > "Pluie de Projet" >
    // "Hyétogramme I(t)...": a storm added, its hyetograph typed in its editor and saved.
    const auto command = [&](const char* name, const char* item) {
      window.Document().DropDown(name);
      window.MenuAction(item)->trigger();
    };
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
                pit->grab().save(out + QStringLiteral("storm-editor.png"));
                Item(pit, "mnSave")->trigger();
              },
              [&] { ClickCell(Grid(list, "Spread1"), 3, 1); });
          list->grab().save(out + QStringLiteral("storm-list.png"));
          Item(list, "mnSave")->trigger();
          Item(list, "mnClose")->trigger();
        },
        [&] { command("mnuPluie", "mnuPlu_Proj_Synth"); });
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
                      rains->grab().save(out + QStringLiteral("rain-list.png"));
                      Item(rains, "mnuSelect")->trigger();
                    },
                    [&] { ClickCell(Grid(parameters, "Spread0"), 1, 1); });
                parameters->grab().save(out + QStringLiteral("scenario.png"));
                Item(parameters, "mnSave")->trigger();
              },
              [&] { ClickCell(Grid(list, "Spread1"), 3, 1); });
          list->grab().save(out + QStringLiteral("scenarios.png"));
          Item(list, "mnSave")->trigger();
          Item(list, "mnClose")->trigger();
        },
        [&] { command("mnuScn", "mnuScn_Edit"); });
    Pump();
    // The scenario made the active one: "Choix d'un scénario de simulation...".
    OnModal(
        [&](QWidget* choice) {
          grid::GridWidget* g = Grid(choice, "Spread1");
          const QStringList items = g->Model().Format(1, 1).items;
          if (!items.isEmpty()) Type(g, 1, 1, items.front());
          choice->grab().save(out + QStringLiteral("choice.png"));
          if (auto* ok = choice->findChild<QAbstractButton*>(QStringLiteral("cmdOk"))) ok->click();
        },
        [&] { command("mnuScn", "mnuScn_Select"); });
    Pump();

    // Saved under the name given, as "Sauvegarder" does once the network has a name.
    if (!window.Document().pSaveCurrMdFile(network)) status = 1;
    Pump();
    window.grab().save(out + QStringLiteral("saved.png"));

    // The run, and its log window.
    command("mnuScn", "mnuScn_ModeleRun");
    Pump();
    window.grab().save(out + QStringLiteral("run.png"));
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && w->windowTitle().startsWith(QStringLiteral("Génération du modèle")))
        w->grab().save(out + QStringLiteral("log.png"));
    }
    window.Context().quitAsked = true;
    QApplication::quit();
  });
  // Boxes (questions, messages) answered with their default button, their picture kept.
  int boxes = 0;
  QTimer answerer;
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    box->grab().save(out + QStringLiteral("box-%1.png").arg(++boxes));
    std::fprintf(stderr, "box %d: %s\n", boxes, qPrintable(box->text()));
    if (QAbstractButton* b = box->defaultButton()) b->click();
    else if (QAbstractButton* e = box->escapeButton()) e->click();
    else box->close();
  });
  answerer.start(150);
  const int code = QApplication::exec();
  return code != 0 ? code : status;
}

}  // namespace firstnetwork_screenshot
