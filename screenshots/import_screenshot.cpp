// Imports a small network from MapInfo and text tables into the main window, as the import menu
// does, and saves pictures of the column-map dialogs and of the window with the imported network
// (nodes, catchment centroids, circular, closed and open collectors), for looking at them under
// Xvfb; run by hand:
//   import_screenshot <picture folder>
#include "mainwindow/frmMain.h"

#include "core/view/CanvasViewProcedures.h"
#include "grid/GridModel.h"
#include "tools/ColumnMapWindow.h"
#include "tools/NetworkImport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <set>

namespace import_screenshot {

using namespace ombreval;

namespace {

void Write(const QString& path, const char* text) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(text);
}

// Nodes of a small district (Lambert 93 coordinates, ground levels in m NGF).
const char* kNodes =
    "\"r 1\",652100,6862400,42.5\r\n\"r 2\",652180,6862350,41.8\r\n"
    "\"r 3\",652260,6862300,41.0\r\n\"r 4\",652340,6862250,40.1\r\n"
    "\"r 5\",652420,6862180,39.3\r\n\"r 6\",652500,6862120,38.4\r\n"
    "\"r 7\",652180,6862460,42.9\r\n\"r 8\",652260,6862420,42.0\r\n"
    "\"r 9\",652340,6862380,41.2\r\n\"r 10\",652580,6862060,37.5\r\n"
    "\"r 11\",652660,6862000,36.6\r\n\"r 12\",652420,6862300,40.5\r\n";
// Label, upstream, downstream, invert levels, diameter or section, length, type, Strickler.
const char* kPipes =
    "\"C1\",\"R 1\",\"R 2\",41.0,40.6,0.4,94,\"CI\",70\r\n"
    "\"C2\",\"R 2\",\"R 3\",40.6,40.2,0.5,94,\"CI\",70\r\n"
    "\"C3\",\"R 7\",\"R 8\",41.5,41.1,0.3,89,\"CI\",70\r\n"
    "\"C4\",\"R 8\",\"R 9\",41.1,40.7,0.3,89,\"CI\",70\r\n"
    "\"P1\",\"R 3\",\"R 4\",40.2,39.6,\"OV1200\",94,\"PF\",70\r\n"
    "\"P2\",\"R 9\",\"R 4\",40.7,39.6,\"OV1200\",89,\"PF\",70\r\n"
    "\"P3\",\"R 4\",\"R 5\",39.6,38.8,\"OV1500\",106,\"PF\",70\r\n"
    "\"C5\",\"R 12\",\"R 5\",39.5,38.9,0.4,120,\"CI\",70\r\n"
    "\"P4\",\"R 5\",\"R 6\",38.8,38.0,\"OV1500\",100,\"PF\",70\r\n"
    "\"O1\",\"R 6\",\"R 10\",37.9,37.2,\"FOSSE1\",100,\"PO\",30\r\n"
    "\"O2\",\"R 10\",\"R 11\",37.2,36.4,\"FOSSE1\",100,\"PO\",30\r\n";
const char* kCatchments =
    "\"bv nord\" 652200 6862480 2.4 180 0.012 0.55\r\n"
    "\"bv centre\" 652300 6862330 1.8 150 0.010 0.65\r\n"
    "\"bv sud\" 652400 6862220 3.1 220 0.008 0.45\r\n"
    "bv_est 652540 6862160 1.2 120 0.015 0.35\r\n";

}  // namespace

int Run(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale::c());
  std::setlocale(LC_NUMERIC, "C");
  if (argc < 2) {
    std::fprintf(stderr, "usage: import_screenshot <picture folder>\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString tables = out + QStringLiteral("/tables");
  QDir().mkpath(tables);
  Write(tables + QStringLiteral("/Noeuds.mid"), kNodes);
  Write(tables + QStringLiteral("/Cana.mid"), kPipes);
  Write(tables + QStringLiteral("/Bv.txt"), kCatchments);

  mainwindow::frmMain window;
  if (!window.Load(QCoreApplication::applicationDirPath(), QStringLiteral("ombreval"), {}))
    return 1;
  window.show();
  QTimer::singleShot(800, &window, [&] {
    core::ProgramContext& ctx = window.Document().Context();
    canvas::Canvas& canvas = window.Document().Canvas();
    QStringList columns;
    std::set<tools::ColumnMapKind> shot;
    // The dialog shown without waiting for the user: filled, pictured, then "&Ok".
    const tools::ColumnMapOpener opener = [&](tools::ColumnMapKind kind) {
      tools::frmParamImport dialog(ctx, kind, &window);
      for (int r = 1; r <= columns.size() && r <= dialog.Form().RowCount(); ++r) {
        dialog.Grid().SetText(1, r, columns[r - 1]);
      }
      dialog.show();
      QCoreApplication::processEvents();
      if (shot.insert(kind).second) {
        dialog.grab().save(out + QStringLiteral("/") + tools::ColumnMapDialogName(kind) +
                           QStringLiteral(".png"));
      }
      dialog.OkButton()->click();
    };
    columns = {"1", "2", "3", "4"};
    const int nodes = tools::imp_GenNod_TxtFile2Md(ctx, canvas, tables + "/Noeuds.mid",
                                                   tables + "/Noeuds.Fld", ",", opener);
    columns = {"1", "2", "3", "4", "5", "6", "7"};
    const int bv = tools::imp_GenBv_TxtFile2Md(ctx, canvas, tables + "/Bv.txt",
                                               tables + "/Bv.Fld", " ", opener);
    columns = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "0"};
    int pipes = 0;
    for (const char* code : {"CI", "PF", "PO"}) {
      pipes += tools::imp_GenCana_TxtFile2Md(ctx, canvas, QString::fromLatin1(code),
                                             tables + "/Cana.mid", tables + "/Cana.Fld", ",",
                                             opener);
    }
    view::RefreshCanvas(window.Document().View());
    view::ZoomAll(ctx, window.Document().View());
    window.Document().FrameNetworkIfCut();
    window.Document().pMnuManager();
    window.Document().Status(QStringLiteral("ok %1 NOD, %2 BV, %3 collecteurs importés.")
                                 .arg(nodes)
                                 .arg(bv)
                                 .arg(pipes));
    QTimer::singleShot(500, &window, [&] {
      window.grab().save(out + QStringLiteral("/imported.png"));
      // The imported network is left unsaved: the program ends without the question.
      window.Context().quitAsked = true;
      app.quit();
    });
  });
  return app.exec();
}

}  // namespace import_screenshot
