// The two string types the front end joins: Qt's QString (the windows, the files' names) and
// std::string (the canvas's tags, the network model, the engines' texts). Both hold UTF-8 text on
// the std::string side, so a text goes back and forth unchanged.
#pragma once

#include <QString>

#include <initializer_list>
#include <string>
#include <string_view>

namespace ombreval::core {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline QString Q(const char* text) { return QString::fromUtf8(text); }
inline QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string Std(const QString& text) { return text.toStdString(); }

// Whether `text` is one of `keys` (the ASCII keys of menu commands and symbols).
inline bool IsOneOf(const QString& text, std::initializer_list<const char*> keys) {
  for (const char* k : keys) {
    if (text == QLatin1String(k)) return true;
  }
  return false;
}

}  // namespace ombreval::core
