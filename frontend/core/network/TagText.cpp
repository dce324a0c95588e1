#include "network/TagText.h"

#include <QString>

namespace ombreval::network {

std::string TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string UpperCase(std::string_view text) {
  bool ascii = true;
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
  }
  if (ascii) {
    std::string upper(text);
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
  }
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
      .toUpper()
      .toStdString();
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  return UpperCase(a) == UpperCase(b);
}

void CurrentObjectKeeper::Restore() noexcept {
  const canvas::Handle h =
      canvas::IsRealHandle(saved_) && !canvas_.Exists(saved_) ? canvas::kNoObject : saved_;
  try {
    canvas_.SetCurrentObject(h);
  } catch (const canvas::CanvasError&) {
    // Only a pseudo-object the canvas does not know can get here; nothing is left current.
    canvas_.SetCurrentObject(canvas::kNoObject);
  }
}

}  // namespace ombreval::network
