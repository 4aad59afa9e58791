// The ini engine of platform/profile.cpp: reading, writing, caching and failure rules.
#include "platform/profile.h"
#include "platform/profile_host.h"
#include "platform/sim/sim_paths.h"
#include "platform/text.h"

#include "tests/desktop_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tv {
namespace {

namespace fs = std::filesystem;

// Files of the test's own directory, named by their full paths.
class ProfileTest : public test::DesktopTest {
  protected:
    // The base set-up runs first because dir_ is built from its directory. The code page is pinned
    // to 1252, since both name matching and bracket search depend on it, and the cache is emptied
    // so that no file parsed by an earlier test can answer. path_ is only a name at this point: a
    // test that does not call Write starts with a missing file.
    void SetUp() override {
        DesktopTest::SetUp();
        savedCodePage_ = ActiveCodePage();
        SetActiveCodePage(1252);
        // A directory of its own, apart from the Windows directory: tests list what is in it.
        dir_ = (dir / "files").string();
        fs::create_directory(dir_);
        path_ = dir_ + "/test.ini";
        ProfileFlushCache();
    }
    void TearDown() override {
        // ReadOnlyDirectory takes the write bit from dir_, and a failed ASSERT there would return
        // before it is put back. An ordinary user could then not remove the files, so the owner's
        // bits are added before the base class cleans up. With the error argument a missing
        // directory gives a code instead of an exception.
        std::error_code error;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, error);
        DesktopTest::TearDown();
        SetActiveCodePage(savedCodePage_);
        ProfileFlushCache();
    }

    // Binary mode keeps CR, LF and NUL bytes exactly as given. An existing file is truncated and
    // refilled, not replaced, so it keeps its inode and its mode; the cache tests depend on that.
    // The stream closes on return, so the bytes can be read back at once.
    static void WriteFile(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // A file that cannot be opened gives an empty string, the same as an empty file. Tests that
    // must tell the two apart also ask fs::exists.
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void Write(const std::string& bytes) const { WriteFile(path_, bytes); }
    std::string Contents() const { return ReadFile(path_); }

    std::string Get(const char* section, const char* key, const char* fallback = "?",
                    int size = 256) const {
        // One byte more than size is allocated and filled with '#', so a write past the end shows
        // in the last check. Every Get also checks that the result equals the length of the text,
        // terminator not counted. size must be at least 1: with 0 the engine writes nothing and
        // strlen would find no terminator.
        std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '#');
        const int n =
            GetPrivateProfileString(section, key, fallback, buffer.data(), size, path_.c_str());
        EXPECT_EQ(static_cast<std::size_t>(n), std::strlen(buffer.data()));
        EXPECT_EQ(buffer[static_cast<std::size_t>(size)], '#') << "wrote past the size";
        return std::string(buffer.data(), static_cast<std::size_t>(n));
    }
    // The names of a list read with a large buffer.
    std::vector<std::string> List(const char* section) const {
        // A list is a run of zero-terminated names closed by one more zero, and the result counts
        // the names with their zeros but not the closing one. For the names S and T the bytes are
        // "S\0T\0\0", p ends 4 bytes in and n must be 4. This holds only while the list fits with
        // a byte to spare; KeyListCutRules shows what a full buffer gives.
        std::vector<char> buffer(1 << 20, '#');
        const int n = GetPrivateProfileString(section, nullptr, nullptr, buffer.data(),
                                              static_cast<int>(buffer.size()), path_.c_str());
        std::vector<std::string> names;
        const char* p = buffer.data();
        while (*p) {
            names.emplace_back(p);
            p += names.back().size() + 1;
        }
        EXPECT_EQ(p - buffer.data(), n);
        EXPECT_EQ(p[0], 0);
        return names;
    }
    int Set(const char* section, const char* key, const char* value) const {
        return WritePrivateProfileString(section, key, value, path_.c_str());
    }
    // Every entry of dir_ is listed, so a temporary file left behind by a write shows up as an
    // extra name. Directory order is unspecified, hence the sort before lists are compared.
    std::vector<std::string> DirectoryEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The code page outlives a single test, so the value found in SetUp is kept here for TearDown
    // to put back.
    unsigned savedCodePage_ = 1252;
    std::string dir_, path_;
};

using Names = std::vector<std::string>;

// --- Reading -------------------------------------------------------------------------------------

TEST_F(ProfileTest, NamesAreMatchedWithoutRegardToCase) {
    Write("[AppsList$$]\r\nNotepad*=1K2a\r\nFile~Manager=0\r\n");
    const char* sections[] = {"AppsList$$", "appslist$$", "APPSLIST$$", "aPpSlIsT$$"};
    const char* keys[] = {"Notepad*", "notepad*", "NOTEPAD*"};
    for (const char* section : sections)
        for (const char* key : keys)
            EXPECT_EQ(Get(section, key), "1K2a") << section << key;
    // '$' and '*' are ordinary characters of a name: dropping the last one asks for another name.
    // There is no prefix or wildcard match.
    EXPECT_EQ(Get("AppsList$", "Notepad*"), "?");
    EXPECT_EQ(Get("AppsList$$", "Notepad"), "?");
}

TEST_F(ProfileTest, OnlyAsciiLettersAreFolded) {
    Write("[\xE0]\r\n\xE9=1\r\n");
    // In 1252 the bytes 0xE0 and 0xC0 are the small and capital form of one accented letter, and
    // so are 0xE9 and 0xC9. They still count as different names, since folding covers A to Z
    // alone.
    EXPECT_EQ(Get("\xE0", "\xE9"), "1");
    EXPECT_EQ(Get("\xC0", "\xE9"), "?");
    EXPECT_EQ(Get("\xE0", "\xC9"), "?");
}

TEST_F(ProfileTest, ShiftJisTrailBytesAreNotFolded) {
    // 0x83 0x61 is one character in 932; its trail byte 'a' must not match 'A'.
    Write("[S]\r\n\x83\x61=small\r\n\x83\x41=capital\r\n");
    // The file is not touched between the two halves of this test. Only the code page changes, and
    // with it which bytes are letters that may be folded.
    SetActiveCodePage(932);
    EXPECT_EQ(Get("S", "\x83\x61"), "small");
    EXPECT_EQ(Get("S", "\x83\x41"), "capital");
    EXPECT_EQ(List("S"), (Names{"\x83\x61", "\x83\x41"}));
    // In 1252 they are two characters and the same name: the first wins.
    SetActiveCodePage(1252);
    EXPECT_EQ(Get("S", "\x83\x41"), "small");
    EXPECT_EQ(List("S"), (Names{"\x83\x61"}));
}

TEST_F(ProfileTest, SectionHeaderEndsAtARealBracket) {
    // ゾ is 0x83 0x5D: its trail byte is ']'.
    Write("[\x83\x5D]\r\nk=1\r\n[\x83\x5D\r\nj=2\r\n");
    SetActiveCodePage(932);
    EXPECT_EQ(List(nullptr), (Names{"\x83\x5D"}));
    EXPECT_EQ(Get("\x83\x5D", "k"), "1");
    EXPECT_EQ(Get("\x83\x5D", "j"), "2"); // "[ゾ" has no closing bracket: not a header
    // In 1252 the ']' byte ends each header: two sections "\x83]" and "\x83".
    SetActiveCodePage(1252);
    // When a line has several closing brackets the last one ends the header. The bytes 0x83 0x5D
    // 0x5D after '[' therefore give a name of two bytes in 1252, the second being a bracket, while
    // the third line has a single bracket and gives the name 0x83.
    EXPECT_EQ(List(nullptr), (Names{"\x83]", "\x83"}));
    EXPECT_EQ(Get("\x83]", "k"), "1");
    EXPECT_EQ(Get("\x83", "j"), "2");
}

TEST_F(ProfileTest, HeaderForms) {
    // Blanks before the header and just inside the brackets are dropped, and so is what follows
    // the closing bracket. A line that opens a bracket and never closes it starts no section, so
    // the keys below it go to the section still open: d lands in "Thr]ee".
    Write("[One] trailing text\r\na=1\r\n  [ Two ]\t; comment\r\nb=2\r\n[Thr]ee]\r\nc=3\r\n"
          "[Four\r\nd=4\r\n[]\r\ne=5\r\n");
    EXPECT_EQ(List(nullptr), (Names{"One", "Two", "Thr]ee"})); // "[]" is never listed
    EXPECT_EQ(Get("One", "a"), "1");
    EXPECT_EQ(Get("Two", "b"), "2");
    EXPECT_EQ(Get(" two ", "b"), "2"); // requested names are trimmed too
    EXPECT_EQ(Get("Thr]ee", "c"), "3");
    EXPECT_EQ(Get("Thr]ee", "d"), "4"); // "[Four" is no header: its line is no key either
    EXPECT_EQ(Get("Four", "d"), "?");
    EXPECT_EQ(Get("", "e"), "5"); // an empty name is a section, but is never listed
}

TEST_F(ProfileTest, ValuesAreTrimmedAndLoseOnePairOfQuotes) {
    struct Case {
        const char* line;
        const char* value;
    } cases[] = {
        {"k=v", "v"},
        {"k=  v  ", "v"},
        {"k=\tv w\t ", "v w"},
        {"  k  =  v", "v"},
        {"\tk\t=v", "v"},
        {"k=", ""},
        {"k=   ", ""},
        {"k=\"abc\"", "abc"},
        {"k=  \"abc\"  ", "abc"},
        {"k=\" a b \"", " a b "},
        {"k=\"\"", ""},
        {"k=\"", "\""},
        {"k=\"abc", "\"abc"},
        {"k=abc\"", "abc\""},
        {"k=\"\"x\"\"", "\"x\""},
        {"k=a=b", "a=b"},
        {"k=@Dear Sir,@<ENTER>", "@Dear Sir,@<ENTER>"},
    };
    // The first '=' splits the line, so "k=a=b" has the value "a=b". The value is trimmed first
    // and then loses one pair of quotes, if it both starts and ends with one: "  \"abc\"  "
    // becomes abc, and blanks inside the quotes survive. A lone quote is not a pair and stays, and
    // a doubled pair loses just its outer one.
    for (const Case& c : cases) {
        Write(std::string("[S]\r\n") + c.line + "\r\n");
        EXPECT_EQ(Get("S", "k"), c.value) << c.line;
        // The requested key goes through the same trimming and folding as the names in the file.
        EXPECT_EQ(Get("S", " K "), c.value) << c.line;
    }
}

