// Starts the main window as `ombreval` does (program folder: the folder of this program), on the
// command line's network, and saves pictures of the window and of its drop-down menus into the
// given folder, for looking at them under Xvfb; with --run, it then runs the network's active
// scenario through "Génération du modèle + &Exécution" and saves the window and the log window
// after the run (run.png, log.png); with --dialogs, the tag window after the check of forbidden
// values (check.png, the window behind it: checked.png), the preferences dialog
// (preferences.png) and the about box (about.png); with --bubble <Id>, the tag bubble of the
// element of that identifier, the pointer resting on it (bubble.png); with --run and --tables,
// the run's result tables of the catchments and of the structures in the listing window
// (bv.png, sor.png); with --boxes, each box the window shows meanwhile (box1.png, box2.png, ...),
// answered "Oui" where it asks, else closed; run by hand:
//   mainwindow_screenshot [--run] [--tables] [--dialogs] [--boxes] [--bubble <Id>]
//                         <picture folder> [network file]
#include "mainwindow/CoherenceChecks.h"
#include "mainwindow/frmApropos.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmPreference.h"

#include "canvasview/CanvasWidget.h"
#include "core/files/PathUtilities.h"
#include "core/files/TextFiles.h"
#include "core/text/CurveLine.h"
#include "curves/QuickViewer.h"
#include "platform/toolbar/ToolbarWidget.h"

#include <QAction>
#include <QCursor>
#include <QMouseEvent>
#include <QFile>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QAbstractButton>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <utility>

