// Plays the lottery's rules without the screen and prints how the games went:
//   lottery_sim --games N --max M --chosen a,b,c,d,e,f --money P --seed S
// A seed makes the run repeatable; without one the numbers are seeded from the clock.
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversions/runtime_error.h"
#include "game/lottery_rules.h"

namespace {

// The defaults: 200,000 games, highest ball 59, the numbers 1 to 6 chosen, a pot of 10,000; an
// empty seed means the generator is seeded from the clock.
struct Options {
    int64_t games = 200000;
    int16_t max = 59;
    std::vector<int16_t> chosen{1, 2, 3, 4, 5, 6};
    int32_t money = 10000;
    std::optional<uint64_t> seed;
};

// Succeeds only when std::from_chars reads the whole text without error, so "12x" fails (the parse
// stops at 'x') and so does a value outside T's range.
template <typename T>
bool ParseNumber(std::string_view text, T& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// Splits at commas and needs exactly six numbers: "1,2,3,4,5,6" parses one number per piece, and
// the last piece has no comma so the loop stops. An empty piece, as in "1,,3" or a trailing comma,
// fails the parse; ranges and repeats are not checked here.
bool ParseChosen(std::string_view text, std::vector<int16_t>& out) {
    out.clear();
    while (true) {
        size_t comma = text.find(',');
        int16_t number = 0;
        if (!ParseNumber(text.substr(0, comma), number)) {
            return false;
        }
        out.push_back(number);
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    return out.size() == 6;
}

int Usage(const char* problem) {
    std::fprintf(stderr,
                 "lottery_sim: %s\n"
                 "usage: lottery_sim [--games N] [--max 6..99] [--chosen a,b,c,d,e,f] "
                 "[--money P] [--seed S]\n",
                 problem);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view name = argv[i];
        // Every option takes the next argument as its value, so a name given last with nothing
        // after it stops the program.
        if (i + 1 >= argc) {
            return Usage("every option needs a value");
        }
        std::string_view value = argv[++i];
        bool ok = false;
        if (name == "--games") {
            ok = ParseNumber(value, options.games) && options.games >= 0;
        } else if (name == "--max") {
            ok = ParseNumber(value, options.max) && options.max >= 6 && options.max <= 99;
        } else if (name == "--chosen") {
            ok = ParseChosen(value, options.chosen);
        } else if (name == "--money") {
            ok = ParseNumber(value, options.money);
        } else if (name == "--seed") {
            uint64_t seed = 0;
            ok = ParseNumber(value, seed);
            options.seed = seed;
        } else {
            return Usage("unknown option");
        }
        if (!ok) {
            return Usage("bad value for an option");
        }
    }

    // A seed gives the same run every time; the clock generator instead mixes the time of day into
    // its state at every Randomize.
    game::Randomizer random =
        options.seed ? game::Randomizer::Seeded(*options.seed) : game::Randomizer::FromClock([] {
            // Seconds since midnight (UTC): only a seed.
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            return std::fmod(std::chrono::duration<double>(now).count(), 86400.0);
        });
    game::LotteryRules rules(random);
    rules.SetUp(options.money, options.max, options.chosen);
    rules.StartRun();

    int64_t played = 0;
    int64_t by_matches[7] = {};
    try {
        // Stops at the requested number of games or at game over, whichever comes first.
        while (played < options.games && rules.State() != game::GameState::kGameOver) {
            // A game is counted when its state reaches kRankLucky, before that state's step runs.
            // Its match count is read here, and kReturnBalls, later in the state order, empties
            // it.
            if (rules.State() == game::GameState::kRankLucky) {
                ++by_matches[rules.Matches()];
                ++played;
            }
            rules.StepWithoutPauses();
        }
    } catch (const conv::RuntimeError& error) {
        std::fprintf(stderr, "lottery_sim: run-time error: %s\n", error.what());
        return 1;
    }

    std::printf("games %lld\n", static_cast<long long>(played));
    for (int k = 0; k <= 6; ++k) {
        std::printf("matches %d %lld\n", k, static_cast<long long>(by_matches[k]));
    }
    // The draw counts are read from element 1 up to the highest ball, since element 0 is not used.
    for (int n = 1; n <= options.max; ++n) {
        std::printf("drawn %d %d\n", n, rules.DrawCounts()[static_cast<size_t>(n)]);
    }
    std::printf("pot %d\n", rules.Money());
    return 0;
}
