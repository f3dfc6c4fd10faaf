/*
 * Builds the shared dataset declarations that the units write as short calls with letter codes,
 * and turns each one into its SELECT statement. declareDataset maps a one-letter mode to a dataset
 * mode and to whether refused records go to the update-error dialog. linkToMaster then finds a
 * declaration already in the vector by its name and attaches its master. selectSql composes the
 * statement when it is asked for, not when the declaration is made.
 */
#include "shell/DatasetCatalog.h"

#include "shell/Subsystems.h"

namespace kv::shell {

using db::DatasetMode;

DatasetDeclaration declareDataset(const char* module, CompanyDatabase database, const char* name, const char* table,
                                  char mode, const char* order, const char* where)
{
    DatasetDeclaration d;
    d.module = QString::fromLatin1(module);
    d.name = QString::fromLatin1(name);
    d.database = database;
    d.table = QString::fromLatin1(table);
    // 'C' and 'N' give the same Cached mode and differ only in errorHandler; any letter not
    // listed, 'X' included, falls to the default.
    switch (mode) {
    case 'R':
        d.mode = DatasetMode::ReadOnly;
        d.errorHandler = false;
        break;
    case 'C':
        d.mode = DatasetMode::Cached;
        d.errorHandler = true;
        break;
    case 'N':
        d.mode = DatasetMode::Cached;
        d.errorHandler = false;
        break;
    default:
        d.mode = DatasetMode::CachedWithoutUpdateObject;
        d.errorHandler = false;
        break;
    }
    // An empty order leaves orderBy empty, so selectSql orders by the table's key. "CODIGO,NOME"
    // becomes two entries, and split keeps any spaces that were written around the commas.
    const QString o = QString::fromLatin1(order);
    if (!o.isEmpty())
        d.orderBy = o.split(QLatin1Char(','));
    d.where = QString::fromLatin1(where);
    return d;
}

DatasetDeclaration markUnused(DatasetDeclaration declaration)
{
    declaration.unused = true;
    return declaration;
}

void linkToMaster(std::vector<DatasetDeclaration>& datasets, const char* detail, const char* master,
                  std::vector<std::pair<QString, QString>> params)
{
    // Only the first declaration with that name gets the link; a name that no declaration has
    // changes nothing and reports nothing.
    for (DatasetDeclaration& d : datasets)
        if (d.name == QLatin1String(detail)) {
            d.master = QString::fromLatin1(master);
            d.masterParams = std::move(params);
            return;
        }
}

QString DatasetDeclaration::selectSql(const QStringList& key) const
{
    // Example: table CLIENTES, where "ANO = :ANO", no orderBy and key {"CODIGO"} give "SELECT *
    // FROM CLIENTES WHERE ANO = :ANO ORDER BY CODIGO".
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.isEmpty() ? QStringLiteral("*") : columns, table);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    // A declared order wins over the key; when both are empty the statement has no ORDER BY.
    const QStringList order = orderBy.isEmpty() ? key : orderBy;
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return sql;
}

const QStringList& dataModuleNames()
{
    static const QStringList names{"DTDATABASE", "DTEMPRESAS", "DTTABELAS",  "DTFILES",
                                   "DTGTS",      "DTSTKPRD",   "ZURIVAVEZA", "DTVERSAO"};
    return names;
}

const QStringList& shutdownFreeOrder()
{
    static const QStringList names{"DTEMPRESAS", "DTFILES", "DTGTS", "DTSTKPRD", "DTTABELAS", "DTDATABASE"};
    return names;
}

// Returns Subsystems' vector by reference; nothing is copied here.
const std::vector<DatasetDeclaration>& datasetCatalog() { return Subsystems::datasets(); }

} // namespace kv::shell
