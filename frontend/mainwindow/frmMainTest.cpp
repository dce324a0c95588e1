// The wiring of the main window, offscreen: the menu bar built from the tree, the status bar's
// panels, and what the document shows reaching the window.
#include "mainwindow/frmMain.h"
#include "mainwindow/frmApropos.h"
#include "mainwindow/frmPreference.h"
#include "curves/trevanil/TrevanilWindow.h"
#include "curves/windows/ResultWindows.h"
#include "elements/PropertyDialog.h"
#include "grid/GridWidget.h"
#include "platform/grid/DialogGestures.h"
#include "platform/toolbar/ToolbarWidget.h"

#include "canvas/drawing_file.h"
#include "core/files/TextFiles.h"
#include "core/text/TextLine.h"
#include "network/ElementLookups.h"
#include "network/TagQueries.h"
#include "platform/ui/MessageWindowDialog.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "core/parameters/NetworkParameters.h"
#include "rain/ScenarioWindows.h"
#include "rain/RainWindows.h"
#include "rain/StormEditorWindows.h"
#include "rain/StormLists.h"
#include "tools/ColumnMapWindow.h"
#include "tools/SelectionWindow.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace ombreval::mainwindow {
namespace {

using gestures::WhenShown;

// Counts the paint events of the widgets it watches.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

class FrmMainTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "frmmain_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  void SetUp() override {
    folder = dir.path();
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), folder + "/ombreval.ini"));
    QFile(folder + "/ombreval.ini").setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Symboles")));
    window.Context().setUi(port);
    ASSERT_TRUE(window.Load(folder, QStringLiteral("ombreval"), {}));
  }

 protected:
  // The montana-storm sample copied to path and opened in the shown window, its run folder made
  // the working folder as "Exploitation" does; that folder with a closing "/", empty on failure.
  QString OpenInItsRunFolder(const QString& path) {
    if (!OpenTilleuls(path)) return {};
    window.Document().DropDown("mnuExploitation");
    return window.Context().workingFolder + QLatin1Char('/');
  }
  // The montana-storm sample copied to path, writable, and opened in the shown window.
  bool OpenTilleuls(const QString& path) {
    if (!QFile::copy(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/montana-storm/Tilleuls.mtf"), path))
      return false;
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return false;
    window.Document().pOpenMdFile(true, path);
    return true;
  }
  // The engines beside the program, so that a run from the menus computes.
  bool CopyTheEngines() {
    return QFile::copy(QStringLiteral(RUXENTA_EXE), folder + "/ruxenta") &&
           QFile::copy(QStringLiteral(QUAV_EXE), folder + "/quav");
  }
  // A file of the user's own, under a name the program also writes.
  static bool WriteUsersFile(const QString& path) {
    QFile users(path);
    return users.open(QIODevice::WriteOnly) && users.write("le fichier de l'utilisateur\r\n") > 0;
  }

  QTemporaryDir dir;
  QString folder;
  ui::ScriptedUserInterface port;
  frmMain window;
};

TEST_F(FrmMainTest, MenuBarFollowsTheTreeAndTheStatusBarHasItsFourPanels) {
  QStringList bar;
  for (QAction* a : window.menuBar()->actions())
    if (a->isVisible()) bar << a->text();
  EXPECT_EQ(bar, (QStringList{"&Fichier", "&Option", "&Pluie", "&Réseau", "&Scénario",
                              "E&xploitation", "   &Util", "     &?"}));
  EXPECT_EQ(window.MenuAction("mnuFile_Open")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
  EXPECT_FALSE(window.MenuAction("mnuFile_Load")->isVisible());
  EXPECT_FALSE(window.MenuAction("mnuMyUtil")->isVisible());
  EXPECT_FALSE(window.MenuAction("mnuPluie")->isEnabled());  // no node yet

  QStringList keys;
  for (const auto& panel : window.Document().StatusBar().Bar().Panels()) keys << panel.key;
  EXPECT_EQ(keys, (QStringList{"pnlStatus", "pnlProgress", "sbrXY", "sbrSCN"}));
  for (const QString& key : keys) EXPECT_NE(window.Panel(key), nullptr) << key.toStdString();
}

TEST_F(FrmMainTest, ElementWindowsAndTheSectionLibraryAreReachable) {
  for (const int kind : {1, 2, 3, 5, 6, 7, 12, 13, 14, 16}) {
    EXPECT_TRUE(window.Context().windows.HasPropertyWindow(kind)) << kind;
  }
  EXPECT_FALSE(window.Context().windows.HasPropertyWindow(99));
  EXPECT_TRUE(window.Document().HasCommand("mnuOpt_SecOpn"));
}

TEST_F(FrmMainTest, StatusAndProgressReachTheirPanels) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.UserInterface().showStatus(QStringLiteral("Importation de BV en cours..."));
  window.UserInterface().showProgress(40);
  window.UserInterface().showProgress(140);
  EXPECT_EQ(window.Panel("pnlStatus")->text(), QStringLiteral("Importation de BV en cours..."));
  EXPECT_TRUE(window.Panel("pnlProgress")->isVisible());
  EXPECT_FALSE(window.Panel("pnlProgress")->pixmap().isNull());
  EXPECT_EQ(window.Document().StatusBar().Progress(), 40);
  EXPECT_EQ(window.Document().StatusBar().Gauge()->Value(), 40);
  window.UserInterface().showProgress(0);
  EXPECT_FALSE(window.Panel("pnlProgress")->isVisible());
}

// The imports let the window process its events as they go, so that it stays painted and its
// progress moves, but they do not repaint the network they make larger at every line: a table of
// 10,000 collectors took six minutes so.
TEST_F(FrmMainTest, TheNetworkImportsDoNotRepaintTheNetworkAtEveryLine) {
  port.eventProcessor = [] { QCoreApplication::processEvents(); };
  window.Context().symbolsFolder = QStringLiteral(OMBREVAL_SYMBOLS_DIR);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  constexpr int kNodes = 600;
  QByteArray nodes;
  QByteArray pipes;
  for (int i = 0; i < kNodes; ++i) {
    const QByteArray n = QByteArray::number(i);
    nodes += "N" + n + " " + QByteArray::number(1000 + (i % 30) * 20) + " " +
             QByteArray::number(5000 + (i / 30) * 20) + " 35\n";
    if (i > 0) {
      pipes += "C" + n + " N" + QByteArray::number(i - 1) + " N" + n + " 1 1 0.4 20 CI 70\n";
    }
  }
  const auto write = [this](const char* name, const QByteArray& bytes) {
    QFile f(folder + QStringLiteral("/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  };
  const QString nodeTable = write("Noeuds.txt", nodes);
  write("Noeuds.Fld", "1\n2\n3\n4\n");
  const QString pipeTable = write("Cana.txt", pipes);
  write("Cana.Fld", "1\n2\n3\n4\n5\n6\n7\n8\n9\n0\n0\n");

  // Paints of the network counted from the column map's OK on, that is during the import.
  PaintCounter counter;
  window.Canvas().viewport()->installEventFilter(&counter);
  const auto import = [&](const char* command, const QStringList& answers) {
    port.clear();
    for (const QString& a : answers) port.textAnswers.push_back(a);
    QTimer::singleShot(0, [&counter] {
      auto* dialog = qobject_cast<tools::frmParamImport*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->OkButton()->click();
      counter.paints = 0;
    });
    counter.paints = -1000;
    QAction* item = window.MenuAction(command);
    EXPECT_TRUE(item != nullptr && item->isEnabled()) << command;
    if (item != nullptr) item->trigger();  // the menu item the user clicks
    return counter.paints;
  };
  const int nodePaints = import("MnuFi_Import_Txt_Nod", {nodeTable, QStringLiteral("2")});
  const int pipePaints = import("MnuFi_Import_Txt_CI", {pipeTable});
  canvas::Canvas& canvas = window.Document().Canvas();
  EXPECT_EQ(network::CountElmByIname(canvas, 99), kNodes);
  EXPECT_EQ(network::CountElmByIname(canvas, 5), kNodes - 1);
  // Before: a repaint every 30 nodes, and after every collector.
  EXPECT_GE(nodePaints, 0);
  EXPECT_LE(nodePaints, 5);
  EXPECT_GE(pipePaints, 0);
  EXPECT_LE(pipePaints, 5);
  EXPECT_TRUE(port.boxes().empty());
}

// A coherence check reports each element it finds in the tag window and selects it. The window
// processes its events as the report grows, but it does not repaint the network, its selection
// one larger each time, at every line: 2,000 orphan catchments took over a minute so.
TEST_F(FrmMainTest, ACoherenceCheckDoesNotRepaintTheNetworkAtEveryElementFound) {
  port.eventProcessor = [] { QCoreApplication::processEvents(); };
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  constexpr int kNodes = 400;
  canvas::Canvas& canvas = window.Document().Canvas();
  for (int i = 0; i < kNodes; ++i) {  // pairs of nodes of one label, in two letter cases
    canvas.SetCurrentObject(canvas::kTemplate);
    const int x = 1000 + (i % 20) * 300;
    const int y = 1000 + (i / 20) * 300;
    canvas.AddPrimitive(canvas::ObjectType::Ellipse, {x, y, x + 200, y + 200});
    canvas.SetTag("iName", "99");
    canvas.SetTag("iGroup", "99");
    canvas.SetTag("Id", "Nod_" + std::to_string(i + 1));
    canvas.SetTag("libell", (i % 2 == 0 ? "R" : "r") + std::to_string(i / 2));
  }
  window.Context().networkFile = folder + QStringLiteral("/Reseau.mtf");
  window.Document().pMnuManager();
  QApplication::processEvents();

  PaintCounter counter;
  window.Canvas().viewport()->installEventFilter(&counter);
  QAction* item = window.MenuAction("mnuExploit_Coherence_Doublon");
  ASSERT_TRUE(item != nullptr && item->isEnabled());
  item->trigger();  // the menu item the user clicks
  const int paints = counter.paints;

  const QStringList lines = port.messageWindow(ui::MessageWindowKind::Tag).Lines();
  ASSERT_EQ(lines.size(), kNodes + 5);
  EXPECT_EQ(lines.first(), QStringLiteral("Id : Nod_1 : 2 doublons"));
  EXPECT_EQ(lines[kNodes - 1], QStringLiteral("Id : Nod_400 : 2 doublons"));
  EXPECT_EQ(lines[kNodes + 2], QStringLiteral("800 doublons trouvés : "));
  EXPECT_EQ(canvas.SelectedCount(), static_cast<std::size_t>(kNodes));
  // Before: a repaint for every node found.
  EXPECT_LE(paints, 5);
}

TEST_F(FrmMainTest, TheRainMenuOpensTheRainListTheMontanaSetsAndTheStormLists) {
  const std::pair<const char*, const char*> commands[] = {
      {"mnuPlu_Lst", "frmPluie_Liste"},    {"mnuPlu_Proj_Montana", "frmMontana"},
      {"mnuPlu_Proj_Caquot", "frmCaqBib"}, {"mnuPlu_Proj_1Tri", "frmPstBib"},
      {"mnuPlu_Proj_2Tri", "frmPdtBib"},   {"mnuPlu_Proj_Synth", "frmPitBib"},
      {"mnuPlu_Real_Radar", "frmPradarBib"},
      {"mnuPlu_Real_PlvExt", "frmPluImport"}, {"mnuPlu_Real_Hyeto", "frmPluImport"}};
  for (const auto& [command, dialogName] : commands) {
    QString opened;
    QTimer::singleShot(0, [&opened] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      opened = dialog->objectName();
      dialog->close();
    });
    window.Document().Dispatch(command);
    EXPECT_EQ(opened, QString::fromLatin1(dialogName)) << command;
  }
  EXPECT_TRUE(port.boxes().empty());
}

// The two items of "Pluviométrie en mode &externe" open the outside rain library on their kind.
TEST_F(FrmMainTest, TheOutsideRainItemsOpenTheirLibraries) {
  const std::pair<const char*, const char*> commands[] = {
      {"mnuPlu_Real_PlvExt", "Bibliothèque des pluies réelles externes issues des pluviomètres"},
      {"mnuPlu_Real_Hyeto", "Bibliothèque des hyétogrammes externes"}};
  for (const auto& [command, title] : commands) {
    QString shown;
    QTimer::singleShot(0, [&shown] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      shown = dialog->windowTitle();
      dialog->close();
    });
    window.Document().Dispatch(command);
    EXPECT_EQ(shown, QString::fromUtf8(title)) << command;
  }
  EXPECT_EQ(window.Context().handOver.id, QStringLiteral("128"));
  EXPECT_EQ(window.Context().handOver.kind, QStringLiteral("PPHY"));
}

TEST_F(FrmMainTest, TheStormListsEditorsAreTheTriangleAndItEditors) {
  const std::pair<int, const char*> editors[] = {
      {105, "frmPst_Plus"}, {106, "frmPdt_Plus"}, {107, "frmPit_Plus"}};
  for (const auto& [kind, dialogName] : editors) {
    ASSERT_EQ(rain::StormEditors().count(kind), 1u) << kind;
    QString opened;
    QTimer::singleShot(0, [&opened] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      opened = dialog->objectName();
      dialog->close();
    });
    window.Context().currentElement = 0;
    rain::StormEditors()[kind]();
    EXPECT_EQ(opened, QString::fromLatin1(dialogName)) << kind;
  }
}

// The quick viewer behind "&Visu rapide de courbe Quorel" and the routed hydrographs: the
// selection list of the file's curves, then the drawing window on the ticked ones.
TEST_F(FrmMainTest, QuickCurveViewsOpenTheSelectionListThenTheDrawing) {
  struct Seen {
    QString list;
    int rows = 0;
    QString drawing;
    bool drawn = false;
  };
  const auto whenShown = [](Seen& seen) {
    QTimer::singleShot(0, [&seen] {
      auto* list = qobject_cast<tools::frmSelection*>(QApplication::activeModalWidget());
      ASSERT_NE(list, nullptr);
      seen.list = list->windowTitle();
      seen.rows = list->Grid().MaxRows();
      QTimer::singleShot(0, [&seen] {
        QWidget* drawing = QApplication::activeModalWidget();
        ASSERT_NE(drawing, nullptr);
        seen.drawing = drawing->windowTitle();
        seen.drawn = true;
        drawing->close();
      });
      list->Command(QStringLiteral("mnSelection"))->trigger();
      list->Command(QStringLiteral("mnDessiner"))->trigger();
    });
  };
  core::ProgramContext& ctx = window.Context();
  const QString curves = "'Q1'\r\n         0       1.5\r\n        60       2.5\r\n'Q2'\r\n         0       0.5\r\n        60       1.0\r\n";
  const auto write = [](const QString& path, const QString& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toLatin1());
  };
  const QString mine = folder + QStringLiteral("/apports.hys");
  write(mine, curves);

  port.textAnswers.push_back(mine);
  Seen util;
  whenShown(util);
  window.Document().Dispatch("mnuUtil_Trevanil");
  ASSERT_FALSE(port.recorded.empty());
  EXPECT_EQ(port.recorded[0].fileRequest.title, QStringLiteral("Charger un fichier crb d'Quorel"));
  EXPECT_EQ(port.recorded[0].fileRequest.initialName, QStringLiteral("*.deb"));
  EXPECT_EQ(util.rows, 2);
  EXPECT_TRUE(util.drawn);
  // The file shown last is proposed next time, its extension the default one; no answer, no view.
  port.clear();
  port.textAnswers.push_back(std::nullopt);
  window.Document().Dispatch("mnuUtil_Trevanil");
  ASSERT_EQ(port.recorded.size(), 1u);
  EXPECT_EQ(port.recorded[0].fileRequest.initialName, mine);
  EXPECT_EQ(port.recorded[0].fileRequest.defaultExtension, QStringLiteral("hys"));

  // "&Hydrogramme de routage" of a run of Scn-1.
  ctx.networkFile = folder + QStringLiteral("/Reseau.mtf");
  ctx.activeScenarioId = QStringLiteral("Scn-1");
  ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Scn-1")));
  write(folder + QStringLiteral("/Scn-1/Scn-1_Reseau.Deb"), curves);
  window.Document().DropDown("mnuExploitation");
  Seen routed;
  whenShown(routed);
  window.Document().Dispatch("mnuExploit_ResDeb");
  EXPECT_EQ(routed.rows, 2);
  EXPECT_TRUE(routed.drawn);
  EXPECT_EQ(routed.drawing, QStringLiteral("Hydrogramme de routage"));
}

