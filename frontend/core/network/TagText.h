// Text rules of the tag queries and the handle arrays they fill.
#pragma once

#include "canvas/canvas.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ombreval::network {

// Handles returned by the collecting queries: entry 0 holds 0, entries 1 to n the handles in the
// order in which they were found; the count n is the query's result.
using HandleArray = std::vector<canvas::Handle>;

// The text without its leading and trailing blanks (spaces only, as identifiers are typed).
std::string TrimBlanks(std::string_view text);
// The text in upper case, accented letters included (UTF-8 in, UTF-8 out).
std::string UpperCase(std::string_view text);
// Equal once both are in upper case.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

// True when the text (UTF-8) holds a control character: C0 (line breaks and tabs included), DEL
// or C1. Such a character in an identifier would split or end a record of the files written from
// it (the engines' input files, the text exports).
bool HasControlCharacter(std::string_view text);
// The box that refuses such an identifier wherever the user types one (UTF-8).
inline constexpr char kIdentifierControlCharacterText[] =
    "L'identificateur ne doit contenir ni saut de ligne ni caractère de contrôle.";
// The tag whose text names an object of the kind in the model files, which refuse it with a
// control character: `Id` for the open channels, rain gauges, reaches and sections, `libell` for
// the model's other elements and the nodes; empty for any other kind.
std::string_view ModelNameTag(int kind);
// The key of a numbered tag: the key and the number ("X" and 3: "X3").
std::string NumberedKey(std::string_view key, std::int64_t number);

// Remembers the current object of a canvas and makes it current again when it goes out of scope,
// whatever the outcome, unless dismissed. An object deleted in the meantime leaves no object
// current.
class CurrentObjectKeeper {
 public:
  explicit CurrentObjectKeeper(canvas::Canvas& canvas)
      : canvas_(canvas), saved_(canvas.CurrentObject()) {}
  CurrentObjectKeeper(const CurrentObjectKeeper&) = delete;
  CurrentObjectKeeper& operator=(const CurrentObjectKeeper&) = delete;
  ~CurrentObjectKeeper() {
    if (active_) Restore();
  }
  canvas::Handle Saved() const { return saved_; }
  void Dismiss() { active_ = false; }
  void Restore() noexcept;

 private:
  canvas::Canvas& canvas_;
  canvas::Handle saved_;
  bool active_ = true;
};

}  // namespace ombreval::network
