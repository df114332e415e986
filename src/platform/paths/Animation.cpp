#include "platform/paths/Animation.h"

#include <algorithm>

#include "platform/core/Runtime.h"

namespace patrol {

namespace {
Vec3 sample(const std::vector<float>& times, const std::vector<Vec3>& keys, double t) {
  std::size_t n = std::min(times.size(), keys.size());
  if (n == 0) return {};
  if (t <= times[0]) return keys[0];
  for (std::size_t i = 1; i < n; ++i) {
    if (t <= times[i]) {
      float span = times[i] - times[i - 1];
      float f = span > 0 ? static_cast<float>((t - times[i - 1]) / span) : 1.0f;
      return lerp(keys[i - 1], keys[i], f);
    }
  }
  return keys[n - 1];
}
}  // namespace

void Animation::update() {
  if (times.empty()) return;
  elapsed_ += runtime().deltaTime();
  double t = elapsed_;
  float end = times.back();
  if (loop && end > 0) t = std::fmod(t, static_cast<double>(end));
  if (!positions.empty()) transform().localPosition = sample(times, positions, t);
  if (!rotations.empty()) transform().setLocalEuler(sample(times, rotations, t));
}

}  // namespace patrol
