/*
 * Turns the battlefield's JSON text into a checked BattlefieldLayout, or throws a ConfigError at
 * the first fault, so a caller never receives a half-filled layout. LoadBattlefieldLayout reads
 * the file into memory and hands it to ParseBattlefieldLayout, which passes the parsed root
 * through the section parsers; they share one Reader for checks and messages and fill one layout.
 * The walkable polygons have to be read first, because spawn points and slots are tested against
 * them through IsWalkable. That test in turn relies on IsConvexCcw having accepted each polygon.
 * Optional members that are absent keep the defaults of the struct.
 */
#include "battle/battlefield_layout.hpp"

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "state/json_fields.hpp"

namespace lanehold {

namespace {

using Json = nlohmann::json;

// Counted over both rows together: 11 slots in front and none at the back would pass.
constexpr size_t kMinSlots = 11;
constexpr size_t kAttackPoints = 8;
// Names are matched exactly, case included. A new decoration kind needs a row here and a larger
// array size.
constexpr std::array<std::pair<std::string_view, BattlefieldLayout::DecorationKind>, 3>
    kDecorationKinds{{{"tree", BattlefieldLayout::DecorationKind::Tree},
                      {"rock", BattlefieldLayout::DecorationKind::Rock},
                      {"grass", BattlefieldLayout::DecorationKind::Grass}}};

// Twice the signed area of the triangle o, a, b: positive when b lies to the left of the line from
// o to a, zero when it is on it. With o (0,0), a (1,0) and b (0,1) it is 1*1 - 0*0 = 1.
float Cross(Vector2 o, Vector2 a, Vector2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

std::string TypeName(const Json& v) {
  return v.is_null() ? "null" : std::string(v.type_name());
}

// Reads one document; every fault names the member's dotted path.
class Reader {
 public:
  explicit Reader(std::string source) : source_(std::move(source)) {}

  // Builds "source: path: what", leaving the path out when the fault concerns the whole document.
  // Since it never returns, the code after a failed check can use the value without an else
  // branch.
  [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
    throw ConfigError(source_, path, source_ + ": " + (path.empty() ? "" : path + ": ") + what);
  }

  // The reference points into the parsed document, so it is valid only as long as the root it came
  // from.
  const Json& Member(const Json& object, const std::string& path, std::string_view key) const {
    const auto it = object.find(key);
    if (it == object.end()) Fail(Join(path, key), "missing member");
    return *it;
  }
  // Null means the key is absent. A key written with the JSON value null counts as present and
  // then fails its type check instead of taking the default.
  const Json* Optional(const Json& object, std::string_view key) const {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
  }

  void ExpectObject(const Json& v, const std::string& path) const {
    if (!v.is_object()) Fail(path, "expected object, found " + TypeName(v));
  }
  // Hands back its own argument, so the check can be wrapped around a Member call.
  const Json& Array(const Json& v, const std::string& path) const {
    if (!v.is_array()) Fail(path, "expected array, found " + TypeName(v));
    return v;
  }

  float Number(const Json& v, const std::string& path) const {
    if (!v.is_number()) Fail(path, "expected number, found " + TypeName(v));
    const double d = v.get<double>();
    // Beyond float range the value would turn into infinity on conversion.
    if (!std::isfinite(d) || std::fabs(d) > 1e30) Fail(path, "not a finite number");
    return static_cast<float>(d);
  }
  float Positive(const Json& v, const std::string& path) const {
    const float f = Number(v, path);
    // The test is made on the float, after the conversion: 1e-60 is positive as a double but
    // becomes 0 here and is refused.
    if (!(f > 0)) Fail(path, "must be greater than 0");
    return f;
  }

  Vector2 Point(const Json& v, const std::string& path) const {
    // The size is checked before v[0] and v[1] are read, since indexing a const array past its end
    // is undefined.
    if (!v.is_array() || v.size() != 2) Fail(path, "expected a point [x, y]");
    return {Number(v[0], Indexed(path, 0)), Number(v[1], Indexed(path, 1))};
  }
  // An empty list is accepted here; callers that need a minimum number of points check it
  // themselves.
  std::vector<Vector2> Points(const Json& v, const std::string& path) const {
    std::vector<Vector2> points;
    const Json& list = Array(v, path);
    points.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) points.push_back(Point(list[i], Indexed(path, i)));
    return points;
  }
  // An object {"x":..,"y":..}.
  Vector2 XY(const Json& v, const std::string& path) const {
    return {Number(Member(v, path, "x"), Join(path, "x")),
            Number(Member(v, path, "y"), Join(path, "y"))};
  }

  // "#RRGGBB" or "#RRGGBBAA".
  Color ParseColor(const Json& v, const std::string& path) const {
    if (!v.is_string()) Fail(path, "expected colour string, found " + TypeName(v));
    const std::string& s = v.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') Fail(path, "expected #RRGGBB[AA]");
    // Alpha starts at 1, so the short form gives an opaque colour.
    std::array<float, 4> c{0, 0, 0, 1};
    // Each round reads the two digits after position i: i = 0, 2, 4 for seven characters, and also
    // 6 for nine. In "#FF8000" the round i = 2 reads "80", which gives 8*16 + 0 = 128 and a green
    // of about 0.5.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      int byte = 0;
      for (size_t k = 1; k <= 2; ++k) {
        const char h = s[i + k];
        int d = 0;
        if (h >= '0' && h <= '9') {
          d = h - '0';
        } else if (h >= 'a' && h <= 'f') {
          d = h - 'a' + 10;
        } else if (h >= 'A' && h <= 'F') {
          d = h - 'A' + 10;
        } else {
          Fail(path, "expected #RRGGBB[AA]");
        }
        byte = byte * 16 + d;
      }
      c[i / 2] = static_cast<float>(byte) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
  }

  // The empty parent stands for the document's root, so a top-level member reads "camera" and not
  // ".camera".
  static std::string Join(std::string_view parent, std::string_view key) {
    if (parent.empty()) return std::string(key);
    return std::string(parent) + "." + std::string(key);
  }
  static std::string Indexed(std::string_view parent, size_t i) {
    return std::string(parent) + "[" + std::to_string(i) + "]";
  }

 private:
  std::string source_;
};

// Every vertex on the left of (or on) every edge: convex and counter-clockwise. Also rejects
// self-crossing outlines whose turns all go the same way.
bool IsConvexCcw(const std::vector<Vector2>& polygon) {
  const size_t n = polygon.size();
  double area = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vector2 a = polygon[i];
    const Vector2 b = polygon[(i + 1) % n];
    // Shoelace sum, twice the enclosed area: the square (0,0), (1,0), (1,1), (0,1) adds up to 2.
    area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    for (size_t k = 0; k < n; ++k) {
      // The small tolerance lets rounding errors and points in line with an edge pass.
      if (Cross(a, b, polygon[k]) < -1e-5f) return false;
    }
  }
  // Points all on one line pass every edge test with a cross product of 0; their missing area is
  // what rejects them.
  return area > 1e-6;
}

void ParseCamera(const Reader& r, const Json& root, BattlefieldLayout& layout) {
  const Json& camera = r.Member(root, "", "camera");
  r.ExpectObject(camera, "camera");
  const Vector2 centre = r.XY(camera, "camera");
  layout.camera.x = centre.x;
  layout.camera.y = centre.y;
  layout.camera.height = r.Positive(r.Member(camera, "camera", "height"), "camera.height");
}

void ParseWalkable(const Reader& r, const Json& root, BattlefieldLayout& layout) {
  const Json& walkable = r.Array(r.Member(root, "", "walkable"), "walkable");
  if (walkable.empty()) r.Fail("walkable", "the walkable area is empty");
  for (size_t i = 0; i < walkable.size(); ++i) {
    const std::string path = Reader::Indexed("walkable", i);
    std::vector<Vector2> polygon = r.Points(walkable[i], path);
    if (polygon.size() < 3) r.Fail(path, "a polygon needs at least 3 points");
    if (!IsConvexCcw(polygon)) r.Fail(path, "polygon is not convex and counter-clockwise");
    layout.walkable.push_back(std::move(polygon));
  }
}

// A list of points that must lie on the lane.
std::vector<Vector2> WalkablePoints(const Reader& r, const Json& root, const std::string& key,
                                    const BattlefieldLayout& layout) {
  // Needs layout.walkable to be filled already; with no polygons every point would be refused.
  std::vector<Vector2> points = r.Points(r.Member(root, "", key), key);
  for (size_t i = 0; i < points.size(); ++i) {
    if (!layout.IsWalkable(points[i]))
      r.Fail(Reader::Indexed(key, i), "point lies outside the walkable area");
  }
  return points;
}

// The wall's points are not tested against the walkable area, only for their form and the number
// of segments.
void ParseWall(const Reader& r, const Json& root, BattlefieldLayout& layout) {
  const Json& wall = r.Member(root, "", "wall");
  r.ExpectObject(wall, "wall");
  layout.wall.root = r.Point(r.Member(wall, "wall", "root"), "wall.root");
  layout.wall.label = r.Point(r.Member(wall, "wall", "label"), "wall.label");
  layout.wall.segments = r.Points(r.Member(wall, "wall", "segments"), "wall.segments");
  if (layout.wall.segments.size() < 2) r.Fail("wall.segments", "at least 2 segments are needed");
}

void ParseTowers(const Reader& r, const Json& root, BattlefieldLayout& layout) {
  const Json& towers = r.Array(r.Member(root, "", "towers"), "towers");
  // The exact count works together with the checks below: no unknown type, no Wall and no repeats.
  // As long as ParseEnum accepts just the values AllValues lists, each remaining kind then occurs
  // exactly once.
  constexpr auto kKinds = AllValues<ArmyWallType>();
  // Every kind but the wall itself.
  if (towers.size() != kKinds.size() - 1)
    r.Fail("towers", "expected " + std::to_string(kKinds.size() - 1) + " towers, found " +
                         std::to_string(towers.size()));
  for (size_t i = 0; i < towers.size(); ++i) {
    const std::string path = Reader::Indexed("towers", i);
    r.ExpectObject(towers[i], path);
    const Json& type = r.Member(towers[i], path, "type");
    if (!type.is_string()) r.Fail(path + ".type", "expected string, found " + TypeName(type));
    const std::string& name = type.get_ref<const std::string&>();
    const auto kind = ParseEnum<ArmyWallType>(name);
    if (!kind || *kind == ArmyWallType::Wall)
      r.Fail(path + ".type", "unknown tower type '" + name + "'");
    // Searches the towers stored so far, so the error names the second entry of a repeated type.
    if (layout.FindTower(*kind) != nullptr)
      r.Fail(path + ".type", "tower type '" + name + "' appears twice");
    layout.towers.push_back({*kind, r.Point(r.Member(towers[i], path, "root"), path + ".root")});
  }
  if (const Json* reach = r.Optional(root, "towerReach"))
    layout.towerReach = r.Positive(*reach, "towerReach");
}

void ParseAttackPoints(const Reader& r, const Json& root, BattlefieldLayout& layout) {
  const Json& points = r.Member(root, "", "attackPoints");
  r.ExpectObject(points, "attackPoints");
  // Both sides go through the same count check, because the battle indexes these lists without
  // testing their size. The message spells out the 8, so it has to change together with
  // kAttackPoints.
  const auto side = [&](std::string_view key) {
    const std::string path = Reader::Join("attackPoints", key);
    std::vector<Vector2> offsets = r.Points(r.Member(points, "attackPoints", key), path);
    if (offsets.size() != kAttackPoints)
      r.Fail(path, "expected 8 offsets, found " + std::to_string(offsets.size()));
    return offsets;
  };
  layout.attackPoints.enemy = side("enemy");
  layout.attackPoints.troop = side("troop");
}

// Everything here may be left out of the file, but whatever is present is checked as strictly as
// the required members. Decorations may stand off the walkable area.
void ParseScenery(const Reader& r, const Json& root, BattlefieldLayout& layout) {
  if (const Json* list = r.Optional(root, "decorations")) {
    // Called for its check alone; the returned reference is not needed.
    r.Array(*list, "decorations");
    for (size_t i = 0; i < list->size(); ++i) {
      const std::string path = Reader::Indexed("decorations", i);
      const Json& d = (*list)[i];
      r.ExpectObject(d, path);
      const Json& kind = r.Member(d, path, "kind");
      if (!kind.is_string()) r.Fail(path + ".kind", "expected string, found " + TypeName(kind));
      BattlefieldLayout::Decoration decoration;
      // A new Decoration already holds a valid kind, Grass, so without this flag a misspelt name
      // would quietly become grass.
      bool known = false;
      for (const auto& [name, value] : kDecorationKinds) {
        if (kind.get_ref<const std::string&>() == name) {
          decoration.kind = value;
          known = true;
        }
      }
      if (!known) r.Fail(path + ".kind", "unknown decoration '" + kind.get<std::string>() + "'");
      decoration.position = r.XY(d, path);
      if (const Json* scale = r.Optional(d, "scale"))
        decoration.scale = r.Positive(*scale, path + ".scale");
      layout.decorations.push_back(decoration);
    }
  }
  // Each member is replaced on its own: a ground with only "y" keeps the default colour, and the
  // sky works the same way.
  if (const Json* ground = r.Optional(root, "ground")) {
    r.ExpectObject(*ground, "ground");
    if (const Json* y = r.Optional(*ground, "y")) layout.ground.y = r.Number(*y, "ground.y");
    if (const Json* c = r.Optional(*ground, "color"))
      layout.ground.color = r.ParseColor(*c, "ground.color");
  }
  if (const Json* sky = r.Optional(root, "sky")) {
    r.ExpectObject(*sky, "sky");
    if (const Json* c = r.Optional(*sky, "top")) layout.sky.top = r.ParseColor(*c, "sky.top");
    if (const Json* c = r.Optional(*sky, "bottom"))
      layout.sky.bottom = r.ParseColor(*c, "sky.bottom");
  }
}

}  // namespace

