// The table "Messages and what to do" (docs/messages.md) and the messages
// kept in step: every message family of the engines' messages.h headers, every
// message the engines write beside their checks, and every box the front
// end's windows show, is found in the table by its own words; every row of the
// table has an anchor of its own.
//
// A family is a function of a messages header; its words are the longest of
// its string literals that no other family shares (the shared ones are heads
// such as " ** erreur dans la lecture du fichier scenario **"), and of that
// literal the longest stretch between punctuation, so that the format
// arguments and the blanks a message is built with do not matter; a long
// stretch is found with two words worded otherwise at most.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string source_dir = OMBREVAL_SOURCE_DIR;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs of blanks as one blank, ends trimmed.
std::string squeeze(const std::string& text) {
  std::string out;
  bool blank = false;
  for (const char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out.push_back(' ');
    blank = false;
    out.push_back(c);
  }
  return out;
}

struct Family {
  std::string name;
  std::vector<std::string> literals;
};

// The string literals of a function body, adjacent ones joined.
std::vector<std::string> literals_of(const std::string& body) {
  std::vector<std::string> found;
  bool joining = false;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '\'' && i + 2 < body.size()) {  // a character literal: '"' is no string
      i += body[i + 1] == '\\' ? 3u : 2u;
      continue;
    }
    if (c == '"') {
      std::string text;
      for (++i; i < body.size() && body[i] != '"'; ++i) {
        if (body[i] == '\\' && i + 1 < body.size()) {
          // A line break or a tab of the text parts words as a blank does.
          const char escaped = body[++i];
          text.push_back(escaped == 'n' || escaped == 'r' || escaped == 't' ? ' ' : escaped);
          continue;
        }
        text.push_back(body[i]);
      }
      if (joining && !found.empty())
        found.back() += text;
      else
        found.push_back(text);
      joining = true;
      continue;
    }
    if (!std::isspace(static_cast<unsigned char>(c))) joining = false;
  }
  return found;
}

// The end of the text from `at` (just inside an opening bracket) to the
// bracket that closes it, or to the first comma outside brackets when
// `comma_ends`; string and character literals are stepped over whole.
std::size_t expression_end(const std::string& text, std::size_t at, bool comma_ends) {
  int depth = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      for (++at; at < text.size() && text[at] != '"'; ++at)
        if (text[at] == '\\') ++at;
      continue;
    }
    if (c == '\'' && at + 2 < text.size()) {  // '"' is no string
      at += text[at + 1] == '\\' ? 3u : 2u;
      continue;
    }
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') {
      if (depth == 0) return at;
      --depth;
    }
    if (c == ',' && depth == 0 && comma_ends) return at;
  }
  return at;
}

// The functions of a header that begin a line with "inline", their names and
// literals. Helpers that build a place or a value rather than a message are
// left out by name.
std::vector<Family> families_of(const std::string& path) {
  static const std::set<std::string> helpers = {
      "name_of",           "hydrograph_place",   "operation_place",      "operation_name",
      "branch_name",       "cp",                 "value_text",           "fixed_text",
      "percent_text",      "visible",            "word_read",            "record_read",
      "line_place",        "data_record_place",  "table_lines_place",    "end_of_file_place",
      "record_place",      "identifier_source",  "identifier_file_source", "stop"};
  const std::string text = read_file(path);
  std::vector<Family> families;
  std::size_t at = 0;
  while ((at = text.find("\ninline ", at)) != std::string::npos) {
    ++at;
    const std::size_t open = text.find('(', at);
    const std::size_t stop = text.find_first_of(";{", at);
    if (open == std::string::npos || stop == std::string::npos || open > stop) continue;
    const std::size_t name_end = open;
    std::size_t name_begin = name_end;
    while (name_begin > at && (std::isalnum(static_cast<unsigned char>(text[name_begin - 1])) ||
                               text[name_begin - 1] == '_'))
      --name_begin;
    const std::string name = text.substr(name_begin, name_end - name_begin);
    // The body: from the first brace after the parameters (whose defaults may
    // hold braces) to its match.
    std::size_t close = open;
    for (int parens = 0; close < text.size(); ++close) {
      if (text[close] == '(') ++parens;
      if (text[close] == ')' && --parens == 0) break;
    }
    const std::size_t brace = text.find('{', close);
    if (brace == std::string::npos || text.find(';', close) < brace) continue;
    const std::size_t end = expression_end(text, brace + 1, false);
    if (!helpers.contains(name))
      families.push_back({name, literals_of(text.substr(brace, end - brace))});
    at = end;
  }
  return families;
}

