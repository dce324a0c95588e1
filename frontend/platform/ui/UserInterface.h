#pragma once
// The one port through which the front end talks to the user: message boxes, questions,
// input boxes and the file, folder, colour and font dialogs, the listing window and the beep.
// The application gives a Qt implementation (QtUserInterface); tests give the scripted fake
// (ScriptedUserInterface), so no modal dialog ever blocks a test and every message is checked.
// This header needs Qt Core only: code that does not draw may ask the user through it.

#include <QString>

#include <cstdint>
#include <optional>

namespace ombreval::ui {

// Title of every box shown without a title of its own.
inline const QString kProgramTitle = QStringLiteral("Ombreval");

enum class MessageIcon { None, Information, Exclamation, Critical, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// Settings of an open or save dialog. The filter is the pairs "label|pattern|label|pattern"
// the callers have always written; the dialog starts on the first pair.
struct FileDialogRequest {
  QString title;
  QString filter;
  QString defaultExtension;  // added to a name typed without one (no dot)
  QString initialName;       // a name or a pattern such as "*.mtf"
};

struct FontChoice {
  QString family;
  double pointSize = 10.0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
};

class UserInterface {
 public:
  UserInterface() = default;
  UserInterface(const UserInterface&) = delete;
  UserInterface& operator=(const UserInterface&) = delete;
  virtual ~UserInterface() = default;

  // A modal box; the answer names the button pressed (Ok for a box with only OK).
  virtual MessageAnswer messageBox(const QString& text, const QString& title, MessageIcon icon,
                                   MessageButtons buttons) = 0;
  // An input box; nullopt when cancelled.
  virtual std::optional<QString> askText(const QString& prompt, const QString& title,
                                         const QString& defaultText) = 0;
  // Open dialog: the chosen path, nullopt when cancelled.
  virtual std::optional<QString> openFileDialog(const FileDialogRequest& request) = 0;
  // Save dialog: the chosen path (overwrite already confirmed), nullopt when cancelled.
  virtual std::optional<QString> saveFileDialog(const FileDialogRequest& request) = 0;
  // Folder browser starting on startFolder; nullopt when cancelled.
  virtual std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) = 0;
  // Colour dialog on a colour 0x00BBGGRR; nullopt when cancelled.
  virtual std::optional<std::uint32_t> chooseColour(std::uint32_t initial) = 0;
  virtual std::optional<FontChoice> chooseFont(const FontChoice& initial) = 0;
  // Shows a text (a listing, a log) read-only; returns at once.
  virtual void showListing(const QString& title, const QString& text) = 0;
  virtual void beep() = 0;
  // The main window's status text and progress gauge (1 to 100 shows the gauge at that value,
  // 0 hides it); headless code reports long treatments through these.
  virtual void showStatus(const QString& text) = 0;
  virtual void showProgress(int value) = 0;

  // Shorthands for the common boxes.
  void information(const QString& text, const QString& title = kProgramTitle) {
    messageBox(text, title, MessageIcon::Information, MessageButtons::Ok);
  }
  void exclamation(const QString& text, const QString& title = kProgramTitle) {
    messageBox(text, title, MessageIcon::Exclamation, MessageButtons::Ok);
  }
  void plain(const QString& text, const QString& title = kProgramTitle) {
    messageBox(text, title, MessageIcon::None, MessageButtons::Ok);
  }
};

}  // namespace ombreval::ui
