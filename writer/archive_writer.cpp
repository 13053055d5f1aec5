/* The archive writer. First the sources are walked and every name checked (source_tree);
 * only then is the output written, to a temporary file that takes the output's name when
 * complete. Files are read and coded in pieces, never held whole. */
#include "writer/archive_writer.h"
#include <new>
#include <vector>
#include "archive/format.h"
#include "writer/archive_sink.h"
#include "writer/pack_failure.h"
#include "writer/source_files.h"
#include "writer/source_tree.h"
#include "writer/stored_names.h"
#include "writer/temporary_output.h"

namespace qm::writer {

using namespace archive;
namespace fs = std::filesystem;

namespace {

// Gives every output write failure one prefix; it is noreturn, so callers go on only on success.
[[noreturn]] void fail_to_write(std::error_code error)
{
    fail("cannot write the output: " + error.message());
}

void copy_stub(const fs::path &stub_path, temporary_output &out)
{
    std::string shown = "stub " + shown_path(stub_path);
    input_file in;
    if (std::error_code error = in.open(stub_path))
        fail(shown + ": " + error.message());
    // The size is checked only when the status can be read; the exact-count read below still
    // refuses a stub that is too short.
    source_status status = status_of(stub_path, folder_links::followed);
    if (status.ok() && status.size != (uint64_t)archive_offset)
        fail(shown + ": " + std::to_string(status.size) + " bytes; a stub is exactly " +
             std::to_string(archive_offset) + " bytes");
    // Exactly archive_offset bytes, so the archive starts at archive_offset, where write_archive
    // later writes the final size.
    std::vector<uint8_t> stub(archive_offset);
    input_file::read_result r = in.read(stub);
    // A short read fails too, so a stub that shrank after the size check is refused.
    if (r.error || r.count != stub.size())
        fail(shown + ": cannot be read");
    if (std::error_code error = out.write(stub))
        fail_to_write(error);
}

/* The three times and the size that follow a file entry's name, little-endian. */
std::array<uint8_t, file_fields_size> file_fields(const pack_entry &e)
{
    // Bytes 0 to 23 hold the three times, eight bytes each; bytes 24 to 27 hold the size. A size
    // of 0x00012345 gives 45 23 01 00.
    std::array<uint8_t, file_fields_size> fields;
    for (int t = 0; t < 3; t++)
        for (int b = 0; b < 8; b++)
            fields[8 * t + b] = (uint8_t)(e.times[t] >> (8 * b));
    for (int b = 0; b < 4; b++)
        fields[24 + b] = (uint8_t)(e.size >> (8 * b));
    return fields;
}

/* The entry sequence: every name, and every file's fields and data. */
class entry_writer {
public:
    entry_writer(archive_sink &sink, const pack_settings &settings) : sink_(sink), settings_(settings) {}

    void write(const std::vector<pack_entry> &entries)
    {
        // The total is summed first so that every progress call has its denominator.
        for (const pack_entry &e : entries)
            total_ += e.size;
        // previous starts empty, so the first name shares no prefix; it views a name in entries,
        // which outlives the loop.
        std::string_view previous;
        for (const pack_entry &e : entries) {
            sink_.sequence(shared_prefix_form(previous, e.name));
            previous = e.name;
            // A folder is only a name: no fields and no data.
            if (e.folder)
                continue;
            sink_.sequence(file_fields(e));
            write_file_data(e);
        }
    }

private:
    void write_file_data(const pack_entry &e)
    {
        std::string shown = shown_path(e.path);
        input_file in;
        if (std::error_code error = in.open(e.path))
            fail(shown + ": " + error.message());
        sink_.begin_entry_data(e.size);
        // Exactly e.size bytes are read, so bytes added after collection are not packed; a zero
        // count means the file shrank.
        for (uint32_t left = e.size; left > 0;) {
            // Each read asks for at most 65536 bytes: a 100000-byte file takes 65536, then 34464.
            input_file::read_result r = in.read(std::span(piece_).first(std::min<size_t>(left, piece_.size())));
            if (r.error)
                fail(shown + ": " + r.error.message());
            if (r.count == 0)
                fail(shown + ": became shorter while being packed");
            sink_.entry_data(std::span(piece_).first(r.count));
            left -= (uint32_t)r.count;
            done_ += r.count;
            if (settings_.progress)
                settings_.progress(done_, total_, shown);
        }
        if (!sink_.end_entry_data())
            fail(shown + ": became shorter while being packed");
        // The sink is checked after every file, so a write error stops packing before the next
        // file is opened.
        if (sink_.failure())
            fail_to_write(sink_.failure());
    }

    archive_sink &sink_;
    const pack_settings &settings_;
    std::vector<uint8_t> piece_ = std::vector<uint8_t>(65536);
    // 64-bit, since the sizes of many files together can pass 4 GiB.
    uint64_t done_ = 0, total_ = 0;
};

void write_archive(const std::vector<pack_entry> &entries, const fs::path &output, const pack_settings &settings)
{
    // The archive is built in a temporary file; output gets the name only at commit.
    temporary_output out;
    if (std::error_code error = out.create(output))
        fail(shown_path(output) + ": " + error.message());
    copy_stub(settings.stub_path, out);
    archive_sink sink(out, settings.level);
    /* Any flag byte but 0 marks protection; 1 is as good as any. */
    header_fields fields{0, settings.message, settings.run_after, settings.password, 1};
    // A refusal here stops before any entry is read.
    if (!sink.begin(fields))
        fail("the message, program or password is refused");
    entry_writer(sink, settings).write(entries);
    uint64_t size = sink.finish();
    if (sink.failure())
        fail_to_write(sink.failure());
    // The limit is checked only once the whole archive is written, and it reports refused, not
    // failed.
    if (size > size_limit)
        fail("the archive would be " + std::to_string(size) + " bytes; it must stay below 2 GiB",
             pack_status::refused);
    std::array<uint8_t, 4> recorded;
    put_expected_size(recorded, (uint32_t)size);
    // sync runs only when write_at succeeded; its error then takes the place of error.
    if (std::error_code error = out.write_at(archive_offset, recorded); error || (error = out.sync()))
        fail_to_write(error);
    // Commit comes last, after the sync, so output names only a complete archive.
    if (std::error_code error = out.commit())
        fail(shown_path(output) + ": " + error.message());
}

} // namespace

pack_result pack_archive(std::span<const fs::path> sources, const fs::path &output, const pack_settings &settings)
{
    try {
        // collect_entries walks and checks every source before write_archive creates anything.
        write_archive(collect_entries(sources), output, settings);
        return {pack_status::done, ""};
    } catch (const pack_failure &failure) {
        return {failure.status, failure.reason};
    } catch (const std::bad_alloc &) {
        return {pack_status::failed, "out of memory"};
    }
}

} // namespace qm::writer
