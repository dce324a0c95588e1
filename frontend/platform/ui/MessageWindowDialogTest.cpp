#include "platform/ui/MessageWindowDialog.h"
#include "platform/ui/TestApplication.h"

#include "platform/grid/DialogGestures.h"
#include "platform/ui/QtUserInterface.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace ombreval::ui {
namespace {

using gestures::WhenShown;

using ui::testing::App;

class MessageWindowDialogTest : public ::testing::Test {
 protected:
  MessageWindow& Model(MessageWindowKind kind) { return ui.messageWindow(kind); }
  QApplication& app = App();
  ScriptedUserInterface ui;
};

TEST_F(MessageWindowDialogTest, ARunShowsItsLinesGaugeAndClosingLine) {
  MessageWindow& m = Model(MessageWindowKind::Message);
  MessageWindowDialog w(m);
  EXPECT_TRUE(w.isHidden());
  m.Debut("Génération du modèle Scn1");
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.windowTitle(), "Génération du modèle Scn1");
  EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(w.Button("cmdOK")->isEnabled());
  EXPECT_EQ(w.Button("cmdAnnuler")->text(), "Annuler (Esc)");
  for (int i = 1; i <= 17; ++i) m.AfficheMessage(QStringLiteral("ligne %1").arg(i));
  QApplication::processEvents();
  EXPECT_EQ(w.List()->count(), 17);
  EXPECT_EQ(w.FirstVisibleRow(), 2);

  EXPECT_TRUE(w.Gauge()->isHidden());
  m.AfficheJauge(150, "trop");
  EXPECT_TRUE(w.Gauge()->isVisible());
  EXPECT_EQ(w.Gauge()->value(), 0);
  EXPECT_EQ(w.GaugeLabel()->text(), "");
  m.AfficheJauge(50, "Calcul");
  m.AfficheJauge(50, "Autre");
  EXPECT_EQ(w.Gauge()->value(), 50);
  EXPECT_EQ(w.GaugeLabel()->text(), "Calcul");

  // The cancel button asks; Yes stops the run, reported by the closing line.
  ui.messageAnswers = {MessageAnswer::Yes};
  QTest::mouseClick(w.Button("cmdAnnuler"), Qt::LeftButton);
  EXPECT_TRUE(m.StopRequested());
  m.fIn(false);
  EXPECT_EQ(w.List()->item(w.List()->count() - 1)->text(), "<<< Traitement annulé >>>");
  EXPECT_TRUE(w.Gauge()->isHidden());
  EXPECT_TRUE(w.Button("cmdOK")->isEnabled());
  EXPECT_FALSE(w.Button("cmdAnnuler")->isEnabled());
  EXPECT_EQ(w.List()->palette().color(QPalette::Base), QColor(192, 255, 255));
  m.Debut("Deuxième");
  EXPECT_EQ(w.List()->count(), 0);
  EXPECT_FALSE(m.StopRequested());
  QTest::mouseClick(w.Button("cmdOK"), Qt::LeftButton);  // disabled during the run
  EXPECT_FALSE(m.Closed());
  m.fIn(false);
  QTest::mouseClick(w.Button("cmdOK"), Qt::LeftButton);
  EXPECT_TRUE(m.Closed());
  EXPECT_TRUE(w.isHidden());
}

