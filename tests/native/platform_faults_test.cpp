// The fault switch of the POSIX backend: exactly the operation with the chosen number
// fails, once, and the status rule carries its code to the caller.
#include <gtest/gtest.h>
#include "fileio/file_record.h"
#include "fileio/platform_faults.h"
#include "tests/native/temp_folder.h"
#include "tests/native/test_host.h"

using namespace qm::fileio;

namespace {

struct platform_faults_test : ::testing::Test {
    temp_folder dir;
    // Reset before and after each test: the second test's fail_at of 1, failing its very first
    // probe, needs the operation count to start afresh.
    void SetUp() override { reset_process(); }
    void TearDown() override { reset_process(); }
};

TEST_F(platform_faults_test, only_the_chosen_operation_fails_and_only_once)
{
    std::string path = dir.write("a", {1, 2, 3, 4});
    file_record file{};
    assign_file(&file, path.c_str());
    file_access.open_mode = 0;
    platform_faults.fail_at = 3;               // open, read, then the failing read
    open_existing(&file, 1);
    uint8_t buffer[2];
    EXPECT_EQ(read_block(&file, buffer, 2, 0), 2u);
    EXPECT_EQ(take_status(), 0u);
    // The third operation fails: the read gives 0 bytes and leaves a non-zero status that
    // take_status hands back.
    EXPECT_EQ(read_block(&file, buffer, 2, 0), 0u);
    EXPECT_NE(take_status(), 0u);
    // The fault fires once, so this seek and the read after it succeed again.
    seek_record(&file, 0);
    EXPECT_EQ(read_block(&file, buffer, 2, 0), 2u);
    EXPECT_EQ(take_status(), 0u);
    // Five counted operations: open, read, failed read, seek, read.
    EXPECT_EQ(platform_faults.operations, 5u);
    close_file(&file);
    take_status();
}

TEST_F(platform_faults_test, a_failed_probe_finds_nothing_and_a_failed_close_still_closes)
{
    uint32_t attributes = 0;
    platform_faults.fail_at = 1;
    // The folder exists, yet the failed probe reports 0; the next probe finds it.
    EXPECT_EQ(platform_probe(dir.path().c_str(), &attributes), 0);
    EXPECT_EQ(platform_probe(dir.path().c_str(), &attributes), 1);

    file_record file{};
    assign_file(&file, dir.at("b").c_str());
    create_file(&file, 1);
    // One past the count so far makes the close, the next operation, fail.
    platform_faults.fail_at = platform_faults.operations + 1;
    close_file(&file);
    EXPECT_NE(take_status(), 0u);
    EXPECT_EQ(file.state, file_state::closed);
    // The erase succeeding with status 0 shows the failed close still let go of the file.
    erase_file(&file);
    EXPECT_EQ(take_status(), 0u);
}

} // namespace
