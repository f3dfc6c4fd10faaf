/*
 * Closes work orders in one of two models. In the whole-order model (TORCF107) the order rows take
 * a corrected sheet width and quantities; in the slot model (TORCF108) each order row also has
 * consumption lines typed in a lower grid. Changing the limits rebuilds the user's work tables
 * through WholeOrderClosing or SlotClosing, and the cached datasets are then opened over them.
 * Rows are written back as they are typed. Confirmar parses the movement date, writes whatever is
 * still typed, runs the model's checks (their errors are listed in DBGrid2), asks for confirmation
 * and hands the orders to ProductionClosing with a progress gauge, then rebuilds the list.
 * Activation checks the setup and finishes a pending posting; closing has StockPosting clean up.
 */
#include "production/core/OrderRangeLimits.h"
#include "production/forms/OrderClosingForm.h"

#include "platform/ui/FieldCaption.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/Guarded.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/text/DateText.h"
#include "platform/ui/ButtonBar.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/MessageServiceSink.h"
#include "platform/ui/RangeLimitsBlock.h"
#include "platform/ui/GlyphButton.h"
#include "production/core/CalendarWeek.h"
#include "production/forms/CalendarWeekBoxes.h"
#include "production/core/ProductionClosing.h"
#include "production/core/SlotClosing.h"
#include "production/core/StockPosting.h"
#include "production/core/WholeOrderClosing.h"
#include "shell/FormContext.h"
#include "customers/forms/SelectionLookups.h"
#include "shell/FormContext.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QProgressBar>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <tuple>
#include <vector>

namespace kv::production {

using kv::ui::gridColumn;
using kv::ui::notNegative;
using kv::ui::tickColumn;

namespace {

// Keys of the four limit pairs: the same key picks a pair in the limit values, in its LimitFields,
// in the week boxes and in currentLimits.
const QString ClosingCustomers = QStringLiteral("customers");
const QString ClosingNumbers = QStringLiteral("numbers");
const QString ClosingDeliveries = QStringLiteral("deliveries");
const QString ClosingArticles = QStringLiteral("articles");

// A title over a run of a grid's columns, drawn as the grid draws its own
// column titles: one heading of two rows, not a box of its own.
class RunTitle : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Draws the label as a middle header section through the widget style, so the title looks like
    // a grid column title and not like a framed label.
    void paintEvent(QPaintEvent*) override
    {
        QStyleOptionHeader option;
        option.initFrom(this);
        option.rect = rect();
        option.text = text();
        option.textAlignment = Qt::AlignCenter;
        option.orientation = Qt::Horizontal;
        option.position = QStyleOptionHeader::Middle;
        option.state |= QStyle::State_Raised | QStyle::State_Horizontal;
        QPainter painter(this);
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
    }
};

// Titles over runs of a grid's columns (first to last index), kept over
// them as the columns are sized or the grid scrolled.
QWidget* closingHeadings(kv::ui::DbGrid* grid, const std::vector<std::tuple<QString, int, int>>& runs)
{
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("ColumnHeadings"));
    // One line of the font plus a small margin: the strip is a single header row.
    strip->setFixedHeight(strip->fontMetrics().height() + 4);
    std::vector<std::tuple<QLabel*, int, int>> labels;
    for (const auto& [title, first, last] : runs) {
        auto* label = new RunTitle(title, strip);
        label->setAlignment(Qt::AlignCenter);
        labels.emplace_back(label, first, last);
    }
    // Each title is as wide as the sum of its columns' sections. Its x is the grid frame, plus the
    // vertical header when shown, plus the first section's viewport position, which goes negative
    // as the grid scrolls right. For example, sections of 60 and 50 give a title 110 wide.
    auto place = [grid, strip, labels] {
        const QHeaderView* header = grid->horizontalHeader();
        const int offset =
            grid->frameWidth() + (grid->verticalHeader()->isVisible() ? grid->verticalHeader()->width() : 0);
        for (const auto& [label, first, last] : labels) {
            int width = 0;
            for (int column = first; column <= last; ++column)
                width += header->sectionSize(column);
            label->setGeometry(offset + header->sectionViewportPosition(first), 0, width, strip->height());
        }
    };
    // Re-placed whenever a column is resized, the header geometry changes or the grid scrolls. The
    // strip is the context, so these connections end with it.
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionResized, strip, place);
    QObject::connect(grid->horizontalHeader(), &QHeaderView::geometriesChanged, strip, place);
    QObject::connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, strip, place);
    return strip;
}

