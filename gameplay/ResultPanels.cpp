/*
 * Switches a level's result objects on and off and runs the coin label's count. The Show methods
 * end in wiring::SetShown, which logs an unset object by its field name instead of following it.
 * CountCoins is a routine that spans frames: after a short wait it rewrites the label once a frame
 * through SetCoinsText while a tick sounds, then closes with the end sound and the exact amount.
 * DressForLastLevel can be called repeatedly, with lastLevelDressed_ marking that its first call
 * is done.
 */
#include "gameplay/ResultPanels.h"

#include <cstdlib>
#include <string>

#include "gameplay/SceneWiring.h"
#include "platform/core/Log.h"
#include "services/AnalyticsReporter.h"
#include "services/GamePrefs.h"
#include "services/PrefKeys.h"

namespace {

constexpr double kCountUpFirstWait = 0.1;
// Amounts up to this are shown at once, without counting.
constexpr int kLargestShownAtOnce = 50;
constexpr float kCountUpStepFraction = 0.02f;

// At least two digits, groups of three split by a comma: 0 "00", 7 "07", 1234 "1,234".
std::string CoinDigits(int amount) {
  // Widened before the sign is dropped, because the lowest int has no positive counterpart in an
  // int.
  std::string digits = std::to_string(std::llabs(static_cast<long long>(amount)));
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  // Working from the right keeps the positions still to come valid: 1234567 gets a comma at 4,
  // then at 1, giving "1,234,567".
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
  return amount < 0 ? "-" + digits : digits;
}

}  // namespace

void ResultPanels::Show(const Object& object, bool shown) const { wiring::SetShown(owner_, object, shown); }

void ResultPanels::ShowCutScene(bool shown) { Show(objects_.cutScene, shown); }
void ResultPanels::ShowResultCamera(bool shown) { Show(objects_.resultCamera, shown); }

void ResultPanels::ShowFailureReason(bool timeRanOut) {
  // Both texts are set on every call, so the reason of an earlier failure does not stay up beside
  // the new one.
  Show(objects_.timeOverText, timeRanOut);
  Show(objects_.livesOverText, !timeRanOut);
}

void ResultPanels::ShowFailure(bool shown) { Show(objects_.failure, shown); }
void ResultPanels::ShowCompletion(bool shown) { Show(objects_.completion, shown); }
void ResultPanels::ShowContinueCover(bool shown) { Show(objects_.continueCover, shown); }
void ResultPanels::ShowLoadingImage() { Show(objects_.loadingImage, true); }

void ResultPanels::ShowLoadingScreen() {
  Show(objects_.loadingScreen, true);
  Show(objects_.pausePanel, false);
  Show(objects_.completion, false);
}

bool ResultPanels::pauseShown() const { return wiring::Shown(objects_.pausePanel); }

// ---- the coin count-up ----

std::string ResultPanels::CoinsLabel(int amount, bool addPlus) { return (addPlus ? "+" : "Coins: ") + CoinDigits(amount); }

void ResultPanels::SetCoinsText(rw::Text* text, int amount, bool addPlus) const {
  if (text == nullptr) {
    rw::Log::Warn("GamePlay: the coin count has no text to write to");
    return;
  }
  text->text = CoinsLabel(amount, addPlus);
}

rw::Routine ResultPanels::CountCoins(rw::Ref<rw::Text> label, int reward, bool addPlus,
                                      std::unique_ptr<ShownCoins::Hold> added) {
  co_await rw::WaitRealSeconds{kCountUpFirstWait};
  const int count = reward;
  // Zero and negative amounts leave here too, so the loop below only meets counts above 50.
  if (count <= kLargestShownAtOnce) {
    SetCoinsText(label.get(), count, addPlus);
    co_return;
  }
  const bool soundOn = GamePrefs::IsOn(PrefKeys::kSound);
  const LevelAudio::Sources& sources = audio_.sources();
  rw::AudioSource* tick = audio_.Get(sources.coinTick);
  if (soundOn && tick != nullptr) {
    tick->ignoreListenerPause = true;
    tick->Play();
  }
  // The cut to a whole number still leaves at least 1 for a count of 51 or more, so the loop
  // always advances. A count of 1234 gives 24, which takes 52 frames.
  const int interval = static_cast<int>(static_cast<float>(count) * kCountUpStepFraction);
  // The wider counter cannot overflow when the last step passes a count near the int limit.
  for (long long i = 0; i < count; i += interval) {
    SetCoinsText(label.get(), static_cast<int>(i), addPlus);
    if (added) added->Counted(i, count);
    co_await rw::NextFrame{};
  }
  // Looked up again: the count spans frames.
  if (auto* ticking = audio_.Get(sources.coinTick)) ticking->Stop();
  rw::AudioSource* end = audio_.Get(sources.coinCountEnd);
  if (soundOn && end != nullptr) {
    end->ignoreListenerPause = true;
    end->Play();
  }
  // The loop stops short of the full amount, at 1224 for 1234, so it is written here.
  SetCoinsText(label.get(), count, addPlus);
}

// ---- the final level ----

void ResultPanels::DressForLastLevel() {
  const bool firstFrame = !lastLevelDressed_;
  if (firstFrame) {
    lastLevelDressed_ = true;
    AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LastLevel);
  }
  const auto dress = [&](const Object& object, bool shown) {
    if (object) {
      object->SetActive(shown);
    } else if (firstFrame) {
      // Called for the warning it logs, as there is no object to switch.
      Show(object, shown);
    }
  };
  dress(objects_.nextButton, false);
  dress(objects_.menuButton, false);
  dress(objects_.restartButton, false);
  dress(objects_.lastLevelMenuButton, true);
  dress(objects_.lastLevelRestartButton, true);
  dress(objects_.levelCompleteImage, false);
  dress(objects_.wellDoneImage, true);
}
