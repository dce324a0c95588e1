#pragma once
// The element list ".li1" as both engines read it: the number of elements
// alone on the first line that is not blank, then one entry per line, each
// the index, the name and eight integers (class, kind, upstream and
// downstream nodes, four references), in free format. Blank lines between
// them are passed over, as a free-format read passes over blank records.
//
// An entry is one line, as the front end writes it: an entry cut short would
// otherwise take its last values from the next entry's line, and the count
// line left blank would take its count from the first entry; the refusal
// would then name another element than the one at fault.

#include "engine_files.h"
#include "fixed_field.h"
#include "list_reader.h"
#include "shared_messages.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace ombreval::engines {

struct ElementListEntry {
  int index = 0;
  std::string name;
  int element_class = 0;
  int kind = 0;
  int upstream = 0;
  int downstream = 0;
  std::array<int, 4> references{};
};

// A mark of an element list (text_mark) for the states saved by its numbers:
// the kind and the name of each element, in the order of their indices.
template <class Entries>
std::uint16_t element_list_mark(const Entries& entries) {
  std::string key;
  for (const ElementListEntry& e : entries) {
    key += std::to_string(e.kind);
    key += ' ';
    key += trim_right(e.name);
    key += '\n';
  }
  return text_mark(key);
}

// decimal_comma: a column written "3*2,5", which would read as 2, 2, 2 and 5
// and shift every column after it.
enum class ElementListRead { ok, end_of_file, unreadable, no_digit, decimal_comma };

// The next line that is not blank; false at the end of the file.
inline bool next_filled_line(TextReader& in, std::string& line) {
  do {
    if (!in.next_line(line)) return false;
  } while (trim(line).empty());
  return true;
}

// The number of elements, alone on its line; `line` receives the line read.
inline ElementListRead read_element_count(TextReader& in, std::string& line, int& count) {
  if (!next_filled_line(in, line)) return ElementListRead::end_of_file;
  ListReader r(line);
  std::string more;
  const ListReader::Status status = r.integer_alone(count);
  if (status == ListReader::Status::decimal_comma) return ElementListRead::decimal_comma;
  const bool alone = status == ListReader::Status::ok && r.text(more) == ListReader::Status::end_of_file;
  return alone ? ElementListRead::ok : ElementListRead::unreadable;
}

// The next entry, from its line alone; `line` receives the line read.
inline ElementListRead read_element_entry(TextReader& in, std::string& line, ElementListEntry& e) {
  if (!next_filled_line(in, line)) return ElementListRead::end_of_file;
  ListReader r(line);
  ListReader::Status status = r.integer(e.index);
  if (status == ListReader::Status::ok) status = r.text(e.name);
  for (int* v : {&e.element_class, &e.kind, &e.upstream, &e.downstream, &e.references[0],
                 &e.references[1], &e.references[2], &e.references[3]})
    if (status == ListReader::Status::ok) status = r.integer(*v);
  switch (status) {
    case ListReader::Status::ok: return ElementListRead::ok;
    case ListReader::Status::no_digit: return ElementListRead::no_digit;
    case ListReader::Status::decimal_comma: return ElementListRead::decimal_comma;
    default: return ElementListRead::unreadable;
  }
}

// Why the count or an entry could not be read, for the message.
inline constexpr std::string_view element_count_expected =
    "le nombre d'elements doit etre seul sur sa ligne, avant les elements";
inline constexpr std::string_view element_count_missing = "nombre d'elements absent";
inline constexpr std::string_view element_entry_expected =
    "10 valeurs attendues (indice, nom, classe, type, noeuds amont et aval, 4 references)";
inline constexpr std::string_view element_entry_no_digit = "signe ou point sans chiffre";

inline constexpr std::string_view element_decimal_comma =
    "virgule decimale (le separateur decimal est le point)";

// Why an entry could not be read: cut short or unreadable, a sign alone, a
// decimal comma, or the file ended before it (`count` entries announced).
inline std::string element_entry_why(ElementListRead status, int count) {
  if (status == ElementListRead::end_of_file) return std::to_string(count) + " elements annonces";
  if (status == ElementListRead::decimal_comma) return std::string(element_decimal_comma);
  return std::string(status == ElementListRead::no_digit ? element_entry_no_digit
                                                         : element_entry_expected);
}

// Why the count could not be read: missing, a decimal comma ("13,5"), or not
// alone on its line.
inline std::string_view element_count_why(ElementListRead status) {
  if (status == ElementListRead::end_of_file) return element_count_missing;
  if (status == ElementListRead::decimal_comma) return element_decimal_comma;
  return element_count_expected;
}

// Where an entry of the list stands: the file, the line and what it holds,
// whole (an entry runs beyond the 78 characters a message quotes of other
// lines, and its last fields would be cut off).
inline std::string entry_place(std::string_view file, long line_number, std::string_view line) {
  return "    " + messages::line_place(file, line_number) + " : " + messages::word_read(line);
}

// Where a line of a text file could not be read: the line as entry_place
// gives it, and why; at the end of the file, the last line and why.
inline std::string read_place(TextReader& in, bool end_of_file, std::string_view line,
                              std::string_view why) {
  const long number = in.line_number();
  if (end_of_file)
    return "    " + messages::end_of_file_place(in.name(), number) + ", " + std::string(why);
  return entry_place(in.name(), number, line) + " : " + std::string(why);
}

// After the `count` entries announced on line `count_line`: a line that is
// not blank is the last entry written twice, or an entry the count leaves
// out, which would be passed over without a word. The refusal names it, or
// nothing when the file ends there.
inline std::vector<std::string> element_line_left_over(TextReader& in, int count, long count_line) {
  std::string line;
  if (!next_filled_line(in, line)) return {};
  return {" ** erreur: ligne en trop dans le fichier des elements :" + format_integer(count, 5) +
              " elements annonces ligne " + std::to_string(count_line),
          entry_place(in.name(), in.line_number(), line), ""};
}

} // namespace ombreval::engines
