/*
 * Paints the interface's icons from flat circles, rectangles, lines and polygons. PaintIcon sets
 * up a Pen over the target rectangle and passes it to the drawing function chosen by the icon's
 * id. Those functions, and the helpers that build star, heart or scaled outlines, work in unit
 * coordinates; the Pen turns them into canvas positions and applies the fade. Later shapes cover
 * earlier ones, so the order of calls is part of each picture: dark edges first, then faces, then
 * highlights. SetIcon hooks the same path into a widget's paint callback.
 */
#include "ui/style/icon_painter.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "ui/style/ui_style.hpp"

namespace lanehold {

using lanehold::Color;
using lanehold::DrawList;
using lanehold::DrawRect;
using lanehold::Vector2;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Factors below 1 darken and factors above 1 brighten up to the clamp. Alpha is left alone, so a
// shaded edge is as opaque as its face.
Color Shade(Color c, float k) {
  return {std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f),
          std::clamp(c.b * k, 0.0f, 1.0f), c.a};
}

// Blends alpha as well as colour: t = 0 gives a, t = 1 gives b. There is no clamp, so t has to
// stay within 0 to 1.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Color WithAlpha(Color c, float a) {
  return {c.r, c.g, c.b, c.a * a};
}

const Color kWhite = UiStyle::Hex(0xffffff);
const Color kDark = UiStyle::Hex(0x1b2333);
const Color kSteel = UiStyle::Hex(0xd8e0ea);
const Color kWood = UiStyle::Hex(0x8a5a2b);
const Color kGreen = UiStyle::Hex(0x5bd16a);
const Color kPaper = UiStyle::Hex(0xf3e4c0);

// Draws in a unit square (u right, v down, both 0..1) mapped onto the largest square centred
// in the icon's rectangle. Every shape is kept inside the square, so an icon never spills
// over its rectangle.
class Pen {
 public:
  Pen(DrawList& list, const DrawRect& rect, float alpha)
      : list_(list), s_(std::min(rect.w, rect.h)), alpha_(alpha) {
    // These must stay in the body: x0_ and y0_ are declared before s_, so in the initialiser list
    // they would be computed before s_ has its value. A 60 by 40 rectangle at (0, 0) gives s_ =
    // 40, x0_ = 10 and y0_ = 0.
    x0_ = rect.x + (rect.w - s_) / 2;
    y0_ = rect.y + (rect.h - s_) / 2;
  }

  Vector2 P(float u, float v) const { return {x0_ + u * s_, y0_ + v * s_}; }
  // Colours pass through here on their way to the list, so the icon's alpha multiplies whatever
  // alpha a shape already has.
  Color C(Color c) const { return WithAlpha(c, alpha_); }

  // Radii, thicknesses, corner radii and text sizes are fractions of the square's side, like the
  // positions, so an icon keeps its proportions at any size.
  void Circle(float u, float v, float r, Color c) { list_.Circle(P(u, v), r * s_, C(c)); }
  void Ring(float u, float v, float r, float t, Color c) {
    list_.Ring(P(u, v), r * s_, t * s_, C(c));
  }
  void Rect(float u, float v, float w, float h, Color c, float radius = 0) {
    list_.Rect({x0_ + u * s_, y0_ + v * s_, w * s_, h * s_}, C(c), radius * s_);
  }
  void Line(float u0, float v0, float u1, float v1, float t, Color c) {
    list_.Line(P(u0, v0), P(u1, v1), t * s_, C(c));
  }
  // Braced corner lists pick this overload, which needs no temporary vector. Both overloads pass
  // the outline whole, including concave ones such as stars and hearts.
  void Poly(std::initializer_list<Vector2> uv, Color c) {
    scratch_.clear();
    for (const Vector2& q : uv) scratch_.push_back(P(q.x, q.y));
    list_.Polygon(scratch_, C(c));
  }
  void Poly(const std::vector<Vector2>& uv, Color c) {
    scratch_.clear();
    for (const Vector2& q : uv) scratch_.push_back(P(q.x, q.y));
    list_.Polygon(scratch_, C(c));
  }
  void Text(const char* text, float u, float v, float w, float h, float size, Color c) {
    list_.Text(text, {x0_ + u * s_, y0_ + v * s_, w * s_, h * s_}, size * s_, C(c),
               lanehold::TextAlign::Center, true, C(UiStyle::kTextOutline));
  }

 private:
  DrawList& list_;
  float x0_ = 0;
  float y0_ = 0;
  float s_ = 0;
  float alpha_ = 1;
  std::vector<Vector2> scratch_;
};

// A star of `points` tips around (cu, cv).
std::vector<Vector2> StarPoints(float cu, float cv, float outer, float inner, int points = 5) {
  std::vector<Vector2> p;
  for (int i = 0; i < points * 2; ++i) {
    const float r = i % 2 == 0 ? outer : inner;
    // The walk starts straight up, since v grows downwards, and alternates outer and inner
    // corners. Five tips make ten corners, 36 degrees apart.
    const float a = -kPi / 2 + static_cast<float>(i) * kPi / static_cast<float>(points);
    p.push_back({cu + r * std::cos(a), cv + r * std::sin(a)});
  }
  return p;
}