TEST_F(ProfileTest, CommentsAndOtherLinesAreNoKeys) {
    Write("top=0\r\n[S]\r\n;a=1\r\n  ; b=2\r\njunk line\r\n\r\nc=3\r\n#d=4\r\n");
    EXPECT_EQ(List("S"), (Names{"c", "#d"}));
    // A comment line has the shape of a key line here, and asking for its exact text must still
    // not find it.
    EXPECT_EQ(Get("S", ";a"), "?");
    EXPECT_EQ(Get("S", "junk line"), "?");
    EXPECT_EQ(Get("S", "#d"), "4"); // only ';' starts a comment
    EXPECT_EQ(Get("", "top"), "?"); // keys before the first header belong to no section
}

TEST_F(ProfileTest, LineEndsAndLastLineWithoutEnd) {
    // Each way to end a line appears once: LF, CR LF, an empty line, CR followed by CR LF, and the
    // end of the file. The empty lines this makes must not show up as keys with empty names.
    Write("[S]\na=1\r\nb=2\n\nc=3\r\r\nd=4");
    EXPECT_EQ(List("S"), (Names{"a", "b", "c", "d"}));
    EXPECT_EQ(Get("S", "a"), "1");
    EXPECT_EQ(Get("S", "b"), "2");
    EXPECT_EQ(Get("S", "c"), "3"); // a lone CR ends a line too (the next one is empty)
    EXPECT_EQ(Get("S", "d"), "4");
}

TEST_F(ProfileTest, LoneCarriageReturnsEndLines) {
    Write("[S]\rk=1\rj=2\r\r[T]\rm=3");
    EXPECT_EQ(List(nullptr), (Names{"S", "T"}));
    EXPECT_EQ(List("S"), (Names{"k", "j"}));
    EXPECT_EQ(Get("S", "j"), "2");
    EXPECT_EQ(Get("T", "m"), "3");
    // A write that changes the file ends all lines with CR LF, whatever they had before, and gives
    // the last line an end too. The empty line between j=2 and [T] stays, and n goes in front of
    // it.
    ASSERT_EQ(Set("S", "n", "4"), 1);
    EXPECT_EQ(Contents(), "[S]\r\nk=1\r\nj=2\r\nn=4\r\n\r\n[T]\r\nm=3\r\n");
}

TEST_F(ProfileTest, ByteOrderMarkIsSkippedAndKept) {
    const std::string bom = "\xEF\xBB\xBF";
    // If the mark were taken as part of the first line, that line would not begin with '[', so its
    // section would be lost to reads and a write would add a second one.
    Write(bom + "[AppsList$$]\r\nNotepad*=1K2a\r\n");
    EXPECT_EQ(List(nullptr), (Names{"AppsList$$"}));
    EXPECT_EQ(Get("AppsList$$", "Notepad*"), "1K2a");
    // Each kind of rewrite keeps the mark and finds the section it starts.
    ASSERT_EQ(Set("AppsList$$", "Other", "0"), 1);
    ASSERT_EQ(Set("AppsList$$", "Notepad*", "3"), 1);
    ASSERT_EQ(Set("New", "k", "v"), 1);
    EXPECT_EQ(Contents(), bom + "[AppsList$$]\r\nNotepad*=3\r\nOther=0\r\n\r\n[New]\r\nk=v\r\n");
    ASSERT_EQ(Set("New", nullptr, nullptr), 1);
    ASSERT_EQ(Set("AppsList$$", "Other", nullptr), 1);
    // The blank line that set [New] apart belongs to the section before it, so it stays when [New]
    // is deleted. The batch below then places B in front of that blank line, as a single write
    // would.
    EXPECT_EQ(Contents(), bom + "[AppsList$$]\r\nNotepad*=3\r\n\r\n");
    ASSERT_EQ(ProfileBeginBatch(path_.c_str()), 1);
    ASSERT_EQ(Set("AppsList$$", "B", "1"), 1);
    ASSERT_EQ(ProfileCommitBatch(), 1);
    EXPECT_EQ(Contents(), bom + "[AppsList$$]\r\nNotepad*=3\r\nB=1\r\n\r\n");
    // A mark alone is an empty file that keeps its mark.
    Write(bom);
    EXPECT_EQ(List(nullptr), Names{});
    ASSERT_EQ(Set("S", "k", "1"), 1);
    EXPECT_EQ(Contents(), bom + "[S]\r\nk=1\r\n");
}

