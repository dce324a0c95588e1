// The raw tag editor's window offscreen: shown modeless and above the others on the element's
// lines, a line clicked and its value typed then saved, Escape, the list's Ctrl keys, and the one
// window refilled for another object.
#include "tools/TagEditWindow.h"

#include "network/NetworkFixture.h"
#include "platform/grid/GridGestures.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace ombreval::tools {
namespace {

using canvas::Handle;

class TagEditWindowTest : public network::testing::NetworkFixture {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "tag_edit_window_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
  }
  void SetUp() override {
    element = AddObject({0, 0, 80, 80}, {{"Id", "Cac_3"}, {"libell", "C3"}, {"iName", "5"},
                                         {"iGroup", "2"}, {"D", "0.8"}});
  }
  TagEditWindow* Open(Handle h) {
    TagEditWindow* window = ShowTagEditor(ctx, canvas, h, &owner);
    window->activateWindow();
    QApplication::processEvents();
    // The offscreen platform does not always tell a window it became active.
    window->Model().Activate();
    return window;
  }

  QWidget owner;
  Handle element = canvas::kNoObject;
};

TEST_F(TagEditWindowTest, OpensModelessAboveTheOthersOnTheElementsLines) {
  EXPECT_EQ(ShowTagEditor(ctx, canvas, canvas::kNoObject, &owner), nullptr);
  TagEditWindow* window = Open(element);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isModal());
  EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("elm sélectionné : "));
  ASSERT_EQ(window->List()->count(), 5);
  EXPECT_EQ(window->List()->item(3)->text(), QStringLiteral("iGroup : 2"));
  EXPECT_EQ(window->List()->palette().color(QPalette::Base), QColor(192, 255, 255));
  EXPECT_EQ(window->KeyLabel()->text(), QStringLiteral("Id = "));
  EXPECT_EQ(window->ValueBox()->text(), QStringLiteral("Cac_3"));
  EXPECT_TRUE(window->SaveButton()->isEnabled());
  EXPECT_FALSE(window->Gauge()->isVisible());

  // The same window is refilled for another object.
  const Handle node = AddNode("Nod_1", 500, 500);
  EXPECT_EQ(Open(node), window);
  EXPECT_EQ(window->List()->item(0)->text(), QStringLiteral("Id : Nod_1"));
  window->close();
}

TEST_F(TagEditWindowTest, ALineClickedAndTypedIsSavedByTheButton) {
  TagEditWindow* window = Open(element);
  QPointer<TagEditWindow> alive = window;
  window->List()->setCurrentRow(4);  // "D : 0.8"
  EXPECT_EQ(window->KeyLabel()->text(), QStringLiteral("D = "));
  window->ValueBox()->selectAll();
  QTest::keyClicks(window->ValueBox(), QStringLiteral("1.2"));
  window->List()->setCurrentRow(1);  // "libell : C3"
  EXPECT_EQ(window->List()->item(4)->text(), QStringLiteral("D : 1.2"));
  window->ValueBox()->selectAll();
  QTest::keyClicks(window->ValueBox(), QStringLiteral("C-3"));
  QTest::mouseClick(window->SaveButton(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(TagOf(element, "D"), "1.2");
  EXPECT_EQ(TagOf(element, "libell"), "C-3");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());  // released on closing
}

// A value typed as the user types it (a click on the line, a click in the value box, Ctrl+A, the
// keys, no Enter) is the one "&Enregistrer" writes, clicked or pressed with Alt+E. A number typed
// with a decimal comma into a tag holding a number is the number: the element reads 0.5, not 0.
// A name and a text tag keep what was typed; Escape and the close box write nothing.
TEST_F(TagEditWindowTest, AValueTypedIsSavedByEnregistrerClickedOrPressed) {
  enum class End { Click, AltKey, Escape, CloseBox };
  const struct {
    const char* name;
    const char* key;
    const char* keys;
    End end;
    const char* written;
  } cases[] = {
      {"a diameter, clicked", "D", "0,5", End::Click, "0.5"},
      {"a diameter, Alt+E", "D", "1,25", End::AltKey, "1.25"},
      {"a point typed", "D", "0.75", End::AltKey, "0.75"},
      {"a name that looks like a number", "libell", "12,5", End::Click, "12,5"},
      {"a text tag", "Obs", "1,5", End::Click, "1,5"},
      {"no number", "D", "1,5 m", End::Click, "1,5 m"},
      {"Escape", "D", "0,5", End::Escape, "0.8"},
      {"close box", "D", "0,5", End::CloseBox, "0.8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Handle named = AddObject({0, 0, 80, 80}, {{"Id", "Cac_7"}, {"libell", "12"}, {"iName", "5"},
                                                    {"D", "0.8"}, {"Obs", "sans objet"}});
    TagEditWindow* window = Open(named);
    QPointer<TagEditWindow> alive = window;
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QListWidget* list = window->List();
    const QList<QListWidgetItem*> lines =
        list->findItems(QString::fromLatin1(c.key) + kTagLineSeparator, Qt::MatchStartsWith);
    ASSERT_EQ(lines.size(), 1);
    list->scrollToItem(lines[0]);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(lines[0]).center());
    ASSERT_EQ(window->KeyLabel()->text(), QString::fromLatin1(c.key) + QStringLiteral(" = "));
    QTest::mouseClick(window->ValueBox(), Qt::LeftButton);
    grid::gestures::Press(*window->ValueBox(), Qt::Key_A, Qt::ControlModifier);
    grid::gestures::Keys(*window->ValueBox(), QString::fromLatin1(c.keys));
    switch (c.end) {
      case End::Click: grid::gestures::ClickButton(*window->SaveButton()); break;
      case End::AltKey: grid::gestures::PressAlt(*window, 'e'); break;
      case End::Escape: grid::gestures::Press(*window, Qt::Key_Escape); break;
      case End::CloseBox: window->close(); break;
    }
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(TagOf(named, c.key), c.written);
    if (!alive.isNull()) window->close();
    canvas.DeleteObject(named);
  }
}

