/*
 * Keeps named groups of datasets and finds a dataset by name. A DataModule owns its datasets in
 * the order they were declared and refuses a second dataset of the same name, compared without
 * regard to case. DataModules holds modules it does not own and splits a qualified name at its
 * first dot into a module name and a dataset name, looking each up the same way. A failed lookup
 * throws DbError of kind NotFound, and a duplicate throws kind State.
 */
#include "platform/db/DataModule.h"

#include <algorithm>

namespace kv::db {

DataModule::DataModule(QString name, QObject* parent) : QObject(parent) { setObjectName(name); }

// A plain clear() leaves the order in which the elements are destroyed unspecified, so popping
// from the back one at a time fixes it to the reverse of add().
DataModule::~DataModule()
{
    // Details before their masters: the last declared go first.
    while (!m_datasets.empty())
        m_datasets.pop_back();
}

Dataset& DataModule::add(const QString& datasetName, std::shared_ptr<Connection> connection, const QString& sql,
                         DatasetMode mode)
{
    // The check ignores case, so adding "clientes" after "CLIENTES" is refused.
    if (find(datasetName))
        throw DbError(DbError::Kind::State,
                      QStringLiteral("O módulo «%1» já tem o conjunto de dados «%2».").arg(name(), datasetName));
    auto dataset = std::make_unique<Dataset>(datasetName);
    dataset->setConnection(std::move(connection));
    dataset->setSql(sql);
    dataset->setMode(mode);
    m_datasets.push_back(std::move(dataset));
    // The reference stays valid through later adds because the vector holds unique_ptrs, so the
    // Dataset itself never moves.
    return *m_datasets.back();
}

Dataset& DataModule::dataset(const QString& datasetName)
{
    if (Dataset* found = find(datasetName))
        return *found;
    throw DbError(DbError::Kind::NotFound,
                  QStringLiteral("O módulo «%1» não tem o conjunto de dados «%2».").arg(name(), datasetName));
}

Dataset* DataModule::find(const QString& datasetName) const
{
    for (const auto& dataset : m_datasets)
        if (dataset->name().compare(datasetName, Qt::CaseInsensitive) == 0)
            return dataset.get();
    return nullptr;
}

void DataModules::add(DataModule* module)
{
    // A null module is ignored without an error.
    if (!module)
        return;
    if (this->module(module->name()))
        throw DbError(DbError::Kind::State, QStringLiteral("O módulo de dados «%1» já existe.").arg(module->name()));
    m_modules.push_back(module);
}

void DataModules::remove(const QString& moduleName)
{
    // Every module of that name is taken out of the list but not deleted, since the list does not
    // own them.
    m_modules.erase(
        std::remove_if(m_modules.begin(), m_modules.end(),
                       [&](DataModule* m) { return m->name().compare(moduleName, Qt::CaseInsensitive) == 0; }),
        m_modules.end());
}

DataModule* DataModules::module(const QString& moduleName) const
{
    for (DataModule* m : m_modules)
        if (m->name().compare(moduleName, Qt::CaseInsensitive) == 0)
            return m;
    return nullptr;
}

Dataset& DataModules::dataset(const QString& qualifiedName)
{
    // For "DTFILES.CLIENTES" the dot is at index 7, giving module "DTFILES" and dataset
    // "CLIENTES". No dot (-1) or a leading dot (0) is refused. Only the first dot splits, so
    // "A.B.C" looks for dataset "B.C" in module "A".
    const qsizetype dot = qualifiedName.indexOf(QLatin1Char('.'));
    if (dot <= 0)
        throw DbError(DbError::Kind::NotFound,
                      QStringLiteral("«%1» não é um nome de conjunto de dados (MÓDULO.CONJUNTO).").arg(qualifiedName));
    DataModule* m = module(qualifiedName.left(dot));
    if (!m)
        throw DbError(DbError::Kind::NotFound,
                      QStringLiteral("Não existe o módulo de dados «%1».").arg(qualifiedName.left(dot)));
    return m->dataset(qualifiedName.mid(dot + 1));
}

} // namespace kv::db