TEST_F(FrmMainTest, TooltipBoxShowsTheTagsOfTheCurrentObject) {
  canvas::Canvas& c = window.MDraw1();
  c.SetCurrentObject(canvas::kTemplate);
  c.AddPrimitive(canvas::ObjectType::Ellipse, {100, 100, 200, 200});
  c.SetTag("iName", "99");
  c.SetTag("Id", "Nod_8");
  window.mTag2InfoBulle();
  EXPECT_FALSE(window.TooltipBox()->isHidden());
  EXPECT_EQ(window.TooltipBox()->pos(), QPoint(0, 0));
  EXPECT_EQ(window.TooltipBox()->toPlainText(), QStringLiteral("Id : Nod_8\n"));
  c.SetCurrentObject(canvas::kPage);
  window.mTag2InfoBulle();
  EXPECT_TRUE(window.TooltipBox()->isHidden());
}

// With "Info Bulle" on, the pointer resting on an element shows its values under the captions of
// its windows (property window, general editor, or the node import for a node), one line each; a
// value that no window shows keeps its tag's name.
TEST_F(FrmMainTest, TheTagBubbleShowsTheValuesUnderTheirWindowsCaptions) {
  const QString path = folder + QStringLiteral("/Prairie.mtf");
  ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/diversion-basin/Prairie.mtf"), path));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  port.textAnswers = {path};
  window.MenuAction("mnuFile_Open")->trigger();
  ASSERT_EQ(window.Context().networkFile, path);
  const toolbar::Band* band = window.Bar().FindBand(QStringLiteral("DisplayManagerBand"));
  ASSERT_NE(band, nullptr);
  QAction* bubble = nullptr;
  for (int i = 0; i < static_cast<int>(band->tools.size()); ++i)
    if (band->tools[static_cast<std::size_t>(i)].name == QStringLiteral("MYMDBUBLE"))
      bubble = window.ToolbarView().ToolAction(band->name, i);
  ASSERT_NE(bubble, nullptr);
  bubble->trigger();

  struct Case {
    const char* id;
    std::vector<const char*> shown;    // whole lines of the bubble
    std::vector<const char*> hidden;   // tags whose names no line may show
  };
  const std::vector<Case> cases = {
      {"N_RETOUR",  // a node: no window of its own, the captions of the node import
       {"Libellé du noeud : N_RETOUR", "Id : N_RETOUR", "Coord. X : 2400", "Coord. Y : 4700",
        "Xlog : 7000", "iLink : 4"},
       {"libell", "Xus", "Yus"}},
      {"BV_PRAIRIE",  // the catchment window; its coordinates from the catchment import
       {"Identificateur (16 car. maxi) : BV_PRAIRIE", "Surface (ha) : 8.5",
        "Longueur de cheminement (m) : 420", "Coef. imperméabilisation (-) : 0.50",
        "Fonction de production de la pluie nette : 1. CR constant (Coef. de Ruissellement)",
        "Coef de ruissellement : 0.50", "Coord. Xc : 1950", "Temps de réponse du BV (mn) : 0",
        "sNodAm : ", "Xlog : 2500", "Fpluie2 : 0"},
       {"libell", "S", "Fpluie", "Fpluie1", "Xus", "K"}},
      {"C_AMONT",  // a circular collector
       {"Identificateur (16 car. maxi) : C_AMONT", "Cote radier amont (ngf) : 61.00",
        "Diamètre (m) : 0.5", "Coef. Strickler (-) : 70", "sNodAm : N_RESEAU_AMONT",
        "sNodAv : N_AMONT", "iBief : 0"},
       {"ZRam", "Dn", "libell", "K"}},
      {"DEVERSOIR",  // the flow-split overflow: its table's points keep their names
       {"Identificateur (16 car maxi) : DEVERSOIR",
        "Id. de l'élément aval (16 car maxi) : C_CONTINU", "Nombre de dérivation : 1",
        "Id. de la dérivation 1 (16 car maxi) : C_VERS_BASSIN", "NbPt : 6", "X2 : 0.4"},
       {"IdAval", "NbDer", "IdDer_a"}},
      {"BASSIN",  // the basin with a constant outflow
       {"Identificateur (16 car maxi) : BASSIN", "Id. de la restitution aval : C_FUITE",
        "Id. du surverse : C_SURVERSE",
        "Débit de fuite (m3/s) : 0.05", "Z initiale dans le bassin entre Z1 et Z10 (ngf) : 56"},
       {"Qf", "Z0", "IdSurv"}},
      {"Pt1",  // a calibration symbol: the rows of the window that placed it
       {"Identificateur : Pt1", "Abscisse X : 1800", "Ordonnée Y : 5200", "libell : Pt1"},
       {"Id", "Xcal", "Ycal"}},
      {"RIVIERE",  // the downstream boundary
       {"Identificateur (16 car. maxi) : RIVIERE", "Export de l'hydrogramme : 1",
        "sNodAm : N_RIVIERE"},
       {"Export", "libell"}},
  };
  canvas::Canvas& net = window.MDraw1();
  const canvasview::CanvasView& view = window.Canvas().View();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    canvas::Handle h = canvas::kNoObject;  // the drawn object, not a record of the same Id
    for (const canvas::Handle found : net.FindAllByTag("Id", c.id))
      if (!net.Objects().at(found).hidden) h = found;
    ASSERT_GT(h, 10);
    const canvas::Rect b = net.Objects().at(h).bounds;
    const canvasview::PointF at = view.DrawingToPixel(
        {(b.left + b.right) / 2.0, (b.top + b.bottom) / 2.0});
    // The pointer goes off the elements, then rests on this one.
    QWidget* canvasArea = window.Canvas().viewport();
    for (const QPoint pixel : {QPoint(2, 2), QPoint(static_cast<int>(std::lround(at.x)),
                                                    static_cast<int>(std::lround(at.y)))}) {
      QCursor::setPos(canvasArea->mapToGlobal(pixel));
      QTest::mouseMove(canvasArea, pixel);
    }
    ASSERT_FALSE(window.TooltipBox()->isHidden());
    const QStringList lines =
        window.TooltipBox()->toPlainText().split(QRegularExpression(QStringLiteral("\\r?\\n")));
    for (const char* line : c.shown)
      EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line << "\n"
                                                           << lines.join('\n').toStdString();
    for (const QString& line : lines)
      for (const char* name : c.hidden)
        EXPECT_FALSE(line.startsWith(QString::fromUtf8(name) + QStringLiteral(" : ")))
            << line.toStdString();
  }
}

