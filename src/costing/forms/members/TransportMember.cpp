/*
 * Builds the transport costs form, keyed by a typed code and listed by destination. Country,
 * region and province are unbound edits. On exit each one is checked against its shared commercial
 * dataset in DTTABELAS and then written into the current row. The Insert key opens a lookup on
 * that same dataset. The three hooks tie the form's life to the lookup lists: beforeOpen opens
 * them, rowShown copies the row's destination into the unbound edits, and closed closes them.
 */
#include "costing/forms/members/TransportMember.h"

#include "shell/tableforms/DescribedTableForm.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/FieldLookup.h"
#include "costing/forms/CodeKeyEntry.h"
#include "costing/forms/ListPrintDialog.h"
#include "costing/forms/members/MemberParts.h"

#include "costing/core/CostTableChecks.h"
#include "platform/db/DbError.h"

namespace kv::costing {

namespace {

// One destination level, binding together its edit, its CUSTRANSP column, the shared dataset it is
// checked against, the kind used for the error message, the edit's caption and the lookup column's
// title.
struct DestinationField {
    const char* field;
    const char* column;
    const char* dataset; // the commercial table's shared dataset
    Destination kind;
    QString caption;
    QString title; // of the lookup's column
};

// The lambdas in transportMember capture references to these elements. The vector therefore has to
// stay static and unchanged for as long as any description built from it is in use.
const std::vector<DestinationField>& destinations()
{
    static const std::vector<DestinationField> fields{
        {"Edit_Pais", "PAIS", "DTTABELAS.PAISES", Destination::Country, QStringLiteral("País : "),
         QStringLiteral("País")},
        {"Edit_Regiao", "REGIAO", "DTTABELAS.REGIOES", Destination::Region, QStringLiteral("Região : "),
         QStringLiteral("Região")},
        {"Edit_Provincia", "PROVINCIA", "DTTABELAS.PROVINCIAS", Destination::Province, QStringLiteral("Província : "),
         QStringLiteral("Província")}};
    return fields;
}

// Resolves the shared dataset by name on each call rather than keeping a pointer to it.
kv::db::Dataset& list(DescribedTableForm& form, const DestinationField& d)
{
    return form.context().dataset(QString::fromLatin1(d.dataset));
}

// Does nothing when the form has no control with that name or the control is not a QLineEdit.
void setField(DescribedTableForm& form, const char* name, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(form.control(QString::fromLatin1(name))))
        edit->setText(text);
}

// The checked value reaches the row at once: a row whose province stays
// empty keeps the country and region that passed.
bool write(DescribedTableForm& form, const DestinationField& d, const QString& text)
{
    // In Browse state an empty table has no row to write into, so the value is dropped and the
    // exit is accepted. Otherwise the current row is put into edit mode first. In Edit or Insert
    // state the value goes straight in. Empty text is stored as a null QVariant, not an empty
    // string. A DbError is shown through refuse and turns down the exit.
    kv::db::Dataset& table = form.table();
    try {
        if (table.state() == kv::db::DatasetState::Browse) {
            if (table.isEmpty())
                return true;
            table.edit();
        }
        table.setValue(QString::fromLatin1(d.column), text.isEmpty() ? QVariant() : QVariant(text));
    } catch (const kv::db::DbError& error) {
        form.refuse(error.text());
        return false;
    }
    return true;
}

// An empty country is turned down. An empty region or province passes and is written as null. Any
// non-empty text must be found in the level's column of its shared dataset, or the kind-specific
// message is shown. Only a value that passes reaches write.
bool destinationExit(DescribedTableForm& form, const DestinationField& d)
{
    const QString text = fieldText(form, QString::fromLatin1(d.field));
    if (text.isEmpty()) {
        if (d.kind == Destination::Country) {
            // Leaving it empty only beeps; a save refused so says what is missing.
            form.refuseQuietly(missingCountryMessage());
            return false;
        }
    } else if (!list(form, d).locate(QString::fromLatin1(d.column), text)) {
        form.refuse(unknownDestinationMessage(d.kind));
        return false;
    }
    return write(form, d, text);
}

// Nothing happens when the list is closed or the lookup is not confirmed. A confirmed lookup on an
// empty list clears the edit. Otherwise the edit takes the chosen row's column value.
void destinationLookup(DescribedTableForm& form, const DestinationField& d)
{
    kv::db::Dataset& rows = list(form, d);
    if (!rows.isOpen())
        return;
    if (!kv::ui::runLookup(rows, {{QString::fromLatin1(d.column), d.title, 20, {}}}, &form))
        return;
    // The check runs when the field is left.
    setField(form, d.field, rows.isEmpty() ? QString() : rows.value(QString::fromLatin1(d.column)).toString());
}

// Opens only the lists that are still closed, all inside one guarded call. If any open fails, the
// hook returns false and the form does not open.
bool openLists(DescribedTableForm& form)
{
    const bool done = kv::ui::guarded([&] {
        for (const DestinationField& d : destinations())
            if (!list(form, d).isOpen())
                list(form, d).open();
    });
    if (!done)
        return false;
    return true;
}

// Closes all three lists, including any that were already open before openLists ran.
void closeLists(DescribedTableForm& form)
{
    for (const DestinationField& d : destinations())
        list(form, d).close();
}

// With no open, non-empty table the three edits are cleared. Otherwise they show the current row's
// destination, because the edits are not bound to it.
void showDestination(DescribedTableForm& form)
{
    kv::db::Dataset& table = form.table();
    const bool hasRow = table.isOpen() && !table.isEmpty();
    for (const DestinationField& d : destinations())
        setField(form, d.field, hasRow ? table.value(QString::fromLatin1(d.column)).toString() : QString());
}

} // namespace

