/*
 * Simulates an ads SDK inside the engine's frame loop. Loads, failures and the start-up answer are
 * queued with a due time and run from Tick, while shows and banner changes take effect at once
 * through an overlay or a banner face. One full-screen ad can be up at a time; it blocks game
 * input, earns its reward when its countdown ends, and stays until it is closed. Settings, log
 * entries and status reports are keyed by unit name, into which unit ids are translated first.
 */
#include "platform/ads/simulated_ad_network.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "platform/ads/ad_overlay.h"
#include "platform/ads/banner_face.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/input_state.h"

namespace bv {

namespace {

// Seconds of tolerance, so rounding in the clock sums does not push due work or the end of a
// countdown to a later frame.
constexpr double kDueSlack = 1e-9;
constexpr int kErrorNoFill = 3;
constexpr int kErrorCannotShow = 1;

}  // namespace

/// A full-screen ad that the simulated network has filled.
class SimulatedAd final : public FullScreenAd, public std::enable_shared_from_this<SimulatedAd> {
 public:
  SimulatedAd(std::weak_ptr<SimulatedAdNetwork> network, AdFormat format, std::string unitId,
              std::string name)
      : network_(std::move(network)),
        format_(format),
        unitId_(std::move(unitId)),
        name_(std::move(name)) {}

  AdFormat format() const override { return format_; }
  const std::string& unitId() const override { return unitId_; }
  const std::string& name() const { return name_; }
  bool CanShowAd() const override { return !shown_ && !destroyed_ && !network_.expired(); }
  bool destroyed() const { return destroyed_; }

  // Needs the ad to be held by a shared_ptr. Once the network is gone this does nothing and raises
  // no event.
  void Show(std::function<void()> onUserEarnedReward) override {
    auto network = network_.lock();
    if (!network) {
      return;
    }
    network->BeginShow(shared_from_this(), std::move(onUserEarnedReward));
  }

  // Only marks the ad. If it is on screen the overlay stays up, but the reward and closed handlers
  // are no longer called.
  void Destroy() override {
    if (destroyed_) {
      return;
    }
    destroyed_ = true;
    if (auto network = network_.lock()) {
      network->Log(name_, "destroy");
    }
  }

  void MarkShown() { shown_ = true; }

