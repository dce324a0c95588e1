// The wiring of the main window, offscreen: the menu bar built from the tree, the status bar's
// panels, and what the document shows reaching the window.
#include "mainwindow/frmMainFixture.h"

#include "core/settings/GeneralProcedures.h"

#include <QElapsedTimer>

namespace ombreval::mainwindow {
namespace {

using fixture::FrmMainTest;
using fixture::PaintCounter;
using gestures::WhenShown;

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
    WhenShown<tools::frmParamImport>([&counter](tools::frmParamImport& dialog) {
      dialog.OkButton()->click();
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
// its windows (property window, general editor, or the node import for a node), one line each,
// each number as its cell shows it and the engines' files hold it; a value that no window shows
// keeps its tag's name.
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
       {"Identificateur (16 car. maxi) : BV_PRAIRIE", "Surface (ha) : 8.50",
        "Longueur de cheminement (m) : 50.00", "Pente moyenne (-) : 0.00000",
        "Coef. imperméabilisation (-) : 0.50",
        "Fonction de production de la pluie nette : 1. CR constant (Coef. de Ruissellement)",
        "Coef de ruissellement : 0.500", "Coord. Xc : 1950", "Temps de réponse du BV (mn) : 0.00",
        "sNodAm : ", "Xlog : 2500", "Fpluie2 : 0.000"},
       {"libell", "S", "Fpluie", "Fpluie1", "Xus", "K"}},
      {"C_AMONT",  // a circular collector
       {"Identificateur (16 car. maxi) : C_AMONT", "Cote radier amont (ngf) : 61.00",
        "Diamètre (m) : 0.50", "Coef. Strickler (-) : 70.00", "sNodAm : N_RESEAU_AMONT",
        "sNodAv : N_AMONT", "iBief : 0"},
       {"ZRam", "Dn", "libell", "K"}},
      {"DEVERSOIR",  // the flow-split overflow: its table's points keep their names
       {"Identificateur (16 car maxi) : DEVERSOIR",
        "Id. de l'élément aval (16 car maxi) : C_CONTINU", "Nombre de dérivation : 1",
        "Id. de la dérivation 1 (16 car maxi) : C_VERS_BASSIN", "NbPt : 6", "X2 : 0.400"},
       {"IdAval", "NbDer", "IdDer_a"}},
      {"BASSIN",  // the basin with a constant outflow
       {"Identificateur (16 car maxi) : BASSIN", "Id. de la restitution aval : C_FUITE",
        "Id. du surverse : C_SURVERSE",
        "Débit de fuite (m3/s) : 0.050", "Z initiale dans le bassin entre Z1 et Z10 (ngf) : 56.00"},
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
  // Values held with more decimals than their cells show (set by hand in the file, or by the tag
  // editor): a slope of 1E-8 and a length of 50.004 m, which the window and ".LI2" hold at
  // 0.00000 and 50.00.
  for (const canvas::Handle h : net.FindAllByTag("Id", "BV_PRAIRIE")) {
    net.SetCurrentObject(h);
    net.SetTag("m", "1E-8");
    net.SetTag("L", "50.004");
  }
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

// "Afficher le logo au démarrage" in the settings file: the window's start-up shows the about
// box, drawn and left in sight long enough to be seen, and closes it before its first activation
// ends; without it no about box comes.
TEST_F(FrmMainTest, TheLogoAskedForAtStartUpIsDrawnAndLeftInSight) {
  struct Watch : QObject {
    QElapsedTimer clock;
    qint64 painted = -1;  // ms from the window's show to the about box's first paint
    qint64 hidden = -1;   // and to its hiding
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (qobject_cast<frmApropos*>(watched) == nullptr) return false;
      if (event->type() == QEvent::Paint && painted < 0) painted = clock.elapsed();
      if (event->type() == QEvent::Hide && hidden < 0) hidden = clock.elapsed();
      return false;
    }
  };
  for (const auto& [value, shown] : std::vector<std::pair<QString, bool>>{
           {QStringLiteral("1"), true}, {QStringLiteral("0"), false}}) {
    SCOPED_TRACE(value.toStdString());
    QTemporaryDir other;
    const QString home = other.path();
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), home + "/ombreval.ini"));
    QFile(home + "/ombreval.ini").setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QDir(home).mkdir(QStringLiteral("Symboles")));
    core::IniWrite(QStringLiteral("Autres"), QStringLiteral("FlashScreen"), value,
                   home + "/ombreval.ini");
    frmMain started;
    started.Context().setUi(port);
    ASSERT_TRUE(started.Load(home, QStringLiteral("ombreval"), {}));
    Watch watch;
    qApp->installEventFilter(&watch);
    watch.clock.start();
    started.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.FirstActivated(); }));
    qApp->removeEventFilter(&watch);
    EXPECT_EQ(watch.painted >= 0, shown);
    if (shown) {
      EXPECT_GE(watch.hidden - watch.painted, 1500) << "in sight " << watch.hidden - watch.painted << " ms";
    }
    EXPECT_EQ(started.findChild<frmApropos*>(), nullptr);
    started.Context().quitAsked = true;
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    grid::gestures::ClickCell(dialog.Spread1(), 1, 1);
    grid::gestures::Keys(dialog.Spread1(), QStringLiteral("-5\r"));
    QTest::mouseClick(dialog.cmdOk(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible()) << "refused: the dialog stays open";
    ASSERT_EQ(port.boxes().size(), 1u);
    EXPECT_EQ(port.boxes()[0].title, QStringLiteral("Erreur de saisie"));
    EXPECT_EQ(port.boxes()[0].text,
              QStringLiteral("Taille des symboles (20 à 400) : \"-5\"\rrevoir ligne 1"));
    dialog.cmdAnnul()->click();
    EXPECT_FALSE(dialog.isVisible());
  }
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
}

