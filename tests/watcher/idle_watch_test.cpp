// The idle watcher's states against a scripted desktop: what it starts and stops for each
// sequence of happenings, and the wait it comes to from the command line and the settings.
#include "watcher/idle_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "watcher/watch_command.h"

namespace {

using std::chrono::milliseconds;
using watcher::Happening;

// One step of a script: whether an inhibitor is held from now on, then what happens next.
struct Step {
    // The happening that Next hands out for this step; the step's inhibited flag is stored first,
    // so any Inhibited() call the watcher makes while handling this happening already sees the new
    // value.
    Happening happening;
    // Left out, it is false, so a step written without it drops an inhibitor held by the step
    // before.
    bool inhibited = false;
};

// The desktop, the saver and the clock in one: everything the watcher does is written to a
// transcript, and the happenings come from the script.
class ScriptedDesktop : public watcher::IdleSource,
                        public watcher::InhibitCheck,
                        public watcher::SaverProcess,
                        public watcher::EventWait {
  public:
    // With start_fails, every Start is logged as "start fails" and returns false, so the watcher
    // never has a running saver.
    explicit ScriptedDesktop(std::vector<Step> script, bool start_fails = false)
        : script_(std::move(script)), start_fails_(start_fails) {}

    // The wait is logged in milliseconds, so the 2000 ms given to IdleWatch below shows as "watch
    // idle 2000".
    void WatchIdle(milliseconds wait) override {
        transcript.push_back("watch idle " + std::to_string(wait.count()));
    }
    void WatchResume() override { transcript.push_back("watch resume"); }
    // The flag of the step that Next handed out last; before the first Next it is false.
    bool Inhibited() override { return inhibited_; }
    bool Start() override {
        transcript.push_back(start_fails_ ? "start fails" : "start");
        return !start_fails_;
    }
    // Stop and ForceStop only log: the saver's end comes only when the script says kSaverEnded,
    // however long the watcher waits.
    void Stop() override { transcript.push_back("stop"); }
    void ForceStop() override { transcript.push_back("force stop"); }
    // A limit is logged before the step is taken, so "limit N" in a transcript means the watcher
    // waited at most N ms for the step that follows; a wait without a limit logs nothing.
    Happening Next(std::optional<milliseconds> limit) override {
        if (limit) {
            transcript.push_back("limit " + std::to_string(limit->count()));
        }
        // Running past the script fails the test, but it still returns kStopRequested so that Run
        // can end rather than loop or block.
        if (next_ == script_.size()) {
            ADD_FAILURE() << "the watcher waited past the end of the script";
            return Happening::kStopRequested;
        }
        inhibited_ = script_[next_].inhibited;
        return script_[next_++].happening;
    }

    // The watcher's calls in order, compared whole against the expected transcript of each
    // sequence.
    std::vector<std::string> transcript;

  private:
    std::vector<Step> script_;
    // The index of the step Next hands out next; it equals script_.size() once the script is used
    // up.
    size_t next_ = 0;
    bool inhibited_ = false;
    bool start_fails_;
};

// One row of the table: its name for the trace, the script, the transcript and status that Run
// must give, and whether Start fails.
struct Sequence {
    const char* name;
    std::vector<Step> script;
    std::vector<std::string> transcript;
    int status;
    bool start_fails = false;
};

// A kTimeUp step stands for a limited wait running out; the 10000 ms limits follow a stop and the
// 2000 ms limits follow an inhibited idle, as the transcripts show.
TEST(IdleWatch, SequencesOfHappenings) {
    const std::vector<Sequence> sequences = {
        {"idle starts the saver, a stop request ends it first",
         {{Happening::kIdle}, {Happening::kStopRequested}, {Happening::kSaverEnded}},
         {"watch idle 2000", "start", "watch resume", "stop", "limit 10000"},
         0},
        {"the user's return stops the saver; the next idle starts it again",
         {{Happening::kIdle},
          {Happening::kResumed},
          {Happening::kSaverEnded},
          {Happening::kIdle},
          {Happening::kSaverEnded},
          {Happening::kStopRequested}},
         {"watch idle 2000", "start", "watch resume", "stop", "limit 10000", "start",
          "watch resume"},
         0},
        {"the saver ending by itself: nothing until the next idle period",
         {{Happening::kIdle},
          {Happening::kSaverEnded},
          {Happening::kResumed},
          {Happening::kIdle},
          {Happening::kStopRequested},
          {Happening::kSaverEnded}},
         {"watch idle 2000", "start", "watch resume", "start", "watch resume", "stop",
          "limit 10000"},
         0},
        {"idle while inhibited starts nothing; still idle after the wait, uninhibited: starts",
         {{Happening::kIdle, true},
          {Happening::kTimeUp, true},
          {Happening::kTimeUp, false},
          {Happening::kStopRequested},
          {Happening::kSaverEnded}},
         {"watch idle 2000", "watch resume", "limit 2000", "watch resume", "limit 2000", "start",
          "watch resume", "stop", "limit 10000"},
         0},
        {"idle while inhibited, then the user returns: the next idle period decides",
         {{Happening::kIdle, true},
          {Happening::kResumed, false},
          {Happening::kTimeUp},  // a stale limit: no start without a new idle period
          {Happening::kIdle},
          {Happening::kStopRequested},
          {Happening::kSaverEnded}},
         {"watch idle 2000", "watch resume", "limit 2000", "start", "watch resume", "stop",
          "limit 10000"},
         0},
        {"a second idle report while the saver runs starts no second saver",
         {{Happening::kIdle},
          {Happening::kIdle},
          {Happening::kStopRequested},
          {Happening::kSaverEnded}},
         {"watch idle 2000", "start", "watch resume", "stop", "limit 10000"},
         0},
        {"the source going away ends the saver, then the watcher with status 1",
         {{Happening::kIdle}, {Happening::kSourceGone}, {Happening::kSaverEnded}},
         {"watch idle 2000", "start", "watch resume", "stop", "limit 10000"},
         1},
        {"the source going away with no saver running",
         {{Happening::kSourceGone}},
         {"watch idle 2000"},
         1},
        {"a saver that does not end when asked is ended by force",
         {{Happening::kIdle},
          {Happening::kResumed},
          {Happening::kTimeUp},
          {Happening::kSaverEnded},
          {Happening::kStopRequested}},
         {"watch idle 2000", "start", "watch resume", "stop", "limit 10000", "force stop",
          "limit 10000"},
         0},
        {"a stop request while the saver is ending waits for its end, forcing it if need be",
         {{Happening::kIdle},
          {Happening::kResumed},
          {Happening::kStopRequested},
          {Happening::kStopRequested},
          {Happening::kTimeUp},
          {Happening::kTimeUp}},
         {"watch idle 2000", "start", "watch resume", "stop", "limit 10000", "limit 10000",
          "limit 10000", "force stop", "limit 10000"},
         0},
        {"a saver that cannot start: the watcher goes on waiting",
         {{Happening::kIdle}, {Happening::kResumed}, {Happening::kStopRequested}},
         {"watch idle 2000", "start fails"},
         0,
         true},
    };
    // Each sequence gets its own desktop and its own watch, so no step, flag or saver state
    // carries over from one row to the next.
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        ScriptedDesktop desktop(sequence.script, sequence.start_fails);
        std::vector<std::string> said;
        // One desktop fills all four roles, so the transcript holds every call in the order they
        // came; the lambda keeps the lines the watcher says, and 2000 ms is the idle wait.
        watcher::IdleWatch watch(
            desktop, desktop, desktop, desktop,
            [&said](const std::string& line) { said.push_back(line); }, milliseconds(2000));
        // Status 1 is expected only where the script has kSourceGone, and 0 everywhere else.
        EXPECT_EQ(watch.Run(), sequence.status);
        EXPECT_EQ(desktop.transcript, sequence.transcript);
    }
}

