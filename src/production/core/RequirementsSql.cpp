/*
 * Builds SQL text for the requirements calculation without running it. requirementConsumptionSql
 * selects the raw-material consumption lines behind the customer-order lines picked in LOGSELENC.
 * requirementNettingSql takes a source with ARTIGO and QUANTIDADE columns and adds per-article
 * totals from supplier orders, requisitions and reservations. Callers bind :UTIL, :E1 and :E2.
 */
#include "production/core/RequirementsSql.h"

#include "domain/CostClass.h"
#include "domain/TableType.h"

namespace kv::production {

using kv::domain::TableType;

namespace {

// The order rows generation recorded for a customer-order line.
const char* const LineRecord = "ORDFABENC";

} // namespace

// selected is an EXISTS body without its WHERE. It joins the table named by lines to this user's
// LOGSELENC rows marked PROCESSAR 'S' with a positive QUANTIDADE, and to their ORDFABENC records.
// The text ends in a space, so the %1WHERE in both queries forms a separate WHERE.
QString requirementConsumptionSql(bool manufacture, const QString& lines)
{
    const QString selected =
        QStringLiteral("SELECT 1 FROM %1 L JOIN LOGSELENC S ON S.UTIL = :UTIL AND S.CLINRO = L.CLINRO "
                       "AND S.ARTIGO = L.ARTIGO AND S.PROCESSAR = 'S' AND S.QUANTIDADE > 0 "
                       "JOIN %2 R ON R.ENCNRO = L.ENCNRO AND R.ENCDETAIL = L.DETAIL ")
            .arg(lines, QLatin1String(LineRecord));
    const QString rawMaterial = kv::domain::costClassCode(kv::domain::CostClass::RawMaterial);
    // Without manufacture, only the consumption lines of the recorded order are returned. With it,
    // the lines are joined to ORDFABDET rows with PRODUZ 'N', limited to the board table type, and
    // the match also includes SEMANA.
    if (!manufacture)
        return QStringLiteral("SELECT C.ARTIGO, C.CONSUMO FROM ORCCONSUMOS C WHERE C.TIPOCUSTO = '%2' "
                              "AND EXISTS (%1WHERE R.ANO = C.ANO AND R.ORDNRO = C.CODIGO AND R.DETAIL = C.ENCDETAIL)")
            .arg(selected, rawMaterial);
    return QStringLiteral("SELECT C.ARTIGO, C.CONSUMO, C.CONSUMIDO, C.QTDAPROV, O.QUANTFINAL, O.QTDPROD "
                          "FROM ORCCONSUMOS C JOIN ORDFABDET O ON O.ANO = C.ANO AND O.ORDNRO = C.CODIGO "
                          "AND O.SUBORC = C.SUBCODIGO AND O.DETAIL = C.ENCDETAIL "
                          "WHERE C.TIPOCUSTO = '%2' AND C.TIPOTABELA = %3 AND O.PRODUZ = 'N' "
                          "AND EXISTS (%1WHERE R.ANO = O.ANO AND R.SEMANA = O.SEMANA AND R.ORDNRO = O.ORDNRO "
                          "AND R.DETAIL = O.DETAIL)")
        .arg(selected, rawMaterial, QString::number(typeCode(TableType::Board)));
}

// consumption is pasted into five places where a table name goes, so it must be a table name or a
// parenthesised query with ARTIGO and QUANTIDADE. Each LEFT JOIN sums one source only for articles
// listed in consumption, and an article with no rows in a source gets NULL there rather than 0.
// :E1 and :E2 are bound once and serve both ranges.
QString requirementNettingSql(const QString& consumption)
{
    return QStringLiteral(
               "SELECT T.ARTIGO, A.DESIGNACAO, A.UNCOMPRA, T.QUANTIDADE, A.EXIQTD, F.QTD AS ENCOMENDADO, "
               "R.QTD AS REQUISITADO, FL.QTD AS ENCOMENDADOLIMITES, X.QTD AS RESERVADO, A.COMPRIM, A.LARGURA, A.ALTURA "
               "FROM %1 T JOIN ARTIGOSCLS A ON A.CODIGO = T.ARTIGO "
               "LEFT JOIN (SELECT D.ARTIGO, SUM(D.QTDCAR) AS QTD FROM FRNENCDET D JOIN %1 K ON K.ARTIGO = D.ARTIGO "
               "WHERE COALESCE(D.TOTENT, 'N') <> 'S' GROUP BY D.ARTIGO) F ON F.ARTIGO = T.ARTIGO "
               "LEFT JOIN (SELECT Q.ARTIGO, SUM(Q.QUANTID) AS QTD FROM FRNREQDET Q JOIN %1 K ON K.ARTIGO = Q.ARTIGO "
               "WHERE COALESCE(Q.APROVADO, 'N') <> 'S' GROUP BY Q.ARTIGO) R ON R.ARTIGO = T.ARTIGO "
               "LEFT JOIN (SELECT D.ARTIGO, SUM(D.QTDCAR) AS QTD FROM FRNENCDET D JOIN %1 K ON K.ARTIGO = D.ARTIGO "
               "WHERE D.ENCCLINRO >= :E1 AND D.ENCCLINRO <= :E2 GROUP BY D.ARTIGO) FL ON FL.ARTIGO = T.ARTIGO "
               "LEFT JOIN (SELECT E.ARTIGO, SUM(E.EXIQTD) AS QTD FROM STKENCEXIST E JOIN %1 K ON K.ARTIGO = E.ARTIGO "
               "WHERE E.ENCNRO >= :E1 AND E.ENCNRO <= :E2 GROUP BY E.ARTIGO) X ON X.ARTIGO = T.ARTIGO")
        .arg(consumption);
}

} // namespace kv::production
