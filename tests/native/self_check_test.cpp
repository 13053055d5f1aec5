// The start-up check of the program's own file and the header reading, through the
// recording host.
#include <gtest/gtest.h>
#include <cstring>
#include "archive/input_stream.h"
#include "archive/header.h"
#include "fileio/platform_faults.h"
#include "startup/host.h"
#include "startup/self_check.h"
#include "startup/user_texts.h"
#include "tests/native/temp_folder.h"
#include "tests/native/test_host.h"

using namespace qm::startup;
using namespace qm::fileio;
using namespace qm::archive;

namespace {


// The header of an archive whose recorded size is the whole file's.
bytes header(const std::string &message, const std::string &run_after, uint8_t flag, uint16_t word,
             int32_t size_adjust = 0, size_t extra = 0)
{
    // The header is laid out as four size bytes, the message and its zero byte, the program name
    // and its zero byte, then the flag byte. The two check-word bytes follow only when the flag is
    // not zero, and then the extra 0xAA filler. The four leading zeros are overwritten once the
    // length is known.
    bytes h(4, 0);
    h.insert(h.end(), message.begin(), message.end());
    h.push_back(0);
    h.insert(h.end(), run_after.begin(), run_after.end());
    h.push_back(0);
    h.push_back(flag);
    // With flag 0 no word is written, so the smallest header is 4 + 1 + 1 + 1 = 7 bytes.
    if (flag != 0) {
        h.push_back((uint8_t)word);
        h.push_back((uint8_t)(word >> 8));
    }
    h.insert(h.end(), extra, 0xAA);
    // With adjust 0 this is archive_offset plus the header's own length; the filler is counted in
    // it. An adjust of +1 records one byte more than the file holds, and -1 records one byte less.
    uint32_t size = (uint32_t)(archive_offset + h.size() + size_adjust);
    // The size is stored low byte first; 0x00012345 is written as 45 23 01 00.
    for (int i = 0; i < 4; i++)
        h[i] = (uint8_t)(size >> (8 * i));
    return h;
}

struct self_check_test : ::testing::Test {
    temp_folder dir;
    // This starts as no_archive, so a run that stops before self_check returns leaves that value
    // in place.
    enum check_result result = no_archive;

