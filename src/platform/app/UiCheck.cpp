/*
 * Lays out each listed scene start in a throwaway runtime and turns what a player could not press,
 * fit or read into diagnostics. checkUi loads the font once and runs one StartCheck per known
 * scene; its run() loads the scene, steps a single frame, lays out the UI and hands the result to
 * the button, size and contrast checks. They report through say(), which finds the object's place
 * in the content and drops repeats with a set shared by the starts.
 */
#include "platform/app/UiCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "platform/core/Camera.h"
#include "platform/core/Runtime.h"
#include "platform/render/Font.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiLayout.h"

namespace patrol {

namespace {

float channel(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  // Undoes the sRGB curve: values close to black lie on its straight part, the others on the power
  // part. A channel of 0.5 comes out at about 0.214.
  return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float relativeLuminance(Color c) {
  return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

Color over(Color top, Color under) {
  // The result is opaque, so a stack of fills can be blended bottom up by passing each result in
  // as the next `under`.
  float a = std::clamp(top.a, 0.0f, 1.0f);
  return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a),
          top.b * a + under.b * (1 - a), 1};
}

std::string hex(Color c) {
  auto byte = [](float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  char text[16];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
  return text;
}

std::string shortText(const std::string& text) {
  // Sizes are in bytes: 37 kept plus three dots make 40, so a shortened text is no longer than the
  // longest one shown whole.
  return text.size() <= 40 ? text : text.substr(0, 37) + "...";
}

class StartCheck {
 public:
  StartCheck(const ContentLibrary& library, const UiStart& start, const Font* font,
             std::vector<Diagnostic>& out, std::set<std::string>& said)
      : library_(library), start_(start), font_(font), out_(out), said_(said) {}

  void run() {
    Runtime rt;
    for (auto& [key, value] : start_.settings)
      rt.settingsStore().setInt(key, value);
    rt.addScene(start_.scene, [this](Scene& s) { library_.instantiate(start_.scene, s, places_); });
    rt.loadSceneNow(start_.scene);
    rt.frame(1.0 / 60);
    // The map points into places_, so it is filled after loading has finished adding to that
    // vector; growth could move the elements.
    for (const ObjectPlace& p : places_)
      where_[p.object] = &p;
    UiFrame ui = layoutUi(rt, static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight));
    Color sky{0.08f, 0.09f, 0.12f, 1};  // the renderer's clear colour with no camera
    if (const Camera* camera = viewCamera(rt)) sky = camera->background;
    coveredButtons(ui);
    for (std::size_t i = 0; i < ui.draws.size(); ++i) {
      const UiDraw& d = ui.draws[i];
      if (d.kind != UiDraw::Kind::Text || d.text.empty() || !d.object) continue;
      overflow(d);
      contrast(ui, i, sky);
    }
  }

 private:
  void say(const GameObject* object, const std::string& what, const std::string& fix) {
    auto it = where_.find(object);
    Diagnostic d{Severity::Error, start_.scene + ".yaml", 0, 0, what, fix};
    if (it != where_.end()) {
      d.file = it->second->file;
      d.line = it->second->line;
      d.column = it->second->column;
    }
    if (!start_.label.empty()) d.what += " (" + start_.label + ")";
    // The key is built from `what` without the label, so a message repeated under a second start
    // is dropped and the first start's label stands.
    std::string key = d.file + ":" + std::to_string(d.line) + ":" + what;
    if (said_.insert(key).second) out_.push_back(std::move(d));
  }

  void coveredButtons(const UiFrame& ui) {
    for (const UiHit& h : ui.buttons) {
      const Button* b = h.button.get();
      if (!b || !b->interactable()) continue;
      UiPressPoint p = pressPoint(ui, *b);
      // Only a button hidden by something above it is reported; other reasons pressPoint gives for
      // finding no point are passed over.
      if (p.found || p.why.rfind("is covered", 0) != 0) continue;
      say(&b->gameObject(),
          "the button \"" + b->gameObject().name() + "\" " + p.why +
              " at 1280x720 as the scene starts",
          "move it clear, hide the panel over it, or make that panel let presses through");
    }
  }

  void overflow(const UiDraw& d) {
    if (!font_ || d.textSize <= 0) return;
    auto lines = font_->wrap(d.text, d.textSize, d.box.w);
    float widest = 0;
    for (auto& line : lines)
      widest = std::max(widest, font_->width(line, d.textSize));
    float tall = font_->lineHeight(d.textSize) * static_cast<float>(lines.size());
    constexpr float kSlack = 1;  // a pixel of rounding
    // In a rectangle 100 wide a line of 101 still passes, while one of 101.5 is reported.
    if (widest <= d.box.w + kSlack && tall <= d.box.h + kSlack) return;
    char size[96];
    std::snprintf(size, sizeof size, "%.0fx%.0f pixels in a %.0fx%.0f rectangle", widest, tall,
                  d.box.w, d.box.h);
    say(d.object, "the text \"" + shortText(d.text) + "\" does not fit: " + size,
        "shorten it, make the text smaller or the rectangle bigger");
  }

  void contrast(const UiFrame& ui, std::size_t textIndex, Color sky) {
    const UiDraw& d = ui.draws[textIndex];
    if (d.fadingIn) return;  // a title card's line on its way in is judged once it is there
    // A dark outline round every glyph reads on any background.
    if (d.outline.a >= 0.8f && relativeLuminance(d.outline) < 0.1f) return;
    // Only the centre of the text's box is sampled. Fills drawn before the text that contain this
    // point are blended onto the sky in draw order.
    float cx = d.box.x + d.box.w / 2, cy = d.box.y + d.box.h / 2;
    Color back = sky;
    for (std::size_t i = 0; i < textIndex; ++i) {
      const UiDraw& f = ui.draws[i];
      if (f.kind != UiDraw::Kind::Fill || !f.box.contains(cx, cy)) continue;
      if (!f.image.empty()) return;  // on a picture: its colours are not known here
      back = over(f.color, back);
    }
    // The text's own alpha counts: white at half alpha on black is judged as #808080, about 5.3:1
    // instead of 21:1.
    Color text = over(d.color, back);
    float ratio = contrastRatio(text, back);
    if (ratio >= kMinTextContrast) return;
    char figure[64];
    std::snprintf(figure, sizeof figure, "%.1f:1", static_cast<double>(ratio));
    say(d.object,
        "the text \"" + shortText(d.text) + "\" is hard to read: " + hex(text) + " on " +
            hex(back) + " has a contrast of " + figure + ", below 4.5:1",
        "give the text a darker or lighter colour, or put a panel behind it");
  }

  const ContentLibrary& library_;
  const UiStart& start_;
  const Font* font_;
  std::vector<Diagnostic>& out_;
  std::set<std::string>& said_;
  std::vector<ObjectPlace> places_;
  std::map<const GameObject*, const ObjectPlace*> where_;
};

}  // namespace

float contrastRatio(Color a, Color b) {
  float la = relativeLuminance(a), lb = relativeLuminance(b);
  // The lighter colour goes on top, so argument order does not matter. The 0.05 keeps black from
  // dividing by zero: white on black is 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

void checkUi(const ContentLibrary& library, const std::vector<UiStart>& starts,
             const std::string& fontFile, std::vector<Diagnostic>& out) {
  Font font;
  std::string error;
  // A failed load is not reported here; the button and contrast checks go on without the font.
  bool haveFont = !fontFile.empty() && font.load(fontFile, &error);
  std::set<std::string> said;
  for (const UiStart& start : starts) {
    if (!library.hasScene(start.scene)) continue;
    StartCheck(library, start, haveFont ? &font : nullptr, out, said).run();
  }
}

}  // namespace patrol
