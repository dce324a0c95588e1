#pragma once
// The items of "   &Util" and "   &myUtil" that reach the tag tools or need nothing else: the
// legend text, the labels, the tag viewer (scan and symbols), locating an element, reversing
// links, the regional settings, the value changer, deletion by identifier and by kind code, and
// the regeneration of identifiers and labels. Headless: the window hands over the dialogs of
// frontend/tools; tests hand over their forms.
#include "mainwindow/NetworkDocument.h"

#include <functional>

namespace ombreval::mainwindow {

class UtilMenus {
 public:
  struct Windows {
    // frmTagsViewer for the context's current action: waited for with "ETIQ", not otherwise.
    std::function<void()> tagsViewer;
    // frmTagsValChanger, not waited for.
    std::function<void()> tagsValChanger;
    // frmGet_InameFromCbo, waited for; its answer is the context's currentKindCode.
    std::function<void()> kindPicker;
  };

  // Registers the items' commands on the document.
  UtilMenus(NetworkDocument& document, Windows windows);

  void PlaceTxt();
  void EtiqObjById();
  void TagsViewer();
  void AppSymbolChange();
  void XChange();
  void SetParamReg();
  void TagsModif();
  void DelObjById();
  void DelObjByIname();
  void IdRegen();
  void WriteIdI2LibInNods();

 private:
  // "Un réseau doit être chargé." below two nodes; false then.
  bool NetworkLoaded();
  void Regenerate(const QString& designation, bool labels);

  NetworkDocument& document_;
  Windows windows_;
};

}  // namespace ombreval::mainwindow
