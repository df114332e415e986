// The UI's pass: the frame's fills, shapes and text as one buffer of vertices, drawn in runs that
// share a texture (the glyph atlas or a picture), over the world.
#include <algorithm>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/ui/UiLayout.h"

namespace patrol {

// Works in two stages: the draws are turned into vertices on the CPU in list order, then uploaded
// once and drawn a run at a time. A later draw covers an earlier one, so draws are never regrouped
// by texture. It draws into whatever framebuffer is bound.
void Renderer::drawUi(const UiFrame& ui) {
  if (ui.draws.empty() || ui.width <= 0 || ui.height <= 0) return;
  uiVertices_.clear();
  // Runs of vertices drawn with one texture: the atlas (0 here) or a picture.
  struct Batch {
    unsigned picture;
    std::size_t first;
  };
  // Starts with an empty atlas run so that back() is valid from the first draw.
  std::vector<Batch> batches{{0, 0}};
  auto use = [&](unsigned picture) {
    if (batches.back().picture == picture) return;
    // Eight floats make a vertex: x, y, s, t, then r, g, b, a. Runs count in vertices, as
    // DrawArrays does.
    std::size_t at = uiVertices_.size() / 8;
    // A run that has no vertices yet is given the new texture instead of being left empty: a
    // picture as the very first draw turns {0, 0} into {picture, 0}.
    if (batches.back().first == at)
      batches.back().picture = picture;
    else
      batches.push_back({picture, at});
  };
  // Plain fills and shapes sample this single point of the atlas at every corner, which lets them
  // share a run with text.
  float su = font_.loaded() ? font_.solidU() : 0.5f, sv = font_.loaded() ? font_.solidV() : 0.5f;
  auto quad = [&](float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1,
                  const Color& c) {
    const float v[6][4] = {{x0, y0, s0, t0}, {x1, y0, s1, t0}, {x1, y1, s1, t1},
                           {x0, y0, s0, t0}, {x1, y1, s1, t1}, {x0, y1, s0, t1}};
    for (auto& p : v)
      uiVertices_.insert(uiVertices_.end(), {p[0], p[1], p[2], p[3], c.r, c.g, c.b, c.a});
  };
  std::vector<Font::Quad> glyphs;
  for (const UiDraw& d : ui.draws) {
    if (d.kind == UiDraw::Kind::Fill) {
      // When imageTexture gives 0, the box is still drawn, as a plain fill in its colour.
      unsigned picture = d.image.empty() ? 0 : imageTexture(d.image);
      use(picture);
      if (picture)
        quad(d.box.x, d.box.y, d.box.x + d.box.w, d.box.y + d.box.h, 0, 0, 1, 1, d.color);
      else
        quad(d.box.x, d.box.y, d.box.x + d.box.w, d.box.y + d.box.h, su, sv, su, sv, d.color);
      continue;
    }
    use(0);
    if (d.kind == UiDraw::Kind::Shape) {
      // Points are x, y pairs, and a lone last value is ignored. They are drawn as separate
      // triangles, so they must come in threes: a leftover point would join up with the next
      // draw's vertices.
      for (std::size_t i = 0; i + 1 < d.points.size(); i += 2)
        uiVertices_.insert(uiVertices_.end(), {d.points[i], d.points[i + 1], su, sv, d.color.r,
                                               d.color.g, d.color.b, d.color.a});
      continue;
    }
    if (!font_.loaded() || d.textSize <= 0) continue;
    auto lines = font_.wrap(d.text, d.textSize, d.box.w);
    float lh = font_.lineHeight(d.textSize);
    float total = lh * static_cast<float>(lines.size());
    // For a box at y 100, 60 high, with two lines of 20, the text starts at 100 for top, 120 for
    // bottom and 110 for the middle.
    float y = d.valign == VAlign::Top      ? d.box.y
              : d.valign == VAlign::Bottom ? d.box.y + d.box.h - total
                                           : d.box.y + (d.box.h - total) / 2;
    for (auto& line : lines) {
      float w = font_.width(line, d.textSize);
      float x = d.halign == HAlign::Left    ? d.box.x
                : d.halign == HAlign::Right ? d.box.x + d.box.w - w
                                            : d.box.x + (d.box.w - w) / 2;
      glyphs.clear();
      font_.layoutLine(line, x, y + font_.ascent(d.textSize), d.textSize, glyphs);
      if (d.outline.a > 0) {
        // The glyphs in the outline colour, nudged round eight ways, under the text itself.
        float o = std::max(1.0f, d.textSize / 16);
        // Text of size 32 is nudged by 2, and size 16 or less by 1. The whole line's outline goes
        // in before its text, so no glyph's outline covers its neighbour.
        for (auto [ox, oy] : {std::pair{-o, 0.f},
                              {o, 0.f},
                              {0.f, -o},
                              {0.f, o},
                              {-o, -o},
                              {o, -o},
                              {-o, o},
                              {o, o}})
          for (auto& g : glyphs)
            quad(g.x0 + ox, g.y0 + oy, g.x1 + ox, g.y1 + oy, g.s0, g.t0, g.s1, g.t1, d.outline);
      }
      for (auto& g : glyphs)
        quad(g.x0, g.y0, g.x1, g.y1, g.s0, g.t0, g.s1, g.t1, d.color);
      y += lh;
    }
  }
  // Without the depth test, the order of the vertices alone decides what lies on top.
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Enable(GL_BLEND);
  gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl_.UseProgram(uiProgram_);
  gl_.Uniform2f(gl_.GetUniformLocation(uiProgram_, "uScreen"), static_cast<float>(ui.width),
                static_cast<float>(ui.height));
  gl_.Uniform1i(gl_.GetUniformLocation(uiProgram_, "uAtlas"), 0);
  GLint pictureLoc = gl_.GetUniformLocation(uiProgram_, "uPicture");
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindVertexArray(uiVao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices_.size() * sizeof(float)),
                 uiVertices_.data(), GL_STREAM_DRAW);
  std::size_t total = uiVertices_.size() / 8;
  for (std::size_t i = 0; i < batches.size(); ++i) {
    // Runs starting at 0, 6 and 18 with 24 vertices in all draw 6, 12 and 6.
    std::size_t end = i + 1 < batches.size() ? batches[i + 1].first : total;
    // The last run is empty when, say, text that yields no glyphs follows a picture.
    if (end <= batches[i].first) continue;
    gl_.BindTexture(GL_TEXTURE_2D, batches[i].picture ? batches[i].picture : atlas_);
    gl_.Uniform1i(pictureLoc, batches[i].picture ? 1 : 0);
    gl_.DrawArrays(GL_TRIANGLES, static_cast<GLint>(batches[i].first),
                   static_cast<GLsizei>(end - batches[i].first));
    ++stats_.drawCalls;
  }
  gl_.BindVertexArray(0);
  gl_.Enable(GL_DEPTH_TEST);
}

}  // namespace patrol