 private:
  // Weak, so an ad kept by its owner does not keep the network alive.
  std::weak_ptr<SimulatedAdNetwork> network_;
  AdFormat format_;
  std::string unitId_;
  std::string name_;
  bool shown_ = false;
  bool destroyed_ = false;
};

/// A banner view of the simulated network.
class SimulatedBannerView final : public BannerView,
                                  public std::enable_shared_from_this<SimulatedBannerView> {
 public:
  SimulatedBannerView(std::weak_ptr<SimulatedAdNetwork> network, std::string name, AdSize size,
                      AdPosition position)
      : network_(std::move(network)), name_(std::move(name)), size_(size), position_(position) {}

  void LoadAd(const AdRequest& /*request*/) override {
    auto network = network_.lock();
    if (!network || destroyed_) {
      return;
    }
    ++requests_;
    network->Log(name_, "bannerRequest");
    // The delay is fixed when the request is made, but `fill` is read again when the answer is
    // due, so a change made in between decides the result.
    const SimulatedUnitSettings settings = network->SettingsOf(name_);
    // A view that its owner drops or destroys before the answer is due gets no event.
    std::weak_ptr<SimulatedBannerView> self = weak_from_this();
    network->Schedule(settings.loadSeconds, [self] {
      auto view = self.lock();
      if (!view || view->destroyed_) {
        return;
      }
      auto net = view->network_.lock();
      if (!net) {
        return;
      }
      if (net->SettingsOf(view->name_).fill) {
        view->loaded_ = true;
        net->Log(view->name_, "loaded");
        net->RefreshFace(view->name_);
        return;
      }
      // A failed request leaves `loaded_` as it was, so a view that loaded earlier keeps its
      // banner on screen.
      net->Log(view->name_, "loadFailed");
      if (view->OnBannerAdLoadFailed) {
        // The handler may replace and drop this view; `view` keeps it alive meanwhile.
        view->OnBannerAdLoadFailed(AdError{kErrorNoFill, "No fill"});
      }
    });
  }

  void Show() override { SetVisible(true, "bannerShow"); }
  void Hide() override { SetVisible(false, "bannerHide"); }

  void Destroy() override {
    if (destroyed_) {
      return;
    }
    destroyed_ = true;
    visible_ = false;
    if (auto network = network_.lock()) {
      network->Log(name_, "bannerDestroy");
      network->RefreshFace(name_);
    }
  }

  bool destroyed() const { return destroyed_; }
  bool visible() const { return visible_; }
  bool loaded() const { return loaded_; }
  int requests() const { return requests_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }

 private:
  // Being visible is not enough to appear: RefreshFace also wants a loaded ad, so Show before the
  // load completes takes effect when it does.
  void SetVisible(bool visible, std::string_view event) {
    if (destroyed_) {
      return;
    }
    visible_ = visible;
    if (auto network = network_.lock()) {
      network->Log(name_, event);
      network->RefreshFace(name_);
    }
  }

  std::weak_ptr<SimulatedAdNetwork> network_;
  std::string name_;
  AdSize size_;
  AdPosition position_;
  bool visible_ = false;
  bool loaded_ = false;
  bool destroyed_ = false;
  int requests_ = 0;
};

// Registers one object under both service types, so the game reaches it as the SDK and a driver as
// the simulation. The network must be owned by a shared_ptr, because its methods take weak
// references to themselves; the frame hook holds it weakly too.
std::shared_ptr<SimulatedAdNetwork> SimulatedAdNetwork::Install(Engine& engine) {
  auto network = std::make_shared<SimulatedAdNetwork>(engine);
  engine.SetService<AdsSdk>(network);
  engine.SetService<SimulatedAdNetwork>(network);
  std::weak_ptr<SimulatedAdNetwork> weak = network;
  engine.AddFrameStartHook([weak] {
    if (auto n = weak.lock()) {
      n->Tick();
    }
  });
  return network;
}

SimulatedAdNetwork::SimulatedAdNetwork(Engine& engine) : engine_(&engine) {}

SimulatedAdNetwork::~SimulatedAdNetwork() = default;

double SimulatedAdNetwork::Now() const {
  return engine_->time().realTime;
}

void SimulatedAdNetwork::Log(std::string_view unit, std::string_view event) {
  log_.push_back(SimulatedAdLogEntry{Now(), std::string(unit), std::string(event)});
  ::bv::Log(LogLevel::Debug, "ads", std::string(unit) + " " + std::string(event));
}

// The work never runs inside this call, even with no delay; it waits for a later Tick. A negative,
// infinite or NaN delay counts as zero, since an infinite or NaN due time would never be reached.
void SimulatedAdNetwork::Schedule(double delaySeconds, std::function<void()> run) {
  if (!std::isfinite(delaySeconds) || delaySeconds < 0.0) {
    delaySeconds = 0.0;
  }
  pending_.push_back(Pending{Now() + delaySeconds, nextOrder_++, std::move(run)});
}

void SimulatedAdNetwork::SetRaiseAdEventsOnMainThread(bool onMainThread) {
  // Every answer already comes from the engine's frame; the flag is kept for the driver.
  mainThreadEvents_ = onMainThread;
}

void SimulatedAdNetwork::SetRequestConfiguration(const RequestConfiguration& configuration) {
  requestConfiguration_ = configuration;
}

void SimulatedAdNetwork::SetAdapterCcpaConsent(bool consent) {
  ccpa_ = consent;
}

void SimulatedAdNetwork::SetAdapterGdprConsent(bool consent, std::string_view messageVersion) {
  gdpr_ = consent;
  gdprVersion_ = std::string(messageVersion);
}

void SimulatedAdNetwork::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  Log("sdk", "init");
  std::weak_ptr<SimulatedAdNetwork> weak = weak_from_this();
  Schedule(0.0, [weak, done = std::move(onComplete)] {
    auto self = weak.lock();
    if (!self) {
      return;
    }
    self->initialized_ = true;
    if (done) {
      done(InitializationStatus{true});
    }
  });
}

