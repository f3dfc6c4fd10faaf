/*
 * Supplies the queries, column lists and write rules for the rights rows in APLICACAODET, and
 * creates the rows one user still lacks. createMissingRows reads the programs listed for an
 * application key in APLICACAOMST and that user's existing rows for the key and company. It then
 * appends one row per absent program with every flag set to "S" and writes them all at once. The
 * access rights form reads and writes through workSql and workStatements, so rows made here are
 * edited under the same rules.
 */
#include "useradmin/core/RightsRows.h"

#include "platform/db/NamedRows.h"

#include <QSet>

namespace kv::useradmin {
namespace {

// The first five entries of columns(), in the same order; createMissingRows starts its flag loop
// at this list's size, so the two lists must keep that prefix.
const QStringList& keyColumns()
{
    static const QStringList key{"APLICACAO", "CAPITULO", "PROGRAMA", "EMPNRO", "UTIL"};
    return key;
}

// Chapter and program as the table's key compares them: without regard to case.
QString programKey(const QString& chapter, const QString& program)
{
    // The 0x1f separator keeps chapter "AB" with program "C" apart from chapter "A" with program
    // "BC", which plain joining would merge into "abc".
    return chapter.toCaseFolded() + QChar(0x1f) + program.toCaseFolded();
}

} // namespace

const QStringList& RightsRows::columns()
{
    static const QStringList all{"APLICACAO", "CAPITULO", "PROGRAMA", "EMPNRO",   "UTIL",     "ACEDER", "INSERIR",
                                 "ALTERAR",   "ELIMINAR", "IMPORTAR", "IMPRIMIR", "ARQUIVAR", "MAIL",   "SCANNER"};
    return all;
}

const QStringList& RightsRows::editedFlags()
{
    static const QStringList flags{"ACEDER", "INSERIR", "ELIMINAR", "IMPRIMIR", "SCANNER"};
    return flags;
}

QString RightsRows::usersSql() { return QStringLiteral("SELECT * FROM UTILIZADORES ORDER BY NRO"); }

QString RightsRows::chaptersSql()
{
    return QStringLiteral("SELECT * FROM APLICACAOCAP WHERE APLICACAO = :WAplicacao ORDER BY CAPITULO");
}

QString RightsRows::workSql()
{
    return QStringLiteral("SELECT * FROM APLICACAODET WHERE APLICACAO = :WAplicacao AND CAPITULO = :WCapitulo "
                          "AND EMPNRO = :WEmpNro AND UTIL = :WUtil ORDER BY APLICACAO, PROGRAMA");
}

db::UpdateStatements RightsRows::workStatements()
{
    // Only the flags ticked or cleared are written, and only while they still
    // hold what was read: another manager's change to the same row stays.
    return db::UpdateStatements::forTable(QStringLiteral("APLICACAODET"), columns(), keyColumns());
}

int RightsRows::createMissingRows(const std::shared_ptr<db::Connection>& application, const QString& applicationKey,
                                  int company, const QString& user)
{
    // With no user chosen, no rows are read or written and the count is 0.
    if (user.isEmpty())
        return 0;
    const db::QueryResult programs =
        application->query(QStringLiteral("SELECT CAPITULO, PROGRAMA FROM APLICACAOMST WHERE APLICACAO = :WAplicacao"),
                           {{"WAplicacao", applicationKey}});

    // The user's rows of the key in the company, read once.
    db::Dataset rows(QStringLiteral("APLICACAODET"));
    rows.setConnection(application);
    rows.setSql(QStringLiteral("SELECT * FROM APLICACAODET WHERE APLICACAO = :WAplicacao "
                               "AND EMPNRO = :WEmpNro AND UTIL = :WUtil"));
    rows.setParam(QStringLiteral("WAplicacao"), applicationKey);
    rows.setParam(QStringLiteral("WEmpNro"), company);
    rows.setParam(QStringLiteral("WUtil"), user);
    // Cached: each append stays pending until applyUpdates below, so the whole batch is written at
    // once.
    rows.setMode(db::DatasetMode::Cached);
    rows.setUpdateStatements(workStatements());
    rows.open();
    QSet<QString> present;
    for (bool more = rows.first(); more && !rows.eof(); rows.next())
        present.insert(programKey(rows.value(QStringLiteral("CAPITULO")).toString(),
                                  rows.value(QStringLiteral("PROGRAMA")).toString()));

    int created = 0;
    const db::NamedRows programRows(programs);
    const db::Column chapterColumn = programRows.column(QStringLiteral("CAPITULO"));
    const db::Column programColumn = programRows.column(QStringLiteral("PROGRAMA"));
    for (const auto row : programRows) {
        const QString chapter = row[chapterColumn].toString();
        const QString program = row[programColumn].toString();
        const QString key = programKey(chapter, program);
        // A program listed twice, or in two letter cases, gets only one row, because its key is
        // recorded as soon as its row is appended.
        if (present.contains(key))
            continue;
        present.insert(key);
        rows.append();
        rows.setValue(QStringLiteral("APLICACAO"), applicationKey);
        rows.setValue(QStringLiteral("CAPITULO"), chapter);
        rows.setValue(QStringLiteral("PROGRAMA"), program);
        rows.setValue(QStringLiteral("EMPNRO"), company);
        rows.setValue(QStringLiteral("UTIL"), user);
        // Index 5 to 13: the nine flags from ACEDER to SCANNER all start as "S".
        for (int c = keyColumns().size(); c < columns().size(); ++c)
            rows.setValue(columns()[c], QStringLiteral("S"));
        rows.post();
        ++created;
    }
    // Nothing is sent when every program already had its row.
    if (created > 0) {
        try {
            rows.applyUpdates();
        } catch (const db::DbError&) {
            // The appended rows are cancelled before the error is passed on to the caller, who
            // shows it.
            rows.cancelUpdates();
            throw;
        }
    }
    return created;
}

} // namespace kv::useradmin
