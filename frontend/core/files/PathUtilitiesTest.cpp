/*
 * Checks path splitting on text alone, then, inside a fresh temporary folder per test, the
 * case-insensitive lookups, rewriting, pattern matching, folder creation, line counting and
 * appending of PathUtilities.
 */
#include "core/files/PathUtilities.h"

#include "core/context/PendingError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace ombreval::core {
namespace {

void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // ASSERT_TRUE in a helper returns only from the helper; the calling test goes on.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray Read(const QString& path) {
  QFile f(path);
  // An unreadable or missing file reads as empty bytes.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

TEST(SplitPathName, SplitsAtEitherSeparatorAndTheFirstDot) {
  struct Row {
    QString path, folder, file, base, extension;
  };
  // Each row is traced through SplitPathName. In "C:\" the folder "C:/" is chopped to "C:" and the
  // file name is empty. In "  /racine  " the folder stays "/".
  const Row rows[] = {
      {"C:\\Data\\Res.old.txt", "C:/Data", "Res.old.txt", "Res", "old.txt"},
      {"/home/eau/Plan.mtf", "/home/eau", "Plan.mtf", "Plan", "mtf"},
      {"plan.old.mtf", "", "plan.old.mtf", "plan", "old.mtf"},
      {"C:\\", "C:", "", "", ""},
      {"C:\\ Data\\x", "C:/Data", "x", "x", ""},   // blanks after a separator are dropped
      {"  /racine  ", "/", "racine", "racine", ""},  // the root stays a folder
      {"dossier/Sous Dossier\\NOM", "dossier/Sous Dossier", "NOM", "NOM", ""},
  };
  for (const Row& r : rows) {
    const PathParts p = SplitPathName(r.path);
    EXPECT_EQ(p.folder, r.folder) << r.path.toStdString();
    EXPECT_EQ(p.fileName, r.file) << r.path.toStdString();
    EXPECT_EQ(p.baseName, r.base) << r.path.toStdString();
    EXPECT_EQ(p.extension, r.extension) << r.path.toStdString();
    EXPECT_EQ(GetDirPart(r.path), r.folder);
  }
  EXPECT_EQ(GetFileNamePart(QStringLiteral("C:\\Data\\Res.txt")), QStringLiteral("Res.txt"));
  EXPECT_EQ(GetFileNamePart(QStringLiteral("/a/b/")), QStringLiteral("b"));
  EXPECT_EQ(GetFileNamePart(QStringLiteral("C:\\")), QString());
}

class FilesOnDisk : public ::testing::Test {
 protected:
  // QTemporaryDir is removed with the fixture, so each test starts from an empty folder.
  QTemporaryDir tmp;
  QString at(const QString& name) const { return tmp.filePath(name); }
};

TEST_F(FilesOnDisk, ExistingFilesAreFoundWithoutRegardToCase) {
  ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("Run")));
  Write(at("Run/X.NOD"), "1");
  EXPECT_TRUE(FileExists(at("run/x.nod")));
  // The whole absolute path is rewritten with backslashes, so the lookup depends on
  // NormalizeSeparators.
  EXPECT_TRUE(FileExists(at("RUN\\X.nod").replace('/', '\\')));
  EXPECT_EQ(ResolveExistingPath(at("run/x.nod")), at("Run/X.NOD"));
  EXPECT_FALSE(FileExists(at("run")));  // a folder is not a file
  EXPECT_TRUE(FolderExists(at("RUN")));
  EXPECT_FALSE(FolderExists(at("run/x.nod")));
  EXPECT_FALSE(FileExists(at("run/*.nod")));  // wildcards never match an existing file
  EXPECT_FALSE(FileExists(QString()));
}

// A file found whatever the case of its name is written back under the name found; a name that
// matches no file, or a folder, is written as given.
TEST_F(FilesOnDisk, AFileFoundInAnyCaseIsRewrittenUnderItsOwnName) {
  ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("Tables")));
  // "carte.fld" is a folder, so "Carte.Fld" finds only that folder and is rewritten as given.
  ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("carte.fld")));
  Write(at("Tables/pipes.fld"), "1");
  const std::vector<std::pair<QString, QString>> rows{
      {at("Tables/pipes.Fld"), at("Tables/pipes.fld")},
      {at("tables/PIPES.FLD"), at("Tables/pipes.fld")},
      {at("Tables/pipes.fld"), at("Tables/pipes.fld")},
      {at("Tables/autre.Fld"), at("Tables/autre.Fld")},
      {at("Carte.Fld"), at("Carte.Fld")},
  };
  // The first two rows differ from the disk name in case only and are redirected; the fourth names
  // no file and stays as given.
  for (const auto& [given, written] : rows) EXPECT_EQ(RewritePath(given), written) << given.toStdString();
}

