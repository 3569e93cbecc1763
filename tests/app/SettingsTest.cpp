/*
 * Tests Settings against a recording option store and against real INI files. RecordingStore logs
 * every name read and every write, so a test can check both the order and the point where reading
 * stops. loadOptions reads the options in a fixed order, stops at the first missing or unreadable
 * value, reports whether all were read and reads ShowChanges afterwards in every case; the window
 * placement follows SaveWindowPosition. The history tests cover a missing file, file order, round
 * trips keeping the rest of the file, and failures that name the file.
 */
#include "app/Settings.h"
#include "app/OptionStore.h"
#include "common/Failure.h"
#include "support/QtPrinters.h"
#include "support/SmallFileSystem.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>
#include <gmock/gmock.h>

#include <functional>

using ::testing::ElementsAre;

namespace {

// An option store that records every read and write in order.
struct RecordingStore final : OptionStore {
    // Values are kept as text so that a test can store one that does not read as a number.
    QMap<QString, QString> values; // stored texts; a text that is no number is unreadable
    QStringList reads;
    QStringList writes; // "name=value"

    // The name is recorded before the lookup, so missing and unreadable names appear in reads as
    // well.
    std::optional<int> readInt(const QString &name) override
    {
        reads << name;
        if (!values.contains(name))
            return std::nullopt;
        bool ok = false;
        const int value = values[name].toInt(&ok);
        return ok ? std::optional<int>(value) : std::nullopt;
    }
    void writeInt(const QString &name, int value) override
    {
        writes << QStringLiteral("%1=%2").arg(name).arg(value);
    }
};

// The order in which loadOptions reads; the cases slice it with mid to say where reading stopped.
const QStringList kAllRead = {"StartStraton", "Download",  "ShowDebug",      "DebugGen",
                              "ForceVSI",     "EmbedSymb", "DeleteAppliXML", "SaveWindowPosition"};

// Every option readable; Top, Left, Width and Height are read only when saveWindowPosition is "1".
QMap<QString, QString> fullStore(const QString &saveWindowPosition)
{
    return {{"StartStraton", "0"},   {"Download", "0"},
            {"ShowDebug", "1"},      {"DebugGen", "0"},
            {"ForceVSI", "1"},       {"EmbedSymb", "0"},
            {"DeleteAppliXML", "0"}, {"SaveWindowPosition", saveWindowPosition},
            {"Top", "30"},           {"Left", "40"},
            {"Width", "500"},        {"Height", "700"}};
}

} // namespace

// The first read already fails, so only StartStraton and then ShowChanges are read and every
// default stays.
TEST(SettingsOptions, FirstStartKeepsEveryDefaultAndTheDesignedPlacement)
{
    RecordingStore store;
    Settings settings;
    EXPECT_FALSE(settings.loadOptions(store));
    EXPECT_THAT(store.reads, ElementsAre("StartStraton", "ShowChanges"));
    EXPECT_TRUE(settings.StartStraton);
    EXPECT_TRUE(settings.Download);
    EXPECT_FALSE(settings.ShowDebug);
    EXPECT_TRUE(settings.DebugGen);
    EXPECT_FALSE(settings.ForceVSI);
    EXPECT_TRUE(settings.EmbedSymb);
    EXPECT_TRUE(settings.DeleteAppliXML);
    EXPECT_FALSE(settings.SaveWindowPosition);
    EXPECT_EQ(settings.Placement, WindowPlacement::Designed);
}

