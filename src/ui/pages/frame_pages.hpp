#pragma once

#include <memory>
#include <string>

#include "engine/widget.hpp"
#include "ui/shell/page_origin_ui.hpp"

namespace lanehold {

class Game;
namespace GroupPageDatas {
class PageOrigin;
class StorePages;
}  // namespace GroupPageDatas

namespace GroupPageUis {

// A page shown as its frame: the panel of the page's height, anchored on the bottom bar,
// with the page's title at its top and a short line in its middle. The Store page is this
// frame until its contents are built; its lock and notice rules are already the full ones.
//
// The page's `_box` covers its parent (the page area above the bottom bar); its first child
// is the panel (`_boxBarOrigin`), whose bottom edge sits on the parent's bottom edge.
class FramePages : public PageOrigin {
 public:
  FramePages(lanehold::Game& game, lanehold::Widget& parent, std::string name, std::string title,
             float height);
  ~FramePages() override;

  // Puts the panel's bottom edge back on the page area's bottom edge (after a resize).
  void Reanchor();

  const std::string& Title() const { return title_; }

  // The page rules, the same for the three: from the page's record.
  // Shown: the visit lowers the page's notice.
  void SetShow(bool isShow) override;
  bool GetIsUnlock() const override;
  const UnlockConditions_0* GetUnlockConditions() const override;
  void SetShowRedNoti() override;

 protected:
  // The page's record in the game data.
  virtual GroupPageDatas::PageOrigin& PageData() const = 0;
  // The tab of this page (Store 0 ... Lab 4).
  virtual int TabIndex() const = 0;
  // Sets the red dot of the page's tab.
  void SetTabRedNoti(bool isShow);

  lanehold::Game& game_;

 private:
  std::string title_;
};

class StorePages : public FramePages {
 public:
  StorePages(lanehold::Game& game, lanehold::Widget& parent);
  void Ini() override;
  GroupPageDatas::StorePages& data() const;

  GroupPageDatas::StorePages* _originData = nullptr;

 protected:
  GroupPageDatas::PageOrigin& PageData() const override;
  int TabIndex() const override { return 0; }
};

}  // namespace GroupPageUis

}  // namespace lanehold
