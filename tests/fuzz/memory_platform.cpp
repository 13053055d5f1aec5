/* The file platform over memory. Names are compared as bytes; a folder must exist before
 * anything is made in it, as on a real file system, so that the folder creation of the
 * code under test is exercised in full. */
#include "tests/fuzz/memory_platform.h"
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include "fileio/platform_file.h"
#include "fileio/platform_faults.h"
#include "fileio/code_page_932.h"

using namespace qm::fileio;

/* The POSIX backend's fault switch, which this platform has not: the record alone, so
 * that the tests' one reset (reset_process) sets it back here too. */
constinit platform_fault_switch qm::fileio::platform_faults{};

// One file or folder slot, free while used is 0. size is the file's length and capacity the bytes
// allocated for data, which may be more. A folder never gets data.
typedef struct memory_node {
    int used;
    int folder;
    char name[memory_name_limit];
    uint8_t *data;
    uint32_t size;
    uint32_t capacity;
} memory_node;

// An open handle's record: the node it reads or writes, the access bits given at open, and a
// position that may lie past the node's size after a seek.
typedef struct memory_open {
    int used;
    int node;
    unsigned access;
    uint32_t position;
} memory_open;

// A handle is its slot index plus one, so 0 is never valid and at most eight files are open at
// once.
constexpr int open_limit = 8;

static memory_node nodes[memory_node_limit];
static memory_open opens[open_limit];
// The sum of size over all used nodes. set_size and platform_delete keep it, and platform_write
// checks it against memory_data_limit.
static uint32_t data_total;
void (*memory_on_create)(const char *name);

// Frees each buffer before zeroing. free on the null data of unused slots does nothing, so no
// allocation outlives a reset.
void memory_reset(void)
{
    for (int i = 0; i < memory_node_limit; i++)
        free(nodes[i].data);
    memset(nodes, 0, sizeof nodes);
    memset(opens, 0, sizeof opens);
    data_total = 0;
}

// Linear search over used slots with an exact byte comparison, returning the index or -1. Files
// and folders share one name space, so a name finds either kind.
static int find(const char *name)
{
    for (int i = 0; i < memory_node_limit; i++)
        if (nodes[i].used && strcmp(nodes[i].name, name) == 0)
            return i;
    return -1;
}

/* The parent folder of a name exists when the name has no backslash, or when the part
 * before its last backslash is an existing folder (or empty: the root). */
static int parent_exists(const char *name)
{
    const char *last = 0;
    // Steps by whole characters, so that a 0x5C trail byte of a double-byte code page 932
    // character is not taken for a separator.
    for (const char *p = name; *p != '\0'; p = platform_char_next(p))
        if (*p == '\\')
            last = p;
    // last == name is a leading backslash, taken as the root: "\\x" has a parent.
    if (last == 0 || last == name)
        return 1;
    char parent[memory_name_limit];
    size_t length = (size_t)(last - name);
    // length is below memory_name_limit, since add_node checks strlen before calling this.
    memcpy(parent, name, length);
    parent[length] = '\0';
    int i = find(parent);
    return i >= 0 && nodes[i].folder;
}

// Checks the length first, then the empty name and the parent, then takes the first free slot.
// Returns the index, or -1 with *error set. It does not look for the same name; every caller calls
// find first.
static int add_node(const char *name, int folder, uint32_t *error)
{
    if (strlen(name) >= memory_name_limit) {
        *error = ENAMETOOLONG;
        return -1;
    }
    if (name[0] == '\0' || !parent_exists(name)) {
        *error = ENOENT;
        return -1;
    }
    for (int i = 0; i < memory_node_limit; i++) {
        if (!nodes[i].used) {
            nodes[i].used = 1;
            nodes[i].folder = folder;
            strcpy(nodes[i].name, name);
            // The hook runs only once the node exists.
            if (memory_on_create)
                memory_on_create(name);
            return i;
        }
    }
    *error = ENOSPC;
    return -1;
}

// Doubles capacity from 256 until it holds size (1000 gives 256, 512, 1024) and never shrinks the
// buffer. Bytes between the old and new size are zeroed. Returns 0 only when realloc fails, and
// then the node is unchanged.
static int set_size(memory_node *node, uint32_t size)
{
    if (size > node->capacity) {
        uint32_t capacity = node->capacity ? node->capacity : 256;
        while (capacity < size)
            capacity *= 2;
        uint8_t *grown = static_cast<uint8_t *>(realloc(node->data, capacity));
        if (grown == 0)
            return 0;
        node->data = grown;
        node->capacity = capacity;
    }
    if (size > node->size)
        memset(node->data + node->size, 0, size - node->size);
    // data_total already includes node->size, so the subtraction cannot wrap.
    data_total = data_total - node->size + size;
    node->size = size;
    return 1;
}

void memory_put_file(const char *name, const uint8_t *data, size_t size)
{
    uint32_t error = 0;
    int i = find(name);
    if (i < 0)
        i = add_node(name, 0, &error);
    // Aborts instead of reporting an error when the name cannot be added or the buffer cannot
    // grow. This path does not check memory_data_limit.
    if (i < 0 || !set_size(&nodes[i], (uint32_t)size))
        abort();
    if (size)
        memcpy(nodes[i].data, data, size);
}

void memory_put_folder(const char *name)
{
    uint32_t error = 0;
    // An existing name of either kind is left as it is.
    if (find(name) < 0 && add_node(name, 1, &error) < 0)
        abort();
}

const uint8_t *memory_file(const char *name, uint32_t *size)
{
    int i = find(name);
    if (i < 0 || nodes[i].folder)
        return 0;
    *size = nodes[i].size;
    // A file that never had a buffer yields a pointer to a string literal instead of 0, so 0 means
    // only a missing name or a folder. In those cases *size is not written.
    return nodes[i].data ? nodes[i].data : (const uint8_t *)"";
}

