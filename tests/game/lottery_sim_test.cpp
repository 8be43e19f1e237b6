// The simulator as a user runs it: its output form, its totals and its seed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct SimRun {
    int status = -1;
    std::string out;
};

// Runs the LOTTERY_SIM program through the shell with args passed unquoted, discarding its stderr.
// It reads stdout in 4096-byte chunks until fread returns 0. On a popen failure it returns at once
// with status -1 and empty output.
SimRun RunSim(const std::string& args) {
    SimRun run;
    std::string command = std::string(LOTTERY_SIM) + " " + args + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.out.append(buffer, got);
    }
    int status = ::pclose(pipe);
    // A process that did not exit normally, for example one killed by a signal, reports -1, the
    // same as a failed popen.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Splits on newlines. A trailing newline adds no empty last line, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(LotterySim, PrintsTheDocumentedFormWithConsistentTotals) {
    SimRun run = RunSim("--games 5000 --max 52 --chosen 1,2,3,4,5,6 --money 10000 --seed 11");
    ASSERT_EQ(run.status, 0);
    std::vector<std::string> lines = Lines(run.out);
    // One "games" line, seven "matches" lines for 0 to 6, one "drawn" line for each of the 52
    // numbers, then "pot": 61 lines in all.
    ASSERT_EQ(lines.size(), 1u + 7u + 52u + 1u);
    EXPECT_EQ(lines[0], "games 5000");
    long match_total = 0;
    for (int k = 0; k <= 6; ++k) {
        long count = -1;
        // The format is built per line, for example "matches 3 %ld", so the literal label must
        // match exactly before sscanf can return 1.
        ASSERT_EQ(std::sscanf(lines[1 + k].c_str(),
                              ("matches " + std::to_string(k) + " %ld").c_str(), &count),
                  1)
            << lines[1 + k];
        match_total += count;
    }
    EXPECT_EQ(match_total, 5000);
    long drawn_total = 0;
    for (int n = 1; n <= 52; ++n) {
        long count = -1;
        // For n = 1 this reads lines[8], which follows "matches 6" at lines[7].
        ASSERT_EQ(std::sscanf(lines[7 + n].c_str(), ("drawn " + std::to_string(n) + " %ld").c_str(),
                              &count),
                  1)
            << lines[7 + n];
        EXPECT_GT(count, 0);
        drawn_total += count;
    }
    // Each game draws six numbers, so 6 * 5000 = 30000.
    EXPECT_EQ(drawn_total, 6 * 5000);
    long pot = -1;
    ASSERT_EQ(std::sscanf(lines.back().c_str(), "pot %ld", &pot), 1);
    EXPECT_GE(pot, 0);
}

TEST(LotterySim, ASeedRepeatsTheRunAndAnotherSeedDoesNot) {
    const std::string args = "--games 3000 --chosen 7,12,19,28,34,45 --money 500 --seed ";
    SimRun a = RunSim(args + "5");
    SimRun b = RunSim(args + "5");
    SimRun c = RunSim(args + "6");
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out, c.out);
}

TEST(LotterySim, StopsWhenThePotIsEmpty) {
    // No drawn number is 0, so no game wins. A pot of 3 therefore pays for only 3 of the 1000
    // games.
    SimRun run = RunSim("--games 1000 --chosen 0,0,0,0,0,0 --money 3 --seed 1");
    ASSERT_EQ(run.status, 0);
    std::vector<std::string> lines = Lines(run.out);
    EXPECT_EQ(lines.front(), "games 3");
    EXPECT_EQ(lines.back(), "pot 0");
}

TEST(LotterySim, RejectsBadOptions) {
    // Each case must exit with status 2: a missing value, a negative count, a max out of range,
    // too few or non-numeric chosen numbers, a bad money value, or an unknown option.
    for (const char* args : {"--games", "--games -1", "--max 5", "--max 100", "--chosen 1,2,3",
                             "--chosen 1,2,3,4,5,x", "--money abc", "--colour red"}) {
        EXPECT_EQ(RunSim(args).status, 2) << args;
    }
}

}  // namespace
