/*
 * Moves an object along a path by distance travelled, and builds the measured polyline that the
 * distance is looked up on. Each update adds speed times frame time to the distance, and place()
 * turns the result into a position and a facing. The polyline is cached in world space with its
 * running lengths. The public queries bring it up to date first; the OnSamples helpers and wrap()
 * read it as it stands, so length() or another public query has to run before them.
 */
#include "platform/paths/PathFollower.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Numbers.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"

namespace patrol {

void PathFollower::setMovement(bool on) {
  if (runtime().tracing())
    runtime().trace("movement", {{"object", gameObject().name()}, {"value", on}});
  moving_ = on;
}

Path* PathFollower::pathComponent() const {
  return path.bound() ? path->getComponent<Path>() : nullptr;
}

void PathFollower::start() {
  placeAtStart();
}

// The flag makes start() do nothing after an early call, so a distance set in between is kept.
void PathFollower::placeAtStart() {
  if (placed_) return;
  placed_ = true;
  distance_ = startDistance;
  // Besides ruling out an empty path, length() refreshes the samples that place() reads.
  if (Path* p = pathComponent(); p && p->length() > 0) place(*p);
}

namespace {
// Compares bits because == treats 0 and -0 as equal, while atan2 does not: with z = -1 they give a
// yaw of pi and -pi.
bool sameBits(Vec3 a, Vec3 b) {
  return floatBits(a.x) == floatBits(b.x) && floatBits(a.y) == floatBits(b.y) &&
         floatBits(a.z) == floatBits(b.z);
}
}  // namespace

void PathFollower::place(const Path& p) {
  Vec3 point, dir;
  p.poseOnSamples(distance_, point, dir);
  transform().setPosition(point);
  // Stored before the flip for negative speed, since update() applies the sign itself.
  pathDirection_ = dir;
  directionAt_ = distance_;
  if (speed < 0) dir = -dir;
  // Along a straight leg the heading comes out the same, bit for bit, frame after frame: the
  // facing made from it last time is the one it would make again.
  if (facingKnown_ && sameBits(dir, facingFrom_)) {
    transform().setRotation(facing_);
    return;
  }
  // A zero direction has no heading, so the object keeps its rotation.
  if (dir.length() > 1e-6f) {
    // Face the way it goes: yaw, then pitch up or down the slope; never a roll.
    float yaw = std::atan2(dir.x, dir.z);
    // Turning about +x tips +z downwards, hence the minus: dir.y = 0.5 climbs at a pitch of -30
    // degrees. The clamp keeps rounding just past 1 from making asin return NaN.
    float pitch = -std::asin(std::clamp(dir.y, -1.0f, 1.0f));
    facing_ = (Quat::axisAngle({0, 1, 0}, yaw) * Quat::axisAngle({1, 0, 0}, pitch)).normalized();
    facingFrom_ = dir;
    facingKnown_ = true;
    transform().setRotation(facing_);
  }
}

void PathFollower::update() {
  blocked_ = false;
  if (!moving_ || !path.bound()) return;
  Path* p = path->getComponent<Path>();
  if (!p) return;
  float len = p->length();
  if (len <= 0 || (finished_ && !loop)) return;
  float step = speed * static_cast<float>(runtime().deltaTime());
  if (step == 0) return;
  // A computer-driven body waits for a dynamic body standing in its way instead of pushing it
  // (possibly through a wall).
  if (auto* world = runtime().service<PhysicsWorld>()) {
    // The path's direction here is known from placing it, unless it was moved along since.
    Vec3 along = directionAt_ == distance_ ? pathDirection_ : p->directionAt(distance_);
    Vec3 heading = along * (speed < 0 ? -1.0f : 1.0f);
    if (world->blockedByDynamic(gameObject(), heading)) {
      // Returns before the distance changes, so the object carries on from the same spot once the
      // way is clear.
      blocked_ = true;
      return;
    }
  }
  distance_ += step;
  if (distance_ >= len || distance_ < 0) {
    if (loop) {
      // fmod keeps the sign of the distance: with len 10, 11.5 becomes 1.5, but -0.5 stays -0.5
      // and needs len added to give 9.5.
      distance_ = std::fmod(distance_, len);
      if (distance_ < 0) distance_ += len;
    } else {
      distance_ = std::clamp(distance_, 0.0f, len);
      // Running backwards finishes too, at distance 0.
      finished_ = true;
    }
  }
  place(*p);
}

// ---- Path ---------------------------------------------------------------------------------

namespace {
// Gives p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the bend between.
Vec3 catmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
  float t2 = t * t, t3 = t2 * t;
  return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
         0.5f;
}
constexpr int kSamplesPerLeg = 8;
}  // namespace

