// Lays out one frame's UI: walks the objects in tree order, places each rectangle in its
// parent's and adds what it draws (panels, buttons, captions, HUD widgets) to the frame.
// The rectangles, buttons and captions are in UiBuilder.cpp; the HUD's widgets in UiGauges.cpp
// (steering wheel, target pointer, speedometer), UiIcons.cpp (stars, icons) and UiMinimap.cpp.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiLayout.h"

namespace patrol {

class GameObject;
class Icon;
class Label;
class Minimap;
class SteeringWheel;
class Speedometer;
class StarRating;
class TargetPointer;
class UiFlow;
class UiRect;

namespace layout {

inline Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

class UiBuilder {
 public:
  UiBuilder(UiFrame& frame, const UiPointer& pointer);

  // `placed`: the box a flowing parent gave this object, in place of its own placement.
  void visit(const GameObject& object, const UiBox* parentBox, const UiBox* placed = nullptr);

  // Subtitles lie beneath every panel: the pause panel, a dialog or the transition between two
  // shots covers the line of the shot behind it, as it covers the shot itself.
  void finish();

 private:
  // A button is never smaller than a fingertip, 48 dp either way: a smaller one grows about its
  // centre, staying inside its parent.
  UiBox touchSized(UiBox box, const UiBox& parent) const;

  bool shownInFlow(const GameObject& child);

  // A child whose rectangle hides what its earlier siblings drew (UiRect::hidesBeneath).
  static bool hidesBeneath(const GameObject& child);

  // Rows of the flowing children inside `box`, each child keeping its size.
  std::vector<UiBox> flowChildren(const GameObject& object, const UiFlow& flow, const UiBox& box);

  // The wheel scheme swaps the left and right steering buttons for the wheel; any other scheme,
  // or none, keeps the buttons and hides the wheel. Once the player drives with keys or a pad,
  // every touch driving control is put away until the next touch.
  bool hiddenByScheme(const GameObject& object);

  void drawWheel(SteeringWheel& wheel, const UiBox& box);

  void drawPointer(const TargetPointer& pointer, const UiBox* rectBox);

  void drawStars(const StarRating& stars, const UiBox& box);

  // Icons are drawn on a 20 x 20 grid centred in the largest square of the box.
  void drawIcon(const GameObject& object, const Icon& icon, const UiBox& box);

  static void starShape(std::vector<float>& points, float cx, float cy, float r);

  void drawSpeedometer(const Speedometer& meter, const UiBox& box);

  // A band of the speedometer's 240-degree sweep, from share `from` to `to` of it.
  static void arc(std::vector<float>& points, float cx, float cy, float outer, float inner,
                  float from, float to);

  void drawMinimap(const Minimap& map, const UiBox& box);

  static bool drawnPiece(const Minimap& map, std::string_view name);

  // The nearest checkpoint (`checkpoint`) or tagged goal to `from`.
  static const GameObject* findNearest(const Minimap& map, Vec3 from, const GameObject* rider,
                                       bool checkpoint);

  // Appends the convex polygon `poly` (x, y pairs), clipped to `box`, as triangles.
  static void fillClipped(std::vector<float>& points, std::vector<float> poly, const UiBox& box);

  UiBox place(const UiRect& rect, const UiBox& parent) const;

  void drawRect(const GameObject& object, const UiRect& rect, const UiBox& box);

  // A ring round the button that has the keyboard and gamepad focus.
  void drawFocus(const UiBox& box);

  // The selected one of a choice of control schemes: amber with a white frame.
  static constexpr Color kChosenColor{0.98f, 0.76f, 0.15f, 1};

  bool chosenButton(const GameObject& object) const;

  bool isChosenScheme(const GameObject& object) const;

  void outline(const UiBox& b);

  // `onChosen`: the label of a button drawn as chosen (amber), kept dark to be read on it.
  void drawLabel(const Label& label, const UiBox* box, bool onChosen = false);

  UiFrame& frame_;
  const UiPointer& pointer_;
  const GameObject* current_ = nullptr;  // the object being laid out
  std::size_t owned_ = 0;                // draws before this one have their object set
  UiBox canvas_;
  bool showsWheel_ = false;
  bool onChosen_ = false;  // inside a button drawn as chosen
  std::vector<UiDraw> subtitles_;
};

}  // namespace layout
}  // namespace patrol
