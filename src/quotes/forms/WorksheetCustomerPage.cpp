/*
 * The customer page of the quote worksheet. It builds the customer, product and notes fields, and
 * binds each one through m_fields to a column of the quote row shared in WorksheetState. Exit
 * handlers check what was typed against references(): a good value is stored into m_w.row and its
 * looked-up name is shown, and a bad one goes to the form's rejectField. Lookups and side doors
 * fill a field from a chosen list row. The page calls back into the host to go to the series, open
 * the quote, change page or show pictures. load, store and clear move the whole page to or from a
 * row, and showSideDoors decides which of the hidden door buttons appear.
 */
#include "quotes/forms/WorksheetCustomerPage.h"

#include "quotes/core/QuoteLookupList.h"
#include "quotes/core/WorksheetReferences.h"
#include "quotes/forms/WorksheetPageHost.h"
#include "quotes/forms/WorksheetState.h"

#include "platform/ui/ButtonBar.h"
#include "platform/ui/FieldLookup.h"
#include "platform/ui/FieldWidth.h"
#include "imaging/forms/PictureBox.h"

#include "platform/db/Dataset.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SideDoor.h"
#include "platform/ui/GlyphButton.h"
#include "shell/AccessRights.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kv::quotes {

namespace {

using Kind = WorksheetPageFields::Kind;

// Key hint for the code fields that have an Insert lookup: postal code, payment condition,
// salesman and VAT.
const QString CodeSearchHint = QStringLiteral("Tecla <Insert> Procurar");

QLabel* caption(const char* text) { return WorksheetPageFields::caption(text); }

// The name looked up for a typed code: a value, in the form's value box.
QLabel* codeLabel(const char* name, int characters)
{
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    kv::ui::setValueBox(label);
    // Width in average characters plus 8 pixels of frame. For example, 36 characters at an average
    // of 7 px give a minimum of 260 px.
    label->setMinimumWidth(label->fontMetrics().averageCharWidth() * characters + 8);
    return label;
}

// Every widget of a layout, those of the layouts in it too.
void keepHeights(QLayout* layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        // Only the vertical policy becomes Fixed and the horizontal one is kept, so that row
        // stretch adds space between the rows rather than height to the widgets.
        if (QWidget* widget = item->widget())
            widget->setSizePolicy(widget->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        else if (QLayout* inner = item->layout())
            keepHeights(inner);
    }
}

// The height a frame has beyond its lines goes evenly between them: the
// frame is filled from its title to its foot, its lines as far apart as
// each other and each at its own height (a name's box as high as the edit
// beside it).
void spreadRows(QGridLayout* grid, int rows)
{
    // Heights are fixed first. Then every row from 0 to rows - 1 gets the same stretch, so any
    // spare height in the frame is split equally between them.
    keepHeights(grid);
    for (int r = 0; r < rows; ++r)
        grid->setRowStretch(r, 1);
}

// Built hidden. Only showSideDoors can make the button visible.
kv::ui::GlyphButton* doorButton(const char* name, const char* hint)
{
    kv::ui::GlyphButton* button = kv::ui::lookupButton(QString::fromLatin1(name), QString::fromUtf8(hint));
    button->setVisible(false);
    return button;
}

} // namespace

