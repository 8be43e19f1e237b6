// The settings file format: lookup, the line-preserving write, and the file functions.
#include "platform/private_profile.h"
#include "platform/native_platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/temp_folder.h"

namespace {

namespace profile = platform::profile;
using testing_support::ReadWholeFile;
using testing_support::TempFolder;
using testing_support::WriteWholeFile;

// The cases fix the lookup rules. Section and key names match whatever their case. Blanks around
// names, inside brackets and around values are trimmed, including the tab after "12". An empty
// value after "=" is found as "". A line without "=" gives no value. A key is looked up only
// within its own section, so "max" under [balls] is missing although [max] has it.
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
        auto value = profile::FindValue(text, c.section, c.key);
        if (c.value == nullptr) {
            EXPECT_FALSE(value) << c.section << "/" << c.key;
        } else {
            // value_or turns a missing value into a visible string, so a failure prints what was
            // found rather than an empty optional.
            EXPECT_EQ(value.value_or("<missing>"), c.value) << c.section << "/" << c.key;
        }
    }
}

// Both CRLF and LF files, with and without a final line end, must give "v" and "w". A "\r" left on
// the value would make these comparisons fail.
TEST(ProfileFormat, ReadsEveryLineEndStyle) {
    for (const char* text : {"[a]\r\nk=v\r\n[b]\r\nk=w\r\n", "[a]\nk=v\n[b]\nk=w\n",
                             "[a]\nk=v\n[b]\nk=w", "[a]\r\nk=v\r\n[b]\r\nk=w"}) {
        EXPECT_EQ(profile::FindValue(text, "a", "k").value_or("?"), "v");
        EXPECT_EQ(profile::FindValue(text, "b", "k").value_or("?"), "w");
    }
}

// The "k=outside" line sits before any section and belongs to none. Within [a] the first "k" wins
// over the second, and the first [a] wins over the repeated one, so the answer is "1" rather than
// "2" or "3".
TEST(ProfileFormat, FirstSectionAndFirstKeyWin) {
    const std::string text = "k=outside\n[a]\nk=1\nk=2\n[a]\nk=3\n";
    EXPECT_EQ(profile::FindValue(text, "a", "k").value_or("?"), "1");
}

TEST(ProfileFormat, JunkNeverBreaksALookup) {
    std::string junk;
    for (int i = 0; i < 4096; ++i) {
        junk.push_back(static_cast<char>((i * 7919) % 256));
    }
    // 3 << 20 is 3 MiB of 'x', used as a whole line and as a key and a value, around the one real
    // "k=v" line.
    std::string huge(3 << 20, 'x');
    const std::string text = junk + "\n" + huge + "\n[a]\n" + huge + "=" + huge + "\nk=v\n" + junk;
    EXPECT_EQ(profile::FindValue(text, "a", "k").value_or("?"), "v");
    EXPECT_FALSE(profile::FindValue(junk, "a", "k"));
    // A header without its closing bracket opens no section, so its keys are not found.
    EXPECT_FALSE(profile::FindValue("[unclosed\nk=v\n", "unclosed", "k"));
}

// Only the matched line is rewritten. It takes the caller's spelling of the key ("ONE") and no
// blanks around "=", and it keeps its CRLF ending. Every other byte stays as it was, including the
// unterminated last line "max=59".
TEST(ProfileFormat, WriteReplacesTheValueAndKeepsEveryOtherByte) {
    const std::string text = "; comment\r\n[balls]\r\none = 7 \r\ntwo=12\r\n\r\n[max]\r\nmax=59";
    EXPECT_EQ(profile::SetValue(text, "BALLS", "ONE", "9"),
              "; comment\r\n[balls]\r\nONE=9\r\ntwo=12\r\n\r\n[max]\r\nmax=59");
    EXPECT_EQ(profile::SetValue(text, "max", "max", "55"),
              "; comment\r\n[balls]\r\none = 7 \r\ntwo=12\r\n\r\n[max]\r\nmax=55");
}

// A new key goes after the last key line of its section, ahead of any blank line. A new section
// goes at the end, using the file's own line ending; an empty file gets LF. An unterminated last
// line first gets a line end. A section with no keys takes the key right after its header.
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
         }) {
        std::string after = profile::SetValue(c.before, c.section, c.key, " 5000");
        EXPECT_EQ(after, c.after) << c.before;
        EXPECT_EQ(profile::FindValue(after, c.section, c.key).value_or("?"), "5000");
    }
}

// Read takes the section, key, fallback, size and path. With size 255, a 300-character value comes
// back cut to 254 characters. A missing file, key or section yields the fallback.
TEST(ProfileFile, ReadCutsLongValuesAndFallsBackWhenMissing) {
    TempFolder folder;
    const std::string path = folder.File("vexolottery.ini");
    EXPECT_EQ(profile::Read("a", "k", "", 255, path), "");  // no file
    EXPECT_EQ(profile::Read("a", "k", "none", 255, path), "none");
    const std::string long_value(300, 'z');
    WriteWholeFile(path, "[a]\nk=" + long_value + "\n");
    EXPECT_EQ(profile::Read("a", "k", "", 255, path), long_value.substr(0, 254));
    EXPECT_EQ(profile::Read("a", "other", "", 255, path), "");
    EXPECT_EQ(profile::Read("b", "k", "", 255, path), "");
}

// The first Write creates the file. The second Write must keep the 0640 mode set between the two
// writes. Afterwards the folder must hold exactly one entry, so no other file is left beside the
// settings file.
TEST(ProfileFile, WriteCreatesTheFileAndKeepsItsPermissions) {
    TempFolder folder;
    const std::string path = folder.File("vexolottery.ini");
    ASSERT_TRUE(profile::Write("money", "money", " 5000", path));
    EXPECT_EQ(ReadWholeFile(path), "[money]\nmoney= 5000\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(profile::Write("lucky", "games", "12", path));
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

// Writing through the link must change the target's contents and leave the link a link, not
// replace it with a regular file.
TEST(ProfileFile, WriteGoesThroughASymbolicLink) {
    TempFolder folder;
    const std::string real = folder.File("real.ini");
    const std::string link = folder.File("vexolottery.ini");
    WriteWholeFile(real, "[a]\nk=1\n");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    ASSERT_TRUE(profile::Write("a", "k", "2", link));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(real), "[a]\nk=2\n");
}

// A Write whose parent folder is missing must fail, not create the folder.
TEST(ProfileFile, WriteIntoAMissingFolderFailsAndCreatesNothing) {
    TempFolder folder;
    const std::string path = folder.File("missing/vexolottery.ini");
    EXPECT_FALSE(profile::Write("a", "k", "1", path));
    EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));
}

}  // namespace

namespace {

// With XDG_CONFIG_HOME set, the user's file is config/grindle/vexolottery.ini. The first call
// copies the installed file there; a second call returns the same path and leaves the user's
// edited value 777 in place.
TEST(UserSettingsFile, IsSeededOnceFromTheInstalledFile) {
    testing_support::TempFolder installed, config;
    const std::string installed_file = installed.File("vexolottery.ini");
    testing_support::WriteWholeFile(installed_file, "[money]\nmoney=10000\n");
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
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
