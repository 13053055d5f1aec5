/*
 * Converts one UTF-8 name part to its code page 932 stored form or gives the reason it has none,
 * and writes a full name in its shared-prefix form against the name stored before it.
 */
#include "writer/stored_names.h"
#include <stdio.h>
#include "archive/format.h"
#include "writer/code_page.h"

namespace qm::writer {

using namespace archive;

stored_part stored_name_part(std::string_view utf8)
{
    for (char ch : utf8) {
        unsigned char c = (unsigned char)ch;
        if (c < 0x20) {
            char why[80];
            snprintf(why, sizeof why, "a control character (0x%02X) has no place in a Windows name", c);
            return {"", why};
        }
        if (std::string_view("\\/:*?\"<>|").find(ch) != std::string_view::npos)
            return {"", std::string("the character '") + ch + "' has no place in a Windows name"};
    }
    if (utf8.empty() || utf8.back() == '.' || utf8.back() == ' ')
        return {"", "Windows drops a name's trailing dot or blank"};
    std::optional<std::string> stored = utf8_to_cp932(utf8);
    if (!stored)
        return {"", "the name has no code page 932 form"};
    // The length is checked after conversion because the code page 932 byte count can differ from
    // the UTF-8 one.
    if (stored->size() > path_limit)
        return {"", "the name is longer than " + std::to_string(path_limit) + " bytes in code page 932"};
    return {*stored, ""};
}

std::vector<uint8_t> shared_prefix_form(std::string_view previous, std::string_view name)
{
    size_t shared = 0;
    while (shared < shared_prefix_most && shared < previous.size() && shared < name.size() &&
           previous[shared] == name[shared])
        shared++;
    std::vector<uint8_t> out;
    out.reserve(name.size() + 3);
    // For example, previous "a\b\c" and name "a\b\d" share 4 bytes; if 4 exceeds
    // shared_prefix_least, the output is the mark, 4 minus shared_prefix_least, "d" and NUL.
    if (shared > shared_prefix_least) {
        out.push_back(shared_prefix_mark);
        out.push_back((uint8_t)(shared - shared_prefix_least));
        name.remove_prefix(shared);
    }
    for (char c : name)
        out.push_back((uint8_t)c);
    out.push_back(0);
    return out;
}

} // namespace qm::writer
