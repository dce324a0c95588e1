// What the curve rooms' tests share: a file's bytes read and written whole, and the "Essai" page
// (one frame, two curves of xy.crb).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace ombreval::curves::testing {

inline QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

inline constexpr char kEssaiPage[] =
    "PAGE  \"A4\"  \"H\"  \"Essai\"\r\n"
    " Cadre  2  28  2  20  \"Essai\"  6 1 0 6 0 65535\r\n"
    "    Echelle \"F\"  0  20  0  8  .5  .5 2 2 \"\"  \"\"  \"V\" 5 \"#######0.0\" \"#######0.0\"\r\n"
    "    Grille 2 2 2 1 0\r\n"
    "    Plotxy 1 \"xy.crb\" \"CrbX2\" \"\" 0 2 16711680\r\n"
    "    Plotxy 1 \"xy.crb\" \"CrbX3\" \"\" 0 2 65280\r\n"
    " EndCadre\r\n"
    "ENDPAGE\r\n";

}  // namespace ombreval::curves::testing
