/*
 * Runs the settings and shared procedures against real temporary files and a scripted user
 * interface. It covers settings round trips and the file's exact bytes, and the dialogs' trimming
 * and titles. It also covers the list searches, the increasing check and the case-insensitive
 * replacement.
 */
#include "core/settings/GeneralProcedures.h"

#include "platform/ui/ScriptedUserInterface.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ombreval::core {
namespace {

using ui::MessageAnswer;
using ui::ScriptedUserInterface;

TEST(IniReadWrite, ValuesAreCutAtTheBufferAndRoundTripAccentsAndBlanks) {
  QTemporaryDir tmp;
  const QString ini = tmp.filePath("Ombreval.ini");
  // Uses the int, string and double overloads. The blanks around the folder path are there to show
  // that reading trims them.
  ASSERT_TRUE(IniWrite(QStringLiteral("Paramètres"), QStringLiteral("Taille des symboles"), 120, ini));
  ASSERT_TRUE(IniWrite(QStringLiteral("Paramètres"), QStringLiteral("Répertoire des symboles"),
                       QStringLiteral("  /opt/Ombreval/Symboles  "), ini));
  ASSERT_TRUE(IniWrite(QStringLiteral("Autres"), QStringLiteral("Long"), QStringLiteral("abcdefgh"), ini));
  ASSERT_TRUE(IniWrite(QStringLiteral("Autres"), QStringLiteral("Pas"), 0.5, ini));

  struct Row {
    QString section, key;
    std::int32_t buffer;
    QString value;
  };
  // Sections and keys match in any case. A buffer of 5 keeps 4 characters, and a buffer of 1 keeps
  // none.
  const Row rows[] = {
      {"PARAMÈTRES", "taille des symboles", 255, "120"},
      {"paramètres", "RÉPERTOIRE DES SYMBOLES", 255, "/opt/Ombreval/Symboles"},
      {"Autres", "Long", 5, "abcd"},
      {"Autres", "Long", 1, ""},
      {"Autres", "Pas", 10, "0.5"},
      {"Autres", "Absent", 255, ""},
      {"Absente", "Long", 255, ""},
  };
  for (const Row& r : rows) EXPECT_EQ(IniRead(r.section, r.key, r.buffer, ini), r.value) << r.key.toStdString();
  // A missing file reads as "", just like a missing key.
  EXPECT_EQ(IniRead("Autres", "Long", 255, tmp.filePath("absent.ini")), QString());
  // The settings file is found in any letter case.
  EXPECT_EQ(IniRead("Autres", "Long", 255, tmp.filePath("OMBREVAL.INI")), QStringLiteral("abcdefgh"));

  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The expected bytes show CRLF line ends and sections and keys in the order first written. They
  // also show the value stored without its blanks and accented letters taking one byte each rather
  // than UTF-8.
  EXPECT_EQ(f.readAll(), QByteArray("[Param\xE8tres]\r\nTaille des symboles=120\r\n"
                                    "R\xE9pertoire des symboles=/opt/Ombreval/Symboles\r\n"
                                    "[Autres]\r\nLong=abcdefgh\r\nPas=0.5\r\n"));
}

TEST(Questions, AnswersAreTrimmedAndConfirmationIsYesNo) {
  ScriptedUserInterface fake;
  ProgramContext ctx(fake);
  // The scripted interface hands out these answers in order; std::nullopt plays a cancelled box.
  fake.textAnswers = {QStringLiteral("  Scn-1 "), std::nullopt};
  EXPECT_EQ(AskInput(ctx, "Nom ?", "Scénario", "Scn"), QStringLiteral("Scn-1"));
  EXPECT_EQ(AskInput(ctx, "Nom ?", "Scénario"), QString());
  // recorded keeps each input box as it was asked, so the first call's default text and title can
  // be checked.
  EXPECT_EQ(fake.recorded[0].defaultText, QStringLiteral("Scn"));
  EXPECT_EQ(fake.recorded[0].title, QStringLiteral("Scénario"));
  fake.messageAnswers = {MessageAnswer::Yes, MessageAnswer::No};
  EXPECT_TRUE(AskConfirmation(ctx, "Supprimer ?"));
  EXPECT_FALSE(AskConfirmation(ctx, "Supprimer ?", "Suppression"));
  const auto boxes = fake.boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].title, QStringLiteral("Confirmation"));
  EXPECT_EQ(boxes[0].buttons, ui::MessageButtons::YesNo);
  EXPECT_EQ(boxes[0].icon, ui::MessageIcon::None);
  EXPECT_EQ(boxes[1].title, QStringLiteral("Suppression"));
}

TEST(ListSearches, FirstIndexDuplicatesAndMarks) {
  const QStringList list{"Nod_1", "bv_1", "Nod_3", "x", "BV_1"};
  EXPECT_EQ(IndexInStringArray(list, "BV_1"), 2);
  EXPECT_EQ(IndexInStringArray(list, "absent"), 0);
  EXPECT_EQ(IndexInLongArray({}, 5), 0);
  EXPECT_EQ(IndexInLongArray({4, 5, 5}, 5), 2);
  EXPECT_FALSE(HasDuplicateInArray("nod_3", list));
  EXPECT_TRUE(HasDuplicateInArray("Bv_1", list));

  // The existing "$" is skipped, so three of the five entries are marked.
  QStringList marks{"a", "$", "A", "b", "a"};
  int pumped = 0;
  EXPECT_EQ(CountAndMarkInArray(marks, "A", [&pumped] { ++pumped; }), 3);
  EXPECT_EQ(marks, (QStringList{"$", "$", "$", "b", "$"}));
  // The second call finds only marks, and "$" itself is never counted. pumped stays 1 because
  // these calls pass no callback.
  EXPECT_EQ(CountAndMarkInArray(marks, "a"), 0);
  EXPECT_EQ(CountAndMarkInArray(marks, "$"), 0);
  EXPECT_EQ(pumped, 1);
}

TEST(ListSearches, StrictlyIncreasingWithATolerance) {
  struct Row {
    QList<double> values;
    bool increasing;
    std::int32_t fault;
  };
  // fault starts at -1 so that the rows where it must stay unchanged, a rising list or fewer than
  // two values, can show it.
  const Row rows[] = {
      {{0, 5, 5}, false, 3},
      {{0, 5, 5.0000005}, false, 3},
      {{1, 2, 3}, true, -1},
      {{3, 2, 1}, false, 2},
      {{1}, false, -1},
      {{}, false, -1},
  };
  for (const Row& r : rows) {
    std::int32_t fault = -1;
    EXPECT_EQ(IsStrictlyIncreasing(r.values, fault), r.increasing);
    EXPECT_EQ(fault, r.fault);
  }
}

TEST(ReplaceNoCase, ReplacesFromTheStartAndAlwaysEnds) {
  struct Row {
    QString text, find, replacement, expected;
  };
  // "nod 1" upper-cases to "NOD 1", and "nod" upper-cased holds "NOD". So the single pass puts
  // "nod" back as given, and an empty find returns just the upper-cased text.
  const Row rows[] = {
      {"Bv a", " ", "_", "BV_A"},
      {"AABB", "AB", "", ""},
      {"abc", "x", "y", "ABC"},
      {"a-b-c", "-", "--", "A--B--C"},   // the replacement holds the text to find
      {"nod 1", "NOD", "nod", "nod 1"},  // the same text in another case
      {"abc", "", "z", "ABC"},
  };
  for (const Row& r : rows) EXPECT_EQ(ReplaceNoCase(r.text, r.find, r.replacement), r.expected);
}

}  // namespace
}  // namespace ombreval::core
