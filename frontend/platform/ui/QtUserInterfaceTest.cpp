#include "platform/grid/DialogGestures.h"
#include "platform/ui/TestApplication.h"
#include "platform/ui/ListingWindow.h"
#include "platform/ui/QtTranslation.h"
#include "platform/ui/QtUserInterface.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace ombreval::ui {
namespace {

using gestures::WhenShown;

using ui::testing::App;

// Our own format goes with a picture for other programs; any later writer replaces both.
void CheckClipboard(UserInterface& port) {
  const QString ours = QStringLiteral("application/x-ombreval-test");
  QImage picture(4, 3, QImage::Format_RGB32);
  picture.fill(Qt::red);
  port.clearClipboard();
  EXPECT_TRUE(port.clipboardEmpty());
  port.setClipboardData(ours, "payload", picture);
  EXPECT_FALSE(port.clipboardEmpty());
  EXPECT_EQ(port.clipboardData(ours), QByteArray("payload"));
  EXPECT_EQ(port.clipboardData(QStringLiteral("application/x-other")), QByteArray());
  EXPECT_EQ(port.clipboardImage().size(), picture.size());
  port.setClipboardText(QStringLiteral("texte"));
  EXPECT_FALSE(port.clipboardEmpty());
  EXPECT_EQ(port.clipboardData(ours), QByteArray());
  EXPECT_EQ(port.clipboardText(), QStringLiteral("texte"));
  port.setClipboardImage(picture);
  EXPECT_EQ(port.clipboardText(), QString());
  EXPECT_FALSE(port.clipboardEmpty());
  port.clearClipboard();
  EXPECT_TRUE(port.clipboardEmpty());
}

TEST(QtUserInterface, ClipboardFormatsReplaceEachOtherOnBothPorts) {
  App();
  QtUserInterface qt;
  ScriptedUserInterface scripted;
  for (UserInterface* port : {static_cast<UserInterface*>(&qt),
                              static_cast<UserInterface*>(&scripted)}) {
    CheckClipboard(*port);
  }
}

TEST(QtUserInterface, FiltersAreTranslatedForQt) {
  EXPECT_EQ(ToQtFilter(QStringLiteral("Réseau|*.mtf|Tous|*.*")),
            QStringLiteral("Réseau (*.mtf);;Tous (*.*)"));
  EXPECT_EQ(ToQtFilter(QStringLiteral("Images|*.bmp;*.png")), QStringLiteral("Images (*.bmp *.png)"));
  EXPECT_EQ(ToQtFilter(QString()), QString());
}

// A file of the filter's extension in another case is offered; another extension is not. The
// dialog opens on an empty folder; the user goes to the folder of the files, and the offer is read
// once the dialog's file system model says that folder is loaded whole.
TEST(QtUserInterface, OpenDialogOffersFilesWhateverTheCaseOfTheirExtension) {
  App();
  QTemporaryDir dir;
  const QString rain = dir.path() + QStringLiteral("/pluies");
  ASSERT_TRUE(QDir().mkpath(rain));
  for (const char* name : {"orage.PLU", "pluie.plu", "notes.txt"}) {
    QFile file(rain + QLatin1Char('/') + QString::fromLatin1(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QStringList offered;
  WhenShown<QFileDialog>([&offered, &rain](QFileDialog& chooser) {
    QFileDialog* dialog = &chooser;
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    auto* files = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(files, nullptr);
    bool loaded = false;
    QObject::connect(files, &QFileSystemModel::directoryLoaded, dialog, [&](const QString& path) {
      if (QDir(path) == QDir(rain)) loaded = true;
    });
    dialog->setDirectory(rain);
    EXPECT_TRUE(QTest::qWaitFor([&] { return loaded; }, 5000));
    QCoreApplication::processEvents();  // the rows of the last files read
    for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r)
      offered << list->model()->index(r, 0, list->rootIndex()).data().toString();
    dialog->reject();
  });
  QtUserInterface port;
  const auto answer = port.openFileDialog(
      {QStringLiteral("Pluie"), QStringLiteral("Fichier Plu|*.Plu"), QStringLiteral("Plu"),
       dir.path() + QStringLiteral("/*.Plu"), {}});
  EXPECT_FALSE(answer.has_value());
  offered.sort();
  EXPECT_EQ(offered, (QStringList{"orage.PLU", "pluie.plu"}));
}

// The save dialog's title follows the type of file the user picks in its list of types.
TEST(QtUserInterface, SaveDialogsTitleFollowsTheTypeChosen) {
  App();
  QTemporaryDir dir;
  QStringList titles;
  WhenShown<QFileDialog>([&titles](QFileDialog& chooser) {
    QFileDialog* dialog = &chooser;
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    titles << dialog->windowTitle();
    // Down twice to the PNG, once more to the PDF, then up twice to the WMF, which shows the
    // dialog's own title.
    for (const auto& [key, times] : {std::pair{Qt::Key_Down, 2}, std::pair{Qt::Key_Down, 1},
                                     std::pair{Qt::Key_Up, 2}}) {
      for (int i = 0; i < times; ++i) QTest::keyClick(types, key);
      titles << dialog->windowTitle();
    }
    dialog->reject();
  });
  QtUserInterface port;
  FileDialogRequest request{QStringLiteral("Exporter"),
                            QStringLiteral("Fichier Emf|*.emf|Fichier Wmf|*.wmf|"
                                           "Fichier Png|*.png|Fichier Pdf|*.pdf"),
                            QStringLiteral("emf"), dir.path() + QStringLiteral("/*.emf"), {}};
  request.filterTitles = {QStringLiteral("Métafichier EMF"), QString(),
                          QStringLiteral("Image PNG"), QStringLiteral("Fichier PDF")};
  EXPECT_FALSE(port.saveFileDialog(request).has_value());
  EXPECT_EQ(titles, (QStringList{"Métafichier EMF", "Image PNG", "Fichier PDF", "Exporter"}));
}

TEST(QtUserInterface, ListingWindowIsReadOnlyAndKeepsTheText) {
  App();
  ListingWindow window(QStringLiteral("Editer x.out"), QStringLiteral("ligne 1\nligne 2"));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Editer x.out"));
  EXPECT_EQ(window.text(), QStringLiteral("ligne 1\nligne 2"));
  // Escape in the text closes the window.
  window.show();
  auto* text = window.findChild<QPlainTextEdit*>();
  ASSERT_NE(text, nullptr);
  QTest::keyClick(text, Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
}

TEST(QtUserInterface, TopmostIsSwitchedOnAndOff) {
  App();
  QWidget w;
  SetFormTopmost(&w, true);
  EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  SetFormTopmost(&w, false);
  EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  SetFormTopmost(nullptr, true);  // no window: nothing happens
}

TEST(QtUserInterface, CenterFormPutsTheWindowInTheMiddleOfItsScreen) {
  App();
  QWidget w;
  w.resize(200, 100);
  CenterForm(&w);
  const QRect screen = w.screen()->geometry();
  EXPECT_EQ(w.pos(), QPoint(screen.x() + (screen.width() - w.frameGeometry().width()) / 2,
                            screen.y() + (screen.height() - w.frameGeometry().height()) / 2));
}

// A window opened at the pointer stays over the main window wherever that window stands.
TEST(QtUserInterface, AWindowAtThePointerStaysOverTheMainWindow) {
  App();
  QWidget main;
  main.setGeometry(400, 300, 300, 200);
  main.show();
  QWidget dialog(&main, Qt::Dialog);
  dialog.resize(100, 80);
  QCursor::setPos(650, 450);  // near the main window's bottom-right corner
  if (QCursor::pos() != QPoint(650, 450)) GTEST_SKIP() << "the platform keeps no pointer";
  PlaceFormAtCursor(&dialog, &main);
  EXPECT_TRUE(main.frameGeometry().contains(dialog.frameGeometry()));
  EXPECT_TRUE(main.screen()->availableGeometry().contains(dialog.frameGeometry()));
}

TEST(QtUserInterface, PropertyWindowsOpenWhereThePreviousOneWasClosed) {
  App();
  int top = 0;  // as at start-up
  int left = 0;
  QWidget first;
  QWidget grid(&first);
  grid.move(30, 40);
  InitFrmProp(&first, &grid, top, left);
  EXPECT_EQ(first.pos(), QPoint(0, 0));
  EXPECT_EQ(grid.pos(), QPoint(0, 0));
  EXPECT_EQ(first.windowTitle(), QStringLiteral(" "));
  // The first window is moved, then closed: it leaves its place for the next one.
  first.move(200, 120);
  top = first.y();
  left = first.x();
  QWidget second;
  InitFrmProp(&second, nullptr, top, left);
  EXPECT_EQ(second.pos(), QPoint(200, 120));
  SetCaptionFichier(&second, QStringLiteral("/données/Tilleuls.mtf"));
  EXPECT_EQ(second.windowTitle(), QStringLiteral("/données/Tilleuls.mtf"));
}

// A short text under a long title: the box is wide enough for the title to read whole.
TEST(QtUserInterface, BoxesAreWideEnoughForTheirTitle) {
  App();
  const QString title = QStringLiteral("Cartographie de la capacité de remplissage");
  int width = 0;
  int needed = 0;
  WhenShown<QMessageBox>([&](QMessageBox& shownBox) {
    QMessageBox* box = &shownBox;
    width = box->width();
    needed = box->fontMetrics().horizontalAdvance(title) + 100;
    box->button(QMessageBox::Ok)->click();
  });
  QtUserInterface port;
  port.messageBox(QStringLiteral("Erreur"), title, MessageIcon::Information, MessageButtons::Ok);
  EXPECT_GE(width, needed);
}

// A box or dialog of the port belongs to the window the user works in, not to the main window the
// port was made with: the modal dialog up (the capacity map, the scale windows, which stay above
// the other windows), else the active window (the all-elements editor, also above the others).
// It stands over that window, and once it is closed the keys go back to the widget of that window
// that held them. So for every kind of box: a message, a question, an input box.
TEST(QtUserInterface, ABoxBelongsToTheWindowTheUserWorksInAndGivesItTheKeysBack) {
  App();
  QWidget main;
  main.resize(500, 400);
  main.show();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; }));
  QtUserInterface port(&main);
  const std::pair<const char*, std::function<void()>> asks[] = {
      {"message", [&port] { port.exclamation(QStringLiteral("Valeur refusée")); }},
      {"question", [&port] {
         port.askYesNoDefaultNo(QStringLiteral("Continuer ?"), kProgramTitle, MessageIcon::Question);
       }},
      {"input box", [&port] { port.askText(QStringLiteral("Nom ?"), kProgramTitle, QString()); }},
  };
  for (const bool modal : {false, true}) {
    for (const auto& [what, ask] : asks) {
      SCOPED_TRACE(std::string(modal ? "modal dialog, " : "window above the others, ") + what);
      QDialog window(&main, Qt::Window | Qt::WindowStaysOnTopHint);
      auto* keys = new QLineEdit(&window);
      window.resize(300, 200);
      QWidget* owner = nullptr;
      QWindow* transient = nullptr;
      QWidget* keysAfter = nullptr;
      const auto askAndLook = [&, ask = ask] {
        WhenShown([&](QWidget* box) {
          owner = box->parentWidget() != nullptr ? box->parentWidget()->window() : nullptr;
          transient = box->windowHandle() != nullptr ? box->windowHandle()->transientParent() : nullptr;
          box->close();
        });
        ask();
        // The keys typed next, once the window system has given the keyboard back.
        (void)QTest::qWaitFor([&] { return QApplication::focusWidget() == keys; }, 1000);
        keysAfter = QApplication::focusWidget();
      };
      if (modal) {
        QTimer::singleShot(0, &window, [&] {
          keys->setFocus();
          askAndLook();
          window.accept();
        });
        window.exec();
      } else {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
        keys->setFocus();
        askAndLook();
      }
      EXPECT_EQ(owner, &window);
      EXPECT_EQ(transient, window.windowHandle());
      EXPECT_EQ(keysAfter, keys);
      window.hide();
      main.activateWindow();
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; }));
    }
  }
}

