// Several processes and a crashing one: the settings file loses no update and is never torn,
// with the folder lock and in a folder whose writers cannot take it.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "settings/profile_file.h"
#include "tests/support/temp_folder.h"

namespace {

namespace profile = config::profile;
using testing_support::ReadWholeFile;
using testing_support::TempFolder;
using testing_support::WriteWholeFile;

// Where the writers run and as whom. A locked-out folder has mode 0333: its writers may create
// and rename files in it but cannot open the folder itself, so they get no lock on it. Root
// opens any folder, so under root the writers run as the user nobody.
class WritersFolder {
  public:
    explicit WritersFolder(bool locked_out) : locked_out_(locked_out) {
        path_ = base_.path();
        if (!locked_out) {
            return;
        }
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (nobody == nullptr) {
                return;
            }
            uid_ = nobody->pw_uid;
            gid_ = nobody->pw_gid;
            drop_ = true;
        }
        path_ = base_.File("shared");
        if (::chmod(base_.path().c_str(), 0711) != 0 || ::mkdir(path_.c_str(), 0700) != 0 ||
            ::chmod(path_.c_str(), 0333) != 0) {
            path_.clear();
        }
    }
    ~WritersFolder() {
        if (locked_out_ && !path_.empty()) {
            ::chmod(path_.c_str(), 0700);  // so that the folder can be listed and removed
        }
    }
    WritersFolder(const WritersFolder&) = delete;
    WritersFolder& operator=(const WritersFolder&) = delete;

    bool ready() const { return !path_.empty(); }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

    // A settings file that the writers may replace.
    void Seed(const std::string& path, const std::string& text) const {
        WriteWholeFile(path, text);
        ::chmod(path.c_str(), 0666);
    }

    pid_t Start(const std::vector<std::string>& arguments) const {
        std::vector<std::string> args = {PROFILE_WRITER};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (drop_ &&
                (::setgroups(0, nullptr) != 0 || ::setgid(gid_) != 0 || ::setuid(uid_) != 0)) {
                ::_exit(126);
            }
            ::execv(PROFILE_WRITER, argv.data());
            ::_exit(127);
        }
        EXPECT_GT(pid, 0);
        return pid;
    }

    // The names in the folder other than `keep` (a root test process can list the folder).
    std::vector<std::string> Leftovers(const std::string& keep) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            if (entry.path().filename() != keep) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

  private:
    TempFolder base_;
    std::string path_;
    bool locked_out_ = false;
    bool drop_ = false;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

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

TEST(ProfileProcesses, TwoWritersOfDifferentKeysBothKeepTheirUpdates) {
    WritersFolder folder(false);
    const std::string path = folder.File("vexolottery.ini");
    const std::string filler = Filler(200);
    folder.Seed(path, filler);

    pid_t game = folder.Start({path, "money", "money", "300"});
    pid_t dialog = folder.Start({path, "balls", "one", "300"});
    EXPECT_EQ(WaitFor(game), 0);
    EXPECT_EQ(WaitFor(dialog), 0);

    const std::string text = ReadWholeFile(path);
    EXPECT_EQ(config::profile::FindValue(text, "money", "money").value_or("lost"), "300");
    EXPECT_EQ(config::profile::FindValue(text, "balls", "one").value_or("lost"), "300");
    EXPECT_EQ(text.substr(0, filler.size()), filler);
}

