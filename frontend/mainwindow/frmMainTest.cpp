// The wiring of the main window, offscreen: the menu bar built from the tree, the status bar's
// panels, and what the document shows reaching the window.
#include "mainwindow/frmMain.h"
#include "mainwindow/frmApropos.h"
#include "mainwindow/frmPreference.h"
#include "grid/GridWidget.h"

#include "canvas/drawing_file.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace ombreval::mainwindow {
namespace {

class FrmMainTest : public ::testing::Test {
 protected:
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
  QTest::qWait(10);  // the first activation
  window.Document().pOpenMdFile(true, path);
  EXPECT_EQ(window.windowTitle(), path);
  EXPECT_EQ(window.Panel("sbrSCN")->text(), QStringLiteral("Scn-1 (diag)"));
  EXPECT_TRUE(window.Panel("sbrSCN")->isVisible());
  EXPECT_TRUE(window.MenuAction("mnuPluie")->isEnabled());
  QMenu* recent = window.Menu("mnuRufList");
  ASSERT_FALSE(recent->actions().isEmpty());
  EXPECT_EQ(recent->actions().front()->text(), path);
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

}  // namespace
}  // namespace ombreval::mainwindow