TEST_F(FrmMainTest, AnOpenedNetworkShowsItsNameScenarioAndRecentEntry) {
  canvas::Canvas c;
  for (const auto& tags : std::vector<std::vector<std::pair<std::string, std::string>>>{
           {{"iName", "99"}, {"iGroup", "99"}, {"Id", "Nod_1"}},
           {{"iName", "111"}, {"iGroup", "-1"}, {"Id", "Scn-1"}, {"CalcMode", "1: mode diagnostic"}},
           {{"iName", "112"}, {"iGroup", "-1"}, {"Id", "Scn-1"}}}) {
    c.SetCurrentObject(canvas::kTemplate);
    c.AddPrimitive(canvas::ObjectType::Ellipse, {100, 100, 200, 200});
    for (const auto& [k, v] : tags) c.SetTag(k, v);
  }
  const QString path = folder + QStringLiteral("/Réseau.mtf");
  canvas::WriteDrawingFile(c, std::filesystem::path(path.toStdString()));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.FirstActivated(); }));
  window.Document().pOpenMdFile(true, path);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Réseau.mtf - Ombreval"));
  EXPECT_EQ(window.Panel("sbrSCN")->text(), QStringLiteral("Scn-1 (diag)"));
  EXPECT_TRUE(window.Panel("sbrSCN")->isVisible());
  EXPECT_TRUE(window.MenuAction("mnuPluie")->isEnabled());
  QMenu* recent = window.Menu("mnuRufList");
  ASSERT_FALSE(recent->actions().isEmpty());
  EXPECT_EQ(recent->actions().front()->text(), path);
  // A network without a scenario: the former network's scenario goes with it.
  canvas::Canvas other;
  other.SetCurrentObject(canvas::kTemplate);
  other.AddPrimitive(canvas::ObjectType::Ellipse, {100, 100, 200, 200});
  other.SetTag("iName", "99");
  other.SetTag("Id", "Nod_1");
  const QString second = folder + QStringLiteral("/Autre.mtf");
  canvas::WriteDrawingFile(other, std::filesystem::path(second.toStdString()));
  port.messageAnswers = {ui::MessageAnswer::No};
  window.Document().pOpenMdFile(true, second);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Autre.mtf - Ombreval"));
  EXPECT_EQ(window.Panel("sbrSCN")->text(), QString());
  EXPECT_FALSE(window.Panel("sbrSCN")->isVisible());
  port.messageAnswers = {ui::MessageAnswer::No};
  window.close();
  EXPECT_FALSE(window.isVisible());
}

TEST_F(FrmMainTest, AboutBoxClosesOnEnterAndEscape) {
  for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
    for (const bool onText : {true, false}) {
      frmApropos about(&window);
      about.show();
      EXPECT_TRUE(about.TxtApropos()->toPlainText().startsWith(QStringLiteral("Ombreval ")));
      QWidget* target = onText ? static_cast<QWidget*>(about.TxtApropos()) : about.picApropos();
      QTest::keyClick(target, static_cast<Qt::Key>(key));
      EXPECT_FALSE(about.isVisible()) << key << onText;
    }
  }
}

TEST_F(FrmMainTest, PreferencesDialogCancelLeavesTheSettingsAndOkStaysOpenOnABadRow) {
  const QString ini = folder + "/ombreval.ini";
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray before = f.readAll();
  f.close();
  {
    frmPreference dialog(window.Document(), port, &window);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Paramètres des objets dessin"));
    EXPECT_EQ(dialog.cmdOk()->text(), QStringLiteral("&Ok"));
    dialog.show();
    dialog.Form().Spread1().SetText(1, 3, QStringLiteral("500"));
    dialog.cmdOk()->click();
    EXPECT_TRUE(dialog.isVisible()) << "refused: the dialog stays open";
    ASSERT_EQ(port.boxes().size(), 1u);
    EXPECT_EQ(port.boxes()[0].title, QStringLiteral("Erreur de saisie"));
    dialog.cmdAnnul()->click();
    EXPECT_FALSE(dialog.isVisible());
  }
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
}

// The sample network run from the menu with the real engines beside the program: the gauge of the
// generation, the status texts of both runs, and the log window on screen holding the run log.
// The sample network was saved with the view of a canvas as wide as the window; the window's
// canvas sits right of the docked toolbar. Opened from the command line or from the File menu,
// every element must still lie whole inside the canvas's visible area.
TEST(FrmMainView, TheOpenedSampleNetworkLiesWhollyInTheCanvas) {
  FrmMainTest::SetUpTestSuite();
  for (const bool fromCommandLine : {true, false}) {
    SCOPED_TRACE(fromCommandLine ? "command line" : "File menu");
    QTemporaryDir dir;
    const QString folder = dir.path();
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), folder + "/ombreval.ini"));
    QFile(folder + "/ombreval.ini").setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Symboles")));
    const QString network = folder + "/Tilleuls.mtf";
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/montana-storm/Tilleuls.mtf"),
                            network));
    ui::ScriptedUserInterface port;
    frmMain window;
    window.Context().setUi(port);
    ASSERT_TRUE(window.Load(folder, QStringLiteral("ombreval"),
                            fromCommandLine ? QStringList{network} : QStringList{}));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.FirstActivated(); }));
    if (!fromCommandLine) window.Document().pOpenMdFile(true, network);
    ASSERT_EQ(window.Context().networkFile, network);

    const canvasview::CanvasView& view = window.Canvas().View();
    const QSize area = window.Canvas().viewport()->size();
    ASSERT_EQ(view.WidthPx(), area.width());
    ASSERT_EQ(view.HeightPx(), area.height());
    int elements = 0;
    for (const auto& [handle, object] : window.MDraw1().Objects()) {
      const std::optional<std::string_view> code = object.FindTag("iName");
      const int kind = code ? std::atoi(std::string(*code).c_str()) : 0;
      if (kind <= 0 || kind >= 100) continue;
      ++elements;
      const std::optional<std::string_view> id = object.FindTag("Id");
      SCOPED_TRACE(id ? std::string(*id) : std::to_string(handle));
      const canvasview::PointF a = view.DrawingToPixel(
          {static_cast<double>(object.bounds.left), static_cast<double>(object.bounds.top)});
      const canvasview::PointF b = view.DrawingToPixel(
          {static_cast<double>(object.bounds.right), static_cast<double>(object.bounds.bottom)});
      EXPECT_GE(std::min(a.x, b.x), 0.0);
      EXPECT_GE(std::min(a.y, b.y), 0.0);
      EXPECT_LE(std::max(a.x, b.x), area.width());
      EXPECT_LE(std::max(a.y, b.y), area.height());
    }
    EXPECT_GE(elements, 10);
    window.Context().quitAsked = true;
    window.close();
  }
}

