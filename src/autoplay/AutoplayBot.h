// The autoplay bot: plays the whole campaign the way a player would, through the menus, the
// briefing and every traffic, forest and village level, pressing on-screen buttons and
// driving the vehicle with the same inputs the keyboard gives.
#pragma once

#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/app/Headless.h"
#include "platform/app/VehicleInput.h"
#include "platform/core/Math.h"

namespace patrol {

class GameObject;

class AutoplayBot final : public Player {
 public:
  // One line per level goes to `out`.
  explicit AutoplayBot(std::ostream& out);

  bool beforeFrame(Runtime& rt) override;
  // 0 if every level ended on its completion panel (or the village's finishing panel).
  int verdict() const override;

  struct LevelResult {
    std::string level;    // "traffic level 1"
    std::string outcome;  // "completed", "failed", "timed out"
    double gameTime = 0;  // seconds of game time the level took
  };
  const std::vector<LevelResult>& results() const { return results_; }

  // Game seconds a level may take before the bot gives up on it.
  double levelTimeLimit = 900;
  // Attempts at a failed level (retry) before the campaign is abandoned.
  int maxAttempts = 3;
  // Drive only as the keyboard map can: arrow keys down or up, so steering, throttle and brake
  // are each either off or full.
  bool keyboardOnly = false;

 private:
  enum class Duty { Traffic = 0, Forest = 1, Village = 2, Done = 3 };

  void menus(Runtime& rt, const std::string& scene);
  void briefing(Runtime& rt);
  void career(Runtime& rt);
  void drive(Runtime& rt, GameObject* target);
  GameObject* driveTarget(Runtime& rt, GameObject& vehicle) const;
  bool press(Runtime& rt, const std::string& handler, std::optional<int> arg = std::nullopt);
  // Presses a control only once per load of a scene, as a player waits for it to take effect.
  bool pressOnce(Runtime& rt, const std::string& handler, std::optional<int> arg = std::nullopt);
  void finishLevel(Runtime& rt, const std::string& outcome);
  std::string levelName(Runtime& rt) const;
  int levelCount(Runtime& rt) const;
  int levelIndex() const;

  std::ostream& out_;
  VehicleInput input_;
  bool registered_ = false;
  Duty duty_ = Duty::Traffic;
  bool abandoned_ = false;
  int cooldown_ = 0;  // frames to let a press take effect before the next action
  std::uint64_t sceneLoad_ = 0;
  std::set<std::string> pressedThisScene_;
  bool levelOpen_ = false;
  std::string currentLevel_;
  double levelStart_ = 0;
  int attempts_ = 0;
  // Progress watch for getting unstuck.
  Vec3 lastPos_;
  double lastProgressTime_ = 0;
  int reversingFrames_ = 0;
  int stuckCount_ = 0;  // stalls in a row without progress
  std::vector<LevelResult> results_;
};

}  // namespace patrol
