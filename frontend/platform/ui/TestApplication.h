// The one QApplication of a test program, made when a test first needs it (or the one made
// already), never destroyed: Qt's input devices must not outlive it at exit.
#pragma once

#include <QApplication>

namespace ombreval::ui::testing {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "ombreval_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app =
      QApplication::instance() != nullptr ? qobject_cast<QApplication*>(QApplication::instance())
                                          : new QApplication(argc, argv);
  return *app;
}

}  // namespace ombreval::ui::testing
