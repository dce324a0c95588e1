// The windows of the tag tools on the offscreen platform: their controls, captions and lists,
// and the buttons reaching the forms.
#include "tools/TagToolWindows.h"

#include "network/NetworkFixture.h"
#include "network/TagQueries.h"
#include "platform/grid/GridGestures.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace ombreval::tools {
namespace {

class TagToolWindowsTest : public ::testing::Test, public network::testing::TestNetwork {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "tools_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
  }
  void SetUp() override {
    const canvas::Handle a = AddNode("Nod_1", 100, 100);
    const canvas::Handle b = AddNode("Nod_2", 300, 100);
    AddLink(a, b, "Cac_1", "5");
  }
  template <typename W>
  static W* Child(QWidget& window, const char* name) {
    W* w = window.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  static QStringList Items(QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
  }
  canvasview::CanvasView view{canvas};

  // How the user ends a tag tool's window after typing: its command clicked, its Alt key, or
  // Escape.
  enum class End { Click, AltKey, Escape };

  // Shows the window active, as the user finds it.
  static void ShowActive(QDialog& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // A click in the box, its text selected with Ctrl+A, then the keys, no Enter.
  static void TypeInto(QWidget& box, const QString& keys) {
    QTest::mouseClick(&box, Qt::LeftButton);
    grid::gestures::Press(box, Qt::Key_A, Qt::ControlModifier);
    grid::gestures::Keys(box, keys);
  }
  // The entry picked in the combo box's list with the mouse.
  static void PickEntry(QComboBox& combo, const QString& entry) {
    const int target = combo.findText(entry);
    ASSERT_GE(target, 0) << entry.toStdString();
    combo.showPopup();  // as its drop-down arrow does
    QAbstractItemView* list = combo.view();
    const QModelIndex index = list->model()->index(target, combo.modelColumn());
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
  }
  static void EndWindow(QDialog& window, End end, const char* command, char letter) {
    switch (end) {
      case End::Click: grid::gestures::ClickButton(*Child<QPushButton>(window, command)); break;
      case End::AltKey: grid::gestures::PressAlt(window, letter); break;
      case End::Escape: grid::gestures::Press(window, Qt::Key_Escape); break;
    }
  }
};

TEST_F(TagToolWindowsTest, ViewerShowsTheListOfTheOptionAndScans) {
  ctx.currentAction = QStringLiteral("SCAN");
  frmTagsViewer window(ctx, view);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Viewer de dataBase"));
  EXPECT_EQ(Child<QGroupBox>(window, "Frame1")->title(),
            QStringLiteral("Choix de la catégorie d'element à restituer"));
  auto* option1 = Child<QRadioButton>(window, "Option1");
  auto* option3 = Child<QRadioButton>(window, "Option3");
  auto* combo = Child<QComboBox>(window, "cboTags");
  EXPECT_TRUE(option3->isChecked());
  EXPECT_TRUE(option1->isEnabled());
  EXPECT_TRUE(combo->isEditable());
  EXPECT_EQ(Items(combo), (QStringList{QStringLiteral("99 : NOD  (les noeuds)"),
                                       QStringLiteral(" 5 : CAC  (Collecteur circulaire)"),
                                       kPromptEntry}));
  EXPECT_EQ(combo->currentText(), QStringLiteral("99 : NOD  (les noeuds)"));
  option1->click();
  EXPECT_EQ(Items(combo).size(), 5);
  option3->click();
  EXPECT_EQ(Items(combo).size(), 3);

  // A text without a colon leaves the window open; a kind scans and closes it.
  window.show();
  combo->setEditText(QStringLiteral("5 CAC"));
  Child<QPushButton>(window, "cmdGo")->click();
  EXPECT_TRUE(window.isVisible());
  combo->setEditText(QStringLiteral(" 5 : CAC"));
  Child<QPushButton>(window, "cmdGo")->click();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.result(), QDialog::Accepted);
  ASSERT_NE(ui.openMessageWindow(ui::MessageWindowKind::Tag), nullptr);
  EXPECT_EQ(ui.openMessageWindow(ui::MessageWindowKind::Tag)->Lines().back(),
            QStringLiteral("1 obj ont été traités"));
}

// "&Go" on the prompt entry or on a value that is no number finds nothing and says so; the
// window closes as after any treatment.
TEST_F(TagToolWindowsTest, GoOnThePromptOrOnANonNumberSaysNothingIsFound) {
  for (const char* text : {"?? : rentrez un nombre entier suivi de 2 points", "abc : x"}) {
    ctx.currentAction = QStringLiteral("SCAN");
    ui.clear();
    frmTagsViewer window(ctx, view);
    window.show();
    auto* combo = Child<QComboBox>(window, "cboTags");
    if (QString::fromLatin1(text).startsWith(QStringLiteral("??"))) {
      combo->setCurrentIndex(combo->count() - 1);
    } else {
      combo->setEditText(QString::fromLatin1(text));
    }
    Child<QPushButton>(window, "cmdGo")->click();
    EXPECT_FALSE(window.isVisible()) << text;
    const ui::MessageWindow* tags = ui.openMessageWindow(ui::MessageWindowKind::Tag);
    ASSERT_NE(tags, nullptr) << text;
    ASSERT_FALSE(tags->Lines().isEmpty()) << text;
    EXPECT_EQ(tags->Lines().front(), QStringLiteral("Ces obj sont introuvables.")) << text;
  }
}

// "&Go" on a text without its colon, on a category that is no whole number ("12,5" once read as
// kind 12) or, for a symbol, on a kind that is no number, says so in a box naming the text, where
// it once did nothing without a word; the window stays open on it and nothing is scanned.
TEST_F(TagToolWindowsTest, GoOnACategoryThatIsNoWholeNumberSaysSoAndStaysOpen) {
  const struct {
    const char* action;
    const char* typed;
    bool altKey;
    const char* why;
  } cases[] = {
      {"SCAN", "12,5", false, "\"12,5\" : rentrez un nombre entier suivi de 2 points"},
      {"SCAN", "abc", true, "\"abc\" : rentrez un nombre entier suivi de 2 points"},
      {"SCAN", "12,5 : PLU", false, "\"12,5\" n'est pas un nombre entier"},
      {"ETIQ", "5,5:", true, "\"5,5\" n'est pas un nombre entier"},
      {"APPSYMBOLE", "abc : x", false, "\"abc\" n'est pas un nombre"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + c.typed);
    ctx.currentAction = QString::fromLatin1(c.action);
    ui.clear();
    frmTagsViewer window(ctx, view);
    ShowActive(window);
    TypeInto(*Child<QComboBox>(window, "cboTags")->lineEdit(), QString::fromUtf8(c.typed));
    EndWindow(window, c.altKey ? End::AltKey : End::Click, "cmdGo", 'g');
    EXPECT_TRUE(window.isVisible());
    const auto boxes = ui.boxes();
    ASSERT_EQ(boxes.size(), 1u) << "nothing said";
    EXPECT_EQ(boxes[0].title, QStringLiteral("Viewer de dataBase"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Choix de la catégorie d'element à restituer\r") +
                                 QString::fromUtf8(c.why));
    EXPECT_EQ(ui.openMessageWindow(ui::MessageWindowKind::Tag), nullptr);
    window.reject();
  }
}

TEST_F(TagToolWindowsTest, SymbolModeGreysTheOptions) {
  ctx.currentAction = QStringLiteral("APPSYMBOLE");
  frmTagsViewer window(ctx, view);
  EXPECT_FALSE(Child<QRadioButton>(window, "Option1")->isEnabled());
  EXPECT_FALSE(Child<QRadioButton>(window, "Option3")->isEnabled());
}

TEST_F(TagToolWindowsTest, ValueChangerRunsTheChosenOption) {
  frmTagsValChanger window(ctx, canvas);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Tags valChanger"));
  EXPECT_EQ(Child<QRadioButton>(window, "Option1")->text(), QStringLiteral("by iGroup"));
  EXPECT_EQ(Child<QRadioButton>(window, "Option2")->text(), QStringLiteral("by iType"));
  EXPECT_EQ(Child<QPushButton>(window, "cmdGovar")->text(), QStringLiteral("&Go Variable"));
  window.show();
  Child<QRadioButton>(window, "Option3")->click();
  EXPECT_EQ(window.Form().option, TagsValChangerForm::Option::Name);
  Child<QPushButton>(window, "Command1")->click();  // Text1 blank
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(ui.boxes().size(), 1u);
  Child<QLineEdit>(window, "Text1")->setText(QStringLiteral("5"));
  Child<QLineEdit>(window, "Text2")->setText(QStringLiteral("6"));
  Child<QPushButton>(window, "Command1")->click();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(network::CountElmByIname(canvas, 6), 1);
}

// "&Go Variable" writes its replacement into the reaches' names: one holding a control character
// would make the model generation refuse the network, and is refused with the box of the property
// dialogs, nothing changed and the window left open.
TEST_F(TagToolWindowsTest, ValueChangerRefusesAReachNameWithAControlCharacter) {
  const canvas::Handle reach = AddObject(
      {0, 0, 10, 10}, {{"Id", "BIEF_1"}, {"UsId", "BIEF_1"}, {"iName", "100"}, {"iGroup", "-1"}});
  frmTagsValChanger window(ctx, canvas);
  window.show();
  auto* searched = Child<QLineEdit>(window, "Text1");
  auto* replacement = Child<QLineEdit>(window, "Text2");
  QTest::keyClicks(searched, QStringLiteral("_1"));
  QApplication::clipboard()->setText(QStringLiteral("_\u00012"));
  replacement->setFocus();
  QTest::keyClick(replacement, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(replacement->text(), QStringLiteral("_\u00012"));
  ui.clear();
  QTest::mouseClick(Child<QPushButton>(window, "cmdGovar"), Qt::LeftButton);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("L'identificateur ne doit contenir ni saut de ligne "
                                               "ni caractère de contrôle."));
  EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Erreur de saisie"));
  EXPECT_EQ(TagOf(reach, "Id"), "BIEF_1");
  EXPECT_TRUE(window.isVisible());
  // Typed without it, the replacement goes in.
  replacement->clear();
  QTest::keyClicks(replacement, QStringLiteral("_2"));
  QTest::mouseClick(Child<QPushButton>(window, "cmdGovar"), Qt::LeftButton);
  EXPECT_EQ(TagOf(reach, "Id"), "BIEF_2");
  EXPECT_FALSE(window.isVisible());
}

TEST_F(TagToolWindowsTest, PickerTakesItsCaptionAndAnswersZeroOnCancel) {
  ctx.handOver.id = QStringLiteral("libell regen");
  frmGet_InameFromCbo window(ctx, canvas);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("libell regen"));
  EXPECT_EQ(Child<QGroupBox>(window, "Frame1")->title(), QStringLiteral("Sélection d'un élément"));
  auto* combo = Child<QComboBox>(window, "cboTags");
  EXPECT_EQ(Items(combo).size(), 4);
  EXPECT_EQ(combo->itemText(2), QStringLiteral("-99 : Tous les éléments du réseau"));
  window.show();
  combo->setEditText(QStringLiteral("0:"));
  Child<QPushButton>(window, "cmdGo")->click();
  EXPECT_TRUE(window.isVisible());
  combo->setEditText(QStringLiteral("99 : NOD"));
  Child<QPushButton>(window, "cmdGo")->click();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(ctx.currentKindCode, 99);

  frmGet_InameFromCbo again(ctx, canvas);
  again.show();
  Child<QPushButton>(again, "cmdCancel")->click();
  EXPECT_EQ(ctx.currentKindCode, 0);
}

// The values typed in the value changer's two boxes are the ones "&Go" runs, clicked or reached
// with Alt+G (which "&Go Variable" shares: the key goes to "&Go" first, and Space runs it);
// Escape changes nothing.
TEST_F(TagToolWindowsTest, ValueChangerRunsTheValuesTyped) {
  const struct {
    End end;
    int typed;  // the new kind typed for the collector
    int kind;   // the kind it then has
  } cases[] = {{End::Click, 6, 6}, {End::AltKey, 7, 7}, {End::Escape, 8, 7}};
  int kind = 5;
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.end));
    frmTagsValChanger window(ctx, canvas);
    ShowActive(window);
    QRadioButton* byName = Child<QRadioButton>(window, "Option3");
    QTest::mouseClick(byName, Qt::LeftButton, {}, QPoint(6, byName->height() / 2));  // its circle
    ASSERT_EQ(window.Form().option, TagsValChangerForm::Option::Name);
    TypeInto(*Child<QLineEdit>(window, "Text1"), QString::number(kind));
    TypeInto(*Child<QLineEdit>(window, "Text2"), QString::number(c.typed));
    EndWindow(window, c.end, "Command1", 'g');
    if (c.end == End::AltKey) {
      ASSERT_EQ(QApplication::focusWidget(), Child<QPushButton>(window, "Command1"));
      grid::gestures::Press(window, Qt::Key_Space);
    }
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(network::CountElmByIname(canvas, c.kind), 1);
    EXPECT_EQ(network::CountElmByIname(canvas, c.typed), c.typed == c.kind ? 1 : 0);
    kind = c.kind;
  }
}

