/* The tests' host: records every request of the logic, answers message boxes from a
 * script, and turns the end of the process into a return to the test. */
#ifndef QM_TEST_HOST_H
#define QM_TEST_HOST_H

#include <exception>
#include "startup/host.h"

constexpr int recorded_box_limit = 64;
constexpr int recorded_text_limit = 1024;

typedef struct recorded_box {
    qm::startup::box_owner owner;
    unsigned style; /* the Win32 value */
    char text[recorded_text_limit];
} recorded_box;

typedef struct test_host_record {
    int boxes;
    recorded_box box[recorded_box_limit];
    int answers;                   /* scripted answers; when they run out, OK or Yes */
    qm::startup::box_answer answer[recorded_box_limit];
    int next_answer;
    int extract_disabled;
    int password_row_hidden;
    int message_text_set;
    char message_text[recorded_text_limit];
    int progress_updates;
    char progress_text[recorded_text_limit];
    int pumps;
    int bitmaps_released;
    void (*on_pump)(void);         /* called at each pump, for a test that cancels */
} test_host_record;

extern test_host_record host_record;

/* Returns every record of the process to its state at the start of a process: the file
 * access (the pending status, open_mode), the stream with archive_file, the header
 * values, the output window, the run with output_file, the fault switch of the POSIX
 * backend, and this host's record and script. Files a test left open are closed first.
 * Each record is defined beside its header; a new one joins here. */
void reset_process(void);

/* Queues the answer for the next message box. */
void script_answer(qm::startup::box_answer answer);

/* Runs what the stub runs on a program file, from the state it left (reset_process for a
 * new process): the self-check, then, for a protected archive, the password test of
 * password (none when it is NULL), then the extraction into destination. The exit code
 * if it ended the process, or -1 if it returned. */
int run_program(const char *program, const char *password, const char *destination);

/* The end of the process in the tests: host_end_process throws it, run_until_stop
 * catches it; what lies on the stack in between is unwound. */
struct process_end : std::exception {
    int code;
    explicit process_end(int exit_code) : code(exit_code) {}
    const char *what() const noexcept override { return "the process was ended outside run_until_stop"; }
};

/* Runs body(); returns the exit code if it ended the process, or -1 if it returned. */
template <typename F> int run_until_stop(F &&body)
{
    try {
        body();
    } catch (const process_end &end) {
        return end.code;
    }
    return -1;
}

#endif
