#include "import/csv.h"

namespace md::importing {

int CsvReader::peek() {
    if (at_ == fill_) {
        if (std::ferror(file_) || std::feof(file_)) return EOF;
        fill_ = std::fread(block_.data(), 1, block_.size(), file_);
        at_ = 0;
        if (fill_ == 0) return EOF;
    }
    return static_cast<unsigned char>(block_[at_]);
}

void CsvReader::append_run(std::string& field, bool quoted) {
    std::size_t end = at_;
    while (end < fill_) {
        const char c = block_[end];
        if (c == '"' || c == '\n' || c == '\r' || (!quoted && c == ',')) break;
        ++end;
    }
    field.append(block_.data() + at_, end - at_);
    at_ = end;
}

int CsvReader::get() {
    const int c = peek();
    if (c != EOF) ++at_;
    return c;
}

CsvReader::Next CsvReader::next(std::vector<std::string>& fields) {
    fields.clear();
    if (!started_) {
        started_ = true;
        if (peek() == 0xEF) {
            // A byte-order mark is EF BB BF; anything else starting with EF is text.
            get();
            if (peek() == 0xBB) {
                get();
                if (peek() == 0xBF) {
                    get();
                } else {
                    fields.emplace_back("\xEF\xBB");
                }
            } else {
                fields.emplace_back("\xEF");
            }
        }
    }
    // Blank lines between records are passed over.
    if (fields.empty()) {
        for (;;) {
            const int c = peek();
            if (c == '\r' || c == '\n') {
                get();
                if (c == '\r' && peek() == '\n') get();
                ++line_;
                continue;
            }
            if (c == EOF) {
                if (std::ferror(file_)) {
                    error_ = "the file could not be read";
                    return Next::error;
                }
                return Next::end;
            }
            break;
        }
        fields.emplace_back();
    }
    record_line_ = line_;
    std::string* field = &fields.back();
    bool quoted = false;      // inside quotes
    bool was_quoted = false;  // the field began with a quote
    for (;;) {
        const int c = get();
        if (c == EOF) {
            if (std::ferror(file_)) {
                error_ = "the file could not be read";
                return Next::error;
            }
            if (quoted) {
                error_ = "the file ends inside a quoted field";
                return Next::error;
            }
            return Next::record;
        }
        if (quoted) {
            // A run of plain characters inside the quotes at once.
            if (c != '"' && c != '\n' && c != '\r') {
                field->push_back(static_cast<char>(c));
                append_run(*field, true);
                continue;
            }
            if (c == '"') {
                if (peek() == '"') {
                    get();
                    field->push_back('"');
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n' || (c == '\r' && peek() != '\n')) ++line_;
                field->push_back(static_cast<char>(c));
            }
            continue;
        }
        if (c == ',') {
            fields.emplace_back();
            field = &fields.back();
            was_quoted = false;
            continue;
        }
        if (c == '\r' || c == '\n') {
            if (c == '\r' && peek() == '\n') get();
            ++line_;
            return Next::record;
        }
        if (was_quoted) {
            error_ = "text after the closing quote of a field";
            return Next::error;
        }
        if (c == '"' && field->empty()) {
            quoted = true;
            was_quoted = true;
            continue;
        }
        field->push_back(static_cast<char>(c));
        append_run(*field, false);
    }
}

}  // namespace md::importing