// The kind typed in the viewer's box, or picked in its list, is the one "&Go" scans, clicked or
// pressed with Alt+G.
TEST_F(TagToolWindowsTest, ViewerScansTheKindTypedOrPicked) {
  const struct {
    const char* typed;   // empty: picked
    const char* picked;
    End end;
    const char* found;
  } cases[] = {{" 5 : CAC", "", End::Click, "1 obj ont été traités"},
               {"99 : NOD", "", End::AltKey, "2 obj ont été traités"},
               {"", " 5 : CAC  (Collecteur circulaire)", End::AltKey, "1 obj ont été traités"},
               {"", "99 : NOD  (les noeuds)", End::Click, "2 obj ont été traités"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + c.picked);
    ctx.currentAction = QStringLiteral("SCAN");
    ui.clear();
    frmTagsViewer window(ctx, view);
    ShowActive(window);
    auto* combo = Child<QComboBox>(window, "cboTags");
    if (*c.typed != 0) {
      TypeInto(*combo->lineEdit(), QString::fromLatin1(c.typed));
    } else {
      // The list first left on another entry, so that the pick is what changes it.
      combo->setCurrentIndex(combo->count() - 1);
      PickEntry(*combo, QString::fromLatin1(c.picked));
    }
    EndWindow(window, c.end, "cmdGo", 'g');
    EXPECT_FALSE(window.isVisible());
    const ui::MessageWindow* tags = ui.openMessageWindow(ui::MessageWindowKind::Tag);
    ASSERT_NE(tags, nullptr);
    ASSERT_FALSE(tags->Lines().isEmpty());
    EXPECT_EQ(tags->Lines().back(), QString::fromUtf8(c.found));
  }
}

// The kind typed in the picker's box, or picked in its list, is its answer by "&Ok", clicked or
// pressed with Alt+O; Escape answers 0 as "&Annuler" does.
TEST_F(TagToolWindowsTest, PickerAnswersTheKindTypedOrPicked) {
  const struct {
    const char* typed;  // empty: picked
    const char* picked;
    End end;
    int kind;
  } cases[] = {{"99 : NOD", "", End::Click, 99},
               {" 5 : CAC", "", End::AltKey, 5},
               {"", "-99 : Tous les éléments du réseau", End::AltKey, -99},
               {"99 : NOD", "", End::Escape, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + c.picked);
    ctx.currentKindCode = 1;
    frmGet_InameFromCbo window(ctx, canvas);
    ShowActive(window);
    auto* combo = Child<QComboBox>(window, "cboTags");
    if (*c.typed != 0) {
      TypeInto(*combo->lineEdit(), QString::fromLatin1(c.typed));
    } else {
      PickEntry(*combo, QString::fromUtf8(c.picked));
    }
    EndWindow(window, c.end, "cmdGo", 'o');
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(ctx.currentKindCode, c.kind);
  }
}

}  // namespace
}  // namespace ombreval::tools
