// The settings file: the shipped one loads, missing keys keep defaults, and every mistake is named by place.
#include "platform/services/Settings.h"

#include <gtest/gtest.h>

#include "platform/services/UrlPolicy.h"

namespace {

using rw::Settings;
using rw::SettingsError;

// Feeds JSON texts to the settings parser and checks either the values that come out or the
// message that is thrown. ErrorOf turns a SettingsError into its text, so the tests of bad input
// only have to search a string. Input that parses gives "(no error)", which contains none of the
// expected fragments, so a mistake that slips through fails its test. Good input goes straight to
// Settings::Parse or Settings::Load, with a default-built Settings as the yardstick for keys left
// out.
std::string ErrorOf(const std::string& text) {
  try {
    // The second argument is the name that messages put in front of the place, which is why
    // expected texts can begin with content/settings.json.
    Settings::Parse(text, "content/settings.json");
  } catch (const SettingsError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(Settings, TheShippedFileLoadsAndItsAddressesCanBeOpened) {
  const Settings s = Settings::Load(Settings::DefaultPath());
  for (const std::string* url : {&s.links.developerPage, &s.links.privacyPolicy, &s.links.website,
                                 &s.links.storePage}) {
    // UrlRefusal returns an empty optional for an address it accepts, so a value here means a
    // shipped link would be refused.
    EXPECT_FALSE(rw::UrlRefusal(*url).has_value()) << *url;
  }
  // These two numbers are pinned to the shipped file: changing them there means changing them
  // here.
  EXPECT_EQ(s.rating.showAfterEvents, 3);
  EXPECT_EQ(s.ads.rewardedSeconds, 3);
}

TEST(Settings, MissingKeysKeepTheirDefaults) {
  const Settings defaults;
  // Addresses come from the settings file only.
  for (const std::string* link : {&defaults.links.developerPage, &defaults.links.privacyPolicy,
                                  &defaults.links.website, &defaults.links.storePage}) {
    EXPECT_EQ(*link, "");
  }
  // A comment line ahead of the object is accepted, and an object without keys is valid input
  // rather than a mistake.
  const Settings empty = Settings::Parse("// nothing set\n{}", "settings.json");
  EXPECT_EQ(empty.links.storePage, defaults.links.storePage);
  EXPECT_EQ(empty.analytics.initializeOnStartup, defaults.analytics.initializeOnStartup);
  EXPECT_EQ(empty.device.internetReachable, defaults.device.internetReachable);

  // The links and ads sections set one key and omit a neighbour, so the checks can show that
  // website changes while privacyPolicy keeps its default.
  const Settings some = Settings::Parse(
      R"({"links": {"website": "https://other.example/"}, "ads": {"outcome": "no-fill"},
          "analytics": {"initializeOnStartup": false}, "device": {"internetReachable": false}})",
      "settings.json");
  EXPECT_EQ(some.links.website, "https://other.example/");
  EXPECT_EQ(some.links.privacyPolicy, defaults.links.privacyPolicy);
  EXPECT_EQ(some.ads.outcome, rw::AdOutcome::NoFill);
  EXPECT_EQ(some.ads.rewardedSeconds, defaults.ads.rewardedSeconds);
  EXPECT_FALSE(some.analytics.initializeOnStartup);
  EXPECT_FALSE(some.device.internetReachable);
}

TEST(Settings, MistakesAreNamedByFileAndPlace) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {R"({"links": {"website": 5}})", "content/settings.json: /links/website: expected an address text, found number"},
      {R"({"links": {"website": "file:///etc/passwd"}})",
       "content/settings.json: /links/website: 'file:///etc/passwd' cannot be opened: only http and https"},
      {R"({"links": {"storePage": "https://x.example/a b"}})", "/links/storePage: 'https://x.example/a b' cannot be"},
      {R"({"links": {"webSite": "https://x.example/"}})", "content/settings.json: /links/webSite: unknown setting"},
      {R"({"links": []})", "content/settings.json: /links: expected an object, found array"},
      {R"([1])", "content/settings.json: /: expected an object, found array"},
      {R"({"ads": {"rewardedSeconds": 0}})", "/ads/rewardedSeconds: expected a number of seconds above 0"},
      {R"({"ads": {"rewardedSeconds": 600}})", "/ads/rewardedSeconds: expected a number of seconds above 0"},
      {R"({"ads": {"outcome": "sometimes"}})", R"(/ads/outcome: expected "fill", "no-fill" or "fail", found "sometimes")"},
      {R"({"rating": {"showAfterEvents": 0}})", "/rating/showAfterEvents: expected a whole number from 1"},
      {R"({"rating": {"showAfterEvents": 2.5}})", "/rating/showAfterEvents: expected a whole number from 1"},
      {R"({"analytics": {"initializeOnStartup": "yes"}})", "/analytics/initializeOnStartup: expected true or false"},
      {R"({"device": {"online": true}})", "/device/online: unknown setting"},
      {"{\n  \"links\": {\n    \"website\": \"https://x.example/\",\n  }\n}", "content/settings.json:4:3: invalid JSON"},
      {"{\"links\": ", "content/settings.json:1:11: invalid JSON"},
      // A number no double can hold is a place in the file too, not an escaped exception.
      {"{\"ads\":\n {\"rewardedSeconds\": 1e309}}", "content/settings.json:2:26: invalid JSON: number overflow"},
      {"{\"rating\": {\"showAfterEvents\": -1e999999}}", "content/settings.json:1:"},
  };
  for (const Case& c : cases) {
    // A substring search, so an expected text may leave out the file name or the end of the
    // message.
    EXPECT_NE(ErrorOf(c.text).find(c.expected), std::string::npos) << c.text << "\n got: " << ErrorOf(c.text);
  }
}

TEST(Settings, EveryProblemIsListedNotJustTheFirst) {
  // Three mistakes in two different sections must all appear in the text of a single exception.
  const std::string error = ErrorOf(R"({"links": {"website": 1, "privacyPolicy": 2}, "extra": 0})");
  EXPECT_NE(error.find("/links/website"), std::string::npos) << error;
  EXPECT_NE(error.find("/links/privacyPolicy"), std::string::npos) << error;
  EXPECT_NE(error.find("/extra: unknown setting"), std::string::npos) << error;
}

TEST(Settings, AnUnreadableFileIsNamed) {
  try {
    Settings::Load("/nonexistent/rollway/settings.json");
    FAIL() << "expected an error";
  } catch (const SettingsError& e) {
    // Compared whole, unlike the parse errors: the path, the failed action and the system's own
    // reason.
    EXPECT_STREQ(e.what(), "/nonexistent/rollway/settings.json: cannot be read: No such file or directory");
  }
}

TEST(Settings, AdOutcomesAreSpelledAsOnTheCommandLine) {
  for (const rw::AdOutcome outcome : {rw::AdOutcome::Fill, rw::AdOutcome::NoFill, rw::AdOutcome::Fail}) {
    // The round trip shows that the two functions agree with each other; only the literals below
    // fix the actual spelling, including lower case and the hyphen.
    EXPECT_EQ(rw::ParseAdOutcome(rw::AdOutcomeName(outcome)), outcome);
  }
  EXPECT_EQ(rw::ParseAdOutcome("no-fill"), rw::AdOutcome::NoFill);
  EXPECT_FALSE(rw::ParseAdOutcome("Fill").has_value());
  EXPECT_FALSE(rw::ParseAdOutcome("nofill").has_value());
}

}  // namespace