// What parts a family's words, and the table's: its places and values come
// between them.
constexpr std::string_view punctuation = "()[]:,=*'\"|/";

// The longest stretch of a literal between punctuation.
std::string words_of(const std::string& literal) {
  std::string best;
  std::string current;
  const auto keep = [&] {
    const std::string stretch = squeeze(current);
    if (stretch.size() > best.size()) best = stretch;
    current.clear();
  };
  for (const char c : literal) {
    if (punctuation.find(c) != std::string_view::npos)
      keep();
    else
      current.push_back(c);
  }
  keep();
  return best;
}

std::vector<std::string> words_in(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The words of each row's first cell, the message (its anchor apart), in the
// tables of a page: the punctuation apart, as a family's words are taken.
// Each row on its own, so that a message is found only where a row states
// it, never in another row's cause or remedy, nor across two rows.
using MessageCells = std::vector<std::vector<std::string>>;

// The rows of the page's tables of messages, those under a heading "| Message |", as they stand.
std::vector<std::string> message_rows(const std::string& page) {
  std::vector<std::string> rows;
  std::istringstream in(page);
  bool in_table = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("| Message |")) {
      in_table = true;
      continue;
    }
    if (!line.starts_with("|")) {
      in_table = false;
      continue;
    }
    if (in_table && !line.starts_with("|---")) rows.push_back(line);
  }
  return rows;
}

MessageCells message_cells(const std::string& page) {
  MessageCells cells;
  for (const std::string& line : message_rows(page)) {
    std::string cell = line.substr(1, line.find(" | ", 1) - 1);
    const std::size_t anchored = cell.find("</a>");
    if (anchored != std::string::npos) cell = cell.substr(anchored + 4);
    std::string plain;
    for (const char c : squeeze(cell))
      plain.push_back(punctuation.find(c) != std::string_view::npos ? ' ' : c);
    cells.push_back(words_in(plain));
  }
  return cells;
}

// The words found in a message cell as they stand, or, for a stretch of six
// words or more, with two of them worded otherwise at most ("doit etre au
// plus" for "doit etre inferieur a"): a family whose wording is mended stays
// found by the rest of its words.
bool found_in(const MessageCells& cells, const std::vector<std::string>& words) {
  const std::size_t n = words.size();
  if (n == 0) return false;
  const std::size_t allowed = n >= 6 ? 2 : 0;
  for (const auto& cell : cells) {
    for (std::size_t at = 0; at + n <= cell.size(); ++at) {
      std::size_t differing = 0;
      for (std::size_t k = 0; k < n && differing <= allowed; ++k)
        if (cell[at + k] != words[k]) ++differing;
      if (differing <= allowed) return true;
    }
  }
  return false;
}

MessageCells table_cells() { return message_cells(read_file(source_dir + "/docs/messages.md")); }

// A message is found in the row that states it: words that stand only in
// another row's cause or remedy, or that run from one row into the next, do
// not find it.
TEST(MessagesTable, AMessageIsFoundInARowOfItsOwn) {
  const MessageCells cells = message_cells(
      "| Message | Cause | What to do |\n"
      "|---|---|---|\n"
      "| <a id=\"fichier-absent\"></a> ** erreur: fichier absent : ... | the file named is not "
      "there; a line that reads collecteur sans noeud aval means another thing | Put the file "
      "there |\n"
      "| <a id=\"pente-nulle\"></a> pente nulle du collecteur ... | a slope of 0 | Give the "
      "slope |\n");
  const struct {
    const char* words;
    bool found;
  } cases[] = {
      {"erreur fichier absent", true},
      {"pente nulle du collecteur", true},
      {"collecteur sans noeud aval", false},  // in the other row's cause alone
      {"fichier absent pente nulle", false},  // across two rows
      {"Put the file there", false},          // a remedy
  };
  for (const auto& c : cases)
    EXPECT_EQ(found_in(cells, words_in(c.words)), c.found) << c.words;
}

bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The C++ files under `folder` of the source tree that `kept` keeps (given
// the path and the file's name), with their text, in the order of their paths.
std::vector<std::pair<std::string, std::string>> sources_under(
    const std::string& folder,
    const std::function<bool(const std::string& path, const std::string& name)>& kept) {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(source_dir + folder)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    if (kept(entry.path().generic_string(), entry.path().filename().string()))
      paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<std::pair<std::string, std::string>> sources;
  for (const auto& p : paths) sources.emplace_back(p.string(), read_file(p.string()));
  return sources;
}

// The front end's sources, test files and the scripted port apart.
std::vector<std::pair<std::string, std::string>> front_end_sources() {
  return sources_under("/frontend", [](const std::string&, const std::string& name) {
    return name.find("Test") == std::string::npos && !name.ends_with("_test.cpp") &&
           name.find("Scripted") == std::string::npos;
  });
}

// The literals of what `name` stands for in the sources: a constant
// ("kNoNetworkOpen = ...;") or the body of a function ("Name(...) {...}"),
// the first found; none for a name the front end does not define (Qt's).
std::vector<std::string> definition_literals(
    const std::vector<std::pair<std::string, std::string>>& sources, const std::string& name) {
  const bool constant =
      name.size() > 1 && name[0] == 'k' && std::isupper(static_cast<unsigned char>(name[1]));
  for (const auto& [path, text] : sources) {
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
      if (at > 0 && is_name_char(text[at - 1])) continue;
      std::size_t after = at + name.size();
      if (after < text.size() && is_name_char(text[after])) continue;
      if (constant) {
        std::size_t eq = text.find_first_not_of(" []", after);
        if (eq == std::string::npos || text[eq] != '=' || text[eq + 1] == '=') continue;
        return literals_of(text.substr(eq + 1, text.find(';', eq) - eq - 1));
      }
      if (!path.ends_with(".cpp")) continue;
      const std::size_t open = text.find_first_not_of(' ', after);
      if (open == std::string::npos || text[open] != '(') continue;
      const std::size_t close = expression_end(text, open + 1, false);
      std::size_t body = text.find_first_not_of(" \n", close + 1);
      if (body != std::string::npos && text.compare(body, 5, "const") == 0)
        body = text.find_first_not_of(" \n", body + 5);
      if (body == std::string::npos || text[body] != '{') continue;
      return literals_of(text.substr(body, expression_end(text, body + 1, false) - body));
    }
  }
  return {};
}

TEST(MessagesTable, EveryMessageFamilyOfTheEnginesIsFoundByItsWords) {
  std::vector<Family> families;
  for (const char* header : {"/engines/routing/messages.h", "/engines/runoff/messages.h",
                             "/engines/common/shared_messages.h"}) {
    const auto found = families_of(source_dir + header);
    EXPECT_FALSE(found.empty()) << header;
    families.insert(families.end(), found.begin(), found.end());
  }
  ASSERT_GT(families.size(), 60u);
  std::map<std::string, int> shared;
  for (const auto& f : families)
    for (const auto& l : std::set<std::string>(f.literals.begin(), f.literals.end())) ++shared[l];

  const MessageCells table = table_cells();
  for (const auto& f : families) {
    std::string own;
    for (const auto& l : f.literals)
      if (shared[l] == 1 && squeeze(l).size() >= 8 && squeeze(l).size() > own.size())
        own = squeeze(l);
    if (own.empty()) continue;  // a family worded by its arguments alone
    const std::string words = words_of(own);
    EXPECT_TRUE(found_in(table, words_in(words)))
        << "docs/messages.md does not name the message family " << f.name << " by its words \""
        << words << "\"";
  }
}

// The engines' own code: what `quav` and `ruxenta` are built from, their
// test files and helpers apart (engines/chain and robustness/ hold test and
// benchmark programs).
std::vector<std::pair<std::string, std::string>> engine_sources() {
  return sources_under("/engines", [](const std::string& path, const std::string& name) {
    const auto holds = [](const std::string& text, const char* part) {
      return text.find(part) != std::string::npos;
    };
    return !(holds(path, "/engines/chain/") || holds(path, "/robustness/") ||
             holds(path, "/testdata/") || holds(name, "test") || holds(name, "fixture") ||
             name == "run_program.h" || name == "messages.h" || name == "shared_messages.h");
  });
}

