// The settings file format: lookup, the line-preserving write, and the file functions.
#include "settings/profile_file.h"
#include "platform/posix/posix_platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

namespace profile = config::profile;
using testing_support::ReadWholeFile;
using testing_support::TempFolder;
using testing_support::WriteWholeFile;

// Folds only ASCII A to Z, which is enough to recognise the key just written among a file's keys
// whatever its spelling.
bool EqualsIgnoringCase(std::string a, std::string b) {
    auto lower = [](std::string text) {
        for (char& c : text) {
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        return text;
    };
    return lower(std::move(a)) == lower(std::move(b));
}

// Section names are trimmed inside and outside the brackets, and keys and values lose blanks and
// tabs at both ends, all matched without regard to case. A line without '=' is not a key. "three="
// gives an empty string, which differs from a missing key (an empty optional).
TEST(ProfileFormat, FindsValuesCaseInsensitivelyAndTrimsBlanks) {
    const std::string text =
        "; the user's settings\n"
        "[Balls]\n"
        "One = 7\n"
        "TWO=12\t\n"
        "three=\n"
        "  [ money ]  \n"
        "money= 5000 \n"
        "novalue\n"
        "[max]\n"
        "max=59\n";
    struct Case {
        const char* section;
        const char* key;
        const char* value;  // nullptr: missing
    };
    for (Case c : {Case{"balls", "one", "7"},
                   {"BALLS", "two", "12"},
                   {"balls", "three", ""},
                   {"money", "MONEY", "5000"},
                   {"max", "max", "59"},
                   {"balls", "max", nullptr},
                   {"sound", "soundWin", nullptr},
                   {"money", "novalue", nullptr},
                   {"balls", "four", nullptr}}) {
        auto value = config::profile::FindValue(text, c.section, c.key);
        if (c.value == nullptr) {
            EXPECT_FALSE(value) << c.section << "/" << c.key;
        } else {
            EXPECT_EQ(value.value_or("<missing>"), c.value) << c.section << "/" << c.key;
        }
    }
}

// LF and CR LF line ends are read alike, with or without an end after the last line.
TEST(ProfileFormat, ReadsEveryLineEndStyle) {
    for (const char* text : {"[a]\r\nk=v\r\n[b]\r\nk=w\r\n", "[a]\nk=v\n[b]\nk=w\n",
                             "[a]\nk=v\n[b]\nk=w", "[a]\r\nk=v\r\n[b]\r\nk=w"}) {
        EXPECT_EQ(config::profile::FindValue(text, "a", "k").value_or("?"), "v");
        EXPECT_EQ(config::profile::FindValue(text, "b", "k").value_or("?"), "w");
    }
}

// A key before any section belongs to no section, and a second [a] is never reached because the
// first section and its first k are taken.
TEST(ProfileFormat, FirstSectionAndFirstKeyWin) {
    const std::string text = "k=outside\n[a]\nk=1\nk=2\n[a]\nk=3\n";
    EXPECT_EQ(config::profile::FindValue(text, "a", "k").value_or("?"), "1");
}

// The text mixes 4096 junk bytes with lines of 3 << 20 (3145728) characters, one of them a huge
// key. The lookup must still find k, junk alone finds nothing, and a bracket never closed starts
// no section.
TEST(ProfileFormat, JunkNeverBreaksALookup) {
    std::string junk;
    for (int i = 0; i < 4096; ++i) {
        junk.push_back(static_cast<char>((i * 7919) % 256));
    }
    std::string huge(3 << 20, 'x');
    const std::string text = junk + "\n" + huge + "\n[a]\n" + huge + "=" + huge + "\nk=v\n" + junk;
    EXPECT_EQ(config::profile::FindValue(text, "a", "k").value_or("?"), "v");
    EXPECT_FALSE(config::profile::FindValue(junk, "a", "k"));
    EXPECT_FALSE(config::profile::FindValue("[unclosed\nk=v\n", "unclosed", "k"));
}

// The matched line becomes KEY=value in the caller's spelling, with no blanks, while the CR LF
// ends, the comment and the missing last line end stay byte for byte.
TEST(ProfileFormat, WriteReplacesTheValueAndKeepsEveryOtherByte) {
    const std::string text = "; comment\r\n[balls]\r\none = 7 \r\ntwo=12\r\n\r\n[max]\r\nmax=59";
    EXPECT_EQ(config::profile::SetValue(text, "BALLS", "ONE", "9"),
              "; comment\r\n[balls]\r\nONE=9\r\ntwo=12\r\n\r\n[max]\r\nmax=59");
    EXPECT_EQ(config::profile::SetValue(text, "max", "max", "55"),
              "; comment\r\n[balls]\r\none = 7 \r\ntwo=12\r\n\r\n[max]\r\nmax=55");
}

// A new key goes straight after the section's last key line, before any blank lines. A new section
// is appended with the file's own line end, and one is added first if the last line lacks it. An
// empty file gets LF, and a bare-CR file gets CR. The value " 5000" is stored with its blank and
// read back trimmed.
TEST(ProfileFormat, WriteAddsKeysAndSections) {
    struct Case {
        const char* before;
        const char* section;
        const char* key;
        const char* after;
    };
    for (Case c : {
             Case{"", "money", "money", "[money]\nmoney= 5000\n"},
             {"[balls]\none=7\n\n[max]\nmax=59\n", "balls", "two",
              "[balls]\none=7\ntwo= 5000\n\n[max]\nmax=59\n"},
             {"[balls]\r\none=7\r\n", "lucky", "games",
              "[balls]\r\none=7\r\n[lucky]\r\ngames= 5000\r\n"},
             {"[balls]\none=7", "balls", "two", "[balls]\none=7\ntwo= 5000\n"},
             {"[balls]\none=7", "max", "max", "[balls]\none=7\n[max]\nmax= 5000\n"},
             {"[empty]\n[next]\n", "empty", "k", "[empty]\nk= 5000\n[next]\n"},
             {"[a]\rk=1\n\n[b]\r", "a", "n", "[a]\rk=1\nn= 5000\n\n[b]\r"},
             {"[a]\rk=1\r", "b", "n", "[a]\rk=1\r[b]\rn= 5000\r"},
         }) {
        std::string after = config::profile::SetValue(c.before, c.section, c.key, " 5000");
        EXPECT_EQ(after, c.after) << c.before;
        EXPECT_EQ(config::profile::FindValue(after, c.section, c.key).value_or("?"), "5000");
    }
}

// After trimming, one matching pair of double or single quotes is removed and what lies inside is
// kept as is, so ' 5000 ' gives " 5000 ". A lone quote or mixed quotes stay part of the value. CR
// CR LF ends a single line.
TEST(ProfileFormat, ReadsBareCarriageReturnsQuotesAndDoubledLineEnds) {
    struct Case {
        const char* text;
        const char* section;
        const char* key;
        const char* value;
    };
    for (Case c : {Case{"[lucky]\r\ngames=0\r", "lucky", "games", "0"},
                   {"[a]\rk=1\r[b]\rk=2\r", "b", "k", "2"},
                   {"[a]\rk=1", "a", "k", "1"},
                   {"[a]\r\r\nk=1\r\r\n", "a", "k", "1"},
                   {"[money]\nmoney=\"5000\"\n", "money", "money", "5000"},
                   {"[money]\nmoney = ' 5000 ' \n", "money", "money", " 5000 "},
                   {"[money]\nmoney=\"5000\n", "money", "money", "\"5000"},
                   {"[money]\nmoney=\"5000'\n", "money", "money", "\"5000'"},
                   {"[money]\nmoney=\"\"\n", "money", "money", ""},
                   {"[money]\nmoney=\"\n", "money", "money", "\""}}) {
        EXPECT_EQ(config::profile::FindValue(c.text, c.section, c.key).value_or("<missing>"),
                  c.value)
            << testing::PrintToString(std::string(c.text));
    }
}

// Every file of the table, every write: the written key reads back as written, every other key
// reads as before, and writing the same value again changes nothing (nothing is duplicated, the
// file does not grow from one run to the next). Checked on the text and through the file.
TEST(ProfileFormat, WriteThenReadKeepsEveryOtherKeyInEveryKindOfFile) {
    // keys lists every section and key the text holds, so each can be checked as unchanged after a
    // write to some other key.
    struct File {
        const char* what;
        std::string text;
        std::vector<std::pair<std::string, std::string>> keys;  // section, key: all it holds
    };
    // The junk holds a NUL byte; building the string with sizeof minus one keeps the NUL and all
    // that follows it, which a plain C-string conversion would cut.
    constexpr char kJunk[] =
        "\x01\xff;junk\n[unclosed\nno equals sign\n=no key\n[lucky]\ngames=0\n\0x=1\n"
        "one=07\n]\n[money]\nmoney=5000\n\xfe\xfe";
    const std::vector<std::pair<std::string, std::string>> usual = {
        {"lucky", "games"}, {"lucky", "one"}, {"money", "money"}};
    const std::vector<File> files = {
        {"empty", "", {}},
        {"LF", "[lucky]\ngames=0\none=07\n[money]\nmoney= 5000\n", usual},
        {"CR LF", "[lucky]\r\ngames=0\r\none=07\r\n[money]\r\nmoney= 5000\r\n", usual},
        {"CR only", "[lucky]\rgames=0\rone=07\r[money]\rmoney= 5000\r", usual},
        {"CR CR LF", "[lucky]\r\r\ngames=0\r\r\none=07\r\r\n[money]\r\r\nmoney=5000\r\r\n", usual},
        {"mixed", "[lucky]\ngames=0\r\none=07\r[money]\r\nmoney=5000", usual},
        {"no last LF", "[lucky]\ngames=0\none=07\n[money]\nmoney=5000", usual},
        {"no last CR LF", "[lucky]\r\ngames=0\r\none=07\r\n[money]\r\nmoney=5000", usual},
        {"last line a bare CR",
         "[money]\r\nmoney=5000\r\n[lucky]\r\ngames=0\r",
         {{"lucky", "games"}, {"money", "money"}}},
        {"quotes", "[lucky]\ngames=\"0\"\none='07'\n[money]\nmoney=\"5000\n", usual},
        {"blanks and case", "  [ LUCKY ]  \n\tGames = 0 \n\n\none=07\n\n[Money]\nMONEY=5000\n\n",
         usual},
        {"junk", std::string(kJunk, sizeof kJunk - 1), usual},
        {"twice", "[lucky]\ngames=0\ngames=1\none=07\n[money]\nmoney=5000\n[lucky]\ngames=2\n",
         usual},
        {"keys outside a section", "games=9\n[lucky]\ngames=0\none=07\n[money]\nmoney=5000\n",
         usual},
    };
    struct Change {
        const char* section;
        const char* key;
        const char* value;
    };
    const Change changes[] = {
        {"lucky", "one", "12"},      {"lucky", "games", "3"},       {"LUCKY", "two", "05"},
        {"money", "money", " 7000"}, {"applic", "appcurrent", "1"}, {"lucky", "six", "\"08\""},
        {"max", "max", ""}};
    TempFolder folder;
    const std::string path = folder.File("vexolottery.ini");
    for (const File& file : files) {
        for (const Change& change : changes) {
            const std::string where = std::string(file.what) + ": " + change.section + "/" +
                                      change.key + "=" + change.value;
            // The value a reader should see is whatever FindValue makes of it in a minimal file,
            // so " 7000" is expected as "7000" and "\"08\"" as "08".
            const std::string expected =
                config::profile::FindValue(std::string("[s]\nk=") + change.value, "s", "k").value();
            // Each change starts from the untouched text, so changes never pile up in the file.
            WriteWholeFile(path, file.text);
            ASSERT_TRUE(config::profile::Write(change.section, change.key, change.value, path))
                << where;
            const std::string on_disk = ReadWholeFile(path);
            const std::string in_memory =
                config::profile::SetValue(file.text, change.section, change.key, change.value);
            // The bytes Write leaves on disk must be exactly what SetValue makes in memory.
            EXPECT_EQ(on_disk, in_memory) << where;
            EXPECT_EQ(config::profile::Read(change.section, change.key, "<missing>", 255, path),
                      expected)
                << where;
            for (const auto& [section, key] : file.keys) {
                if (EqualsIgnoringCase(section, change.section) &&
                    EqualsIgnoringCase(key, change.key)) {
                    continue;
                }
                EXPECT_EQ(config::profile::FindValue(on_disk, section, key),
                          config::profile::FindValue(file.text, section, key))
                    << where << ", " << section << "/" << key;
            }
            // Writing the same value again must return the text unchanged; this is what keeps the
            // file from growing run after run.
            EXPECT_EQ(config::profile::SetValue(on_disk, change.section, change.key, change.value),
                      on_disk)
                << where << ": written twice";
        }
    }
}

// CanStore refuses any value with a CR or LF. It refuses keys that are empty, start with a blank,
// or hold '=', '[' or a line end, and sections that are empty, start with a blank, or hold ']' or
// a line end. For these, SetValue returns the text as it was and Write returns false without
// touching the file.
TEST(ProfileFormat, RefusesWhatCouldNotBeReadBackOrWouldChangeOtherKeys) {
    const std::string text = "[a]\nk=1\nother=2\n";
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    for (Case c : {Case{"a", "k", "1\nother=3"},
                   {"a", "k", "1\r[a]"},
                   {"a", "other=3", "x"},
                   {"a", "[a]", "x"},
                   {"a", "", "x"},
                   {"a", " k", "x"},
                   {"a", "k\n", "x"},
                   {"a]", "k", "x"},
                   {"", "k", "x"},
                   {" a", "k", "x"},
                   {"a\nb", "k", "x"}}) {
        const std::string what =
            testing::PrintToString(std::string(c.section) + "/" + c.key + "=" + c.value);
        EXPECT_FALSE(config::profile::CanStore(c.section, c.key, c.value)) << what;
        EXPECT_EQ(config::profile::SetValue(text, c.section, c.key, c.value), text) << what;
    }
    TempFolder folder;
    const std::string path = folder.File("vexolottery.ini");
    WriteWholeFile(path, text);
    EXPECT_FALSE(config::profile::Write("a", "k", "1\nother=3", path));
    EXPECT_EQ(ReadWholeFile(path), text);
    EXPECT_TRUE(config::profile::CanStore("lucky", "one", "07"));
}

// A missing file gives the default, and a value of 300 characters is cut to 254 when the size is
// 255.
TEST(ProfileFile, ReadCutsLongValuesAndFallsBackWhenMissing) {
    TempFolder folder;
    const std::string path = folder.File("vexolottery.ini");
    EXPECT_EQ(config::profile::Read("a", "k", "", 255, path), "");  // no file
    EXPECT_EQ(config::profile::Read("a", "k", "none", 255, path), "none");
    const std::string long_value(300, 'z');
    WriteWholeFile(path, "[a]\nk=" + long_value + "\n");
    EXPECT_EQ(config::profile::Read("a", "k", "", 255, path), long_value.substr(0, 254));
    EXPECT_EQ(config::profile::Read("a", "other", "", 255, path), "");
    EXPECT_EQ(config::profile::Read("b", "k", "", 255, path), "");
}

// The first write creates the file with just the section and key. A later write keeps the 0640
// mode set in between, and the folder is left holding only the settings file.
TEST(ProfileFile, WriteCreatesTheFileAndKeepsItsPermissions) {
    TempFolder folder;
    const std::string path = folder.File("vexolottery.ini");
    ASSERT_TRUE(config::profile::Write("money", "money", " 5000", path));
    EXPECT_EQ(ReadWholeFile(path), "[money]\nmoney= 5000\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(config::profile::Write("lucky", "games", "12", path));
    EXPECT_EQ(ReadWholeFile(path), "[money]\nmoney= 5000\n[lucky]\ngames=12\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // Nothing is left beside the file.
    int entries = 0;
    for (auto& entry : std::filesystem::directory_iterator(folder.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

// A writer killed half-way may leave its new file where the file system cannot build one
// without a name; the next write removes those whose process is gone, and only those.
TEST(ProfileFile, WriteRemovesNewFilesThatKilledWritersLeft) {
    TempFolder folder;
    const std::string path = folder.File("vexolottery.ini");
    WriteWholeFile(path, "[a]\nk=1\n");
    // The child exits at once and is reaped, so its pid names a process that is gone when the
    // leftover file is written.
    const pid_t gone = ::fork();
    if (gone == 0) {
        ::_exit(0);
    }
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    // A leftover new file is named dot, file name, pid, a hex part and ".new"; the kept names each
    // break that pattern or name a live pid (1) or another file.
    const std::string abandoned = ".vexolottery.ini." + std::to_string(gone) + ".0badf00d.new";
    const std::string kept[] = {".vexolottery.ini.1.0badf00d.new",  // pid 1 is alive
                                ".vexolottery.ini.new", "vexolottery.ini.bak",
                                ".other.ini." + std::to_string(gone) + ".0badf00d.new"};
    WriteWholeFile(folder.File(abandoned), "half");
    for (const std::string& name : kept) {
        WriteWholeFile(folder.File(name), "keep");
    }
    ASSERT_TRUE(config::profile::Write("a", "k", "2", path));
    EXPECT_FALSE(std::filesystem::exists(folder.File(abandoned)));
    for (const std::string& name : kept) {
        EXPECT_TRUE(std::filesystem::exists(folder.File(name))) << name;
    }
}

// The link itself stays a link, and the new text lands in the file it points to.
TEST(ProfileFile, WriteGoesThroughASymbolicLink) {
    TempFolder folder;
    const std::string real = folder.File("real.ini");
    const std::string link = folder.File("vexolottery.ini");
    WriteWholeFile(real, "[a]\nk=1\n");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    ASSERT_TRUE(config::profile::Write("a", "k", "2", link));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(real), "[a]\nk=2\n");
}

// A write must not create missing folders; it only fails.
TEST(ProfileFile, WriteIntoAMissingFolderFailsAndCreatesNothing) {
    TempFolder folder;
    const std::string path = folder.File("missing/vexolottery.ini");
    EXPECT_FALSE(config::profile::Write("a", "k", "1", path));
    EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));
}

}  // namespace

namespace {

// XDG_CONFIG_HOME is pointed at a temporary folder and unset again at the end, so the user file
// lands in grindle/ there and no other test sees the setting.
TEST(UserSettingsFile, IsSeededOnceFromTheInstalledFile) {
    testing_support::TempFolder installed, config;
    const std::string installed_file = installed.File("vexolottery.ini");
    testing_support::WriteWholeFile(installed_file, "[money]\nmoney=10000\n");
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    // The first call copies the installed file into the user's folder, and a later call returns
    // the same path without copying again.
    const std::string user = platform::UserSettingsFile(installed_file);
    EXPECT_EQ(user, config.File("grindle/vexolottery.ini"));
    EXPECT_EQ(testing_support::ReadWholeFile(user), "[money]\nmoney=10000\n");
    // The user's file is theirs from now on: a later install does not replace it.
    testing_support::WriteWholeFile(user, "[money]\nmoney=777\n");
    EXPECT_EQ(platform::UserSettingsFile(installed_file), user);
    EXPECT_EQ(testing_support::ReadWholeFile(user), "[money]\nmoney=777\n");
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
