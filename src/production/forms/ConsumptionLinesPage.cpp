/*
 * Lists an order's consumption lines (materials and machines) in a grid and edits one line at a
 * time in the fields under it, in one of three modes. In Browsing the grid's current line is
 * shown. `startAdding` enters Adding, where the type and then the code are typed. `startChanging`
 * enters Changing, which copies the current line and its stored form. In both editing modes,
 * leaving each field checks it and moves the focus on until `saveLine` stores the line through
 * `m_store`, and `reload` then reads the lines back and returns to browsing. The form's order row
 * reaches the page through `readyLine`, `unsaidRefusal`, `storeReadyLine` and `lineStored`, and
 * through `recalculate` and `storeRecalculation`, which derive the lines from order figures not
 * yet stored. `open` loads the cost tables that code calculation and recalculation need.
 */
#include "production/forms/ConsumptionLinesPage.h"

#include "domain/CostClass.h"
#include "domain/TableType.h"
#include "production/core/QuantityText.h"
#include "costing/core/ProcedureLines.h"
#include "platform/ui/FieldCaption.h"
#include "platform/ui/Guarded.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/text/NumberText.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListTable.h"
#include "platform/ui/MessageService.h"
#include "calculation/CostTables.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace kv::production {

namespace {

using kv::domain::CostClass;
using kv::domain::TableType;
using kv::domain::typeCode;
using kv::ui::messages;

// Captions are decoded as UTF-8 so that their accented letters show as written.
QString linesText(const char* utf8) { return QString::fromUtf8(utf8); }

// A make-ready time in hours, to the hundredth, on every line alike: "0,50" under "0,75", never "0,5".
constexpr int MakeReadyDecimals = 2;

// Empty when the text is not a number; callers turn that into 0 with `value_or`.
std::optional<double> linesNumber(const QLineEdit* edit) { return kv::text::parseNumber(edit->text()); }

// A field holding only spaces counts as empty.
bool linesEmpty(const QLineEdit* edit) { return edit->text().trimmed().isEmpty(); }

} // namespace