// The writers of the engines' messages: the message log (`log`), the stops
// that log their lines (`fail`, `stop`, `refuse`, `journal_refused`, a
// `HydrologyFault` thrown) and the console (`console_free_line`, `set_msg`,
// `say_without_log`).
const std::set<std::string> message_writers = {
    "log",   "fail",    "stop", "refuse", "journal_refused", "HydrologyFault", "console_free_line",
    "set_msg", "say_without_log"};

std::size_t name_end(const std::string& text, std::size_t at) {
  while (at < text.size() && is_name_char(text[at])) ++at;
  return at;
}

// The text with the arguments of every family called ("messages::name(...)")
// blanked: what a family is handed are places and values, its own words are
// read from its header; a line keeps its number.
std::string without_family_arguments(const std::string& text) {
  std::string out = text;
  const std::string qualifier = "messages::";
  for (std::size_t at = out.find(qualifier); at != std::string::npos;
       at = out.find(qualifier, at + 1)) {
    const std::size_t begin = at + qualifier.size();
    const std::size_t end = name_end(out, begin);
    const std::size_t open = out.find_first_not_of(' ', end);
    if (message_writers.contains(out.substr(begin, end - begin)) || open == std::string::npos ||
        out[open] != '(')
      continue;
    const std::size_t close = expression_end(out, open + 1, false);
    for (std::size_t k = open + 1; k < close && k < out.size(); ++k)
      if (out[k] != '\n') out[k] = ' ';
    at = close;
  }
  return out;
}

// A call or definition of a name: the name, its brackets, and the body that
// follows them when it is a definition (a function's or a lambda's, "name =
// [&](...) {").
struct Bracketed {
  std::string name;
  std::size_t at = 0;
  std::string inside;
  std::string body;  // empty for a call
  std::size_t body_at = 0;
};

std::vector<Bracketed> bracketed_names(const std::string& text) {
  static const std::set<std::string> not_names = {"if", "for", "while", "switch", "return",
                                                  "catch", "sizeof", "decltype"};
  std::vector<Bracketed> found;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!is_name_char(text[at]) || (at > 0 && is_name_char(text[at - 1]))) continue;
    if (std::isdigit(static_cast<unsigned char>(text[at]))) continue;
    const std::size_t end = name_end(text, at);
    std::size_t open = text.find_first_not_of(" \n", end);
    if (open != std::string::npos && text[open] == '=' && text.compare(open, 2, "==") != 0) {
      const std::size_t capture = text.find_first_not_of(" \n", open + 1);
      if (capture != std::string::npos && text[capture] == '[')
        open = text.find_first_not_of(" \n", expression_end(text, capture + 1, false) + 1);
    }
    if (open == std::string::npos || text[open] != '(' ||
        not_names.contains(text.substr(at, end - at))) {
      at = end;
      continue;
    }
    const std::size_t close = expression_end(text, open + 1, false);
    Bracketed b{text.substr(at, end - at), at, text.substr(open + 1, close - open - 1), {}};
    std::size_t next = text.find_first_not_of(" \n", close + 1);
    for (const char* qualifier : {"const", "noexcept"})
      if (next != std::string::npos && text.compare(next, std::strlen(qualifier), qualifier) == 0)
        next = text.find_first_not_of(" \n", next + std::strlen(qualifier));
    if (next != std::string::npos && text.compare(next, 2, "->") == 0)
      next = text.find_first_of("{;", next);
    if (next != std::string::npos && text[next] == '{') {
      b.body = text.substr(next, expression_end(text, next + 1, false) - next);
      b.body_at = next;
    }
    found.push_back(std::move(b));
    at = end;
  }
  return found;
}

// The names of a parameter list's texts (strings, string views, characters,
// lists of lines).
std::vector<std::string> text_parameters(const std::string& parameters) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at < parameters.size();) {
    const std::size_t end = expression_end(parameters, at, true);
    std::string declaration = parameters.substr(at, end - at);
    declaration = declaration.substr(0, declaration.find('='));
    const auto holds = [&](const char* part) {
      return declaration.find(part) != std::string::npos;
    };
    if (holds("string") || holds("char") || holds("initializer_list")) {
      std::size_t last = declaration.find_last_not_of(' ');
      std::size_t first = last;
      while (first != std::string::npos && first > 0 && is_name_char(declaration[first - 1]))
        --first;
      if (last != std::string::npos && is_name_char(declaration[last]))
        names.push_back(declaration.substr(first, last - first + 1));
    }
    at = end + 1;
  }
  return names;
}