// A box about a widget (a grid's refused cell) stands over that widget's window and gives the
// keys back to that widget when it closes, wherever the keyboard was when the box was asked: on
// another widget of the same window, or in another window.
TEST(QtUserInterface, ABoxAboutAWidgetGivesTheKeysBackToThatWidget) {
  App();
  QWidget main;
  auto* mainKeys = new QLineEdit(&main);
  main.resize(500, 400);
  main.show();
  QtUserInterface port(&main);
  const struct {
    const char* where;  // the keyboard when the box is asked
    bool inOtherWindow;
  } cases[] = {{"another widget of the same window", false}, {"another window", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    QDialog window(&main, Qt::Window | Qt::WindowStaysOnTopHint);
    auto* owner = new QLineEdit(&window);
    auto* neighbour = new QLineEdit(&window);
    neighbour->move(0, 40);
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
    neighbour->setFocus();
    if (c.inOtherWindow) {
      main.activateWindow();
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; }));
      mainKeys->setFocus();
    }
    ASSERT_NE(QApplication::focusWidget(), owner);
    QWidget* boxWindow = nullptr;
    WhenShown([&](QWidget* box) {
      boxWindow = box->parentWidget() != nullptr ? box->parentWidget()->window() : nullptr;
      box->close();
    });
    {
      const UserInterface::BoxOwner about(port, owner);
      port.exclamation(QStringLiteral("Valeur refusée"));
    }
    (void)QTest::qWaitFor([&] { return QApplication::focusWidget() == owner; }, 1000);
    EXPECT_EQ(boxWindow, &window);
    EXPECT_EQ(QApplication::focusWidget(), owner);
    window.hide();
  }
}

// The program speaks French: Qt's own buttons too, once its catalogue is installed at start.
TEST(QtUserInterface, BoxButtonsReadInFrench) {
  ASSERT_TRUE(InstallQtFrench(App()));
  QStringList shown;
  WhenShown<QMessageBox>([&shown](QMessageBox& shownBox) {
    QMessageBox* box = &shownBox;
    for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
      shown << box->button(b)->text().remove(QLatin1Char('&'));
    QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
  });
  QtUserInterface port;
  EXPECT_EQ(port.messageBox(QStringLiteral("Enregistrer ?"), QStringLiteral("Ombreval"),
                            MessageIcon::Question, MessageButtons::YesNoCancel),
            MessageAnswer::Cancel);
  EXPECT_EQ(shown, (QStringList{"Oui", "Non", "Annuler"}));
}

}  // namespace
}  // namespace ombreval::ui