// Two writers that each add their own keys, in a folder they cannot lock: every key either
// writer ever added must be there at the end, and the file's first 20 keys unchanged.
TEST(ProfileProcesses, WritersThatCannotLockTheFolderLoseNoKey) {
    WritersFolder folder(true);
    ASSERT_TRUE(folder.ready()) << "could not make a folder of mode 0333";
    const std::string path = folder.File("vexolottery.ini");
    constexpr int kTrials = 10;
    constexpr int kWrites = 100;
    int lost_keys = 0;
    int damaged_trials = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        const std::string filler = Filler(20);
        folder.Seed(path, filler);
        pid_t game = folder.Start({path, "game", "g", std::to_string(kWrites), "keys"});
        pid_t dialog = folder.Start({path, "dialog", "d", std::to_string(kWrites), "keys"});
        EXPECT_EQ(WaitFor(game), 0) << "trial " << trial;
        EXPECT_EQ(WaitFor(dialog), 0) << "trial " << trial;

        const std::string text = ReadWholeFile(path);
        int lost = 0;
        for (int i = 1; i <= kWrites; ++i) {
            lost += config::profile::FindValue(text, "game", "g" + std::to_string(i)) ? 0 : 1;
            lost += config::profile::FindValue(text, "dialog", "d" + std::to_string(i)) ? 0 : 1;
        }
        const bool filler_kept = text.substr(0, filler.size()) == filler;
        lost_keys += lost;
        damaged_trials += (lost > 0 || !filler_kept) ? 1 : 0;
        EXPECT_TRUE(filler_kept) << "trial " << trial;
        EXPECT_TRUE(folder.Leftovers("vexolottery.ini").empty()) << "trial " << trial;
    }
    std::printf(
        "[ figures  ] two writers x %d writes without the lock, %d trials: %d of %d keys "
        "lost, %d trials damaged\n",
        kWrites, kTrials, lost_keys, 2 * kWrites * kTrials, damaged_trials);
    EXPECT_EQ(lost_keys, 0);
}

// Kills a writer at random moments; after each kill the file is the old one or a whole new
// one, never anything in between.
void KillWritersAtRandomMoments(bool locked_out) {
    WritersFolder folder(locked_out);
    ASSERT_TRUE(folder.ready()) << "could not make the writers' folder";
    const std::string path = folder.File("vexolottery.ini");
    const std::string filler = Filler(4000);  // large enough that a write takes a while
    folder.Seed(path, filler);

    constexpr int kKills = 40;
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> pause_us(500, 40000);
    long last_seen = 0;
    int torn = 0;
    for (int round = 0; round < kKills; ++round) {
        pid_t writer = folder.Start({path, "money", "money", "0"});
        std::this_thread::sleep_for(std::chrono::microseconds(pause_us(random)));
        ::kill(writer, SIGKILL);
        WaitFor(writer);

        const std::string text = ReadWholeFile(path);
        auto money = config::profile::FindValue(text, "money", "money");
        const bool whole =
            money ? text == filler + "[money]\nmoney=" + *money + "\n" : text == filler;
        torn += whole ? 0 : 1;
        EXPECT_TRUE(whole) << "round " << round;
        if (money) {
            last_seen = std::stol(*money);
        }
    }
    // A killed writer may leave its half-written new file; the next write that can list the
    // folder clears those away (in a folder of mode 0333 they stay).
    const size_t leftovers_after_kills = folder.Leftovers("vexolottery.ini").size();
    pid_t last = folder.Start({path, "money", "money", "1"});
    EXPECT_EQ(WaitFor(last), 0);
    EXPECT_EQ(config::profile::FindValue(ReadWholeFile(path), "money", "money").value_or(""), "1");
    if (!locked_out) {
        EXPECT_TRUE(folder.Leftovers("vexolottery.ini").empty());
    }
    std::printf(
        "[ figures  ] %s: %d kills at random moments, %d torn files, last value seen "
        "%ld, %zu new files left by the kills\n",
        locked_out ? "without the lock" : "with the lock", kKills, torn, last_seen,
        leftovers_after_kills);
    EXPECT_GT(last_seen, 0) << "no writer ever finished a write";
}

TEST(ProfileProcesses, AWriterKilledAtAnyMomentLeavesAnIntactFile) {
    KillWritersAtRandomMoments(false);
}

TEST(ProfileProcesses, AWriterWithoutTheLockKilledAtAnyMomentLeavesAnIntactFile) {
    KillWritersAtRandomMoments(true);
}

}  // namespace
