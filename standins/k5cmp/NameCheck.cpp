/*
 * Checks every name use the parser recorded for one program against the project. The names checked
 * are variables (local, then global, then retained), defined constants, firmware functions,
 * standard functions, function block types and programs. checkNames runs Checker::check on each
 * use in order, and check routes the use to the variable, constant or call path. Each path reports
 * at most one problem per use, apart from formal and firmware argument checks, which report per
 * argument. Firmware call arguments become ArgumentValue shapes, with Name shapes followed back
 * into the same use list by index, and argumentMisfit judges them. take then sorts the problems by
 * line and caps their number.
 */
#include "NameCheck.h"

#include "ArgumentFit.h"
#include "Diagnostics.h"
#include "FirmwareLibrary.h"
#include "StandardLibrary.h"

#include <algorithm>
#include <optional>

namespace k5cmp {

namespace {

// A member as a function block declares it, standard or the project's own.
struct MemberInfo {
    std::string type;
    // Number of array dimensions: 0 for a scalar, and always 0 for members of standard blocks.
    std::uint32_t dim = 0;
    bool input = false;
    bool output = false;
};

class Checker {
public:
    // Holds references only, so project, program and uses must outlive the checker.
    Checker(const ProjectModel &project, const Program &program, const std::vector<NameUse> &uses)
        : m_project(project), m_program(program), m_uses(uses)
    {
    }

    void check(const NameUse &use)
    {
        // The variable lookup comes first, so a variable hides a defined constant of the same
        // name, and both hide functions, block types and programs.
        const PathPart &first = use.path.front();
        if (const Variable *variable = findVariable(first.name))
            return checkVariableUse(use, *variable);
        if (m_project.defines.contains(first.name))
            return checkConstantUse(use);
        if (use.kind == NameUse::Kind::Call)
            return checkCallOfName(use);
        // A read or write of a name that is none of the above. whatItIs says what it is instead.
        report(use.line, whatItIs(first.name));
    }

    std::vector<Problem> take()
    {
        // stable_sort keeps problems of one line in the order they were reported.
        std::stable_sort(m_problems.begin(), m_problems.end(),
                         [](const Problem &a, const Problem &b) { return a.line < b.line; });
        // With more problems than the cap, the first kMaxProblemsPerProgram are kept. The notice
        // takes the line of the last kept one, so it stays last.
        if (m_problems.size() > kMaxProblemsPerProgram) {
            m_problems.resize(kMaxProblemsPerProgram);
            m_problems.push_back(Problem{m_problems.back().line, tooManyProblems()});
        }
        return std::move(m_problems);
    }

private:
    void report(int line, std::string text)
    {
        m_problems.push_back(Problem{line, std::move(text)});
    }

    const Variable *findVariable(const std::string &name) const
    {
        // Locals before globals before retained variables, so the first match hides the rest.
        if (const Variable *v = m_program.locals.find(name))
            return v;
        if (const Variable *v = m_project.globals.find(name))
            return v;
        return m_project.retains.find(name);
    }

    // The project's function block program of that type name, if any.
    const Program *userBlock(const std::string &type) const
    {
        const Program *p = m_project.findProgram(type);
        // Only a program in the function block section counts. Any other program of that name is
        // not a block type.
        return p && p->section == kSectionBlock ? p : nullptr;
    }
    bool isBlockType(const std::string &type) const
    {
        return standardBlockMembers(type) != nullptr || userBlock(type) != nullptr;
    }

    std::optional<MemberInfo> member(const std::string &type, const std::string &name) const
    {
        // A standard block type is answered from its own member list alone. Its members compare by
        // folded name and have no dimensions.
        if (const auto *members = standardBlockMembers(type)) {
            const std::string folded = foldedName(name);
            for (const BlockMember &m : *members) {
                if (folded == m.name)
                    return MemberInfo{m.type, 0, m.input, m.output};
            }
            return std::nullopt;
        }
        // A user block's members are its locals, with input and output read from the variable's
        // flags.
        if (const Program *block = userBlock(type)) {
            if (const Variable *v = block->locals.find(name))
                return MemberInfo{v->type, v->dim, (v->flags & kVarInput) != 0,
                                  (v->flags & kVarOutput) != 0};
        }
        return std::nullopt;
    }

