#include "run/HtmlBuffer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The entity of a character that cannot stand as itself in content or a quoted attribute;
// null for all others.
const char *entityOf(char16_t c)
{
    switch (c) {
    case u'&':
        return "&amp;";
    case u'<':
        return "&lt;";
    case u'>':
        return "&gt;";
    case u'"':
        return "&quot;";
    default:
        return nullptr;
    }
}

// Whether an ASCII character is one of those entityOf replaces; '"' (34), '&' (38), '<' (60)
// and '>' (62) are the only ones up to '>' that are, so most characters are passed by one
// comparison.
bool needsEntity(char16_t c)
{
    return c <= u'>' && (c == u'&' || c == u'<' || c == u'>' || c == u'"');
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

// Copies units eight at a time while all eight are ASCII that stands as itself (no entity
// when `escape`), and returns the first unit not copied; with fewer than eight left, or
// without SSE2, it copies none. Most of a page's texts are such ASCII: this is several times
// faster than the unit by unit loop that finishes the rest.
const char16_t *copyPlainAscii(const char16_t *c, const char16_t *end, char *&at, bool escape)
{
#if defined(__SSE2__)
    const __m128i nonAscii = _mm_set1_epi16(short(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    const __m128i amp = _mm_set1_epi16(u'&');
    const __m128i lt = _mm_set1_epi16(u'<');
    const __m128i gt = _mm_set1_epi16(u'>');
    const __m128i quot = _mm_set1_epi16(u'"');
    while (end - c >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c));
        __m128i plain = _mm_cmpeq_epi16(_mm_and_si128(units, nonAscii), zero);
        if (escape) {
            const __m128i special = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi16(units, amp), _mm_cmpeq_epi16(units, lt)),
                _mm_or_si128(_mm_cmpeq_epi16(units, gt), _mm_cmpeq_epi16(units, quot)));
            plain = _mm_andnot_si128(special, plain);
        }
        if (_mm_movemask_epi8(plain) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(at), _mm_packus_epi16(units, units));
        at += 8;
        c += 8;
    }
#else
    (void)end;
    (void)at;
    (void)escape;
#endif
    return c;
}

char *putUtf8(char *at, char32_t code)
{
    if (code < 0x80) {
        *at++ = char(code);
    } else if (code < 0x800) {
        *at++ = char(0xC0 | (code >> 6));
        *at++ = char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *at++ = char(0xE0 | (code >> 12));
        *at++ = char(0x80 | ((code >> 6) & 0x3F));
        *at++ = char(0x80 | (code & 0x3F));
    } else {
        *at++ = char(0xF0 | (code >> 18));
        *at++ = char(0x80 | ((code >> 12) & 0x3F));
        *at++ = char(0x80 | ((code >> 6) & 0x3F));
        *at++ = char(0x80 | (code & 0x3F));
    }
    return at;
}

} // namespace

void HtmlBuffer::reserve(qsizetype bytes)
{
    if (m_out.size() < bytes)
        m_out.resize(bytes);
}

void HtmlBuffer::grow(qsizetype bytes)
{
    m_out.resize(std::max(m_out.size() * 2, m_size + bytes + 4096));
}

HtmlBuffer &HtmlBuffer::operator<<(const QByteArray &markup)
{
    if (!markup.isEmpty()) {
        std::memcpy(room(markup.size()), markup.constData(), std::size_t(markup.size()));
        m_size += markup.size();
    }
    return *this;
}

HtmlBuffer &HtmlBuffer::operator<<(QStringView text)
{
    return encode(text, true);
}

HtmlBuffer &HtmlBuffer::markup(QStringView markup)
{
    return encode(markup, false);
}

HtmlBuffer &HtmlBuffer::encode(QStringView text, bool escape)
{
    // Six bytes are the most one UTF-16 unit becomes ("&quot;"); a surrogate pair becomes four.
    char *const start = room(text.size() * 6);
    char *at = start;
    const char16_t *c = text.utf16();
    const char16_t *const end = c + text.size();
    while (c < end) {
        // Most of a page is plain ASCII: copied eight units at once, then unit by unit
        // without a second look.
        c = copyPlainAscii(c, end, at, escape);
        while (c < end && *c < 0x80 && !(escape && needsEntity(*c)))
            *at++ = char(*c++);
        if (c == end)
            break;
        const char16_t unit = *c++;
        if (unit < 0x80) {
            const char *entity = entityOf(unit);
            const std::size_t length = std::strlen(entity);
            std::memcpy(at, entity, length);
            at += length;
        } else if (isHighSurrogate(unit) && c < end && isLowSurrogate(*c)) {
            at = putUtf8(at, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (*c++ - 0xDC00));
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            at = putUtf8(at, 0xFFFD); // half a pair encodes nothing: the replacement character
        } else {
            at = putUtf8(at, unit);
        }
    }
    m_size += at - start;
    return *this;
}

HtmlBuffer &HtmlBuffer::appendNumber(long long number, int width)
{
    char digits[24];
    const auto [last, error] = std::to_chars(digits, digits + sizeof digits, number);
    const qsizetype length = last - digits;
    const qsizetype blanks = std::max<qsizetype>(0, width - length);
    char *at = room(blanks + length);
    std::memset(at, ' ', std::size_t(blanks));
    std::memcpy(at + blanks, digits, std::size_t(length));
    m_size += blanks + length;
    return *this;
}

HtmlBuffer &HtmlBuffer::leftJustified(QStringView text, qsizetype width)
{
    *this << text;
    const qsizetype blanks = std::max<qsizetype>(0, width - text.size());
    std::memset(room(blanks), ' ', std::size_t(blanks));
    m_size += blanks;
    return *this;
}

QByteArray HtmlBuffer::take()
{
    m_out.truncate(m_size);
    m_size = 0;
    return std::exchange(m_out, QByteArray());
}