// m_fields is built over the host's form, so the fields it adds and stores belong to that form's
// handling.
WorksheetCustomerPage::WorksheetCustomerPage(WorksheetState& state, kv::shell::FormContext& context,
                                             WorksheetPageHost& host)
    : m_w(state), m_context(context), m_host(host), m_form(host.form()), m_fields(host.form())
{
    // The fields take all spare width (stretch 1). The photo box keeps its own size at the top
    // right.
    auto* outer = new QHBoxLayout(this);
    outer->addWidget(buildFields(), 1);
    outer->addWidget(WorksheetPageFields::photoBox(ML1, QStringLiteral("ML1")), 0, Qt::AlignTop);

    kv::ui::Form& f = m_form;
    // Entering the customer number is where an open quote is required: without a row, or after a
    // header reset, the focus goes back to the series.
    f.setEnterHandler(Edit_CliNro, [this] { ensureQuoteOpen(); });
    f.setExitHandler(Edit_CliNro, [this] { checkCustomer(); });
    f.setKeyHint(Edit_CliNro, WorksheetPageFields::numericAlphabeticHint());
    f.setEnterHandler(Edit_Nome, [this] { backToSeriesIfReset(); });
    f.setExitHandler(Edit_Nome, [this] { checkCustomerName(); });
    f.setExitHandler(Edit_CodPostal, [this] { checkPostalCode(); });
    f.setExitHandler(Edit_CndPgt, [this] { checkPaymentCondition(); });
    f.setExitHandler(Edit_VndNro, [this] { checkSalesman(); });
    f.setExitHandler(Edit_NosRef, [this] { checkArticle(); });
    f.setExitHandler(Edit_Design[0], [this] { checkDesignation(); });
    f.setExitHandler(Edit_CodIva, [this] { checkVatCode(); });
    // Leaving the last notes line ends the page: the row is stored and the production page is
    // shown.
    f.setExitHandler(Edit_Observ[2], [this] { finishCustomerPage(); });
    for (QLineEdit* field : {Edit_CodPostal, Edit_CndPgt, Edit_VndNro, Edit_CodIva})
        f.setKeyHint(field, CodeSearchHint);
    // The field pointer is captured, so one handler serves all three measures.
    for (QLineEdit* measure : {Edit_Comprim, Edit_Largura, Edit_Altura})
        f.setExitHandler(measure, [this, measure] { acceptMeasure(measure); });

    using kv::ui::addFieldAction;
    // Insert runs the numeric or code search and Ctrl+Insert the alphabetic one, on the fields
    // that have both.
    const QKeySequence insert(Qt::Key_Insert);
    const QKeySequence ctrlInsert(Qt::CTRL | Qt::Key_Insert);
    addFieldAction(Edit_CliNro, QStringLiteral("Procura Numérica"), insert, [this] { customerLookup(false); });
    addFieldAction(Edit_CliNro, QStringLiteral("Procura Alfabética"), ctrlInsert, [this] { customerLookup(true); });
    addFieldAction(Edit_CodPostal, QStringLiteral("Procurar"), insert, [this] { postalCodeLookup(); });
    addFieldAction(Edit_CndPgt, QStringLiteral("Procurar"), insert, [this] {
        // Payment conditions, salesmen and VAT are looked up in the modules' shared datasets. Each
        // column gives its field, title and width in characters.
        sharedLookup("DTTABELAS.CNDPGT", Edit_CndPgt,
                     {{QStringLiteral("CODIGO"), QStringLiteral("Cond.Pag.Nº"), 8, {}},
                      {QStringLiteral("NRDIAS"), QStringLiteral("Nº Dias"), 6, {}},
                      {QStringLiteral("DESCRI"), QStringLiteral("Descrição"), 25, {}},
                      {QStringLiteral("PRCDESC"), QStringLiteral("% Descto."), 8, {}}});
    });
    addFieldAction(Edit_VndNro, QStringLiteral("Procurar"), insert, [this] {
        sharedLookup("DTFILES.VENDEDORES", Edit_VndNro,
                     {{QStringLiteral("CODIGO"), QStringLiteral("Vend.Nº"), 8, {}},
                      {QStringLiteral("NOME"), QStringLiteral("Nome Vendedor"), 30, {}}});
    });
    addFieldAction(Edit_CodIva, QStringLiteral("Procurar"), insert, [this] {
        sharedLookup("DTTABELAS.IVA", Edit_CodIva,
                     {{QStringLiteral("CODIGO"), QStringLiteral("Cód.Iva"), 8, {}},
                      {QStringLiteral("PRCIVA"), QStringLiteral("Taxa IVA"), 8, {}}});
    });
    addFieldAction(Edit_NosRef, QStringLiteral("Procurar"), insert, [this] { articleLookup(false); });
    addFieldAction(Edit_NosRef, QStringLiteral("Busca Alfabética"), ctrlInsert, [this] { articleLookup(true); });

    // Each side door names the form class to open and the datasets that form is given to share.
    connect(BotCodPostal, &kv::ui::GlyphButton::clicked, this,
            [this] { sideDoor(QStringLiteral("TFACF008"), {QStringLiteral("DTTABELAS.CODPOSTAL")}); });
    connect(BotCndPgt, &kv::ui::GlyphButton::clicked, this,
            [this] { sideDoor(QStringLiteral("TFACF003A"), {QStringLiteral("DTTABELAS.CNDPGT")}); });
    // The salesmen form also closes the postal codes.
    connect(BotVendedor, &kv::ui::GlyphButton::clicked, this, [this] {
        sideDoor(QStringLiteral("TFACF030"),
                 {QStringLiteral("DTFILES.VENDEDORES"), QStringLiteral("DTTABELAS.CODPOSTAL")});
    });
}

WorksheetCustomerPage::~WorksheetCustomerPage() = default;

