/*
 * Turns the source paths into the list of archive entries. collect_entries hands each source to a
 * tree_walk: a folder source has its contents listed, sorted and walked depth first, while a file
 * source is added under its last name. Each folder found beneath a source is pushed right before
 * what it holds, and its name, minus the closing dot, becomes the prefix of its children. Every
 * stored name is built and checked by joined_name. After the walk, refuse_twins compares names
 * across all sources, and an empty result gets the single folder entry ".".
 */
#include "writer/source_tree.h"
#include <algorithm>
#include <string_view>
#include <system_error>
#include "archive/format.h"
#include "writer/pack_failure.h"
#include "writer/source_files.h"
#include "writer/stored_names.h"

namespace qm::writer {

using namespace archive;
namespace fs = std::filesystem;

namespace {

class tree_walk {
public:
    std::vector<pack_entry> entries;

    void add_source(const fs::path &source);

private:
    void add_path(const fs::path &path, const std::string &prefix, std::string_view part);
    void walk_folder(const fs::path &path, const std::string &prefix);
};

// Prefixes the reason with the shown path; it is noreturn, so callers need nothing after it.
[[noreturn]] void fail_at(const fs::path &path, const std::string &reason)
{
    fail(shown_path(path) + ": " + reason);
}

/* The stored name of prefix + part (+ "\." for a folder). */
std::string joined_name(const fs::path &path, const std::string &prefix, std::string_view part, bool folder)
{
    stored_part stored = stored_name_part(part);
    if (!stored.ok())
        fail_at(path, stored.refusal);
    std::string name = prefix + stored.stored + (folder ? "\\." : "");
    if (name.size() > path_limit)
        fail_at(path, "the stored name is longer than " + std::to_string(path_limit) + " bytes");
    // The whole name is checked as well as the part, since only the joined name can exceed
    // path_limit or read back with the wrong kind; for example, prefix "a\" and folder part "b"
    // give "a\b\.", which entry_is_folder must report as a folder.
    if (!entry_name_safe(name.c_str()) || (entry_is_folder(name.c_str()) != 0) != folder)
        fail_at(path, "the name cannot be stored");
    return name;
}

void tree_walk::add_source(const fs::path &source)
{
    // Only the source itself is looked at with folder links followed; everything beneath it goes
    // through add_path with folder_links::refused.
    source_status status = status_of(source, folder_links::followed);
    if (!status.ok())
        fail_at(source, status.refusal);
    if (status.kind == source_kind::folder)
        walk_folder(source, "");
    else /* a file source is stored under its last name */
        add_path(source, "", shown_path(source.filename()));
}

/* One thing found on disk: a folder (walked) or a regular file. */
void tree_walk::add_path(const fs::path &path, const std::string &prefix, std::string_view part)
{
    source_status status = status_of(path, folder_links::refused);
    if (!status.ok())
        fail_at(path, status.refusal);
    bool folder = status.kind == source_kind::folder;
    pack_entry entry{path, joined_name(path, prefix, part, folder), folder};
    if (!folder) {
        if (status.size > size_limit)
            fail(shown_path(path) + ": " + std::to_string(status.size) +
                     " bytes; files of 2 GiB (2147483648 bytes) or more cannot be stored",
                 pack_status::refused);
        entry.size = (uint32_t)status.size;
        entry.times = status.times;
    }
    entries.push_back(entry);
    if (folder) /* "a\." is the prefix "a\" of what it holds */
        walk_folder(path, entry.name.substr(0, entry.name.size() - 1));
}

void tree_walk::walk_folder(const fs::path &path, const std::string &prefix)
{
    struct found {
        std::string name; /* UTF-8, as sorted */
        fs::path path;
    };
    std::vector<found> listing;
    std::error_code error;
    // The first listing error stops the loop and fails the whole walk; no partial listing is used.
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
        listing.push_back({shown_path(it->path().filename()), it->path()});
    if (error)
        fail_at(path, error.message());
    // Sorting the collected listing by byte order makes the entries independent of the order in
    // which the system lists the folder.
    std::sort(listing.begin(), listing.end(), [](const found &a, const found &b) { return a.name < b.name; });
    for (const found &f : listing)
        add_path(f.path, prefix, f.name);
}

/* Names compared as the paths they make: a folder's without its closing "\.". */
std::string_view path_part(const pack_entry &e)
{
    // A folder "a\." and a file "a" both give "a" here, so the two count as twins.
    return std::string_view(e.name).substr(0, e.name.size() - (e.folder ? 2 : 0));
}

/* Two sources may give one name (two files of one name, or a file and a folder's part). */
void refuse_twins(const std::vector<pack_entry> &entries)
{
    std::vector<const pack_entry *> order;
    for (const pack_entry &e : entries)
        order.push_back(&e);
    // Sorting pointers leaves the entries in walk order, and after sorting any duplicate names are
    // neighbours; only the first pair found is reported.
    std::stable_sort(order.begin(), order.end(),
                     [](const pack_entry *a, const pack_entry *b) { return path_part(*a) < path_part(*b); });
    for (size_t i = 1; i < order.size(); i++)
        if (path_part(*order[i - 1]) == path_part(*order[i]))
            fail(shown_path(order[i - 1]->path) + " and " + shown_path(order[i]->path) +
                 " would have the same name");
}

} // namespace

std::vector<pack_entry> collect_entries(std::span<const fs::path> sources)
{
    tree_walk walk;
    for (const fs::path &source : sources)
        walk.add_source(source);
    refuse_twins(walk.entries);
    if (walk.entries.empty())
        walk.entries.push_back({".", ".", true});
    return std::move(walk.entries);
}

} // namespace qm::writer
