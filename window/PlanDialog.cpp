/*
 * Builds the plan dialog from a ChangePlan. It adds one top item per project, then under it a
 * workspace item, then bold sections for folders, programs, each variable group and files; each
 * leaf shows a name and an action word in that action's colour. Each leaf keeps a multi-line
 * detail text in a user data role. The tree's current-item signal copies that text into the
 * read-only fixed-font pane on the right. The two buttons only accept or reject the dialog; the
 * dialog itself writes nothing.
 */
#include "window/PlanDialog.h"

#include "run/ChangePlanText.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The detail text of an item sits in this role; the tree shows names and actions only.
constexpr int kDetailRole = Qt::UserRole + 1;

// Finds the action by a linear scan of a small table. Actions share colours in four groups:
// created and added, removed and deleted, the five kinds of change, and skipped. Any action not in
// the table gets the grey of the last line.
QColor colourOf(PlanAction action)
{
    struct Colour {
        PlanAction action;
        QRgb rgb;
    };
    static const Colour kColours[] = {
        {PlanAction::Created, 0x1b7f2a},  {PlanAction::Added, 0x1b7f2a},
        {PlanAction::Removed, 0xb3261e},  {PlanAction::Deleted, 0xb3261e},
        {PlanAction::Replaced, 0x9a5b00}, {PlanAction::Changed, 0x9a5b00},
        {PlanAction::Updated, 0x9a5b00},  {PlanAction::Recreated, 0x9a5b00},
        {PlanAction::Marked, 0x9a5b00},   {PlanAction::Skipped, 0x6a1b9a},
    };
    for (const Colour &c : kColours) {
        if (action == c.action)
            return QColor(c.rgb);
    }
    return QColor(0x6b6b6b); // unchanged, kept, left, regenerated
}

// Column 0 holds the name and column 1 the coloured action word; the detail goes into kDetailRole
// of column 0, where showDetails reads it back.
QTreeWidgetItem *addItem(QTreeWidgetItem *parent, const QString &name, PlanAction action,
                         const QString &detail)
{
    auto *item = new QTreeWidgetItem(parent, {name, planActionWord(action)});
    item->setForeground(1, colourOf(action));
    item->setData(0, kDetailRole, detail);
    return item;
}

// A section has only a title and stores no detail, so selecting it empties the detail pane.
QTreeWidgetItem *addSection(QTreeWidgetItem *project, const QString &title)
{
    auto *section = new QTreeWidgetItem(project, {title});
    section->setExpanded(true);
    QFont bold = section->font(0);
    bold.setBold(true);
    section->setFont(0, bold);
    return section;
}

// The first line is the name, then " in " and the folder when one is known, then the action; for
// name Main and folder Lib it begins "Main in Lib: ". The detail lines follow, then an empty line
// and the diff when there is one.
QString programDetail(const ProgramChange &c)
{
    QStringList lines{c.name +
                      (c.folder.isEmpty() ? QString() : QStringLiteral(" in ") + c.folder) +
                      QStringLiteral(": ") + planActionWord(c.action)};
    lines << c.details;
    if (!c.diff.isEmpty())
        lines << QString() << c.diff;
    return lines.join(u'\n');
}

// An added variable has no old values, so each of its fields shows only the new one. Every other
// action shows old and new, e.g. a field Unit going from V to mV reads `  Unit: "V" -> "mV"`.
QString variableDetail(const QString &group, const VariableChange &v)
{
    QStringList lines{group + u' ' + v.name + QStringLiteral(": ") + planActionWord(v.action)};
    for (const PlanField &f : v.fields) {
        lines << (v.action == PlanAction::Added
                      ? QStringLiteral("  %1: \"%2\"").arg(f.name, f.after)
                      : QStringLiteral("  %1: \"%2\" -> \"%3\"").arg(f.name, f.before, f.after));
    }
    return lines.join(u'\n');
}

QString fileDetail(const FileChange &f)
{
    QStringList lines{f.name + QStringLiteral(": ") + planActionWord(f.action)};
    // A changed option shows its old value, e.g. "key=1 (was 0)"; any other option shows its
    // action word in the brackets instead.
    for (const OptionChange &o : f.options) {
        lines
            << (o.action == PlanAction::Changed
                    ? QStringLiteral("  %1=%2 (was %3)").arg(o.key, o.after, o.before)
                    : QStringLiteral("  %1=%2 (%3)").arg(o.key, o.after, planActionWord(o.action)));
    }
    if (!f.diff.isEmpty())
        lines << QString() << f.diff;
    return lines.join(u'\n');
}