// A heart filling (cu - w/2 .. cu + w/2) across, from the classic parametric curve.
std::vector<Vector2> HeartPoints(float cu, float cv, float w) {
  std::vector<Vector2> p;
  constexpr int kSteps = 40;
  // The curve spans x in [-16, 16] and y in [-17, 12] (y up).
  const float k = w / 32;
  for (int i = 0; i < kSteps; ++i) {
    const float t = 2 * kPi * static_cast<float>(i) / kSteps;
    const float st = std::sin(t);
    const float x = 16 * st * st * st;
    const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    // The offset 2.5 is minus the middle of -17 and 12, so the heart is centred on cv. With w =
    // 0.92 and cv = 0.5, k is 0.02875 and the lower point lands at 0.5 + 14.5 * k, about 0.917.
    p.push_back({cu + x * k, cv - (y + 2.5f) * k});
  }
  return p;
}

// Moves each corner towards or away from (cu, cv). Drawn over the unscaled outline, a copy with k
// below 1 leaves a border: at 0.86, a corner 0.4 from the centre moves to 0.344.
std::vector<Vector2> Scaled(const std::vector<Vector2>& p, float cu, float cv, float k) {
  std::vector<Vector2> out;
  out.reserve(p.size());
  for (const Vector2& q : p) out.push_back({cu + (q.x - cu) * k, cv + (q.y - cv) * k});
  return out;
}

void Coin(Pen& pen, Color face, bool star) {
  // The rim sits 0.02 higher and is 0.02 smaller, so both circles touch at the top (0.04) while
  // the shadow shows 0.04 at the bottom. That gives the coin its thickness.
  pen.Circle(0.5f, 0.5f, 0.46f, Shade(face, 0.55f));  // rim shadow
  pen.Circle(0.5f, 0.48f, 0.44f, Shade(face, 0.8f));  // rim
  pen.Circle(0.5f, 0.48f, 0.36f, face);               // face
  pen.Ring(0.5f, 0.48f, 0.3f, 0.035f, Shade(face, 0.75f));
  if (star) {
    pen.Poly(StarPoints(0.5f, 0.49f, 0.19f, 0.08f), Shade(face, 0.75f));
  } else {
    // An embossed bar across the middle.
    pen.Rect(0.42f, 0.3f, 0.16f, 0.36f, Shade(face, 0.78f), 0.05f);
  }
  // The shine: a soft crescent on the upper left and a spark.
  pen.Poly({{0.24f, 0.46f},
            {0.27f, 0.33f},
            {0.35f, 0.24f},
            {0.47f, 0.19f},
            {0.42f, 0.25f},
            {0.34f, 0.32f},
            {0.29f, 0.42f}},
           WithAlpha(kWhite, 0.6f));
  pen.Circle(0.66f, 0.3f, 0.035f, WithAlpha(kWhite, 0.85f));
}

void Gem(Pen& pen) {
  const Color c = UiStyle::kGem;
  // Outline then the facets: a crown (top band) over a pavilion (lower point).
  pen.Poly({{0.28f, 0.12f}, {0.72f, 0.12f}, {0.96f, 0.38f}, {0.5f, 0.94f}, {0.04f, 0.38f}},
           Shade(c, 0.4f));
  // The crown is filled whole in the right facet's colour, and the left and middle facets are
  // painted over it further down. The pavilion works the same way: its base colour stays visible
  // only on the right.
  pen.Poly({{0.3f, 0.16f}, {0.7f, 0.16f}, {0.9f, 0.38f}, {0.1f, 0.38f}}, Mix(c, kWhite, 0.35f));
  pen.Poly({{0.1f, 0.38f}, {0.9f, 0.38f}, {0.5f, 0.88f}}, c);
  pen.Poly({{0.36f, 0.38f}, {0.64f, 0.38f}, {0.5f, 0.88f}}, Mix(c, kWhite, 0.5f));
  pen.Poly({{0.1f, 0.38f}, {0.36f, 0.38f}, {0.5f, 0.88f}}, Shade(c, 0.78f));
  pen.Poly({{0.3f, 0.16f}, {0.5f, 0.16f}, {0.36f, 0.38f}, {0.1f, 0.38f}}, Mix(c, kWhite, 0.6f));
  pen.Poly({{0.5f, 0.16f}, {0.7f, 0.16f}, {0.64f, 0.38f}, {0.36f, 0.38f}}, Mix(c, kWhite, 0.2f));
  pen.Circle(0.32f, 0.25f, 0.035f, WithAlpha(kWhite, 0.9f));
}

void Lock(Pen& pen) {
  const Color metal = UiStyle::kLock;
  // The shackle; its lower half hides behind the body.
  pen.Ring(0.5f, 0.4f, 0.26f, 0.09f, Shade(metal, 0.7f));
  pen.Rect(0.14f, 0.42f, 0.72f, 0.52f, Shade(metal, 0.6f), 0.1f);
  pen.Rect(0.17f, 0.44f, 0.66f, 0.47f, metal, 0.08f);
  pen.Rect(0.17f, 0.44f, 0.66f, 0.1f, Mix(metal, kWhite, 0.35f), 0.05f);
  // The keyhole is a circle ending at v = 0.7 and a flared slot starting at 0.65; the overlap
  // keeps them joined.
  pen.Circle(0.5f, 0.63f, 0.07f, kDark);
  pen.Poly({{0.46f, 0.65f}, {0.54f, 0.65f}, {0.56f, 0.81f}, {0.44f, 0.81f}}, kDark);
}

