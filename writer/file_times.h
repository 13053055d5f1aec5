/* Times as the archive stores them: FILETIME, 100 ns steps since 1601-01-01 UTC, where 0
 * means none. */
#ifndef QM_FILE_TIMES_H
#define QM_FILE_TIMES_H

#include <cstdint>

namespace qm::writer {

/* Seconds from 1601-01-01 to the Unix epoch, 1970-01-01. */
inline constexpr int64_t filetime_epoch_gap = 11644473600;
inline constexpr uint64_t filetime_ticks_per_second = 10000000;

/* A Unix time as a FILETIME; a time before 1601 cannot be stored and becomes 0. */
constexpr uint64_t filetime_from_unix(int64_t seconds, uint32_t nanoseconds)
{
    int64_t since_1601 = seconds + filetime_epoch_gap;
    if (since_1601 < 0)
        return 0;
    return (uint64_t)since_1601 * filetime_ticks_per_second + nanoseconds / 100u;
}

/* The whole seconds of a FILETIME as a Unix time. */
constexpr int64_t unix_seconds_of(uint64_t filetime)
{
    return (int64_t)(filetime / filetime_ticks_per_second) - filetime_epoch_gap;
}

} // namespace qm::writer

#endif