// The shared connection is kept alive for the lookup datasets, which need it as a `shared_ptr`.
// `m_figures` is called at each calculation, so lines are computed from the figures the order row
// holds at that moment.
ConsumptionLinesPage::ConsumptionLinesPage(kv::ui::Form& form, std::shared_ptr<kv::db::Connection> application,
                                           const SelectedOrder& order, std::function<OrderFigures()> figures)
    : m_form(form), m_connection(std::move(application)), m_application(*m_connection), m_store(*m_connection, order),
      m_figures(std::move(figures))
{
    setObjectName(QStringLiteral("Page_Consumos"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("materiais e maquinas")));
    // Each column as wide as the field its line is typed into.
    Grid_Consumos = new kv::ui::ListTable(QStringLiteral("Grid_Consumos"), {{QStringLiteral("Cod."), 6, true},
                                                                            {linesText("Designação"), 40, false},
                                                                            {QStringLiteral("NP"), 4, true},
                                                                            {QStringLiteral("Prd.Hora"), 10, true},
                                                                            {QStringLiteral("Acerto"), 8, true},
                                                                            {QStringLiteral("T.C."), 3, false},
                                                                            {QStringLiteral("Consumo"), 14, true},
                                                                            {QStringLiteral("Ord.Ent."), 4, true}});
    Grid_Consumos->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The context menu runs the same methods as the Ins., Eli. and Alt. buttons, wrapped the same
    // way.
    const std::pair<const char*, void (ConsumptionLinesPage::*)()> popup[] = {
        {"Inserir Registo", &ConsumptionLinesPage::startAdding},
        {"Eliminar Registo", &ConsumptionLinesPage::deleteLine},
        {"Alterar Registo", &ConsumptionLinesPage::startChanging}};
    for (const auto& [caption, action] : popup) {
        auto* a = new QAction(QString::fromUtf8(caption), Grid_Consumos);
        // As the page's buttons: what the work meets on the database is told here.
        connect(a, &QAction::triggered, this, kv::ui::containedSlot([this, action] { (this->*action)(); }));
        Grid_Consumos->addAction(a);
    }
    layout->addWidget(Grid_Consumos, 1);
    auto* navigator = new kv::ui::DbNavigator;
    navigator->setObjectName(QStringLiteral("Navigator"));
    // `rows` is indexed by the move's value: first, previous clamped at 0, next clamped at the
    // last row, and last. For example, with 5 rows and row 0 current, previous stays at 0 and next
    // goes to 1. Nothing moves when the grid is empty (`last` is -1) or disabled during editing.
    navigator->setMoves(
        [this](kv::ui::DbNavigator::Move move) {
            const int last = Grid_Consumos->rowCount() - 1;
            const int current = Grid_Consumos->currentRow();
            const int rows[] = {0, std::max(0, current - 1), std::min(last, current + 1), last};
            if (last >= 0 && Grid_Consumos->isEnabled())
                Grid_Consumos->setCurrentCell(rows[move], 0);
        },
        [this] {
            const int current = Grid_Consumos->currentRow();
            // The flags report whether the current row is at the start and at the end; an empty
            // grid (current -1, row count 0) reports both.
            return std::pair<bool, bool>(current <= 0, current >= Grid_Consumos->rowCount() - 1);
        });
    connect(Grid_Consumos, &QTableWidget::currentCellChanged, navigator, &kv::ui::DbNavigator::refresh);
    // These come from the model, which `reload`'s signal blocker on the grid does not silence, so
    // the navigator still refreshes after the rows are replaced.
    for (auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(Grid_Consumos->model(), change, navigator, &kv::ui::DbNavigator::refresh);
    layout->addWidget(navigator, 0, Qt::AlignLeft);
    connect(Grid_Consumos, &QTableWidget::currentCellChanged, this,
            [this] { kv::ui::contained([this] { showCurrent(); }); });

    auto* entry = new QGridLayout;
    Edit_TipoTab = entryField(entry, 0, linesText("Tipo de Tabela  : "), "Edit_TipoTab", 3);
    Label_NomeTab = new QLabel;
    Label_NomeTab->setObjectName(QStringLiteral("Label_NomeTab"));
    entry->addWidget(Label_NomeTab, 0, 2);
    Edit_CodTab = entryField(entry, 1, linesText("Código da Tabela : "), "Edit_CodTab", 6);
    Label_Design = new QLabel;
    Label_Design->setObjectName(QStringLiteral("Label_Design"));
    entry->addWidget(Label_Design, 1, 2);
    // The figures' captions are the ones their refusals name.
    const auto figureField = [&](int row, LineFigure figure, const char* name, int characters) {
        QLineEdit* edit =
            entryField(entry, row, ConsumptionLines::figureCaption(figure) + QStringLiteral(" : "), name, characters);
        m_figureFields.emplace_back(edit, figure);
        return edit;
    };
    Edit_NroPass = figureField(2, LineFigure::Passes, "Edit_NroPass", 4);
    Edit_PrdHor = figureField(3, LineFigure::PerHour, "Edit_PrdHor", 10);
    Edit_Acerto = figureField(4, LineFigure::MakeReady, "Edit_Acerto", 8);
    Edit_SupImpress = figureField(5, LineFigure::Surface, "Edit_SupImpress", 8);
    Edit_Consumo = figureField(6, LineFigure::Consumption, "Edit_Consumo", 14);
    Edit_Entrada = figureField(7, LineFigure::Entry, "Edit_Entrada", 4);
    entry->setColumnStretch(2, 1);
    layout->addLayout(entry);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* caption, const char* name, const char* hint) {
        auto* b = new QPushButton(QLatin1String(caption));
        b->setObjectName(QLatin1String(name));
        b->setToolTip(QString::fromUtf8(hint));
        b->setAutoDefault(false);
        // "&C" leaves a line whose field would refuse it; none of them runs the field's rule.
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
        return b;
    };
    Btn_Ins = button("&Ins.", "Btn_Ins", "Inserir Linha");
    Btn_Alt = button("&Alt.", "Btn_Alt", "Alterar Documento");
    Btn_Eli = button("&Eli.", "Btn_Eli", "Eliminar Linha");
    Btn_C = button("&C", "Btn_C", "Cancelar Linha");
    buttons->addStretch();
    layout->addLayout(buttons);
    // The page's buttons are where a gesture enters it: what their work meets
    // on the database (the server lost) is told there and goes no further.
    const auto onClick = [this](QPushButton* b, void (ConsumptionLinesPage::*work)()) {
        connect(b, &QPushButton::clicked, this, [this, work] { kv::ui::contained([this, work] { (this->*work)(); }); });
    };
    onClick(Btn_Ins, &ConsumptionLinesPage::startAdding);
    onClick(Btn_Alt, &ConsumptionLinesPage::startChanging);
    onClick(Btn_Eli, &ConsumptionLinesPage::deleteLine);
    onClick(Btn_C, &ConsumptionLinesPage::cancelLine);

    kv::ui::addFieldAction(Edit_TipoTab, linesText("Procura Numérica"), QKeySequence(Qt::Key_Insert),
                           [this] { searchType(); });
    kv::ui::addFieldAction(Edit_CodTab, linesText("Procura Numérica"), QKeySequence(Qt::Key_Insert),
                           [this] { searchCode(false); });
    kv::ui::addFieldAction(Edit_CodTab, linesText("Procura Alfabética"), QKeySequence(Qt::CTRL | Qt::Key_Insert),
                           [this] { searchCode(true); });
    // Every exit handler returns at once while browsing or outside its mode, so these stay
    // installed for the page's whole life.
    m_form.setExitHandler(Edit_TipoTab, [this] { leaveType(); });
    m_form.setExitHandler(Edit_CodTab, [this] { leaveCode(); });
    for (QLineEdit* e : {Edit_NroPass, Edit_PrdHor, Edit_Acerto, Edit_SupImpress, Edit_Consumo, Edit_Entrada})
        m_form.setExitHandler(e, [this] { leaveEntry(); });
    // The page starts as it looks when browsing. Type, code and consumption are disabled
    // separately, because `enableEntry` leaves type and code untouched and enables consumption
    // whenever the mode is not Browsing.
    enableEntry(false, false);
    for (QLineEdit* e : {Edit_TipoTab, Edit_CodTab, Edit_Consumo})
        e->setEnabled(false);
}

