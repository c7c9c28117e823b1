/*
 * Ignores links until AutoGoTabTarget has run, then keeps what follows a link's first question
 * mark in the static _idTab.
 */
#include "online/process_deep_link_mngr.hpp"

namespace lanehold {

ProcessDeepLinkMngr* ProcessDeepLinkMngr::ins = nullptr;
std::string ProcessDeepLinkMngr::_idTab;

ProcessDeepLinkMngr::ProcessDeepLinkMngr(std::string startLink) : startLink_(std::move(startLink)) {
  ins = this;
  _idTab.clear();
}

ProcessDeepLinkMngr::~ProcessDeepLinkMngr() {
  if (ins == this) {
    ins = nullptr;
    _idTab.clear();
  }
}

void ProcessDeepLinkMngr::AutoGoTabTarget() {
  if (listening_) return;
  // Set before the start link is handled, because OnDeepLinkActivated drops links until then.
  listening_ = true;
  if (!startLink_.empty()) OnDeepLinkActivated(startLink_);
}

void ProcessDeepLinkMngr::OnDeepLinkActivated(std::string_view url) {
  if (!listening_) return;
  const size_t q = url.find('?');
  // Such a link leaves the previous query in place, whereas one ending in "?" empties it.
  if (q == std::string_view::npos) return;
  _idTab = std::string(url.substr(q + 1));
}

}  // namespace lanehold
