/*
 * Walks the signal sheet's lines from the signal-type row. For every enabled row with a known
 * signal type, it expands each applicable variant's code into a named code section or a function
 * block, then adds the type's variables to the generated main program. Function blocks are created
 * from templates on demand. A TTemplateInfo per option-and-variant key counts the signals in the
 * current block and moves on to the next letters when MaxIO is reached. While a block is created,
 * m_insert carries the row and its cells so that InsertTemplateCode can substitute them. A
 * ProvenanceRecorder, when set, is told of each row, line and block.
 */
#include "expand/SignalLineExpansion.h"

#include "common/CommaText.h"
#include "common/RunLog.h"
#include "common/TextTrim.h"
#include "expand/PlaceholderSubstitution.h"
#include "expand/ProvenanceRecorder.h"
#include "template/SignalSheetState.h"
#include "template/TCodeTab.h"
#include "template/TSignalTypeTab.h"
#include "template/TemplateModel.h"
#include "template/TextLines.h"
#include "template/XmlText.h"
#include "workbook/SignalSheetReader.h"

SignalLineExpansion::SignalLineExpansion(TemplateModel &model, SignalSheetState &sheet,
                                         PlaceholderSubstitution &substitution,
                                         TemplateInfoTable &templatesCreated,
                                         TTemplateCodeInsert &templateCodeInsert, TemplateOps ops,
                                         RunLog &log)
    : m_model(model), m_sheet(sheet), m_substitution(substitution),
      m_templatesCreated(templatesCreated), m_insert(templateCodeInsert), m_ops(std::move(ops)),
      m_log(log)
{
}

TTemplateInfo &SignalLineExpansion::GetTemplateInfo(const QString &key, const QString &option)
{
    // An existing entry is returned as it is; `option` is used only when the entry is created.
    if (auto *found = m_templatesCreated.find(key))
        return **found;
    auto info = std::make_unique<TTemplateInfo>();
    info->OptionStr = option;
    TTemplateInfo &ref = *info;
    m_templatesCreated.add(key, std::move(info));
    return ref;
}

void SignalLineExpansion::ExpandSignalLines(const TCodeTab &mainTemplate, TCodeTab &genTab)
{
    const int typeCell = m_sheet.SignalTypeColon;
    const int disableCell = m_sheet.RowDisableColon;
    // A negative SignalTypeRow starts at row 0. A type cell outside the line reads as an empty
    // type. The end-of-signals marker stops the walk, so later rows are never noted.
    for (int row = std::max(0, m_sheet.SignalTypeRow); row < m_sheet.lines.size(); ++row) {
        const QString &line = m_sheet.lines[row];
        m_inputLine = splitCommaText(line);
        // The user-input reader splits the same line at commas only; where both readings
        // agree it is handed these cells rather than splitting the line once more.
        if (commaReadingsAgree(line))
            m_sheet.VarFromExcel = {row, line, m_inputLine};
        const QString type =
            typeCell >= 0 && typeCell < m_inputLine.size() ? m_inputLine[typeCell] : QString();
        if (isEndOfSignals(type)) {
            noteRow(row, RowOutcome::EndOfList, type);
            break;
        }
        if (trimText(type).isEmpty()) {
            noteRow(row, RowOutcome::EmptyType, type);
            continue;
        }
        if (disableCell >= 0 && disableCell < m_inputLine.size() &&
            !trimText(m_inputLine[disableCell]).isEmpty()) {
            noteRow(row, RowOutcome::Disabled, type);
            continue;
        }
        TSignalTypeTab *const *signalType = m_model.SignTypes.find(type);
        if (!signalType) {
            noteRow(row, RowOutcome::UnknownType, type);
            m_log.LogError(QStringLiteral("Signal Type not defined in XML: ") + type);
            continue;
        }
        noteRow(row, RowOutcome::Expanded, type);
        expandLine(row, **signalType, mainTemplate, genTab);
    }
}

void SignalLineExpansion::noteRow(int row, RowOutcome outcome, const QString &type)
{
    if (!m_provenance)
        return;
    // A signal is named by the first signal variable's cell.
    const int nameCell = m_model.SignVariables.isEmpty() ? -1 : m_model.SignVariables.valueAt(0);
    const QString name =
        nameCell >= 0 && nameCell < m_inputLine.size() ? m_inputLine[nameCell] : QString();
    m_provenance->rowRead(row, outcome, type, name);
}

void SignalLineExpansion::expandLines(int row, const QStringList &source, QStringList &dest,
                                      OriginKind kind)
{
    if (!m_provenance) {
        m_substitution.ExpandTemplateLines(row, m_inputLine, source, dest, m_model.SignUserVar,
                                           m_model.SignVariables);
        return;
    }
    // With a recorder, ExpandTemplateLines fills sourceLines with the source index of each line it
    // appends. linesCopied maps those lines starting at dest's size before the call.
    const qsizetype from = dest.size();
    std::vector<qsizetype> sourceLines;
    m_substitution.ExpandTemplateLines(row, m_inputLine, source, dest, m_model.SignUserVar,
                                       m_model.SignVariables, &sourceLines);
    m_provenance->linesCopied(source, sourceLines, dest, from, row, kind);
}

QString TTemplateInfo::NextChar() const
{
    QString letters;
    // Bijective base 26: block n is the (n+1)th column's letters.
    for (qint64 n = qint64(CurrentFileNo) + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + int((n - 1) % 26)));
    return letters;
}

