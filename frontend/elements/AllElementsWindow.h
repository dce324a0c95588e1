// The all-elements editor on screen (`frmEdit`, "Editeur général des éléments du réseau"): a
// modeless window kept above the others, its menu bar ("&Valider", "&Imprimer",
// "&Sauvegarder_tout_en_fichier", "&Quitter"), a tab strip wrapping its thirteen tabs into the
// rows the window's width allows, and one grid per tab over AllElementsEditor.
#pragma once

#include "elements/AllElementsEditor.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QGridLayout;
class QStackedWidget;

namespace ombreval::grid {
class GridWidget;
}

namespace ombreval::elements {

class AllElementsWindow : public QMainWindow {
  Q_OBJECT
 public:
  // `refresh` redraws the canvas after a highlight.
  AllElementsWindow(core::ProgramContext& ctx, canvas::Canvas& canvas, AllElementsHooks hooks,
                    std::function<void()> refresh, QWidget* parent);
  ~AllElementsWindow() override;

  // Opens the editor: false (and the window deletes itself) when no tab has an element.
  bool Start();
  AllElementsEditor& Editor() { return *editor_; }
  grid::GridWidget* GridOf(int tab) const { return grids_[static_cast<std::size_t>(tab - 1)]; }
  QAbstractButton* TabButton(int tab) const { return tabs_[static_cast<std::size_t>(tab - 1)]; }
  int TabRows() const { return rows_; }
  // A press on the canvas: to the row of the pressed element.
  void CanvasFocus();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowTab(int tab);
  void LayOut();
  void PlaceFrozen(int tab);
  void Print();
  void Refresh() { if (refresh_) refresh_(); }

  core::ProgramContext& ctx_;
  std::unique_ptr<AllElementsEditor> editor_;
  std::function<void()> refresh_;
  QWidget* strip_ = nullptr;
  QGridLayout* stripLayout_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  std::vector<QAbstractButton*> tabs_;
  std::vector<grid::GridWidget*> grids_;
  std::vector<grid::GridWidget*> frozens_;  // the identifier column of each grid
  int rows_ = 0;
};

}  // namespace ombreval::elements
