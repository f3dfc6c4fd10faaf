/*
 * Builds the table description for rows that pair a customer with a product and its raw material,
 * kept in PLN_FICTEC and shown in form TORCF015. The customer, product and material lists live in
 * one CustomerArticleLists, which hangs off the form as a named child object. lists() creates that
 * object on first use, the beforeOpen hook opens it and the closed hook closes it. The key entry
 * checks the typed customer number against those lists, and rowStarted writes the customer's name.
 * The product's exit refuses an unknown article or a pair already stored, and the material's exit
 * copies the material's designation. Insert and Ctrl+Insert run grid lookups that fill the edits.
 */
#include "costing/forms/members/CustomerArticlesMember.h"

#include "shell/tableforms/DescribedTableForm.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/FieldLookup.h"
#include "costing/forms/CodeKeyEntry.h"
#include "costing/forms/ListPrintDialog.h"
#include "costing/forms/members/MemberParts.h"

#include "costing/core/CostTableChecks.h"
#include "costing/core/CustomerArticleLists.h"

#include <QKeySequence>

namespace kv::costing {

namespace {

// CLIENTE is used in several roles: the key column, the first column of the table order, and a
// column of both print orders and the report.
const QString Customer = QStringLiteral("CLIENTE");

// The form's lists live as long as the form.
class Lists : public QObject {
public:
    // The form is the QObject parent, so Qt deletes these lists together with the form.
    Lists(std::shared_ptr<kv::db::Connection> invoicing, QObject* form) : QObject(form), lists(std::move(invoicing))
    {
        // lists() finds this object by this exact name. If the two names differed, every call to
        // lists() would create another child with fresh, unopened lists.
        setObjectName(QStringLiteral("CustomerArticleLists"));
    }
    CustomerArticleLists lists;
};

// Looks only at the form's direct children for the named Lists, and creates it from the context's
// invoicing connection only when none is found. Every later call returns that same instance, so
// the lists opened in beforeOpen are the ones the checks, hooks and lookups read.
CustomerArticleLists& lists(DescribedTableForm& form)
{
    auto* own = form.findChild<Lists*>(QStringLiteral("CustomerArticleLists"), Qt::FindDirectChildrenOnly);
    if (!own)
        own = new Lists(form.context().invoicing(), &form);
    return own->lists;
}

// Reads DESIGNACAO from the current row of the numeric list. The value is only meaningful right
// after locate() has positioned that list.
QString designation(ArticleLists& articles)
{
    return articles.numeric().value(QStringLiteral("DESIGNACAO")).toString();
}

void setValue(DescribedTableForm& form, const QString& column, const QVariant& value)
{
    form.table().setValue(column, value);
}

// Only a Free verdict is looked up among the customers. When locateCustomer fails, the verdict
// becomes Invalid with the unknown-customer message. Every other verdict is returned unchanged.
KeyCheck customerCheck(DescribedTableForm& form, const QString& text)
{
    KeyCheck check = checkCustomerNumber(text);
    if (check.verdict == KeyVerdict::Free && !lists(form).locateCustomer(check.code))
        return {KeyVerdict::Invalid, check.code, unknownCustomerMessage()};
    return check;
}

// The customer passed: the row starts with its number and name.
void customerChosen(DescribedTableForm& form)
{
    // Reads the current row of the customers list, so it gives the customer last located there.
    const QString name = lists(form).customers().value(QStringLiteral("NOME")).toString();
    setLabel(form, QStringLiteral("Label_Nome"), name);
    // The name is written into the row as well as into the label, because the grid and the report
    // show NOME from the row.
    setValue(form, QStringLiteral("NOME"), name);
}

bool productExit(DescribedTableForm& form)
{
    // An existing row shows its customer and product; only its raw material changes.
    if (!form.inserting())
        return true;
    // The product field is unbound, so its text comes from the edit rather than from the row.
    const QString typed = fieldText(form, QStringLiteral("Edit_Artigo"));
    ArticleLists& products = lists(form).products();
    if (!products.locate(typed)) {
        form.refuse(unknownArticleMessage(typed));
        return false;
    }
    setLabel(form, QStringLiteral("Label_Designacao"), designation(products));
    kv::db::Dataset& table = form.table();
    // The customer number comes from the row's CLIENTE column, which the key entry filled.
    const qint64 customer = table.value(Customer).toLongLong();
    if (customerHasArticle(table, customer, typed)) {
        // No row: the user starts again from the customer. A save's check
        // keeps the row as typed, to be mended or cancelled.
        if (!form.checkingBeforeSave())
            table.cancel();
        // After the refusal, focus goes back to the customer key edit.
        form.refuse(customerArticleTakenMessage());
        form.moveFocus(QStringLiteral("Edit_Codigo"));
        return false;
    }
    // ARTIGO and DESIGNACAO are written only after the product has been found and the pair is
    // known to be new.
    setValue(form, QStringLiteral("ARTIGO"), typed);
    setValue(form, QStringLiteral("DESIGNACAO"), designation(products));
    return true;
}

// Unlike productExit, this runs on new and existing rows alike, since the material is the one
// thing an existing row may change.
bool materialExit(DescribedTableForm& form)
{
    const QString typed = fieldText(form, QStringLiteral("Edit_MatPrm"));
    ArticleLists& materials = lists(form).materials();
    if (!materials.locate(typed)) {
        form.refuse(unknownArticleMessage(typed));
        return false;
    }
    // The label always follows the located material, even when the row itself is not written.
    setLabel(form, QStringLiteral("Label_MatDescri"), designation(materials));
    // The row keeps the designation it was stored with until its material
    // is changed: a move with nothing typed writes nothing.
    if (!form.asRead({QStringLiteral("MATPRIMA"), QStringLiteral("MATDESCRI")}))
        setValue(form, QStringLiteral("MATDESCRI"), designation(materials));
    return true;
}

// A lookup over one of the lists: the code of the row chosen with OK goes
// into the field; Cancel changes nothing.
void lookup(DescribedTableForm& form, kv::db::Dataset& list, std::vector<kv::ui::GridColumn> columns,
            const QString& field, const QString& column)
{
    // If the list is not open, the search does nothing at all and does not even move focus.
    if (!list.isOpen())
        return;
    const bool chosen = kv::ui::runLookup(list, std::move(columns), &form);
    // The field is written only when the control is a QLineEdit, the lookup reported a choice, and
    // the list has a current row. Focus returns to the field in every case.
    if (auto* edit = qobject_cast<QLineEdit*>(form.control(field)); edit && chosen && !list.isEmpty())
        edit->setText(list.value(column).toString());
    form.moveFocus(field);
}

// Returns two actions: Insert searches in numeric order and Ctrl+Insert in alphabetic order.
// `which` selects the products or the materials, so the same pair of actions serves both fields.
// In both orders the CODIGO of the chosen row is copied into the field; the alphabetic grid only
// puts the designation first.
std::vector<FieldAction> articleSearches(const QString& field, ArticleLists& (*which)(DescribedTableForm&))
{
    const QString code = QStringLiteral("CODIGO");
    return {{QStringLiteral("Procura Numérica"), QKeySequence(Qt::Key_Insert),
             [field, which, code](DescribedTableForm& form) {
                 lookup(form, which(form).numeric(),
                        {{code, QStringLiteral("Artigo Nº"), 16, {}},
                         {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 40, {}},
                         {QStringLiteral("TIPOARTIGO"), QStringLiteral("Tipo artigo"), 2, {}}},
                        field, code);
             }},
            {QStringLiteral("Procura Alfabética"), QKeySequence(Qt::ControlModifier | Qt::Key_Insert),
             [field, which, code](DescribedTableForm& form) {
                 lookup(form, which(form).alphabetic(),
                        {{QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 40, {}},
                         {code, QStringLiteral("Artigo Nº"), 16, {}}},
                        field, code);
             }}};
}

// Plain functions, so they can be passed as the function pointer that articleSearches takes.
ArticleLists& products(DescribedTableForm& form) { return lists(form).products(); }

ArticleLists& materials(DescribedTableForm& form) { return lists(form).materials(); }

// Same shape as articleSearches, but over the customers in number order and in name order. The
// chosen CODIGO goes into the key edit.
std::vector<FieldAction> customerSearches()
{
    const QString field = QStringLiteral("Edit_Codigo");
    const QString code = QStringLiteral("CODIGO");
    return {{QStringLiteral("Procura Numérica"), QKeySequence(Qt::Key_Insert),
             [field, code](DescribedTableForm& form) {
                 lookup(form, lists(form).customers(),
                        {{code, QStringLiteral("Cliente Nº"), 16, {}},
                         {QStringLiteral("NOME"), QStringLiteral("Nome"), 40, {}}},
                        field, code);
             }},
            {QStringLiteral("Procura Alfabética"), QKeySequence(Qt::ControlModifier | Qt::Key_Insert),
             [field, code](DescribedTableForm& form) {
                 lookup(form, lists(form).customersByName(),
                        {{QStringLiteral("NOME"), QStringLiteral("Nome"), 40, {}},
                         {code, QStringLiteral("Cliente Nº"), 16, {}}},
                        field, code);
             }}};
}

// When hasRow is false, every shown text is emptied. The product edit is unbound, so it has to be
// filled from ARTIGO here, together with the three labels.
void showRow(DescribedTableForm& form, bool hasRow)
{
    kv::db::Dataset& table = form.table();
    const auto text = [&](const char* column) {
        return hasRow ? table.value(QString::fromLatin1(column)).toString() : QString();
    };
    if (auto* edit = qobject_cast<QLineEdit*>(form.control(QStringLiteral("Edit_Artigo"))))
        edit->setText(text("ARTIGO"));
    setLabel(form, QStringLiteral("Label_Nome"), text("NOME"));
    setLabel(form, QStringLiteral("Label_Designacao"), text("DESIGNACAO"));
    setLabel(form, QStringLiteral("Label_MatDescri"), text("MATDESCRI"));
}

// Returns false when the guarded open reports that it did not complete.
bool openLists(DescribedTableForm& form)
{
    const bool done = kv::ui::guarded([&] { lists(form).open(); });
    if (!done)
        return false;
    return true;
}

} // namespace

TableDescription customerArticlesMember()
{
    TableDescription m =
        costingTable(QStringLiteral("TORCF015"), QStringLiteral("Artigos / Mat.Prima por Cliente"),
                     QStringLiteral("PLN_FICTEC"), QStringLiteral("Tintas"), {Customer, QStringLiteral("ARTIGO")});
    // Replaces the CODIGO key set up by costingTable with the customer number. Because proposeKey
    // is false, the user always types the number.
    m.keyColumn = Customer;
    m.keyCaption = QStringLiteral("Cód. Cliente : ");
    m.proposeKey = false;
    // The entry's third argument is ignored; customerCheck alone decides.
    m.keyEntry = codeKeyEntry([](DescribedTableForm& form, const QString& text, const std::function<bool(qint64)>&) {
        return customerCheck(form, text);
    });
    m.keyActions = customerSearches();
    m.keyNameLabel = QStringLiteral("Label_Nome");
    m.focusAfterNewKey = QStringLiteral("Edit_Artigo");
    // After the grid, focus goes to the material, since an existing row's product cannot change.
    m.focusAfterGridExit = QStringLiteral("Edit_MatPrm");
    m.hooks.rowStarted = customerChosen;
    m.labelsLightUp = false;
    m.hintsOnStatusBar = false;
    m.makerTagInFirstPanel = true;

    FieldDescription product = articleField();
    // The form does not write the product itself; productExit writes ARTIGO only once its checks
    // pass.
    product.bound = false;
    product.nameLabel = QStringLiteral("Label_Designacao");
    product.onExit = productExit;
    product.actions = articleSearches(product.name, products);
    FieldDescription material =
        editField(QStringLiteral("Edit_MatPrm"), QStringLiteral("MATPRIMA"), QStringLiteral("Matéria prima : "));
    material.nameLabel = QStringLiteral("Label_MatDescri");
    material.hint = QStringLiteral("Tecla <Insert> - Procura Numérica, <Ctrl-Insert> - Procura Alfabética");
    material.onExit = materialExit;
    material.actions = articleSearches(material.name, materials);
    m.fields = {product, material};

    // Names and designations as long as the table keeps them: the window has the room.
    m.grid = {{QStringLiteral("NOME"), QStringLiteral("Cliente"), 40},
              {QStringLiteral("ARTIGO"), QStringLiteral("Artigo"), 16},
              {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 40},
              {QStringLiteral("MATPRIMA"), QStringLiteral("Mat.Prima"), 16},
              {QStringLiteral("MATDESCRI"), QStringLiteral("Designação"), 40}};
    m.hooks.beforeOpen = openLists;
    m.hooks.rowShown = [](DescribedTableForm& form) {
        showRow(form, form.table().isOpen() && !form.table().isEmpty());
    };
    m.hooks.insertStarted = [](DescribedTableForm& form) { showRow(form, false); };
    m.hooks.closed = [](DescribedTableForm& form) { lists(form).close(); };

    m.report = {QStringLiteral("TORCFPR015"),
                m.caption,
                m.caption,
                {{QStringLiteral("Cód.Cliente"), Customer, 22, Qt::AlignRight},
                 {QStringLiteral("Nome"), QStringLiteral("NOME"), 70},
                 {QStringLiteral("Artigo"), QStringLiteral("ARTIGO"), 32},
                 {QStringLiteral("Designação "), QStringLiteral("DESIGNACAO"), 70},
                 {QStringLiteral("Matéria Prima"), QStringLiteral("MATPRIMA"), 32},
                 {QStringLiteral("Designação "), QStringLiteral("MATDESCRI"), 56}}};
    // The numeric print order is customer number then article, and the alphabetic one is customer
    // name then article. The page is landscape to hold the wide columns.
    ListPrintOptions print = orderOnlyOptions(QStringLiteral("015"), QStringLiteral("PLN_FICTEC"));
    print.numericOrder = {Customer, QStringLiteral("ARTIGO")};
    print.alphabeticOrder = {QStringLiteral("NOME"), QStringLiteral("ARTIGO")};
    print.orientation = QPageLayout::Landscape;
    setListPrint(m, std::move(print));
    return m;
}

} // namespace kv::costing
