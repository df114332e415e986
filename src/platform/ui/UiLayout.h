// Lays out the UI of the loaded scene for one window size: what to draw, and where buttons are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace patrol {

class Button;
class ControlScheme;
class GameObject;
class Runtime;
class SteeringWheel;

// The reference canvas that UI offsets and sizes are written against: 1280 x 720 on a 16:9
// screen. Its short side is always 720 reference pixels; the long side follows the screen's shape.
constexpr float kCanvasWidth = 1280;
constexpr float kCanvasHeight = 720;
constexpr float kCanvasShortSide = 720;

// The settings key of the text size, in percent of the written sizes (100..150; absent: 100).
inline constexpr std::string_view kTextSizeKey = "TextSize";

// A rectangle in window pixels, y growing downwards.
struct UiBox {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  bool overlaps(const UiBox& o) const {
    return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
  }
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// One thing to draw, in order: a filled rectangle (showing `image` stretched over it, tinted by
// `color`, when it names a picture the renderer can load), a block of text wrapped inside its
// box, or a filled shape made of triangles (`points`: x, y window pixels, three corners a
// triangle).
struct UiDraw {
  enum class Kind { Fill, Text, Shape };
  Kind kind = Kind::Fill;
  UiBox box;
  Color color;
  std::string text;
  float textSize = 0;  // window pixels
  HAlign halign = HAlign::Center;
  VAlign valign = VAlign::Middle;
  std::vector<float> points;
  std::string image;  // a Fill's picture: a file under the content folder ("images/star.png")
  Color outline{0, 0, 0, 0};           // a Text's outline, drawn round every glyph when alpha > 0
  bool fadingIn = false;               // still coming in (UiTween): faint for now on purpose
  const GameObject* object = nullptr;  // whose it is, for this frame only (checks name it)
};

// A button as laid out this frame (active, enabled and on screen; interactable or not).
struct UiHit {
  UiBox box;
  Ref<Button> button;
  std::size_t order = 0;  // drawing order: a higher one lies on top
};

// A filled panel that is not a button: it keeps presses from what lies beneath it, as a
// player expects of a dialog or the pause panel.
struct UiBlock {
  UiBox box;
  std::size_t order = 0;
  std::string object;  // the panel's object, for saying what covers a button
};

// A steering wheel as laid out this frame (shown by the control scheme).
struct UiWheel {
  UiBox box;
  Ref<SteeringWheel> wheel;
  // Inside the wheel's circle.
  bool contains(float x, float y) const;
};

// The player's input as the UI shows it: the pointer's relation to buttons, the button that has
// the keyboard and gamepad focus, and whether the touch driving controls are put away (the
// player drives with keys or a pad).
struct UiPointer {
  const Button* hovered = nullptr;
  const Button* pressed = nullptr;
  const Button* focused = nullptr;
  bool touchHidden = false;
};

struct UiFrame {
  int width = 0, height = 0;
  float scale = 1;      // window pixels per reference pixel
  float textScale = 1;  // the player's text size
  std::vector<UiDraw> draws;
  std::vector<UiHit> buttons;  // in draw order: later ones are on top
  std::vector<UiBlock> blockers;
  std::vector<UiWheel> wheels;
  Ref<ControlScheme> controlScheme;  // the scene's choice of touch controls, if it has one
  bool drivingControls = false;      // touch driving controls are on screen (or put away for keys)

  // The topmost active, interactable button under the point; nullptr if none, or if a filled
  // panel lies over it there.
  Button* hit(float x, float y) const;
  // The first visible, interactable button bound to a handler named `Class.<handler>`
  // (any class): how Escape finds the scene's pause button.
  Button* buttonForHandler(std::string_view handler) const;
  // The button the keyboard and gamepad focus goes to from `from` in the direction (dx, dy)
  // (-1, 0 or 1 each): the nearest one that way, preferring those in line; from none, the
  // top-left one. Only interactable buttons a press could reach count. `from` when there is
  // none that way.
  Button* nextFocus(const Button* from, int dx, int dy) const;
  // The topmost shown steering wheel whose circle holds the point; nullptr if none.
  const UiWheel* wheelAt(float x, float y) const;
  // The name of what lies over a button of drawing order `order` at the point: another button
  // or a filled panel drawn later; empty if nothing does.
  std::string coverAt(float x, float y, std::size_t order) const;
};

// Where a finger would press a button of the frame, or why none can.
struct UiPressPoint {
  bool found = false;
  float x = 0, y = 0;
  std::string why;  // when not found: "is covered by \"RolePanel\"", "is not on screen", ...
};

// A point of `button`'s box, inside the window, where it is the button that hit() gives: its
// centre when that will do, else the first such point of a grid over it.
UiPressPoint pressPoint(const UiFrame& frame, const Button& button);

// The control scheme the scene's touch controls follow: the first ControlScheme on an object
// active in hierarchy (the scene's, then those surviving loads); nullptr if none.
ControlScheme* findControlScheme(const Runtime& runtime);

// Window pixels per reference pixel: the short side of the window is 720 reference pixels, so
// text and buttons keep their size on a phone held either way; the long side gets what the
// screen's shape gives (1560 on a 19.5:9 phone, 960 at 4:3). Rectangles wider or taller than
// their parent are narrowed to it, and rows of cards (UiFlow) wrap, so a layout stays on screen
// down to a 720-wide canvas (a phone held upright).
float canvasScale(int width, int height);
// Window pixels per density-independent pixel: a phone's short side is 360 dp.
float dpPixels(int width, int height);
// The text size the settings ask for, as a factor (1 .. 1.5).
float textScaleSetting(const Runtime& runtime);

// Parses a Label alignment ("center", "top-left", "right", "bottom"...).
void parseAlignment(std::string_view text, HAlign& h, VAlign& v);

// The UI of the active scene and of the objects that survive loads, in tree order.
UiFrame layoutUi(const Runtime& runtime, int width, int height, const UiPointer& pointer = {});

}  // namespace patrol
