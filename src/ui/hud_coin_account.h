// Where the HUD reads and credits coins. The HUD sits below the application flow and cannot
// name the game-session manager or the user data, so the session manager implements this and
// the HUD finds it in the live world; with none, the HUD shows 0 and credits nothing.
#pragma once

namespace entourage {

class IHudCoinAccount {
 public:
  virtual ~IHudCoinAccount() = default;
  // The player's balance (the persistent user data).
  virtual int GetHudTotalCoins() const = 0;
  // The coins collected in the game being played.
  virtual int GetHudSessionCoins() const = 0;
  // A popup carrying coins has landed on the counter.
  virtual void CreditHudCoins(int coins) = 0;
};

}  // namespace entourage
