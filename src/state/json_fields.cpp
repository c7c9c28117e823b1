/*
 * Supplies the reporting side of JSON reading and writing: paths, errors and warnings. The
 * templates in the header call in here when a value does not fit, and Where decides between
 * throwing and warning by its Misfit rule. PathTracker serves text that fails to parse, where no
 * document exists for a Where to walk.
 */
#include "state/json_fields.hpp"

#include <algorithm>
#include <vector>

#include "util/log.hpp"

namespace lanehold::json {

// The chain runs from the value up to the document, so the frames are collected and then read
// backwards. The document's own frame has no parent and adds nothing, so a fault there gives an
// empty path.
std::string Where::Path() const {
  std::vector<const Where*> frames;
  for (const Where* w = this; w->parent_ != nullptr; w = w->parent_) frames.push_back(w);
  std::string path;
  for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
    const Where& w = **it;
    if (w.isIndex_) {
      path += '[';
      path += std::to_string(w.index_);
      path += ']';
    } else {
      if (!path.empty()) path += '.';
      path += w.key_;
    }
  }
  return path;
}

void Where::Fail(const std::string& detail) const {
  throw MemberError(Path(), detail);
}

// Returns only when the rule is not Refuse; the caller then stores the repaired value itself.
void Where::Misfits(const std::string& detail, const std::string& repairedTo) const {
  if (misfit_ == Misfit::Refuse) Fail(detail);
  log::Warning(Path() + ": " + detail + "; read as " + repairedTo);
}

namespace {

// Follows the containers the parser is in; stops at the error with the path in place.
class PathTracker : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(size_t) override {
    frames_.push_back({});
    return true;
  }
  bool key(string_t& key) override {
    frames_.back().key = key;
    return true;
  }
  bool end_object() override { return End(); }
  bool start_array(size_t) override {
    frames_.push_back(Frame{true, 0, {}});
    return true;
  }
  bool end_array() override { return End(); }
  // Returning false stops the parser, leaving frames_ as they were at the error for Path to read.
  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

  std::string Path() const {
    std::string path;
    for (const Frame& f : frames_) {
      if (f.isArray) {
        path += '[';
        path += std::to_string(f.next);
        path += ']';
      } else if (!f.key.empty()) {
        if (!path.empty()) path += '.';
        path += f.key;
      }
    }
    return path;
  }

 private:
  struct Frame {
    bool isArray = false;
    size_t next = 0;
    std::string key;
  };
  // next counts the finished values, which makes it the index of the one being read: after two
  // elements of Wave it is 2, giving "Wave[2]".
  bool Value() {
    if (!frames_.empty()) ++frames_.back().next;
    return true;
  }
  // Pops first, so that the finished container counts as a value of its parent.
  bool End() {
    frames_.pop_back();
    return Value();
  }

  std::vector<Frame> frames_;
};

}  // namespace

std::string PathAtParseError(std::string_view text) {
  PathTracker tracker;
  Json::sax_parse(text, &tracker);
  return tracker.Path();
}

namespace detail {

void WrongKind(const Json& j, const char* expected, const Where& at) {
  at.Fail(std::string("expected ") + expected + ", found " + j.type_name());
}

void WarnKept(const MemberError& error) {
  log::Warning(std::string(error.what()) + "; its value is kept");
}

void WarnUnknownMembers(const Json& j, const Where& at,
                        std::initializer_list<std::string_view> names) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::find(names.begin(), names.end(), it.key()) != names.end()) continue;
    log::Warning(Where(at, it.key()).Path() + " is not known; dropped");
  }
}

// Json writes the shortest digits that read back as the same double, where std::to_string would
// show 0.0000001 as 0.000000.
std::string NumberText(double value) {
  return Json(value).dump();
}

void WarnNotFinite(const char* key, double from, double to) {
  // NaN is tested first, because it is not above 0 and would otherwise be called -infinity.
  const char* what = std::isnan(from) ? "NaN" : from > 0 ? "infinity" : "-infinity";
  log::Warning(std::string(key) + ": " + what + " cannot be stored; written as " + NumberText(to));
}

}  // namespace detail

}  // namespace lanehold::json