// Runs check as an ordinary user: root reads any file. Returns what check returned.
bool AsOrdinaryUser(const std::function<bool()>& check) {
    // The check runs in a forked child when the test is root, because giving up root cannot be
    // undone. The child reports through its exit status alone: an EXPECT failing inside check
    // would be recorded in the child and lost, so checks return a bool. A child ended by a signal
    // counts as false.
    if (geteuid() != 0) return check();
    const pid_t child = fork();
    if (child == 0) {
        // The group is given up first, since after setuid the process may no longer change it.
        // _exit ends the child without running exit handlers or flushing stdio buffers copied from
        // the parent, which would otherwise print twice.
        const bool ok = setgid(65534) == 0 && setuid(65534) == 0 && check();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(ProfileTest, FilesThatCannotBeReadSayWhyAndAreNeverWritten) {
    std::string binary;
    // The multiplier is odd, so 256 steps in a row produce each byte value once. The 4096 bytes
    // hold each value 16 times, control bytes and NUL included, and are the same on each run.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919 + 13) % 256);
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        ProfileStatus status;
    } cases[] = {
        {"text", [](const std::string& p) { WriteFile(p, "[S]\r\nk=1\r\n"); },
         ProfileStatus::Readable},
        {"missing", [](const std::string&) {}, ProfileStatus::Missing},
        {"directory", [](const std::string& p) { fs::create_directory(p); },
         ProfileStatus::Directory},
        {"binary", [&](const std::string& p) { WriteFile(p, binary); }, ProfileStatus::NotText},
        {"zeros", [](const std::string& p) { WriteFile(p, std::string(1000, '\0')); },
         ProfileStatus::NotText},
        {"UTF-16", [](const std::string& p) { WriteFile(p, std::string("\xFF\xFE[\0S\0]\0", 8)); },
         ProfileStatus::NotText},
        {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         ProfileStatus::Unusable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_ + "/" + c.name + ".ini";
        c.make(path);
        // Each case has its own path and starts with an empty cache, so the status comes from the
        // file just made. The FIFO matters here: a plain open for reading waits until a writer
        // appears, so an engine that opened it that way would hang the test instead of failing it.
        ProfileFlushCache();
        int error = -1;
        EXPECT_EQ(ProfileFileStatus(path.c_str(), &error), c.status);
        // The two kinds that may be written leave the loop here, since the writes below would
        // change the one and create the other. The rest are refused for what they are, not because
        // a system call failed, so the error number is 0.
        if (c.status == ProfileStatus::Readable || c.status == ProfileStatus::Missing) continue;
        EXPECT_EQ(error, 0);
        char buffer[64] = "#";
        EXPECT_EQ(
            GetPrivateProfileString(nullptr, nullptr, nullptr, buffer, sizeof buffer, path.c_str()),
            0);
        EXPECT_EQ(GetPrivateProfileInt("S", "k", 7, path.c_str()), 7u);
        EXPECT_EQ(WritePrivateProfileString("S", "k", "2", path.c_str()), 0);
        EXPECT_EQ(WritePrivateProfileString("S", nullptr, nullptr, path.c_str()), 0);
        // The begin fails, and the commit that follows is its matching close, which must report
        // failure as well.
        EXPECT_EQ(ProfileBeginBatch(path.c_str()), 0);
        EXPECT_EQ(ProfileCommitBatch(), 0);
        EXPECT_EQ(ProfileFileStatus(path.c_str()), c.status); // left as it was
    }
    EXPECT_EQ(ReadFile(dir_ + "/binary.ini"), binary);
    EXPECT_TRUE(fs::is_directory(dir_ + "/directory.ini"));

    // A file we may not read.
    const std::string secret = dir_ + "/secret.ini";
    WriteFile(secret, "[S]\r\nk=1\r\n");
    // Mode 0200 lets the owner write but not read, so the refusal cannot come from a missing write
    // bit when the test runs as the owner. The directory is opened to everyone for the same
    // reason: another user could create and rename files in it, which leaves the unreadable file
    // as the cause.
    ASSERT_EQ(chmod(secret.c_str(), 0200), 0);
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
    EXPECT_TRUE(AsOrdinaryUser([&] {
        int error = 0;
        return ProfileFileStatus(secret.c_str(), &error) == ProfileStatus::NotPermitted &&
               error == EACCES && WritePrivateProfileString("S", "k", "2", secret.c_str()) == 0;
    }));
    // Reading is allowed again so that ReadFile can compare the bytes; without it an ordinary user
    // would get an empty string.
    chmod(secret.c_str(), 0600);
    EXPECT_EQ(ReadFile(secret), "[S]\r\nk=1\r\n");
}

TEST_F(ProfileTest, EnumerationFollowsFileOrderAndMergesDuplicates) {
    Write("[B]\r\nz=1\r\ny=2\r\nx=3\r\n[A]\r\nq=1\r\n[b]\r\nw=4\r\nY=5\r\nz=6\r\n");
    EXPECT_EQ(List(nullptr), (Names{"B", "A"}));
    // The second block [b] is the same section as [B]. Its Y and z are already known from the
    // first block, so only w is new and goes to the end of the list.
    EXPECT_EQ(List("b"), (Names{"z", "y", "x", "w"}));
    EXPECT_EQ(Get("B", "y"), "2"); // the first occurrence wins
    EXPECT_EQ(Get("B", "z"), "1");
    EXPECT_EQ(Get("B", "w"), "4");
    EXPECT_EQ(List("missing"), Names{});
}

TEST_F(ProfileTest, ValueCutAndDefaults) {
    Write("[S]\r\nk=abcdef\r\n");
    // size counts the terminator. "abcdef" needs 7 bytes, at 6 one character is cut, and at 1
    // there is room for the zero alone.
    EXPECT_EQ(Get("S", "k", "?", 7), "abcdef");
    EXPECT_EQ(Get("S", "k", "?", 6), "abcde");
    EXPECT_EQ(Get("S", "k", "?", 2), "a");
    EXPECT_EQ(Get("S", "k", "?", 1), "");
    EXPECT_EQ(Get("S", "none", nullptr), "");
    EXPECT_EQ(Get("S", "none", "default"), "default");
    EXPECT_EQ(Get("S", "none", "default", 4), "def");
    EXPECT_EQ(Get("S", "none", "spaces  "), "spaces"); // Windows drops the default's blanks
    EXPECT_EQ(Get("none", "k", "0"), "0");
    EXPECT_EQ(Get("S", "", "empty"), "empty");

    char byte = '#';
    // With size 0 not even a terminator is written, and a null buffer gives 0 whatever the size
    // says.
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", &byte, 0, path_.c_str()), 0);
    EXPECT_EQ(byte, '#');
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", nullptr, 10, path_.c_str()), 0);
}

// The raw bytes and result of a list read into a buffer of the given size.
struct ListRead {
    std::string bytes; // size bytes, '#' where nothing was written
    int result;
};
// The returned bytes run four past size, and those four must still be '#', which shows that a cut
// list stays inside its buffer. A negative size counts as 0 for the allocation but reaches the
// engine unchanged.
ListRead ReadList(const std::string& path, const char* section, int size) {
    std::vector<char> buffer(static_cast<std::size_t>(std::max(size, 0)) + 4, '#');
    const int n =
        GetPrivateProfileString(section, nullptr, nullptr, buffer.data(), size, path.c_str());
    return {std::string(buffer.data(), static_cast<std::size_t>(std::max(size, 0)) + 4), n};
}

TEST_F(ProfileTest, KeyListCutRules) {
    // The list "abcd\0efg\0" and its final zero take 10 bytes.
    Write("[S]\r\nabcd=1\r\nefg=2\r\n[E]\r\n");
    using namespace std::string_literals;
    struct Case {
        int size;
        std::string bytes;
        int result;
    } cases[] = {
        {64, "abcd\0efg\0\0"s, 9},
        {11, "abcd\0efg\0\0####"s, 9}, // fits with a byte to spare
        {10, "abcd\0efg\0\0####"s, 8}, // exactly fitting: Windows reports size - 2
        {9, "abcd\0ef\0\0####"s, 7},   // one byte short: the last name is cut
        {8, "abcd\0e\0\0####"s, 6},
        {7, "abcd\0\0\0####"s, 5},
        {6, "abcd\0\0####"s, 4},
        {5, "abc\0\0####"s, 3},
        {3, "a\0\0####"s, 1},
        {2, "\0\0####"s, 0},
        {1, "\0####"s, 0},
        {0, "####"s, 0},
        {-5, "####"s, 0},
    };
    // A list that fits with room to spare returns its 9 bytes. From size 10 down the result is
    // size - 2, and not below 0: that many bytes of the list are kept and two zeros follow. At
    // size 9 the 7 bytes "abcd\0ef" remain, so the last name is cut inside; at size 7 the 5 bytes
    // "abcd\0" remain and the second name is gone.
    for (const Case& c : cases) {
        const ListRead read = ReadList(path_, "S", c.size);
        EXPECT_EQ(read.result, c.result) << "size " << c.size;
        EXPECT_EQ(read.bytes.substr(0, c.bytes.size()), c.bytes) << "size " << c.size;
        // ReadKeyList's rule: a complete list has n < size - 4.
        if (c.size >= 10 + 4) {
            EXPECT_LT(read.result, c.size - 4);
        }
        // A cut list returns size - 2, which is not below size - 4, so a caller that tests n <
        // size - 4 never takes a cut list for a complete one. Size 11 is in neither branch: the
        // list is complete, but 9 is not below 7, so such a caller would read once more with a
        // larger buffer.
        if (c.size > 0 && c.size <= 10) {
            EXPECT_GE(read.result, c.size - 4);
        }
    }
    // Empty and missing sections: an empty list.
    for (const char* section : {"E", "missing"}) {
        const ListRead read = ReadList(path_, section, 10);
        EXPECT_EQ(read.result, 0);
        // An empty list is two zeros and nothing more; the third byte must be untouched.
        EXPECT_EQ(read.bytes.substr(0, 3), "\0\0#"s);
    }
}

TEST_F(ProfileTest, SectionListCutRules) {
    // The third header repeats the first in capitals and must not be listed or counted. The list
    // is then the same 9 bytes as in KeyListCutRules, and the same sizes give the same cuts.
    Write("[abcd]\r\n[efg]\r\nk=v\r\n[ABCD]\r\n");
    using namespace std::string_literals;
    EXPECT_EQ(ReadList(path_, nullptr, 64).result, 9);
    EXPECT_EQ(ReadList(path_, nullptr, 64).bytes.substr(0, 10), "abcd\0efg\0\0"s);
    EXPECT_EQ(ReadList(path_, nullptr, 10).result, 8);
    EXPECT_EQ(ReadList(path_, nullptr, 9).bytes.substr(0, 10), "abcd\0ef\0\0#"s);
    EXPECT_EQ(ReadList(path_, nullptr, 9).result, 7);
    EXPECT_EQ(ReadList(path_, nullptr, 1).bytes.substr(0, 2), "\0#"s);
}

TEST_F(ProfileTest, ReadKeyListGrowthFindsLongLists) {
    // The store's ReadKeyList: sizes 10, 2010, 4010 ... until n < size - 4.
    std::string text = "[Big]\r\n";
    for (int i = 0; i < 200; ++i)
        text += "Item~number~" + std::to_string(i) + "=x\r\n";
    Write(text);
    int size = 10, attempts = 0, n = 0;
    std::vector<char> buffer;
    // The names take 3090 bytes with their zeros: 200 times 12 characters, 490 digits and 200
    // zeros. Size 10 returns 8 and size 2010 returns 2008, both too close to the size, so the loop
    // goes on; size 4010 returns 3090, which is below 4006, and the third attempt ends it.
    for (;; size += 2000) {
        ++attempts;
        buffer.assign(static_cast<std::size_t>(size), 0);
        n = GetPrivateProfileString("Big", nullptr, nullptr, buffer.data(), size, path_.c_str());
        if (n < size - 4) break;
        // This bound stops the loop if a result never falls below size - 4, which would otherwise
        // run forever.
        ASSERT_LE(size, 60000);
    }
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(List("Big").size(), 200u);
    EXPECT_EQ(List("Big")[199], "Item~number~199");
}

TEST_F(ProfileTest, IntParsing) {
    struct Case {
        const char* value;
        unsigned expected;
    } cases[] = {
        {"42", 42},      {"  7", 7},
        {"0", 0},        {"007", 7},
        {"-5", 0u - 5u}, {"+3", 3},
        {"12abc", 12},   {"abc", 0},
        {"", 0},         {"-", 0},
        {"\"9\"", 9},    {"0x10", 0},
        {"3 4", 3},      {"4294967295", 4294967295u},
        {"1e5", 1},
    };
    // Quotes and outer blanks are gone before the number is read, which then ends at the first
    // character that is no digit, so "1e5" is 1. A key that exists but holds no number gives 0,
    // not the default of 99. Negative numbers wrap to unsigned: -5 becomes 4294967291.
    for (const Case& c : cases) {
        Write(std::string("[S]\r\nk=") + c.value + "\r\n");
        EXPECT_EQ(GetPrivateProfileInt("S", "k", 99, path_.c_str()), c.expected) << c.value;
    }
    EXPECT_EQ(GetPrivateProfileInt("S", "absent", 17, path_.c_str()), 17u);
    // The default takes the same conversion, so -1 comes back as the largest unsigned value.
    EXPECT_EQ(GetPrivateProfileInt("S", "absent", -1, path_.c_str()), 0xFFFFFFFFu);
    EXPECT_EQ(GetPrivateProfileInt("None", "k", 1, path_.c_str()), 1u);
    EXPECT_EQ(GetPrivateProfileInt("S", nullptr, 5, path_.c_str()), 5u);
}

TEST_F(ProfileTest, MissingFileIsEmpty) {
    EXPECT_EQ(Get("S", "k", "dflt"), "dflt");
    EXPECT_EQ(List("S"), Names{});
    EXPECT_EQ(List(nullptr), Names{});
    EXPECT_EQ(GetPrivateProfileInt("System$$", "Press", 1, path_.c_str()), 1u);
    // Deleting from a missing file succeeds and creates nothing.
    EXPECT_EQ(Set("S", "k", nullptr), 1);
    EXPECT_EQ(Set("S", nullptr, nullptr), 1);
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(ProfileTest, BinaryGarbageDoesNotCrash) {
    // Even rounds: garbage of text bytes (brackets, "=", line ends, a few NULs), which is read as
    // text and written to. Odd rounds: any bytes, which mostly make binary data: it reads as
    // empty, every write fails, and the file stays as it was.
    std::mt19937 random(12345);
    for (int round = 0; round < 40; ++round) {
        const bool textual = round % 2 == 0;
        std::string garbage(static_cast<std::size_t>(random() % 20000), 0);
        for (char& c : garbage) {
            // Five of sixteen draws give a line end, a bracket or '=', one gives NUL and the other
            // ten any byte. The share is high so that the garbage often forms headers and key
            // lines, where the parser has work to do.
            const unsigned r = random() % 16;
            c = r == 0   ? '\n'
                : r == 1 ? '\r'
                : r == 2 ? '['
                : r == 3 ? ']'
                : r == 4 ? '='
                : r == 5 ? 0
                         : static_cast<char>(random());
            // In text rounds control bytes other than line ends become 'x', NUL and tab included.
            // The loop below then puts back at most eight NULs, so their number stays small
            // however long the text is.
            if (textual && static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\r') c = 'x';
        }
        if (textual)
            for (int nul = 0; nul < 8 && !garbage.empty(); ++nul)
                garbage[random() % garbage.size()] = 0;
        Write(garbage);
        // The page changes every two rounds while the kind of garbage changes every round, so four
        // rounds in a row cover both kinds in both pages.
        SetActiveCodePage(round % 4 < 2 ? 932 : 1252);
        const ProfileStatus status = ProfileFileStatus(path_.c_str());
        if (textual) {
            // Text rounds have one certain answer. For arbitrary bytes the answer is checked above
            // 4096 bytes only, because a short run may happen to look like text; the branches
            // below therefore go by the status that was returned.
            EXPECT_EQ(status, ProfileStatus::Readable);
        } else if (garbage.size() > 4096) {
            EXPECT_EQ(status, ProfileStatus::NotText);
        }
        const Names sections = List(nullptr);
        for (const std::string& section : sections) {
            for (const std::string& key : List(section.c_str())) {
                // The values are not compared, as nobody knows them beforehand, but Get still
                // checks the length and the byte past the end for each name listed.
                Get(section.c_str(), key.c_str());
                GetPrivateProfileInt(section.c_str(), key.c_str(), 0, path_.c_str());
            }
        }
        for (int size : {0, 1, 2, 3, 10, 100})
            ReadList(path_, nullptr, size);
        // The pointer refers to a string inside sections, which must stay unchanged until the last
        // use below.
        const char* existing = sections.empty() ? "X" : sections[0].c_str();
        if (status == ProfileStatus::NotText) {
            EXPECT_EQ(sections, Names{});
            EXPECT_EQ(Set("New", "key", "value"), 0);
            EXPECT_EQ(Set(existing, nullptr, nullptr), 0);
            EXPECT_EQ(Contents(), garbage);
            continue;
        }
        ASSERT_EQ(Set("New", "key", "value"), 1);
        EXPECT_EQ(Get("New", "key"), "value");
        ASSERT_EQ(Set(existing, "k2", "v2"), 1);
        EXPECT_EQ(Get(existing, "k2"), "v2");
    }
}

TEST_F(ProfileTest, NulEndsTheTextOfItsLine) {
    using namespace std::string_literals;
    // What follows a NUL is invisible to the parser. "k=ab" keeps its value, the line starting
    // with NUL is empty, "[T" has no closing bracket, and "z" has no '=' and so is no key. That
    // leaves m in section S.
    Write("[S]\r\nk=ab\0cd\r\n\0j=1\r\n[T\0]\r\nm=2\r\nz\0=3\r\n"s);
    EXPECT_EQ(Get("S", "k"), "ab");
    EXPECT_EQ(Get("S", "j"), "?");
    EXPECT_EQ(Get("S", "m"), "2"); // "[T" is no header
    EXPECT_EQ(List("S"), (Names{"k", "m"}));
    // Rewriting keeps those lines byte for byte.
    ASSERT_EQ(Set("S", "new", "1"), 1);
    // The new key follows m=2, the last line that counts as a key, and so stands before the z
    // line.
    EXPECT_EQ(Contents(), "[S]\r\nk=ab\0cd\r\n\0j=1\r\n[T\0]\r\nm=2\r\nnew=1\r\nz\0=3\r\n"s);
}

TEST_F(ProfileTest, OverLongLines) {
    const std::string value(100 * 1024, 'v');
    const std::string key(100 * 1024, 'k');
    Write("[S]\r\nlong=" + value + "\r\n" + key + "=x\r\nafter=1\r\n");
    EXPECT_EQ(Get("S", "long", "?", 200000), value);
    // The buffer of 255 holds 254 characters and the zero; the rest of the long value is dropped
    // without an error.
    EXPECT_EQ(Get("S", "long", "?", 255), value.substr(0, 254));
    EXPECT_EQ(Get("S", key.c_str()), "x");
    EXPECT_EQ(Get("S", "after"), "1");
    EXPECT_EQ(List("S"), (Names{"long", key, "after"}));
    const std::string other(100 * 1024, 'w');
    ASSERT_EQ(Set("S", "after", other.c_str()), 1);
    // Without this the reads below could be answered from memory. They have to show that the long
    // lines came through the file.
    ProfileFlushCache();
    EXPECT_EQ(Get("S", "after", "?", 200000), other);
    EXPECT_EQ(Get("S", "long", "?", 200000), value);
}

// --- Writing -------------------------------------------------------------------------------------

TEST_F(ProfileTest, SetReplacesInPlaceAndAppends) {
    Write("; head\r\n[A]\r\nx=1\r\n; c\r\nY = 2\r\n\r\n[B]\r\nz=3\r\n");
    // The changed line is written afresh as the file's spelling of the key, '=' and the new value.
    // "Y = 2" becomes "Y=9": it keeps its capital and its place but loses the blanks around '='.
    ASSERT_EQ(Set("a", "y", "9"), 1);
    EXPECT_EQ(Contents(), "; head\r\n[A]\r\nx=1\r\n; c\r\nY=9\r\n\r\n[B]\r\nz=3\r\n");
    ASSERT_EQ(Set("A", "w", "new"), 1);
    EXPECT_EQ(Contents(), "; head\r\n[A]\r\nx=1\r\n; c\r\nY=9\r\nw=new\r\n\r\n[B]\r\nz=3\r\n");
    // A section that does not exist is added at the end of the file, with one blank line to set it
    // apart from what stands before.
    ASSERT_EQ(Set("C", "k", "v"), 1);
    EXPECT_EQ(
        Contents(),
        "; head\r\n[A]\r\nx=1\r\n; c\r\nY=9\r\nw=new\r\n\r\n[B]\r\nz=3\r\n\r\n[C]\r\nk=v\r\n");
    EXPECT_EQ(List("A"), (Names{"x", "Y", "w"}));
    EXPECT_EQ(List(nullptr), (Names{"A", "B", "C"}));
    EXPECT_EQ(Get("C", "k"), "v");
}

TEST_F(ProfileTest, NewFileAndNewSections) {
    // The first section of a new file gets no blank line in front. The second one does, and the
    // later write to the first section goes in before that blank line.
    ASSERT_EQ(Set("AppsList$$", "Notepad*", "1K2a"), 1);
    EXPECT_EQ(Contents(), "[AppsList$$]\r\nNotepad*=1K2a\r\n");
    ASSERT_EQ(Set("System$$", "Press", "1"), 1);
    ASSERT_EQ(Set("AppsList$$", "File~Manager", "0M100,50,739,529"), 1);
    EXPECT_EQ(Contents(), "[AppsList$$]\r\nNotepad*=1K2a\r\nFile~Manager=0M100,50,739,529\r\n"
                          "\r\n[System$$]\r\nPress=1\r\n");
}

TEST_F(ProfileTest, AppendGoesAfterTheLastKeyBeforeBlankLines) {
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"[S]\n", "[S]\r\nn=1\r\n"},
        {"[S]\n\n\n[T]\n", "[S]\r\nn=1\r\n\r\n\r\n[T]\r\n"},
        {"[S]\na=1\n\n; about T\n[T]\n", "[S]\r\na=1\r\nn=1\r\n\r\n; about T\r\n[T]\r\n"},
        {"[S]\n; only a comment\n\n[T]\n", "[S]\r\n; only a comment\r\nn=1\r\n\r\n[T]\r\n"},
        {"[S]\na=1\njunk\n", "[S]\r\na=1\r\nn=1\r\njunk\r\n"},
        // duplicate sections: the new key goes to the last occurrence, so it is listed last
        {"[S]\na=1\n[T]\n[s]\nb=2\n\n", "[S]\r\na=1\r\n[T]\r\n[s]\r\nb=2\r\nn=1\r\n\r\n"},
        {"x", "x\r\n\r\n[S]\r\nn=1\r\n"},
        {"[Q]\n\n", "[Q]\r\n\r\n[S]\r\nn=1\r\n"},
        {"", "[S]\r\nn=1\r\n"},
    };
    // The new key goes after the last key line of the section. A section without keys takes it
    // before its trailing blank lines, so a comment directly under the header stays above it. A
    // new section gets one blank line before it, but none at the start of the file and no second
    // one where the text already ends in a blank line, as with "[Q]\n\n".
    for (const Case& c : cases) {
        Write(c.before);
        ASSERT_EQ(Set("S", "n", "1"), 1);
        EXPECT_EQ(Contents(), c.after) << c.before;
    }
}

TEST_F(ProfileTest, UnrelatedLinesAreKeptByteForByte) {
    using namespace std::string_literals;
    const std::string odd = "  odd \t line with \xFF\xFE bytes  \r\n"s;
    Write("[S]\r\n"s + odd + "k=1\r\n;  comment  \t\r\n[T]   ignored]\r\n  t = \"q\"  \r\n"s);
    // Reading trims names and values, but a rewrite must copy the other lines from their original
    // bytes. The kept lines have blanks at both ends, tabs, quotes and bytes above 0x7F, which a
    // line rebuilt from its parsed parts would lose.
    ASSERT_EQ(Set("S", "k", "2"), 1);
    EXPECT_EQ(Contents(),
              "[S]\r\n"s + odd + "k=2\r\n;  comment  \t\r\n[T]   ignored]\r\n  t = \"q\"  \r\n"s);
}

TEST_F(ProfileTest, DeleteKeyAndSection) {
    Write("[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n\r\n[a]\r\nX=4\r\nw=5\r\n");
    // Both blocks named A lose their x line, the second one in spite of its capital X. Removing
    // just the first would let the second occurrence show through, and Get would return 4 instead
    // of the default.
    ASSERT_EQ(Set("A", "x", nullptr), 1);
    EXPECT_EQ(Contents(), "[A]\r\ny=2\r\n\r\n[B]\r\nz=3\r\n\r\n[a]\r\nw=5\r\n");
    EXPECT_EQ(Get("A", "x"), "?");
    EXPECT_EQ(List("A"), (Names{"y", "w"}));
    // A section reaches up to the next header, so the blank line after y=2 goes with the first
    // block. The blank line after z=3 is part of [B] and stays.
    ASSERT_EQ(Set("a", nullptr, nullptr), 1);
    EXPECT_EQ(Contents(), "[B]\r\nz=3\r\n\r\n");
    EXPECT_EQ(List(nullptr), (Names{"B"}));
    EXPECT_EQ(Get("A", "y"), "?");
    // Deleting what is not there leaves the file untouched (not even rewritten).
    Write("[B]\nz=3\n");
    EXPECT_EQ(Set("B", "nothing", nullptr), 1);
    EXPECT_EQ(Set("Nothing", nullptr, nullptr), 1);
    // The bare LF ends are the proof that nothing was written, because a rewrite would have turned
    // them into CR LF.
    EXPECT_EQ(Contents(), "[B]\nz=3\n");
    // The value argument does not matter when the key is null: the section goes.
    EXPECT_EQ(Set("B", nullptr, "ignored"), 1);
    EXPECT_EQ(Contents(), "");
    EXPECT_EQ(Set(nullptr, "k", "v"), 0);
}

TEST_F(ProfileTest, WrittenValuesReadBack) {
    struct Case {
        const char* value;
        const char* readBack;
    } cases[] = {
        {"plain", "plain"},
        {"<2G>@Dear Sir,@<ENTER>", "<2G>@Dear Sir,@<ENTER>"},
        {"  padded  ", "padded"},
        {"\"quoted\"", "quoted"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // Each value is read twice, first as the engine remembers it after the write and then from
        // the file. The two must agree: a cache that kept "  padded  " as it was passed in would
        // differ from what a later start reads.
        ASSERT_EQ(Set("S", "k", c.value), 1);
        EXPECT_EQ(Get("S", "k"), c.readBack) << c.value;
        ProfileFlushCache();
        EXPECT_EQ(Get("S", "k"), c.readBack) << c.value;
    }
    EXPECT_EQ(Set("S", "", "v"), 0); // an empty key could never be read back
    EXPECT_EQ(Set("S", "  ", "v"), 0);
}

TEST_F(ProfileTest, WritesThatWouldNotReadBackAreRefused) {
    const std::string before = "[S]\r\nk=1\r\n";
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } refused[] = {
        {"S", "Width=80", "<F5>"},                                // would read as the key "Width"
        {"S", "[Draft] - Mail", "x"},                             // a header
        {"S", "[Draft", "x"},                                     // a line that is no key
        {"S", " ;Comment", "x"},                                  // a comment
        {"S", "a\nb", "x"},                                       // line breaks in the key
        {"S", "a\rb", "x"},           {"S", "k", "two\r\nlines"}, // or in the value
        {"S", "k", "cr\r"},           {"S", "new", "\n[Other]"},
        {"New\nSection", "k", "v"}, // a header that would not read back
        {"New\r", "k", "v"},
    };
    // The file is reset before each case, so each refusal is judged alone. A refused write must
    // leave the bytes and the key list as they were, and the directory check after the loop shows
    // that it leaves no temporary file either.
    for (const Case& c : refused) {
        Write(before);
        EXPECT_EQ(Set(c.section, c.key, c.value), 0) << c.section << " " << c.key;
        EXPECT_EQ(Contents(), before) << c.key;
        EXPECT_EQ(List("S"), (Names{"k"}));
    }
    EXPECT_EQ(DirectoryEntries(), (Names{"test.ini"}));
    // What does read back is written, also with brackets and quotes inside the names.
    struct Accepted {
        const char* section;
        const char* key;
        const char* value;
        const char* line;
    } accepted[] = {
        {"S", "a[b]", "x", "a[b]=x"}, {"S", "#x", "x", "#x=x"}, {"S", "\"q\"", "v=w", "\"q\"=v=w"},
        {"a]b", "k", "x", "[a]b]"},   {"[x", "k", "x", "[[x]"},
    };
    // These names survive because a header runs from the first '[' to the last ']', and because a
    // bracket inside a key does not make the line a header. Section "a]b" is written as "[a]b]"
    // and reads back whole.
    for (const Accepted& c : accepted) {
        Write(before);
        ASSERT_EQ(Set(c.section, c.key, c.value), 1) << c.key;
        EXPECT_NE(Contents().find(std::string(c.line) + "\r\n"), std::string::npos) << Contents();
        EXPECT_EQ(Get(c.section, c.key), c.value) << c.key;
    }
}

TEST_F(ProfileTest, WriteKeepsPermissions) {
    Write("[S]\r\nk=1\r\n");
    // With the common umask of 022 a new file would get 0644, so 0640 shows that the mode was
    // carried over and not made anew.
    ASSERT_EQ(chmod(path_.c_str(), 0640), 0);
    ASSERT_EQ(Set("S", "k", "2"), 1);
    struct stat st;
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(DirectoryEntries(), (Names{"test.ini"})); // no temporary file left
}

// A read-only file is read but never replaced, by a single write or by a batch: its text and its
// mode stay, also for root, whom the system would let replace it; no temporary file is left.
TEST_F(ProfileTest, ReadOnlyFilesAreNeverReplaced) {
    const std::string before = "[S]\r\nk=1\r\n";
    const struct {
        const char* name;
        mode_t mode;
        bool asOrdinaryUser; // the file stays root's, in a directory open to all
    } cases[] = {
        {"writable by nobody", 0444, false},
        {"read-only for its owner alone", 0400, false},
        {"another user's file", 0644, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(before);
        ASSERT_EQ(chmod(path_.c_str(), c.mode), 0);
        ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
        const auto refused = [&] {
            ProfileFlushCache();
            bool ok = Get("S", "k") == "1" && Set("S", "k", "2") == 0 && Set("S", "n", "x") == 0 &&
                      Set("S", "k", nullptr) == 0 && Set("S", nullptr, nullptr) == 0;
            ok = ProfileBeginBatch(path_.c_str()) == 1 && ok;
            Set("S", "k", "3");
            return ProfileCommitBatch() == 0 && ok && Get("S", "k") == "1";
        };
        EXPECT_TRUE(c.asOrdinaryUser ? AsOrdinaryUser(refused) : refused());
        EXPECT_EQ(Contents(), before);
        struct stat st;
        ASSERT_EQ(stat(path_.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(DirectoryEntries(), (Names{"test.ini"}));
        ASSERT_EQ(chmod(path_.c_str(), 0644), 0);
    }
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
}

TEST_F(ProfileTest, WriteThroughASymbolicLinkKeepsTheLink) {
    const std::string real = dir_ + "/real.ini";
    WriteFile(real, "[S]\r\nk=1\r\n");
    ASSERT_EQ(symlink(real.c_str(), path_.c_str()), 0);
    // A rename onto path_ itself would put a plain file in place of the link and leave real.ini
    // with the old value, so the write has to go to the file the link leads to.
    ASSERT_EQ(Set("S", "k", "2"), 1);
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(ReadFile(real), "[S]\r\nk=2\r\n");
}

// --- Cache ---------------------------------------------------------------------------------------

TEST_F(ProfileTest, CacheNoticesExternalChangesAtOnce) {
    // Same size, same inode (rewritten in place), many times within one second.
    for (int i = 0; i < 50; ++i) {
        const std::string digit = std::to_string(i % 10);
        Write("[S]\r\nk=" + digit + "\r\n");
        EXPECT_EQ(Get("S", "k"), digit) << "round " << i;
    }
    // An external change right after our own write.
    ASSERT_EQ(Set("S", "k", "A"), 1);
    EXPECT_EQ(Get("S", "k"), "A");
    Write("[S]\r\nk=B\r\n");
    EXPECT_EQ(Get("S", "k"), "B");
    // A change of size, and a file replaced by another one.
    Write("[S]\r\nk=longer\r\n");
    EXPECT_EQ(Get("S", "k"), "longer");
    WriteFile(dir_ + "/other.ini", "[S]\r\nk=other\r\n");
    // The rename puts a different file under the same name, and the removal leaves none. In both
    // cases what was parsed before must not be used again.
    fs::rename(dir_ + "/other.ini", path_);
    EXPECT_EQ(Get("S", "k"), "other");
    fs::remove(path_);
    EXPECT_EQ(Get("S", "k"), "?");
}

TEST_F(ProfileTest, CacheNoticesChangesWithTheSameTimes) {
    // Even when the modification time is set back, the size or change time gives it away.
    Write("[S]\r\nk=1\r\n");
    EXPECT_EQ(Get("S", "k"), "1");
    struct stat before;
    ASSERT_EQ(stat(path_.c_str(), &before), 0);
    Write("[S]\r\nk=2\r\n");
    // Both texts have the same size and the file keeps its inode, and this puts the old access and
    // modification times back. The change time cannot be set by a program and has moved on, so it
    // is the one thing left that differs.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path_.c_str(), times, 0), 0);
    EXPECT_EQ(Get("S", "k"), "2");
}

TEST_F(ProfileTest, CodePageChangeReparses) {
    Write("[S]\r\n\x83\x61=1\r\n\x83\x41=2\r\n");
    EXPECT_EQ(List("S").size(), 1u);
    // The file stays as it is, so its size and times say that the cache is current. The code page
    // has to be part of that decision, since the two names are one key in 1252 and two in 932.
    SetActiveCodePage(932);
    EXPECT_EQ(List("S").size(), 2u);
}

// --- Failures ------------------------------------------------------------------------------------

TEST_F(ProfileTest, FailedWriteLeavesTheOldFileIntact) {
    ASSERT_EQ(Set("S", "k", "old"), 1);
    const std::string before = Contents();
    // Make the write of the temporary file fail half-way: a file size limit (works as root too).
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // turns into a write call that fails, which is the case wanted here. Only the soft limit is
    // lowered, so an ordinary user can raise it again.
    void (*savedHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::string huge(64 * 1024, 'h');
    // One write changes an existing key and one adds a key, as both have to survive the failure.
    const int result = Set("S", "k", huge.c_str());
    const int result2 = Set("S", "other", huge.c_str());
    // The limit and the handler are restored before anything is checked, because the limit covers
    // all files the process writes, test reports included, and an early return would leave it in
    // force for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(result2, 0);
    EXPECT_EQ(Contents(), before);
    EXPECT_EQ(DirectoryEntries(), (Names{"test.ini"})); // the temporary file is gone
    // The first reads go through the cache and show that the refused value did not get into it;
    // after the flush the answer comes from the file.
    EXPECT_EQ(Get("S", "k"), "old");                    // the cache was not changed
    EXPECT_EQ(Get("S", "other"), "?");
    ProfileFlushCache();
    EXPECT_EQ(Get("S", "k"), "old");
    // And the next write works again.
    ASSERT_EQ(Set("S", "k", huge.c_str()), 1);
    EXPECT_EQ(Get("S", "k", "?", 100000), huge);
}

TEST_F(ProfileTest, TemporaryFilesOfKilledWritersDoNotPileUp) {
    // A writer killed between creating its temporary file and the rename leaves that file behind.
    // The next write removes it: at most the last killed writer's file is ever there.
    ASSERT_EQ(Set("S", "k", "start"), 1);
    const std::string big(256 * 1024, 'x');
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child writes without end, each time a different value, so that each call has a
            // file to write. SIGKILL cannot be caught, so the child gets no chance to tidy up.
            for (int i = 0;; ++i)
                WritePrivateProfileString("S", "k", (big + std::to_string(i)).c_str(),
                                          path_.c_str());
        }
        // The wait is between 200 and 4199 microseconds, drawn anew each round, so the kill falls
        // at different points of a write.
        usleep(200 + random() % 4000);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        // Two entries are test.ini and one leftover. A third would mean that an earlier round's
        // file had not been removed.
        EXPECT_LE(DirectoryEntries().size(), 2u) << "round " << round;
    }
    ProfileFlushCache();
    ASSERT_EQ(Set("S", "k", "end"), 1);
    EXPECT_EQ(DirectoryEntries(), (Names{"test.ini"}));
    EXPECT_EQ(Get("S", "k"), "end");
}

TEST_F(ProfileTest, ReadOnlyDirectory) {
    // As an ordinary user: root may write into read-only directories.
    ASSERT_EQ(Set("S", "k", "old"), 1);
    // The file itself is writable for everyone, and only the directory refuses new entries. The
    // write must fail there because no temporary file can be made, and not fall back to writing
    // over the old file in place.
    ASSERT_EQ(chmod(path_.c_str(), 0666), 0);
    ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
    EXPECT_TRUE(AsOrdinaryUser([&] {
        // The flush makes the read below come from the file, not from what the first write left in
        // memory.
        ProfileFlushCache();
        return Set("S", "k", "new") == 0 && Get("S", "k") == "old";
    }));
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    EXPECT_EQ(Get("S", "k"), "old");
    EXPECT_EQ(DirectoryEntries(), (Names{"test.ini"}));
}

TEST_F(ProfileTest, UnreadableFileIsEmptyAndNeverReplaced) {
    // The target replaced by a directory after a first write.
    ASSERT_EQ(Set("S", "k", "old"), 1);
    EXPECT_EQ(Get("S", "k"), "old");
    fs::remove(path_);
    fs::create_directory(path_);
    // The file inside makes damage visible: a write that cleared the way by removing or moving the
    // directory would lose it. The old value was cached a moment ago and must not be returned
    // either.
    WriteFile(path_ + "/inside", "keep me");
    EXPECT_EQ(Get("S", "k"), "?");
    EXPECT_EQ(List(nullptr), Names{});
    EXPECT_EQ(Set("S", "k", "new"), 0);
    EXPECT_EQ(Set("S", "k", nullptr), 0);
    EXPECT_EQ(Set("S", nullptr, nullptr), 0);
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_EQ(ReadFile(path_ + "/inside"), "keep me");
    EXPECT_EQ(DirectoryEntries(), (Names{"test.ini"}));

    // A file we may not read (only meaningful when not root).
    if (geteuid() != 0) {
        const std::string secret = dir_ + "/secret.ini";
        WriteFile(secret, "[S]\r\nk=1\r\n");
        ASSERT_EQ(chmod(secret.c_str(), 0200), 0);
        EXPECT_EQ(GetPrivateProfileInt("S", "k", 7, secret.c_str()), 7u);
        EXPECT_EQ(WritePrivateProfileString("S", "k", "2", secret.c_str()), 0);
        chmod(secret.c_str(), 0600);
        EXPECT_EQ(ReadFile(secret), "[S]\r\nk=1\r\n");
    }
}

TEST_F(ProfileTest, MissingDirectoryFailsToWrite) {
    const std::string nowhere = dir_ + "/no/such/dir/x.ini";
    EXPECT_EQ(WritePrivateProfileString("S", "k", "v", nowhere.c_str()), 0);
    // The first missing directory is checked, so not even part of the path was created.
    EXPECT_FALSE(fs::exists(dir_ + "/no"));
}

// --- Names without a directory, WIN.INI ----------------------------------------------------------

class SimDirectory {
  public:
    // The current directory is saved before the new one is set, and the destructor puts it back.
    // This also happens when an ASSERT leaves the test early, so the setting does not reach later
    // tests. Guards that are nested must end in reverse order, as local objects do.
    explicit SimDirectory(const std::string& dir) : saved_(SimWindowsDirectory()) {
        SimSetWindowsDirectory(dir);
    }
    ~SimDirectory() { SimSetWindowsDirectory(saved_); }

  private:
    std::string saved_;
};

TEST_F(ProfileTest, NamesWithoutDirectoryAreInTheWindowsDirectory) {
    SimDirectory windows(dir_);
    ASSERT_EQ(WritePrivateProfileString("System$$", "Press", "0", "tavrin.ini"), 1);
    EXPECT_EQ(ReadFile(dir_ + "/tavrin.ini"), "[System$$]\r\nPress=0\r\n");
    EXPECT_EQ(GetPrivateProfileInt("System$$", "Press", 1, "tavrin.ini"), 0u);

    // There is no win.ini in the directory yet, so the default comes back; the write after it
    // creates the file.
    EXPECT_EQ(GetProfileInt("intl", "iCountry", 81), 81u);
    ASSERT_EQ(WriteProfileString("intl", "iCountry", "1"), 1);
    EXPECT_EQ(ReadFile(dir_ + "/win.ini"), "[intl]\r\niCountry=1\r\n");
    EXPECT_EQ(GetProfileInt("intl", "iCountry", 81), 1u);
    char buffer[16];
    EXPECT_EQ(GetProfileString("intl", "iCountry", "", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "1");
    EXPECT_EQ(GetPrivateProfileInt("intl", "iCountry", 81, nullptr), 1u); // null name: WIN.INI
}

TEST_F(ProfileTest, SimHostPaths) {
    SimDirectory windows("/sim/windows");
    struct Case {
        unsigned page;
        const char* name;
        const char* path;
    } cases[] = {
        {1252, "tavrin.ini", "/sim/windows/tavrin.ini"},
        {1252, "C:\\TAVRIN\\MY.INI", "/sim/windows/../drive_c/TAVRIN/MY.INI"},
        {1252, "d:\\A\\B.INI", "/sim/windows/../drive_d/A/B.INI"},
        {1252, "X:B.INI", "/sim/windows/../drive_x/B.INI"},
        {1252, "\\ROOT.INI", "/sim/windows/../drive_c/ROOT.INI"},
        {1252, "sub\\dir\\a.ini", "sub/dir/a.ini"},
        {1252, "/host/abs.ini", "/host/abs.ini"},
        {932, "\x95\x5C.ini", "/sim/windows/\x95\x5C.ini"}, // 表.ini: no directory
        {932, "C:\\\x95\x5C\\a.ini", "/sim/windows/../drive_c/\x95\x5C/a.ini"},
        {1252, "\x95\x5C.ini", "\x95/.ini"},
    };
    // Nothing is opened here, so the paths need not exist. A bare name goes to the Windows
    // directory, a drive letter becomes a lower-case drive directory beside it, and a leading
    // backslash means drive C. A relative name with directories stays relative. The separator is
    // searched by character: 0x95 0x5C is one character in 932, but in 1252 its second byte is a
    // backslash, and the same name then has a directory.
    for (const Case& c : cases) {
        SetActiveCodePage(c.page);
        char buffer[256];
        ProfileHostPath(c.name, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.path) << c.name;
    }
    char small[8];
    ProfileHostPath("tavrin.ini", small, sizeof small);
    EXPECT_STREQ(small, ""); // a cut path is no path
}

TEST_F(ProfileTest, UnusableHostPathFailsQuietly) {
    // A name whose host path does not fit: reads are empty, writes fail.
    SimDirectory windows(std::string(5000, 'd'));
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 3, "x.ini"), 3u);
    EXPECT_EQ(WritePrivateProfileString("S", "k", "v", "x.ini"), 0);
}

// --- Batches -------------------------------------------------------------------------------------

// One write: value null deletes the key, key null the section.
struct Op {
    // The pointers are not owned. The tests fill them with string literals, which outlive any list
    // of writes.
    const char* section;
    const char* key;
    const char* value;
};

class BatchTest : public ProfileTest {
  protected:
    std::string Singles() const { return dir_ + "/singles.ini"; }
    std::string Batched() const { return dir_ + "/batch.ini"; }
    static int Apply(const Op& op, const std::string& path) {
        return WritePrivateProfileString(op.section, op.key, op.value, path.c_str());
    }
    // A missing key gives "?". The value is cut at 511 characters, which does not disturb a
    // comparison as both files are read the same way.
    static std::string GetFrom(const std::string& path, const char* section, const char* key) {
        char buffer[512];
        const int n =
            GetPrivateProfileString(section, key, "?", buffer, sizeof buffer, path.c_str());
        return std::string(buffer, static_cast<std::size_t>(n));
    }

    static std::vector<std::string> ListOf(const std::string& path, const char* section) {
        std::vector<char> buffer(1 << 16);
        GetPrivateProfileString(section, nullptr, nullptr, buffer.data(),
                                static_cast<int>(buffer.size()), path.c_str());
        std::vector<std::string> names;
        // The step runs after the body, so back() is the name just added and p moves past it and
        // its zero. An empty first name ends the loop at once, which is how an empty list looks.
        for (const char* p = buffer.data(); *p; p += names.back().size() + 1)
            names.emplace_back(p);
        return names;
    }
    // Everything a reader can see of the file: its sections, their keys and values.
    static std::vector<std::string> Readable(const std::string& path, const Op& op) {
        // For the text "[S]\nk=1" the result starts "S", "[S]", "k=1/1": the list of sections,
        // then each key with its value as text and as a number. The section and key of the last
        // write are asked for as well, even if they are not listed, so a deleted key must be
        // missing in both files. They are added to copies, which keeps them out of the recorded
        // lists.
        std::vector<std::string> seen = ListOf(path, nullptr);
        std::vector<std::string> sections = seen;
        sections.push_back(op.section ? op.section : "");
        for (const std::string& section : sections) {
            seen.push_back("[" + section + "]");
            std::vector<std::string> keys = ListOf(path, section.c_str());
            keys.push_back(op.key ? op.key : "");
            for (const std::string& key : keys) {
                seen.push_back(key + "=" + GetFrom(path, section.c_str(), key.c_str()) + "/" +
                               std::to_string(GetPrivateProfileInt(section.c_str(), key.c_str(), -1,
                                                                   path.c_str())));
            }
        }
        return seen;
    }

    // The ops as single writes on one copy of text and as one batch on another: each write gives
    // the same result, reads in between see the same, and the committed file is byte for byte
    // the one the single writes made. A refused write fails the batch: it and every later write
    // give 0, and nothing is committed.
    void ExpectBatchMatchesSingles(const std::string& text, const std::vector<Op>& ops) {
        WriteFile(Singles(), text);
        WriteFile(Batched(), text);
        ASSERT_EQ(ProfileBeginBatch(Batched().c_str()), 1);
        bool accepted = true;
        for (std::size_t i = 0; i < ops.size(); ++i) {
            // accepted never returns to true once a write is refused. The && then skips the single
            // writes, so Singles keeps the state before the refusal, while the batch still
            // receives each remaining write and must answer 0.
            accepted = accepted && Apply(ops[i], Singles()) != 0;
            EXPECT_EQ(Apply(ops[i], Batched()), accepted ? 1 : 0) << "write " << i;
            if (accepted) {
                EXPECT_EQ(Readable(Batched(), ops[i]), Readable(Singles(), ops[i]))
                    << "after write " << i;
            }
        }
        EXPECT_EQ(ReadFile(Batched()), text) << "written before the commit";
        EXPECT_EQ(ProfileCommitBatch(), accepted ? 1 : 0);
        // A failed batch leaves the original text, not the writes that were accepted before the
        // refusal.
        EXPECT_EQ(ReadFile(Batched()), accepted ? ReadFile(Singles()) : text);
    }
};

TEST_F(BatchTest, CommittedFileIsTheFileOfSingleWrites) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string text;
        std::vector<Op> ops;
    } cases[] = {
        {"a copy into new sections",
         "[AppsList$$]\r\nA=0\r\n",
         {{"AppsList$$", "B", "0"},
          {"B", "x", "1"},
          {"B", "Sub", "<Menu Sub>"},
          {"B<Sub>", "z", "3"},
          {"B<Sub><Deeper>", "w", "4"},
          {"B", "y", "2"}}},
        {"appends before trailing blank and comment lines",
         "[S]\na=1\n\n; about T\n[T]\nt=1",
         {{"S", "n", "1"},
          {"S", "m", "2"},
          {"s", "A", "9"},
          {"T", "u", "2"},
          {"New", "k", "v"},
          {"S", "o", "3"},
          {"T", "v", "4"}}},
        {"duplicate sections",
         "[S]\na=1\n[T]\n[s]\nb=2\na=3\n\n",
         {{"S", "n", "1"},
          {"S", "a", nullptr},
          {"S", "b", "5"},
          {"S", "c", "6"},
          {"S", nullptr, nullptr},
          {"S", "again", "1"}}},
        {"the place of a new key after its key line is deleted",
         "[S]\na=1\nb=2\n; c\n\n[T]\nt=1\n",
         {{"S", "b", nullptr},
          {"S", "n", "1"},
          {"S", "n", nullptr},
          {"S", "a", nullptr},
          {"S", "m", "2"},
          {"S", "m", nullptr},
          {"S", "p", "3"}}},
        {"a section rewritten in a new order",
         "[M]\none=1\ntwo=2\nthree=3\n\n[N]\nx=1\n",
         {{"M", "one", nullptr},
          {"M", "two", nullptr},
          {"M", "three", nullptr},
          {"M", "two", "2"},
          {"M", "one", "1"},
          {"M", "three", "3"}}},
        {"a section deleted between two occurrences of another",
         "[A]\na=1\n[S]\ns=1\n[A]\nb=2\n",
         {{"S", nullptr, nullptr}, {"A", "c", "3"}, {"A", "a", nullptr}, {"B", "k", "v"}}},
        {"everything deleted, then a new section",
         "[A]\na=1\n",
         {{"A", nullptr, nullptr}, {"B", "k", "v"}, {"B", "l", "w"}}},
        {"new sections after a blank last line",
         "[Q]\nq=1\n\n",
         {{"N", "k", "v"}, {"M", "k", "v"}, {"N", "l", "w"}}},
        {"a key before the first header stays",
         "top=1\n[A]\na=1\n",
         {{"A", nullptr, nullptr}, {"A", "k", "v"}}},
        {"an empty-named key line and lines that are no keys",
         "k=0\n[S]\nx=1\n=empty\njunk\n[Four\n\n[T]\n",
         {{"S", "n", "1"}, {"S", "x", nullptr}, {"S", "y", "2"}, {"T", "z", "3"}}},
        {"a section deleted and written again goes to the end",
         "[S]\nk=1\n[T]\nt=1\n",
         {{"S", nullptr, nullptr}, {"S", "k", "2"}, {"T", "t2", "3"}, {"S", "k", "4"}}},
        {"a changed key keeps its spelling",
         "[S]\n  Y = 2 \n",
         {{"s", "y", "9"}, {"S", " Y ", nullptr}, {"S", "y", "1"}, {"S", "Y", "0"}}},
        {"lines with NUL bytes are kept",
         "[S] x\r\nk=ab\0cd\r\n\0j=1\r\n"s,
         {{"S", "k", "2"}, {"S", "n", "3"}}},
        {"deletes of what is not there leave the file as it is",
         "[S]\nk=1",
         {{"S", "none", nullptr}, {"None", nullptr, nullptr}, {"None", "k", nullptr}}},
        {"a refused write fails the batch",
         "[S]\nk=1\n",
         {{"S", "a", "1"}, {"S", "x=y", "2"}, {"S", "b", "3"}}},
        {"an empty key fails the batch", "[S]\nk=1\n", {{"S", "a", "1"}, {"S", " ", nullptr}}},
    };
    // Take the section deleted and written again: the delete leaves [T] with t=1, the write of k
    // puts a new [S] behind it, t2 follows t=1, and the last write changes k. Both files must end
    // as "[T]\r\nt=1\r\nt2=3\r\n\r\n[S]\r\nk=4\r\n". Where a new key goes depends on the deletes
    // before it, so a batch that gathered its changes and ignored their order would differ.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectBatchMatchesSingles(c.text, c.ops);
    }
}

