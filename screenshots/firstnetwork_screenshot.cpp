// A first network drawn from an empty window as a new user would (mainwindow/FirstNetworkWalk.h:
// the walk the test of the first network follows), with a picture at each step: the empty
// window, the nodes, the creation band, the network drawn, the property windows of a collector
// and of a catchment, the design storm typed as a hyetograph I(t), the scenario of that storm made
// the active one, the network saved under the given name, then the run of "Génération du modèle +
// Exécution" and its log (boxes are answered with their default button and saved as
// box-<n>.png). Exits 1 when the save fails or an engine's verdict is not a success (its error
// file missing or holding other than 0): the pictures would show a refused run. Run by hand under
// a display, from a program folder that holds the engines:
//   firstnetwork_screenshot <picture folder> <network file to write (.mtf)>
#include "mainwindow/FirstNetworkWalk.h"
#include "mainwindow/frmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <clocale>
#include <cstdio>

namespace firstnetwork_screenshot {

using ombreval::mainwindow::FirstNetworkWalk;
using ombreval::mainwindow::frmMain;

namespace {

// An engine's verdict in the run folder: a success when its error file's first number is 0.
bool Succeeded(const QString& errorFile) {
  QFile file(errorFile);
  if (!file.open(QIODevice::ReadOnly)) return false;
  bool number = false;
  const int count = QString::fromLatin1(file.readLine()).trimmed().toInt(&number);
  return number && count == 0;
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
  const QString network = QString::fromLocal8Bit(argv[2]);
  frmMain window;
  if (!window.Load(QCoreApplication::applicationDirPath(), QStringLiteral("ombreval"), {}))
    return 1;
  window.resize(1280, 820);
  window.show();
  int status = 0;
  QTimer::singleShot(1000, &window, [&] {
    const auto picture = [&](const QString& name, QWidget& shown) {
      shown.grab().save(out + name + QStringLiteral(".png"));
    };
    FirstNetworkWalk walk;
    if (!walk.Draw(window, network, picture)) status = 1;
    FirstNetworkWalk::Run(window, picture);
    const QString run = QFileInfo(network).absolutePath() + QStringLiteral("/Projet/");
    for (const char* engine : {"ruxenta.err", "quav.err"}) {
      if (Succeeded(run + QLatin1String(engine))) continue;
      std::fprintf(stderr, "%s: the run did not succeed\n", engine);
      status = 1;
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
