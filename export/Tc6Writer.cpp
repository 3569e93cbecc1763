/*
 * Turns a StandardApplication into a PLCopen TC6 XML document through one QXmlStreamWriter, held
 * by the local Writer class. document() writes everything in a fixed order: the file and content
 * headers, every POU under types, then the configuration with its resources, tasks and globals
 * under instances. Each helper opens and closes its own elements, so the nesting holds only while
 * they are called in that order. Values with no standard place pass through addData under
 * kTessily's namespace. writeTc6Document streams into a device and reports write errors;
 * tc6Document collects the same output into a byte array.
 */
#include "export/Tc6Writer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

// TC6 is the default namespace, so its elements carry no prefix; XHTML holds documentation and
// body text, and the third namespace holds the addData content.
const QString kTc6 = QStringLiteral("http://www.plcopen.org/xml/tc6_0201");
const QString kXhtml = QStringLiteral("http://www.w3.org/1999/xhtml");
const QString kTessily = QLatin1String(kTessilyNamespace);

// The elementary types the schema names as elements of their own.
bool isElementary(const QString &type)
{
    // Built once on first use. STRING is left out because baseType gives it an element of its own
    // that carries a length.
    static const QStringList kTypes = {"BOOL",  "BYTE", "WORD",  "DWORD", "LWORD", "SINT",  "INT",
                                       "DINT",  "LINT", "USINT", "UINT",  "UDINT", "ULINT", "REAL",
                                       "LREAL", "TIME", "DATE",  "DT",    "TOD"};
    return kTypes.contains(type);
}

class Writer {
public:
    // Auto-formatting indents nested elements; every element below is written through this one
    // writer.
    explicit Writer(QIODevice &out) : x(&out) { x.setAutoFormatting(true); }

    void document(const StandardApplication &app, const QDateTime &created)
    {
        x.writeStartDocument();
        x.writeDefaultNamespace(kTc6);
        x.writeNamespace(kXhtml, QStringLiteral("xhtml"));
        x.writeNamespace(kTessily, QStringLiteral("tessily"));
        x.writeStartElement(kTc6, QStringLiteral("project"));
        // writeAttribute applies to the element just opened, so fileHeader's attributes must
        // follow it before any other element is written.
        x.writeEmptyElement(kTc6, QStringLiteral("fileHeader"));
        x.writeAttribute(QStringLiteral("companyName"), QStringLiteral("Halvorn Controls"));
        x.writeAttribute(QStringLiteral("productName"), QStringLiteral("Tessily"));
        // An application with no version set still gets a fixed value, so the attribute is never
        // empty.
        x.writeAttribute(QStringLiteral("productVersion"),
                         QCoreApplication::applicationVersion().isEmpty()
                             ? QStringLiteral("0.1")
                             : QCoreApplication::applicationVersion());
        // Written in UTC and ISO 8601 form, whatever time zone `created` carries.
        x.writeAttribute(QStringLiteral("creationDateTime"), created.toUTC().toString(Qt::ISODate));
        x.writeAttribute(QStringLiteral("contentDescription"),
                         QStringLiteral("A STRATON project exported as standard IEC 61131-3"));
        contentHeader(app);
        x.writeStartElement(kTc6, QStringLiteral("types"));
        // No data types are exported; dataTypes is written empty, ahead of pous.
        x.writeEmptyElement(kTc6, QStringLiteral("dataTypes"));
        x.writeStartElement(kTc6, QStringLiteral("pous"));
        for (const StandardPou &p : app.pous)
            pou(p);
        x.writeEndElement(); // pous
        x.writeEndElement(); // types
        instances(app);
        x.writeEndElement(); // project
        x.writeEndDocument();
    }

private:
    void contentHeader(const StandardApplication &app)
    {
        x.writeStartElement(kTc6, QStringLiteral("contentHeader"));
        x.writeAttribute(QStringLiteral("name"), app.name);
        x.writeAttribute(QStringLiteral("language"), QStringLiteral("en"));
        // All warnings go into one Comment, one per line; the element is left out when there are
        // none.
        if (!app.warnings.isEmpty())
            x.writeTextElement(kTc6, QStringLiteral("Comment"), app.warnings.join(u'\n'));
        x.writeStartElement(kTc6, QStringLiteral("coordinateInfo"));
        // One scaling of 1 by 1 for each graphical language, although only Structured Text bodies
        // are written.
        for (const char *language : {"fbd", "ld", "sfc"}) {
            x.writeStartElement(kTc6, QLatin1String(language));
            x.writeEmptyElement(kTc6, QStringLiteral("scaling"));
            x.writeAttribute(QStringLiteral("x"), QStringLiteral("1"));
            x.writeAttribute(QStringLiteral("y"), QStringLiteral("1"));
            x.writeEndElement();
        }
        x.writeEndElement(); // coordinateInfo
        x.writeEndElement(); // contentHeader
    }

