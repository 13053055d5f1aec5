/*
 * Creates a uniquely named directory under the system temp path for one test, hands out paths
 * inside it, reads and writes whole binary files there, and deletes the whole tree when destroyed.
 * Every path goes through at, so write, read and exists all resolve against root. write creates
 * any missing parent directories first. stub_with builds a program file by putting archive_offset
 * zero bytes in front of the archive.
 */
#include "tests/native/temp_folder.h"
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <stdlib.h>
#include "archive/format.h"

using namespace qm::archive;

temp_folder::temp_folder()
{
    // mkdtemp fills in the trailing X characters in place, so the template has to sit in a
    // writable buffer, which data() provides.
    std::string pattern = (std::filesystem::temp_directory_path() / "quillmere-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    root = pattern;
}

temp_folder::~temp_folder()
{
    std::error_code ignored;
    // Owner permissions on root are restored first so remove_all can get in even if a test took
    // them away. Errors are ignored because the destructor must not throw.
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(root, ignored);
}

std::string temp_folder::at(const std::string &name) const
{
    return root + "/" + name;
}

std::string temp_folder::write(const std::string &name, const bytes &content) const
{
    std::string p = at(name);
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char *>(content.data()), (std::streamsize)content.size());
    return p;
}

bytes temp_folder::read(const std::string &name) const
{
    std::ifstream in(at(name), std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool temp_folder::exists(const std::string &name) const
{
    return std::filesystem::exists(at(name));
}

bytes stub_with(const bytes &archive)
{
    // For example, with archive_offset 4 and a 3-byte archive, the result is 7 bytes and the
    // archive starts at index 4.
    bytes file(archive_offset + archive.size(), 0);
    std::copy(archive.begin(), archive.end(), file.begin() + archive_offset);
    return file;
}
