#pragma once

// JSON form of the stored records: members in declaration order, absent members keep
// their defaults, unknown members are ignored, enumerations are integers, and only the
// members named in LH_JSON_FIELDS (the public fields) are written. A member that has the
// wrong type is reported with its path ("BattlePage.StageManager.StageCurrent").
//
// Every number goes through a checked conversion into its field. A number the field cannot
// hold (beyond the range of its type, or a fraction for a whole-number field) follows the
// reader's Misfit rule. Writing never gives a form that reading refuses: a float that is not
// finite is written as the nearest finite value.

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace lanehold::json {

using Json = nlohmann::ordered_json;

// What reading does with a number its field cannot hold. Repair (for saves): the field gets
// the nearest value it holds (the largest or smallest of its type; a fraction is cut off;
// a field keeps its value when there is no nearest one), and a warning names the member.
// Refuse (for configurations): a MemberError names the member. Lenient (for files a player
// may edit by hand): numbers as Repair, and besides a member that cannot be read at all (of
// the wrong kind) keeps its field's value and an unknown member of a record is dropped, each
// with a warning naming it, so one damaged member costs that member only.
enum class Misfit { Repair, Refuse, Lenient };

// A stored member that cannot be read into its field.
class MemberError : public std::runtime_error {
 public:
  MemberError(std::string path, std::string detail)
      : std::runtime_error(path + ": " + detail),
        path_(std::move(path)),
        detail_(std::move(detail)) {}
  const std::string& path() const { return path_; }
  const std::string& detail() const { return detail_; }

 private:
  std::string path_;
  std::string detail_;
};

// Where a value sits in the document being read: a chain of frames on the reader's stack,
// turned into a path ("Items[3].Name") only when something there is reported.
class Where {
 public:
  // The document itself.
  explicit Where(Misfit misfit) : misfit_(misfit) {}
  // A member of the object at `parent`; the key must outlive the frame.
  Where(const Where& parent, std::string_view key)
      : parent_(&parent), misfit_(parent.misfit_), key_(key) {}
  // An element of the array at `parent`.
  Where(const Where& parent, size_t index)
      : parent_(&parent), misfit_(parent.misfit_), index_(index), isIndex_(true) {}

  std::string Path() const;
  Misfit misfit() const { return misfit_; }
  [[noreturn]] void Fail(const std::string& detail) const;
  // A number the field cannot hold, as `detail` says: refused, or repaired to the value that
  // `repairedTo` describes, with a warning.
  void Misfits(const std::string& detail, const std::string& repairedTo) const;

 private:
  const Where* parent_ = nullptr;
  Misfit misfit_;
  std::string_view key_;
  size_t index_ = 0;
  bool isIndex_ = false;
};

// Reads a JSON value into an existing field (declared first so that every overload is seen).
template <class T>
void ReadInto(const Json& j, T& value, const Where& at);
template <class T>
void ReadInto(const Json& j, std::vector<T>& value, const Where& at);
template <class T>
void ReadInto(const Json& j, std::map<std::string, T>& value, const Where& at);
template <class T>
void ReadInto(const Json& j, std::unique_ptr<T>& value, const Where& at);

namespace detail {

[[noreturn]] void WrongKind(const Json& j, const char* expected, const Where& at);
// Lenient reading: the warning for a member that keeps its value, and for each member of the
// object j that is not among the record's names.
void WarnKept(const MemberError& error);
void WarnUnknownMembers(const Json& j, const Where& at,
                        std::initializer_list<std::string_view> names);
std::string NumberText(double value);

template <class T>
std::string TypeName() {
  if constexpr (std::is_same_v<T, float>) {
    return "a float";
  } else if constexpr (std::is_same_v<T, double>) {
    return "a double";
  } else {
    using L = std::numeric_limits<T>;
    return "a whole number from " + std::to_string(L::min()) + " to " + std::to_string(L::max());
  }
}

// A float or double field.
template <class T>
void ReadFloating(const Json& j, T& value, const Where& at) {
  using L = std::numeric_limits<T>;
  const double d = j.get<double>();
  if (std::isnan(d)) {
    at.Misfits("NaN does not fit " + TypeName<T>(), "its value " + NumberText(value));
    return;
  }
  if (std::fabs(d) > static_cast<double>(L::max())) {
    const T nearest = d > 0 ? L::max() : L::lowest();
    at.Misfits(NumberText(d) + " does not fit " + TypeName<T>(), NumberText(nearest));
    value = nearest;
    return;
  }
  value = static_cast<T>(d);
}

// A whole-number field of any width and sign.
template <class T>
void ReadWhole(const Json& j, T& value, const Where& at) {
  using L = std::numeric_limits<T>;
  const auto nearest = [&](bool above) {
    const T to = above ? L::max() : L::min();
    at.Misfits(j.dump() + " does not fit " + TypeName<T>(), std::to_string(to));
    value = to;
  };
  switch (j.type()) {
    case Json::value_t::number_unsigned: {
      const auto u = j.get<uint64_t>();
      if (u > static_cast<uint64_t>(L::max())) return nearest(true);
      value = static_cast<T>(u);
      return;
    }
    case Json::value_t::number_integer: {
      const auto i = j.get<int64_t>();
      if constexpr (std::is_signed_v<T>) {
        if (i < static_cast<int64_t>(L::min()) || i > static_cast<int64_t>(L::max())) {
          return nearest(i > 0);
        }
      } else {
        if (i < 0) return nearest(false);
        if (static_cast<uint64_t>(i) > static_cast<uint64_t>(L::max())) return nearest(true);
      }
      value = static_cast<T>(i);
      return;
    }
    default: {
      const double d = j.get<double>();
      // The whole numbers of T are those in [lo, hi): 2^digits is the first one above.
      const double hi = std::ldexp(1.0, L::digits);
      const double lo = std::is_signed_v<T> ? -hi : 0.0;
      if (std::isnan(d)) {
        at.Misfits("NaN does not fit " + TypeName<T>(), "its value " + std::to_string(value));
        return;
      }
      if (d < lo || d >= hi) return nearest(d > 0);
      const T whole = static_cast<T>(d);
      if (static_cast<double>(whole) != d) {
        at.Misfits(j.dump() + " is not a whole number", std::to_string(whole));
      }
      value = whole;
      return;
    }
  }
}

// A number into an arithmetic field (not a flag).
template <class T>
void ReadNumber(const Json& j, T& value, const Where& at) {
  if (!j.is_number()) WrongKind(j, "number", at);
  if constexpr (std::is_floating_point_v<T>) {
    ReadFloating(j, value, at);
  } else {
    ReadWhole(j, value, at);
  }
}

// The value written for a number field: a float that is not finite becomes the nearest
// finite value (0 for not a number), with a warning naming the member.
void WarnNotFinite(const char* key, double from, double to);
template <class T>
T Writable(const char* key, T value) {
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) {
      using L = std::numeric_limits<T>;
      const T to = std::isnan(value) ? T{0} : (value > 0 ? L::max() : L::lowest());
      WarnNotFinite(key, static_cast<double>(value), static_cast<double>(to));
      return to;
    }
  }
  return value;
}

}  // namespace detail