void SimulatedAdNetwork::LoadAd(AdFormat format, std::string_view unitId,
                                const AdRequest& /*request*/, AdLoadCallback done) {
  const std::string name = NameOf(unitId);
  // Keeps a kind already set by SetUnitName; only an unregistered unit becomes full-screen here.
  kinds_.try_emplace(name, UnitKind::FullScreen);
  Log(name, "load");
  const SimulatedUnitSettings settings = SettingsOf(name);
  std::weak_ptr<SimulatedAdNetwork> weak = weak_from_this();
  Schedule(settings.loadSeconds,
           [weak, format, id = std::string(unitId), name, done = std::move(done)] {
             auto self = weak.lock();
             if (!self || !done) {
               return;
             }
             if (!self->SettingsOf(name).fill) {
               self->Log(name, "loadFailed");
               done(nullptr, AdError{kErrorNoFill, "No fill"});
               return;
             }
             auto ad = std::make_shared<SimulatedAd>(weak, format, id, name);
             // Listed before the callback runs, so Units already reports the ad there. The list is
             // weak: if the callback does not keep the ad, it is gone.
             self->ads_.push_back(ad);
             self->Log(name, "loaded");
             done(ad, std::nullopt);
           });
}

std::shared_ptr<BannerView> SimulatedAdNetwork::CreateBannerView(std::string_view unitId,
                                                                 AdSize size, AdPosition position) {
  const std::string name = NameOf(unitId);
  auto view = std::make_shared<SimulatedBannerView>(weak_from_this(), name, size, position);
  if (auto previous = banners_[name].lock(); previous && !previous->destroyed()) {
    // The unit's earlier view is still alive but no longer the one the driver reports.
    LogWarning("ads", "banner " + name + " has a second live view; the newest is shown");
  }
  // Face updates and reports look views up by name, so from here on they follow the new view, even
  // when the old one is shown or hidden.
  banners_[name] = view;
  if (!kinds_.contains(name)) {
    kinds_[name] = UnitKind::Banner;
  }
  Log(name, "bannerCreate");
  return view;
}

void SimulatedAdNetwork::SetUnitName(std::string unitId, std::string name, UnitKind kind) {
  // Must come before the next line, which moves `name` away.
  kinds_[name] = kind;
  names_[std::move(unitId)] = std::move(name);
}

bool SimulatedAdNetwork::KnowsUnit(std::string_view unitName) const {
  return kinds_.contains(unitName);
}

// An id that was never given a name serves as its own name.
std::string SimulatedAdNetwork::NameOf(std::string_view unitId) const {
  auto it = names_.find(unitId);
  return it == names_.end() ? std::string(unitId) : it->second;
}

// Creates the entry with defaults if needed, so the caller can change it; SettingsOf returns a
// copy and adds nothing.
SimulatedUnitSettings& SimulatedAdNetwork::SettingsFor(std::string_view unitName) {
  auto it = settings_.find(unitName);
  if (it == settings_.end()) {
    it = settings_.emplace(std::string(unitName), SimulatedUnitSettings{}).first;
  }
  return it->second;
}

SimulatedUnitSettings SimulatedAdNetwork::SettingsOf(std::string_view unitName) const {
  auto it = settings_.find(unitName);
  return it == settings_.end() ? SimulatedUnitSettings{} : it->second;
}