    // The loops below call reset_process again between cases and rely on it to bring
    // host_record.boxes back to zero.
    void SetUp() override { reset_process(); }
    void TearDown() override { reset_process(); }
    // Runs the self-check on a file of these bytes; the exit code, or -1 when it returned.
    int check(const bytes &file)
    {
        std::string path = dir.write("program.exe", file);
        // The exit code comes from run_until_stop, with -1 when self_check returned normally
        // instead of stopping.
        return run_until_stop([&] { result = self_check(path.c_str()); });
    }
};

TEST_F(self_check_test, a_file_of_the_stubs_length_has_no_archive)
{
    // A file exactly as long as the stub has nothing after it: no box is shown, extraction is
    // disabled, and the message and password row are left untouched.
    EXPECT_EQ(check(bytes(archive_offset, 0)), -1);
    EXPECT_EQ(result, no_archive);
    EXPECT_TRUE(host_record.extract_disabled);
    EXPECT_FALSE(host_record.message_text_set);
    EXPECT_FALSE(host_record.password_row_hidden);
    EXPECT_EQ(host_record.boxes, 0);
}

TEST_F(self_check_test, a_file_too_short_for_the_recorded_size_is_a_read_failure)
{
    // One to three bytes past the stub cannot hold the four-byte size. Each length must end with
    // exit code 1 and a box owned by the main window.
    for (size_t extra = 1; extra <= 3; extra++) {
        reset_process();
        EXPECT_EQ(check(bytes(archive_offset + extra, 0)), 1) << extra;
        ASSERT_EQ(host_record.boxes, 1);
        EXPECT_STREQ(host_record.box[0].text, read_failure_text);
        EXPECT_EQ(host_record.box[0].owner, box_owner::main_window);
        EXPECT_EQ(host_record.box[0].style, 0x10u);
    }
}

TEST_F(self_check_test, a_size_other_than_the_recorded_one_is_refused_without_owner)
{
    struct {
        int32_t adjust;
        const char *text;
    } cases[] = {
        {+1, smaller_file_text},
        {-1, larger_file_text},
    };
    // When the recorded size is one more than the file, smaller_file_text is shown; when it is one
    // less, larger_file_text. Either way the exit code is 0 and the box has no owner. The bitmaps
    // are released once and the archive file is closed.
    for (auto &c : cases) {
        reset_process();
        EXPECT_EQ(check(stub_with(header("hello", "", 0, 0, c.adjust))), 0) << c.adjust;
        ASSERT_EQ(host_record.boxes, 1);
        EXPECT_STREQ(host_record.box[0].text, c.text);
        EXPECT_EQ(host_record.box[0].owner, box_owner::none);
        EXPECT_EQ(host_record.box[0].style, 0x10u);
        EXPECT_FALSE(host_record.message_text_set);
        EXPECT_EQ(host_record.bitmaps_released, 1);
        EXPECT_EQ(stream.archive_file.state, file_state::closed);
    }
}

TEST_F(self_check_test, the_texts_are_stored_as_code_page_932)
{
    // ファイル is 83 74 83 40 83 43 83 8B in code page 932; 小 is 8F AC.
    EXPECT_EQ(std::memcmp(smaller_file_text, "\x83\x74\x83\x40\x83\x43\x83\x8B", 8), 0);
    EXPECT_EQ(std::memcmp(smaller_file_text + 36, "\x8F\xAC", 2), 0);
}

TEST_F(self_check_test, header_without_password_hides_the_password_row)
{
    EXPECT_EQ(check(stub_with(header("\x83\x65\x83\x58\x83\x67", "setup.exe", 0, 0))), -1);
    EXPECT_EQ(result, archive_ready);
    EXPECT_STREQ(host_record.message_text, "\x83\x65\x83\x58\x83\x67");
    EXPECT_STREQ(archive_header.run_after, "setup.exe");
    EXPECT_EQ(archive_header.password_flag, 0);
    EXPECT_TRUE(host_record.password_row_hidden);
    EXPECT_FALSE(host_record.extract_disabled);
    EXPECT_EQ(host_record.boxes, 0);
}

// Flag byte 0x5A is recorded as password_flag 1. The check word expected is 0x1234 ^ 0x5A5A =
// 0x486E.
TEST_F(self_check_test, the_check_word_is_freed_of_the_flag_byte)
{
    EXPECT_EQ(check(stub_with(header("", "", 0x5A, 0x1234))), -1);
    EXPECT_EQ(archive_header.password_flag, 1);
    EXPECT_EQ(archive_header.password_check, 0x1234 ^ 0x5A5A);
    EXPECT_FALSE(host_record.password_row_hidden);
    EXPECT_STREQ(host_record.message_text, "");
}

TEST_F(self_check_test, the_smallest_header_is_seven_bytes)
{
    bytes h = header("", "", 0, 0);
    EXPECT_EQ(h.size(), 7u);
    EXPECT_EQ(check(stub_with(h)), -1);
    EXPECT_EQ(result, archive_ready);
}

TEST_F(self_check_test, a_header_string_without_its_end_is_a_read_failure)
{
    // These bytes are built by hand because header() always ends its strings. Here "abc" runs up
    // to the recorded end without its zero byte.
    bytes h = {0, 0, 0, 0, 'a', 'b', 'c'};
    uint32_t size = (uint32_t)(archive_offset + h.size());
    for (int i = 0; i < 4; i++)
        h[i] = (uint8_t)(size >> (8 * i));
    EXPECT_EQ(check(stub_with(h)), 1);
    ASSERT_EQ(host_record.boxes, 1);
    EXPECT_STREQ(host_record.box[0].text, read_failure_text);
}

TEST_F(self_check_test, password_fields_cut_short_are_a_read_failure)
{
    bytes h = header("", "", 0x01, 0x0000);
    // Flag 1 needs two word bytes, and dropping one leaves only one. The size is written again so
    // that only the word is short, not the file.
    h.pop_back();
    uint32_t size = (uint32_t)(archive_offset + h.size());
    for (int i = 0; i < 4; i++)
        h[i] = (uint8_t)(size >> (8 * i));
    EXPECT_EQ(check(stub_with(h)), 1);
    EXPECT_STREQ(host_record.box[0].text, read_failure_text);
}

TEST_F(self_check_test, a_program_name_longer_than_its_buffer_is_damage)
{
    // A run-after name of path_limit + 1 bytes is reported as damage, not as a read failure.
    EXPECT_EQ(check(stub_with(header("", std::string(path_limit + 1, 'x'), 0, 0))), 1);
    EXPECT_STREQ(host_record.box[0].text, damaged_archive_text);
}

TEST_F(self_check_test, a_missing_own_file_is_a_read_failure)
{
    std::string path = dir.at("absent.exe");
    EXPECT_EQ(run_until_stop([&] { self_check(path.c_str()); }), 1);
    EXPECT_STREQ(host_record.box[0].text, read_failure_text);
    EXPECT_EQ(host_record.bitmaps_released, 1);
}

// A size query that fails is a read failure, at each of the three places that ask;
// neither a missing archive nor a size mismatch.
TEST_F(self_check_test, a_failed_size_query_is_a_read_failure)
{
    // The list is static so that the lambda, which captures nothing, can fill it.
    static std::vector<uint32_t> size_queries;
    size_queries.clear();
    platform_faults.observe = [](enum platform_operation kind, platform_handle, const char *) {
        // operations + 1 is the ordinal of the size query about to happen, which is the value
        // fail_at takes below.
        if (kind == operation_size)
            size_queries.push_back(platform_faults.operations + 1);
    };
    bytes file = stub_with(header("hello", "", 0, 0));
    EXPECT_EQ(check(file), -1);
    platform_faults.observe = nullptr;
    // A sound check asks for the size three times; each of those queries is then made to fail in
    // turn.
    ASSERT_EQ(size_queries.size(), 3u);
    for (uint32_t at : size_queries) {
        reset_process();
        platform_faults.fail_at = at;
        EXPECT_EQ(check(file), 1) << at;
        ASSERT_EQ(host_record.boxes, 1);
        EXPECT_STREQ(host_record.box[0].text, read_failure_text);
        EXPECT_FALSE(host_record.message_text_set);
    }
}

} // namespace