ConsumptionLinesPage::~ConsumptionLinesPage() = default;

// The caption is registered as the field's caption label, which is the name that refusal messages
// and `fieldCaption` use.
QLineEdit* ConsumptionLinesPage::entryField(QGridLayout* grid, int row, const QString& caption, const char* name,
                                            int characters)
{
    auto* label = new QLabel(caption);
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    kv::ui::setFieldWidth(edit, characters);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1, Qt::AlignLeft);
    m_form.setCaptionLabel(edit, label);
    return edit;
}

void ConsumptionLinesPage::open()
{
    // The cost tables are loaded before the first `reload`, because recalculation, code lookup and
    // machine time all need `m_tables`.
    m_tables = std::make_unique<kv::calculation::CostTables>(kv::calculation::CostTables::load(m_application));
    reload();
}

void ConsumptionLinesPage::focusGrid()
{
    // Alt. is not enabled here: `showCurrent` decides it from the current line's cost class.
    m_mode = Mode::Browsing;
    Grid_Consumos->setEnabled(true);
    for (QPushButton* b : {Btn_Ins, Btn_Eli})
        b->setEnabled(true);
    for (QLineEdit* e : {Edit_TipoTab, Edit_CodTab, Edit_Consumo})
        e->setEnabled(false);
    enableEntry(false, false);
    showCurrent();
    m_form.focusField(Grid_Consumos);
}

void ConsumptionLinesPage::reload(int detail, QStringList* missing)
{
    // Read whole before anything shown changes: a read the database stops
    // leaves the grid and its rows as they were.
    std::vector<ConsumptionLine> rows = m_store.read();
    std::vector<ConsumptionLine> stored = rows;
    // Lines are recalculated only after `recalculate` set the flag. `m_stored` keeps the values as
    // read, so that a changed line can be stored against its stored form and not against its
    // recalculated one.
    if (m_recalculated && m_tables)
        rows = m_store.recalculated(std::move(rows), *m_tables, m_figures(), missing);
    m_rows = std::move(rows);
    m_stored = std::move(stored);
    // Signals are blocked so that refilling the rows does not call `showCurrent` for each
    // intermediate cell; it is called once at the end.
    const QSignalBlocker quiet(Grid_Consumos);
    QList<QStringList> cells;
    // The first row is selected unless a row has the requested detail (the last such row wins);
    // with no rows nothing is selected.
    int current = m_rows.empty() ? -1 : 0;
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
        const ConsumptionLine& l = m_rows[static_cast<std::size_t>(r)];
        cells.append({QString::number(l.code), l.designation, QString::number(l.passes), kv::text::plain(l.perHour),
                      kv::text::number(l.makeReady, MakeReadyDecimals), l.costClass,
                      consumptionLineText(l.tableType, l.consumption), QString::number(l.entry)});
        if (l.detail == detail)
            current = r;
    }
    Grid_Consumos->setRows(cells);
    Grid_Consumos->setCurrentCell(current, 0);
    showCurrent();
}

