#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

class TK5DB;
struct K5DB_VARINFO;

// One variable as the project database holds it: its handle, its numbers, and its texts as
// stored (Windows-1252) in one block, so that a project's tens of thousands of variables are
// read and compared without a string each per text. The one record of a variable that the
// project writer and the plan's snapshots read.
class VariableState {
public:
    enum Text { Name, Type, Init, Tag, Description, Profile, Embed, kTexts };

    VariableState() = default;
    VariableState(const std::array<QByteArrayView, kTexts> &texts, quint32 dim, quint32 length,
                  quint32 flags);

    quint32 hVar = 0; // not compared: the same variable may be made anew
    quint32 dim = 0, length = 0, flags = 0;

    QByteArrayView raw(Text which) const
    {
        return QByteArrayView(m_texts).sliced(m_ends[which], m_ends[which + 1] - m_ends[which]);
    }
    QString text(Text which) const;
    QString name() const { return text(Name); }
    // The same numbers and texts.
    bool operator==(const VariableState &other) const;

private:
    QByteArray m_texts;
    std::array<qsizetype, kTexts + 1> m_ends{}; // text i is [m_ends[i], m_ends[i + 1])
};

// A variable of a group read in one call (K5DB_GetGroupVarInfos): the record holds the
// comments whole.
VariableState variableStateOf(const K5DB_VARINFO &info);

// A variable read call by call, in the order the calls have always been made, for a library
// without the one-call read. Comments that do not fit the first buffer are read again with the
// length they need.
VariableState readVariableState(TK5DB &db, quint32 hGroup, quint32 hVar);