TEST(SettingsOptions, ReadingStopsAtTheFirstMissingOrUnreadableValue)
{
    struct Case {
        const char *what;
        QMap<QString, QString> values;
        bool complete;
        QStringList reads;
        bool download, showDebug;
        WindowPlacement placement;
    };
    // "only the two actions": ShowDebug is missing, so three names are read and Download holds the
    // stored 0. "text that is no number": "yes" stops reading at Download, which keeps its default
    // true.
    const Case cases[] = {
        {"only the two actions",
         {{"StartStraton", "0"}, {"Download", "0"}},
         false,
         kAllRead.mid(0, 3),
         false,
         false,
         WindowPlacement::Designed},
        {"text that is no number",
         {{"StartStraton", "1"}, {"Download", "yes"}},
         false,
         kAllRead.mid(0, 2),
         true,
         false,
         WindowPlacement::Designed},
        {"everything, position not kept", fullStore("0"), true, kAllRead, false, true,
         WindowPlacement::SystemDefault},
        {"everything, position kept", fullStore("1"), true,
         kAllRead + QStringList{"Top", "Left", "Width", "Height"}, false, true,
         WindowPlacement::Stored},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RecordingStore store;
        store.values = c.values;
        Settings settings;
        EXPECT_EQ(settings.loadOptions(store), c.complete);
        EXPECT_EQ(store.reads, c.reads + QStringList{"ShowChanges"});
        EXPECT_EQ(settings.Download, c.download);
        EXPECT_EQ(settings.ShowDebug, c.showDebug);
        EXPECT_EQ(settings.Placement, c.placement);
    }
}

// Geometry is built from Left 40, Top 30, Width 500 and Height 700. With the position not kept the
// size is 460 by 660, not the stored one; a missing Left stops reading, so the placement stays
// Designed although SaveWindowPosition was already read as true.
TEST(SettingsOptions, PlacementIsTheStoredOneOrTheDefaultSize)
{
    RecordingStore stored;
    stored.values = fullStore("1");
    Settings kept;
    ASSERT_TRUE(kept.loadOptions(stored));
    EXPECT_EQ(kept.Geometry, QRect(40, 30, 500, 700));

    RecordingStore notKept;
    notKept.values = fullStore("0");
    Settings placed;
    ASSERT_TRUE(placed.loadOptions(notKept));
    EXPECT_EQ(placed.Geometry.size(), QSize(460, 660));

    RecordingStore missingLeft;
    missingLeft.values = fullStore("1");
    missingLeft.values.remove("Left");
    Settings designed;
    EXPECT_FALSE(designed.loadOptions(missingLeft));
    EXPECT_EQ(designed.Placement, WindowPlacement::Designed);
    EXPECT_TRUE(designed.SaveWindowPosition);
}

// Writes go SaveWindowPosition, Width, Height, then Top and Left only when the position is kept,
// then the options ending with ShowChanges; the other option values are the defaults of a new
// Settings.
TEST(SettingsOptions, SavesInTheFixedOrderWithTopAndLeftOnlyWhenThePositionIsKept)
{
    Settings settings;
    settings.Geometry = QRect(40, 30, 500, 700);
    settings.ForceVSI = true;
    const QStringList options = {"StartStraton=1",   "Download=1",   "ShowDebug=0",
                                 "DebugGen=1",       "ForceVSI=1",   "EmbedSymb=1",
                                 "DeleteAppliXML=1", "ShowChanges=0"};

    RecordingStore notKept;
    settings.saveOptions(notKept);
    EXPECT_EQ(notKept.writes,
              QStringList({"SaveWindowPosition=0", "Width=500", "Height=700"}) + options);

    settings.SaveWindowPosition = true;
    RecordingStore kept;
    settings.saveOptions(kept);
    EXPECT_EQ(kept.writes, QStringList({"SaveWindowPosition=1", "Width=500", "Height=700", "Top=30",
                                        "Left=40"}) +
                               options);
}

// With the incomplete store reading stops after Download, yet ShowChanges is still read and set.
TEST(SettingsOptions, ShowTheChangesIsReadEvenFromAStoreThatStopsEarly)
{
    for (const bool complete : {true, false}) {
        SCOPED_TRACE(complete);
        RecordingStore store;
        store.values = complete ? fullStore("0") : QMap<QString, QString>{{"StartStraton", "1"}};
        store.values.insert("ShowChanges", "1");
        Settings settings;
        EXPECT_EQ(settings.loadOptions(store), complete);
        EXPECT_TRUE(settings.ShowChanges);
    }
}