void RedDot(Pen& pen) {
  // The white disc is 0.1 larger in radius than the red one, which leaves a white rim round the
  // dot.
  pen.Circle(0.5f, 0.5f, 0.48f, kWhite);
  pen.Circle(0.5f, 0.5f, 0.38f, UiStyle::kRed);
  pen.Circle(0.38f, 0.36f, 0.09f, WithAlpha(kWhite, 0.45f));
}

void Close(Pen& pen) {
  pen.Circle(0.5f, 0.5f, 0.48f, kWhite);
  pen.Circle(0.5f, 0.5f, 0.41f, UiStyle::kRed);
  pen.Line(0.33f, 0.33f, 0.67f, 0.67f, 0.11f, kWhite);
  pen.Line(0.67f, 0.33f, 0.33f, 0.67f, 0.11f, kWhite);
}

void Gear(Pen& pen) {
  std::vector<Vector2> p;
  constexpr int kTeeth = 8;
  for (int i = 0; i < kTeeth; ++i) {
    const float base = 2 * kPi * static_cast<float>(i) / kTeeth;
    // One tooth takes 45 degrees: it rises until 9, stays flat until 20.25, falls until 29.25 and
    // then runs along the valley to the next tooth. Eight teeth give 32 corners.
    const float step = 2 * kPi / kTeeth;
    // Valley, rise, flat top, fall.
    const float angles[4] = {base, base + step * 0.2f, base + step * 0.45f, base + step * 0.65f};
    const float radii[4] = {0.34f, 0.46f, 0.46f, 0.34f};
    for (int k = 0; k < 4; ++k) {
      p.push_back({0.5f + radii[k] * std::cos(angles[k]), 0.5f + radii[k] * std::sin(angles[k])});
    }
  }
  pen.Poly(p, UiStyle::kTextDim);
  pen.Circle(0.5f, 0.5f, 0.3f, Mix(UiStyle::kTextDim, kWhite, 0.3f));
  // The hole is painted in the panel colour, not cut out, so a different background does not show
  // through it.
  pen.Circle(0.5f, 0.5f, 0.13f, UiStyle::kPanel);
}

void Bag(Pen& pen) {
  const Color c = UiStyle::Hex(0xf0913a);
  // The handle comes first so that the body, starting at v = 0.32, hides its lower part.
  pen.Ring(0.5f, 0.34f, 0.2f, 0.06f, Shade(c, 0.6f));
  pen.Poly({{0.16f, 0.32f}, {0.84f, 0.32f}, {0.92f, 0.92f}, {0.08f, 0.92f}}, Shade(c, 0.7f));
  pen.Poly({{0.19f, 0.35f}, {0.81f, 0.35f}, {0.88f, 0.89f}, {0.12f, 0.89f}}, c);
  pen.Rect(0.19f, 0.35f, 0.62f, 0.08f, Mix(c, kWhite, 0.3f));
  pen.Circle(0.5f, 0.63f, 0.12f, UiStyle::kGold);
  pen.Circle(0.5f, 0.63f, 0.08f, Shade(UiStyle::kGold, 0.8f));
}

void Shield(Pen& pen) {
  const Color c = UiStyle::kButtonBlue;
  const std::vector<Vector2> outline = {{0.5f, 0.04f}, {0.9f, 0.16f},  {0.86f, 0.56f},
                                        {0.5f, 0.96f}, {0.14f, 0.56f}, {0.1f, 0.16f}};
  pen.Poly(outline, Shade(kSteel, 0.6f));
  pen.Poly(Scaled(outline, 0.5f, 0.48f, 0.84f), c);
  // Darkens the half right of u = 0.5 for a folded look. Its corners lie inside the scaled face,
  // so the steel border stays even on both sides.
  pen.Poly({{0.5f, 0.14f}, {0.79f, 0.23f}, {0.76f, 0.53f}, {0.5f, 0.83f}}, Shade(c, 0.8f));
  pen.Poly(StarPoints(0.5f, 0.44f, 0.17f, 0.07f), kSteel);
}

// A sword from the pommel at (hu, hv) towards the tip at (tu, tv).
void Sword(Pen& pen, float hu, float hv, float tu, float tv, float width) {
  // The two ends must differ, because the direction is divided by their distance.
  const float du = tu - hu;
  const float dv = tv - hv;
  const float len = std::sqrt(du * du + dv * dv);
  const float ux = du / len, uy = dv / len;  // along the blade
  const float nx = -uy, ny = ux;             // across it
  // Here `along` is a fraction of the sword's length, but `across` is in unit-square units, so the
  // width does not depend on the length. From (0.14, 0.86) to (0.9, 0.1), at(0.22, 0) is about
  // (0.307, 0.693).
  auto at = [&](float along, float across) -> Vector2 {
    return {hu + ux * along * len + nx * across, hv + uy * along * len + ny * across};
  };
  const float w = width / 2;
  // Blade from the guard (22 % along) to the tip.
  const Vector2 b0 = at(0.22f, w), b1 = at(0.88f, w), tip = at(1.0f, 0), b2 = at(0.88f, -w),
                b3 = at(0.22f, -w);
  pen.Poly({b0, b1, tip, b2, b3}, kSteel);
  const Vector2 e0 = at(0.22f, 0), e1 = at(0.95f, 0);
  pen.Line(e0.x, e0.y, e1.x, e1.y, width * 0.25f, kWhite);
  const Vector2 g0 = at(0.22f, w * 2.6f), g1 = at(0.22f, -w * 2.6f);
  // The guard goes over the blade's base and hides its flat end. It is 2.6 widths long, and the
  // grip and pommel follow below it.
  pen.Line(g0.x, g0.y, g1.x, g1.y, width * 0.8f, UiStyle::kGold);
  const Vector2 h0 = at(0.05f, 0), h1 = at(0.2f, 0);
  pen.Line(h0.x, h0.y, h1.x, h1.y, width * 0.8f, kWood);
  const Vector2 pm = at(0.04f, 0);
  pen.Circle(pm.x, pm.y, width * 0.55f, UiStyle::kGold);
}