// A context-menu entry of a grid with its key.
void addGridAction(kv::ui::DbGrid* grid, const char* caption, const QKeySequence& key, std::function<void()> run)
{
    auto* action = new QAction(QString::fromUtf8(caption), grid);
    action->setShortcut(key);
    // The key works only while focus is in this grid or its children, so Insert and F7 reach the
    // actions of whichever grid is in use.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(action, &QAction::triggered, grid, std::move(run));
    grid->addAction(action);
}

} // namespace

OrderClosingForm::OrderClosingForm(ClosingModel model, kv::shell::FormContext& context, QWidget* parent)
    : kv::ui::Form(parent), m_model(model), m_context(context)
{
    // The object name tells the two models apart: TORCF107 for whole orders, TORCF108 for slots.
    setObjectName(wholeOrders() ? QStringLiteral("TORCF107") : QStringLiteral("TORCF108"));
    setWindowTitle(QStringLiteral("Fecho de Ordens de Fabrico"));
    setModal(true);
    const auto application = context.modules().connections().DbKavorime;
    auto dataset = [&application](const char* name) {
        auto rows = std::make_unique<kv::db::Dataset>(QString::fromLatin1(name));
        rows->setConnection(application);
        return rows;
    };
    m_orders = dataset("WORKORDFAB");
    m_orders->setMode(kv::db::DatasetMode::Cached);
    // Model "T" also takes a corrected sheet width and quantity.
    const QStringList typed = wholeOrders() ? QStringList{QStringLiteral("PLLARGUR"), QStringLiteral("QUANTIDADE"),
                                                          QStringLiteral("QTDPROD"), QStringLiteral("PRODUZ")}
                                            : QStringList{QStringLiteral("QTDPROD"), QStringLiteral("PRODUZ")};
    // The update writes only the columns the user may type, and finds the work row by user, year,
    // week, order, sub-quote and detail.
    m_orders->setUpdateStatements(kv::db::UpdateStatements::forTable(
        QStringLiteral("WORKORDFAB"), typed,
        {QStringLiteral("UTIL"), QStringLiteral("ANO"), QStringLiteral("SEMANA"), QStringLiteral("ORDNRO"),
         QStringLiteral("SUBORC"), QStringLiteral("DETAIL")}));
    m_orders->setSql(SlotClosing::workOrdersSql());
    m_lines = dataset("WORKORDFABDET");
    m_lines->setMode(kv::db::DatasetMode::Cached);
    // WRK_DETAIL joins the key because one order row has several consumption lines.
    m_lines->setUpdateStatements(kv::db::UpdateStatements::forTable(
        QStringLiteral("WORKORDFABDET"), {QStringLiteral("QUANTIDADE")},
        {QStringLiteral("UTIL"), QStringLiteral("ANO"), QStringLiteral("SEMANA"), QStringLiteral("ORDNRO"),
         QStringLiteral("SUBORC"), QStringLiteral("DETAIL"), QStringLiteral("WRK_DETAIL")}));
    m_lines->setSql(SlotClosing::workLinesSql());
    m_errors = dataset("ACTUALFECHOOF");
    // The error list is only ever read; showErrors reopens it after each check.
    m_errors->setMode(kv::db::DatasetMode::ReadOnly);
    m_errors->setSql(SlotClosing::errorListSql());

    auto* outer = new QVBoxLayout(body());
    auto* top = new QHBoxLayout;
    buildLimits();
    top->addWidget(m_limits);
    auto* dateBox = new QVBoxLayout;
    auto* dateCaption = new QLabel(QStringLiteral("Data Movimentos"));
    Edit_Data = new QLineEdit;
    Edit_Data->setObjectName(QStringLiteral("Edit_Data"));
    Edit_Data->setInputMask(QStringLiteral("99/99/0000;_"));
    kv::ui::setFieldWidth(Edit_Data, 10);
    setCaptionLabel(Edit_Data, dateCaption);
    dateBox->addWidget(dateCaption);
    dateBox->addWidget(Edit_Data);
    dateBox->addStretch(1);
    top->addLayout(dateBox);
    top->addStretch(1);
    outer->addLayout(top);

    DbGrid1 = new kv::ui::DbGrid;
    DbGrid1->setObjectName(QStringLiteral("DbGrid1"));
    DbGrid1->setToolTip(wholeOrders()
                            ? QStringLiteral("<Ins> -Confirmar ; <F7> - Cancelar")
                            : QStringLiteral("<F1> - Registar Consumos ; <Ins> -Confirmar ; <F7> - Cancelar"));
    // Column indices run from 0 (ORDNRO) to 10 (PRODUZ); the heading runs below count on PLCOMPRI
    // being 6 and PLLARGUR 7, and on QUANTIDADE being 8 and QTDPROD 9.
    DbGrid1->setDataset(m_orders.get(),
                        {gridColumn("ORDNRO", "Ord.Fab.Nº", 7), gridColumn("SUBORC", "TP", 2),
                         gridColumn("CLISIGLA", "Cliente", 12), gridColumn("ARTIGO", "Artigo", 14),
                         gridColumn("DESIGNACAO", "Designação", 22), gridColumn("DATAENT", "Data Ent.", 10),
                         gridColumn("PLCOMPRI", "Compri.", 6), notNegative(gridColumn("PLLARGUR", "Largura", 6)),
                         notNegative(gridColumn("QUANTIDADE", "A Produzir ", 9)),
                         notNegative(gridColumn("QTDPROD", "Produzida ", 9)), tickColumn("PRODUZ", " Prod.?", 5)});
    // The same list as the update statements, so the grid never lets the user type a column that
    // would not be written.
    DbGrid1->setEditableFields(typed);
    // The titles over the columns sit on the grid's own, as a second row of them.
    auto* headed = new QVBoxLayout;
    headed->setSpacing(0);
    // "Formato Plano" spans columns 6–7 (length and width), and "Quantidades" spans 8–9 (to
    // produce and produced).
    headed->addWidget(
        closingHeadings(DbGrid1, {{QStringLiteral("Formato Plano "), 6, 7}, {QStringLiteral("Quantidades"), 8, 9}}));
    // A right-click lists the actions added below with their keys, so each shortcut also has a
    // menu entry.
    DbGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    addGridAction(DbGrid1, "Confirmar", QKeySequence(Qt::Key_Insert), [this] { saveRecord(); });
    addGridAction(DbGrid1, "Cancelar", QKeySequence(Qt::Key_F7), [this] { cancelEdit(); });
    if (!wholeOrders())
        addGridAction(DbGrid1, "Registar Consumos", QKeySequence(Qt::Key_F1), [this] { registerConsumption(); });
    headed->addWidget(DbGrid1, 1);
    // The stretch factors share spare height 3 to 2 between the order area and the lower grids.
    outer->addLayout(headed, 3);
    BotNavig = new kv::ui::DbNavigator(body());
    BotNavig->setObjectName(QStringLiteral("BotNavig"));
    BotNavig->setDataset(m_orders.get());
    auto* under = new QHBoxLayout;
    under->addWidget(BotNavig);
    under->addStretch(1);
    outer->addLayout(under);

    auto* lower = new QHBoxLayout;
    DBGrid3 = new kv::ui::DbGrid;
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->setToolTip(QStringLiteral("<Ins> -Confirmar ; <F7> - Cancelar"));
    DBGrid3->setDataset(m_lines.get(), {gridColumn("ARTIGO", "Artigo", 14), gridColumn("DESIGNACAO", "Designação", 24),
                                        notNegative(gridColumn("QUANTIDADE", "Qtd. Consumida", 10))});
    DBGrid3->setEditableFields({QStringLiteral("QUANTIDADE")});
    DBGrid3->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Insert and F7 in the lines grid act on the consumption only, not on the whole closing.
    addGridAction(DBGrid3, "Confirmar", QKeySequence(Qt::Key_Insert), [this] { confirmConsumption(); });
    addGridAction(DBGrid3, "Cancelar", QKeySequence(Qt::Key_F7), [this] { cancelConsumption(); });
    lower->addWidget(DBGrid3, 1);
    // In the whole-order model the grid stays hidden; openLines and keepLines also return early
    // there.
    DBGrid3->setVisible(!wholeOrders());
    DBGrid2 = new kv::ui::DbGrid;
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataset(m_errors.get(), {gridColumn("ORDNRO", "O.F. Nº", 7), gridColumn("CODTAB", "Cod.", 5),
                                         gridColumn("DESIGNACAO", "Designação Artigo", 20),
                                         gridColumn("ERRO", "Erro de Actualização ", 26)});
    lower->addWidget(DBGrid2, 1);
    outer->addLayout(lower, 2);
    Gauge1 = new QProgressBar;
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    // The range is 0–100, because ProductionClosing::run reports percentages.
    Gauge1->setRange(0, 100);
    Gauge1->hide();
    outer->addWidget(Gauge1);
    // Each move of the order cursor reloads the lines for the new row, after keeping the ones
    // typed in the row left.
    connect(m_orders.get(), &kv::db::Dataset::currentChanged, this, [this] { openLines(); });
    // What is typed or ticked in an order row goes to the work table at once,
    // where Cancelar and the confirmation read it; a write the database
    // refuses is told and the row shows what is stored again, never a value
    // that only looks kept.
    connect(
        m_orders.get(), &kv::db::Dataset::rowChanged, this, [this] { keepOrders(); }, Qt::QueuedConnection);

    kv::ui::ButtonBar buttons(*this);
    auto button = [this, &buttons](const char* name, const char* caption, std::function<void()> run) {
        kv::ui::GlyphButton* b = buttons.add(QString::fromLatin1(name), QString::fromUtf8(caption));
        connect(b, &kv::ui::GlyphButton::clicked, this, std::move(run));
        return b;
    };
    // The button and the Insert key in the order grid run the same save.
    button("BotGravar", "&Confirmar", [this] {
        saveRecord();
    })->SetHint(QStringLiteral("Confirmar - Lançamento em Stock"));
    button("BotCancelar", "&Cancelar", [this] { cancelEdit(); });
    // Terminar rejects, so nothing pending is posted by closing.
    button("BitTerminar", "&Terminar", [this] { reject(); });
}

