// What covers a level once it is over or left: the finish's cut-scene, the completion and failure panels with
// their texts, the coin count-up, the last level's own buttons, the continue's cover and the loading screen.
#pragma once

#include <memory>

#include "gameplay/LevelAudio.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/ui/Text.h"
#include "services/ShownCoins.h"

class ResultPanels {
 public:
  using Object = rw::Ref<rw::GameObject>;
  // The objects the content wired to the controller.
  struct Objects {
    const Object& cutScene;
    const Object& completion;
    const Object& failure;
    const Object& timeOverText;
    const Object& livesOverText;
    const rw::Ref<rw::Text>& coinsText;
    const Object& resultCamera;
    const Object& continueCover;
    const Object& pausePanel;
    const Object& loadingScreen;
    const Object& loadingImage;
    // The last level's dressing of the completion panel.
    const Object& nextButton;
    const Object& menuButton;
    const Object& restartButton;
    const Object& lastLevelMenuButton;
    const Object& lastLevelRestartButton;
    const Object& levelCompleteImage;
    const Object& wellDoneImage;
  };

  ResultPanels(const rw::Component& owner, Objects objects, LevelAudio& audio)
      : owner_(owner), objects_(objects), audio_(audio) {}

  void ShowCutScene(bool shown);
  void ShowResultCamera(bool shown);
  // The failure panel's text: the clock ran out, or the lives did.
  void ShowFailureReason(bool timeRanOut);
  void ShowFailure(bool shown);
  void ShowCompletion(bool shown);
  void ShowContinueCover(bool shown);
  void ShowLoadingImage();
  // The loading screen goes up over the pause and completion panels.
  void ShowLoadingScreen();
  bool pauseShown() const;

  // Counts the coins label up to `reward`, on real time and frames: the panel it serves stops game time. `added`,
  // already in the stored balance, is held back from the shown one and let through with the count.
  rw::Routine CountCoins(rw::Ref<rw::Text> label, int reward, bool addPlus, std::unique_ptr<ShownCoins::Hold> added = nullptr);
  // The last level's completion panel leads to the menu or a replay, not to a next level. Dressed every frame;
  // a missing piece is named on the first one only.
  void DressForLastLevel();

  // "+1,234" or "Coins: 07".
  static std::string CoinsLabel(int amount, bool addPlus);

 private:
  void Show(const Object& object, bool shown) const;
  void SetCoinsText(rw::Text* text, int amount, bool addPlus) const;

  const rw::Component& owner_;
  Objects objects_;
  LevelAudio& audio_;
  bool lastLevelDressed_ = false;
};
