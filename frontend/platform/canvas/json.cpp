/*
 * Reads and writes the JSON text of drawings. JsonWriter appends quoted strings, tag pairs and
 * numbers to out_. JsonReader moves a cursor pos_ through text_ and keeps a stack levels_ of open
 * objects and arrays. The caller drives reading by hand: BeginObject/NextMember or
 * BeginArray/NextElement open a level, which is popped when its closing bracket is met, and End
 * then checks that nothing is left open or trailing. Reader errors go through Fail, which throws
 * CanvasError with a line and column. Both sides have a fast path for a two-string array like
 * ["a","b"] and fall back to the general routines for any other shape.
 */
#include "canvas/json.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace ombreval::canvas {
namespace {

constexpr char kHex[] = "0123456789abcdef";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

// Strict check that rejects overlong forms, surrogates D800–DFFF, code points above 10FFFF, bad
// continuation bytes and sequences cut off at the end of the text.
bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Plain ASCII eight bytes at a time: a drawing is almost all of it.
    while (i + 8 <= text.size()) {
      std::uint64_t word = 0;
      // memcpy avoids an unaligned read. The mask tests the top bit of all eight bytes at once,
      // whatever the byte order.
      std::memcpy(&word, text.data() + i, 8);
      if ((word & 0x8080808080808080u) != 0) break;
      i += 8;
    }
    if (i >= text.size()) break;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    std::uint32_t cp = 0;
    // C0 and C1 could only start overlong two-byte forms, so they fall through to the rejecting
    // else, as do continuation bytes and F5–FF.
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      cp = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      cp = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      cp = c & 0x07u;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto t = static_cast<unsigned char>(text[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3Fu);
    }
    // Examples: E0 80 80 decodes to 0, below 0x800, so it is overlong. F4 90 80 80 decodes to
    // 0x110000, above the limit. ED A0 80 decodes to 0xD800, a surrogate.
    if ((length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

// --- Writer -----------------------------------------------------------------------------------

void JsonWriter::String(std::string_view utf8) {
  out_ += '"';
  // Bytes are copied in runs between escapes rather than one by one.
  std::size_t plain = 0;  // start of the run of characters written as they are
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char ch = utf8[i];
    const auto c = static_cast<unsigned char>(ch);
    // Bytes of 0x80 and above, and 0x7F, pass through, so the caller's UTF-8 is kept byte for
    // byte.
    if (c >= 0x20 && ch != '"' && ch != '\\') continue;  // UTF-8 bytes are written as they are
    out_.append(utf8.data() + plain, i - plain);
    plain = i + 1;
    switch (ch) {
      case '"': out_ += "\\\""; break;
      case '\\': out_ += "\\\\"; break;
      case '\n': out_ += "\\n"; break;
      case '\r': out_ += "\\r"; break;
      case '\t': out_ += "\\t"; break;
      default:
        out_ += "\\u00";
        out_ += kHex[c >> 4];
        out_ += kHex[c & 15];
    }
  }
  out_.append(utf8.data() + plain, utf8.size() - plain);
  out_ += '"';
}

// Writes lead, then ["first","second"]. lead is never escaped on either path.
void JsonWriter::Pair(std::string_view lead, std::string_view first, std::string_view second) {
  // Every tag of a drawing is written this way. A short pair of texts written as they are (no
  // quote, backslash or control character) is laid out in a buffer, each byte tested as it is
  // copied, and appended at once: one growth of the text for the pair instead of seven.
  static constexpr auto kEscaped = [] {
    std::array<bool, 256> escaped{};
    for (std::size_t u = 0; u < escaped.size(); ++u) {
      escaped[u] = u == '"' || u == '\\' || u < 0x20;
    }
    return escaped;
  }();
  constexpr std::size_t kBuffer = 256;
  // The 7 is the bytes added around the texts: [ " " , " " ]. This keeps the buffer from
  // overflowing.
  if (lead.size() + first.size() + second.size() + 7 <= kBuffer) {
    char buffer[kBuffer];
    char* at = buffer;
    const auto copy = [&at](std::string_view text) {
      for (const char ch : text) {
        if (kEscaped[static_cast<unsigned char>(ch)]) return false;
        *at++ = ch;
      }
      return true;
    };
    for (const char ch : lead) *at++ = ch;
    *at++ = '[';
    *at++ = '"';
    // If either text needs escaping, the half-filled buffer is dropped and the slow path writes
    // the whole pair, so out_ receives nothing from the failed attempt.
    if (copy(first)) {
      *at++ = '"';
      *at++ = ',';
      *at++ = '"';
      if (copy(second)) {
        *at++ = '"';
        *at++ = ']';
        out_.append(buffer, static_cast<std::size_t>(at - buffer));
        return;
      }
    }
  }
  Raw(lead);
  Raw("[");
  String(first);
  Raw(",");
  String(second);
  Raw("]");
}

void JsonWriter::Integer(std::int64_t value) {
  // 24 bytes hold the longest int64, "-9223372036854775808", which is 20 characters.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_.append(buffer, result.ptr);
}

void JsonWriter::Number(double value) {
  // JSON has no spelling for NaN or infinity. to_chars without a format gives the shortest text
  // that reads back to the same double.
  if (!std::isfinite(value)) throw CanvasError("Nombre non fini dans le dessin");
  if (value == 0.0) value = 0.0;  // no "-0"
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_.append(buffer, result.ptr);
}

// --- Reader -----------------------------------------------------------------------------------

JsonReader::JsonReader(std::string_view text, JsonLimits limits) : text_(text), limits_(limits) {}

// Line and column are found by rescanning from the start up to pos_, so the cost is paid only on
// error. Column counts bytes, so a multibyte character advances it by more than one.
void JsonReader::Fail(std::string_view why) const {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
    if (text_[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  throw CanvasError("ligne " + std::to_string(line) + ", colonne " + std::to_string(column) +
                    " : " + std::string(why));
}

void JsonReader::SkipSpaces() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
    ++pos_;
  }
}

// Skips whitespace even when it returns false, so pos_ may move.
bool JsonReader::Peek(char c) {
  SkipSpace();
  return pos_ < text_.size() && text_[pos_] == c;
}

void JsonReader::Expect(char c) {
  SkipSpace();
  if (pos_ >= text_.size()) Fail("fin de fichier inattendue");
  if (text_[pos_] != c) Fail(std::string("\"") + c + "\" attendu");
  ++pos_;
}

void JsonReader::Enter(char kind) {
  // The depth limit is tested before the bracket is read.
  if (levels_.size() >= limits_.maxDepth) Fail("imbrication trop profonde");
  Expect(kind);
  levels_.push_back({kind, true});
}

void JsonReader::BeginObject() { Enter('{'); }
void JsonReader::BeginArray() { Enter('['); }

// On '}' it pops the level and returns false. Otherwise it reads the key and colon and leaves pos_
// at the value, which the caller must read before calling again. A trailing comma, as in {"a":1,},
// fails when reading a key.
bool JsonReader::NextMember(std::string& key) {
  if (levels_.empty() || levels_.back().kind != '{') Fail("objet attendu");
  Level& level = levels_.back();
  if (Peek('}')) {
    ++pos_;
    levels_.pop_back();
    return false;
  }
  if (!level.first) Expect(',');
  level.first = false;
  key = ReadString();
  Expect(':');
  return true;
}

// Starts reading the elements of an array nested depth levels deep without reading any enclosing
// brackets, and replaces any levels already open. Example: depth 3 gives two '{' levels marked
// not-first and one '[' level. That '[' level has toEnd set, so it ends at the end of the text
// instead of at ']'.
void JsonReader::BeginElements(std::size_t depth) {
  if (depth == 0 || depth > limits_.maxDepth) Fail("imbrication trop profonde");
  levels_.assign(depth - 1, Level{'{', false});
  levels_.push_back({'[', true, true});
}

bool JsonReader::NextElement() {
  if (levels_.empty() || levels_.back().kind != '[') Fail("tableau attendu");
  Level& level = levels_.back();
  // With toEnd, only whitespace left means the list is over; no ']' is expected.
  if (level.toEnd) {
    SkipSpace();
    if (pos_ >= text_.size()) {
      levels_.pop_back();
      return false;
    }
  } else if (Peek(']')) {
    ++pos_;
    levels_.pop_back();
    return false;
  }
  if (!level.first) Expect(',');
  level.first = false;
  return true;
}

std::string JsonReader::ReadString() {
  std::string out;
  ReadString(out);
  return out;
}

// Clearing out rather than building a new string keeps its capacity across calls.
void JsonReader::ReadString(std::string& out) {
  Expect('"');
  out.clear();
  const std::size_t start = pos_;
  // Escapes decode to valid UTF-8: only bytes above ASCII taken as they are need checking.
  bool beyondAscii = false;
  while (true) {
    // The plain characters up to the next quote, escape or control character, in one piece.
    std::size_t plain = pos_;
    while (plain < text_.size()) {
      const auto u = static_cast<unsigned char>(text_[plain]);
      if (u == '"' || u == '\\' || u < 0x20) break;
      beyondAscii |= u >= 0x80;
      ++plain;
    }
    out.append(text_.data() + pos_, plain - pos_);
    pos_ = plain;
    if (pos_ >= text_.size()) Fail("texte non terminé");
    // This is tested on every pass, including the one that reaches the closing quote, so no
    // accepted string exceeds maxStringBytes.
    if (out.size() > limits_.maxStringBytes) Fail("texte trop long");
    const char c = text_[pos_++];
    if (c == '"') break;
    if (static_cast<unsigned char>(c) < 0x20) Fail("caractère de contrôle dans un texte");
    if (c != '\\') {
      out += c;
      continue;
    }
    if (pos_ >= text_.size()) Fail("texte non terminé");
    const char e = text_[pos_++];
    switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        auto hex4 = [&]() -> std::uint32_t {
          if (pos_ + 4 > text_.size()) Fail("échappement \\u incomplet");
          std::uint32_t v = 0;
          for (int k = 0; k < 4; ++k) {
            const char h = text_[pos_++];
            v <<= 4;
            if (IsDigit(h)) v |= static_cast<std::uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f') v |= static_cast<std::uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') v |= static_cast<std::uint32_t>(h - 'A' + 10);
            else Fail("échappement \\u invalide");
          }
          return v;
        };
        std::uint32_t cp = hex4();
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (pos_ + 2 > text_.size() || text_[pos_] != '\\' || text_[pos_ + 1] != 'u') {
            Fail("demi-caractère UTF-16 isolé");
          }
          pos_ += 2;
          const std::uint32_t low = hex4();
          if (low < 0xDC00 || low > 0xDFFF) Fail("demi-caractère UTF-16 isolé");
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
          Fail("demi-caractère UTF-16 isolé");
        }
        AppendUtf8(out, cp);
        break;
      }
      default:
        Fail("échappement invalide");
    }
  }
  if (beyondAscii && !IsValidUtf8(out)) {
    // Moves the error position back to the start of the string's contents.
    pos_ = start;
    Fail("texte qui n'est pas de l'UTF-8 valide");
  }
}