/* The file platform (fileio/platform_file.h) over the nodes. */
namespace qm::fileio {

// Aborts instead of returning an error, so a stale or invented handle stops the run at once.
static memory_open *open_of(platform_handle handle)
{
    if (handle == 0 || handle > open_limit || !opens[handle - 1].used)
        abort(); /* the code under test used a handle it does not hold */
    return &opens[handle - 1];
}

uint32_t platform_open(const char *name, unsigned access, int create_always, platform_handle *handle)
{
    // Takes the lowest free slot. A full table gives EMFILE before the name is looked at.
    int slot = 0;
    while (slot < open_limit && opens[slot].used)
        slot++;
    if (slot == open_limit)
        return EMFILE;
    int i = find(name);
    uint32_t error = 0;
    // A folder name is refused whether or not create_always is set.
    if (i >= 0 && nodes[i].folder)
        return EISDIR;
    if (i < 0) {
        if (!create_always)
            return ENOENT;
        i = add_node(name, 0, &error);
        if (i < 0)
            return error;
    } else if (create_always) {
        // Truncates an existing file to 0 and keeps its capacity, so set_size cannot fail here.
        // The hook reports this truncation as it would a new name.
        set_size(&nodes[i], 0);
        if (memory_on_create)
            memory_on_create(name);
    }
    // Every new handle starts at position 0.
    opens[slot] = (memory_open){1, i, access, 0};
    *handle = (platform_handle)slot + 1;
    return 0;
}

uint32_t platform_read(platform_handle handle, void *buffer, uint32_t bytes, uint32_t *done)
{
    memory_open *o = open_of(handle);
    memory_node *node = &nodes[o->node];
    if (!(o->access & access_read))
        return EBADF;
    // After a seek past the end, left is 0 and the read returns 0 bytes without error, the same as
    // at end of file.
    uint32_t left = o->position < node->size ? node->size - o->position : 0;
    uint32_t n = bytes < left ? bytes : left;
    if (n)
        memcpy(buffer, node->data + o->position, n);
    o->position += n;
    *done = n;
    return 0;
}

uint32_t platform_write(platform_handle handle, const void *buffer, uint32_t bytes, uint32_t *done)
{
    memory_open *o = open_of(handle);
    memory_node *node = &nodes[o->node];
    if (!(o->access & access_write))
        return EBADF;
    // end below position means the write passes 4 GiB. That case, and a new total over
    // memory_data_limit, give ENOSPC before anything changes. The new total uses the larger of end
    // and the old size. For example, with a total of 1 MiB - 10 and this file at 100 bytes, a
    // write reaching 111 needs 1 MiB + 1 and fails.
    uint32_t end = o->position + bytes;
    if (end < o->position || data_total - node->size + (end > node->size ? end : node->size) > memory_data_limit)
        return ENOSPC;
    if (end > node->size && !set_size(node, end))
        return ENOSPC;
    if (bytes)
        memcpy(node->data + o->position, buffer, bytes);
    o->position = end;
    *done = bytes;
    return 0;
}

uint32_t platform_seek(platform_handle handle, uint32_t position)
{
    // Any position is accepted. A later write past the end fills the gap with zeros through
    // set_size.
    open_of(handle)->position = position;
    return 0;
}

uint32_t platform_position(platform_handle handle, uint32_t *position)
{
    *position = open_of(handle)->position;
    return 0;
}

uint32_t platform_size(platform_handle handle, uint32_t *size)
{
    *size = nodes[open_of(handle)->node].size;
    return 0;
}

uint32_t platform_close(platform_handle handle)
{
    // Only frees the slot; the node and its bytes stay.
    open_of(handle)->used = 0;
    return 0;
}

uint32_t platform_delete(const char *name)
{
    int i = find(name);
    if (i < 0)
        return ENOENT;
    if (nodes[i].folder)
        return EISDIR;
    // Checked before anything is freed, so a refusal leaves the node whole.
    for (int slot = 0; slot < open_limit; slot++)
        if (opens[slot].used && opens[slot].node == i)
            return EACCES; /* Win32 does not delete an open file */
    data_total -= nodes[i].size;
    free(nodes[i].data);
    // Zeroing frees the slot and clears its name, so find no longer matches it.
    memset(&nodes[i], 0, sizeof nodes[i]);
    return 0;
}

uint32_t platform_make_folder(const char *path)
{
    uint32_t error = 0;
    // An existing file or folder of that name gives EEXIST.
    if (find(path) >= 0)
        return EEXIST;
    return add_node(path, 1, &error) < 0 ? error : 0;
}

uint32_t platform_change_folder(const char *path)
{
    int i = find(path);
    // Only checks that the folder exists. Nothing is recorded, so later names are looked up
    // exactly as given.
    return i >= 0 && nodes[i].folder ? 0 : ENOENT;
}

uint32_t platform_set_times(platform_handle handle, const uint64_t times[3])
{
    (void)times;
    // Times are not kept, but the handle is still checked, so a bad one aborts as elsewhere.
    open_of(handle);
    return 0;
}

int platform_probe(const char *name, uint32_t *attributes)
{
    // Returns 1 and sets attribute_folder or 0 for an existing name. For a missing name it returns
    // 0 and leaves *attributes alone.
    int i = find(name);
    if (i < 0)
        return 0;
    *attributes = nodes[i].folder ? attribute_folder : 0;
    return 1;
}

// The same stepping parent_exists uses, taken from the code page 932 helpers.
const char *platform_char_next(const char *p)
{
    return cp932_char_next(p);
}

} // namespace qm::fileio