void CrossedSwords(Pen& pen) {
  Sword(pen, 0.14f, 0.86f, 0.9f, 0.1f, 0.11f);
  // The first sword mirrored in u, so the two cross at the centre of the icon.
  Sword(pen, 0.86f, 0.86f, 0.1f, 0.1f, 0.11f);
}

void Crown(Pen& pen) {
  const Color c = UiStyle::kGold;
  const std::vector<Vector2> outline = {{0.08f, 0.26f}, {0.3f, 0.5f},  {0.5f, 0.16f}, {0.7f, 0.5f},
                                        {0.92f, 0.26f}, {0.84f, 0.8f}, {0.16f, 0.8f}};
  pen.Poly(outline, Shade(c, 0.6f));
  pen.Poly(Scaled(outline, 0.5f, 0.55f, 0.86f), c);
  pen.Rect(0.16f, 0.74f, 0.68f, 0.12f, Shade(c, 0.75f), 0.03f);
  // The balls sit 0.04 above the outline's three upper tips, so moving a tip means moving its ball
  // as well.
  pen.Circle(0.08f, 0.22f, 0.05f, c);
  pen.Circle(0.5f, 0.12f, 0.05f, c);
  pen.Circle(0.92f, 0.22f, 0.05f, c);
  pen.Circle(0.5f, 0.58f, 0.07f, UiStyle::kRed);
  pen.Circle(0.3f, 0.63f, 0.045f, UiStyle::kGem);
  pen.Circle(0.7f, 0.63f, 0.045f, UiStyle::kGem);
}

void Flask(Pen& pen) {
  const Color glass = UiStyle::Hex(0xdcefff, 0.9f);
  const Color liquid = UiStyle::Hex(0xb45cf0);
  pen.Poly({{0.38f, 0.1f},
            {0.62f, 0.1f},
            {0.62f, 0.38f},
            {0.9f, 0.84f},
            {0.86f, 0.92f},
            {0.14f, 0.92f},
            {0.1f, 0.84f},
            {0.38f, 0.38f}},
           Shade(glass, 0.6f));
  pen.Poly({{0.42f, 0.14f},
            {0.58f, 0.14f},
            {0.58f, 0.4f},
            {0.85f, 0.84f},
            {0.82f, 0.88f},
            {0.18f, 0.88f},
            {0.15f, 0.84f},
            {0.42f, 0.4f}},
           glass);
  // The lower four corners repeat those of the inner glass, and the upper two lie on its sloping
  // walls at v = 0.6. A change to the glass outline has to be carried over here.
  pen.Poly(
      {{0.3f, 0.6f}, {0.7f, 0.6f}, {0.85f, 0.84f}, {0.82f, 0.88f}, {0.18f, 0.88f}, {0.15f, 0.84f}},
      liquid);
  pen.Rect(0.34f, 0.06f, 0.32f, 0.07f, Shade(glass, 0.7f), 0.03f);
  pen.Circle(0.44f, 0.74f, 0.04f, Mix(liquid, kWhite, 0.5f));
  pen.Circle(0.58f, 0.68f, 0.03f, Mix(liquid, kWhite, 0.5f));
}

void Bolt(Pen& pen, float cu, float cv, float k, Color c) {
  const std::vector<Vector2> p = {{0.58f, 0.04f}, {0.2f, 0.56f}, {0.46f, 0.56f},
                                  {0.38f, 0.96f}, {0.8f, 0.4f},  {0.54f, 0.4f}};
  std::vector<Vector2> q;
  q.reserve(p.size());
  for (const Vector2& v : p) q.push_back({cu + (v.x - 0.5f) * k, cv + (v.y - 0.5f) * k});
  pen.Poly(Scaled(q, cu, cv, 1.0f), Shade(c, 0.6f));
  pen.Poly(Scaled(q, cu, cv, 0.86f), c);
}

