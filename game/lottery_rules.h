// The lottery's rules and state: the pot, the ticket, the draw of six different numbers,
// matches and prizes, game over, and the lucky-number ranking of a run. Each rule step belongs
// to one game state, and the table of states moves the state; nothing here draws or plays a
// sound.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "game/random_number.h"

namespace game {

// The game's states, numbered from 20 as they have always been, in the order of the state
// table's rows.
enum class GameState : int16_t {
    kIntro = 20,
    kNextGamePause,
    kNewGame,
    kWaitPick,
    kPickBall,
    kPayPrize,
    kMarkMatches,
    kRankLucky,
    kShowResult,
    kReturnBalls,
    kClearTray,
    kGameOver,
};
static_assert(static_cast<int>(GameState::kGameOver) == 31);

// A state prints as its number.
inline std::ostream& operator<<(std::ostream& out, GameState state) {
    return out << static_cast<int>(state);
}

// The ranking key of one number: its draw count ("" when never drawn), a "." and the number
// with two digits, as in "3.07" or ".07". Keys order by their value as decimal numbers.
// The empty element (number 0) has the value 0 and sorts first.
struct LuckyKey {
    int32_t count = 0;  // 0: never drawn, the key has no count
    int16_t number = 0;

    std::string Text() const;
    // The part after the "." (the two-digit number), "" for the empty element.
    std::string NumberText() const;
};

// The key of number `number` drawn `count` times.
LuckyKey MakeLuckyKey(int16_t number, int32_t count);

// True when `a`'s decimal value is below `b`'s.
bool LuckyKeyLess(const LuckyKey& a, const LuckyKey& b);

// Sorts ascending by value, equal keys keeping their order (as the bubble sort it stands for).
void SortLuckyList(std::vector<LuckyKey>& list);

// A random number from low to low + highest - 1 that is not yet in `pool`, recorded there.
// The pool (from element 0; element 0 = 0 means empty) is emptied once every number was used.
int16_t PickNewNumber(Randomizer& random, int16_t low, int16_t highest, std::vector<int16_t>& pool);

// The prize in dollars for a number of matches (0 to 6).
int32_t PrizeFor(int16_t matches);

// The pot after the prize for `matches` is added: a pot above the cap falls to the restart
// amount. The sum must stay in the 32-bit range.
int32_t PotAfterPrize(int32_t pot, int16_t matches);

// The games counter after one more game: it wraps from 99,999 to 0.
int32_t CountGame(int32_t games);

// The six lucky numbers' texts, rank 1 first ("07"), "" until a ranking gave them.
using LuckyTexts = std::array<std::string, 6>;

// Ranks the numbers 1 to draw_counts.size() - 1 by their draw counts into `list` (ascending,
// element 0 the empty key) and returns the six most drawn, higher numbers first among equals.
LuckyTexts RankLuckyNumbers(const std::vector<int32_t>& draw_counts, std::vector<LuckyKey>& list);

class LotteryRules {
  public:
    static constexpr int32_t kMaxGames = 99999;
    static constexpr int32_t kPotCap = 9999999;
    static constexpr int32_t kPotAfterCap = 50000;

    explicit LotteryRules(Randomizer& random);

    // Fresh state for a run: pot, highest ball and the six chosen numbers.
    void SetUp(int32_t money, int16_t max_number, const std::vector<int16_t>& chosen);

    // Start of a run: the opening pause, or game over at once when the pot is below 1.
    void StartRun();

    // One frame's step of the state table: a state with a pause waits until its pause is over
    // and then moves on; any other runs its rule step and moves to the state that step
    // chooses. True when the state's row ran (false while a pause lasts).
    bool Step();
    // The same table without the pauses, each call one frame's step and the frame's end: the
    // order of the draw sequence without the screen.
    void StepWithoutPauses();
    // One tick of the one-second timer, counted towards the current state's pause.
    void Tick();
    // The end of a frame: the frame that entered GameState::kClearTray empties the drawn list (the
    // screen stages the tray from it before that).
    void EndFrame();

    GameState State() const { return state_; }
    int32_t Money() const { return money_; }
    int32_t Games() const { return games_; }
    int16_t Matches() const { return matches_; }
    int16_t MaxNumber() const { return max_number_; }
    // The chosen and the drawn numbers from element 1 (element 0 is unused).
    const std::vector<int16_t>& Chosen() const { return chosen_; }
    const std::vector<int16_t>& Drawn() const { return drawn_; }
    // How often each number was drawn in this run (element 0 unused).
    const std::vector<int32_t>& DrawCounts() const { return draw_counts_; }
    // The last ranking, ascending (the most drawn number last).
    const std::vector<LuckyKey>& LuckyList() const { return lucky_list_; }
    // The six lucky numbers of the last ranking.
    const LuckyTexts& Lucky() const { return lucky_; }

  private:
    // One row of the state table. A state with a pause has no rule step.
    struct StateRow {
        GameState state;
        int16_t pause;  // in timer ticks; 0: no pause
        GameState (LotteryRules::*step)(GameState next);
        GameState next;  // the usual next state; a rule step may choose another
    };
    static const StateRow kStateTable[];
    static const StateRow& RowOf(GameState state);

    // The one place the state changes; the new state's pause starts.
    void MoveTo(GameState state);
    void RunStep(const StateRow& row);

    // The rule steps: each gets the usual next state and returns the one to move to.
    // GameState::kNewGame: counts the game and pays the ticket; game over when the pot cannot pay
    // it.
    GameState NewGame(GameState next);
    // GameState::kPickBall: draws one number, counts it and its matches; after the last ball of the
    // game the matches are marked, or without any the ranking follows.
    GameState PickBall(GameState next);
    // GameState::kPayPrize: adds the prize for the matches, then caps an oversized pot.
    GameState PayPrize(GameState next);
    // GameState::kRankLucky: ranks the numbers by draw count and keeps the six lucky texts.
    GameState RankLucky(GameState next);
    // GameState::kReturnBalls: empties the pick pool and the match count.
    GameState ReturnBalls(GameState next);

    Randomizer& random_;
    int32_t money_ = 0;
    std::vector<int16_t> chosen_{0};
    int16_t max_number_ = 0;
    int16_t balls_per_game_ = 6;
    std::vector<int16_t> drawn_{0};
    std::vector<int16_t> used_numbers_{0};
    std::vector<int32_t> draw_counts_;  // 0: never drawn
    std::vector<LuckyKey> lucky_list_;
    LuckyTexts lucky_;
    int32_t games_ = 0;
    int16_t matches_ = 0;
    GameState state_ = GameState::kIntro;
    // The timer ticks since the state began, from 1; above 10,000 it starts over at 1.
    int16_t pause_ticks_ = 1;
};

}  // namespace game
