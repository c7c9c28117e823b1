/*
 * Plays the part of a store with at most one purchase waiting in `awaiting_`; a second request
 * made meanwhile fails without disturbing it. Purchase parks the request, Confirm, Cancel or the
 * auto-answer mode settles it, and Finish empties the slot, records a success in the account and
 * queues the buyer's callback. Callbacks go through zero-delay engine calls tied to `node_`, so
 * the buyer's code does not run on the stack of the method that settled the purchase. The account
 * is loaded once at construction and rewritten after each success.
 */
#include "platform/headless/simulated_purchase_service.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>
#include <utility>

namespace lanehold {

namespace {

// Two draws fill the high and low 32 bits; leading zeros are not printed, so the length varies.
std::string RandomHex() {
  std::random_device rd;
  const uint64_t value = (static_cast<uint64_t>(rd()) << 32) ^ rd();
  std::ostringstream out;
  out << std::hex << value;
  return out.str();
}

// A free name next to `file` for its damaged copy: file.bad, file.bad1, ...
std::filesystem::path AsideName(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path aside = file;
  aside += ".bad";
  // With file.bad and file.bad1 present the result is file.bad2. An error while checking counts as
  // a free name and ends the loop.
  for (int i = 1; std::filesystem::exists(aside, ec); ++i) {
    aside = file;
    aside += ".bad" + std::to_string(i);
  }
  return aside;
}

}  // namespace

SimulatedPurchaseService::SimulatedPurchaseService(Engine& engine, Options options, Warn warn)
    : engine_(engine),
      options_(std::move(options)),
      warn_(std::move(warn)),
      random_(options_.seed),
      node_(std::make_unique<Node>(engine, "SimulatedPurchaseService")),
      orderPrefix_("sim-" + RandomHex() + "-") {
  // LoadAccount may call `warn_`, so the callback can run before the constructor returns.
  node_->SetParent(&engine.Root(), false);
  LoadAccount();
}

SimulatedPurchaseService::~SimulatedPurchaseService() {
  engine_.StopAllSequences(*node_);
}

std::optional<SimulatedPurchaseService::AutoAnswer> SimulatedPurchaseService::ParseAutoAnswer(
    std::string_view text) {
  if (text == "ask") return AutoAnswer::Ask;
  if (text == "confirm") return AutoAnswer::Confirm;
  if (text == "cancel") return AutoAnswer::Cancel;
  if (text == "fail") return AutoAnswer::Fail;
  return std::nullopt;
}

void SimulatedPurchaseService::Tell(const std::string& message) const {
  if (warn_) warn_(message);
}

void SimulatedPurchaseService::LoadAccount() {
  const auto& file = options_.accountFile;
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) return;
  std::string problem;
  try {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot be opened");
    const nlohmann::json j = nlohmann::json::parse(in);
    if (!j.is_object() || !j.contains("owned") || !j.at("owned").is_array()) {
      throw std::runtime_error("expected an object with an \"owned\" list");
    }
    // Read into a local list first: a bad entry halfway through must not leave `owned_` partly
    // filled.
    std::vector<std::string> owned;
    for (const auto& id : j.at("owned")) {
      if (!id.is_string()) throw std::runtime_error("\"owned\" holds something not a product id");
      owned.push_back(id.get<std::string>());
    }
    // A missing count reads as 0 and a negative one is raised to 0, but a count of the wrong type
    // throws and the whole file is treated as damaged.
    const int64_t orders = j.value("orders", int64_t{0});
    owned_ = std::move(owned);
    orders_ = std::max<int64_t>(orders, 0);
    return;
  } catch (const nlohmann::json::parse_error& e) {
    problem = "not JSON (error at byte " + std::to_string(e.byte) + ")";
  } catch (const std::exception& e) {
    problem = e.what();
  }
  // Kept aside for whoever wants to look; the account starts empty and the next purchase
  // writes a new file.
  const std::filesystem::path aside = AsideName(file);
  // A successful rename clears `ec`, so from here on it tells only whether the move failed. In
  // that case the path is emptied below and SaveAccount does nothing for the rest of this object's
  // life.
  std::filesystem::rename(file, aside, ec);
  Tell("store account " + file.string() + ": " + problem +
       (ec ? "; it stays where it is (it could not be moved aside: " + ec.message() + ")"
           : "; moved aside to " + aside.string()) +
       ", the account starts empty");
  // A file that could not be moved is left alone: nothing writes over it.
  if (ec) options_.accountFile.clear();
}