    // STRING becomes a string element, with a length only when above 0; an elementary name becomes
    // the element itself (TOD gives an empty TOD element); anything else, such as TP or a block's
    // name, is a derived reference by name.
    void baseType(const QString &type, quint32 length)
    {
        if (type == u"STRING") {
            x.writeEmptyElement(kTc6, QStringLiteral("string"));
            if (length > 0)
                x.writeAttribute(QStringLiteral("length"), QString::number(length));
        } else if (isElementary(type)) {
            x.writeEmptyElement(kTc6, type);
        } else {
            x.writeEmptyElement(kTc6, QStringLiteral("derived"));
            x.writeAttribute(QStringLiteral("name"), type);
        }
    }

    // Wraps the type in `element`. With dim 10 the base type sits inside an array whose dimension
    // runs from lower 0 to upper 9; dim - 1 is reached only when dim is above 0, so it never
    // wraps.
    void type(const QString &element, const StandardVariable &v)
    {
        x.writeStartElement(kTc6, element);
        if (v.dim > 0) {
            x.writeStartElement(kTc6, QStringLiteral("array"));
            x.writeEmptyElement(kTc6, QStringLiteral("dimension"));
            x.writeAttribute(QStringLiteral("lower"), QStringLiteral("0"));
            x.writeAttribute(QStringLiteral("upper"), QString::number(v.dim - 1));
            x.writeStartElement(kTc6, QStringLiteral("baseType"));
            baseType(v.type, v.length);
            x.writeEndElement();
            x.writeEndElement();
        } else {
            baseType(v.type, v.length);
        }
        x.writeEndElement();
    }

    // Writes nothing for an empty list. Otherwise it writes one data element whose name is the
    // namespace, a colon and `what`, holding a field per pair in the list's order with the value
    // as text; handleUnknown preserve asks tools that do not know it to keep it.
    void addData(const ExtraFields &extra, const char *what)
    {
        if (extra.empty())
            return;
        x.writeStartElement(kTc6, QStringLiteral("addData"));
        x.writeStartElement(kTc6, QStringLiteral("data"));
        x.writeAttribute(QStringLiteral("name"), kTessily + u':' + QLatin1String(what));
        x.writeAttribute(QStringLiteral("handleUnknown"), QStringLiteral("preserve"));
        x.writeStartElement(kTessily, QLatin1String(what));
        for (const auto &[name, value] : extra) {
            x.writeStartElement(kTessily, QStringLiteral("field"));
            x.writeAttribute(QStringLiteral("name"), name);
            x.writeCharacters(value);
            x.writeEndElement();
        }
        x.writeEndElement();
        x.writeEndElement(); // data
        x.writeEndElement(); // addData
    }

    // The whole text goes into one XHTML paragraph; nothing is written when it is empty.
    void documentation(const QString &text)
    {
        if (text.isEmpty())
            return;
        x.writeStartElement(kTc6, QStringLiteral("documentation"));
        x.writeTextElement(kXhtml, QStringLiteral("p"), text);
        x.writeEndElement();
    }

    void variable(const StandardVariable &v)
    {
        x.writeStartElement(kTc6, QStringLiteral("variable"));
        x.writeAttribute(QStringLiteral("name"), v.name);
        type(QStringLiteral("type"), v);
        // The initial value is written as given, as a simpleValue attribute, and left out when
        // empty.
        if (!v.init.isEmpty()) {
            x.writeStartElement(kTc6, QStringLiteral("initialValue"));
            x.writeEmptyElement(kTc6, QStringLiteral("simpleValue"));
            x.writeAttribute(QStringLiteral("value"), v.init);
            x.writeEndElement();
        }
        addData(v.extra, "variable");
        documentation(v.documentation);
        x.writeEndElement();
    }

    // The variables `take` accepts (all without it) as one list, marked retain if `retain`.
    void varList(const char *element, const std::vector<StandardVariable> &vars,
                 bool (*take)(const StandardVariable &) = nullptr, bool retain = false)
    {
        // With no filter, every variable is taken.
        const auto taken = [&](const StandardVariable &v) { return !take || take(v); };
        // A list that is empty, or where the filter takes none, writes no element at all, not even
        // an empty one.
        if (std::none_of(vars.begin(), vars.end(), taken))
            return;
        x.writeStartElement(kTc6, QLatin1String(element));
        if (retain)
            x.writeAttribute(QStringLiteral("retain"), QStringLiteral("true"));
        for (const StandardVariable &v : vars)
            if (taken(v))
                variable(v);
        x.writeEndElement();
    }