    // a.b[i].c: every part after the first must be a member of the block before it, and only
    // arrays take an index.
    void checkVariableUse(const NameUse &use, const Variable &variable)
    {
        // A call on a variable works only for a single-part block instance, plain or an element of
        // an array of instances. For example, fbs[2](IN := x) checks its formals against the
        // declared type.
        if (use.kind == NameUse::Kind::Call) {
            if (use.path.front().indexed && variable.dim == 0)
                return report(use.line, notAnArray(use.path.front().name));
            if (use.path.size() == 1 && isBlockType(variable.type))
                return checkFormals(use, variable.type);
            return report(use.line, notCallable(use.path.front().name));
        }
        std::string owner = use.path.front().name;
        std::string type = variable.type;
        std::uint32_t dim = variable.dim;
        // Walks a.b[2].c in order. The index on each part is checked against that part's
        // dimensions, b must be a member of a's type and c a member of b's type. The first failure
        // is the only report.
        for (std::size_t i = 0; i < use.path.size(); ++i) {
            const PathPart &part = use.path[i];
            if (part.indexed && dim == 0)
                return report(use.line, notAnArray(part.name));
            // The last part needs no member lookup; its index has already been checked.
            if (i + 1 == use.path.size())
                break;
            const std::string &next = use.path[i + 1].name;
            // A part whose type is not a block cannot have members: an INT named n in n.x gives
            // "'n' (INT) has no members".
            if (!isBlockType(type))
                return report(use.line, hasNoMembers(owner, type));
            const auto found = member(type, next);
            if (!found)
                return report(use.line, noSuchMember(owner, type, next));
            owner = next;
            type = found->type;
            dim = found->dim;
        }
    }

    void checkFormals(const NameUse &call, const std::string &type)
    {
        // Each formal must name a member of the matching direction: => an output, := an input. A
        // name that is no member at all gets the same message. Positional arguments are not
        // examined here.
        for (const NameUse::Formal &formal : call.formals) {
            const auto found = member(type, formal.name);
            if (formal.output && !(found && found->output))
                report(formal.line, notAnOutput(formal.name, type));
            else if (!formal.output && !(found && found->input))
                report(formal.line, notAnInput(formal.name, type));
        }
    }

    void checkConstantUse(const NameUse &use)
    {
        const std::string &name = use.path.front().name;
        // A plain read of a constant passes. Only calls, writes and member access are reported.
        if (use.kind == NameUse::Kind::Call)
            report(use.line, notCallable(name));
        else if (use.kind == NameUse::Kind::Write)
            report(use.line, constantAssigned(name));
        else if (use.path.size() > 1)
            report(use.line, hasNoMembers(name, "constant"));
    }

    void checkCallOfName(const NameUse &use)
    {
        const std::string &name = use.path.front().name;
        if (use.path.size() != 1)
            return report(use.line, notCallable(name));
        // Lookup order: firmware functions first, then standard functions, whose calls pass
        // unchecked. Then come block types, which must be called through an instance, then
        // programs, of which only child programs may be called.
        if (const FirmwareFunction *function = findFirmwareFunction(name))
            return checkFirmwareCall(use, *function);
        if (isStandardFunction(name))
            return;
        if (isBlockType(name))
            return report(use.line, blockTypeCalled(name));
        const Program *program = m_project.findProgram(name);
        if (!program)
            return report(use.line, undeclared(name));
        if (program->section != kSectionChild)
            report(use.line, notCallable(name));
    }

    // The device's functions take exactly their inputs, each a value that fits its type.
    void checkFirmwareCall(const NameUse &call, const FirmwareFunction &function)
    {
        // Positional and named arguments count together. A count that differs ends the check
        // before any argument is judged.
        const std::size_t given = call.positional.size() + call.formals.size();
        if (given != function.inputs.size())
            return report(call.line,
                          wrongArgumentCount(function.name, function.inputs.size(), given));
        std::vector<bool> taken(function.inputs.size(), false);
        // Positional arguments fill the inputs from the first on, and taken marks them so a named
        // argument for the same input is caught.
        for (std::size_t i = 0; i < call.positional.size(); ++i) {
            taken[i] = true;
            checkArgument(call.line, function, i, call.positional[i]);
        }
        for (const NameUse::Formal &formal : call.formals) {
            if (formal.output) {
                report(formal.line, notAnOutput(formal.name, function.name));
                continue;
            }
            // Formals match inputs by folded name, so any letter case works.
            const auto input =
                std::find_if(function.inputs.begin(), function.inputs.end(),
                             [&](const FirmwareFunction::Input &in) {
                                 return foldedName(in.name) == foldedName(formal.name);
                             });
            if (input == function.inputs.end()) {
                report(formal.line, notAnInput(formal.name, function.name));
                continue;
            }
            const auto position = static_cast<std::size_t>(input - function.inputs.begin());
            // Example: inputs (A, B) and the call F(1, A := 2). The count of 2 matches, the
            // positional 1 takes A, and A := 2 then finds A taken and is reported as given twice.
            if (taken[position]) {
                report(formal.line, argumentGivenTwice(function.name, input->name));
                continue;
            }
            taken[position] = true;
            checkArgument(formal.line, function, position, formal.value);
        }
    }

