#include "export/PlainStWriter.h"

#include <QBuffer>

#include "export/BodyTranslation.h"

#include <map>

namespace {

const char *keywordOf(StandardPou::Kind kind)
{
    switch (kind) {
    case StandardPou::Function:
        return "FUNCTION";
    case StandardPou::FunctionBlock:
        return "FUNCTION_BLOCK";
    case StandardPou::Program:
        break;
    }
    return "PROGRAM";
}

QString extraText(const QString &documentation, const ExtraFields &extra)
{
    QStringList parts;
    if (!documentation.isEmpty())
        parts << documentation;
    for (const auto &[name, value] : extra)
        parts << name + QStringLiteral(": ") + value;
    return commentSafe(parts.join(QStringLiteral("; ")).replace(u'\n', u' ').replace(u'\r', u' '));
}

// How a type is written. A string is plain STRING: the grammar takes no length in
// VAR_EXTERNAL, where the type must be the global's, and MatIEC takes none at all; the length
// stays in the comment (and in the TC6 document). An array shared through VAR_GLOBAL and
// VAR_EXTERNAL is a named type: two inline array types are two types.
QString arrayTypeName(const StandardVariable &v)
{
    return QStringLiteral("TessilyArray%1%2").arg(v.dim).arg(v.type);
}

QString stTypeText(const StandardVariable &v, bool shared)
{
    if (v.dim > 0 && shared)
        return arrayTypeName(v);
    if (v.dim > 0)
        return QStringLiteral("ARRAY[0..%1] OF %2").arg(v.dim - 1).arg(v.type);
    return v.type;
}

void arrayTypes(QString &out, const StandardApplication &app)
{
    std::map<QString, QString> types; // name -> its array type
    for (const StandardVariable &v : app.globals)
        if (v.dim > 0)
            types.emplace(arrayTypeName(v), stTypeText(v, false));
    if (types.empty())
        return;
    out += QStringLiteral("TYPE\n");
    for (const auto &[name, definition] : types)
        out += QStringLiteral("  %1 : %2;\n").arg(name, definition);
    out += QStringLiteral("END_TYPE\n\n");
}

void declaration(QString &out, const StandardVariable &v, const char *indent, bool shared)
{
    out += QLatin1String(indent) + v.name + QStringLiteral(" : ") + stTypeText(v, shared);
    if (!v.init.isEmpty())
        out += QStringLiteral(" := ") + v.init;
    out += u';';
    ExtraFields extra = v.extra;
    if (v.length > 0)
        extra.insert(extra.begin(), {QStringLiteral("length"), QString::number(v.length)});
    if (const QString note = extraText(v.documentation, extra); !note.isEmpty())
        out += QStringLiteral(" (* ") + note + QStringLiteral(" *)");
    out += u'\n';
}

void block(QString &out, const char *keyword, const std::vector<StandardVariable> &vars,
           const char *indent = "  ")
{
    if (vars.empty())
        return;
    out += QLatin1String(indent) + QLatin1String(keyword) + u'\n';
    const QString inner = QLatin1String(indent) + QStringLiteral("  ");
    const bool shared =
        QByteArray(keyword).startsWith("VAR_GLOBAL") || QByteArray(keyword) == "VAR_EXTERNAL";
    for (const StandardVariable &v : vars)
        declaration(out, v, inner.toLatin1().constData(), shared);
    out += QLatin1String(indent) + QStringLiteral("END_VAR\n");
}

void pou(QString &out, const StandardPou &p)
{
    if (const QString note = extraText(p.documentation, p.extra); !note.isEmpty())
        out += QStringLiteral("(* ") + note + QStringLiteral(" *)\n");
    out += QLatin1String(keywordOf(p.kind)) + u' ' + p.name;
    if (p.kind == StandardPou::Function)
        out += QStringLiteral(" : ") + p.returnType;
    out += u'\n';
    block(out, "VAR_INPUT", p.inputs);
    block(out, "VAR_OUTPUT", p.outputs);
    block(out, "VAR_IN_OUT", p.inOuts);
    block(out, "VAR_EXTERNAL", p.externals);
    block(out, "VAR", p.locals);
    QString body = p.body;
    if (!body.endsWith(u'\n'))
        body += u'\n';
    out += body;
    out += QStringLiteral("END_") + QLatin1String(keywordOf(p.kind)) + QStringLiteral("\n\n");
}

void globals(QString &out, const std::vector<StandardVariable> &all, bool retain)
{
    std::vector<StandardVariable> chosen;
    for (const StandardVariable &v : all)
        if (v.retain == retain)
            chosen.push_back(v);
    block(out, retain ? "VAR_GLOBAL RETAIN" : "VAR_GLOBAL", chosen);
}

void resource(QString &out, const StandardResource &r)
{
    if (const QString note = extraText({}, r.extra); !note.isEmpty())
        out += QStringLiteral("  (* ") + note + QStringLiteral(" *)\n");
    if (r.programs.empty()) {
        out += QStringLiteral("  (* %1: no programs *)\n").arg(r.name);
        return;
    }
    out += QStringLiteral("  RESOURCE %1 ON PLC\n").arg(r.name);
    out += QStringLiteral("    TASK %1(").arg(r.taskName);
    if (!r.interval.isEmpty())
        out += QStringLiteral("INTERVAL := %1, ").arg(r.interval);
    out += QStringLiteral("PRIORITY := %1);\n").arg(r.priority);
    for (const StandardInstance &i : r.programs)
        out += QStringLiteral("    PROGRAM %1 WITH %2 : %3;\n").arg(i.name, r.taskName, i.type);
    out += QStringLiteral("  END_RESOURCE\n");
}

} // namespace

bool writePlainStructuredText(const StandardApplication &app, QIODevice &device)
{
    // Written a part at a time (the header, each POU, the configuration), so that a large
    // application's text is never held whole.
    bool ok = true;
    QString out = QStringLiteral("(* %1, exported by Tessily as IEC 61131-3 Structured Text *)\n")
                      .arg(commentSafe(app.name));
    auto flush = [&] {
        const QByteArray bytes = out.toUtf8();
        ok = ok && device.write(bytes) == bytes.size();
        out.clear();
    };
    for (const QString &warning : app.warnings)
        out += QStringLiteral("(* Note: ") + commentSafe(warning) + QStringLiteral(" *)\n");
    out += u'\n';
    arrayTypes(out, app);
    for (const StandardPou &p : app.pous) {
        pou(out, p);
        flush();
    }
    if (const QString note = extraText({}, app.extra); !note.isEmpty())
        out += QStringLiteral("(* ") + note + QStringLiteral(" *)\n");
    out += QStringLiteral("CONFIGURATION %1\n").arg(app.name);
    globals(out, app.globals, false);
    globals(out, app.globals, true);
    for (const StandardResource &r : app.resources)
        resource(out, r);
    out += QStringLiteral("END_CONFIGURATION\n");
    flush();
    return ok;
}

QString plainStructuredText(const StandardApplication &app)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writePlainStructuredText(app, buffer);
    return QString::fromUtf8(bytes);
}
