// The table "Messages and what to do" (docs/messages.md) and the engines'
// messages kept in step: every message family of the engines' messages.h
// headers is found in the table by its own words.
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
        if (body[i] == '\\' && i + 1 < body.size()) ++i;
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
    int depth = 0;
    std::size_t end = brace;
    for (; end < text.size(); ++end) {
      const char c = text[end];
      if (c == '"') {
        for (++end; end < text.size() && text[end] != '"'; ++end)
          if (text[end] == '\\') ++end;
        continue;
      }
      if (c == '\'' && end + 2 < text.size()) {
        end += text[end + 1] == '\\' ? 3u : 2u;
        continue;
      }
      if (c == '{') ++depth;
      if (c == '}' && --depth == 0) break;
    }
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

// The words found in the table as they stand, or, for a stretch of six words
// or more, with two of them worded otherwise at most ("doit etre au plus" for
// "doit etre inferieur a"): a family whose wording is mended stays found by
// the rest of its words.
bool found_in(const std::vector<std::string>& table, const std::vector<std::string>& words) {
  const std::size_t n = words.size();
  if (n == 0 || n > table.size()) return false;
  const std::size_t allowed = n >= 6 ? 2 : 0;
  for (std::size_t at = 0; at + n <= table.size(); ++at) {
    std::size_t differing = 0;
    for (std::size_t k = 0; k < n && differing <= allowed; ++k)
      if (table[at + k] != words[k]) ++differing;
    if (differing <= allowed) return true;
  }
  return false;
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

  const std::string table_text = squeeze(read_file(source_dir + "/docs/messages.md"));
  // The table's words, its punctuation apart, as a family's words are taken.
  std::string plain;
  for (const char c : table_text)
    plain.push_back(punctuation.find(c) != std::string_view::npos ? ' ' : c);
  const std::vector<std::string> table = words_in(plain);
  for (const auto& f : families) {
    std::string own;
    for (const auto& l : f.literals)
      if (shared[l] == 1 && squeeze(l).size() >= 8 && squeeze(l).size() > own.size()) own = squeeze(l);
    if (own.empty()) continue;  // a family worded by its arguments alone
    const std::string words = words_of(own);
    EXPECT_TRUE(found_in(table, words_in(words)))
        << "docs/messages.md does not name the message family " << f.name << " by its words \""
        << words << "\"";
  }
}

}  // namespace
