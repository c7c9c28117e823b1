#pragma once

#include <functional>

#include "platform/consent_dialog.hpp"

namespace lanehold {

// The consent question in a headless run: answered at once with a set answer.
class HeadlessConsentDialog final : public ConsentDialog {
 public:
  explicit HeadlessConsentDialog(bool accept = true) : accept(accept) {}
  void Ask(std::function<void(bool accepted)> answered) override {
    ++asked;
    if (answered) answered(accept);
  }
  bool accept;
  // How often the question was put.
  int asked = 0;
};

}  // namespace lanehold