// The sample network run from the scenario menu, under its own names and under the names a French
// engineer gives: a network "Réseau Nord.mtf" and a scenario "Été_2024". Both engines run, the run
// log says so, and the data recap is written under the names.
TEST(FrmMainRun, TheSampleNetworkRunsFromTheScenarioMenu) {
  const struct {
    QString network;   // the network file's base name
    QString scenario;  // the scenario's identifier
  } cases[] = {
      {QStringLiteral("Tilleuls"), QStringLiteral("Decennale")},
      {QStringLiteral("Réseau Nord"), QStringLiteral("Été_2024")},
  };
  FrmMainTest::SetUpTestSuite();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.network.toStdString());
    QTemporaryDir dir;
    const QString folder = dir.path();
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), folder + "/ombreval.ini"));
    QFile(folder + "/ombreval.ini").setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Symboles")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RUXENTA_EXE), folder + "/ruxenta"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUAV_EXE), folder + "/quav"));
    ASSERT_TRUE(QDir(folder).mkdir(c.network));
    const QString network = folder + "/" + c.network + "/" + c.network + ".mtf";
    {
      QFile sample(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/montana-storm/Tilleuls.mtf"));
      ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
      QByteArray drawing = sample.readAll();
      drawing.replace("[\"Id\",\"Decennale\"]", "[\"Id\",\"" + c.scenario.toUtf8() + "\"]");
      QFile out(network);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(drawing);
    }

    frmMain window;  // the window's own port: boxes and the log window are real windows
    ASSERT_TRUE(window.Load(folder, QStringLiteral("ombreval"), {}));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.FirstActivated(); }));
    window.Document().pOpenMdFile(true, network);
    ASSERT_EQ(window.Context().activeScenarioId, c.scenario);

    std::vector<QString> statuses;
    std::vector<int> gauge;
    window.UserInterface().setStatusHandlers(
        [&](const QString& text) {
          statuses.push_back(text);
          window.Document().StatusBar().SetStatus(text);
        },
        [&](int value) {
          gauge.push_back(value);
          window.Document().StatusBar().SetProgress(value);
        });
    // A box would wait for a click that never comes: close it and let the test fail.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        ADD_FAILURE() << "box: " << modal->windowTitle().toStdString();
        modal->close();
      }
    });
    watchdog.start(200);
    window.MenuAction("mnuScn_ModeleRun")->trigger();
    watchdog.stop();

    EXPECT_EQ(gauge, (std::vector<int>{12, 25, 38, 50, 62, 75, 88, 100, 0}));
    EXPECT_FALSE(window.Panel("pnlProgress")->isVisible());
    EXPECT_EQ(statuses, (std::vector<QString>{"calcul de ruissellement en cours...", "",
                                              "calcul de routage d'hydrogramme en cours...", ""}));
    const QString run = folder + "/" + c.network + "/" + c.scenario + "/";
    const QString prefix = c.scenario + "_" + c.network;
    for (const char* extension : {".hys", ".sor", ".deb", ".out"}) {
      EXPECT_TRUE(QFile::exists(run + prefix + QLatin1String(extension))) << extension;
    }
    QStringList runLog;
    ASSERT_TRUE(core::ReadTextLines(run + prefix + ".msg", runLog));
    EXPECT_TRUE(runLog.contains(QStringLiteral("Exécution réussie (Quav)."))) << runLog.join('\n').toStdString();

    ui::MessageWindowDialog* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<ui::MessageWindowDialog*>(w); d && d->isVisible()) shown = d;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Génération du modèle ") + c.scenario);
    QStringList listed;
    for (int i = 0; i < shown->List()->count(); ++i) listed << shown->List()->item(i)->text();
    const QStringList closing{QString(), QStringLiteral("<<< Traitement terminé >>>"), QString()};
    EXPECT_EQ(listed, runLog + closing);
    shown->close();

    // The data recap of the run's names, from the Exploitation menu.
    window.Document().DropDown("mnuExploitation");
    watchdog.start(200);
    window.MenuAction("mnuExploit_RecapData")->trigger();
    watchdog.stop();
    QStringList recap;
    ASSERT_TRUE(core::ReadTextLines(run + prefix + ".Txt", recap));
    EXPECT_TRUE(recap.contains(QStringLiteral("Scénario : ") + c.scenario)) << recap.join('\n').toStdString();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w != &window && w->isVisible()) w->close();
    }
    window.Context().quitAsked = true;
    window.close();
  }
}

// The words of a result table's heading that stand over each column of its values: a row holds
// its name in `nameWidth` columns, then values `width` columns wide; the words of one column,
// from every heading line, joined by blanks.
QStringList HeadingColumns(const QStringList& heading, int nameWidth, int width, int count) {
  QStringList columns;
  for (int k = 0; k < count; ++k) {
    QStringList words;
    for (const QString& line : heading) {
      const QString cell = line.mid(nameWidth + k * width, width).trimmed();
      if (!cell.isEmpty()) words << cell;
    }
    columns << words.join(QLatin1Char(' '));
  }
  return columns;
}

// The samples run from the scenario menu, then their result tables from the Exploitation menu:
// each word of a table's heading, units included, stands over its own values ("(m3/s)" over
// "qmax", not over "cr" before it), the runoff coefficient's form, the Caquot form and the
// routing engine's diversions alike.
TEST(FrmMainRun, TheResultTablesShowEveryUnitOverItsColumn) {
  const QStringList bvTail{"qmax apport (m3/s)", "lag time apport (mn)", "vruis apport (mm3)",
                           "qmax aval (m3/s)",   "tmax aval (mn)",       "vruis aval (mm3)"};
  const struct {
    const char* sample;   // the folder of examples/ and its network file
    const char* item;     // the table's menu item
    QString marker;       // the line the heading is found by
    int skip;             // the heading's first line after the marker
    int lines;            // the heading's lines
    int nameWidth;        // the columns of a row's name
    QStringList columns;  // the words over each column of values
  } cases[] = {
      {"montana-storm/Tilleuls.mtf", "mnuExploit_ResBV", QStringLiteral("  exutoire "), 0, 3, 18,
       QStringList{"hbrut (mm)", "hnet (mm)", "cr"} + bvTail},
      {"caquot/Tilleuls.mtf", "mnuExploit_ResBV", QStringLiteral("  exutoire "), 0, 3, 18,
       QStringList{"hbrut (mm)", "hnet (mm)", "qcaquot (m3/s)"} + bvTail},
      {"diversion-basin/Prairie.mtf", "mnuExploit_ResReso",
       QStringLiteral("          **** ORGANES DE DERIVATION ****"), 3, 5, 21,
       {"debit de base amont (m3/s)", "debit maximum amont (m3/s)", "debit maximum aval (m3/s)",
        "volume ruissele aval (m3)", "debit maximum deriv.1 (m3/s)",
        "volume ruissele deriv.1 (m3)", "debit maximum deriv.2 (m3/s)",
        "volume ruissele deriv.2 (m3)", "debit maximum deriv.3 (m3/s)",
        "volume ruissele deriv.3 (m3)"}},
  };
  FrmMainTest::SetUpTestSuite();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sample);
    QTemporaryDir dir;
    const QString folder = dir.path();
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), folder + "/ombreval.ini"));
    QFile(folder + "/ombreval.ini").setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Symboles")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RUXENTA_EXE), folder + "/ruxenta"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUAV_EXE), folder + "/quav"));
    const QString network = folder + "/" + QFileInfo(QString::fromLatin1(c.sample)).fileName();
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/") + QLatin1String(c.sample),
                            network));
    QFile(network).setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    ui::ScriptedUserInterface port;
    frmMain window;
    window.Context().setUi(port);
    ASSERT_TRUE(window.Load(folder, QStringLiteral("ombreval"), {}));
    window.Document().pOpenMdFile(true, network);
    window.MenuAction("mnuScn_ModeleRun")->trigger();
    window.Document().DropDown("mnuExploitation");
    port.clear();
    QAction* table = window.MenuAction(c.item);
    ASSERT_TRUE(table->isEnabled());
    table->trigger();
    ASSERT_EQ(port.count(ui::RecordedKind::Listing), 1);
    const QStringList shown = port.recorded.back().text.split(QLatin1Char('\n'));
    const qsizetype marker = shown.indexOf(QRegularExpression(
        QStringLiteral("^") + QRegularExpression::escape(c.marker) + QStringLiteral(".*")));
    ASSERT_GE(marker, 0) << port.recorded.back().text.toStdString();
    const QStringList heading = shown.mid(marker + c.skip, c.lines);
    EXPECT_EQ(HeadingColumns(heading, c.nameWidth, 12, static_cast<int>(c.columns.size())),
              c.columns)
        << heading.join('\n').toStdString();
    window.Context().quitAsked = true;
  }
}

