/*
 * Turns a stream of vCard text into column values, one card for each call of next. raw_line reads
 * a physical line without its line end, content_line joins folded lines to the one they continue,
 * and next splits the result into property name, parameters and value. Joining needs one line of
 * look-ahead, so the line that ended the last one waits in pending_ and carries over into the next
 * call. A telephone number or date that phone_parts or date_parts refuses becomes a problem on the
 * card, and the rest of the card is still read.
 */
#include "import/vcard.h"

#include <cctype>
#include <string_view>

namespace md::importing {

namespace {

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A value's components split at unescaped ";" (N and ADR), each unescaped.
std::vector<std::string> components(std::string_view value) {
    // Starting with one empty part means parts[0] exists even for an empty value; "a;;b" gives
    // three parts, the middle one empty.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // The escape is taken before ";" is tested, so "\;" stays inside its part. A lone
        // backslash at the very end is kept as text.
        if (c == '\\' && i + 1 < value.size()) {
            const char e = value[++i];
            parts.back().push_back(e == 'n' || e == 'N' ? '\n' : e);
        } else if (c == ';') {
            parts.emplace_back();
        } else {
            parts.back().push_back(c);
        }
    }
    return parts;
}

// For values that are one text, where an unescaped ";" is an ordinary character and must not
// split.
std::string unescape(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char e = value[++i];
            out.push_back(e == 'n' || e == 'N' ? '\n' : e);
        } else {
            out.push_back(value[i]);
        }
    }
    return out;
}

// Line breaks inside a value become ", " on the one line that a field holds.
std::string one_line(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            // A break before any text adds nothing, so a value never starts with a comma; "a\n\nb"
            // becomes "a, , b".
            if (!out.empty()) out += ", ";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string trimmed(std::string_view t) {
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    return std::string(t);
}

bool all_digits(std::string_view t) {
    for (char c : t)
        if (c < '0' || c > '9') return false;
    // An empty text is refused, although the loop finds nothing wrong with it.
    return !t.empty();
}

}  // namespace

bool phone_parts(std::string_view text, std::string& area, std::string& exchange,
                 std::string& number) {
    if (text.substr(0, 4) == "tel:") text.remove_prefix(4);
    // An extension or other parameters after ";" are no part of the number.
    text = text.substr(0, text.find(';'));
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits.push_back(c);
    // "+1 (212) 555-0123" leaves 12125550123, eleven digits; without the 1 the area code is 212,
    // the exchange 555 and the number 0123. Eleven digits with another first digit are refused
    // below.
    if (digits.size() == 11 && digits[0] == '1') digits.erase(0, 1);
    if (digits.size() == 10) {
        area = digits.substr(0, 3);
        // With the area code taken off, both accepted lengths reach the split below as seven
        // digits.
        digits.erase(0, 3);
    } else if (digits.size() == 7) {
        area.clear();
    } else {
        return false;
    }
    exchange = digits.substr(0, 3);
    number = digits.substr(3);
    return true;
}

bool date_parts(std::string_view text, std::string& month, std::string& day, std::string& year) {
    text = text.substr(0, text.find('T'));
    std::string compact;
    for (char c : text)
        if (c != '-') compact.push_back(c);
    // Tested on text, since compact has already lost its dashes.
    if (text.substr(0, 2) == "--") {
        // --MMDD, --MM-DD: no year.
        if (compact.size() != 4 || !all_digits(compact)) return false;
        month = compact.substr(0, 2);
        day = compact.substr(2, 2);
        year.clear();
        return true;
    }
    // 1986-07-03 is compacted to 19860703, which gives year 86, month 07 and day 03; the century
    // is dropped.
    if (compact.size() != 8 || !all_digits(compact)) return false;
    year = compact.substr(2, 2);
    month = compact.substr(4, 2);
    day = compact.substr(6, 2);
    return true;
}

// False only when no byte is left, so a last line without a line end is still returned, and line_
// counts just the lines returned.
bool VcardReader::raw_line(std::string& text) {
    text.clear();
    int c = std::getc(file_);
    if (c == EOF) return false;
    // A byte-order mark before the first line is passed over.
    if (line_ == 0 && c == 0xEF) {
        const int b = std::getc(file_), d = std::getc(file_);
        if (b != 0xBB || d != 0xBF) {
            text.push_back(static_cast<char>(c));
            if (b != EOF) text.push_back(static_cast<char>(b));
            if (d != EOF) text.push_back(static_cast<char>(d));
        }
        c = std::getc(file_);
    }
    ++line_;
    while (c != EOF && c != '\n') {
        // Dropping the carriage return makes CRLF and LF files read alike.
        if (c != '\r') text.push_back(static_cast<char>(c));
        c = std::getc(file_);
    }
    return true;
}

