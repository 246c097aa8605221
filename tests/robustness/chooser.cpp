/*
 * Reduces a mixed running state or the next input bytes to a choice below n by taking the
 * remainder.
 */
#include "robustness/chooser.h"

#include "core/random.h"

namespace rukimo::robustness {

std::uint32_t SeededChooser::below(std::uint32_t n)
{
    state_ += 0x9e3779b97f4a7c15ULL;
    return static_cast<std::uint32_t>(mix64(state_) % n);
}

std::uint32_t ByteChooser::take()
{
    return next_ < bytes_.size() ? bytes_[next_++] : 0U;
}

std::uint32_t ByteChooser::below(std::uint32_t n)
{
    if (n <= 1)
        return 0;
    std::uint32_t value = take();
    // The first byte is the high one: 1 then 44 make 300.
    if (n > 256)
        value = value << 8 | take();
    return value % n;
}

}  // namespace rukimo::robustness