// Transport costs. The key is a typed code, while the rows are listed by destination.
TableDescription transportMember()
{
    const QString table = QStringLiteral("CUSTRANSP");
    // The extra list names PAIS, REGIAO and PROVINCIA, the same columns the costing unit declares
    // for the CUSTRANSP dataset.
    TableDescription m = costingTable(QStringLiteral("TORCF011"), QStringLiteral("Custo de Transporte"), table,
                                      QStringLiteral("Custos de Transporte"),
                                      {QStringLiteral("PAIS"), QStringLiteral("REGIAO"), QStringLiteral("PROVINCIA")});
    // No code is proposed for a new row. The typed code is judged by checkTransportCode, which
    // receives the existence test from codeKeyEntry, and the form argument is not used.
    m.proposeKey = false;
    m.keyEntry = codeKeyEntry([](DescribedTableForm&, const QString& text, const std::function<bool(qint64)>& exists) {
        return checkTransportCode(text, exists);
    });
    m.focusAfterNewKey = QStringLiteral("Edit_Pais");
    // An existing row is edited in its rates; its destination only when the
    // user goes into those fields.
    m.focusAfterGridExit = QStringLiteral("Edit_PrcOrcam");

    // One edit per destination level, in country, region, province order. Each is unbound, so its
    // value reaches the row only through destinationExit and write. Both lambdas capture d by
    // reference to the static element.
    for (const DestinationField& d : destinations()) {
        FieldDescription field = editField(QString::fromLatin1(d.field), QString::fromLatin1(d.column), d.caption);
        field.bound = false;
        field.hint = QStringLiteral("Tecla <Insert> - Procurar");
        field.onExit = [&d](DescribedTableForm& form) { return destinationExit(form, d); };
        field.actions = {{QStringLiteral("Procurar"), QKeySequence(Qt::Key_Insert),
                          [&d](DescribedTableForm& form) { destinationLookup(form, d); }}};
        m.fields.push_back(field);
    }
    m.fields.push_back(
        editField(QStringLiteral("Edit_PrcOrcam"), QStringLiteral("PRCORCAM"), QStringLiteral("(%) s/ Orçamento : ")));
    m.fields.push_back(
        editField(QStringLiteral("Edit_CustoKm"), QStringLiteral("CUSTOKM"), QStringLiteral("Custo p/ Km : ")));
    // The grid shows the stored destination columns directly, so it does not depend on the unbound
    // edits.
    m.grid = {{QStringLiteral("CODIGO"), QStringLiteral("Codigo"), 8},
              {QStringLiteral("PAIS"), QStringLiteral("País"), 20},
              {QStringLiteral("REGIAO"), QStringLiteral("Região"), 20},
              {QStringLiteral("PROVINCIA"), QStringLiteral("Província"), 20},
              {QStringLiteral("PRCORCAM"), QStringLiteral("(% ) s/Orçam"), 10, Figure::Percentage},
              {QStringLiteral("CUSTOKM"), QStringLiteral("Custo p/ Km"), 12, Figure::Money}};
    // The lists open before the form does, rows fill the unbound edits as they are shown, and the
    // lists are closed when the form closes.
    m.hooks.beforeOpen = openLists;
    m.hooks.rowShown = showDestination;
    m.hooks.closed = closeLists;

    // The report "TORCFPR011" lists destination, percentage and cost per kilometre, with the
    // figures right-aligned.
    m.report = {QStringLiteral("TORCFPR011"),
                QStringLiteral("Custos de Transporte"),
                QStringLiteral("Custos de Transporte"),
                {{QStringLiteral("País"), QStringLiteral("PAIS"), 45},
                 {QStringLiteral("Região"), QStringLiteral("REGIAO"), 45},
                 {QStringLiteral("Província"), QStringLiteral("PROVINCIA"), 45},
                 {QStringLiteral("(%) s/ Orçamento"), QStringLiteral("PRCORCAM"), 30, Qt::AlignRight},
                 ListColumn{QStringLiteral("Custo p/ Km"), QStringLiteral("CUSTOKM"), 30, Qt::AlignRight}}};
    // The printed list for "011" gets no choice of order.
    ListPrintOptions print = orderOnlyOptions(QStringLiteral("011"), table);
    print.orderChoice = false;
    setListPrint(m, std::move(print));
    return m;
}

} // namespace kv::costing