// The fixture network as a damaged file would hold it: each row sets tags on the objects it
// names, then a model generation from the scenario menu. Data the engines cannot be given stop
// the generation with a box naming the fault; the run log lists only the files written, then
// the fault; no engine runs on the incomplete model.
TEST_F(FrmMainTest, AGenerationOfDamagedDataStopsBeforeTheEngines) {
  ASSERT_TRUE(CopyTheEngines());
  struct Damage {
    const char* kind;  // iName of the object
    const char* id;
    const char* key;
    const char* value;
  };
  const QString refused = QStringLiteral("Le modèle ne peut pas être généré :\n\n");
  const QString stopped = QStringLiteral("Génération du modèle non réussie : aucun calcul lancé.");
  const QString run = folder + QStringLiteral("/Etudes/Essai/Essai_Reseau");
  const struct {
    const char* what;
    const char* item;
    std::vector<Damage> damages;
    QString box;              // "": no box
    QStringList written;      // extensions listed in the run log, in order
    QStringList tail;         // the run log's lines after them ("" for the intact network)
  } cases[] = {
      {"intact", "mnuScn_ModeleGen", {}, QString(),
       {".NOD", ".GEN", ".LI1", ".LI2", ".BRN", ".SEC", ".APP", ".PLU"}, {}},
      {"time step 0", "mnuScn_ModeleRun", {{"111", "Essai", "CalcDt", "0"}},
       QStringLiteral("Le scénario Essai est mal paramétré.\r\n\r\nRevoir 'Paramétrage d'un "
                      "scénario..., Réseau/Paramétrage...'"),
       {".NOD"}, {QString(), run + QStringLiteral(".GEN : non écrit"), stopped}},
      {"time step no number", "mnuScn_ModeleGen", {{"111", "Essai", "CalcDt", "cinq"}},
       QStringLiteral("Le scénario Essai est mal paramétré.\r\n\r\nRevoir 'Paramétrage d'un "
                      "scénario..., Réseau/Paramétrage...'"),
       {".NOD"}, {QString(), run + QStringLiteral(".GEN : non écrit"), stopped}},
      {"label holding a line break", "mnuScn_ModeleRun", {{"5", "C_HAUT", "libell", "C_\nHAUT"}},
       refused + QStringLiteral("Id C_HAUT : libell 'C_<0a>HAUT' contient un caractère de contrôle"),
       {}, {QStringLiteral("Id C_HAUT : libell 'C_<0a>HAUT' contient un caractère de contrôle"), stopped}},
      {"node label holding a control character", "mnuScn_ModeleGen", {{"99", "N2", "libell", "N\x01" "2"}},
       refused + QStringLiteral("Id N2 : libell 'N<01>2' contient un caractère de contrôle"),
       {}, {QStringLiteral("Id N2 : libell 'N<01>2' contient un caractère de contrôle"), stopped}},
      {"kind code out of range", "mnuScn_ModeleRun", {{"6", "C_OVO", "iName", "99999999999"}},
       refused + QStringLiteral("C_OVO : code de type (iName) 99999999999 hors limites"),
       {}, {QStringLiteral("C_OVO : code de type (iName) 99999999999 hors limites"), stopped}},
      {"reach count out of range", "mnuScn_ModeleRun", {{"100", "TRONC_01", "NbColl", "100000000"}},
       refused + QStringLiteral("TRONC_01 : NbColl = 100000000 hors limites (0 à 7)"),
       {".NOD", ".GEN", ".LI1", ".LI2"},
       {QString(), run + QStringLiteral(".BRN : non écrit"),
        QStringLiteral("TRONC_01 : NbColl = 100000000 hors limites (0 à 7)"), stopped}},
      {"injection count out of range", "mnuScn_ModeleGen", {{"4", "HY_AMONT", "NbPt", "-3"}},
       refused + QStringLiteral("HY_AMONT : NbPt = -3 hors limites (0 à 14)"),
       {".NOD", ".GEN", ".LI1", ".LI2", ".BRN", ".SEC"},
       {QString(), run + QStringLiteral(".APP : non écrit"),
        QStringLiteral("HY_AMONT : NbPt = -3 hors limites (0 à 14)"), stopped}},
  };
  ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("Etudes")));
  const QString network = folder + QStringLiteral("/Etudes/Reseau.mtf");
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.FirstActivated(); }));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(folder + QStringLiteral("/Etudes/Essai")).removeRecursively();
    // The drawing file holds one object a line, its tags as [key, value] pairs.
    QFile fixture(QStringLiteral(OMBREVAL_MODEL_FIXTURE));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QStringList drawing = QString::fromUtf8(fixture.readAll()).split(QLatin1Char('\n'));
    const auto pair = [](const QString& key, const QString& value) {
      return QString::fromUtf8(QJsonDocument(QJsonArray{key, value}).toJson(QJsonDocument::Compact));
    };
    for (const Damage& d : c.damages) {
      bool found = false;
      for (QString& line : drawing) {
        if (!line.contains(pair(QStringLiteral("iName"), QString::fromLatin1(d.kind))) ||
            !line.contains(pair(QStringLiteral("Id"), QString::fromLatin1(d.id)))) {
          continue;
        }
        const QRegularExpression tag(QStringLiteral("\\[\"") + QLatin1String(d.key) +
                                     QStringLiteral("\",\"(?:[^\"\\\\]|\\\\.)*\"\\]"));
        ASSERT_TRUE(line.contains(tag)) << d.key;
        line.replace(tag, pair(QString::fromLatin1(d.key), QString::fromUtf8(d.value)));
        found = true;
      }
      ASSERT_TRUE(found) << d.id;
    }
    QFile out(network);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(drawing.join(QLatin1Char('\n')).toUtf8());
    out.close();

    port.clear();
    // The network of the row before, changed by its generation, is not saved.
    if (window.MDraw1().ObjectCount() >= 1) port.messageAnswers = {ui::MessageAnswer::No};
    window.Document().pOpenMdFile(true, network);
    ASSERT_EQ(window.Context().activeScenarioId, QStringLiteral("Essai"))
        << (port.recorded.empty() ? std::string() : port.recorded.back().text.toStdString());
    port.clear();
    window.Document().DropDown("mnuScn");
    window.MenuAction(c.item)->trigger();

    if (c.box.isEmpty()) {
      EXPECT_TRUE(port.boxes().empty());
    } else {
      EXPECT_EQ(port.boxes().size(), 1u);
      if (!port.boxes().empty()) {
        EXPECT_EQ(port.boxes()[0].text, c.box);
        EXPECT_EQ(port.boxes()[0].title, QStringLiteral("Contrôle de cohérence"));
      }
    }
    QStringList log;
    ASSERT_TRUE(core::ReadTextLines(run + QStringLiteral(".msg"), log));
    QStringList expected = log.mid(0, 4);
    for (const QString& extension : c.written) expected << run + extension;
    if (c.tail.isEmpty()) {
      EXPECT_EQ(log.mid(0, expected.size()), expected);
      // The runoff engine ran on the complete model.
      EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Etudes/Essai/ruxenta.err")));
    } else {
      EXPECT_EQ(log, expected + c.tail);
      EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Etudes/Essai/ruxenta.err")));
      // No file of the model beyond those listed.
      QStringList files = QDir(folder + QStringLiteral("/Etudes/Essai"))
                              .entryList({QStringLiteral("Essai_Reseau.*")}, QDir::Files);
      files.removeAll(QStringLiteral("Essai_Reseau.msg"));
      QStringList listed;
      for (const QString& extension : c.written) listed << QStringLiteral("Essai_Reseau") + extension;
      files.sort();
      listed.sort();
      EXPECT_EQ(files, listed);
    }
    ui::MessageWindow* shown = port.openMessageWindow(ui::MessageWindowKind::Log);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Lines().mid(0, log.size()), log);
  }
}

// The reach list, the profile and the capacity map open from their menus over the sample.
TEST_F(FrmMainTest, ResultViewsOpenFromTheirMenus) {
  const QString path = folder + QStringLiteral("/Tilleuls.mtf");
  ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/montana-storm/Tilleuls.mtf"), path));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.Document().pOpenMdFile(true, path);
  core::ProgramContext& ctx = window.Context();
  window.Document().DropDown("mnuExploitation");  // the run folder becomes the working folder
  QFile::copy(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/../engines/chain/expected/montana-storm/"
                             "Decennale_Tilleuls.sor"),
              ctx.workingFolder + QStringLiteral("/Decennale_Tilleuls.sor"));
  const std::string before = canvas::SerializeDrawing(window.MDraw1());
  QString seen;
  const auto closeModal = [&seen](auto check) {
    QTimer::singleShot(50, [&seen, check] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        seen = modal->objectName();
        check(modal);
        modal->close();
      }
    });
  };
  closeModal([](QWidget* w) {
    auto* list = qobject_cast<curves::frmBiefLst*>(w);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Grid().Text(1, 1), "1");
  });
  window.Click("mnuOpt_Bief_Old");
  EXPECT_EQ(seen, "frmBiefLst");
  closeModal([](QWidget* w) {
    auto* map = qobject_cast<curves::frmMapCapacite*>(w);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->windowTitle(), "Synthèse cartographique - Mode diagnostic");
    map->MDraw1().SetCurrentObject(map->MDraw1().FindAllByTag("Id", "C_HAUT").at(0));
    EXPECT_EQ(map->MDraw1().Tag("Taux"), "   46.82");
  });
  window.Click("mnuExploit_ResCarto");
  EXPECT_TRUE(port.boxes().empty());
  EXPECT_EQ(seen, "frmMapCapacite");
  closeModal([](QWidget* w) {
    auto* profile = qobject_cast<curves::frmProf*>(w);
    ASSERT_NE(profile, nullptr);
    profile->Grid().SetText(1, 1, "1");
    EXPECT_TRUE(profile->cmdVisu_Click());
  });
  port.clear();
  window.Click("mnuOpt_Bief_Profil");
  EXPECT_EQ(seen, "frmProf");
  // The page goes to the plotting program as "Trevanil.Mst" (no trevanil in this test's folder).
  EXPECT_TRUE(QFile::exists(ctx.workingFolder + QStringLiteral("/Trevanil.Mst")));
  EXPECT_EQ(canvas::SerializeDrawing(window.MDraw1()), before);
  window.close();
}