TEST_F(FilesOnDisk, BaseNameAndExtensionComeFromTheFileOnDisk) {
  Write(at("Plan.Old.MTF"), "");
  Write(at("zz.mtf"), "");
  // "Plan.Old.MTF" precedes "zz.mtf" in case-insensitive name order, and its base is cut at the
  // first dot.
  EXPECT_EQ(GetBaseName(at("*.mtf")), QStringLiteral("Plan"));  // first in name order
  EXPECT_EQ(GetExtension(at("plan.old.mtf")), QStringLiteral("Old.MTF"));
  EXPECT_EQ(GetExtension(at("absent.txt")), QString());  // whatever the name says
  EXPECT_EQ(GetBaseName(at("*.crb")), QString());
}

TEST_F(FilesOnDisk, MakeFolderCreatesOneLevelOnly) {
  EXPECT_TRUE(MakeFolder(at("Scn1")));
  EXPECT_TRUE(QDir(at("Scn1")).exists());
  EXPECT_FALSE(MakeFolder(at("scn1")));  // exists already, in another case
  EXPECT_FALSE(MakeFolder(at("a/b")));   // parent missing
  // The parent is given in another case and the path has a trailing backslash; both are accepted,
  // and the level is created inside "Scn1".
  EXPECT_TRUE(MakeFolder(at("SCN1/Sous\\")));
  EXPECT_TRUE(QDir(at("Scn1/Sous")).exists());
}

TEST_F(FilesOnDisk, LinesEndAtCrLfCrOrLf) {
  struct Row {
    QByteArray bytes;
    int lines;
  };
  // The rows trace SplitLines: a final CR LF adds no empty line, a lone CR ends a line, and
  // "\r\n\r\n" holds two empty lines.
  const Row rows[] = {{"", 0}, {"a", 1}, {"a\r\nb\r\n", 2}, {"a\nb\nc", 3}, {"a\rb", 2}, {"\r\n\r\n", 2}};
  for (const Row& r : rows) {
    Write(at("f.txt"), r.bytes);
    // The file is written as "f.txt" and counted as "F.TXT", so the read goes through the
    // case-insensitive lookup.
    EXPECT_EQ(CountFileLines(at("F.TXT")), r.lines) << r.bytes.toStdString();
  }
  EXPECT_THROW(CountFileLines(at("absent.txt")), OmbrevalError);
}

TEST_F(FilesOnDisk, AppendEndsEveryLineWithCrLfAndKeepsBytes) {
  // The source mixes an LF end, a CR LF end and a last line with none, plus bytes that are not
  // valid UTF-8, which must pass through unchanged.
  Write(at("src.txt"), "un\n\xE9t\xE9\r\nfin");
  AppendFileToFile(at("src.txt"), at("dst.txt"));  // target created
  EXPECT_EQ(Read(at("dst.txt")), QByteArray("un\r\n\xE9t\xE9\r\nfin\r\n"));
  // The second append, under an upper-case name, lands in "dst.txt" instead of creating another
  // file.
  AppendFileToFile(at("src.txt"), at("DST.TXT"));  // the existing target, in any case
  EXPECT_EQ(Read(at("dst.txt")), QByteArray("un\r\n\xE9t\xE9\r\nfin\r\nun\r\n\xE9t\xE9\r\nfin\r\n"));
  AppendFileToFile(at("absent.txt"), at("dst2.txt"));  // missing source: nothing
  EXPECT_FALSE(QFile::exists(at("dst2.txt")));
  // A missing target folder makes the open fail, which throws.
  EXPECT_THROW(AppendFileToFile(at("src.txt"), at("nofolder/dst.txt")), OmbrevalError);
}

}  // namespace
}  // namespace ombreval::core