    void checkArgument(int line, const FirmwareFunction &function, std::size_t position,
                       const ValueShape &value)
    {
        const FirmwareFunction::Input &input = function.inputs[position];
        // position counts from 0 here and is reported from 1. Nothing is reported when
        // argumentMisfit cannot tell.
        if (const auto misfit = argumentMisfit(input.type, argumentValue(value)))
            report(line, argumentDoesNotFit(function.name, position + 1, input.name, input.type,
                                            *misfit));
    }

    ArgumentValue argumentValue(const ValueShape &value) const
    {
        ArgumentValue argument;
        // Maps the parser's shape of an expression to what argumentMisfit can judge. Any other
        // shape stays Unknown, which argumentMisfit never reports.
        switch (value.kind) {
        case ValueShape::Kind::Typed:
            argument.kind = ArgumentValue::Kind::Typed;
            argument.type = value.type;
            break;
        case ValueShape::Kind::IntegerLiteral:
            argument.kind = ArgumentValue::Kind::Integer;
            argument.integer = value.integer;
            argument.integerTooLarge = value.integerTooLarge;
            break;
        case ValueShape::Kind::RealLiteral:
            argument.kind = ArgumentValue::Kind::Real;
            break;
        case ValueShape::Kind::Name:
            // A Name shape carries the index of its use in this same list. An index outside the
            // list leaves the value Unknown.
            if (value.use < m_uses.size())
                return nameValue(m_uses[value.use]);
            break;
        case ValueShape::Kind::Unknown:
            break;
        }
        return argument;
    }

    // A variable (through its members and indexes) or the result of a call whose type is
    // known: a firmware function or a conversion. Anything else is left to the device.
    ArgumentValue nameValue(const NameUse &use) const
    {
        ArgumentValue value;
        const std::string &first = use.path.front().name;
        // A call's result type is known for a firmware function, or from conversionResult when the
        // name is not a variable. A call on a block instance, or through a path, stays Unknown.
        if (use.kind == NameUse::Kind::Call) {
            std::optional<std::string> type;
            if (const FirmwareFunction *function = findFirmwareFunction(first))
                type = function->returnType;
            else if (!findVariable(first))
                type = conversionResult(first);
            // A BCD result is left Unknown, so it is never reported as a misfit.
            if (use.path.size() == 1 && type && *type != "BCD") {
                value.kind = ArgumentValue::Kind::Typed;
                value.type = *type;
            }
            return value;
        }
        const Variable *variable = findVariable(first);
        // An unknown name stays Unknown here; check reports it separately.
        if (!variable)
            return value;
        std::string type = variable->type;
        std::uint32_t dim = variable->dim;
        // An index on a part selects one element and so clears the dimensions. With arr declared
        // as an array of INT, arr gives "an array of INT" while arr[3] gives a plain INT.
        for (std::size_t i = 0; i < use.path.size(); ++i) {
            if (i > 0) {
                const auto found = member(type, use.path[i].name);
                if (!found)
                    return value;
                type = found->type;
                dim = found->dim;
            }
            if (use.path[i].indexed)
                dim = 0;
        }
        value.kind = dim > 0 ? ArgumentValue::Kind::Array : ArgumentValue::Kind::Typed;
        // A bit access such as w.5 is a single BOOL, whatever the variable's type or dimensions.
        value.type = use.bitAccess ? std::string("BOOL") : foldedName(type);
        if (use.bitAccess)
            value.kind = ArgumentValue::Kind::Typed;
        return value;
    }

    // A name read or written that is no variable: say what it is instead.
    std::string whatItIs(const std::string &name) const
    {
        // The order decides the wording when a name is several things: a standard function before
        // a block type, a block type before a program.
        if (isStandardFunction(name))
            return notAVariable(name, "a function");
        if (isBlockType(name))
            return notAVariable(name, "a function block type");
        if (m_project.findProgram(name))
            return notAVariable(name, "a program");
        return undeclared(name);
    }

    const ProjectModel &m_project;
    const Program &m_program;
    // Every use the parser recorded, indexed by the use field of Name shapes.
    const std::vector<NameUse> &m_uses;
    std::vector<Problem> m_problems;
};

} // namespace

std::vector<Problem> checkNames(const ProjectModel &project, const Program &program,
                                const std::vector<NameUse> &uses)
{
    Checker checker(project, program, uses);
    // Uses are checked in the order recorded, and take sorts the result by line afterwards.
    for (const NameUse &use : uses)
        checker.check(use);
    return checker.take();
}

} // namespace k5cmp