    void pou(const StandardPou &p)
    {
        // Indexed by the Kind value, so the order must match the enum: Function, FunctionBlock,
        // Program.
        static const char *const kTypes[] = {"function", "functionBlock", "program"};
        x.writeStartElement(kTc6, QStringLiteral("pou"));
        x.writeAttribute(QStringLiteral("name"), p.name);
        x.writeAttribute(QStringLiteral("pouType"), QLatin1String(kTypes[p.kind]));
        x.writeStartElement(kTc6, QStringLiteral("interface"));
        // Only functions get a return type. The temporary variable has dim 0 and length 0, so the
        // return type is never an array and a STRING has no length.
        if (p.kind == StandardPou::Function)
            type(QStringLiteral("returnType"),
                 StandardVariable{{}, p.returnType, 0, 0, {}, {}, {}, false});
        // Externals are written before locals, unlike the order of the fields in StandardPou.
        varList("inputVars", p.inputs);
        varList("outputVars", p.outputs);
        varList("inOutVars", p.inOuts);
        varList("externalVars", p.externals);
        varList("localVars", p.locals);
        x.writeEndElement(); // interface
        x.writeStartElement(kTc6, QStringLiteral("body"));
        x.writeStartElement(kTc6, QStringLiteral("ST"));
        // The body's statements go as one XHTML paragraph, as text, inside the ST element.
        x.writeTextElement(kXhtml, QStringLiteral("p"), p.body);
        x.writeEndElement();
        x.writeEndElement(); // body
        // Every kind of POU uses "program" as the name of its additional data, functions and
        // function blocks included.
        addData(p.extra, "program");
        documentation(p.documentation);
        x.writeEndElement(); // pou
    }

    void instances(const StandardApplication &app)
    {
        x.writeStartElement(kTc6, QStringLiteral("instances"));
        x.writeStartElement(kTc6, QStringLiteral("configurations"));
        x.writeStartElement(kTc6, QStringLiteral("configuration"));
        x.writeAttribute(QStringLiteral("name"), app.name);
        for (const StandardResource &r : app.resources)
            resource(r);
        // the globals written where they are, rather than copied apart
        varList("globalVars", app.globals, [](const StandardVariable &v) { return !v.retain; });
        // The same globals go out twice through opposite filters: the plain ones first, then the
        // retained ones in a globalVars marked retain. Either list is left out when it would be
        // empty.
        varList(
            "globalVars", app.globals, [](const StandardVariable &v) { return v.retain; }, true);
        addData(app.extra, "configuration");
        x.writeEndElement(); // configuration
        x.writeEndElement(); // configurations
        x.writeEndElement(); // instances
    }

    void resource(const StandardResource &r)
    {
        x.writeStartElement(kTc6, QStringLiteral("resource"));
        x.writeAttribute(QStringLiteral("name"), r.name);
        x.writeStartElement(kTc6, QStringLiteral("task"));
        x.writeAttribute(QStringLiteral("name"), r.taskName);
        // The interval is optional, but the priority is always written; its default is 0.
        if (!r.interval.isEmpty())
            x.writeAttribute(QStringLiteral("interval"), r.interval);
        x.writeAttribute(QStringLiteral("priority"), QString::number(r.priority));
        // Program instances go inside the task, in the resource's execution order.
        for (const StandardInstance &i : r.programs) {
            x.writeEmptyElement(kTc6, QStringLiteral("pouInstance"));
            x.writeAttribute(QStringLiteral("name"), i.name);
            x.writeAttribute(QStringLiteral("typeName"), i.type);
        }
        x.writeEndElement(); // task
        // The resource's additional data follows the task, inside the resource.
        addData(r.extra, "resource");
        x.writeEndElement(); // resource
    }

    // Its error state, set when the device refuses a write, is what failed() reports.
    QXmlStreamWriter x;

public:
    // Checked once, after the whole document has been written.
    bool failed() const { return x.hasError(); }
};

} // namespace

bool writeTc6Document(const StandardApplication &app, const QDateTime &created, QIODevice &out)
{
    // The writer writes straight into `out`, so a large document never has to be held in memory.
    Writer writer(out);
    writer.document(app, created);
    return !writer.failed();
}

QByteArray tc6Document(const StandardApplication &app, const QDateTime &created)
{
    QByteArray bytes;
    // The buffer writes into `bytes`, so everything the writer produces ends up in the returned
    // array.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeTc6Document(app, created, buffer);
    return bytes;
}
