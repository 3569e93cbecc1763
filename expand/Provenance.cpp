/*
 * Lookups over one run's recorded provenance, plus the words that the report and other tools show
 * for its enums. origin() and row() never fail on a missing index or row: they give a shared empty
 * Origin or null. linesByRow() and rowsOfProgram() build on them. The first maps each signal row
 * to the lines it made, the second maps each program to the rows behind its lines.
 */
#include "expand/Provenance.h"

#include <algorithm>

const Origin &GenerationProvenance::origin(std::int32_t index) const
{
    // Row -1, element -1 and Unknown: an index of -1, or one out of range, reads as a line no
    // recorded step produced.
    static const Origin none;
    return index >= 0 && std::size_t(index) < origins.size() ? origins[std::size_t(index)] : none;
}

const SignalRowRecord *GenerationProvenance::row(int sheetRow) const
{
    // Binary search, so rows must stay sorted by row number. With rows 5, 6 and 9, sheet row 7
    // finds 9, which differs, so the result is null.
    const auto found = std::lower_bound(rows.begin(), rows.end(), sheetRow,
                                        [](const SignalRowRecord &r, int n) { return r.row < n; });
    return found != rows.end() && found->row == sheetRow ? &*found : nullptr;
}

std::vector<std::vector<LineRef>> GenerationProvenance::linesByRow() const
{
    std::vector<std::vector<LineRef>> result(rows.size());
    // Rows are in sheet order from the first signal row; a row's place is found once per
    // origin, not once per line.
    std::vector<int> rowOfOrigin(origins.size(), -1);
    for (std::size_t i = 0; i < origins.size(); ++i) {
        if (origins[i].row < 0)
            continue;
        if (const SignalRowRecord *r = row(origins[i].row))
            rowOfOrigin[i] = int(r - rows.data());
    }
    for (std::size_t p = 0; p < programs.size(); ++p) {
        // Four lists per program, one for each LineList value.
        for (int l = 0; l < 4; ++l) {
            const std::vector<std::int32_t> &o = programs[p].origins[l];
            for (std::size_t line = 0; line < o.size(); ++line) {
                if (o[line] < 0 || rowOfOrigin[std::size_t(o[line])] < 0)
                    continue;
                // Programs, lists and lines are walked in order, so each row's references come out
                // in that same order.
                result[std::size_t(rowOfOrigin[std::size_t(o[line])])].push_back(
                    {int(p), LineList(l), int(line)});
            }
        }
    }
    return result;
}

std::vector<int> GenerationProvenance::rowsOfProgram(int program) const
{
    std::vector<int> result;
    if (program < 0 || std::size_t(program) >= programs.size())
        return result;
    // Every line of all four lists counts. A line without origin reads the empty Origin, whose row
    // -1 is left out.
    for (const auto &o : programs[std::size_t(program)].origins)
        for (const std::int32_t i : o)
            if (origin(i).row >= 0)
                result.push_back(origin(i).row);
    // Sort, then unique, removes repeats: rows 7, 5, 7 become 5, 7, 7 and then 5, 7.
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

QString rowOutcomeText(RowOutcome outcome)
{
    switch (outcome) {
    case RowOutcome::Expanded:
        return QStringLiteral("expanded");
    case RowOutcome::EmptyType:
        return QStringLiteral("no signal type: the type cell is empty");
    case RowOutcome::Disabled:
        return QStringLiteral("disabled: the disable cell holds text");
    case RowOutcome::UnknownType:
        return QStringLiteral("the template has no signal type of that name");
    case RowOutcome::EndOfList:
        return QStringLiteral("END: the list ends here, rows below are not read");
    }
    // Reached only for a value outside the enumerators; it gives an empty text.
    return {};
}

QString rowOutcomeCode(RowOutcome outcome)
{
    switch (outcome) {
    case RowOutcome::Expanded:
        return QStringLiteral("expanded");
    case RowOutcome::EmptyType:
        return QStringLiteral("empty");
    case RowOutcome::Disabled:
        return QStringLiteral("disabled");
    case RowOutcome::UnknownType:
        return QStringLiteral("unknown");
    case RowOutcome::EndOfList:
        return QStringLiteral("end");
    }
    return {};
}

QString originKindText(OriginKind kind)
{
    switch (kind) {
    case OriginKind::Unknown:
        return QStringLiteral("unknown");
    case OriginKind::Header:
        return QStringLiteral("header");
    case OriginKind::TemplateText:
        return QStringLiteral("template text");
    case OriginKind::SignalCode:
        return QStringLiteral("signal code");
    case OriginKind::BlockCode:
        return QStringLiteral("signal code in a block");
    case OriginKind::BlockTemplate:
        return QStringLiteral("block template");
    case OriginKind::SignalVariable:
        return QStringLiteral("signal variable");
    }
    return {};
}

QString lineListText(LineList list)
{
    switch (list) {
    case LineList::Code:
        return QStringLiteral("code");
    case LineList::Global:
        return QStringLiteral("global");
    case LineList::Retain:
        return QStringLiteral("retain");
    case LineList::Local:
        return QStringLiteral("local");
    }
    return {};
}
