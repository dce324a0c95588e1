// GoogleTest prints a QString, and a list of them, as text rather than as the bytes of the object,
// so that a failing comparison of texts shows the two texts; a QString also goes into a test's
// message with `<<` (EXPECT_TRUE(ok) << "file " << path), in UTF-8.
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

// In the global namespace, Qt's own: found by argument-dependent lookup from a test in any
// namespace.
inline std::ostream& operator<<(std::ostream& out, const QString& text) {
  return out << text.toStdString();
}