void Path::rebuild() const {
  const Transform& t = transform();
  Vec3 pos = t.position(), scale = t.lossyScale();
  Quat rot = t.rotation();
  // The points are public and the samples are in world space, so both the settings and the
  // transform are compared by value on every call.
  if (built_ && builtPoints_ == points && builtSmooth_ == smooth && builtClosed_ == closed &&
      builtPosition_ == pos && builtRotation_ == rot && builtScale_ == scale)
    return;
  built_ = true;
  builtPoints_ = points;
  builtSmooth_ = smooth;
  builtClosed_ = closed;
  builtPosition_ = pos;
  builtRotation_ = rot;
  builtScale_ = scale;

  samples_.clear();
  cumulative_.clear();
  std::vector<Vec3> world;
  world.reserve(points.size());
  for (Vec3 p : points)
    world.push_back(t.transformPoint(p));
  bool loops = closed && world.size() > 2;
  std::size_t n = world.size();
  if (smooth && n > 2) {
    // Neighbours past the ends: with 4 points, index -1 is point 3 on a loop, but point 0 on an
    // open path.
    auto at = [&](long long i) {
      if (loops) return world[static_cast<std::size_t>((i % static_cast<long long>(n) + n) % n)];
      return world[static_cast<std::size_t>(
          std::clamp<long long>(i, 0, static_cast<long long>(n) - 1))];
    };
    std::size_t legs = loops ? n : n - 1;
    for (std::size_t i = 0; i < legs; ++i) {
      auto k = static_cast<long long>(i);
      for (int s = 0; s < kSamplesPerLeg; ++s)
        samples_.push_back(catmullRom(at(k - 1), at(k), at(k + 1), at(k + 2),
                                      static_cast<float>(s) / kSamplesPerLeg));
    }
    // Each leg stops at t = 7/8 because the next one supplies its end; the last end is added here.
    // Four open points give 3 * 8 + 1 = 25 samples.
    samples_.push_back(loops ? world.front() : world.back());
  } else {
    samples_ = world;
    if (loops) samples_.push_back(world.front());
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

float Path::wrap(float d) const {
  float len = cumulative_.empty() ? 0 : cumulative_.back();
  if (len <= 0) return 0;
  if (closed && points.size() > 2) {
    if (d >= 0 && d < len) return d;  // what fmod gives, without its cost
    d = std::fmod(d, len);
    return d < 0 ? d + len : d;
  }
  return std::clamp(d, 0.0f, len);
}

Vec3 Path::pointAt(float d) const {
  rebuild();
  return pointOnSamples(d);
}

Vec3 Path::directionAt(float d) const {
  rebuild();
  return directionOnSamples(d);
}

void Path::poseAt(float d, Vec3& point, Vec3& direction) const {
  rebuild();
  poseOnSamples(d, point, direction);
}

void Path::poseOnSamples(float d, Vec3& point, Vec3& direction) const {
  point = pointOnSamples(d);
  direction = directionOnSamples(d);
}

Vec3 Path::pointOnSamples(float d) const {
  if (samples_.empty()) return transform().position();
  if (samples_.size() == 1) return samples_[0];
  d = wrap(d);
  // Finds the first sample beyond d, which ends the segment holding it. With lengths 0, 4, 10 and
  // d = 7, i is 2 and f is 0.5; at d = 10 the search runs off the end and the min brings i back to
  // 2.
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
  std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(it - cumulative_.begin()),
                                        samples_.size() - 1);
  if (i == 0) return samples_[0];
  float seg = cumulative_[i] - cumulative_[i - 1];
  float f = seg > 0 ? (d - cumulative_[i - 1]) / seg : 0;
  return lerp(samples_[i - 1], samples_[i], f);
}

Vec3 Path::directionOnSamples(float d) const {
  float len = cumulative_.empty() ? 0 : cumulative_.back();
  if (len <= 0) return {};
  // The heading is the chord between points up to 0.5 either side, which rounds off corners; the
  // quarter-length cap keeps those points apart on a short loop.
  float span = std::min(0.5f, len / 4);
  if (closed && points.size() > 2)
    return (pointOnSamples(d + span) - pointOnSamples(d - span)).normalized();
  float a = std::max(0.0f, d - span), b = std::min(len, d + span);
  return (pointOnSamples(b) - pointOnSamples(a)).normalized();
}

}  // namespace patrol
