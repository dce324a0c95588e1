#pragma once
// The windows of other rooms that the foundation opens, found by what they are for rather than by
// their class, so that the foundation links none of them: the property window of each element
// kind (the element-editing room registers one opener per kind) and the reach-number window (the
// main window sets it). Until they are registered nothing opens: a kind without a window is
// edited by no window, and with no reach-number window no number is ever chosen.

#include <functional>
#include <map>
#include <utility>

namespace ombreval::core {

class WindowRegistry {
 public:
  // Shows a window modally and returns when the user has closed it. A property window reads and
  // writes the tags of the canvas's current object, the element being edited.
  using Opener = std::function<void()>;

  void SetPropertyWindow(int kindCode, Opener opener) {
    if (opener) {
      propertyWindows_[kindCode] = std::move(opener);
    } else {
      propertyWindows_.erase(kindCode);
    }
  }
  bool HasPropertyWindow(int kindCode) const { return propertyWindows_.count(kindCode) != 0; }
  // Opens the kind's property window; false, with nothing shown, when the kind has none.
  bool OpenPropertyWindow(int kindCode) const {
    const auto it = propertyWindows_.find(kindCode);
    if (it == propertyWindows_.end()) return false;
    it->second();
    return true;
  }

  // The reach-number window ("Création d'un bief"): lists the numbers already used by reach
  // records, lets the user tick a free one and leaves it in the hand-over's newReachNumber (0 when
  // the user cancels).
  Opener reachNumberWindow;

 private:
  std::map<int, Opener> propertyWindows_;
};

}  // namespace ombreval::core
