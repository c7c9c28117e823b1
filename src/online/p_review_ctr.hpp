#pragma once

#include <string>

#include "engine/signal.hpp"
#include "platform/link_opener.hpp"

namespace lanehold {

// The review popup: yes remembers the answer in the game data and opens the game's page in
// the app store; no only closes it. It holds whether the prompt is open; the popup on screen
// follows its `shown`. Registers itself as PReviewCtr::ins.
class PReviewCtr {
 public:
  // An empty store link leaves nothing to open; the yes is still remembered.
  PReviewCtr(lanehold::LinkOpener& opener, std::string storeLink);
  ~PReviewCtr();
  PReviewCtr(const PReviewCtr&) = delete;
  PReviewCtr& operator=(const PReviewCtr&) = delete;

  static PReviewCtr* ins;

  // The prompt opened (true) or closed (false).
  lanehold::Signal<bool> shown;

  // Opens or closes the prompt; the popup on screen follows `shown`.
  void Show(bool isShow);
  void BtYes();
  void BtNo() { Show(false); }

  bool IsShown() const { return isShow_; }
  const std::string& StoreLink() const { return storeLink_; }

 private:
  lanehold::LinkOpener& opener_;
  std::string storeLink_;
  bool isShow_ = false;
};

}  // namespace lanehold
