#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <vector>

#include "app/audio/audio_ctr.hpp"
#include "app/feedback/advert_screen.hpp"
#include "app/feedback/fx_text_ctr.hpp"
#include "app/feedback/processing_overlay.hpp"
#include "app/feedback/quick_noti_on_screen.hpp"
#include "app/feedback/text_fx.hpp"
#include "app/popups/common_popups.hpp"
#include "app/popups/p_show_summon_ctr.hpp"
#include "app/popups/p_troops_info_popup.hpp"
#include "app/shell/g_ctr.hpp"
#include "app/shell/l_ctr.hpp"
#include "app/shell/localization_ctr.hpp"
#include "app/shell/m_ctr.hpp"
#include "app/shell/noti_ctr.hpp"
#include "app/shell/noti_manager_android.hpp"
#include "app/shell/settings_haptics.hpp"
#include "battle/battlefield_layout.hpp"
#include "battle/main_games_ctr.hpp"
#include "battle/pool_managers_ctr.hpp"
#include "engine/engine.hpp"
#include "engine/signal.hpp"
#include "engine/skeleton_data.hpp"
#include "engine/ui_canvas.hpp"
#include "engine/view_camera.hpp"
#include "engine/widget.hpp"
#include "online/app_review_ctr.hpp"
#include "online/att_ctr.hpp"
#include "online/backend/backend_client.hpp"
#include "online/gdpr_ctr.hpp"
#include "online/p_check_connection_ctr.hpp"
#include "online/p_review_ctr.hpp"
#include "online/playfab_ctr.hpp"
#include "online/plugin_managers_ctr.hpp"
#include "online/process_deep_link_mngr.hpp"
#include "online/store_purchases_ctr.hpp"
#include "platform/advert_network.hpp"
#include "platform/analytics_service.hpp"
#include "platform/app_events.hpp"
#include "platform/app_quit.hpp"
#include "platform/audio_device.hpp"
#include "platform/clipboard.hpp"
#include "platform/device_clock.hpp"
#include "platform/haptics.hpp"
#include "platform/headless/fixed_reachability.hpp"
#include "platform/headless/headless_consent_dialog.hpp"
#include "platform/headless/headless_driver.hpp"
#include "platform/headless/manual_device_clock.hpp"
#include "platform/headless/manual_monotonic_clock.hpp"
#include "platform/headless/recording_app_quit.hpp"
#include "platform/headless/recording_clipboard.hpp"
#include "platform/headless/recording_haptics.hpp"
#include "platform/headless/recording_link_opener.hpp"
#include "platform/headless/recording_notifications.hpp"
#include "platform/headless/simulated_advert_network.hpp"
#include "platform/headless/simulated_purchase_service.hpp"
#include "platform/input_events.hpp"
#include "platform/link_opener.hpp"
#include "platform/monotonic_clock.hpp"
#include "platform/notification_service.hpp"
#include "platform/reachability.hpp"
#include "platform/system/json_lines_analytics.hpp"
#include "platform/system/local_consent_service.hpp"
#include "platform/system/system_device_clock.hpp"
#include "platform/system/system_monotonic_clock.hpp"
#include "platform/system/system_reachability.hpp"
#include "progression/army/p_troops_info_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/progression_events.hpp"
#include "util/f_script.hpp"

namespace lanehold {

// How a Game is put together.
struct GameSetup {
  // Headless: manual clocks stepped by the HeadlessDriver, recorded haptics; otherwise the
  // machine's clocks.
  bool headless = true;
  // Start of the headless calendar, in ticks of local time (UTC offset 0).
  int64_t headlessStartTicks = 0;
  uint64_t seed = 1;
  std::filesystem::path assetsDir;
  // The folder of the save files; empty leaves storage unset (nothing is read or written).
  std::filesystem::path dataDir;
  // The settings file with the save key; empty means assets/config/settings.json.
  std::filesystem::path settingsFile;
  // A font file that replaces the system font.
  std::filesystem::path fontOverride;

