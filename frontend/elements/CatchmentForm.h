// The catchment window (kind 1): identifier, area, flow-path length, slope, imperviousness, the
// rain-loss model with up to three parameters and the runoff model with its time. For each model
// the catchment remembers the parameters last typed for it (`fp_Cr` .. `fp_D`, `fr_K`, `fr_Tc`):
// opening a model list stores the rows of the model being left, closing it shows the remembered
// rows of the model picked. Those tags are written when a list opens, each time as one edit, and
// stay written when the user cancels; OK writes the current parameters (`Fpluie1` .. `Fpluie3`,
// `K`), which the model writer reads.
#pragma once

#include "elements/PropertyForm.h"

#include <QStringList>

namespace ombreval::elements {

inline constexpr Colour kCatchmentGrey = 0xDADADA;  // RGB (218, 218, 218)

class frmBV : public PropertyForm {
 public:
  frmBV(ProgramContext& ctx, Canvas& canvas);

  static const QStringList& RainLossModels();
  static const QStringList& RunoffModels();
  // The model number of a list text: its first character (0 when it is not a digit).
  static int ModelOf(const QString& text);

  void FpluieDisplay(int model);
  void FpluieSave(int model);
  void pReinitRow7_9();
  void FRuisselDisplay(int model);
  void FRuisselSave(int model);

  void ListOpened(int col, int row) override;
  void ListClosed(int col, int row) override;
  // The rain-loss parameters and `K` are captioned after the element's models.
  QString TagCaption(const std::string& key) const override;

 protected:
  bool Check() override;
  void FillRows() override;
  void WriteRows() override;

 private:
  void GreyRow(int row);
  void OpenRow(int row);
  // Writes remembered values as one edit of their own.
  void Remember(const std::vector<std::pair<const char*, int>>& tagsAndRows);

  Colour grey_ = kCatchmentGrey;
};

}  // namespace ombreval::elements
