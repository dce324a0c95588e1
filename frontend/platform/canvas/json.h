// A small strict JSON writer and pull reader for the drawing file. The file's layout is ours, so
// the reader is driven by the caller, who says what comes next; anything else is refused with the
// line and column where it was met. Numbers are converted in the C locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/canvas_types.h"

namespace ombreval::canvas {

// Appends JSON text to a string.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}
  void Raw(std::string_view text) { out_ += text; }
  void String(std::string_view utf8);  // the text must be valid UTF-8
  // `lead`, then the two texts as the array ["first","second"]: the bytes of Raw(lead),
  // Raw("["), String(first), Raw(","), String(second), Raw("]").
  void Pair(std::string_view lead, std::string_view first, std::string_view second);
  void Integer(std::int64_t value);
  void Number(double value);           // shortest text that reads back the same; finite only
  void Bool(bool value) { out_ += value ? "true" : "false"; }

 private:
  std::string& out_;
};

struct JsonLimits {
  std::size_t maxDepth = 16;
  std::size_t maxStringBytes = std::size_t{64} << 20;
};

// Reads one JSON document, value by value, as the caller asks. Errors throw CanvasError.
class JsonReader {
 public:
  JsonReader(std::string_view text, JsonLimits limits = {});

  void BeginObject();
  // The next member's key; false at the end of the object.
  bool NextMember(std::string& key);
  void BeginArray();
  // True when another element follows; false at the end of the array.
  bool NextElement();

  std::string ReadString();
  // The same into `out`, which keeps its room.
  void ReadString(std::string& out);
  // An array of exactly two texts in its plainest form, ["first","second"]: plain ASCII, no
  // white space, no escape. The two texts as views into the text read, true. False (nothing
  // read) for any other form, which the caller then reads value by value.
  bool ReadPlainPair(std::string_view& first, std::string_view& second);
  std::int64_t ReadInteger(std::int64_t min, std::int64_t max);
  double ReadNumber();  // finite
  bool ReadBool();
  // Only white space may follow the document.
  void End();

  // Where the reader stands in its text.
  std::size_t Offset() const { return pos_; }
  // Goes on at `offset`, what lies before it having been read by other means (other readers of
  // the elements of the array begun there).
  void SkipTo(std::size_t offset) { pos_ = offset; }
  // Reads the text as elements of an array already begun at `depth` (the array's own level),
  // with no closing bracket: NextElement is false at the end of the text.
  void BeginElements(std::size_t depth);

  [[noreturn]] void Fail(std::string_view why) const;

 private:
  void SkipSpace() {
    // The drawing file has white space only between its lines.
    if (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) > ' ') return;
    SkipSpaces();
  }
  void SkipSpaces();
  bool Peek(char c);
  void Expect(char c);
  void Enter(char kind);
  std::string_view NumberText();

  std::string_view text_;
  JsonLimits limits_;
  std::size_t pos_ = 0;
  struct Level {
    char kind;   // '{' or '['
    bool first;  // no member or element read yet
    bool toEnd = false;  // elements up to the end of the text (BeginElements)
  };
  std::vector<Level> levels_;
};

// True when the bytes are valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace ombreval::canvas
