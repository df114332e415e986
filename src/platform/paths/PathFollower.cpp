#include "platform/paths/PathFollower.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"

namespace patrol {

void PathFollower::setMovement(bool on) {
  if (runtime().tracing())
    runtime().trace("movement", {{"object", gameObject().name()}, {"value", on}});
  moving_ = on;
}

void PathFollower::start() {
  if (!placed_) {
    distance_ = startDistance;
    placed_ = true;
  }
}

void PathFollower::update() {
  if (!moving_ || finished_ || !path.bound()) return;
  Path* p = path->getComponent<Path>();
  if (!p) return;
  float len = p->length();
  if (len <= 0) return;
  distance_ += speed * static_cast<float>(runtime().deltaTime());
  if (distance_ >= len) {
    if (loop) {
      distance_ = std::fmod(distance_, len);
    } else {
      distance_ = len;
      finished_ = true;
    }
  }
  transform().setPosition(p->pointAt(distance_));
  Vec3 dir = p->directionAt(distance_);
  if (dir.length() > 1e-6f) {
    float yaw = std::atan2(dir.x, dir.z);
    transform().setRotation(Quat::axisAngle({0, 1, 0}, yaw));
  }
}

// ---- Path ---------------------------------------------------------------------------------

namespace {
Vec3 catmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
  float t2 = t * t, t3 = t2 * t;
  return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
         0.5f;
}
}  // namespace

void Path::rebuild() const {
  std::size_t key = points.size() * 31 + (smooth ? 1 : 0) + (closed ? 2 : 0);
  if (builtFrom_ == key && !samples_.empty()) return;
  builtFrom_ = key;
  samples_.clear();
  cumulative_.clear();
  std::vector<Vec3> world;
  for (Vec3 p : points)
    world.push_back(transform().transformPoint(p));
  if (closed && world.size() > 2) world.push_back(world.front());
  if (smooth && world.size() > 2) {
    for (std::size_t i = 0; i + 1 < world.size(); ++i) {
      Vec3 p0 = i > 0 ? world[i - 1] : world[i];
      Vec3 p3 = i + 2 < world.size() ? world[i + 2] : world[i + 1];
      for (int s = 0; s < 8; ++s)
        samples_.push_back(catmullRom(p0, world[i], world[i + 1], p3, s / 8.0f));
    }
    samples_.push_back(world.back());
  } else {
    samples_ = world;
  }
  float total = 0;
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    if (i > 0) total += (samples_[i] - samples_[i - 1]).length();
    cumulative_.push_back(total);
  }
}

float Path::length() const {
  rebuild();
  return cumulative_.empty() ? 0 : cumulative_.back();
}

Vec3 Path::pointAt(float d) const {
  rebuild();
  if (samples_.empty()) return transform().position();
  if (samples_.size() == 1) return samples_[0];
  d = std::clamp(d, 0.0f, cumulative_.back());
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
  std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(it - cumulative_.begin()),
                                        samples_.size() - 1);
  if (i == 0) return samples_[0];
  float seg = cumulative_[i] - cumulative_[i - 1];
  float f = seg > 0 ? (d - cumulative_[i - 1]) / seg : 0;
  return lerp(samples_[i - 1], samples_[i], f);
}

Vec3 Path::directionAt(float d) const {
  float len = length();
  float a = std::max(0.0f, d - 0.5f), b = std::min(len, d + 0.5f);
  return (pointAt(b) - pointAt(a)).normalized();
}

}  // namespace patrol
