// The coin balance as the counters show it: a reward being counted up on a panel is held back from the shown
// balance and let through as the count goes, while the stored total already holds all of it.
#pragma once

class ShownCoins {
 public:
  // The stored balance less what a count-up still holds back.
  static int Balance();
  // Coins added to the stored balance but not yet counted into the shown one.
  static int HeldBack() { return heldBack_; }

  // Holds `amount` back for as long as it lives; Counted() lets it through as the count goes. Ended early (the
  // count cut short by a scene load) it lets all of it through, so no balance is left short.
  class Hold {
   public:
    explicit Hold(int amount);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    // `shown` of `total` counted on the panel: the part of the amount still held is let go in proportion.
    void Counted(long long shown, long long total);

   private:
    int amount_ = 0;
    int held_ = 0;
  };

 private:
  static inline int heldBack_ = 0;
};