QWidget* WorksheetCustomerPage::buildFields()
{
    // The customer at the left, the product beside it, each in its frame, the
    // notes across both under them: the page reads in the order the fields
    // are entered, its lines spaced so that the page is filled evenly.
    auto* panel = new QWidget;
    auto* page = new QVBoxLayout(panel);
    page->setContentsMargins(0, 0, 0, 0);
    auto* frames = new QHBoxLayout;
    // The frames take the page's height, the notes stay under them at the
    // foot of the page: no bare band below the last field.
    page->addLayout(frames, 1);
    // One gap spaces the lines inside each frame and also the notes from the frames above them.
    constexpr int LineGap = 10;
    // Column 1 stretches so the edits take the width. Each frame gets stretch 1, so the two frames
    // split the width equally.
    auto frame = [&](const char* title) {
        auto* box = new QGroupBox(QString::fromUtf8(title));
        auto* grid = new QGridLayout(box);
        grid->setVerticalSpacing(LineGap);
        grid->setColumnStretch(1, 1);
        frames->addWidget(box, 1);
        return grid;
    };
    QGridLayout* grid = frame("Cliente");
    int r = 0;
    // grid and r are captured by reference, so reassigning them later moves the following rows
    // into the product frame and then into the notes.
    auto row = [&](QLabel* label, std::initializer_list<QWidget*> widgets) {
        WorksheetPageFields::addRow(grid, r, label, widgets, 0);
    };
    QLabel* l = caption("Cliente Nº : ");
    Edit_CliNro = m_fields.add(QStringLiteral("Edit_CliNro"), QStringLiteral("CLINRO"), Kind::Integer, 8, l);
    row(l, {Edit_CliNro});
    l = caption("Nome : ");
    Edit_Nome = m_fields.add(QStringLiteral("Edit_Nome"), QStringLiteral("NOME"), Kind::Text, 40, l);
    row(l, {Edit_Nome});
    l = caption("Morada : ");
    Edit_Morada1 = m_fields.add(QStringLiteral("Edit_Morada1"), QStringLiteral("MORADA1"), Kind::Text, 30, l);
    row(l, {Edit_Morada1});
    // The second address line is registered with the first line's caption, but its row shows an
    // empty label.
    Edit_Morada2 = m_fields.add(QStringLiteral("Edit_Morada2"), QStringLiteral("MORADA2"), Kind::Text, 30, l);
    row(new QLabel, {Edit_Morada2});
    l = caption("Cód.Pos/Local.");
    Edit_CodPostal = m_fields.add(QStringLiteral("Edit_CodPostal"), QStringLiteral("CODPOSTAL"), Kind::Text, 8, l);
    // Locality, region and province are plain boxes bound to no column. showPostalCode fills them
    // from the postal code.
    Edit_Localidade = WorksheetPageFields::box(QStringLiteral("Edit_Localidade"), 30);
    BotCodPostal = doorButton("BotCodPostal", "Código Postais");
    row(l, {Edit_CodPostal, Edit_Localidade, BotCodPostal});
    Edit_Regiao = WorksheetPageFields::box(QStringLiteral("Edit_Regiao"), 20);
    Edit_Provincia = WorksheetPageFields::box(QStringLiteral("Edit_Provincia"), 20);
    row(new QLabel, {Edit_Regiao, Edit_Provincia});
    l = caption("Cond.Pagam. : ");
    Edit_CndPgt = m_fields.add(QStringLiteral("Edit_CndPgt"), QStringLiteral("CNDPGT"), Kind::Integer, 5, l);
    Label_CndPgt = codeLabel("Label_CndPgt", 36);
    BotCndPgt = doorButton("BotCndPgt", "Condições de Pagamento");
    row(l, {Edit_CndPgt, BotCndPgt, Label_CndPgt});
    l = caption("Vendedor : ");
    Edit_VndNro = m_fields.add(QStringLiteral("Edit_VndNro"), QStringLiteral("VNDNRO"), Kind::Integer, 5, l);
    Label_Vendedor = codeLabel("Label_Vendedor", 36);
    BotVendedor = doorButton("BotVendedor", "Vendedores");
    row(l, {Edit_VndNro, BotVendedor, Label_Vendedor});
    spreadRows(grid, r);

    grid = frame("Produto");
    r = 0;
    l = caption("N/ Referência : ");
    Edit_NosRef = m_fields.add(QStringLiteral("Edit_NosRef"), QStringLiteral("NOSREF"), Kind::Text, 16, l);
    row(l, {Edit_NosRef});
    l = caption("Designação : ");
    // Five designation lines, DESIGN1 to DESIGN5. Only the first has a caption, and only the first
    // is checked on exit.
    for (int i = 0; i < 5; ++i) {
        Edit_Design[i] = m_fields.add(QStringLiteral("Edit_Design%1").arg(i + 1), QStringLiteral("DESIGN%1").arg(i + 1),
                                      Kind::Text, 40, l);
        row(i == 0 ? l : new QLabel, {Edit_Design[i]});
    }
    l = caption("Cód.I.V.A. : ");
    Edit_CodIva = m_fields.add(QStringLiteral("Edit_CodIva"), QStringLiteral("CODIVA"), Kind::Integer, 4, l);
    Label_Iva = codeLabel("Label_Iva", 8);
    row(l, {Edit_CodIva, Label_Iva});
    l = caption("Und.Venda  : ");
    Edit_UndVnd = m_fields.add(QStringLiteral("Edit_UndVnd"), QStringLiteral("UNDVND"), Kind::Text, 3, l);
    QLabel* ref = caption("V/ Referência : ");
    Edit_VosRef = m_fields.add(QStringLiteral("Edit_VosRef"), QStringLiteral("VOSREF"), Kind::Text, 15, ref);
    row(l, {Edit_UndVnd, ref, Edit_VosRef});
    l = caption("Medidas (mm) : ");
    // The three measures are Number fields. Their exit goes through acceptMeasure, not a check of
    // its own.
    Edit_Comprim = m_fields.add(QStringLiteral("Edit_Comprim"), QStringLiteral("COMPRIM"), Kind::Number, 8, l);
    Edit_Largura = m_fields.add(QStringLiteral("Edit_Largura"), QStringLiteral("LARGURA"), Kind::Number, 8, l);
    Edit_Altura = m_fields.add(QStringLiteral("Edit_Altura"), QStringLiteral("ALTURA"), Kind::Number, 8, l);
    row(l, {Edit_Comprim, new QLabel(QStringLiteral("x")), Edit_Largura, new QLabel(QStringLiteral("x")), Edit_Altura});
    spreadRows(grid, r);

    // The notes are outside any frame and are added without stretch, so the frames take the page's
    // spare height.
    auto* notes = new QGridLayout;
    notes->setVerticalSpacing(LineGap);
    notes->setContentsMargins(10, LineGap, 0, 0);
    grid = notes;
    r = 0;
    l = caption("Observações : ");
    for (int i = 0; i < 3; ++i) {
        Edit_Observ[i] = m_fields.add(QStringLiteral("Edit_Observ%1").arg(i + 1), QStringLiteral("OBSERV%1").arg(i + 1),
                                      Kind::Text, 50, l);
        row(i == 0 ? l : new QLabel, {Edit_Observ[i]});
    }
    notes->setColumnStretch(1, 1);
    page->addLayout(notes);
    return panel;
}

