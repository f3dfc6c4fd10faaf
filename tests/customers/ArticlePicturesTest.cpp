// An article's picture file, found through the installation's drive map.
#include "customers/core/ArticlePictures.h"

#include "platform/install/Installation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using kv::customers::articlePicturePath;

// Two empty files are enough, since only their existence matters: "PR-A1.bmp" for picture 1 of
// article code "PR-A", and "1.Bmp", which differs from a ".bmp" name only in case.
TEST(ArticlePicturesTest, findsTheFileWithoutRegardToCaseAndNoneForAnEmptyCode)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/inst";
    QDir().mkpath(root);
    QDir().mkpath(dir.path() + "/fotos");
    for (const char* name : {"PR-A1.bmp", "1.Bmp"}) {
        QFile f(dir.path() + "/fotos/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile aliases(root + "/aliases.ini");
    ASSERT_TRUE(aliases.open(QIODevice::WriteOnly));
    // The drive map sends "X:" to ../fotos, resolved against the installation root, so it lands on
    // the temporary directory's fotos.
    aliases.write("[drives]\nX: = ../fotos\n");
    aliases.close();
    const kv::install::Installation installation(root);

    // Code "PR-A" with picture 1 gives the name "PR-A1.bmp" in the folder "X:" maps to, returned
    // as a cleaned absolute path.
    EXPECT_EQ(articlePicturePath(installation, "X:", "PR-A", 1), QDir::cleanPath(dir.path() + "/fotos/PR-A1.bmp"));
    // Picture 2 of "PR-A" has no file, so any path returned must not exist.
    EXPECT_FALSE(QFile::exists(articlePicturePath(installation, "X:", "PR-A", 2)));
    // "1.Bmp" belongs to no article
    EXPECT_TRUE(articlePicturePath(installation, "X:", "", 1).isEmpty());
}

} // namespace
