// The menu scenes as shipped, for scene tests: load "MainMenu" or "Ball Selection" from the build list with fresh
// service doubles, tap buttons as a player would, and read what reached the outside services.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "platform/core/Log.h"
#include "platform/services/ActiveServices.h"
#include "platform/services/Ads.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiQuery.h"
#include "services/PrefKeys.h"

class FrontendSceneTest : public EngineTest {
 protected:
  static constexpr const char* kMenu = "MainMenu";
  static constexpr const char* kSelection = "Ball Selection";
  static constexpr const char* kGameplay = "Ball Balancing";

  void SetUp() override { engine.LoadBuildList(); }

  // Loads the scene and runs its first frame, so every start-up step has run.
  void Load(const std::string& scene) {
    engine.LoadNow(scene);
    engine.RunFrame();
  }
  // A returning player: consent given long ago, so the menu opens at once.
  void Consented() {
    SetPref(PrefKeys::kConsentSet, 1);
    SetPref(PrefKeys::kPrivacyPolicy, 1);
  }
  // The ball selection as the menu leads to it: the advertising service is initialised once consent is given.
  void LoadSelection() {
    Consented();
    rw::Ads::Initialize();
    Load(kSelection);
  }

  rw::GameObject& Find(const std::string& path) {
    rw::GameObject* o = rw::FindByPath(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  bool Shown(const std::string& path) { return Find(path).activeInHierarchy(); }

  // Taps, as a player would, the first active, interactable and uncovered button that calls `op` (with `arg`).
  ::testing::AssertionResult Tap(const std::string& op, const rw::Json& arg = nullptr) {
    rw::Button* b = rw::FindButtonFor(engine.scene(), op, arg.is_null() ? nullptr : &arg);
    if (b == nullptr) return ::testing::AssertionFailure() << "no button a player can tap calls " << op << " " << arg;
    b->Click();
    return ::testing::AssertionSuccess();
  }
  bool CanTap(const std::string& op, const rw::Json& arg = nullptr) {
    return rw::FindButtonFor(engine.scene(), op, arg.is_null() ? nullptr : &arg) != nullptr;
  }

  // The scene name and the one entry of each analytics event, in order.
  std::vector<std::pair<std::string, std::string>> Events() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const rw::AnalyticsEvent& e : services.set().analytics->Sent()) {
      for (const auto& [key, value] : e.data) out.emplace_back(e.name, key + "=" + value);
    }
    return out;
  }
  const std::vector<int>& Vibrations() { return services.set().device->Vibrations(); }

  static void SetPref(const char* key, int value) { rw::PlayerPrefs::SetInt(key, value); }
  static int Pref(const char* key) { return rw::PlayerPrefs::GetInt(key); }

  rw::ScopedServices services;
  rw::LogCapture log;
};
