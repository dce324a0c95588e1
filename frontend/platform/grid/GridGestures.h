// The user's hands on a grid, for the tests of the windows that show grids: a click on a cell,
// keys sent where the keyboard is (the grid, or the cell being typed once a key opened it), an
// entry picked in a list cell, and the window's commands as the user gives them (a menu bar item
// clicked, a button clicked, an Alt+letter). Header only; the test links Qt Test.
#pragma once

#include "platform/grid/GridWidget.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QList>
#include <QMenuBar>
#include <QPointer>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace ombreval::grid::gestures {

// Texts typed into a number cell as the user types them, for the tests of every window holding
// one: each reaches the cell whole and is taken as the number it is, or refused whole with the
// grid's box, the cell keeping its value. Numbers beyond a double, a second comma, letters; a
// decimal comma and an exponent taken. For a cell keeping 2 decimals or more, 0 to 1000 at least.
struct TypedNumberCase {
  const char* typed;
  std::optional<double> taken;  // none: refused
};
inline const std::vector<TypedNumberCase>& TypedNumberCases() {
  static const std::vector<TypedNumberCase> cases = {
      {"1e999", std::nullopt}, {"1e-999", std::nullopt}, {"1,2,3", std::nullopt},
      {"abc", std::nullopt},   {"12a", std::nullopt},    {"2,5", 2.5},
      {"1e3", 1000.0},         {"1,5E-1", 0.15},
  };
  return cases;
}

// A click on the cell (col, row) of the grid's viewport.
inline void ClickCell(GridWidget& grid, int col, int row) {
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(col, row).center());
}

// One key to the widget with the keyboard focus; `fallback` when the window has none.
inline void Press(QWidget& fallback, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  QWidget* target = QApplication::focusWidget();
  QTest::keyClick(target != nullptr ? target : &fallback, key, modifiers);
}

// One character typed where the keyboard is. QTest's table of keys knows ASCII only (it stops the
// test program on any other character); a letter beyond it (the "É" of "Clos_Été") is sent as a
// French keyboard sends it: its key, Latin-1 keys being named by their capital, and its text.
inline void TypeCharacter(QWidget* target, QChar c) {
  if (c.unicode() < 0x80) {
    QTest::keyClicks(target, QString(c));
    return;
  }
  const char16_t capital = c.toUpper().unicode();
  const Qt::Key key = capital <= 0xFF ? static_cast<Qt::Key>(capital) : Qt::Key_unknown;
  QTest::sendKeyEvent(QTest::Click, target, key, QString(c), Qt::NoModifier);
}

// Keys as written: "\r" is Enter, "\t" Tab, "<" and ">" the Left and Right arrows, "^" and "~"
// the Up and Down arrows; every other character is typed, accented letters included. Each key
// goes where the keyboard is at that moment, as the user's keys do.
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
      default: TypeCharacter(target, c); break;
    }
  }
}

// Alt+letter where the keyboard is, as the user presses a button's or a menu's access key. A
// button so pressed shows itself pushed for a moment and is clicked after it: the gesture ends
// once it has been.
inline void PressAlt(QWidget& fallback, char letter) {
  const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
  const QPointer<QWidget> window = QApplication::focusWidget() != nullptr
                                      ? QApplication::focusWidget()->window()
                                      : fallback.window();
  Press(fallback, static_cast<Qt::Key>(Qt::Key_A + (upper - 'A')), Qt::AltModifier);
  if (window.isNull()) return;
  // Every button watched before any wait: the command may close a window that deletes itself,
  // and its buttons with it, while the test waits for the first one.
  QList<QPointer<QAbstractButton>> buttons;
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) buttons.append(button);
  for (const QPointer<QAbstractButton>& alive : buttons) {
    if (!alive.isNull() && alive->isDown()) {
      // A button still down after the wait fails the test through the command it did not run.
      (void)QTest::qWaitFor([&alive] { return alive.isNull() || !alive->isDown(); });
    }
  }
}

// A click on a menu bar item (the item's own place on the bar, not its action triggered).
inline void ClickMenu(QMenuBar& bar, const char* objectName) {
  QAction* action = bar.findChild<QAction*>(QString::fromLatin1(objectName));
  if (action == nullptr) {
    ADD_FAILURE() << "no menu item " << objectName;
    return;
  }
  QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(action).center());
}

// A click on a button of the window.
inline void ClickButton(QAbstractButton& button) {
  QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
}

// The list of the cell being typed, when a list cell is open.
inline QComboBox* OpenList(GridWidget& grid) {
  for (QComboBox* combo : grid.viewport()->findChildren<QComboBox*>()) {
    if (combo->isVisible()) return combo;
  }
  return nullptr;
}

// Opens the list cell (col, row) as the user does: a click makes the cell the active one and a
// second click opens its list. The list, or null (a failure told) when it did not open.
inline QComboBox* OpenListCell(GridWidget& grid, int col, int row) {
  if (grid.Model().ActiveCol() != col || grid.Model().ActiveRow() != row) {
    ClickCell(grid, col, row);
  }
  ClickCell(grid, col, row);
  // A click on the active cell opens it once no double click can follow.
  (void)QTest::qWaitFor([&grid] { return OpenList(grid) != nullptr; });  // checked just below
  QComboBox* combo = OpenList(grid);
  if (combo == nullptr) ADD_FAILURE() << "the list of cell " << col << "," << row << " did not open";
  return combo;
}

// Picks `item` in the list cell (col, row) as the user does: the list opened (OpenListCell), the
// entry is then clicked in the list shown, or, with `byKeys`, the list is opened with F4 and the
// entry reached with the arrows and taken with Enter. The cell stays open afterwards, with the
// entry picked, as it does for the user.
inline void PickInList(GridWidget& grid, int col, int row, const QString& item,
                       bool byKeys = false) {
  QComboBox* combo = OpenListCell(grid, col, row);
  if (combo == nullptr) return;
  const int target = combo->findText(item);
  if (target < 0) {
    ADD_FAILURE() << "no entry " << item.toStdString() << " in the list";
    return;
  }
  QAbstractItemView* list = combo->view();
  if (byKeys) {
    QTest::keyClick(combo, Qt::Key_F4);
    for (int guard = 0; guard < combo->count() + 1 && list->currentIndex().row() != target;
         ++guard) {
      QTest::keyClick(list, list->currentIndex().row() < target ? Qt::Key_Down : Qt::Key_Up);
    }
    QTest::keyClick(list, Qt::Key_Return);
    return;
  }
  combo->showPopup();  // as its drop-down arrow does
  const QModelIndex entry = list->model()->index(target, combo->modelColumn());
  list->scrollTo(entry);
  const QPoint at = list->visualRect(entry).center();
  QTest::mouseMove(list->viewport(), at);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

}  // namespace ombreval::grid::gestures
