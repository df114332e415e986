#include "platform/paths/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"

namespace patrol {

namespace {
// The keyframe pair around t, and how far t is between them.
struct Span {
  std::size_t from = 0, to = 0;
  float f = 0;
};

Span spanAt(const std::vector<float>& times, std::size_t n, double t) {
  if (n == 0 || t <= times[0]) return {};
  for (std::size_t i = 1; i < n; ++i) {
    if (t <= times[i]) {
      float len = times[i] - times[i - 1];
      float f = len > 0 ? static_cast<float>((t - times[i - 1]) / len) : 1.0f;
      return {i - 1, i, std::clamp(f, 0.0f, 1.0f)};
    }
  }
  return {n - 1, n - 1, 0};
}

Vec3 sample(const std::vector<float>& times, const std::vector<Vec3>& keys, double t) {
  std::size_t n = std::min(times.size(), keys.size());
  Span s = spanAt(times, n, t);
  return lerp(keys[s.from], keys[s.to], s.f);
}
}  // namespace

void Animation::update() {
  if (times.empty()) return;
  elapsed_ += runtime().deltaTime();
  double end = times.back();
  double t = elapsed_;
  if (loop && end > 0)
    t = std::fmod(t, end);
  else
    elapsed_ = std::min(elapsed_, end);  // played through: hold the last keyframe
  Transform& tr = transform();
  if (!positions.empty()) tr.localPosition = sample(times, positions, t);
  if (!scales.empty()) tr.localScale = sample(times, scales, t);
  if (!rotations.empty()) {
    // Between keyframes the rotation turns the short way round.
    std::size_t n = std::min(times.size(), rotations.size());
    Span s = spanAt(times, n, t);
    tr.localRotation =
        slerp(Quat::euler(rotations[s.from]), Quat::euler(rotations[s.to]), s.f).normalized();
  }
}

}  // namespace patrol
