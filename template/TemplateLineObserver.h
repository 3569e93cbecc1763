#pragma once

#include <QStringList>

class QDomNode;

// Told, while the template is read, which element each line of a program, code section,
// signal type or variant came from. The parsers take an optional pointer to one: a plain run
// passes none and pays nothing; a run that records where its output came from passes its
// recorder.
class TemplateLineObserver {
public:
    virtual ~TemplateLineObserver() = default;
    // Lines `from` to the end of `lines` were just added (or rewritten, as macro expansion
    // does) from `element`.
    virtual void linesAdded(const QStringList &lines, qsizetype from, const QDomNode &element) = 0;
};
