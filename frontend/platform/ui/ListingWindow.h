#pragma once
// Read-only text window for listings, logs and result files: shown in place of an outside text
// editor, so no program is ever looked for and started to read a file.

#include <QWidget>

class QPlainTextEdit;

namespace ombreval::ui {

class ListingWindow final : public QWidget {
  Q_OBJECT
 public:
  ListingWindow(const QString& title, const QString& text, QWidget* parent = nullptr);
  QString text() const;

 protected:
  // Escape closes the window, as it closes a dialog.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPlainTextEdit* view_ = nullptr;
};

}  // namespace ombreval::ui