  // The backend: a lanehold-server address, or empty for the one embedded in the data
  // folder. Without a data folder and an address the game has no backend and the boot's
  // online steps pass at once.
  std::string backendUrl;
  // Acts as if the device had no network.
  bool offline = false;
  // The link the app was opened with.
  std::string link;
  // The screen in pixels; it decides the layout (LCtr::CM).
  int screenWidth = 540;
  int screenHeight = 960;
  // The game's page in the app store, opened after a yes to the review prompt; empty takes
  // the build settings' storeLink.
  std::string storeLink;
  // Runs the boot from the first frame; off, the controllers exist but nothing is loaded or
  // started until the caller does it.
  bool boot = true;
  // Backend timings (boot wait, retries, offline re-logins).
  PlayfabCtr::Options backendOptions;

  // Adverts: a window shows the simulated network's adverts to watch (with their countdown);
  // otherwise they play out at once. `advertFailures` overrides the settings' failure rates
  // ("load=0.3,show=0.1,nofill=0.2,early=0.5").
  bool watchedAdverts = false;
  std::string advertFailures;
  // Consent: the answer a headless run gives when asked (true: accept); empty puts the
  // question to the player in the consent popup. Analytics record nothing until the player
  // has agreed; without a boot nobody asks, and a set answer counts as given.
  std::optional<bool> consentAnswer = true;

  // Purchases (the simulated store): the file of the store account, outside the data folder
  // so that a new install restores what it owns; empty takes the settings' accountFile, and
  // without one a window uses the per-user file next to the default data folder while a
  // headless run keeps the account in memory. `purchaseAnswer` answers every purchase by
  // itself ("confirm", "cancel" or "fail"); empty or "ask" opens the confirmation popup.
  std::filesystem::path storeAccountFile;
  std::string purchaseAnswer;
};

// The platform services that differ between a window and a headless run. Null members get
// the headless implementation.
struct GameServices {
  std::unique_ptr<AudioDevice> audioDevice;
  std::unique_ptr<LinkOpener> linkOpener;
  // Settings: the clipboard the player id is copied to, and the app's own way to end.
  std::unique_ptr<Clipboard> clipboard;
  std::unique_ptr<AppQuit> appQuit;
  // Local notifications; null records them (headless).
  std::unique_ptr<NotificationService> notifications;
};

// Owns every controller of a running game and registers their `ins` pointers; destroying it
// clears them. Each test builds its own, so nothing leaks from one run to the next. The
// members are declared in the order they must be built: the clocks and the engine first,
// the controllers after them, so that everything owning a node dies before the engine.
//
// Controllers reach the ones below them directly; what a lower layer tells the ones above
// travels by subscriptions, made in the wiring files (app/wiring/): the battle's, the
// rules', the backend's and the boot's. They are the map of who listens to whom.
class Game {
 public:
  // `audioDevice` plays the sounds; null plays nothing (headless runs and machines without
  // sound). Throws lanehold::BuildSettingsError or lanehold::ConfigError when the settings
  // or the shipped configuration cannot be read.
  Game(const GameSetup& setup, std::unique_ptr<AudioDevice> audioDevice = nullptr);
  Game(const GameSetup& setup, GameServices services);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Engine& engine() { return engine_; }
  AppEventSource& appEvents() { return appEvents_; }
  // Headless runs only (null otherwise).
  HeadlessDriver* driver() { return driver_.get(); }
  ManualDeviceClock* manualDeviceClock() { return manualDevice_; }
  RecordingHaptics* recordingHaptics() { return recordingHaptics_; }
  // The switchable network answer of headless and offline runs; a windowed run asks the
  // operating system instead (see activeReachability).
  FixedReachability& reachability() { return reachability_; }
  const Reachability& activeReachability() const { return *activeReachability_; }
  // Headless runs: the links the game asked to open.
  RecordingLinkOpener* recordingLinks() { return recordingLinks_; }
  JsonLinesAnalytics& analytics() { return *analytics_; }
  AdvertNetwork& adverts() { return *adverts_; }
  // The network behind adverts(); the advert screen exists in watched mode only.
  SimulatedAdvertNetwork& simulatedAdverts() { return *simulatedAdverts_; }
  AdvertScreen* advertScreen() { return advertScreen_.get(); }
  ProcessingOverlay& processingOverlay() { return *processingOverlay_; }
  AudioDevice& audioDevice() { return *audioDevice_; }
  // Settings services; the recording ones are null unless the headless ones are in use.
  Clipboard& clipboard() { return *clipboard_; }
  AppQuit& appQuit() { return *appQuit_; }
  RecordingClipboard* recordingClipboard() { return recordingClipboard_; }
  RecordingAppQuit* recordingAppQuit() { return recordingAppQuit_; }

