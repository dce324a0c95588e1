#include "elements/PropertyForm.h"

#include "elements/ElementsFixture.h"
#include "elements/TagCaptions.h"
#include "canvas/drawing_file.h"
#include "network/CoordinateTransform.h"
#include "network/ElementFactory.h"
#include "network/field_decimals.h"
#include "network/kinds.h"
#include "network/number_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>

namespace ombreval::elements {
namespace {

using testing::ElementsFixture;
using testing::Handle;
using testing::TagList;

class PropertyFormTest : public ElementsFixture {
 protected:
  std::unique_ptr<PropertyForm> Open(Handle element) {
    canvas.SetCurrentObject(element);
    canvas.SetCurrentObject(element);
    auto form = MakePropertyForm(ctx, canvas, std::stoi(TagOf(element, "iName")));
    form->Load();
    return form;
  }
};

// An element just placed, of every kind with a window: OK in its window, nothing typed, accepts the
// values the element came with and writes back the same values for every reader (a number may
// come back with the window's decimals, a model choice as the whole text of its list item: the
// readers take the leading number), except where the window asks for what no default can give (a
// curve, the elements downstream). The element's default tags and the window's rows and checks
// are held to each other, not to a table written again here.
TEST(PropertyFormDefaults, ANewElementsValuesPassItsWindowUnchanged) {
  const QString curve = QStringLiteral("Il faut au moins 2 lignes dans une courbe !");
  const QString downstream = QStringLiteral("Renseignez tous les identificateurs nécessaires.");
  const std::map<std::string, QString> asked = {
      {"X_HY", curve}, {"X_RS", curve}, {"X_RSP", curve},
      {"X_DQQ", downstream}, {"X_DQZ", downstream}};
  const auto sameForReaders = [](const TagList& a, const TagList& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      const auto& [keyA, valueA] = a[i];
      const auto& [keyB, valueB] = b[i];
      if (keyA != keyB) return false;
      const auto numeric = [](const std::string& v) {
        return !v.empty() && (std::isdigit(static_cast<unsigned char>(v[0])) || v[0] == '-');
      };
      if (valueA != valueB && !(numeric(valueA) && numeric(valueB) &&
                                network::TextToNumber(valueA) == network::TextToNumber(valueB)))
        return false;
    }
    return true;
  };
  for (const int code : PropertyFormKinds()) {
    const network::KindInfo* kind = network::FindKindByCode(code);
    ASSERT_NE(kind, nullptr) << code;
    const std::string key(kind->key);
    SCOPED_TRACE(key);
    network::testing::TestNetwork net;
    ASSERT_TRUE(network::InitCalageDefaut(net.ctx));
    const Handle n1 = net.AddNode("N1", 1000, 1000);
    const Handle n2 = net.AddNode("N2", 3000, 1000);
    net.ctx.mouseLogX = 1000;
    net.ctx.mouseLogY = 1000;
    net.ctx.mouseDownElement = n1;
    const Handle element = kind->group == network::group::kLink
                               ? net.canvas.AddConnector(n1, n2)
                               : net.canvas.AddPicture({950, 950, 1050, 1050});
    network::CreateElement(net.ctx, net.canvas, kind->key, false);
    const TagList before = net.TagsOf(element);
    auto form = MakePropertyForm(net.ctx, net.canvas, code);
    net.canvas.SetCurrentObject(element);
    form->Load();
    const auto refusal = asked.find(key);
    EXPECT_EQ(form->Ok(), refusal == asked.end());
    const QString shown = net.ui.boxes().empty() ? QString() : net.ui.boxes().front().text;
    EXPECT_EQ(shown.toStdString(),
              (refusal == asked.end() ? QString() : refusal->second).toStdString());
    EXPECT_PRED2(sameForReaders, net.TagsOf(element), before);
    form->Unload();
  }
}

TEST_F(PropertyFormTest, IdentifierRule) {
  const Handle otherKind = Link(n3, n1, "Rou_1", "2", {{"S", "1"}, {"L", "10"}, {"m", "0.01"}});
  struct Case {
    QString typed;
    bool accepted;
    std::string stored;  // libell after the OK
    QString message;
    ui::MessageIcon icon;
  };
  const Case cases[] = {
      // Another element's identifier, of another kind: the overflows and basins would read it
      // as that element's.
      {QStringLiteral("Rou_1"), false, "Cac_1",
       QStringLiteral("Rou_1 existe déjà : Routage Rou_1.\r\nCollecteur circulaire Cac_1 ne peut "
                      "pas porter le nom d'un autre élément : les déversoirs et les bassins "
                      "désignent leurs liaisons par leur nom."),
       ui::MessageIcon::None},
      {QStringLiteral("cac_1"), true, "cac_1", {}, {}},  // its own, in other case
      {QStringLiteral("  C5 "), true, "C5", {}, {}},     // stored trimmed
      {QStringLiteral("r1"), false, "Cac_1", QStringLiteral("r1 existe déjà."),
       ui::MessageIcon::None},
      {QStringLiteral(" r1  "), false, "Cac_1", QStringLiteral("r1 existe déjà."),
       ui::MessageIcon::None},
      {QStringLiteral("  "), false, "Cac_1",
       QStringLiteral("Renseignez tous les identificateurs nécessaires."),
       ui::MessageIcon::Exclamation},
  };
  (void)otherKind;
  for (const Case& c : cases) {
    canvas.SetCurrentObject(cac);
    canvas.SetTag("libell", "Cac_1");
    const auto before = TagsOf(cac);
    const std::size_t undo = canvas.UndoCount();
    ui.recorded.clear();
    auto form = Open(cac);
    form->Grid().SetText(2, 1, c.typed);
    form->Grid().SetText(2, 4, QStringLiteral("1.5"));  // diameter edited too
    form->Grid().SetText(2, 6, QStringLiteral("80"));
    EXPECT_EQ(form->Ok(), c.accepted) << c.typed.toStdString();
    EXPECT_EQ(TagOf(cac, "libell"), c.stored);
    if (c.accepted) {
      EXPECT_TRUE(ui.recorded.empty());
      EXPECT_EQ(TagOf(cac, "Dn"), "1.5");
      EXPECT_EQ(canvas.UndoCount(), undo + 1);
      continue;
    }
    ASSERT_EQ(ui.recorded.size(), 1u);
    EXPECT_EQ(ui.recorded[0].text, c.message);
    EXPECT_EQ(ui.recorded[0].icon, c.icon);
    EXPECT_EQ(TagsOf(cac), before);
    EXPECT_EQ(canvas.UndoCount(), undo);
    EXPECT_EQ(form->Grid().ActiveRow(), 1);
    if (c.icon == ui::MessageIcon::None) {
      EXPECT_EQ(form->Grid().Text(2, 1), QStringLiteral("Cac_1"));
      EXPECT_EQ(ui.recorded[0].title, ui::kProgramTitle);
    } else {
      EXPECT_EQ(ui.recorded[0].title, QStringLiteral("Collecteur circulaire"));
    }
  }
}

TEST_F(PropertyFormTest, SimpleWindowsShowAndWriteTheirRows) {
  struct Case {
    TagList tags;  // the element's data tags
    int kind;
    QString caption;
    QStringList captions;  // column 1 from row 1
    TagList written;       // typed in rows 2.. then read back
  };
  const Case cases[] = {
      {{{"S", "1"}, {"L", "120.5"}, {"m", "0.005"}},
       2,
       QStringLiteral("Routage hydrologique"),
       {QStringLiteral("Identificateur (16 car maxi)="),
        QStringLiteral("Section moyenne du collecteur (m2)="),
        QStringLiteral("Longueur de routage (m)="),
        QStringLiteral("Pente moyenne du collecteur (-)=")},
       {{"S", "2.50"}, {"L", ""}, {"m", "-0.00100"}}},
      {{{"Qsec", "0"}, {"SR", "0"}},
       3,
       QStringLiteral("Exutoire de BV"),
       {QStringLiteral("Identificateur (16 car maxi)="),
        QStringLiteral("Débit de temps sec (m3/s)"),
        QStringLiteral("Surface au miroir équivalente du réseau amont (m2)=")},
       {{"Qsec", "0.015"}, {"SR", "12"}}},
      {{},
       13,
       QStringLiteral("Translateur d'hydrogramme"),
       {QStringLiteral("Identificateur (16 car. maxi)=")},
       {}},
      {{{"Export", "0"}},
       14,
       QStringLiteral("Condition limite aval (CLAV)"),
       {QStringLiteral("Identificateur (16 car. maxi)="),
        QStringLiteral("Export de l'hydrogramme=")},
       {{"Export", "1"}}},
      {{{"Export", "1"}},
       16,
       QStringLiteral("Marquage de sortie du résultat"),
       {QStringLiteral("Identificateur (16 car. maxi)="),
        QStringLiteral("Export de l'hydrogramme=")},
       {{"Export", "0"}}},
  };
  for (const Case& c : cases) {
    // Each element named as no other element is: one name names one element of the model.
    TagList tags{{"Id", "E_1"}, {"libell", "E_" + std::to_string(c.kind)},
                 {"iName", std::to_string(c.kind)}};
    tags.insert(tags.end(), c.tags.begin(), c.tags.end());
    const Handle h = AddObject({0, 0, 50, 50}, tags);
    auto form = Open(h);
    EXPECT_EQ(form->Caption(), c.caption);
    ASSERT_EQ(form->Grid().MaxRows(), c.captions.size());
    for (int row = 1; row <= c.captions.size(); ++row) {
      EXPECT_EQ(form->Grid().Text(1, row), c.captions[row - 1]);
      if (row > 1) {
        EXPECT_EQ(form->Grid().Text(2, row),
                  QString::fromStdString(c.tags[static_cast<std::size_t>(row - 2)].second));
      }
    }
    EXPECT_EQ(form->Grid().ActiveRow(), 1);
    int row = 2;
    for (const auto& [key, value] : c.written) {
      form->Grid().SetText(2, row++, QString::fromStdString(value));
    }
    ASSERT_TRUE(form->Ok());
    for (const auto& [key, value] : c.written) EXPECT_EQ(TagOf(h, key), value) << key;
    EXPECT_EQ(TagOf(h, "Id"), "E_1");
    EXPECT_EQ(TagOf(h, "iName"), std::to_string(c.kind));
  }
}

// A value the drawing holds with more decimals than its window shows (a length measured on the
// drawing and kept whole) is shown, and written back by "Ok" with nothing typed, at the decimals
// of its cell: the value the generation gives the engines. Each window's number rows keep the
// decimals the generation takes them at (network::ShownDecimals).
TEST_F(PropertyFormTest, AValueIsKeptShownAndWrittenAtTheDecimalsOfItsCell) {
  canvas.SetCurrentObject(cac);
  canvas.SetTag("L", "1200.66731445476");
  canvas.SetTag("ZRav", "49.5985874252624");
  canvas.SetTag("Dn", "0.6");
  auto form = Open(cac);
  EXPECT_EQ(form->Grid().Text(2, 5).toStdString(), "1200.67");
  ASSERT_TRUE(form->Ok());
  EXPECT_EQ(TagOf(cac, "L"), "1200.67");
  EXPECT_EQ(TagOf(cac, "ZRav"), "49.6");
  EXPECT_EQ(TagOf(cac, "Dn"), "0.6");

  for (const int kind : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11}) {
    const auto kindForm = MakePropertyForm(ctx, canvas, kind);
    ASSERT_NE(kindForm, nullptr) << kind;
    for (const std::string key : {"S", "L", "m", "ci", "Fpluie1", "Fpluie2", "Fpluie3", "K", "Qsec",
                                  "SR", "ZRam", "ZRav", "Dn", "HD", "Kmin", "Largeur", "Kmaj", "Qf",
                                  "Z0"}) {
      const PropertyRow* row = kindForm->RowOf(key);
      if (row == nullptr || row->type != grid::CellType::Number) continue;
      EXPECT_EQ(network::ShownDecimals(kind, key), row->decimals) << kind << " " << key;
    }
  }
}