// Elements renamed in their dialogs, an open channel among them, and names with accents: the
// model files, the engines' tables and every result view name and find the same element. The
// sample's middle collector is made an open channel of a library section; the user renames it
// "Fossé_Nord" (the dialog then reminds of the identifiers, which the user leaves alone), the
// last collector "C_Prés_Straße", the first "C_PRÉS_STRASSE" (another name for the engines, whose
// code page has no capital ß), a catchment "BV_Prés" and its outlet "Ex_Prés", and runs the
// scenario.
TEST_F(FrmMainTest, RenamedAndAccentedElementsKeepTheirResultsInEveryView) {
  ASSERT_TRUE(CopyTheEngines());
  const QString path = folder + QStringLiteral("/Tilleuls.mtf");
  ASSERT_TRUE(OpenTilleuls(path));
  core::ProgramContext& ctx = window.Context();
  canvas::Canvas& net = window.MDraw1();
  const auto byId = [&net](const char* id) { return net.FindAllByTag("Id", id).at(0); };
  const canvas::Handle channel = byId("C_ECOLE");
  const canvas::Handle accented = byId("C_AVAL");
  const canvas::Handle upper = byId("C_HAUT");
  const canvas::Handle catchment = byId("BV_SUD");
  const canvas::Handle outlet = byId("EX_SUD");
  net.SetCurrentObject(channel);
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"iName", "7"}, {"IdSect", "TRAP"}, {"Kmin", "30"}, {"Largeur", "10"}, {"Kmaj", "15"}})
    net.SetTag(key, value);
  net.SetCurrentObject(net.FindAllByTag("iName", "100").at(0));  // the reach through it
  ASSERT_EQ(net.Tag("IdColl2"), "C_ECOLE");
  net.SetTag("InameColl2", "7");
  net.SetCurrentObject(canvas::kTemplate);
  net.AddPrimitive(canvas::ObjectType::Ellipse, {0, 0, 10, 10});
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"Id", "TRAP"}, {"iName", "101"}, {"iGroup", "-1"}, {"NbPt", "4"}, {"X1", "2"},
           {"X2", "4"}, {"X3", "6"}, {"X4", "10"}, {"Y1", "0"}, {"Y2", "0.5"}, {"Y3", "1"}, {"Y4", "2"}})
    net.SetTag(key, value);

  // The element editor on the chosen element; the name typed over row 1, then Ok.
  const toolbar::Band* band = window.Bar().FindBand(QStringLiteral("DisplayManagerBand"));
  QAction* editor = nullptr;
  for (int i = 0; i < static_cast<int>(band->tools.size()); ++i)
    if (band->tools[static_cast<std::size_t>(i)].name == QStringLiteral("MDEDIT1"))
      editor = window.ToolbarView().ToolAction(band->name, i);
  ASSERT_NE(editor, nullptr);
  const auto rename = [&](canvas::Handle element, const QString& name) {
    bool shown = false;
    WhenShown<elements::PropertyDialog>([&](elements::PropertyDialog& dialog) {
      shown = true;
      QWidget& grid = dialog.GridView();
      QTest::keyClick(&grid, Qt::Key_Up);
      for (const QChar c : name + QLatin1Char('\r')) {
        QWidget* target = &grid;
        for (QLineEdit* edit : grid.findChildren<QLineEdit*>())
          if (edit->isVisible()) target = edit;
        const int key = c == u'\r' ? int(Qt::Key_Return) : c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, c == u'\r' ? QString() : QString(c));
        QApplication::sendEvent(target, &press);
      }
      QTest::mouseClick(&dialog.OkButton(), Qt::LeftButton);
    });
    net.SelectNone();
    net.SetCurrentObject(element);
    net.SetSelected(true);
    ctx.currentElement = element;
    editor->trigger();
    EXPECT_TRUE(shown) << name.toStdString();
    QTest::keyClick(window.Canvas().viewport(), Qt::Key_Escape);
  };
  port.clear();
  rename(channel, QStringLiteral("Fossé_Nord"));
  const QString reminder = QStringLiteral("Ne pas oublier de MajUsIdDansIgroup/option de sortie");
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes()[0].text, reminder);
  rename(accented, QStringLiteral("C_Prés_Straße"));
  rename(upper, QStringLiteral("C_PRÉS_STRASSE"));
  rename(catchment, QStringLiteral("BV_Prés"));
  rename(outlet, QStringLiteral("Ex_Prés"));
  EXPECT_EQ(net.TagOf(channel, "libell"), "Fossé_Nord");
  EXPECT_EQ(net.TagOf(channel, "Id"), "C_ECOLE");
  EXPECT_EQ(net.TagOf(accented, "libell"), "C_Prés_Straße");
  EXPECT_EQ(net.TagOf(upper, "libell"), "C_PRÉS_STRASSE");
  EXPECT_EQ(port.boxes().size(), 1u) << port.boxes().back().text.toStdString();
  EXPECT_EQ(net.TagOf(catchment, "libell"), "BV_Prés");
  EXPECT_EQ(net.TagOf(outlet, "libell"), "Ex_Prés");

  port.clear();
  window.MenuAction("mnuScn_ModeleRun")->trigger();
  const QString run = folder + QStringLiteral("/Decennale/");
  const QString prefix = run + QStringLiteral("Decennale_Tilleuls");
  QStringList runLog;
  ASSERT_TRUE(core::ReadTextLines(prefix + ".msg", runLog));
  ASSERT_TRUE(runLog.contains(QStringLiteral("Exécution réussie (Quav).")))
      << runLog.join('\n').toStdString();
  // The element list names each element as its dialog left it (Windows-1252, right-aligned).
  QStringList list;
  ASSERT_TRUE(core::ReadTextLines(prefix + ".LI1", list));
  const auto listed = [&list](const QString& name) {
    for (const QString& line : list)
      if (line.mid(5, 20) == name.rightJustified(20)) return true;
    return false;
  };
  for (const char* name : {"Fossé_Nord", "C_Prés_Straße", "C_PRÉS_STRASSE", "BV_Prés", "Ex_Prés"})
    EXPECT_TRUE(listed(QString::fromUtf8(name))) << name << "\n" << list.join('\n').toStdString();
  EXPECT_FALSE(listed(QStringLiteral("C_ECOLE")));
  // The engines' tables under the names upper-cased as the front end does.
  QStringList sor;
  ASSERT_TRUE(core::ReadTextLines(prefix + ".sor", sor));
  // The fill rate of a row: maximum upstream discharge over capacity, in percent.
  const auto rate = [&sor](const QString& name) {
    for (const QString& line : sor) {
      const QString text = core::TrimBlanks(line.mid(1));
      if (!line.startsWith(QLatin1Char('"')) || text.left(16).trimmed() != name) continue;
      const QStringList f = text.mid(16).split(QLatin1Char(' '), Qt::SkipEmptyParts);
      return f.size() > 3 ? 100.0 * f[1].toDouble() / f[3].toDouble() : -1.0;
    }
    return -1.0;
  };
  const std::pair<const char*, QString> rows[] = {{"C_ECOLE", QStringLiteral("FOSSÉ_NORD")},
                                                  {"C_AVAL", QStringLiteral("C_PRÉS_STRAßE")},
                                                  {"C_HAUT", QStringLiteral("C_PRÉS_STRASSE")}};
  for (const auto& [id, name] : rows) EXPECT_GT(rate(name), 0.0) << sor.join('\n').toStdString();

  // The capacity map gives each renamed collector the fill rate of its own row, colours it by that
  // rate and names it in its tip.
  QStringList tips;
  bool mapShown = false;
  window.Document().DropDown("mnuExploitation");
  WhenShown<curves::frmMapCapacite>([&](curves::frmMapCapacite& map) {
    mapShown = true;
    canvas::Canvas& drawn = map.MDraw1();
    for (const auto& [id, name] : rows) {
      SCOPED_TRACE(id);
      const canvas::Handle h = drawn.FindAllByTag("Id", id).at(0);
      const std::string taux = drawn.TagOf(h, "Taux");
      EXPECT_FALSE(core::TrimBlanks(QString::fromStdString(taux)).isEmpty());
      const double taken = std::atof(taux.c_str());
      EXPECT_NEAR(taken, rate(name), 0.01);
      EXPECT_EQ(drawn.Find(h)->attributes.lineColour,
                static_cast<canvas::Colour>(curves::CoDeSaturation(taken, map.Map().scale.colours,
                                                                   map.Map().scale.bounds)));
      tips << map.Map().TipText(h).value_or(QString());
    }
    map.close();
  });
  window.Click("mnuExploit_ResCarto");
  ASSERT_TRUE(mapShown);
  ASSERT_EQ(tips.size(), 3);
  EXPECT_TRUE(tips[0].startsWith(QStringLiteral("Désignation = Fossé_Nord\r\nTaux de remplissage (%) = ")));
  EXPECT_TRUE(tips[1].startsWith(QStringLiteral("Désignation = C_Prés_Straße\r\nTaux de remplissage (%) = ")));
  EXPECT_TRUE(tips[2].startsWith(QStringLiteral("Désignation = C_PRÉS_STRASSE\r\nTaux de remplissage (%) = ")));

  // The result tables as the menu shows them.
  window.Document().DropDown("mnuExploitation");
  port.clear();
  window.Document().Dispatch("mnuExploit_ResReso");
  ASSERT_EQ(port.recorded.size(), 1u);
  EXPECT_TRUE(port.recorded[0].text.contains(QStringLiteral("FOSSÉ_NORD")));
  EXPECT_TRUE(port.recorded[0].text.contains(QStringLiteral("C_PRÉS_STRAßE")));
  port.clear();
  window.Document().Dispatch("mnuExploit_ResBV");
  ASSERT_EQ(port.recorded.size(), 1u);
  EXPECT_TRUE(port.recorded[0].text.contains(QStringLiteral("  BV_PRÉS ")));
  EXPECT_TRUE(port.recorded[0].text.contains(QStringLiteral("  EX_PRÉS ")));

  // The curve list of the runoff hydrographs offers the outlet under its name.
  QStringList offered;
  WhenShown<tools::frmSelection>([&](tools::frmSelection& choice) {
    for (int r = 1; r <= choice.Grid().MaxRows(); ++r) offered << choice.Grid().Text(1, r);
    choice.close();
  });
  window.Document().Dispatch("mnuExploit_ResHys");
  EXPECT_TRUE(offered.contains(QStringLiteral("EX_PRÉS"))) << offered.join(' ').toStdString();

  // The profile of the reach finds its three collectors, the renamed ones included.
  port.clear();
  WhenShown<curves::frmProf>([&](curves::frmProf& profile) {
    profile.Grid().SetText(1, 1, "1");
    EXPECT_TRUE(profile.cmdVisu_Click());
    profile.close();
  });
  window.Click("mnuOpt_Bief_Profil");
  QStringList curvesOfProfile;
  ASSERT_TRUE(core::ReadTextLines(ctx.workingFolder + QStringLiteral("/Prof.Crb"), curvesOfProfile));
  const qsizetype invert = curvesOfProfile.indexOf(QStringLiteral("'ZR_1'"));
  ASSERT_GE(invert, 0);
  EXPECT_EQ(curvesOfProfile.indexOf(QStringLiteral("'ZV_1'")), invert + 7) << "two points a collector";
  window.close();
}