// Either puts the ad on the overlay or queues a failure for a later Tick. The checks run from the
// most specific cause down: CanShowAd is also false for a destroyed ad, so that case is tested
// first to give the right message.
void SimulatedAdNetwork::BeginShow(const std::shared_ptr<SimulatedAd>& ad,
                                   std::function<void()> onReward) {
  Log(ad->name(), "show");
  std::string why;
  if (ad->destroyed()) {
    why = "the ad was destroyed";
  } else if (!ad->CanShowAd()) {
    why = "the ad was already shown";
  } else if (showing_) {
    why = "another ad is on screen";
  } else if (SettingsOf(ad->name()).failShow) {
    why = "the ad could not be shown";
  }
  // Comes after the checks, or each ad would look already shown. It also applies to a refused
  // show, so an ad turned away because another is on screen cannot be tried again.
  ad->MarkShown();
  if (!why.empty()) {
    // Held weakly, so an ad dropped before the next Tick gets no failure event.
    std::weak_ptr<SimulatedAd> weakAd = ad;
    Schedule(0.0, [this, weakAd, why] {
      auto target = weakAd.lock();
      if (!target) {
        return;
      }
      Log(target->name(), "failedToShow");
      if (!target->destroyed() && target->OnAdFullScreenContentFailed) {
        target->OnAdFullScreenContentFailed(AdError{kErrorCannotShow, why});
      }
    });
    return;
  }
  showing_ = ad;
  if (const auto* input = engine_->GetService<InputState>()) {
    // The counts at the start of the show. HoldInput writes them back each time, which cancels
    // presses made during the ad without changing earlier ones.
    heldCameraPresses_ = input->cameraPresses;
    heldPausePresses_ = input->pausePresses;
  }
  HoldInput();
  onReward_ =
      ad->format() == AdFormat::Interstitial ? std::function<void()>() : std::move(onReward);
  rewarded_ = false;
  const double seconds = std::max(0.0, SettingsOf(ad->name()).showSeconds);
  showEnds_ = Now() + seconds;
  if (!overlay_) {
    overlay_ = std::make_unique<AdOverlay>(*engine_);
  }
  overlay_->Show(ad->name(), [this] { EndShow(true); });
  // Set at once rather than at the next Tick, so a show of zero seconds has its close control from
  // the start.
  overlay_->SetSecondsLeft(seconds);
}

// Tick calls this on every frame after the countdown ends. `rewarded_` is set before the handler
// runs, so the reward is given at most once per show, even if the handler leads back here.
void SimulatedAdNetwork::GrantReward() {
  if (!showing_ || rewarded_ || showing_->format() == AdFormat::Interstitial) {
    return;
  }
  rewarded_ = true;
  Log(showing_->name(), "reward");
  if (onReward_ && !showing_->destroyed()) {
    // Copied first: the reward handler may start another request that changes our state.
    auto reward = onReward_;
    reward();
  }
}

// Closing before the reward was granted loses it, since the handler is cleared here and not
// called.
void SimulatedAdNetwork::EndShow(bool /*closedByPlayer*/) {
  if (!showing_) {
    return;
  }
  // The local pointer keeps the ad alive through its own closed handler. The show state is cleared
  // and the overlay hidden before that handler runs, so it can show another ad at once; otherwise
  // that ad would be refused as a second one on screen.
  std::shared_ptr<SimulatedAd> ad = std::move(showing_);
  showing_.reset();
  onReward_ = nullptr;
  if (overlay_) {
    overlay_->Hide();
  }
  Log(ad->name(), "closed");
  if (!ad->destroyed() && ad->OnAdFullScreenContentClosed) {
    ad->OnAdFullScreenContentClosed();
  }
}

void SimulatedAdNetwork::HoldInput() {
  // A full-screen ad owns the screen: pedals, steering and key presses do not reach the game.
  auto* input = engine_->GetService<InputState>();
  if (input == nullptr) {
    return;
  }
  input->throttle = 0.0F;
  input->brake = 0.0F;
  input->steer = 0.0F;
  input->handbrake = false;
  input->tilt = 0.0F;
  input->cameraPresses = heldCameraPresses_;
  input->pausePresses = heldPausePresses_;
  input->touches.clear();
}

// Brings the unit's face in line with its newest view: shown only if that view is alive, not
// destroyed, visible and loaded. The face object is created the first time it has something to
// show, then kept and hidden when not needed.
void SimulatedAdNetwork::RefreshFace(const std::string& name) {
  auto it = banners_.find(name);
  auto view = it == banners_.end() ? nullptr : it->second.lock();
  const bool shown = view && !view->destroyed() && view->visible() && view->loaded();
  auto face = faces_.find(name);
  if (face == faces_.end()) {
    if (!shown) {
      return;
    }
    face = faces_.emplace(name, std::make_unique<BannerFace>(*engine_, name)).first;
  }
  if (view) {
    face->second->Place(view->size(), view->position());
  }
  face->second->SetShown(shown);
}

std::optional<std::string> SimulatedAdNetwork::showing() const {
  if (!showing_) {
    return std::nullopt;
  }
  return showing_->name();
}

