// Several processes and a crashing one: the settings file loses no update and is never torn.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/private_profile.h"
#include "tests/support/temp_folder.h"

// posix_spawn receives environ so the writer runs with this test's environment.
extern char** environ;

namespace {

namespace profile = platform::profile;
using testing_support::ReadWholeFile;
using testing_support::TempFolder;
using testing_support::WriteWholeFile;

// PROFILE_WRITER is both the program run and its argv[0], followed by path, section, key and count
// as the writer expects. The argv entries point into the strings held by args, which live until
// the function returns.
pid_t StartWriter(const std::string& path, const std::string& section, const std::string& key,
                  const std::string& count) {
    std::vector<std::string> args = {PROFILE_WRITER, path, section, key, count};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, PROFILE_WRITER, nullptr, nullptr, argv.data(), environ), 0);
    return pid;
}

// Returns the raw waitpid status: 0 means the child exited normally with code 0.
int WaitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

std::string Filler(int lines) {
    std::string text = "[filler]\n";
    for (int i = 0; i < lines; ++i) {
        text += "line" + std::to_string(i) + "=some text that must survive every write\n";
    }
    return text;
}

// Both writers run at once, 300 writes each, on different keys. Finding both final values at 300
// shows that neither writer's rewrite dropped the other's key. The intact filler prefix shows the
// new sections were appended after it.
TEST(ProfileProcesses, TwoWritersOfDifferentKeysBothKeepTheirUpdates) {
    TempFolder folder;
    const std::string path = folder.File("vexolottery.ini");
    const std::string filler = Filler(200);
    WriteWholeFile(path, filler);

    pid_t game = StartWriter(path, "money", "money", "300");
    pid_t dialog = StartWriter(path, "balls", "one", "300");
    EXPECT_EQ(WaitFor(game), 0);
    EXPECT_EQ(WaitFor(dialog), 0);

    const std::string text = ReadWholeFile(path);
    EXPECT_EQ(profile::FindValue(text, "money", "money").value_or("lost"), "300");
    EXPECT_EQ(profile::FindValue(text, "balls", "one").value_or("lost"), "300");
    EXPECT_EQ(text.substr(0, filler.size()), filler);
}

// Each round kills a writer after a longer wait: 2000 µs in round 0, up to 2000 + 24 × 1500 =
// 38000 µs in round 24. After each kill the file must be either the filler alone or the filler
// plus one complete [money] section, never a partial file.
TEST(ProfileProcesses, AWriterKilledAtAnyMomentLeavesAnIntactFile) {
    TempFolder folder;
    const std::string path = folder.File("vexolottery.ini");
    const std::string filler = Filler(4000);  // large enough that a write takes a while
    WriteWholeFile(path, filler);

    long last_seen = 0;
    for (int round = 0; round < 25; ++round) {
        pid_t writer = StartWriter(path, "money", "money", "0");
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + round * 1500));
        ::kill(writer, SIGKILL);
        WaitFor(writer);

        const std::string text = ReadWholeFile(path);
        ASSERT_EQ(text.substr(0, filler.size()), filler) << "round " << round;
        auto money = profile::FindValue(text, "money", "money");
        if (money) {
            EXPECT_EQ(text, filler + "[money]\nmoney=" + *money + "\n") << "round " << round;
            // The writer's values count up from 1, so any value found must be above 0. last_seen
            // records that at least one write completed.
            last_seen = std::stol(*money);
            EXPECT_GT(last_seen, 0);
        } else {
            EXPECT_EQ(text, filler) << "round " << round;
        }
    }
    // A write after all those kills still works.
    EXPECT_TRUE(profile::Write("money", "money", "final", path));
    EXPECT_EQ(profile::FindValue(ReadWholeFile(path), "money", "money").value_or(""), "final");
    EXPECT_GT(last_seen, 0) << "no writer ever finished a write";
}

}  // namespace