bool names_word(const std::string& text, const std::string& word) {
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
    if ((at == 0 || !is_name_char(text[at - 1])) && !is_name_char(text[name_end(text, at)]))
      return true;
  return false;
}

// A message written beside its check rather than by a family of messages.h:
// a text handed to a writer above, or to a function or lambda of the engines
// that hands one of its texts on to a writer (`syntax_error(at, "caractere
// hors d un champ")`), at any depth. A plain name handed so
// ("run.log(warning)") stands for the text it was given last ("warning =
// ...;"). Its words are the longest of its literals that no other message
// shares (the shared ones are heads and tails such as " revoir la définition
// du reseau"), taken as a family's words are; a text handed to a function
// counts from five words, below which it names a place or a value ("valeur
// 3", "coef. strickler lit maj.") that the message is about.
TEST(MessagesTable, EveryMessageWrittenBesideItsCheckIsFoundByItsWords) {
  std::vector<std::pair<std::string, std::string>> sources = engine_sources();
  ASSERT_GT(sources.size(), 40u);
  std::vector<std::vector<Bracketed>> definitions;
  for (const auto& source : sources) definitions.push_back(bracketed_names(source.second));
  std::vector<std::vector<Bracketed>> bracketed;
  for (auto& source : sources) {
    source.second = without_family_arguments(source.second);
    bracketed.push_back(bracketed_names(source.second));
  }

  std::set<std::string> writers = message_writers;
  for (bool more = true; more;) {
    more = false;
    for (const auto& names : definitions)
      for (const Bracketed& definition : names) {
        if (definition.body.empty() || writers.contains(definition.name)) continue;
        const auto parameters = text_parameters(definition.inside);
        bool hands_on = false;
        for (const Bracketed& call : bracketed_names(definition.body))
          if (call.body.empty() && writers.contains(call.name))
            for (const auto& parameter : parameters)
              hands_on = hands_on || names_word(call.inside, parameter);
        if (hands_on) {
          writers.insert(definition.name);
          more = true;
        }
      }
  }

  struct Written {
    std::string place;
    std::vector<std::string> literals;
    bool handed_on;  // to a function of the engines, not a writer itself
  };
  std::vector<Written> written;
  for (std::size_t f = 0; f < sources.size(); ++f) {
    const std::string& text = sources[f].second;
    for (const Bracketed& call : bracketed[f]) {
      if (!call.body.empty() || !writers.contains(call.name)) continue;
      std::vector<std::string> literals = literals_of(call.inside);
      const std::string name = squeeze(call.inside);
      if (!name.empty() && std::all_of(name.begin(), name.end(), is_name_char)) {
        // The text the name was given last before the call, else first after.
        std::size_t given = std::string::npos;
        for (std::size_t d = text.find(name); d != std::string::npos; d = text.find(name, d + 1)) {
          if ((d > 0 && is_name_char(text[d - 1])) || is_name_char(text[name_end(text, d)]))
            continue;
          const std::size_t eq = text.find_first_not_of(' ', d + name.size());
          if (eq == std::string::npos || text[eq] != '=' || text[eq + 1] == '=') continue;
          if (d < call.at || given == std::string::npos) given = eq + 1;
          if (d > call.at) break;
        }
        if (given != std::string::npos)
          literals = literals_of(text.substr(given, text.find(';', given) - given));
      }
      const long line =
          std::count(text.begin(), text.begin() + static_cast<long>(call.at), '\n') + 1;
      const std::string place = sources[f].first + ":" + std::to_string(line);
      written.push_back({place, literals, !message_writers.contains(call.name)});
      // A function of the engines that words the text ("overrun_message(...)"): each of its
      // texts is a message.
      for (const Bracketed& part : bracketed_names(call.inside)) {
        if (!part.body.empty() || writers.contains(part.name)) continue;
        for (const auto& names : definitions)
          for (const Bracketed& d : names) {
            if (d.name != part.name || d.body.empty()) continue;
            for (const std::string& l : literals_of(d.body))
              if (words_in(words_of(l)).size() >= 3)
                written.push_back({place + " (" + part.name + ")", {l},
                                   !message_writers.contains(call.name)});
          }
      }
      // A name among the parts of the text ("... : " + fault) stands for each text the function
      // around the call gives it ("fault = \"temps non croissants\";"): each is a message.
      const Bracketed* around = nullptr;
      for (const Bracketed& d : definitions[f])
        if (!d.body.empty() && d.body_at < call.at && call.at < d.body_at + d.body.size() &&
            (around == nullptr || d.body.size() < around->body.size()))
          around = &d;
      if (around == nullptr || name.empty() || std::all_of(name.begin(), name.end(), is_name_char))
        continue;
      std::set<std::string> parts;
      for (std::size_t k = 0; k < call.inside.size(); ++k) {
        const char c = call.inside[k];
        if (c == '"') {
          k = call.inside.find('"', k + 1);
          if (k == std::string::npos) break;
          continue;
        }
        if (!is_name_char(c) || (k > 0 && is_name_char(call.inside[k - 1]))) continue;
        const std::size_t end = name_end(call.inside, k);
        const std::size_t after = call.inside.find_first_not_of(' ', end);
        const bool member = k > 0 && (call.inside[k - 1] == '.' || call.inside[k - 1] == ':' ||
                                      call.inside[k - 1] == '>');
        if (!member && (after == std::string::npos || call.inside[after] != '('))
          parts.insert(call.inside.substr(k, end - k));
        k = end;
      }
      const std::string& body = around->body;
      for (const std::string& part : parts)
        for (std::size_t d = body.find(part); d != std::string::npos; d = body.find(part, d + 1)) {
          if ((d > 0 && is_name_char(body[d - 1])) || is_name_char(body[name_end(body, d)]))
            continue;
          const std::size_t eq = body.find_first_not_of(' ', d + part.size());
          if (eq == std::string::npos || body[eq] != '=' || body[eq + 1] == '=') continue;
          std::vector<std::string> given =
              literals_of(body.substr(eq + 1, body.find(';', eq) - eq - 1));
          if (!given.empty())
            written.push_back({place + " (" + part + ")", std::move(given),
                               !message_writers.contains(call.name)});
        }
    }
  }
  // A message written alike at two places is one message: only what
  // differing messages share is a head or a tail.
  std::set<std::set<std::string>> distinct;
  for (const auto& w : written) distinct.emplace(w.literals.begin(), w.literals.end());
  std::map<std::string, int> shared;
  for (const auto& literals : distinct)
    for (const auto& l : literals) ++shared[l];

  const MessageCells table = table_cells();
  int messages = 0;
  for (const auto& w : written) {
    std::string own;
    for (const auto& l : w.literals)
      if (shared[l] == 1 && squeeze(l).size() >= 8 && squeeze(l).size() > own.size() &&
          (!w.handed_on || words_in(words_of(l)).size() >= 5))
        own = squeeze(l);
    if (own.empty()) continue;  // a message made by a family, or of heads alone
    ++messages;
    const std::string words = words_of(own);
    EXPECT_TRUE(found_in(table, words_in(words)))
        << "docs/messages.md does not name the message written at " << w.place << " by its words \""
        << words << "\"";
  }
  EXPECT_GT(messages, 120);
}

