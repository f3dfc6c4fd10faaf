/*
 * Shows and edits the automatic invoicing lines of one customer. A dataset over the lines SQL
 * feeds a grid, and ten edits below it hold one line. Insert and change put the page in a mode and
 * enable the edits. Each edit's exit handler, attached when the page is entered, checks its own
 * field through leave. Leaving the last contract date writes the line through the lines object and
 * reopens the list. The grid's enter handler, cancel and leavePage take the page back to browsing.
 */
#include "customers/forms/InvoicingLinesPage.h"

#include "platform/db/DbError.h"

#include "platform/ui/Guarded.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/Form.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/GlyphButton.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kv::customers {

using kv::ui::messages;

namespace {

// Qt input mask for the three date edits: day and month digits are optional (9), the four year
// digits are required (0), and blanks show as underscores.
const QString DateMask = QStringLiteral("99/99/0000;_");
// Key hint for the one-letter period edit, listing the codes it takes.
const QString PeriodHelp = QStringLiteral("(M)-Mensal;(B)-Bimensal;(T)-Trimestral;(S)-Semestral;(A)-Anual");

QString number(double value) { return QString::number(value, 'f', value == static_cast<long long>(value) ? 0 : 2); }

// Invalid dates, including those from null values, show as an empty edit rather than a
// placeholder.
QString dateText(const QDate& date) { return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Accepts a decimal comma, so " 12,5 " becomes 12.5. Text that does not parse, or empty text,
// gives 0.
double amountOf(const QString& text)
{
    return QString(text.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

} // namespace

// The shared connection serves both the lines object and the list dataset. The dataset gets its
// SQL here but is not opened until showCustomer binds a customer.
InvoicingLinesPage::InvoicingLinesPage(kv::ui::Form& form, std::shared_ptr<kv::db::Connection> invoicing,
                                       QWidget* parent)
    : QWidget(parent), m_form(form), m_lines(invoicing),
      m_rows(std::make_unique<kv::db::Dataset>(QStringLiteral("CLIFACAUTO")))
{
    // The connection is moved here only after m_lines took its own copy in the initializer list,
    // so both hold it.
    m_rows->setConnection(std::move(invoicing));
    m_rows->setSql(InvoicingLines::linesSql());

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // Buttons 0 to 3 are insert, cancel, change and delete. buttonsForEditing and the grid's key
    // actions rely on this order.
    const char* captions[4][2] = {
        {"&1 Inserir", "Inserir"}, {"&2 Cancelar", "Cancelar"}, {"&3 Alterar", "Alterar"}, {"&4 Eliminar", "Eliminar"}};
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new kv::ui::GlyphButton(QString::fromUtf8(captions[i][0]));
        m_buttons[i]->setObjectName(QStringLiteral("BotLinha%1").arg(i + 1));
        m_buttons[i]->SetHint(QString::fromUtf8(captions[i][1]));
        bar->addWidget(m_buttons[i]);
    }
    bar->addStretch();
    layout->addLayout(bar);
    // What the page's buttons, keys and look-ups meet stops at the form.
    connect(m_buttons[0], &kv::ui::GlyphButton::clicked, this, kv::ui::containedSlot([this] { insertLine(); }));
    connect(m_buttons[1], &kv::ui::GlyphButton::clicked, this, kv::ui::containedSlot([this] { cancelLine(); }));
    connect(m_buttons[2], &kv::ui::GlyphButton::clicked, this, kv::ui::containedSlot([this] { changeLine(); }));
    connect(m_buttons[3], &kv::ui::GlyphButton::clicked, this, kv::ui::containedSlot([this] { deleteLine(); }));

    m_grid = new kv::ui::DbGrid;
    m_grid->setObjectName(QStringLiteral("GridFactAuto"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    using Column = kv::ui::GridColumn;
    m_grid->setDataset(m_rows.get(),
                       {Column{QStringLiteral("DETAIL"), QStringLiteral("F.Nº"), 4, {}, false, {}},
                        Column{QStringLiteral("ARTIGO"), QStringLiteral("Artigo"), 12, {}, false, {}},
                        Column{QStringLiteral("DESIGN"), QStringLiteral("Designação"), 24, {}, false, {}},
                        Column{QStringLiteral("QUANTID"), QStringLiteral("Quant."), 7, {}, false, {}},
                        Column{QStringLiteral("PRECO"), QStringLiteral("Preço (€)"), 9, {}, false, {}},
                        Column{QStringLiteral("PERIOD"), QStringLiteral("Per."), 4, {}, false, {}},
                        Column{QStringLiteral("DIA"), QStringLiteral("Dia"), 3, {}, false, {}},
                        Column{QStringLiteral("DATULTFAC"), QStringLiteral("Ult.Fact."), 11, {}, false, {}},
                        Column{QStringLiteral("DATINICONTRACTO"), QStringLiteral("Ini.Contr."), 11, {}, false, {}},
                        Column{QStringLiteral("DATFIMCONTRACTO"), QStringLiteral("Fim Contr."), 11, {}, false, {}}});
    // Grid-only shortcuts: Insert, F1 and Delete run insert, change and delete, chosen by index i
    // in the slot. Through the actions context menu, the same actions also appear on right-click.
    const std::pair<const char*, QKeySequence> keys[] = {{"Inserir", QKeySequence(Qt::Key_Insert)},
                                                         {"Alterar", QKeySequence(Qt::Key_F1)},
                                                         {"Eliminar", QKeySequence(Qt::Key_Delete)}};
    for (int i = 0; i < 3; ++i) {
        auto* action = new QAction(QString::fromUtf8(keys[i].first), m_grid);
        action->setShortcut(keys[i].second);
        action->setShortcutContext(Qt::WidgetShortcut);
        m_grid->addAction(action);
        connect(action, &QAction::triggered, this, kv::ui::containedSlot([this, i] {
                    if (i == 0)
                        insertLine();
                    else if (i == 1)
                        changeLine();
                    else
                        deleteLine();
                }));
    }
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(m_grid, 1);

    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // Captions and field widths in the order of the edit constants, because m_edits[i] is later
    // read by those constants.
    const std::pair<const char*, int> edits[EditCount] = {
        {"Fact.Nº", 4},   {"Artigo Nº", 16}, {"Designação", 40},     {"Quantidade", 10},    {"Preço (€)", 12},
        {"Periodic.", 2}, {"Dia", 2},        {"Última Factura", 10}, {"Ini.Contracto", 10}, {"Fim Contracto", 10}};
    const char* names[EditCount] = {"EditFactNro", "EditArtigo", "EditDesign",    "EditQuantid", "EditPreco",
                                    "EditPeriod",  "EditDia",    "EditDatUltFac", "EditDatIni",  "EditDatFim"};
    for (int i = 0; i < EditCount; ++i) {
        auto* label = new QLabel(QString::fromUtf8(edits[i].first));
        auto* edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(names[i]));
        kv::ui::setFieldWidth(edit, edits[i].second);
        // Every edit from LastInvoice on gets the date mask, so the three dates must stay last in
        // the order.
        if (i >= LastInvoice)
            edit->setInputMask(DateMask);
        m_edits[i] = edit;
        // Edits before Period fill rows 0 to 2, two per row at columns 0 and 2; the rest start at
        // row 3. With Period at index 5, index 4 lands at row 2, column 0, and index 6 at row 3,
        // column 2.
        const int row = i < Period ? i / 2 : 3 + (i - Period) / 2;
        const int at = i < Period ? (i % 2) * 2 : ((i - Period) % 2) * 2;
        grid->addWidget(label, row, at);
        grid->addWidget(edit, row, at + 1, Qt::AlignLeft);
        m_form.setCaptionLabel(edit, label);
    }
    grid->setColumnStretch(4, 1);
    // The period is a single-letter code, matching the "M" default set on insert and the codes in
    // the hint.
    m_edits[Period]->setMaxLength(1);
    m_form.setCaptionLabel(m_edits[Designation], qobject_cast<QLabel*>(grid->itemAtPosition(0, 2)->widget()));
    m_form.setKeyHint(m_edits[Period], PeriodHelp);
    // Two lookups hang on the article edit: Insert lists articles by number, and Ctrl+Insert lists
    // them alphabetically.
    for (const auto& [text, key, numeric] :
         {std::tuple{"Procura Numérica", QKeySequence(Qt::Key_Insert), true},
          std::tuple{"Procura Alfabética", QKeySequence(Qt::CTRL | Qt::Key_Insert), false}}) {
        auto* action = new QAction(QString::fromUtf8(text), m_edits[Article]);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetShortcut);
        m_edits[Article]->addAction(action);
        // Copied out of the structured binding because a lambda cannot capture a structured
        // binding before C++20.
        const bool byNumber = numeric;
        connect(action, &QAction::triggered, this, kv::ui::containedSlot([this, byNumber] {
                    // A local dataset per lookup, on the page's own connection. It and the dialog
                    // live only while this slot runs.
                    kv::db::Dataset articles(byNumber ? QStringLiteral("ARTIGOSNUM") : QStringLiteral("ARTIGOSALFA"));
                    articles.setConnection(m_rows->connection());
                    articles.setSql(InvoicingLines::articleListSql(byNumber));
                    articles.open();
                    std::vector<Column> columns{
                        Column{QStringLiteral("CODIGO"), QStringLiteral("Artigo Nº"), 16, {}, false, {}},
                        Column{QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 40, {}, false, {}},
                        Column{QStringLiteral("PRECO1"), QStringLiteral("Preço Venda"), 12, {}, false, {}}};
                    // The alphabetical list shows the designation column first and the code
                    // second.
                    if (!byNumber)
                        std::swap(columns[0], columns[1]);
                    kv::ui::LookupDialog dialog(articles, columns, &m_form);
                    // A cancelled dialog or an empty list leaves the article edit as it was.
                    if (dialog.exec() != QDialog::Accepted || articles.isEmpty())
                        return;
                    m_edits[Article]->setText(articles.value(QStringLiteral("CODIGO")).toString().trimmed());
                    // No message is passed, since a code picked from the list needs no
                    // invalid-code warning.
                    articleFound(false);
                }));
    }
    m_edits[Article]->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The page starts with every edit disabled until insert or change enables them.
    enableEdits(false, false);
}

InvoicingLinesPage::~InvoicingLinesPage() = default;

// Rebinds the stored m_customer and reopens. Every caller runs it inside guarded, so a failing
// open does not escape the page.
void InvoicingLinesPage::reopen()
{
    m_rows->close();
    m_rows->setParam(QStringLiteral("WCliNro"), m_customer);
    m_rows->open();
}

// The customer is stored before the reopen so the parameter binds the new number. The edits are
// then cleared and refilled from the row the list stands on.
void InvoicingLinesPage::showCustomer(int customer)
{
    m_customer = customer;
    kv::ui::guarded([&] { reopen(); });
    clearEdits();
    showLine();
}

void InvoicingLinesPage::clearEdits()
{
    for (QLineEdit* edit : m_edits)
        edit->clear();
}

// D1: a customer without lines shows 0 in the numbers and empty dates.
void InvoicingLinesPage::showLine()
{
    // A closed list, such as after a failed reopen, counts as empty. Each value is then a null
    // QVariant, so DETAIL shows "0", QUANTID shows number(0.0) = "0" and the dates stay blank.
    const bool empty = !m_rows->isOpen() || m_rows->isEmpty();
    const auto value = [&](const char* column) {
        return empty ? QVariant() : m_rows->value(QString::fromLatin1(column));
    };
    m_edits[Invoice]->setText(QString::number(value("DETAIL").toInt()));
    m_edits[Article]->setText(value("ARTIGO").toString().trimmed());
    m_edits[Designation]->setText(value("DESIGN").toString().trimmed());
    m_edits[Quantity]->setText(number(value("QUANTID").toDouble()));
    m_edits[Price]->setText(number(value("PRECO").toDouble()));
    m_edits[Period]->setText(value("PERIOD").toString().trimmed());
    m_edits[Day]->setText(QString::number(value("DIA").toInt()));
    m_edits[LastInvoice]->setText(dateText(value("DATULTFAC").toDate()));
    m_edits[Start]->setText(dateText(value("DATINICONTRACTO").toDate()));
    m_edits[End]->setText(dateText(value("DATFIMCONTRACTO").toDate()));
}

// Handlers are attached once per stay on the page and removed by leavePage; m_attached stops a
// second entry from registering them again. Every entry reloads the customer's lines and focuses
// the grid.
void InvoicingLinesPage::enterPage()
{
    if (!m_attached) {
        for (int i = 0; i < EditCount; ++i)
            m_form.setExitHandler(m_edits[i], [this, i] { leave(i); });
        // Returning to the grid ends editing: the edits are disabled, the cancel flag is cleared
        // and the buttons go back to browsing.
        m_form.setEnterHandler(m_grid, [this] {
            enableEdits(false, false);
            m_cancelled = false;
            buttonsForEditing(false);
        });
        m_attached = true;
    }
    showCustomer(m_customer);
    m_form.focusField(m_grid);
}

// Handlers are detached so exits from the edits do nothing while the page is away. Mode None also
// makes leave ignore any exit that still arrives.
void InvoicingLinesPage::leavePage()
{
    if (m_attached) {
        for (QLineEdit* edit : m_edits)
            m_form.setExitHandler(edit, {});
        m_form.setEnterHandler(m_grid, {});
        m_attached = false;
    }
    m_edits[Period]->clear();
    m_mode = Mode::None;
}

// keys decides whether the invoice number and article edits are enabled too. Insert passes true;
// change passes false, so an existing line's invoice and article cannot be retyped.
void InvoicingLinesPage::enableEdits(bool enabled, bool keys)
{
    for (int i = 0; i < EditCount; ++i)
        m_edits[i]->setEnabled(enabled && (keys || (i != Invoice && i != Article)));
}

// Cancel stays enabled in both states; insert, change and delete are enabled only while not
// editing.
void InvoicingLinesPage::buttonsForEditing(bool editing)
{
    m_buttons[0]->setEnabled(!editing);
    m_buttons[1]->setEnabled(true);
    m_buttons[2]->setEnabled(!editing);
    m_buttons[3]->setEnabled(!editing);
}

// The period defaults to "M". Focus goes to the invoice number, whose exit fills in an existing
// invoice's settings.
void InvoicingLinesPage::insertLine()
{
    buttonsForEditing(true);
    enableEdits(true, true);
    m_mode = Mode::New;
    m_cancelled = false;
    clearEdits();
    m_edits[Period]->setText(QStringLiteral("M"));
    m_form.focusField(m_edits[Invoice]);
}

// Only a current row with a positive DETAIL can be changed. An empty list, or a DETAIL of 0 from a
// null value, returns quietly.
void InvoicingLinesPage::changeLine()
{
    if (m_rows->isEmpty() || m_rows->value(QStringLiteral("DETAIL")).toInt() <= 0)
        return;
    buttonsForEditing(true);
    enableEdits(true, false);
    m_mode = Mode::Change;
    m_cancelled = false;
    clearEdits();
    showLine();
    // The line as read, as the list holds it: the change is written over it.
    m_read.clear();
    for (const QString& column : InvoicingLines::lineColumns())
        m_read.insert(column, m_rows->value(column));
    m_form.focusField(m_edits[Designation]);
}

// m_cancelled is set before focus moves, so any exit handler run afterwards returns without
// checking its field.
void InvoicingLinesPage::cancelLine()
{
    m_cancelled = true;
    m_mode = Mode::None;
    clearEdits();
    m_form.focusField(m_grid);
}

// Takes the same guard as change and then asks for confirmation. The delete uses customer, DETAIL,
// POSICAO and ARTIGO of the current row. The reopen shares the delete's guarded call, so a delete
// that throws skips the reopen.
void InvoicingLinesPage::deleteLine()
{
    if (m_rows->isEmpty() || m_rows->value(QStringLiteral("DETAIL")).toInt() <= 0)
        return;
    if (!messages().question(QStringLiteral("ELIMINAÇÃO !!! Confirma ?")))
        return;
    kv::ui::guarded([&] {
        m_lines.remove(m_customer, m_rows->value(QStringLiteral("DETAIL")).toInt(),
                       m_rows->value(QStringLiteral("POSICAO")).toInt(),
                       m_rows->value(QStringLiteral("ARTIGO")).toString());
        reopen();
    });
    m_form.focusField(m_grid);
}

// article yields a designation and price pair. A known code fills the designation and, only for a
// new line, quantity 1 and the price, so a change keeps its own amounts. An unknown code clears
// the same fields, and rejects the field only when message is true.
void InvoicingLinesPage::articleFound(bool message)
{
    const auto found = m_lines.article(m_edits[Article]->text());
    if (found) {
        m_edits[Designation]->setText(found->first);
        if (m_mode == Mode::New) {
            m_edits[Quantity]->setText(QStringLiteral("1"));
            m_edits[Price]->setText(number(found->second));
        }
        return;
    }
    m_edits[Designation]->clear();
    if (m_mode == Mode::New) {
        m_edits[Quantity]->clear();
        m_edits[Price]->clear();
    }
    if (message)
        m_form.rejectField(QStringLiteral("Código do Artigo Inválido"));
}

// Parses the masked text strictly as dd/MM/yyyy, so an incomplete date gives an invalid QDate.
QDate InvoicingLinesPage::dateOf(int edit) const
{
    return QDate::fromString(m_edits[edit]->text(), QStringLiteral("dd/MM/yyyy"));
}

// Runs from each edit's exit handler and checks only the field just left. refuse does nothing for
// an empty message and returns false. Otherwise it either beeps, informs and moves focus to the
// given edit, or hands the message to the form's rejectField when no edit is given.
void InvoicingLinesPage::leave(int edit)
{
    if (m_cancelled || m_mode == Mode::None)
        return;
    const QString text = m_edits[edit]->text();
    const bool hasArticle = !m_edits[Article]->text().trimmed().isEmpty();
    const auto refuse = [&](const QString& message, QLineEdit* to) {
        if (message.isEmpty())
            return false;
        if (to) {
            messages().beep();
            messages().information(message);
            m_form.focusField(to);
        } else {
            m_form.rejectField(message);
        }
        return true;
    };
    switch (edit) {
    // A bad invoice number is refused. For a new line, a valid number pulls the period, day and
    // dates from that invoice's settings for this customer.
    case Invoice: {
        if (refuse(lineChecks::invoice(text), nullptr))
            return;
        if (m_mode != Mode::New)
            return;
        // A line typed for an invoice with lines takes its settings over.
        const InvoiceSettings settings = m_lines.invoiceSettings(m_customer, text.trimmed().toInt());
        m_edits[Period]->setText(settings.period);
        m_edits[Day]->setText(QString::number(settings.day));
        m_edits[LastInvoice]->setText(dateText(settings.lastInvoice));
        m_edits[Start]->setText(dateText(settings.contractStart));
        m_edits[End]->setText(dateText(settings.contractEnd));
        return;
    }
    // The article is cut to 16 characters. hasArticle was read from the text before any change, so
    // a blank article skips the lookup.
    case Article:
        m_edits[Article]->setText(text.left(16));
        if (hasArticle)
            articleFound(true);
        return;
    // An empty designation sends focus back to the invoice number. Without an article, quantity
    // and price are cleared and focus jumps to the period.
    case Designation:
        if (text.trimmed().isEmpty()) {
            refuse(QStringLiteral("Designação Inválida"), m_edits[Invoice]);
            return;
        }
        if (!hasArticle) {
            m_edits[Quantity]->clear();
            m_edits[Price]->clear();
            m_form.focusField(m_edits[Period]);
        }
        return;
    // lineChecks::amount is told whether an article is set and whether this edit is the price; a
    // refusal sends focus to the article.
    case Quantity:
    case Price: refuse(lineChecks::amount(text, hasArticle, edit == Price), m_edits[Article]); return;
    case Period: refuse(lineChecks::period(text), nullptr); return;
    case Day: refuse(lineChecks::day(text), nullptr); return;
    // Leaving the last contract date is the only path that writes. The start-to-end range is
    // checked first, and a refusal focuses the start date.
    case End:
        if (refuse(lineChecks::contract(dateOf(Start), dateOf(End)), m_edits[Start]))
            return;
        writeLine();
        return;
    default: return;
    }
}

// Builds the line from the edits. The position comes from m_read, the row changeLine took from the
// list, and the article is cut to 16 characters as on exit.
void InvoicingLinesPage::writeLine()
{
    InvoicingLine line;
    line.customer = m_customer;
    line.invoice = m_edits[Invoice]->text().trimmed().toInt();
    line.position = m_read.value(QStringLiteral("POSICAO")).toInt();
    line.article = m_edits[Article]->text().left(16).trimmed();
    line.designation = m_edits[Designation]->text().trimmed();
    // Quantity and price go through amountOf, so a comma decimal is accepted and empty text is
    // stored as 0.
    line.quantity = amountOf(m_edits[Quantity]->text());
    line.price = amountOf(m_edits[Price]->text());
    line.period = m_edits[Period]->text().trimmed();
    line.day = m_edits[Day]->text().trimmed().toInt();
    line.lastInvoice = dateOf(LastInvoice);
    line.contractStart = dateOf(Start);
    line.contractEnd = dateOf(End);
    bool storedElsewhere = false;
    // The insert or update and the reopen share one guarded call, so a failing write skips the
    // reopen and leaves done false.
    const bool done = kv::ui::guarded([&] {
        try {
            if (m_mode == Mode::New)
                m_lines.insert(line);
            else
                m_lines.update(m_read, line);
        } catch (const kv::db::DbError& error) {
            // Only these two kinds set the flag. The error is rethrown so guarded still handles
            // and reports it.
            storedElsewhere =
                error.kind() == kv::db::DbError::Kind::Changed || error.kind() == kv::db::DbError::Kind::NotFound;
            throw;
        }
        reopen();
    });
    if (!done) {
        // The list shows the lines as the other workstation left them, so
        // that the line cancelled and changed again is read as stored.
        if (storedElsewhere)
            kv::ui::guarded([&] { reopen(); });
        return;
    }
    // Only a successful write ends the mode. After a failure the edits keep their mode and text,
    // so the user can cancel or try again.
    m_mode = Mode::None;
    m_form.focusField(m_grid);
}

} // namespace kv::customers
