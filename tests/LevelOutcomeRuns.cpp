// Level 1 played by the game binary from scripts that hold the inputs a player would: won at the finish, lost by
// three falls and lost to the clock, each ending on its panel with what it stores and reports; and the whole loop
// from the menu through a won level to the next and back to the menu.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/ScriptedRun.h"

namespace {

class LevelOutcomeRun : public ScriptedRunTest {
 protected:
  // The game events of the run, as event name and value, after the menus' own.
  std::vector<std::pair<std::string, std::string>> GameplayEvents() const {
    std::vector<std::pair<std::string, std::string>> events;
    for (const rw::Json& e : state["analytics"]) {
      if (e["event"] != "GamePlay") continue;
      for (const auto& [key, value] : e["data"].items()) events.emplace_back(key, value.get<std::string>());
    }
    return events;
  }
  using Events = std::vector<std::pair<std::string, std::string>>;
};

TEST_F(LevelOutcomeRun, HoldingTheStickForwardFinishesLevelOneAndCountsUpTheHundredCoins) {
  Run(Shipped("level1_win.txt"), "--level 1");
  EXPECT_EQ(state["scene"], "Ball Balancing");
  EXPECT_EQ(state["timeScale"], 0) << "the completion panel stops the game";
  EXPECT_TRUE(Active("/PanelsCanvas/LevelComplete"));
  EXPECT_FALSE(Active("/PanelsCanvas/GameOver"));
  EXPECT_EQ(state["texts"]["/PanelsCanvas/LevelComplete/Window/LevelCompleteCoinsText"], "+100");
  EXPECT_EQ(state["prefs"]["Coins"], 100);
  EXPECT_EQ(state["gameplay"]["Lives"], 3) << "no fall on the way";
  // The script's end quits the game from its panel, which is reported too.
  EXPECT_EQ(GameplayEvents(), (Events{{"CurrentLevel", "1"}, {"LevelCompleted", "1"}, {"QuitedGame", "None"}}));
}

TEST_F(LevelOutcomeRun, LevelOneIsLostBothWaysEachWithItsReasonOnTheFailurePanel) {
  const struct {
    const char* script;
    const char* reason;     // the text the panel shows
    const char* notShown;   // the other reason's
    int lives;
  } cases[] = {
      {"level1_falls.txt", "LevelFailedText", "TimerOverText", 0},
      {"level1_time_up.txt", "TimerOverText", "LevelFailedText", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Run(Shipped(c.script), "--level 1");
    const std::string window = "/PanelsCanvas/GameOver/Window/";
    EXPECT_EQ(state["timeScale"], 0);
    EXPECT_TRUE(Active("/PanelsCanvas/GameOver"));
    EXPECT_TRUE(Active(window + c.reason));
    EXPECT_FALSE(Active(window + c.notShown));
    EXPECT_TRUE(Active(window + "rewardButton")) << "the continue offer";
    EXPECT_FALSE(Active("/PanelsCanvas/LevelComplete"));
    EXPECT_EQ(state["gameplay"]["Lives"], c.lives);
    EXPECT_FALSE(state["prefs"].contains("Coins")) << "no coins for a lost level";
    EXPECT_EQ(GameplayEvents(), (Events{{"CurrentLevel", "1"}, {"LevelFailed", "1"}, {"QuitedGame", "None"}}));
  }
}

TEST_F(LevelOutcomeRun, TheLoopGoesFromTheMenuThroughAWonLevelToTheNextAndBackToTheMenu) {
  Run(Shipped("menu_to_level1_and_back.txt"));
  EXPECT_EQ(state["scene"], "MainMenu");
  EXPECT_EQ(state["timeScale"], 1);
  EXPECT_TRUE(Active("/Canvas/LobbyPanel"));
  EXPECT_EQ(state["texts"]["/Canvas/CoinsBar/CoinsText"], "100") << "the coins won show in the menu";
  const rw::Json& prefs = state["prefs"];
  EXPECT_EQ(prefs["ConsentSet"], 1);
  EXPECT_EQ(prefs["Coins"], 100);
  EXPECT_EQ(prefs["SaveBikeValue"], 1);
  EXPECT_EQ(prefs["SaveLevelValue"], 1) << "the next level was the last one played";
  std::vector<std::pair<std::string, rw::Json>> events;
  for (const rw::Json& e : state["analytics"]) events.emplace_back(e["event"].get<std::string>(), e["data"]);
  const std::vector<std::pair<std::string, rw::Json>> expected = {
      {"MainMenu", {{"PlayButtonClicked", "None"}}},
      {"LevelsSelection", {{"MainMenuToGamePlay", "None"}}},
      {"BallSelection", {{"BallSelectedForGameplay", "2"}}},
      {"LevelsSelection", {{"MainMenuToGamePlay", "None"}}},
      {"GamePlay", {{"CurrentLevel", "1"}}},
      {"GamePlay", {{"LevelCompleted", "1"}}},
      {"GamePlay", {{"NextLevelClicked", "None"}}},
      {"GamePlay", {{"NextLevelClicked", "1"}}},
      {"GamePlay", {{"CurrentLevel", "2"}}},
      {"GamePlay", {{"PauseClicked", "2"}}},
      {"GamePlay", {{"MovedToMainMenuFromGameplay", "2"}}},
      {"MainMenu", {{"GameQuitFromMainMenu", "None"}}},
  };
  EXPECT_EQ(events, expected);
}

}  // namespace
