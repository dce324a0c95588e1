#include "platform/ui/ListingWindow.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace ombreval::ui {

ListingWindow::ListingWindow(const QString& title, const QString& text, QWidget* parent)
    : QWidget(parent, Qt::Window) {
  setWindowTitle(title);
  view_ = new QPlainTextEdit(this);
  view_->setReadOnly(true);
  view_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Listings are in fixed columns: a fixed-pitch font keeps them aligned.
  view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  view_->setPlainText(text);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  resize(800, 600);
}

QString ListingWindow::text() const { return view_->toPlainText(); }

void ListingWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace ombreval::ui

// The meta-object code of the header's classes, compiled with this file.
#include "moc_ListingWindow.cpp"
