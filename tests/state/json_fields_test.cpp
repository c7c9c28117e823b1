/*
 * Checks how JSON numbers are read into typed record fields and written back. The documents are
 * read into Fields under two rules: Misfit::Repair stores a value the field can hold and warns on
 * standard error, while Misfit::Refuse throws a MemberError carrying the member's path. Writing is
 * checked by reading the text back under the strict rule. The last test covers numbers that the
 * JSON parser itself rejects, where the path has to be found from the text.
 */
#include "state/json_fields.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace lanehold {

namespace {

using json::Json;
using json::MemberError;
using json::Misfit;

enum class Kind { A = 0, B = 1 };

struct Inner {
  int Count = 0;
  LH_JSON_FIELDS(Inner, Count)
};

// The defaults are not zero, so a test that expects 0 or Kind::A proves that the member was read
// and not just left alone.
struct Fields {
  float F = 1;
  double D = 1;
  int I = 1;
  int64_t L = 1;
  uint32_t U = 1;
  Kind K = Kind::B;
  std::vector<Inner> Items;
  LH_JSON_FIELDS(Fields, F, D, I, L, U, K, Items)
};

constexpr float kFloatMax = std::numeric_limits<float>::max();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int64_t kLongMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kLongMin = std::numeric_limits<int64_t>::min();

// The member of `document` that a case reads, as `Fields` after a read.
struct Case {
  const char* document;
  // The member named in the warning or the error.
  const char* member;
  // What a save reads; the configuration refuses the same document.
  std::function<bool(const Fields&)> repaired;
};

TEST(JsonFields, NumbersThatDoNotFitTheirFieldAreRepairedInSavesAndRefusedElsewhere) {
  // The cases sit at or past the edges of each type: 2147483648 is one above the largest int, and
  // 1e308 fits a double but not a float. 9.223372036854775807e18 looks like the largest int64_t,
  // but as a double it rounds up to 2^63, one too many, so a plain cast would be undefined. -2.5
  // loses its fraction towards zero and gives -2. The enum is limited by the range of int, not by
  // its enumerators, so 1e10 becomes a value with no name.
  const std::vector<Case> cases = {
      {R"({"F":1e308})", "F", [](const Fields& f) { return f.F == kFloatMax; }},
      {R"({"F":-1e39})", "F", [](const Fields& f) { return f.F == -kFloatMax; }},
      {R"({"I":2147483648})", "I", [](const Fields& f) { return f.I == kIntMax; }},
      {R"({"I":-2147483649})", "I", [](const Fields& f) { return f.I == -kIntMax - 1; }},
      {R"({"I":1e20})", "I", [](const Fields& f) { return f.I == kIntMax; }},
      {R"({"I":-2.5})", "I", [](const Fields& f) { return f.I == -2; }},
      {R"({"L":9223372036854775808})", "L", [](const Fields& f) { return f.L == kLongMax; }},
      {R"({"L":73731500000000000000})", "L", [](const Fields& f) { return f.L == kLongMax; }},
      {R"({"L":-9.3e18})", "L", [](const Fields& f) { return f.L == kLongMin; }},
      {R"({"L":9.223372036854775807e18})", "L", [](const Fields& f) { return f.L == kLongMax; }},
      {R"({"U":-1})", "U", [](const Fields& f) { return f.U == 0; }},
      {R"({"U":4294967296})", "U", [](const Fields& f) { return f.U == 4294967295u; }},
      {R"({"K":1e10})", "K", [](const Fields& f) { return static_cast<int>(f.K) == kIntMax; }},
      {R"({"Items":[{"Count":1},{"Count":3e9}]})", "Items[1].Count",
       [](const Fields& f) { return f.Items.size() == 2 && f.Items[1].Count == kIntMax; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    const Json j = Json::parse(c.document);
    Fields saved;
    ::testing::internal::CaptureStderr();
    json::ReadRecord(j, saved, Misfit::Repair);
    // Ends the capture begun just before the read, so the text holds this case's warning alone. A
    // capture has to end before the next one may begin.
    const std::string warning = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(c.repaired(saved));
    EXPECT_NE(warning.find(std::string(c.member) + ": "), std::string::npos) << warning;
    try {
      // A fresh record, so that nothing repaired by the first read carries over.
      Fields config;
      json::ReadRecord(j, config, Misfit::Refuse);
      ADD_FAILURE() << "accepted";
    } catch (const MemberError& e) {
      // The path must match exactly, including the zero-based index, as in Items[1].Count.
      EXPECT_EQ(e.path(), c.member);
    }
  }
}

TEST(JsonFields, NumbersThatFitAreReadAsTheyAreUnderEitherRule) {
  // Losing precision is not a misfit: 1e-50 is below the smallest float and reads as 0 without a
  // warning. 5.0 has no fraction, so it fits an int. The integers are the exact limits of their
  // types.
  const Json j = Json::parse(
      R"({"F":1e-50,"D":1e308,"I":-2147483648,"L":-9223372036854775808,"U":4294967295,
          "K":0,"Items":[{"Count":5.0}]})");
  for (const Misfit rule : {Misfit::Repair, Misfit::Refuse}) {
    Fields f;
    ::testing::internal::CaptureStderr();
    json::ReadRecord(j, f, rule);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(f.F, 0.0f);
    EXPECT_EQ(f.D, 1e308);
    EXPECT_EQ(f.I, -kIntMax - 1);
    EXPECT_EQ(f.L, kLongMin);
    EXPECT_EQ(f.U, 4294967295u);
    EXPECT_EQ(f.K, Kind::A);
    EXPECT_EQ(f.Items.at(0).Count, 5);
  }
}

TEST(JsonFields, NonFiniteFloatsAreWrittenAsTheNearestFiniteValue) {
  Fields f;
  f.F = std::numeric_limits<float>::infinity();
  f.D = -std::numeric_limits<double>::infinity();
  // NaN needs a record of its own because F already holds infinity in the other one.
  Fields nan;
  nan.F = std::numeric_limits<float>::quiet_NaN();
  ::testing::internal::CaptureStderr();
  const std::string text = json::ToText(f);
  const std::string nanText = json::ToText(nan);
  const std::string warnings = ::testing::internal::GetCapturedStderr();
  // JSON has no infinity, and the library would write null in its place, which isn't a number to
  // read back.
  EXPECT_EQ(text.find("null"), std::string::npos) << text;
  EXPECT_NE(warnings.find("F: infinity"), std::string::npos) << warnings;
  // What is written reads back under the strict rule.
  const Fields back = json::FromText<Fields>(text, Misfit::Refuse);
  EXPECT_EQ(back.F, kFloatMax);
  // lowest() is the most negative double; min() would be the smallest positive normal one.
  EXPECT_EQ(back.D, std::numeric_limits<double>::lowest());
  // NaN has no nearest finite value; it is written as 0.
  EXPECT_EQ(json::FromText<Fields>(nanText, Misfit::Refuse).F, 0.0f);
}

TEST(JsonFields, ParseErrorsAreLocatedAtTheMemberBeingRead) {
  // 8e400 is beyond the largest double, so parsing stops with out_of_range before there is a
  // document to read members from. A number at the root has no member, hence the empty path.
  EXPECT_EQ(json::PathAtParseError(R"({"A":{"B":[1,{"C":8e400}]}})"), "A.B[1].C");
  EXPECT_EQ(json::PathAtParseError(R"({"A":[1,2,8e400]})"), "A[2]");
  EXPECT_EQ(json::PathAtParseError("8e400"), "");
  EXPECT_THROW(Json::parse(R"({"A":8e400})"), nlohmann::json::out_of_range);
}

}  // namespace

}  // namespace lanehold
