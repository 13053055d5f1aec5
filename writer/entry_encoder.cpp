#include "writer/entry_encoder.h"

namespace qm::writer {

using namespace archive;

/* The positions a lazy parse asks about must not share a place in its memory. */
static_assert(lazy_memory > lazy_ahead_max, "lazy_memory holds a copy's start and the positions after it");

/* A copy found this long is taken without looking further. */
#define lazy_limit 64

/* How hard each level looks. Levels up to last_lazy_level take the lazy parse with
 * chains of lazy_chain places, looking lazy_ahead positions past each copy's start for
 * a better one; the others parse by price. */
#define last_lazy_level 4

struct level_limits {
    uint32_t lazy_chain;
    uint32_t lazy_ahead; /* 1 .. lazy_ahead_max */
    struct match_limits search;
    struct parse_limits plan;
    int replan_at_rebuild; /* plan again with the new code after every rebuild */
};

static const struct level_limits levels[best_level] = {
    /* 1 */ {8, 1, {search_chain, 0, 0, 0}, {0, 0}, 0},
    /* 2 */ {16, 2, {search_chain, 0, 0, 0}, {0, 0}, 0},
    /* 3 */ {32, 2, {search_chain, 0, 0, 0}, {0, 0}, 0},
    /* 4 */ {64, 2, {search_chain, 0, 0, 0}, {0, 0}, 0},
    /* 5 */ {0, 0, {search_tree, 8, 32, 3}, {4096, 256}, 0},
    /* 6 */ {0, 0, {search_tree, 16, 64, 3}, {4096, 256}, 0},
    /* 7 */ {0, 0, {search_tree, 32, 64, 3}, {4096, 256}, 1},
    /* 8 */ {0, 0, {search_tree, 64, 128, 3}, {8192, 512}, 1},
    /* 9 */ {0, 0, {search_tree, 256, 512, 2}, {16384, 1024}, 1},
};

static const struct level_limits *limits_of(const entry_encoder *encoder)
{
    return &levels[encoder->level - 1];
}

static int lazy(const entry_encoder *encoder)
{
    return encoder->level <= last_lazy_level;
}

void entry_encoder_start_level(entry_encoder *encoder, uint32_t size, int level, byte_sink out)
{
    if (level < fastest_level)
        level = fastest_level;
    if (level > best_level)
        level = best_level;
    encoder->level = level;
    encoder->size = size;
    encoder->fed = 0;
    encoder->cursor = 0;
    token_coder_start(&encoder->coder, out);
    if (lazy(encoder)) {
        finder_reset(&encoder->finder);
        encoder->finder.max_chain = limits_of(encoder)->lazy_chain;
        for (int i = 0; i < lazy_memory; i++)
            encoder->found[i].at = UINT32_MAX;
    } else {
        copy_finder_start(&encoder->copies, &limits_of(encoder)->search);
        optimal_parse_start(&encoder->parser, &limits_of(encoder)->plan);
    }
}

void entry_encoder_start(entry_encoder *encoder, uint32_t size, byte_sink out)
{
    entry_encoder_start_level(encoder, size, default_level, out);
}

static uint32_t literals_price(const entry_encoder *encoder, uint32_t from, uint32_t to)
{
    uint32_t bits = 0;
    for (uint32_t k = from; k < to; k++)
        bits += literal_price(&encoder->coder, finder_byte(&encoder->finder, k));
    return bits;
}

/* A copy pays when it costs no more bits than the literals it replaces (one symbol in
 * place of several also keeps the counts of the literals sharper). */
static int copy_pays(const entry_encoder *encoder, uint32_t distance, uint32_t length)
{
    return length >= 8 || copy_price(&encoder->coder, distance, length) <=
                              literals_price(encoder, encoder->cursor, encoder->cursor + length);
}

static void code_literal_here(entry_encoder *encoder)
{
    code_literal(&encoder->coder, finder_byte(&encoder->finder, encoder->cursor));
    encoder->cursor++;
}

/* The longest copy at pos (length 0 when none), searched once however often the parse
 * asks. The parse holds longest_copy bytes beyond every position it asks about, so the
 * answer never depends on how the entry was fed. */
static const struct found_copy *longest_at(entry_encoder *encoder, uint32_t pos)
{
    struct found_copy *found = &encoder->found[pos % lazy_memory];
    if (found->at != pos) {
        found->at = pos;
        found->length = finder_longest(&encoder->finder, pos, longest_copy, &found->distance);
    }
    return found;
}

/* Whether some literals and then the copy found 1 .. lazy_ahead positions on cost fewer
 * bits than the copy at here, over the bytes either covers, the rest as literals. */
static int better_copy_ahead(entry_encoder *encoder, const struct found_copy *now)
{
    const token_coder *coder = &encoder->coder;
    const struct found_copy *ahead[lazy_ahead_max + 1];
    uint32_t here = now->at, end = here + now->length, reach = 0;
    for (uint32_t k = 1; k <= limits_of(encoder)->lazy_ahead && here + k < encoder->finder.end; k++) {
        ahead[k] = longest_at(encoder, here + k);
        if (ahead[k]->length != 0 && here + k + ahead[k]->length > end)
            end = here + k + ahead[k]->length;
        reach = k;
    }
    uint32_t now_bits = copy_price(coder, now->distance, now->length) +
                        literals_price(encoder, here + now->length, end);
    uint32_t prefix = 0;
    for (uint32_t k = 1; k <= reach; k++) {
        prefix += literal_price(coder, finder_byte(&encoder->finder, here + k - 1));
        if (ahead[k]->length == 0)
            continue;
        uint32_t ahead_end = here + k + ahead[k]->length;
        if (prefix + copy_price(coder, ahead[k]->distance, ahead[k]->length) +
                literals_price(encoder, ahead_end, end) < now_bits)
            return 1;
    }
    return 0;
}

/* Parses while the bytes held reach far enough ahead, or to the end when finishing: at
 * each position the longest copy is taken unless a copy a little further on codes the
 * same bytes in fewer bits, in which case a literal goes first. */
static void parse_lazy(entry_encoder *encoder, int finishing)
{
    const match_finder *finder = &encoder->finder;
    while (encoder->cursor < finder->end &&
           (finishing || finder->end - encoder->cursor > longest_copy + lazy_ahead_max)) {
        const struct found_copy *now = longest_at(encoder, encoder->cursor);
        if (now->length != 0 && !(now->length < lazy_limit && better_copy_ahead(encoder, now)) &&
            copy_pays(encoder, now->distance, now->length)) {
            code_copy(&encoder->coder, now->distance, now->length);
            encoder->cursor += now->length;
        } else {
            code_literal_here(encoder);
        }
    }
}

/* Plans and codes while the bytes held reach a plan's lookahead, or to the end when
 * finishing. */
static void parse_by_price(entry_encoder *encoder, int finishing)
{
    const struct level_limits *limits = limits_of(encoder);
    uint32_t lookahead = optimal_parse_lookahead(&encoder->parser);
    while (encoder->cursor < encoder->copies.end &&
           (finishing || encoder->copies.end - encoder->cursor >= lookahead)) {
        int most = limits->replan_at_rebuild ? (int)model_symbols_to_rebuild(&encoder->coder.model)
                                             : parse_horizon_max;
        int n = optimal_parse_next(&encoder->parser, &encoder->copies, encoder->cursor, finishing,
                                   &encoder->coder, most, encoder->steps);
        for (int i = 0; i < n; i++) {
            const struct parse_step *step = &encoder->steps[i];
            if (step->distance == 0)
                code_literal(&encoder->coder, *window_at(&encoder->copies, encoder->cursor));
            else
                code_copy(&encoder->coder, step->distance, step->length);
            encoder->cursor += step->length;
        }
    }
}

/* Room for up to count more bytes; the price parse's window moves its bytes only when
 * it has to. */
static uint32_t room_for(entry_encoder *encoder, size_t count)
{
    if (lazy(encoder))
        return finder_room(&encoder->finder, encoder->cursor);
    const struct copy_finder *copies = &encoder->copies;
    uint32_t free_space = window_capacity - (copies->end - copies->base);
    if (free_space >= count)
        return free_space;
    return copy_finder_room(&encoder->copies, encoder->cursor);
}

static void parse(entry_encoder *encoder, int finishing)
{
    if (lazy(encoder))
        parse_lazy(encoder, finishing);
    else
        parse_by_price(encoder, finishing);
}

int entry_encoder_feed(entry_encoder *encoder, const uint8_t *bytes, size_t count)
{
    if (count > encoder->size - encoder->fed)
        return 0;
    while (count != 0) {
        uint32_t room = room_for(encoder, count);
        uint32_t n = count < room ? (uint32_t)count : room;
        if (lazy(encoder))
            finder_append(&encoder->finder, bytes, n);
        else
            copy_finder_append(&encoder->copies, bytes, n);
        encoder->fed += n;
        bytes += n;
        count -= n;
        parse(encoder, 0);
    }
    return 1;
}

int entry_encoder_finish(entry_encoder *encoder)
{
    parse(encoder, 1);
    token_coder_finish(&encoder->coder);
    return encoder->fed == encoder->size;
}

} // namespace qm::writer
