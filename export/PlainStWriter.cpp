#include "export/PlainStWriter.h"

#include <QBuffer>

#include "export/BodyTranslation.h"

#include <algorithm>
#include <map>

namespace {

// The text on its way to the device: written out whenever a chunk has gathered, so that
// neither a POU of tens of thousands of declarations nor the configuration's globals are
// ever held whole, as text or as UTF-8.
class StOutput {
public:
    explicit StOutput(QIODevice &device) : m_device(device) {}

    template <typename Text> StOutput &operator+=(const Text &text)
    {
        m_text += text;
        if (m_text.size() >= kChunk)
            flush();
        return *this;
    }
    // A long text (a program's body) goes out a chunk at a time, never cut inside a
    // surrogate pair, which UTF-8 could not encode in halves.
    StOutput &operator+=(const QString &text)
    {
        QStringView rest(text);
        while (!rest.isEmpty()) {
            qsizetype take = std::min(rest.size(), std::max<qsizetype>(kChunk - m_text.size(), 1));
            if (take < rest.size() && rest[take - 1].isHighSurrogate())
                ++take;
            m_text += rest.first(take);
            rest = rest.sliced(take);
            if (m_text.size() >= kChunk)
                flush();
        }
        return *this;
    }
    void flush()
    {
        const QByteArray bytes = m_text.toUtf8();
        m_ok = m_ok && m_device.write(bytes) == bytes.size();
        m_text.clear();
    }
    bool ok() const { return m_ok; }

private:
    static constexpr qsizetype kChunk = 64 * 1024;
    QIODevice &m_device;
    QString m_text;
    bool m_ok = true;
};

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

void arrayTypes(StOutput &out, const StandardApplication &app)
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

void declaration(StOutput &out, const StandardVariable &v, const char *indent, bool shared)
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

// The variables `take` accepts (all without it) as one block.
void block(StOutput &out, const char *keyword, const std::vector<StandardVariable> &vars,
           bool (*take)(const StandardVariable &) = nullptr, const char *indent = "  ")
{
    const auto taken = [&](const StandardVariable &v) { return !take || take(v); };
    if (std::none_of(vars.begin(), vars.end(), taken))
        return;
    out += QLatin1String(indent) + QLatin1String(keyword) + u'\n';
    const QString inner = QLatin1String(indent) + QStringLiteral("  ");
    const bool shared =
        QByteArray(keyword).startsWith("VAR_GLOBAL") || QByteArray(keyword) == "VAR_EXTERNAL";
    const QByteArray innerIndent = inner.toLatin1();
    for (const StandardVariable &v : vars)
        if (taken(v))
            declaration(out, v, innerIndent.constData(), shared);
    out += QLatin1String(indent) + QStringLiteral("END_VAR\n");
}

void pou(StOutput &out, const StandardPou &p)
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
    out += p.body;
    if (!p.body.endsWith(u'\n'))
        out += u'\n';
    out += QStringLiteral("END_") + QLatin1String(keywordOf(p.kind)) + QStringLiteral("\n\n");
}

void globals(StOutput &out, const std::vector<StandardVariable> &all, bool retain)
{
    if (retain)
        block(out, "VAR_GLOBAL RETAIN", all, [](const StandardVariable &v) { return v.retain; });
    else
        block(out, "VAR_GLOBAL", all, [](const StandardVariable &v) { return !v.retain; });
}

void resource(StOutput &out, const StandardResource &r)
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
    StOutput out(device);
    out += QStringLiteral("(* %1, exported by Tessily as IEC 61131-3 Structured Text *)\n")
               .arg(commentSafe(app.name));
    for (const QString &warning : app.warnings)
        out += QStringLiteral("(* Note: ") + commentSafe(warning) + QStringLiteral(" *)\n");
    out += u'\n';
    arrayTypes(out, app);
    for (const StandardPou &p : app.pous)
        pou(out, p);
    if (const QString note = extraText({}, app.extra); !note.isEmpty())
        out += QStringLiteral("(* ") + note + QStringLiteral(" *)\n");
    out += QStringLiteral("CONFIGURATION %1\n").arg(app.name);
    globals(out, app.globals, false);
    globals(out, app.globals, true);
    for (const StandardResource &r : app.resources)
        resource(out, r);
    out += QStringLiteral("END_CONFIGURATION\n");
    out.flush();
    return out.ok();
}

QString plainStructuredText(const StandardApplication &app)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writePlainStructuredText(app, buffer);
    return QString::fromUtf8(bytes);
}
