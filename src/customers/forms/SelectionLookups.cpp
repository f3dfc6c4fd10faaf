/*
 * Gives the quote viewers' limit fields two searches each, both handed over as callbacks so that
 * no list opens until a search runs. The numeric search opens the data modules' shared dataset of
 * the given name each time it is asked for. The alphabetic search uses a read-only dataset of this
 * object's own, built on first use on the invoicing connection with the working year as `WAno`.
 * The calendar lookup reads a list kept the same way. `close` frees every own list, and the next
 * search builds it again.
 */
#include "customers/forms/SelectionLookups.h"

#include "customers/parts/SelectionLists.h"
#include "domain/CompanyCalendar.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/Guarded.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"

namespace kv::customers {

using kv::ui::gridColumn;

SelectionLookups::SelectionLookups(kv::shell::FormContext& context) : m_context(context) {}

SelectionLookups::~SelectionLookups() = default;

kv::db::Dataset* SelectionLookups::ownList(std::unique_ptr<kv::db::Dataset>& list, const QString& name,
                                           const QString& sql)
{
    // Stays null unless the guarded block runs to its end, so the caller gets a null list when
    // building or opening does not complete.
    kv::db::Dataset* opened = nullptr;
    kv::ui::guarded([&] {
        // Built once and then reused, so `WAno` holds the working year read at first use until
        // `close` frees the list.
        if (!list) {
            list = std::make_unique<kv::db::Dataset>(name);
            list->setMode(kv::db::DatasetMode::ReadOnly);
            list->setConnection(m_context.invoicing());
            list->setSql(sql);
            list->setParam(QStringLiteral("WAno"), m_context.state().WAno);
        }
        // Opened again whenever it has been closed, since a list kept between searches may no
        // longer be open.
        if (!list->isOpen())
            list->open();
        opened = list.get();
    });
    return opened;
}

kv::db::Dataset* SelectionLookups::sharedList(const QString& name)
{
    kv::db::Dataset* opened = nullptr;
    kv::ui::guarded([&] {
        // This dataset belongs to the data modules: it is only opened here and is never freed or
        // closed.
        kv::db::Dataset& list = m_context.modules().dataset(name);
        if (!list.isOpen())
            list.open();
        opened = &list;
    });
    return opened;
}

// Each search gives the code of the row chosen.
void SelectionLookups::add(kv::ui::LimitFields& fields, const QString& shared, const char* codeTitle, int codeWidth,
                           const char* nameField, const char* nameTitle, int nameWidth,
                           std::unique_ptr<kv::db::Dataset>& own, const QString& ownSql)
{
    // The callbacks capture `this`, and the alphabetic one also holds `own` by reference, so this
    // object must outlive the fields it fills.
    fields.simple.list = [this, shared] { return sharedList(shared); };
    fields.simple.columns = {gridColumn("CODIGO", codeTitle, codeWidth), gridColumn(nameField, nameTitle, nameWidth)};
    fields.simple.keyField = QStringLiteral("CODIGO");
    // The own list takes the shared list's name. Its name column is always 40 wide, because
    // `nameWidth` sizes only the numeric search.
    fields.alphabetic.list = [this, &own, ownSql, shared] { return ownList(own, shared, ownSql); };
    fields.alphabetic.columns = {gridColumn(nameField, nameTitle, 40), gridColumn("CODIGO", codeTitle, 10)};
    fields.alphabetic.keyField = QStringLiteral("CODIGO");
}

void SelectionLookups::customers(kv::ui::LimitFields& fields, int nameWidth)
{
    add(fields, QStringLiteral("DTFILES.CLIENTES"), "CÓDIGO", 8, "NOME", "NOME", nameWidth, m_customersByName,
        kv::customers::customersByNameSql());
}

void SelectionLookups::salesmen(kv::ui::LimitFields& fields, int nameWidth)
{
    add(fields, QStringLiteral("DTFILES.VENDEDORES"), "Vendedor Nº", 8, "NOME", "Nome Vendedor", nameWidth,
        m_salesmenByName, kv::customers::salesmenByNameSql());
}

void SelectionLookups::articles(kv::ui::LimitFields& fields, int nameWidth)
{
    add(fields, QStringLiteral("DTFILES.ARTIGOSCLS"), "Artigo Nº", 16, "DESIGNACAO", "Designação", nameWidth,
        m_articlesByName, kv::customers::articlesByDesignationSql());
    // The field takes the code; the limit follows when the field is left.
    fields.simple.setsLimit = fields.alphabetic.setsLimit = false;
}

kv::ui::DateLookup SelectionLookups::calendar()
{
    kv::ui::DateLookup lookup;
    // Only this callback builds and opens the calendar list, so its query runs when a date is
    // first looked up.
    lookup.calendar = [this] {
        return ownList(m_calendar, QStringLiteral("CALENDARIO"), kv::domain::calendarListSql());
    };
    lookup.columns = {gridColumn("DATA", "Data", 10), gridColumn("SEMANA", "Semana", 10),
                      gridColumn("DIASEM", "Dia Semana", 3), gridColumn("TIPODIA", "Tipo de Dia", 2)};
    return lookup;
}

void SelectionLookups::close()
{
    // Frees only the lists this object built; the shared datasets stay open.
    for (auto* own : {&m_customersByName, &m_salesmenByName, &m_articlesByName, &m_calendar})
        own->reset();
}

} // namespace kv::customers
