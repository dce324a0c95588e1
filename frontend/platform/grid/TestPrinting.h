// GoogleTest prints a QString, and a list of them, as text rather than as the bytes of the object,
// so that a failing comparison of texts shows the two texts.
#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* out) {
  *out << '{';
  for (const QString& s : list) *out << "\n  \"" << s.toStdString() << '"';
  *out << " }";
}