// buildSettings carries these four fields over unchanged.
TEST(SettingsOptions, WhatTheProjectBuildReads)
{
    Settings settings;
    settings.DeleteAppliXML = false;
    settings.DebugGen = false;
    settings.EmbedSymb = true;
    settings.ForceVSI = true;
    const BuildSettings build = settings.buildSettings();
    EXPECT_FALSE(build.DeleteAppliXML);
    EXPECT_FALSE(build.DebugGen);
    EXPECT_TRUE(build.EmbedSymb);
    EXPECT_TRUE(build.ForceVSI);
}

// A missing file clears the history, sets the four selections to 0 and Exp to false, whatever was
// there before.
TEST(SettingsHistory, MissingFileGivesAnEmptyHistoryAndFirstEntries)
{
    QTemporaryDir dir;
    Settings settings;
    settings.SheetsHistory = {"left over"};
    settings.LastUsed = {1, 2, 3, 4};
    settings.Exp = true;
    settings.loadHistory(dir.filePath("none.ini"));
    EXPECT_TRUE(settings.SheetsHistory.isEmpty());
    EXPECT_THAT(settings.LastUsed, ElementsAre(0, 0, 0, 0));
    EXPECT_FALSE(settings.Exp);
}

TEST(SettingsHistory, ReadsTheHistoryInFileOrderAndTheSelections)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tessily.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The keys 2, 1 and 9 come out in file order, not key order; CB1 is missing and CB2 is no
    // number, so both give 0.
    file.write("[SheetsHistory]\r\n2=/w/b.xlsx\r\n1=/w/a.xlsx\r\n9=/w/c.ods\r\n"
               "[LastUsed]\r\nCB0=2\r\nCB2=x\r\nCB3=7\r\nExp=1\r\n");
    file.close();
    Settings settings;
    settings.loadHistory(path);
    EXPECT_THAT(settings.SheetsHistory, ElementsAre("/w/b.xlsx", "/w/a.xlsx", "/w/c.ods"));
    EXPECT_THAT(settings.LastUsed, ElementsAre(2, 0, 0, 7));
    EXPECT_TRUE(settings.Exp);
}

// A round trip keeps a non-ASCII path and a negative selection, drops the three old entries, and
// leaves the comment and the [Other] section as they were.
TEST(SettingsHistory, SavingReplacesTheHistoryAndKeepsTheRestOfTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tessily.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("; kept comment\r\n[SheetsHistory]\r\n1=/old/one.xlsx\r\n2=/old/two.xlsx\r\n"
               "3=/old/three.xlsx\r\n[Other]\r\nKey=kept\r\n");
    file.close();
    Settings settings;
    settings.SheetsHistory = {QStringLiteral("/w/Ünïcode.xlsx"), "/w/b.xls"};
    settings.LastUsed = {1, 0, 2, -1};
    settings.Exp = true;
    settings.saveHistory(path);

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    EXPECT_TRUE(bytes.startsWith("; kept comment\r\n"));
    EXPECT_TRUE(bytes.contains("[Other]\r\nKey=kept\r\n"));
    EXPECT_FALSE(bytes.contains("/old/"));

    Settings back;
    back.loadHistory(path);
    EXPECT_EQ(back.SheetsHistory, settings.SheetsHistory);
    EXPECT_THAT(back.LastUsed, ElementsAre(1, 0, 2, -1));
    EXPECT_TRUE(back.Exp);
}

TEST(SettingsHistory, SavingIntoAnUnwritablePlaceNamesTheFile)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path cannot be created because its folder is a plain file.
    const QString path = dir.filePath("file/tessily.ini"); // a folder that is a file
    Settings settings;
    try {
        settings.saveHistory(path);
        FAIL() << "no failure";
    } catch (const Failure &e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
}

