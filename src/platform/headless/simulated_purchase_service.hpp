#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/random.hpp"
#include "engine/signal.hpp"
#include "platform/purchase_service.hpp"

namespace lanehold {

// A store of our own for desktop and headless runs. A purchase asks the player to confirm
// (confirmationRequested; the app shows the product and its price and answers with Confirm or
// Cancel), or answers by itself in an auto-answer mode. Every answer reaches the buyer on a
// later frame, never inside the call that asked. A confirmed purchase succeeds with a fresh
// order id unless the failure rate draws or a test forced a failure.
//
// The account (the one-time products it owns) lives in a small JSON file of its own, outside
// the game's data folder, so that a new install restores what was bought:
//   {"owned": ["lanehold.starter_pack"], "orders": 3}
// It is written atomically (a temporary file renamed over it). A file that cannot be read is
// moved aside (".bad", never deleted) and the account starts empty; `warn` hears why. Without
// a file the account lives in memory.
class SimulatedPurchaseService final : public PurchaseService {
 public:
  enum class AutoAnswer { Ask, Confirm, Cancel, Fail };
  struct Options {
    std::filesystem::path accountFile;
    AutoAnswer autoAnswer = AutoAnswer::Ask;
    // The probability (0 to 1) that a confirmed purchase fails.
    double failRate = 0;
    uint64_t seed = 1;
  };
  using Warn = std::function<void(const std::string& message)>;

  // The engine must outlive the service.
  SimulatedPurchaseService(Engine& engine, Options options, Warn warn = {});
  ~SimulatedPurchaseService() override;
  SimulatedPurchaseService(const SimulatedPurchaseService&) = delete;
  SimulatedPurchaseService& operator=(const SimulatedPurchaseService&) = delete;

  void Purchase(const PurchaseProduct& product, Done done) override;
  void Restore(Restored done) override;

  // "ask", "confirm", "cancel" or "fail"; none for anything else.
  static std::optional<AutoAnswer> ParseAutoAnswer(std::string_view text);

  // --- The confirmation ---
  // A purchase waits for the player's answer (not in an auto-answer mode).
  Signal<const PurchaseProduct&> confirmationRequested;
  bool IsAwaitingConfirmation() const { return awaiting_.has_value(); }
  // The player pays / declines; nothing unless a purchase waits.
  void Confirm();
  void Cancel();

  // The next confirmed purchase fails (once).
  bool failNext = false;
  // Reports the last succeeded purchase again on a later frame, as a store does when a
  // confirmation is retried; false when none succeeded yet.
  bool RepeatLastSuccess();

  const std::vector<std::string>& OwnedProducts() const { return owned_; }
  const std::filesystem::path& AccountFile() const { return options_.accountFile; }

 private:
  struct Awaiting {
    PurchaseProduct product;
    Done done;
  };

  void LoadAccount();
  void SaveAccount();
  // Ends the waiting purchase with the outcome, answered on the next frame.
  void Finish(PurchaseOutcome outcome, std::string error);
  void Answer(Done done, PurchaseResult result);
  void Tell(const std::string& message) const;

  Engine& engine_;
  Options options_;
  Warn warn_;
  Random random_;
  std::unique_ptr<Node> node_;
  std::vector<std::string> owned_;
  int64_t orders_ = 0;
  // Makes order ids unique across accounts and runs without a file.
  std::string orderPrefix_;
  std::optional<Awaiting> awaiting_;
  // Shared, so a repeat can call it after the purchase's own answer.
  std::shared_ptr<Done> lastDone_;
  PurchaseResult lastSuccess_;
};

}  // namespace lanehold