// Every group gets a section even when nothing in it changes. Inside a section, items come in this
// order: the skipped note, the changed variables, the order note, then a count of the unchanged
// variables.
void fillGroups(QTreeWidgetItem *project, const ProjectPlan &p)
{
    for (const GroupPlan &g : p.groups) {
        QTreeWidgetItem *section = addSection(project, QStringLiteral("Variables ") + g.name);
        if (g.skipped)
            addItem(section, QStringLiteral("(the group)"), PlanAction::Skipped,
                    g.name + QStringLiteral(" is locked by another client: the build leaves it "
                                            "as it is"));
        for (const VariableChange &v : g.variables)
            addItem(section, v.name, v.action, variableDetail(g.name, v));
        if (g.reordered)
            addItem(section, QStringLiteral("(order)"), PlanAction::Changed,
                    QStringLiteral("The variables that stay change their order."));
        // The count item, e.g. "3 more", carries an empty detail.
        if (g.unchanged > 0)
            addItem(section, QStringLiteral("%1 more").arg(g.unchanged), PlanAction::Unchanged,
                    QString());
    }
}

} // namespace

PlanDialog::PlanDialog(const ChangePlan &plan, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PlanDialog"));
    setWindowTitle(QStringLiteral("Changes to the project"));
    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Horizontal);
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("planTree"));
    m_tree->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Change")});
    // The name column takes the spare width; the change column fits its widest word.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_details = new QPlainTextEdit;
    m_details->setObjectName(QStringLiteral("planDetails"));
    m_details->setReadOnly(true);
    m_details->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_details->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    splitter->addWidget(m_tree);
    splitter->addWidget(m_details);
    // Only the detail pane grows when the dialog widens; 340 and 560 are the starting widths of
    // the tree and the pane.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({340, 560});
    layout->addWidget(splitter, 1);
    m_summary = new QLabel(changePlanSummaryLine(plan));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_write = new QPushButton(QStringLiteral("Write project"));
    m_write->setObjectName(QStringLiteral("writeProject"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_cancel->setDefault(true); // Enter does not write by accident
    buttons->addWidget(m_write);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_write, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The signal also passes the previous item, which the lambda ignores; a null current item
    // empties the pane.
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { showDetails(item); });
    fill(plan);
    resize(900, 560);
}

// Projects follow the plan's order. Each project's children come in a fixed order: workspace,
// folders, programs, variable groups, files.
void PlanDialog::fill(const ChangePlan &plan)
{
    for (const ProjectPlan &p : plan.projects) {
        auto *project = new QTreeWidgetItem(
            m_tree, {p.folder, p.created ? QStringLiteral("created") : QString()});
        project->setExpanded(true);
        if (!p.workspace.isEmpty()) {
            QTreeWidgetItem *workspace =
                addItem(project, QStringLiteral("multi-task workspace"),
                        p.workspace == u"unpacked" ? PlanAction::Created : PlanAction::Unchanged,
                        QStringLiteral("The multi-task workspace is ") + p.workspace);
            for (const FileChange &f : p.workspaceFiles)
                addItem(workspace, f.name, f.action, fileDetail(f));
        }
        if (!p.folders.empty()) {
            QTreeWidgetItem *section = addSection(project, QStringLiteral("Folders"));
            for (const FolderChange &f : p.folders)
                addItem(section, f.path, f.action,
                        f.path + QStringLiteral(": ") + planActionWord(f.action));
        }
        if (!p.programs.empty()) {
            QTreeWidgetItem *section = addSection(project, QStringLiteral("Programs"));
            for (const ProgramChange &c : p.programs)
                addItem(section, c.name, c.action, programDetail(c));
        }
        fillGroups(project, p);
        if (!p.files.empty()) {
            QTreeWidgetItem *section = addSection(project, QStringLiteral("Files"));
            for (const FileChange &f : p.files)
                addItem(section, f.name, f.action, fileDetail(f));
        }
    }
    // The note goes straight into the pane and stays until an item becomes current; hasChanges
    // decides whether it appears, not whether the tree is empty.
    if (!plan.hasChanges())
        m_details->setPlainText(QStringLiteral("The build would change nothing."));
}

void PlanDialog::showDetails(QTreeWidgetItem *item)
{
    // A null item, when the tree has no current item, gives an empty pane.
    m_details->setPlainText(item ? item->data(0, kDetailRole).toString() : QString());
}
