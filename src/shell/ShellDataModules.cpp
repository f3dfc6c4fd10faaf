/*
 * Builds the company's data modules from the dataset catalogue over three company connections, and
 * frees them again. create first frees whatever exists, then makes each module in dataModuleNames
 * order. The DTDATABASE module opens the connections, and datasets take theirs from m_connections
 * when declared, so they see only connections a DTDATABASE module created earlier has opened. Each
 * module is owned by m_modules and registered in m_registry, where dataset() looks names up. The
 * filters capture the LoginState by reference and read it on each row, and update statements are
 * built from the schema's key columns.
 */
#include "shell/ShellDataModules.h"

#include "shell/DatabaseCheck.h"

#include "platform/db/DbError.h"
#include "platform/install/Installation.h"
#include "schema/Schema.h"

namespace kv::shell {
namespace {

// Application, and any value the switch does not list, falls through to the Application schema.
schema::Database schemaDatabase(CompanyDatabase database)
{
    switch (database) {
    case CompanyDatabase::Invoicing: return schema::Database::Invoicing;
    case CompanyDatabase::Accounting: return schema::Database::Accounting;
    case CompanyDatabase::Application: break;
    }
    return schema::Database::Application;
}

// The four DTEMPRESAS datasets that stay open while the module exists.
const QStringList& companyDatasetsKeptOpen()
{
    // Built once, on the first call.
    static const QStringList names{"APLICACAOCAP", "APLICACAOMST", "APLICACAODET", "PARAMTMP"};
    return names;
}

} // namespace

// Any database other than invoicing or accounting gives the application connection.
std::shared_ptr<db::Connection> CompanyConnections::of(CompanyDatabase database) const
{
    switch (database) {
    case CompanyDatabase::Invoicing: return DbFacturacao;
    case CompanyDatabase::Accounting: return DbContab;
    case CompanyDatabase::Application: break;
    }
    return DbKavorime;
}

ShellDataModules::ShellDataModules(const LoginState& state, const install::Installation& installation,
                                   db::UpdateErrorHandler errorHandler)
    : m_state(state), m_installation(installation), m_errorHandler(std::move(errorHandler))
{
}

// Freeing the modules on destruction closes their datasets before the connections go.
ShellDataModules::~ShellDataModules() { freeAll(); }

void ShellDataModules::create()
{
    // A second create frees the earlier company first, so the modules are filled again rather than
    // added twice.
    freeAll();
    try {
        for (const QString& name : dataModuleNames())
            createModule(name);
    } catch (...) {
        // On any failure, including a connection that fails its check, everything made so far is
        // freed and the exception goes on, leaving exists() false.
        freeAll();
        throw;
    }
}

void ShellDataModules::createModule(const QString& name)
{
    // Only DTDATABASE opens connections, and it still gets a module holding whatever datasets the
    // catalogue declares for it.
    if (name == QLatin1String("DTDATABASE")) {
        // Each database is looked at before any module reads it or a version
        // step writes in it.
        auto open = [this](const QString& alias, schema::Database database) {
            auto connection =
                db::Connection::open(m_installation.alias(alias, m_state.WParamUserName, m_state.WParamPassword));
            // Each connection is checked right after opening; a failed check throws before the
            // next database is opened.
            DatabaseCheck::beforeLogin(*connection, database);
            return connection;
        };
        m_connections.DbFacturacao = open(m_state.WBdFactura, schema::Database::Invoicing);
        m_connections.DbContab = open(m_state.WBdContab, schema::Database::Accounting);
        m_connections.DbKavorime = open(m_state.WBdEspecif01, schema::Database::Application);
    }
    auto module = std::make_unique<db::DataModule>(name);
    declareDatasets(*module);
    // The registry gets a raw pointer while the vector owns the module, so freeModule has to
    // remove it from both.
    m_registry.add(module.get());
    m_modules.push_back(std::move(module));
    // The four datasets are opened only after the module's datasets are declared and it is
    // registered.
    if (name == QLatin1String("DTEMPRESAS")) {
        db::DataModule& companies = *m_modules.back();
        for (const QString& dataset : companyDatasetsKeptOpen())
            companies.dataset(dataset).open();
    }
}

void ShellDataModules::declareDatasets(db::DataModule& module)
{
    for (const DatasetDeclaration& d : datasetCatalog()) {
        if (d.module != module.name() || d.unused)
            continue;
        // A table the schema does not know gives an empty key to the select statement.
        const QStringList key = tableKey(d);
        db::Dataset& dataset = module.add(d.name, m_connections.of(d.database), d.selectSql(key), d.mode);
        if (d.hasUpdateObject())
            writeUpdateStatements(dataset, d);
        // The handler is set only where the declaration asks for one and a handler has been given.
        if (d.errorHandler && m_errorHandler)
            dataset.setErrorHandler(m_errorHandler);
        switch (d.filter) {
        case DatasetFilter::None: break;
        case DatasetFilter::WorkingYear:
            // ANO is compared with m_state.WAno as it stands when each row is tested, so changing
            // WAno in the state changes which rows pass.
            dataset.setFilter(
                [this](const db::Dataset& row) { return row.value(QStringLiteral("ANO")).toString() == m_state.WAno; });
            dataset.setFiltered(true);
            break;
        case DatasetFilter::TableCode:
            // Keeps rows whose trimmed TABCOD is a whole number equal to 0: " 0" and "00" pass,
            // while "", "A" and "1" fail.
            dataset.setFilter([](const db::Dataset& row) {
                const QVariant code = row.value(QStringLiteral("TABCOD"));
                bool numeric = false;
                const int value = code.toString().trimmed().toInt(&numeric);
                return numeric && value == 0;
            });
            dataset.setFiltered(true);
            break;
        }
        if (!d.master.isEmpty())
            dataset.setMaster(&module.dataset(d.master), d.masterParams);
        takeColumnDigits(dataset, d.database, d.table);
    }
}

void ShellDataModules::takeColumnDigits(db::Dataset& dataset, CompanyDatabase database, const QString& table)
{
    // Tables the schema does not describe get no digits, and columns with zero digits are skipped.
    if (const schema::Table* described = schema::Schema::standard().table(schemaDatabase(database), table))
        for (const schema::Column& column : described->columns)
            if (column.digits > 0)
                dataset.setColumnDigits(column.name, column.digits, column.decimals);
}

QStringList ShellDataModules::tableKey(const DatasetDeclaration& declaration) const
{
    if (const schema::Table* table =
            schema::Schema::standard().table(schemaDatabase(declaration.database), declaration.table))
        return table->keyColumns();
    return {};
}

void ShellDataModules::writeUpdateStatements(db::Dataset& dataset, const DatasetDeclaration& declaration)
{
    const QStringList key = tableKey(declaration);
    // A dataset that writes needs a key. Without one this throws, which inside create frees every
    // module.
    if (key.isEmpty())
        throw db::DbError(db::DbError::Kind::Statement,
                          QStringLiteral("A tabela %1 não tem chave primária: o conjunto de dados "
                                         "%2.%3 não pode gravar alterações.")
                              .arg(declaration.table, declaration.module, declaration.name));
    // The columns are read at the dataset's first write, not here: most of
    // the datasets a login declares never write in that session.
    dataset.setUpdateStatements(db::UpdateStatements::forStoredTable(declaration.table, key));
}

void ShellDataModules::refreshUpdateStatements()
{
    // The tables as the version steps left them, read again at each dataset's next write.
    for (const DatasetDeclaration& d : datasetCatalog()) {
        if (!d.hasUpdateObject() || d.unused)
            continue;
        // Modules that were not created are skipped.
        if (db::DataModule* m = module(d.module)) {
            db::Dataset& dataset = m->dataset(d.name);
            // A dataset that was open is closed for the change and opened again; closed ones stay
            // closed.
            const bool wasOpen = dataset.isOpen();
            if (wasOpen)
                dataset.close();
            writeUpdateStatements(dataset, d);
            if (wasOpen)
                dataset.open();
        }
    }
}

void ShellDataModules::freeModule(const QString& name)
{
    for (auto it = m_modules.begin(); it != m_modules.end(); ++it) {
        if ((*it)->name() != name)
            continue;
        // The kept-open DTEMPRESAS datasets are closed before the module is erased.
        if (name == QLatin1String("DTEMPRESAS"))
            for (const QString& dataset : companyDatasetsKeptOpen())
                (*it)->dataset(dataset).close();
        m_registry.remove(name);
        m_modules.erase(it); // frees the module and its datasets
        break;
    }
    // The connections are dropped whenever DTDATABASE is named, even when no such module was
    // found.
    if (name == QLatin1String("DTDATABASE")) {
        m_connections.DbFacturacao.reset();
        m_connections.DbContab.reset();
        m_connections.DbKavorime.reset();
    }
}

void ShellDataModules::freeAll()
{
    for (const QString& name : dataModuleNames())
        freeModule(name);
    // Clears the connections even when no module was left to free.
    m_connections = {};
}

void ShellDataModules::freeAtShutdown()
{
    // Modules missing from shutdownFreeOrder stay, and so do the connections unless DTDATABASE is
    // in that order.
    for (const QString& name : shutdownFreeOrder())
        freeModule(name);
}

db::DataModule* ShellDataModules::module(const QString& name) const
{
    for (const auto& m : m_modules)
        if (m->name() == name)
            return m.get();
    // nullptr means no module of that name has been created.
    return nullptr;
}

db::Dataset& ShellDataModules::dataset(const QString& qualifiedName) { return m_registry.dataset(qualifiedName); }

} // namespace kv::shell
