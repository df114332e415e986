// Checked handles: a reference to an object or component that knows when its target is gone.
#pragma once

#include <memory>

namespace patrol {

// Shared between a target and every handle to it; the target clears it when it dies, so a
// handle can never dangle (the target's memory is not touched once `alive` is false).
struct LifeToken {
  bool alive = true;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* target, std::shared_ptr<LifeToken> life) : target_(target), life_(std::move(life)) {}

  // The target, or nullptr if it was never set or has been destroyed.
  T* get() const { return life_ && life_->alive ? target_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  // Where the target is or was, not to be read through: for asking the memory for it early.
  const void* address() const { return target_; }
  void reset() {
    target_ = nullptr;
    life_.reset();
  }
  bool sameTarget(const Ref& other) const { return get() == other.get(); }

  template <class U>
  Ref<U> cast(U* asU) const {
    return Ref<U>(asU, life_);
  }

 private:
  T* target_ = nullptr;
  std::shared_ptr<LifeToken> life_;
};

}  // namespace patrol