TEST_F(PropertyFormTest, CellClickShowsTheTextInTheStatus) {
  auto form = Open(cac);
  form->CellClicked(1, 8);
  EXPECT_EQ(ui.statusTexts.back(),
            QStringLiteral("Surface du réservoir fictif en cas de mise en charge (m2)="));
  EXPECT_EQ(form->Grid().ActiveRow(), 8);
}

TEST_F(PropertyFormTest, RenamedLinkIsFollowedByTheOverflowsOfItsUpstreamNode) {
  const Handle elsewhere = AddOnNode(n3, "Dqq_2", "8", "3");
  canvas.SetTag("IdAval", "R1");
  auto form = Open(r1);
  form->Grid().SetText(2, 1, QStringLiteral("R1bis"));
  ASSERT_TRUE(form->Ok());
  EXPECT_EQ(TagOf(overflow, "IdAval"), "R1bis");
  EXPECT_EQ(TagOf(overflow, "IdDer_a"), "Cao_1");
  EXPECT_EQ(TagOf(elsewhere, "IdAval"), "R1");  // another node's overflow names another R1
  EXPECT_TRUE(canvas.Undo());
  EXPECT_EQ(TagOf(overflow, "IdAval"), " r1 ");
  EXPECT_EQ(TagOf(r1, "libell"), "R1");
}

