/*
 * Checks that nativePath converts a path to the bytes the file system uses, here UTF-8, and that
 * fromNativePath turns them back. A path with a lone surrogate cannot be converted, and nativePath
 * then throws Failure with the pathNotHeld message.
 */
#include "common/NativePath.h"

#include "common/Failure.h"

#include <gtest/gtest.h>

TEST(NativePath, AFolderNameOutsideWindows1252CrossesAsTheFileSystemNamesIt)
{
    const QString path = QStringLiteral("/work/Папка/Проект_1/Ελλάδα Łódź Čas");
    EXPECT_TRUE(fileSystemCanHold(path));
    EXPECT_EQ(nativePath(path), path.toUtf8());
    EXPECT_EQ(fromNativePath(nativePath(path).constData()), path);
    // A null pointer gives a null QString rather than throwing.
    EXPECT_EQ(fromNativePath(nullptr), QString());
}

TEST(NativePath, ANameTheFileSystemCannotHoldIsRefusedNamingIt)
{
    const QString path = QStringLiteral("/work/Plant") + QChar(0xD800); // half a character
    EXPECT_FALSE(fileSystemCanHold(path));
    try {
        nativePath(path);
        FAIL() << "no failure";
    } catch (const Failure &e) {
        EXPECT_EQ(e.message(), pathNotHeld(path));
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("The file system cannot hold the name: /work/Plant")));
    }
}
