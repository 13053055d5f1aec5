/* The POSIX backend's mapping of a code page 932 name with backslashes to the UTF-8
 * name with slashes that the file system sees. */
#ifndef QM_NATIVE_NAME_H
#define QM_NATIVE_NAME_H

#include <span>

namespace qm::fileio {

/* The name into out, with its NUL: 0 on success, else an errno value (EILSEQ: no UTF-8
 * form; ENAMETOOLONG). */
int native_name(const char *name, std::span<char> out);

} // namespace qm::fileio

#endif
