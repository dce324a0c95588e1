// The drawing editor of the main window, headless: the toolbar `barMain` with its dispatch and
// the current action, and the gestures and keys of the network canvas that draw, move, merge,
// split and delete elements, draw reaches and place the calibration points. The window's widgets
// (the toolbar, the canvas) call these handlers with drawing coordinates; tests call them the
// same way through the scripted port.
//
// Every gesture that changes the drawing is one edit of the canvas: one undo entry (Ctrl+Z takes
// it back whole), rolled back whole when it fails half-way.
//
// Windows of other rooms and services not built yet are reached through the hooks below; an
// empty hook shows "Fonction non disponible : " and the service's name, except the re-attachment
// of a dragged element symbol to its node, which is skipped without a word.
#pragma once

#include "canvas/canvas.h"
#include "canvasview/CanvasView.h"
#include "core/context/ProgramContext.h"
#include "core/resources/ResourceLibrary.h"
#include "mainwindow/NetworkDocument.h"
#include "platform/toolbar/ToolbarModel.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ombreval::mainwindow {

// Key codes as the canvas's key handler numbers them (virtual-key codes).
namespace keys {
inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;
inline constexpr int kLeft = 37;
inline constexpr int kUp = 38;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
inline constexpr int kDelete = 46;
inline constexpr int kF1 = 112;
inline constexpr int kF12 = 123;
}  // namespace keys

// Mouse buttons.
inline constexpr int kButtonLeft = 1;
inline constexpr int kButtonRight = 2;

// Shift states: bit 1 Shift, bit 2 Ctrl, bit 4 Alt.
inline constexpr int kShift = 1;
inline constexpr int kCtrl = 2;
inline constexpr int kAlt = 4;

// The tooltip box `Text1` of the main window: shown or hidden, its text and its size in
// characters (the window measures them in its font).
struct TooltipBox {
  bool visible = false;
  QString text;
  int widthChars = 0;
  int heightLines = 0;
};

// Services of other rooms reached by the editor.
struct EditorHooks {
  std::function<void()> deleteSelection;  // DelSelectedObjs
  std::function<void()> copyElements;     // CopyElements
  std::function<void()> pasteElements;    // PasteElements
  std::function<void(const std::string& key)> localiseElement;  // LocaliseElement
  std::function<void(const std::string& kindKey, canvas::Handle element)> autoCreateBv;
  std::function<void()> attachToNearestNod;     // AttachToNearestNod on the current object
  std::function<void()> showObjTags;            // ShowObjTags of the current object
  std::function<void()> allElementsEditor;      // frmEdit, shown without waiting
  std::function<void()> focusAllElementsEditor; // its tab strip, while it is open
  std::function<void()> actionRadiusWindow;     // frmPluRayon, modal
  // Windows of the main window itself.
  std::function<void()> calibrationWindow;   // frmCalage, shown without waiting
  std::function<void()> calibrationPointWindow;  // frmInfoCalage, modal
  std::function<void(int x, int y)> textPopUpMenu;  // mnuPopUp_txt at the pointer
  std::function<void()> processEvents;
};

class DrawingEditor {
 public:
  DrawingEditor(NetworkDocument& document, toolbar::ToolbarModel& bar,
                resources::CResDll& resourceDll);

  core::ProgramContext& Context() { return ctx_; }
  canvas::Canvas& Canvas() { return view_.Model(); }
  toolbar::ToolbarModel& Bar() { return bar_; }
  EditorHooks& Hooks() { return hooks_; }
  const TooltipBox& Text1() const { return text1_; }
  // Told when the tooltip box changes.
  std::function<void()> tooltipChanged;

  // --- Toolbar -------------------------------------------------------------------------------
  void barMain_ToolClick(const QString& band, const QString& tool);
  void barMain_BandOpen(const QString& band);
  void pActBar_MakeVisible(const QString& band, bool visible);
  void DesActiverMdraw();
  // The "&Réseau" command: the creation band popped up at a point of the screen (the pointer,
  // kept over the main window by the caller).
  void PopUpCreationBand(int screenX, int screenY);

  // --- Canvas gestures (drawing units) -------------------------------------------------------
  void MouseDown(int button, int shift, double x, double y);
  void MouseMove(int button, int shift, double x, double y);
  void MouseUp(int button, int shift, double x, double y);
  // Key code and shift state may be changed by the handler (as by reference).
  void KeyDown(int& key, int& shift);
  // The pointer over an object with a hot spot: state 0 entering, 1 leaving, 2 moving over it.
  void PointerOverObject(canvas::Handle handle, int state);
  // The info-bubble notice of the canvas.
  void InfoBubble();
  // The pointer resting at a drawing point while the tag bubble is on: the object under it
  // becomes the current element and its tags fill the box.
  void InfoBubbleAt(double x, double y);
  // The shape framed with the ellipse tool (the action radius), drawing units; told before the
  // mouse-up that ends it.
  void EllipseFramed(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  // The rectangle framed with the zoom-frame tool.
  void ZoomFrameDone(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

  // --- Operations the gestures call ----------------------------------------------------------
  void down_MdCreate();
  void up_MdCreate();
  void Down_MdCreate_Annul();
  void down_MdMove();
  void up_MdMove(int shift);
  void pFusionLiaisons(canvas::Handle handle);
  void pBreakCollecteur(canvas::Handle handle);
  void pCreateBiefFromSelection(int selectedCount);
  void pHideInfoBulle(int mode, const QString& text);
  // The tags of the canvas's current object in the tooltip box (NetworkDocument::mTag2InfoBulle).
  void mTag2InfoBulle();

  // Gives the collector highlighted by the split tool its colours back (before a menu command
  // works on the drawing).
  void EndHighlight();

  // The object under a drawing point as the pointer finds it: a symbol before a link, within 4
  // pixels; 0 when none.
  canvas::Handle HitObject(double x, double y) const;
  bool CancelMouseUp() const { return cancelMouseUp_; }

 private:
  void Status(const QString& text) { document_.Status(text); }
  int KindOf(canvas::Handle h);
  void NotAvailable(const QString& service);
  void Call(const std::function<void()>& hook, const QString& service);
  void SetCursor(int cursorId);
  void FirstLinkClick(canvas::Handle hit, const QString& key);
  void SecondLinkClick(canvas::Handle hit, const QString& key);
  void CreateActionRadius();
  void ChooseBackColour();
  void DeleteKey();
  void ForgetRemovedElement();
  void RunGesture(const char* label, const std::function<void()>& body);
  void KeepCreationTool();

  NetworkDocument& document_;
  core::ProgramContext& ctx_;
  canvasview::CanvasView& view_;
  toolbar::ToolbarModel& bar_;
  resources::CResDll& resourceDll_;
  EditorHooks hooks_;
  TooltipBox text1_;
  bool cancelMouseUp_ = false;
  canvas::Handle lastBubble_ = canvas::kNoObject;
  // The collector shown yellow while the split tool's pointer is over it, with the edit that
  // gives its colour back when the pointer leaves.
  canvas::Handle highlighted_ = canvas::kNoObject;
  canvas::Attributes highlightedAttributes_;
  // The shape framed with the ellipse tool, until the mouse-up takes it.
  std::optional<canvas::Rect> framed_;
};

// Fills the toolbar with the bands and tools of the main window, in order, with their texts;
// creation tools show their kind's symbol from the symbols folder.
void BuildBarMain(toolbar::ToolbarModel& bar, const QString& symbolsFolder, int dockingArea);

}  // namespace ombreval::mainwindow
