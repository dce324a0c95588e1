// The operations readers: the fields of text operations (prefixes,
// references to the previous operation, texts between apostrophes,
// continuation lines, the 78-column limit), the defaults of the dispatch and
// the syntax errors.

#include "operations.h"
#include "test_folder.h"
#include "routing_test_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ombreval::routing {
namespace {

using engines::testing_support::crlf;
using engines::FatalStop;
using engines::testing_support::TestFolder;
using testing_support::TestRun;

// An operation line: keyword in columns 1 to 8, identifier in 9 to 24, fields
// from column 25.
std::string op(const std::string& keyword, const std::string& id, const std::string& fields) {
  // Padding the keyword to 8 and the identifier to 16 puts the first field character at column 25.
  // For example, 52 blanks then 123 put 1 at column 77, 2 at 78 and 3 at 79; column 79 is dropped,
  // so field 1 reads 12.
  return engines::pad_record(keyword, 8) + engines::pad_record(id, 16) + fields;
}

// The value a text field holds once read: the text padded to 40 columns, as text(11) and text(12)
// are compared below.
std::string text40(const std::string& s) { return engines::pad_record(s, 40); }

// One row of the suite: the operation lines, and a check run on the operation the reader leaves in
// run.operation once END is reached.
struct FieldCase {
  const char* name;
  std::vector<std::string> lines;  // before END
  std::function<void(const Operation&)> check;  // the last operation run
};

// Lets the test output name a failing case by its name instead of its contents.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class TextOperations : public testing::TestWithParam<FieldCase> {};

// Each case writes its lines and END as a file with CRLF line ends, reads it in a data check and
// expects no error before checking the last operation.
TEST_P(TextOperations, FieldsAreReadAsWritten) {
  const auto& c = GetParam();
  TestFolder dir;
  auto lines = c.lines;
  lines.push_back("END");
  dir.write("net.ops", crlf(lines));
  TestRun t(dir);
  t.run.mode = 0;  // the routines list their titles and compute nothing
  // The inputs (AP, whose registers may both be left to the default) find
  // their hydrographs; a register an operation reads is written before it,
  // as a data check asks.
  for (const char* name : {"T", "U", "BV1"}) t.run.library.add(name, std::vector<float>(13, 0.0f));
  t.run.ops_unit = t.run.open_text_read("net.ops");
  // ops_read reads every operation up to END, but the check sees only the last one, so the earlier
  // lines only give it values to refer back to.
  ops_read(t.run);
  EXPECT_EQ(t.run.error_count, 0);
  c.check(t.run.operation);
}

// Forty-one characters: an apostrophe, 39 X and an apostrophe, one more than a text field may
// hold; TextFillingItsFortyColumns uses 38 X, which with its two apostrophes makes exactly 40.
const std::string long_text = "'" + std::string(39, 'X') + "'";

INSTANTIATE_TEST_SUITE_P(
    Table, TextOperations,
    testing::Values(
        FieldCase{"PrefixThenNext", {op("AP", "T", "6:2.5 3.0")},
                  [](const Operation& o) {
                    // Field 6 is named by its prefix; the value after it, with no prefix, goes to
                    // the next field, 7, and field 8 stays empty.
                    EXPECT_EQ(o.real(6), 2.5f);
                    EXPECT_EQ(o.real(7), 3.0f);
                    EXPECT_TRUE(o.real_empty(8));
                  }},
        FieldCase{"DefaultsOfTheKindInEmptyFields", {op("AP", "T", "4:9")},
                  [](const Operation& o) {
                    // Only field 4 is written, yet fields 1 and 2 read 1, field 3 stays empty and
                    // text field 11 is 40 dots: the defaults of AP.
                    EXPECT_EQ(o.integer(1), 1);
                    EXPECT_EQ(o.integer(2), 1);
                    EXPECT_TRUE(o.integer_empty(3));
                    EXPECT_EQ(o.integer(4), 9);
                    EXPECT_EQ(o.text(11), std::string(40, '.'));
                  }},
        FieldCase{"ReferencesToThePreviousOperationAfterItsDefaults",
                  {op("AP", "BV1", "0 5"), op("AP", "T", "5 6:1.5 11:'NAME'"), op("AP", "U", "I2 I1 7:R1 12:C1")},
                  [](const Operation& o) {
                    // I2 copies field 2 of the previous operation, which that line left empty, so
                    // it holds AP's default 1. I1 copies its 5, R1 its first real field (6), 1.5,
                    // and C1 its first text field (11).
                    EXPECT_EQ(o.integer(1), 1);
                    EXPECT_EQ(o.integer(2), 5);
                    EXPECT_EQ(o.real(7), 1.5f);
                    EXPECT_EQ(o.text(12), text40("NAME"));
                  }},
        FieldCase{"QuotedTextKeepsItsBlanks", {op("AP", "T", "11:'A B'  12:'C'")},
                  [](const Operation& o) {
                    // The apostrophes keep the blank inside 'A B' within one field; the two blanks
                    // before 12: only separate the fields.
                    EXPECT_EQ(o.text(11), text40("A B"));
                    EXPECT_EQ(o.text(12), text40("C"));
                  }},
        FieldCase{"TextFillingItsFortyColumns",
                  {op("AP", "T", "11:'" + std::string(38, 'X') + "'")},
                  [](const Operation& o) { EXPECT_EQ(o.text(11), text40(std::string(38, 'X'))); }},
        FieldCase{"BeyondColumn78IsLost", {op("AP", "BV1", "0 12"), op("AP", "T", std::string(52, ' ') + "123")},
                  [](const Operation& o) { EXPECT_EQ(o.integer(1), 12); }},
        FieldCase{"ContinuationAtColumn70",
                  {op("AP", "BV1", "0 3"), op("AP", "T", "3" + std::string(44, ' ') + "&  ignored"), "  4 5"},
                  [](const Operation& o) {
                    // The & sits at column 70 (the digit at 25, then 44 blanks); the rest of that
                    // line is dropped, and the next line, '  4 5', carries on with fields 2 and 3.
                    EXPECT_EQ(o.integer(1), 3);
                    EXPECT_EQ(o.integer(2), 4);
                    EXPECT_EQ(o.integer(3), 5);
                  }},
        FieldCase{"ContinuationGluesTheFieldBeforeIt", {op("AP", "BV1", "0 1"), op("AP", "T", "1 2&"), "3 4"},
                  [](const Operation& o) {
                    // The continuation joins the two lines with no blank between them, so the '2'
                    // ending one line and the '3' starting the next make 23.
                    EXPECT_EQ(o.integer(2), 23);
                    EXPECT_EQ(o.integer(3), 4);
                  }},
        FieldCase{"ElevenDigitsReadAsTen", {op("AP", "BV1", "0 1234567890"), op("AP", "T", "12345678901")},
                  [](const Operation& o) { EXPECT_EQ(o.integer(1), 1234567890); }},
        FieldCase{"KeywordAndIdentifierLoseTheirBlanks", {op("a p", "B V 1", "")},
                  [](const Operation& o) {
                    // Blanks inside the keyword and the identifier are removed and the keyword is
                    // upper-cased: 'a p' becomes AP padded to 8, 'B V 1' becomes BV1 padded to 16.
                    EXPECT_EQ(o.keyword, "AP      ");
                    EXPECT_EQ(o.identifier, engines::pad_record("BV1", 16));
                  }},
        FieldCase{"InputCoefficientDefault", {op("AP", "BV1", "0 3"), op("AP", "T", "3")},
                  [](const Operation& o) {
                    // For AP, an empty field 2 reads as 1 and an empty real field 6 as 1.0.
                    EXPECT_EQ(o.integer(1), 3);
                    EXPECT_EQ(o.integer(2), 1);
                    EXPECT_EQ(o.real(6), 1.0f);
                  }},
        FieldCase{"CommentsAreSkipped", {op("AP", "BV1", "0 7"), "$ SOM  9 9 9", op("TRNS", "T", "+7 8 -9")},
                  [](const Operation& o) {
                    // The $ line is skipped whole, so SOM's 9s never reach the TRNS after it; a
                    // leading + or - is read as the sign.
                    EXPECT_EQ(o.integer(1), 7);
                    EXPECT_EQ(o.integer(2), 8);
                    EXPECT_EQ(o.integer(3), -9);
                  }}),
    [](const testing::TestParamInfo<FieldCase>& p) { return std::string(p.param.name); });

// The fields of a TRNS operation that cannot be read, and why: the message
// names the file, the line, the operation, the cause and the line read.
struct SyntaxCase {
  // The cause as the log writes it, on its own line after four blanks.
  std::string fields;
  std::string why;
};

void PrintTo(const SyntaxCase& c, std::ostream* os) { *os << c.fields; }

class TextOperationSyntax : public testing::TestWithParam<SyntaxCase> {};

TEST_P(TextOperationSyntax, IsAFatalErrorNamingItsPlaceAndCause) {
  const SyntaxCase& c = GetParam();
  TestFolder dir;
  dir.write("net.ops", crlf({"$ an operation below", op("TRNS", "T", c.fields), "END"}));
  {
    // The run lives only in this block; the log is read after the block ends.
    TestRun t(dir);
    t.run.mode = 0;
    t.run.ops_unit = t.run.open_text_read("net.ops");
    t.run.ops_name = "net.ops";
    EXPECT_THROW(ops_read(t.run), FatalStop);
  }
  // Four log lines: the heading, the place (file, line, keyword and identifier), the cause and the
  // line exactly as read.
  EXPECT_EQ(dir.read("quav.log"), crlf({" ***ERREUR DE SYNTAXE",
                                         "    fichier net.ops, ligne     2, operation TRNS T",
                                         "    " + c.why,
                                         "    ligne lue : '" + op("TRNS", "T", c.fields) + "'"}));
}

// Shared endings of the messages for a field whose text fits none of the forms of its kind.
const std::string not_an_integer = " n est ni un entier ni une reference I1 a I5";
const std::string not_a_real = " n est ni un reel ni une reference R1 a R5";
const std::string not_a_text = " n est ni un texte entre apostrophes ni une reference C1 a C5";

INSTANTIATE_TEST_SUITE_P(
    Table, TextOperationSyntax,
    testing::Values(SyntaxCase{"0:1", "numero de champ incorrect : '0:' (1 a 15)"},
                    SyntaxCase{"16:1", "numero de champ incorrect : '16:' (1 a 15)"},
                    SyntaxCase{"x:1", "numero de champ incorrect : 'x:' (1 a 15)"},
                    SyntaxCase{"15:'A' 1", "plus de 15 champs dans l operation"},
                    SyntaxCase{"1.5", "champ 1 : '1.5' n est pas un entier lisible (registre ou code)"},
                    SyntaxCase{"3:'A B'", "champ 3 : ''A'" + not_an_integer},
                    SyntaxCase{"IS1", "champ 1 : 'IS1'" + not_an_integer},
                    SyntaxCase{"6:RS1", "champ 6 : 'RS1'" + not_a_real},
                    SyntaxCase{"11:CS1", "champ 11 : 'CS1'" + not_a_text},
                    SyntaxCase{"11:NAME", "champ 11 : 'NAME'" + not_a_text},
                    SyntaxCase{"6:abc", "champ 6 : 'abc'" + not_a_real},
                    SyntaxCase{"11:" + long_text + "Y",
                               "champ 11 de plus de 40 caracteres : '" + long_text.substr(0, 40) + "'...'"},
                    SyntaxCase{"99999999999",
                               "champ 1 : '99999999999' depasse les entiers (registre ou code de "
                               "-2147483648 a 2147483647)"}));

// A data check (MODE 0) refuses an operation that leaves to its kind's
// default a register or flag its routine cannot do without, as the
// computation does: the kind's default would route the water elsewhere than
// written (a save's outlet mark taken from its register, a confluence adding
// registers 1 and 2).
TEST(TextOperationFields, ADataCheckRefusesAFieldTheComputationNeeds) {
  // Each row pairs an operation that leaves a needed field empty with the log line the check
  // writes for it.
  const struct {
    std::string line;
    std::string message;
  } rows[] = {
      {op("SAVE", "", "4"),
       " ** erreur: champ 2 vide dans l operation SAVE (0 exutoire ou registre conserve)"},
      {op("SOM", "", "3"), " ** erreur: champ 2 vide dans l operation SOM (registre amont 1)"},
      {op("TRNS", "T", "4:9"), " ** erreur: champ 1 vide dans l operation TRNS T (registre amont)"},
  };
  // Each row gets its own folder and run, so one row's log never reaches the next.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    TestFolder dir;
    dir.write("net.ops", crlf({row.line, "END"}));
    {
      TestRun t(dir);
      t.run.mode = 0;
      t.run.ops_unit = t.run.open_text_read("net.ops");
      t.run.ops_name = "net.ops";
      EXPECT_THROW(ops_read(t.run), FatalStop);
    }
    EXPECT_EQ(dir.read("quav.log"),
              crlf({row.message, "    fichier net.ops, ligne 1 : '" + row.line + "'", ""}));
  }
}

} // namespace
} // namespace ombreval::routing