OrderClosingForm::~OrderClosingForm() = default;

bool OrderClosingForm::wholeOrders() const { return m_model == ClosingModel::WholeOrders; }

void OrderClosingForm::buildLimits()
{
    using kv::text::LimitPair;
    // The lookups must exist before the limit fields below are given to them.
    m_lookups = std::make_unique<kv::customers::SelectionLookups>(m_context);
    const QDate today = m_context.state().WData;
    const LimitPair customers = customerLimits(ClosingCustomers);
    const LimitPair numbers = orderNumberLimits(ClosingNumbers);
    // The default delivery range runs from 30 days before the login date to 365 days after it;
    // keepWithinCalendar may pull either end in.
    const LimitPair dates = orderDateLimits(ClosingDeliveries, today.addDays(-30), today.addDays(365));
    const LimitPair articles = articleLimits(ClosingArticles);

    kv::ui::LimitFields customerFields(ClosingCustomers, QStringLiteral("Limite Clientes : "),
                                       QStringLiteral("Edit_CliNro1"), QStringLiteral("Edit_CliNro2"), 8);
    m_lookups->customers(customerFields);
    kv::ui::LimitFields numberFields(ClosingNumbers, QStringLiteral("Lim.Ord.Fabrico : "),
                                     QStringLiteral("Edit_OfNro1"), QStringLiteral("Edit_OfNro2"), 9);
    kv::ui::LimitFields dateFields(ClosingDeliveries, QStringLiteral("Dt. Entrega : "), QStringLiteral("Edit_DatEnt1"),
                                   QStringLiteral("Edit_DatEnt2"), 10);
    dateFields.inputMask = QStringLiteral("!99/99/0000;_");
    dateFields.dateLookup = true;
    kv::ui::LimitFields articleFields(ClosingArticles, QStringLiteral("Lim.Artigos : "), QStringLiteral("Edit_ArtNro1"),
                                      QStringLiteral("Edit_ArtNro2"), 16);
    articleFields.maxLength = 16;
    // The simple list's columns are set after the lookup call, so these are the ones the block
    // receives.
    m_lookups->articles(articleFields);
    articleFields.simple.columns = {gridColumn("CODIGO", "CÓDIGO", 16), gridColumn("DESIGNACAO", "DESIGNAÇÃO", 35),
                                    gridColumn("CORDES", "CÔR", 15), gridColumn("TAMDES", "TAM", 7)};
    m_limits = new kv::ui::RangeLimitsBlock(*this, {customers, numbers, dates, articles},
                                            {customerFields, numberFields, dateFields, articleFields}, body());
    m_limits->setObjectName(QStringLiteral("RangeLimits"));
    // The block calls this to reopen the list with the limits it then holds.
    m_limits->setReopen([this] { rebuildOrders(); });
    m_limits->setDateLookup(m_lookups->calendar());
    // Leaving the last limit field moves on to the order grid, so typing runs straight from the
    // limits into the list.
    m_limits->setAfterLeave([this](const QString& pair, kv::text::LimitSide side) {
        if (pair == ClosingArticles && side == kv::text::LimitSide::To)
            focusField(DbGrid1);
    });
    m_limits->addWeekBoxes(ClosingDeliveries, calendarWeekBoxes(QStringLiteral("Ent"), m_context));
    // Entering the first customer limit closes the list.
    setEnterHandler(m_limits->fromField(ClosingCustomers), [this] {
        m_lines->close();
        m_orders->close();
    });
}

