// The one QApplication of a test program, made when a test first needs it: a program runs its
// tests one at a time, and CTest runs each in a process of its own.
#pragma once

#include <QApplication>

namespace ombreval::ui::testing {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "ombreval_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace ombreval::ui::testing