TEST_F(BatchTest, RandomSequencesGiveTheFileOfSingleWrites) {
    // Small pools, so that sequences hit the same sections and keys often, in every case and
    // spacing, with duplicates, refusals and deletes among them.
    const char* const lines[] = {"[S]",   "[s]", "[T]",       "  [ Dup ] x", "[Dup]", "k=1",
                                 "K = 2", "a=3", "b=\"4\"",   "=empty",      ";c",    "",
                                 "junk",  "  ",  "[Unclosed", "n=5",         "top=0"};
    const char* const sections[] = {"S", "s", "T", "Dup", "New", " New ", "[x", "a]b", "N\nL"};
    const char* const keys[] = {"k", "K", "a", "b", " a ", "n", "m", "x=y", ";c", "[h]", ""};
    const char* const values[] = {"1", "", "  padded  ", "\"q\"", "v=w", "two\nlines", nullptr};
    std::mt19937 random(20240611);
    auto pick = [&](const auto& pool) { return pool[random() % std::size(pool)]; };
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string text;
        const int lineCount = static_cast<int>(random() % 16);
        for (int i = 0; i < lineCount; ++i) {
            // Half of the texts lack an end on their last line, and the others mix LF and CR LF.
            text += pick(lines);
            if (i + 1 < lineCount || random() % 2) text += random() % 2 ? "\r\n" : "\n";
        }
        std::vector<Op> ops;
        const int opCount = 1 + static_cast<int>(random() % 24);
        for (int i = 0; i < opCount; ++i) {
            // One write in ten deletes a section and two more delete a key; the null in the pool
            // of values adds further deletes. The draws inside the braces are made from left to
            // right, so a seed gives the same writes with each compiler.
            const unsigned kind = random() % 10;
            ops.push_back({pick(sections), kind == 0 ? nullptr : pick(keys),
                           kind < 3 ? nullptr : pick(values)});
        }
        // Refusals fail a batch, so most rounds keep to writes that are accepted.
        if (round % 4 != 0) {
            // The single-write file serves as a filter here, applying each write in turn and
            // keeping those that succeed. ExpectBatchMatchesSingles writes both files anew, so
            // this trial run leaves no trace. Rounds divisible by 4 skip the filter and keep their
            // refusals.
            WriteFile(Singles(), text);
            std::vector<Op> accepted;
            for (const Op& op : ops)
                if (Apply(op, Singles())) accepted.push_back(op);
            ops = accepted;
        }
        ExpectBatchMatchesSingles(text, ops);
        // The first failing round ends the test, and its starting text is printed so that the case
        // can be rebuilt by hand.
        if (HasFailure()) {
            ADD_FAILURE() << "text:\n" << text;
            return;
        }
    }
}

