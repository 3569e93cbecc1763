/*
 * Turns a STRATON application into a StandardApplication and collects every problem that blocks a
 * standard form. Mapper::run works in fixed passes: it registers the firmware functions, declares
 * program and child names across all projects, declares globals and child instances, maps each
 * program into a POU and a resource entry, then orders the POUs. Names are compared in upper case
 * throughout. SharedTexts keeps one string per type name and flag value, and the dependency sets
 * feed the final POU ordering.
 */
#include "export/ApplicationMapping.h"

#include "export/BodyTranslation.h"
#include "export/FirmwareFunctions.h"
#include "export/IecNames.h"
#include "interfaces/K5dbApi.h"

#include "common/LenientInt.h"
#include "common/Windows1252.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>

namespace {

// mapProgram refuses a program whose language field differs from this value, reporting the number
// in the problem text.
constexpr quint32 kLanguageSt = 2;
constexpr quint32 kInOutBit = 64; // K5DB_VAR_INOUT is IN with this bit

// Gives the text used both in problem messages and in each POU's "section" extra field; any
// section number not listed reads "unknown".
const char *sectionName(quint32 section)
{
    switch (section) {
    case K5DB_SECTION_BEGIN:
        return "begin";
    case K5DB_SECTION_SFC:
        return "sfc";
    case K5DB_SECTION_END:
        return "end";
    case K5DB_SECTION_CHILD:
        return "child";
    case K5DB_SECTION_UDFB:
        return "udfb";
    default:
        return "unknown";
    }
}

// Child and UDFB programs become function blocks; begin and end programs become programs run by
// the resource.
bool isPouSection(quint32 section)
{
    return section == K5DB_SECTION_CHILD || section == K5DB_SECTION_UDFB;
}

// An identifier made of any text: what is no identifier character becomes "_", runs of "_"
// one, and a name that starts with a digit, ends with "_" or is a keyword gets a letter.
QString identifierOf(const QString &text)
{
    // Characters before the first letter or digit are dropped, because "_" is only added after
    // something; "12 Line A!" gives "12_Line_A_", the trailing "_" is chopped, and the leading
    // digit makes it "P12_Line_A".
    QString out;
    for (const QChar c : text) {
        const bool ok =
            (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (ok)
            out += c;
        else if (!out.isEmpty() && !out.endsWith(u'_'))
            out += u'_';
    }
    while (out.endsWith(u'_'))
        out.chop(1);
    if (out.isEmpty() || out.front().isDigit() || isIecKeyword(out))
        out.prepend(QStringLiteral("P"));
    return out;
}

// An initial value as the standard writes it: strings in single quotes, defines resolved.
QString initialValue(const ProjectVariable &v, const QHash<QString, QString> &defines)
{
    QString init = v.init.trimmed();
    if (init.isEmpty())
        return {};
    // A define is looked up by the upper-cased trimmed text and resolved one level only; a
    // define's value naming another define is not followed here.
    if (const auto define = defines.constFind(init.toUpper()); define != defines.cend())
        init = define->trimmed();
    // A double-quoted workbench string goes through the body translator with an empty context, so
    // it comes back in single quotes with its escapes rewritten.
    if (init.startsWith(u'"') && init.endsWith(u'"') && init.size() >= 2) {
        BodyContext none;
        return translateBody(init, none).text;
    }
    // a whole number for a real: the standard's real literals have a fraction
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?\\d+$"));
    const QString type = v.type.toUpper();
    // For example a REAL with initial value "5" or "-3" becomes "5.0" or "-3.0"; "2.5" is left as
    // it is.
    if ((type == u"REAL" || type == u"LREAL") && wholeNumber.match(init).hasMatch())
        return init + QStringLiteral(".0");
    // "$" is doubled before "'" is escaped, so the "$" of "$'" is not doubled again: it's becomes
    // 'it$'s'.
    if (type == u"STRING" && !init.startsWith(u'\''))
        return u'\'' +
               QString(init)
                   .replace(u'$', QStringLiteral("$$"))
                   .replace(u'\'', QStringLiteral("$'")) +
               u'\'';
    return init;
}

// One string for each distinct type name and flag value, so that tens of thousands of
// variables of a handful of types share their texts instead of holding a copy each.
class SharedTexts {
public:
    // Returns the cached standard name for a project type, computing it with standardTypeName only
    // on the first request for that exact spelling.
    QString standardType(const QString &type)
    {
        const auto known = m_types.constFind(type);
        if (known != m_types.cend())
            return *known;
        return *m_types.insert(type, standardTypeName(type));
    }
    QString number(quint32 n)
    {
        const auto known = m_numbers.constFind(n);
        if (known != m_numbers.cend())
            return *known;
        return *m_numbers.insert(n, QString::number(n));
    }

private:
    QHash<QString, QString> m_types; // the project's type name -> the standard's
    QHash<quint32, QString> m_numbers;
};

// The names of the fields that have no standard place, made once rather than per variable.
const QString &extraName(const char *name)
{
    // Built once on first use; callers pass only the five names listed, and the returned reference
    // stays valid for the program's life.
    static const QHash<QByteArray, QString> names = [] {
        QHash<QByteArray, QString> out;
        for (const char *n : {"initialValue", "tag", "profile", "embeddedProperties", "flags"})
            out.insert(n, QLatin1String(n));
        return out;
    }();
    return *names.constFind(name);
}

// Moves one project variable into the standard's terms; only scalars get a translated initial
// value, while an array's initial text, tag, profile, embedded properties and nonzero flags are
// kept as extra fields.
StandardVariable standardVariable(const ProjectVariable &v, const QHash<QString, QString> &defines,
                                  SharedTexts &shared)
{
    StandardVariable s;
    s.name = v.name;
    s.type = shared.standardType(v.type);
    s.dim = v.dim;
    // Only a STRING keeps its length; for other types the length stays default.
    if (s.type == u"STRING")
        s.length = v.length;
    s.documentation = v.description;
    const std::pair<const char *, const QString *> texts[] = {
        {"tag", &v.tag}, {"profile", &v.profile}, {"embeddedProperties", &v.embed}};
    // For example an array of dimension 3 with init "1,2,3", a tag and flags 5 reserves 3 extra
    // entries, exactly the pushes below.
    const bool arrayInit = v.dim != 0 && !v.init.isEmpty();
    // sized once: tens of thousands of variables would otherwise each keep a grown vector
    s.extra.reserve(std::size_t(arrayInit) + std::size_t(v.flags != 0) +
                    std::size_t(std::count_if(std::begin(texts), std::end(texts),
                                              [](const auto &t) { return !t.second->isEmpty(); })));
    if (v.dim == 0)
        s.init = initialValue(v, defines);
    else if (arrayInit)
        s.extra.push_back({extraName("initialValue"), v.init});
    for (const auto &[name, text] : texts)
        if (!text->isEmpty())
            s.extra.push_back({extraName(name), *text});
    if (v.flags != 0)
        s.extra.push_back({extraName("flags"), shared.number(v.flags)});
    return s;
}

QString upper(const QString &s)
{
    return s.toUpper();
}

// The copy that a POU declares as external: name, type, dimension and length only, so retain,
// initial value, documentation and extras stay with the global itself.
StandardVariable externalOf(const StandardVariable &global)
{
    StandardVariable external;
    external.name = global.name;
    external.type = global.type;
    external.dim = global.dim;
    external.length = global.length;
    return external;
}

// Holds the name tables shared by all projects, so a run must not be split: names, globals and
// functions from earlier passes decide what later passes accept.
class Mapper {
public:
    Mapper(StandardApplication &app, QStringList &problems) : m_app(app), m_problems(problems) {}

    // Each program's variables and source, and each project's globals, are dropped once
    // mapped: the project as read and its translation are not held whole side by side.
    void run(StratonApplication &in)
    {
        m_app.name = identifierOf(in.name);
        // Firmware functions are registered before any program, so a program with the same name as
        // one is refused in declareNames, and statement calls to them get a discard variable.
        for (const StandardPou &f : firmwareFunctions()) {
            m_functions.insert(upper(f.name), f.returnType);
            m_pouNames.insert(upper(f.name));
        }
        // Library defines are the base that every task project's own defines extend and override.
        const QHash<QString, QString> libraryDefines =
            in.hasLibrary ? definesOf(in.library, {}) : QHash<QString, QString>();
        std::vector<StratonProject *> projects;
        if (in.hasLibrary)
            projects.push_back(&in.library);
        for (StratonProject &task : in.tasks)
            projects.push_back(&task);
        // Every project's names are declared before any globals, so child instance names can avoid
        // all POU names, including those of later projects.
        for (const StratonProject *p : projects)
            declareNames(*p);
        // Globals of all projects are declared before any program is mapped, so a program can use
        // a global or child instance of any project.
        for (StratonProject *p : projects) {
            declareGlobals(*p, p == &in.library ? libraryDefines : definesOf(*p, libraryDefines));
            // The global lists are released here, as soon as they are mapped.
            p->globals = {};
            p->retains = {};
        }
        // Task projects get priorities 0, 1, 2… in order; the library takes none.
        int priority = 0;
        for (StratonProject *p : projects) {
            const bool library = in.hasLibrary && p == &in.library;
            const QHash<QString, QString> defines =
                library ? libraryDefines : definesOf(*p, libraryDefines);
            StandardResource resource;
            // Begin-section programs are inserted at this position within each resource, so it
            // starts again at zero for every project.
            m_beginPrograms = 0;
            // named apart from the configuration, which may bear the same name
            resource.name = identifierOf(p->name) + QStringLiteral("_Resource");
            resource.taskName = identifierOf(p->name) + QStringLiteral("_Cycle");
            resource.priority = priority;
            // The library's programs become POUs here, but its resource is dropped at the continue
            // below, so it gets no task, interval or define entries.
            for (ProjectProgram &program : p->programs) {
                mapProgram(*p, program, defines, resource);
                program.variables = {};
                program.source = {}; // of a program refused before its translation
            }
            if (library)
                continue;
            ++priority;
            // A missing or unreadable CYCLETIME leaves the interval empty and adds a warning.
            resource.interval = intervalOf(*p);
            for (const ProjectDefine &d : p->defines)
                resource.extra.push_back({QStringLiteral("define"), d.name + u' ' + d.value});
            for (const QString &option : p->options)
                resource.extra.push_back({QStringLiteral("option"), option});
            m_app.resources.push_back(std::move(resource));
        }
        // The library's defines are recorded once at application level rather than on a resource.
        for (const ProjectDefine &d : in.library.defines)
            m_app.extra.push_back({QStringLiteral("libraryDefine"), d.name + u' ' + d.value});
        // POU order depends on every program's dependencies, so it runs only after all projects
        // are mapped.
        orderPous();
    }

private:
    void problem(const QString &where, int line, const QString &message)
    {
        m_problems << QStringLiteral("%1(%2): %3").arg(where).arg(line).arg(message);
    }

    // Takes the base by value and returns the copy with this project's defines added under
    // upper-case names; a project define replaces a library one of the same name.
    QHash<QString, QString> definesOf(const StratonProject &p, QHash<QString, QString> defines)
    {
        for (const ProjectDefine &d : p.defines)
            defines.insert(upper(d.name), d.value);
        return defines;
    }

    QString intervalOf(const StratonProject &p)
    {
        for (const QString &option : p.options) {
            // Without "=", indexOf gives -1, so the whole option is compared and, if it is
            // "CYCLETIME", its value is the whole option, which fails as a number and warns.
            const qsizetype eq = option.indexOf(u'=');
            if (option.left(eq).trimmed().compare(QStringLiteral("CYCLETIME"),
                                                  Qt::CaseInsensitive) != 0)
                continue;
            // Only the first CYCLETIME option is read; "CycleTime = 50" gives "T#50ms", while 0, a
            // negative value or text gives no interval.
            const std::optional<int> ms = tryReadInt(option.mid(eq + 1).trimmed());
            if (ms && *ms > 0)
                return QStringLiteral("T#%1ms").arg(*ms);
            m_app.warnings << QStringLiteral("%1: the cycle time \"%2\" is no number of "
                                             "milliseconds; the task has no interval")
                                  .arg(p.name, option.mid(eq + 1));
            return {};
        }
        m_app.warnings << QStringLiteral("%1: appli.CPO gives no CYCLETIME; the task has no "
                                         "interval")
                              .arg(p.name);
        return {};
    }

    // Program names and the names of the child instances, before any body is translated.
    void declareNames(const StratonProject &p)
    {
        for (const ProjectProgram &program : p.programs) {
            if (const QString why = iecNameProblem(program.name, QStringLiteral("program"));
                !why.isEmpty()) {
                problem(program.name, 0, why);
                continue;
            }
            // A refused program's name is not added to m_pouNames, so mapProgram skips it later; a
            // second program with a taken name leaves the first one's entry in place.
            if (m_pouNames.contains(upper(program.name))) {
                problem(program.name, 0,
                        QStringLiteral("another program or function is named %1 too")
                            .arg(program.name));
                continue;
            }
            m_pouNames.insert(upper(program.name));
            // An empty instance name marks a child whose instance declareGlobals has not created
            // yet.
            if (program.section == K5DB_SECTION_CHILD)
                m_children.insert(upper(program.name), QString());
        }
    }

    void declareGlobals(const StratonProject &p, const QHash<QString, QString> &defines)
    {
        // Globals come before retains, so a name in both keeps the global and reports the retain
        // as declared twice.
        const std::pair<const std::vector<ProjectVariable> *, const char *> groups[] = {
            {&p.globals, "(Global)"}, {&p.retains, "(Retain)"}};
        for (const auto &[variables, group] : groups) {
            for (const ProjectVariable &v : *variables) {
                if (!checkVariable(QLatin1String(group), v))
                    continue;
                // Any global already declared, by this project or an earlier one, makes a repeat a
                // problem; the first declaration wins.
                if (m_globals.contains(upper(v.name))) {
                    problem(QLatin1String(group), 0,
                            QStringLiteral("the global %1 of %2 is declared by another task "
                                           "project too")
                                .arg(v.name, p.name));
                    continue;
                }
                StandardVariable s = standardVariable(v, defines, m_shared);
                // Retain is set on the global only; externalOf, called next, does not carry it.
                s.retain = std::strcmp(group, "(Retain)") == 0;
                m_globals.insert(upper(v.name), externalOf(s));
                m_app.globals.push_back(std::move(s));
            }
        }
        // One instance of each child program, where every program can reach it.
        for (const ProjectProgram &program : p.programs) {
            // Only children of this project get their instance here; a non-empty value means one
            // was already made.
            const auto child = m_children.find(upper(program.name));
            if (child == m_children.end() || !child->isEmpty())
                continue;
            QString name = program.name + QStringLiteral("_Instance");
            // For a child P, "P_Instance" is tried first, then "P_Instance2", "P_Instance3" and so
            // on until the name is neither a global nor a POU.
            for (int n = 2; m_globals.contains(upper(name)) || m_pouNames.contains(upper(name));
                 ++n)
                name = program.name + QStringLiteral("_Instance") + QString::number(n);
            *child = name;
            StandardVariable s;
            s.name = name;
            s.type = program.name;
            s.documentation =
                QStringLiteral("The one instance of the child program %1").arg(program.name);
            m_globals.insert(upper(name), externalOf(s));
            m_app.globals.push_back(std::move(s));
        }
    }

    bool checkVariable(const QString &where, const ProjectVariable &v)
    {
        if (const QString why = iecNameProblem(v.name, QStringLiteral("variable"));
            !why.isEmpty()) {
            problem(where, 0, why);
            return false;
        }
        if (v.type.isEmpty()) {
            problem(where, 0,
                    QStringLiteral("the variable %1 has a type the project no longer knows")
                        .arg(v.name));
            return false;
        }
        return true;
    }

    void mapProgram(const StratonProject &p, ProjectProgram &program,
                    const QHash<QString, QString> &defines, StandardResource &resource)
    {
        // A program with the same name in two projects was refused in declareNames, but the first
        // one's name is in m_pouNames, so m_mapped is what keeps the second from being mapped.
        if (!m_pouNames.contains(upper(program.name)) || m_mapped.contains(upper(program.name)))
            return;
        m_mapped.insert(upper(program.name));
        if (program.language != kLanguageSt) {
            problem(program.name, 0,
                    QStringLiteral("written in language %1, not Structured Text: only Structured "
                                   "Text is translated")
                        .arg(program.language));
            return;
        }
        // SFC and any section other than begin, end, child or UDFB is refused; the SFC test comes
        // first so it is reported by name.
        if (program.section == K5DB_SECTION_SFC ||
            !(program.section == K5DB_SECTION_BEGIN || program.section == K5DB_SECTION_END ||
              isPouSection(program.section))) {
            problem(program.name, 0,
                    QStringLiteral("a program of the %1 section has no standard form here")
                        .arg(QLatin1String(sectionName(program.section))));
            return;
        }
        StandardPou pou;
        pou.kind =
            isPouSection(program.section) ? StandardPou::FunctionBlock : StandardPou::Program;
        pou.name = program.name;
        pou.documentation = program.description;
        pou.extra = programExtra(p, program);
        QSet<QString> locals;
        // Each kept variable adds its upper-case type to the POU's dependencies, which orderPous
        // uses to place function block types before their users.
        for (const ProjectVariable &v : program.variables) {
            if (!checkVariable(program.name, v))
                continue;
            locals.insert(upper(v.name));
            StandardVariable s = standardVariable(v, defines, m_shared);
            m_dependencies[upper(program.name)].insert(upper(s.type));
            // The in-out bit is tested before the input flag, since an in-out variable also
            // carries the input flag.
            if (v.flags & kInOutBit)
                pou.inOuts.push_back(std::move(s));
            else if (v.flags & K5DB_VAR_IN)
                pou.inputs.push_back(std::move(s));
            else if (v.flags & K5DB_VAR_OUT)
                pou.outputs.push_back(std::move(s));
            else
                pou.locals.push_back(std::move(s));
        }
        QHash<QString, QString> localTypes; // empty for an array
        // Filled from every variable, including those checkVariable refused, so a local name still
        // shadows a global of the same name in bit access.
        for (const ProjectVariable &v : program.variables)
            localTypes.insert(upper(v.name),
                              v.dim ? QString() : upper(m_shared.standardType(v.type)));
        BodyContext context;
        context.defines = defines;
        context.functionResults = m_functions;
        // Locals shadow globals; an array, or a name known to neither, gives an empty type, which
        // bitWidth turns into 0 so the bit access is reported.
        context.variableType = [&](const QString &name) {
            if (const auto local = localTypes.constFind(name); local != localTypes.cend())
                return *local;
            const auto global = m_globals.constFind(name);
            return global == m_globals.cend() || global->dim ? QString() : upper(global->type);
        };
        // Only children that received an instance are passed, so a call to a refused child is left
        // as written.
        for (auto it = m_children.cbegin(); it != m_children.cend(); ++it)
            if (!it->isEmpty())
                context.childInstances.insert(it.key(), *it);
        // The source is decoded from Windows-1252 and then released; line endings are made "\n"
        // before translation so each line counts once.
        QString source = fromWindows1252(program.source);
        program.source = {}; // only its translation is needed from here
        source.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        const TranslatedBody body = translateBody(source, context);
        // Body problems arrive as "N: message"; the number before the colon becomes the line and
        // the text after ": " the message.
        for (const QString &line : body.problems) {
            const qsizetype colon = line.indexOf(u':');
            problem(program.name, line.left(colon).toInt(), line.mid(colon + 2));
        }
        pou.body = body.text;
        // Each discard variable takes the results of one result type's statement calls; it is
        // declared as a local unless that name is already a local or a global.
        for (const auto &[type, name] : body.discards) {
            if (locals.contains(upper(name)) || m_globals.contains(upper(name))) {
                problem(program.name, 0,
                        QStringLiteral("the name %1, which the export needs for "
                                       "ignored results, is taken")
                            .arg(name));
                continue;
            }
            StandardVariable s;
            s.name = name;
            s.type = type;
            s.documentation = QStringLiteral("Takes the results of functions called as statements");
            pou.locals.push_back(std::move(s));
        }
        // Sorted so externals are declared in the same order on every run; a name used in the body
        // is external only when it is a global not shadowed by a local.
        QStringList used(body.usedNames.cbegin(), body.usedNames.cend());
        used.sort();
        for (const QString &name : used) {
            const auto global = m_globals.constFind(name);
            if (global == m_globals.cend() || locals.contains(name))
                continue;
            pou.externals.push_back(*global);
            m_dependencies[upper(program.name)].insert(upper(global->type));
        }
        // Begin programs keep their source order ahead of all end programs: END a, BEGIN b, END c,
        // BEGIN d runs b, d, a, c.
        if (!isPouSection(program.section)) {
            // the cycle runs the begin section's programs, then the end section's
            const StandardInstance instance{program.name + QStringLiteral("_Run"), program.name};
            if (program.section == K5DB_SECTION_BEGIN)
                resource.programs.insert(resource.programs.begin() + m_beginPrograms++, instance);
            else
                resource.programs.push_back(instance);
            warnSchedule(program, true);
        } else if (program.section == K5DB_SECTION_CHILD) {
            warnSchedule(program, false);
        }
        m_app.pous.push_back(std::move(pou));
    }

    // A cyclic program that runs on call only runs every cycle in the export; a child program
    // on call is the usual form, called from its parent as the source calls it.
    void warnSchedule(const ProjectProgram &program, bool cyclic)
    {
        // A period of 1 with phase 0 means every cycle and needs no warning; the schedule fields
        // are only trusted when scheduleKnown is set.
        if (program.scheduleKnown && (program.period > 1 || program.phase != 0))
            m_app.warnings << QStringLiteral(
                                  "%1: runs every %2 cycles (phase %3) in the workbench; "
                                  "the standard task has no such schedule, so it runs "
                                  "every cycle in the export")
                                  .arg(program.name)
                                  .arg(program.period)
                                  .arg(program.phase);
        // The on-call warning is for cyclic programs only: a child program on call stays as its
        // parent calls it.
        if (cyclic && program.scheduleKnown && program.onCall != 0)
            m_app.warnings << QStringLiteral("%1: runs only when called in the workbench; the "
                                             "standard task has no such form, so it runs "
                                             "every cycle in the export")
                                  .arg(program.name);
    }

    ExtraFields programExtra(const StratonProject &p, const ProjectProgram &program)
    {
        ExtraFields extra = {
            {QStringLiteral("project"), p.name},
            {QStringLiteral("folder"), program.folder},
            {QStringLiteral("section"), QLatin1String(sectionName(program.section))}};
        if (program.scheduleKnown) {
            extra.push_back({QStringLiteral("period"), QString::number(program.period)});
            extra.push_back({QStringLiteral("phase"), QString::number(program.phase)});
            extra.push_back({QStringLiteral("onCall"), QString::number(program.onCall)});
        }
        if (!program.structure.isEmpty())
            extra.push_back({QStringLiteral("structure"), program.structure});
        if (!program.enabled.isEmpty())
            extra.push_back({QStringLiteral("enabled"), program.enabled});
        return extra;
    }

    // Functions first, then every function block before what declares an instance of it.
    void orderPous()
    {
        // A fresh set of firmware functions starts the list; the POUs follow in dependency order.
        std::vector<StandardPou> functions = firmwareFunctions();
        std::vector<StandardPou> ordered(functions.begin(), functions.end());
        QHash<QString, std::size_t> index;
        for (std::size_t i = 0; i < m_app.pous.size(); ++i)
            index.insert(upper(m_app.pous[i].name), i);
        QSet<QString> done, visiting;
        // Depth-first: a POU is appended only after every POU it depends on, and names that are no
        // POU, such as INT, are ignored.
        std::function<void(const QString &, int)> visit = [&](const QString &name, int depth) {
            if (done.contains(name) || !index.contains(name))
                return;
            // A name already being visited is a cycle; the POU is reported at that point and still
            // appended when its own visit finishes. The depth limit stops runaway recursion.
            if (visiting.contains(name) || depth > int(index.size())) {
                problem(m_app.pous[index[name]].name, 0,
                        QStringLiteral("holds an instance of itself through other blocks"));
                return;
            }
            visiting.insert(name);
            // Dependencies are visited in sorted order so the output order does not depend on hash
            // order.
            QStringList deps(m_dependencies[name].cbegin(), m_dependencies[name].cend());
            deps.sort();
            for (const QString &dep : deps)
                visit(dep, depth + 1);
            visiting.remove(name);
            done.insert(name);
            ordered.push_back(std::move(m_app.pous[index[name]]));
        };
        // the names are taken first: each POU is moved into its place as it is visited
        QStringList names;
        names.reserve(qsizetype(m_app.pous.size()));
        for (const StandardPou &pou : m_app.pous)
            names << upper(pou.name);
        for (const QString &name : names)
            visit(name, 0);
        // Every POU was moved into ordered exactly once, since done stops a second visit.
        m_app.pous = std::move(ordered);
    }

    StandardApplication &m_app;
    QStringList &m_problems;
    QHash<QString, QString> m_functions; // upper name -> return type
    // m_pouNames holds every accepted program and function name; m_mapped holds the programs
    // already turned into POUs.
    QSet<QString> m_pouNames, m_mapped;
    QHash<QString, QString> m_children; // upper name -> instance
    // upper name -> the global as a POU declares it external: no initial value, retain,
    // documentation or extra fields
    QHash<QString, StandardVariable> m_globals;
    SharedTexts m_shared;
    QHash<QString, QSet<QString>> m_dependencies; // upper POU -> upper type names it uses
    std::ptrdiff_t m_beginPrograms = 0;           // of the resource being mapped
};

} // namespace

// Problems collected here mean the returned application is not to be written.
StandardApplication mapApplication(StratonApplication in, QStringList &problems)
{
    StandardApplication app;
    Mapper(app, problems).run(in);
    return app;
}