// The files the result views write under fixed names in the run folder (the profile's curves and
// page, the page copy the plotting program draws, the routed hydrographs' copy) are the program's
// work files: "&Quitter" deletes them, but not a file of such a name the user had there before.
TEST_F(FrmMainTest, QuittingRemovesTheWorkFilesOfTheResultViews) {
  const QString path = folder + QStringLiteral("/Tilleuls.mtf");
  const QString run = OpenInItsRunFolder(path);
  ASSERT_FALSE(run.isEmpty());
  core::ProgramContext& ctx = window.Context();
  for (const char* result : {"Decennale_Tilleuls.sor", "Decennale_Tilleuls.deb"})
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/../engines/chain/expected/montana-storm/") +
                                QLatin1String(result),
                            run + QLatin1String(result)));
  ASSERT_TRUE(WriteUsersFile(run + QStringLiteral("Prof.Crb")));
  QTimer::singleShot(50, [] {
    auto* profile = qobject_cast<curves::frmProf*>(QApplication::activeModalWidget());
    ASSERT_NE(profile, nullptr);
    profile->Grid().SetText(1, 1, "1");
    EXPECT_TRUE(profile->cmdVisu_Click());
    profile->close();
  });
  window.Click("mnuOpt_Bief_Profil");
  // The routed hydrographs' list closed without a choice.
  QTimer::singleShot(0, [] {
    QWidget* list = QApplication::activeModalWidget();
    ASSERT_NE(list, nullptr);
    list->close();
  });
  window.Document().DropDown("mnuExploitation");
  window.Click("mnuExploit_ResDeb");
  const QStringList work{"Trevanil.Mst", "Prof.Mst", "crb.Deb"};
  for (const QString& name : work + QStringList{"Prof.Crb"})
    ASSERT_TRUE(QFile::exists(run + name)) << name.toStdString();

  port.clear();
  port.messageAnswers = {ui::MessageAnswer::No};
  window.Click("mnuFile_Quit");
  EXPECT_TRUE(ctx.quitAsked);
  for (const QString& name : work) EXPECT_FALSE(QFile::exists(run + name)) << name.toStdString();
  for (const char* kept : {"Prof.Crb", "Decennale_Tilleuls.sor", "Decennale_Tilleuls.deb"})
    EXPECT_TRUE(QFile::exists(run + QLatin1String(kept))) << kept;
  EXPECT_TRUE(QFile::exists(path));
}

// The curve windows write their curves and page under fixed names beside the page copy ("xy.crb",
// "xy.mst"): work files too, deleted by "&Quitter" but for a file of such a name the user had.
TEST_F(FrmMainTest, QuittingRemovesTheWorkFilesOfTheCurveWindows) {
  const QString path = folder + QStringLiteral("/Tilleuls.mtf");
  const QString run = OpenInItsRunFolder(path);
  ASSERT_FALSE(run.isEmpty());
  core::ProgramContext& ctx = window.Context();
  ASSERT_TRUE(WriteUsersFile(run + QStringLiteral("xy.mst")));
  bool drawn = false;
  // A new I(t) storm of the rain menu, two points typed, then "&Visu" and its drawing window.
  WhenShown<rain::StormListDialog>([&](rain::StormListDialog& list) {
    WhenShown<rain::PitDialog>([&](rain::PitDialog& editor) {
      rain::DialogMenuItem(editor.Menu(), "mnAdd")->trigger();
      rain::DialogMenuItem(editor.Menu(), "mnAdd")->trigger();
      QAbstractItemModel* points = editor.GridView().model();
      const char* typed[2][2] = {{"0", "12"}, {"30", "48"}};
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
          points->setData(points->index(r, c), QString::fromLatin1(typed[r][c]), Qt::EditRole);
      WhenShown<curves::Trevanil32>([&](curves::Trevanil32& drawing) {
        drawn = true;
        drawing.close();
      });
      rain::DialogMenuItem(editor.Menu(), "mnVisu")->trigger();
      editor.close();
    });
    rain::DialogMenuItem(list.Menu(), "mnAdd")->trigger();
    emit list.GridView().buttonClicked(3, list.Form().Grid().MaxRows());
    list.close();
  });
  window.Document().Dispatch("mnuPlu_Proj_Synth");
  ASSERT_TRUE(drawn);
  for (const char* name : {"xy.crb", "xy.mst", "Trevanil.Mst"})
    ASSERT_TRUE(QFile::exists(run + QLatin1String(name))) << name;

  port.clear();
  port.messageAnswers = {ui::MessageAnswer::No};
  window.Click("mnuFile_Quit");
  EXPECT_TRUE(ctx.quitAsked);
  for (const char* name : {"xy.crb", "Trevanil.Mst"})
    EXPECT_FALSE(QFile::exists(run + QLatin1String(name))) << name;
  EXPECT_TRUE(QFile::exists(run + QStringLiteral("xy.mst")));
}

TEST_F(FrmMainTest, TheCapacityMapLeavesTheSavedZoomOfTheNetworkAsItWas) {
  const QString path = folder + QStringLiteral("/Tilleuls.mtf");
  ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/montana-storm/Tilleuls.mtf"), path));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.Document().pOpenMdFile(true, path);
  core::ProgramContext& ctx = window.Context();
  window.Document().DropDown("mnuExploitation");  // the run folder becomes the working folder
  QFile::copy(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/../engines/chain/expected/montana-storm/"
                             "Decennale_Tilleuls.sor"),
              ctx.workingFolder + QStringLiteral("/Decennale_Tilleuls.sor"));
  const auto savedZoom = [&] {
    window.Click("mnuFile_Save");
    canvas::Canvas saved;
    canvas::ReadDrawingFile(saved, std::filesystem::path(path.toStdString()), canvas::LoadMode::Replace);
    saved.SetCurrentObject(network::FindHandleByTwoTags(saved, "iGroup", "-1", "Id", "ZoomFactors"));
    return saved.Tag("zZoom");
  };
  const std::string before = savedZoom();
  ASSERT_FALSE(before.empty());
  bool shown = false;
  QTimer::singleShot(50, [&shown] {
    if (QWidget* map = QApplication::activeModalWidget()) {
      shown = map->objectName() == QStringLiteral("frmMapCapacite");
      map->close();
    }
  });
  window.Click("mnuExploit_ResCarto");
  EXPECT_TRUE(shown);
  EXPECT_EQ(savedZoom(), before);
  window.close();
}

// The scenario list of the "&Scénario" menu, driven as the user does: clicks on the grid's cells,
// keys, the list's menu.
class FrmMainScenarioList : public FrmMainTest {
 protected:
  using Gestures = std::function<void(rain::ScenarioListDialog&)>;

  void Scenario(const std::string& id) {
    canvas::Canvas& canvas = window.MDraw1();
    canvas::Transaction edit(canvas, "test");
    core::NewLibraryObject(window.Context(), canvas);
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"Id", id}, {"UsId", id}, {"iName", "111"}, {"iGroup", "-1"}})
      canvas.SetTag(key, value);
    edit.Commit();
  }
  // Opens the list from the menu and hands it to the gestures; false when it did not open.
  bool OpenList(const Gestures& gestures) {
    bool opened = false;
    QTimer::singleShot(0, [&] {
      auto* list = qobject_cast<rain::ScenarioListDialog*>(QApplication::activeModalWidget());
      if (list == nullptr) return;
      opened = true;
      gestures(*list);
      if (list->isVisible()) list->reject();  // a failed step must not leave the list waiting
    });
    QAction* item = window.MenuAction("mnuScn_Edit");
    if (item == nullptr || !item->isEnabled()) return false;
    item->trigger();  // the menu item the user clicks
    return opened;
  }
  // The list as it opens: "<designation>|<title>" row by row.
  QStringList Reopened() {
    QStringList rows;
    EXPECT_TRUE(OpenList([&rows](rain::ScenarioListDialog& list) {
      const grid::GridModel& grid = list.Form().Grid();
      for (int row = 1; row <= grid.MaxRows(); ++row)
        rows << grid.Text(1, row) + QStringLiteral("|") + grid.Text(2, row);
      Item(list, "mnClose")->trigger();
    }));
    return rows;
  }
  static QAction* Item(rain::ScenarioListDialog& list, const char* name) {
    return list.Menu().findChild<QAction*>(QString::fromLatin1(name));
  }
  // The cell's editor when one is shown: a closed editor lingers hidden until deleted.
  static QLineEdit* Editor(grid::GridWidget& grid) {
    for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  }
  // A click on a cell: it becomes the active one (a click opens no text cell; the first key typed
  // does).
  static void Click(grid::GridWidget& grid, int col, int row) {
    QApplication::processEvents();  // a grown list is laid out before the user sees its rows
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(col, row).center());
  }
  // Typing into the active cell: the first key opens its editor unless a click did; the end key
  // closes it.
  static void Type(grid::GridWidget& grid, const QString& text, Qt::Key end = Qt::Key_Return) {
    QLineEdit* editor = Editor(grid);
    if (editor == nullptr) {
      QTest::keyClick(&grid, text.at(0).toLatin1());
      editor = Editor(grid);
      ASSERT_NE(editor, nullptr);
      QTest::keyClicks(editor, text.mid(1));
    } else {
      QTest::keyClicks(editor, text);
    }
    QTest::keyClick(editor, end);
    QApplication::processEvents();  // Enter hands the text over once the editor is done
  }
  QStringList Titles() const {
    QStringList titles;
    for (const auto& box : port.boxes()) titles << box.title;
    return titles;
  }
};

