/*
 * Turns the lines of the language table into texts that widgets can look up. LoadTextData parses
 * the lines into _strId and _strL, which share the line number as index; AddOrChangeLibrary then
 * copies one language column into _tempData, picks the font and tells the observers, who read back
 * through GetText and fontCurrent. Because every column stays in memory, a language switch needs
 * only AddOrChangeLibrary, not a new read. A downloaded sheet passes through the same path as the
 * local resource.
 */
#include "app/shell/localization_ctr.hpp"

#include <algorithm>
#include <utility>

#include "platform/system/font_locator.hpp"
#include "progression/dt_ctr.hpp"
#include "util/f_script.hpp"
#include "util/log.hpp"

namespace lanehold {

LocalizationCtr* LocalizationCtr::ins = nullptr;

namespace {
constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(kWhiteSpace);
  // Blank input ends here, so the search for the last character below always finds one. The
  // returned view points into the caller's characters and must not outlive them.
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(kWhiteSpace);
  return s.substr(first, last - first + 1);
}

bool IsSkipped(std::string_view trimmed) {
  return trimmed.empty() || trimmed.starts_with("//");
}

// The table marks the line break before "Hat" as the characters \nHat.
std::string ReplaceLineBreaks(std::string text) {
  constexpr std::string_view kMark = "\\nHat";
  size_t at = 0;
  while ((at = text.find(kMark, at)) != std::string::npos) {
    text.replace(at, kMark.size(), "\nHat");
    // Steps past the four characters just written; the mark had five, so the text shrinks by one
    // per replacement.
    at += 4;
  }
  return text;
}

int CurrentLanguage() {
  return DTCtr::ins != nullptr ? DTCtr::GS().IdLanguage : 0;
}
}  // namespace

LocalizationCtr::LocalizationCtr(std::vector<Font> fonts) : _fonts(std::move(fonts)) {
  ins = this;
}

LocalizationCtr::~LocalizationCtr() {
  // A newer instance may have taken over ins, and destroying an older one must not unregister it.
  if (ins == this) ins = nullptr;
}

std::vector<LocalizationCtr::Font> LocalizationCtr::FindFonts(
    const std::filesystem::path& overridePath) {
  const lanehold::FontLookup found = lanehold::FontLocator().Regular(overridePath);
  if (!found) {
    lanehold::log::Error(found.error);
    return {};
  }
  return {found.path};
}

bool LocalizationCtr::CheckLoadLocalization() {
  if (_oneLoadLocalization) {
    // True on the first poll when LoadTextData was already called from elsewhere; its table is
    // then applied again instead of being overwritten by the local resource.
    if (isLoadDone) {
      AddOrChangeLibrary();
    } else if (FScript::ins != nullptr) {
      LoadTextData(FScript::LoadFile("Localization"));
    } else {
      lanehold::log::Error("language table: no text resources to read from");
      // Even an empty table goes through AddOrChangeLibrary, which sets _isLoadDone, so the boot
      // poll reports true instead of waiting forever.
      LoadTextData({});
    }
    _oneLoadLocalization = false;
  }
  return _isLoadDone;
}

void LocalizationCtr::LoadTextData(const std::vector<std::string>& lines) {
  // At least one column, which also keeps a negative count from becoming a huge size_t.
  const size_t languages = static_cast<size_t>(std::max(numberOfLanguages, 1));
  // The settings' language switch cycles through the columns of this table.
  DTCtr::SetLanguageCount(static_cast<int>(languages));
  _strId.assign(lines.size(), std::string());
  _strL.assign(languages, std::vector<std::string>(lines.size()));

  std::map<std::string, size_t, std::less<>> firstLine;
  for (size_t j = 0; j < lines.size(); ++j) {
    const std::string_view line = Trim(lines[j]);
    if (IsSkipped(line)) continue;
    const std::vector<std::string> fields = FScript::SplitLine(line);
    if (fields.empty()) continue;

    const std::string id(Trim(fields[0]));
    if (id.empty()) continue;
    // emplace leaves an existing entry alone, so seen gives the line that first used the id. The
    // log adds 1 because j counts from 0.
    const auto [seen, isNew] = firstLine.emplace(id, j);
    if (!isNew) {
      lanehold::log::Warning("language table line " + std::to_string(j + 1) + " repeats the id " +
                             id + " of line " + std::to_string(seen->second + 1) +
                             "; the first one is kept");
      continue;
    }
    _strId[j] = id;
    for (size_t i = 0; i < languages; ++i) {
      // With two languages and the row "id, text", fields.size() is 2: language 0 passes (1 < 2)
      // and is stored, language 1 fails (2 < 2), is logged and keeps its empty string.
      if (i + 1 < fields.size()) {
        _strL[i][j] = ReplaceLineBreaks(fields[i + 1]);
      } else {
        lanehold::log::Warning("language table line " + std::to_string(j + 1) + " (" + id +
                               ") has no text for language " + std::to_string(i));
      }
    }
  }
  if (firstLine.empty()) {
    lanehold::log::Error("language table holds no text; widgets keep their own texts");
  }

  AddOrChangeLibrary();
  isLoadDone = true;
}

