/*
 * Reads BIFF strings that may go on in CONTINUE records. The constructor gathers the first
 * record's payload after `skip` bytes into one segment. When asked, it also adds each CONTINUE
 * record that directly follows as its own segment. A segment index and an offset then act as one
 * cursor over all the segments. Number reads cross segment ends freely, while character reads
 * expect an option byte at the start of each continuation that resets the character width. Running
 * out of bytes throws through the record reader, naming the first record.
 */
#include "workbook/BiffTextReader.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kHighByte = 0x01; // characters are 16-bit
constexpr std::uint8_t kPhonetic = 0x04; // a phonetic block follows the characters
constexpr std::uint8_t kRich = 0x08;     // formatting runs follow the characters
constexpr int kRunSize = 4;

} // namespace

BiffTextReader::BiffTextReader(BiffRecordReader &records, const BiffRecord &first, int skip,
                               bool continues)
    : m_records(records), m_first(first)
{
    // A skip larger than the record is cut to its size, which leaves an empty first segment
    // instead of a pointer past the payload.
    const int start = std::min<int>(skip, first.size);
    m_segments.push_back({first.data + start, first.size - start});
    BiffRecord next;
    // Checking the id before calling next consumes only CONTINUE records; the first record of any
    // other kind stays for the caller.
    while (continues && records.peekId() == BiffId::Continue && records.next(next))
        m_segments.push_back({next.data, next.size});
    // Fills each segment's `after` from the back. For example, sizes 10, 20 and 5 give 25, 5 and
    // 0, so bytesLeft needs a single addition.
    std::uint64_t after = 0;
    for (auto segment = m_segments.rbegin(); segment != m_segments.rend(); ++segment) {
        segment->after = after;
        after += std::uint64_t(segment->size);
    }
}

void BiffTextReader::failPastEnd() const
{
    m_records.fail(m_first, QStringLiteral("holds a string that runs past its end"));
}

// Steps over finished segments, including empty ones, and never moves back; it returns false only
// when no later segment has a byte.
bool BiffTextReader::ensureByte()
{
    while (m_offset >= m_segments[m_segment].size) {
        if (m_segment + 1 >= m_segments.size())
            return false;
        ++m_segment;
        m_offset = 0;
    }
    return true;
}

bool BiffTextReader::atEnd() const
{
    return bytesLeft() == 0;
}

// Counts the bytes past the offset in this segment plus all later segments; e.g. offset 4 in the
// middle segment above leaves 16 + 5 = 21.
std::uint64_t BiffTextReader::bytesLeft() const
{
    const Segment &here = m_segments[m_segment];
    return std::uint64_t(here.size - m_offset) + here.after;
}

std::uint8_t BiffTextReader::u8()
{
    if (!ensureByte())
        failPastEnd();
    return m_segments[m_segment].data[m_offset++];
}

// The low byte is read in its own statement because the order of two u8 calls inside one
// expression is unspecified; each byte may come from a different segment.
std::uint16_t BiffTextReader::u16()
{
    const std::uint16_t low = u8();
    return std::uint16_t(low | (u8() << 8));
}

std::uint32_t BiffTextReader::u32()
{
    const std::uint32_t low = u16();
    return low | (std::uint32_t(u16()) << 16);
}

// Advances at most one segment's remainder per step, and throws if the bytes run out before the
// count reaches zero.
void BiffTextReader::skip(std::uint64_t count)
{
    while (count > 0) {
        if (!ensureByte())
            failPastEnd();
        const int here = m_segments[m_segment].size - m_offset;
        const int step = int(std::min<std::uint64_t>(count, std::uint64_t(here)));
        m_offset += step;
        count -= std::uint64_t(step);
    }
}

// Never throws: a runs block or phonetic block cut at the end is skipped only as far as the bytes
// go.
void BiffTextReader::skipAtMost(std::uint64_t count)
{
    skip(std::min(count, bytesLeft()));
}