template <class T>
void ReadInto(const Json& j, std::vector<T>& value, const Where& at) {
  if (!j.is_array()) detail::WrongKind(j, "an array", at);
  std::vector<T> out;
  out.reserve(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    T element{};
    ReadInto(j[i], element, Where(at, i));
    out.push_back(std::move(element));
  }
  value = std::move(out);
}

template <class T>
void ReadInto(const Json& j, std::map<std::string, T>& value, const Where& at) {
  if (!j.is_object()) detail::WrongKind(j, "an object", at);
  std::map<std::string, T> out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    T element{};
    ReadInto(it.value(), element, Where(at, it.key()));
    out.emplace(it.key(), std::move(element));
  }
  value = std::move(out);
}

template <class T>
void ReadInto(const Json& j, std::unique_ptr<T>& value, const Where& at) {
  if (j.is_null()) {
    value.reset();
    return;
  }
  auto record = std::make_unique<T>();
  ReadInto(j, *record, at);
  value = std::move(record);
}

template <class T>
void ReadInto(const Json& j, T& value, const Where& at) {
  if constexpr (std::is_class_v<T> && !std::is_same_v<T, std::string>) {
    // A record is filled member by member into its defaults. A record is never null: a null
    // leaves the defaults, any other non-object is a fault of the document.
    if (j.is_null()) return;
    if (!j.is_object()) detail::WrongKind(j, "an object", at);
    ReadFields(j, value, at);
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> number = static_cast<std::underlying_type_t<T>>(value);
    detail::ReadNumber(j, number, at);
    value = static_cast<T>(number);
  } else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
    detail::ReadNumber(j, value, at);
  } else {
    try {
      j.get_to(value);
    } catch (const nlohmann::json::exception& e) {
      at.Fail(e.what());
    }
  }
}

