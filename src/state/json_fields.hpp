#pragma once

// JSON form of the stored records: members in declaration order, absent members keep
// their defaults, unknown members are ignored, enumerations are integers, and only the
// members named in LH_JSON_FIELDS (the public fields) are written. A member that has the
// wrong type is reported with its path ("BattlePage.StageManager.StageCurrent").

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

// A stored member that cannot be read into its field.
class MemberError : public std::runtime_error {
 public:
  MemberError(std::string path, std::string detail)
      : std::runtime_error(path + ": " + detail),
        path_(std::move(path)),
        detail_(std::move(detail)) {}
  const std::string& path() const { return path_; }
  const std::string& detail() const { return detail_; }
  // The same error seen from the record that holds this member.
  MemberError Within(std::string_view outer) const {
    std::string p(outer);
    if (!path_.empty() && path_[0] != '[') p += '.';
    return MemberError(p + path_, detail_);
  }

 private:
  std::string path_;
  std::string detail_;
};

// Reads a JSON value into an existing field (declared first so that every overload is seen).
template <class T>
void ReadInto(const Json& j, T& value);
template <class T>
void ReadInto(const Json& j, std::vector<T>& value);
template <class T>
void ReadInto(const Json& j, std::map<std::string, T>& value);
template <class T>
void ReadInto(const Json& j, std::unique_ptr<T>& value);

namespace detail {
// Reads one element of a list or map; `where` names it ("[3]", "Boss") only when it fails,
// so that reading a good document builds no path strings.
template <class T, class Where>
T ReadElement(const Json& j, const Where& where) {
  T element{};
  try {
    ReadInto(j, element);
  } catch (const MemberError& e) {
    throw e.Within(where());
  } catch (const nlohmann::json::exception& e) {
    throw MemberError(where(), e.what());
  }
  return element;
}
[[noreturn]] inline void WrongKind(const Json& j, const char* expected) {
  throw MemberError("", std::string("expected ") + expected + ", found " + j.type_name());
}
}  // namespace detail

template <class T>
void ReadInto(const Json& j, std::vector<T>& value) {
  if (!j.is_array()) detail::WrongKind(j, "an array");
  std::vector<T> out;
  out.reserve(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    out.push_back(detail::ReadElement<T>(j[i], [i] {
      std::string where = "[";
      where += std::to_string(i);
      where += ']';
      return where;
    }));
  }
  value = std::move(out);
}

template <class T>
void ReadInto(const Json& j, std::map<std::string, T>& value) {
  if (!j.is_object()) detail::WrongKind(j, "an object");
  std::map<std::string, T> out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    out.emplace(it.key(), detail::ReadElement<T>(it.value(), [&it] { return it.key(); }));
  }
  value = std::move(out);
}

template <class T>
void ReadInto(const Json& j, std::unique_ptr<T>& value) {
  if (j.is_null()) {
    value.reset();
    return;
  }
  auto record = std::make_unique<T>();
  ReadInto(j, *record);
  value = std::move(record);
}

template <class T>
void ReadInto(const Json& j, T& value) {
  if constexpr (std::is_class_v<T> && !std::is_same_v<T, std::string>) {
    // A record is filled member by member into its defaults. A record is never null: a null
    // leaves the defaults, any other non-object is a fault of the document.
    if (j.is_null()) return;
    if (!j.is_object()) detail::WrongKind(j, "an object");
    from_json(j, value);
  } else {
    j.get_to(value);
  }
}

// Reads the member `key` of the object j into value, when present.
template <class T>
void ReadMember(const Json& j, const char* key, T& value) {
  if (!j.is_object()) return;
  const auto it = j.find(key);
  if (it == j.end()) return;
  try {
    ReadInto(*it, value);
  } catch (const MemberError& e) {
    throw e.Within(key);
  } catch (const nlohmann::json::exception& e) {
    throw MemberError(key, e.what());
  }
}

// Appends a member to an object being written. The members of a record are distinct, so the
// key lookup of operator[] is skipped.
template <class T>
void AppendMember(Json& object, const char* key, const T& value) {
  auto& members = object.get_ref<Json::object_t&>();
  static_cast<std::vector<std::pair<const std::string, Json>>&>(members).emplace_back(key, value);
}

// Compact JSON text of a record.
template <class T>
std::string ToText(const T& record) {
  Json j = record;
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A fresh record filled from JSON text. Throws nlohmann::json::parse_error for text that is
// not JSON, MemberError for a member of the wrong type.
template <class T>
T FromText(std::string_view text) {
  const Json j = Json::parse(text);
  T record{};
  ReadInto(j, record);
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
#define LH_JSON_FROM_MEMBER(m) ::lanehold::json::ReadMember(j, #m, v.m);

// Declares the stored members of a record, in declaration order.
#define LH_JSON_FIELDS(Type, ...)                                               \
  friend void to_json(::lanehold::json::Json& j, const Type& v) {               \
    j = ::lanehold::json::Json::object();                                       \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(LH_JSON_TO_MEMBER, __VA_ARGS__))   \
  }                                                                             \
  friend void from_json(const ::lanehold::json::Json& j, Type& v) {             \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(LH_JSON_FROM_MEMBER, __VA_ARGS__)) \
  }