// A year ahead may lie beyond the calendar the company keeps: the opening
// takes its last day then, so that it never greets the user with a missing
// day of its own choosing.
void OrderClosingForm::keepWithinCalendar()
{
    kv::ui::guarded([&] {
        kv::db::Connection& invoicing = *m_context.modules().connections().DbFacturacao;
        for (const kv::text::LimitSide side : {kv::text::LimitSide::From, kv::text::LimitSide::To}) {
            const bool from = side == kv::text::LimitSide::From;
            const QDate wanted =
                from ? m_limits->limits().fromDate(ClosingDeliveries) : m_limits->limits().toDate(ClosingDeliveries);
            // The from side asks for the nearest kept day going one way and the to side the other.
            // When the day moves, both the limit value and its field are changed, so the shown
            // text matches what the rebuild reads.
            const QDate kept = dateWithinCalendar(invoicing, wanted, from);
            if (kept == wanted)
                continue;
            m_limits->limits().set(ClosingDeliveries, side, kept);
            (from ? m_limits->fromField(ClosingDeliveries) : m_limits->toField(ClosingDeliveries))
                ->setText(kv::text::date(kept));
        }
    });
}

void OrderClosingForm::setUpOnActivation()
{
    const kv::shell::LoginState& state = m_context.state();
    setMakerTag(state.WMarca);
    EnableEvents();
    // A later activation only returns focus to the order grid; the one-time setup below runs once.
    if (m_activated) {
        focusField(DbGrid1);
        return;
    }
    m_activated = true;
    // Kept for the record: no control of the closing depends on them.
    m_rights = m_context
                   .rights(kv::shell::RightsVariant::R4, state.WAplicacao, QStringLiteral("Planeamento"),
                           QStringLiteral("Finalizacao Producao"))
                   .rights;
    Edit_Data->setText(kv::text::date(state.WData));
    // Defaults first, then the calendar correction, then the weeks, so the week boxes show the
    // corrected dates.
    m_limits->showDefaults();
    keepWithinCalendar();
    m_limits->showWeek(ClosingDeliveries, kv::text::LimitSide::From);
    m_limits->showWeek(ClosingDeliveries, kv::text::LimitSide::To);
    const auto connections = m_context.modules().connections();
    try {
        StockPosting posting(*connections.DbFacturacao, state.WUtil, state.WAno, {});
        const QStringList problems =
            SlotClosing::setupProblems(*connections.DbKavorime, *connections.DbFacturacao, posting, state.WAno);
        // Any setup problem is reported one message at a time, and the form then closes without
        // opening a list.
        if (!problems.isEmpty()) {
            kv::ui::messages().beep();
            for (const QString& problem : problems)
                kv::ui::messages().error(problem);
            // Deferred, so activation finishes before the dialog closes.
            QTimer::singleShot(0, this, &QDialog::reject);
            return;
        }
        // What an earlier run left half-written is finished first.
        kv::ui::MessageServiceSink sink;
        // Runs before any list is built, so the new work starts from a finished state.
        ProductionClosing(m_context.twoDatabaseKinds(), connections.DbKavorime, connections.DbFacturacao,
                          {state.WUtil, state.WAno, m_model}, sink)
            .finishPending();
    } catch (const kv::db::DbError& error) {
        // A database failure during setup is reported in full and the form closes.
        kv::ui::messages().fail(error.fullText());
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    focusField(m_limits->fromField(ClosingCustomers));
}

void OrderClosingForm::cleanUpOnClose()
{
    const kv::shell::LoginState& state = m_context.state();
    const auto connections = m_context.modules().connections();
    kv::ui::guarded([&] { StockPosting(*connections.DbFacturacao, state.WUtil, state.WAno, {}).cleanUp(); });
}

ClosingLimits OrderClosingForm::currentLimits() const
{
    const kv::text::RangeLimits& limits = m_limits->limits();
    ClosingLimits selection;
    selection.customerFrom = limits.fromInteger(ClosingCustomers);
    selection.customerTo = limits.toInteger(ClosingCustomers);
    selection.orderFrom = limits.fromInteger(ClosingNumbers);
    selection.orderTo = limits.toInteger(ClosingNumbers);
    selection.deliveryFrom = limits.fromDate(ClosingDeliveries);
    selection.deliveryTo = limits.toDate(ClosingDeliveries);
    selection.articleFrom = limits.fromText(ClosingArticles);
    selection.articleTo = limits.toText(ClosingArticles);
    return selection;
}

void OrderClosingForm::rebuildOrders()
{
    const QString user = m_context.state().WUtil;
    kv::ui::guarded([&] {
        // Both datasets are closed before the rebuild replaces the rows under them; lines go
        // first, as they are opened from the current order row.
        m_lines->close();
        m_orders->close();
        kv::db::Connection& application = *m_context.modules().connections().DbKavorime;
        if (wholeOrders())
            WholeOrderClosing(application, user).rebuild(currentLimits());
        else
            SlotClosing(application, user).rebuild(currentLimits());
        // The query takes the user as a parameter: the work tables are filled per user.
        m_orders->setParam(QStringLiteral("WUtil"), user);
        m_orders->open();
        // The lines of the first order row are loaded at once, not left for the next cursor move.
        openLines();
    });
}

// The lines of the order row left keep what was typed into them: a row
// change never loses a consumption.
void OrderClosingForm::openLines()
{
    if (wholeOrders())
        return;
    // Lines typed for the row being left are written before the dataset is closed for the new row.
    if (m_lines->isOpen())
        keepLines();
    m_lines->close();
    // A closed or empty order list leaves the lines closed.
    if (!m_orders->isOpen() || m_orders->isEmpty())
        return;
    m_lines->setParam(QStringLiteral("WUtil"), m_context.state().WUtil);
    // The lines are selected by the key of the current order row, taken column by column.
    for (const char* key : {"ANO", "SEMANA", "ORDNRO", "SUBORC", "DETAIL"})
        m_lines->setParam(QString::fromLatin1(key), m_orders->value(QString::fromLatin1(key)));
    // A failed open leaves the lines closed and the cursor unmoved.
    const bool done = kv::ui::guarded([&] { m_lines->open(); });
    if (!done)
        return;
    // The quantity is the one column typed into: the cursor stands on it.
    DBGrid3->setCurrentField(QStringLiteral("QUANTIDADE"));
}

void OrderClosingForm::keepOrders()
{
    // Acts only on an open order list that has finished editing and holds changes not yet written.
    if (!m_orders->isOpen() || m_orders->state() != kv::db::DatasetState::Browse || !m_orders->hasPendingChanges())
        return;
    // The row typed is no longer the current one to go on editing: what the
    // database did not take (told) is given up.
    if (!kv::ui::writeTyped(*m_orders))
        kv::ui::guarded([&] {
            m_orders->cancel();
            m_orders->cancelUpdates();
        });
}

bool OrderClosingForm::keepLines()
{
    if (wholeOrders() || !m_lines->isOpen())
        return true;
    // The cell still open is committed first; if it is refused, nothing is written and false comes
    // back.
    if (!DBGrid3->commitEdit())
        return false;
    return kv::ui::writeTyped(*m_lines);
}

bool OrderClosingForm::inConsumptionGrid() const
{
    const QWidget* focus = QApplication::focusWidget();
    // A cell editor is a child of the grid, so focus inside it also counts.
    return focus && (focus == DBGrid3 || DBGrid3->isAncestorOf(focus));
}

bool OrderClosingForm::handleFormKey(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Plain Enter, keypad Enter included (its modifier is masked out), confirms a consumption line
    // in the slot model; every other key, or Enter elsewhere, goes to the form.
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier) && !wholeOrders() && inConsumptionGrid()) {
        confirmLine();
        return true;
    }
    return kv::ui::Form::handleFormKey(event);
}