// Built anew on every call from the context's invoicing and application. Nothing is cached between
// checks.
WorksheetReferences WorksheetCustomerPage::references() const
{
    return WorksheetReferences(*m_context.invoicing(), *m_context.application());
}

// While the worksheet is being cancelled, the checks that would refuse a value return early, so
// leaving a half-filled field does not stop the cancel.
bool WorksheetCustomerPage::skipWhileCancelling() const { return m_w.cancelled; }

void WorksheetCustomerPage::refuse(const QString& message) { m_form.rejectField(message); }

// A code above 0, or nothing when the text is empty, not a whole number or
// not above 0.
std::optional<qint64> WorksheetCustomerPage::positive(QLineEdit* field) const
{
    // For example, "12" gives 12, while "0", "-3", "abc" and "" all give nothing.
    const auto value = kv::text::parseInteger(field->text());
    if (!value || *value <= 0)
        return std::nullopt;
    return value;
}

// ------------------------------------------------------------ side doors

void WorksheetCustomerPage::showSideDoors()
{
    // The rights come from the DTEMPRESAS.APLICACAODET dataset and the login state, and are
    // checked against the working application.
    const kv::shell::LoginState& state = m_context.state();
    kv::shell::AccessRights rights(m_context.modules().dataset(QStringLiteral("DTEMPRESAS.APLICACAODET")),
                                   m_context.state());
    // A door whose form this program does not have stays hidden, as its menu
    // entry would stay disabled.
    auto show = [&](kv::ui::GlyphButton* button, const char* formClass, const char* chapter, const char* program) {
        // The button shows only when a form is registered under that class and the rights allow
        // its side door.
        const bool registered = m_context.hasForms() && m_context.forms().contains(QString::fromLatin1(formClass));
        button->setVisible(
            registered
            && rights.sideDoorVisible(state.WAplicacao, QString::fromLatin1(chapter), QString::fromLatin1(program)));
    };
    show(BotCodPostal, "TFACF008", "Tabelas", "Codigos Postais");
    show(BotCndPgt, "TFACF003A", "Tabelas", "Condicoes de Pagamento");
    show(BotVendedor, "TFACF030", "Ficheiros Base", "Vendedores");
}