  FScript& fscript() { return *fscript_; }
  DTCtr& dt() { return *dt_; }
  LocalizationCtr& localization() { return *localization_; }
  AudioCtr& audio() { return *audio_; }
  PoolManagersCtr& pools() { return *pools_; }
  MainGamesCtr& battle() { return *battle_; }
  const BattlefieldLayout& layout() const { return layout_; }
  SkeletonLibrary& skeletons() { return skeletons_; }
  MCtr& mctr() { return *mctr_; }
  GCtr& gctr() { return *gctr_; }
  LCtr& lctr() { return *lctr_; }
  PCheckConnectionCtr& connection() { return *connection_; }
  PluginManagersCtr& plugins() { return *plugins_; }
  AppReviewCtr& appReview() { return *appReview_; }
  PReviewCtr& review() { return *review_; }
  ProcessDeepLinkMngr& deepLinks() { return *deepLinks_; }
  // Local notifications; recordingNotifications is null when the front end passed a service.
  NotificationService& notifications() { return *notifications_; }
  RecordingNotifications* recordingNotifications() { return recordingNotifications_; }
  NotiCtr& noti() { return *notiCtr_; }
  ProgressionEvents& progressionEvents() { return progressionEvents_; }
  // Null when the game has no backend.
  BackendClient* backend() { return backend_.get(); }
  // Purchases: the simulated store behind them and the controller that grants them.
  SimulatedPurchaseService& simulatedPurchases() { return *simulatedPurchases_; }
  StorePurchasesCtr& storePurchases() { return *storePurchases_; }

  // --- The screen ---
  // The input the platform collected since the last frame.
  InputQueue& input() { return input_; }
  // Canvas size and the world camera (from the screen size and the battlefield's camera).
  const ViewCamera& camera() const { return camera_; }
  // Resizes the canvas for a screen of width × height pixels (a window resize); the widgets
  // under uiRoot keep their places relative to the canvas centre until laid out again.
  void SetScreenSize(int width, int height);
  // The interface's root widget: as big as the canvas, centred on it. Pages, popups and
  // notices hang under it.
  Widget& uiRoot() { return *uiRoot_; }
  UiCanvas& canvas() { return *canvas_; }
  CommonPopups& popups() { return *popups_; }
  QuickNotiOnScreen& notices() { return *notices_; }
  PlayfabCtr* playfab() { return playfab_.get(); }
  // Consent: the service holding the answer, the flow that asks for it, the headless answer
  // (null when the popup asks).
  LocalConsentService& consent() { return *consent_; }
  GdprCtr& gdpr() { return *gdpr_; }
  HeadlessConsentDialog* headlessConsent() { return headlessConsent_.get(); }
  // Army popups: the troop info (its rules and the view) and the summon reveal.
  PTroopsInfoCtr& troopsInfo() { return *troopsInfo_; }
  PTroopsInfoPopup& troopsInfoPopup() { return *troopsInfoPopup_; }
  PShowSummonCtr& showSummon() { return *showSummon_; }

 private:
  // The wiring, one file each (app/wiring/).
  void WireBattle();
  void WireRules();
  void WireOnline();
  void WireBoot();
  void WireAdverts();
  void WireSettings();
  void WireNotifications();
  void WireArmy();
  void WirePurchases();