// Returns a fresh copy on each call. Indices below slotsFront.size() are front slots: with 6 in
// front and 5 behind, index 6 is the first back slot.
std::vector<Vector2> BattlefieldLayout::AllSlots() const {
  std::vector<Vector2> all = slotsFront;
  all.insert(all.end(), slotsBack.begin(), slotsBack.end());
  return all;
}

// The pointer leads into the towers vector, so it is lost when that vector grows or the layout
// goes away.
const BattlefieldLayout::Tower* BattlefieldLayout::FindTower(ArmyWallType type) const {
  for (const Tower& tower : towers) {
    if (tower.type == type) return &tower;
  }
  return nullptr;
}

// Being left of every edge means being inside only for convex, counter-clockwise polygons, which
// the loader enforces. A layout filled by hand has to keep to the same rule.
bool BattlefieldLayout::IsWalkable(Vector2 p) const {
  for (const auto& polygon : walkable) {
    // An outline with fewer than three points encloses nothing, and without this start value an
    // empty one would count as containing every point.
    bool inside = polygon.size() >= 3;
    for (size_t i = 0; inside && i < polygon.size(); ++i) {
      // The cross product is the edge's length times the distance from it, so the margin shrinks
      // on long edges: 1e-5 units outside an edge of length 1, but 1e-6 outside one of length 10.
      if (Cross(polygon[i], polygon[(i + 1) % polygon.size()], p) < -1e-5f) inside = false;
    }
    if (inside) return true;
  }
  return false;
}