// The history file takes the program's path with its suffix replaced by .ini, or lies in the
// configuration folder when the program's folder cannot be written to.
TEST(SettingsHistory, FileBesideTheProgramOrInTheConfigurationFolder)
{
    QTemporaryDir dir;
    const QString config = dir.filePath("config");
    EXPECT_EQ(Settings::historyFilePath(dir.filePath("tessily"), config),
              dir.filePath("tessily.ini"));
    EXPECT_EQ(Settings::historyFilePath(dir.filePath("tessily.bin"), config),
              dir.filePath("tessily.ini"));
    // A folder that cannot be written to (here: one that does not exist).
    EXPECT_EQ(Settings::historyFilePath(dir.filePath("gone/tessily"), config),
              config + "/tessily.ini");
}

// A file written by QSettings in IniFormat reads back through OptionsFile, a missing key gives
// nullopt, and values written and saved are read back by QSettings.
TEST(SettingsFiles, TheOptionsFileReadsAndWritesAsTheSettingsStoreDoes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Orvane_Tessily.conf");
    {
        QSettings store(path, QSettings::IniFormat);
        store.setValue("Download", 0);
        store.setValue("Width", 500);
    }
    OptionsFile file(path);
    EXPECT_EQ(file.readInt("Download"), 0);
    EXPECT_EQ(file.readInt("Width"), 500);
    EXPECT_EQ(file.readInt("Height"), std::nullopt);
    file.writeInt("Width", 640);
    file.writeInt("Height", 480);
    file.save();
    QSettings store(path, QSettings::IniFormat);
    EXPECT_EQ(store.value("Download").toInt(), 0);
    EXPECT_EQ(store.value("Width").toInt(), 640);
    EXPECT_EQ(store.value("Height").toInt(), 480);
}

// Settings saved onto a full disk: each file keeps its old content and the failure names it.
TEST(SettingsFiles, AFullDiskKeepsTheOldOptionsAndHistoryAndNamesTheFile)
{
    // The test is skipped unless the small file system is mounted; the old files are written
    // before it is filled, then both saves must fail.
    QTemporaryDir dir;
    SmallFileSystem disk(dir.path());
    SKIP_UNLESS_MOUNTED(disk);
    const QString optionsPath = dir.filePath("Orvane_Tessily.conf");
    const QString historyPath = dir.filePath("tessily-window.ini");
    const QByteArray oldOptions = "[General]\nDownload=1\n";
    const QByteArray oldHistory = "[SheetsHistory]\n1=/w/a.xlsx\n";
    const std::pair<QString, QByteArray> old[] = {{optionsPath, oldOptions},
                                                  {historyPath, oldHistory}};
    for (const auto &[path, bytes] : old) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    ASSERT_TRUE(disk.fill());

    // Returns the failure's message, or "none" when nothing is thrown, so a mismatch shows the
    // actual text.
    const auto failureOf = [](const std::function<void()> &save) {
        try {
            save();
        } catch (const Failure &e) {
            return e.message().toStdString();
        }
        return std::string("none");
    };
    OptionsFile options(optionsPath);
    options.writeInt("Download", 0);
    EXPECT_EQ(failureOf([&] { options.save(); }),
              "Cannot write file \"" + optionsPath.toStdString() + "\". No space left on device");
    Settings settings;
    settings.SheetsHistory = {"/w/b.xlsx"};
    EXPECT_EQ(failureOf([&] { settings.saveHistory(historyPath); }),
              "Cannot write file \"" + historyPath.toStdString() + "\". No space left on device");

    // Both files must still hold their old bytes after the failed saves.
    QFile options1(optionsPath), history1(historyPath);
    ASSERT_TRUE(options1.open(QIODevice::ReadOnly));
    ASSERT_TRUE(history1.open(QIODevice::ReadOnly));
    EXPECT_EQ(options1.readAll(), oldOptions);
    EXPECT_EQ(history1.readAll(), oldHistory);
}