TEST_F(BatchTest, ReadsDuringABatchSeeThePendingWrites) {
    WriteFile(Batched(), "[S]\r\nk=1\r\n[T]\r\nt=2\r\n");
    const std::string path = Batched();
    ASSERT_EQ(ProfileBeginBatch(path.c_str()), 1);
    EXPECT_EQ(GetFrom(path, "S", "k"), "1");
    ASSERT_EQ(WritePrivateProfileString("S", "k", "changed", path.c_str()), 1);
    ASSERT_EQ(WritePrivateProfileString("S", "n", "7", path.c_str()), 1);
    ASSERT_EQ(WritePrivateProfileString("T", nullptr, nullptr, path.c_str()), 1);
    ASSERT_EQ(WritePrivateProfileString("U", "u", "3", path.c_str()), 1);
    EXPECT_EQ(GetFrom(path, "S", "k"), "changed");
    EXPECT_EQ(GetPrivateProfileInt("S", "n", 0, path.c_str()), 7u);
    EXPECT_EQ(GetFrom(path, "T", "t"), "?");
    char list[64];
    const int n =
        GetPrivateProfileString(nullptr, nullptr, nullptr, list, sizeof list, path.c_str());
    // The length 4 is given because the literal has zeros inside and would otherwise end after
    // "S". The deleted T is gone from the list and the pending U is already in it.
    EXPECT_EQ(std::string(list, static_cast<std::size_t>(n)), std::string("S\0U\0", 4));
    EXPECT_EQ(ReadFile(path), "[S]\r\nk=1\r\n[T]\r\nt=2\r\n"); // not yet written
    ASSERT_EQ(ProfileCommitBatch(), 1);
    EXPECT_EQ(ReadFile(path), "[S]\r\nk=changed\r\nn=7\r\n\r\n[U]\r\nu=3\r\n");
    ProfileFlushCache();
    EXPECT_EQ(GetFrom(path, "U", "u"), "3");
}

