/*
 * Loads and saves the program's settings in two places. The options go through an OptionStore in a
 * fixed key order: the flags, the window placement and ShowChanges. Tables pair each key with a
 * bool member of Settings to drive this. The sheets history, last-used box numbers and Exp live in
 * an INI file whose path historyFilePath picks. saveHistory rewrites only its own sections and
 * keeps the rest of that file.
 */
#include "app/Settings.h"

#include "app/OptionStore.h"
#include "common/AtomicFile.h"
#include "common/Failure.h"
#include "common/IniDocument.h"
#include "common/LenientInt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Pairs a stored key name with the Settings member it loads into, so one loop serves every flag.
struct StoredFlag {
    const char *name;
    bool Settings::*field;
};

// In the order they are read.
const StoredFlag kReadOrder[] = {
    {"StartStraton", &Settings::StartStraton},
    {"Download", &Settings::Download},
    {"ShowDebug", &Settings::ShowDebug},
    {"DebugGen", &Settings::DebugGen},
    {"ForceVSI", &Settings::ForceVSI},
    {"EmbedSymb", &Settings::EmbedSymb},
    {"DeleteAppliXML", &Settings::DeleteAppliXML},
    {"SaveWindowPosition", &Settings::SaveWindowPosition},
};

// In the order they are written, after the window's placement.
const StoredFlag kWriteOrder[] = {
    {"StartStraton", &Settings::StartStraton},
    {"Download", &Settings::Download},
    {"ShowDebug", &Settings::ShowDebug},
    {"DebugGen", &Settings::DebugGen},
    {"ForceVSI", &Settings::ForceVSI},
    {"EmbedSymb", &Settings::EmbedSymb},
    {"DeleteAppliXML", &Settings::DeleteAppliXML},
};

const QByteArray kHistorySection = "SheetsHistory";
const QByteArray kLastUsedSection = "LastUsed";

QByteArray boxKey(int box)
{
    return "CB" + QByteArray::number(box);
}

// Reads one value; false when it is missing or not a number.
bool readInto(OptionStore &store, const char *name, int &target)
{
    const std::optional<int> value = store.readInt(QLatin1String(name));
    if (!value)
        return false;
    target = *value;
    return true;
}

// All four values must be present; when one is missing the function returns false before
// assigning, so geometry keeps its previous value.
bool readStoredPlacement(OptionStore &store, QRect &geometry)
{
    int top = 0, left = 0, width = 0, height = 0;
    if (!readInto(store, "Top", top) || !readInto(store, "Left", left) ||
        !readInto(store, "Width", width) || !readInto(store, "Height", height))
        return false;
    geometry = QRect(left, top, width, height);
    return true;
}

} // namespace

bool Settings::loadFixedOptions(OptionStore &store)
{
    for (const StoredFlag &flag : kReadOrder) {
        int value = 0;
        // Reading stops at the first missing flag: if Download is missing, StartStraton is already
        // set, the later flags and the placement keep their previous values, and false is
        // returned.
        if (!readInto(store, flag.name, value))
            return false;
        this->*flag.field = value != 0;
    }
    // Without a saved position the window gets the default size at the origin, and the stored Top,
    // Left, Width and Height are not read.
    if (!SaveWindowPosition) {
        Placement = WindowPlacement::SystemDefault;
        Geometry = QRect(0, 0, kDefaultWidth, kDefaultHeight);
        return true;
    }
    if (!readStoredPlacement(store, Geometry))
        return false;
    Placement = WindowPlacement::Stored;
    return true;
}

bool Settings::loadOptions(OptionStore &store)
{
    const bool complete = loadFixedOptions(store);
    // ShowChanges is read even when the fixed options were incomplete, a missing value leaves the
    // member as it was, and it never changes the returned result.
    if (int showChanges = 0; readInto(store, "ShowChanges", showChanges))
        ShowChanges = showChanges != 0;
    return complete;
}

