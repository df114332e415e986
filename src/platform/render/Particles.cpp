/*
 * Simulates particles on the CPU and writes them out as twelve floats each, sorted far to near.
 * Each step first emits for the emitters given, then moves and ages the particles of every source,
 * including sources whose emitter has gone. A source is found by its object's address, which
 * serves as a key and is never followed. It carries the last position, the speed and the fraction
 * of a particle still owed from one step to the next.
 */
#include "platform/render/Particles.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/render/ParticleEmitter.h"

namespace patrol {

namespace {

// A fire emitter gives off flame and smoke particles, so kFire describes emitters and no particle
// carries it.
enum Effect { kFire, kSmoke, kDust, kSparks, kFlame };

int effectOf(const std::string& name) {
  if (name == "smoke") return kSmoke;
  if (name == "dust") return kDust;
  if (name == "sparks") return kSparks;
  return kFire;
}

// How much of each effect's particles cover what lies behind (1) rather than add light (0).
float coverOf(int effect) {
  return effect == kSmoke || effect == kDust ? 1.0f : 0.08f;
}

constexpr std::size_t kMostPerSource = 600;

}  // namespace

float Particles::random() {
  // xorshift32: the particles' own numbers, apart from the game's random numbers.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and below 1.
  // The state must start nonzero, as xorshift never leaves zero.
  return static_cast<float>(state_ >> 8) / 16777216.0f;
}

void Particles::emit(Source& source, const EmitterView& view, int effect, float amount) {
  // At 40 a second and 60 frames a second each call adds 0.67: the first makes nothing, the second
  // reaches 1.33, makes one and keeps 0.33.
  source.owed += amount;
  const ParticleEmitter& e = *view.emitter;
  while (source.owed >= 1 && source.particles.size() < kMostPerSource) {
    source.owed -= 1;
    Particle p{};
    // The square root spreads births evenly over the disc; without it they would crowd the centre.
    float a = random() * 6.2831853f, r = std::sqrt(random()) * e.spread;
    p.position = view.position + glm::vec3(std::cos(a) * r, 0, std::sin(a) * r);
    p.spin = random() * 6.2831853f;
    p.seed = random();
    p.effect = effect;
    switch (effect) {
      case kFlame:
        p.velocity = {(random() - 0.5f) * 0.6f, 1.6f + random() * 1.6f, (random() - 0.5f) * 0.6f};
        p.life = 0.5f + random() * 0.6f;
        p.size = e.size * (0.7f + random() * 0.6f);
        p.grow = -0.6f;
        break;
      case kSmoke:
        p.position.y += e.size * 1.2f;
        p.velocity = {(random() - 0.5f) * 0.8f + 0.4f, 1.2f + random(), (random() - 0.5f) * 0.8f};
        p.life = 3 + random() * 2;
        p.size = e.size * (0.8f + random() * 0.5f);
        p.grow = 0.35f;
        break;
      case kDust:
        // thrown up at part of the vehicle's speed, then held back by the air
        p.velocity =
            view.forward * (source.speed * 0.6f) - view.forward * (0.8f + random()) +
            glm::vec3((random() - 0.5f) * 1.2f, 0.6f + random() * 0.8f, (random() - 0.5f) * 1.2f);
        p.life = 1.4f + random() * 1.2f;
        p.size = e.size * (0.6f + random() * 0.5f);
        p.grow = 0.6f;
        break;
      default: {  // sparks
        float up = 0.2f + random() * 0.8f, b = random() * 6.2831853f;
        float speed = 4 + random() * 5;
        float flat = std::sqrt(1 - up * up);
        p.velocity = glm::vec3(std::cos(b) * flat, up, std::sin(b) * flat) * speed;
        p.life = 0.3f + random() * 0.4f;
        p.size = 0.08f + random() * 0.08f;
        p.grow = 0;
      }
    }
    source.particles.push_back(p);
  }
  // A full source drops what it could not emit, or the backlog would burst out once particles die.
  source.owed = std::min(source.owed, 1.0f);
}

void Particles::update(const std::vector<EmitterView>& emitters, double now, float share) {
  // Drawn after a gap (the first frame, a screenshot of a headless run): the flames and smoke
  // that would be there by now are made first, the emitters standing where they are, so the
  // picture is the one the window would show.
  if (now_ < 0 || now - now_ > 0.25) {
    for (auto& [object, source] : sources_)
      source.placed = false;
    for (int k = 0; k < 90; ++k)
      step(emitters, 1.0f / 30, share, true);
  }
  // A clock that stands still or runs back gives 0, and a slow frame moves particles on by at most
  // 0.1 s.
  float dt = now_ < 0 ? 0 : static_cast<float>(std::clamp(now - now_, 0.0, 0.1));
  now_ = now;
  step(emitters, dt, share, false);
}

void Particles::step(const std::vector<EmitterView>& emitters, float dt, float share,
                     bool warming) {
  for (auto& [object, source] : sources_)
    source.seen = false;
  for (const EmitterView& view : emitters) {
    Source& source = sources_[view.object];
    source.seen = true;
    float speed = source.speed;
    // A source without an earlier position counts as standing, or its distance from the origin
    // would read as speed.
    if (dt > 0 && !warming)
      speed = source.placed ? glm::length(view.position - source.last) / dt : 0;
    float before = source.speed;
    source.last = view.position;
    source.placed = true;
    // Leaves the stored speed alone, so a pause is not taken for a sudden stop.
    if (dt <= 0) continue;
    source.speed = speed;
    const ParticleEmitter& e = *view.emitter;
    float amount = e.rate * dt * share;
    switch (effectOf(e.effect)) {
      case kFire:
        emit(source, view, kFlame, amount);
        emit(source, view, kSmoke, amount * 0.25f);
        break;
      case kSmoke:
        emit(source, view, kSmoke, amount);
        break;
      case kDust:
        // The plain rate holds at 10 m/s: 5 m/s gives half of it, 25 m/s and above 2.5 times.
        if (speed > 2) emit(source, view, kDust, amount * std::min(speed / 10, 2.5f));
        break;
      // Emits a whole second's particles at once. With dt 0.02 the speed must fall by more than
      // 0.8 m/s within the step, from above 4.
      case kSparks:
        // stopped short: faster than a hard brake can
        if (before - speed > 40 * dt && before > 4) emit(source, view, kSparks, e.rate * share);
        break;
    }
  }
  for (auto it = sources_.begin(); it != sources_.end();) {
    Source& source = it->second;
    if (dt > 0)
      for (Particle& p : source.particles) {
        p.age += dt;
        p.position += p.velocity * dt;
        if (p.effect == kSparks) {
          p.velocity.y -= 9.8f * dt;
        } else if (p.effect == kSmoke) {
          // Exponential drag slows by the same share per second at any frame rate: smoke halves
          // its speed in about 1.2 s, dust in about 0.3 s.
          p.velocity *= std::exp(-0.6f * dt);
        } else if (p.effect == kDust) {
          p.velocity *= std::exp(-2.2f * dt);
        }
        p.size = std::max(0.02f, p.size * (1 + p.grow * dt));
        p.spin += dt * (p.seed - 0.5f);
      }
    // Keeps age below life, so t in instances stays under 1 and no alpha turns negative.
    std::erase_if(source.particles, [](const Particle& p) { return p.age >= p.life; });
    // An emitter that is gone keeps nothing once its last particle has faded.
    if (!source.seen && source.particles.empty())
      it = sources_.erase(it);
    else
      ++it;
  }
}

void Particles::instances(const glm::vec3& eye, std::vector<float>& out) const {
  struct Item {
    const Particle* p;
    float distance;
  };
  std::vector<Item> items;
  for (auto& [object, source] : sources_)
    for (const Particle& p : source.particles)
      items.push_back({&p, glm::length(p.position - eye)});
  std::sort(items.begin(), items.end(),
            [](const Item& a, const Item& b) { return a.distance > b.distance; });
  out.clear();
  for (const Item& item : items) {
    const Particle& p = *item.p;
    float t = p.age / p.life;
    glm::vec4 c;
    switch (p.effect) {
      case kFlame: {
        glm::vec3 hot(1, 0.85f, 0.45f), warm(1, 0.42f, 0.08f), dark(0.5f, 0.1f, 0.04f);
        glm::vec3 rgb =
            t < 0.4f ? glm::mix(hot, warm, t / 0.4f) : glm::mix(warm, dark, (t - 0.4f) / 0.6f);
        c = {rgb, 0.9f * (1 - t)};
        break;
      }
      case kSmoke:
        // Fades in over the first quarter of life, then out: alpha peaks at 0.315 when t is 0.25.
        c = {glm::vec3(0.22f + 0.15f * t), 0.42f * std::min(t * 4, 1.0f) * (1 - t)};
        break;
      case kDust:
        c = {0.62f, 0.53f, 0.4f, 0.45f * std::min(t * 5, 1.0f) * (1 - t)};
        break;
      default:
        c = {1, 0.75f + 0.2f * (1 - t), 0.3f, 1 - t};
    }
    out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.size, c.r, c.g, c.b, c.a,
                           p.spin, coverOf(p.effect), p.seed, 0});
  }
}

std::size_t Particles::count() const {
  std::size_t n = 0;
  for (auto& [object, source] : sources_)
    n += source.particles.size();
  return n;
}

}  // namespace patrol
