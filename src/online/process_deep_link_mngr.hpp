#pragma once

#include <string>
#include <string_view>

namespace lanehold {

// Keeps the query of the link the app was opened with: the text after its first "?".
// Registers itself as ProcessDeepLinkMngr::ins.
class ProcessDeepLinkMngr {
 public:
  // The link the app was started with; empty when it was not started by a link.
  explicit ProcessDeepLinkMngr(std::string startLink = {});
  ~ProcessDeepLinkMngr();
  ProcessDeepLinkMngr(const ProcessDeepLinkMngr&) = delete;
  ProcessDeepLinkMngr& operator=(const ProcessDeepLinkMngr&) = delete;

  static ProcessDeepLinkMngr* ins;
  // The query of the last link handled.
  static std::string _idTab;

  // Starts listening for links and handles the start link at once.
  void AutoGoTabTarget();
  // A link arriving while the app runs (the platform's event); ignored until listening.
  void OnDeepLinkActivated(std::string_view url);

  bool IsListening() const { return listening_; }

 private:
  std::string startLink_;
  bool listening_ = false;
};

}  // namespace lanehold