namespace mainwindow_screenshot {

int Run(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale::c());
  std::setlocale(LC_NUMERIC, "C");
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  if (arguments.isEmpty()) {
    std::fprintf(stderr, "usage: mainwindow_screenshot [--run] [--tables] [--dialogs] [--recap] "
                         "[--boxes] [--bubble <Id>] <picture folder> [network file]\n");
    return 2;
  }
  const bool run = arguments.removeAll(QStringLiteral("--run")) > 0;
  const bool dialogs = arguments.removeAll(QStringLiteral("--dialogs")) > 0;
  const bool recap = arguments.removeAll(QStringLiteral("--recap")) > 0;
  const bool tables = arguments.removeAll(QStringLiteral("--tables")) > 0;
  const bool boxes = arguments.removeAll(QStringLiteral("--boxes")) > 0;
  QString bubbleId;
  if (const qsizetype at = arguments.indexOf(QStringLiteral("--bubble")); at >= 0 && at + 1 < arguments.size()) {
    bubbleId = arguments.at(at + 1);
    arguments.remove(at, 2);
  }
  if (arguments.isEmpty()) return 2;
  const QString out = arguments.takeFirst();
  QTimer boxWatch;
  int boxCount = 0;
  if (boxes) {
    QObject::connect(&boxWatch, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      box->grab().save(out + QStringLiteral("/box%1.png").arg(++boxCount));
      if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
      else box->close();
    });
    boxWatch.start(200);
  }
  ombreval::mainwindow::frmMain window;
  if (!window.Load(QCoreApplication::applicationDirPath(), QStringLiteral("ombreval"), arguments))
    return 1;
  window.show();
  QTimer::singleShot(1500, &window, [&] {
    window.grab().save(out + QStringLiteral("/main.png"));
    int i = 0;
    for (const char* name : {"mnuFile", "mnuOption", "mnuPluie", "mnuScn", "mnuExploitation",
                             "mnuUtil", "mnuMyUtil", "mnuFile_Import", "mnuRufList",
                             "mnuMyUtil_Tmp", "mnuSelectMode", "mnuPlace1Dessin",
                             "MnuAttribDessin", "MnAtFillSt", "MnAtLineSt", "MnAtLineWei",
                             "MnuAttribText", "mnuPopUp_txt"}) {
      QMenu* menu = window.Menu(name);
      menu->popup(window.mapToGlobal(QPoint(40 + 20 * i++, 40)));
      QCoreApplication::processEvents();
      menu->grab().save(out + QStringLiteral("/") + QString::fromUtf8(name) + QStringLiteral(".png"));
      menu->hide();
    }
    if (dialogs) {
      const auto shot = [&](const QString& title, const QString& file) {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (w->isVisible() && w->windowTitle() == title) w->grab().save(out + file);
      };
      ombreval::mainwindow::RunCoherenceCheck(window.Document(),
                                              ombreval::mainwindow::CoherenceCheck::ForbiddenValues);
      QCoreApplication::processEvents();
      shot(QStringLiteral("Recherche de valeur interdite"), QStringLiteral("/check.png"));
      window.grab().save(out + QStringLiteral("/checked.png"));
      ombreval::mainwindow::frmPreference preferences(window.Document(), window.UserInterface(),
                                                      &window);
      preferences.show();
      QCoreApplication::processEvents();
      preferences.grab().save(out + QStringLiteral("/preferences.png"));
      preferences.close();
      ombreval::mainwindow::frmApropos about(&window);
      about.show();
      QCoreApplication::processEvents();
      about.grab().save(out + QStringLiteral("/about.png"));
      about.close();
    }
    if (!bubbleId.isEmpty()) {
      // "Info Bulle" on the display band, then the pointer resting on the element.
      const ombreval::toolbar::Band* band =
          window.Bar().FindBand(QStringLiteral("DisplayManagerBand"));
      for (int tool = 0; band != nullptr && tool < static_cast<int>(band->tools.size()); ++tool)
        if (band->tools[static_cast<std::size_t>(tool)].name == QStringLiteral("MYMDBUBLE"))
          window.ToolbarView().ToolAction(band->name, tool)->trigger();
      ombreval::canvas::Canvas& net = window.MDraw1();
      for (const ombreval::canvas::Handle h : net.FindAllByTag("Id", bubbleId.toStdString())) {
        if (net.Objects().at(h).hidden) continue;
        const ombreval::canvas::Rect b = net.Objects().at(h).bounds;
        const auto at = window.Canvas().View().DrawingToPixel(
            {(b.left + b.right) / 2.0, (b.top + b.bottom) / 2.0});
        QWidget* area = window.Canvas().viewport();
        const QPoint pixel(static_cast<int>(at.x), static_cast<int>(at.y));
        QCursor::setPos(area->mapToGlobal(pixel));
        QMouseEvent move(QEvent::MouseMove, QPointF(pixel), QPointF(area->mapToGlobal(pixel)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(area, &move);
      }
      QCoreApplication::processEvents();
      window.grab().save(out + QStringLiteral("/bubble.png"));
    }
    if (run) {
      window.MenuAction("mnuScn_ModeleRun")->trigger();
      QCoreApplication::processEvents();
      window.grab().save(out + QStringLiteral("/run.png"));
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle().startsWith(QStringLiteral("Génération du modèle")))
          w->grab().save(out + QStringLiteral("/log.png"));
      }
      // The page of the routed hydrographs as the exploitation menu writes it, kept for
      // trevanil_screenshot.
      ombreval::core::ProgramContext& ctx = window.Context();
      window.Document().DropDown("mnuExploitation");
      const QString deb = ctx.workingFolder + QStringLiteral("/crb.Deb");
      QFile::remove(deb);
      ombreval::core::AppendFileToFile(ctx.workingFolder + QStringLiteral("/") + ctx.activeScenarioId +
                                           QStringLiteral("_") + ctx.networkBaseName +
                                           QStringLiteral(".Deb"),
                                       deb);
      ctx.handOver.pageTitle = QStringLiteral("Hydrogramme de routage");
      // Every curve ticked, the page kept instead of drawn.
      ombreval::curves::QuickViewerWindows windows;
      windows.chooseCurves = [&ctx, deb] {
        QStringList lines;
        QStringList names;
        ombreval::core::ReadTextLines(deb, lines);
        for (const QString& line : lines)
          if (ombreval::core::IsCurveHeader(line)) names << ombreval::core::CurveHeaderName(line);
        ombreval::core::WriteTextFile(ctx.handOver.status, names);
      };
      windows.showDrawing = [&ctx, out] {
        QFile::copy(ctx.handOver.pageFile, out + QStringLiteral("/Deb.Mst"));
      };
      ombreval::curves::VisuCrbQuorel(ctx, deb, windows);
      QFile::copy(deb, out + QStringLiteral("/crb.Deb"));
    }
    if (run && tables) {
      // The result tables as "Exploitation" shows them, each in its listing window.
      for (const auto& [item, file] : {std::pair{"mnuExploit_ResBV", "/bv.png"},
                                       std::pair{"mnuExploit_ResReso", "/sor.png"}}) {
        window.Document().DropDown("mnuExploitation");
        window.MenuAction(item)->trigger();
        QCoreApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (w->isVisible() && w->windowTitle().startsWith(QStringLiteral("Editer "))) {
            w->resize(1150, 900);
            QCoreApplication::processEvents();
            w->grab().save(out + QLatin1String(file));
            w->close();
          }
        }
      }
    }
    if (recap) {
      // The data recap of the active scenario in the listing window.
      window.Document().DropDown("mnuExploitation");
      window.MenuAction("mnuExploit_RecapData")->trigger();
      QCoreApplication::processEvents();
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle().startsWith(QStringLiteral("Editer "))) {
          w->resize(900, 700);
          QCoreApplication::processEvents();
          w->grab().save(out + QStringLiteral("/recap.png"));
        }
      }
    }
    window.Context().quitAsked = true;
    QApplication::quit();
  });
  return QApplication::exec();
}

}  // namespace mainwindow_screenshot
