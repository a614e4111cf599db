#include "term/keymap.h"

#include <algorithm>

#include "ui/console.h"

namespace md {

namespace {

constexpr unsigned char esc_byte = 0x1b;
constexpr std::string_view paste_start = "\x1b[200~";
constexpr std::string_view paste_end = "\x1b[201~";

// A paste's bytes as the characters a field takes (see take_paste).
std::string paste_characters(std::string_view bytes) {
    std::string text;
    std::size_t breaks = 0;  // line-break blanks at the end of text
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            text.push_back(' ');
            ++breaks;
            continue;
        }
        if (c == '\t') {
            text.push_back(' ');
        } else if (c >= 0x20 && c < 0x7f) {
            text.push_back(static_cast<char>(c));
        } else {
            continue;
        }
        breaks = 0;
    }
    text.resize(text.size() - breaks);
    return text;
}

// How many bytes at the end of bytes may be the start of marker.
std::size_t marker_start_at_end(std::string_view bytes, std::string_view marker) {
    for (std::size_t n = std::min(bytes.size(), marker.size() - 1); n > 0; --n)
        if (bytes.substr(bytes.size() - n) == marker.substr(0, n)) return n;
    return 0;
}

// Normal and application cursor-key modes both appear: a terminal can be left in either by
// another program.
constexpr KeySequence sequences[] = {
    // Arrows.
    {"\x1b[A", key::up},
    {"\x1b[B", key::down},
    {"\x1b[C", key::right},
    {"\x1b[D", key::left},
    {"\x1bOA", key::up},
    {"\x1bOB", key::down},
    {"\x1bOC", key::right},
    {"\x1bOD", key::left},
    // Home and End: xterm, the Linux console and screen/tmux, rxvt.
    {"\x1b[H", key::home},
    {"\x1bOH", key::home},
    {"\x1b[1~", key::home},
    {"\x1b[7~", key::home},
    {"\x1b[F", key::end},
    {"\x1bOF", key::end},
    {"\x1b[4~", key::end},
    {"\x1b[8~", key::end},
    // The editing block.
    {"\x1b[2~", key::ins},
    {"\x1b[3~", key::del},
    {"\x1b[5~", key::pgup},
    {"\x1b[6~", key::pgdn},
    // Control-modified keys: xterm, older xterm, rxvt.
    {"\x1b[1;5H", key::ctrl_home},
    {"\x1b[1;5F", key::ctrl_end},
    {"\x1b[7^", key::ctrl_home},
    {"\x1b[8^", key::ctrl_end},
    {"\x1b[1;5C", key::ctrl_right},
    {"\x1b[1;5D", key::ctrl_left},
    {"\x1b[5C", key::ctrl_right},
    {"\x1b[5D", key::ctrl_left},
    {"\x1bO5C", key::ctrl_right},
    {"\x1bO5D", key::ctrl_left},
    {"\x1bOc", key::ctrl_right},
    {"\x1bOd", key::ctrl_left},
    // rxvt's shifted editing keys end in '$', which would otherwise read as an unfinished
    // sequence; they are keys without a character.
    {"\x1b[2$", key::other},
    {"\x1b[3$", key::other},
    {"\x1b[5$", key::other},
    {"\x1b[6$", key::other},
    {"\x1b[7$", key::other},
    {"\x1b[8$", key::other},
    {"\x1b[Z", key::shift_tab},
    // Function keys: xterm (SS3 and CSI), vt220/rxvt, the Linux console.
    {"\x1bOP", key::f1},
    {"\x1bOQ", key::f1 + 1},
    {"\x1bOR", key::f1 + 2},
    {"\x1bOS", key::f1 + 3},
    {"\x1b[11~", key::f1},
    {"\x1b[12~", key::f1 + 1},
    {"\x1b[13~", key::f1 + 2},
    {"\x1b[14~", key::f1 + 3},
    {"\x1b[[A", key::f1},
    {"\x1b[[B", key::f1 + 1},
    {"\x1b[[C", key::f1 + 2},
    {"\x1b[[D", key::f1 + 3},
    {"\x1b[[E", key::f1 + 4},
    {"\x1b[15~", key::f1 + 4},
    {"\x1b[17~", key::f1 + 5},
    {"\x1b[18~", key::f1 + 6},
    {"\x1b[19~", key::f1 + 7},
    {"\x1b[20~", key::f1 + 8},
    {"\x1b[21~", key::f10},
    // The numeric keypad in application mode.
    {"\x1bOM", key::enter},
    {"\x1bOj", '*'},
    {"\x1bOk", '+'},
    {"\x1bOl", ','},
    {"\x1bOm", '-'},
    {"\x1bOn", '.'},
    {"\x1bOo", '/'},
    {"\x1bOX", '='},
    {"\x1bOp", '0'},
    {"\x1bOq", '1'},
    {"\x1bOr", '2'},
    {"\x1bOs", '3'},
    {"\x1bOt", '4'},
    {"\x1bOu", '5'},
    {"\x1bOv", '6'},
    {"\x1bOw", '7'},
    {"\x1bOx", '8'},
    {"\x1bOy", '9'},
};

