/*
 * Writes one address record as a vCard. VcardWriter::for_kind looks the columns up by name once,
 * and card then reads each record through the pointers it kept. A text field is trimmed and turned
 * into UTF-8, then escaped, and folded last: folding counts octets, so it has to see the line in
 * its final form. Dates skip that path and are read from the raw bytes, two digits at a time.
 */
#include "export/vcard.h"

#include "export/text.h"

namespace md::exporting {

namespace {

// The pointer returned points into the kind's own column table, so that table must outlive a
// VcardWriter that keeps it.
const Column* find_column(const RecordKind& kind, std::string_view name) {
    for (const Column& c : kind.columns)
        if (c.name == name) return &c;
    return nullptr;
}

// The result is a view of the record's bytes and is good for as long as they are.
std::string_view field(ConstRecordBytes record, std::size_t offset, std::size_t width) {
    return trim_blanks(
        std::string_view(reinterpret_cast<const char*>(record.data() + offset), width));
}

std::string utf8_of(ConstRecordBytes record, const Column& c) {
    std::string out;
    append_utf8(out, field(record, c.offset, c.width));
    return out;
}

std::string_view strip_leading(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    return s;
}

// A text value as vCard escapes it.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Escaping is done value by value, before card joins them, so the semicolons that separate
        // the parts of N and ADR stay bare. "Apt 4, rear" becomes "Apt 4\, rear".
        if (c == '\\' || c == ',' || c == ';') out.push_back('\\');
        if (c == '\n') {
            out.append("\\n");
            continue;
        }
        out.push_back(c);
    }
    return out;
}

// Appends a content line, folded so that no line holds more than 75 octets and no UTF-8
// character is split.
void append_line(std::string& out, std::string_view line) {
    // A line of 160 ASCII characters comes out as pieces of 75, 74 and 11.
    std::size_t limit = 75;
    while (line.size() > limit) {
        std::size_t cut = limit;
        // line[cut] is the first byte of the next piece, and it exists because the line is longer
        // than limit. While it is a UTF-8 continuation byte the cut moves back: a two-byte
        // character at bytes 74 and 75 moves whole to the next line.
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        out.append(line.substr(0, cut));
        out.append("\r\n ");
        line.remove_prefix(cut);
        limit = 74;  // the folded line's leading blank is one of its octets
    }
    out.append(line);
    out.append("\r\n");
}

bool digits2(std::string_view s) {
    return s.size() == 2 && s[0] >= '0' && s[0] <= '9' && s[1] >= '0' && s[1] <= '9';
}

}  // namespace

// Comma and blank are single bytes that never occur inside a longer UTF-8 character, so the name
// can be split after conversion. An empty name gives two empty parts.
PersonName split_name(std::string_view name) {
    name = strip_leading(trim_blanks(name));
    PersonName result;
    // The comma is tried first, since it marks the family name even when that has blanks in it:
    // "Van Dyke, Ann" gives the family name "Van Dyke".
    if (auto comma = name.find(','); comma != std::string_view::npos) {
        result.family = std::string(trim_blanks(name.substr(0, comma)));
        result.given = std::string(strip_leading(trim_blanks(name.substr(comma + 1))));
        return result;
    }
    // Without a comma the last blank divides, so "Mary Ann Smith" has the given names "Mary Ann".
    const auto space = name.rfind(' ');
    if (space == std::string_view::npos) {
        result.family = std::string(name);
        return result;
    }
    result.family = std::string(name.substr(space + 1));
    result.given = std::string(trim_blanks(name.substr(0, space)));
    return result;
}