// A preference typed and not yet validated (no Enter) is the one "&Ok" takes, clicked or pressed
// with Alt+O from the cell being typed; a decimal comma is the point, read and written. A value
// refused keeps the window open on it, the box naming it; the close button and Escape keep nothing.
TEST_F(FrmMainTest, APreferenceTypedIsKeptByOkClickedOrPressed) {
  enum class Command { OkClicked, AltO, CloseButton, Escape };
  const struct {
    const char* name;
    int row;
    const char* keys;
    Command command;
    const char* key;      // the settings key of the row
    const char* written;  // what the settings file then holds; null: the file is unchanged
    double symbols;       // the symbol size the program then works with
    int extent;           // its drawing space
    const char* box;      // the refusal, when the window stays open
  } cases[] = {
      {"symbol size, Ok clicked", 1, "150,5", Command::OkClicked, "Taille des symboles", "150.5",
       150.5, 20000, nullptr},
      {"drawing space, Alt+O", 3, "1500,6", Command::AltO, "Résolution Maxi", "1500.6", 150.5,
       1501, nullptr},
      {"splash screen, Alt+O", 4, "1", Command::AltO, "FlashScreen", "1", 150.5, 1501, nullptr},
      {"line thickness, Enter then Alt+O", 2, "80\r", Command::AltO, "Epaisseur de trait", "80",
       150.5, 1501, nullptr},
      {"refused, Alt+O", 2, "-3,5", Command::AltO, "Epaisseur de trait", nullptr, 150.5, 1501,
       "Epaisseur des traits (20 à 150) : \"-3,5\"\rrevoir ligne 2"},
      {"refused, Ok clicked", 1, "abc", Command::OkClicked, "Taille des symboles", nullptr, 150.5,
       1501, "Taille des symboles (20 à 400) : \"abc\"\rrevoir ligne 1"},
      {"two commas refused, Alt+O", 1, "1,5,3", Command::AltO, "Taille des symboles", nullptr,
       150.5, 1501, "Taille des symboles (20 à 400) : \"1,5,3\"\rrevoir ligne 1"},
      // Beyond the limits the label states, or too small to hold: taken without a word before.
      {"below the label's range, Ok clicked", 1, "19,99", Command::OkClicked,
       "Taille des symboles", nullptr, 150.5, 1501,
       "Taille des symboles (20 à 400) : \"19,99\"\rrevoir ligne 1"},
      {"above the label's range, Alt+O", 1, "400,01", Command::AltO, "Taille des symboles",
       nullptr, 150.5, 1501, "Taille des symboles (20 à 400) : \"400,01\"\rrevoir ligne 1"},
      {"a number too small to hold, Alt+O", 1, "1e-999", Command::AltO, "Taille des symboles",
       nullptr, 150.5, 1501, "Taille des symboles (20 à 400) : \"1e-999\"\rrevoir ligne 1"},
      {"drawing space above the label's, Alt+O", 3, "100000001", Command::AltO,
       "Résolution Maxi", nullptr, 150.5, 1501,
       "Espace de travail (1000 à 100 000 000) : \"100000001\"\rrevoir ligne 3"},
      {"close button", 1, "300", Command::CloseButton, "Taille des symboles", nullptr, 150.5, 1501,
       nullptr},
      {"Escape", 3, "3000", Command::Escape, "Résolution Maxi", nullptr, 150.5, 1501, nullptr},
  };
  const QString ini = folder + "/ombreval.ini";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    port.clear();
    const QString section = c.row == 4 ? QStringLiteral("Autres") : QStringLiteral("Paramètres");
    const QString before = core::IniRead(section, QString::fromUtf8(c.key), 80, ini);
    bool closed = false;
    QString cell;
    WhenShown<frmPreference>([&](frmPreference& dialog) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
      grid::gestures::ClickCell(dialog.Spread1(), 1, c.row);
      grid::gestures::Keys(dialog.Spread1(), QString::fromUtf8(c.keys));
      switch (c.command) {
        case Command::OkClicked: grid::gestures::ClickButton(*dialog.cmdOk()); break;
        case Command::AltO: grid::gestures::PressAlt(dialog, 'o'); break;
        case Command::CloseButton: dialog.close(); break;
        case Command::Escape:
          // The first Escape leaves the cell being typed, the second the window.
          grid::gestures::Press(dialog, Qt::Key_Escape);
          grid::gestures::Press(dialog, Qt::Key_Escape);
          break;
      }
      closed = !dialog.isVisible();
      cell = dialog.Spread1().Model().Text(1, c.row);
      if (!closed) dialog.cmdAnnul()->click();
    });
    window.MenuAction("mnuPreference")->trigger();
    EXPECT_EQ(closed, c.box == nullptr);
    if (c.box != nullptr) {
      ASSERT_EQ(port.boxes().size(), 1u);
      EXPECT_EQ(port.boxes()[0].title, QStringLiteral("Erreur de saisie"));
      EXPECT_EQ(port.boxes()[0].text, QString::fromUtf8(c.box));
      EXPECT_EQ(cell, QString::fromUtf8(c.keys)) << "the value refused stays in its cell";
    } else {
      EXPECT_TRUE(port.boxes().empty()) << port.boxes().front().text.toStdString();
    }
    EXPECT_EQ(core::IniRead(section, QString::fromUtf8(c.key), 80, ini),
              c.written != nullptr ? QString::fromUtf8(c.written) : before);
    EXPECT_EQ(window.Context().view.curSymbolSize, c.symbols);
    EXPECT_EQ(window.Context().view.drawExtentX, c.extent);
  }
}

