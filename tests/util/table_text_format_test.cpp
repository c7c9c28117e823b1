#include "util/table_text_format.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lanehold {

namespace {

TEST(TableTextFormat, FillsTextsWithinTheBoundsAndFallsBackOtherwise) {
  struct Case {
    const char* text;
    const char* fallback;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"Stage {0}-{1}", "fallback {0}", "Stage 7-12"},
      {"{0:>4}|{1:.2f}", "", "   7|12.00"},
      {"{{0:99999}} {0}", "", "{0:99999} 7"},
      {"[{0:64}]", "", "[" + std::string(63, ' ') + "7]"},
      // Widths and precisions that would ask for gigabytes.
      {"{0:2147483600}", "Stage {0}", "Stage 7"},
      {"{1:.2147483600f}", "Stage {0}", "Stage 7"},
      {"{0:65}", "", "{0:65}"},
      // A width taken from an argument.
      {"{0:{1}}", "Stage {0}", "Stage 7"},
      // Placeholders fmt cannot fill.
      {"Stage {0", "Stage {0}", "Stage 7"},
      {"Stage {5}", "", "Stage {5}"},
      // A fallback that cannot be used either leaves the text as it is.
      {"{0:999}", "{0:999}", "{0:999}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatTableText(c.text, c.fallback, 7, 12.0), c.expected);
  }
}

}  // namespace

}  // namespace lanehold