void Podium(Pen& pen) {
  const Color c = UiStyle::kButtonBlue;
  // The three blocks share a base at v = 0.94, so changing a top means changing the height too.
  // Neighbours overlap by 0.01, which leaves no seam between them.
  pen.Rect(0.06f, 0.56f, 0.3f, 0.38f, Shade(c, 0.85f), 0.03f);
  pen.Rect(0.35f, 0.4f, 0.3f, 0.54f, c, 0.03f);
  pen.Rect(0.64f, 0.66f, 0.3f, 0.28f, Shade(c, 0.7f), 0.03f);
  pen.Rect(0.35f, 0.4f, 0.3f, 0.06f, Mix(c, kWhite, 0.35f));
  pen.Poly(StarPoints(0.5f, 0.22f, 0.16f, 0.07f), UiStyle::kGold);
  pen.Circle(0.21f, 0.7f, 0.06f, kSteel);
  pen.Circle(0.79f, 0.78f, 0.05f, UiStyle::kCoin);
}

void Quest(Pen& pen) {
  pen.Rect(0.14f, 0.06f, 0.72f, 0.88f, Shade(kPaper, 0.6f), 0.06f);
  pen.Rect(0.17f, 0.09f, 0.66f, 0.82f, kPaper, 0.05f);
  pen.Rect(0.3f, 0.03f, 0.4f, 0.1f, kWood, 0.03f);
  for (int i = 0; i < 3; ++i) {
    // The rows fall at v = 0.3, 0.5 and 0.7. The tick's two strokes overlap slightly at the
    // bottom, which closes its corner.
    const float v = 0.3f + 0.2f * static_cast<float>(i);
    pen.Line(0.24f, v, 0.31f, v + 0.06f, 0.05f, kGreen);
    pen.Line(0.3f, v + 0.06f, 0.4f, v - 0.05f, 0.05f, kGreen);
    pen.Line(0.46f, v, 0.76f, v, 0.045f, Shade(kPaper, 0.55f));
  }
}

void FastForward(Pen& pen) {
  const Color c = kWhite;
  pen.Poly({{0.08f, 0.2f}, {0.5f, 0.5f}, {0.08f, 0.8f}}, Shade(c, 0.85f));
  // Starts 0.02 left of the first triangle's tip, so that tip is tucked under the brighter one.
  pen.Poly({{0.48f, 0.2f}, {0.9f, 0.5f}, {0.48f, 0.8f}}, c);
}

void Pvp(Pen& pen) {
  CrossedSwords(pen);
  // The swords cross at (0.5, 0.5), so this disc covers the crossing and gives the letters a plain
  // ground.
  pen.Circle(0.5f, 0.5f, 0.2f, UiStyle::kRed);
  pen.Ring(0.5f, 0.5f, 0.2f, 0.03f, kWhite);
  pen.Text("VS", 0.32f, 0.38f, 0.36f, 0.24f, 0.2f, kWhite);
}

void Gift(Pen& pen) {
  const Color box = UiStyle::kRed;
  const Color ribbon = UiStyle::kGold;
  // The bow: two loops above the lid.
  pen.Poly({{0.5f, 0.32f}, {0.22f, 0.1f}, {0.2f, 0.3f}}, Shade(ribbon, 0.85f));
  pen.Poly({{0.5f, 0.32f}, {0.78f, 0.1f}, {0.8f, 0.3f}}, Shade(ribbon, 0.85f));
  pen.Rect(0.14f, 0.44f, 0.72f, 0.5f, Shade(box, 0.8f), 0.04f);
  pen.Rect(0.08f, 0.3f, 0.84f, 0.18f, box, 0.04f);
  pen.Rect(0.43f, 0.3f, 0.14f, 0.64f, ribbon);
  // The lid ends at v = 0.48, exactly where this shadow starts. It is drawn after the ribbon so
  // that it darkens the ribbon too.
  pen.Rect(0.14f, 0.48f, 0.72f, 0.04f, Shade(box, 0.6f));
  pen.Circle(0.5f, 0.3f, 0.06f, ribbon);
}

void UpgradeSword(Pen& pen) {
  Sword(pen, 0.14f, 0.86f, 0.9f, 0.1f, 0.14f);
}

void Heart(Pen& pen, float cu, float cv, float w) {
  const std::vector<Vector2> p = HeartPoints(cu, cv, w);
  pen.Poly(p, Shade(UiStyle::kRed, 0.6f));
  pen.Poly(Scaled(p, cu, cv, 0.86f), UiStyle::kRed);
  // The spark's offset and size follow w, so it stays on the same part of the heart in both icons
  // that use it.
  pen.Circle(cu - w * 0.2f, cv - w * 0.18f, w * 0.07f, WithAlpha(kWhite, 0.6f));
}

void HeartPlus(Pen& pen) {
  Heart(pen, 0.44f, 0.46f, 0.84f);
  // Drawn after the heart to cover its lower right; the white disc leaves a 0.04 rim that
  // separates the green from the red.
  pen.Circle(0.74f, 0.74f, 0.22f, kWhite);
  pen.Circle(0.74f, 0.74f, 0.18f, kGreen);
  pen.Line(0.64f, 0.74f, 0.84f, 0.74f, 0.07f, kWhite);
  pen.Line(0.74f, 0.64f, 0.74f, 0.84f, 0.07f, kWhite);
}