// Fast path for ["a","b"] with no whitespace inside and both texts plain ASCII without escapes. On
// any other shape it returns false with pos_ moved past leading whitespace only, so the caller can
// read the general way. The views point into text_ and live only as long as it does.
bool JsonReader::ReadPlainPair(std::string_view& first, std::string_view& second) {
  SkipSpace();
  // At the depth limit it declines, leaving the general path to report the depth error.
  if (levels_.size() >= limits_.maxDepth) return false;
  // Every tag of a drawing comes this way: the text is read through plain pointers and indices,
  // each byte tested once against a table of the bytes that end a plain text.
  const char* const text = text_.data();
  const std::size_t size = text_.size();
  const std::size_t most = limits_.maxStringBytes;
  static constexpr auto kStops = [] {
    std::array<bool, 256> stops{};
    for (std::size_t u = 0; u < stops.size(); ++u) {
      // Unlike the writer's table, bytes of 0x80 and above stop here, so non-ASCII texts go
      // through ReadString and its UTF-8 check.
      stops[u] = u == '"' || u == '\\' || u < 0x20 || u >= 0x80;
    }
    return stops;
  }();
  // The end of a plain text starting at `from`: the index of its closing quote, or npos.
  auto plainEnd = [text, size, most](std::size_t from) {
    std::size_t i = from;
    while (i < size && !kStops[static_cast<unsigned char>(text[i])]) ++i;
    if (i < size && text[i] == '"' && i - from <= most) return i;
    return std::string_view::npos;
  };
  const std::size_t a = pos_;
  // SkipSpace leaves a at or below size, so these subtractions cannot wrap.
  if (size - a < 2 || text[a] != '[' || text[a + 1] != '"') return false;
  const std::size_t firstEnd = plainEnd(a + 2);
  if (firstEnd == std::string_view::npos || size - firstEnd < 3 || text[firstEnd + 1] != ',' ||
      text[firstEnd + 2] != '"') {
    return false;
  }
  const std::size_t secondEnd = plainEnd(firstEnd + 3);
  if (secondEnd == std::string_view::npos || size - secondEnd < 2 || text[secondEnd + 1] != ']') {
    return false;
  }
  first = std::string_view(text + a + 2, firstEnd - (a + 2));
  second = std::string_view(text + firstEnd + 3, secondEnd - (firstEnd + 3));
  // The whole pair is consumed, so no level is pushed for it.
  pos_ = secondEnd + 2;
  return true;
}