TEST_F(BatchTest, AbandonAndNesting) {
    const std::string path = Batched();
    const std::string before = "[S]\r\nk=1\r\n";
    WriteFile(path, before);
    // Abandoned: nothing written, and reads show the file again.
    ASSERT_EQ(ProfileBeginBatch(path.c_str()), 1);
    ASSERT_EQ(WritePrivateProfileString("S", "k", "2", path.c_str()), 1);
    ProfileAbandonBatch();
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(GetFrom(path, "S", "k"), "1");
    // Nested: only the outermost commit writes.
    ASSERT_EQ(ProfileBeginBatch(path.c_str()), 1);
    ASSERT_EQ(WritePrivateProfileString("S", "a", "1", path.c_str()), 1);
    // A nested batch on the same file shares the pending writes. Its commit returns 1 but leaves
    // the file alone, and the second commit then writes a and b together.
    ASSERT_EQ(ProfileBeginBatch(path.c_str()), 1);
    ASSERT_EQ(WritePrivateProfileString("S", "b", "2", path.c_str()), 1);
    EXPECT_EQ(ProfileCommitBatch(), 1);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(ProfileCommitBatch(), 1);
    EXPECT_EQ(ReadFile(path), "[S]\r\nk=1\r\na=1\r\nb=2\r\n");
    // An inner part given up, or a nested batch on another file, fails the whole batch.
    const std::string written = ReadFile(path);
    for (bool otherFile : {false, true}) {
        ASSERT_EQ(ProfileBeginBatch(path.c_str()), 1);
        ASSERT_EQ(WritePrivateProfileString("S", "c", "3", path.c_str()), 1);
        if (otherFile) {
            // A nested begin that returns 0 still opens a level, so it needs a commit or an
            // abandon of its own. The commit below closes that level and not the outer one; the
            // outer batch has failed but is still open, which is why the write of d gives 0 and
            // does not go straight to the file.
            EXPECT_EQ(ProfileBeginBatch(Singles().c_str()), 0);
            EXPECT_EQ(ProfileCommitBatch(), 0);
        } else {
            ASSERT_EQ(ProfileBeginBatch(path.c_str()), 1);
            ProfileAbandonBatch();
        }
        EXPECT_EQ(WritePrivateProfileString("S", "d", "4", path.c_str()), 0);
        EXPECT_EQ(ProfileCommitBatch(), 0);
        EXPECT_EQ(ReadFile(path), written);
    }
    // A writer above the engine that refuses a write fails the batch of that file only.
    ASSERT_EQ(ProfileBeginBatch(path.c_str()), 1);
    ASSERT_EQ(WritePrivateProfileString("S", "c", "3", path.c_str()), 1);
    // The name given does not match the open batch, so the write of d is still accepted. After the
    // second call with the right name, the writes c and d that had been accepted are lost along
    // with e.
    ProfileFailBatch(Singles().c_str());
    EXPECT_EQ(WritePrivateProfileString("S", "d", "4", path.c_str()), 1);
    ProfileFailBatch(path.c_str());
    EXPECT_EQ(WritePrivateProfileString("S", "e", "5", path.c_str()), 0);
    EXPECT_EQ(ProfileCommitBatch(), 0);
    EXPECT_EQ(ReadFile(path), written);
    // Without a batch there is nothing to commit.
    EXPECT_EQ(ProfileCommitBatch(), 0);
    ProfileAbandonBatch();
    EXPECT_EQ(WritePrivateProfileString("S", "e", "5", path.c_str()), 1); // a single write again
    EXPECT_EQ(GetFrom(path, "S", "e"), "5");
}

