// The lottery's rules and state: the pot, the ticket, the draw of six different numbers,
// matches and prizes, game over, and the lucky-number ranking of a run. Each rule step belongs
// to one game state; nothing here draws, waits or plays a sound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/random_number.h"

namespace game {

enum GameState : int16_t {
    gsIntro = 20,
    gsNextGamePause = 21,
    gsNewGame = 22,
    gsWaitPick = 23,
    gsPickBall = 24,
    gsPayPrize = 25,
    gsMarkMatches = 26,
    gsRankLucky = 27,
    gsShowResult = 28,
    gsReturnBalls = 29,
    gsClearTray = 30,
    gsGameOver = 31,
};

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

class LotteryRules {
  public:
    static constexpr int32_t kMaxGames = 99999;
    static constexpr int32_t kPotCap = 9999999;
    static constexpr int32_t kPotAfterCap = 50000;

    explicit LotteryRules(Randomizer& random);

    // Fresh state for a run: pot, highest ball and the six chosen numbers (elements 1 to 6).
    void SetUp(int32_t money, int16_t max_number, const std::vector<int16_t>& chosen);

    // Start of a run: the opening pause, or game over at once when the pot is below 1.
    void StartRun();

    // gsNewGame: counts the game and pays the ticket; false when the pot could not pay it
    // (the state is then gsGameOver).
    bool NewGame();
    // gsPickBall: draws one number, counts it and its matches; returns the number.
    int16_t PickBall();
    // gsPayPrize: adds the prize for the matches, then caps an oversized pot.
    void PayPrize();
    // gsRankLucky: ranks the numbers by draw count and stores the six lucky texts in
    // g_Lucky1 ... g_Lucky6 (rank 1 first).
    void RankLucky();
    // gsReturnBalls: empties the pick pool and the match count.
    void ReturnBalls();
    // End of the gsClearTray frame: the drawn list is emptied.
    void ClearDrawn();

    // Runs the step of the current state with no pauses: the order of the draw sequence
    // without the screen.
    void StepWithoutPauses();

    Randomizer& random;
    int32_t m_Money = 0;
    std::vector<int16_t> m_Chosen{0};
    int16_t m_MaxNumber = 0;
    int16_t m_BallsPerGame = 6;
    std::vector<int16_t> m_Drawn{0};
    std::vector<int16_t> m_UsedNumbers{0};
    std::vector<int32_t> m_DrawCounts;  // 0: never drawn
    std::vector<LuckyKey> m_LuckyList;
    int32_t m_Games = 0;
    int16_t Matches = 0;
    GameState m_State = gsIntro;
};

}  // namespace game
