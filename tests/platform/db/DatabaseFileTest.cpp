// An installation's SQLite file is looked at before SQLite opens it, and a
// statement refused because of the file itself says what is wrong with it.

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "support/DatabaseLog.h"
#include "support/PermissionsObeyed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace kv::db;

namespace {

const QString Restore =
    QStringLiteral("\nReponha-o a partir de uma cópia de segurança ou contacte o seu Gestor de Sistema.");

class DatabaseFile : public ::testing::Test {
public:
    QString folder() const { return m_dir.filePath(QStringLiteral("dados")); }
    QString file() const { return folder() + QStringLiteral("/factur01.sqlite"); }

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(folder())); }
    void TearDown() override
    {
        QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    ConnectionSettings settings(bool mustExist = true) const
    {
        ConnectionSettings s;
        s.alias = QStringLiteral("FACTUR01");
        s.database = file();
        s.mustExist = mustExist;
        return s;
    }

    // A real database of a few pages, closed.
    void writeDatabase()
    {
        auto db = Connection::open(settings(false));
        db->exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        db->exec(QStringLiteral("CREATE TABLE CLIENTES (CODIGO INTEGER PRIMARY KEY, NOME VARCHAR(40))"));
        for (int i = 1; i <= 400; ++i)
            db->exec(QStringLiteral("INSERT INTO CLIENTES VALUES (:C, :N)"),
                     {{"C", i}, {"N", QStringLiteral("Cliente número %1 com um nome comprido").arg(i)}});
    }

    QByteArray contents() const
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    QString refusal()
    {
        try {
            Connection::open(settings());
        } catch (const DbError& error) {
            EXPECT_EQ(error.kind(), DbError::Kind::Connection);
            return error.text();
        }
        return QStringLiteral("<opened>");
    }

    // A case's message with %1 the file and %2 its folder.
    QString filled(QString message) const
    {
        return message.replace(QStringLiteral("%1"), file()).replace(QStringLiteral("%2"), folder());
    }

    QTemporaryDir m_dir;
};

struct FileCase {
    const char* label;
    std::function<void(DatabaseFile&)> prepare;
    QString message; // %1 the file, %2 its folder
};

class DatabaseFileCases : public DatabaseFile, public ::testing::WithParamInterface<FileCase> {};

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// 8 KB of garbage in the middle of the file, its header left sound, as a
// disk or a copy gone wrong leaves it. The file is in the log mode the
// program keeps it in, its log written back and gone.
void damageTheMiddle(DatabaseFile& t)
{
    Connection::open(t.settings())->exec(QStringLiteral("CREATE TABLE OUTRA (N INTEGER)"));
    QFile f(t.file());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(f.size() / 2 / 4096 * 4096));
    f.write(QByteArray(8192, '\xA5'));
}

