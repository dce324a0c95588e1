#include "platform/ini/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace ombreval::platform {
namespace {

namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("ombreval_ini_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  static void Write(const std::string& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  fs::path dir_;
};

// A settings file as the program ships it: Windows-1252, CR LF, a comment and odd spacing.
const std::string kSample =
    "; r\xE9glages\r\n"
    "[Param\xE8tres]\r\n"
    "R\xE9pertoire des symboles = C:\\Ombreval\\Symboles  \r\n"
    "Taille des symboles=120\r\n"
    "taille des symboles=999\r\n"
    "\r\n"
    "[Autres]\r\n"
    "CoBack Ecran=\r\n"
    "[PARAM\xC8TRES]\r\n"
    "Extra=1\r\n";

TEST_F(IniFileTest, KeysAndSectionsAreFoundWithoutCaseAndValuesTrimmed) {
  const IniFile ini = IniFile::FromBytes(kSample);
  EXPECT_EQ(ini.encoding(), TextEncoding::Windows1252);
  struct Row {
    std::string section, key;
    std::optional<std::string> value;
  };
  const Row rows[] = {
      {"Param\xC3\xA8tres", "R\xC3\xA9pertoire des symboles", "C:\\Ombreval\\Symboles"},
      {"PARAM\xC3\x88TRES", "TAILLE DES SYMBOLES", "120"},  // the first match wins
      {" autres ", "coback ecran", ""},
      {"Param\xC3\xA8tres", "Extra", "1"},                  // a later section of the same name
      {"Param\xC3\xA8tres", "Absent", std::nullopt},
      {"Absente", "Taille des symboles", std::nullopt},
      {"Param\xC3\xA8tres", "; r\xC3\xA9glages", std::nullopt},
  };
  for (const Row& r : rows) EXPECT_EQ(ini.value(r.section, r.key), r.value) << r.key;
}

TEST_F(IniFileTest, WritingAKeyKeepsEveryOtherLineByteForByte) {
  const std::string p = path("ombreval.ini");
  Write(p, kSample);
  ASSERT_TRUE(WriteProfileString(p, "param\xC3\xA8tres", "Taille des symboles", "150"));
  std::string expected = kSample;
  expected.replace(expected.find("Taille des symboles=120"), 23, "Taille des symboles=150");
  EXPECT_EQ(Read(p), expected);

  // A new key goes at the end of its (first) section, before the blank line.
  ASSERT_TRUE(WriteProfileString(p, "Param\xC3\xA8tres", "Epaisseur de trait", "50"));
  expected.insert(expected.find("\r\n\r\n[Autres]") + 2, "Epaisseur de trait=50\r\n");
  EXPECT_EQ(Read(p), expected);
  EXPECT_EQ(ReadProfileString(p, "PARAM\xC3\x88TRES", "epaisseur de trait"), "50");
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(IniFileTest, MissingFileAndSectionAreCreated) {
  const std::string p = path("nouveau.ini");
  ASSERT_TRUE(WriteProfileString(p, "Param\xC3\xA8tres", "Taille des symboles", " 120 "));
  // A new file is written in Windows-1252 with CR LF.
  EXPECT_EQ(Read(p), "[Param\xE8tres]\r\nTaille des symboles=120\r\n");
  ASSERT_TRUE(WriteProfileString(p, "Co Echelle", "Nombre de Co", "3"));
  EXPECT_EQ(Read(p), "[Param\xE8tres]\r\nTaille des symboles=120\r\n[Co Echelle]\r\nNombre de Co=3\r\n");
  EXPECT_EQ(ReadProfileString(p, "Param\xC3\xA8tres", "Taille des symboles"), "120");
  EXPECT_EQ(ReadProfileString(path("absent.ini"), "a", "b"), std::nullopt);
}

TEST_F(IniFileTest, Utf8FilesStayUtf8AndLineFeedFilesStayLineFeed) {
  const std::string p = path("utf8.ini");
  Write(p, "[Param\xC3\xA8tres]\nA=1");  // no line end on the last line
  ASSERT_TRUE(WriteProfileString(p, "Param\xC3\xA8tres", "R\xC3\xA9pertoire", "\xC3\xA9t\xC3\xA9"));
  EXPECT_EQ(Read(p), "[Param\xC3\xA8tres]\nA=1\nR\xC3\xA9pertoire=\xC3\xA9t\xC3\xA9\n");
  EXPECT_EQ(ReadProfileString(p, "PARAM\xC3\x88TRES", "r\xC3\xA9pertoire"), "\xC3\xA9t\xC3\xA9");
}

// An editor's UTF-8 byte order mark before the first section: the section is found, a new line
// takes the encoding of the text after the mark, and the mark is written back.
TEST_F(IniFileTest, AByteOrderMarkIsReadAsAbsentAndKept) {
  const std::string mark = "\xEF\xBB\xBF";
  const struct {
    const char* name;
    std::string section;
    std::string text;
    std::string added;  // "R\xC3\xA9pertoire=\xC3\xA9t\xC3\xA9" as the file writes it
  } rows[] = {
      {"Windows-1252 text", "Param\xC3\xA8tres", "[Param\xE8tres]\r\nA=1\r\n",
       "R\xE9pertoire=\xE9t\xE9\r\n"},
      {"UTF-8 text", "Param\xC3\xA8tres", "[Param\xC3\xA8tres]\r\nA=1\r\n",
       "R\xC3\xA9pertoire=\xC3\xA9t\xC3\xA9\r\n"},
      // The mark says UTF-8 where the text alone does not.
      {"ASCII text", "Autres", "[Autres]\r\nA=1\r\n", "R\xC3\xA9pertoire=\xC3\xA9t\xC3\xA9\r\n"},
  };
  for (const auto& r : rows) {
    IniFile ini = IniFile::FromBytes(mark + r.text);
    EXPECT_EQ(ini.value(r.section, "A"), "1") << r.name;
    EXPECT_TRUE(ini.holdsSection()) << r.name;
    ini.setValue(r.section, "R\xC3\xA9pertoire", "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(ini.toBytes(), mark + r.text + r.added) << r.name;
  }
  const IniFile alone = IniFile::FromBytes(mark + "\r\n");
  EXPECT_TRUE(alone.blank());
  EXPECT_FALSE(alone.holdsSection());
  const IniFile keys = IniFile::FromBytes("A=1\r\n");
  EXPECT_FALSE(keys.blank());
  EXPECT_FALSE(keys.holdsSection());
}

TEST_F(IniFileTest, AValueNeverAddsLines) {
  IniFile ini;
  ini.setValue("S", "K", "a\r\n[Autre]\nX=1");
  EXPECT_EQ(ini.toBytes(), "[S]\r\nK=a  [Autre] X=1\r\n");
  EXPECT_TRUE(ini.removeKey("s", "k"));
  EXPECT_EQ(ini.value("S", "K"), std::nullopt);
}

TEST_F(IniFileTest, AFileThatCannotBeWrittenIsLeftAsItWas) {
  const std::string p = path("ro") + "/x.ini";  // folder missing: nothing can be written
  EXPECT_FALSE(WriteProfileString(p, "S", "K", "V"));
  EXPECT_FALSE(fs::exists(p));
}

}  // namespace
}  // namespace ombreval::platform