// The dataset pointers are collected by name from the modules and handed, with this page's form,
// to the opened form.
void WorksheetCustomerPage::sideDoor(const QString& formClass, const QStringList& datasets)
{
    std::vector<kv::db::Dataset*> shared;
    for (const QString& name : datasets)
        shared.push_back(&m_context.modules().dataset(name));
    kv::ui::openFromSideDoor(m_context.forms(), &m_form, formClass, shared);
}

// ---------------------------------------------------------------- fields

void WorksheetCustomerPage::ensureQuoteOpen()
{
    // With no row, or with the header just reset, nothing is opened and the focus returns to the
    // series.
    if (m_w.headerReset || !m_w.row) {
        m_host.focusSeries();
        return;
    }
    m_host.openQuote();
}

void WorksheetCustomerPage::checkCustomer()
{
    if (!m_w.row)
        return;
    // The old code is read before the column can be nulled. 0 means the quote had no customer.
    const qint64 before = m_w.row->integer(QStringLiteral("CLINRO"));
    // An emptied number makes the quote a non-customer's. Only when a customer was there are that
    // customer's file values and articles dropped. Focus then moves on to the name.
    if (Edit_CliNro->text().trimmed().isEmpty()) {
        m_w.row->setNull(QStringLiteral("CLINRO"));
        if (before != 0) {
            if (const auto customer = references().customer(before))
                dropCustomersFile(*customer);
            // Customer 0 is passed: any article that belongs to some customer is foreign to a
            // quote with none.
            dropOtherCustomersArticle(0);
        }
        m_form.focusField(Edit_Nome);
        return;
    }
    // A non-positive or non-numeric code skips the lookup and is refused like an unknown customer.
    const auto code = positive(Edit_CliNro);
    const auto customer = code ? references().customer(*code) : std::nullopt;
    if (!customer) {
        refuse(QStringLiteral("Cliente Inexistente !!!"));
        return;
    }
    // Passing through the quote's own customer keeps what was typed over
    // the file's name and address: only another customer brings its own.
    if (*code == before)
        return;
    // A different, existing customer replaces the name, address, postal code, payment condition
    // and salesman, and is stored at once.
    applyCustomer(*customer);
}

// The approval starts the customer's order from the quote's article: an
// article of another customer does not stay on a quote that changed to
// one it is not made for.
void WorksheetCustomerPage::dropOtherCustomersArticle(qint64 customer)
{
    // No article means nothing to drop. The quote number is passed so that the reference check can
    // take the quote itself into account.
    const QString article = m_w.row->text(QStringLiteral("NOSREF")).trimmed();
    if (article.isEmpty() || !references().articleOfOtherCustomer(article, customer, m_w.row->quoteNumber()))
        return;
    // The field and the column are both emptied, and the host is asked to show the pictures of no
    // article.
    Edit_NosRef->clear();
    m_w.row->setNull(QStringLiteral("NOSREF"));
    m_host.showPictures({});
}

// A quote no longer for a customer keeps nothing of the customer's file:
// a customer coded from it later would take another's address. What was
// typed over the file's values is the user's and stays.
void WorksheetCustomerPage::dropCustomersFile(const CustomerFacts& customer)
{
    // A null file value becomes an empty string, otherwise its number as text. For example,
    // payment condition 30 compares as "30".
    const auto code = [](const QVariant& v) { return v.isNull() ? QString() : QString::number(v.toLongLong()); };
    const std::pair<QLineEdit*, QString> filled[] = {{Edit_Nome, customer.name},
                                                     {Edit_Morada1, customer.address1},
                                                     {Edit_Morada2, customer.address2},
                                                     {Edit_CodPostal, customer.postalCode},
                                                     {Edit_CndPgt, code(customer.paymentCondition)},
                                                     {Edit_VndNro, code(customer.salesman)}};
    for (const auto& [field, fromFile] : filled) {
        // Only a field still equal to the file's value is emptied. For example, a name typed over
        // the file's name stays, while an untouched address is cleared.
        if (field->text().trimmed() != fromFile.trimmed())
            continue;
        field->clear();
        m_fields.store(field, *m_w.row);
    }
    // The looked-up names are refreshed from what the fields now hold. An emptied code reads as 0.
    showPostalCode(Edit_CodPostal->text().trimmed());
    showPaymentCondition(kv::text::parseInteger(Edit_CndPgt->text()).value_or(0));
    showSalesman(kv::text::parseInteger(Edit_VndNro->text()).value_or(0));
}

