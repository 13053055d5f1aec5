/* What the reading and extraction logic asks of its surroundings. The stub's host is the
 * Win32 windows; the command line tool's host prints and asks on the terminal; the tests'
 * host records every message box and answers from a script. Exactly one is linked. */
#ifndef QM_HOST_H
#define QM_HOST_H

namespace qm::startup {

/* Message box styles: an icon and its buttons, each with the value Win32 gives it. A
 * failure the user cannot correct, a wrong entry the user can correct, a question, the
 * question before a file is replaced, the outcome of a run. */
enum class box_style : unsigned {
    error_ok = 0x10,               /* MB_ICONERROR | MB_OK */
    exclamation_ok = 0x30,         /* MB_ICONEXCLAMATION | MB_OK */
    question_yes_no = 0x24,        /* MB_ICONQUESTION | MB_YESNO */
    question_yes_no_cancel = 0x23, /* MB_ICONQUESTION | MB_YESNOCANCEL */
    information_ok = 0x40          /* MB_ICONINFORMATION | MB_OK */
};

/* Whether a box of this style asks (Yes and No) rather than tells (OK). */
constexpr bool box_asks(box_style style)
{
    return style == box_style::question_yes_no || style == box_style::question_yes_no_cancel;
}

/* The answers, with the values Win32 gives them. */
enum class box_answer {
    ok = 1,
    cancel = 2,
    yes = 6,
    no = 7
};

enum class box_owner {
    none,
    main_window
};

/* Shows a message box with the caption title_text and returns the answer. */
box_answer host_message_box(box_owner owner, const char *text, box_style style);

void host_disable_extract(void);
void host_set_message_text(const char *text);
void host_hide_password_row(void);
void host_set_progress_text(const char *text);

/* Lets at most one pending window message through. */
void host_pump_one_message(void);

/* Deletes the four folder bitmaps; those never loaded are passed over. */
void release_bitmaps(void);

/* Ends the process with the exit code; nothing of the program runs after it. */
[[noreturn]] void host_end_process(int code);

} // namespace qm::startup

#endif