// A settings file that cannot take the preferences (its name taken by a folder since the start):
// "&Ok" says which file and why, and the program works with the values for the session.
TEST_F(FrmMainTest, PreferencesThatCannotBeWrittenAreSaid) {
  const QString ini = window.Context().settingsFile;
  ASSERT_TRUE(QFileInfo(ini).isFile());
  port.clear();
  bool closed = false;
  WhenShown<frmPreference>([&](frmPreference& dialog) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_TRUE(QFile::rename(ini, ini + QStringLiteral(".avant")));
    ASSERT_TRUE(QDir().mkdir(ini));
    grid::gestures::ClickCell(dialog.Spread1(), 1, 1);
    grid::gestures::Keys(dialog.Spread1(), QStringLiteral("120"));
    grid::gestures::ClickButton(*dialog.cmdOk());
    closed = !dialog.isVisible();
    if (!closed) dialog.cmdAnnul()->click();
  });
  window.MenuAction("mnuPreference")->trigger();
  ASSERT_TRUE(QDir().rmdir(ini));
  ASSERT_TRUE(QFile::rename(ini + QStringLiteral(".avant"), ini));
  EXPECT_TRUE(closed);
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes()[0].text,
            QStringLiteral("Les préférences ne sont pas enregistrées : écriture impossible du "
                           "fichier ") +
                ini + QStringLiteral(" (un dossier porte ce nom)"));
  EXPECT_EQ(port.boxes()[0].title, QStringLiteral("Paramètres des objets dessin"));
  EXPECT_EQ(port.boxes()[0].icon, ui::MessageIcon::Exclamation);
  EXPECT_EQ(window.Context().view.curSymbolSize, 120.0);
}