// The customer's name, address, postal code, payment condition and
// salesman replace what was typed.
void WorksheetCustomerPage::applyCustomer(const CustomerFacts& customer)
{
    // Every field is overwritten, even text typed over the file. Only checkCustomer's same-code
    // case keeps typed values.
    Edit_CliNro->setText(QString::number(customer.code));
    Edit_Nome->setText(customer.name);
    Edit_Morada1->setText(customer.address1);
    Edit_Morada2->setText(customer.address2);
    Edit_CodPostal->setText(customer.postalCode);
    Edit_CndPgt->setText(customer.paymentCondition.isNull() ? QString()
                                                            : QString::number(customer.paymentCondition.toLongLong()));
    Edit_VndNro->setText(customer.salesman.isNull() ? QString() : QString::number(customer.salesman.toLongLong()));
    // All seven fields are stored at once, so the row matches the new customer without waiting for
    // each field's exit.
    for (QLineEdit* field :
         {Edit_CliNro, Edit_Nome, Edit_Morada1, Edit_Morada2, Edit_CodPostal, Edit_CndPgt, Edit_VndNro})
        m_fields.store(field, *m_w.row);
    showPostalCode(customer.postalCode);
    // A null payment condition or salesman converts to 0, which is the code then looked up for its
    // label.
    showPaymentCondition(customer.paymentCondition.toLongLong());
    showSalesman(customer.salesman.toLongLong());
    // An article kept from the previous customer is dropped if it belongs to another customer than
    // this one.
    dropOtherCustomersArticle(customer.code);
}

void WorksheetCustomerPage::backToSeriesIfReset()
{
    // A reset header sends the focus back to the series instead of letting the name be entered.
    if (m_w.headerReset)
        m_host.focusSeries();
}

void WorksheetCustomerPage::checkCustomerName()
{
    // Nothing is checked without an open row or while cancelling. An empty name is refused and is
    // not stored.
    if (!m_w.row || skipWhileCancelling())
        return;
    if (Edit_Nome->text().trimmed().isEmpty()) {
        refuse(QStringLiteral("Nome do Cliente Inválido !!! "));
        return;
    }
    m_fields.store(Edit_Nome, *m_w.row);
}

void WorksheetCustomerPage::checkPostalCode()
{
    if (!m_w.row || skipWhileCancelling())
        return;
    // An empty code is refused. A code not in the postal table first clears locality, region and
    // province, then is refused, and the row is left unchanged.
    const QString code = Edit_CodPostal->text().trimmed();
    if (code.isEmpty()) {
        refuse(QStringLiteral("Código Postal Inválido"));
        return;
    }
    if (!references().postalCode(code).found) {
        showPostalCode({});
        refuse(QStringLiteral("Código Postal Inexistente"));
        return;
    }
    m_fields.store(Edit_CodPostal, *m_w.row);
    showPostalCode(code);
}

void WorksheetCustomerPage::checkPaymentCondition()
{
    if (!m_w.row || skipWhileCancelling())
        return;
    // The code must be positive. Whether it exists is judged by the label: showPaymentCondition
    // leaves it empty when the lookup returns nothing.
    const auto code = positive(Edit_CndPgt);
    if (!code) {
        refuse(QStringLiteral("Condição de Pagamento Inválida"));
        return;
    }
    showPaymentCondition(*code);
    if (Label_CndPgt->text().isEmpty()) {
        refuse(QStringLiteral("Condição de Pagamento Inexistente"));
        return;
    }
    // The column is written only after both the format check and the existence check pass.
    m_fields.store(Edit_CndPgt, *m_w.row);
}

void WorksheetCustomerPage::checkSalesman()
{
    // Unlike the other checks, a header reset is tested before the row, so leaving the salesman
    // after a reset always goes back to the series.
    if (m_w.headerReset) {
        m_host.focusSeries();
        return;
    }
    if (!m_w.row || skipWhileCancelling())
        return;
    const auto code = positive(Edit_VndNro);
    if (!code) {
        refuse(QStringLiteral("Vendedor Inválido"));
        return;
    }
    showSalesman(*code);
    if (Label_Vendedor->text().isEmpty()) {
        refuse(QStringLiteral("Vendedor Inexistente"));
        return;
    }
    m_fields.store(Edit_VndNro, *m_w.row);
}

