// A language sheet as the game downloads it: split into lines and comma-separated fields,
// read into the language table, and every text of the table then shown the way the widgets
// show it, its placeholders filled with figures.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/localization_ctr.hpp"
#include "fuzz/fuzz_check.hpp"
#include "fuzz/game_assets.hpp"
#include "util/f_script.hpp"
#include "util/table_text_format.hpp"

namespace {

using namespace lanehold;

// Hands the fuzz input over as the answer of the download.
class InputSheet final : public LocalizationCtr::SheetDownloader {
 public:
  explicit InputSheet(std::string_view body) : body_(body) {}
  void Download(const std::string&,
                std::function<void(std::string_view error, std::string_view body)> done) override {
    done({}, body_);
  }

 private:
  std::string_view body_;
};

std::string_view Trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (fuzz::SilenceLog(), true);
  (void)ready;
  const std::string_view sheet = fuzz::AsText(data, size);
  LocalizationCtr table;
  InputSheet download(sheet);
  table.SetOnlineSheet(&download, "https://sheet.invalid/export?format=csv");
  table.LoadLocalizetionOnline();
  for (const std::string& line : FScript::LoadFileOnl(sheet)) {
    const std::vector<std::string> fields = FScript::SplitLine(Trim(line));
    if (fields.empty()) continue;
    const std::string text = LocalizationCtr::GetText(Trim(fields[0]));
    (void)FormatTableText(text, "", 12);
    (void)FormatTableText(text, "lvl.{0}", 3, 2.5);
    (void)FormatTableText(text, "", "Kestrel", 1234567);
  }
  return 0;
}