const ConsumptionLine* ConsumptionLinesPage::currentLine() const
{
    const int r = Grid_Consumos->currentRow();
    // Null when no row is current or when the grid row lies beyond the lines held.
    return r >= 0 && r < static_cast<int>(m_rows.size()) ? &m_rows[static_cast<std::size_t>(r)] : nullptr;
}

void ConsumptionLinesPage::showCurrent()
{
    // While a line is being edited, grid changes must not overwrite the typed fields.
    if (m_mode != Mode::Browsing)
        return;
    const ConsumptionLine* l = currentLine();
    Edit_TipoTab->setText(l ? QString::number(l->tableType) : QString());
    // The type's name only labels the line: one that cannot be read (the
    // server lost) shows none, and the page goes on with the lines it holds.
    QString typeName;
    if (l) {
        try {
            // `value_or` shows an unknown type with an empty name.
            typeName = ConsumptionLines::tableTypeName(m_application, l->tableType).value_or(QString());
        } catch (const kv::db::DbError&) {
            // shown without a name
        }
    }
    Label_NomeTab->setText(typeName);
    Edit_CodTab->setText(l ? QString::number(l->code) : QString());
    Label_Design->setText(l ? l->designation : QString());
    // Lines of labour, packaging and subsidiary products are not changed from here.
    const CostClass lineClass = l ? kv::domain::costClassFromCode(l->costClass) : CostClass::None;
    const bool fixedClass =
        lineClass == CostClass::Subsidiary || lineClass == CostClass::Packaging || lineClass == CostClass::Labour;
    Btn_Alt->setEnabled(l && !fixedClass);
    // Any line can be deleted, whatever its cost class.
    Btn_Eli->setEnabled(l != nullptr);
}

// Machine lines take passes, rate per hour, make-ready and entry; ink lines also take a surface.
// Consumption is typed only for lines that are not machines, and only while editing: an ink line
// being changed has surface and consumption enabled and the four machine fields disabled.
void ConsumptionLinesPage::enableEntry(bool machine, bool ink)
{
    for (QLineEdit* e : {Edit_NroPass, Edit_PrdHor, Edit_Acerto, Edit_Entrada})
        e->setEnabled(machine);
    Edit_SupImpress->setEnabled(ink);
    Edit_Consumo->setEnabled(!machine && m_mode != Mode::Browsing);
}

void ConsumptionLinesPage::startAdding()
{
    if (m_mode != Mode::Browsing)
        return;
    m_mode = Mode::Adding;
    // Resetting the line sets type and code to 0, which `readyLine` reads as "not taken yet".
    m_line = {};
    Grid_Consumos->setEnabled(false);
    for (QPushButton* b : {Btn_Ins, Btn_Alt, Btn_Eli})
        b->setEnabled(false);
    for (QLineEdit* e : {Edit_TipoTab, Edit_CodTab, Edit_NroPass, Edit_PrdHor, Edit_Acerto, Edit_SupImpress,
                         Edit_Consumo, Edit_Entrada})
        e->clear();
    // Clearing the taken surface makes any surface typed later count as changed in `readyLine`.
    m_surfaceTaken.clear();
    Label_NomeTab->clear();
    Label_Design->clear();
    Edit_TipoTab->setEnabled(true);
    Edit_CodTab->setEnabled(true);
    m_form.focusField(Edit_TipoTab);
}

