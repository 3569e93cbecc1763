#include "common/OutsideLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An installed tree in a folder of its own: bin/ and lib/tessily/, the stand-in middleware
// copied into the folders a case names.
class InstalledTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tree.isValid());
        ASSERT_TRUE(QDir(tree.path()).mkpath(QStringLiteral("bin")));
        ASSERT_TRUE(QDir(tree.path()).mkpath(QStringLiteral("lib/tessily")));
    }

    QString placeMiddleware(const char *folder)
    {
        const QString target = tree.filePath(QLatin1String(folder) + QStringLiteral("/libK5MW.so"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(TESSILY_BIN "/libK5MW.so"), target));
        return QFileInfo(target).canonicalFilePath();
    }

    QString loadedFrom()
    {
        const auto library = loadOutsideLibrary(QStringLiteral("K5MW"), tree.filePath("bin"));
        return library ? QFileInfo(library->fileName()).canonicalFilePath() : QString();
    }

    QTemporaryDir tree;
};

} // namespace

// An installed program finds its libraries in lib/tessily/ beside its bin/ folder, wherever
// the tree was put.
TEST_F(InstalledTree, FindsTheLibraryInThePrivateFolderBesideBin)
{
    const QString installed = placeMiddleware("lib/tessily");
    EXPECT_EQ(loadedFrom(), installed);
}

// A library in the program's own folder (the build tree) comes first.
TEST_F(InstalledTree, TheProgramsOwnFolderComesFirst)
{
    placeMiddleware("lib/tessily");
    const QString own = placeMiddleware("bin");
    EXPECT_EQ(loadedFrom(), own);
}

// Neither folder has it: the system's search path, which does not know the stand-in.
TEST_F(InstalledTree, WithoutEitherTheSystemsSearchPathIsAsked)
{
    EXPECT_EQ(loadedFrom(), QString());
    EXPECT_EQ(outsideLibraryCandidates(QString(), QStringLiteral("K5MW")),
              QStringList{QStringLiteral("K5MW")});
}
