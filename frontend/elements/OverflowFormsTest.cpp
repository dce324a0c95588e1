/*
 * Drives `frmDqz` with no window on the fixture's node `n1`, where the links `Cac_1`, `Caf_1` and
 * `Rou_1` leave and the geometric overflow `Dqz_1` sits. `Open` makes the overflow current, then
 * builds and loads the form. The lambdas given to `SetLawWindow` and `SetCurveEditor` act as the
 * user inside the modal window: they read the hand-over values and write the answer back before
 * the form resumes. Refusals are read from the boxes the fixture's `ui` records, in order.
 */
#include "elements/OverflowForms.h"

#include "core/files/TextFiles.h"
#include "elements/ElementsFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ombreval::elements {
namespace {

using testing::ElementsFixture;
using testing::Handle;
using testing::TagList;

class OverflowFormsTest : public ElementsFixture {
 protected:
  // The files a test makes land in a fresh temporary folder of its own.
  OverflowFormsTest() { ctx.workingFolder = work.path(); }
  // Load reads the canvas's current object, so the overflow is made current before the form is
  // built.
  std::unique_ptr<frmDqz> Open() {
    canvas.SetCurrentObject(dqz);
    auto form = std::make_unique<frmDqz>(ctx, canvas);
    form->Load();
    return form;
  }
  QTemporaryDir work;
  // A routing reach, not a collector: the third link leaving `n1`, used below where a Strickler
  // law must be refused.
  Handle reach = AddLink(n1, n3, "Rou_1", "2");
  Handle dqz = Geometric();
  // One branch is named and every law is 3 (Strickler). `Xav4` and `Yav1` are stray values: they
  // show that the law window empties only its own prefix's parameters 4 to 10.
  Handle Geometric() {
    const Handle h = AddOnNode(n1, "Dqz_1", "9", "3");
    for (const auto& [key, value] :
         TagList{{"IdAval", "Cac_1"}, {"NbDer", "1"}, {"IdDer_a", "Caf_1"}, {"IdDer_b", ""},
                 {"IdDer_c", ""}, {"TypeAval", "3"}, {"TypeDer_a", "3"}, {"TypeDer_b", "3"},
                 {"TypeDer_c", "3"}, {"NbPtAv", "0"}, {"NbPtDa", "0"}, {"Xav4", "7"},
                 {"Yav1", "5"}}) {
      canvas.SetTag(key, value);
    }
    return h;
  }
};

TEST_F(OverflowFormsTest, LoadShowsTheLinksAndTheLawByItsNumber) {
  auto form = Open();
  EXPECT_EQ(form->Caption(),
            QStringLiteral("Dérivation en fonction de la géométrie des collecteurs aval"));
  // `HeldBranches` gives max(1 named, 3 links − 1) = 2. The rows are then the identifier, the
  // downstream link, the count and two branches: 5.
  EXPECT_EQ(form->Grid().MaxRows(), 5);  // three links leave the node: two branches
  EXPECT_EQ(form->Grid().Text(2, 3), QStringLiteral("2"));
  EXPECT_EQ(form->Grid().Text(3, 2), QStringLiteral("3. Strickler"));
  EXPECT_EQ(form->Grid().Format(4, 4).buttonText, QStringLiteral("ouvrir..."));
  EXPECT_EQ(form->Grid().Format(2, 5).items, (QStringList{"Cac_1", "Caf_1", "Rou_1"}));
}

// Law 1 on the downstream row (row 2, prefix "av"); the button in column 4 opens the law window on
// that row.
TEST_F(OverflowFormsTest, WeirWindowWritesItsThreeParametersAtOnce) {
  auto form = Open();
  form->Grid().SetText(3, 2, QStringLiteral("1. Seuil"));
  bool opened = false;
  form->SetLawWindow([&] {
    opened = true;
    frmDqzParam law(ctx, canvas);
    law.Load();
    EXPECT_EQ(law.Caption(), QStringLiteral("Seuil déversant"));
    EXPECT_EQ(law.Grid().Text(1, 1), QStringLiteral("Cote seuil (ngf)="));
    EXPECT_EQ(law.Grid().Format(2, 2).minimum, 0.01);
    law.Grid().SetText(2, 1, QStringLiteral("101.2"));
    law.Grid().SetText(2, 2, QStringLiteral("2"));
    law.Grid().SetText(2, 3, QStringLiteral("0.4"));
    law.Ok();
  });
  form->ButtonClicked(4, 2);
  ASSERT_TRUE(opened);
  form->Unload();  // Cancel keeps what the law window wrote
  EXPECT_EQ(TagOf(dqz, "Xav1"), "101.2");
  EXPECT_EQ(TagOf(dqz, "Xav2"), "2");
  EXPECT_EQ(TagOf(dqz, "Xav3"), "0.4");
  for (int i = 4; i <= 10; ++i) EXPECT_EQ(TagOf(dqz, "Xav" + std::to_string(i)), "") << i;
  EXPECT_EQ(TagOf(dqz, "NbPtAv"), "0");
  EXPECT_EQ(TagOf(dqz, "Yav1"), "5");
  EXPECT_EQ(TagOf(dqz, "TypeAval"), "3");
}

// Law 4 on the first branch (row 4, prefix "da") hands the table to the curve editor as a file of
// fixed-width points under `'CrbX'`. The editor's answer, 3 points, replaces the 2 held.
TEST_F(OverflowFormsTest, TableGoesThroughTheCurveEditor) {
  canvas.SetCurrentObject(dqz);
  for (const auto& [key, value] :
       TagList{{"NbPtDa", "2"}, {"Xda1", "100"}, {"Yda1", "0"}, {"Xda2", "101"}, {"Yda2", "1"}}) {
    canvas.SetTag(key, value);
  }
  auto form = Open();
  form->Grid().SetText(3, 4, QStringLiteral("4. Z = f(Q)"));
  QString caption;
  form->SetCurveEditor([&](const QString& title) {
    caption = title;
    QFile file(ctx.handOver.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(file.readAll()),
              QStringLiteral("'CrbX'\r\n    100.00      0.00\r\n    101.00      1.00\r\n"));
    EXPECT_EQ(ctx.handOver.count, 10);
    EXPECT_EQ(ctx.handOver.text[1], QStringLiteral("Débit (m3/s)"));
    EXPECT_EQ(ctx.handOver.pageTitle, QStringLiteral("Loi paramétrique Q=f(Z)"));
    core::WriteTextFile(ctx.handOver.path, {"'CrbX'", "    102.50      0.00",
                                            "    103.00      0.50", "    104.00      1.20"});
    ctx.handOver.count = 3;
  });
  form->ButtonClicked(4, 4);
  EXPECT_EQ(caption, QStringLiteral("Q=f(Z)"));
  EXPECT_EQ(ctx.handOver.path, ctx.OwnWorkFolder() + QStringLiteral("/tmp.crb"));
  EXPECT_EQ(TagOf(dqz, "NbPtDa"), "3");
  // Points are stored as the file's text, leading blanks included.
  EXPECT_EQ(TagOf(dqz, "Xda1"), "    102.50");
  EXPECT_EQ(TagOf(dqz, "Yda3"), "      1.20");
}

// A branch row left empty makes the button show a box and leaves that row active. OK then names
// the missing identifier. A Strickler law on the routing reach is refused by both. Once valid, OK
// writes the second branch and its law as shown. It takes the downstream collector's K and
// upstream invert into `Xav1` and `Yav1`.
TEST_F(OverflowFormsTest, ButtonAndOkRefusals) {
  auto form = Open();
  form->Grid().SetText(2, 4, QString());
  form->ButtonClicked(4, 4);
  ASSERT_EQ(ui.recorded.size(), 1u);
  EXPECT_EQ(ui.recorded[0].text,
            QStringLiteral("L'identif et le type de liaison doivent être connus !"));
  EXPECT_EQ(ui.recorded[0].title, QStringLiteral("Editeur DQZ"));
  EXPECT_EQ(form->Grid().ActiveRow(), 4);
  EXPECT_FALSE(form->Ok());
  EXPECT_EQ(ui.recorded[1].text, QStringLiteral("Renseignez tous les identificateurs nécessaires."));
  // Strickler on the routing reach: refused by the button and by OK.
  form->Grid().SetText(2, 4, QStringLiteral("Rou_1"));
  form->ButtonClicked(4, 4);
  EXPECT_EQ(ui.recorded[2].text,
            QStringLiteral("Le type Strickler n'est possible que pour les collecteurs"));
  EXPECT_EQ(ui.recorded[2].title, QStringLiteral("Editeur DQZ"));
  EXPECT_FALSE(form->Ok());
  form->Grid().SetText(2, 4, QStringLiteral("Caf_1"));
  form->Grid().SetText(2, 5, QStringLiteral("Rou_1"));
  form->Grid().SetText(3, 5, QStringLiteral("2. Orifice"));
  ASSERT_TRUE(form->Ok());
  EXPECT_EQ(TagOf(dqz, "NbDer"), "2");
  EXPECT_EQ(TagOf(dqz, "IdDer_b"), "Rou_1");
  EXPECT_EQ(TagOf(dqz, "TypeDer_b"), "2. Orifice");
  EXPECT_EQ(TagOf(dqz, "Xav1"), "70");     // K of Cac_1
  EXPECT_EQ(TagOf(dqz, "Yav1"), "101.5");  // its upstream invert
}

}  // namespace
}  // namespace ombreval::elements
