#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/popups/popup.hpp"
#include "engine/sequence.hpp"

namespace lanehold {

// The change log shown once after an update: the version, then for each of the first
// _maxLine entries of the text resource "Changelog" a coloured title and its summary, one
// line per underscore-separated piece. It closes by itself after a while; closing it by hand
// marks the first start as seen. Registers itself as PChangeLogCtr::ins.
class PChangeLogCtr final : public POPUP {
 public:
  static constexpr float kSpacingDelaySeconds = 0.2f;
  static constexpr float kSpacing = 20;
  static constexpr float kSelfCloseSeconds = 15;

  PChangeLogCtr(lanehold::Engine& engine, lanehold::Widget& parent);
  ~PChangeLogCtr() override;

  static PChangeLogCtr* ins;
  // Change-log entries shown.
  static int _maxLine;

  // Opens the log when a new version runs (and records the version as seen); false closes.
  static void Show(bool isShow);
  static void SetUi();
  static void AdHandle(bool check) { (void)check; }

  void BtBack() override;

  // Key → text of the current language, read from the "Changelog" resource.
  static std::map<std::string, std::string> ReadChangeLog();

  // --- Read by the tests ---
  const lanehold::Widget& VersionText() const { return *_txVer; }
  const std::vector<std::unique_ptr<lanehold::Widget>>& Lines() const { return lines_; }
  float Spacing() const { return spacing_; }
  bool IsSelfClosePending() const;

 protected:
  void CallBackWhenShow() override;
  void CallBackWhenHiden() override;

 private:
  lanehold::Widget& AddLine(const lanehold::Widget& pre, std::string text);
  void LayoutContent();

  lanehold::Widget* _boxContent = nullptr;
  lanehold::Widget* _boxLayout = nullptr;
  lanehold::Widget* _preTitle = nullptr;
  lanehold::Widget* _preSummary = nullptr;
  lanehold::Widget* _txVer = nullptr;
  std::vector<lanehold::Color> _cl;
  std::vector<std::unique_ptr<lanehold::Widget>> lines_;
  float spacing_ = 0;
  lanehold::SequenceHandle spacingCall_;
  lanehold::SequenceHandle selfClose_;
};

}  // namespace lanehold
