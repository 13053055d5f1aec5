// The archive writer: stored names, shared prefixes, and packs read back by the
// extraction run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include "archive/header.h"
#include "archive/input_stream.h"
#include "archive/password.h"
#include "extract/run_extraction.h"
#include "startup/self_check.h"
#include "tests/native/temp_folder.h"
#include "tests/native/test_host.h"
#include "writer/archive_writer.h"
#include "writer/stored_names.h"

using namespace qm::startup;
using namespace qm::archive;
using namespace qm::extract;
using namespace qm::writer;

namespace {

// The shared form is 0x2A, the shared length minus two, the rest of the name and a zero. abc\d
// then abc\e share four bytes and store 2A 02 'e' 00. Sharing two bytes costs as much as writing
// them.
TEST(archive_writer, a_shared_prefix_is_used_only_where_it_saves_bytes)
{
    struct {
        const char *previous, *name;
        bytes stored;
    } cases[] = {
        {"", "ab", {'a', 'b', 0}},
        {"ab\\cd", "abx", {'a', 'b', 'x', 0}},                  // two shared bytes save nothing
        {"abc\\d", "abc\\e", {0x2A, 0x02, 'e', 0}},
        {"abc", "abc\\.", {0x2A, 0x01, '\\', '.', 0}},
        {"abc\\d", "abc", {0x2A, 0x01, 0}},                     // the whole name shared
    };
    for (auto &c : cases)
        EXPECT_EQ(shared_prefix_form(c.previous, c.name), c.stored) << c.previous << " / " << c.name;
    // At most 257 bytes can be shared.
    std::string long_name(300, 'q');
    // 300 equal bytes: 257 are shared (count byte 255), and 43 are written out with the marker,
    // the count and the end zero, 46 bytes in all.
    bytes out = shared_prefix_form(long_name, long_name);
    EXPECT_EQ(out.size(), 300u - 257u + 3u);
    EXPECT_EQ(out[1], 255);
}

TEST(archive_writer, name_parts_windows_cannot_hold_are_refused)
{
    // Each entry is refused as a single name part: characters Windows refuses, a control
    // character, a trailing dot or blank, a character without a code page 932 form, and the empty
    // part.
    const char *refused[] = {"a:b", "a*b", "a?b", "a\\b", "a|b", "a\"b", "a<b", "tab\tname",
                             "dot.", "blank ", "smile\xF0\x9F\x98\x80", ""};
    for (const char *part : refused)
        EXPECT_FALSE(stored_name_part(part).ok()) << part;
    EXPECT_FALSE(stored_name_part(std::string(path_limit + 1, 'n')).ok());
    // UTF-8 is converted to code page 932. 表 becomes 95 5C, whose second byte has a backslash's
    // value yet stays part of the name.
    stored_part stored = stored_name_part(utf8(u8"表.txt"));
    ASSERT_TRUE(stored.ok()) << stored.refusal;
    EXPECT_EQ(stored.stored, "\x95\x5C.txt");
}

// A pack that fails, before or after its output was begun, leaves nothing at the output
// and no temporary file beside it, and names the file at fault.
TEST(archive_writer, a_failed_pack_leaves_no_output)
{
    // why labels the case; error is a substring expected in the result's message.
    struct {
        const char *why;
        bytes stub;
        std::vector<std::string> sources;
        pack_status status;
        const char *error;
    } cases[] = {
        {"stub too short", bytes(100), {"src"}, pack_status::failed, "a stub is exactly 31744 bytes"},
        {"two sources, one name", bytes(archive_offset), {"src", "twin"}, pack_status::failed,
         "would have the same name"},
        {"no such source", bytes(archive_offset), {"src", "missing"}, pack_status::failed,
         "missing: No such file or directory"},
    };
    for (auto &c : cases) {
        // A fresh folder for each case, with two sources that both hold a.txt and the case's stub.
        temp_folder dir;
        dir.write("src/a.txt", {'a'});
        dir.write("twin/a.txt", {'b'});
        dir.write("stub.exe", c.stub);
        pack_settings settings;
        settings.stub_path = dir.at("stub.exe");
        std::vector<std::filesystem::path> sources;
        for (auto &s : c.sources)
            sources.push_back(dir.at(s));
        pack_result r = pack_archive(sources, dir.at("a.exe"), settings);
        EXPECT_EQ(r.status, c.status) << c.why;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.why << ": " << r.error;
        // Any name beginning with a.exe fails the check, so a temporary file named after the
        // output is caught too.
        for (auto &e : std::filesystem::directory_iterator(dir.path()))
            EXPECT_NE(e.path().filename().string().substr(0, 5), "a.exe") << c.why << ": " << e.path();
    }
}

// Packs dir/src into a.exe with a stub of archive_offset zero bytes, then extracts it into out.
// reset_process on both sides keeps one test's host record out of the next.
struct pack_round_trip : ::testing::Test {
    temp_folder dir;
    void SetUp() override { reset_process(); }
    void TearDown() override { reset_process(); }
    // Returns the status so callers can ASSERT on it. The EXPECT also prints the error on failure.
    pack_status pack(const std::string &password = "")
    {
        dir.write("stub.exe", bytes(archive_offset, 0));
        pack_settings settings;
        settings.stub_path = dir.at("stub.exe");
        if (!password.empty())
            settings.password = password;
        std::filesystem::path sources[] = {dir.at("src")};
        pack_result r = pack_archive(sources, dir.at("a.exe"), settings);
        EXPECT_EQ(r.status, pack_status::done) << r.error;
        return r.status;
    }
    int extract(const std::string &password = "")
    {
        std::string path = dir.at("a.exe"), destination = dir.at("out") + "\\";
        mkdir(dir.at("out").c_str(), 0777);
        // Returns run_program's code; these tests take -1 with no message boxes as a completed
        // run.
        return run_program(path.c_str(), password.c_str(), destination.c_str());
    }
};

TEST_F(pack_round_trip, every_folder_file_and_time_comes_back)
{
    // 表 ends in the byte 5C in code page 932; 空 stays empty.
    bytes large(200000);
    // A position-dependent pattern, so the content is neither constant nor random.
    for (size_t i = 0; i < large.size(); i++)
        large[i] = (uint8_t)((i * 7) ^ (i >> 9));
    dir.write(utf8(u8"src/表/中.txt"), {'a'});
    dir.write(utf8(u8"src/表/中2.txt"), {});
    dir.write("src/large.bin", large);
    mkdir(dir.at(utf8(u8"src/空")).c_str(), 0777);
    // Access and modify times with sub-second parts that are multiples of 100 ns, checked back to
    // the nanosecond below.
    struct timespec times[2] = {{1300000000, 123456700}, {1400000000, 765432100}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.at("src/large.bin").c_str(), times, 0), 0);
    // Once without a password and once with one. out is removed and the process reset between the
    // runs.
    for (const std::string &password : {std::string(), std::string("pass")}) {
        ASSERT_EQ(pack(password), pack_status::done);
        // On failure, prints the first message box's text.
        EXPECT_EQ(extract(password), -1) << host_record.box[0].text;
        struct stat st;
        ASSERT_EQ(stat(dir.at("out/large.bin").c_str(), &st), 0);
        EXPECT_EQ(st.st_atim.tv_sec, 1300000000);
        EXPECT_EQ(st.st_atim.tv_nsec, 123456700);
        EXPECT_EQ(st.st_mtim.tv_sec, 1400000000);
        EXPECT_EQ(st.st_mtim.tv_nsec, 765432100);
        EXPECT_EQ(dir.read("out/large.bin"), large);
        EXPECT_EQ(dir.read(utf8(u8"out/表/中.txt")), bytes{'a'});
        // 中2.txt is empty, so only its existence is checked.
        EXPECT_TRUE(dir.exists(utf8(u8"out/表/中2.txt")));
        EXPECT_TRUE(dir.exists(utf8(u8"out/空")));
        EXPECT_EQ(host_record.boxes, 0);
        std::filesystem::remove_all(dir.at("out"));
        reset_process();
    }
}

TEST_F(pack_round_trip, an_empty_source_gives_an_archive_that_extracts_nothing)
{
    // An empty source folder still packs, and extracting it completes with no message.
    mkdir(dir.at("src").c_str(), 0777);
    ASSERT_EQ(pack(), pack_status::done);
    EXPECT_EQ(extract(), -1);
    EXPECT_EQ(host_record.boxes, 0);
}

} // namespace