void LocalizationCtr::AddOrChangeLibrary() {
  const int idLanguage = CurrentLanguage();

  // A settings file may name a language this table lacks; its first column stands in.
  size_t column = 0;
  if (idLanguage >= 0 && static_cast<size_t>(idLanguage) < _strL.size()) {
    column = static_cast<size_t>(idLanguage);
  } else if (!_strL.empty()) {
    lanehold::log::Warning("language " + std::to_string(idLanguage) +
                           " is not in the table; using language 0");
  }

  _tempData.clear();
  for (size_t j = 0; j < _strId.size(); ++j) {
    if (_strId[j].empty()) continue;
    _tempData.emplace(_strId[j], column < _strL.size() ? _strL[column][j] : std::string());
  }

  // Languages 1 to 4 have fonts of their own; 0 and 5 use the first; others keep the font.
  if (idLanguage >= 0 && idLanguage <= 5) {
    const size_t index = (idLanguage == 5) ? 0 : static_cast<size_t>(idLanguage);
    // The list from FindFonts has at most one entry, so language 2 fails this test (2 < 1) and
    // takes font 0. With no fonts at all, fontCurrent stays as it was.
    if (index < _fonts.size()) {
      fontCurrent = _fonts[index];
    } else if (!_fonts.empty()) {
      fontCurrent = _fonts[0];
    }
  }

  // Must follow the lookup and font changes above, since observers read both from inside their
  // callback.
  NotifyObservers();

  languageApplied.Emit(isLoadDone);

  _isLoadDone = true;
}

void LocalizationCtr::NotifyObservers() {
  ++notifying_;
  // The size is read again on each pass, so observers added by a callback are reached too; an
  // index stays usable when push_back moves the storage.
  for (size_t k = 0; k < _listObText.size(); ++k) {
    if (_listObText[k] != nullptr) _listObText[k]->OnLocalizationLoadDone();
  }
  // A callback may apply a language and start a nested round. Only the outermost round compacts,
  // as erasing earlier would shift the entries under the loop still running.
  if (--notifying_ == 0) std::erase(_listObText, nullptr);
}

std::string LocalizationCtr::GetText(std::string_view key) {
  if (ins == nullptr) return {};
  const auto found = ins->_tempData.find(key);
  return found == ins->_tempData.end() ? std::string() : found->second;
}

void LocalizationCtr::AddTextObject(LocalizationObserver* o) {
  if (ins == nullptr || o == nullptr) return;
  auto& list = ins->_listObText;
  if (std::find(list.begin(), list.end(), o) != list.end()) return;
  list.push_back(o);
  // While notifying, the loop reaches the new entry by itself.
  if (ins->_isLoadDone && ins->notifying_ == 0) o->OnLocalizationLoadDone();
}

void LocalizationCtr::DelTextObject(LocalizationObserver* o) {
  if (ins == nullptr || o == nullptr) return;
  auto& list = ins->_listObText;
  const auto found = std::find(list.begin(), list.end(), o);
  if (found == list.end()) return;
  if (ins->notifying_ > 0) {
    *found = nullptr;
  } else {
    list.erase(found);
  }
}

void LocalizationCtr::SetOnlineSheet(SheetDownloader* downloader, std::string url) {
  downloader_ = downloader;
  sheetUrl_ = std::move(url);
}

void LocalizationCtr::LoadLocalizetionOnline() {
  if (downloader_ == nullptr || sheetUrl_.empty()) {
    lanehold::log::Warning("online language sheet: no address set");
    return;
  }
  std::weak_ptr<int> alive = alive_;
  downloader_->Download(sheetUrl_, [this, alive](std::string_view error, std::string_view body) {
    // Comes before any use of this, which may point to a destroyed controller by now.
    if (alive.expired()) return;
    if (!error.empty()) {
      lanehold::log::Warning("online language sheet: " + std::string(error));
      return;
    }
    std::vector<std::string> lines = FScript::LoadFileOnl(body);
    const bool hasRow = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
      const std::string_view trimmed = Trim(line);
      return !IsSkipped(trimmed) && !FScript::SplitLine(trimmed).empty();
    });
    // Decided before LoadTextData is called, because that clears the rows in use before it parses
    // the new ones.
    if (!hasRow) {
      lanehold::log::Warning("online language sheet holds no row; the current table is kept");
      return;
    }
    LoadTextData(lines);
  });
}

}  // namespace lanehold