BattlefieldLayout ParseBattlefieldLayout(std::string_view text, std::string_view source) {
  const Reader r{std::string(source)};
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::parse_error& e) {
    r.Fail("", std::string("not JSON: ") + e.what());
  } catch (const Json::exception& e) {
    // A number beyond the range of a double.
    r.Fail(json::PathAtParseError(text), e.what());
  }
  // The section parsers look members up in the root without checking its type, so an array or a
  // bare number has to be stopped here.
  r.ExpectObject(root, "");

  BattlefieldLayout layout;
  ParseCamera(r, root, layout);
  ParseWalkable(r, root, layout);

  // These three lists depend on ParseWalkable having run; the sections further down can be read in
  // any order.
  layout.spawnPoints = WalkablePoints(r, root, "spawnPoints", layout);
  if (layout.spawnPoints.empty()) r.Fail("spawnPoints", "no spawn point");
  layout.slotsFront = WalkablePoints(r, root, "slotsFront", layout);
  layout.slotsBack = WalkablePoints(r, root, "slotsBack", layout);
  // The rows are added up because either may be short or even empty; a shortage is reported under
  // slotsFront in both cases.
  if (layout.slotsFront.size() + layout.slotsBack.size() < kMinSlots)
    r.Fail("slotsFront", "expected at least " + std::to_string(kMinSlots) +
                             " troop slots in slotsFront and slotsBack, found " +
                             std::to_string(layout.slotsFront.size() + layout.slotsBack.size()));

  ParseWall(r, root, layout);
  ParseTowers(r, root, layout);
  layout.crystalGoldPopup = r.Point(r.Member(root, "", "crystalGoldPopup"), "crystalGoldPopup");
  layout.flyingBonusRoute = r.Points(r.Member(root, "", "flyingBonusRoute"), "flyingBonusRoute");
  if (layout.flyingBonusRoute.size() < 2)
    r.Fail("flyingBonusRoute", "the route needs at least 2 points");
  ParseAttackPoints(r, root, layout);
  ParseScenery(r, root, layout);
  return layout;
}

BattlefieldLayout LoadBattlefieldLayout(const std::filesystem::path& file) {
  const std::string source = file.string();
  // Binary mode passes the bytes on unchanged, without line-end translation.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ConfigError(source, "", source + ": cannot open the layout file");
  std::ostringstream text;
  // An empty file leaves the text empty, and the parser then reports it as not JSON.
  text << in.rdbuf();
  if (in.bad()) throw ConfigError(source, "", source + ": cannot read the layout file");
  return ParseBattlefieldLayout(text.str(), source);
}

}  // namespace lanehold
