// The file-access component over the POSIX backend: the pending-status rule, the record
// states and the name mapping.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include "fileio/file_record.h"
#include "fileio/native_name.h"
#include "tests/native/temp_folder.h"
#include "tests/native/test_host.h"

using namespace qm::fileio;

namespace {

// Each test gets its own temporary folder and a zeroed record, and reset_process runs both before
// and after it, so nothing one test leaves behind is seen by the next.
struct file_record_test : ::testing::Test {
    temp_folder dir;
    file_record file{};
    void SetUp() override { reset_process(); }
    void TearDown() override
    {
        // Only a record whose state compares at or above open_read is closed here. A record the
        // test left unassigned or already closed is skipped, since closing it again would only set
        // another status.
        if (file.state >= file_state::open_read)
            close_file(&file);
        reset_process();
    }
    // The open mode is read from the shared file_access when open_existing runs, so it must be set
    // after assigning and before opening. Mode 0 gives open_read; mode 7 gives open_read_write.
    void open_named(const std::string &name, uint8_t mode)
    {
        assign_file(&file, name.c_str());
        file_access.open_mode = mode;
        open_existing(&file, 1);
    }
};

// take_status hands back the pending status and clears it. A successful open in between does not
// clear the not-open status set by the earlier close.
TEST_F(file_record_test, status_is_kept_until_taken_and_cleared_by_taking)
{
    file_record never{};
    close_file(&never);                 // 103
    std::string p = dir.write("a", {1, 2, 3});
    open_named(p, 0);                   // succeeds, leaves the status alone
    EXPECT_EQ(file.state, file_state::open_read);
    EXPECT_EQ(take_status(), (uint32_t)status_not_open);
    EXPECT_EQ(take_status(), 0u);
}

// Only one status is pending at a time: the erase's status_not_assigned replaces the close's
// status_not_open.
TEST_F(file_record_test, a_later_failure_replaces_an_earlier_one)
{
    file_record never{};
    close_file(&never);                 // 103
    erase_file(&never);                 // 102
    EXPECT_EQ(take_status(), (uint32_t)status_not_assigned);
}

// With a count pointer, a read that falls short is no failure: 8 bytes are asked for, the count
// comes back as 3, and at the end it comes back as 0. Without a pointer, the same shortfall sets
// status_short_read.
TEST_F(file_record_test, short_read_with_and_without_count)
{
    open_named(dir.write("a", {1, 2, 3}), 0);
    uint8_t buffer[8] = {};
    uint32_t count = 99;
    EXPECT_EQ(read_block(&file, buffer, 8, &count), 3u);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(buffer[2], 3);
    EXPECT_EQ(take_status(), 0u);
    EXPECT_EQ(read_block(&file, buffer, 8, &count), 0u);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(take_status(), 0u);
    EXPECT_EQ(read_block(&file, buffer, 1, nullptr), 0u);
    EXPECT_EQ(take_status(), (uint32_t)status_short_read);
}

TEST_F(file_record_test, write_on_a_read_only_record_reports_not_open_and_writes_nothing)
{
    std::string p = dir.write("a", {1, 2, 3});
    open_named(p, 0);
    uint8_t byte = 9;
    EXPECT_EQ(write_block(&file, &byte, 1, nullptr), 0u);
    EXPECT_EQ(take_status(), (uint32_t)status_not_open);
    EXPECT_EQ(dir.read("a"), (bytes{1, 2, 3}));
}

// Each call runs on a freshly zeroed record. It must set the listed status and leave the state
// unassigned. After assign_file but before any open, file_size gives -1 and at_end gives true, and
// each of them sets status_not_open.
TEST_F(file_record_test, operations_on_records_that_are_not_open)
{
    file_record never{};
    struct {
        const char *what;
        void (*call)(file_record *);
        uint32_t status;
    } cases[] = {
        {"close unassigned", [](file_record *f) { close_file(f); }, status_not_open},
        {"erase unassigned", [](file_record *f) { erase_file(f); }, status_not_assigned},
        {"open unassigned", [](file_record *f) { open_existing(f, 1); }, status_not_assigned},
        {"create unassigned", [](file_record *f) { create_file(f, 1); }, status_not_assigned},
        {"seek unassigned", [](file_record *f) { seek_record(f, 4); }, status_not_open},
    };
    for (auto &c : cases) {
        never = file_record{};
        c.call(&never);
        EXPECT_EQ(take_status(), c.status) << c.what;
        EXPECT_EQ(never.state, file_state::unassigned) << c.what;
    }
    assign_file(&never, dir.at("x").c_str());
    EXPECT_EQ(file_size(&never), -1);
    EXPECT_EQ(take_status(), (uint32_t)status_not_open);
    EXPECT_TRUE(at_end(&never));
    EXPECT_EQ(take_status(), (uint32_t)status_not_open);
}

// A second close sets status_not_open, but the state stays closed and does not fall back to
// unassigned.
TEST_F(file_record_test, closing_twice_reports_not_open)
{
    open_named(dir.write("a", {1}), 0);
    close_file(&file);
    EXPECT_EQ(take_status(), 0u);
    close_file(&file);
    EXPECT_EQ(take_status(), (uint32_t)status_not_open);
    EXPECT_EQ(file.state, file_state::closed);
}

TEST_F(file_record_test, open_mode_above_two_opens_for_reading_and_writing)
{
    open_named(dir.write("a", {1, 2}), 7);
    EXPECT_EQ(take_status(), 0u);
    EXPECT_EQ(file.state, file_state::open_read_write);
    uint8_t byte = 5;
    EXPECT_EQ(write_block(&file, &byte, 1, nullptr), 1u);
    EXPECT_EQ(take_status(), 0u);
}

// The exact platform error is not checked, only that some status is pending.
TEST_F(file_record_test, failed_open_leaves_the_record_closed_with_the_platform_error)
{
    open_named(dir.at("missing"), 0);
    EXPECT_EQ(file.state, file_state::closed);
    EXPECT_NE(take_status(), 0u);
}

// at_end turns true only once the position reaches the size: here after seeking to 10 in a 10-byte
// file.
TEST_F(file_record_test, size_position_and_end)
{
    open_named(dir.write("a", bytes(10, 7)), 0);
    EXPECT_EQ(file_size(&file), 10);
    EXPECT_FALSE(at_end(&file));
    seek_record(&file, 10);
    EXPECT_TRUE(at_end(&file));
    EXPECT_EQ(take_status(), 0u);
}

// Creating over a 100-byte file leaves it at size 0. Erasing after the close still works because
// the record keeps its assigned name.
TEST_F(file_record_test, create_replaces_an_existing_file_with_an_empty_one)
{
    std::string p = dir.write("a", bytes(100, 1));
    assign_file(&file, p.c_str());
    create_file(&file, 1);
    EXPECT_EQ(file.state, file_state::open_read_write);
    EXPECT_EQ(file_size(&file), 0);
    close_file(&file);
    erase_file(&file);
    EXPECT_EQ(take_status(), 0u);
    EXPECT_FALSE(dir.exists("a"));
}

// The filler length makes the whole name exactly 300 bytes. assign_file keeps only the first 259,
// and the file is created on disk under that cut name.
TEST_F(file_record_test, a_long_name_is_cut_to_259_bytes)
{
    std::string name = dir.path() + "/" + std::string(300 - dir.path().size() - 1, 'n');
    ASSERT_EQ(name.size(), 300u);
    assign_file(&file, name.c_str());
    EXPECT_EQ(std::string(file.name), name.substr(0, 259));
    create_file(&file, 1);
    EXPECT_EQ(take_status(), 0u);
    close_file(&file);
    struct stat st;
    EXPECT_EQ(stat(name.substr(0, 259).c_str(), &st), 0);
}

// A second make_folder on the same path fails. platform_probe gives 1 and sets the folder
// attribute for an existing folder, and gives 0 for a missing path or an empty name.
TEST_F(file_record_test, folder_operations)
{
    std::string sub = dir.at("sub");
    make_folder(sub.c_str());
    EXPECT_EQ(take_status(), 0u);
    make_folder(sub.c_str());
    EXPECT_NE(take_status(), 0u);
    uint32_t attributes = 0;
    EXPECT_EQ(platform_probe(sub.c_str(), &attributes), 1);
    EXPECT_EQ(attributes & attribute_folder, attribute_folder);
    EXPECT_EQ(platform_probe(dir.at("none").c_str(), &attributes), 0);
    EXPECT_EQ(platform_probe("", &attributes), 0);
}

TEST(native_name_test, maps_code_page_932_with_backslashes_to_utf8_with_slashes)
{
    char out[64];
    // 表 is 95 5C: its trail byte is not a separator.
    ASSERT_EQ(native_name("a\\\x95\x5C\\b", out), 0);
    // Both backslashes become slashes, and the two-byte character becomes three UTF-8 bytes.
    EXPECT_STREQ(out, "a/\xE8\xA1\xA8/b");
    EXPECT_NE(native_name("\x81", out), 0); // a lone lead byte has no UTF-8 form
}

// The pointer moves two bytes over a double-byte character and one over a single byte. It stays
// put on the NUL, so repeated calls never step past the end.
TEST(char_next_test, steps_over_double_byte_characters)
{
    const char *text = "\x95\x5C" "a\x81";
    EXPECT_EQ(platform_char_next(text), text + 2);
    EXPECT_EQ(platform_char_next(text + 2), text + 3);
    EXPECT_EQ(platform_char_next(text + 3), text + 4); // a lead byte before the NUL is one character
    EXPECT_EQ(platform_char_next(text + 4), text + 4);
}

} // namespace