void ConsumptionLinesPage::startChanging()
{
    const ConsumptionLine* l = currentLine();
    if (m_mode != Mode::Browsing || !l)
        return;
    m_mode = Mode::Changing;
    m_line = *l;
    const auto read =
        std::find_if(m_stored.begin(), m_stored.end(), [&](const ConsumptionLine& s) { return s.detail == l->detail; });
    // The stored form of the line is passed to `update` alongside the edited one; when no stored
    // line has the detail, the shown line stands in for it.
    m_read = read != m_stored.end() ? *read : *l;
    Grid_Consumos->setEnabled(false);
    for (QPushButton* b : {Btn_Ins, Btn_Alt, Btn_Eli})
        b->setEnabled(false);
    const bool machine = kv::domain::isTableType(l->tableType, TableType::Machine);
    const bool ink = kv::domain::isTableType(l->tableType, TableType::Ink);
    enableEntry(machine, ink);
    Edit_NroPass->setText(QString::number(l->passes));
    Edit_PrdHor->setText(kv::text::plain(l->perHour));
    Edit_Acerto->setText(kv::text::number(l->makeReady, MakeReadyDecimals));
    Edit_SupImpress->setText(kv::text::plain(l->surface));
    // This records the surface on show, so `readyLine` recalculates only when the user changes it.
    m_surfaceTaken = Edit_SupImpress->text();
    Edit_Consumo->setText(kv::text::plain(l->consumption));
    Edit_Entrada->setText(QString::number(l->entry));
    // The focus goes to the first field the line's kind allows: passes for a machine, surface for
    // ink, otherwise consumption.
    m_form.focusField(machine ? Edit_NroPass : ink ? Edit_SupImpress : Edit_Consumo);
}

void ConsumptionLinesPage::deleteLine()
{
    const ConsumptionLine* l = currentLine();
    if (m_mode != Mode::Browsing || !l)
        return;
    // When the removal fails, `guarded` lets it be reported, and the list is still read again and
    // browsing resumes.
    kv::ui::guarded([&] { m_store.remove(l->detail); });
    reload();
    focusGrid();
}

void ConsumptionLinesPage::cancelLine()
{
    if (m_mode == Mode::Browsing)
        return;
    // Lines that cannot be read again (the server lost) keep the line in
    // progress, so that "C" can be tried again rather than leave no list.
    const Mode was = std::exchange(m_mode, Mode::Browsing);
    if (!kv::ui::guarded([this] { reload(m_line.detail); })) {
        m_mode = was;
        return;
    }
    focusGrid();
}

void ConsumptionLinesPage::leaveType()
{
    // A blank type is let through without a check; the line then keeps type 0, and `readyLine`
    // reports that later.
    if (m_mode != Mode::Adding || linesEmpty(Edit_TipoTab))
        return;
    const auto type = kv::text::parseInteger(Edit_TipoTab->text().trimmed());
    // A type that is not a whole number gets no name and is refused like an unknown one.
    const std::optional<QString> name = type ? ConsumptionLines::tableTypeName(m_application, *type) : std::nullopt;
    if (!name)
        return m_form.rejectField(linesText("Tipo de Tabela Inválida"));
    Label_NomeTab->setText(*name);
    // The type is kept only once it has a name, so a refused type leaves the line's type as
    // before.
    m_line.tableType = static_cast<int>(*type);
    enableEntry(kv::domain::isTableType(m_line.tableType, TableType::Machine),
                kv::domain::isTableType(m_line.tableType, TableType::Ink));
}

void ConsumptionLinesPage::leaveCode()
{
    if (m_mode != Mode::Adding)
        return;
    // A code of 0, or one that is not a number, cancels the line and returns the page to browsing.
    const qint64 code = kv::text::parseInteger(Edit_CodTab->text().trimmed()).value_or(0);
    if (code == 0) {
        cancelLine();
        return;
    }
    m_line.code = static_cast<int>(code);
    m_line.entry = 1;
    m_line.consumption = 0;
    const int type = m_line.tableType;
    // A machine line gets its cost class now and its designation and time in `takeMachineTime`,
    // once its figures are typed.
    if (kv::domain::isTableType(type, TableType::Machine)) {
        m_line.costClass = kv::domain::costClassCode(CostClass::Machines);
        m_form.focusField(Edit_NroPass);
        return;
    }
    // The first calculation uses a surface of 0; `takeSurface` recalculates once a surface is
    // typed.
    const LineCalculation c = ConsumptionLines::calculate(*m_tables, type, m_line.code, 0, m_figures());
    if (!c.found) {
        if (!c.message.isEmpty())
            messages().fail(c.message);
        else
            messages().beep();
        // The failure has already been told or beeped, so the refusal carries no message of its
        // own.
        return m_form.rejectField({}, false);
    }
    m_line.designation = c.designation;
    m_line.costClass = c.costClass;
    m_line.consumption = c.consumption;
    Label_Design->setText(c.designation);
    Edit_Consumo->setText(kv::text::plain(c.consumption));
    if (kv::domain::isTableType(type, TableType::Ink))
        return m_form.focusField(Edit_SupImpress);
    // Types from varnish to board, except finishes, let the user change the calculated
    // consumption. Ink goes to its surface first. Every other type is saved at once with the
    // calculated figures.
    if (type >= typeCode(TableType::Varnish) && type <= typeCode(TableType::Board)
        && type != typeCode(TableType::Finish))
        return m_form.focusField(Edit_Consumo);
    saveLine();
}

