// Our settings file reader and writer against the system's GetPrivateProfileStringA and
// WritePrivateProfileStringA, as Wine implements them, over a table of files and keys.
//
// Where the two differ, we keep ours:
// - A key above the first section is found by the system under the section "" and by us under
//   none: no caller asks for it, and a line outside every section belongs to none.
// - The system rewrites the whole file on every write: CR LF after every line, blank lines
//   and the blanks around "=" dropped. Ours changes the one line and keeps every other byte,
//   with the line end the file already uses, so a file edited by hand keeps its form.
// - Wine drops the blanks at the start of a written value ("money= 9000" becomes
//   "money=9000"); ours writes the value as given, as the settings file that is installed
//   already has it. Both read the value back the same.
// - Ours refuses names and values that could not be read back as written (a line break, "]"
//   in a section, "=" in a key); Linux's tests cover that, the system has no such check.
// Reading agrees everywhere else: case, blanks, quotes, CR LF and CR-only line ends, missing
// sections and keys, the first of two sections or keys, and the cut to size - 1 characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/profile_file.h"
#include "tests/support/temp_folder.h"
// Windows' headers last: their macros clash with our names.
#include <windows.h>

namespace {

using testing_support::ReadWholeFile;
using testing_support::TempFolder;
using testing_support::WriteWholeFile;

constexpr char kMissing[] = "<missing>";

std::string SystemRead(const std::string& section, const std::string& key, size_t size,
                       const std::string& path) {
    std::string buffer(size, '\0');
    const DWORD length =
        ::GetPrivateProfileStringA(section.c_str(), key.c_str(), kMissing, buffer.data(),
                                   static_cast<DWORD>(size), path.c_str());
    buffer.resize(length);
    return buffer;
}

std::string OurRead(const std::string& section, const std::string& key, size_t size,
                    const std::string& path) {
    return config::profile::Read(section, key, kMissing, size, path);
}

struct ReadCase {
    const char* what;
    std::string text;
    const char* section;
    const char* key;
    const char* value;  // what both read
};

TEST(ProfileAgainstTheSystem, BothReadTheSameValues) {
    const std::vector<ReadCase> cases = {
        {"CR LF", "[max]\r\nmax=59\r\n", "max", "max", "59"},
        {"case of names", "[MAX]\nMax=59\n", "max", "mAX", "59"},
        {"blanks around", "  [ max ]  \n  max  =  5 9  \n", "max", "max", "5 9"},
        {"tabs around", "[s]\n\tk\t=\tv\t\n", "s", "k", "v"},
        {"double quotes", "[s]\nk=\"quoted\"\n", "s", "k", "quoted"},
        {"single quotes", "[s]\nk='single'\n", "s", "k", "single"},
        {"one quote", "[s]\nk=\"half\n", "s", "k", "\"half"},
        {"inner quote", "[s]\nk=\"a\"b\"\n", "s", "k", "a\"b"},
        {"blanks inside quotes", "[s]\nk= \" padded \" \n", "s", "k", " padded "},
        {"CR only, first key", "[s]\rk=v\rj=w\r", "s", "k", "v"},
        {"CR only, next key", "[s]\rk=v\rj=w\r", "s", "j", "w"},
        {"CR CR LF", "[s]\r\r\nk=v\r\n", "s", "k", "v"},
        {"missing section", "[t]\nk=v\n", "s", "k", kMissing},
        {"missing key", "[s]\nj=v\n", "s", "k", kMissing},
        {"missing file", "", "s", "k", kMissing},
        {"two sections of a name", "[s]\nk=1\n[s]\nk=2\n", "s", "k", "1"},
        {"a key twice", "[s]\nk=1\nk=2\n", "s", "k", "1"},
        {"a line without =", "[s]\nk\n", "s", "k", kMissing},
        {"a semicolon key", "[s]\n;k=c\n", "s", ";k", "c"},
        {"empty value", "[s]\nk=\n", "s", "k", ""},
        {"= in the value", "[s]\nk=a=b\n", "s", "k", "a=b"},
        {"no last line end", "[s]\nk=v", "s", "k", "v"},
        {"text after the header", "[s] trailing\nk=v\n", "s", "k", "v"},
        {"header without ]", "[s\nk=v\n", "s", "k", kMissing},
        {"; in the value", "[s]\n k = v ; comment\n", "s", "k", "v ; comment"},
        {"other sections' keys", "[a]\nk=1\n[s]\nj=2\n[b]\nk=3\n", "s", "k", kMissing},
    };
    TempFolder folder;
    int n = 0;
    for (const ReadCase& c : cases) {
        const std::string path = folder.File("read" + std::to_string(n++) + ".ini");
        if (!c.text.empty()) {
            WriteWholeFile(path, c.text);
        }
        EXPECT_EQ(SystemRead(c.section, c.key, 255, path), c.value) << c.what;
        EXPECT_EQ(OurRead(c.section, c.key, 255, path), c.value) << c.what;
    }
}

TEST(ProfileAgainstTheSystem, BothCutAValueToTheBufferLessOne) {
    TempFolder folder;
    const std::string path = folder.File("long.ini");
    const std::string value(300, 'x');
    WriteWholeFile(path, "[s]\nk=" + value + "\n");
    for (size_t size : {size_t{255}, size_t{2}, size_t{1}}) {
        EXPECT_EQ(SystemRead("s", "k", size, path), value.substr(0, size - 1)) << size;
        EXPECT_EQ(OurRead("s", "k", size, path), value.substr(0, size - 1)) << size;
    }
}

TEST(ProfileAgainstTheSystem, AKeyAboveEverySectionIsFoundByTheSystemOnly) {
    TempFolder folder;
    const std::string path = folder.File("top.ini");
    WriteWholeFile(path, "k=top\n[s]\nk=v\n");
    EXPECT_EQ(SystemRead("", "k", 255, path), "top");
    EXPECT_EQ(OurRead("", "k", 255, path), kMissing);
    EXPECT_EQ(SystemRead("s", "k", 255, path), OurRead("s", "k", 255, path));
}

struct WriteCase {
    const char* what;
    std::string text;  // empty: no file
    const char* section;
    const char* key;
    const char* value;
    std::string ours;    // the file after our write
    std::string system;  // the file after the system's
};

// After a write by either, both read every key of the file the same; our file keeps every
// other byte, the system's is rewritten in its own form.
TEST(ProfileAgainstTheSystem, WritesReadBackAlikeAndOursKeepTheOtherLines) {
    const std::vector<WriteCase> cases = {
        {"a value replaced", "[money]\r\nmoney= 10000\r\n[max]\r\nmax=59\r\n", "money", "money",
         " 9000", "[money]\r\nmoney= 9000\r\n[max]\r\nmax=59\r\n",
         "[money]\r\nmoney=9000\r\n[max]\r\nmax=59\r\n"},
        {"a key added to a section named in other letters", "[money]\nmoney=1\n\n[max]\nmax=59\n",
         "MONEY", "newkey", "v", "[money]\nmoney=1\nnewkey=v\n\n[max]\nmax=59\n",
         "[money]\r\nmoney=1\r\nnewkey=v\r\n[max]\r\nmax=59\r\n"},
        {"a section added", "; comment\n[a]\nx = 1\n", "b", "y", "2",
         "; comment\n[a]\nx = 1\n[b]\ny=2\n", "; comment\r\n[a]\r\nx=1\r\n[b]\r\ny=2\r\n"},
        {"a new file", "", "s", "k", "v", "[s]\nk=v\n", "[s]\r\nk=v\r\n"},
        {"CR-only lines", "[s]\rk=old\rj=1\r", "s", "j", "2", "[s]\rk=old\rj=2\r",
         "[s]\r\nk=old\r\nj=2\r\n"},
        {"no last line end", "[s]\nk=v", "s", "k2", "w", "[s]\nk=v\nk2=w\n",
         "[s]\r\nk=v\r\nk2=w\r\n"},
        {"blanks around the old line", "[s]\n  k  =  old  \n", "s", "k", "new", "[s]\nk=new\n",
         "[s]\r\nk=new\r\n"},
    };
    TempFolder folder;
    int n = 0;
    for (const WriteCase& c : cases) {
        const std::string ours = folder.File("ours" + std::to_string(n) + ".ini");
        const std::string system = folder.File("system" + std::to_string(n++) + ".ini");
        if (!c.text.empty()) {
            WriteWholeFile(ours, c.text);
            WriteWholeFile(system, c.text);
        }
        ASSERT_TRUE(config::profile::Write(c.section, c.key, c.value, ours)) << c.what;
        ASSERT_TRUE(::WritePrivateProfileStringA(c.section, c.key, c.value, system.c_str()))
            << c.what;
        ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, system.c_str());  // to disk
        EXPECT_EQ(ReadWholeFile(ours), c.ours) << c.what;
        EXPECT_EQ(ReadWholeFile(system), c.system) << c.what;
        for (const char* section : {"money", "max", "a", "b", "s"}) {
            for (const char* key : {"money", "newkey", "max", "x", "y", "k", "j", "k2"}) {
                const std::string expected = SystemRead(section, key, 255, system);
                EXPECT_EQ(SystemRead(section, key, 255, ours), expected)
                    << c.what << ": [" << section << "] " << key;
                EXPECT_EQ(OurRead(section, key, 255, ours), expected)
                    << c.what << ": [" << section << "] " << key;
            }
        }
    }
}

}  // namespace
