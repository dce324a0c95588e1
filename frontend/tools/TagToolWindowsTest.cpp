// The windows of the tag tools on the offscreen platform: their controls, captions and lists,
// and the buttons reaching the forms.
#include "tools/TagToolWindows.h"

#include "network/NetworkFixture.h"
#include "network/TagQueries.h"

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

}  // namespace
}  // namespace ombreval::tools
