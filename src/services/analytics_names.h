// The fixed vocabulary that reaches the analytics services: event names, common parameter
// names, button names, screen names and the app-events back-end's event names. Sent as they
// stand, misspellings included: dashboards and data files are keyed on these exact texts.
#pragma once

#include <string_view>

namespace entourage {

// Event names in lower case with no separators. CGenericAnalyticsEventName holds a second spelling
// for some of the same events, with underscores. Each constant views a string literal, which lives
// as long as the program, so a view taken from here can be kept without copying the text. Static
// constexpr members are implicitly inline, so several source files can include this header without
// duplicate definitions.
struct CAnalyticsEventNames {
  static constexpr std::string_view ContentUnlocked = "contentunlocked";
  static constexpr std::string_view HighScoreAchived = "highscoreachived";
  static constexpr std::string_view LevelComplete = "levelcomplete";
  // The text is "levelstart", while the restart, skip and fail texts end in "ed", so it cannot be
  // worked out from the constant's name.
  static constexpr std::string_view LevelStarted = "levelstart";
  static constexpr std::string_view LevelFailed = "levelfailed";
  static constexpr std::string_view LevelRestarted = "levelrestarted";
  static constexpr std::string_view LevelSkipped = "levelskipped";
  static constexpr std::string_view OnStageComplete = "onstagecomplete";
  static constexpr std::string_view OnStageStart = "onstagestart";
  static constexpr std::string_view RoundComplete = "roundcomplete";
  // Of the three stage events here this one has no "on" in its text: a filter on the prefix
  // "onstage" finds starts and completions but not failures.
  static constexpr std::string_view OnStageFailed = "stagefailed";
  // Four texts serve both as an event name here and as a parameter key in
  // CAnalyticsEventCommonParamName: "failreason", "checkpoint", "levelplaytime" and "appstate".
  // Changing one of the pair leaves the other as it was.
  static constexpr std::string_view FailReason = "failreason";
  static constexpr std::string_view RoundStarted = "roundstarted";
  static constexpr std::string_view TutorialComplete = "tutorialcomplete";
  // The text begins "updagrade", as does "updagrade_purchased" in the underscore set, though this
  // constant's own name does not. Search for the text, not the name, when tracing the event.
  static constexpr std::string_view UpgradePurchased = "updagradepurchased";
  // One d serves both words: a text joined from "ad" and "display" would count as a different
  // event.
  static constexpr std::string_view AdDisplayed = "adisplay";
  static constexpr std::string_view AdClosed = "adclosed";
  static constexpr std::string_view AdClicked = "adclicked";
  static constexpr std::string_view AdFailed = "adfailed";
  static constexpr std::string_view AdRewardReceived = "adrewardreceived";
  static constexpr std::string_view ButtonClick = "buttonclick";
  static constexpr std::string_view SystemStat = "systemstat";
  static constexpr std::string_view Exception = "exception";
  static constexpr std::string_view Checkpoint = "checkpoint";
  static constexpr std::string_view LevelPlayTime = "levelplaytime";
  static constexpr std::string_view ItemUpgrade = "itemupgrade";
  static constexpr std::string_view SpecialLevelPlay = "speciallevelplay";
  static constexpr std::string_view ScreenVisit = "screenvisit";
  static constexpr std::string_view ItemPurchaseInGameCurrency = "purchaseingamecurrecy";
  static constexpr std::string_view ItemPurchaseRewardedVideo = "purchaserv";
  static constexpr std::string_view IngameCurrency = "ingamecurrency";
  // The two gameplay touch texts begin "gameply", while the screen name in CAnalyticsScreenNames
  // is "gameplay", so neither can be built from the other.
  static constexpr std::string_view GamePlayScreenTouchStart = "gameplytouchstart";
  static constexpr std::string_view GamePlayScreenTouchEnd = "gameplytouchend";
  static constexpr std::string_view MainMenuScreenTouchStart = "mainmenutouchstart";
  static constexpr std::string_view MainMenuScreenTouchEnd = "mainmenutouchend";
  static constexpr std::string_view AppLaunched = "applaunched";
  static constexpr std::string_view LevelLoaded = "levelloaded";
  static constexpr std::string_view FPS = "fps";
  static constexpr std::string_view AppReview = "appreview";
  static constexpr std::string_view AppState = "appstate";
  static constexpr std::string_view SpecialLevelStart = "speciallevelstart";
  // Asking for an ad and showing one are separate events. This text keeps both d's, so a search
  // for "addisplay" finds it but misses AdDisplayed.
  static constexpr std::string_view RequestAdDisplay = "requestaddisplay";
};

// Parameter keys in the same style as the event names above. The app-events back-end takes its
// fixed keys from its own literals, for example "tutorial_id" where this set has "tutorialid", so
// changing a key here leaves its events as they are.
struct CAnalyticsEventCommonParamName {
  static constexpr std::string_view Level = "level";
  static constexpr std::string_view RealLevel = "reallevel";
  static constexpr std::string_view Stage = "stage";
  static constexpr std::string_view Score = "score";
  static constexpr std::string_view AppState = "appstate";
  static constexpr std::string_view TimeSinceFromLoad = "timesincefromlevelload";
  static constexpr std::string_view LevelName = "levelname";
  static constexpr std::string_view FromScreen = "fromscreen";
  // The text is plain "screen", whereas the keys for level, item, upgrade and button names end in
  // "name".
  static constexpr std::string_view ScreenName = "screen";
  static constexpr std::string_view ItemType = "itemtype";
  static constexpr std::string_view PlacementId = "placementid";
  static constexpr std::string_view Reward = "reward";
  static constexpr std::string_view LevelPlayTime = "levelplaytime";
  static constexpr std::string_view Zone = "zone";
  static constexpr std::string_view ItemName = "itemname";
  static constexpr std::string_view Coin = "coin";
  static constexpr std::string_view UpgradeName = "upgradename";
  static constexpr std::string_view Cost = "cost";
  static constexpr std::string_view CurrencyValue = "currencyvalue";
  // Shortened to "eventval", while CurrencyValue just above is written out as "currencyvalue".
  static constexpr std::string_view EventValue = "eventval";
  static constexpr std::string_view AdType = "adtype";
  static constexpr std::string_view ButtonName = "buttonname";
  static constexpr std::string_view CheckPoint = "checkpoint";
  static constexpr std::string_view ExceptionLog = "exceptionlog";
  static constexpr std::string_view FailReason = "failreason";
  static constexpr std::string_view AverageFPSClass = "averagefpsclass";
  static constexpr std::string_view MinFPSClass = "minfpsclass";
  static constexpr std::string_view MaxFPSClass = "maxfpsclass";
  static constexpr std::string_view FailParam = "failparam";
  static constexpr std::string_view Round = "round";
  static constexpr std::string_view Wins = "wins";
  static constexpr std::string_view Loses = "loses";
  static constexpr std::string_view TutorialId = "tutorialid";
  static constexpr std::string_view TutorialStep = "tutorialstep";
  static constexpr std::string_view UpgradeLevel = "upgradelevel";
  static constexpr std::string_view AttemptCount = "attemptcount";
};

// The first word tells skip from restart and the middle one tells "on" from "after", which keeps
// the four texts distinct. They end in "gamelay", so a search for "gameplay" does not find them.
struct CAnalyticsCommonButtonNames {
  static constexpr std::string_view SkipOnGamePlay = "skipongamelay";
  static constexpr std::string_view SkipAfterGamePlay = "skipaftergamelay";
  static constexpr std::string_view RestartOnGamePlay = "restartongamelay";
  static constexpr std::string_view RestartAfterGamePlay = "restartaftergamelay";
};

// The main menu's text is just "main", while its touch events begin "mainmenu", so a touch event
// cannot be matched to its screen by comparing prefixes with this text.
struct CAnalyticsScreenNames {
  static constexpr std::string_view MainMenuScreenName = "main";
  static constexpr std::string_view GamePlayScreenName = "gameplay";
  static constexpr std::string_view SettingsScreenName = "settings";
  static constexpr std::string_view ShopScreenName = "shop";
};

// Event names the app-events back-end passes to its SDK. Underscores do not fall at every word of
// the constant's name: OnStageComplete is "onstage_complete", so converting names by rule would
// give other texts.
struct CGenericAnalyticsEventName {
  static constexpr std::string_view ContentUnlocked = "content_unlocked";
  static constexpr std::string_view HighScoreAchived = "high_score_achived";
  static constexpr std::string_view LevelComplete = "level_complete";
  static constexpr std::string_view LevelFailed = "level_failed";
  static constexpr std::string_view LevelRestarted = "level_restarted";
  static constexpr std::string_view LevelSkipped = "level_skipped";
  static constexpr std::string_view LevelStarted = "level_started";
  static constexpr std::string_view LogCustomEvent = "log_custom_event";
  static constexpr std::string_view OnStageComplete = "onstage_complete";
  // Dropping the underscore gives "onstagefailed", not the "stagefailed" of CAnalyticsEventNames;
  // the two sets have to be mapped constant by constant.
  static constexpr std::string_view OnStageFailed = "onstage_failed";
  static constexpr std::string_view RoundComplete = "round_complete";
  static constexpr std::string_view RoundStarted = "round_started";
  static constexpr std::string_view TutorialComplete = "tutorial_complete";
  static constexpr std::string_view UpdagradePurchased = "updagrade_purchased";
};

}  // namespace entourage
