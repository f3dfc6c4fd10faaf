// kavorimetas-admin: administration commands of an installation.
#include "platform/db/HeapPolicy.h"
#include "platform/db/DbError.h"
#include "schema/DemoInstallation.h"
#include "schema/InstallationBuilder.h"
#include "platform/text/ProgramLanguage.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

// Printed after every usage error and when no command is given.
const char* const usage =
    "Utilização:\n"
    "  kavorimetas-admin create-installation PASTA [--postgres host=H port=P user=U [password=S]]\n"
    "                                        [--workstation NOME] [--demo]\n"
    "  kavorimetas-admin demo-today PASTA\n";

int fail(const QString& message, int code = 1)
{
    QTextStream(stderr) << message << Qt::endl;
    return code;
}

int createInstallation(const QStringList& args)
{
    using kv::schema::InstallationOptions;
    InstallationOptions options;
    QString folder;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--workstation")) {
            // A trailing --workstation with no name after it is an error rather than being
            // ignored.
            if (i + 1 >= args.size())
                return fail(QStringLiteral("Falta o nome do computador depois de --workstation.\n") + usage, 2);
            options.workstation = args[++i];
        } else if (arg == QLatin1String("--demo")) {
            options.demo = true;
        } else if (arg == QLatin1String("--postgres")) {
            kv::schema::PostgresServer server;
            // Takes the following "key=value" words, stopping at the first word without '=' or
            // starting with "--"; so "--postgres host=h port=5432 /srv/inst" reads host and port
            // and leaves the folder.
            while (i + 1 < args.size() && args[i + 1].contains(QLatin1Char('='))
                   && !args[i + 1].startsWith(QLatin1String("--"))) {
                const QString item = args[++i];
                const QString key = item.section(QLatin1Char('='), 0, 0);
                // Everything after the first '=', so "password=a=b" gives "a=b".
                const QString value = item.section(QLatin1Char('='), 1);
                if (key == QLatin1String("host")) {
                    server.host = value;
                } else if (key == QLatin1String("port")) {
                    bool ok = false;
                    server.port = value.toInt(&ok);
                    // Only whole numbers from 1 to 65535 pass.
                    if (!ok || server.port <= 0 || server.port > 65535)
                        return fail(QStringLiteral("Porta inválida: \"%1\".").arg(value), 2);
                } else if (key == QLatin1String("user")) {
                    server.user = value;
                } else if (key == QLatin1String("password")) {
                    server.password = value;
                } else {
                    return fail(QStringLiteral("Parâmetro desconhecido em --postgres: \"%1\".\n").arg(key) + usage, 2);
                }
            }
            // Only host is required; an absent port, user or password keeps the value
            // PostgresServer starts with.
            if (server.host.isEmpty())
                return fail(QStringLiteral("Falta host=SERVIDOR depois de --postgres.\n") + usage, 2);
            options.postgres = server;
        } else if (arg.startsWith(QLatin1String("--"))) {
            return fail(QStringLiteral("Opção desconhecida: %1\n").arg(arg) + usage, 2);
        } else if (folder.isEmpty()) {
            folder = arg;
        } else {
            return fail(QStringLiteral("Só se pode indicar uma pasta.\n") + usage, 2);
        }
    }
    if (folder.isEmpty())
        return fail(QStringLiteral("Falta a pasta da instalação.\n") + usage, 2);

    try {
        // Errors of the builder are reported with their own text; any other standard exception is
        // wrapped in a message saying nothing was created.
        const auto installation = kv::schema::InstallationBuilder(options).create(folder);
        QTextStream(stdout) << QStringLiteral("Instalação criada em %1.").arg(installation.root()) << Qt::endl;
        return 0;
    } catch (const kv::schema::InstallationError& e) {
        return fail(e.text());
    } catch (const std::exception& e) {
        return fail(QStringLiteral("A instalação não foi criada: %1").arg(QString::fromLocal8Bit(e.what())));
    }
}

// The demo's workstation is logged in today: its login row takes today's
// date, and the company gets the rows of today's year when it lacks them.
int demoToday(const QStringList& args)
{
    // Exactly one argument, and it may not look like an option.
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--")))
        return fail(QStringLiteral("Indique só a pasta da instalação.\n") + usage, 2);
    // The folder is made absolute before the installation is built from it.
    const kv::install::Installation installation(QFileInfo(args[0]).absoluteFilePath());
    // An installation is recognised by its alias file; without it nothing is opened.
    if (!QFileInfo::exists(installation.aliasFile()))
        return fail(
            QStringLiteral("%1 não é uma instalação: falta %2.").arg(installation.root(), installation.aliasFile()));
    try {
        const QDate today = QDate::currentDate();
        // A false result means the installation is not a demo, which is reported but still exits
        // with 0.
        if (!kv::schema::DemoInstallation::moveToDate(installation, today)) {
            QTextStream(stdout) << QStringLiteral(
                                       "A instalação em %1 não é de demonstração: a data de trabalho não muda.")
                                       .arg(installation.root())
                                << Qt::endl;
            return 0;
        }
        QTextStream(stdout) << QStringLiteral("Demonstração em %1 com a data de trabalho %2.")
                                   .arg(installation.root(), today.toString(QStringLiteral("dd/MM/yyyy")))
                            << Qt::endl;
        return 0;
    } catch (const kv::db::DbError& e) {
        // Database errors are shown with their full text; schema errors with their own text.
        return fail(QStringLiteral("A data da demonstração não mudou: %1").arg(e.fullText()));
    } catch (const kv::schema::SchemaError& e) {
        return fail(QStringLiteral("A data da demonstração não mudou: %1").arg(e.text()));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // A read's large freed blocks stay in the heap for what the program builds
    // next (a print job's pages after the reads that fed them): see HeapPolicy.h.
    kv::db::keepFreedHeap();
    QCoreApplication app(argc, argv);
    kv::text::ProgramLanguage::install();
    // Drops the program's own name, leaving the command and its arguments.
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return fail(QString::fromUtf8(usage), 2);
    // The command is removed from the list, so each command sees only its own arguments.
    const QString command = args.takeFirst();
    if (command == QLatin1String("create-installation"))
        return createInstallation(args);
    if (command == QLatin1String("demo-today"))
        return demoToday(args);
    return fail(QStringLiteral("Comando desconhecido: %1\n").arg(command) + usage, 2);
}
