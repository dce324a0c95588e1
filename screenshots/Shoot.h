// What every screenshot program does with a window: show it, let it settle, save its picture and
// print the file's name.
#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>

#include <cstdio>

namespace ombreval::screenshots {

inline void Shoot(QWidget& window, const QString& path) {
  window.show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  window.grab().save(path);
  std::printf("%s\n", qPrintable(path));
}

}  // namespace ombreval::screenshots