// The preference window takes what its labels state, and what it writes never brings the
// start-up's box. A size typed the French way is the size, now and at the next start.
TEST_F(FrmMainTest, PreferencesWrittenByOkStartWithoutABox) {
  struct Case {
    QString symbols;
    QString extent;
    double symbolSize;
  };
  for (const Case& c : {Case{QStringLiteral("20"), QStringLiteral("1000"), 20},
                        Case{QStringLiteral("400"), QStringLiteral("100000000"), 400},
                        Case{QStringLiteral("120,6"), QStringLiteral("5000"), 120.6}}) {
    SCOPED_TRACE(c.extent.toStdString());
    port.clear();
    {
      frmPreference dialog(window.Document(), port, &window);
      dialog.show();
      dialog.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
      grid::gestures::ClickCell(dialog.Spread1(), 1, 1);
      grid::gestures::Keys(dialog.Spread1(), c.symbols + QStringLiteral("\r"));
      grid::gestures::ClickCell(dialog.Spread1(), 1, 3);
      grid::gestures::Keys(dialog.Spread1(), c.extent + QStringLiteral("\r"));
      QTest::mouseClick(dialog.cmdOk(), Qt::LeftButton);
      EXPECT_TRUE(port.boxes().empty()) << port.boxes().front().text.toStdString();
      EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(window.Context().view.drawExtentX, c.extent.toInt());
    EXPECT_EQ(window.Context().view.curSymbolSize, c.symbolSize);
    // The next start.
    ui::ScriptedUserInterface next;
    frmMain started;
    started.Context().setUi(next);
    ASSERT_TRUE(started.Load(folder, QStringLiteral("ombreval"), {}));
    EXPECT_TRUE(next.boxes().empty()) << next.boxes().front().text.toStdString();
    EXPECT_EQ(started.Context().view.curSymbolSize, c.symbolSize);
    started.Context().quitAsked = true;
  }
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

// Every word a window shows: its title, its menu items and their tips, its buttons and labels.
QStringList WordsShown(const QWidget& shown) {
  QStringList words{shown.windowTitle()};
  for (const QAction* action : shown.findChildren<QAction*>()) words << action->text() << action->toolTip();
  for (const QAbstractButton* button : shown.findChildren<QAbstractButton*>()) words << button->text();
  for (const QLabel* label : shown.findChildren<QLabel*>()) words << label->text();
  return words;
}

// The texts of the windows as the user finds them, misspelt words corrected where they show: the
// main window without a network and its menus, the storm lists and the I(t) editor of the rain
// menu, the MapInfo import's file dialog, the plotting window, the run log of a run from the
// menu and the capacity map of its results.
TEST_F(FrmMainTest, TheWordsOnScreenAreSpeltRight) {
  std::map<QString, QStringList> shown;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  shown["title"] = QStringList{window.windowTitle()};
  shown["main"] = WordsShown(window);
  for (const auto& [command, list] : {std::pair{"mnuPlu_Proj_2Tri", "PDT list"},
                                      std::pair{"mnuPlu_Proj_Synth", "PIT list"}}) {
    WhenShown<rain::StormListDialog>([&, list](rain::StormListDialog& dialog) {
      shown[QString::fromLatin1(list)] = WordsShown(dialog);
      dialog.close();
    });
    window.Document().Dispatch(command);
  }
  WhenShown<rain::PitDialog>([&](rain::PitDialog& editor) {
    shown["I(t) editor"] = WordsShown(editor);
    editor.close();
  });
  window.Context().currentElement = 0;
  rain::StormEditors()[107]();
  port.clear();
  port.textAnswers.push_back(std::nullopt);
  window.Document().Dispatch("MnuFi_Import_Mif_Nod");
  ASSERT_FALSE(port.recorded.empty());
  shown["MIF import"] = QStringList{port.recorded[0].fileRequest.title};
  curves::Trevanil32 plotting(window.Context());
  shown["plotting"] = WordsShown(plotting);

  ASSERT_TRUE(CopyTheEngines());
  ASSERT_TRUE(OpenTilleuls(folder + QStringLiteral("/Tilleuls.mtf")));
  port.clear();
  window.MenuAction("mnuScn_ModeleRun")->trigger();
  const ui::MessageWindow& log = port.messageWindow(ui::MessageWindowKind::Log);
  shown["run log"] = QStringList{log.Caption()} + log.Lines();
  window.Document().DropDown("mnuExploitation");
  WhenShown<curves::frmMapCapacite>([&](curves::frmMapCapacite& map) {
    shown["capacity map"] = WordsShown(map);
    map.close();
  });
  window.Click("mnuExploit_ResCarto");

  const struct {
    const char* where;
    const char* misspelt;
    const char* shown;
  } cases[] = {
      {"title", "Ombreval - Ombreval", "Ombreval"},
      {"PIT list", "Bibliothèque le la", "Bibliothèque de la Pluie Synthétique (PIT)"},
      {"PDT list", "Bibliotheque", "Bibliothèque Pluie Double Triangle (PDT)"},
      {"I(t) editor", "&Inséréer", "&Insérer"},
      {"main", "caratère", "&Police de caractère..."},
      {"plotting", "caratère", "&Police de caractère..."},
      {"capacity map", "caratère", "&Police de caractère..."},
      {"main", "Etiquetter", "&Etiqueter les elm selon leur type..."},
      {"MIF import", "sympboles",
       "Charger un fichier Mapinfo Mif contenant des symboles (points, noeuds, ...)"},
      {"main", "Doule point", "&4 (Tiret et Double point)   _.._.._"},
      {"main", "Exutoire de  BV", "&Exutoire de BV"},
      {"main", "Exutoire  BV", "Placer Exutoire BV"},
      {"run log", "Les fichier suivants", "Les fichiers suivants sont générés:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.where) + ": " + c.shown);
    ASSERT_EQ(shown.count(QString::fromLatin1(c.where)), 1u);
    const QStringList& words = shown[QString::fromLatin1(c.where)];
    EXPECT_TRUE(words.contains(QString::fromUtf8(c.shown))) << words.join('\n').toStdString();
    for (const QString& word : words)
      EXPECT_FALSE(word.contains(QString::fromUtf8(c.misspelt))) << word.toStdString();
  }
  window.close();
}


}  // namespace
}  // namespace ombreval::mainwindow
