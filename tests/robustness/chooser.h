#pragma once
// Where the event generator takes its choices from: a seeded stream for the
// random-play test, the input bytes for the fuzzer.

#include <cstddef>
#include <cstdint>
#include <span>

namespace rukimo::robustness {

class Chooser {
public:
    // A number from 0 to n - 1; n is at least 1.
    virtual std::uint32_t below(std::uint32_t n) = 0;
    // True once the choices have run out: the generator stops there.
    virtual bool exhausted() const = 0;
protected:
    ~Chooser() = default;
};

class SeededChooser final : public Chooser {
public:
    explicit SeededChooser(std::uint64_t seed) : state_(seed) {}
    std::uint32_t below(std::uint32_t n) override;
    bool exhausted() const override { return false; }
private:
    std::uint64_t state_;
};

// One byte a choice of up to 256 values, two bytes above that; a choice of
// one value takes no byte. Past the end every choice is 0.
class ByteChooser final : public Chooser {
public:
    explicit ByteChooser(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint32_t below(std::uint32_t n) override;
    bool exhausted() const override { return next_ >= bytes_.size(); }
private:
    std::uint32_t take();
    std::span<const std::uint8_t> bytes_;
    std::size_t next_ = 0;
};

}  // namespace rukimo::robustness
