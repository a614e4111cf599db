#include "import/csv.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace md::importing {

namespace {

// The first of the bytes a, b, c and d in data from i to n, or n: sixteen bytes at a time
// where the processor compares them so, which is most of the time a CSV file takes to cut.
std::size_t first_of(const char* data, std::size_t i, std::size_t n, char a, char b, char c,
                     char d) {
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    const __m128i vc = _mm_set1_epi8(c);
    const __m128i vd = _mm_set1_epi8(d);
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, vc), _mm_cmpeq_epi8(v, vd)));
        if (const int bits = _mm_movemask_epi8(hit); bits != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(bits)));
    }
#endif
    while (i < n && data[i] != a && data[i] != b && data[i] != c && data[i] != d)
        ++i;
    return i;
}

}  // namespace

std::size_t CsvReader::plain_run(std::size_t from, bool quoted) const {
    // A plain run ends at a quote or a line end, and unquoted at a comma too. The quote ends
    // an unquoted run too, which is then simply taken up again.
    return first_of(data_, from, fill_, '"', '\n', '\r', quoted ? '"' : ',');
}

CsvReader::CsvReader(std::span<char> text, std::size_t first_line, bool at_start)
    : data_(text.data()), fill_(text.size()), started_(!at_start), line_(first_line) {}

CsvReader::Next CsvReader::next(std::vector<std::string_view>& fields) {
    fields.clear();
    const auto failed = [&](const char* why) {
        error_ = why;
        return Next::error;
    };
    if (!started_) {
        started_ = true;
        // A byte-order mark is EF BB BF; anything else starting with EF is text.
        if (std::string_view(data_, fill_).starts_with("\xEF\xBB\xBF")) at_ = 3;
    }
    // Blank lines between records are passed over.
    for (;;) {
        if (!have()) return Next::end;
        const char c = data_[at_];
        if (c != '\r' && c != '\n') break;
        ++at_;
        if (c == '\r' && have() && data_[at_] == '\n') ++at_;
        ++line_;
    }
    record_line_ = line_;
    for (;;) {
        // One field: at_ is its first byte, or the end of the piece.
        const std::size_t begin = at_;
        bool quoted = false;
        if (have() && data_[at_] == '"') {
            quoted = true;
            ++at_;
            // The text between the quotes, its doubled quotes made single in place: end is
            // where the next byte of the text goes, never after the byte being read.
            const std::size_t text = at_;
            std::size_t end = at_;
            for (;;) {
                if (!have()) return failed("the file ends inside a quoted field");
                // A run of plain bytes at once, moved only once a doubled quote went before.
                if (const std::size_t run = plain_run(at_, true); run != at_) {
                    if (end != at_) std::memmove(data_ + end, data_ + at_, run - at_);
                    end += run - at_;
                    at_ = run;
                    continue;
                }
                const char c = data_[at_++];
                if (c == '"') {
                    if (!have() || data_[at_] != '"') break;
                    ++at_;
                } else if (c == '\n' || (c == '\r' && !(have() && data_[at_] == '\n'))) {
                    ++line_;
                }
                data_[end++] = c;
            }
            fields.emplace_back(data_ + text, end - text);
        } else {
            // A run of plain bytes at once; a quote inside the field is text.
            for (at_ = plain_run(at_, false); have() && data_[at_] == '"';)
                at_ = plain_run(at_ + 1, false);
            fields.emplace_back(data_ + begin, at_ - begin);
        }
        if (!have()) break;
        const char c = data_[at_];
        if (c == ',') {
            ++at_;
            continue;
        }
        if (c == '\r' || c == '\n') {
            ++at_;
            if (c == '\r' && have() && data_[at_] == '\n') ++at_;
            ++line_;
            break;
        }
        if (quoted) return failed("text after the closing quote of a field");
    }
    return Next::record;
}

bool CsvPieces::next(std::string_view& piece, std::size_t& line, std::size_t max_records) {
    for (std::size_t want = piece_bytes_;;) {
        if (fill_ - at_ < want && !done_) {
            read_more(want);
            continue;
        }
        const std::string_view looked(buffer_.data() + at_, std::min(want, fill_ - at_));
        const CsvCut cut = cut_records(looked, max_records, !started_);
        std::size_t size = cut.end;
        if (size == 0) {
            if (looked.size() < fill_ - at_ || !done_) {
                want = std::max<std::size_t>(looked.size(), 1) * 2;  // look further
                continue;
            }
            if (looked.empty() || failed_) return false;
            size = looked.size();  // the rest of the file
        }
        started_ = true;
        piece = looked.substr(0, size);
        line = line_;
        line_ += cut.lines;
        at_ += size;
        return true;
    }
}

void CsvPieces::read_more(std::size_t want) {
    if (at_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + at_, fill_ - at_);
        fill_ -= at_;
        at_ = 0;
    }
    if (buffer_.size() < std::max(want, 8 * piece_bytes_))
        buffer_.resize(std::max(want, 8 * piece_bytes_));
    const std::size_t got = std::fread(buffer_.data() + fill_, 1, buffer_.size() - fill_, file_);
    fill_ += got;
    if (got == 0) {
        done_ = true;
        failed_ = std::ferror(file_) != 0;
    }
}

}  // namespace md::importing

namespace md::importing {

CsvCut cut_records(std::string_view text, std::size_t max_records, bool at_start) {
    enum class State { record_start, field_start, unquoted, quoted, quote_seen };
    const std::size_t n = text.size();
    const char* data = text.data();
    std::size_t i = 0;
    if (at_start && text.starts_with("\xEF\xBB\xBF")) i = 3;
    State state = State::record_start;
    CsvCut cut;
    std::size_t lines = 0;
    std::size_t records = 0;
    // The line end at i: false when it is a CR at the end of text.
    const auto line_end = [&] {
        if (data[i] == '\r') {
            if (i + 1 == n) return false;
            i += data[i + 1] == '\n' ? 2 : 1;
        } else {
            ++i;
        }
        ++lines;
        return true;
    };
    while (i < n) {
        const char c = data[i];
        switch (state) {
            case State::record_start:
                if (c == '\r' || c == '\n') {
                    if (!line_end()) return cut;
                    continue;  // a blank line
                }
                state = State::field_start;
                continue;
            case State::field_start:
                if (c == '"') {
                    state = State::quoted;
                    ++i;
                    continue;
                }
                state = State::unquoted;
                continue;
            case State::quote_seen:
                if (c == '"') {
                    state = State::quoted;
                    ++i;
                    continue;
                }
                if (c != ',' && c != '\r' && c != '\n') {
                    state = State::unquoted;
                    continue;
                }
                break;
            case State::quoted:
                i = first_of(data, i, n, '"', '\n', '\r', '"');
                if (i == n) return cut;
                if (data[i] == '"') {
                    state = State::quote_seen;
                    ++i;
                } else if (data[i] == '\n' || data[i] == '\r') {
                    if (data[i] == '\n' || i + 1 == n || data[i + 1] != '\n') ++lines;
                    ++i;
                } else {
                    ++i;
                }
                continue;
            case State::unquoted:
                i = first_of(data, i, n, ',', '\n', '\r', ',');
                if (i == n) return cut;
                break;
        }
        // At a comma or a line end after a field.
        if (data[i] == ',') {
            state = State::field_start;
            ++i;
            continue;
        }
        if (!line_end()) return cut;
        cut = {i, ++records, lines};
        state = State::record_start;
        if (records == max_records) return cut;
    }
    return cut;
}

}  // namespace md::importing
