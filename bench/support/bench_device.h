// The device the benchmarks run screens on: keys from a fixed list, then Esc for the screens on
// the way out; the screen is never shown. A screen that keeps asking (a refused compress, say)
// ends the process as a failure rather than waiting for ever.
#pragma once

#include <cstdlib>
#include <utility>
#include <vector>

#include "ui/console.h"

namespace md::bench {

class BenchDevice : public Device {
  public:
    BenchDevice() = default;
    explicit BenchDevice(std::vector<int> keys) : keys_(std::move(keys)) {}
    void set_keys(std::vector<int> keys) {
        keys_ = std::move(keys);
        next_ = 0;
        extra_ = 0;
    }
    void present(const Screen&) override {}
    int read_key() override {
        if (next_ < keys_.size()) return keys_[next_++];
        if (++extra_ > 20) std::_Exit(3);
        return key::esc;
    }
    void tone(int, int) override {}
    Date today() override { return {1986, 7, 3}; }

  private:
    std::vector<int> keys_;
    std::size_t next_ = 0;
    int extra_ = 0;
};

}  // namespace md::bench
