/*
 * Turns a byte path into display text by walking it one UTF-8 sequence at a time. A strictly valid
 * sequence that prints is copied unchanged. A byte that starts no such sequence is escaped alone,
 * and the walk moves on by that one byte, so a bad lead never swallows the valid text after it.
 */
#include "platform/files/escaped_path.h"

namespace {

bool isContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF)
{
    return byte >= low && byte <= high;
}

// The length of the valid UTF-8 sequence at the start of bytes, or 0: no overlong forms, no
// encoded surrogates, nothing above U+10FFFF.
size_t utf8SequenceLength(std::string_view bytes)
{
    const auto at = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    // The range the second byte must fall in, which rules out the forbidden forms.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 needs A0 or more to refuse overlong forms; ED stops at 9F to refuse encoded
        // surrogates.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 needs 90 or more to refuse overlong forms; F4 stops at 8F to stay at or below
        // U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    // Leads 80 to C1 and F5 to FF give no length, and so does a sequence cut off by the end of the
    // path.
    if (length == 0 || bytes.size() < length || !isContinuation(at(1), low, high))
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (!isContinuation(at(i)))
            return 0;
    return length;
}

bool shownAsItReads(std::string_view sequence)
{
    const auto lead = static_cast<unsigned char>(sequence[0]);
    // The byte-order mark is a valid sequence, so it is refused here and its three bytes are then
    // escaped one by one.
    return !(sequence.size() == 1 && (lead < 0x20 || lead == 0x7F || lead == '\\')) && sequence != "\xEF\xBB\xBF";
}

std::string escapedByte(char byte)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const auto value = static_cast<unsigned char>(byte);
    return {'\\', 'x', digits[value >> 4], digits[value & 0x0F]};
}

} // namespace

std::string EscapedPathText(std::string_view path)
{
    std::string shown;
    shown.reserve(path.size());
    for (size_t at = 0; at < path.size();) {
        const size_t length = utf8SequenceLength(path.substr(at));
        const std::string_view sequence = path.substr(at, length);
        if (length > 0 && shownAsItReads(sequence)) {
            shown += sequence;
            at += length;
        } else {
            // A line feed in a name shows as \x0A, and a real backslash as two, so no escape in
            // the output can come from the name's own text.
            shown += path[at] == '\\' ? std::string("\\\\") : escapedByte(path[at]);
            ++at;
        }
    }
    return shown;
}
