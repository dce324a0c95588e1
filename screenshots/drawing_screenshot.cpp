// Draws a small network in the main window with the toolbar's tools, as a user's clicks would
// (through the window's own handlers), and saves pictures of the toolbar, the creation band, the
// network, the split tool's label and the dialogs, for looking at them under Xvfb; run by hand:
//   drawing_screenshot <picture folder>
#include "mainwindow/frmMain.h"

#include "platform/toolbar/ToolbarWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLocale>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

#include <clocale>
#include <cstdio>
#include <functional>

namespace drawing_screenshot {

using ombreval::mainwindow::frmMain;

namespace {

void Pump() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Saves the modal dialog that the action opens, then presses its button of that name.
void GrabModal(const QString& file, const QString& button, const std::function<void()>& action) {
  QTimer::singleShot(300, [file, button] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    modal->grab().save(file);
    if (auto* b = modal->findChild<QAbstractButton*>(button)) b->click();
  });
  action();
}

}  // namespace

int Run(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale::c());
  std::setlocale(LC_NUMERIC, "C");
  if (argc < 2) {
    std::fprintf(stderr, "usage: drawing_screenshot <picture folder>\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/");
  frmMain window;
  if (!window.Load(QCoreApplication::applicationDirPath(), QStringLiteral("ombreval"), {}))
    return 1;
  window.resize(1280, 820);
  window.show();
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
    const auto click = [&](double x, double y) {
      editor.MouseDown(1, 0, x, y);
      editor.MouseUp(1, 0, x, y);
    };
    window.grab().save(out + QStringLiteral("toolbar.png"));

    // Nodes, a chain of collectors, a branch, elements on the nodes, a catchment.
    tool("RESO_CREATE", "X_NOD");
    // Points as fractions of the part of the drawing in view.
    const ombreval::canvasview::RectF seen = window.Canvas().View().VisibleRect();
    const auto at = [&](double fx, double fy) {
      return std::pair<int, int>(static_cast<int>(seen.left + fx * (seen.right - seen.left)),
                                 static_cast<int>(seen.top + fy * (seen.bottom - seen.top)));
    };
    const std::vector<std::pair<int, int>> nodes{at(0.15, 0.2),  at(0.35, 0.3), at(0.55, 0.45),
                                                 at(0.8, 0.5),   at(0.55, 0.8), at(0.3, 0.7)};
    for (const auto& [x, y] : nodes) click(x, y);
    tool("RESO_CREATE", "X_CAC");
    for (std::size_t i : {0u, 1u, 2u, 3u}) click(nodes[i].first, nodes[i].second);
    tool("RESO_CREATE", "X_CAF");
    click(nodes[5].first, nodes[5].second);
    click(nodes[4].first, nodes[4].second);
    click(nodes[2].first, nodes[2].second);
    tool("RESO_CREATE", "X_CLAV");
    click(nodes[3].first, nodes[3].second);
    tool("RESO_CREATE", "X_HY");
    click(nodes[5].first, nodes[5].second);
    tool("RESO_CREATE", "X_BV");
    click(nodes[0].first, nodes[0].second);
    tool("RESO_CREATE", "X_PLU");
    click(at(0.7, 0.15).first, at(0.7, 0.15).second);
    Pump();
    window.grab().save(out + QStringLiteral("network.png"));

    // The creation band popped up as by "&Réseau".
    bar.OpenBand(QStringLiteral("RESO_CREATE"));
    QMenu* menu = window.ToolbarView().BandMenu(QStringLiteral("RESO_CREATE"));
    menu->popup(window.mapToGlobal(QPoint(300, 35)));
    Pump();
    menu->grab().save(out + QStringLiteral("create_band.png"));
    menu->hide();

    // The split tool's label over the first collector.
    tool("DisplayManagerBand", "MDBREAK");
    const auto middle = at(0.27, 0.26);
    editor.MouseMove(0, 0, middle.first, middle.second);
    const auto links = window.MDraw1().FindAllByTag("Id", "Cac_1");
    if (!links.empty()) editor.PointerOverObject(links.front(), 0);
    Pump();
    window.grab().save(out + QStringLiteral("hover.png"));
    editor.PointerOverObject(links.empty() ? 0 : links.front(), 1);

    // The tag bubble over a node.
    tool("DisplayManagerBand", "MYMDBUBLE");
    editor.InfoBubbleAt(nodes[1].first, nodes[1].second);
    Pump();
    window.grab().save(out + QStringLiteral("bubble.png"));

    // The reach number of two collectors.
    window.Click("mnuOpt_Bief_New");
    for (const char* id : {"Cac_1", "Cac_2"}) {
      window.MDraw1().SetCurrentObject(window.MDraw1().FindAllByTag("Id", id).front());
      window.MDraw1().SetSelected(true);
    }
    GrabModal(out + QStringLiteral("frmBiefUserCreate.png"), QStringLiteral("Command2"), [&] {
      int key = 13;
      int shift = 0;
      editor.KeyDown(key, shift);
    });

    // The calibration points.
    tool("RESO_CREATE", "X_CALAGE");
    Pump();
    GrabModal(out + QStringLiteral("frmInfoCalage.png"), QStringLiteral("cmdAnnuler"),
              [&] { click(at(0.1, 0.9).first, at(0.1, 0.9).second); });
    Pump();
    if (QDialog* calage = window.findChild<QDialog*>(QStringLiteral("frmCalage")))
      calage->grab().save(out + QStringLiteral("frmCalage.png"));
    window.Context().quitAsked = true;
    QApplication::quit();
  });
  return QApplication::exec();
}

}  // namespace drawing_screenshot