TEST_F(PropertyFormTest, RainGaugeShowsItsDrawingPlaceAndMovesWhenRetyped) {
  ctx.calibration = core::CalibrationTerms{};  // real X = x, real Y = -y
  ctx.view.drawExtentX = 20000;  // a drawing area that holds the places typed
  ctx.view.drawExtentY = 20000;
  const Handle gauge = AddObject({950, 1950, 1050, 2050},
                                 {{"Id", "Plu_1"}, {"libell", "Plu_1"}, {"iGroup", "1"},
                                  {"iName", "12"}, {"Xlog", "1000"}, {"Ylog", "2000"},
                                  {"Xus", "5"}, {"Yus", "6"}});
  auto form = Open(gauge);
  // Whole metres, as the rain file ".PLU" holds the gauge's place.
  EXPECT_EQ(form->Grid().Text(2, 2), QStringLiteral("1000"));
  EXPECT_EQ(form->Grid().Text(2, 3), QStringLiteral("2000"));
  ASSERT_TRUE(form->Ok());
  EXPECT_EQ(TagOf(gauge, "Xus"), "1000");
  EXPECT_EQ(TagOf(gauge, "Xlog"), "1000");

  form = Open(gauge);
  form->Grid().SetText(2, 2, QStringLiteral("1500"));
  ASSERT_TRUE(form->Ok());
  EXPECT_EQ(TagOf(gauge, "Xlog"), "1500");
  EXPECT_EQ(TagOf(gauge, "Ylog"), "2000");
  EXPECT_EQ(canvas.Find(gauge)->bounds.left, 1450);

  ctx.calibration.xlamu = 0.0;  // no transform: 0 and 0 shown
  form = Open(gauge);
  EXPECT_EQ(form->Grid().Text(2, 2), QStringLiteral("0"));
}