TEST_F(TagEditWindowTest, EscapeClosesWithoutSavingAndTheCtrlKeysWork) {
  TagEditWindow* window = Open(element);
  QPointer<TagEditWindow> alive = window;
  QTest::keyClick(window->List(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(window->List()->selectedItems().size(), window->List()->count());
  QTest::keyClick(window->List(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ui.clipboardText(),
            QStringLiteral("Id : Cac_3\nlibell : C3\niName : 5\niGroup : 2\nD : 0.8\n"));
  QTest::keyClick(window->List(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("Coller avec Ctrl+V n'est pas permis"));

  window->List()->setCurrentRow(1);
  window->ValueBox()->selectAll();
  QTest::keyClicks(window->ValueBox(), QStringLiteral("changed"));
  QTest::keyClick(window->List(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(TagOf(element, "libell"), "C3");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
}

// A name pasted with a control character in it would make the model generation refuse the
// network: "&Enregistrer" refuses it with the box of the property dialogs and writes nothing, and
// the window stays on the line for the name to be mended. The name is `libell` for an element,
// `Id` for a reach.
TEST_F(TagEditWindowTest, ANameWithAControlCharacterIsRefusedAndNothingIsWritten) {
  const Handle reach = AddObject(
      {0, 0, 10, 10}, {{"Id", "Bief_1"}, {"UsId", "Bief_1"}, {"iName", "100"}, {"iGroup", "-1"}});
  const struct {
    Handle object;
    int line;
    const char* key;
    const char* name;
    const char* lastKey;  // the object's last line, changed too
    const char* lastValue;
  } cases[] = {{element, 1, "libell", "C3", "D", "0.8"},
               {reach, 0, "Id", "Bief_1", "iGroup", "-1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    TagEditWindow* window = Open(c.object);
    QPointer<TagEditWindow> alive = window;
    window->List()->setCurrentRow(c.line);
    ASSERT_EQ(window->KeyLabel()->text(), QString::fromLatin1(c.key) + QStringLiteral(" = "));
    window->List()->setCurrentRow(window->List()->count() - 1);
    QTest::keyClicks(window->ValueBox(), QStringLiteral("9"));  // another value, typed
    window->List()->setCurrentRow(c.line);
    window->ValueBox()->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("C\u0001 3"));
    QTest::keyClick(window->ValueBox(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(window->ValueBox()->text(), QStringLiteral("C\u0001 3"));
    ui.clear();
    QTest::mouseClick(window->SaveButton(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].text,
              QStringLiteral("L'identificateur ne doit contenir ni saut de ligne ni caractère de "
                             "contrôle."));
    EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Erreur de saisie"));
    EXPECT_EQ(TagOf(c.object, c.key), c.name);
    EXPECT_EQ(TagOf(c.object, c.lastKey), c.lastValue);
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->KeyLabel()->text(), QString::fromLatin1(c.key) + QStringLiteral(" = "));
    QTest::keyClick(window->List(), Qt::Key_Escape);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace ombreval::tools