TEST_F(BatchTest, OtherFilesAreWrittenAtOnce) {
    ASSERT_EQ(ProfileBeginBatch(Batched().c_str()), 1);
    ASSERT_EQ(WritePrivateProfileString("S", "k", "1", Batched().c_str()), 1);
    ASSERT_EQ(WritePrivateProfileString("O", "o", "2", Singles().c_str()), 1);
    EXPECT_EQ(ReadFile(Singles()), "[O]\r\no=2\r\n");
    // A batch can begin on a file that does not exist. Nothing is created until the commit, while
    // the write to the other file has already reached the disk.
    EXPECT_FALSE(fs::exists(Batched()));
    ASSERT_EQ(ProfileCommitBatch(), 1);
    EXPECT_EQ(ReadFile(Batched()), "[S]\r\nk=1\r\n"); // a new file
}

TEST_F(BatchTest, FailedCommitLeavesTheFileAndTheCache) {
    const std::string path = Batched();
    WriteFile(path, "[S]\r\nk=old\r\n");
    const std::string before = ReadFile(path);
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*savedHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(ProfileBeginBatch(path.c_str()), 1);
    const std::string huge(64 * 1024, 'h');
    // Pending writes touch no file, so even the 64 KiB value is accepted. The limit is set after
    // them to make the commit the one call that fails.
    ASSERT_EQ(WritePrivateProfileString("S", "k", "new", path.c_str()), 1);
    ASSERT_EQ(WritePrivateProfileString("S", "big", huge.c_str(), path.c_str()), 1);
    struct rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const int result = ProfileCommitBatch();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(DirectoryEntries(), (Names{"batch.ini"})); // no temporary file left
    // The failed commit also ends the batch: reads no longer see the pending values but the file
    // as it was.
    EXPECT_EQ(GetFrom(path, "S", "k"), "old");
    EXPECT_EQ(GetFrom(path, "S", "big"), "?");
}

