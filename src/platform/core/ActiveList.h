// The components of one kind that are active and enabled right now, so a subsystem that serves
// them every frame (the mixer, say) never walks the scene tree to find them.
#pragma once

#include <cstddef>
#include <vector>

namespace patrol {

// Membership is kept by the components themselves (add in onEnable, remove in onDisable and on
// destruction). T keeps its place in a `std::size_t activeListIndex_ = kAbsentFromList`, and
// befriends ActiveList<T>. The order follows the adds and removes, so it is the same on every
// run.
inline constexpr std::size_t kAbsentFromList = static_cast<std::size_t>(-1);

template <class T>
class ActiveList {
 public:
  void add(T& item) {
    if (item.activeListIndex_ != kAbsentFromList) return;
    item.activeListIndex_ = items_.size();
    items_.push_back(&item);
  }
  void remove(T& item) {
    std::size_t index = item.activeListIndex_;
    if (index == kAbsentFromList || index >= items_.size() || items_[index] != &item) return;
    // The last one takes the hole.
    T* last = items_.back();
    items_[index] = last;
    last->activeListIndex_ = index;
    items_.pop_back();
    item.activeListIndex_ = kAbsentFromList;
  }
  const std::vector<T*>& items() const { return items_; }
  std::size_t size() const { return items_.size(); }

 private:
  std::vector<T*> items_;
};

}  // namespace patrol
