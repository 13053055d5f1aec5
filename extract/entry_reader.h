/* The entry records of the archive stream: the name, rebuilt from a shared prefix of the
 * name before it, and the fields of a file entry. One reader for the extraction run and
 * for the tool's listing and test. */
#ifndef QM_ENTRY_READER_H
#define QM_ENTRY_READER_H

#include <stdint.h>
#include "archive/format.h"

namespace qm::extract {

struct entry_fields {
    uint64_t times[3]; /* creation, last access, last write (FILETIME) */
    int32_t size;      /* decoded size */
};

/* Empties the previous name, as before the first entry. */
void forget_entry_name(void);

/* Reads the next name into the run's entry_name (extract/run_extraction.h). A name
 * longer than path_limit, or a name that would leave the destination (entry_name_safe),
 * is damaged data. */
void read_entry_name(void);

/* Reads the three times and the size that follow a file entry's name. */
void read_entry_fields(entry_fields *fields);

} // namespace qm::extract

#endif