TEST_F(MessageWindowDialogTest, KeysOnTheListCopyAndRefusePaste) {
  MessageWindow& m = Model(MessageWindowKind::Log);
  MessageWindowDialog w(m);
  m.Debut("Journal");
  for (const char* line : {"un", "deux", "trois"}) m.AfficheMessage(line);
  w.List()->item(0)->setSelected(true);
  w.List()->item(2)->setSelected(true);
  QTest::keyClick(w.List(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ui.clipboardText(), "un\ntrois\n");
  QTest::keyClick(w.List(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(w.List()->selectedItems().size(), 3);  // shown selected, not only copied
  QTest::keyClick(w.List(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ui.clipboardText(), "un\ndeux\ntrois\n");
  QTest::keyClick(w.List(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text, "Coller avec Ctrl+V n'est pas permis");
  EXPECT_EQ(w.Button("cmdImprimer")->text(), "&Imprimer");
  EXPECT_FALSE(w.Button("cmdImprimer")->isEnabled());
}

TEST_F(MessageWindowDialogTest, TheTagWindowHandsTheSelectedLineAndClosesOnEscape) {
  QStringList chosen;
  ui.setTagWindowHooks({{}, {}, [&](const QString& line) { chosen << line; }});
  MessageWindow& m = Model(MessageWindowKind::Tag);
  MessageWindowDialog w(m);
  m.Debut("Contrôle de cohérence");
  m.AfficheMessage("Id : Cac_7 : pente nulle");
  m.AfficheMessage("libell : Cac_3");
  EXPECT_EQ(w.Button("cmdOK"), nullptr);
  w.List()->setCurrentRow(1);
  EXPECT_EQ(chosen, QStringList{"libell : Cac_3"});
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_TRUE(m.Closed());
}

// "&Imprimer" prints the listing half an inch from the paper's edges, a tab moving to the next
// stop of 8 characters: the texts after the tabs of short lines stand in one column.
TEST_F(MessageWindowDialogTest, ImprimerPrintsTheListingInColumnsWithinTheMargins) {
  ui.printerInstalled = true;
  MessageWindow& m = Model(MessageWindowKind::Log);
  MessageWindowDialog w(m);
  m.Debut("Journal");
  for (const char* line : {"a\tb", "xy\tb", "abcdefghijklmn\tb"}) m.AfficheMessage(line);
  m.fIn(false);
  QTest::mouseClick(w.Button("cmdImprimer"), Qt::LeftButton);
  ASSERT_EQ(ui.printedPages.size(), 1u);
  const QImage& page = ui.printedPages[0];
  const auto inkedRow = [&page](int y) {
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 128) return true;
    return false;
  };
  for (int y = 0; y < 36; ++y) EXPECT_FALSE(inkedRow(y)) << y;
  // The printed lines as bands of inked rows: the heading, the three lines, the closing line.
  std::vector<std::pair<int, int>> bands;
  for (int y = 0; y < page.height(); ++y) {
    if (!inkedRow(y)) continue;
    if (bands.empty() || bands.back().second < y - 1) bands.push_back({y, y});
    bands.back().second = y;
  }
  ASSERT_EQ(bands.size(), 5u);
  // In each line, where its first ink and its last run of ink (the "b" after the tab) begin.
  std::vector<int> firsts, lasts;
  for (std::size_t i = 1; i <= 3; ++i) {
    int first = -1, last = -1;
    bool before = false;
    for (int x = 0; x < page.width(); ++x) {
      bool inked = false;
      for (int y = bands[i].first; y <= bands[i].second && !inked; ++y)
        inked = qGray(page.pixel(x, y)) < 128;
      if (inked && first < 0) first = x;
      if (inked && !before) last = x;
      before = inked;
    }
    firsts.push_back(first);
    lasts.push_back(last);
  }
  for (int first : firsts) {
    EXPECT_GE(first, 36);
    EXPECT_LE(first, 39);
  }
  EXPECT_EQ(lasts[0], lasts[1]);
  EXPECT_GT(lasts[2], lasts[1]);
}

// A line longer than the paper goes on over the next printed lines, between the margins: a
// warning with its remedy broken after a blank, a path without blank broken within itself, and a
// short line with a tab left as it is. No ink beyond the right margin.
TEST_F(MessageWindowDialogTest, ImprimerWrapsLinesLongerThanThePage) {
  ui.printerInstalled = true;
  MessageWindow& m = Model(MessageWindowKind::Log);
  MessageWindowDialog w(m);
  m.Debut("Journal");
  const QString warning = QStringLiteral(
      "Avertissement : le collecteur C_ECOLE a une pente nulle entre ses noeuds N_ECOLE et "
      "N_AVAL ; la vitesse y est prise a 0.01 m/s. Remede : revoir les cotes radier amont et aval "
      "du collecteur dans sa fenetre, puis relancer la generation du modele.");
  const QString path = QStringLiteral("Reseaux/") + QString(120, QLatin1Char('x')) +
                       QStringLiteral("/Decennale_Tilleuls.sor");
  for (const QString& line : {warning, path, QStringLiteral("a\tb")}) m.AfficheMessage(line);
  m.fIn(false);
  QTest::mouseClick(w.Button("cmdImprimer"), Qt::LeftButton);
  ASSERT_EQ(ui.printedPages.size(), 1u);
  const QImage& page = ui.printedPages[0];
  const auto inked = [&page](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
  // Nothing beyond the right margin (half an inch, 36 points), nothing left of the left one.
  int last = 0;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      if (!inked(x, y)) continue;
      last = y;
      ASSERT_LT(x, page.width() - 36) << x << "," << y;
      ASSERT_GE(x, 34) << x << "," << y;
    }
  }
  // The closing line stands on the printed line it reaches: unwrapped, the seventh (the heading,
  // a blank, the three lines, a blank, the closing line); wrapped, each long line takes two
  // lines or more.
  const double lineHeight = QFontMetricsF(QFont(), &ui.printedPages[0]).lineSpacing();
  EXPECT_GE(static_cast<int>((last - 36) / lineHeight), 8);
}

// The Qt port prints to a PDF file as to a PDF printer.
TEST_F(MessageWindowDialogTest, TheQtPortPrintsTheListingToAPdfPrinter) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("journal.pdf"));
  QtUserInterface qt;
  qt.printToPdf(pdf);
  MessageWindow& log = qt.messageWindow(MessageWindowKind::Log);
  log.Debut("Journal");
  log.AfficheMessage("Exécution réussie (Quav).");
  log.fIn(false);
  QPushButton* print = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* d = qobject_cast<MessageWindowDialog*>(w); d && d->isVisible()) print = d->Button("cmdImprimer");
  }
  ASSERT_NE(print, nullptr);
  QTest::mouseClick(print, Qt::LeftButton);
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("%PDF"));
}