std::optional<QString> ConsumptionLinesPage::entryRefusal(const QLineEdit* edit) const
{
    const auto figure =
        std::find_if(m_figureFields.begin(), m_figureFields.end(), [edit](const auto& f) { return f.first == edit; });
    // Only the figure fields have rules; any other widget is never refused here.
    if (figure == m_figureFields.end())
        return std::nullopt;
    return ConsumptionLines::figureRefusal(figure->second, edit->text());
}

void ConsumptionLinesPage::takeSurface()
{
    // When the code is not found in the tables, the consumption shown and held stays as it was.
    m_surfaceTaken = Edit_SupImpress->text();
    m_line.surface = linesNumber(Edit_SupImpress).value_or(0.0);
    const LineCalculation c =
        ConsumptionLines::calculate(*m_tables, m_line.tableType, m_line.code, m_line.surface, m_figures());
    if (c.found) {
        m_line.consumption = c.consumption;
        Edit_Consumo->setText(kv::text::plain(c.consumption));
    }
}

void ConsumptionLinesPage::takeConsumption()
{
    const int type = m_line.tableType;
    // Finishes, fixed costs and the lines without a table keep what their table gives.
    if (type >= typeCode(TableType::Ink) && type <= typeCode(TableType::Board) && type != typeCode(TableType::Finish))
        m_line.consumption = linesNumber(Edit_Consumo).value_or(0.0);
}

std::optional<QString> ConsumptionLinesPage::takeMachineTime()
{
    const kv::calculation::MachineRow* machine = m_tables->machine(m_line.code);
    // The code is checked against the tables again here, since a machine code is not validated
    // when it is left.
    if (!machine)
        return QStringLiteral("MAQUINA INEXISTENTE !");
    m_line.designation = machine->designation;
    // Passes and entry are truncated to whole numbers, and an empty field counts as 0.
    m_line.passes = static_cast<int>(linesNumber(Edit_NroPass).value_or(0.0));
    m_line.perHour = linesNumber(Edit_PrdHor).value_or(0.0);
    m_line.makeReady = linesNumber(Edit_Acerto).value_or(0.0);
    m_line.entry = static_cast<int>(linesNumber(Edit_Entrada).value_or(0.0));
    // A machine line's consumption is its time, computed from the order figures, the passes, the
    // rate per hour and the make-ready.
    m_line.consumption =
        ConsumptionLines::machineTime(*machine, m_figures(), m_line.passes, m_line.perHour, m_line.makeReady);
    return std::nullopt;
}

void ConsumptionLinesPage::leaveEntry()
{
    if (m_mode == Mode::Browsing)
        return;
    // The form itself turning to another page (the order row's save showing
    // what it refuses): the line stays in progress as it stands, checked
    // again at the next save, and the focus goes where the form sends it.
    if (m_form.focusChangeReason() == Qt::OtherFocusReason && !isAncestorOf(QApplication::focusWidget()))
        return;
    // The field whose exit is running; anything other than a line edit is ignored.
    QWidget* field = m_form.leavingField();
    auto* edit = qobject_cast<QLineEdit*>(field);
    if (!edit)
        return;
    // A field's own rule is checked before the step it leads to, so a refused figure is never
    // taken.
    if (const auto refusal = entryRefusal(edit))
        return m_form.rejectField(*refusal);
    if (edit == Edit_SupImpress) {
        takeSurface();
        return m_form.focusField(Edit_Consumo);
    }
    if (edit == Edit_Consumo) {
        takeConsumption();
        return saveLine();
    }
    // Machine fields lead on in the order passes, rate per hour, make-ready, entry. Leaving entry
    // computes the machine time and saves the line.
    if (edit == Edit_NroPass)
        return m_form.focusField(Edit_PrdHor);
    if (edit == Edit_PrdHor)
        return m_form.focusField(Edit_Acerto);
    if (edit == Edit_Acerto)
        return m_form.focusField(Edit_Entrada);
    if (const auto refusal = takeMachineTime())
        return m_form.rejectField(*refusal);
    saveLine();
}