// Damaged files are refused as they are: SQLite never gets to make an empty
// file a database of its own or to write in a damaged one.
TEST_P(DatabaseFileCases, IsRefusedSayingWhatIsWrongAndLeftAsItWas)
{
    const FileCase& c = GetParam();
    c.prepare(*this);
    const QByteArray before = contents();
    kv::test::DatabaseLog log;
    EXPECT_EQ(refusal().toStdString(), filled(c.message).toStdString());
    // Logged with its file, as every refusal is.
    EXPECT_TRUE(log.contains(file())) << log.lines().join('\n').toStdString();
    EXPECT_EQ(contents(), before);
    EXPECT_FALSE(QFile::exists(file() + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(file() + QStringLiteral("-journal")));
}

const FileCase FileCases[] = {
    {"empty", [](DatabaseFile& t) { write(t.file(), {}); },
     QStringLiteral("A base de dados «FACTUR01» está danificada: o ficheiro «%1» está vazio.") + Restore},
    {"not_a_database", [](DatabaseFile& t) { write(t.file(), QByteArray("CODIGO;NOME\n1;Cliente\n").repeated(40)); },
     QStringLiteral("A base de dados «FACTUR01» está danificada: o ficheiro «%1» não é uma base de dados.") + Restore},
    {"truncated",
     [](DatabaseFile& t) {
         t.writeDatabase();
         QFile f(t.file());
         ASSERT_TRUE(f.resize(f.size() / 2));
     },
     QStringLiteral("A base de dados «FACTUR01» está danificada: o ficheiro «%1» está incompleto (foi cortado).")
         + Restore},
    {"missing", [](DatabaseFile&) {}, QStringLiteral("A base de dados «FACTUR01» não existe: falta o ficheiro «%1».")},
};

INSTANTIATE_TEST_SUITE_P(Files, DatabaseFileCases, ::testing::ValuesIn(FileCases),
                         [](const auto& param) { return std::string(param.param.label); });

// Permissions, obeyed also by root for the test's sake.
struct PermissionCase {
    const char* label;
    QFileDevice::Permissions fileMode;
    QFileDevice::Permissions folderMode;
    QString message;
};

class DatabasePermissions : public DatabaseFile, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(DatabasePermissions, SayWhichPermissionIsMissing)
{
    const PermissionCase& c = GetParam();
    writeDatabase();
    const QByteArray before = contents();
    ASSERT_TRUE(QFile::setPermissions(file(), c.fileMode));
    ASSERT_TRUE(QFile::setPermissions(folder(), c.folderMode));
    QString message;
    kv::test::DatabaseLog log;
    {
        kv::test::PermissionsObeyed obeyed;
        if (!obeyed.holds())
            GTEST_SKIP() << "root's permission override could not be taken away";
        message = refusal();
    }
    EXPECT_EQ(message.toStdString(), filled(c.message).toStdString());
    EXPECT_TRUE(log.contains(file())) << log.lines().join('\n').toStdString();
    TearDown();
    EXPECT_EQ(contents(), before);
}

constexpr auto Rw = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto Rwx = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto Rx = QFileDevice::ReadOwner | QFileDevice::ExeOwner;

const PermissionCase PermissionCases[] = {
    {"folder_closed", Rw, QFileDevice::Permissions(),
     QStringLiteral("A base de dados «FACTUR01» não pode ser aberta: não há permissão para chegar ao ficheiro «%1» "
                    "(a pasta onde está não o deixa ler).")},
    {"file_unreadable", QFileDevice::WriteOwner, Rwx,
     QStringLiteral("A base de dados «FACTUR01» não pode ser aberta: não há permissão para ler o ficheiro «%1».")},
    {"file_read_only", QFileDevice::ReadOwner, Rwx,
     QStringLiteral("A base de dados «FACTUR01» só pode ser lida: não há permissão para escrever no ficheiro «%1».")},
    {"folder_read_only", Rw, Rx,
     QStringLiteral("A base de dados «FACTUR01» só pode ser lida: não há permissão para escrever na pasta «%2», onde "
                    "a base de dados guarda o seu diário.")},
};

INSTANTIATE_TEST_SUITE_P(Files, DatabasePermissions, ::testing::ValuesIn(PermissionCases),
                         [](const auto& param) { return std::string(param.param.label); });

// Its check finds a file damaged where no statement has read yet, names it,
// and writes nothing to it; a sound file passes.
TEST_F(DatabaseFile, TheCheckOfAFileFindsItsDamage)
{
    writeDatabase();
    EXPECT_NO_THROW(Connection::open(settings())->checkFile(60000));
    damageTheMiddle(*this);
    const QByteArray before = contents();
    try {
        Connection::open(settings())->checkFile(60000);
        ADD_FAILURE() << "a damaged file passed its check";
    } catch (const DbError& error) {
        EXPECT_EQ(error.text(),
                  QStringLiteral("A base de dados «FACTUR01» está danificada: o ficheiro «%1» não tem o que devia.")
                          .arg(file())
                      + Restore);
    }
    EXPECT_EQ(contents(), before);
}

TEST_F(DatabaseFile, AGoodFileOpens)
{
    writeDatabase();
    EXPECT_EQ(Connection::open(settings())->scalar(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).toInt(), 400);
}

// Found out only by a statement: the file's fault, not the statement's. The
// file is named, and nothing more is written to it, in the tables left
// sound neither: a write could make the damage worse.
TEST_F(DatabaseFile, AStatementRefusedForTheFileSaysWhatIsWrongWithIt)
{
    writeDatabase();
    damageTheMiddle(*this);
    const QByteArray before = contents();
    const QString damaged = QStringLiteral("A base de dados «FACTUR01» está danificada: o ficheiro «%1» não tem o que "
                                           "devia.")
                                .arg(file())
                            + Restore;
    {
        auto db = Connection::open(settings());
        try {
            db->query(QStringLiteral("SELECT NOME FROM CLIENTES ORDER BY NOME"));
            FAIL() << "a damaged table was read";
        } catch (const DbError& error) {
            EXPECT_EQ(error.text(), damaged);
        }
        try {
            db->exec(QStringLiteral("INSERT INTO OUTRA (N) VALUES (1)"));
            ADD_FAILURE() << "a damaged file was written";
        } catch (const DbError& error) {
            EXPECT_EQ(error.text(), damaged);
        }
    }
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(QFileInfo(file() + QStringLiteral("-wal")).size(), 0);

    // A file opened before it became read-only for this program: its next write says so.
    write(file(), {});
    QFile::remove(file());
    writeDatabase();
    ASSERT_TRUE(QFile::setPermissions(file(), QFileDevice::ReadOwner));
    kv::test::PermissionsObeyed obeyed;
    if (!obeyed.holds())
        GTEST_SKIP() << "root's permission override could not be taken away";
    auto readOnly = Connection::open(settings(false));
    try {
        readOnly->exec(QStringLiteral("DELETE FROM CLIENTES"));
        FAIL() << "a read-only file was written";
    } catch (const DbError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("A base de dados «FACTUR01» só pode ser lida: não há permissão para "
                                               "escrever no seu ficheiro ou na pasta onde está."));
    }
}

} // namespace