// A box of the windows goes through the user-interface port: its text is the
// first argument of the port's information, exclamation, plain, messageBox or
// askYesNoDefaultNo. Its words are the longest literal of that argument and
// of the constants and functions of the front end it names (a message built
// by a function of its own), taken as a family's words are.
TEST(MessagesTable, EveryBoxOfTheWindowsIsFoundByItsWords) {
  static const std::set<std::string> not_builders = {
      "QStringLiteral", "QString", "QLatin1Char", "QStringList", "arg",  "number",    "fromUtf8",
      "fromStdString",  "join",    "mid",         "trimmed",     "size", "isEmpty",   "what",
      "description",    "Q",       "Std",         "Text",        "Tag",  "TrimBlanks"};
  const auto sources = front_end_sources();
  ASSERT_GT(sources.size(), 100u);
  const MessageCells table = table_cells();
  int boxes = 0;
  for (const auto& [path, text] : sources) {
    for (const char* port :
         {"information", "exclamation", "plain", "messageBox", "askYesNoDefaultNo"}) {
      const std::string call = port;
      for (std::size_t at = text.find(call); at != std::string::npos;
           at = text.find(call, at + 1)) {
        const bool member =
            (at >= 1 && text[at - 1] == '.') || (at >= 2 && text.compare(at - 2, 2, "->") == 0);
        const std::size_t open = text.find_first_not_of(' ', at + call.size());
        if (!member || open == std::string::npos || text[open] != '(') continue;
        const std::string argument =
            text.substr(open + 1, expression_end(text, open + 1, true) - open - 1);
        std::vector<std::string> literals = literals_of(argument);
        for (std::size_t k = 0; k < argument.size(); ++k) {
          if (!is_name_char(argument[k]) || (k > 0 && is_name_char(argument[k - 1]))) continue;
          std::size_t end = k;
          while (end < argument.size() && is_name_char(argument[end])) ++end;
          const std::string name = argument.substr(k, end - k);
          const std::size_t next = argument.find_first_not_of(' ', end);
          const bool called = next != std::string::npos && argument[next] == '(';
          const bool constant = name.size() > 1 && name[0] == 'k' &&
                                std::isupper(static_cast<unsigned char>(name[1]));
          if ((called || constant) && !not_builders.contains(name)) {
            const auto more = definition_literals(sources, name);
            literals.insert(literals.end(), more.begin(), more.end());
          }
          k = end;
        }
        std::string own;
        for (const auto& l : literals)
          if (squeeze(l).size() >= 8 && squeeze(l).size() > own.size()) own = squeeze(l);
        if (own.empty()) continue;  // a box worded by a text made elsewhere
        ++boxes;
        const std::string words = words_of(own);
        const long line = std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1;
        EXPECT_TRUE(found_in(table, words_in(words)))
            << "docs/messages.md does not name the box of " << path << ":" << line
            << " by its words \"" << words << "\"";
      }
    }
  }
  EXPECT_GT(boxes, 150);
}