void SimulatedPurchaseService::SaveAccount() {
  const auto& file = options_.accountFile;
  if (file.empty()) return;
  const nlohmann::json j = {{"owned", owned_}, {"orders", orders_}};
  std::filesystem::path temp = file;
  temp += ".tmp";
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  {
    // The inner scope closes the stream before the rename. A failed write returns early, leaving
    // the previous account file as it was.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << j.dump() << '\n';
    // Flushed before the check, so that buffered write errors show in the stream's state.
    out.flush();
    if (!out) {
      Tell("store account " + file.string() + ": cannot be written");
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) Tell("store account " + file.string() + ": cannot be replaced (" + ec.message() + ")");
}

void SimulatedPurchaseService::Purchase(const PurchaseProduct& product, Done done) {
  if (awaiting_) {
    Answer(std::move(done),
           {PurchaseOutcome::Failed, product.id, {}, "another purchase is under way"});
    return;
  }
  // Set before the switch because Confirm, Cancel and Finish all work on it. Listeners get a
  // reference into it, which is no longer valid once the purchase is settled.
  awaiting_ = Awaiting{product, std::move(done)};
  switch (options_.autoAnswer) {
    case AutoAnswer::Ask:
      confirmationRequested.Emit(awaiting_->product);
      break;
    case AutoAnswer::Confirm:
      Confirm();
      break;
    case AutoAnswer::Cancel:
      Cancel();
      break;
    case AutoAnswer::Fail:
      Finish(PurchaseOutcome::Failed, "the payment was declined (simulated)");
      break;
  }
}

void SimulatedPurchaseService::Confirm() {
  if (!awaiting_) return;
  // The draw is made on every confirmation, so a forced failure does not shift the sequence.
  const bool drawn = random_.NextDouble() < options_.failRate;
  if (failNext || drawn) {
    failNext = false;
    Finish(PurchaseOutcome::Failed, "the payment was declined (simulated)");
    return;
  }
  Finish(PurchaseOutcome::Succeeded, {});
}

void SimulatedPurchaseService::Cancel() {
  if (awaiting_) Finish(PurchaseOutcome::Cancelled, {});
}

// Needs a waiting purchase, since it reads `awaiting_` unchecked. The slot is emptied before the
// answer is queued, so a new purchase can start before the buyer hears of this one.
void SimulatedPurchaseService::Finish(PurchaseOutcome outcome, std::string error) {
  Awaiting awaiting = std::move(*awaiting_);
  awaiting_.reset();
  PurchaseResult result{outcome, awaiting.product.id, {}, std::move(error)};
  if (outcome == PurchaseOutcome::Succeeded) {
    // With 3 orders loaded, the next id ends in "-4". Buying an owned one-time product again still
    // gets a new order but is not listed twice.
    ++orders_;
    result.orderId = orderPrefix_ + std::to_string(orders_);
    if (awaiting.product.oneTime &&
        std::find(owned_.begin(), owned_.end(), awaiting.product.id) == owned_.end()) {
      owned_.push_back(awaiting.product.id);
    }
    SaveAccount();
    lastDone_ = std::make_shared<Done>(std::move(awaiting.done));
    lastSuccess_ = result;
    engine_.DelayedCall(*node_, 0, TimeKind::Real, [done = lastDone_, result] {
      if (*done) (*done)(result);
    });
    return;
  }
  Answer(std::move(awaiting.done), std::move(result));
}

void SimulatedPurchaseService::Answer(Done done, PurchaseResult result) {
  engine_.DelayedCall(*node_, 0, TimeKind::Real,
                      [done = std::move(done), result = std::move(result)] {
                        if (done) done(result);
                      });
}

// Sends the stored result with its original order id and leaves the order count alone. Only
// successes of this object count, not those read from the file.
bool SimulatedPurchaseService::RepeatLastSuccess() {
  if (!lastDone_) return false;
  engine_.DelayedCall(*node_, 0, TimeKind::Real, [done = lastDone_, result = lastSuccess_] {
    if (*done) (*done)(result);
  });
  return true;
}

void SimulatedPurchaseService::Restore(Restored done) {
  // The list is copied now, so a purchase settled before the callback runs is not in it.
  engine_.DelayedCall(*node_, 0, TimeKind::Real, [done = std::move(done), owned = owned_] {
    if (done) done(owned);
  });
}

}  // namespace lanehold