// A designation typed in a row renames that row's scenario, however the user reached the row; a
// refused one puts back the row's own designation. Saved, reopened, the list shows the records.
TEST_F(FrmMainScenarioList, ATypedDesignationRenamesTheScenarioOfItsRow) {
  struct Case {
    const char* path;
    Gestures gestures;
    QStringList reopened;
    QStringList boxes;
  };
  const auto addAfterAutre = [this](rain::ScenarioListDialog& list) {
    Click(list.GridView(), 1, 2);
    port.messageAnswers = {ui::MessageAnswer::No};
    Item(list, "mnAdd")->trigger();  // "Autre" is current: its data are offered, and refused
    Click(list.GridView(), 1, 3);
  };
  const std::vector<Case> cases{
      {"a click on the row",
       [](rain::ScenarioListDialog& list) {
         Click(list.GridView(), 1, 2);
         Type(list.GridView(), QStringLiteral("Printemps"));
       },
       {"Base|Base", "Printemps|Autre"},
       {}},
      {"the arrows",
       [](rain::ScenarioListDialog& list) {
         Click(list.GridView(), 2, 1);
         QTest::keyClick(&list.GridView(), Qt::Key_Down);
         QTest::keyClick(&list.GridView(), Qt::Key_Left);
         Type(list.GridView(), QStringLiteral("Printemps"));
       },
       {"Base|Base", "Printemps|Autre"},
       {}},
      {"a row just added",
       [&](rain::ScenarioListDialog& list) {
         addAfterAutre(list);
         Type(list.GridView(), QStringLiteral("Printemps"));
       },
       {"Base|Base", "Autre|Autre", "Printemps|Scn-3"},
       {"Ajout de scenario"}},
      {"a row just added, the typing ended by Tab",
       [&](rain::ScenarioListDialog& list) {
         addAfterAutre(list);
         Type(list.GridView(), QStringLiteral("Printemps"), Qt::Key_Tab);
       },
       {"Base|Base", "Autre|Autre", "Printemps|Scn-3"},
       {"Ajout de scenario"}},
      {"Tab onto a row, then a second rename of that row",
       [](rain::ScenarioListDialog& list) {
         Click(list.GridView(), 2, 1);
         QTest::keyClick(&list.GridView(), Qt::Key_Tab);  // column 1 of "Autre"
         Type(list.GridView(), QStringLiteral("Printemps"));
         Type(list.GridView(), QStringLiteral("Automne"));
       },
       {"Base|Base", "Automne|Autre"},
       {}},
      {"a name pasted into a row just added",
       [&](rain::ScenarioListDialog& list) {
         addAfterAutre(list);
         port.setClipboardText(QStringLiteral("Printemps"));
         QTest::keyClick(&list.GridView(), Qt::Key_V, Qt::ControlModifier);
       },
       {"Base|Base", "Autre|Autre", "Printemps|Scn-3"},
       {"Ajout de scenario"}},
      {"a refused name in a row just added",
       [&](rain::ScenarioListDialog& list) {
         addAfterAutre(list);
         Type(list.GridView(), QStringLiteral("Base"));
         EXPECT_EQ(list.Form().Grid().Text(1, 3), QStringLiteral("Scn-3"));
       },
       {"Base|Base", "Autre|Autre", "Scn-3|Scn-3"},
       {"Ajout de scenario", "Contrôle de doublon"}},
      {"a refused name after a rename of another row",
       [](rain::ScenarioListDialog& list) {
         Click(list.GridView(), 1, 1);
         Type(list.GridView(), QStringLiteral("Hiver"));
         Click(list.GridView(), 1, 2);
         Type(list.GridView(), QStringLiteral("hiver"));
         EXPECT_EQ(list.Form().Grid().Text(1, 2), QStringLiteral("Autre"));
       },
       {"Hiver|Base", "Autre|Autre"},
       {"Contrôle de doublon"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    window.MDraw1().Clear();
    port.clear();
    Scenario("Base");
    Scenario("Autre");
    ASSERT_TRUE(OpenList([&](rain::ScenarioListDialog& list) {
      c.gestures(list);
      Item(list, "mnSave")->trigger();
    }));
    EXPECT_EQ(Titles(), c.boxes);
    EXPECT_EQ(Reopened(), c.reopened);
  }
}

// A network without a scenario: the row added, named by the user, keeps its name and the
// parameters given under it.
TEST_F(FrmMainScenarioList, AScenarioAddedThenNamedKeepsItsNameAndItsParameters) {
  bool parameters = false;
  ASSERT_TRUE(OpenList([&](rain::ScenarioListDialog& list) {
    Item(list, "mnAdd")->trigger();
    Click(list.GridView(), 1, 1);
    Type(list.GridView(), QStringLiteral("Hiver"));
    QTimer::singleShot(0, [&] {
      auto* dialog =
          qobject_cast<rain::ScenarioParameterDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      parameters = true;
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Paramétrage du scénario Hiver"));
      Click(dialog->ParameterView(), 1, 1);
      Type(dialog->ParameterView(), QStringLiteral("240"));
      dialog->Menu().findChild<QAction*>(QStringLiteral("mnSave"))->trigger();
    });
    grid::GridWidget& grid = list.GridView();  // "&Editer...", the window above armed first
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(3, 1).center());
    Item(list, "mnSave")->trigger();
  }));
  EXPECT_TRUE(parameters);
  EXPECT_EQ(Reopened(), QStringList{"Hiver|Scn-1"});
  canvas::Canvas& canvas = window.MDraw1();
  const canvas::Handle hiver = network::FindElementById(canvas, 111, "Hiver");
  ASSERT_GT(hiver, 10);
  canvas.SetCurrentObject(hiver);
  EXPECT_EQ(canvas.Tag("CalcDuree"), "240");
  EXPECT_EQ(network::FindElementById(canvas, 111, "Scn-1"), canvas::kNoObject);
  EXPECT_TRUE(Titles().isEmpty());
}


// Two scenarios of the sample run one after the other, each into its own run folder; the choice
// of the active scenario then undone with Ctrl+Z on the canvas: the status bar and every result
// view follow the scenario the network names again (the one its next save keeps and its next run
// computes), never the one whose choice was undone.
TEST_F(FrmMainTest, AnUndoneScenarioChoiceLeavesTheViewsOnTheScenarioTheNetworkNames) {
  ASSERT_TRUE(CopyTheEngines());
  const QString path = folder + QStringLiteral("/Tilleuls.mtf");
  ASSERT_TRUE(OpenTilleuls(path));
  canvas::Canvas& net = window.MDraw1();
  const auto choose = [&](const QString& item) {
    WhenShown<rain::ScenarioChoiceDialog>([&item](rain::ScenarioChoiceDialog& choice) {
      QAbstractItemModel& cells = *choice.GridView().model();
      cells.setData(cells.index(0, 0), item);  // the item picked in the cell's list
      QTest::mouseClick(&choice.OkButton(), Qt::LeftButton);
    });
    window.Document().DropDown("mnuScn");
    window.MenuAction("mnuScn_Select")->trigger();
  };
  const auto run = [&] {
    window.Document().DropDown("mnuScn");
    window.MenuAction("mnuScn_ModeleRun")->trigger();
  };
  // The structure table the Exploitation menu shows: the path in its title.
  const auto shownTable = [&]() -> QString {
    port.clear();
    window.Document().DropDown("mnuExploitation");
    if (!window.MenuAction("mnuExploit_ResReso")->isEnabled()) return QStringLiteral("(disabled)");
    window.Click("mnuExploit_ResReso");
    for (const auto& r : port.recorded)
      if (r.kind == ui::RecordedKind::Listing) return r.title;
    return QStringLiteral("(none)");
  };
  const QString decennale = QStringLiteral("Decennale : Pluie de projet décennale double triangle");
  const QString orage = QStringLiteral("Orage0607 : ");
  std::string orageTitle;
  for (const canvas::Handle h : net.FindAllByTag("iName", "111"))
    if (net.TagOf(h, "Id") == "Orage0607") orageTitle = net.TagOf(h, "UsId");
  ASSERT_FALSE(orageTitle.empty());

  run();
  const QString decennaleTable = QStringLiteral("Editer ") + folder + "/Decennale/Decennale_Tilleuls.sor";
  ASSERT_EQ(shownTable(), decennaleTable);
  choose(orage + QString::fromStdString(orageTitle));
  EXPECT_EQ(shownTable(), QStringLiteral("(disabled)")) << "no run of Orage0607 yet";
  run();
  const QString orageTable = QStringLiteral("Editer ") + folder + "/Orage0607/Orage0607_Tilleuls.sor";
  ASSERT_EQ(shownTable(), orageTable);
  choose(decennale);
  EXPECT_EQ(shownTable(), decennaleTable);

  // The choice undone: the network names Orage0607 again.
  QTest::keyClick(window.Canvas().viewport(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(net.TagOf(net.FindAllByTag("iName", "112").at(0), "Id"), "Orage0607");
  EXPECT_EQ(window.Panel("sbrSCN")->text(), QStringLiteral("Orage0607 (diag)"));
  EXPECT_EQ(shownTable(), orageTable);
  window.close();
}

// A full run of the sample, then its scenario given a time step of 0 in its parameter window and
// run again: the generation stops before the engines, and the Exploitation menu offers no runoff
// result of the earlier run as if it were this one's.
TEST_F(FrmMainScenarioList, AStoppedGenerationLeavesNoRunoffResultOfTheRunBefore) {
  ASSERT_TRUE(CopyTheEngines());
  const QString path = folder + QStringLiteral("/Tilleuls.mtf");
  ASSERT_TRUE(OpenTilleuls(path));
  const auto run = [&] {
    window.Document().DropDown("mnuScn");
    window.MenuAction("mnuScn_ModeleRun")->trigger();
  };
  const auto offered = [&] {
    window.Document().DropDown("mnuExploitation");
    QStringList items;
    for (const char* item : {"mnuExploit_ResHys", "mnuExploit_ResBV", "mnuExploit_ResDeb",
                             "mnuExploit_ResReso", "mnuExploit_ResCarto"})
      if (window.MenuAction(item)->isEnabled()) items << QString::fromLatin1(item);
    return items;
  };
  run();
  ASSERT_EQ(offered(), (QStringList{"mnuExploit_ResHys", "mnuExploit_ResBV", "mnuExploit_ResDeb",
                                    "mnuExploit_ResReso", "mnuExploit_ResCarto"}));
  bool parameters = false;
  ASSERT_TRUE(OpenList([&](rain::ScenarioListDialog& list) {
    QTimer::singleShot(0, [&] {
      auto* dialog =
          qobject_cast<rain::ScenarioParameterDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      parameters = true;
      Click(dialog->ParameterView(), 1, 2);  // "Pas de temps de calcul (mn)"
      Type(dialog->ParameterView(), QStringLiteral("0"));
      dialog->Menu().findChild<QAction*>(QStringLiteral("mnSave"))->trigger();
    });
    grid::GridWidget& grid = list.GridView();  // "&Editer..." of the row of Decennale
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(3, 1).center());
    Item(list, "mnSave")->trigger();
  }));
  ASSERT_TRUE(parameters);
  port.clear();
  run();
  ASSERT_EQ(Titles(), QStringList{"Contrôle de cohérence"});  // the time step refused
  // The routed results stay as a generation leaves them; the runoff results are gone with it.
  EXPECT_EQ(offered(), (QStringList{"mnuExploit_ResDeb", "mnuExploit_ResReso", "mnuExploit_ResCarto"}));
  window.close();
}

}  // namespace
}  // namespace ombreval::mainwindow