// Checks JSON number syntax and returns the text unconverted. An optional minus is followed by 0
// or by digits without a leading zero, then an optional fraction and exponent, each needing at
// least one digit. "01" returns "0" and leaves pos_ at '1' for the next read to reject. "+1" and
// ".5" fail.
std::string_view JsonReader::NumberText() {
  SkipSpace();
  const std::size_t start = pos_;
  auto digits = [&] {
    const std::size_t from = pos_;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    return pos_ - from;
  };
  if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
  if (pos_ < text_.size() && text_[pos_] == '0') {
    ++pos_;
  } else if (digits() == 0) {
    Fail("nombre attendu");
  }
  if (pos_ < text_.size() && text_[pos_] == '.') {
    ++pos_;
    if (digits() == 0) Fail("nombre mal formé");
  }
  if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    ++pos_;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    if (digits() == 0) Fail("nombre mal formé");
  }
  return text_.substr(start, pos_ - start);
}

std::int64_t JsonReader::ReadInteger(std::int64_t min, std::int64_t max) {
  const std::size_t start = pos_;
  const std::string_view number = NumberText();
  std::int64_t value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  // The end-pointer test rejects fractions and exponents: "12.0" stops at '.'. A value outside
  // int64 gives result_out_of_range. pos_ is reset to where the call began.
  if (result.ec != std::errc() || result.ptr != number.data() + number.size()) {
    pos_ = start;
    Fail("nombre entier attendu");
  }
  if (value < min || value > max) {
    pos_ = start;
    Fail("nombre hors limites (" + std::to_string(min) + " à " + std::to_string(max) + ")");
  }
  return value;
}

double JsonReader::ReadNumber() {
  const std::size_t start = pos_;
  const std::string_view number = NumberText();
  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  // An overflowing value such as "1e400" is rejected here, whether from_chars reports out_of_range
  // or yields infinity.
  if (result.ec != std::errc() || !std::isfinite(value)) {
    pos_ = start;
    Fail("nombre hors limites");
  }
  return value;
}

bool JsonReader::ReadBool() {
  SkipSpace();
  // substr clamps at the end of the text, so a cut-off "tru" fails. A following letter is not
  // checked here, so "trueX" returns true and leaves X for the next read.
  if (text_.substr(pos_, 4) == "true") {
    pos_ += 4;
    return true;
  }
  if (text_.substr(pos_, 5) == "false") {
    pos_ += 5;
    return false;
  }
  Fail("true ou false attendu");
}

void JsonReader::End() {
  SkipSpace();
  // Both checks are needed: every level must be closed, and only whitespace may follow the last
  // value.
  if (!levels_.empty()) Fail("document non terminé");
  if (pos_ != text_.size()) Fail("texte après la fin du document");
}

}  // namespace ombreval::canvas