TEST_F(PropertyFormTest, WindowsCloseAsTheirKindDoes) {
  struct Case {
    int kind;
    bool saves;
    bool deselects;
  };
  for (const Case& c : {Case{2, true, true}, Case{13, false, false}, Case{14, false, false},
                        Case{6, true, true}}) {
    auto form = MakePropertyForm(ctx, canvas, c.kind);
    EXPECT_EQ(form->Habits().savesPosition, c.saves);
    EXPECT_EQ(form->Habits().deselects, c.deselects);
  }
  EXPECT_EQ(MakePropertyForm(ctx, canvas, 99), nullptr);
  EXPECT_EQ(MakePropertyForm(ctx, canvas, 21), nullptr);
}

// The caption each value is read under outside its windows (the canvas's tag bubble): the row of
// the kind's property window, after the element's models for a catchment; for a kind without a
// window, its general editor's column; none for what no window shows.
TEST_F(PropertyFormTest, EachValueHasTheCaptionOfTheWindowShowingIt) {
  const Handle reach = Link(n3, n1, "Rou_1", "2", {{"S", "1"}, {"L", "10"}, {"m", "0.01"}});
  const Handle gauge = AddObject({0, 0, 50, 50}, {{"Id", "P1"}, {"libell", "P1"}, {"iName", "12"},
                                                  {"Xus", "1"}, {"Yus", "2"}});
  const Handle holtan = AddObject({0, 0, 50, 50},
                                  {{"Id", "Bv_2"}, {"iName", "1"}, {"Fpluie", "3. selon Holtan"},
                                   {"Fruissel", "5. Tc (imposé)"}, {"K", "30"}});
  const Handle simple = AddOnNode(n1, "Bvs_1", "21", "1");
  canvas.SetTag("Fpluie", "2. selon Horner");
  const Handle clav = AddOnNode(n3, "Cla_1", "14", "1");
  struct Case {
    Handle element;
    const char* key;
    const char* caption;  // empty: the tag keeps its name
  };
  const Case cases[] = {
      {bv, "libell", "Identificateur (16 car. maxi)"},
      {bv, "S", "Surface (ha)"},
      {bv, "Fpluie", "Fonction de production de la pluie nette"},
      {bv, "Fpluie1", "Coef de ruissellement"},  // model 1 has one parameter
      {bv, "Fpluie2", ""},
      {bv, "K", "Temps de réponse du BV (mn)"},
      {holtan, "Fpluie3", "Stockage potentiel du sol T(mm)"},
      {holtan, "K", "Temps de concentration Tc(mn)"},
      {bv, "Xus", ""},
      {bv, "sNodAm", ""},
      {bv, "Id", ""},
      {reach, "S", "Section moyenne du collecteur (m2)"},
      {cac, "ZRam", "Cote radier amont (ngf)"},
      {cao, "Kmaj", "Coef. Strickler du lit majeur (-)"},
      {overflow, "NbDer", "Nombre de dérivation"},
      {overflow, "X1", ""},
      {gauge, "Xus", "Abscisse X (m)"},
      {clav, "Export", "Export de l'hydrogramme"},
      {simple, "Qsec", "Débit temps sec (m3/s)"},  // no window: the general editor's column
      {simple, "Fpluie2", "Coef. de recharge (beta)"},
      {simple, "libell", "Id. (16 car maxi)"},
      {n1, "libell", ""},  // a node has no window
      {n1, "Xlog", ""},
  };
  // Asking for captions changes nothing of the network and says nothing.
  const std::string before = canvas::SerializeDrawing(canvas);
  const auto undo = canvas.UndoCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(TagOf(c.element, "Id")) + " " + c.key);
    canvas.SetCurrentObject(n2);
    EXPECT_EQ(ElementTagCaption(ctx, canvas, c.element, c.key), QString::fromUtf8(c.caption));
    EXPECT_EQ(canvas.CurrentObject(), n2);
  }
  EXPECT_EQ(canvas::SerializeDrawing(canvas), before);
  EXPECT_EQ(canvas.UndoCount(), undo);
  EXPECT_TRUE(ui.recorded.empty());
}

}  // namespace
}  // namespace ombreval::elements