// The arguments of a call or a parameter list, each as it stands.
std::vector<std::string> arguments_of(const std::string& inside) {
  std::vector<std::string> found;
  for (std::size_t at = 0; at <= inside.size();) {
    const std::size_t end = expression_end(inside, at, true);
    found.push_back(squeeze(inside.substr(at, end - at)));
    at = end + 1;
  }
  return found;
}

// The words of a text that a message is found by: its longest literal of 8
// characters or more that holds `fewest` words at least, taken as a family's
// words are; empty when there is none.
std::string own_words(const std::vector<std::string>& literals, std::size_t fewest) {
  std::string own;
  for (const auto& l : literals)
    if (squeeze(l).size() >= 8 && squeeze(l).size() > own.size() &&
        words_in(words_of(l)).size() >= fewest)
      own = squeeze(l);
  return own.empty() ? own : words_of(own);
}

// A box whose text a function of the front end is handed and shows as it
// stands ("AskConfirmation(ctx, question, title)" showing `question`), at any
// depth: its words are those of the text its caller hands it. A text of fewer
// than three words handed so names a thing (a title, a command), not the box.
TEST(MessagesTable, EveryBoxWordedByItsCallerIsFoundByItsWords) {
  const auto sources = front_end_sources();
  const MessageCells table = table_cells();
  const std::set<std::string> port = {"information", "exclamation", "plain", "messageBox",
                                      "askYesNoDefaultNo"};
  // The functions that show a text they are handed, and which of their parameters it is.
  std::map<std::string, std::size_t> shows;
  std::vector<std::vector<Bracketed>> definitions;
  for (const auto& source : sources) definitions.push_back(bracketed_names(source.second));
  for (bool more = true; more;) {
    more = false;
    for (const auto& names : definitions)
      for (const Bracketed& d : names) {
        if (d.body.empty() || port.contains(d.name) || shows.contains(d.name) ||
            d.inside.find("QString") == std::string::npos)
          continue;
        const std::vector<std::string> parameters = arguments_of(d.inside);
        for (const Bracketed& call : bracketed_names(d.body)) {
          if (!call.body.empty()) continue;
          const auto handed = shows.find(call.name);
          if (!port.contains(call.name) && handed == shows.end()) continue;
          const std::vector<std::string> given = arguments_of(call.inside);
          const std::size_t text = handed == shows.end() ? 0 : handed->second;
          if (text >= given.size()) continue;
          for (std::size_t k = 0; k < parameters.size(); ++k) {
            const std::string& p = parameters[k];
            const std::size_t name = p.find_last_of(" &*");
            if (given[text] == (name == std::string::npos ? p : p.substr(name + 1))) {
              shows[d.name] = k;
              more = true;
            }
          }
        }
      }
  }
  ASSERT_TRUE(shows.contains("AskConfirmation"));
  for (std::size_t f = 0; f < sources.size(); ++f) {
    const auto& [path, text] = sources[f];
    for (const Bracketed& call : definitions[f]) {
      const auto handed = shows.find(call.name);
      if (!call.body.empty() || handed == shows.end()) continue;
      const std::vector<std::string> given = arguments_of(call.inside);
      if (handed->second >= given.size()) continue;
      const std::string words = own_words(literals_of(given[handed->second]), 3);
      if (words.empty()) continue;
      const long line = std::count(text.begin(), text.begin() + static_cast<long>(call.at), '\n') + 1;
      EXPECT_TRUE(found_in(table, words_in(words)))
          << "docs/messages.md does not name the box shown by " << call.name << " at " << path
          << ":" << line << " by its words \"" << words << "\"";
    }
  }
}