void ClockBolt(Pen& pen) {
  pen.Circle(0.44f, 0.5f, 0.4f, Shade(kSteel, 0.55f));
  pen.Circle(0.44f, 0.5f, 0.34f, kWhite);
  // Steps of three give four marks, at 0, 90, 180 and 270 degrees, instead of a crowded twelve.
  for (int i = 0; i < 12; i += 3) {
    const float a = 2 * kPi * static_cast<float>(i) / 12;
    pen.Line(0.44f + 0.26f * std::cos(a), 0.5f + 0.26f * std::sin(a), 0.44f + 0.31f * std::cos(a),
             0.5f + 0.31f * std::sin(a), 0.04f, kDark);
  }
  // Both hands start 0.02 behind the clock's centre, and the red hub, drawn afterwards, covers
  // where they meet.
  pen.Line(0.44f, 0.52f, 0.44f, 0.28f, 0.05f, kDark);
  pen.Line(0.42f, 0.5f, 0.6f, 0.5f, 0.05f, kDark);
  pen.Circle(0.44f, 0.5f, 0.04f, UiStyle::kRed);
  Bolt(pen, 0.76f, 0.66f, 0.5f, UiStyle::kGold);
}

void Arrow(Pen& pen, bool right) {
  // Mirrors the left arrow from the right one: the tip at 0.92 moves to 0.08. This also reverses
  // the order in which the corners turn.
  auto m = [right](float u) { return right ? u : 1 - u; };
  const std::vector<Vector2> p = {{m(0.1f), 0.38f}, {m(0.5f), 0.38f}, {m(0.5f), 0.14f},
                                  {m(0.92f), 0.5f}, {m(0.5f), 0.86f}, {m(0.5f), 0.62f},
                                  {m(0.1f), 0.62f}};
  // A dark edge under the white arrow keeps it readable on light buttons.
  pen.Poly(Scaled(p, 0.5f, 0.5f, 1.08f), WithAlpha(kDark, 0.8f));
  pen.Poly(p, kWhite);
}

void Tick(Pen& pen) {
  const std::vector<Vector2> p = {{0.08f, 0.52f}, {0.21f, 0.39f}, {0.4f, 0.58f},
                                  {0.79f, 0.18f}, {0.92f, 0.31f}, {0.4f, 0.84f}};
  // Here the edge is a grown copy and the face keeps the written corners, which reach 0.046 and
  // 0.954 across after scaling.
  pen.Poly(Scaled(p, 0.5f, 0.5f, 1.08f), Shade(kGreen, 0.5f));
  pen.Poly(p, kGreen);
}

void Advert(Pen& pen) {
  pen.Rect(0, 0, 1, 1, WithAlpha(kWhite, 0.9f), 0.2f);
  // The triangle's centroid is near u = 0.49, so it looks centred although its box is shifted to
  // the right.
  pen.Poly({{0.38f, 0.25f}, {0.72f, 0.5f}, {0.38f, 0.75f}}, UiStyle::kButtonBlue);
}

void Star(Pen& pen) {
  // The centre is lowered to 0.53 because a five-tipped star reaches higher than it drops: this
  // one runs from v = 0.06 to about 0.91.
  const std::vector<Vector2> p = StarPoints(0.5f, 0.53f, 0.47f, 0.2f);
  pen.Poly(p, Shade(UiStyle::kGold, 0.65f));
  pen.Poly(Scaled(p, 0.5f, 0.53f, 0.82f), UiStyle::kGold);
  pen.Poly({{0.5f, 0.2f}, {0.56f, 0.42f}, {0.5f, 0.5f}, {0.44f, 0.42f}},
           Mix(UiStyle::kGold, kWhite, 0.5f));
}

// A gem of width k centred on (cu, cv): the same facets as the gem icon, scaled.
void GemAt(Pen& pen, float cu, float cv, float k) {
  const Color c = UiStyle::kGem;
  // Shrinks the gem icon's coordinates into a square of side k, so k = 0.5 gives an outline 0.46
  // wide. The corners are copies of those in Gem, so a new gem shape has to be entered in both
  // places. The two separate crown facets and the spark are not drawn here.
  auto at = [&](std::initializer_list<Vector2> uv) {
    std::vector<Vector2> out;
    for (const Vector2& q : uv) out.push_back({cu + (q.x - 0.5f) * k, cv + (q.y - 0.5f) * k});
    return out;
  };
  pen.Poly(at({{0.28f, 0.12f}, {0.72f, 0.12f}, {0.96f, 0.38f}, {0.5f, 0.94f}, {0.04f, 0.38f}}),
           Shade(c, 0.4f));
  pen.Poly(at({{0.3f, 0.16f}, {0.7f, 0.16f}, {0.9f, 0.38f}, {0.1f, 0.38f}}), Mix(c, kWhite, 0.35f));
  pen.Poly(at({{0.1f, 0.38f}, {0.9f, 0.38f}, {0.5f, 0.88f}}), c);
  pen.Poly(at({{0.36f, 0.38f}, {0.64f, 0.38f}, {0.5f, 0.88f}}), Mix(c, kWhite, 0.5f));
  pen.Poly(at({{0.1f, 0.38f}, {0.36f, 0.38f}, {0.5f, 0.88f}}), Shade(c, 0.78f));
}

// Three gems leaning together.
void GemPile(Pen& pen) {
  GemAt(pen, 0.28f, 0.64f, 0.5f);
  GemAt(pen, 0.72f, 0.64f, 0.5f);
  // Drawn last so the larger gem overlaps the two below it; the spark that follows lies on its
  // crown.
  GemAt(pen, 0.5f, 0.4f, 0.56f);
  pen.Circle(0.42f, 0.25f, 0.025f, WithAlpha(kWhite, 0.9f));
}

