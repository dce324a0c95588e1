/*
 * Checks that TextFiles reads files in either encoding and with any line end, and that writers
 * produce Windows-1252 lines ending in CR LF. It also checks that only run-folder writes remove a
 * file whose name differs in case alone.
 */
#include "core/files/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ombreval::core {
namespace {

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

TEST(TextFiles, ReadersDecodeEitherEncodingAndEveryLineEnd) {
  QTemporaryDir tmp;
  struct Row {
    QByteArray bytes;
    QStringList lines;
  };
  // The second row is valid UTF-8, and the third is not, so it is decoded as Windows-1252; the
  // last row shows that an empty line in the middle is kept.
  const Row rows[] = {
      {"'Bassin'\r\n1 2\r\n", {"'Bassin'", "1 2"}},
      {"\xC3\xA9t\xC3\xA9\nhiver", {QStringLiteral("été"), "hiver"}},
      {"\xE9t\xE9\rhiver\n", {QStringLiteral("été"), "hiver"}},
      {"a\n\nb", {"a", "", "b"}},
  };
  for (const Row& r : rows) {
    QFile f(tmp.filePath("Courbe.crb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(r.bytes);
    f.close();
    TextLineReader reader;
    // The file is opened under an upper-case name and found through ResolveExistingPath.
    ASSERT_TRUE(reader.open(tmp.filePath("COURBE.CRB")));
    QStringList got;
    while (!reader.atEnd()) got << reader.readLine();
    EXPECT_EQ(got, r.lines);
  }
  TextLineReader reader;
  EXPECT_FALSE(reader.open(tmp.filePath("absent.crb")));
  // open clears its lines before reading, so a failed open leaves the reader at its end.
  EXPECT_TRUE(reader.atEnd());
}

TEST(TextFiles, WritersUseWindows1252AndCrLfAndOnlyRunFilesReplaceOtherCaseNames) {
  QTemporaryDir tmp;
  QFile old(tmp.filePath("X.NOD"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("ancien");
  old.close();
  // An engine file of a run folder: the engines would find either name.
  ASSERT_TRUE(WriteRunFile(tmp.filePath("x.nod"), {QStringLiteral("Paramètres"), QStringLiteral("∞")}));
  EXPECT_EQ(FileBytes(tmp.filePath("x.nod")), QByteArray("Param\xE8tres\r\n?\r\n"));
  EXPECT_FALSE(QFile::exists(tmp.filePath("X.NOD")));
  // AppendTextLines finds "x.nod" through RewritePath and adds one CR LF line.
  ASSERT_TRUE(AppendTextLines(tmp.filePath("X.nod"), {QStringLiteral("fin")}));
  EXPECT_EQ(FileBytes(tmp.filePath("x.nod")), QByteArray("Param\xE8tres\r\n?\r\nfin\r\n"));
  EXPECT_FALSE(WriteTextFile(tmp.filePath("absent/y.txt"), {QStringLiteral("a")}));
  // The failed write leaves no temporary file behind; only "x.nod" remains.
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"x.nod"});
  // A user's document is written under its name; the other one stays as it was.
  QFile twin(tmp.filePath("courbes.crb"));
  ASSERT_TRUE(twin.open(QIODevice::WriteOnly));
  twin.write("autres courbes");
  twin.close();
  // WriteTextFile creates "Courbes.crb" beside "courbes.crb" and leaves that file's bytes
  // untouched.
  ASSERT_TRUE(WriteTextFile(tmp.filePath("Courbes.crb"), {QStringLiteral("a")}));
  EXPECT_EQ(FileBytes(tmp.filePath("courbes.crb")), QByteArray("autres courbes"));
  EXPECT_EQ(FileBytes(tmp.filePath("Courbes.crb")), QByteArray("a\r\n"));
}

}  // namespace
}  // namespace ombreval::core
