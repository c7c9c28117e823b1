#pragma once

#include <array>
#include <functional>

#include "app/popups/popup.hpp"
#include "platform/consent_dialog.hpp"

namespace lanehold {

// The consent question of our own drawing: what the analytics record (the events, play time
// and crash reports, into analytics.jsonl in the data folder) and what the adverts record,
// with a decline and an accept button. Only those buttons answer: the backdrop, the close
// button and Esc leave the question up, so no answer is ever taken for one the player did
// not give. Registers itself as PConsentCtr::ins.
class PConsentCtr final : public POPUP, public lanehold::ConsentDialog {
 public:
  // Language-table ids of the texts, top to bottom.
  static constexpr const char* kTextTitle = "CONSENT_TITLE";
  static constexpr std::array<const char*, 11> kTextLines{
      "CONSENT_ANALYTICS_HEAD", "CONSENT_ANALYTICS_1", "CONSENT_ANALYTICS_2", "CONSENT_ANALYTICS_3",
      "CONSENT_ANALYTICS_4",    "CONSENT_ANALYTICS_5", "CONSENT_ADS_HEAD",    "CONSENT_ADS_1",
      "CONSENT_ADS_2",          "CONSENT_ADS_3",       "CONSENT_FOOT"};
  static constexpr const char* kTextDecline = "CONSENT_DECLINE";
  static constexpr const char* kTextAccept = "CONSENT_ACCEPT";

  PConsentCtr(lanehold::Engine& engine, lanehold::Widget& parent);
  ~PConsentCtr() override;

  static PConsentCtr* ins;

  // Opens the question; `answered` runs once, when a button is pressed.
  void Ask(std::function<void(bool accepted)> answered) override;

  // The question stays until it is answered.
  void BtBack() override {}
  void BtDecline() { Answer(false); }
  void BtAccept() { Answer(true); }

  lanehold::Widget& DeclineButton() const { return *_btDecline; }
  lanehold::Widget& AcceptButton() const { return *_btAccept; }
  const std::array<lanehold::Widget*, kTextLines.size()>& TextLines() const { return _txLines; }

 protected:
  void CallBackWhenShow() override;

 private:
  void Answer(bool accepted);

  lanehold::Widget* _txTitle = nullptr;
  std::array<lanehold::Widget*, kTextLines.size()> _txLines{};
  lanehold::Widget* _btDecline = nullptr;
  lanehold::Widget* _btAccept = nullptr;
  std::function<void(bool)> answered_;
};

}  // namespace lanehold
