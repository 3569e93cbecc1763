/*
 * Fills the template view's tabs from a run's state. The first tab is a list of the signal sheet's
 * lines; five page rows follow, built from the template model's tab lists. Each page is a code
 * text beside a vertical split of local and global variables. Each PageRow gets captions plus
 * makers holding copies of the texts, so a page's widgets are built only when the page is shown. A
 * Generated Code row exists only while the state holds a generated tab. A Template Check page is
 * added on the first check and reused after that.
 */
#include "window/TemplateView.h"

#include "run/RunState.h"
#include "window/PageRow.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextBlock>
#include <memory>
#include <vector>

namespace {

QFont descriptorFont()
{
    // The TypeWriter hint lets font matching choose another fixed-pitch font when Courier New is
    // absent.
    QFont font(QStringLiteral("Courier New"), 8);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// A plain-text view without word wrap, with both scroll bars as needed.
QPlainTextEdit *textView(const QStringList &lines, const char *name)
{
    auto *view = new QPlainTextEdit;
    // The caller supplies the name, so several views can share it, e.g. every code view is named
    // reCode.
    view->setObjectName(QLatin1String(name));
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(descriptorFont());
    view->setPlainText(lines.join(u'\n'));
    return view;
}

// The right panel of a descriptor or signal type: the local variables filling it, the global
// ones at its bottom. The retain variables are not shown.
QSplitter *variablesPanel(const QStringList &locals, const QStringList &globals)
{
    auto *panel = new QSplitter(Qt::Vertical);
    panel->addWidget(textView(locals, "reLocVar"));
    panel->addWidget(textView(globals, "reGloVar"));
    // When the panel grows, the locals get three parts of the extra height for each part the
    // globals get.
    panel->setStretchFactor(0, 3);
    panel->setStretchFactor(1, 1);
    return panel;
}

QWidget *besideVariables(QWidget *code, const QStringList &locals, const QStringList &globals)
{
    auto *page = new QSplitter(Qt::Horizontal);
    page->addWidget(code);
    page->addWidget(variablesPanel(locals, globals));
    // The code side gets three parts of the extra width for each part the variables panel gets.
    page->setStretchFactor(0, 3);
    page->setStretchFactor(1, 1);
    return page;
}

// The pages hold copies of the texts (shared, not copied until changed): the next run
// empties the state they came from while the pages not yet made still need them.
PageRow::Page codePage(const TCodeTab &tab)
{
    return {tab.name, [code = tab.reCode, locals = tab.reLocVar, globals = tab.reGloVar] {
                return besideVariables(textView(code, "reCode"), locals, globals);
            }};
}

// A signal type's page: its option variants in a row of their own beside its variables.
PageRow::Page signalTypePage(const TSignalTypeTab &tab)
{
    // The variants are copied into plain pairs; the tab reaches them through pointers, which the
    // maker must not keep.
    std::vector<std::pair<QString, QStringList>> variants;
    for (const auto &variant : tab.PC)
        variants.emplace_back(variant->name, variant->reCode);
    return {tab.name, [variants, locals = tab.reLocVar, globals = tab.reGloVar] {
                // The variants get a bottom tab row of their own, one tab per variant in the order
                // of PC. With no variants, the row beside the variables is empty.
                QTabWidget *row = new QTabWidget;
                row->setTabPosition(QTabWidget::South);
                row->setDocumentMode(true);
                row->setObjectName(QStringLiteral("PC"));
                for (const auto &[name, code] : variants)
                    row->addTab(textView(code, "reCode"), name);
                return besideVariables(row, locals, globals);
            }};
}

// Keeps the list's order, one page per tab. The template parameter lets the same function serve
// both code tabs and signal-type tabs.
template <typename Tab>
std::vector<PageRow::Page> pagesOf(const std::vector<std::unique_ptr<Tab>> &tabs,
                                   PageRow::Page (*page)(const Tab &))
{
    std::vector<PageRow::Page> pages;
    pages.reserve(tabs.size());
    for (const auto &tab : tabs)
        pages.push_back(page(*tab));
    return pages;
}

} // namespace

TemplateView::TemplateView(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("PageControl1"));
    m_userData = new QListWidget;
    m_userData->setFont(descriptorFont());
    addTab(m_userData, QStringLiteral("User Data"));
    // The five rows always follow User Data in this order. Generated Code and Template Check are
    // added later at the end, in the order they first appear.
    const std::pair<PageRow **, const char *> rows[] = {
        {&m_mainCode, "Main Code"},        {&m_functionBlocks, "Function Blocks"},
        {&m_signalTypes, "Signal Types"},  {&m_macros, "Macros"},
        {&m_codeSections, "Code Section"},
    };
    for (const auto &[row, caption] : rows) {
        *row = new PageRow;
        addTab(*row, QLatin1String(caption));
    }
}

