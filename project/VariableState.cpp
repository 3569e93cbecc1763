/*
 * Builds VariableState records from the project database, either from a one-call group read or
 * call by call. Their texts are decoded from Windows-1252 only when asked for. The constructor
 * packs the seven texts into one byte block with end offsets, and equality compares the numbers,
 * the offsets and the bytes without decoding anything.
 */
#include "project/VariableState.h"

#include "common/Windows1252.h"
#include "project/TK5DB.h"

#include <cstring>

namespace {

// Comments are read into a buffer of this size first; a longer one is read again with the
// length it needs.
constexpr quint32 kCommentBuffer = 2049;

QByteArrayView rawText(const char *text)
{
    // A null pointer from the library counts as an empty text.
    return text ? QByteArrayView(text, qsizetype(std::strlen(text))) : QByteArrayView();
}

QByteArray rawComment(TK5DB &db, quint32 hObject, quint32 kind)
{
    char buffer[kCommentBuffer] = {};
    // A comment that does not fit the stack buffer makes the call report K5DB_ERR_BUFFER; only
    // then is it fetched again through GetCommentBytes.
    if (db.K5DB_GetComment(db.hClient, db.hProject, hObject, kind, buffer, sizeof buffer) ==
        K5DB_ERR_BUFFER)
        return db.GetCommentBytes(hObject, kind);
    // Forces a terminator, so the QByteArray below stops inside the buffer whatever the call left
    // in its last byte.
    buffer[sizeof buffer - 1] = '\0';
    return QByteArray(buffer);
}

} // namespace

VariableState::VariableState(const std::array<QByteArrayView, kTexts> &texts, quint32 dim,
                             quint32 length, quint32 flags)
    : dim(dim), length(length), flags(flags)
{
    qsizetype size = 0;
    for (const QByteArrayView text : texts)
        size += text.size();
    // Reserved to the total so the appends below do not reallocate. m_ends[0] stays 0, and each
    // append records where its text ends: "X" then "INT" give ends 1 and 4.
    m_texts.reserve(size);
    for (int i = 0; i < kTexts; ++i) {
        m_texts.append(texts[std::size_t(i)]);
        m_ends[std::size_t(i) + 1] = m_texts.size();
    }
}

QString VariableState::text(Text which) const
{
    return fromWindows1252(raw(which));
}

bool VariableState::operator==(const VariableState &other) const
{
    // The offsets are compared along with the block, so the texts "ab", "c" and "a", "bc" still
    // differ even though their blocks are equal.
    return dim == other.dim && length == other.length && flags == other.flags &&
           m_ends == other.m_ends && m_texts == other.m_texts;
}

VariableState variableStateOf(const K5DB_VARINFO &info)
{
    VariableState v({rawText(info.szName), rawText(info.szType), rawText(info.szInitValue),
                     rawText(info.szTag), rawText(info.szDescription), rawText(info.szProfile),
                     rawText(info.szEmbed)},
                    info.dwDim, info.dwStringLength, info.dwFlags);
    v.hVar = info.hVar;
    return v;
}

VariableState readVariableState(TK5DB &db, quint32 hGroup, quint32 hVar)
{
    quint32 hType = 0, dim = 0, length = 0, flags = 0;
    const QByteArray name = TK5DB::ansiText(db.GetVarDesc(hGroup, hVar, hType, dim, length, flags));
    // The type is named from the type handle that GetVarDesc filled in, so this read must come
    // after that call.
    const QByteArray type =
        rawText(db.K5DB_GetTypeDesc(db.hClient, db.hProject, hType, nullptr)).toByteArray();
    const QByteArray profile =
        rawText(db.K5DB_GetProperty(db.hClient, db.hProject, hVar, K5DB_PROP_PROFILE))
            .toByteArray();
    const QByteArray embed =
        rawText(db.K5DB_GetProperty(db.hClient, db.hProject, hVar, K5DB_PROP_EMBED)).toByteArray();
    const QByteArray init =
        rawText(db.K5DB_GetVarInitValue(db.hClient, db.hProject, hGroup, hVar, nullptr))
            .toByteArray();
    const QByteArray tag = rawComment(db, hVar, K5DB_COMMENT_TAG);
    const QByteArray description = rawComment(db, hVar, K5DB_COMMENT_DESC);
    VariableState v({name, type, init, tag, description, profile, embed}, dim, length, flags);
    v.hVar = hVar;
    return v;
}
