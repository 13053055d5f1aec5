/* The archive as it is written: a temporary file beside the output's name, which takes
 * that name only when commit() is called on a complete archive. Until then the output's
 * name is untouched, and the temporary file is removed when the object ends, or from a
 * signal handler by remove_unfinished_output(). The platform's calls for the output are
 * here (temporary_output_posix.cpp). */
#ifndef QM_TEMPORARY_OUTPUT_H
#define QM_TEMPORARY_OUTPUT_H

#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

namespace qm::writer {

class temporary_output {
public:
    temporary_output() = default;
    temporary_output(const temporary_output &) = delete;
    temporary_output &operator=(const temporary_output &) = delete;
    ~temporary_output();

    /* Makes the temporary file for target; one output at a time. */
    std::error_code create(const std::filesystem::path &target);
    /* Writes every byte, at the end or at offset. */
    std::error_code write(std::span<const uint8_t> bytes);
    std::error_code write_at(uint64_t offset, std::span<const uint8_t> bytes);
    /* Puts the bytes on the disk. */
    std::error_code sync();
    /* Closes the file and gives it the target's name, with the mode a new file gets. */
    std::error_code commit();

private:
    void discard();
    std::filesystem::path target_;
    std::filesystem::path temporary_; /* empty when there is none */
    std::intptr_t handle_ = -1;       /* the system's handle of the open file; -1 for none */
};

/* Removes the temporary file of the output being written, if any; safe in a signal
 * handler. */
void remove_unfinished_output();

} // namespace qm::writer

#endif