// A heap of gems on a mound of gold.
void GemHeap(Pen& pen) {
  pen.Poly({{0.04f, 0.94f}, {0.2f, 0.7f}, {0.5f, 0.6f}, {0.8f, 0.7f}, {0.96f, 0.94f}},
           Shade(UiStyle::kGold, 0.7f));
  pen.Poly({{0.1f, 0.92f}, {0.24f, 0.74f}, {0.5f, 0.66f}, {0.76f, 0.74f}, {0.9f, 0.92f}},
           UiStyle::kGold);
  // The gems go from the bottom row to the top, each row overlapping the one before. The outer two
  // reach about 0.044 and 0.956 across, so they have little room to grow.
  GemAt(pen, 0.2f, 0.7f, 0.34f);
  GemAt(pen, 0.8f, 0.7f, 0.34f);
  GemAt(pen, 0.36f, 0.52f, 0.4f);
  GemAt(pen, 0.64f, 0.52f, 0.4f);
  GemAt(pen, 0.5f, 0.3f, 0.46f);
  pen.Circle(0.3f, 0.86f, 0.03f, WithAlpha(kWhite, 0.8f));
  pen.Circle(0.66f, 0.84f, 0.025f, WithAlpha(kWhite, 0.8f));
}

// A wooden chest with gold bands, its lid ajar on a glow.
void PackChest(Pen& pen) {
  const Color wood = Mix(kWood, UiStyle::Hex(0xb06a2c), 0.5f);
  // The glow comes first and the lid covers it from v = 0.28 down, so it shows only above the
  // chest.
  pen.Poly({{0.14f, 0.36f}, {0.5f, 0.08f}, {0.86f, 0.36f}}, WithAlpha(UiStyle::kGold, 0.35f));
  pen.Rect(0.08f, 0.46f, 0.84f, 0.46f, Shade(wood, 0.7f), 0.05f);
  pen.Rect(0.11f, 0.49f, 0.78f, 0.4f, wood, 0.04f);
  pen.Rect(0.06f, 0.28f, 0.88f, 0.2f, Shade(wood, 0.8f), 0.06f);
  pen.Rect(0.06f, 0.44f, 0.88f, 0.06f, UiStyle::kGold);
  // The bands run from the lid's top at 0.28 to the body's bottom at 0.92, crossing both parts.
  pen.Rect(0.2f, 0.28f, 0.08f, 0.64f, UiStyle::kGold);
  pen.Rect(0.72f, 0.28f, 0.08f, 0.64f, UiStyle::kGold);
  pen.Rect(0.42f, 0.46f, 0.16f, 0.18f, Shade(UiStyle::kGold, 0.8f), 0.03f);
  pen.Circle(0.5f, 0.56f, 0.03f, kDark);
}

// A round gold badge with an upward arrow, the income factor, and one star under it per
// step of the factor (so the three badges differ at a glance, not only by their text).
void IncomeBadge(Pen& pen, const char* factor, int stars) {
  pen.Circle(0.5f, 0.5f, 0.48f, Shade(UiStyle::kGold, 0.55f));
  pen.Circle(0.5f, 0.48f, 0.44f, UiStyle::kGold);
  pen.Ring(0.5f, 0.48f, 0.36f, 0.03f, Shade(UiStyle::kGold, 0.75f));
  pen.Poly({{0.5f, 0.1f}, {0.64f, 0.26f}, {0.36f, 0.26f}}, kGreen);
  pen.Text(factor, 0.18f, 0.26f, 0.64f, 0.4f, 0.34f, kWhite);
  for (int i = 0; i < stars; ++i) {
    // Centres the row for any count: two stars stand at 0.43 and 0.57, three at 0.36, 0.5 and
    // 0.64. Their tips start at v = 0.68, just below the text's box.
    const float u = 0.5f + 0.14f * (static_cast<float>(i) - static_cast<float>(stars - 1) / 2);
    pen.Poly(StarPoints(u, 0.74f, 0.06f, 0.025f), kWhite);
  }
}

// A troop slot: a framed tile with a stickman and a plus.
void TroopSlot(Pen& pen) {
  pen.Rect(0.06f, 0.06f, 0.88f, 0.88f, Shade(UiStyle::kButtonBlue, 0.6f), 0.12f);
  pen.Rect(0.1f, 0.1f, 0.8f, 0.8f, UiStyle::kPanelLight, 0.1f);
  // The figure stands left of the middle to leave room for the plus badge, which is drawn last and
  // stays inside the tile's inner edge at 0.9.
  pen.Circle(0.42f, 0.3f, 0.09f, kWhite);
  pen.Line(0.42f, 0.38f, 0.42f, 0.62f, 0.06f, kWhite);
  pen.Line(0.42f, 0.45f, 0.28f, 0.56f, 0.05f, kWhite);
  pen.Line(0.42f, 0.45f, 0.56f, 0.54f, 0.05f, kWhite);
  pen.Line(0.42f, 0.62f, 0.3f, 0.8f, 0.05f, kWhite);
  pen.Line(0.42f, 0.62f, 0.54f, 0.8f, 0.05f, kWhite);
  pen.Circle(0.72f, 0.72f, 0.15f, kGreen);
  pen.Line(0.64f, 0.72f, 0.8f, 0.72f, 0.05f, kWhite);
  pen.Line(0.72f, 0.64f, 0.72f, 0.8f, 0.05f, kWhite);
}

