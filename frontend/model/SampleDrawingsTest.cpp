// The sample scenarios of examples/ carry the drawing of their network: generating the model of
// each drawing's active scenario gives the sample's files byte for byte, in the front end's form
// (CR LF line ends, 812-byte element records).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace ombreval::model {
namespace {

const QString kExamples = QStringLiteral(EXAMPLES_DIR);

struct Sample {
  const char* folder;
  const char* drawing;
  const char* model;
};

// The drawings are drawn through the element factory by make_sample_networks (frontend/mainwindow).
std::vector<Sample> Samples() {
  return {{"montana-storm", "Tilleuls.mtf", "Decennale_Tilleuls"},
          {"gauge-event", "Tilleuls.mtf", "Orage0607_Tilleuls"},
          {"caquot", "Tilleuls.mtf", "Caquot10_Tilleuls"},
          {"diversion-basin", "Prairie.mtf", "Projet_Prairie"}};
}

TEST(SampleDrawings, GiveTheSampleFilesByteForByte) {
  for (const Sample& s : Samples()) {
    SCOPED_TRACE(s.folder);
    const QString sample = kExamples + QLatin1Char('/') + QLatin1String(s.folder);
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral(MODEL_GENERATE_EXE), {sample + QLatin1Char('/') + QLatin1String(s.drawing), dir.path()});
    ASSERT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString model = QLatin1String(s.model);
    for (const QString& name : {QStringLiteral("scenario.nom"), model + ".NOD", model + ".GEN", model + ".LI1",
                                model + ".LI2", model + ".BRN", model + ".SEC", model + ".APP", model + ".PLU",
                                model + ".Scn"}) {
      QFile kept(sample + QLatin1Char('/') + name);
      QFile made(dir.path() + QLatin1Char('/') + name);
      ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << name.toStdString();
      ASSERT_TRUE(made.open(QIODevice::ReadOnly)) << name.toStdString();
      const QByteArray bytes = kept.readAll();
      EXPECT_EQ(made.readAll().toStdString(), bytes.toStdString()) << name.toStdString();
      if (name.endsWith(QStringLiteral(".LI2"))) {
        // One 812-byte record per element listed in ".LI1" after its heading line.
        QFile list(sample + QLatin1Char('/') + model + ".LI1");
        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        EXPECT_EQ(bytes.size(), 812 * (list.readAll().count('\n') - 1));
        continue;
      }
      for (qsizetype k = 0; k < bytes.size(); ++k) {
        if (bytes[k] == '\n') {
          ASSERT_TRUE(k > 0 && bytes[k - 1] == '\r') << name.toStdString();
        }
      }
    }
  }
}

}  // namespace
}  // namespace ombreval::model
