/* Copy search over the entry's last 8192 bytes: a table of the last place of each byte
 * pair, a hashed one for three bytes, and for four bytes and more either hash chains
 * (fast) or a binary tree of the window's suffixes (thorough). */
#include "writer/copy_finder.h"
#include <string.h>
#include "writer/common_length.h"

namespace qm::writer {

using namespace archive;

enum { tick_restart = 1u << 30, tree_mask = tree_size - 1 };

static uint32_t read32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static uint32_t hash3(const uint8_t *p)
{
    return (((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16) * 2654435761u) >>
           (32 - hash_bits);
}

static uint32_t hash4(const uint8_t *p)
{
    return (read32(p) * 2654435761u) >> (32 - hash_bits);
}

static uint32_t hash2(const uint8_t *p)
{
    return (((uint32_t)p[0] | (uint32_t)p[1] << 8) * 2654435761u) >> (32 - hash_bits);
}

void copy_finder_start(struct copy_finder *finder, const struct match_limits *limits)
{
    uint32_t origin = finder->origin + finder->end + history_size + 1;
    if (finder->origin == 0 || origin >= tick_restart) {
        memset(finder->head2, 0, sizeof finder->head2);
        memset(finder->head3, 0, sizeof finder->head3);
        memset(finder->head4, 0, sizeof finder->head4);
        memset(finder->link, 0, sizeof finder->link);
        origin = history_size + 1;
    }
    finder->origin = origin;
    finder->limits = *limits;
    finder->base = 0;
    finder->end = 0;
    finder->next_insert = 0;
}

uint32_t copy_finder_room(struct copy_finder *finder, uint32_t keep_from)
{
    uint32_t keep = keep_from > history_size ? keep_from - history_size : 0;
    if (keep > finder->base) {
        memmove(finder->data, finder->data + (keep - finder->base), finder->end - keep);
        finder->base = keep;
    }
    return window_capacity - (finder->end - finder->base);
}

void copy_finder_append(struct copy_finder *finder, const uint8_t *bytes, uint32_t count)
{
    memcpy(finder->data + (finder->end - finder->base), bytes, count);
    finder->end += count;
}

/* Adds a copy longer than every one before it. Those at the same step of distance or
 * further back cost at least as much for every length they offer and are dropped, so
 * the list keeps lengths and steps rising: at most one copy per step. */
static int record(struct match *list, int count, uint32_t length, uint32_t distance)
{
    uint32_t step = (distance - 1) / distance_step;
    while (count > 0 && (list[count - 1].distance - 1) / distance_step >= step)
        count--;
    list[count].length = length;
    list[count].distance = distance;
    return count + 1;
}

/* The farthest a copy at pos can reach back: 8192, the start of the entry or the oldest
 * byte held. A tick t is a place to copy from when tick - t - 1 < this (unsigned, so
 * empty slots and ticks of earlier entries fall out with one test). */
static uint32_t reach_of(const struct copy_finder *finder, uint32_t pos)
{
    uint32_t back = pos - finder->base;
    return back < history_size ? back : history_size;
}

static int reachable(uint32_t reach, uint32_t tick, uint32_t candidate)
{
    return tick - candidate - 1 < reach;
}

/* Walks the chain of earlier places with the same four-byte hash, nearest first. */
static int search_chain_at(struct copy_finder *finder, uint32_t pos, uint32_t limit,
                           struct match *raw, int count, uint32_t best)
{
    const uint8_t *cur = window_at(finder, pos);
    uint32_t tick = finder->origin + pos;
    uint32_t reach = reach_of(finder, pos);
    uint32_t h = hash4(cur);
    uint32_t candidate = finder->head4[h];
    uint32_t nice = finder->limits.nice_length;
    finder->link[tick & tree_mask] = candidate;
    finder->head4[h] = tick;
    if (limit < 4 || best >= limit)
        return count;
    for (uint32_t depth = finder->limits.depth; depth > 0 && reachable(reach, tick, candidate);
         depth--) {
        const uint8_t *earlier = window_at(finder, candidate - finder->origin);
        if (earlier[best] == cur[best] && read32(earlier) == read32(cur)) {
            uint32_t length = common_length(earlier, cur, 4, limit);
            if (length > best) {
                count = record(raw, count, length, tick - candidate);
                best = length;
                if (length >= nice || length == limit)
                    break;
            }
        }
        candidate = finder->link[candidate & tree_mask];
    }
    return count;
}

/* Enters pos into the binary tree of the window's suffixes, reporting on the way each
 * copy longer than every one before it. The tree compares at most nice_length bytes. */
static int search_tree_at(struct copy_finder *finder, uint32_t pos, uint32_t limit,
                          struct match *raw, int count, uint32_t best, int report)
{
    const uint8_t *cur = window_at(finder, pos);
    uint32_t tick = finder->origin + pos;
    uint32_t reach = reach_of(finder, pos);
    uint32_t cut = limit < finder->limits.nice_length ? limit : finder->limits.nice_length;
    uint32_t h = hash4(cur);
    uint32_t candidate = finder->head4[h];
    uint32_t *smaller = &finder->link[2 * (tick & tree_mask)];
    uint32_t *larger = smaller + 1;
    uint32_t smaller_length = 0, larger_length = 0;
    finder->head4[h] = tick;
    for (uint32_t depth = finder->limits.depth;; depth--) {
        if (depth == 0 || !reachable(reach, tick, candidate)) {
            *smaller = *larger = 0;
            break;
        }
        const uint8_t *earlier = window_at(finder, candidate - finder->origin);
        uint32_t *node = &finder->link[2 * (candidate & tree_mask)];
        uint32_t length = smaller_length < larger_length ? smaller_length : larger_length;
        length = common_length(earlier, cur, length, cut);
        if (report && length > best) {
            best = length;
            if (length == cut)
                best = common_length(earlier, cur, length, limit);
            count = record(raw, count, best, tick - candidate);
        }
        if (length == cut) {
            *smaller = node[0];
            *larger = node[1];
            break;
        }
        if (earlier[length] < cur[length]) {
            *smaller = candidate;
            smaller = &node[1];
            candidate = *smaller;
            smaller_length = length;
        } else {
            *larger = candidate;
            larger = &node[0];
            candidate = *larger;
            larger_length = length;
        }
    }
    return count;
}

/* Enters pos into the tables of the last place of each byte pair and triple that the
 * limits ask for. */
static void enter_short(struct copy_finder *finder, uint32_t pos, uint32_t limit)
{
    const uint8_t *cur = window_at(finder, pos);
    uint32_t tick = finder->origin + pos;
    if (limit >= 2 && finder->limits.shortest <= 2)
        finder->head2[hash2(cur)] = tick;
    if (limit >= 3 && finder->limits.shortest <= 3)
        finder->head3[hash3(cur)] = tick;
}

void skip_copies(struct copy_finder *finder, uint32_t pos)
{
    /* Places further back than a copy can reach from pos are left out; their bytes may
     * have left the window during a long copy. */
    uint32_t from = finder->next_insert;
    if (pos > history_size && from < pos - history_size)
        from = pos - history_size;
    for (uint32_t p = from; p < pos; p++) {
        uint32_t limit = finder->end - p;
        enter_short(finder, p, limit);
        if (limit < 4)
            continue;
        if (finder->limits.method == search_tree)
            search_tree_at(finder, p, limit, NULL, 0, 0, 0);
        else
            search_chain_at(finder, p, 0, NULL, 0, 0);
    }
    if (pos > finder->next_insert)
        finder->next_insert = pos;
}

/* The last place in slot, a table entry for the bytes at pos, as a copy when it agrees
 * in shortest bytes or more and none found so far is as long; pos takes the slot. */
static int try_last_place(struct copy_finder *finder, uint32_t *slot, uint32_t pos, uint32_t limit,
                          uint32_t shortest, struct match *out, int count, uint32_t *best)
{
    uint32_t tick = finder->origin + pos;
    uint32_t candidate = *slot;
    *slot = tick;
    if (*best < shortest && reachable(reach_of(finder, pos), tick, candidate)) {
        uint32_t length = common_length(window_at(finder, candidate - finder->origin), window_at(finder, pos), 0, limit);
        if (length >= shortest) {
            count = record(out, count, length, tick - candidate);
            *best = length;
        }
    }
    return count;
}

int find_copies(struct copy_finder *finder, uint32_t pos, uint32_t max_length,
                 struct match *out)
{
    const uint8_t *cur = window_at(finder, pos);
    uint32_t available = finder->end - pos;
    uint32_t limit = max_length < available ? max_length : available;
    uint32_t best = 1;
    int count = 0;
    skip_copies(finder, pos);
    finder->next_insert = pos + 1;
    if (limit < 2)
        return 0;
    if (finder->limits.shortest <= 2)
        count = try_last_place(finder, &finder->head2[hash2(cur)], pos, limit, 2, out, count, &best);
    if (finder->limits.shortest <= 3 && limit >= 3)
        count = try_last_place(finder, &finder->head3[hash3(cur)], pos, limit, 3, out, count, &best);
    if (available >= 4) {
        if (best < 3)
            best = 3;
        if (finder->limits.method == search_tree)
            count = search_tree_at(finder, pos, limit, out, count, best, 1);
        else
            count = search_chain_at(finder, pos, limit, out, count, best);
    }
    return count;
}

} // namespace qm::writer
