#include "network/TagText.h"

#include "network/NameCase.h"

#include <QString>

namespace ombreval::network {

std::string TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

QChar UpperCaseName(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'a' && u <= u'z') return QChar(static_cast<char16_t>(u - 0x20));
  // à to þ, less ÷, lie 0x20 above À to Þ, as in Windows-1252.
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return QChar(static_cast<char16_t>(u - 0x20));
  switch (u) {
    case 0x0161: return QChar(0x0160);  // š Š
    case 0x0153: return QChar(0x0152);  // œ Œ
    case 0x017E: return QChar(0x017D);  // ž Ž
    case 0x00FF: return QChar(0x0178);  // ÿ Ÿ
    default: return c;
  }
}

QString UpperCaseName(const QString& text) {
  QString upper = text;
  for (QChar& c : upper) c = UpperCaseName(c);
  return upper;
}

// By the engines' rule of NameCase.h.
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
  return UpperCaseName(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())))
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

std::string NumberedKey(std::string_view key, std::int64_t number) {
  return std::string(key) + std::to_string(number);
}

std::string_view ModelNameTag(int kind) {
  if (kind == 7 || kind == 12 || kind == 100 || kind == 101) return "Id";
  // The model's elements are the kinds below the node's, but for the calibration points and the
  // storm's action radius.
  if ((kind > 0 && kind < 99 && kind != 15 && kind != 17) || kind == 99) return "libell";
  return {};
}

bool HasControlCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return true;
    // U+0080 to U+009F are written C2 80 to C2 9F.
    if (c == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

}  // namespace ombreval::network
