/*
 * Walks the bytes once, copying each well-formed UTF-8 sequence whole and escaping any byte that
 * does not begin one.
 */
#include "core/display_text.h"

namespace rukimo {

std::string displayText(const std::string& bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // The lead byte's high bits give the sequence length: 0xE3 gives 3. A stray continuation
        // byte such as 0x80 gives 0 and is escaped.
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
        // Checked before the loop below, so a sequence cut off at the end is never read past it.
        bool valid = length != 0 && i + length <= bytes.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
        if (valid && length > 1) {
            // Reject overlong forms, surrogates and values past U+10FFFF.
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            valid = !(lead == 0xC0 || lead == 0xC1 || (lead == 0xE0 && second < 0xA0) ||
                      (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90) ||
                      (lead == 0xF4 && second >= 0x90) || lead > 0xF4);
        }
        if (valid) {
            out.append(bytes, i, length);
            i += length;
        } else {
            out += "\\x";
            out += hex[lead >> 4];
            out += hex[lead & 0xF];
            // Only one byte is passed, so the next is judged afresh: the bytes C3 41 become \xC3
            // followed by A.
            ++i;
        }
    }
    return out;
}

}  // namespace rukimo