// Three inhibited happenings in a row must produce one message about the inhibitor, not one for
// each wait, followed by one message when the source goes.
TEST(IdleWatch, SaysOnceWhyNothingStartsWhileInhibitedAndWhenTheSourceGoes) {
    ScriptedDesktop desktop({{Happening::kIdle, true},
                             {Happening::kTimeUp, true},
                             {Happening::kTimeUp, true},
                             {Happening::kSourceGone}});
    std::vector<std::string> said;
    watcher::IdleWatch watch(
        desktop, desktop, desktop, desktop,
        [&said](const std::string& line) { said.push_back(line); }, milliseconds(2000));
    EXPECT_EQ(watch.Run(), 1);
    // This is an ASSERT, so the indexing below never reads past the end when fewer lines were
    // said.
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[0].find("holds the screen saver back"), std::string::npos) << said[0];
    EXPECT_NE(said[1].find("went away"), std::string::npos) << said[1];
}

// Command-line waits are counted in seconds and stored waits in minutes: "2" gives 2000 ms, stored
// "25" gives 25 × 60000 = 1500000 ms, and nothing stored gives 10 × 60000 = 600000 ms.
TEST(WatchCommand, TheWaitFromTheCommandLineOrTheSettings) {
    struct Case {
        std::vector<std::string> arguments;
        const char* stored;
        bool error;
        std::optional<long long> wait_ms;  // nothing: off
    };
    // The command line accepts a single whole number from 1 to 86400 written without a sign: 0,
    // 86401, "-3", "+3", "2.5", a number too big for long long, an empty argument and two
    // arguments are all errors.
    const std::vector<Case> cases = {
        {{"2"}, "", false, 2000},
        {{"86400"}, "off", false, 86400000},  // the command line wins over "off"
        {{}, "", false, 600000},              // nothing stored: 10 minutes
        {{}, "25", false, 1500000},
        {{}, "off", false, std::nullopt},
        {{}, "soon", false, 600000},  // unreadable: the default, never off
        {{"0"}, "", true, {}},
        {{"-3"}, "", true, {}},
        {{"+3"}, "", true, {}},
        {{"2.5"}, "", true, {}},
        {{"86401"}, "", true, {}},
        {{"99999999999999999999"}, "", true, {}},
        {{""}, "", true, {}},
        {{"2", "3"}, "", true, {}},
    };
    for (const Case& c : cases) {
        // A row is named by its first argument, or by "(none)" when it has none.
        SCOPED_TRACE(c.arguments.empty() ? std::string("(none)") : c.arguments[0]);
        const watcher::WatchRequest request = watcher::UnderstandWatchArguments(c.arguments);
        // An error is reported as a non-empty text, which the failure message prints.
        EXPECT_EQ(!request.error.empty(), c.error) << request.error;
        // For error rows ChooseWait is never called, so their wait_ms is never read.
        if (c.error) {
            continue;
        }
        // The stored text is passed exactly as the settings hold it; an empty text stands for
        // nothing stored.
        const auto wait = watcher::ChooseWait(request, c.stored);
        // This is an ASSERT, so *c.wait_ms below is read only when both sides have a value.
        ASSERT_EQ(wait.has_value(), c.wait_ms.has_value());
        if (wait) {
            EXPECT_EQ(wait->count(), *c.wait_ms);
        }
    }
}

}  // namespace