LinePending ConsumptionLinesPage::pendingAt(QLineEdit* edit, const QString& refusal) const
{
    // What the line is: the type and code it was started with, or those typed so far.
    const QString which = linesText("A linha de consumo em curso (tabela %1, código %2) não foi gravada")
                              .arg(Edit_TipoTab->text().trimmed(), Edit_CodTab->text().trimmed());
    // An empty refusal is one the field gives by a beep only, so the message asks the user to fill
    // the field in or cancel the line.
    const QString why =
        refusal.isEmpty()
            ? linesText("%1: preencha «%2» ou cancele a linha com «C».").arg(which, kv::ui::fieldCaption(edit))
            : linesText("%1:\n%2").arg(which, refusal);
    return LinePending{why, edit};
}

std::optional<LinePending> ConsumptionLinesPage::unsaidRefusal() const
{
    if (m_mode == Mode::Browsing)
        return std::nullopt;
    // A figure a machine line lacks is refused with a beep only.
    for (QLineEdit* edit : {Edit_NroPass, Edit_PrdHor, Edit_Acerto, Edit_Entrada})
        if (edit->isEnabled() && entryRefusal(edit) == QString())
            return pendingAt(edit, {});
    return std::nullopt;
}

std::optional<LinePending> ConsumptionLinesPage::readyLine()
{
    if (m_mode == Mode::Browsing)
        return std::nullopt;
    // A line being added is only a line once its type and code were taken.
    if (m_mode == Mode::Adding && m_line.tableType == 0)
        return pendingAt(Edit_TipoTab, {});
    if (m_mode == Mode::Adding && m_line.code == 0)
        return pendingAt(Edit_CodTab, {});
    const bool machine = kv::domain::isTableType(m_line.tableType, TableType::Machine);
    std::vector<QLineEdit*> fields;
    if (machine)
        fields = {Edit_NroPass, Edit_PrdHor, Edit_Acerto, Edit_Entrada};
    else if (Edit_SupImpress->isEnabled())
        fields = {Edit_SupImpress, Edit_Consumo};
    else
        fields = {Edit_Consumo};
    // The first refused field is reported, in the order of the fields shown.
    for (QLineEdit* edit : fields)
        if (const auto refusal = entryRefusal(edit))
            return pendingAt(edit, *refusal);
    if (machine) {
        // A missing machine is reported at the entry field, the last machine field, where leaving
        // would have found it.
        if (const auto refusal = takeMachineTime())
            return pendingAt(Edit_Entrada, *refusal);
    } else {
        // A percentage changed since the consumption was computed from it is
        // taken as leaving it would, and replaces that consumption; one
        // taken already leaves the consumption typed after it.
        if (Edit_SupImpress->isEnabled() && Edit_SupImpress->text() != m_surfaceTaken)
            takeSurface();
        takeConsumption();
    }
    return std::nullopt;
}

void ConsumptionLinesPage::storeReadyLine()
{
    // Writes the line without reading the list again. For an added line the new detail is kept in
    // `m_line`, and `lineStored`, called afterwards, uses it to select that line.
    if (m_mode == Mode::Adding)
        m_line.detail = m_store.insert(m_line, m_figures());
    else if (m_mode == Mode::Changing)
        m_store.update(m_read, m_line);
}

void ConsumptionLinesPage::lineStored()
{
    if (m_mode == Mode::Browsing)
        return;
    m_mode = Mode::Browsing;
    // A failed read is reported and the page returns to browsing all the same.
    kv::ui::guarded([this] { reload(m_line.detail); });
    focusGrid();
}

