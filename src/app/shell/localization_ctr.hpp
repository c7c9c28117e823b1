#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/localization_observer.hpp"
#include "engine/signal.hpp"

namespace lanehold {

// The language table: reads the text resource "Localization" (one row per id, one column
// per language), keeps the lookup of the current language and its font, and pushes the
// texts into the registered text widgets whenever a language is applied.
//
// Table rules: lines are trimmed; empty lines and lines starting with "//" are skipped;
// fields are split by FScript::SplitLine; field 0 is the id and field i + 1 the text of
// language i; inside a text, the characters \nHat become a line break followed by Hat.
// An id repeated on a later line keeps its first line (the repeat is logged); a line
// without the column of a language has no text in that language.
class LocalizationCtr {
 public:
  // A font file; the renderer opens and caches fonts by path.
  using Font = std::filesystem::path;

  // Fetches the published CSV export of the online copy of the table. Implemented by the
  // online layer; done runs once, on the main thread, with an empty error on success.
  class SheetDownloader {
   public:
    virtual ~SheetDownloader() = default;
    virtual void Download(
        const std::string& url,
        std::function<void(std::string_view error, std::string_view body)> done) = 0;
  };

  // fonts: one per language index; index 0 is also the fallback.
  explicit LocalizationCtr(std::vector<Font> fonts = {});
  ~LocalizationCtr();
  LocalizationCtr(const LocalizationCtr&) = delete;
  LocalizationCtr& operator=(const LocalizationCtr&) = delete;

  static LocalizationCtr* ins;

  // The font list of the game: DejaVu Sans at index 0, or overridePath when given. Empty
  // (with the reason in the log) when no font is found; texts then keep the widgets' fonts.
  static std::vector<Font> FindFonts(const std::filesystem::path& overridePath = {});

  // The boot step, polled once per frame: reads the table on the first poll (or re-applies
  // it when it has been read already) and reports whether a language has been applied.
  // The table is a local resource, so this step never waits on the network.
  bool CheckLoadLocalization();
  // Reads a table and applies the current language.
  void LoadTextData(const std::vector<std::string>& lines);
  // Applies the language of the settings (IdLanguage): rebuilds the lookup, picks the
  // font, tells every registered widget, then the language-applied listeners.
  void AddOrChangeLibrary();

  // The text of key in the current language; empty when the table has no such id.
  static std::string GetText(std::string_view key);
  // Registers a widget once; when a language has been applied already it is told at once.
  static void AddTextObject(LocalizationObserver* o);
  static void DelTextObject(LocalizationObserver* o);

  // Where LoadLocalizetionOnline fetches the sheet; the address is a setting.
  void SetOnlineSheet(SheetDownloader* downloader, std::string url);
  // Downloads the online copy of the table and reads it when the download succeeds. A
  // failed download, or one that holds no row, keeps the table in use.
  void LoadLocalizetionOnline();

  // After every application of a language, with isLoadDone (whether a table has been read):
  // the quick notices and the quick packs descriptions rebuild their texts on it.
  Signal<bool> languageApplied;

  const std::vector<Font>& Fonts() const { return _fonts; }

  // Number of language columns read from a table.
  int numberOfLanguages = 1;
  // The font of the current language.
  Font fontCurrent;
  // A table has been read.
  bool isLoadDone = false;

 private:
  void NotifyObservers();

  std::vector<Font> _fonts;
  std::map<std::string, std::string, std::less<>> _tempData;
  // Id of every line by line number; empty for skipped lines and repeated ids.
  std::vector<std::string> _strId;
  // Every translation, [language][line].
  std::vector<std::vector<std::string>> _strL;
  std::vector<LocalizationObserver*> _listObText;
  // A language has been applied at least once.
  bool _isLoadDone = false;
  // The boot step has not started yet.
  bool _oneLoadLocalization = true;

  // Observers are told by index while notifying; a removal then only clears the entry and
  // the list is compacted afterwards, so widgets may come and go from their callbacks.
  int notifying_ = 0;

  SheetDownloader* downloader_ = nullptr;
  std::string sheetUrl_;
  // Downloads that finish after this controller is gone find the token expired.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace lanehold
