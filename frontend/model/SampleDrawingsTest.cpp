// The sample scenarios of examples/ carry the drawing of their network: generating the model of
// each drawing's active scenario gives the sample's files byte for byte, in the front end's form
// (CR LF line ends, 812-byte element records).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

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

// Every entry of a folder, hidden ones included: its rights, owner and bytes.
std::map<QString, QByteArray> FolderState(const QString& folder) {
  std::map<QString, QByteArray> state;
  for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                           QDir::System | QDir::NoDotAndDotDot)) {
    struct stat status {};
    ::lstat(QFile::encodeName(entry.filePath()).constData(), &status);
    QFile file(entry.filePath());
    state[entry.fileName()] = QByteArray::number(status.st_mode) + ' ' +
                              QByteArray::number(status.st_uid) + ' ' +
                              (entry.isFile() && file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                                : QByteArray());
  }
  return state;
}

// The headless generation run by another user (`nobody`, the test being the administrator) in a
// run folder every user may write, with or without the sticky bit, where the administrator's run
// succeeded: refused before anything is written or removed, naming the run log, its owner, the
// user and the cause on the standard error stream; the folder as it was.
TEST(SampleDrawings, TheHeadlessGenerationOfAnotherUserLeavesARunFolderItMayNotChangeAsItWas) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the administrator can run a program as another user";
  const struct {
    const char* what;
    mode_t rights;
    const char* cause;
  } cases[] = {
      {"folder open to all", 0777, "fichier en lecture seule pour cet utilisateur (droits rw-r--r--)"},
      {"folder with the sticky bit", 01777,
       "le dossier de calcul (droits rwxrwxrwt, sticky bit) ne laisse remplacer ou retirer un "
       "fichier qu'à son propriétaire"},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
  // The program and the drawing where the other user reaches them.
  const QString program = dir.path() + QStringLiteral("/model_generate");
  ASSERT_TRUE(QFile::copy(QStringLiteral(MODEL_GENERATE_EXE), program));
  ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0755), 0);
  const QString drawing = dir.path() + QStringLiteral("/Tilleuls.mtf");
  ASSERT_TRUE(QFile::copy(kExamples + QStringLiteral("/montana-storm/Tilleuls.mtf"), drawing));
  ASSERT_EQ(::chmod(QFile::encodeName(drawing).constData(), 0644), 0);
  const mode_t umaskBefore = ::umask(022);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString run = dir.path() + QStringLiteral("/Decennale");
    ASSERT_TRUE(QDir(run).removeRecursively() || !QFileInfo::exists(run));
    QProcess administrator;
    administrator.start(program, {drawing, run});
    ASSERT_TRUE(administrator.waitForFinished());
    ASSERT_EQ(administrator.exitCode(), 0);
    // The results of the administrator's run.
    for (const char* name : {"Decennale_Tilleuls.hys", "Decennale_Tilleuls.bv", "Decennale_Tilleuls.sor",
                             "Decennale_Tilleuls.deb", "ruxenta.err", "quav.err", "quav.log"}) {
      QFile result(run + QLatin1Char('/') + QLatin1String(name));
      ASSERT_TRUE(result.open(QIODevice::WriteOnly));
      result.write(QByteArray(name) + "\r\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(run).constData(), c.rights), 0);
    const auto before = FolderState(run);

    QProcess other;
    other.start(QStringLiteral("/usr/bin/setpriv"),
                {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                 QStringLiteral("--clear-groups"), program, drawing, run});
    ASSERT_TRUE(other.waitForFinished());
    const QString said = QString::fromUtf8(other.readAllStandardError());
    EXPECT_EQ(other.exitCode(), 1) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Le fichier\n") + run +
                              QStringLiteral("/Decennale_Tilleuls.msg\n(propriétaire : root) ne peut "
                                             "être ni remplacé ni retiré par l'utilisateur nobody : ") +
                              QString::fromUtf8(c.cause) + QLatin1Char('.')))
        << said.toStdString();
    EXPECT_EQ(FolderState(run), before);
  }
  ::umask(umaskBefore);
}

}  // namespace
}  // namespace ombreval::model
