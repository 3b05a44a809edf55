// The application's states and its per-scene modes.
#pragma once

#include "platform/engine/enum_info.h"

namespace entourage {

ENGINE_ENUM(EAppState, Init = 0, MainMenu = 1, MainMenuAfterSkip = 2, MainMenuEntered = 3,
            RestartEnter = 4, RestartExit = 5, AutoRestart = 6, StartLevel = 7, WaitLevelFinish = 8,
            SendGameEndAnalytics = 9, WaitGameEndAnalyticsToBeSend = 10,
            StartPostGameEndProcesses = 11, WaitLevelFinishAd = 12, WaitLevelFinishAdClose = 13,
            WaitForRewardedAdShowUp = 14, WaitRewardedVideoClose = 15,
            RewardedAdCompleteRewardReceived = 16, RewardedAdDeliverRewardedCoins = 17,
            RewardedAdFailed = 18, RewardedAdShowUpTimeout = 19, ResultDisplay = 20,
            WaitLevelSwitch = 21, Wait = 22, LoadingMenuEnter = 23, LoadingMenuWait = 24,
            LoadingMenuComplete = 25, LoadingMenuTimeout = 26)

// FirstTouchToStart: the first touch anywhere on the tap-to-play receiver starts;
// TabAndReleaseToStart: a completed tap starts.
ENGINE_ENUM(EStartMode, FirstTouchToStart = 0, TabAndReleaseToStart = 1)

// LateGameplayLoad: the level is loaded when the player starts it from the menu;
// InstantGameplayLoad: the level runs behind the main menu and the first tap lets it go.
ENGINE_ENUM(EAppLaunchMode, LateGameplayLoad = 0, InstantGameplayLoad = 1)

ENGINE_ENUM(ESkipButtonDisplayPolicy, AlwaysShow = 0, ShowAfterSuccessiveFail = 1)

}  // namespace entourage