bool SignalLineExpansion::variantApplies(int row, const TSignalTypeSubTab &variant,
                                         const TCodeTab &mainTemplate)
{
    // A variant with no main include option always applies. Otherwise the main template must list
    // that option. In addition, each condition with a non-empty Option must, after the row's user
    // variables are substituted into "OptVar=%%OptVar%%", equal Option exactly.
    if (variant.MainIncludeOption.isEmpty())
        return true;
    if (!mainTemplate.MainIncludeOptions.contains(variant.MainIncludeOption))
        return false;
    for (const TIncludeOption &condition : variant.SignTypIncludeOpt) {
        if (condition.Option.isEmpty())
            continue;
        QString test =
            condition.OptVar + QStringLiteral("=%%") + condition.OptVar + QStringLiteral("%%");
        m_substitution.ReplaceUserVariables(row, test, m_model.SignUserVar);
        if (test != condition.Option)
            return false;
    }
    return true;
}

TCodeTab *SignalLineExpansion::blockSection(int row, const TSignalTypeSubTab &variant,
                                            TTemplateInfo *&info, TCodeTab &genTab)
{
    // The option is substituted per row, so rows can land in blocks of different options. The
    // block is named by the current letters plus the option, for example "AP1" at file number 0.
    // Its section is "AP1." followed by the variant name.
    QString option = variant.Option;
    m_substitution.ReplaceUserVariables(row, option, m_model.SignUserVar);
    info = &GetTemplateInfo(option + u'.' + variant.name, option);
    const QString block = info->NextChar() + option;
    TCodeTab *target = m_ops.GetCodeSection(block + u'.' + variant.name);
    if (info->TemplateCreated)
        return target;
    if (!m_model.FuncBlocks.contains(block)) {
        // CreateFunctionBlockFromTemplate reaches InsertTemplateCode through the callback, which
        // reads m_insert, so it is set just before and cleared just after. setBlockRow makes the
        // lines parsed meanwhile BlockTemplate origins for this row.
        m_insert = {row, &m_inputLine, block, &m_model.SignUserVar};
        if (m_provenance)
            m_provenance->setBlockRow(row);
        const QString created = m_ops.CreateFunctionBlockFromTemplate(
            variant.Template, block, variant.name,
            [this](TCodeTab &section, const QDomElement &element) {
                InsertTemplateCode(section, element);
            });
        genTab.IncludeFB.append(created);
        m_insert.clear();
        // When the block was not made, MaxIO keeps its earlier value, which is the int32 maximum
        // on a new entry.
        if (TCodeTab *const *made = m_model.FuncBlocks.find(block)) {
            target->StratonInfo = (*made)->StratonInfo;
            info->MaxIO = (*made)->StratonInfo.MaxIO;
        }
        if (m_provenance) {
            m_provenance->setBlockRow(-1);
            m_provenance->blockMade(block, variant.Template, variant.name, option, row,
                                    info->MaxIO);
        }
    }
    // A block already in FuncBlocks is not made again; it is only marked as created for these
    // letters.
    info->TemplateCreated = true;
    return target;
}

void SignalLineExpansion::expandLine(int row, const TSignalTypeTab &type,
                                     const TCodeTab &mainTemplate, TCodeTab &genTab)
{
    for (const auto &variant : type.PC) {
        if (!variantApplies(row, *variant, mainTemplate))
            continue;
        TTemplateInfo *info = nullptr;
        // A variant without an option writes to the section named after the variant. Otherwise it
        // writes to its current block's section, and info is set.
        TCodeTab *target = variant->Option.isEmpty() ? m_ops.GetCodeSection(variant->name)
                                                     : blockSection(row, *variant, info, genTab);
        expandLines(row, variant->reCode, target->reCode,
                    info ? OriginKind::BlockCode : OriginKind::SignalCode);
        if (m_provenance) {
            // The block name is the section name up to its first '.'.
            const QString block = info ? target->name.left(target->name.indexOf(u'.')) : QString();
            m_provenance->rowTarget(row, target->name, block, variant->reCode);
            if (info)
                m_provenance->signalIntoBlock(block);
        }
        // With MaxIO 2, the first two rows fill block A and the third clears TemplateCreated and
        // moves to B, so the next blockSection creates the new block.
        if (info && ++info->CurrIO >= info->MaxIO) {
            info->CurrIO = 0;
            info->TemplateCreated = false;
            ++info->CurrentFileNo;
        }
    }
    const OriginKind variable = OriginKind::SignalVariable;
    // The type's variables go to the main program once per row, whichever variants applied.
    expandLines(row, type.reGloVar, genTab.reGloVar, variable);
    expandLines(row, type.reRetainVar, genTab.reRetainVar, variable);
    expandLines(row, type.reLocVar, genTab.reLocVar, variable);
    genTab.IncludeFB.append(type.IncludeFB);
}

void SignalLineExpansion::InsertTemplateCode(TCodeTab &target, const QDomElement &element)
{
    QStringList code;
    if (const auto text = elementText(element))
        appendTextLines(code, *text);
    // While an option is set, a temporary "option" user variable whose cells are "-1,-1,-1,"
    // followed by the option is added for the substitution, and the last entry is removed
    // afterwards.
    const bool addOption = !m_insert.OptionStr.isEmpty();
    if (addOption)
        m_model.SignUserVar.add(
            QStringLiteral("option"),
            UserInputEntry{QStringLiteral("-1,-1,-1,") + m_insert.OptionStr, nullptr});
    const QStringList noCells;
    const qsizetype from = target.reCode.size();
    // The row and cells come from m_insert; without an input line the substitution gets no cells.
    m_substitution.ExpandTemplateLines(m_insert.Ln,
                                       m_insert.InputLine ? *m_insert.InputLine : noCells, code,
                                       target.reCode, m_model.SignUserVar, m_model.SignVariables);
    if (m_provenance)
        m_provenance->linesAdded(target.reCode, from, element);
    if (addOption)
        m_model.SignUserVar.removeAt(m_model.SignUserVar.size() - 1);
}
