/*
 * Reads and writes the per-department contact rows of one entity kind in CONTACTOS, keyed by
 * entity type, entity code and department name. An instance holds the type letter and the
 * department list; customers and agents fix both. read places rows at list positions by exact
 * name, and write and writeChanges walk the same list, so blocks match departments by index. Both
 * writers join a transaction the caller has open or else take their own through OwnTransaction.
 * writeChanges passes only changed texts to rewriteRow, which checks them against the stored
 * values, and inserts a whole row when the department has none.
 */
#include "customers/parts/DepartmentContacts.h"

#include "platform/db/Connection.h"
#include "platform/db/RowRewrite.h"
#include "platform/db/DbError.h"
#include "platform/db/NamedRows.h"

#include <optional>

namespace kv::customers {

namespace {

// A transaction of our own only when the caller has none open.
class OwnTransaction {
public:
    // When a transaction is already open, none is taken here, so the caller's transaction alone
    // decides whether the writes are kept.
    explicit OwnTransaction(kv::db::Connection& db)
    {
        if (!db.inTransaction())
            m_transaction.emplace(db);
    }
    // Does nothing when the caller's transaction is in use; committing then stays with the caller.
    void commit()
    {
        if (m_transaction)
            m_transaction->commit();
    }

private:
    // Holds a value only when this object opened the transaction.
    std::optional<kv::db::Transaction> m_transaction;
};

} // namespace

DepartmentContacts::DepartmentContacts(QString entityType, QList<Department> departments)
    : m_type(std::move(entityType)), m_departments(std::move(departments))
{
}

// Each department gives the stored name without accents, the caption, the edit prefix and the mail
// label, in that order.
DepartmentContacts DepartmentContacts::customers()
{
    return DepartmentContacts(QStringLiteral("C"), {{QStringLiteral("Gerencia"), QStringLiteral("Gerência"),
                                                     QStringLiteral("Ger"), QStringLiteral("MailGerencia")},
                                                    {QStringLiteral("Comercial"), QStringLiteral("Comercial"),
                                                     QStringLiteral("Com"), QStringLiteral("MailComercial")},
                                                    {QStringLiteral("Tesouraria"), QStringLiteral("Tesouraria"),
                                                     QStringLiteral("Tes"), QStringLiteral("MailTesouraria")},
                                                    {QStringLiteral("Producao"), QStringLiteral("Produção"),
                                                     QStringLiteral("Prd"), QStringLiteral("MailProducao")},
                                                    {QStringLiteral("Qualidade"), QStringLiteral("Qualidade"),
                                                     QStringLiteral("Qld"), QStringLiteral("MailQualidade")},
                                                    {QStringLiteral("Armazem"), QStringLiteral("Armazem"),
                                                     QStringLiteral("Arm"), QStringLiteral("MailArmazem")}});
}

DepartmentContacts DepartmentContacts::agents()
{
    // Same entries as customers, without Producao and Qualidade.
    return DepartmentContacts(QStringLiteral("A"), {{QStringLiteral("Gerencia"), QStringLiteral("Gerência"),
                                                     QStringLiteral("Ger"), QStringLiteral("MailGerencia")},
                                                    {QStringLiteral("Comercial"), QStringLiteral("Comercial"),
                                                     QStringLiteral("Com"), QStringLiteral("MailComercial")},
                                                    {QStringLiteral("Tesouraria"), QStringLiteral("Tesouraria"),
                                                     QStringLiteral("Tes"), QStringLiteral("MailTesouraria")},
                                                    {QStringLiteral("Armazem"), QStringLiteral("Armazem"),
                                                     QStringLiteral("Arm"), QStringLiteral("MailArmazem")}});
}

// blocks starts as one empty ContactDetails per department, so a department without a row comes
// back empty. Rows of departments not in the list are ignored. If one department has several rows,
// the last one read wins, and the ORDER BY does not fix which that is.
QList<ContactDetails> DepartmentContacts::read(kv::db::Connection& invoicing, int entity) const
{
    QList<ContactDetails> blocks(m_departments.size());
    const auto rows = invoicing.query(QStringLiteral("SELECT DESCRICAO, CONTACTO, TELEFONE, TELEMOVEL, TELFAX, EMAIL "
                                                     "FROM CONTACTOS WHERE TIPOENT = :WTipoEnt AND ENTIDADE = :WCodigo "
                                                     "ORDER BY TIPOENT, ENTIDADE"),
                                      {{QStringLiteral("WTipoEnt"), m_type}, {QStringLiteral("WCodigo"), entity}});
    const kv::db::NamedRows named(rows);
    const kv::db::Column department = named.column(QStringLiteral("DESCRICAO"));
    const kv::db::Column contact = named.column(QStringLiteral("CONTACTO"));
    const kv::db::Column phone = named.column(QStringLiteral("TELEFONE"));
    const kv::db::Column mobile = named.column(QStringLiteral("TELEMOVEL"));
    const kv::db::Column fax = named.column(QStringLiteral("TELFAX"));
    const kv::db::Column email = named.column(QStringLiteral("EMAIL"));
    for (const auto row : named) {
        // Exact names only: the collation would match other letter cases.
        const QString name = row[department].toString();
        for (qsizetype i = 0; i < m_departments.size(); ++i) {
            if (m_departments[i].name != name)
                continue;
            // ContactDetails takes contact, telephone, fax, mobile, email in that order, unlike
            // the SELECT, so fax comes before mobile here.
            blocks[i] = {row[contact].toString(), row[phone].toString(), row[fax].toString(), row[mobile].toString(),
                         row[email].toString()};
        }
    }
    return blocks;
}

// If blocks is shorter than the department list, the remaining departments are written empty.
// Extra blocks are ignored.
void DepartmentContacts::write(kv::db::Connection& invoicing, int entity, const QList<ContactDetails>& blocks) const
{
    OwnTransaction transaction(invoicing);
    for (qsizetype i = 0; i < m_departments.size(); ++i) {
        // Each text is cut to its column width; a 12-character telephone keeps its first 9
        // characters.
        const ContactDetails details = i < blocks.size() ? blocks[i] : ContactDetails{};
        const kv::db::Params params{{QStringLiteral("WTipoEnt"), m_type},
                                    {QStringLiteral("WCodigo"), entity},
                                    {QStringLiteral("WDescricao"), m_departments[i].name},
                                    {QStringLiteral("WContacto"), details.contact.left(ContactWidth)},
                                    {QStringLiteral("WTelefone"), details.telephone.left(PhoneWidth)},
                                    {QStringLiteral("WTelfax"), details.fax.left(PhoneWidth)},
                                    {QStringLiteral("WTelemovel"), details.mobile.left(PhoneWidth)},
                                    {QStringLiteral("WEmail"), details.email.left(EmailWidth)}};
        // The update is tried first and the insert runs only when it touched no row, so an
        // existing row is overwritten in place rather than duplicated.
        const long long changed = invoicing.exec(
            QStringLiteral("UPDATE CONTACTOS SET CONTACTO = :WContacto, TELEFONE = :WTelefone, TELFAX = :WTelfax, "
                           "TELEMOVEL = :WTelemovel, EMAIL = :WEmail "
                           "WHERE TIPOENT = :WTipoEnt AND ENTIDADE = :WCodigo AND DESCRICAO = :WDescricao"),
            params);
        if (changed == 0) {
            invoicing.exec(QStringLiteral("INSERT INTO CONTACTOS (TIPOENT,ENTIDADE,DESCRICAO,CONTACTO,TELEFONE,TELFAX,"
                                          "TELEMOVEL,EMAIL) VALUES (:WTipoEnt,:WCodigo,:WDescricao,:WContacto,"
                                          ":WTelefone,:WTelfax,:WTelemovel,:WEmail)"),
                           params);
        }
    }
    transaction.commit();
}

namespace {

// The columns of a block's texts, with their widths.
struct BlockColumn {
    // Names both the table column and, prefixed with W, the parameter the insert in writeChanges
    // binds for it.
    const char* column;
    // Member pointer used to read the same field from the before and now blocks.
    QString ContactDetails::*text;
    int width;
};
// Uses the same widths as write, so both writers cut texts alike.
constexpr BlockColumn BlockColumns[] = {
    {"CONTACTO", &ContactDetails::contact, DepartmentContacts::ContactWidth},
    {"TELEFONE", &ContactDetails::telephone, DepartmentContacts::PhoneWidth},
    {"TELFAX", &ContactDetails::fax, DepartmentContacts::PhoneWidth},
    {"TELEMOVEL", &ContactDetails::mobile, DepartmentContacts::PhoneWidth},
    {"EMAIL", &ContactDetails::email, DepartmentContacts::EmailWidth},
};

} // namespace

// For each department, only the texts whose cut value differs from the shown one go to rewriteRow,
// along with the old value it expects to find. A department with no differing text runs no
// statement.
void DepartmentContacts::writeChanges(kv::db::Connection& invoicing, int entity, const QList<ContactDetails>& shown,
                                      const QList<ContactDetails>& blocks) const
{
    OwnTransaction transaction(invoicing);
    for (qsizetype i = 0; i < m_departments.size(); ++i) {
        const ContactDetails before = i < shown.size() ? shown[i] : ContactDetails{};
        const ContactDetails now = i < blocks.size() ? blocks[i] : ContactDetails{};
        const kv::db::Params key{{QStringLiteral("WTipoEnt"), m_type},
                                 {QStringLiteral("WCodigo"), entity},
                                 {QStringLiteral("WDescricao"), m_departments[i].name}};
        kv::db::RowRewrite rewrite;
        rewrite.table = QStringLiteral("CONTACTOS");
        rewrite.key = {{QStringLiteral("TIPOENT"), m_type},
                       {QStringLiteral("ENTIDADE"), entity},
                       {QStringLiteral("DESCRICAO"), m_departments[i].name}};
        for (const BlockColumn& column : BlockColumns) {
            // Both sides are compared after cutting, so a change past the width, such as a 41st
            // character of the contact, counts as no change.
            const QString old = (before.*column.text).left(column.width);
            const QString value = (now.*column.text).left(column.width);
            // A row created with its key alone holds nulls where it shows
            // empty texts: the rule as the user reads takes them alike.
            if (value != old)
                rewrite.readAndWrite(QString::fromLatin1(column.column), old, value);
        }
        if (rewrite.written.empty())
            continue;
        // These Portuguese texts are the heading and next step shown to the user when rewriteRow
        // refuses because another workstation changed the row.
        rewrite.heading =
            QStringLiteral("Os contactos de %1 foram alterados noutro posto.").arg(m_departments[i].caption);
        rewrite.nextStep = QStringLiteral("Cancele e volte a escrevê-los.");
        // A successful rewrite moves on to the next department. Any error other than NotFound,
        // including a refused change, leaves the method before commit.
        try {
            kv::db::rewriteRow(invoicing, rewrite);
            continue;
        } catch (const kv::db::DbError& error) {
            if (error.kind() != kv::db::DbError::Kind::NotFound)
                throw;
        }
        // Never stored (an entity made elsewhere): the block's row is made whole.
        kv::db::Params row = key;
        for (const BlockColumn& column : BlockColumns)
            row.set(QStringLiteral("W") + QString::fromLatin1(column.column), (now.*column.text).left(column.width));
        invoicing.exec(QStringLiteral("INSERT INTO CONTACTOS (TIPOENT,ENTIDADE,DESCRICAO,CONTACTO,TELEFONE,TELFAX,"
                                      "TELEMOVEL,EMAIL) VALUES (:WTipoEnt,:WCodigo,:WDescricao,:WCONTACTO,"
                                      ":WTELEFONE,:WTELFAX,:WTELEMOVEL,:WEMAIL)"),
                       row);
    }
    transaction.commit();
}

// Deletes every row of this type and entity, including departments not in the list. It runs in
// whatever transaction the caller has.
void DepartmentContacts::remove(kv::db::Connection& invoicing, int entity) const
{
    invoicing.exec(QStringLiteral("DELETE FROM CONTACTOS Where TIPOENT = :WTipoEnt and ENTIDADE = :WCodigo"),
                   {{QStringLiteral("WTipoEnt"), m_type}, {QStringLiteral("WCodigo"), entity}});
}

} // namespace kv::customers
