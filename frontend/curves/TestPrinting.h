#pragma once
// GoogleTest prints a QString as its text.
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* out) {
  *out << '{';
  for (const QString& s : list) *out << " \"" << s.toStdString() << '"';
  *out << " }";
}