// There is no cancel guard here. An empty reference just nulls NOSREF, because the article is
// optional.
void WorksheetCustomerPage::checkArticle()
{
    if (!m_w.row)
        return;
    const QString code = Edit_NosRef->text().trimmed();
    if (code.isEmpty()) {
        m_w.row->setNull(QStringLiteral("NOSREF"));
        return;
    }
    // After an article lookup has been used, the code is checked among the articles that lookup
    // offers.
    const auto article = references().article(code, m_w.articleListNarrowed);
    if (!article) {
        // The code refused stays as typed and the quote keeps its article:
        // emptied, the field would pass and the quote be stored without it.
        refuse(QStringLiteral("Artigo Inexistente !!!"));
        return;
    }
    // A found article rewrites the reference as the file's code and refills the first designation,
    // VAT, sales unit, customer reference and measures.
    Edit_NosRef->setText(article->code);
    Edit_Design[0]->setText(article->designation);
    Edit_CodIva->setText(article->vatCode.isNull() ? QString() : QString::number(article->vatCode.toLongLong()));
    Edit_UndVnd->setText(article->salesUnit);
    Edit_VosRef->setText(article->customerReference);
    // A null measure leaves its field empty rather than showing 0.
    const auto measure = [](const QVariant& v) { return v.isNull() ? QString() : kv::text::plain(v.toDouble()); };
    Edit_Comprim->setText(measure(article->length));
    Edit_Largura->setText(measure(article->width));
    Edit_Altura->setText(measure(article->height));
    // All eight filled fields are stored together, so the row holds the article's values even if
    // those fields are never entered.
    for (QLineEdit* field :
         {Edit_NosRef, Edit_Design[0], Edit_CodIva, Edit_UndVnd, Edit_VosRef, Edit_Comprim, Edit_Largura, Edit_Altura})
        m_fields.store(field, *m_w.row);
    showVat(article->vatCode.toLongLong());
    // The article's pictures follow its code.
    m_host.showPictures(article->code);
}

void WorksheetCustomerPage::checkDesignation()
{
    if (!m_w.row || skipWhileCancelling())
        return;
    if (Edit_Design[0]->text().trimmed().isEmpty()) {
        refuse(QStringLiteral("A Designação do Artigo Tem que ser Preenchida !!!"));
        return;
    }
    m_fields.store(Edit_Design[0], *m_w.row);
}

void WorksheetCustomerPage::checkVatCode()
{
    if (!m_w.row || skipWhileCancelling())
        return;
    const auto code = positive(Edit_CodIva);
    if (!code) {
        refuse(QStringLiteral("Código IVA Inválido"));
        return;
    }
    showVat(*code);
    if (Label_Iva->text().isEmpty()) {
        refuse(QStringLiteral("Código IVA Inexistente"));
        return;
    }
    m_fields.store(Edit_CodIva, *m_w.row);
}

void WorksheetCustomerPage::acceptMeasure(QLineEdit* field)
{
    // Without a row there is nothing to write, and the typed number is left as it is.
    if (m_w.row)
        m_fields.acceptNumber(field, *m_w.row);
}

void WorksheetCustomerPage::finishCustomerPage()
{
    if (!m_w.row)
        return;
    // The whole page is written into the row before the host changes page, including fields whose
    // exits were never passed.
    store(*m_w.row);
    m_host.changePage(ProductionPage);
}

// ---------------------------------------------------------------- labels

void WorksheetCustomerPage::showPostalCode(const QString& code)
{
    const kv::customers::PostalPlace place = references().postalCode(code);
    Edit_Localidade->setText(place.locality);
    Edit_Regiao->setText(place.region);
    Edit_Provincia->setText(place.province);
}

void WorksheetCustomerPage::showPaymentCondition(qint64 code)
{
    // An unknown code leaves the label empty. checkPaymentCondition reads that as "Inexistente".
    Label_CndPgt->setText(references().paymentCondition(code).value_or(QString()));
}

void WorksheetCustomerPage::showSalesman(qint64 code)
{
    Label_Vendedor->setText(references().salesman(code).value_or(QString()));
}

void WorksheetCustomerPage::showVat(qint64 code) { Label_Iva->setText(references().vatRate(code).value_or(QString())); }

// Loading an empty row blanks the bound fields. The customer number, the three looked-up labels
// and the three postal boxes are cleared separately, as no column drives them.
void WorksheetCustomerPage::clear()
{
    m_fields.load(QuoteRow());
    Edit_CliNro->clear();
    for (QLabel* label : {Label_CndPgt, Label_Vendedor, Label_Iva})
        label->clear();
    for (QLineEdit* box : {Edit_Localidade, Edit_Regiao, Edit_Provincia})
        box->clear();
}

void WorksheetCustomerPage::load(const QuoteRow& row)
{
    // Fields are filled from the row first, then the unbound boxes and labels are derived from its
    // codes.
    m_fields.load(row);
    // Customer 0 is a quote for someone not yet a customer: the field shows
    // it empty, as it was typed.
    if (row.integer(QStringLiteral("CLINRO")) == 0)
        Edit_CliNro->clear();
    showPostalCode(row.text(QStringLiteral("CODPOSTAL")).trimmed());
    showPaymentCondition(row.integer(QStringLiteral("CNDPGT")));
    showSalesman(row.integer(QStringLiteral("VNDNRO")));
    showVat(row.integer(QStringLiteral("CODIVA")));
}