TEST_F(MessageWindowDialogTest, TheQtPortMakesOneWindowPerKind) {
  QtUserInterface qt;
  MessageWindow& log = qt.messageWindow(MessageWindowKind::Log);
  log.Debut("Journal");
  EXPECT_EQ(&qt.messageWindow(MessageWindowKind::Log), &log);
  int shown = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == "logMESSAGE" && w->isVisible()) ++shown;
  }
  EXPECT_EQ(shown, 1);
  log.fIn(true);
  EXPECT_EQ(qt.openMessageWindow(MessageWindowKind::Log), nullptr);
  shown = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == "logMESSAGE" && w->isVisible()) ++shown;
  }
  EXPECT_EQ(shown, 0);
}

// The run log stays up to be read: it stands above the main window only, and a box the main
// window asks while it is up stands above it (a window that stays on top would hide the box and
// leave the program looking frozen).
TEST_F(MessageWindowDialogTest, ABoxAskedWhileTheLogIsUpStandsAboveIt) {
  QWidget main;
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  QtUserInterface qt(&main);
  MessageWindow& log = qt.messageWindow(MessageWindowKind::Log);
  log.Debut("Génération du modèle Essai");
  log.AfficheMessage("Exécution réussie (Quav).");
  log.fIn(false);
  QWidget* logWindow = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == "logMESSAGE" && w->isVisible()) logWindow = w;
  }
  ASSERT_NE(logWindow, nullptr);
  EXPECT_EQ(logWindow->parentWidget(), &main);
  EXPECT_FALSE(logWindow->windowFlags() & Qt::WindowStaysOnTopHint);
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  bool boxOnTop = false;
  bool shown = false;
  WhenShown<QMessageBox>([&](QMessageBox& box) {
    shown = true;
    boxOnTop = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint) ||
               !logWindow->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    box.accept();
  });
  qt.information("Le réseau a été enregistré.");
  EXPECT_TRUE(shown);
  EXPECT_TRUE(boxOnTop);
  log.fIn(true);
}

// Without a printer, the Qt port asks for a PDF file in its own save dialog and prints into it;
// cancelled, it prints nothing and reports no failure.
TEST_F(MessageWindowDialogTest, TheQtPortWithoutAPrinterPrintsIntoThePdfFileItsDialogGives) {
  if (!QPrinterInfo::availablePrinters().isEmpty() || !QPrinterInfo::defaultPrinter().isNull()) {
    GTEST_SKIP() << "a printer is installed";
  }
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("journal.pdf"));
  QtUserInterface qt;
  for (const bool accepted : {false, true}) {
    SCOPED_TRACE(accepted);
    QString title, filter;
    WhenShown<QFileDialog>([&](QFileDialog& chooser) {
      QFileDialog* dialog = &chooser;
      title = dialog->windowTitle();
      filter = dialog->nameFilters().join(";;");
      if (!accepted) return dialog->reject();
      dialog->selectFile(pdf);
      static_cast<QDialog*>(dialog)->accept();  // the dialog's Save button
    });
    QString error;
    EXPECT_TRUE(qt.printLines({"Journal", "Exécution réussie (Quav)."}, error));
    EXPECT_EQ(error, QString());
    EXPECT_EQ(title, "Imprimer dans un fichier PDF");
    EXPECT_EQ(filter, "Fichiers PDF (*.pdf)");
    QFile file(pdf);
    EXPECT_EQ(file.exists(), accepted);
    if (accepted) {
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_TRUE(file.readAll().startsWith("%PDF"));
    }
  }
  // The printer setup has nothing to set: it says where printing goes, as information.
  WhenShown<QMessageBox>([](QMessageBox& shownBox) {
    QMessageBox* box = &shownBox;
    EXPECT_EQ(box->text(), "Aucune imprimante n'est installée : l'impression se fera dans un fichier PDF.");
    EXPECT_EQ(box->icon(), QMessageBox::Information);
    box->accept();
  });
  QString error;
  EXPECT_TRUE(qt.setUpPrinter(error));
}

}  // namespace
}  // namespace ombreval::ui
