/*
 * Puts up an empty popup box; the static Show does nothing while no instance is registered.
 */
#include "app/popups/p_ctr.hpp"

namespace lanehold {

PCtr* PCtr::ins = nullptr;

PCtr::PCtr(lanehold::Engine& engine, lanehold::Widget& parent)
    : POPUP(engine, "PCtr", parent, {900, 700}) {
  ins = this;
}

PCtr::~PCtr() {
  if (ins == this) ins = nullptr;
}

void PCtr::Show(bool isShow) {
  if (ins != nullptr) ins->SetShow(isShow);
}

}  // namespace lanehold
