// Text as it comes in: UTF-8 turned into the code page 437 bytes that the records hold, each
// character exactly or not at all.
#pragma once

#include <string>
#include <string_view>

namespace md::importing {

// Appends the UTF-8 text as code page 437. On a character with no code page 437 form, or
// bytes that are no UTF-8, nothing more is appended and the reason is returned ("U+20AC has
// no code page 437 form"); an empty result means the whole text was converted.
std::string to_cp437(std::string_view utf8, std::string& out);

// The text without the blanks at its end (a record's text fields are blank-filled).
std::string_view trim_end(std::string_view text);

}  // namespace md::importing
