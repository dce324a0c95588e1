// The README's first network, drawn from an empty window as a new user draws it (the walk of
// FirstNetworkWalk.h: the toolbar's tools, clicks on the canvas, the windows' keys and buttons),
// generated and run by "Génération du modèle + Exécution" with the engines, its routing reaches
// left at the lengths the drawing gives them; then divided and moved as a user edits a network,
// and run again.
#include "mainwindow/frmMainFixture.h"

#include "core/text/StringConversions.h"
#include "mainwindow/FirstNetworkWalk.h"
#include "network/field_decimals.h"
#include "network/number_text.h"

namespace ombreval::mainwindow::fixture {
namespace {

class FirstNetworkTest : public FrmMainTest {
 protected:
  // The texts of the boxes shown since the last clear.
  QStringList Boxes() const {
    QStringList texts;
    for (const auto& r : port.boxes()) texts << r.title + QStringLiteral(": ") + r.text;
    return texts;
  }
  // An engine's error file in the run folder holds 0: its verdict is a success.
  static std::string Verdict(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return "absent";
    return QString::fromLatin1(f.readLine()).trimmed().toStdString();
  }
  // The row of a collector in the result table ".sor": its values after the name.
  static QStringList SorRow(const QString& sor, const QString& collector) {
    QFile f(sor);
    if (!f.open(QIODevice::ReadOnly)) return {};
    while (!f.atEnd()) {
      const QString line = QString::fromLatin1(f.readLine());
      const QStringList fields = line.mid(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
      if (!fields.isEmpty() && fields.front() == collector) return fields.mid(1);
    }
    return {};
  }
  // The fill rates of the capacity map, "Exploitation" > "Synthèse cartographique", of the
  // collectors named.
  std::map<std::string, std::string> FillRates(const std::vector<std::string>& collectors) {
    std::map<std::string, std::string> rates;
    WhenShown<curves::frmMapCapacite>([&](curves::frmMapCapacite& map) {
      for (const std::string& id : collectors) {
        const auto found = map.MDraw1().FindAllByTag("libell", id);
        if (!found.empty()) rates[id] = core::TrimBlanks(core::Q(map.MDraw1().TagOf(found[0], "Taux"))).toStdString();
      }
      map.close();
    });
    window.Document().DropDown("mnuExploitation");
    window.Click("mnuExploit_ResCarto");
    return rates;
  }
};

TEST_F(FirstNetworkTest, DrawnThroughTheWindowItRunsWithTheFiguresOfTheReadme) {
  ASSERT_TRUE(CopyTheEngines());
  ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Premier")));
  QString network = folder + QStringLiteral("/Premier/Premier.mtf");
  const QString run = folder + QStringLiteral("/Premier/Projet/");
  window.resize(1280, 820);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  FirstNetworkWalk walk;
  ASSERT_TRUE(walk.Draw(window, network));
  canvas::Canvas& net = window.MDraw1();
  // The routing reaches keep the length the drawing gives them, as their window shows it.
  for (const canvas::Handle reach : net.FindAllByTag("iName", "2")) {
    EXPECT_EQ(net.TagOf(reach, "L"), "1200.67");
  }
  ASSERT_EQ(net.FindAllByTag("iName", "5").size(), 4u);

  port.clear();
  FirstNetworkWalk::Run(window);
  for (const QString& box : Boxes()) ADD_FAILURE() << box.toStdString();
  EXPECT_EQ(Verdict(run + QStringLiteral("ruxenta.err")), "0");
  EXPECT_EQ(Verdict(run + QStringLiteral("quav.err")), "0");

  // README step 10: 1375 m3 at the outlet with a peak of 0.62 m3/s out of Cac_3; Cac_3 filled to
  // 38 % of its capacity, the branch Cac_4 to 97.5 %.
  const QStringList last = SorRow(run + QStringLiteral("Projet_Premier.sor"), QStringLiteral("CAC_3"));
  ASSERT_GE(last.size(), 6) << last.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(last[5].toStdString(), "1375.");
  EXPECT_EQ(QString::number(last[4].toDouble(), 'f', 2).toStdString(), "0.62");
  const auto rates = FillRates({"Cac_3", "Cac_4"});
  ASSERT_EQ(rates.size(), 2u);
  EXPECT_EQ(QString::number(core::Q(rates.at("Cac_3")).toDouble(), 'f', 0).toStdString(), "38");
  EXPECT_EQ(QString::number(core::Q(rates.at("Cac_4")).toDouble(), 'f', 1).toStdString(), "97.5");

  // Cac_2 divided with "Diviser un tronçon", N5 moved with Ctrl: the lengths and the cut level
  // the program computes are the ones the windows show, and the network runs again.
  const std::size_t collectors = net.FindAllByTag("iName", "5").size();
  walk.Divide(window, 2, 3);
  ASSERT_EQ(net.FindAllByTag("iName", "5").size(), collectors + 1) << "divided";
  const canvas::Handle branch = net.FindAllByTag("libell", "Cac_4").at(0);
  walk.MoveWithCtrl(window, 5, 400, 300);
  EXPECT_NE(net.TagOf(branch, "L"), "280") << "the branch measured again";
  for (const canvas::Handle h : net.FindAllByTag("iName", "5")) {
    for (const char* key : {"L", "ZRam", "ZRav"}) {
      const std::string text = net.TagOf(h, key);
      EXPECT_EQ(text, network::RoundedText(network::TextToNumber(text), 2))
          << net.TagOf(h, "libell") << " " << key;
    }
  }
  ASSERT_TRUE(window.Document().pSaveCurrMdFile(network));
  port.clear();
  FirstNetworkWalk::Run(window);
  for (const QString& box : Boxes()) ADD_FAILURE() << box.toStdString();
  EXPECT_EQ(Verdict(run + QStringLiteral("ruxenta.err")), "0");
  EXPECT_EQ(Verdict(run + QStringLiteral("quav.err")), "0");
  window.Context().quitAsked = true;
}

}  // namespace
}  // namespace ombreval::mainwindow::fixture
