// Rule steps of the lottery, one per game state.
#include "game/lottery_rules.h"

#include <algorithm>

#include "host/settings_file.h"
#include "lang/conversions.h"
#include "lang/runtime_error.h"

namespace game {

namespace {

[[noreturn]] void ThrowSubscript() {
    throw vb::RuntimeError(vb::ErrorCode::SubscriptOutOfRange, "Subscript out of range");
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

LotteryRules::LotteryRules(Randomizer& random_source) : random(random_source) {}

void LotteryRules::SetUp(int32_t money, int16_t max_number, const std::vector<int16_t>& chosen) {
    m_Money = money;
    m_MaxNumber = max_number;
    m_Chosen.assign(1, 0);
    m_Chosen.insert(m_Chosen.end(), chosen.begin(), chosen.end());
    m_BallsPerGame = 6;
    m_Drawn.assign(1, 0);
    m_UsedNumbers.assign(1, 0);
    m_DrawCounts.assign(static_cast<size_t>(std::max<int16_t>(max_number, 0)) + 1, 0);
    m_LuckyList.assign(m_DrawCounts.size(), LuckyKey{});
    m_Games = 0;
    Matches = 0;
    m_State = gsIntro;
}

void LotteryRules::StartRun() {
    m_State = gsIntro;
    if (m_Money < 1) {
        m_State = gsGameOver;
    }
}

bool LotteryRules::NewGame() {
    m_Games = vb::AddLng(m_Games, 1);
    if (m_Games > kMaxGames) {
        m_Games = 0;
    }
    m_Money = vb::AddLng(m_Money, -1);
    if (m_Money >= 0) {
        m_State = gsWaitPick;
        return true;
    }
    // The game whose ticket the pot cannot pay stays counted.
    m_Money = 0;
    m_State = gsGameOver;
    return false;
}

int16_t LotteryRules::PickBall() {
    m_Drawn.push_back(0);
    int16_t n = PickNewNumber(random, 1, m_MaxNumber, m_UsedNumbers);
    m_Drawn.back() = n;
    if (n < 1 || static_cast<size_t>(n) >= m_DrawCounts.size()) {
        ThrowSubscript();
    }
    m_DrawCounts[static_cast<size_t>(n)] = vb::AddLng(m_DrawCounts[static_cast<size_t>(n)], 1);
    for (size_t i = 1; i < m_Chosen.size() && i <= 6; ++i) {
        if (m_Chosen[i] == n) {
            Matches = vb::AddInt(Matches, 1);
        }
    }
    int32_t drawn = static_cast<int32_t>(m_Drawn.size()) - 1;
    if (drawn < m_BallsPerGame) {
        m_State = gsWaitPick;
    } else {
        m_State = Matches >= 1 ? gsMarkMatches : gsRankLucky;
    }
    return n;
}

void LotteryRules::PayPrize() {
    m_Money = vb::AddLng(m_Money, PrizeFor(Matches));
    if (m_Money > kPotCap) {
        m_Money = kPotAfterCap;
    }
    m_State = gsRankLucky;
}

void LotteryRules::RankLucky() {
    const size_t upper = static_cast<size_t>(std::max<int16_t>(m_MaxNumber, 0));
    m_LuckyList.assign(upper + 1, LuckyKey{});
    for (size_t a = 1; a <= upper; ++a) {
        m_LuckyList[a] = MakeLuckyKey(static_cast<int16_t>(a), m_DrawCounts.at(a));
    }
    SortLuckyList(m_LuckyList);
    for (int rank = 1; rank <= 6; ++rank) {
        int index = static_cast<int>(upper) - (rank - 1);
        if (index < 0) {
            ThrowSubscript();
        }
        host::LuckyText(rank) = m_LuckyList[static_cast<size_t>(index)].NumberText();
    }
    m_State = gsShowResult;
}

void LotteryRules::ReturnBalls() {
    m_UsedNumbers.assign(1, 0);
    Matches = 0;
    m_State = gsClearTray;
}

void LotteryRules::ClearDrawn() {
    m_Drawn.assign(1, 0);
}

void LotteryRules::StepWithoutPauses() {
    switch (m_State) {
        case gsIntro:
        case gsNextGamePause:
            m_State = gsNewGame;
            break;
        case gsNewGame:
            NewGame();
            break;
        case gsWaitPick:
            m_State = gsPickBall;
            break;
        case gsPickBall:
            PickBall();
            break;
        case gsMarkMatches:
            m_State = gsPayPrize;
            break;
        case gsPayPrize:
            PayPrize();
            break;
        case gsRankLucky:
            RankLucky();
            break;
        case gsShowResult:
            m_State = gsReturnBalls;
            break;
        case gsReturnBalls:
            ReturnBalls();
            ClearDrawn();  // the frame that enters gsClearTray ends by emptying the tray
            break;
        case gsClearTray:
            m_State = gsNextGamePause;
            break;
        case gsGameOver:
            break;
    }
}

}  // namespace game
