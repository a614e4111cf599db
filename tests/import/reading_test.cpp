// The CSV reader against the records, lines and errors it must give, the file cut into pieces
// of every size from one byte up so that each record, quote and line end falls across the end
// of a piece and of a read somewhere; the table of keys met against a map of them; and the
// keys sorted for the merges against a stable sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "import/csv.h"
#include "import/key_lines.h"
#include "import/sorted_keys.h"

namespace md::importing {
namespace {

struct Read {
    std::vector<std::vector<std::string>> records;
    std::vector<std::size_t> lines;
    std::string error;  // empty when the file was read to its end
    std::size_t error_line = 0;
    bool operator==(const Read&) const = default;
};

// The text cut into pieces of at most max_records records and about piece_bytes, as an
// import cuts a file, and each piece read on its own from the line the cut counted to, as the
// import's threads read them.
Read read_all(const std::string& text, std::size_t piece_bytes, std::size_t max_records) {
    std::FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    CsvPieces pieces(file, piece_bytes);
    Read read;
    std::string_view piece;
    std::size_t line = 0;
    for (bool first = true; pieces.next(piece, line, max_records); first = false) {
        std::string copy(piece);
        CsvReader reader(std::span<char>(copy), line, first);
        std::vector<std::string_view> fields;
        std::size_t records = 0;
        for (;;) {
            const CsvReader::Next n = reader.next(fields);
            if (n == CsvReader::Next::end) break;
            if (n == CsvReader::Next::error) {
                read.error = reader.error();
                read.error_line = reader.line();
                std::fclose(file);
                return read;
            }
            read.records.emplace_back(fields.begin(), fields.end());
            read.lines.push_back(reader.line());
            ++records;
        }
        EXPECT_LE(records, max_records);
    }
    EXPECT_FALSE(pieces.failed());
    std::fclose(file);
    return read;
}

TEST(CsvReader, RecordsLinesAndErrorsWhereverThePiecesEnd) {
    using R = std::vector<std::vector<std::string>>;
    const struct {
        const char* what;
        std::string text;
        Read expected;
    } cases[] = {
        {"CRLF, LF and CR line ends, blank lines passed over, no line end at the end",
         "a,b\r\n\r\nc,d\ne\rf,",
         {R{{"a", "b"}, {"c", "d"}, {"e"}, {"f", ""}}, {1, 3, 4, 5}, "", 0}},
        {"quoted fields: commas, doubled quotes, line ends inside, empty",
         "\"x,y\",\"say \"\"hi\"\"\"\r\n\"two\r\nlines\",\"\"\n\"\"\"\"\n",
         {R{{"x,y", "say \"hi\""}, {"two\r\nlines", ""}, {"\""}}, {1, 2, 4}, "", 0}},
        {"a quote inside an unquoted field is text",
         "5\" pipe,a\"b\"\n",
         {R{{"5\" pipe", "a\"b\""}}, {1}, "", 0}},
        {"a byte-order mark passed over, and the start of one kept as text",
         "\xEF\xBB\xBFn\n\xEF\n",
         {R{{"n"}, {"\xEF"}}, {1, 2}, "", 0}},
        {"text that only starts like a byte-order mark",
         "\xEF\xBBx,y\n",
         {R{{"\xEF\xBBx", "y"}}, {1}, "", 0}},
        {"the file ends inside quotes, on the record's line",
         "a\n\"open\nstill\n",
         {R{{"a"}}, {1}, "the file ends inside a quoted field", 2}},
        {"text after a closing quote",
         "a\n\"b\"c,d\n",
         {R{{"a"}}, {1}, "text after the closing quote of a field", 2}},
        {"a record longer than a piece",
         std::string(300, 'z') + "," + std::string(200, 'q'),
         {R{{std::string(300, 'z'), std::string(200, 'q')}}, {1}, "", 0}},
        {"an empty file", "", Read{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t block = 1; block <= c.text.size() + 1; ++block)
            for (const std::size_t records : {std::size_t{1}, std::size_t{2}, std::size_t{100}})
                EXPECT_EQ(read_all(c.text, block, records), c.expected)
                    << "pieces of " << block << " bytes, " << records << " records";
    }
}

TEST(KeyLines, EachKeyKeepsTheLineItWasFirstMetOn) {
    // Numbers as the inventory's four bytes and as blank-filled names, many of them met twice,
    // so that the table grows several times with keys alike in all but a few bytes.
    for (const std::size_t width : {std::size_t{4}, std::size_t{35}}) {
        KeyLines keys;
        std::map<std::string, std::size_t> first;
        for (std::size_t line = 1; line <= 30000; ++line) {
            const std::uint32_t n = static_cast<std::uint32_t>((line * 7919) % 20011);
            std::string key(width, ' ');
            for (std::size_t b = 0; b < 4; ++b)
                key[width == 4 ? b : b * 3] = static_cast<char>((n >> (8 * b)) & 0xFF);
            const auto [at, fresh] = first.emplace(key, line);
            ASSERT_EQ(keys.add(key, line), fresh ? 0 : at->second) << line;
        }
        EXPECT_EQ(keys.size(), first.size());
    }
}

// Keys as the inventory's: four bytes, a signed number, low byte first.
std::string number_key(std::int32_t n) {
    std::string key(4, '\0');
    for (std::size_t b = 0; b < 4; ++b)
        key[b] = static_cast<char>((static_cast<std::uint32_t>(n) >> (8 * b)) & 0xFF);
    return key;
}
int compare_numbers(const std::uint8_t* a, const std::uint8_t* b) {
    std::int32_t x = 0, y = 0;
    for (int i = 3; i >= 0; --i) {
        x = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) << 8 | a[i]);
        y = static_cast<std::int32_t>(static_cast<std::uint32_t>(y) << 8 | b[i]);
    }
    return x < y ? -1 : x > y ? 1 : 0;
}

TEST(SortedKeys, EachRunComesInKeyOrderAndAKeyMetTwiceIsFound) {
    struct Case {
        const char* what;
        std::size_t keys;
        std::size_t run;
        std::optional<std::pair<std::size_t, std::size_t>> twice;  // a key at both places
    };
    const Case cases[] = {
        {"one key", 1, 100, std::nullopt},
        {"less than a run", 99, 100, std::nullopt},
        {"runs and a part", 1050, 100, std::nullopt},
        {"whole runs", 1000, 100, std::nullopt},
        {"twice within a run", 1050, 100, std::pair{420, 433}},
        {"twice in runs apart", 1050, 100, std::pair{3, 1049}},
        {"twice in runs side by side", 1050, 100, std::pair{99, 100}},
        {"twice past the handing over", 9000, 5000, std::pair{4100, 8999}},
    };
    for (const bool threads : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (threads ? ", threads" : ", no threads"));
            std::vector<std::int32_t> numbers(c.keys);
            std::iota(numbers.begin(), numbers.end(), -500);
            std::shuffle(numbers.begin(), numbers.end(), std::mt19937(11));
            if (c.twice) numbers[c.twice->second] = numbers[c.twice->first];
            // Without a key order the keys are only compared.
            SortedKeys compared(4, c.run, nullptr, threads);
            for (const std::int32_t n : numbers)
                compared.add(number_key(n));
            EXPECT_EQ(compared.all_different(), !c.twice);
            EXPECT_TRUE(compared.take_orders().empty());

            SortedKeys sorted(4, c.run, compare_numbers, threads);
            for (const std::int32_t n : numbers)
                sorted.add(number_key(n));
            EXPECT_EQ(sorted.size(), c.keys);
            EXPECT_EQ(sorted.all_different(), !c.twice);
            auto orders = sorted.take_orders();
            ASSERT_EQ(orders.size(), (c.keys + c.run - 1) / c.run);
            for (std::size_t r = 0; r < orders.size(); ++r) {
                // The run sorted as a stable sort sorts it, by number, not by bytes.
                const auto first = numbers.begin() + static_cast<std::ptrdiff_t>(r * c.run);
                const std::vector<std::int32_t> run(
                    first,
                    first + static_cast<std::ptrdiff_t>(std::min(c.run, c.keys - r * c.run)));
                std::vector<std::uint32_t> want(run.size());
                std::iota(want.begin(), want.end(), 0u);
                std::stable_sort(want.begin(), want.end(),
                                 [&](std::uint32_t a, std::uint32_t b) { return run[a] < run[b]; });
                EXPECT_EQ(orders[r].get(), want) << "run " << r;
            }
        }
    }
    SortedKeys names(3, 10, nullptr, true);
    names.add("abc");
    EXPECT_THROW(names.add("abcd"), std::logic_error);
}

}  // namespace
}  // namespace md::importing