void TemplateView::showRunState(const RunState &state)
{
    // The list is cleared first, so it holds only the current run's lines.
    m_userData->clear();
    m_userData->addItems(state.SignalSheet.lines);
    const TemplateModel &model = state.Template;
    m_mainCode->setPages(pagesOf(model.MainCodePages, codePage));
    m_functionBlocks->setPages(pagesOf(model.FunctionBlocksPages, codePage));
    m_signalTypes->setPages(pagesOf(model.SignalTypesPages, signalTypePage));
    m_macros->setPages(pagesOf(model.MacrosPages, codePage));
    m_codeSections->setPages(pagesOf(model.CodeSectionsPages, codePage));

    // Deleting a QTabWidget page widget also removes its tab. Resetting the pointer makes the next
    // run with a generated tab add the row again.
    if (!state.GenTab) {
        delete m_generatedCode;
        m_generatedCode = nullptr;
        return;
    }
    if (!m_generatedCode) {
        m_generatedCode = new PageRow;
        addTab(m_generatedCode, QStringLiteral("Generated Code"));
    }
    // The generated row always holds exactly one page, captioned with the generated tab's name.
    std::vector<PageRow::Page> generated;
    generated.push_back(codePage(*state.GenTab));
    m_generatedCode->setPages(std::move(generated));
}

void TemplateView::showCheck(const QString &file, const QString &source,
                             const std::vector<Diagnostic> &diagnostics)
{
    // The check page is made once; later checks replace its text and marks.
    if (!m_checkedTemplate) {
        m_checkedTemplate = textView({}, "CheckedTemplate");
        addTab(m_checkedTemplate, QStringLiteral("Template Check"));
    }
    m_checkedTemplate->setPlainText(source);
    QList<QTextEdit::ExtraSelection> marks;
    for (const Diagnostic &d : diagnostics) {
        // Diagnostic lines count from 1 and blocks from 0. A diagnostic is dropped when it names
        // another file, has a line below 1, or has a line past the last block.
        const QTextBlock line = m_checkedTemplate->document()->findBlockByNumber(d.line - 1);
        if (d.file != file || d.line < 1 || !line.isValid())
            continue;
        QTextEdit::ExtraSelection mark;
        mark.format.setBackground(d.severity == Severity::Error ? QColor(255, 200, 200)
                                                                : QColor(255, 240, 180));
        // FullWidthSelection colours the whole line, even though the cursor selects nothing.
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        mark.format.setToolTip(d.message);
        mark.cursor = QTextCursor(line);
        // Moves the cursor column minus one characters into the line, e.g. column 5 lands after
        // the fourth character; a column below 1 stays at the line start.
        mark.cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                                 std::max(d.column - 1, 0));
        marks.append(mark);
    }
    m_checkedTemplate->setExtraSelections(marks);
    // The text cursor goes to the first kept diagnostic, in the order given.
    if (!marks.isEmpty())
        m_checkedTemplate->setTextCursor(marks.front().cursor);
    setCurrentWidget(m_checkedTemplate);
}