void ConsumptionLinesPage::saveLine()
{
    // A changed line keeps its own detail; an added one takes the detail `insert` returns, so
    // `reload` selects the new line.
    int detail = m_line.detail;
    const bool done = kv::ui::guarded([&] {
        if (m_mode == Mode::Adding)
            detail = m_store.insert(m_line, m_figures());
        else
            m_store.update(m_read, m_line);
    });
    // When storing fails, the mode and the typed fields stay, so the line can be saved again or
    // cancelled with "C".
    if (!done)
        return;
    m_mode = Mode::Browsing;
    reload(detail);
    focusGrid();
}

void ConsumptionLinesPage::searchType()
{
    if (m_mode != Mode::Adding)
        return;
    kv::db::Dataset list;
    const bool done = kv::ui::guarded([&] {
        // The dataset shares the page's connection, which is why the connection is held as a
        // `shared_ptr`.
        list.setConnection(m_connection);
        list.setSql(ConsumptionLines::tableTypesSql());
        list.open();
    });
    if (!done)
        return;
    kv::ui::LookupDialog dialog(list,
                                {{QStringLiteral("CODIGO"), linesText("Tabela Nº"), 4, {}},
                                 {QStringLiteral("DESIGNACAO"), QStringLiteral("Nome Tabela"), 25, {}}},
                                this, QStringLiteral("Procurar"));
    // Cancel leaves the field as it was.
    if (dialog.exec() != QDialog::Accepted || list.isEmpty())
        return;
    // Only the field is filled; the type is taken when the field is left, through `leaveType`.
    Edit_TipoTab->setText(list.value(QStringLiteral("CODIGO")).toString());
    Label_NomeTab->setText(list.value(QStringLiteral("DESIGNACAO")).toString());
}

void ConsumptionLinesPage::searchCode(bool alphabetic)
{
    // The type is read from the field, not from the line, so a code can be searched for before the
    // type field has been left.
    const int type = kv::text::parseInteger(Edit_TipoTab->text().trimmed()).value_or(0);
    // Cutting operations, subcontracts and transport have no search here.
    const bool searched = type >= typeCode(TableType::Machine) && type <= typeCode(TableType::FixedCost)
                          && type != typeCode(TableType::CuttingOperation);
    const kv::costing::TableSearch* table = searched ? kv::costing::tableSearch(type) : nullptr;
    if (m_mode != Mode::Adding || !table)
        return;
    // Fixed costs are always listed in numeric order, even by the alphabetic action.
    const bool byName = alphabetic && type != typeCode(TableType::FixedCost);
    kv::db::Dataset list;
    const bool done = kv::ui::guarded([&] {
        list.setConnection(m_connection);
        list.setSql(table->statement(byName ? kv::costing::ListOrder::Alphabetic : kv::costing::ListOrder::Numeric));
        list.open();
    });
    if (!done)
        return;
    std::vector<kv::ui::GridColumn> columns;
    for (const kv::costing::SearchColumn& c : alphabetic ? table->alphabetic : table->numeric)
        columns.push_back({c.column, c.title, c.width, {}});
    kv::ui::LookupDialog dialog(list, std::move(columns), this);
    if (dialog.exec() != QDialog::Accepted || list.isEmpty())
        return;
    // The code is taken when its field is left, through `leaveCode`.
    Edit_CodTab->setText(list.value(QStringLiteral("CODIGO")).toString());
}

void ConsumptionLinesPage::recalculate()
{
    if (!m_tables)
        return;
    // Derived from figures of the order row that are not stored yet: the
    // row's save stores the recalculation with them, and a save refused or
    // given up leaves the stored lines as they were.
    QStringList missing;
    // The flag is set before the read so that `reload` recalculates. When the read fails, the
    // previous flag comes back and the list stays as it was.
    const bool before = std::exchange(m_recalculated, true);
    try {
        reload(-1, &missing);
    } catch (const kv::db::DbError& e) {
        m_recalculated = before;
        // The database error is shown together with the messages about missing items that
        // `recalculated` collected.
        missing << e.fullText();
    }
    for (const QString& message : missing)
        messages().fail(message);
}

void ConsumptionLinesPage::storeRecalculation()
{
    // Stores the recalculated lines only once `recalculate` has run and the tables are loaded;
    // otherwise the stored lines are left untouched.
    if (m_recalculated && m_tables)
        m_store.recalculate(*m_tables, m_figures());
}

} // namespace kv::production
