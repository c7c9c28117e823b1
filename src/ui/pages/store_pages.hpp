#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/engine.hpp"
#include "engine/signal.hpp"
#include "engine/widget.hpp"
#include "progression/battle_page/battle_pages.hpp"
#include "progression/store/store_pages.hpp"
#include "ui/pages/drag_scroll.hpp"
#include "ui/shell/page_origin_ui.hpp"

namespace lanehold {

class Game;
class StorePurchasesCtr;

namespace GroupPageUis {

// The Store page: one card per offer in a scroll view (the free gems, the daily gem pack and
// its add-on; the one-time packs and the power booster pack; the two gem packs). Each card
// shows its picture, title and what it gives, and a button with the store's price, the claim
// or the remaining time, or the owned mark.
//
// The money offers buy through the purchase controller (the grant comes with the purchase's
// success and redraws the page); while a purchase is under way their buttons wait. The daily
// pack's claim and the free gems need no money. The page redraws on the store's refresh, on
// the end of a purchase, and its two countdowns once a real second while it is shown; its
// texts follow every application of a language.
class StorePages : public PageOrigin {
 public:
  using Data = GroupPageDatas::StorePages;

  // The base of every offer: its card, its button and what a press does.
  class ConsumablePacks {
   public:
    virtual ~ConsumablePacks() = default;
    // Redraws from the store's records (never changes them).
    virtual void SetUi();
    // Shows or hides the offer.
    void SetShow(bool isShow);
    // The press: the action, then the button sound.
    void BtClick();

    // The offer's card.
    lanehold::Widget* _box = nullptr;
    lanehold::Widget* _bt = nullptr;
    // The price on the button (money offers).
    lanehold::Widget* _txPrice = nullptr;
    std::function<void()> _callBack;
    // The product a press buys; none for the offers that need no money.
    bool _isMoney = false;
    StoreProduct _product = StoreProduct::GemPack1;

   protected:
    // The button's state: enabled when `can`, and never while a purchase is under way.
    void SetEnabled(bool can);
    // The price on the button, or the plain caption while the store names none.
    void SetPriceText();
    // A one-time offer: owned shows its mark in place of the button, else the button with
    // its price.
    void SetOwned(lanehold::Widget& mark, bool owned);
  };

  // A one-time pack: owned, it shows the owned mark instead of its button.
  class NonConsumablePacks : public ConsumablePacks {
   public:
    void SetUi() override;

    lanehold::Widget* _obTxClaimed = nullptr;
    // The gems and the lasting effect (the pack's constants, written at every start).
    lanehold::Widget* _txGem = nullptr;
    lanehold::Widget* _txEffect = nullptr;
    const char* _effectId = "";
    const char* _effect = "";
    Data::Packs* _pack = nullptr;
    // Where the pack lives in the store's records (looked up at each redraw: a load replaces
    // the records).
    Data::Packs Data::*_member = nullptr;
  };

  // The power booster pack: owned, it shows the owned mark.
  class PowerBoosterPacks : public ConsumablePacks {
   public:
    void SetUi() override;

    lanehold::Widget* _obTxClaimed = nullptr;
    GroupPageDatas::BattlePages::PowerBoosterManagers* _pack = nullptr;
  };

  // The daily gem pack: bought once, then claimed once a day.
  class DailyGemPacks : public ConsumablePacks {
   public:
    void SetUi() override;
    // The time until the next claim, and the button's state again.
    void SetUiTime();

    // The claim caption on the button.
    lanehold::Widget* _obTxClaim = nullptr;
    // What a day pays.
    lanehold::Widget* _txGem = nullptr;
    lanehold::Widget* _txTime = nullptr;
    Data::DailyGemPacks* _pack = nullptr;
  };

  // The free gems for a rewarded advert.
  class FreeGems : public ConsumablePacks {
   public:
    void SetUi() override;
    void SetUiTime();

    // The "free" caption on the button.
    lanehold::Widget* _obTxFree = nullptr;
    lanehold::Widget* _iconAd = nullptr;
    lanehold::Widget* _txTime = nullptr;
    lanehold::Widget* _txGem = nullptr;
    Data::FreeGems* _pack = nullptr;
  };

  // The add-on that raises the daily pack's gems: offered only while the pack is owned.
  class AddMoreDailyGemPacks : public ConsumablePacks {
   public:
    void SetUi() override;

    lanehold::Widget* _txGem = nullptr;
    Data::DailyGemPacks* _pack = nullptr;
  };

  StorePages(lanehold::Game& game, lanehold::Widget& parent);
  ~StorePages() override;

  void Ini() override;
  // Shown: the visit lowers the page's notice, and the countdowns tick.
  void SetShow(bool isShow) override;
  // Redraws every offer.
  void SetUi() override;
  // The two countdowns; only while the page is shown.
  void SetUiTime();
  bool GetIsUnlock() const override;
  const UnlockConditions_0* GetUnlockConditions() const override;
  void SetShowRedNoti() override;
  // Puts the page back on the page area's bottom edge (after a resize or a new height).
  void Reanchor();

  // Scrolls the offers by `dy` canvas units (positive shows what lies further down).
  void ScrollBy(float dy);
  float ScrollOffset() const { return scroll_.Offset(); }

  Data& data() const;

  Data* _originData = nullptr;
  NonConsumablePacks _starterPack;
  NonConsumablePacks _masterPack;
  NonConsumablePacks _legendaryPack;
  NonConsumablePacks _troopSlotPack;
  PowerBoosterPacks _powerBoosterPack;
  DailyGemPacks _dailyGemPack;
  FreeGems _freeGem;
  ConsumablePacks _gemPack1;
  ConsumablePacks _gemPack2;
  AddMoreDailyGemPacks _addMoreDailyGem;

 private:
  // A text of the language table that the page sets again whenever a language is applied.
  struct FixedText {
    lanehold::Widget* widget;
    const char* id;
    const char* fallback;
  };
  struct Section {
    lanehold::Widget* header = nullptr;
    std::vector<ConsumablePacks*> offers;
  };

  void Build(lanehold::Widget& content);
  void SetFixed(lanehold::Widget& w, const char* id, const char* fallback);
  void SetFixedTexts();
  // Stacks the shown offers under their headers; the content's height follows.
  void LayoutOffers();
  void Layout();
  // Follows the purchase controller's ends (it may come after the page).
  void WatchPurchases();
  void TickEverySecond();

  lanehold::Game& game_;
  lanehold::Widget* scrollView_ = nullptr;
  lanehold::Widget* content_ = nullptr;
  std::vector<Section> sections_;
  std::vector<FixedText> fixedTexts_;
  lanehold::Subscription languageApplied_;
  lanehold::Subscription purchaseEnded_;
  StorePurchasesCtr* watched_ = nullptr;
  lanehold::UpdateHandle dragWatch_;
  DragScroll scroll_;
  lanehold::Vector2 laidOut_;
  // Counts the page's showings, so a tick of an earlier showing stops.
  int showing_ = 0;
};

}  // namespace GroupPageUis

}  // namespace lanehold