TEST_F(BatchTest, UnwritableFilesFailTheBatch) {
    // A directory where the file should be, and a name without a usable host path.
    fs::create_directory(Batched());
    ASSERT_EQ(ProfileBeginBatch(Batched().c_str()), 0);
    EXPECT_EQ(WritePrivateProfileString("S", "k", "v", Batched().c_str()), 0);
    EXPECT_EQ(ProfileCommitBatch(), 0);
    EXPECT_TRUE(fs::is_directory(Batched()));
    EXPECT_EQ(ProfileBeginBatch(""), 0);
    EXPECT_EQ(ProfileCommitBatch(), 0);
    EXPECT_EQ(ProfileBeginBatch(dir_.c_str()), 0);
    // Each begin in this test returns 0 and is still followed by a commit or an abandon, so that
    // no open batch is carried into the next test.
    ProfileAbandonBatch();
}

TEST_F(BatchTest, AChangeOnDiskDuringTheBatchIsKept) {
    // The file changed by someone else between the batch's writes: the commit gives what single
    // writes would have given after that change.
    const std::string path = Batched();
    WriteFile(path, "[S]\r\nk=1\r\n");
    ASSERT_EQ(ProfileBeginBatch(path.c_str()), 1);
    ASSERT_EQ(WritePrivateProfileString("S", "n", "2", path.c_str()), 1);
    WriteFile(path, "[S]\r\nk=1\r\n[Other]\r\nx=9\r\n");
    // n was accepted before the file changed and k after it. The result has both, together with
    // the new section, so the pending write of n has to be carried over to the new text; writing
    // out the text as it stood at the begin would lose [Other].
    ASSERT_EQ(WritePrivateProfileString("S", "k", "3", path.c_str()), 1);
    ASSERT_EQ(ProfileCommitBatch(), 1);
    EXPECT_EQ(ReadFile(path), "[S]\r\nk=3\r\nn=2\r\n[Other]\r\nx=9\r\n");
}

TEST_F(BatchTest, CodePageChangeDuringTheBatch) {
    // In 1252 the two names are one key; in 932 they are two.
    const std::string text = "[S]\r\n\x83\x61=1\r\n";
    const std::vector<Op> ops = {{"S", "\x83\x41", "2"}, {"S", "\x83\x61", "3"}};
    std::vector<std::string> files;
    for (bool batched : {false, true}) {
        const std::string path = batched ? Batched() : Singles();
        WriteFile(path, text);
        SetActiveCodePage(1252);
        if (batched) {
            ASSERT_EQ(ProfileBeginBatch(path.c_str()), 1);
        }
        // In 1252 this write finds the existing line and makes its value 2. After the switch to
        // 932 the same name is no longer on file, so the next write adds a second line, and the
        // last one changes the first line to 3. Had the batch gone on matching by the page it
        // began with, all three writes would have hit one line.
        ASSERT_EQ(Apply(ops[0], path), 1);
        SetActiveCodePage(932);
        ASSERT_EQ(Apply({"S", "\x83\x41", "4"}, path), 1);
        ASSERT_EQ(Apply(ops[1], path), 1);
        if (batched) {
            ASSERT_EQ(ProfileCommitBatch(), 1);
        }
        files.push_back(ReadFile(path));
    }
    EXPECT_EQ(files[1], files[0]);
    EXPECT_EQ(files[0], "[S]\r\n\x83\x61=3\r\n\x83\x41=4\r\n");
}

// --- A large file (its speed: bench/large_config_bench.cpp, bench/load_config_bench.cpp) --------

TEST_F(ProfileTest, ThousandApplicationConfigLoadsWholeAndTakesAWrite) {
    std::string text = "[AppsList$$]\r\n";
    for (int a = 0; a < 1000; ++a)
        text += "Application~" + std::to_string(a) + "*=1K2a\r\n";
    text += "\r\n[System$$]\r\nPress=1\r\nSCursor=1\r\nDesktop=1\r\n";
    for (int a = 0; a < 1000; ++a) {
        text += "\r\n[Application~" + std::to_string(a) + "*]\r\n";
        for (int i = 0; i < 58; ++i)
            text += "Item~" + std::to_string(i) + "=<2G>@Some quoted text for item " +
                    std::to_string(i) + " of the menu@<ENTER><EXEC NOTEPAD.EXE>\r\n";
    }
    Write(text);
    ASSERT_GT(text.size(), 4u << 20);

    // The loader: the key list of each section, then each key's value.
    auto keyList = [&](const char* section) {
        std::vector<char> buffer;
        for (int size = 10;; size += 2000) {
            buffer.assign(static_cast<std::size_t>(size), 0);
            const int n = GetPrivateProfileString(section, nullptr, nullptr, buffer.data(), size,
                                                  path_.c_str());
            if (n < size - 4) break;
        }
        std::vector<std::string> names;
        for (const char* p = buffer.data(); *p; p += names.back().size() + 1)
            names.emplace_back(p);
        return names;
    };
    std::size_t values = 0;
    char value[255];
    for (const std::string& app : keyList("AppsList$$")) {
        GetPrivateProfileString("AppsList$$", app.c_str(), "0", value, 30, path_.c_str());
        for (const std::string& item : keyList(app.c_str())) {
            GetPrivateProfileString(app.c_str(), item.c_str(), nullptr, value, 255, path_.c_str());
            ++values;
        }
    }
    EXPECT_EQ(values, 58000u);
    EXPECT_STREQ(value, "<2G>@Some quoted text for item 57 of the menu@<ENTER><EXEC NOTEPAD.EXE>");

    // One write of the big file, then the same value through the cache.
    ASSERT_EQ(Set("Application~500*", "Item~3", "changed"), 1);
    EXPECT_EQ(Get("Application~500*", "Item~3"), "changed");
}

} // namespace
} // namespace tv