constexpr TerminfoKey terminfo_names[] = {
    {"kcuu1", key::up},        {"kcud1", key::down},     {"kcuf1", key::right},
    {"kcub1", key::left},      {"khome", key::home},     {"kend", key::end},
    {"kpp", key::pgup},        {"knp", key::pgdn},       {"kich1", key::ins},
    {"kdch1", key::del},       {"kcbt", key::shift_tab}, {"kent", key::enter},
    {"kHOM5", key::ctrl_home}, {"kEND5", key::ctrl_end}, {"kRIT5", key::ctrl_right},
    {"kLFT5", key::ctrl_left}, {"kf1", key::f1},         {"kf2", key::f1 + 1},
    {"kf3", key::f1 + 2},      {"kf4", key::f1 + 3},     {"kf5", key::f1 + 4},
    {"kf6", key::f1 + 5},      {"kf7", key::f1 + 6},     {"kf8", key::f1 + 7},
    {"kf9", key::f1 + 8},      {"kf10", key::f10},
};

unsigned char byte_at(std::string_view bytes, std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
}

}  // namespace

std::span<const KeySequence> builtin_key_sequences() {
    return sequences;
}

std::span<const TerminfoKey> terminfo_keys() {
    return terminfo_names;
}

int byte_key(unsigned char byte) {
    switch (byte) {
        case 0:  // Ctrl-@: 0 is never a key code
            return key::other;
        case '\n':
            return key::enter;
        case 0x7f:
            return key::backspace;
        default:
            return byte < 0x80 ? byte : key::other;
    }
}

KeyDecoder::KeyDecoder(bool utf8, std::chrono::milliseconds escape_delay)
    : utf8_(utf8), escape_delay_(escape_delay) {}

void KeyDecoder::add_sequence(std::string_view bytes, int code) {
    if (bytes.size() < 2 || byte_at(bytes, 0) != esc_byte) return;
    auto same = [&](const auto& entry) { return entry.first == bytes; };
    if (auto it = std::find_if(added_.begin(), added_.end(), same); it != added_.end()) {
        it->second = code;
        return;
    }
    added_.emplace_back(std::string(bytes), code);
}

void KeyDecoder::feed(std::string_view bytes, Clock::time_point now) {
    if (bytes.empty()) return;
    buffer_.append(bytes);
    last_byte_ = now;
}

void KeyDecoder::clear() {
    buffer_.clear();
    in_paste_ = false;
    paste_.clear();
}

bool KeyDecoder::collect_paste() {
    const std::size_t end = buffer_.find(paste_end);
    const std::size_t taken =
        end != std::string::npos ? end : buffer_.size() - marker_start_at_end(buffer_, paste_end);
    const std::size_t room = paste_limit - std::min(paste_limit, paste_.size());
    paste_.append(buffer_, 0, std::min(taken, room));
    if (end == std::string::npos) {
        buffer_.erase(0, taken);
        return false;
    }
    buffer_.erase(0, end + paste_end.size());
    in_paste_ = false;
    return true;
}

std::string KeyDecoder::take_paste() {
    return std::move(paste_text_);
}

std::optional<int> KeyDecoder::next(Clock::time_point now) {
    for (;;) {
        if (in_paste_) {
            if (!collect_paste()) return std::nullopt;
            paste_text_ = paste_characters(paste_);
            paste_.clear();
            return key::paste;
        }
        const std::string_view front(buffer_);
        if (front.starts_with(paste_start)) {
            buffer_.erase(0, paste_start.size());
            in_paste_ = true;
            paste_.clear();
            continue;
        }
        // An end marker without its start (the start was cut off) is no key.
        if (front.starts_with(paste_end)) {
            buffer_.erase(0, paste_end.size());
            continue;
        }
        // Esc just before a paste is Esc, not an Alt combination with the paste's start.
        if (front.size() > paste_start.size() && byte_at(front, 0) == esc_byte &&
            front.substr(1).starts_with(paste_start)) {
            buffer_.erase(0, 1);
            return key::esc;
        }
        break;
    }
    if (buffer_.empty()) return std::nullopt;
    const bool timed_out = now - last_byte_ >= escape_delay_;
    const Decoded d = decode(buffer_, timed_out);
    if (!d.complete) return std::nullopt;
    buffer_.erase(0, d.length);
    return d.code;
}

