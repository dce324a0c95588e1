#pragma once
// A token that lives exactly as long as the object holding it, for the views
// that listen to a model they do not own: a window's models are often its
// members, destroyed before the child widgets that show them, and a widget
// must then not unsubscribe from a model that is gone. A copy of the holder
// gets a token of its own.

#include <memory>

namespace ombreval::platform {

class Lifetime {
 public:
  Lifetime() = default;
  Lifetime(const Lifetime&) {}
  Lifetime& operator=(const Lifetime&) { return *this; }
  ~Lifetime() = default;

  // Expires when the holder is destroyed.
  std::weak_ptr<const void> Watch() const { return alive_; }

 private:
  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace ombreval::platform