std::optional<std::string> vcard_date(std::string_view month, std::string_view day,
                                      std::string_view year) {
    if (auto iso = iso_date(month, day, year))
        return iso->substr(0, 4) + iso->substr(5, 2) + iso->substr(8, 2);
    // Both sides are two digits here, so comparing them as text gives the order of the numbers.
    if (!digits2(month) || month < "01" || month > "12") return std::nullopt;
    // Just a blank year leads to the shorter forms; a year that is filled in but makes no date, as
    // in 02/31/86, gives nothing. The day is tried against 00, which is the leap year 2000, so
    // February 29 is kept as --0229.
    if (trim_blanks(year).empty()) {
        if (trim_blanks(day).empty()) return "--" + std::string(month);
        // A day that no month of a leap year has is no date.
        if (auto check = iso_date(month, day, "00"); check)
            return "--" + std::string(month) + std::string(day);
    }
    return std::nullopt;
}

std::optional<VcardWriter> VcardWriter::for_kind(const RecordKind& kind) {
    VcardWriter w;
    const std::pair<const Column**, std::string_view> wanted[] = {
        {&w.name_, "name"},
        {&w.address_, "address"},
        {&w.city_, "city"},
        {&w.state_, "state"},
        {&w.zip_, "zip"},
        {&w.area_code_, "area_code"},
        {&w.exchange_, "exchange"},
        {&w.number_, "number"},
        {&w.birth_, "birth_date_iso"},
        {&w.anniversary_, "anniversary_date_iso"},
        {&w.comments_, "comments"},
    };
    // All or nothing: one missing column ends the search, so card can use each pointer without a
    // test.
    for (auto [slot, name] : wanted) {
        *slot = find_column(kind, name);
        if (*slot == nullptr) return std::nullopt;
    }
    return w;
}

void VcardWriter::card(std::string& out, ConstRecordBytes record) const {
    append_line(out, "BEGIN:VCARD");
    append_line(out, "VERSION:4.0");
    const std::string name = utf8_of(record, *name_);
    const PersonName person = split_name(name);
    const std::string formatted =
        person.given.empty() ? person.family : person.given + " " + person.family;
    append_line(out, "FN:" + escaped(formatted));
    // N has five parts; the last three stay empty.
    append_line(out, "N:" + escaped(person.family) + ";" + escaped(person.given) + ";;;");

    const std::string street = utf8_of(record, *address_);
    const std::string city = utf8_of(record, *city_);
    const std::string region = utf8_of(record, *state_);
    const std::string zip = utf8_of(record, *zip_);
    // One filled field is enough for the line, and the others keep their empty places. The leading
    // empty parts are the post office box and the extended address, the last one is the country.
    if (!street.empty() || !city.empty() || !region.empty() || !zip.empty())
        append_line(out, "ADR;TYPE=home:;;" + escaped(street) + ";" + escaped(city) + ";" +
                             escaped(region) + ";" + escaped(zip) + ";");

    const std::string area = utf8_of(record, *area_code_);
    const std::string exchange = utf8_of(record, *exchange_);
    const std::string number = utf8_of(record, *number_);
    // An area code alone gives no line. With all three parts the text reads like "(617) 555-0123",
    // and the hyphen is left out when either side of it is empty.
    if (!exchange.empty() || !number.empty()) {
        std::string tel = area.empty() ? "" : "(" + area + ") ";
        tel += exchange;
        if (!exchange.empty() && !number.empty()) tel += "-";
        tel += number;
        append_line(out, "TEL;TYPE=home;VALUE=text:" + escaped(tel));
    }

    // The parts are passed untrimmed and always two bytes wide, so a blank year arrives as two
    // blanks, which vcard_date tells from a wrong one.
    const auto date = [&](const Column& c) {
        const auto part = [&](std::size_t i) {
            return std::string_view(reinterpret_cast<const char*>(record.data() + c.offset + i), 2);
        };
        return vcard_date(part(0), part(2), part(4));
    };
    if (auto bday = date(*birth_)) append_line(out, "BDAY:" + *bday);
    if (auto anniversary = date(*anniversary_)) append_line(out, "ANNIVERSARY:" + *anniversary);

    const std::string note = utf8_of(record, *comments_);
    if (!note.empty()) append_line(out, "NOTE:" + escaped(note));
    append_line(out, "END:VCARD");
}

}  // namespace md::exporting
