/*
 * Version step for the invoicing database: creates RESERVAS, PARCUSTOM and ARTIGOSPAIS where they
 * are missing, then runs the standard schema's index statements for ARTIGOSCLS.
 */
#include "customers/unit/ArticleFileStep.h"

#include "schema/Schema.h"
#include "shell/VersionStepContext.h"

namespace kv::customers {

using kv::schema::Database;

void addArticleFileColumns(kv::shell::VersionStepContext& step)
{
    kv::db::Connection* invoicing = step.companyDatabase(Database::Invoicing);
    // A company without an invoicing database is left untouched.
    if (!invoicing)
        return;
    step.createMissingTables({QStringLiteral("RESERVAS"), QStringLiteral("PARCUSTOM"), QStringLiteral("ARTIGOSPAIS")});
    // The automatic coding's series are read on the articles' customisation values.
    const kv::schema::Schema& definition = kv::schema::Schema::standard();
    // Indexes are issued only for a table that the standard schema defines and that the database
    // already holds.
    if (const kv::schema::Table* t = definition.table(Database::Invoicing, QStringLiteral("ARTIGOSCLS")))
        if (invoicing->tableExists(t->name))
            for (const QString& index : definition.indexStatements(*t))
                invoicing->exec(index);
}

} // namespace kv::customers