// Gives the reward without waiting for the countdown and leaves the ad on screen. On refusal it
// returns false and puts the reason in `why`, which may be null.
bool SimulatedAdNetwork::RewardShowing(std::string* why) {
  if (!showing_) {
    if (why != nullptr) {
      *why = "no ad is on screen";
    }
    return false;
  }
  if (showing_->format() == AdFormat::Interstitial) {
    if (why != nullptr) {
      *why = "the ad on screen is an interstitial and has no reward";
    }
    return false;
  }
  if (rewarded_) {
    if (why != nullptr) {
      *why = "the ad on screen already gave its reward";
    }
    return false;
  }
  GrantReward();
  return true;
}

// Works at any point of the countdown, unlike the on-screen close control, which appears only at
// zero.
bool SimulatedAdNetwork::CloseShowing(std::string* why) {
  if (!showing_) {
    if (why != nullptr) {
      *why = "no ad is on screen";
    }
    return false;
  }
  EndShow(true);
  return true;
}

double SimulatedAdNetwork::countdownLeft() const {
  return showing_ ? std::max(0.0, showEnds_ - Now()) : 0.0;
}

std::map<std::string, SimulatedAdNetwork::UnitStatus> SimulatedAdNetwork::Units() const {
  std::map<std::string, UnitStatus> out;
  for (const auto& [name, kind] : kinds_) {
    if (kind == UnitKind::FullScreen) {
      // The lookup alone adds a default entry, so a unit without a loaded ad is still listed.
      out[name];
    }
  }
  for (const auto& weak : ads_) {
    auto ad = weak.lock();
    if (!ad || ad->destroyed()) {
      continue;
    }
    UnitStatus& status = out[ad->name()];
    status.loaded = true;
    // A unit may have several live ads; one that can be shown is enough. An ad already shown but
    // not destroyed still counts as loaded.
    status.canShow = status.canShow || ad->CanShowAd();
  }
  return out;
}

std::map<std::string, SimulatedAdNetwork::BannerStatus> SimulatedAdNetwork::Banners() const {
  std::map<std::string, BannerStatus> out;
  for (const auto& [name, kind] : kinds_) {
    if (kind == UnitKind::Banner) {
      out[name];
    }
  }
  for (const auto& [name, weak] : banners_) {
    BannerStatus& status = out[name];
    auto view = weak.lock();
    if (!view) {
      continue;
    }
    // A destroyed view that its owner still holds reports created but not existing; once it is
    // released, the entry falls back to defaults.
    status.created = true;
    status.exists = !view->destroyed();
    status.visible = view->visible();
    status.position = view->position();
    status.size = view->size();
    status.requests = view->requests();
  }
  return out;
}

// Runs the due answers first, then moves the current show on, so an ad put up by one of those
// answers is handled in the same frame.
void SimulatedAdNetwork::Tick() {
  // Forget ad objects their owners have let go of, so the list stays short.
  std::erase_if(ads_, [](const std::weak_ptr<SimulatedAd>& w) { return w.expired(); });

  const double now = Now();
  // Due work is moved out before any of it runs, because handlers may call Schedule and add to
  // `pending_`. What they add waits for the next Tick.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due <= now + kDueSlack) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // After a slow frame several answers can be due together. Those due at 5.5 run before those due
  // at 7.0, and equal times run in the order they were scheduled.
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (Pending& work : due) {
    // Caught one by one, so a handler that throws does not stop the rest of the due work.
    try {
      work.run();
    } catch (const std::exception& e) {
      LogError("ads", std::string("an ad event handler failed: ") + e.what());
      engine_->ReportError("ads event", e.what());
    } catch (...) {
      LogError("ads", "an ad event handler failed");
      engine_->ReportError("ads event", "unknown exception");
    }
  }

  if (showing_) {
    // Repeated each frame, because input may have been filled in again since the last one.
    HoldInput();
    const double left = std::max(0.0, showEnds_ - now);
    if (overlay_) {
      overlay_->SetSecondsLeft(left);
    }
    // An ad shown at 10.0 for 5 seconds ends at 15.0: at 12.3 the overlay reads 3, and at 15.0 the
    // reward is granted. The ad stays up until EndShow is called.
    if (left <= kDueSlack) {
      GrantReward();
    }
  }
}

}  // namespace bv
