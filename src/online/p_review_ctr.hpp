#pragma once

#include <string>

#include "platform/link_opener.hpp"

namespace lanehold {

// The review popup: yes remembers the answer in the game data and opens the game's page in
// the app store; no only closes it. Registers itself as PReviewCtr::ins.
class PReviewCtr {
 public:
  // An empty store link leaves nothing to open; the yes is still remembered.
  PReviewCtr(lanehold::LinkOpener& opener, std::string storeLink);
  ~PReviewCtr();
  PReviewCtr(const PReviewCtr&) = delete;
  PReviewCtr& operator=(const PReviewCtr&) = delete;

  static PReviewCtr* ins;

  void Show(bool isShow) { isShow_ = isShow; }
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
