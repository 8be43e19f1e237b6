// Rule steps of the lottery, one per game state.
#include "game/lottery_rules.h"

#include <algorithm>
#include <iterator>

#include "conversions/conversions.h"
#include "conversions/runtime_error.h"

namespace game {

namespace {

[[noreturn]] void ThrowSubscript() {
    throw conv::RuntimeError(conv::ErrorCode::kSubscriptOutOfRange, "Subscript out of range");
}

// The digits after the "." of a key: the number with at least two digits.
std::string FractionDigits(int16_t number) {
    return number < 10 ? "0" + std::to_string(number) : std::to_string(number);
}

}  // namespace

std::string LuckyKey::Text() const {
    if (number == 0 && count == 0) {
        return "";
    }
    return (count > 0 ? std::to_string(count) : std::string()) + "." + FractionDigits(number);
}

std::string LuckyKey::NumberText() const {
    return number == 0 && count == 0 ? std::string() : FractionDigits(number);
}

LuckyKey MakeLuckyKey(int16_t number, int32_t count) {
    return LuckyKey{count, number};
}

bool LuckyKeyLess(const LuckyKey& a, const LuckyKey& b) {
    if (a.count != b.count) {
        return a.count < b.count;
    }
    // Same whole part: compare the fractions. Two-digit fractions compare as numbers; longer
    // ones (numbers of 100 and up) as decimal digits, so ".100" equals ".10".
    bool a_empty = a.number == 0 && a.count == 0;
    bool b_empty = b.number == 0 && b.count == 0;
    if (a_empty || b_empty) {
        return a_empty && !b_empty;
    }
    if (a.number < 100 && b.number < 100) {
        return a.number < b.number;
    }
    std::string fa = FractionDigits(a.number);
    std::string fb = FractionDigits(b.number);
    size_t length = std::max(fa.size(), fb.size());
    fa.resize(length, '0');
    fb.resize(length, '0');
    return fa < fb;
}

void SortLuckyList(std::vector<LuckyKey>& list) {
    // Insertion sort: stable like the bubble sort it replaces, and free of allocation.
    for (size_t i = 1; i < list.size(); ++i) {
        LuckyKey key = list[i];
        size_t j = i;
        while (j > 0 && LuckyKeyLess(key, list[j - 1])) {
            list[j] = list[j - 1];
            --j;
        }
        list[j] = key;
    }
}

int16_t PickNewNumber(Randomizer& random, int16_t low, int16_t highest,
                      std::vector<int16_t>& pool) {
    int16_t n = RandomNumber(random, low, highest);
    if (pool.empty()) {
        pool.push_back(0);
    }
    if (pool[0] == 0) {
        pool[0] = n;
        return n;
    }
    // A pool that already holds every number of the range has nothing left to give; it is
    // emptied instead of searching for a free number forever (only a range of one number
    // gets here).
    if (static_cast<int32_t>(pool.size()) >= highest) {
        pool.assign(1, n);
        return n;
    }
    while (std::find(pool.begin(), pool.end(), n) != pool.end()) {
        n = RandomNumber(random, low, highest);
    }
    pool.push_back(n);
    if (static_cast<int32_t>(pool.size()) - 1 >= highest - 1) {
        pool.assign(1, 0);
    }
    return n;
}

int32_t PrizeFor(int16_t matches) {
    static constexpr int32_t kPrizes[] = {0, 1, 5, 50, 2000, 100000, 1000000};
    if (matches < 0 || matches > 6) {
        ThrowSubscript();
    }
    return kPrizes[matches];
}

int32_t PotAfterPrize(int32_t pot, int16_t matches) {
    const int32_t after = conv::AddLng(pot, PrizeFor(matches));
    return after > LotteryRules::kPotCap ? LotteryRules::kPotAfterCap : after;
}

int32_t CountGame(int32_t games) {
    const int32_t after = conv::AddLng(games, 1);
    return after > LotteryRules::kMaxGames ? 0 : after;
}

LuckyTexts RankLuckyNumbers(const std::vector<int32_t>& draw_counts, std::vector<LuckyKey>& list) {
    const size_t upper = draw_counts.empty() ? 0 : draw_counts.size() - 1;
    list.assign(upper + 1, LuckyKey{});
    for (size_t a = 1; a <= upper; ++a) {
        list[a] = MakeLuckyKey(static_cast<int16_t>(a), draw_counts[a]);
    }
    SortLuckyList(list);
    LuckyTexts texts;
    for (size_t rank = 1; rank <= texts.size(); ++rank) {
        if (upper + 1 < rank) {
            ThrowSubscript();
        }
        texts[rank - 1] = list[upper - (rank - 1)].NumberText();
    }
    return texts;
}

// The state table, in the order of the states' values. The states with a pause wait for the
// timer; the others run at most one rule step per frame.
const LotteryRules::StateRow LotteryRules::kStateTable[] = {
    {GameState::kIntro, 15, nullptr, GameState::kNewGame},  // the opening pause
    {GameState::kNextGamePause, 7, nullptr, GameState::kNewGame},
    {GameState::kNewGame, 0, &LotteryRules::NewGame, GameState::kWaitPick},
    {GameState::kWaitPick, 4, nullptr, GameState::kPickBall},
    {GameState::kPickBall, 0, &LotteryRules::PickBall, GameState::kWaitPick},
    {GameState::kPayPrize, 0, &LotteryRules::PayPrize, GameState::kRankLucky},
    {GameState::kMarkMatches, 0, nullptr,
     GameState::kPayPrize},  // the screen marks the matched balls
    {GameState::kRankLucky, 0, &LotteryRules::RankLucky, GameState::kShowResult},
    {GameState::kShowResult, 7, nullptr, GameState::kReturnBalls},
    {GameState::kReturnBalls, 0, &LotteryRules::ReturnBalls, GameState::kClearTray},
    {GameState::kClearTray, 0, nullptr, GameState::kNextGamePause},  // the screen empties the tray
    {GameState::kGameOver, 0, nullptr, GameState::kGameOver},  // play has ended; the run goes on
};

const LotteryRules::StateRow& LotteryRules::RowOf(GameState state) {
    const int index = static_cast<int>(state) - static_cast<int>(GameState::kIntro);
    if (index < 0 || index >= static_cast<int>(std::size(kStateTable)) ||
        kStateTable[index].state != state) {
        ThrowSubscript();
    }
    return kStateTable[index];
}

LotteryRules::LotteryRules(Randomizer& random) : random_(random) {}

void LotteryRules::SetUp(int32_t money, int16_t max_number, const std::vector<int16_t>& chosen) {
    money_ = money;
    max_number_ = max_number;
    chosen_.assign(1, 0);
    chosen_.insert(chosen_.end(), chosen.begin(), chosen.end());
    balls_per_game_ = 6;
    drawn_.assign(1, 0);
    used_numbers_.assign(1, 0);
    draw_counts_.assign(static_cast<size_t>(std::max<int16_t>(max_number, 0)) + 1, 0);
    lucky_list_.assign(draw_counts_.size(), LuckyKey{});
    lucky_ = LuckyTexts{};
    games_ = 0;
    matches_ = 0;
    MoveTo(GameState::kIntro);
}

void LotteryRules::StartRun() {
    MoveTo(money_ < 1 ? GameState::kGameOver : GameState::kIntro);
}

void LotteryRules::MoveTo(GameState state) {
    state_ = state;
    pause_ticks_ = 1;
}

void LotteryRules::Tick() {
    pause_ticks_ = static_cast<int16_t>(pause_ticks_ + 1);
    if (pause_ticks_ > 10000) {
        pause_ticks_ = 1;
    }
}

bool LotteryRules::Step() {
    const StateRow& row = RowOf(state_);
    if (row.pause > 0 && row.pause >= pause_ticks_) {
        return false;
    }
    RunStep(row);
    return true;
}

void LotteryRules::StepWithoutPauses() {
    RunStep(RowOf(state_));
    EndFrame();
}

void LotteryRules::RunStep(const StateRow& row) {
    const GameState next = row.step != nullptr ? (this->*row.step)(row.next) : row.next;
    if (next != state_) {
        MoveTo(next);
    }
}

void LotteryRules::EndFrame() {
    if (state_ == GameState::kClearTray) {
        drawn_.assign(1, 0);
    }
}

GameState LotteryRules::NewGame(GameState next) {
    games_ = CountGame(games_);
    money_ = conv::AddLng(money_, -1);
    if (money_ >= 0) {
        return next;
    }
    // The game whose ticket the pot cannot pay stays counted.
    money_ = 0;
    return GameState::kGameOver;
}

GameState LotteryRules::PickBall(GameState next) {
    drawn_.push_back(0);
    int16_t n = PickNewNumber(random_, 1, max_number_, used_numbers_);
    drawn_.back() = n;
    if (n < 1 || static_cast<size_t>(n) >= draw_counts_.size()) {
        ThrowSubscript();
    }
    draw_counts_[static_cast<size_t>(n)] = conv::AddLng(draw_counts_[static_cast<size_t>(n)], 1);
    for (size_t i = 1; i < chosen_.size() && i <= 6; ++i) {
        if (chosen_[i] == n) {
            matches_ = conv::AddInt(matches_, 1);
        }
    }
    int32_t drawn = static_cast<int32_t>(drawn_.size()) - 1;
    if (drawn < balls_per_game_) {
        return next;
    }
    return matches_ >= 1 ? GameState::kMarkMatches : GameState::kRankLucky;
}

GameState LotteryRules::PayPrize(GameState next) {
    money_ = PotAfterPrize(money_, matches_);
    return next;
}

GameState LotteryRules::RankLucky(GameState next) {
    lucky_ = RankLuckyNumbers(draw_counts_, lucky_list_);
    return next;
}

GameState LotteryRules::ReturnBalls(GameState next) {
    used_numbers_.assign(1, 0);
    matches_ = 0;
    return next;
}

}  // namespace game