// A calendar sheet with a gem on today's page.
void DailyCalendar(Pen& pen) {
  pen.Rect(0.1f, 0.14f, 0.8f, 0.8f, Shade(kPaper, 0.6f), 0.08f);
  pen.Rect(0.13f, 0.17f, 0.74f, 0.74f, kPaper, 0.06f);
  pen.Rect(0.13f, 0.17f, 0.74f, 0.18f, UiStyle::kRed, 0.06f);
  // The two binding rings are drawn after the red header, so they cross its top edge at v = 0.17.
  pen.Rect(0.28f, 0.06f, 0.07f, 0.18f, kSteel, 0.03f);
  pen.Rect(0.65f, 0.06f, 0.07f, 0.18f, kSteel, 0.03f);
  for (int i = 0; i < 3; ++i) {
    // The day boxes start at u = 0.2, 0.42 and 0.64 and end at v = 0.5, which clears the gem's top
    // at about 0.57.
    const float u = 0.2f + 0.22f * static_cast<float>(i);
    pen.Rect(u, 0.42f, 0.14f, 0.08f, Shade(kPaper, 0.75f), 0.02f);
  }
  GemAt(pen, 0.5f, 0.7f, 0.34f);
}

}  // namespace

void PaintIcon(DrawList& list, IconId icon, const DrawRect& rect, float alpha) {
  // An empty rectangle or a fully faded icon adds nothing to the list. Above 1, alpha is capped
  // just below, so it cannot strengthen translucent highlights.
  if (rect.w <= 0 || rect.h <= 0 || alpha <= 0) return;
  Pen pen(list, rect, std::min(alpha, 1.0f));
  // There is no default case, so an id without a case paints nothing; a new icon needs its own
  // case here.
  switch (icon) {
    case IconId::Gold:
      Coin(pen, UiStyle::kGold, false);
      break;
    case IconId::Gem:
      Gem(pen);
      break;
    case IconId::Coin:
      Coin(pen, UiStyle::kCoin, true);
      break;
    case IconId::Lock:
      Lock(pen);
      break;
    case IconId::RedDot:
      RedDot(pen);
      break;
    case IconId::Close:
      Close(pen);
      break;
    case IconId::Settings:
      Gear(pen);
      break;
    case IconId::TabStore:
      Bag(pen);
      break;
    case IconId::TabArmy:
      Shield(pen);
      break;
    case IconId::TabBattle:
      CrossedSwords(pen);
      break;
    case IconId::TabPrestige:
      Crown(pen);
      break;
    case IconId::TabLab:
      Flask(pen);
      break;
    case IconId::PowerBooster:
      Bolt(pen, 0.5f, 0.5f, 1.0f, UiStyle::kGold);
      break;
    case IconId::Leaderboard:
      Podium(pen);
      break;
    case IconId::Quest:
      Quest(pen);
      break;
    case IconId::GameSpeed:
      FastForward(pen);
      break;
    case IconId::Pvp:
      Pvp(pen);
      break;
    case IconId::DailyGift:
      Gift(pen);
      break;
    case IconId::UpgradeAttack:
      UpgradeSword(pen);
      break;
    case IconId::UpgradeHealth:
      Heart(pen, 0.5f, 0.5f, 0.92f);
      break;
    case IconId::UpgradeRegeneration:
      HeartPlus(pen);
      break;
    case IconId::UpgradeAttackSpeed:
      ClockBolt(pen);
      break;
    case IconId::ArrowLeft:
      Arrow(pen, false);
      break;
    case IconId::ArrowRight:
      Arrow(pen, true);
      break;
    case IconId::Tick:
      Tick(pen);
      break;
    case IconId::Star:
      Star(pen);
      break;
    case IconId::Advert:
      Advert(pen);
      break;
    case IconId::GemPile:
      GemPile(pen);
      break;
    case IconId::GemHeap:
      GemHeap(pen);
      break;
    case IconId::PackChest:
      PackChest(pen);
      break;
    case IconId::IncomeX2:
      // The text and the star count are passed separately and must be kept in step: the factor
      // less one gives the stars.
      IncomeBadge(pen, "x2", 1);
      break;
    case IconId::IncomeX3:
      IncomeBadge(pen, "x3", 2);
      break;
    case IconId::IncomeX4:
      IncomeBadge(pen, "x4", 3);
      break;
    case IconId::TroopSlot:
      TroopSlot(pen);
      break;
    case IconId::DailyCalendar:
      DailyCalendar(pen);
      break;
  }
}

void SetIcon(lanehold::Widget& w, IconId icon) {
  // The id is captured by value, so the callback holds no reference to the caller's variables.
  // Setting another icon replaces this callback, and whatever painting the widget had before is
  // lost.
  w.paint = [icon](lanehold::DrawList& list, const lanehold::DrawRect& rect, float alpha) {
    PaintIcon(list, icon, rect, alpha);
  };
}

}  // namespace lanehold
