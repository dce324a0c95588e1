// Element data lookups: the text file FDAT by kind sections, the element
// index ".li1" and the records of ".li2" and of the restart file.

#include "element_data.h"
#include "test_folder.h"
#include "routing_test_run.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace ombreval::routing {
namespace {

using engines::testing_support::crlf;
using engines::BinaryRecord;
using engines::DirectFile;
using engines::FatalStop;
using engines::TextReader;
using engines::testing_support::TestFolder;
using testing_support::TestRun;

// Sections of two kinds, a second CAC section, a header with a comment after
// the keyword, data records that look like identifiers, an identifier of two
// sections.
const std::string element_dat = crlf({
    "*CAC",
    "C1",
    "   1.0   2.0  C1 DATA",
    "*RS",
    "BASSIN",
    "  500.0",
    "*CAC       comment",
    "C9",
    "*CAC",
    "c2              trailing",
    "   3.0   4.0",
    "*CAF",
    "F1",
    "   5.0",
    "*CAC",
    "F1",
    "   6.0",
});

std::string next_line(RoutingRun& run) {
  std::string line;
  run.on<TextReader>(run.dat_unit).next_line(line);
  return line;
}

TEST(ElementData, TextLookupFindsTheElementInASectionOfItsKind) {
  TestFolder dir;
  dir.write("net.dat", element_dat);
  TestRun t(dir);
  RoutingRun& run = t.run;
  run.dat_unit = run.open_text_read("net.dat");
  struct Case {
    const char* keyword;
    const char* identifier;
    const char* upper;
    const char* data;  // the record after the identifier
  };
  // Both sides in upper case; a second section of the same kind is searched
  // too; any order, any number of times.
  for (const Case& c : {Case{"CAC", "c2", "C2", "   3.0   4.0"},
                        Case{"CAC", "C1", "C1", "   1.0   2.0  C1 DATA"},
                        Case{"RS", "bassin", "BASSIN", "  500.0"},
                        Case{"CAF", "F1", "F1", "   5.0"}}) {
    std::string id = c.identifier;
    dat_lookup(run, c.keyword, id);
    EXPECT_EQ(id, engines::pad_record(c.upper, 16));
    EXPECT_EQ(next_line(run), c.data) << c.identifier;
  }
  // Under its own kind only: F1 of the CAC section, not the CAF one.
  std::string id = "F1";
  dat_lookup(run, "CAC", id);
  EXPECT_EQ(next_line(run), "   6.0");
}

TEST(ElementData, TextLookupFailureNamesTheElementAndItsKinds) {
  struct Case {
    const char* keyword;
    const char* identifier;
  };
  // C9 stands under a header with a comment, BASSIN only under RS.
  for (const Case& c : {Case{"CAC", "C9"}, Case{"CAC", "bassin"}, Case{"CAO", "C1"}}) {
    TestFolder dir;
    dir.write("net.dat", element_dat);
    {
      TestRun t(dir);
      t.run.dat_unit = t.run.open_text_read("net.dat");
      std::string id = c.identifier;
      EXPECT_THROW(dat_lookup(t.run, c.keyword, id), FatalStop);
    }
    std::string upper = engines::pad_record(c.identifier, 16);
    engines::upcase(upper, 16);
    EXPECT_EQ(dir.read("quav.log"), " identificateur  " + upper + " correspondant au module " +
                                        c.keyword + " ou " + c.keyword +
                                        "  non trouve dans fichier .dat\r\n\r\n");
  }
}

TEST(ElementData, IndexIsStoredByTheIndexOfEachEntry) {
  TestFolder dir;
  // Entries in any order; free format with commas and quoted identifiers.
  dir.write("net.li1", crlf({"3", "3 'Bassin 1' 2 10 4 5 0 0 0 0", "1,'C1',1,5,1,2,3,0,0,0",
                             "2 'c1' 1 10 2 3 1 0 0 0"}));
  TestRun t(dir);
  RoutingRun& run = t.run;
  run.li1_unit = run.open_text_read("net.li1");
  li1_index_load(run);
  ASSERT_EQ(run.element_index.size(), 3u);
  // The same identifier under two kinds: the entry of the asked kind.
  EXPECT_EQ(li1_lookup(run, ModuleType::cac, "C1"), 1);
  EXPECT_EQ(li1_lookup(run, ModuleType::rs, "C1              "), 2);
  EXPECT_EQ(li1_lookup(run, ModuleType::rs, "BASSIN 1"), 3);
  const ElementEntry& e = run.element_index.entry(1);
  EXPECT_EQ(e.upstream, 1);
  EXPECT_EQ(e.downstream, 2);
  EXPECT_EQ(e.references[0], 3);
}

struct IndexFailure {
  const char* name;
  std::string li1;
  std::string log;
};

void PrintTo(const IndexFailure& c, std::ostream* os) { *os << c.name; }

class ElementIndexFailure : public testing::TestWithParam<IndexFailure> {};

TEST_P(ElementIndexFailure, StopsWithItsMessage) {
  const auto& c = GetParam();
  TestFolder dir;
  dir.write("net.li1", c.li1);
  {
    TestRun t(dir);
    t.run.li1_unit = t.run.open_text_read("net.li1");
    EXPECT_THROW(li1_index_load(t.run), FatalStop);
  }
  EXPECT_EQ(dir.read("quav.log"), c.log);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ElementIndexFailure,
    testing::Values(
        IndexFailure{"IndexAbove2000", crlf({"1", "2001 'A' 1 5 1 2 0 0 0 0"}),
                     " ** erreur: indice d element hors limites (1 a 2000) dans fichier LI1 :"
                     "  2001\r\n    fichier net.li1, ligne 2 : '2001 'A' 1 5 1 2 0 0 0 0'\r\n"},
        IndexFailure{"IndexZero", crlf({"1", "0 'A' 1 5 1 2 0 0 0 0"}),
                     " ** erreur: indice d element hors limites (1 a 2000) dans fichier LI1 :"
                     "     0\r\n    fichier net.li1, ligne 2 : '0 'A' 1 5 1 2 0 0 0 0'\r\n"},
        IndexFailure{"IndexBeyondTheCount", crlf({"2", "1 'A' 1 5 1 2 0 0 0 0", "3 'B' 1 5 1 2 0 0 0 0"}),
                     " ** erreur: les indices du fichier LI1 doivent aller de 1 a    2"
                     " sans repetition, indice :    3\r\n"
                     "    fichier net.li1, ligne 3 : '3 'B' 1 5 1 2 0 0 0 0'\r\n"},
        IndexFailure{"IndexTwice", crlf({"2", "1 'A' 1 5 1 2 0 0 0 0", "1 'B' 1 5 1 2 0 0 0 0"}),
                     " ** erreur: les indices du fichier LI1 doivent aller de 1 a    2"
                     " sans repetition, indice :    1\r\n"
                     "    fichier net.li1, ligne 3 : '1 'B' 1 5 1 2 0 0 0 0'\r\n"},
        IndexFailure{"TooManyElements", crlf({"2001"}),
                     " ** erreur: nombre d elements hors limites dans fichier LI1 :  2001\r\n"
                     "    fichier net.li1, ligne 1 : '2001'\r\n"},
        IndexFailure{"MissingEntry", crlf({"2", "1 'A' 1 5 1 2 0 0 0 0"}),
                     " ** erreur de lecture dans fichier LI1, element no    2\r\n"
                     "    fichier net.li1 : fin du fichier apres la ligne 2, 2 elements annonces\r\n"},
        IndexFailure{"EmptyFile", "",
                     " ** erreur de lecture dans fichier LI1, element no    0\r\n"
                     "    fichier net.li1 : fichier vide, nombre d'elements absent\r\n"}),
    [](const testing::TestParamInfo<IndexFailure>& p) { return std::string(p.param.name); });

TEST(ElementIndexFailure, LookupOfAMissingElement) {
  TestFolder dir;
  dir.write("net.li1", crlf({"1", "1 'C1' 1 5 1 2 0 0 0 0"}));
  {
    TestRun t(dir);
    t.run.li1_unit = t.run.open_text_read("net.li1");
    li1_index_load(t.run);
    // Present under another kind only.
    EXPECT_THROW(li1_lookup(t.run, ModuleType::caf, "C1"), FatalStop);
  }
  EXPECT_EQ(dir.read("quav.log"), " identificateur  C1               non trouve dans fichier LI1\r\n");
}

// Element records: a record the file holds is read whole; one beyond its end
// stops the run instead of reading what is not there.
TEST(ElementRecords, MissingRecordsOfTheDataAndRestartFilesStopTheRun) {
  TestFolder dir;
  std::string li2(2 * 812, '\0');
  li2[812] = 7;  // record 2, first byte
  dir.write("net.li2", li2);
  dir.write("old.ini", std::string(812, '\0'));
  {
    TestRun t(dir);
    RoutingRun& run = t.run;
    run.li2_unit = run.open_direct("net.li2", 812, DirectFile::Mode::read);
    run.rst_unit = run.open_direct("old.ini", 812, DirectFile::Mode::read);
    BinaryRecord rec(element_record_size);
    li2_read(run, 2, rec);
    EXPECT_EQ(rec.get_i32(0), 7);
    restart_read(run, 1, rec);
    EXPECT_THROW(li2_read(run, 3, rec), FatalStop);
  }
  EXPECT_EQ(dir.read("quav.log"), " ** erreur: enregistrement     3 absent du fichier LI2\r\n");
  {
    TestRun t(dir);
    t.run.rst_unit = t.run.open_direct("old.ini", 812, DirectFile::Mode::read);
    t.run.rst_name = "old.ini";
    BinaryRecord rec(element_record_size);
    EXPECT_THROW(restart_read(t.run, 2, rec), FatalStop);
  }
  EXPECT_EQ(dir.read("quav.log"),
            " ** erreur: enregistrement     2 absent du fichier de reprise old.ini\r\n");
}

TEST(ElementRecords, SavedStateIsWrittenAtTheElementsRecord) {
  TestFolder dir;
  {
    TestRun t(dir);
    t.run.ini_unit = t.run.open_direct("IDT.ini", 812, DirectFile::Mode::update);
    BinaryRecord rec(element_record_size);
    rec.put_f32(0, 1.5f);
    state_write(t.run, 2, rec);
  }
  const std::string ini = dir.read("IDT.ini");
  ASSERT_EQ(ini.size(), 2 * 812u);
  EXPECT_EQ(ini.substr(0, 812), std::string(812, '\0'));
}

} // namespace
} // namespace ombreval::routing
