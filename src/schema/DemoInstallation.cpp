/*
 * Brings an existing demo installation up to a given date. moveToDate reads the general database's
 * login from the credentials file and finds the companies the demo user has parameter rows for in
 * the KAVORIMETAS application. For each company it opens the application, invoicing and accounting
 * databases and adds the year's demo rows through addYear; on the invoicing database it also
 * writes the article pictures and agent notes. It then points each demo user's parameter row at
 * the new date and year, keeping the password he has.
 */
#include "schema/DemoInstallation.h"

#include "schema/ChangesDocument.h"
#include "schema/DemoPictures.h"
#include "schema/InstallationBuilder.h"

#include "platform/db/NamedRows.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <vector>

namespace kv::schema {

using kv::db::Connection;

namespace {

// Four digits, zero-padded: 987 becomes 0987, the text passed wherever ANO is set.
QString yearText(int year) { return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')); }

void addCalendar(Connection& invoicing, int year)
{
    static const char* const weekdays[] = {"Seg", "Ter", "Qua", "Qui", "Sex", "Sáb", "Dom"};
    const QDate first(year, 1, 1);
    const QDate next(year + 1, 1, 1);
    QSet<QDate> present;
    // The days already in the calendar for the year are read first, so a second run for the same
    // year inserts nothing.
    const kv::db::NamedRows existing(
        invoicing.query(QStringLiteral("SELECT DATA FROM CALENDARIO WHERE DATA >= :FIRST AND DATA < :NEXT"),
                        {{"FIRST", first.startOfDay()}, {"NEXT", next.startOfDay()}}));
    for (std::size_t row = 0; row < existing.size(); ++row)
        present.insert(existing[row][QStringLiteral("DATA")].toDateTime().date());

    const QString insert = QStringLiteral("INSERT INTO CALENDARIO (DATA, ANO, DIASEM, TIPODIA, SEMANA) "
                                          "VALUES (:DATA, :ANO, :DIASEM, :TIPODIA, :SEMANA)");
    for (QDate day = first; day < next; day = day.addDays(1)) {
        if (present.contains(day))
            continue;
        // QDate numbers Monday 1 to Sunday 7, so the name is weekdays[weekday - 1]. Monday to
        // Friday are typed TB and Saturday and Sunday FS. SEMANA is the ISO week, so the first
        // days of January can be week 52 or 53.
        const int weekday = day.dayOfWeek(); // 1 Monday .. 7 Sunday
        invoicing.exec(insert, {{"DATA", day.startOfDay()},
                                {"ANO", yearText(year)},
                                {"DIASEM", QString::fromUtf8(weekdays[weekday - 1])},
                                {"TIPODIA", weekday <= 5 ? QStringLiteral("TB") : QStringLiteral("FS")},
                                {"SEMANA", day.weekNumber()}});
    }
}

// The general database's login that the installation keeps for the programs.
std::pair<QString, QString> generalLogin(const kv::install::Installation& installation)
{
    QFile file(installation.credentialsFile());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw SchemaError(QStringLiteral("Não foi possível ler o ficheiro de credenciais %1: %2")
                              .arg(file.fileName(), file.errorString()));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The first line is the user and the second the password, both trimmed; a missing line gives
    // an empty string. An unreadable file throws SchemaError.
    return {lines.value(0).trimmed(), lines.value(1).trimmed()};
}

} // namespace

void DemoInstallation::addYear(Connection& connection, Database database, int year, const Schema& schema)
{
    // The year's rows and calendars go into one transaction, committed only after all of them are
    // added.
    db::Transaction transaction(connection);
    // The DemoYear rows are added with ANO set to the year's four-digit text.
    schema.addMissingRows(connection, database, RowScope::DemoYear, {{QStringLiteral("ANO"), yearText(year)}});
    // Orders are taken for deliveries into the next year: its calendar is
    // there from the start of this one.
    if (database == Database::Invoicing) {
        addCalendar(connection, year);
        addCalendar(connection, year + 1);
    }
    transaction.commit();
}

// The article pictures of the year's picture folder, which the forms find
// through the installation's drive map.
static void addPictures(const kv::install::Installation& installation, Connection& invoicing, int year)
{
    const QString stored =
        invoicing.scalar(QStringLiteral("SELECT PATHFOTO FROM PARGER WHERE ANO = :ANO"), {{"ANO", yearText(year)}})
            .toString()
            .trimmed();
    // With no picture path for the year, or one the drive map turns into nothing, no picture is
    // written.
    const QString folder = stored.isEmpty() ? QString() : installation.mapWindowsPath(stored);
    if (folder.isEmpty())
        return;
    const kv::db::NamedRows articles(invoicing.query(QStringLiteral("SELECT CODIGO FROM ARTIGOSCLS ORDER BY CODIGO")));
    QStringList codes;
    for (std::size_t row = 0; row < articles.size(); ++row)
        codes << articles[row][QStringLiteral("CODIGO")].toString().trimmed();
    writeDemoPictures(folder, codes);
}

// The notes of the first demo agent in the year's agents' notes folder,
// found through the installation's drive map; a file already there is kept.
static void addAgentNotes(const kv::install::Installation& installation, Connection& invoicing, int year)
{
    const QString stored =
        invoicing
            .scalar(QStringLiteral("SELECT PATHINFAGENTES FROM PARGER WHERE ANO = :ANO"), {{"ANO", yearText(year)}})
            .toString()
            .trimmed();
    const QString folder = stored.isEmpty() ? QString() : installation.mapWindowsPath(stored);
    // The notes belong to agent 1, so without that agent, or without a folder that exists or can
    // be made, no file is written.
    const bool agent = !invoicing.query(QStringLiteral("SELECT CODIGO FROM AGENTES WHERE CODIGO = 1")).isEmpty();
    if (folder.isEmpty() || !agent || !QDir().mkpath(folder))
        return;
    QFile notes(QDir(folder).filePath(QStringLiteral("AGT1.Rtf")));
    // exists() and NewOnly together keep any file already there, including one that appears
    // between the check and the open.
    if (notes.exists() || !notes.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return;
    notes.write("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 "
                "\\b Condi\\'e7\\'f5es acordadas\\b0\\par "
                "Comiss\\'e3o paga no m\\'eas seguinte ao recebimento das facturas.\\par "
                "Visita os clientes do Grande Porto \\'e0s ter\\'e7as e quintas.\\par }");
}

bool DemoInstallation::moveToDate(const kv::install::Installation& installation, const QDate& date,
                                  const Schema& schema)
{
    // The same user and password lines serve for the general alias and for every company alias
    // below.
    const auto [loginName, loginPassword] = generalLogin(installation);
    const QString userLine = QStringLiteral("USER NAME=") + loginName;
    const QString passwordLine = QStringLiteral("PASSWORD=") + loginPassword;
    auto general = Connection::open(installation.alias(InstallationBuilder::generalAlias(), userLine, passwordLine));

    const db::Params demoRows{{"UTIL", user()}, {"APLICACAO", QStringLiteral("KAVORIMETAS")}};
    const kv::db::NamedRows companies(
        general->query(QStringLiteral("SELECT DISTINCT E.EMPNRO, E.BDESPECIF01, E.BDFACTURA, E.BDCONTAB "
                                      "FROM PARAMUTIL P JOIN EMPRESAS E ON E.EMPNRO = P.EMPNRO "
                                      "WHERE P.UTIL = :UTIL AND P.APLICACAO = :APLICACAO"),
                       demoRows));
    // When no company is found for the demo user, nothing is written and the call gives false.
    if (companies.isEmpty())
        return false;
    // A demo made before its installation carried the document gets it now.
    ChangesDocument::write(installation.pdfFolder());

    // The year's rows first: a working date never points at a year the
    // company has no rows for.
    for (std::size_t row = 0; row < companies.size(); ++row) {
        // Each company row names, in these EMPRESAS columns, the aliases of its application,
        // invoicing and accounting databases.
        const std::pair<Database, const char*> databases[] = {{Database::Application, "BDESPECIF01"},
                                                              {Database::Invoicing, "BDFACTURA"},
                                                              {Database::Accounting, "BDCONTAB"}};
        std::vector<std::pair<QString, QString>> userPasswords; // user, password he has now
        for (const auto& [database, column] : databases) {
            const QString alias = companies[row][QString::fromLatin1(column)].toString().trimmed();
            auto company = Connection::open(installation.alias(alias, userLine, passwordLine));
            // Each database's rows for the date's year are committed before the next database is
            // opened.
            addYear(*company, database, date.year(), schema);
            if (database == Database::Invoicing)
                addPictures(installation, *company, date.year());
            if (database == Database::Invoicing)
                addAgentNotes(installation, *company, date.year());
            // The passwords of both demo users are read from the application database before
            // PARAMUTIL is updated, so a password changed in the program is kept.
            if (database == Database::Application)
                for (const QString& demoUser : {user(), estimator()})
                    userPasswords.emplace_back(
                        demoUser, company
                                      ->scalar(QStringLiteral("SELECT PASSWOR FROM UTILIZADORES WHERE NRO = :UTIL"),
                                               {{"UTIL", demoUser}})
                                      .toString());
        }
        // Each demo user logs in at his workstation on the new date with the
        // password he has now, also after changing it in the program.
        for (const auto& [demoUser, userPassword] : userPasswords) {
            db::Params moved{{"UTIL", demoUser}, {"APLICACAO", QStringLiteral("KAVORIMETAS")}};
            moved.set(QStringLiteral("EMPNRO"), companies[row][QStringLiteral("EMPNRO")]);
            moved.set(QStringLiteral("DATA"), date.startOfDay());
            moved.set(QStringLiteral("ANO"), yearText(date.year()));
            // Only the demo user with no stored password falls back to password(); the estimator
            // keeps whatever was read, even an empty one.
            moved.set(QStringLiteral("PASSWOR"),
                      userPassword.isEmpty() && demoUser == user() ? password() : userPassword);
            // One row per demo user and company is moved, matched on user, application and company
            // number.
            general->exec(QStringLiteral("UPDATE PARAMUTIL SET DATA = :DATA, ANO = :ANO, PASSWOR = :PASSWOR "
                                         "WHERE UTIL = :UTIL AND APLICACAO = :APLICACAO AND EMPNRO = :EMPNRO"),
                          moved);
        }
    }
    return true;
}

} // namespace kv::schema
