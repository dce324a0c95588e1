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
  // The README's network drawn in the shown window and saved; false when it was not.
  bool DrawTheReadmeNetwork(FirstNetworkWalk& walk) {
    if (!QDir(folder).mkdir(QStringLiteral("Premier"))) return false;
    window.resize(1280, 820);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return false;
    return walk.Draw(window, folder + QStringLiteral("/Premier/Premier.mtf"));
  }
  QString RunFolder() const { return folder + QStringLiteral("/Premier/Projet/"); }
  static QString Text(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
  }
  // The rows of the catchments of the balance table ".bv", in the order of the outlets, each as
  // its name and its nine values.
  static std::vector<QStringList> CatchmentRows(const QString& bv) {
    std::vector<QStringList> rows;
    for (const QString& line : Text(bv).split(QStringLiteral("\r\n"))) {
      const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
      if (fields.size() == 10 && fields[0].startsWith(QStringLiteral("BV_"))) rows.push_back(fields);
    }
    return rows;
  }
  // The runoff hydrographs of ".hys", outlet by outlet: the discharges (m3/s) at the run's steps.
  static std::vector<std::vector<double>> Hydrographs(const QString& hys) {
    std::vector<std::vector<double>> hydrographs;
    for (const QString& line : Text(hys).split(QStringLiteral("\r\n"))) {
      if (line.startsWith(QLatin1Char('\''))) hydrographs.emplace_back();
      else if (line.size() >= 20 && !hydrographs.empty())
        hydrographs.back().push_back(line.mid(10, 10).trimmed().toDouble());
    }
    return hydrographs;
  }
  // A hydrograph's volume (m3) at a step of dt seconds, by trapezes as the engines count it,
  // and the most the 3 decimals of its discharges may put it off by.
  static std::pair<double, double> Volume(const std::vector<double>& q, double dt) {
    double volume = 0.0;
    int wet = 0;
    for (std::size_t j = 1; j < q.size(); ++j) volume += 0.5 * dt * (q[j - 1] + q[j]);
    for (const double v : q) wet += v > 0.0 ? 1 : 0;
    return {volume, 0.0005 * dt * (wet + 2)};
  }
  // The lines of the run log the run command shows.
  QStringList RunLog() {
    const ui::MessageWindow* log = port.openMessageWindow(ui::MessageWindowKind::Log);
    return log != nullptr ? log->Lines() : QStringList();
  }
  // The last continuity line of an engine's log in the run folder (" erreur de continuite des
  // volumes : ... m3 soit ... % ...") and its percentage; an empty line when there is none.
  static std::pair<QString, double> Continuity(const QString& log) {
    static const QRegularExpression line(
        QStringLiteral("^ erreur de continuite des volumes :.* soit\\s*(\\S+) %"));
    std::pair<QString, double> found{QString(), 1.0e9};
    for (const QString& text : Text(log).split(QLatin1Char('\n')))
      if (const QRegularExpressionMatch m = line.match(text); m.hasMatch())
        found = {text.trimmed(), m.captured(1).toDouble()};
    return found;
  }
  // The runoff engine's continuity line in it.
  QString RunoffContinuity() {
    for (const QString& line : RunLog())
      if (line.endsWith(QStringLiteral("% de la pluie nette"))) return line;
    return {};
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

// A catchment as the element window creates it (5 ha, a flow path of 50 m, a slope of 0.005, ci
// 0.60) under a Caquot storm of the samples' ten-year coefficients (a = 5.9, b = -0.59): its
// Caquot peak, 2.171 m3/s, needs a lag of 0.81 min, which the scenario's step of 2 min cannot
// sample (a lag of 2 steps gives at most 0.833 m3/s). The run stops saying so and naming a step
// that gives it; that step typed in the scenario window, the network runs: each catchment peaks
// within 1 % of its Caquot peak, and the water balance of both engines closes within 0.1 %, the
// routing reaches of 1200.67 m from the catchments to their outlets making no water at that step.
TEST_F(FirstNetworkTest, ANewCatchmentUnderACaquotStormRunsAtTheStepItsRefusalNames) {
  ASSERT_TRUE(CopyTheEngines());
  FirstNetworkWalk walk;
  ASSERT_TRUE(DrawTheReadmeNetwork(walk));
  canvas::Canvas& net = window.MDraw1();
  for (const canvas::Handle bv : net.FindAllByTag("iName", "1")) {
    EXPECT_EQ(net.TagOf(bv, "S"), "5");
    EXPECT_EQ(net.TagOf(bv, "L"), "50");
    EXPECT_EQ(net.TagOf(bv, "m"), "0.005");
  }
  FirstNetworkWalk::CaquotStorm(window, QStringLiteral("5.9"), QStringLiteral("-0.59"));
  // The Caquot storm stands before the hyetograph storm in the list of rains.
  FirstNetworkWalk::EditScenario(window, QStringLiteral("2"), 1);
  const canvas::Handle scenario = net.FindAllByTag("iName", "111").at(0);
  ASSERT_EQ(net.TagOf(scenario, "iPluie"), "104");

  port.clear();
  FirstNetworkWalk::Run(window);
  EXPECT_EQ(Verdict(RunFolder() + QStringLiteral("ruxenta.err")), "1");
  // The run log the command shows after the run says it, as the runoff engine's log does.
  const QStringList shown = RunLog();
  for (const char* line :
       {" ** erreur detectee pour le bv BV_1             **",
        " debit de pointe de Caquot de     2.171 m3/s hors d'atteinte au pas de temps de      2.00 mn :",
        " avec un lag time d'au moins 2 pas de temps, le reservoir lineaire donne au plus     0.833 "
        "m3/s (lag time de      4.00 mn)",
        " ramener le pas de temps de simulation a      0.40 mn au plus"}) {
    EXPECT_TRUE(shown.contains(QString::fromLatin1(line))) << line << "\n" << shown.join('\n').toStdString();
  }
  // The step the message names, as the user reads it there.
  static const QRegularExpression named(
      QStringLiteral("^ ramener le pas de temps de simulation a\\s+(\\S+) mn au plus$"));
  QString step;
  for (const QString& line : shown)
    if (const QRegularExpressionMatch m = named.match(line); m.hasMatch()) step = m.captured(1);
  ASSERT_FALSE(step.isEmpty()) << shown.join('\n').toStdString();

  FirstNetworkWalk::EditScenario(window, step, 1);
  port.clear();
  FirstNetworkWalk::Run(window);
  for (const QString& box : Boxes()) ADD_FAILURE() << box.toStdString();
  EXPECT_EQ(Verdict(RunFolder() + QStringLiteral("ruxenta.err")), "0")
      << Text(RunFolder() + QStringLiteral("ruxenta.log")).toStdString();
  EXPECT_EQ(Verdict(RunFolder() + QStringLiteral("quav.err")), "0");
  // Each catchment's row: the Caquot peak, and its hydrograph's peak within 1 % of it.
  const auto rows = CatchmentRows(RunFolder() + QStringLiteral("Projet_Premier.bv"));
  ASSERT_EQ(rows.size(), 2u);
  for (const QStringList& row : rows) {
    EXPECT_EQ(row[3], QStringLiteral("2.17")) << row.join(' ').toStdString();
    EXPECT_LE(std::abs(row[4].toDouble() - 2.171) / row[4].toDouble(), 0.01)
        << row.join(' ').toStdString();
  }
  const auto hydrographs = Hydrographs(RunFolder() + QStringLiteral("Projet_Premier.hys"));
  ASSERT_EQ(hydrographs.size(), 2u);
  // The catchments' short peaks spread along their reaches of 1200 m: about 0.46 m3/s at the
  // outlets at 0.40 min.
  for (const auto& q : hydrographs) EXPECT_GT(*std::max_element(q.begin(), q.end()), 0.4);
  // The water balance of each engine: the net rain against what the hydrographs carry (ruxenta),
  // what comes in against what leaves and stays (quav).
  for (const char* log : {"ruxenta.log", "quav.log"}) {
    const auto [line, percent] = Continuity(RunFolder() + QString::fromLatin1(log));
    EXPECT_LE(std::abs(percent), 0.1) << log << ": " << line.toStdString();
  }
  window.Context().quitAsked = true;
}

// A radar event whose first image is dated at the run's start, through "Pluie réelle issue de
// données radar": three images of 5 minutes over the two catchments (Bv_1 on one mesh, Bv_2 on
// two at half their area), their runoff coefficient 0.5 as the element window gives it. Each
// catchment's hydrograph carries the net rain the balance table states for it (2.0 mm, 100 m3 on
// Bv_1; 1.7 mm, 84.375 m3 on Bv_2), and the continuity line compares with that water.
TEST_F(FirstNetworkTest, ARadarEventsWaterReachesTheHydrographsOfItsCatchments) {
  ASSERT_TRUE(CopyTheEngines());
  FirstNetworkWalk walk;
  ASSERT_TRUE(DrawTheReadmeNetwork(walk));
  const QString crb = folder + QStringLiteral("/Premier/bassins.Crb");
  const QString prf = folder + QStringLiteral("/Premier/mailles.Prf");
  ASSERT_TRUE(core::WriteFileBytes(crb, QByteArray("'BV_1'\r\n1 1 1.\r\n'BV_2'\r\n2 1 0.5\r\n3 1 0.5\r\n")));
  ASSERT_TRUE(core::WriteFileBytes(prf, QByteArray(
                                       "'01/06/2007 14:00'\r\n1 1 12.\r\n2 1 24.\r\n3 1 6.\r\n"
                                       "'01/06/2007 14:05'\r\n1 1 30.\r\n2 1 36.\r\n3 1 12.\r\n"
                                       "'01/06/2007 14:10'\r\n1 1 6.\r\n2 1 3.\r\n")));
  port.textAnswers = {crb, prf};
  FirstNetworkWalk::RadarEvent(window);
  // The radar event stands after the hyetograph storm in the list of rains; radar images are
  // read at a step of 5 minutes.
  FirstNetworkWalk::EditScenario(window, QStringLiteral("5"), 2);
  canvas::Canvas& net = window.MDraw1();
  ASSERT_EQ(net.TagOf(net.FindAllByTag("iName", "111").at(0), "iPluie"), "108");

  port.clear();
  FirstNetworkWalk::Run(window);
  for (const QString& box : Boxes()) ADD_FAILURE() << box.toStdString();
  ASSERT_EQ(Verdict(RunFolder() + QStringLiteral("ruxenta.err")), "0")
      << Text(RunFolder() + QStringLiteral("ruxenta.log")).toStdString();
  EXPECT_EQ(Verdict(RunFolder() + QStringLiteral("quav.err")), "0");

  // The net rain of each catchment, m3: 0.5 x the images' intensities (mm/h) x 5 min x 5 ha.
  const double stated[] = {0.5 * (12.0 + 30.0 + 6.0) / 12.0 * 50.0,
                           0.5 * 0.5 * (24.0 + 6.0 + 36.0 + 12.0 + 3.0) / 12.0 * 50.0};
  const auto rows = CatchmentRows(RunFolder() + QStringLiteral("Projet_Premier.bv"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][2], QStringLiteral("2.0"));
  EXPECT_EQ(rows[1][2], QStringLiteral("1.7"));
  const auto hydrographs = Hydrographs(RunFolder() + QStringLiteral("Projet_Premier.hys"));
  ASSERT_EQ(hydrographs.size(), 2u);
  double lost = 0.0;
  double bound = 0.0;
  for (std::size_t k = 0; k < 2; ++k) {
    const auto [volume, precision] = Volume(hydrographs[k], 300.0);
    EXPECT_NEAR(volume, stated[k], precision) << rows[k][0].toStdString();
    lost += stated[k] - volume;
    bound += precision;
  }
  // " erreur de continuite des volumes :  0.1234E+00 m3 soit    0.067 % de la pluie nette": the
  // water the hydrographs do not carry, within what the 3 decimals of their discharges hide.
  const QString continuity = RunoffContinuity();
  const QStringList words = continuity.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  ASSERT_GE(words.size(), 8) << continuity.toStdString();
  EXPECT_NEAR(words[6].toDouble(), lost, bound) << continuity.toStdString();
  window.Context().quitAsked = true;
}

}  // namespace
}  // namespace ombreval::mainwindow::fixture
