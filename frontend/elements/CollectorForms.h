// The collector windows: the circular collector (kind 5, `frmCac`), the closed collector of a
// library section (kind 6, `frmCaf`) and the open channel (kind 7, `frmCao`). The two library
// windows offer the identifiers of the section records (kind 101) in the canvas's order; an
// `IdSect` naming no section is shown and written back as it is.
#pragma once

#include "elements/PropertyForm.h"

namespace ombreval::elements {

class frmCac : public PropertyForm {
 public:
  frmCac(ProgramContext& ctx, Canvas& canvas);

 protected:
  bool Check() override;
};

// The closed collector and the open channel: row 4 is the section list.
class SectionCollectorForm : public PropertyForm {
 public:
  SectionCollectorForm(ProgramContext& ctx, Canvas& canvas, int kindCode, QString name,
                       QString caption, std::vector<PropertyRow> rows, int widthMarginTwips);
  // Number of section records found on load.
  int SectionCount() const { return sectionCount_; }
  void ListOpened(int col, int row) override;

 protected:
  void FillRows() override;

 private:
  int sectionCount_ = 0;
};

class frmCaf : public SectionCollectorForm {
 public:
  frmCaf(ProgramContext& ctx, Canvas& canvas);
};

class frmCao : public SectionCollectorForm {
 public:
  frmCao(ProgramContext& ctx, Canvas& canvas);

 protected:
  // A renamed open channel reminds the user of the output options that name it.
  void AfterOk(const QString& oldId, const QString& newId) override;
};

}  // namespace ombreval::elements
