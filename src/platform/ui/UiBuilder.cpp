// Lays out the UI's rectangles, buttons and captions; the HUD's widgets are drawn in
// UiGauges.cpp, UiIcons.cpp and UiMinimap.cpp.
#include "platform/ui/UiBuilder.h"

#include <algorithm>
#include <iterator>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/HudWidgets.h"
#include "platform/ui/Label.h"
#include "platform/ui/SchemeChoice.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SteeringWheel.h"
#include "platform/ui/TargetPointer.h"
#include "platform/ui/TouchControl.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicle/ControlScheme.h"

namespace patrol::layout {

namespace {

// The weights add up to 1, so white gives 1 and black 0, and the callers' thresholds are shares of
// white. Alpha plays no part: a see-through white still counts as bright.
float luminance(Color c) {
  return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// The first matching state wins: focus, then greyed out, then pressed or held, then hover. A
// focused button that is pressed or held skips the first test, or the focus tint would hide the
// press. The colours mixed in carry the base's alpha, so these tints leave transparency alone.
Color buttonColor(Color base, const Button& button, const UiPointer& pointer) {
  if (pointer.focused == &button && button.interactable() && pointer.pressed != &button &&
      !button.held())
    return luminance(base) < 0.85f ? mix(base, Color{1, 1, 1, base.a}, 0.2f)
                                   : mix(base, Color{0, 0, 0, base.a}, 0.08f);
  if (!button.interactable()) {
    // Squeezes the average brightness into 0.2 to 0.8, so black turns into a dark grey (0.2) and
    // white into a light one (0.8), and both still look greyed out.
    float grey = (base.r + base.g + base.b) / 3.0f * 0.6f + 0.2f;
    Color c = mix(base, Color{grey, grey, grey, base.a}, 0.85f);
    c.a = base.a * 0.55f;
    return c;
  }
  if (pointer.pressed == &button || button.held()) return mix(base, Color{0, 0, 0, base.a}, 0.25f);
  // Hovering lights a button up; one that is white already dims a little instead.
  if (pointer.hovered == &button)
    return luminance(base) < 0.85f ? mix(base, Color{1, 1, 1, base.a}, 0.3f)
                                   : mix(base, Color{0, 0, 0, base.a}, 0.1f);
  return base;
}

// The smallest button, either way.
constexpr float kTouchTargetDp = 48;

// Whether the object carries one of the components that make visit draw or hide something of
// its own (the rest of the scene, the world's shapes, only leads on to children). Each of these
// classes is final, so a component's kind names it exactly, without a cast to try.
bool drawsUi(const GameObject& object) {
  // visit looks up the kinds below only when this returns true, so a new kind that draws without a
  // UiRect has to be added here. Buttons, icons, stars, speedometers and minimaps are left out
  // because they are drawn only on an object with a UiRect, which is listed.
  for (auto& c : object.components()) {
    std::string_view kind = c->kind();
    if (kind == UiRect::kKind || kind == UiTween::kKind || kind == Label::kKind ||
        kind == TargetPointer::kKind || kind == TouchControl::kKind || kind == SteeringWheel::kKind)
      return true;
  }
  return false;
}

}  // namespace

// The size, scale and control scheme of the frame must be set before this runs: the canvas and the
// wheel choice are taken once and not refreshed. Frame and pointer are held by reference and must
// outlive the builder.
UiBuilder::UiBuilder(UiFrame& frame, const UiPointer& pointer) : frame_(frame), pointer_(pointer) {
  canvas_ = {0, 0, static_cast<float>(frame.width), static_cast<float>(frame.height)};
  showsWheel_ = frame.controlScheme.get() && frame.controlScheme.get()->showsWheel();
}

// Draws the object first and its children after it, so children lie on top and a place in the draw
// list doubles as depth. An object that is inactive, marked for removal or hidden by the scheme
// takes its whole subtree with it.
void UiBuilder::visit(const GameObject& object, const UiBox* parentBox, const UiBox* placed) {
  if (!object.activeInHierarchy() || object.markedForRemoval()) return;
  const bool ui = drawsUi(object);
  if (ui && hiddenByScheme(object)) return;
  current_ = &object;
  const UiBox* boxForChildren = parentBox;
  UiBox own;
  auto* rect = ui ? object.getComponent<UiRect>() : nullptr;
  auto* tween = ui ? object.getComponent<UiTween>() : nullptr;
  if (tween && !tween->enabled()) tween = nullptr;
  // Marks where this subtree's draws begin, for the fade at the end.
  const std::size_t firstDraw = frame_.draws.size();
  // Declared outside the branch because rect may point at it until the end of the call.
  UiRect tweened;
  if (rect && tween) {
    // The drawing only: a copy of the rectangle, slid and recoloured as the tween stands.
    float p = tween->progress();
    tweened.anchor = rect->anchor;
    tweened.size = rect->size;
    tweened.color = tween->blinkOn() ? tween->blinkColor : rect->color;
    tweened.blocksInput = rect->blocksInput;
    tweened.hidesBeneath = rect->hidesBeneath;
    tweened.tall = rect->tall;
    tweened.tallAnchor = rect->tallAnchor;
    tweened.tallOffset = rect->tallOffset;
    // Progress 0 stands at fromOffset and 1 at the rectangle's own offset: from -200 to 0, a
    // progress of 0.25 gives -150.
    tweened.offset = {tween->fromOffset.x + (rect->offset.x - tween->fromOffset.x) * p,
                      tween->fromOffset.y + (rect->offset.y - tween->fromOffset.y) * p, 0};
    // drawRect fills and blocks only for an enabled rectangle, so the copy has to carry that state
    // too.
    tweened.setEnabledQuiet(rect->enabled());
    rect = &tweened;
  }
  if (rect) {
    // A box handed down by a flow has already been grown to touch size in flowChildren. Growing it
    // again here could push it out of its row.
    own = placed ? *placed : place(*rect, parentBox ? *parentBox : canvas_);
    if (auto* button = object.getComponent<Button>(); button && button->enabled() && !placed)
      own = touchSized(own, parentBox ? *parentBox : canvas_);
    boxForChildren = &own;
    drawRect(object, *rect, own);
    if (auto* wheel = object.getComponent<SteeringWheel>(); wheel && wheel->enabled())
      drawWheel(*wheel, own);
    if (auto* stars = object.getComponent<StarRating>();
        stars && stars->enabled() && !(stars->hideWhenLocked && parentLocked(object)))
      drawStars(*stars, own);
    if (auto* icon = object.getComponent<Icon>(); icon && icon->enabled())
      drawIcon(object, *icon, own);
    if (auto* speed = object.getComponent<Speedometer>(); speed && speed->enabled())
      drawSpeedometer(*speed, own);
    if (auto* map = object.getComponent<Minimap>(); map && map->enabled()) drawMinimap(*map, own);
  }
  if (auto* pointer = ui ? object.getComponent<TargetPointer>() : nullptr;
      pointer && pointer->enabled())
    drawPointer(*pointer, rect ? &own : nullptr);
  // A label without a rectangle of its own uses the nearest box above it; with none at all the box
  // is null and drawLabel makes it a subtitle. onChosen_ is set for this object only further down,
  // hence the separate chosenButton test.
  if (auto* label = ui ? object.getComponent<Label>() : nullptr; label && label->enabled())
    drawLabel(*label, boxForChildren, onChosen_ || (rect && chosenButton(object)));
  // Has to run before the children are visited: everything from owned_ on was added by this object
  // itself, and each child moves owned_ past its own draws.
  for (std::size_t i = owned_; i < frame_.draws.size(); ++i)
    frame_.draws[i].object = &object;
  owned_ = frame_.draws.size();
  // What a chosen (amber) button holds is drawn dark on it.
  const bool chosenBefore = onChosen_;
  if (rect && chosenButton(object)) onChosen_ = true;
  auto* flow = rect ? object.getComponent<UiFlow>() : nullptr;
  // Taken after the object's own draws, so a child that hides what is beneath it clears its
  // earlier siblings but not the parent's panel.
  const std::size_t childrenDraws = frame_.draws.size();
  auto visitChild = [&](const GameObject& child, const UiBox* placedChild) {
    const std::size_t before = frame_.draws.size();
    visit(child, boxForChildren, placedChild);
    // The draws stay in the list, see-through: the orders of the buttons and panels beneath
    // count them.
    if (frame_.draws.size() > before && hidesBeneath(child))
      for (std::size_t i = childrenDraws; i < before; ++i) {
        frame_.draws[i].color.a = 0;
        frame_.draws[i].outline.a = 0;
      }
  };
  if (flow && flow->enabled()) {
    // flowChildren makes one box for each child that passes shownInFlow, in child order. The loop
    // below must use the same test, or the boxes would go to the wrong children. Children that
    // fail it are still visited, as one without a rectangle may hold a label.
    std::vector<UiBox> boxes = flowChildren(object, *flow, own);
    std::size_t i = 0;
    for (auto& child : object.children()) {
      if (!shownInFlow(*child)) {
        visitChild(*child, nullptr);
        continue;
      }
      visitChild(*child, &boxes[i++]);
    }
  } else {
    for (auto& child : object.children())
      visitChild(*child, nullptr);
  }
  onChosen_ = chosenBefore;
  // Runs after the children so that the whole subtree fades together. Nested fades multiply: 0.5
  // inside 0.5 leaves 0.25. Subtitles are kept in a list of their own and do not fade.
  if (tween && tween->fade) {
    float p = tween->progress();
    for (std::size_t i = firstDraw; i < frame_.draws.size(); ++i) {
      frame_.draws[i].color.a *= p;
      frame_.draws[i].outline.a *= p;
      if (p < 1) frame_.draws[i].fadingIn = true;
    }
  }
}

// Call once, after the last visit. Putting the subtitles at the front moves every draw back by n,
// so the orders of buttons and blockers must move as well: two subtitle lines are four draws, and
// a button of order 7 becomes 11.
void UiBuilder::finish() {
  const std::size_t n = subtitles_.size();
  if (n == 0) return;
  frame_.draws.insert(frame_.draws.begin(), std::make_move_iterator(subtitles_.begin()),
                      std::make_move_iterator(subtitles_.end()));
  for (UiHit& h : frame_.buttons)
    h.order += n;
  for (UiBlock& b : frame_.blockers)
    b.order += n;
}

// With a least size of 96, a box 40 wide at x 100 becomes 96 wide at x 72. Growth stops at the
// parent's size, so a parent 80 wide gives 80. The half pixel in the inside tests allows for
// rounding in the placement.
UiBox UiBuilder::touchSized(UiBox box, const UiBox& parent) const {
  float least = kTouchTargetDp * dpPixels(frame_.width, frame_.height);
  // What grows past the parent's edge moves back in; a button already outside stays put.
  if (box.w < least) {
    bool inside = box.x >= parent.x - 0.5f && box.x + box.w <= parent.x + parent.w + 0.5f;
    box.x -= (least - box.w) / 2;
    box.w = std::min(least, std::max(parent.w, box.w));
    if (inside) box.x = std::clamp(box.x, parent.x, parent.x + parent.w - box.w);
  }
  if (box.h < least) {
    bool inside = box.y >= parent.y - 0.5f && box.y + box.h <= parent.y + parent.h + 0.5f;
    box.y -= (least - box.h) / 2;
    box.h = std::min(least, std::max(parent.h, box.h));
    if (inside) box.y = std::clamp(box.y, parent.y, parent.y + parent.h - box.h);
  }
  return box;
}

bool UiBuilder::hidesBeneath(const GameObject& child) {
  auto* rect = child.getComponent<UiRect>();
  return rect && rect->enabled() && rect->hidesBeneath;
}

// A disabled UiRect still takes up room in the row, since only its presence is tested. The call to
// hiddenByScheme may also set the frame's drivingControls.
bool UiBuilder::shownInFlow(const GameObject& child) {
  return child.activeInHierarchy() && !child.markedForRemoval() && !hiddenByScheme(child) &&
         child.getComponent<UiRect>();
}

// Works in three steps: size the children, break them into rows, then position the rows. An empty
// list of children gives an empty result.
std::vector<UiBox> UiBuilder::flowChildren(const GameObject& object, const UiFlow& flow,
                                           const UiBox& box) {
  std::vector<UiBox> out;
  for (auto& child : object.children())
    if (shownInFlow(*child)) {
      // Only the width and height count here; x and y are overwritten once the rows are known.
      UiBox b = place(*child->getComponent<UiRect>(), box);
      if (auto* button = child->getComponent<Button>(); button && button->enabled())
        b = touchSized(b, box);
      out.push_back(b);
    }
  float gap = flow.spacing * frame_.scale;
  struct Row {
    std::size_t first, end;
    float width, height;
  };
  std::vector<Row> rows;
  for (std::size_t i = 0; i < out.size(); ++i) {
    // In a box 300 wide with a gap of 10, widths 140 and 140 share a row (290), and a third of 100
    // would need 400, so it opens the next. The first child opens a row whatever its width.
    if (!rows.empty() && rows.back().width + gap + out[i].w <= box.w + 0.5f) {
      rows.back().width += gap + out[i].w;
      rows.back().height = std::max(rows.back().height, out[i].h);
      rows.back().end = i + 1;
    } else {
      rows.push_back({i, i + 1, out[i].w, out[i].h});
    }
  }
  // Gaps count only between rows: heights 60 and 40 with a gap of 10 make 110, which starts 45
  // down in a box 200 high unless the flow runs from the top.
  float total = 0;
  for (auto& r : rows)
    total += r.height + (&r == &rows.front() ? 0 : gap);
  float y = flow.fromTop ? box.y : box.y + (box.h - total) / 2;
  for (auto& r : rows) {
    float x = box.x + (box.w - r.width) / 2;
    for (std::size_t i = r.first; i < r.end; ++i) {
      out[i].x = x;
      // A child lower than its row is centred in the row's height.
      out[i].y = y + (r.height - out[i].h) / 2;
      x += out[i].w + gap;
    }
    y += r.height + gap;
  }
  return out;
}

bool UiBuilder::hiddenByScheme(const GameObject& object) {
  if (auto* wheel = object.getComponent<SteeringWheel>(); wheel && wheel->enabled())
    return !showsWheel_ || pointer_.touchHidden;
  auto* control = object.getComponent<TouchControl>();
  // Noted before the tests that hide the control, so the frame records that driving controls exist
  // even while they are put away.
  if (control && control->enabled() && object.activeInHierarchy()) frame_.drivingControls = true;
  if (pointer_.touchHidden && control && control->enabled()) return true;
  return showsWheel_ && control && control->enabled() &&
         (control->action == "left" || control->action == "right");
}

// A positive size is in reference pixels; zero or less means the parent's size minus that margin.
// At scale 2 in a parent 800 wide, 100 gives 200 and -20 gives 760. A margin larger than the
// parent ends at 0.
UiBox UiBuilder::place(const UiRect& rect, const UiBox& parent) const {
  float s = frame_.scale;
  float w = rect.size.x > 0 ? rect.size.x * s : std::max(0.0f, parent.w + rect.size.x * s);
  float h = rect.size.y > 0 ? rect.size.y * s : std::max(0.0f, parent.h + rect.size.y * s);
  // Never wider or taller than the parent (a dialog on a phone held upright), and kept inside
  // it where an offset would push a box partly past its edge.
  w = std::min(w, parent.w);
  h = std::min(h, parent.h);
  bool upright = rect.tall && frame_.height > frame_.width;
  Vec3 anchor = upright ? rect.tallAnchor : rect.anchor;
  Vec3 offset = upright ? rect.tallOffset : rect.offset;
  float ax = anchor.x, ay = anchor.y;
  // The anchor names the same point on parent and box: 0 joins the left edges, 0.5 the centres, 1
  // the right edges. A box 200 wide in a parent 800 wide at anchor 1 starts at 600, and an offset
  // of -10 at scale 2 moves it to 580.
  float x = parent.x + ax * parent.w - ax * w + offset.x * s;
  float y = parent.y + ay * parent.h - ay * h + offset.y * s;
  // One wholly outside is left there: put out of sight on purpose, or a slip `check` reports.
  UiBox box{x, y, w, h};
  if (!box.overlaps(parent)) return box;
  box.x = std::clamp(x, parent.x, parent.x + parent.w - w);
  box.y = std::clamp(y, parent.y, parent.y + parent.h - h);
  return box;
}

void UiBuilder::drawRect(const GameObject& object, const UiRect& rect, const UiBox& box) {
  auto* button = object.getComponent<Button>();
  bool buttonLive = button && button->enabled();
  if (rect.enabled()) {
    Color c = rect.color;
    std::string image;
    if (auto* sprite = object.getComponent<Sprite>(); sprite && sprite->enabled()) {
      c = {c.r * sprite->color.r, c.g * sprite->color.g, c.b * sprite->color.b,
           c.a * sprite->color.a};
      image = sprite->image;
    }
    const bool chosen = buttonLive && isChosenScheme(object);
    // Replaces the sprite's tint as well, but comes before buttonColor so that hover, focus and
    // press still show on the amber.
    if (chosen) c = kChosenColor;
    if (buttonLive) c = buttonColor(c, *button, pointer_);
    if (c.a > 0)
      frame_.draws.push_back({UiDraw::Kind::Fill, box, c, {}, 0, {}, {}, {}, std::move(image)});
    if (chosen) outline(box);
    // The order is taken after the panel's own fill. Its child buttons come later with an order at
    // least as high, and hit() lets only a greater order cover a button, so a panel does not block
    // its own buttons. The alpha tested is the one before any tween fade.
    if (!button && c.a > 0.05f && rect.blocksInput)
      frame_.blockers.push_back({box, frame_.draws.size(), object.name()});
  }
  // Outside the branch above, so a live button on a disabled rectangle still takes presses, though
  // nothing is filled.
  if (buttonLive) {
    if (pointer_.focused == button) drawFocus(box);
    frame_.buttons.push_back({box, button->refAs(button), frame_.draws.size()});
    // A button's own caption, unless the object carries a Label of its own.
    if (!button->label.empty() && !object.getComponent<Label>()) {
      // Judged by the resting colour, so the caption does not flip between dark and white on
      // hover. Amber comes to about 0.76 and gets dark text.
      Color base = isChosenScheme(object) ? kChosenColor : rect.color;
      Color text = luminance(base) > 0.55f ? Color{0.1f, 0.1f, 0.1f, 1} : Color{1, 1, 1, 1};
      if (!button->interactable()) text.a = 0.5f;
      // The text is capped at 60% of the box's height: at scale 1 a box 30 high gets 18 instead of
      // 28. textScale comes after the cap and can exceed it.
      frame_.draws.push_back({UiDraw::Kind::Text,
                              box,
                              text,
                              button->label,
                              std::min(28 * frame_.scale, box.h * 0.6f) * frame_.textScale,
                              HAlign::Center,
                              VAlign::Middle,
                              {},
                              {}});
    }
  }
}

void UiBuilder::drawFocus(const UiBox& box) {
  // At least 3 pixels, so the ring stays visible at small scales: at 0.5 it would be 2. It is
  // never thinner than the white outline of a chosen button and, drawn later, covers it.
  float t = std::max(3.0f, 4 * frame_.scale);
  Color c{0.35f, 0.85f, 1, 1};
  for (UiBox edge : {UiBox{box.x - t, box.y - t, box.w + 2 * t, t},
                     UiBox{box.x - t, box.y + box.h, box.w + 2 * t, t},
                     UiBox{box.x - t, box.y, t, box.h}, UiBox{box.x + box.w, box.y, t, box.h}})
    frame_.draws.push_back({UiDraw::Kind::Fill, edge, c, {}, 0, {}, {}, {}, {}});
}

bool UiBuilder::chosenButton(const GameObject& object) const {
  auto* button = object.getComponent<Button>();
  return button && button->enabled() && isChosenScheme(object);
}

// Either the button's own selected flag or a SchemeChoice equal to the scene's scheme will do.
// Without a scheme in the frame only the flag counts.
bool UiBuilder::isChosenScheme(const GameObject& object) const {
  if (auto* button = object.getComponent<Button>(); button && button->selected) return true;
  auto* choice = object.getComponent<SchemeChoice>();
  ControlScheme* scheme = frame_.controlScheme.get();
  return choice && choice->enabled() && scheme && scheme->scheme() == choice->scheme;
}

void UiBuilder::outline(const UiBox& b) {
  float t = std::max(2.0f, 4 * frame_.scale);
  for (UiBox edge :
       {UiBox{b.x - t, b.y - t, b.w + 2 * t, t}, UiBox{b.x - t, b.y + b.h, b.w + 2 * t, t},
        UiBox{b.x - t, b.y, t, b.h}, UiBox{b.x + b.w, b.y, t, b.h}})
    frame_.draws.push_back({UiDraw::Kind::Fill, edge, {1, 1, 1, 1}, {}, 0, {}, {}, {}, {}});
}

void UiBuilder::drawLabel(const Label& label, const UiBox* box, bool onChosen) {
  if (label.text.empty()) return;
  UiDraw d{UiDraw::Kind::Text,
           {},
           label.color,
           label.text,
           label.size * frame_.scale * frame_.textScale,
           HAlign::Center,
           VAlign::Middle,
           {},
           {}};
  parseAlignment(label.alignment, d.halign, d.valign);
  if (onChosen) d.color = {0.1f, 0.1f, 0.1f, label.color.a};
  if (box) {
    d.box = *box;
    frame_.draws.push_back(std::move(d));
    return;
  }
  // A subtitle: a dark strip along the bottom, the line kept readable on it.
  float s = frame_.scale;
  // Two shots speaking at once stack their lines rather than print over each other.
  float rise = static_cast<float>(subtitles_.size() / 2) * 110 * s;
  // Each line adds two draws, strip and text, so half the count is the number of lines already
  // there. The second rises by 110 and, with strips 100 high, leaves a gap of 10.
  UiBox strip{frame_.width * 0.12f, frame_.height - 130 * s - rise, frame_.width * 0.76f, 100 * s};
  subtitles_.push_back({UiDraw::Kind::Fill, strip, {0, 0, 0, 0.55f}, {}, 0, {}, {}, {}, {}});
  d.box = {strip.x + 16 * s, strip.y, strip.w - 32 * s, strip.h};
  d.halign = HAlign::Center;
  d.valign = VAlign::Middle;
  // Dark text would vanish on the dark strip, so it turns white and keeps its alpha.
  if (luminance(d.color) < 0.45f) d.color = {1, 1, 1, label.color.a};
  // visit marks only the draws in the frame's list, so the text needs its object set here.
  d.object = current_;
  subtitles_.push_back(std::move(d));
}

}  // namespace patrol::layout