  std::unique_ptr<DeviceClock> deviceClock_;
  ManualDeviceClock* manualDevice_ = nullptr;
  std::unique_ptr<MonotonicClock> monotonic_;
  Engine engine_;
  std::unique_ptr<Haptics> haptics_;
  RecordingHaptics* recordingHaptics_ = nullptr;
  std::unique_ptr<SettingsHaptics> settingsHaptics_;
  FixedReachability reachability_;
  SystemReachability systemReachability_;
  const Reachability* activeReachability_ = &reachability_;
  AppEventSource appEvents_;
  std::unique_ptr<AudioDevice> audioDevice_;
  std::unique_ptr<LinkOpener> linkOpener_;
  RecordingLinkOpener* recordingLinks_ = nullptr;
  // Settings services.
  std::unique_ptr<Clipboard> clipboard_;
  RecordingClipboard* recordingClipboard_ = nullptr;
  std::unique_ptr<AppQuit> appQuit_;
  RecordingAppQuit* recordingAppQuit_ = nullptr;
  std::unique_ptr<JsonLinesAnalytics> analytics_;
  std::unique_ptr<AdvertNetwork> adverts_;
  SimulatedAdvertNetwork* simulatedAdverts_ = nullptr;
  std::unique_ptr<BackendClient> backend_;
  ProgressionEvents progressionEvents_;
  SkeletonLibrary skeletons_;
  BattlefieldLayout layout_;
  // Canvas size and the world camera; the game controller and the effects keep references.
  ViewCamera camera_;

  std::unique_ptr<FScript> fscript_;
  std::unique_ptr<DTCtr> dt_;
  std::unique_ptr<LocalizationCtr> localization_;
  std::unique_ptr<AudioCtr> audio_;
  std::unique_ptr<PoolManagersCtr> pools_;
  // After the pools, whose templates it registers; it goes before the units they hold, which
  // never reach it while being destroyed.
  std::unique_ptr<MainGamesCtr> battle_;
  std::unique_ptr<MCtr> mctr_;
  std::unique_ptr<PCheckConnectionCtr> connection_;
  std::unique_ptr<PluginManagersCtr> plugins_;
  std::unique_ptr<PlayfabCtr> playfab_;
  std::unique_ptr<AppReviewCtr> appReview_;
  std::unique_ptr<PReviewCtr> review_;
  std::unique_ptr<ProcessDeepLinkMngr> deepLinks_;
  // Purchases: the store outlives the controller.
  StorePurchasesCtr::Catalogue catalogue_;
  std::unique_ptr<SimulatedPurchaseService> simulatedPurchases_;
  std::unique_ptr<StorePurchasesCtr> storePurchases_;
  // Local notifications: the service outlives its manager, the manager its facade.
  std::unique_ptr<NotificationService> notifications_;
  RecordingNotifications* recordingNotifications_ = nullptr;
  std::unique_ptr<NotiManager_Android> notiManager_;
  std::unique_ptr<NotiCtr> notiCtr_;
  std::unique_ptr<GCtr> gctr_;
  std::unique_ptr<LCtr> lctr_;
  std::unique_ptr<HeadlessDriver> driver_;

  InputQueue input_;
  std::unique_ptr<Widget> uiRoot_;
  std::unique_ptr<UiCanvas> canvas_;
  // Hang under uiRoot_, so they go first.
  std::unique_ptr<CommonPopups> popups_;
  std::unique_ptr<QuickNotiOnScreen> notices_;
  std::unique_ptr<TextFX> textFx_;
  std::unique_ptr<FxTextCtr> fxText_;
  // Adverts: the processing overlay's look and the watched advert.
  std::unique_ptr<ProcessingOverlay> processingOverlay_;
  std::unique_ptr<AdvertScreen> advertScreen_;
  // Army popups (wired in army_wiring.cpp): the view after the rules it follows.
  std::unique_ptr<PTroopsInfoCtr> troopsInfo_;
  std::unique_ptr<PTroopsInfoPopup> troopsInfoPopup_;
  std::unique_ptr<PShowSummonCtr> showSummon_;
  // Consent: after the popups, whose consent question it may use.
  std::unique_ptr<HeadlessConsentDialog> headlessConsent_;
  std::unique_ptr<LocalConsentService> consent_;
  std::unique_ptr<GdprCtr> gdpr_;
  std::unique_ptr<AttCtr> att_;

  // Last, so that no one listens any more while the controllers go.
  std::vector<Subscription> wiring_;
  // The no-connection popup paused a running game; closing it resumes it.
  bool pausedByConnection_ = false;
};

}  // namespace lanehold
