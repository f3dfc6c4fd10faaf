/*
 * Holds the families' purchase-accounting vocabulary and the batch runs over families and
 * articles. A fixed table of purchase article types and the list of 15 account columns feed the
 * family queries. clearEmptyPurchaseAccounts turns NULL accounts into empty text.
 * updateArticleCostCentres reads every family into a map and works out each article's cost centre
 * from its family and article type. It writes all of these in one transaction, then reports the
 * articles whose family was not found.
 */
#include "commercial/core/ArticleFamilies.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedRows.h"
#include "platform/notify/MessageSink.h"

#include <QHash>

namespace kv::commercial {

const std::vector<PurchaseArticleType>& purchaseArticleTypes()
{
    // Built once on the first call and shared by every later caller; "Embal.Cons." and "Diversos"
    // both use group 9, so their buttons share a group.
    static const std::vector<PurchaseArticleType> types{
        {"BotMerc", "Mercadorias", "2", 1, "MERC"},     {"BotServ", "Serviços", "3", 2, "SERV"},
        {"BotAmostra", "Amostra", "4", 3, "AMOST"},     {"BotFeitio", "Feitio", "5", 4, "FEIT"},
        {"BotMatPrm", "Mat.Primas", "6", 5, "MTPRM"},   {"BotSemiLab", "Semi-Labor.", "7", 6, "SMLAB"},
        {"BotMatSub", "Mat.Subsid.", "8", 7, "MTSUB"},  {"BotPecas", "Mat.Diversos", "9", 8, "MTDIV"},
        {"BotDesper", "Embal.Cons.", "10", 9, "EMBAL"}, {"BotDiversos", "Diversos", "11", 9, "DIVER"}};
    return types;
}

QString purchaseTypeAbbreviation(const QString& type)
{
    // The type is trimmed before matching, so " 5" finds "FEIT"; the first matching entry wins.
    for (const PurchaseArticleType& t : purchaseArticleTypes())
        if (type.trimmed() == QLatin1String(t.type))
            return QString::fromLatin1(t.abbreviation);
    return {};
}

const QStringList& purchaseAccountColumns()
{
    // Three markets of five columns each: national, then the _MI set, then the other-markets set,
    // whose last two end in _OU rather than _O.
    static const QStringList columns{
        QStringLiteral("CONTACOMPRAS"),       QStringLiteral("CONTADEVOLUCOES"),   QStringLiteral("CONTADESCONTOS"),
        QStringLiteral("CONTACONSUMOS"),      QStringLiteral("CONTAREGINV"),       QStringLiteral("CONTACOMPRAS_MI"),
        QStringLiteral("CONTADEVOLUCOES_MI"), QStringLiteral("CONTADESCONTOS_MI"), QStringLiteral("CONTACONSUMOS_MI"),
        QStringLiteral("CONTAREGINV_MI"),     QStringLiteral("CONTACOMPRAS_O"),    QStringLiteral("CONTADEVOLUCOES_O"),
        QStringLiteral("CONTADESCONTOS_O"),   QStringLiteral("CONTACONSUMOS_OU"),  QStringLiteral("CONTAREGINV_OU")};
    return columns;
}

void clearEmptyPurchaseAccounts(kv::db::Connection& invoicing)
{
    kv::db::Transaction transaction(invoicing);
    // Only the purchase, discount and return columns of the three markets are touched; the
    // consumption and inventory-adjustment columns keep their NULLs.
    for (const char* column :
         {"CONTACOMPRAS", "CONTACOMPRAS_MI", "CONTACOMPRAS_O", "CONTADESCONTOS", "CONTADESCONTOS_MI",
          "CONTADESCONTOS_O", "CONTADEVOLUCOES", "CONTADEVOLUCOES_MI", "CONTADEVOLUCOES_O"})
        invoicing.exec(
            QStringLiteral("UPDATE CONTAB_FAMILIAS SET %1 = '' WHERE %1 IS NULL").arg(QLatin1String(column)));
    // The commit is reached only after all nine updates have run.
    transaction.commit();
}

kv::db::QueryResult familyPurchaseRows(kv::db::Connection& invoicing, const QString& family)
{
    // The select list is the 15 account columns joined with ", ". TIPOART orders as text, so "10"
    // and "11" come before "2".
    return invoicing.query(QStringLiteral("SELECT FAMILIA, TIPOART, CCUSTO, %1 FROM CONTAB_FAMILIAS "
                                          "WHERE FAMILIA = :FAMILIA ORDER BY FAMILIA, TIPOART")
                               .arg(purchaseAccountColumns().join(QStringLiteral(", "))),
                           {{QStringLiteral("FAMILIA"), family}});
}

QString FamilyCostCentres::forArticleType(const QString& type) const
{
    const QString t = type.trimmed();
    // The type is trimmed, and types "1" and "4" both take the products centre: " 4" gives CCUSTO.
    if (t == QLatin1String("1") || t == QLatin1String("4"))
        return products;
    if (t == QLatin1String("2"))
        return goods;
    if (t == QLatin1String("3"))
        return services;
    // Types 5 to 11, and an empty type, get no centre. The caller still writes that empty text,
    // which clears the article's CCUSTO.
    return {};
}

int updateArticleCostCentres(kv::db::Connection& invoicing, kv::notify::MessageSink& messages,
                             const std::function<void(const QString&, const QString&)>& progress)
{
    // Keyed by FAMILIA as text; QHash::insert replaces an existing key, so a repeated family code
    // keeps its last row's centres.
    QHash<QString, FamilyCostCentres> families;
    const kv::db::QueryResult familyResult =
        invoicing.query(QStringLiteral("SELECT FAMILIA, CCUSTO, CCUSTOMERC, CCUSTOSERV FROM FAMILIAS"));
    const kv::db::NamedRows familyRows(familyResult);
    const kv::db::Column familyCode = familyRows.column(QStringLiteral("FAMILIA"));
    const kv::db::Column products = familyRows.column(QStringLiteral("CCUSTO"));
    const kv::db::Column goods = familyRows.column(QStringLiteral("CCUSTOMERC"));
    const kv::db::Column services = familyRows.column(QStringLiteral("CCUSTOSERV"));
    for (const auto row : familyRows)
        families.insert(row[familyCode].toString(),
                        {row[products].toString(), row[goods].toString(), row[services].toString()});

    struct Change {
        QString article;
        QString centre;
    };
    std::vector<Change> changes;
    QStringList withoutFamily;
    // All articles are read and their changes worked out before any write starts, so the updates
    // never run while the query is still being read.
    const auto articles =
        invoicing.query(QStringLiteral("SELECT CODIGO, FAMILIA, TIPOARTIGO FROM ARTIGOSCLS ORDER BY CODIGO"));
    changes.reserve(articles.rows.size());
    const kv::db::NamedRows articleRows(articles);
    const kv::db::Column articleCode = articleRows.column(QStringLiteral("CODIGO"));
    const kv::db::Column articleFamily = articleRows.column(QStringLiteral("FAMILIA"));
    const kv::db::Column articleType = articleRows.column(QStringLiteral("TIPOARTIGO"));
    for (const auto row : articleRows) {
        const QString code = row[articleCode].toString();
        // Exact, untrimmed text match of the article's FAMILIA against the family codes.
        const auto family = families.constFind(row[articleFamily].toString());
        if (family == families.constEnd()) {
            withoutFamily << code;
            continue;
        }
        changes.push_back({code, family->forArticleType(row[articleType].toString())});
    }

    // One transaction covers every update. progress is called after each statement but before the
    // commit, so it may hear an article whose write a later refusal undoes.
    kv::db::Transaction transaction(invoicing);
    const QString update = QStringLiteral("UPDATE ARTIGOSCLS SET CCUSTO = :WCCusto WHERE CODIGO = :WCodigo");
    for (const Change& change : changes) {
        // An empty cost centre is stored as the empty text, as the form writes it.
        invoicing.exec(update,
                       {{QStringLiteral("WCCusto"), change.centre}, {QStringLiteral("WCodigo"), change.article}});
        if (progress)
            progress(change.article, change.centre);
    }
    transaction.commit();
    // The articles left as they were, told once the others are stored: a
    // notice of the run, which stopped for none of them.
    for (const QString& code : withoutFamily)
        messages.information(QStringLiteral("Família Inexistente no Artigo : ") + code);
    // The count includes articles given an empty centre and excludes those without a family.
    return static_cast<int>(changes.size());
}

QString familyPurchaseRowsSql()
{
    // Unlike familyPurchaseRows, this reads every column, orders by TIPOART alone and binds the
    // parameter :WFamilia.
    return QStringLiteral("Select * From CONTAB_FAMILIAS Where FAMILIA = :WFamilia Order By TIPOART");
}

QString familiesSql() { return QStringLiteral("Select * from familias  ORDER BY FAMILIA"); }

} // namespace kv::commercial