// Writes every bound field, unlike the exit checks, which store one field each.
void WorksheetCustomerPage::store(QuoteRow& row) const { m_fields.store(row); }

// --------------------------------------------------------------- lookups

bool WorksheetCustomerPage::windowLookup(QuoteLookupList& list, std::vector<kv::ui::GridColumn> columns)
{
    // The list is opened and shown in a modal dialog. Typed searches act only on the list's key
    // field, through its position.
    list.open();
    kv::ui::LookupDialog dialog(list.dataset(), std::move(columns), &m_form);
    dialog.setSearchQuery(
        [&list](const QString& field, const QString& text) { return field == list.keyField() && list.position(text); });
    // True only when the dialog is accepted and the list has a current row to read.
    return dialog.exec() == QDialog::Accepted && !list.dataset().isEmpty();
}

// The chosen customer is taken at once; Cancel leaves every field as it was.
void WorksheetCustomerPage::customerLookup(bool byName)
{
    // A customer chosen from the list needs an open row, because applyCustomer stores into it.
    if (!m_w.row)
        return;
    QuoteLookupList list(m_context.invoicing(),
                         byName ? QuoteLookupList::Kind::CustomersByName : QuoteLookupList::Kind::CustomersByCode);
    std::vector<kv::ui::GridColumn> columns{{QStringLiteral("CODIGO"), QStringLiteral("Cliente Nº"), 8, {}},
                                            {QStringLiteral("NOME"), QStringLiteral("Nome do Cliente"), 40, {}},
                                            {QStringLiteral("MERCADO"), QStringLiteral("Mercado"), 7, {}}};
    // Searching by name puts the name column first, so the dialog shows the key field it searches
    // in front.
    if (byName)
        std::swap(columns[0], columns[1]);
    if (!windowLookup(list, std::move(columns)))
        return;
    // The chosen code is read again through references(). Choosing the quote's own customer still
    // applies the file's values over typed ones.
    const auto customer = references().customer(list.dataset().value(QStringLiteral("CODIGO")).toLongLong());
    if (customer)
        applyCustomer(*customer);
}

void WorksheetCustomerPage::postalCodeLookup()
{
    // Only the field's text is set. Checking and storing the postal code are left to
    // checkPostalCode when the field is left.
    QuoteLookupList list(m_context.invoicing(), QuoteLookupList::Kind::PostalCodes);
    if (!windowLookup(list, {{QStringLiteral("CODPOSTAL"), QStringLiteral("Cód.Postal"), 8, {}},
                             {QStringLiteral("LOCALIDADE"), QStringLiteral("Localidade"), 30, {}},
                             {QStringLiteral("PROVINCIA"), QStringLiteral("Provincia"), 20, {}},
                             {QStringLiteral("REGIAO"), QStringLiteral("Regiao"), 20, {}}}))
        return;
    Edit_CodPostal->setText(list.dataset().value(QStringLiteral("CODPOSTAL")).toString().trimmed());
}

// Once an article is chosen, a typed code is checked among the articles the
// lookup offers.
void WorksheetCustomerPage::articleLookup(bool byDesignation)
{
    QuoteLookupList list(m_context.invoicing(), byDesignation ? QuoteLookupList::Kind::ArticlesByDesignation
                                                              : QuoteLookupList::Kind::ArticlesByCode);
    std::vector<kv::ui::GridColumn> columns{{QStringLiteral("CODIGO"), QStringLiteral("Código"), 16, {}},
                                            {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 40, {}}};
    if (byDesignation)
        std::swap(columns[0], columns[1]);
    if (!windowLookup(list, std::move(columns)))
        return;
    // Once set, the flag stays on for this worksheet state and narrows every later article check.
    m_w.articleListNarrowed = true;
    Edit_NosRef->setText(list.dataset().value(QStringLiteral("CODIGO")).toString().trimmed());
}

void WorksheetCustomerPage::sharedLookup(const char* dataset, QLineEdit* field, std::vector<kv::ui::GridColumn> columns)
{
    // The modules' shared dataset is opened only if it is not open yet, so another form's open
    // state and position are reused.
    kv::db::Dataset& list = m_context.modules().dataset(QString::fromLatin1(dataset));
    if (!list.isOpen())
        list.open();
    if (!kv::ui::runLookup(list, std::move(columns), &m_form) || list.isEmpty())
        return;
    // The chosen code goes into the field as a number, and the focus is put back there, so the
    // field's exit check stores it.
    field->setText(QString::number(list.value(QStringLiteral("CODIGO")).toLongLong()));
    m_form.focusField(field);
}

} // namespace kv::quotes