// A failure the front end raises ("throw core::OmbrevalError(...)", or a
// function that raises the text it is handed, as SaveFailure) reaches the user
// in a box: the command's error report, or the window's own box naming it.
// Its words are the longest literal of its arguments of two words or more (a
// single word names a value or a tag).
TEST(MessagesTable, EveryFailureTheWindowsRaiseIsFoundByItsWords) {
  const auto sources = front_end_sources();
  const MessageCells table = table_cells();
  std::vector<std::vector<Bracketed>> definitions;
  for (const auto& source : sources) definitions.push_back(bracketed_names(source.second));
  const auto thrown = [](const std::string& text) {
    std::vector<std::pair<std::size_t, std::string>> found;
    for (std::size_t at = text.find("throw "); at != std::string::npos;
         at = text.find("throw ", at + 1)) {
      if (at > 0 && is_name_char(text[at - 1])) continue;
      const std::size_t open = text.find_first_of("(;", at);
      if (open == std::string::npos || text[open] != '(') continue;
      found.emplace_back(at, text.substr(open + 1, expression_end(text, open + 1, false) - open - 1));
    }
    return found;
  };
  // The functions that raise a text they are handed; a call is taken for one unless its own
  // file defines a function of that name that raises nothing it is handed (another class's).
  std::set<std::string> raisers;
  std::vector<std::set<std::string>> others(sources.size());
  for (std::size_t f = 0; f < sources.size(); ++f)
    for (const Bracketed& d : definitions[f]) {
      if (d.body.empty()) continue;
      bool raises = false;
      for (const auto& [at, raised] : thrown(d.body))
        for (const auto& parameter : text_parameters(d.inside))
          raises = raises || names_word(raised, parameter);
      (raises ? raisers : others[f]).insert(d.name);
    }
  ASSERT_TRUE(raisers.contains("SaveFailure"));
  int failures = 0;
  for (std::size_t f = 0; f < sources.size(); ++f) {
    const auto& [path, text] = sources[f];
    auto sites = thrown(text);
    for (const Bracketed& call : definitions[f])
      if (call.body.empty() && raisers.contains(call.name) && !others[f].contains(call.name))
        sites.emplace_back(call.at, call.inside);
    for (const auto& [at, raised] : sites) {
      const std::string words = own_words(literals_of(raised), 2);
      if (words.empty()) continue;
      ++failures;
      const long line = std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1;
      EXPECT_TRUE(found_in(table, words_in(words)))
          << "docs/messages.md does not name the failure raised at " << path << ":" << line
          << " by its words \"" << words << "\"";
    }
  }
  EXPECT_GT(failures, 100);
}

// Every row of a table of messages opens with an anchor of its own
// ("<a id=\"mot-cle-non-reconnu\"></a>"), for a link to lead to it.
TEST(MessagesTable, EveryRowHasAnAnchorOfItsOwn) {
  std::set<std::string> anchors;
  int rows = 0;
  for (const std::string& line : message_rows(read_file(source_dir + "/docs/messages.md"))) {
    ++rows;
    const std::string head = "| <a id=\"";
    if (!line.starts_with(head)) {
      ADD_FAILURE() << "a row without its anchor: " << line.substr(0, 80);
      continue;
    }
    const std::size_t end = line.find("\"></a> ", head.size());
    ASSERT_NE(end, std::string::npos) << line.substr(0, 80);
    const std::string anchor = line.substr(head.size(), end - head.size());
    EXPECT_TRUE(anchors.insert(anchor).second) << "anchor given twice: " << anchor;
  }
  EXPECT_GT(rows, 250);
}

}  // namespace