bool VcardReader::content_line(std::string& text, std::size_t& line) {
    std::string raw;
    if (has_pending_) {
        text = std::move(pending_);
        has_pending_ = false;
        line = pending_line_;
    } else {
        do {
            if (!raw_line(text)) return false;
        } while (text.empty());
        line = line_;
    }
    // A line that starts with a blank or a tab continues the one before it.
    while (raw_line(raw)) {
        if (!raw.empty() && (raw[0] == ' ' || raw[0] == '\t')) {
            // Only the one folding character goes: "NOTE:ab" followed by " cd" becomes
            // "NOTE:abcd". A second blank belongs to the value.
            text.append(raw, 1);
            continue;
        }
        // Not a continuation, so it is the start of the next content line, saved with its own
        // number because line_ moves on.
        pending_ = std::move(raw);
        pending_line_ = line_;
        has_pending_ = true;
        break;
    }
    return true;
}

// Skips everything up to BEGIN:VCARD, then collects until END. End of file is Next::end between
// cards but Next::error inside one.
VcardReader::Next VcardReader::next(Card& card) {
    card = Card{};
    std::string text;
    std::size_t line = 0;
    bool in_card = false;
    bool have_fn = false, have_adr = false, have_tel = false, tel_preferred = false;
    std::string n_name;
    // Overwrites a column that is already filled, so a card holds each column at most once and the
    // later value wins.
    const auto set = [&card](std::string column, std::string value) {
        for (auto& [c, v] : card.values)
            if (c == column) {
                v = std::move(value);
                return;
            }
        card.values.emplace_back(std::move(column), std::move(value));
    };
    while (content_line(text, line)) {
        // A blank line after a content line comes back through pending_ as an empty text.
        if (text.empty()) continue;
        const std::size_t colon = text.find(':');
        if (colon == std::string::npos) {
            if (!in_card) continue;
            card.problems.push_back({"vcard", "a line without ':' (" + text + ")"});
            continue;
        }
        // Names and parameters are compared in upper case, so "type=pref" is found as PREF; the
        // value keeps its case.
        std::string head = upper(text.substr(0, colon));
        const std::string_view value = std::string_view(text).substr(colon + 1);
        std::string params;
        if (auto semi = head.find(';'); semi != std::string::npos) {
            params = head.substr(semi);
            head.resize(semi);
        }
        // A group name ("item1.TEL") is passed over.
        if (auto dot = head.rfind('.'); dot != std::string::npos) head.erase(0, dot + 1);
        if (!in_card) {
            if (head == "BEGIN" && upper(value) == "VCARD") {
                in_card = true;
                card.line = line;
            }
            continue;
        }
        if (head == "END") {
            // FN wins over N wherever each stands in the card, which is why N waits until END.
            // "N:Doe;Jane" gives "Jane Doe".
            if (!have_fn && !n_name.empty()) set("name", n_name);
            return Next::card;
        }
        if (head == "FN") {
            set("name", trimmed(one_line(unescape(value))));
            have_fn = true;
        } else if (head == "N") {
            const auto parts = components(value);
            std::string given = parts.size() > 1 ? trimmed(parts[1]) : "";
            std::string family = trimmed(parts[0]);
            n_name = given.empty() ? family : family.empty() ? given : given + " " + family;
        } else if (head == "ADR" && !have_adr) {
            const auto parts = components(value);
            // An ADR with fewer components than expected yields empty texts for the rest.
            const auto part = [&parts](std::size_t i) {
                return i < parts.size() ? trimmed(one_line(parts[i])) : std::string();
            };
            // Component 2 is the street and 1 the extended address: ";Apt 4;12 Elm St" gives "12
            // Elm St, Apt 4".
            std::string street = part(2);
            if (!part(1).empty()) street = street.empty() ? part(1) : street + ", " + part(1);
            set("address", street);
            set("city", part(3));
            set("state", part(4));
            set("zip", part(5));
            have_adr = true;
        } else if (head == "TEL") {
            // The first number, or the one marked preferred.
            const bool preferred = params.find("PREF") != std::string::npos;
            // A preferred number replaces an earlier unmarked one; once a preferred number is
            // held, later ones are ignored.
            if (have_tel && (tel_preferred || !preferred)) continue;
            std::string area, exchange, number;
            if (!phone_parts(unescape(value), area, exchange, number)) {
                card.problems.push_back(
                    {"phone", "TEL " + std::string(value) + " is no 7 or 10 digit number"});
                // have_tel stays as it was, so a later valid TEL can still fill the columns.
                continue;
            }
            set("area_code", area);
            set("exchange", exchange);
            set("number", number);
            have_tel = true;
            tel_preferred = preferred;
        } else if (head == "BDAY" || head == "ANNIVERSARY" || head == "X-ANNIVERSARY") {
            const std::string prefix = head == "BDAY" ? "birth" : "anniversary";
            std::string month, day, year;
            if (!date_parts(value, month, day, year)) {
                card.problems.push_back(
                    {prefix + "_date", head + " " + std::string(value) + " is no date"});
                continue;
            }
            set(prefix + "_month", month);
            set(prefix + "_day", day);
            set(prefix + "_year", year);
        } else if (head == "NOTE") {
            set("comments", trimmed(one_line(unescape(value))));
        }
    }
    if (in_card) {
        error_ = "the file ends inside the card that starts on line " + std::to_string(card.line);
        return Next::error;
    }
    return Next::end;
}

}  // namespace md::importing