// Reads the member `key` of the object j into value, when present.
template <class T>
void ReadMember(const Json& j, const char* key, T& value, const Where& at) {
  if (!j.is_object()) return;
  const auto it = j.find(key);
  if (it == j.end()) return;
  // Every reading assigns its field only once it has read the whole value, so a value that
  // fails leaves the field as it was.
  if (at.misfit() == Misfit::Lenient) {
    try {
      ReadInto(*it, value, Where(at, key));
    } catch (const MemberError& e) {
      detail::WarnKept(e);
    }
    return;
  }
  ReadInto(*it, value, Where(at, key));
}

// Fills a record from a document with the given rule for misfit numbers. Throws MemberError.
template <class T>
void ReadRecord(const Json& j, T& record, Misfit misfit) {
  ReadInto(j, record, Where(misfit));
}

// The path of the value the parser was reading when it stopped on `text` ("Wave[2].Quantity";
// empty outside any member). For a number beyond the range of a double, that is its member.
std::string PathAtParseError(std::string_view text);

// Appends a member to an object being written. The members of a record are distinct, so the
// key lookup of operator[] is skipped.
template <class T>
void AppendMember(Json& object, const char* key, const T& value) {
  auto& members = object.get_ref<Json::object_t&>();
  auto& list = static_cast<std::vector<std::pair<const std::string, Json>>&>(members);
  if constexpr (std::is_floating_point_v<T>) {
    list.emplace_back(key, detail::Writable(key, value));
  } else {
    list.emplace_back(key, value);
  }
}

// Compact JSON text of a record.
template <class T>
std::string ToText(const T& record) {
  Json j = record;
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A fresh record filled from JSON text. Throws nlohmann::json::exception for text that is
// not JSON, MemberError for a member that does not fit its field.
template <class T>
T FromText(std::string_view text, Misfit misfit = Misfit::Refuse) {
  const Json j = Json::parse(text);
  T record{};
  ReadRecord(j, record, misfit);
  return record;
}

}  // namespace lanehold::json

// A null pointer is stored as null.
namespace nlohmann {
template <class T>
struct adl_serializer<std::unique_ptr<T>> {
  template <class BasicJson>
  static void to_json(BasicJson& j, const std::unique_ptr<T>& p) {
    if (p) {
      j = *p;
    } else {
      j = nullptr;
    }
  }
};
}  // namespace nlohmann

#define LH_JSON_TO_MEMBER(m) ::lanehold::json::AppendMember(j, #m, v.m);
#define LH_JSON_FROM_MEMBER(m) ::lanehold::json::ReadMember(j, #m, v.m, at);
#define LH_JSON_MEMBER_NAME(m) #m,

// Declares the stored members of a record, in declaration order.
#define LH_JSON_FIELDS(Type, ...)                                                                \
  friend void to_json(::lanehold::json::Json& j, const Type& v) {                                \
    j = ::lanehold::json::Json::object();                                                        \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(LH_JSON_TO_MEMBER, __VA_ARGS__))                    \
  }                                                                                              \
  friend void ReadFields(const ::lanehold::json::Json& j, Type& v,                               \
                         [[maybe_unused]] const ::lanehold::json::Where& at) {                   \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(LH_JSON_FROM_MEMBER, __VA_ARGS__))                  \
    if (at.misfit() == ::lanehold::json::Misfit::Lenient) {                                      \
      ::lanehold::json::detail::WarnUnknownMembers(                                              \
          j, at, {NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(LH_JSON_MEMBER_NAME, __VA_ARGS__))}); \
    }                                                                                            \
  }
