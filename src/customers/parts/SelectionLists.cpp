/*
 * Returns fixed SQL texts that list codes with names or designations, ordered by the text shown.
 * Nothing is executed here.
 */
#include "customers/parts/SelectionLists.h"

namespace kv::customers {

QString customersByNameSql() { return QStringLiteral("SELECT CODIGO, NOME FROM CLIENTES ORDER BY NOME"); }

QString salesmenByNameSql() { return QStringLiteral("SELECT CODIGO, NOME FROM VENDEDORES ORDER BY NOME"); }

QString articlesByDesignationSql()
{
    return QStringLiteral("SELECT CODIGO, DESIGNACAO FROM ARTIGOSCLS ORDER BY DESIGNACAO");
}

} // namespace kv::customers
