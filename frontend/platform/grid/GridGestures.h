// The user's hands on a grid, for the tests of the windows that show grids: a click on a cell
// and keys sent where the keyboard is (the grid, or the cell being typed once a key opened it).
// Header only; the test links Qt Test.
#pragma once

#include "platform/grid/GridWidget.h"

#include <QApplication>
#include <QString>
#include <QTest>

namespace ombreval::grid::gestures {

// A click on the cell (col, row) of the grid's viewport.
inline void ClickCell(GridWidget& grid, int col, int row) {
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(col, row).center());
}

// One key to the widget with the keyboard focus; `fallback` when the window has none.
inline void Press(QWidget& fallback, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  QWidget* target = QApplication::focusWidget();
  QTest::keyClick(target != nullptr ? target : &fallback, key, modifiers);
}

// Keys as written: "\r" is Enter, "\t" Tab, "<" and ">" the Left and Right arrows, "^" and "~"
// the Up and Down arrows; every other character is typed. Each key goes where the keyboard is at
// that moment, as the user's keys do.
inline void Keys(QWidget& fallback, const QString& keys) {
  for (const QChar c : keys) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) target = &fallback;
    switch (c.unicode()) {
      case u'\r': QTest::keyClick(target, Qt::Key_Return); break;
      case u'\t': QTest::keyClick(target, Qt::Key_Tab); break;
      case u'<': QTest::keyClick(target, Qt::Key_Left); break;
      case u'>': QTest::keyClick(target, Qt::Key_Right); break;
      case u'^': QTest::keyClick(target, Qt::Key_Up); break;
      case u'~': QTest::keyClick(target, Qt::Key_Down); break;
      default: QTest::keyClicks(target, QString(c)); break;
    }
  }
}

}  // namespace ombreval::grid::gestures