void Settings::saveOptions(OptionStore &store) const
{
    store.writeInt(QStringLiteral("SaveWindowPosition"), SaveWindowPosition ? 1 : 0);
    // Width and Height are written even when the position is not kept, while Top and Left are
    // written only when it is.
    store.writeInt(QStringLiteral("Width"), Geometry.width());
    store.writeInt(QStringLiteral("Height"), Geometry.height());
    if (SaveWindowPosition) {
        store.writeInt(QStringLiteral("Top"), Geometry.top());
        store.writeInt(QStringLiteral("Left"), Geometry.left());
    }
    for (const StoredFlag &flag : kWriteOrder)
        store.writeInt(QLatin1String(flag.name), this->*flag.field ? 1 : 0);
    store.writeInt(QStringLiteral("ShowChanges"), ShowChanges ? 1 : 0);
}

void Settings::loadHistory(const QString &path)
{
    // Resetting first makes a missing or unreadable file load as an empty history with every box
    // at 0 and Exp off.
    SheetsHistory.clear();
    LastUsed.fill(0);
    Exp = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const IniDocument ini = IniDocument::parse(file.readAll());
    for (const QByteArray &key : ini.keys(kHistorySection))
        SheetsHistory << QString::fromUtf8(ini.value(kHistorySection, key).value_or(""));
    for (int box = 0; box < kWorkbookBoxes; ++box) {
        const auto value = ini.value(kLastUsedSection, boxKey(box));
        // A box value that is not a number reads as 0, the same as a missing one.
        LastUsed[box] = value ? readIntOr(QString::fromUtf8(*value), 0) : 0;
    }
    const auto exp = ini.value(kLastUsedSection, "Exp");
    Exp = exp && readIntOr(QString::fromUtf8(*exp), 0) != 0;
}

void Settings::saveHistory(const QString &path) const
{
    IniDocument ini;
    if (QFile file(path); file.open(QIODevice::ReadOnly))
        ini = IniDocument::parse(file.readAll());
    // Old history keys are removed before the list is written from 1, so a list shortened from
    // five entries to three leaves no keys 4 and 5 behind.
    for (const QByteArray &key : ini.keys(kHistorySection))
        ini.removeKey(kHistorySection, key);
    for (qsizetype i = 0; i < SheetsHistory.size(); ++i)
        ini.setValue(kHistorySection, QByteArray::number(i + 1), SheetsHistory[i].toUtf8());
    for (int box = 0; box < kWorkbookBoxes; ++box)
        ini.setValue(kLastUsedSection, boxKey(box), QByteArray::number(LastUsed[box]));
    ini.setValue(kLastUsedSection, "Exp", Exp ? "1" : "0");

    QDir().mkpath(QFileInfo(path).path());
    try {
        writeFileAtomically(path, ini.toBytes());
    } catch (const FileWriteFailure &e) {
        throw Failure(QStringLiteral("Cannot write file \"%1\". %2").arg(path, e.reason()));
    }
}

BuildSettings Settings::buildSettings() const
{
    BuildSettings build;
    build.DeleteAppliXML = DeleteAppliXML;
    build.DebugGen = DebugGen;
    build.EmbedSymb = EmbedSymb;
    build.ForceVSI = ForceVSI;
    return build;
}

QString Settings::historyFilePath(const QString &executablePath, const QString &configFolder)
{
    const QFileInfo executable(executablePath);
    const QString name = executable.completeBaseName() + QStringLiteral(".ini");
    const QFileInfo folder(executable.path());
    // The name keeps all but the last suffix of the executable's name, so tessily gives
    // tessily.ini. The file sits beside the executable when that folder is writable, else in
    // configFolder.
    if (folder.isDir() && folder.isWritable())
        return QDir(executable.path()).filePath(name);
    return QDir(configFolder).filePath(name);
}

QString Settings::historyFilePath()
{
    const QString config =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(settingsOrganization());
    return historyFilePath(QCoreApplication::applicationFilePath(), config);
}
