// Checked handles: a reference to an object or component that knows when its target is gone.
#pragma once

#include <cstddef>
#include <cstdint>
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
  // Asks the memory early for the token and the target (its first `bytes`, whole cache lines),
  // ahead of a walk that will read them; reads neither, so a target already gone costs a wasted
  // request and no more.
  void prefetch(std::size_t bytes = sizeof(T)) const {
    __builtin_prefetch(life_.get());
    const auto at = reinterpret_cast<std::uintptr_t>(target_);
    for (std::uintptr_t offset = 0; offset < bytes; offset += 64)
      __builtin_prefetch(reinterpret_cast<const void*>(at + offset));
  }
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
