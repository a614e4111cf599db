// Key decoding: the raw bytes a terminal sends, turned into the programs' key codes (see
// md::key). The decoder knows no terminal; it is fed bytes with the time they arrived, so the
// Esc timeout is decided by the caller's clock and tests need no sleeping.
//
// Text pasted in bracketed paste mode (between "\x1b[200~" and "\x1b[201~") is no keys:
// once its end has come it is one key::paste, and take_paste gives its text.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace md {

// One escape sequence and the key code it stands for.
struct KeySequence {
    std::string_view bytes;
    int code;
};

// The sequences of xterm-compatible terminals (both cursor-key modes), the Linux console,
// rxvt, screen and tmux. The terminal's own description is added on top at start.
std::span<const KeySequence> builtin_key_sequences();

// A terminfo key capability and the code it stands for.
struct TerminfoKey {
    const char* name;
    int code;
};
std::span<const TerminfoKey> terminfo_keys();

// The code of a single byte below 128 that is not Esc: control characters keep their codes
// except that LF is Enter, DEL is Backspace and NUL (never a valid code) is 255.
int byte_key(unsigned char byte);

class KeyDecoder {
  public:
    using Clock = std::chrono::steady_clock;

    // utf8: a typed multi-byte character arrives as one key (255) instead of one per byte.
    // escape_delay: how long a lone Esc (or an unfinished sequence) waits for more bytes.
    explicit KeyDecoder(bool utf8 = true,
                        std::chrono::milliseconds escape_delay = std::chrono::milliseconds(25));

    // Adds a sequence from the terminal's description; it wins over a built-in one with the
    // same bytes. Sequences that do not start with Esc or are a lone Esc are ignored: single
    // bytes always decode by byte_key.
    void add_sequence(std::string_view bytes, int code);

    void feed(std::string_view bytes, Clock::time_point now);
    // The next complete key, if there is one at time now. An unfinished sequence is decided
    // once escape_delay has passed since its last byte.
    std::optional<int> next(Clock::time_point now);
    // How long to wait for more bytes before calling next again; nothing when no bytes are
    // pending or a paste waits for its end (which has no time limit).
    std::optional<Clock::duration> wait_time(Clock::time_point now) const;
    bool pending() const { return !buffer_.empty() || in_paste_; }
    void clear();

    // The text of the paste that next has just returned as key::paste. Printable ASCII
    // characters stay; a line break (CR, LF or CR LF) and a tab become a blank, except line
    // breaks at the end, which are dropped; other control bytes and characters outside
    // ASCII are dropped, as typing them puts nothing into a field. At most paste_limit
    // bytes of a paste are looked at: no field holds more.
    std::string take_paste();
    static constexpr std::size_t paste_limit = 4096;

    std::chrono::milliseconds escape_delay() const { return escape_delay_; }

  private:
    struct Decoded {
        bool complete = false;
        int code = 0;
        std::size_t length = 0;
    };
    Decoded decode(std::string_view bytes, bool timed_out) const;
    Decoded decode_escape(std::string_view bytes, bool timed_out) const;
    Decoded decode_utf8(std::string_view bytes, bool timed_out) const;

    // Moves the paste's bytes out of the buffer; true when its end marker has come.
    bool collect_paste();

    bool utf8_;
    std::chrono::milliseconds escape_delay_;
    std::vector<std::pair<std::string, int>> added_;
    std::string buffer_;
    Clock::time_point last_byte_{};
    bool in_paste_ = false;   // between the paste's start and end markers
    std::string paste_;       // the paste's bytes so far
    std::string paste_text_;  // the last whole paste, for take_paste
};

}  // namespace md
