/*
 * Checks the loader against the cursor bundle named by OMBREVAL_CURSOR_BUNDLE. It covers every
 * tool cursor being present as SVG, misses giving empty results with a noted error, and a failed
 * load dropping the previous bundle. It also covers two loaders staying apart, the form of the
 * URL, and the three outcomes of SaveDllData.
 */
#include "core/resources/ResourceLibrary.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ombreval::resources {
namespace {

const QString kBundle = QStringLiteral(OMBREVAL_CURSOR_BUNDLE);

TEST(ResourceLibrary, TheBundleHoldsEveryCursorTheToolsAskFor) {
  CResDll dll;
  dll.SetDllName(kBundle);
  // Streaming the last error's text makes a failed load explain itself in the test output.
  ASSERT_EQ(dll.DllName(), kBundle) << dll.LastError().description.toStdString();
  const int tools[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 100, 110, 111,
                       200, 201, 202, 203, 204};
  for (int id : tools) {
    SCOPED_TRACE(id);
    const canvas::PicturePtr cursor = dll.LoadDllCursor(id);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->format, "svg");
    const std::string text(cursor->bytes.begin(), cursor->bytes.end());
    EXPECT_NE(text.find("<svg"), std::string::npos);
  }
  // A fresh loader starts at error 0 and successes never change it, so 0 here means no load in the
  // loop failed.
  EXPECT_EQ(dll.LastError().number, 0);
}

TEST(ResourceLibrary, MissingResourcesGiveEmptyResultsAndANotedError) {
  CResDll dll;
  dll.SetDllName(kBundle);
  EXPECT_FALSE(dll.LoadDllCursor(15));  // not asked for by any tool
  EXPECT_EQ(dll.LastError().number, 326);
  EXPECT_EQ(dll.LastError().description,
            QStringLiteral("Picture resource with identifier 15 not found."));
  EXPECT_FALSE(dll.LoadDllPicture(1, 3));  // no such picture kind
  EXPECT_TRUE(dll.LoadDllData(1, QStringLiteral("WAVE")).empty());
  EXPECT_TRUE(dll.LoadDllString(7, 100).isEmpty());
  EXPECT_FALSE(dll.PlayWave(1));
  // The cursor type is reached by its number too.
  EXPECT_FALSE(dll.LoadDllData(5, QStringLiteral(" #1 ")).empty());
}

TEST(ResourceLibrary, NamingAMissingBundleUnloadsThePreviousOne) {
  CResDll dll;
  dll.SetDllName(kBundle);
  ASSERT_TRUE(dll.LoadDllCursor(1));
  dll.SetDllName(QStringLiteral("/absent/Curseurs.rcc"));
  EXPECT_TRUE(dll.DllName().isEmpty());
  EXPECT_EQ(dll.LastError().number, 48);
  EXPECT_EQ(dll.LastError().description,
            QStringLiteral("Error in loading DLL: /absent/Curseurs.rcc"));
  // The cursor that loaded before is gone, because SetDllName unloaded first.
  EXPECT_FALSE(dll.LoadDllCursor(1));
  // A failed load leaves DllName empty, so no URL is built.
  EXPECT_TRUE(dll.GetDllURL(7, QStringLiteral("CUR")).isEmpty());
}

// Each loader registers under a root made from its own address, so the second one, never loaded,
// finds nothing.
TEST(ResourceLibrary, TwoLoadersDoNotShareTheirBundles) {
  CResDll first;
  CResDll second;
  first.SetDllName(kBundle);
  EXPECT_TRUE(first.LoadDllCursor(111));
  EXPECT_FALSE(second.LoadDllCursor(111));
}

TEST(ResourceLibrary, UrlNamesTheBundleTheTypeTrimmedAndTheIdentifier) {
  CResDll dll;
  dll.SetDllName(kBundle);
  EXPECT_EQ(dll.GetDllURL(7, QStringLiteral(" CUR ")), QStringLiteral("RES://") + kBundle +
                                                           QStringLiteral("/CUR/7"));
}

TEST(ResourceLibrary, SaveDataWritesTheBytesOrSaysWhyNot) {
  CResDll dll;
  dll.SetDllName(kBundle);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("curseur.svg"));
  EXPECT_EQ(dll.SaveDllData(111, path, QStringLiteral("CURSOR"), false), 0);
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  written.close();
  // The written file is compared with a direct load of the same resource.
  const std::vector<std::uint8_t> expected = dll.LoadDllData(111, QStringLiteral("CURSOR"));
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), expected);
  // An existing file without overwrite: 58, untouched.
  EXPECT_EQ(dll.SaveDllData(1, path, QStringLiteral("CURSOR"), false), 58);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), bytes);
  written.close();
  // Overwrite with a missing resource: the file is deleted and 326 returned.
  EXPECT_EQ(dll.SaveDllData(15, path, QStringLiteral("CURSOR"), true), 326);
  EXPECT_FALSE(QFile::exists(path));
  // The cursor's text reads back as text.
  EXPECT_TRUE(dll.LoadDllText(111, QStringLiteral("CURSOR")).startsWith(QStringLiteral("<svg")));
}

}  // namespace
}  // namespace ombreval::resources