void BiffTextReader::readCharacters(QString &text, std::uint32_t count, bool wide)
{
    while (count > 0) {
        if (m_offset >= m_segments[m_segment].size) {
            // The characters go on in the next CONTINUE record, after its own option byte.
            if (m_segment + 1 >= m_segments.size())
                return; // cut at the end of the bytes: read as far as it goes
            ++m_segment;
            m_offset = 0;
            // An empty CONTINUE record holds no option byte, so the current width carries on.
            if (m_segments[m_segment].size == 0)
                continue;
            wide = (m_segments[m_segment].data[m_offset++] & kHighByte) != 0;
            continue;
        }
        const uchar *p = m_segments[m_segment].data + m_offset;
        const int here = m_segments[m_segment].size - m_offset;
        // With 16-bit characters, 7 bytes left hold 3 characters; the odd byte is handled once
        // those have been read.
        const std::uint32_t fit = std::uint32_t(wide ? here / 2 : here);
        const std::uint32_t take = std::min(count, fit);
        // Reached only for 16-bit text with one byte left in the segment. If more segments follow,
        // this is an error; in the last segment the string is cut there.
        if (take == 0) { // half a 16-bit character at the end of a record
            if (m_segment + 1 < m_segments.size())
                failPastEnd();
            m_offset = m_segments[m_segment].size; // the last one, cut inside a character
            return;
        }
        if (wide) {
            for (std::uint32_t i = 0; i < take; ++i)
                text += QChar(biffU16(p + 2 * i));
        } else {
            // 8-bit characters here are the low byte of each UTF-16 unit, so the Latin-1
            // conversion gives them directly.
            text += QString::fromLatin1(reinterpret_cast<const char *>(p), qsizetype(take));
        }
        m_offset += int(wide ? take * 2 : take);
        count -= take;
    }
}

// Unlike readCharacters, this takes no option byte at segment ends; u8 and u16 read straight
// across them.
void BiffTextReader::readCharactersAcrossBoundaries(QString &text, std::uint32_t count, bool wide)
{
    for (std::uint32_t i = 0; i < count; ++i)
        text += wide ? QChar(u16()) : QChar(u8());
}

QString BiffTextReader::wholeString()
{
    const std::uint32_t count = u16();
    const std::uint8_t options = u8();
    const bool wide = (options & kHighByte) != 0;
    const std::uint64_t characterBytes = std::uint64_t(count) * (wide ? 2 : 1);
    // Reads straight across only when the string spans records, has no runs or phonetic block, and
    // its characters exactly fill the bytes left. For example, 10 wide characters need exactly 20
    // bytes left. Any other case goes through stringAfterCount, which expects an option byte at
    // each continuation.
    const bool spansRecords = m_segment + 1 < m_segments.size();
    if (!spansRecords || (options & (kRich | kPhonetic)) || bytesLeft() != characterBytes) {
        return stringAfterCount(count, options);
    }
    QString text;
    text.reserve(qsizetype(count));
    readCharactersAcrossBoundaries(text, count, wide);
    return text;
}

QString BiffTextReader::string(int countBytes)
{
    // A countBytes of 1 reads an 8-bit count and any other value a 16-bit one; the option byte
    // follows the count.
    const std::uint32_t count = countBytes == 1 ? u8() : u16();
    return stringAfterCount(count, u8());
}

QString BiffTextReader::stringAfterCount(std::uint32_t count, std::uint8_t options)
{
    // The runs count and the phonetic size come before the characters, in that order, while the
    // blocks they describe come after.
    const std::uint16_t runs = (options & kRich) ? u16() : 0;
    const std::uint32_t phonetic = (options & kPhonetic) ? u32() : 0;
    QString text;
    // Capping the reserve by the bytes left keeps a large count from reserving more than the
    // record could hold.
    text.reserve(qsizetype(std::min<std::uint64_t>(count, bytesLeft())));
    readCharacters(text, count, (options & kHighByte) != 0);
    skipAtMost(std::uint64_t(runs) * kRunSize);
    skipAtMost(phonetic);
    return text;
}

// An 8-bit string with no option byte, decoded by the code page. Its bytes are taken straight
// across segment ends, and a string cut short is decoded as far as it goes instead of throwing.
QString BiffTextReader::byteString(int countBytes, const BiffCodePage &codePage)
{
    const std::uint32_t count = countBytes == 1 ? u8() : u16();
    QByteArray bytes;
    bytes.reserve(qsizetype(std::min<std::uint64_t>(count, bytesLeft())));
    for (std::uint32_t i = 0; i < count && ensureByte(); ++i)
        bytes += char(m_segments[m_segment].data[m_offset++]);
    return codePage.decode(bytes);
}