void OrderClosingForm::registerConsumption()
{
    // An order row the database did not take stays typed where it is.
    if (!DbGrid1->commitEdit() || !kv::ui::writeTyped(*m_orders))
        return;
    // The order row is kept, so the user moves on to its lines with the cursor on the quantity.
    focusField(DBGrid3);
    DBGrid3->setCurrentField(QStringLiteral("QUANTIDADE"));
}

void OrderClosingForm::confirmConsumption()
{
    // Focus returns to the orders only when the lines were written; on a refusal it stays to be
    // corrected.
    if (keepLines())
        focusField(DbGrid1);
}

void OrderClosingForm::confirmLine()
{
    if (!keepLines())
        return;
    // Moves to the next line while there is one. With 3 lines, from row 1 it goes to row 2; from
    // row 2, 3 < 3 fails and focus goes back to the orders.
    if (m_lines->isOpen() && m_lines->currentRow() + 1 < m_lines->recordCount()) {
        m_lines->next();
        DBGrid3->setCurrentField(QStringLiteral("QUANTIDADE"));
        return;
    }
    focusField(DbGrid1);
}

void OrderClosingForm::cancelConsumption()
{
    // The open cell is dropped first, then every line change not yet written, and focus goes back
    // to the orders.
    DBGrid3->discardEdit();
    kv::ui::guarded([&] {
        if (m_lines->isOpen())
            m_lines->cancelUpdates();
    });
    focusField(DbGrid1);
}