std::optional<KeyDecoder::Clock::duration> KeyDecoder::wait_time(Clock::time_point now) const {
    if (in_paste_) {
        if (buffer_.find(paste_end) != std::string::npos) return Clock::duration::zero();
        return std::nullopt;
    }
    if (buffer_.empty()) return std::nullopt;
    if (decode(buffer_, false).complete) return Clock::duration::zero();
    const auto left = last_byte_ + escape_delay_ - now;
    return std::max(left, Clock::duration::zero());
}

KeyDecoder::Decoded KeyDecoder::decode(std::string_view bytes, bool timed_out) const {
    const unsigned char first = byte_at(bytes, 0);
    if (first == esc_byte) return decode_escape(bytes, timed_out);
    if (first < 0x80) return {true, byte_key(first), 1};
    if (!utf8_) return {true, key::other, 1};
    return decode_utf8(bytes, timed_out);
}

// A typed character outside ASCII has no code of its own: the whole UTF-8 sequence is one
// key, 255. A malformed sequence is dropped up to the byte that breaks it.
KeyDecoder::Decoded KeyDecoder::decode_utf8(std::string_view bytes, bool timed_out) const {
    const unsigned char first = byte_at(bytes, 0);
    std::size_t length = 1;
    if (first >= 0xc2 && first <= 0xdf)
        length = 2;
    else if (first >= 0xe0 && first <= 0xef)
        length = 3;
    else if (first >= 0xf0 && first <= 0xf4)
        length = 4;
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) {
            if (timed_out) return {true, key::other, bytes.size()};
            return {};
        }
        if ((byte_at(bytes, i) & 0xc0) != 0x80) return {true, key::other, i};
    }
    return {true, key::other, length};
}

KeyDecoder::Decoded KeyDecoder::decode_escape(std::string_view bytes, bool timed_out) const {
    if (bytes.size() == 1) {
        if (timed_out) return {true, key::esc, 1};
        return {};
    }

    // The longest known sequence at the front; wait while a longer one may still come.
    std::size_t best_length = 0;
    int best_code = 0;
    bool longer_possible = false;
    auto consider = [&](std::string_view seq, int code) {
        if (bytes.size() < seq.size()) {
            if (seq.substr(0, bytes.size()) == bytes) longer_possible = true;
        } else if (seq.size() > best_length && bytes.substr(0, seq.size()) == seq) {
            best_length = seq.size();
            best_code = code;
        }
    };
    for (const auto& [seq, code] : added_)
        consider(seq, code);
    for (const auto& entry : sequences)
        consider(entry.bytes, entry.code);
    if (longer_possible && !timed_out) return {};
    if (best_length > 0) return {true, best_code, best_length};

    const unsigned char second = byte_at(bytes, 1);
    if (second == '[' || second == 'O') {
        // An unknown CSI or SS3 sequence (F11, F12, keypad 5, modified keys): one key
        // without a character. Consume it whole so none of it is typed into a field.
        std::size_t i = 2;
        if (second == '[' && bytes.size() > 2 && bytes[2] == '[') {  // Linux console F-keys
            if (bytes.size() >= 4) return {true, key::other, 4};
            if (timed_out) return {true, key::other, bytes.size()};
            return {};
        }
        for (; i < bytes.size(); ++i) {
            const unsigned char c = byte_at(bytes, i);
            if (c >= 0x20 && c <= 0x3f) continue;  // parameters and intermediates
            if (c >= 0x40 && c <= 0x7e) return {true, key::other, i + 1};
            return {true, key::other, i};  // broken off: drop what came before
        }
        if (timed_out) return {true, key::other, bytes.size()};
        return {};
    }
    if (second == esc_byte) {
        // Esc Esc [ ... is an Alt-modified special key on some terminals; two Escs otherwise.
        if (bytes.size() >= 3 && (bytes[2] == '[' || bytes[2] == 'O')) {
            const Decoded inner = decode_escape(bytes.substr(1), timed_out);
            if (!inner.complete) return {};
            return {true, key::other, inner.length + 1};
        }
        if (bytes.size() == 2 && !timed_out) return {};
        return {true, key::esc, 1};
    }
    // Esc followed at once by a character: an Alt combination.
    if (second >= 0x80 && utf8_) {
        const Decoded inner = decode_utf8(bytes.substr(1), timed_out);
        if (!inner.complete) return {};
        return {true, key::other, inner.length + 1};
    }
    return {true, key::other, 2};
}

}  // namespace md