void OrderClosingForm::showErrors()
{
    // Reopened with the user's parameter, so the list shows what the latest check wrote.
    m_errors->close();
    m_errors->setParam(QStringLiteral("WUtil"), m_context.state().WUtil);
    m_errors->open();
}

void OrderClosingForm::cancelEdit()
{
    // Pending changes in both datasets are dropped first; then the closing object cancels its work
    // table, and the list is refreshed from its first row with its lines.
    kv::ui::guarded([&] {
        if (m_orders->isOpen())
            m_orders->cancelUpdates();
        if (m_lines->isOpen())
            m_lines->cancelUpdates();
        kv::db::Connection& application = *m_context.modules().connections().DbKavorime;
        if (wholeOrders())
            WholeOrderClosing(application, m_context.state().WUtil).cancel();
        else
            SlotClosing(application, m_context.state().WUtil).cancel();
        if (m_orders->isOpen()) {
            m_orders->refresh();
            m_orders->first();
            openLines();
        }
    });
}

void OrderClosingForm::showWorking(const QString& pass, int order)
{
    // The pass text and the order number go to the status bar. Events are processed without user
    // input, so the bar repaints during a long pass without taking clicks.
    setStatusText(0, pass + QString::number(order));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool OrderClosingForm::checkBeforePosting()
{
    kv::ui::MessageService& messages = kv::ui::messages();
    const kv::shell::LoginState& state = m_context.state();
    const auto connections = m_context.modules().connections();
    WholeOrderClosing whole(*connections.DbKavorime, state.WUtil);
    SlotClosing slot(*connections.DbKavorime, state.WUtil);
    // Each model has its own check of what was typed; a non-empty text is the refusal.
    const QString typed = wholeOrders() ? whole.checkTyped() : slot.checkProduced();
    if (!typed.isEmpty()) {
        messages.beep();
        messages.error(typed);
        focusField(DbGrid1);
        return false;
    }
    StockPosting posting(*connections.DbFacturacao, state.WUtil, state.WAno, {});
    // Only the whole-order check reports its progress order by order; the slot check runs
    // silently.
    const int errors =
        wholeOrders() ? whole.checkMaterials(
            posting,
            [this](int order) { showWorking(QStringLiteral("Verificação de dados em curso ... O.F. : "), order); })
                      : slot.checkConsumptions(posting);
    // The status is cleared and the error list refreshed whatever the count, so a clean check also
    // empties the list.
    setStatusText(0, {});
    showErrors();
    if (errors > 0) {
        messages.beep();
        messages.error(QStringLiteral("Actualização não efectuada ... Verifique os erros reportados ..."));
        // Focus goes to the errors so the user can read what blocked the posting.
        focusField(DBGrid2);
        return false;
    }
    return true;
}

void OrderClosingForm::saveRecord()
{
    kv::ui::MessageService& messages = kv::ui::messages();
    const std::optional<QDate> movementDate = kv::text::parseDate(Edit_Data->text());
    // An unreadable movement date stops the save before anything is written.
    if (!movementDate) {
        messages.fail(kv::text::notADateMessage(Edit_Data->text(), kv::ui::fieldCaption(Edit_Data)));
        focusField(Edit_Data);
        return;
    }
    // What is being typed counts: the cell still open in either grid and
    // the current order's consumption lines not yet kept.
    if (!m_orders->isOpen() || !DbGrid1->commitEdit() || !kv::ui::writeTyped(*m_orders) || !keepLines())
        return;
    const kv::shell::LoginState& state = m_context.state();
    const auto connections = m_context.modules().connections();
    try {
        if (!checkBeforePosting())
            return;
        // A "no" posts nothing and leaves the list as it is.
        if (!messages.question(QStringLiteral("Geração de  Movimentos em Stock !!! Confirma ?")))
            return;
        // The orders to post are read from the work tables along with the movement date.
        const std::vector<ClosingOrder> orders =
            wholeOrders() ? WholeOrderClosing(*connections.DbKavorime, state.WUtil).orders(*movementDate)
                          : SlotClosing(*connections.DbKavorime, state.WUtil).orders(*movementDate);
        Gauge1->setValue(0);
        Gauge1->show();
        kv::ui::MessageServiceSink sink;
        ProductionClosing posted(m_context.twoDatabaseKinds(), connections.DbKavorime, connections.DbFacturacao,
                                 {state.WUtil, state.WAno, m_model}, sink);
        // The percentages drive the gauge and the order numbers the status bar; both let the
        // window repaint while input waits.
        posted.run(
            orders,
            [this](int percent) {
                Gauge1->setValue(percent);
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            },
            [this](int order) { showWorking(QStringLiteral("Calculos em curso ... O.F. : "), order); });
    } catch (const kv::db::DbError& error) {
        // A database failure is reported in full, then the same clean-up runs as after a posting.
        messages.fail(error.fullText());
    }
    // This is reached only after a posting or a database failure; the early returns above leave
    // the gauge hidden and the list untouched.
    setStatusText(0, {});
    Gauge1->hide();
    Gauge1->setValue(0);
    // The rebuild shows what remains to be closed after the posting.
    rebuildOrders();
    focusField(DbGrid1);
}

} // namespace kv::production
