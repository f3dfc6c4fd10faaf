#include "walk/FormWalk.h"

#include "walk/OtherWorkstation.h"

#include "customers/coding/forms/CustomisationTableForm.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/NamedRows.h"
#include "platform/db/RecordClaims.h"
#include "platform/text/NumberText.h"
#include "platform/ui/BoundControl.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/GlyphButton.h"
#include "production/forms/OrderFormOpener.h"
#include "shell/FormContext.h"
#include "shell/forms/MainWindow.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QAction>
#include <QTest>
#include <QValidator>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <optional>

namespace kv::test {

namespace {

// Only the server the walk stopped excuses a check it could not read; any
// other error of a check's own statement (one an engine refuses) is the
// walk's to report, or that check would go unseen on that engine.
bool serverAway(const kv::db::DbError& error) { return error.kind() == kv::db::DbError::Kind::Connection; }

// The buttons whose work leaves the program (printing, files, mail, the
// scanner) or deletes what other steps look at: the walk does not press them.
// What only the engine says: never shown to a user.
const QRegularExpression& engineWords()
{
    static const QRegularExpression pattern(
        QStringLiteral("SQLSTATE|ERROR:|server closed|connection|constraint|INSERT INTO|UPDATE |syntax|libpq|socket"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& untouchedButton()
{
    static const QRegularExpression pattern(
        QStringLiteral("print|imprim|delete|elimin|import|export|mail|scan|pdf|locali|foto|arquiv|ajuda|help|excel"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

bool usable(const QWidget* widget) { return widget && widget->isVisible() && widget->isEnabled(); }

// A button's name: its own, or that of the action a tool bar made it for
// (the notes editor's "BotGravar").
QString buttonName(const QWidget* button)
{
    if (!button->objectName().isEmpty())
        return button->objectName();
    if (const auto* tool = qobject_cast<const QToolButton*>(button); tool && tool->defaultAction())
        return tool->defaultAction()->objectName();
    return {};
}

using Gesture = FormWalk::Gesture;

// The walk's gestures: how often each is chosen, what it does to the
// form's record, and the buttons it presses (by name, in every form; empty:
// no button). A move goes to another record or field (and may save what was
// typed); a leave ends the form (and may save it); a save stores what was
// typed. A form's own Gravar, Cancelar and Terminar are pressed as the
// gestures they are wherever the form puts them: the record's own bar
// (BotGravar, the fillings' BitBtn_Gravar) or a line's (a worksheet's or a
// consumption page's line cancelled, an invoicing line's "2 Cancelar"); a
// test holds every registered form's such buttons to these names.
struct GestureRow {
    Gesture kind;
    int weight;
    bool moves;
    bool leaves;
    bool saves;
    const char* buttons;
};
// clang-format off
constexpr GestureRow Gestures[] = {
    // kind              weight moves  leaves saves  buttons
    {Gesture::Insert,    2,     false, false, false, "BotInserir"},
    {Gesture::Type,      6,     false, false, false, ""},
    {Gesture::Enter,     2,     true,  false, true,  ""},
    {Gesture::Tab,       2,     true,  false, false, ""},
    {Gesture::GridRow,   2,     true,  false, true,  ""},  // or typed into, where its cells take values
    {Gesture::Navigator, 2,     true,  false, false, "BotNavig"},
    {Gesture::Page,      2,     true,  false, false, ""}, // another page of a notebook
    {Gesture::Cancel,    2,     false, false, false, "BotCancelar|BitBtn_Cancelar|BotCancLinha|BotLinha2|Btn_C"},
    {Gesture::Save,      2,     false, false, true,  "BotGravar|BitBtn_Gravar"},
    {Gesture::Delete,    1,     false, false, false, "BotDelete|BotEliminar"}, // its question answered either way
    {Gesture::Finish,    1,     false, true,  false, "BitTerminar|BotTerminar|BitFim"},
    {Gesture::CloseBox,  1,     false, true,  false, ""},
    {Gesture::SideDoor,  2,     false, false, false, ""},
};
// clang-format on

// The record's own Cancelar (not a line's), which the close presses first
// and which gives the form back its opening buttons.
constexpr const char* RecordCancel = "BotCancelar|BitBtn_Cancelar";

QStringList nameList(const char* list) { return QString::fromLatin1(list).split(QLatin1Char('|'), Qt::SkipEmptyParts); }

QStringList buttonsOf(Gesture kind);

// A button one of the gestures presses as what it is (not a side door).
bool known(const QString& name)
{
    for (const GestureRow& row : Gestures)
        if (nameList(row.buttons).contains(name))
            return true;
    return false;
}

const GestureRow& rowOf(Gesture kind)
{
    static const GestureRow none{Gesture::Nothing, 0, false, false, false, ""};
    static const GestureRow typedIntoGrid{Gesture::GridType, 0, true, false, true, ""};
    if (kind == Gesture::GridType)
        return typedIntoGrid;
    for (const GestureRow& row : Gestures)
        if (row.kind == kind)
            return row;
    return none;
}

QStringList buttonsOf(Gesture kind) { return nameList(rowOf(kind).buttons); }

// Those of the buttons named the user can press on the form.
QStringList usableOf(QWidget* form, const QStringList& names)
{
    QStringList found;
    for (const QString& name : names)
        for (auto* button : form->findChildren<QWidget*>(name))
            if (usable(button) && button->window() == form)
                found << name;
    return found;
}

QWidget* recordCancel(QWidget* form)
{
    for (const QString& name : nameList(RecordCancel))
        for (auto* button : form->findChildren<QWidget*>(name))
            if (usable(button) && button->window() == form)
                return button;
    return nullptr;
}

// Writes that store nothing of the user's, which a gesture that saves no
// record may make: the form's own display rebuilding a work table of the
// user's (a list's filter or a selection's limits typed). Empty `form`:
// every form.
struct RebuiltTable {
    const char* form;
    const char* table;
};
constexpr RebuiltTable Rebuilt[] = {
    // The quote's balances shown beside it, the user's and the form's
    // (`WUtil`, `WProg`), worked out again as its dates are left.
    {"TORCF031", "SALDOS"},
    // The shown customer's sales and receipts by month and year, the
    // user's, filled again for the customer the list stands on.
    {"Torcf032cli", "WORKVENDASMES"},
    {"Torcf032cli", "WORKVENDASANO"},
    {"Torcf032cli", "WORKCLIRECMES"},
    {"Torcf032cli", "WORKCLIRECANO"},
    // The quotes' consultation: the customer's and the quote's of the line
    // it stands on (its two charts among them), as above.
    {"TORCF032", "SALDOS"},
    {"TORCF032", "SALDOS1"},
    {"TORCF032", "WORKVENDASMES"},
    {"TORCF032", "WORKVENDASANO"},
    {"TORCF032", "WORKCLIRECMES"},
    {"TORCF032", "WORKCLIRECANO"},
    // The closing's list of orders and their lines, the user's, filled
    // again as the selection's limits are left.
    {"TORCF108", "WORKORDFAB"},
    {"TORCF108", "WORKORDFABDET"},
    // The boxes' report list, the user's, filled again as its limits are left.
    {"TORCF110", "WORKRELCXA"},
};

// What giving a record up ("Cancelar", or a close whose save question is
// answered "Não") removes of what was stored on the way and never saved: the
// worksheet's new quote "&Iniciar" stored, with its hold; the designations
// per country typed for an article being opened.
constexpr RebuiltTable GivenUpByCancel[] = {
    {"TORCF021", "ORCMAS"}, {"TORCF021", "ORCDET"}, {"TORCF021", "OPERPENDENTE"}, {"TORCF032ART", "ARTIGOSPAIS"}};

// Writes a form makes by its design as the focus leaves one of its fields,
// whatever was typed in that visit: leaving the base country of a
// customisation table copies the base's values into the country the panel
// shows. Such a write is the form's only when it stores what the panel
// shows: each parameter (or column, for a dataset's statement) named here
// holds the text of its field as the gesture began (as it ended, for a
// write made on entry).
struct DeclaredWrite {
    const char* form;
    const char* field; // the field left; nullptr: whichever
    const char* table;
    kv::db::WriteKind kind;
    std::array<std::pair<const char*, const char*>, 11> shown; // parameter or column, field
    bool onEntry = false; // made as the focus enters `field` instead
};
constexpr DeclaredWrite Declared[] = {
    {"TORCF032CUSTCOD",
     "Edit_PaisBase",
     "CUSTARTG",
     kv::db::WriteKind::Insert,
     {{{"TabPaisPais", "Edit_Pais"}, {"PaisBase", "Edit_PaisBase"}}}},
    {"TORCF032CUSTARTG",
     "Edit_PaisBase",
     "CUSTARTG",
     kv::db::WriteKind::Insert,
     {{{"TabPaisPais", "Edit_Pais"}, {"PaisBase", "Edit_PaisBase"}}}},
    // Entering the first order limit or an article limit of the requirement
    // screens empties the user's pre-selection, to be made again as the
    // limits are left.
    {"TORCF040|TORCF041", "Edit_EncNro1|Edit_ArtNro1|Edit_ArtNro2", "LOGSELENC", kv::db::WriteKind::Delete, {}, true},
    {"TORCF040|TORCF041", "Edit_EncNro1|Edit_ArtNro1|Edit_ArtNro2", "LOGARTIGOS", kv::db::WriteKind::Delete, {}, true},
    // Leaving the last limit makes the user's pre-selection again, from the
    // open orders within the limits.
    {"TORCF040|TORCF041", "Edit_ArtNro2", "LOGSELENC", kv::db::WriteKind::Delete, {}},
    {"TORCF040|TORCF041", "Edit_ArtNro2", "LOGSELENC", kv::db::WriteKind::Insert, {}},
    // The proposal page's grid, entered as its tab is clicked, shows the
    // user's proposal made again from the requirements.
    {"TORCF040|TORCF041", "DBGridArtgForn", "LOGARTGFORN", kv::db::WriteKind::Delete, {}, true},
    {"TORCF040|TORCF041", "DBGridArtgForn", "LOGARTGFORN", kv::db::WriteKind::Insert, {}, true},
    // A VAT code put into edit without its purchase row (another workstation
    // deleted it) gets that row, as its purchase fields show it, when the
    // code is stored: on the return to the list, or the close.
    {"TFACF003",
     nullptr,
     "IVACOMPRAS",
     kv::db::WriteKind::Insert,
     {{{"CODIVA", "Edit_Codigo"},
       {"CONTACOMPRASMN_EXI", "Edit_MN_Exi"},
       {"CONTACOMPRASMN_OBS", "Edit_MN_Obs"},
       {"CONTACOMPRASMN_IMB", "Edit_MN_Imb"},
       {"CONTACOMPRASMI_EXI", "Edit_MI_Exi"},
       {"CONTACOMPRASMI_OBS", "Edit_MI_Obs"},
       {"CONTACOMPRASMI_IMB", "Edit_MI_Imb"},
       {"CONTACOMPRASMI_LQ", "Edit_MI_Lq"},
       {"CONTACOMPRASOU_EXI", "Edit_Ou_Exi"},
       {"CONTACOMPRASOU_OBS", "Edit_Ou_Obs"},
       {"CONTACOMPRASOU_IMB", "Edit_Ou_Imb"}}}},
    // A bank shown without its demand-deposit account (another workstation
    // deleted it) gets it at once, shown in the account fields, as the list
    // takes the focus or another bank becomes current.
    {"TFACF030A",
     nullptr,
     "BANCOSSALDOS",
     kv::db::WriteKind::Insert,
     {{{"CODIGO", "Edit_Codigo"}, {"CLASSIF", "Edit_CodSaldo"}, {"SALDO_DESCRI", "Edit_SaldoDescri"}}},
     true},
};

// Columns a form's button sets by design on every row of a table, once the
// user said yes: the families' "Artigos" puts on each article its family's
// cost centre, whatever another workstation had put there.
struct SetOnEveryRow {
    const char* form;
    const char* button;
    const char* column; // TABLE.COLUMN
};
constexpr SetOnEveryRow SetsOnEveryRow[] = {
    {"TFACF011", "BotActualArtigos", "ARTIGOSCLS.CCUSTO"},
};

bool listed(const char* names, const QString& name)
{
    return QString::fromLatin1(names).split(QLatin1Char('|')).contains(name);
}

// Messages that report a fault in the data a run reads and let the run go
// on: the order generation tells each cost line whose table row is missing
// and still creates the order, with that line's consumption at nought, and
// each order line it leaves ungenerated (its quote gone, its order number
// taken meanwhile) while it generates the others; the
// order's filling (walked alone, or opened by the consultation) tells so of
// each line its recalculation finds missing and saves the order with it; a
// customer's save warns of another customer with its taxpayer number and
// stores it all the same.
struct ToldAndGoesOn {
    const char* form;
    const char* words; // found anywhere in the message
};
constexpr ToldAndGoesOn GoesOn[] = {
    {"TORCF100", "Erro Grave, "},
    {"TORCF100", " fica por gerar."},
    {"TORCF101A", "Erro Grave, "},
    {"TORCF101", "Erro Grave, "},
    {"Torcf032cli", "Já existe um Cliente c/ este Nº de Contribuinte"},
};

// Faults the walk found in forms whose mend is being made apart: told on
// the walk's output as they are met, not failed. A row goes once its form
// is mended.
struct AwaitingMend {
    const char* form;
    FormWalk::Check check;
};
const std::vector<AwaitingMend> Awaiting = {};

// The forms another form opens on a record it chose, made here as that form
// makes them, on the first such record the company holds. Without one they
// are made by their class names, and close as they open.
QDialog* customisationTable(Scenario& scenario, kv::customers::CustomisationOpener opener, QWidget* parent)
{
    // The tables the coding and the article forms offer: those with a caption.
    const kv::db::NamedRows tables(
        scenario.rows(scenario.invoicingDatabase(),
                      QStringLiteral("SELECT TABGRUPO, TABCOD FROM PARGRUPOS WHERE TRIM(COALESCE(TABNOM, '')) <> '' "
                                     "ORDER BY TABGRUPO, TABCOD")));
    if (tables.isEmpty())
        return nullptr;
    return new kv::customers::CustomisationTableForm(scenario.session().formContext(), opener,
                                                     tables[0][QStringLiteral("TABGRUPO")].toString().trimmed(),
                                                     tables[0][QStringLiteral("TABCOD")].toString().trimmed(), parent);
}

// The production-order consultation hands its filling form the order of
// the row it stands on.
QDialog* fillingForm(Scenario& scenario, kv::production::OrderModel model, QWidget* parent, kv::db::Params* record)
{
    const bool bySlots = model == kv::production::OrderModel::Slots;
    const kv::db::NamedRows orders(scenario.rows(
        scenario.applicationDatabase(),
        QStringLiteral("SELECT ANO, %1ORDNRO, DETAIL, ORCNRO, SUBORC FROM %2 ORDER BY ANO, ORDNRO, DETAIL, SUBORC")
            .arg(bySlots ? QStringLiteral("SEMANA, ") : QString(),
                 bySlots ? QStringLiteral("ORDFABDET") : QStringLiteral("ORDFABRICO"))));
    if (orders.isEmpty())
        return nullptr;
    const auto first = orders[0];
    kv::production::SelectedOrder order;
    order.year = first[QStringLiteral("ANO")].toString();
    if (bySlots)
        order.week = first[QStringLiteral("SEMANA")].toString();
    order.orderNumber = first[QStringLiteral("ORDNRO")].toInt();
    order.detail = first[QStringLiteral("DETAIL")].toInt();
    order.quoteNumber = first[QStringLiteral("ORCNRO")].toInt();
    order.subQuote = first[QStringLiteral("SUBORC")].toInt();
    *record = {{QStringLiteral("ANO"), order.year},
               {QStringLiteral("ORDNRO"), order.orderNumber},
               {QStringLiteral("DETAIL"), order.detail},
               {QStringLiteral("SUBORC"), order.subQuote}};
    return kv::production::newFillingForm(model, scenario.session().formContext(), order, parent);
}

// `record`: the chosen record's key, as the lines of its grids are found (`CoreLines`).
struct OpenedOnRecord {
    const char* form;
    QDialog* (*make)(Scenario& scenario, QWidget* parent, kv::db::Params* record);
};
const OpenedOnRecord OnRecord[] = {
    {"TORCF032CUSTARTG",
     [](Scenario& scenario, QWidget* parent, kv::db::Params*) {
         return customisationTable(scenario, kv::customers::CustomisationOpener::ArticleForm, parent);
     }},
    {"TORCF032CUSTCOD",
     [](Scenario& scenario, QWidget* parent, kv::db::Params*) {
         return customisationTable(scenario, kv::customers::CustomisationOpener::CodingForm, parent);
     }},
    {"TORCF101A",
     [](Scenario& scenario, QWidget* parent, kv::db::Params* record) {
         return fillingForm(scenario, kv::production::OrderModel::Slots, parent, record);
     }},
    {"TORCF105A",
     [](Scenario& scenario, QWidget* parent, kv::db::Params* record) {
         return fillingForm(scenario, kv::production::OrderModel::PerLine, parent, record);
     }},
};

// Grids of lines a core reads and writes (no dataset behind them): the
// statement that reads their stored rows in the grid's order, key first,
// over the key of the record the form was opened on. The second workstation
// changes the line the grid stands on.
struct LinesOfGrid {
    const char* form;
    const char* grid;
    bool invoicing; // the invoicing database's, or the application's
    const char* table;
    const char* sql;
};
constexpr LinesOfGrid CoreLines[] = {
    // An order's consumptions ("Mat.Prima / Máquinas"), as its filling reads them.
    {"TORCF101A", "Grid_Consumos", false, "ORCCONSUMOS",
     "SELECT ANO, CODIGO, SUBCODIGO, ENCDETAIL, DETAIL FROM ORCCONSUMOS WHERE ANO = :ANO AND CODIGO = :ORDNRO "
     "AND SUBCODIGO = :SUBORC AND ENCDETAIL = :DETAIL ORDER BY TIPOTABELA, ENTRADA, DETAIL"},
};

// Rows of one database naming rows of another, written together (one
// save's work over two databases): a step that wrote the first table leaves
// no row of it naming one the other database lacks, unless it was so before
// (a half-done write over two databases) or a pending operation the user was
// told of holds the rest.
struct PairedRows {
    const char* table; // written in the first database
    std::shared_ptr<kv::db::Connection> (Scenario::*first)();
    const char* rows; // a row's name, then the values naming the other's rows; :ANO the login's year
    std::shared_ptr<kv::db::Connection> (Scenario::*other)();
    const char* held; // what the other holds, first column; :ANO the login's year
    bool records; // a row inserted here is a new record (counted in the walk's summary)
};
const PairedRows Paired[] = {
    // A customer's accounts, in the plan of accounts of the year: those its
    // country opens (an account whose open flag is "N" is only numbered).
    {"CLIENTES", &Scenario::invoicingDatabase,
     "SELECT C.CODIGO, "
     "CASE WHEN TRIM(P.CLIOPEN1) = 'N' THEN NULL ELSE C.CONTA1 END AS CONTA1, "
     "CASE WHEN TRIM(P.CLIOPEN2) = 'N' THEN NULL ELSE C.CONTA2 END AS CONTA2, "
     "CASE WHEN TRIM(P.CLIOPEN3) = 'N' THEN NULL ELSE C.CONTA3 END AS CONTA3, "
     "CASE WHEN TRIM(P.CLIOPEN4) = 'N' THEN NULL ELSE C.CONTA4 END AS CONTA4, "
     "CASE WHEN TRIM(P.CLIOPEN5) = 'N' THEN NULL ELSE C.CONTA5 END AS CONTA5 "
     "FROM CLIENTES C LEFT JOIN PAISES P ON P.PAIS = C.PAIS",
     &Scenario::accountingDatabase, "SELECT CONTA FROM PLANOIDENT WHERE ANO = :ANO", true},
    // The year's customer accounts, each of a stored customer.
    {"PLANOIDENT", &Scenario::accountingDatabase,
     "SELECT CONTA, CODIGOCC FROM PLANOIDENT WHERE ANO = :ANO AND CONTA >= '21' AND CONTA < '22' AND CODIGOCC > 0",
     &Scenario::invoicingDatabase, "SELECT CODIGO FROM CLIENTES", false},
};

// Fields whose value a save stores, a line's being added or changed among
// them: what was typed there and taken is stored by the time "Gravar" goes
// through without a word (or given up by a Cancelar), never dropped.
struct KeptBySave {
    const char* form;
    const char* fields;
};
constexpr KeptBySave KeptBySaves[] = {
    // An order's consumption line being added or changed in its filling.
    {"TORCF101A", "Edit_NroPass|Edit_PrdHor|Edit_Acerto"},
};

// Values a field takes that a word or a number typed at random seldom is: a
// code another table must hold, a value a record's save needs. Typed now and
// then instead, and one after the other into a new record (`NewRecordSaves`),
// they let a new record's save go through (a new customer's, whose accounts
// the accounting database gets with it), so that what such a save writes is
// walked too.
struct TakenValues {
    const char* form;
    const char* field;
    bool invoicing; // the invoicing database's, or the application's
    const char* sql; // the values, first column; or
    const char* values; // the values, separated by '|'
};
constexpr TakenValues Takes[] = {
    {"Torcf032cli", "NOME", true, nullptr, "Papelaria Passeio, Lda|Caixas do Passeio, S.A."},
    {"Torcf032cli", "SIGLA", true, nullptr, "PASSEIO"},
    {"Torcf032cli", "CODPOSTAL", true,
     "SELECT C.CODPOSTAL FROM CODPOSTAL C JOIN PAISES P ON P.PAIS = C.PAIS ORDER BY C.CODPOSTAL", nullptr},
    {"Torcf032cli", "VENDEDOR", true, "SELECT CODIGO FROM VENDEDORES ORDER BY CODIGO", nullptr},
    {"Torcf032cli", "NIF", true, nullptr, "503100200|504200300|505300400|506400500"},
};

// Forms whose new record the walk now and then fills field after field with
// the values of `Takes`, in that table's order, and then saves: by its Gravar
// or, where it has none, by a click on the control named here (the customer
// list, whose entry saves).
struct NewRecordSave {
    const char* form;
    const char* savedBy;
};
constexpr NewRecordSave NewRecordSaves[] = {
    {"Torcf032cli", "DBGrid1"},
};

// Lines of a record typed on a page of their own, each started by a button
// of the page (its Inserir or Alterar, pressed as a side door). Once one is
// started the walk now and then goes on with it between its random gestures,
// as a user does: a figure each of `figures` takes typed into it where the
// focus is, Return on through the line's fields to the last, whose exit
// stores the line (so that a line another workstation changed meanwhile
// meets this one's save), or, where the record's Gravar stores a line half
// typed (`recordSaves`), that Gravar before the line is finished; before a
// line is started there, the record's fields of `agreeing` are typed the
// value that agrees with what the form shows (`Computes`), so that its
// Gravar goes through and what it does with the line is walked.
struct LineTyping {
    const char* form;
    const char* starts; // the buttons that start a line
    const char* figures; // the line's fields that take a figure typed
    int lowest; // the figures typed, from
    int highest; // to
    bool recordSaves;
    const char* agreeing;
};
constexpr LineTyping LinesTyped[] = {
    // A customer's invoicing lines ("1 Inserir", "3 Alterar"): the day of the month.
    {"Torcf032cli", "BotLinha1|BotLinha3", "EditDia", 1, 28, false, ""},
    // An order's consumption lines ("Ins.", "Alt.") in its filling, stored
    // by the order's Gravar, which asks the quantity the packing holds.
    {"TORCF101A", "Btn_Ins|Btn_Alt", "Edit_NroPass|Edit_PrdHor|Edit_Acerto", 1, 99, true, "Edit_QUANTFINAL"},
};

// Whether the walk fills and saves `form`'s new record (`NewRecordSaves`).
bool savesNewRecord(const QString& form)
{
    return std::any_of(std::begin(NewRecordSaves), std::end(NewRecordSaves),
                       [&form](const NewRecordSave& saves) { return form == QLatin1String(saves.form); });
}

// How `form` has its lines typed; null for a form without such lines.
const LineTyping* linesTypedOn(const QString& form)
{
    const auto found = std::find_if(std::begin(LinesTyped), std::end(LinesTyped),
                                    [&form](const LineTyping& typing) { return listed(typing.form, form); });
    return found == std::end(LinesTyped) ? nullptr : found;
}

// A field's values of `Takes`: at most five of a table's.
QStringList takenValues(Scenario& scenario, const TakenValues& takes)
{
    if (takes.values)
        return QString::fromUtf8(takes.values).split(QLatin1Char('|'));
    QStringList values;
    try {
        const auto db = takes.invoicing ? scenario.invoicingDatabase() : scenario.applicationDatabase();
        for (const std::vector<QVariant>& row : db->query(QString::fromLatin1(takes.sql)).rows)
            if (values.size() < 5)
                values << row.front().toString().trimmed();
    } catch (const kv::db::DbError& error) {
        if (!serverAway(error))
            throw;
        // the server is down: a value at random
    }
    return values;
}

// Values a field takes only as they agree with others the form shows: an
// order's packing, whose boxes and pallets must each hold the units to
// produce (or none), which the demo's orders do not. Typed now and then
// instead, they let a filling's Gravar go through, so that what it stores
// (and what it might drop) is walked too. Empty: none fits what is shown.
struct ComputedValue {
    const char* form;
    const char* fields;
    QString (*value)(const QWidget& window, const QString& field);
};

double shownNumber(const QWidget& window, const QString& name)
{
    const auto* edit = window.findChild<QLineEdit*>(name);
    return edit ? kv::text::parseNumber(edit->text()).value_or(0.0) : 0.0;
}

// The units a block of packing ("EXT", "PLT") holds as shown, but for its row `skip`.
double packedAsShown(const QWidget& window, const QString& block, int skip = 0)
{
    double total = 0;
    for (int row = 1; row <= 4; ++row)
        if (row != skip)
            total += shownNumber(window, QStringLiteral("Edit_QTD%1%2A").arg(block).arg(row))
                     * shownNumber(window, QStringLiteral("Edit_QTD%1%2B").arg(block).arg(row));
    return total;
}

// How many units a quantity to produce stands for (a thousand, where the
// quote counts in thousands), as the form shows it beside the quantity.
double unitsPerQuantity(const QWidget& window)
{
    const auto* label = window.findChild<QLabel*>(QStringLiteral("Label_TotalProduzir"));
    const double units =
        label ? kv::text::parseNumber(QString(label->text()).remove(QLatin1Char('.'))).value_or(0.0) : 0.0;
    const double quantity = shownNumber(window, QStringLiteral("Edit_QUANTFINAL"));
    return quantity > 0 && units / quantity >= 500 ? 1000 : 1;
}

QString typedNumber(double value)
{
    if (value <= 0 || !std::isfinite(value))
        return {};
    if (value == std::floor(value))
        return QString::number(value, 'f', 0);
    return QString::number(value, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(','));
}

// A packing row whose count shows 0 packs nothing: the fillings clear its
// units to 0 and store it so (its Gravar asks no units of it), though
// leaving its units field empty is refused as the row's count is asked for.
bool packsNothing(const QWidget& window, const QString& form, const QString& field)
{
    static const QRegularExpression units(QStringLiteral("^Edit_QTD(EXT|PLT)[1-4]B$"));
    if (!listed("TORCF101A|TORCF105A", form) || !units.match(field).hasMatch())
        return false;
    QString count = field;
    count.back() = QLatin1Char('A');
    return shownNumber(window, count) == 0.0;
}

constexpr ComputedValue Computes[] = {
    // The quantity the packing shown holds (both blocks agreeing, or one given).
    {"TORCF101A|TORCF105A", "Edit_QUANTFINAL",
     [](const QWidget& window, const QString&) {
         const double boxes = packedAsShown(window, QStringLiteral("EXT"));
         const double pallets = packedAsShown(window, QStringLiteral("PLT"));
         if (boxes > 0 && pallets > 0 && std::abs(boxes - pallets) > 1e-6)
             return QString();
         return typedNumber(std::max(boxes, pallets) / unitsPerQuantity(window));
     }},
    // A row's units per package that makes its block hold the units to produce.
    {"TORCF101A|TORCF105A",
     "Edit_QTDEXT1B|Edit_QTDEXT2B|Edit_QTDEXT3B|Edit_QTDEXT4B|Edit_QTDPLT1B|Edit_QTDPLT2B|Edit_QTDPLT3B|Edit_QTDPLT4B",
     [](const QWidget& window, const QString& field) {
         const QString block = field.mid(8, 3);
         const int row = field.mid(11, 1).toInt();
         const double count = shownNumber(window, QStringLiteral("Edit_QTD%1%2A").arg(block).arg(row));
         const double units = shownNumber(window, QStringLiteral("Edit_QUANTFINAL")) * unitsPerQuantity(window);
         return count > 0 ? typedNumber((units - packedAsShown(window, block, row)) / count) : QString();
     }},
};

// Forms whose accepted close hands the code they claimed to the form that
// opened them: the article coding's code goes to the article form, which
// stores the article with it or gives it up. Walked alone, such a form's
// claim is given up as that opener gives it up when its user does.
constexpr const char* HandClaimToOpener[] = {"TORCF032CODIF"};

bool handsClaimToOpener(const QString& form)
{
    return std::any_of(std::begin(HandClaimToOpener), std::end(HandClaimToOpener),
                       [&form](const char* name) { return form == QLatin1String(name); });
}

// The walk's stream for one form: the plan's seed and the form's name, the
// same in every process and whichever forms are walked.
quint64 formSeed(quint64 seed, const QString& form)
{
    quint64 hash = 1469598103934665603ULL ^ seed;
    for (const char byte : form.toUtf8()) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
}

QString normalised(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const double number = value.toDouble();
        return QString::number(std::round(number * 1e6) / 1e6, 'g', 15);
    }
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return value.toDateTime().date().toString(Qt::ISODate);
    default: break;
    }
    QString text = value.toString();
    // A stored number read as text by one engine and as a number by the other.
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    if (isNumber)
        return QString::number(std::round(number * 1e6) / 1e6, 'g', 15);
    // A date read as text ("2024-03-15" or "2024-03-15T00:00:00").
    if (text.size() >= 10 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-'))
        return text.left(10);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

QString rowText(const std::vector<QVariant>& values)
{
    QStringList parts;
    for (const QVariant& value : values)
        parts << normalised(value);
    return parts.join(QLatin1Char('|'));
}

QString upper(QString text) { return text.toUpper(); }

// Tells of every widget that takes the focus.
class FocusWatch : public QObject {
public:
    explicit FocusWatch(std::function<void(const QWidget*)> focused) : m_focused(std::move(focused)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType())
            m_focused(static_cast<const QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(const QWidget*)> m_focused;
};

// The keys of `typed` a field dropped as they were typed into it (empty:
// none, or none it can be told of): those its validator refused one by one,
// as the edit refuses them, where what it shows is what is left of them. A
// field's limit of characters, its letter case, a text it grows or reformats
// as typed, a combo box and a mask are what the field is built to do: never
// a key lost.
QString lostKeys(const QLineEdit& edit, const QString& typed)
{
    if (typed.isEmpty() || !edit.inputMask().isEmpty() || qobject_cast<QComboBox*>(edit.parentWidget())
        || qobject_cast<QAbstractSpinBox*>(edit.parentWidget()))
        return {};
    const QValidator* validator = edit.validator();
    const auto takes = [validator](const QString& text) {
        QString probe = text;
        int cursor = static_cast<int>(probe.size());
        return !validator || validator->validate(probe, cursor) != QValidator::Invalid;
    };
    QString kept;
    QString dropped;
    for (const QChar key : typed) {
        // Full: no character at all goes after what it holds (its length,
        // a number's digits or decimals), so the rest is the limit's.
        if (kept.size() >= edit.maxLength()
            || std::none_of(std::begin(u"0aA"), std::end(u"0aA") - 1,
                            [&](char16_t other) { return takes(kept + QChar(other)); }))
            break;
        QString probe = kept + key;
        int cursor = static_cast<int>(probe.size());
        if (validator && validator->validate(probe, cursor) == QValidator::Invalid) {
            dropped += key;
            continue;
        }
        if (probe.size() <= kept.size())
            break; // the validator cut it to the field's characters
        kept = probe;
    }
    if (dropped.isEmpty() || edit.text().compare(kept, Qt::CaseInsensitive) != 0)
        return {};
    return dropped;
}

} // namespace

// Every row of the tables a form's datasets write, by key (or by the whole
// row where a dataset names no key).
struct FormWalk::Snapshot {
    std::map<QString, std::map<QString, std::vector<QVariant>>> tables;
    std::map<QString, QStringList> columns;
};

// Every write the database layer tells of, kept for the step being walked
// (a step walked inside another's dialog keeps its own); those outside any
// step (as a form opens or closes) apart.
class FormWalk::Writes final : public kv::db::WriteObserver {
public:
    void written(const kv::db::RowWrite& write) override
    {
        if (write.table == QLatin1String("RESERVAS") && write.kind == kv::db::WriteKind::Insert) {
            const qsizetype table = write.names.indexOf(QStringLiteral("TABELA"));
            const qsizetype key = write.names.indexOf(QStringLiteral("CHAVE"));
            if (table >= 0 && key >= 0) {
                const Claim claim{write.alias, write.values[static_cast<std::size_t>(table)].toString(),
                                  write.values[static_cast<std::size_t>(key)].toString()};
                claims.insert(claim);
                sinceOpening.insert(claim);
                // Claim work on the database ends first what the data layer
                // owes there.
                std::erase_if(owed, [&](const Claim& given) { return std::get<0>(given) == write.alias; });
            }
        }
        (steps.empty() ? outside : *steps.back()).push_back(write);
    }

    std::vector<std::vector<kv::db::RowWrite>*> steps;
    std::vector<kv::db::RowWrite> outside;
    // Every claim written while the form was walked: alias, table, key; and
    // those since it was last opened.
    using Claim = std::tuple<QString, QString, QString>;
    std::set<Claim> claims;
    std::set<Claim> sinceOpening;
    // Claims of a form closed while the server was away: their release is
    // owed by the data layer until the next claim work on their database.
    std::set<Claim> owed;
};

WalkPlan WalkPlan::fromEnvironment(int defaultSteps)
{
    WalkPlan plan;
    plan.steps = defaultSteps;
    bool ok = false;
    if (const quint64 seed = qEnvironmentVariable("KV_WALK_SEED").toULongLong(&ok); ok)
        plan.seed = seed;
    if (const int steps = qEnvironmentVariableIntValue("KV_WALK_STEPS", &ok); ok && steps > 0)
        plan.steps = steps;
    const QString only = qEnvironmentVariable("KV_WALK_FORMS");
    if (!only.isEmpty())
        plan.only = only.split(QLatin1Char(','), Qt::SkipEmptyParts);
    plan.ownServer = qEnvironmentVariable("KV_WALK_PG_DIR");
    plan.otherStation = qEnvironmentVariable("KV_WALK_OTHER_STATION") != QLatin1String("0");
    return plan;
}

FormWalk::FormWalk(Scenario& scenario, WalkPlan plan)
    : m_scenario(scenario), m_plan(std::move(plan)), m_random(m_plan.seed), m_writes(std::make_unique<Writes>()),
      m_firstSeen(std::make_unique<Snapshot>())
{
    kv::db::observeWrites(m_writes.get());
    if (m_plan.otherStation)
        m_other = std::make_unique<OtherWorkstation>(m_scenario);
    // Questions and dialogs come as the gestures raise them: answered at
    // random, from the seed.
    m_scenario.messages().answerUnqueued([this](const QString& text) {
        // Giving up answers each question the way that drops the record: "Não"
        // to a save, "Sim" to closing without one.
        const bool dropsOnYes = text.contains(QLatin1String("sem gravar"), Qt::CaseInsensitive);
        const bool atRandom = m_random.bounded(3) != 0;
        const bool yes = m_givingUp ? dropsOnYes : atRandom;
        m_answers << yes;
        m_steps << QStringLiteral("    pergunta \"%1\": %2")
                       .arg(text.simplified(), yes ? QStringLiteral("Sim") : QStringLiteral("Não"));
        return yes;
    });
    m_scenario.onUnqueuedDialog([this](FormDriver& dialog) { handleDialog(dialog); });
    m_focusWatch = std::make_unique<FocusWatch>(
        [this](const QWidget* widget) { m_focusIns.emplace_back(m_scenario.messages().entries().size(), widget); });
    qApp->installEventFilter(m_focusWatch.get());
}

FormWalk::~FormWalk()
{
    kv::db::observeWrites(nullptr);
    qApp->removeEventFilter(m_focusWatch.get());
    m_scenario.messages().answerUnqueued({});
    m_scenario.onUnqueuedDialog({});
}

QStringList FormWalk::formsToWalk(int part, int parts)
{
    QStringList chosen;
    QStringList names = m_scenario.forms().classNames();
    names.sort();
    int index = 0;
    for (const QString& name : names) {
        if (!m_plan.only.isEmpty() && !m_plan.only.contains(name))
            continue;
        if (index++ % parts == part)
            chosen << name;
    }
    return chosen;
}

QDialog* FormWalk::open(const QString& className, Visit* visit)
{
    *visit = Visit::NoWindow;
    QDialog* form = nullptr;
    m_record = {};
    for (const OpenedOnRecord& opener : OnRecord)
        if (className == QLatin1String(opener.form))
            form = opener.make(m_scenario, &m_scenario.mainWindow(), &m_record);
    if (!form)
        form = m_scenario.forms().create(className, &m_scenario.mainWindow());
    if (!form)
        return nullptr;
    if (!form->layout()) { // a class without a window of its own
        delete form;
        return nullptr;
    }
    *visit = Visit::ClosedAtOpening;
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    // Shown as the scenario shows a window of the test's (a form that is
    // modal is then not taken for a dialog it opened); filled at its first
    // activation.
    m_scenario.show(form);
    m_scenario.settle();
    if (!form->isVisible()) { // it said why and closed at its opening
        delete form;
        return nullptr;
    }
    *visit = Visit::Walked;
    m_typed = false;
    m_buttonsAtOpen.clear();
    for (const QStringList& names : {buttonsOf(Gesture::Insert), buttonsOf(Gesture::Finish), QStringList{"BotPrint"}})
        if (!usableOf(form, names).isEmpty())
            m_buttonsAtOpen.push_back(names);
    return form;
}

bool FormWalk::editsData(QWidget* window) const
{
    for (auto* edit : window->findChildren<QLineEdit*>())
        if (!edit->isReadOnly() && edit->focusPolicy() != Qt::NoFocus)
            return true;
    for (auto* grid : window->findChildren<kv::ui::DbGrid*>())
        if (grid->editTriggers() != QAbstractItemView::NoEditTriggers)
            return true;
    for (const QString& name : buttonsOf(Gesture::Insert) + buttonsOf(Gesture::Save))
        if (window->findChild<QWidget*>(name))
            return true;
    return false;
}

std::vector<kv::db::Dataset*> FormWalk::datasetsOf(QWidget* window) const
{
    std::vector<kv::db::Dataset*> found;
    auto add = [&found](kv::db::Dataset* dataset) {
        if (dataset && std::find(found.begin(), found.end(), dataset) == found.end())
            found.push_back(dataset);
    };
    for (auto* edit : window->findChildren<kv::ui::DbEdit*>())
        add(edit->dataset());
    for (auto* grid : window->findChildren<kv::ui::DbGrid*>())
        add(grid->dataset());
    return found;
}

std::vector<FormWalk::TableRef> FormWalk::tablesOf(QWidget* window)
{
    static const QRegularExpression named(QStringLiteral(R"((?:INSERT\s+INTO|UPDATE|DELETE\s+FROM)\s+"?(\w+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    std::vector<TableRef> tables;
    for (kv::db::Dataset* dataset : datasetsOf(window)) {
        const kv::db::UpdateStatements& statements = dataset->updateStatements();
        if (statements.isEmpty() || !dataset->connection())
            continue;
        TableRef ref;
        ref.alias = dataset->connection()->alias();
        if (statements.writesTable()) {
            ref.table = upper(statements.table);
            ref.key = statements.keyColumns;
            ref.columns = statements.tableColumns;
        } else {
            for (const QString& sql : {statements.insertSql, statements.modifySql, statements.deleteSql}) {
                const QRegularExpressionMatch match = named.match(sql);
                if (match.hasMatch()) {
                    ref.table = upper(match.captured(1));
                    break;
                }
            }
        }
        if (ref.table.isEmpty())
            continue;
        auto same = std::find_if(tables.begin(), tables.end(),
                                 [&ref](const TableRef& other) { return other.table == ref.table; });
        if (same == tables.end())
            tables.push_back(ref);
        else if (same->key.isEmpty())
            *same = ref;
    }
    return tables;
}

FormWalk::Snapshot FormWalk::snapshot(const std::vector<TableRef>& tables)
{
    Snapshot shot;
    for (const TableRef& ref : tables) {
        kv::db::QueryResult result;
        try {
            result = m_scenario.connect(ref.alias)->query(QStringLiteral("SELECT * FROM %1").arg(ref.table));
        } catch (const kv::db::DbError& error) {
            if (!serverAway(error))
                throw;
            continue; // the server is down: nothing to compare this time
        }
        QStringList columns;
        for (const QString& column : result.columns)
            columns << upper(column);
        std::vector<int> keyAt;
        for (const QString& key : ref.key)
            keyAt.push_back(static_cast<int>(columns.indexOf(upper(key))));
        const bool keyed = !keyAt.empty() && std::none_of(keyAt.begin(), keyAt.end(), [](int i) { return i < 0; });
        auto& rows = shot.tables[ref.table];
        for (auto& row : result.rows) {
            QString key;
            if (keyed) {
                QStringList parts;
                for (int i : keyAt)
                    parts << normalised(row[static_cast<std::size_t>(i)]);
                key = parts.join(QLatin1Char('|'));
            } else {
                key = rowText(row);
                for (int copy = 2; rows.count(key); ++copy)
                    key = rowText(row) + QStringLiteral("#%1").arg(copy);
            }
            rows[key] = std::move(row);
        }
        shot.columns[ref.table] = columns;
    }
    return shot;
}

Visit FormWalk::walk(const QString& className, QString* why)
{
    m_form = className;
    m_steps.clear();
    m_focusIns.clear();
    m_refused.clear();
    m_writes->outside.clear();
    m_writes->claims.clear();
    m_writes->sinceOpening.clear();
    m_writes->owed.clear();
    m_random.seed(formSeed(m_plan.seed, className));
    m_checkRandom.seed(formSeed(m_plan.seed, className) ^ 0x5bd1e995ULL);
    m_pending = {};
    m_aim = {};
    m_fillingNew = false;
    m_typingLine = false;
    m_keptTyped.clear();
    m_typedBound.clear();
    if (m_other)
        m_other->start(formSeed(m_plan.seed, className));
    // Named before its steps: a walk cut short by a crash says where it was.
    std::cout << "passeio: " << className.toStdString() << std::endl;
    QList<QPointer<QWidget>> shownBefore;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            shownBefore << window;
    const std::size_t messagesAtOpening = m_scenario.messages().entries().size();
    Visit visit = Visit::Walked;
    QPointer<QDialog> form = open(className, &visit);
    if (!form && visit == Visit::ClosedAtOpening) {
        // An earlier form may have cleared a setting this one needs (as the
        // settings allow): put back, it is walked all the same.
        QStringList restored;
        try {
            restored = putBack();
        } catch (const std::exception& error) {
            escaped(error);
        }
        if (!restored.isEmpty()) {
            std::cout << "passeio: " << className.toStdString()
                      << " deixado sem abrir por um formulário anterior; reposto: "
                      << restored.join(QStringLiteral("; ")).toStdString() << std::endl;
            m_steps << QStringLiteral("reposto: ") + restored.join(QStringLiteral("; "));
            form = open(className, &visit);
        }
    }
    if (!form) {
        const auto& entries = m_scenario.messages().entries();
        if (why && entries.size() > messagesAtOpening)
            *why = entries.back().text.simplified();
        return visit;
    }
    if (!editsData(form)) {
        closeForm(form);
        delete form;
        return Visit::EditsNothing;
    }
    remember(tablesOf(form));
    m_unpaired = unpaired();
    const int faultsBefore = m_faults;
    for (int index = 0; index < m_plan.steps && m_faults == faultsBefore; ++index) {
        if (!form || !form->isVisible()) {
            if (form && form->result() == QDialog::Accepted && handsClaimToOpener(className))
                giveUpClaims();
            m_writes->sinceOpening.clear();
            delete form;
            m_steps << QStringLiteral("reabre");
            m_fillingNew = false;
            m_typingLine = false;
            m_keptTyped.clear();
            m_typedBound.clear();
            if (m_other)
                m_other->forget();
            form = open(className, &visit);
            if (!form)
                break;
        }
        try {
            if (!m_plan.ownServer.isEmpty() && m_scenario.applicationDatabase()->dialect() == kv::db::Dialect::Postgres
                && m_random.bounded(20) == 0)
                outage(form);
            else {
                otherActs(form);
                step(form, index);
            }
        } catch (const std::exception& error) {
            escaped(error);
        }
        ++m_stepsWalked;
    }
    // Whatever the walk left, the form still cancels and closes.
    if (form) {
        try {
            const std::size_t outsideBefore = m_writes->outside.size();
            const std::size_t messagesAtClose = m_scenario.messages().entries().size();
            if (form->isVisible() && !closeForm(form))
                fault(QStringLiteral("o formulário não fecha"));
            if (!form->isVisible() && form->result() == QDialog::Accepted && handsClaimToOpener(className))
                giveUpClaims();
            expectPaired(
                std::vector<kv::db::RowWrite>(m_writes->outside.begin() + static_cast<std::ptrdiff_t>(outsideBefore),
                                              m_writes->outside.end()),
                messagesAtClose);
            if (m_other) {
                Done closing;
                closing.text = QStringLiteral("fecho");
                otherChecks(form, closing,
                            std::vector<kv::db::RowWrite>(m_writes->outside.begin()
                                                              + static_cast<std::ptrdiff_t>(outsideBefore),
                                                          m_writes->outside.end()));
            }
        } catch (const std::exception& error) {
            escaped(error);
        }
        delete form;
    }
    if (m_other) {
        std::vector<kv::db::RowWrite> theirs;
        m_writes->steps.push_back(&theirs);
        m_other->undo();
        m_writes->steps.pop_back();
    }
    // Windows a side door left open (a preview) close with the walk of their form.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && !shownBefore.contains(window))
            window->close();
    m_scenario.settle();
    // What was refused is not stored by the close either.
    expectNoRefusedValueWritten(m_writes->outside);
    expectNoClaimLeft();
    return Visit::Walked;
}

QStringList FormWalk::unpressedButtons(const QString& className)
{
    // What a button says it does: its caption (without its key letter or
    // number) or, for a button with a letter only, its hint.
    static const QRegularExpression saying(QStringLiteral("^(?:\\d\\s*)?(Gravar|Guardar|Cancelar|Terminar|Sair)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto gestureOf = [](const QString& said) {
        const QString word = said.toLower();
        if (word == QLatin1String("gravar") || word == QLatin1String("guardar"))
            return Gesture::Save;
        if (word == QLatin1String("cancelar"))
            return Gesture::Cancel;
        return Gesture::Finish;
    };
    Visit visit = Visit::Walked;
    m_form = className;
    QPointer<QDialog> form = open(className, &visit);
    if (!form)
        return {};
    QStringList found;
    const auto look = [&](QWidget* button, const QString& caption, const QString& hint) {
        QRegularExpressionMatch match = saying.match(QString(caption).remove(QLatin1Char('&')).trimmed());
        if (!match.hasMatch())
            match = saying.match(hint.trimmed());
        if (match.hasMatch() && !buttonsOf(gestureOf(match.captured(1))).contains(buttonName(button)))
            found << QStringLiteral("%1: %2 \"%3\" (%4)")
                         .arg(className, buttonName(button), QString(caption).remove(QLatin1Char('&')), hint);
    };
    for (auto* button : form->findChildren<QAbstractButton*>())
        if (button->window() == form)
            look(button, button->text(), button->toolTip());
    for (auto* button : form->findChildren<kv::ui::GlyphButton*>())
        if (button->window() == form)
            look(button, button->Caption(), button->Hint());
    if (form->isVisible())
        closeForm(form);
    delete form;
    return found;
}

void FormWalk::remember(const std::vector<TableRef>& tables)
{
    std::vector<TableRef> fresh;
    for (const TableRef& ref : tables)
        if (!ref.key.isEmpty() && !m_firstSeen->tables.count(ref.table))
            fresh.push_back(ref);
    if (fresh.empty())
        return;
    Snapshot shot = snapshot(fresh);
    for (const TableRef& ref : fresh) {
        if (!shot.tables.count(ref.table))
            continue; // not read this time: found later
        m_firstSeen->tables[ref.table] = std::move(shot.tables[ref.table]);
        m_firstSeen->columns[ref.table] = shot.columns[ref.table];
        m_seenTables.push_back(ref);
    }
}

QStringList FormWalk::putBack()
{
    QStringList restored;
    const Snapshot now = snapshot(m_seenTables);
    for (const TableRef& ref : m_seenTables) {
        const auto rows = now.tables.find(ref.table);
        if (rows == now.tables.end() || now.columns.at(ref.table) != m_firstSeen->columns.at(ref.table))
            continue;
        const QStringList& columns = now.columns.at(ref.table);
        if (std::any_of(ref.key.begin(), ref.key.end(),
                        [&columns](const QString& column) { return !columns.contains(upper(column)); }))
            continue; // its rows are told apart by their whole values
        const auto& first = m_firstSeen->tables.at(ref.table);
        for (const auto& [key, row] : rows->second) {
            const auto was = first.find(key);
            if (was == first.end())
                continue;
            QStringList set;
            QStringList cleared;
            kv::db::Params params;
            for (qsizetype i = 0; i < columns.size(); ++i) {
                const auto at = static_cast<std::size_t>(i);
                if (normalised(row[at]).isEmpty() && !normalised(was->second[at]).isEmpty()) {
                    set << QStringLiteral("%1 = :V%2").arg(columns[i]).arg(i);
                    params.set(QStringLiteral("V%1").arg(i), was->second[at]);
                    cleared << columns[i];
                }
            }
            if (set.isEmpty())
                continue;
            QStringList where;
            for (const QString& column : ref.key) {
                const qsizetype i = columns.indexOf(upper(column));
                where << QStringLiteral("%1 = :K%2").arg(columns[i]).arg(i);
                params.set(QStringLiteral("K%1").arg(i), row[static_cast<std::size_t>(i)]);
            }
            m_scenario.connect(ref.alias)->exec(
                QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                    .arg(ref.table, set.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))),
                params);
            restored << QStringLiteral("%1 %2: %3").arg(ref.table, key, cleared.join(QStringLiteral(", ")));
        }
    }
    return restored;
}

void FormWalk::step(QWidget* window, int index)
{
    const std::vector<TableRef> tables = tablesOf(window);
    const std::size_t messagesBefore = m_scenario.messages().entries().size();
    const int updateErrorsBefore = m_updateErrors;
    const int dialogStepsBefore = m_dialogSteps;
    const bool typedBefore = m_typed;
    const QString prefix = m_dialogDepth > 0 ? QStringLiteral("    no diálogo %1: ").arg(window->objectName())
                                             : QStringLiteral("%1. ").arg(index + 1);
    const int line = static_cast<int>(m_steps.size());
    m_steps << prefix;
    std::vector<kv::db::RowWrite> writes;
    m_writes->steps.push_back(&writes);
    Done done;
    const std::vector<Done::Expected> leaving = declared(window, false);
    // The form's own steps are looked at after each gesture; a dialog has
    // read its records as it opened, before anything is typed in it.
    if (m_other && m_dialogDepth > 0)
        m_other->seenInDialog(window);
    // A new record is filled now and then, its values one after the other,
    // then saved; the random gestures go on between them. A line begun
    // meanwhile is finished first, as a user does: the record's fields are
    // out of reach while it is typed, and the filling would be given up.
    m_lineStep = m_typingLine && m_dialogDepth == 0;
    if (m_typingLine && m_dialogDepth == 0 && m_checkRandom.bounded(4) != 0) {
        m_aim = nextOfLine(window);
        m_typingLine = m_aim.kind != Gesture::Nothing;
    } else if (m_fillingNew && m_dialogDepth == 0 && m_checkRandom.bounded(8) != 0) {
        m_aim = nextOfNewRecord(window);
        if (m_aim.kind == Gesture::Save || m_aim.kind == Gesture::Nothing)
            m_fillingNew = false;
    } else if (!m_typingLine && m_dialogDepth == 0 && !m_fillingNew && linesTypedOn(m_form)
               && m_checkRandom.bounded(8) == 0) {
        m_aim = startOfLine(window);
    } else if (!m_typingLine && m_dialogDepth == 0 && !m_fillingNew && savesNewRecord(m_form)
               && m_checkRandom.bounded(32) == 0) {
        // The lines' typing takes many steps: a new record is begun now and
        // then all the same, or its save is walked too seldom.
        m_aim.kind = Gesture::Insert;
    }
    try {
        done = gesture(window, m_dialogDepth > 0 ? nullptr : window, Gesture::Nothing, line);
        if (m_dialogDepth == 0 && (done.kind == Gesture::Insert || recordCancelled(done)))
            m_fillingNew = done.kind == Gesture::Insert && savesNewRecord(m_form);
        if (m_dialogDepth == 0 && done.kind == Gesture::SideDoor
            && std::any_of(std::begin(LinesTyped), std::end(LinesTyped), [&](const LineTyping& lines) {
                   return listed(lines.form, m_form) && listed(lines.starts, done.control);
               })) {
            m_typingLine = true;
            m_lineTyped = nullptr;
        }
        m_scenario.settle();
        // The field the gesture left, and the one it came to (with those a
        // gesture passed through on its way, which it declared itself).
        done.declared.insert(done.declared.begin(), leaving.begin(), leaving.end());
        for (Done::Expected& expected : declared(window, true))
            done.declared.push_back(std::move(expected));
    } catch (...) {
        m_writes->steps.pop_back();
        throw;
    }
    m_writes->steps.pop_back();
    const auto& entries = m_scenario.messages().entries();
    // A beep refuses like a message does, so the steps show it too: a
    // finding that names no message would otherwise not say what refused.
    for (std::size_t i = messagesBefore; i < entries.size(); ++i)
        if (entries[i].kind == ScriptedMessages::Kind::Beep)
            m_steps << QStringLiteral("    sinal sonoro");
        else if (entries[i].kind != ScriptedMessages::Kind::Question)
            m_steps << QStringLiteral("    mensagem \"%1\"").arg(entries[i].text.simplified());
    const bool walkedDialog = dialogStepsBefore != m_dialogSteps;
    // A step that walked a dialog's steps leaves what they said to their own checks.
    const bool refused = !walkedDialog && m_updateErrors > updateErrorsBefore;
    // A deletion answered Sim may be left pending by its form, for the next
    // save to write: as something typed, the next move may store it.
    const bool deleted = done.kind == Gesture::Delete && m_answers.mid(done.answersBefore).contains(true);
    if (done.typed || done.kind == Gesture::SideDoor || walkedDialog || deleted)
        m_typed = true;
    if (!done.typed && QApplication::focusWidget() != m_pending.field)
        m_pending = {};
    check(window, done, writes, tables, walkedDialog ? 0 : messagesBefore, refused, walkedDialog, typedBefore);
    otherChecks(window, done, writes);
}

bool FormWalk::recordCancelled(const Done& done)
{
    return done.kind == Gesture::Cancel && nameList(RecordCancel).contains(done.control);
}

FormWalk::Aim FormWalk::nextOfNewRecord(QWidget* window)
{
    Aim aim;
    // The field the form asks for first, where it is one to fill; then the
    // others in the table's order.
    std::vector<const TakenValues*> order;
    for (const TakenValues& takes : Takes)
        if (m_form == QLatin1String(takes.form))
            order.insert(QApplication::focusWidget()
                                 && QApplication::focusWidget()->objectName() == QLatin1String(takes.field)
                             ? order.begin()
                             : order.end(),
                         &takes);
    for (const TakenValues* takes : order) {
        auto* field = window->findChild<QLineEdit*>(QString::fromLatin1(takes->field));
        if (!field || field->window() != window || field->isReadOnly())
            continue;
        const QStringList values = takenValues(m_scenario, *takes);
        if (values.isEmpty() || values.contains(field->text().trimmed()))
            continue;
        if (usable(field)) {
            aim.kind = Gesture::Type;
            aim.field = field;
            aim.value = values.at(m_checkRandom.bounded(static_cast<int>(values.size())));
            return aim;
        }
        // On a page not shown: that page first; a field out of reach leaves
        // the record to the walk.
        return pageOf(field);
    }
    for (const NewRecordSave& saves : NewRecordSaves)
        if (m_form == QLatin1String(saves.form)) {
            aim.kind = Gesture::Save;
            aim.control = window->findChild<QWidget*>(QString::fromLatin1(saves.savedBy));
        }
    return aim;
}

FormWalk::Aim FormWalk::startOfLine(QWidget* window)
{
    Aim aim;
    const LineTyping* lines = linesTypedOn(m_form);
    if (!lines)
        return aim;
    // The record's fields its Gravar asks to agree, first.
    for (const QString& name : nameList(lines->agreeing)) {
        auto* field = window->findChild<QLineEdit*>(name);
        if (!field || field->window() != window || field->isReadOnly())
            continue;
        QString value;
        for (const ComputedValue& computes : Computes)
            if (value.isEmpty() && listed(computes.form, m_form) && listed(computes.fields, name))
                value = computes.value(*window, name);
        const std::optional<double> shown = kv::text::parseNumber(field->text());
        if (value.isEmpty() || (shown && kv::text::parseNumber(value) == shown))
            continue;
        if (usable(field)) {
            aim.kind = Gesture::Type;
            aim.field = field;
            aim.value = value;
            return aim;
        }
        return pageOf(field);
    }
    QList<QWidget*> starts;
    QWidget* first = nullptr;
    for (const QString& name : nameList(lines->starts))
        for (auto* button : window->findChildren<QWidget*>(name))
            if (button->window() == window) {
                first = first ? first : button;
                if (usable(button))
                    starts << button;
            }
    if (!starts.isEmpty()) {
        aim.kind = Gesture::SideDoor;
        aim.control = starts.at(m_checkRandom.bounded(static_cast<int>(starts.size())));
        return aim;
    }
    // The lines' page turned to first.
    return first ? pageOf(first) : aim;
}

FormWalk::Aim FormWalk::pageOf(QWidget* widget)
{
    // The outermost page not shown, as a user turns to it.
    Aim aim;
    for (QWidget* page = widget->parentWidget(); page && page != widget->window(); page = page->parentWidget()) {
        QWidget* stack = page->parentWidget();
        auto* notebook = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr);
        if (notebook && notebook->indexOf(page) >= 0 && notebook->currentWidget() != page) {
            aim.kind = Gesture::Page;
            aim.notebook = notebook;
            aim.page = notebook->indexOf(page);
        }
    }
    return aim.kind == Gesture::Page && usable(aim.notebook) ? aim : Aim{};
}

FormWalk::Aim FormWalk::nextOfLine(QWidget* window)
{
    Aim aim;
    const LineTyping* lines = linesTypedOn(m_form);
    if (!lines)
        return aim;
    // The line is in progress while its page shows its buttons, none of
    // them usable.
    bool shown = false;
    for (const QString& name : nameList(lines->starts))
        for (auto* button : window->findChildren<QWidget*>(name)) {
            if (button->window() != window || !button->isVisible())
                continue;
            if (button->isEnabled())
                return aim;
            shown = true;
        }
    QWidget* focused = QApplication::focusWidget();
    if (!shown || !focused || focused->window() != window || !usable(focused))
        return aim;
    // A figure the field takes, where the focus is, once.
    if (listed(lines->figures, focused->objectName()) && focused != m_lineTyped && m_checkRandom.bounded(3) != 0) {
        aim.kind = Gesture::Type;
        aim.field = focused;
        aim.value = QString::number(m_checkRandom.bounded(lines->lowest, lines->highest + 1));
        m_lineTyped = focused;
        return aim;
    }
    if (lines->recordSaves && m_checkRandom.bounded(2) == 0) {
        aim.kind = Gesture::Save;
        return aim;
    }
    aim.kind = Gesture::Enter;
    aim.presses = m_checkRandom.bounded(1, 13);
    return aim;
}

QString FormWalk::valueFor(QWidget* field, bool refused)
{
    static const QStringList words{QStringLiteral("PASSEIO"), QStringLiteral("TESTE"), QStringLiteral("ABC"),
                                   QStringLiteral("Caixa Nova"), QStringLiteral("XPTO")};
    for (const ComputedValue& computes : Computes) {
        if (refused || !listed(computes.form, m_form) || !listed(computes.fields, field->objectName())
            || m_random.bounded(2) != 0)
            continue;
        if (const QString value = computes.value(*field->window(), field->objectName()); !value.isEmpty())
            return value;
    }
    for (const TakenValues& takes : Takes) {
        if (refused || m_form != QLatin1String(takes.form) || field->objectName() != QLatin1String(takes.field)
            || m_random.bounded(2) != 0)
            continue;
        const QStringList values = takenValues(m_scenario, takes);
        if (!values.isEmpty())
            return values.at(m_random.bounded(static_cast<int>(values.size())));
    }
    auto* bound = qobject_cast<kv::ui::DbEdit*>(field);
    kv::db::Dataset* dataset = bound ? bound->dataset() : nullptr;
    const int index = dataset && dataset->isOpen() ? dataset->fieldIndex(bound->fieldName()) : -1;
    if (index >= 0) {
        const kv::db::FieldDef& def = dataset->fieldDef(index);
        switch (def.type) {
        case kv::db::FieldType::Int16:
        case kv::db::FieldType::Int32:
        case kv::db::FieldType::Int64:
            if (refused && m_random.bounded(3) == 0)
                return QStringLiteral("12a"); // a figure with a letter: no figure at all
            return refused ? QStringLiteral("99999999999") : QString::number(m_random.bounded(1, 100));
        case kv::db::FieldType::Float:
            if (refused && m_random.bounded(3) == 0)
                return QStringLiteral("12a");
            return refused ? QStringLiteral("0,0000001") : QStringLiteral("%1,5").arg(m_random.bounded(1, 100));
        case kv::db::FieldType::Text: {
            if (refused)
                return m_random.bounded(2) ? QString() : QString(def.size + 3, QLatin1Char('Z'));
            const QString word = words.at(m_random.bounded(static_cast<int>(words.size())));
            return def.size > 0 ? word.left(def.size) : word;
        }
        default: break;
        }
    }
    // A plain figure field keeps a letter typed for its check to refuse.
    if (kv::ui::isFigureField(field)) {
        if (refused)
            return m_random.bounded(2) ? QStringLiteral("12a") : QStringLiteral("x5");
        return QString::number(m_random.bounded(1, 100));
    }
    if (refused)
        return m_random.bounded(2) ? QString() : QStringLiteral("ZZZZZZZZZZZZZZZZZZZZZZZZZ");
    if (auto* edit = qobject_cast<QLineEdit*>(field); edit && edit->maxLength() < 6)
        return QString::number(m_random.bounded(1, 10));
    return m_random.bounded(2) ? QString::number(m_random.bounded(1, 100))
                               : words.at(m_random.bounded(static_cast<int>(words.size())));
}

FormWalk::Done FormWalk::gesture(QWidget* window, QWidget* top, Gesture forced, int line)
{
    auto named = [window](const QString& name) -> QWidget* {
        for (auto* widget : window->findChildren<QWidget*>())
            if (buttonName(widget) == name && usable(widget) && widget->window() == window)
                return widget;
        return nullptr;
    };
    // One of the buttons a gesture's row names that the window offers now.
    auto pressable = [this, &named](Gesture kind) -> QWidget* {
        QList<QWidget*> offered;
        for (const QString& name : buttonsOf(kind))
            if (QWidget* button = named(name))
                offered << button;
        return offered.isEmpty() ? nullptr : offered.at(m_random.bounded(static_cast<int>(offered.size())));
    };
    QList<QWidget*> fields;
    for (auto* edit : window->findChildren<QLineEdit*>())
        if (usable(edit) && edit->window() == window && !edit->isReadOnly() && edit->focusPolicy() != Qt::NoFocus)
            fields << edit;
    QList<kv::ui::DbGrid*> grids;
    for (auto* grid : window->findChildren<kv::ui::DbGrid*>())
        if (usable(grid) && grid->window() == window && grid->rowCount() > 0)
            grids << grid;
    // The lists a core fills (an order's consumption lines): their lines are clicked.
    QList<QTableWidget*> lists;
    for (auto* list : window->findChildren<QTableWidget*>())
        if (usable(list) && list->window() == window && list->rowCount() > 0)
            lists << list;
    QList<QWidget*> others;
    const auto addButton = [&others, window](QWidget* button, const QString& caption) {
        const QString name = buttonName(button);
        if (!usable(button) || button->window() != window || known(name)
            || (button->parentWidget() && known(button->parentWidget()->objectName())))
            return;
        if (untouchedButton().match(name).hasMatch() || untouchedButton().match(caption).hasMatch() || name.isEmpty())
            return;
        others << button;
    };
    // Eliminar: the button a table form or a worksheet deletes its record by.
    QList<QWidget*> deletes;
    for (const QString& name : buttonsOf(Gesture::Delete))
        for (auto* button : window->findChildren<QWidget*>(name))
            if (usable(button) && button->window() == window)
                deletes << button;
    QList<QTabWidget*> notebooks;
    for (auto* notebook : window->findChildren<QTabWidget*>())
        if (usable(notebook) && notebook->window() == window && notebook->count() > 1)
            notebooks << notebook;
    for (auto* button : window->findChildren<QAbstractButton*>())
        addButton(button, button->text());
    for (auto* button : window->findChildren<kv::ui::GlyphButton*>())
        addButton(button, button->Caption());

    auto click = [](QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    };
    const auto pick = [this] {
        int total = 0;
        for (const GestureRow& row : Gestures)
            total += row.weight;
        int chosen = m_random.bounded(total);
        for (const GestureRow& row : Gestures)
            if ((chosen -= row.weight) < 0)
                return row.kind;
        return Gesture::Nothing;
    };
    FormDriver driver(window);
    Done done;
    done.answersBefore = m_answers.size();
    // Told in the steps before it is made: a dialog it opens may fail the
    // walk before it returns.
    const QString prefix = line >= 0 ? m_steps[line] : QString();
    const auto told = [this, &done, line, &prefix](Gesture kind, const QString& text) {
        done.kind = kind;
        done.text = text;
        if (line >= 0)
            m_steps[line] = prefix + text;
        return done;
    };
    // A gesture aimed at a new record's next field or its save goes first.
    const Aim aim = std::exchange(m_aim, {});
    const Gesture first = aim.kind != Gesture::Nothing ? aim.kind : forced;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const bool aimed = attempt == 0 && aim.kind != Gesture::Nothing;
        switch (attempt == 0 && first != Gesture::Nothing ? first : pick()) {
        case Gesture::Insert:
            if (QWidget* button = pressable(Gesture::Insert)) {
                told(Gesture::Insert, QStringLiteral("Inserir"));
                click(button);
                return done;
            }
            break;
        case Gesture::Type:
            if (aimed && !fields.contains(aim.field))
                break;
            if (!fields.isEmpty()) {
                QWidget* field =
                    aimed ? aim.field.data() : fields.at(m_random.bounded(static_cast<int>(fields.size())));
                // As often, the field the form asks for (where the focus is), as
                // a user fills a new record field after field: drawn apart, so
                // that the gestures' stream stays as it was.
                if (QWidget* asked = QApplication::focusWidget();
                    !aimed && fields.contains(asked) && m_checkRandom.bounded(2) == 0)
                    field = asked;
                // Now and then a field whose value agrees with others (`Computes`),
                // which one drawn among the many seldom is.
                QList<QWidget*> computed;
                for (QWidget* candidate : std::as_const(fields))
                    if (std::any_of(std::begin(Computes), std::end(Computes), [&](const ComputedValue& computes) {
                            return listed(computes.form, m_form) && listed(computes.fields, candidate->objectName());
                        }))
                        computed << candidate;
                if (!aimed && !computed.isEmpty() && m_checkRandom.bounded(4) == 0)
                    field = computed.at(m_checkRandom.bounded(static_cast<int>(computed.size())));
                const bool refused = !aimed && forced == Gesture::Nothing && m_random.bounded(3) == 0;
                const QString value = aimed ? aim.value : valueFor(field, refused);
                told(Gesture::Type,
                     QStringLiteral("%1 \"%2\" em %3")
                         .arg(refused ? QStringLiteral("escreve (recusável)") : QStringLiteral("escreve"), value,
                              field->objectName()));
                QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(4, field->height() / 2));
                m_scenario.settle();
                // Clicking into a field may save the row of the field it
                // left (a field whose exit saves, or claims a code), whether
                // or not the focus stays where it was clicked; the keys write
                // nothing.
                done.writesBeforeKeys = m_writes->steps.empty() ? 0 : m_writes->steps.back()->size();
                // The click may have been refused (the focus held elsewhere by a check).
                if (QApplication::focusWidget() == field) {
                    done.typed = true;
                    done.refusable = refused;
                    done.value = value;
                    done.field = field->objectName();
                    if (auto* bound = qobject_cast<kv::ui::DbEdit*>(field); bound && bound->dataset()) {
                        const kv::db::UpdateStatements& statements = bound->dataset()->updateStatements();
                        done.table = upper(statements.table);
                        done.column = upper(bound->fieldName());
                        done.changedColumnsOnly = statements.writesTable();
                    }
                    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                    if (value.isEmpty())
                        QTest::keyClick(field, Qt::Key_Delete);
                    const std::size_t saidBefore = m_scenario.messages().entries().size();
                    driver.typeText(value);
                    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
                        done.shown = edit->text();
                        // Keys dropped as they were typed, nothing said: the
                        // field no longer shows what the user typed.
                        if (m_scenario.messages().entries().size() == saidBefore && QApplication::focusWidget() == edit)
                            done.lostKeys = lostKeys(*edit, value);
                    }
                    m_pending = {field, value, done.table, done.column, done.changedColumnsOnly, refused};
                }
                return done;
            }
            break;
        case Gesture::Enter:
            if (QWidget* from = QApplication::focusWidget(); from && from->window() == window) {
                // Now and then Return on through the fields, as a user goes
                // through a line's or a record's fields to the last, whose
                // exit stores it: drawn apart, so that the gestures' stream
                // stays as it was. It stops where something is said, the
                // focus stays or leaves the window.
                const int presses = aimed                           ? aim.presses
                                    : m_checkRandom.bounded(4) == 0 ? m_checkRandom.bounded(2, 13)
                                                                    : 1;
                told(Gesture::Enter,
                     presses > 1 ? QStringLiteral("Enter até %1 vezes desde %2").arg(presses).arg(from->objectName())
                                 : QStringLiteral("Enter em %1").arg(from->objectName()));
                const std::size_t saidBefore = m_scenario.messages().entries().size();
                // It stops, too, once a field's exit wrote: that write is judged
                // by what its own exit said, not by the fields after it.
                const std::vector<kv::db::RowWrite>* wrote = m_writes->steps.empty() ? nullptr : m_writes->steps.back();
                const std::size_t writtenBefore = wrote ? wrote->size() : 0;
                for (int press = 0; press < presses; ++press) {
                    QWidget* at = QApplication::focusWidget();
                    if (!at || at->window() != window || !window->isVisible()
                        || m_scenario.messages().entries().size() != saidBefore
                        || (wrote && wrote->size() != writtenBefore))
                        break;
                    // What the fields passed through write by design, as
                    // each left and entered (the first left is the caller's).
                    if (press > 0)
                        for (Done::Expected& expected : declared(window, false))
                            done.declared.push_back(std::move(expected));
                    driver.enter();
                    m_scenario.settle();
                    if (QApplication::focusWidget() == at)
                        break;
                    if (press + 1 < presses)
                        for (Done::Expected& expected : declared(window, true))
                            done.declared.push_back(std::move(expected));
                }
                return done;
            }
            break;
        case Gesture::Tab:
            if (QApplication::focusWidget() && QApplication::focusWidget()->window() == window) {
                told(Gesture::Tab, QStringLiteral("Tab"));
                driver.tab();
                return done;
            }
            break;
        case Gesture::GridRow:
        case Gesture::GridType:
            if (!lists.isEmpty() && (grids.isEmpty() || m_random.bounded(2) == 0)) {
                QTableWidget* list = lists.at(m_random.bounded(static_cast<int>(lists.size())));
                const int row = m_random.bounded(std::min(list->rowCount(), 12));
                const QModelIndex cell = list->model()->index(row, 0);
                list->scrollTo(cell);
                told(Gesture::GridRow, QStringLiteral("clica a linha %1 de %2").arg(row).arg(list->objectName()));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(cell).center());
                return done;
            }
            if (!grids.isEmpty()) {
                kv::ui::DbGrid* grid = grids.at(m_random.bounded(static_cast<int>(grids.size())));
                const int row = m_random.bounded(std::min(grid->rowCount(), 12));
                // A grid that takes values in its cells is typed into, as often as clicked.
                QList<int> editable;
                for (int column = 0; column < grid->model()->columnCount(); ++column)
                    if (grid->model()->flags(grid->model()->index(row, column)) & Qt::ItemIsEditable)
                        editable << column;
                const bool typing = !editable.isEmpty() && m_random.bounded(2) == 0;
                const int column = typing ? editable.at(m_random.bounded(static_cast<int>(editable.size()))) : 0;
                const QModelIndex cell = grid->model()->index(row, column);
                grid->scrollTo(cell);
                if (!typing) {
                    told(Gesture::GridRow, QStringLiteral("clica a linha %1 de %2").arg(row).arg(grid->objectName()));
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                                      grid->visualRect(cell).center());
                    return done;
                }
                told(Gesture::GridType,
                     QStringLiteral("clica a linha %1, coluna %2 de %3").arg(row).arg(column).arg(grid->objectName()));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
                m_scenario.settle();
                const bool refused = m_random.bounded(3) == 0;
                const QString value =
                    refused ? QStringLiteral("99999999999") : QString::number(m_random.bounded(1, 100));
                told(Gesture::GridType, QStringLiteral("escreve \"%1\" na linha %2, coluna %3 de %4, Enter")
                                            .arg(value)
                                            .arg(row)
                                            .arg(column)
                                            .arg(grid->objectName()));
                // The click may store the line it left; the keys come after.
                done.writesBeforeKeys = m_writes->steps.empty() ? 0 : m_writes->steps.back()->size();
                if (QApplication::focusWidget() == grid) {
                    done.typed = true;
                    done.refusable = refused;
                    done.value = value;
                    // Each key to the focused control, as a keyboard sends it: the
                    // first opens the cell's editor, the others go into it.
                    driver.typeText(value);
                    if (QWidget* editor = QApplication::focusWidget(); editor && editor != grid)
                        QTest::keyClick(editor, Qt::Key_Return);
                }
                return done;
            }
            break;
        case Gesture::Navigator: {
            static const QStringList moves{QStringLiteral("First"), QStringLiteral("Prior"), QStringLiteral("Next"),
                                           QStringLiteral("Last")};
            const QString move = moves.at(m_random.bounded(4));
            if (QWidget* navigator = named(QStringLiteral("BotNavig")))
                if (auto* button = navigator->findChild<QWidget*>(move); usable(button)) {
                    told(Gesture::Navigator, QStringLiteral("navegador %1").arg(move));
                    click(button);
                    return done;
                }
            break;
        }
        case Gesture::Page:
            if (aimed && !notebooks.contains(aim.notebook))
                break;
            if (!notebooks.isEmpty()) {
                QTabWidget* notebook =
                    aimed ? aim.notebook.data() : notebooks.at(m_random.bounded(static_cast<int>(notebooks.size())));
                const int page = aimed ? aim.page : m_random.bounded(notebook->count());
                QTabBar* tabs = notebook->tabBar();
                if (!tabs->isTabEnabled(page) || !tabs->isTabVisible(page))
                    break;
                told(Gesture::Page, QStringLiteral("página \"%1\" de %2")
                                        .arg(notebook->tabText(page).remove(QLatin1Char('&')), notebook->objectName()));
                QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(page).center());
                return done;
            }
            break;
        case Gesture::Delete:
            if (!deletes.isEmpty()) {
                QWidget* button = deletes.at(m_random.bounded(static_cast<int>(deletes.size())));
                told(Gesture::Delete, QStringLiteral("Eliminar (%1)").arg(button->objectName()));
                click(button);
                return done;
            }
            break;
        case Gesture::Cancel:
            if (QWidget* button = pressable(Gesture::Cancel)) {
                done.control = buttonName(button);
                told(Gesture::Cancel, QStringLiteral("Cancelar (%1)").arg(done.control));
                click(button);
                return done;
            }
            break;
        case Gesture::Save:
            // A new record saved by a click on its list, which has no Gravar.
            if (auto* list = qobject_cast<kv::ui::DbGrid*>(aim.control.data());
                aimed && !pressable(Gesture::Save) && list && usable(list) && list->window() == window
                && list->rowCount() > 0) {
                const QModelIndex cell = list->model()->index(0, 0);
                list->scrollTo(cell);
                told(Gesture::GridRow, QStringLiteral("clica a linha 0 de %1").arg(list->objectName()));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(cell).center());
                return done;
            }
            if (QWidget* button = pressable(Gesture::Save)) {
                told(Gesture::Save, QStringLiteral("Gravar (%1)").arg(buttonName(button)));
                checkPendingField(window, done);
                click(button);
                return done;
            }
            break;
        case Gesture::Finish:
            if (QWidget* button = pressable(Gesture::Finish)) {
                told(Gesture::Finish, QStringLiteral("Terminar"));
                checkPendingField(window, done);
                click(button);
                return done;
            }
            break;
        case Gesture::CloseBox:
            if (top == window) {
                told(Gesture::CloseBox, QStringLiteral("fecha a janela"));
                checkPendingField(window, done);
                window->close();
                return done;
            }
            break;
        case Gesture::SideDoor:
            if (aimed && !others.contains(aim.control.data()))
                break;
            if (!others.isEmpty()) {
                QWidget* button =
                    aimed ? aim.control.data() : others.at(m_random.bounded(static_cast<int>(others.size())));
                const QString name = buttonName(button);
                done.control = name;
                told(Gesture::SideDoor, QStringLiteral("botão %1").arg(name));
                click(button);
                return done;
            }
            break;
        case Gesture::Nothing: break;
        }
    }
    return told(Gesture::Nothing, QStringLiteral("nada"));
}

void FormWalk::handleDialog(FormDriver& dialog)
{
    QWidget* window = dialog.window();
    m_steps << QStringLiteral("    diálogo %1 \"%2\"").arg(window->objectName(), window->windowTitle());
    if (window->objectName() == QLatin1String("UpdateErrorForm")) {
        ++m_updateErrors;
        QStringList texts;
        for (auto* label : window->findChildren<QLabel*>())
            texts << label->text();
        const QString all = texts.join(QLatin1Char(' '));
        if (engineWords().match(all).hasMatch())
            fault(QStringLiteral("o erro de actualização mostra as palavras do motor: ") + all);
        dialog.clickButton(QStringLiteral("Abortar"));
        return;
    }
    // A form opened by a side door is walked a few steps, then left.
    const int faultsBefore = m_faults;
    if (qobject_cast<kv::ui::Form*>(window) && m_dialogDepth < 2 && editsData(window)) {
        ++m_dialogDepth;
        // The dialog's form starts with nothing typed in it.
        const bool typedInForm = std::exchange(m_typed, false);
        const int steps = m_random.bounded(1, 13);
        for (int i = 0; i < steps && dialog.isOpen() && m_faults == faultsBefore; ++i) {
            ++m_dialogSteps;
            step(window, i);
        }
        // Return, Esc or the close box may save what the dialog shows now.
        if (m_other && dialog.isOpen() && m_faults == faultsBefore)
            m_other->seenInDialog(window);
        m_typed = typedInForm;
        --m_dialogDepth;
    }
    for (int attempt = 0; attempt < 2 && dialog.isOpen(); ++attempt) {
        switch (m_random.bounded(3)) {
        case 0:
            m_steps << QStringLiteral("    no diálogo: Enter");
            dialog.enter();
            break;
        case 1:
            m_steps << QStringLiteral("    no diálogo: Esc");
            dialog.escape();
            break;
        default:
            m_steps << QStringLiteral("    no diálogo: fecha a janela");
            dialog.close();
            break;
        }
        m_scenario.settle();
    }
    // Left the way a user leaves a form that will not take Return or Esc.
    if (auto* form = qobject_cast<QDialog*>(window); form && form->isVisible() && !closeForm(form)) {
        fault(QStringLiteral("o diálogo %1 não fecha").arg(window->objectName()));
        form->hide(); // ends its modal loop, so that the walk goes on
    }
}

void FormWalk::check(QWidget* window, const Done& done, const std::vector<kv::db::RowWrite>& writes,
                     const std::vector<TableRef>& tables, std::size_t messagesBefore, bool refused, bool walkedDialog,
                     bool typedBefore)
{
    const auto& entries = m_scenario.messages().entries();
    // A refusal beeps or says so as an error or a warning (a check's reason
    // may come as information after its beep); a field's warning that lets
    // the focus go on refuses nothing.
    for (std::size_t i = walkedDialog ? entries.size() : messagesBefore; i < entries.size(); ++i)
        refused =
            refused
            || ((entries[i].kind == ScriptedMessages::Kind::Error || entries[i].kind == ScriptedMessages::Kind::Warning
                 || entries[i].kind == ScriptedMessages::Kind::Beep)
                && !onlyWarned(entries[i], i));
    refused = refused || done.fieldRefused;
    // A key a field drops as it is typed, without a word, is typing lost: what
    // the field then stores is not what was typed, and nothing says so.
    if (done.kind == Gesture::Type && !done.lostKeys.isEmpty())
        fault(QStringLiteral("\"%1\": o campo deixou cair \"%2\" sem aviso e mostra \"%3\"")
                  .arg(done.text, done.lostKeys, done.shown),
              Check::KeysLost);
    const GestureRow& row = rowOf(done.kind);
    const QStringList written = stored(writes);
    // A dataset stores or deletes its record by the record's key: a statement
    // of its that changed more rows lost the key.
    for (const kv::db::RowWrite& write : writes)
        if (write.kind != kv::db::WriteKind::Insert && write.rows > 1 && isDatasetWrite(window, write)) {
            fault(QStringLiteral("\"%1\": a gravação de um registo mudou %2 linhas:\n").arg(done.text).arg(write.rows)
                  + stored({write}).join(QLatin1Char('\n')));
            break;
        }
    std::vector<kv::db::RowWrite> undeclared;
    std::copy_if(writes.begin(), writes.end(), std::back_inserter(undeclared),
                 [&](const kv::db::RowWrite& write) { return !isDeclared(done, write); });
    // A record given up takes with it what was stored for it on the way; the
    // rest of what such a gesture wrote is judged as any other write.
    const bool givenUp = done.kind == Gesture::Cancel
                         || (row.leaves && !window->isVisible() && m_answers.mid(done.answersBefore).contains(false));
    // What the field a refusal or Cancelar sends the focus to writes on
    // entry (the user's own work rows) is that field's, as after any move.
    std::vector<kv::db::RowWrite> kept;
    std::copy_if(undeclared.begin(), undeclared.end(), std::back_inserter(kept), [&](const kv::db::RowWrite& write) {
        return !givenUp || write.kind != kv::db::WriteKind::Delete
               || std::none_of(std::begin(GivenUpByCancel), std::end(GivenUpByCancel), [&](const auto& given) {
                      return m_form == QLatin1String(given.form) && write.table == QLatin1String(given.table);
                  });
    });
    if (!written.isEmpty()) {
        const QString list = written.join(QLatin1Char('\n'));
        if (refused) {
            if (const QStringList wrote = stored(kept); !wrote.isEmpty())
                fault(QStringLiteral("uma gravação recusada escreveu na base de dados:\n")
                          + wrote.join(QLatin1Char('\n')),
                      Check::RefusedWrote);
        } else if (done.kind == Gesture::Cancel) {
            if (const QStringList wrote = stored(kept); !wrote.isEmpty())
                fault(QStringLiteral("\"Cancelar\" escreveu na base de dados:\n") + wrote.join(QLatin1Char('\n')),
                      Check::CancelWrote);
        } else if ((row.moves || row.leaves) && !typedBefore && !done.typed) {
            if (const QStringList unasked = stored(undeclared); !unasked.isEmpty())
                fault(QStringLiteral("\"%1\", sem nada escrito, escreveu na base de dados:\n").arg(done.text)
                          + unasked.join(QLatin1Char('\n')),
                      Check::UntypedMoveWrote);
        } else if (done.kind == Gesture::Delete && m_answers.size() > done.answersBefore
                   && !m_answers.mid(done.answersBefore).contains(true))
            fault(QStringLiteral("\"%1\", respondido Não, escreveu na base de dados:\n").arg(done.text) + list,
                  Check::DeclinedDeleteWrote);
        else if (done.kind == Gesture::Type && !walkedDialog)
            if (const QStringList keys = stored(writes, done.writesBeforeKeys); !keys.isEmpty())
                fault(QStringLiteral("o que se escreveu em \"%1\" foi gravado:\n").arg(done.text)
                          + keys.join(QLatin1Char('\n')),
                      Check::KeysWrote);
    }
    expectNoRefusedValueWritten(writes);
    expectPaired(writes, messagesBefore);
    // What was typed is kept out of the record once it is refused; the same
    // value taken later (by another field) may be stored.
    const bool askedFor = !window->isVisible() || !packsNothing(*window, m_form, done.field);
    if (done.typed) {
        std::erase_if(m_refused, [&](const Refused& r) { return r.value == done.value; });
        if (askedFor && refused && done.refusable && (!done.value.isEmpty() || done.changedColumnsOnly))
            m_refused.push_back({done.value, done.table, done.column, done.text});
    }
    // A value the field's own check refused when the walk ran it is stored
    // under that column by no gesture, however it skips the check.
    if (done.fieldChecked) {
        if (askedFor && done.fieldRefused && !done.table.isEmpty()
            && (!done.value.isEmpty() || done.changedColumnsOnly))
            m_refused.push_back({done.value, done.table, done.column, done.text, !done.refusable});
        // The gesture's own writes went after the check refused: judged as a refused step's above.
    }
    expectTypedKept(done, writes, refused, messagesBefore);
    expectStoredAsTyped(done, writes, refused);
    // Cancelar, and a save that went through, leave nothing typed behind; but
    // what the gesture typed and no write of it holds (a line of a grid typed
    // into, whose editor stored the line left before) is still to be stored.
    const bool typedAfterSave =
        done.typed
        && std::none_of(writes.begin() + static_cast<std::ptrdiff_t>(std::min(done.writesBeforeKeys, writes.size())),
                        writes.end(), [&done](const kv::db::RowWrite& write) {
                            return std::any_of(write.values.begin(), write.values.end(),
                                               [&done](const QVariant& value) {
                                                   return normalised(value) == normalised(QVariant(done.value));
                                               });
                        });
    // A line's Cancelar gives up the line, not what was typed in the record;
    // nor does a line's own save (the Return off its last field) store it.
    const bool lineStored = m_lineStep && done.kind != Gesture::Save;
    if (!refused && (recordCancelled(done) || (row.saves && !written.isEmpty() && !typedAfterSave && !lineStored)))
        m_typed = false;
    if (window->isVisible()) {
        const Snapshot after = snapshot(tables);
        expectShownIsStored(window, tables, after, refused);
    }
}

std::vector<FormWalk::Done::Expected> FormWalk::declared(QWidget* window, bool entering) const
{
    std::vector<Done::Expected> found;
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != window)
        return found;
    for (const DeclaredWrite& write : Declared) {
        if (write.onEntry != entering || !listed(write.form, m_form)
            || (write.field && !listed(write.field, focused->objectName())))
            continue;
        Done::Expected expected{QString::fromLatin1(write.table), write.kind, {}};
        for (const auto& [parameter, field] : write.shown) {
            if (!parameter)
                continue;
            auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(field));
            expected.values.emplace_back(QString::fromLatin1(parameter), edit ? edit->text().trimmed() : QString());
        }
        found.push_back(std::move(expected));
    }
    return found;
}

std::set<QString> FormWalk::unpaired()
{
    std::set<QString> found;
    for (const PairedRows& paired : Paired) {
        kv::db::QueryResult rows;
        kv::db::QueryResult held;
        try {
            const kv::db::Params year{{QStringLiteral("ANO"), m_scenario.session().state().WAno}};
            rows = (m_scenario.*paired.first)()->query(QString::fromLatin1(paired.rows), year);
            held = (m_scenario.*paired.other)()->query(QString::fromLatin1(paired.held), year);
        } catch (const kv::db::DbError& error) {
            if (!serverAway(error))
                throw;
            continue; // the server is down: looked at again after the next write
        }
        QSet<QString> there;
        for (const std::vector<QVariant>& row : held.rows)
            there.insert(row.front().toString().trimmed());
        for (const std::vector<QVariant>& row : rows.rows)
            for (std::size_t i = 1; i < row.size(); ++i) {
                const QString value = row[i].toString().trimmed();
                if (!value.isEmpty() && !there.contains(value))
                    found.insert(QStringLiteral("%1 [%2] %3 = %4")
                                     .arg(QString::fromLatin1(paired.table), normalised(row.front()),
                                          rows.columns.value(static_cast<qsizetype>(i)), value));
            }
    }
    return found;
}

void FormWalk::expectPaired(const std::vector<kv::db::RowWrite>& writes, std::size_t messagesBefore)
{
    const bool touched = std::any_of(writes.begin(), writes.end(), [](const kv::db::RowWrite& write) {
        return std::any_of(std::begin(Paired), std::end(Paired),
                           [&write](const PairedRows& paired) { return write.table == QLatin1String(paired.table); });
    });
    for (const kv::db::RowWrite& write : writes)
        if (write.kind == kv::db::WriteKind::Insert
            && std::any_of(std::begin(Paired), std::end(Paired), [&write](const PairedRows& paired) {
                   return paired.records && write.table == QLatin1String(paired.table);
               })) {
            ++m_newSaves;
            std::cout << "passeio: " << m_form.toStdString() << ": gravado um novo registo de "
                      << write.table.toStdString() << std::endl;
        }
    // An operation the step left pending holds the rest of its write, which
    // the check below holds to being told.
    const auto pendingLeft =
        std::count_if(writes.begin(), writes.end(),
                      [](const kv::db::RowWrite& write) {
                          return write.table == QLatin1String("OPERPENDENTE")
                                 && write.kind == kv::db::WriteKind::Insert;
                      })
        > std::count_if(writes.begin(), writes.end(), [](const kv::db::RowWrite& write) {
              return write.table == QLatin1String("OPERPENDENTE") && write.kind == kv::db::WriteKind::Delete;
          });
    if (touched && !m_serverStopped) {
        std::set<QString> now = unpaired();
        QStringList fresh;
        for (const QString& row : now)
            if (!m_unpaired.count(row))
                fresh << row;
        if (!fresh.isEmpty() && !pendingLeft)
            fault(QStringLiteral("uma gravação em duas bases ficou a meio: o que uma guarda não está na outra:\n")
                  + fresh.join(QLatin1Char('\n')));
        m_unpaired = std::move(now);
    }
    // A write over two databases through a pending operation is finished by
    // the step's end (its journal row in the second, the pending record
    // cleared), or the user is told it was not.
    const auto idOf = [](const kv::db::RowWrite& write) {
        const qsizetype at = write.names.indexOf(QStringLiteral("OPERID"));
        return at >= 0 && std::size_t(at) < write.values.size() ? write.values[std::size_t(at)].toString() : QString();
    };
    const auto& entries = m_scenario.messages().entries();
    const bool told = std::any_of(
        entries.begin() + static_cast<std::ptrdiff_t>(std::min(messagesBefore, entries.size())), entries.end(),
        [](const ScriptedMessages::Entry& entry) {
            return entry.kind != ScriptedMessages::Kind::Question && entry.kind != ScriptedMessages::Kind::Beep;
        });
    // A new quote's hold ("Iniciar") stays pending on purpose until the
    // quote is closed or given up: no write over two databases is left half
    // done by it.
    const auto held = [](const kv::db::RowWrite& write) {
        const qsizetype at = write.names.indexOf(QStringLiteral("TIPO"));
        return at >= 0 && std::size_t(at) < write.values.size()
               && write.values[std::size_t(at)].toString() == QLatin1String("ORC.NOVO");
    };
    for (const kv::db::RowWrite& write : writes) {
        if (write.table != QLatin1String("OPERPENDENTE") || write.kind != kv::db::WriteKind::Insert || held(write))
            continue;
        const QString id = idOf(write);
        const auto has = [&](const char* table, kv::db::WriteKind kind) {
            return std::any_of(writes.begin(), writes.end(), [&](const kv::db::RowWrite& other) {
                return other.table == QLatin1String(table) && other.kind == kind && idOf(other) == id;
            });
        };
        if (!(has("OPERDIARIO", kv::db::WriteKind::Insert) && has("OPERPENDENTE", kv::db::WriteKind::Delete)) && !told)
            fault(QStringLiteral("a operação %1 entre duas bases ficou por acabar sem que o utilizador fosse avisado")
                      .arg(id));
    }
}

void FormWalk::expectTypedKept(const Done& done, const std::vector<kv::db::RowWrite>& writes, bool refused,
                               std::size_t messagesBefore)
{
    const auto inWrites = [&writes](const QString& typed) {
        bool isNumber = false;
        const double number = QString(typed).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&isNumber);
        for (const kv::db::RowWrite& write : writes)
            for (std::size_t v = 0; v < write.values.size(); ++v) {
                if (write.names.value(static_cast<qsizetype>(v)).startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive))
                    continue;
                bool ok = false;
                const double stored = write.values[v].toDouble(&ok);
                if (isNumber ? ok && std::abs(stored - number) <= 1e-9 * std::max(1.0, std::abs(number))
                             : write.values[v].toString().trimmed() == typed.trimmed())
                    return true;
            }
        return false;
    };
    std::erase_if(m_keptTyped, [&](const KeptTyped& typed) { return inWrites(typed.value); });
    // A field that refused what it holds keeps it from every save.
    if (refused)
        if (const QWidget* focused = QApplication::focusWidget())
            std::erase_if(m_keptTyped,
                          [focused](const KeptTyped& typed) { return typed.field == focused->objectName(); });
    if (done.kind == Gesture::Cancel) {
        m_keptTyped.clear();
        return;
    }
    const auto& entries = m_scenario.messages().entries();
    const bool said = entries.size() > messagesBefore;
    if (done.kind == Gesture::Save && !refused && !said && !m_keptTyped.empty()) {
        QStringList lost;
        for (const KeptTyped& typed : m_keptTyped)
            lost << QStringLiteral("\"%1\" em %2 (%3)").arg(typed.value, typed.field, typed.step);
        fault(QStringLiteral("\"%1\" foi aceite sem aviso e não gravou o que se escreveu:\n").arg(done.text)
              + lost.join(QLatin1Char('\n')));
        m_keptTyped.clear();
    }
    // What the field held before is given up by typing over it.
    if (done.kind == Gesture::Type && done.typed)
        std::erase_if(m_keptTyped, [&done](const KeptTyped& typed) { return typed.field == done.field; });
    if (done.kind != Gesture::Type || !done.typed || refused || done.shown.trimmed().isEmpty())
        return;
    if (std::none_of(std::begin(KeptBySaves), std::end(KeptBySaves), [&](const KeptBySave& kept) {
            return listed(kept.form, m_form) && listed(kept.fields, done.field);
        }))
        return;
    m_keptTyped.push_back({done.field, done.shown, done.text});
}

// The columns a write sets and their values: an UPDATE's "COLUMN = :name"
// before its WHERE, an INSERT's columns and values.
std::map<QString, QVariant> columnValues(const kv::db::RowWrite& write)
{
    static const QRegularExpression pair(QStringLiteral(R"re("?(\w+)"?\s*=\s*:(\w+))re"));
    static const QRegularExpression insert(
        QStringLiteral(R"re(^\s*INSERT\s+INTO\s+\S+\s*\(([^)]*)\)\s*VALUES\s*\(([^)]*)\)\s*$)re"),
        QRegularExpression::CaseInsensitiveOption);
    std::map<QString, QVariant> values;
    const auto valueOf = [&write](const QString& name, QVariant* value) {
        const qsizetype at = write.names.indexOf(name.trimmed(), Qt::CaseInsensitive);
        if (at < 0 || std::size_t(at) >= write.values.size())
            return false;
        *value = write.values[std::size_t(at)];
        return true;
    };
    if (write.kind == kv::db::WriteKind::Update) {
        const qsizetype where = write.sql.indexOf(QLatin1String(" WHERE "), 0, Qt::CaseInsensitive);
        for (auto match = pair.globalMatch(where < 0 ? write.sql : write.sql.left(where)); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            QVariant value;
            if (valueOf(found.captured(2), &value))
                values.emplace(found.captured(1).toUpper(), value);
        }
    } else if (write.kind == kv::db::WriteKind::Insert) {
        const QRegularExpressionMatch found = insert.match(write.sql);
        if (!found.hasMatch())
            return values;
        const QStringList columns = found.captured(1).split(QLatin1Char(','));
        const QStringList params = found.captured(2).split(QLatin1Char(','));
        for (qsizetype i = 0; i < columns.size() && i < params.size(); ++i) {
            const QString param = params[i].trimmed();
            QVariant value;
            if (param.startsWith(QLatin1Char(':')) && valueOf(param.mid(1), &value))
                values.emplace(QString(columns[i]).remove(QLatin1Char('"')).trimmed().toUpper(), value);
        }
    }
    return values;
}

void FormWalk::expectStoredAsTyped(const Done& done, const std::vector<kv::db::RowWrite>& writes, bool refused)
{
    // Cancelar gives up what was typed; a side door (a look-up) may put its
    // own choice into the field.
    if (done.kind == Gesture::Cancel || done.kind == Gesture::SideDoor) {
        m_typedBound.clear();
        return;
    }
    // A field that refused what it holds: its value is the refusal's to judge.
    if (done.fieldRefused)
        std::erase_if(m_typedBound, [&done](const TypedBound& typed) { return typed.field == done.field; });
    if (refused)
        if (const QWidget* focused = QApplication::focusWidget())
            std::erase_if(m_typedBound,
                          [focused](const TypedBound& typed) { return typed.field == focused->objectName(); });
    for (const kv::db::RowWrite& write : writes) {
        if (m_typedBound.empty())
            break;
        const std::map<QString, QVariant> set = columnValues(write);
        std::erase_if(m_typedBound, [&](const TypedBound& typed) {
            if (write.table != typed.table)
                return false;
            const auto found = set.find(typed.column);
            if (found == set.end())
                return false;
            bool typedNumber = false;
            const double number =
                QString(typed.value).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&typedNumber);
            bool storedNumber = false;
            const double stored = found->second.toDouble(&storedNumber);
            const QString kept = found->second.toString().trimmed();
            // A figure may be rounded to the cent (or finer); a text to its case.
            const bool same = typedNumber ? storedNumber && std::abs(stored - number) <= 0.005 + 1e-9
                                          : kept.compare(typed.value.trimmed(), Qt::CaseInsensitive) == 0;
            if (!same)
                fault(QStringLiteral("o que se escreveu em \"%1\" foi aceite sem aviso e gravado de outro modo: "
                                     "%2.%3 = \"%4\"")
                          .arg(typed.step, write.table, typed.column, kept));
            return true;
        });
    }
    if (done.kind == Gesture::Type && done.typed)
        std::erase_if(m_typedBound, [&done](const TypedBound& typed) { return typed.field == done.field; });
    if (done.kind != Gesture::Type || !done.typed || refused || !done.changedColumnsOnly || done.table.isEmpty()
        || done.shown.trimmed().isEmpty())
        return;
    // What the field took of the keys (no more characters than its column
    // holds, no letter in a figure), as the user sees it.
    m_typedBound.push_back({done.field, done.table, done.column, done.shown, done.text});
}

void FormWalk::checkPendingField(QWidget* window, Done& done)
{
    auto* form = qobject_cast<kv::ui::Form*>(window);
    auto* edit = qobject_cast<QLineEdit*>(m_pending.field.data());
    if (!form || !edit || QApplication::focusWidget() != edit || edit->text().trimmed() != m_pending.value.trimmed()
        || m_checkRandom.bounded(2) != 0)
        return;
    done.fieldChecked = true;
    done.field = edit->objectName();
    done.value = m_pending.value;
    done.table = m_pending.table;
    done.column = m_pending.column;
    done.changedColumnsOnly = m_pending.changedColumnsOnly;
    done.refusable = m_pending.refusable;
    done.fieldRefused = form->refusesToLeaveField();
    m_scenario.settle();
    // The field a refusal sent the focus to may write on entry, before the
    // gesture (a close) takes the focus elsewhere.
    for (Done::Expected& expected : declared(window, true))
        done.declared.push_back(std::move(expected));
    m_steps << QStringLiteral("    antes, a regra de %1 sobre \"%2\": %3")
                   .arg(m_pending.field ? m_pending.field->objectName() : QString(), m_pending.value,
                        done.fieldRefused ? QStringLiteral("recusa") : QStringLiteral("aceita"));
    m_pending = {};
}

bool FormWalk::isDatasetWrite(QWidget* window, const kv::db::RowWrite& write) const
{
    static const QRegularExpression ownParameter(QStringLiteral("^V\\d+$"));
    const QString sql = write.sql.simplified();
    for (kv::db::Dataset* dataset : datasetsOf(window)) {
        const kv::db::UpdateStatements& statements = dataset->updateStatements();
        if (statements.writesTable()) {
            if (upper(statements.table) == write.table
                && std::all_of(write.names.begin(), write.names.end(),
                               [](const QString& name) { return ownParameter.match(name).hasMatch(); }))
                return true;
        } else if ((!statements.modifySql.isEmpty() && statements.modifySql.simplified() == sql)
                   || (!statements.deleteSql.isEmpty() && statements.deleteSql.simplified() == sql)) {
            return true;
        }
    }
    return false;
}

bool FormWalk::isDeclared(const Done& done, const kv::db::RowWrite& write)
{
    // A dataset's statement numbers its parameters: its values are found by column.
    const std::map<QString, QVariant> columns = columnValues(write);
    const auto valueOf = [&](const QString& name) -> std::optional<QVariant> {
        const qsizetype at = write.names.indexOf(name);
        if (at >= 0 && static_cast<std::size_t>(at) < write.values.size())
            return write.values[static_cast<std::size_t>(at)];
        if (const auto column = columns.find(name.toUpper()); column != columns.end())
            return column->second;
        return std::nullopt;
    };
    return std::any_of(done.declared.begin(), done.declared.end(), [&](const Done::Expected& expected) {
        return write.table == expected.table && write.kind == expected.kind
               && std::all_of(expected.values.begin(), expected.values.end(), [&](const auto& value) {
                      const std::optional<QVariant> stored = valueOf(value.first);
                      return stored && stored->toString().trimmed() == value.second;
                  });
    });
}

QStringList FormWalk::stored(const std::vector<kv::db::RowWrite>& writes, std::size_t from) const
{
    static const char* const kinds[] = {"novo", "alterado", "apagado"};
    QStringList lines;
    for (std::size_t i = from; i < writes.size(); ++i) {
        const kv::db::RowWrite& write = writes[i];
        if (std::any_of(std::begin(Rebuilt), std::end(Rebuilt), [&](const RebuiltTable& rebuilt) {
                return write.table == QLatin1String(rebuilt.table)
                       && (!*rebuilt.form || m_form == QLatin1String(rebuilt.form));
            }))
            continue;
        // A claim keeps other workstations off a number being created and
        // stores nothing; that none outlives its form is checked at the close.
        if (write.table == QLatin1String("RESERVAS")
            && (write.kind == kv::db::WriteKind::Delete || write.kind == kv::db::WriteKind::Insert))
            continue;
        QStringList values;
        for (std::size_t v = 0; v < write.values.size() && v < 12; ++v)
            values << QStringLiteral("%1=%2").arg(write.names.value(static_cast<qsizetype>(v)),
                                                  normalised(write.values[v]));
        lines << QStringLiteral("%1.%2 %3 (%4 linhas): %5")
                     .arg(write.alias, write.table, QString::fromLatin1(kinds[static_cast<int>(write.kind)]))
                     .arg(write.rows)
                     .arg(values.join(QStringLiteral(", ")) + QStringLiteral(" SQL: ") + write.sql);
    }
    return lines;
}

// A value a check refused, found in a later write: under any name where
// it is one no field takes (too long, too many digits), under its own
// column where it is empty.
void FormWalk::expectNoRefusedValueWritten(const std::vector<kv::db::RowWrite>& writes)
{
    for (const Refused& refused : m_refused) {
        bool isNumber = false;
        const double number = QString(refused.value).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&isNumber);
        for (const kv::db::RowWrite& write : writes) {
            if (write.kind == kv::db::WriteKind::Delete)
                continue;
            for (std::size_t v = 0; v < write.values.size(); ++v) {
                const QString name = upper(write.names.value(static_cast<qsizetype>(v)));
                if (name.startsWith(QLatin1String("OLD_")))
                    continue;
                const QVariant& value = write.values[v];
                bool found = false;
                if (refused.ownColumnOnly) {
                    found = write.table == refused.table && name == refused.column
                            && value.toString().trimmed() == refused.value;
                } else if (refused.value.isEmpty()) {
                    found = write.kind == kv::db::WriteKind::Update && write.table == refused.table
                            && name == refused.column && value.toString().trimmed().isEmpty();
                } else if (isNumber) {
                    bool ok = false;
                    const double stored = value.toDouble(&ok);
                    found = ok && std::abs(stored - number) <= std::abs(number) * 1e-9;
                } else {
                    found = value.toString().trimmed() == refused.value;
                }
                if (found) {
                    fault(QStringLiteral("o valor recusado em \"%1\" foi gravado: %2.%3 %4 = \"%5\"")
                              .arg(refused.step, write.alias, write.table, name, value.toString()),
                          Check::RefusedValueStored);
                    return;
                }
            }
        }
    }
}

// The opener's giving up of what the form handed it (the claims made since
// the form last opened), made apart from the form's steps.
void FormWalk::giveUpClaims()
{
    const kv::shell::LoginState& state = m_scenario.session().state();
    std::vector<kv::db::RowWrite> openers;
    m_writes->steps.push_back(&openers);
    for (const auto& claim : m_writes->sinceOpening) {
        const auto& [alias, table, key] = claim;
        try {
            kv::db::RecordClaims(*m_scenario.connect(alias), state.WComputador, state.WUtil).release(table, key);
        } catch (const kv::db::DbError& error) {
            if (!serverAway(error))
                throw;
            // the server is down: its next login ends the claim
        }
        m_writes->claims.erase(claim);
    }
    m_writes->steps.pop_back();
    m_writes->sinceOpening.clear();
}

// A number claimed while the form was open is either stored with its record
// or given up: once the form is closed no claim of its own may stay, or the
// number would be kept from every workstation until this one logs in again.
void FormWalk::expectNoClaimLeft()
{
    for (const auto& [alias, table, key] : m_writes->claims) {
        QVariant left;
        try {
            left = m_scenario.connect(alias)->scalar(
                QStringLiteral("SELECT COUNT(*) FROM RESERVAS WHERE TABELA = :TABELA AND CHAVE = :CHAVE"),
                {{QStringLiteral("TABELA"), table}, {QStringLiteral("CHAVE"), key}});
        } catch (const kv::db::DbError& error) {
            if (!serverAway(error))
                throw;
            continue; // the server is down: its next login ends the claim
        }
        // Given up without the server and no claim work on its database
        // since: owed, ended by the next (or where pending work is finished).
        if (left.toLongLong() > 0 && !m_writes->owed.contains({alias, table, key}))
            fault(QStringLiteral("fechado o formulário, ficou a reserva de %1 %2 em %3").arg(table, key, alias),
                  Check::ClaimLeft);
    }
}

// A message a field's exit check showed while the focus went on past the
// field (never sent back to it): a warning, not a refusal.
bool FormWalk::onlyWarned(const ScriptedMessages::Entry& entry, std::size_t index) const
{
    // Such a message comes after its beep: the beep goes with it.
    const auto& entries = m_scenario.messages().entries();
    const ScriptedMessages::Entry& told =
        entry.kind == ScriptedMessages::Kind::Beep && index + 1 < entries.size() ? entries[index + 1] : entry;
    if (std::any_of(std::begin(GoesOn), std::end(GoesOn), [&](const ToldAndGoesOn& goesOn) {
            return m_form == QLatin1String(goesOn.form) && told.text.contains(QString::fromUtf8(goesOn.words));
        }))
        return true;
    const QWidget* field = entry.leaving.data();
    if (!field || QApplication::focusWidget() == field)
        return false;
    return std::none_of(m_focusIns.begin(), m_focusIns.end(),
                        [&](const auto& focusIn) { return focusIn.first > index && focusIn.second == field; });
}

void FormWalk::expectShownIsStored(QWidget* window, const std::vector<TableRef>& tables, const Snapshot& after,
                                   bool failedSave)
{
    for (kv::db::Dataset* dataset : datasetsOf(window)) {
        if (!dataset->isOpen() || dataset->state() != kv::db::DatasetState::Browse)
            continue;
        // Changes kept for a later Gravar are the user's, shown as typed; after
        // a save that failed they must not pass for stored ones.
        if (dataset->hasPendingChanges() && !failedSave)
            continue;
        const kv::db::UpdateStatements& statements = dataset->updateStatements();
        if (!statements.writesTable() || statements.keyColumns.isEmpty())
            continue;
        const QString table = upper(statements.table);
        const auto ref =
            std::find_if(tables.begin(), tables.end(), [&](const TableRef& t) { return t.table == table; });
        const auto stored = after.tables.find(table);
        const auto columns = after.columns.find(table);
        if (ref == tables.end() || stored == after.tables.end() || columns == after.columns.end())
            continue;
        std::vector<int> keyFields;
        for (const QString& key : statements.keyColumns)
            keyFields.push_back(dataset->fieldIndex(key));
        if (std::any_of(keyFields.begin(), keyFields.end(), [](int i) { return i < 0; }))
            continue;
        const int rows = std::min(dataset->fetchedCount(), 40);
        for (int row = 0; row < rows; ++row) {
            QStringList parts;
            for (int field : keyFields)
                parts << normalised(dataset->valueAt(row, field));
            const QString key = parts.join(QLatin1Char('|'));
            // A record another workstation changed since the form read it.
            if (m_other && m_other->holdsStale(dataset, row))
                continue;
            const auto found = stored->second.find(key);
            if (found == stored->second.end()) {
                fault(QStringLiteral("%1 mostra o registo [%2] de %3, que não está gravado")
                          .arg(dataset->name(), key, table));
                return;
            }
            for (int field = 0; field < dataset->fieldCount(); ++field) {
                const QString name = upper(dataset->fieldDef(field).name);
                if (!statements.tableColumns.isEmpty() && !statements.tableColumns.contains(name, Qt::CaseInsensitive))
                    continue;
                const int column = static_cast<int>(columns->second.indexOf(name));
                if (column < 0)
                    continue;
                const QString shown = normalised(dataset->valueAt(row, field));
                const QString kept = normalised(found->second[static_cast<std::size_t>(column)]);
                if (shown != kept) {
                    fault(QStringLiteral("%1 mostra %2 = \"%3\" no registo [%4] de %5, gravado \"%6\"")
                              .arg(dataset->name(), name, shown, key, table, kept));
                    return;
                }
            }
        }
    }
}

bool FormWalk::closeForm(QDialog* form)
{
    for (int attempt = 0; attempt < 4 && form->isVisible(); ++attempt) {
        // The last attempts give the record up, as a user gives up a form
        // whose save its checks refuse at every close.
        m_givingUp = attempt >= 2;
        const std::size_t messagesBefore = m_scenario.messages().entries().size();
        const QWidget* focus = QApplication::focusWidget();
        m_steps << QStringLiteral("fecho: tentativa %1 (foco em %2)")
                       .arg(attempt + 1)
                       .arg(focus ? focus->objectName() : QString());
        const auto logMessages = [this, messagesBefore] {
            const auto& entries = m_scenario.messages().entries();
            for (std::size_t i = messagesBefore; i < entries.size(); ++i)
                if (entries[i].kind != ScriptedMessages::Kind::Beep)
                    m_steps << QStringLiteral("    mensagem \"%1\"").arg(entries[i].text.simplified());
        };
        if (QWidget* button = recordCancel(form)) {
            m_steps << QStringLiteral("    Cancelar (%1)").arg(button->objectName());
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
            m_scenario.settle();
        }
        if (!form->isVisible())
            break;
        form->close();
        m_scenario.settle();
        logMessages();
        // A close refused for a value its field cannot take (too many
        // decimals) is what a user answers by emptying the field: the close
        // drops what was typed anyway.
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        auto* bound = dynamic_cast<kv::ui::BoundControl*>(edit);
        QString pending;
        const bool refused = bound ? !bound->commitPending(&pending) : edit && !kv::ui::figureRefusal(*edit).isEmpty();
        if (form->isVisible() && edit && edit->window() == form && refused) {
            m_steps << QStringLiteral("    apaga \"%1\" em %2").arg(edit->text(), edit->objectName());
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            m_scenario.settle();
        }
    }
    m_givingUp = false;
    return !form->isVisible();
}

void FormWalk::server(const QString& command)
{
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KV_PG_PORT"), qEnvironmentVariable("KV_TEST_PG_PORT")); // where its clients look
    script.setProcessEnvironment(environment);
    script.start(QStringLiteral(KV_PG_TEST_SERVER), {command, m_plan.ownServer});
    script.waitForFinished(-1);
    if (script.exitCode() != 0)
        fault(QStringLiteral("o servidor de teste não fez \"%1\": ").arg(command)
              + QString::fromUtf8(script.readAllStandardError()));
}

// The server stops under the form for a few gestures and comes back: what the
// user is told is Portuguese, nothing is said saved that is not, and once it
// is back the form shows what is stored, cancels and closes.
void FormWalk::outage(QDialog* form)
{
    const std::vector<TableRef> tables = tablesOf(form);
    const std::size_t messagesBefore = m_scenario.messages().entries().size();
    // Something typed is then saved without the server (a failed save that
    // must not pass for a stored one), and a few gestures more.
    m_steps << QStringLiteral("  antes: ");
    gesture(form, form, Gesture::Type, static_cast<int>(m_steps.size()) - 1);
    m_typed = true;
    m_scenario.settle();
    m_steps << QStringLiteral("o servidor pára");
    const int updateErrorsBefore = m_updateErrors;
    server(QStringLiteral("stop"));
    m_serverStopped = true;
    const int gestures = m_random.bounded(1, 4);
    for (int i = 0; i < gestures && form->isVisible(); ++i) {
        std::vector<Gesture> saves;
        for (const GestureRow& row : Gestures)
            if (row.saves)
                saves.push_back(row.kind);
        const Gesture forced = i == 0
                                   ? saves[static_cast<std::size_t>(m_random.bounded(static_cast<int>(saves.size())))]
                                   : Gesture::Nothing;
        m_steps << QStringLiteral("  sem servidor: ");
        gesture(form, form, forced, static_cast<int>(m_steps.size()) - 1);
        m_scenario.settle();
    }
    // Closed without the server: what it held could not be given up yet.
    if (!form->isVisible())
        m_writes->owed.insert(m_writes->sinceOpening.begin(), m_writes->sinceOpening.end());
    server(QStringLiteral("start"));
    m_serverStopped = false;
    m_steps << QStringLiteral("o servidor volta");
    const auto& entries = m_scenario.messages().entries();
    bool failed = m_updateErrors > updateErrorsBefore;
    for (std::size_t i = messagesBefore; i < entries.size(); ++i) {
        const QString& text = entries[i].text;
        if (entries[i].kind == ScriptedMessages::Kind::Beep)
            continue;
        m_steps << QStringLiteral("    mensagem \"%1\"").arg(text.simplified());
        failed = failed || entries[i].kind == ScriptedMessages::Kind::Error
                 || entries[i].kind == ScriptedMessages::Kind::Warning;
        if (engineWords().match(text).hasMatch())
            fault(QStringLiteral("sem servidor, a mensagem mostra as palavras do motor: ") + text);
        if (entries[i].kind == ScriptedMessages::Kind::Information
            && text.contains(QLatin1String("gravad"), Qt::CaseInsensitive)
            && !text.contains(QLatin1String("não"), Qt::CaseInsensitive))
            fault(QStringLiteral("sem servidor, diz gravado: ") + text);
    }
    const Snapshot after = snapshot(tables);
    if (!form->isVisible())
        return;
    expectShownIsStored(form, tables, after, failed);
    // Cancelar gives the form back as it opened: its buttons usable again,
    // not only once a save goes through.
    if (QWidget* cancel = recordCancel(form)) {
        m_steps << QStringLiteral("  Cancelar (%1)").arg(cancel->objectName());
        QTest::mouseClick(cancel, Qt::LeftButton, Qt::NoModifier, cancel->rect().center());
        m_scenario.settle();
        // A form that stands its Terminar elsewhere once a record is shown
        // (the country panel's and the rows' of the customisation tables)
        // gives back one of them.
        for (const QStringList& names : m_buttonsAtOpen)
            if (form->isVisible() && usableOf(form, names).isEmpty())
                fault(QStringLiteral("com o servidor de volta, depois de Cancelar, %1 continua desactivado")
                          .arg(names.join(QStringLiteral(" / "))));
    }
    if (!form->isVisible())
        return;
    if (!closeForm(form))
        fault(QStringLiteral("com o servidor de volta, o formulário não fecha"));
}

// An error a gesture let out of the form (through the event loop, where no
// form may let one go): told as a fault of that form, the walk's own server
// started again, so that the next forms are walked.
void FormWalk::escaped(const std::exception& error)
{
    if (std::exchange(m_serverStopped, false))
        server(QStringLiteral("start"));
    fault(QStringLiteral("um erro saiu do formulário sem ser tratado: ") + QString::fromUtf8(error.what()));
}

void FormWalk::fault(const QString& what, Check check)
{
    const bool awaiting = std::any_of(std::begin(Awaiting), std::end(Awaiting), [&](const AwaitingMend& known) {
        return known.check == check && m_form == QLatin1String(known.form);
    });
    if (awaiting) {
        ++m_awaitingMet;
        std::cout << "passeio: falta conhecida, por emendar, em " << m_form.toStdString() << ": " << what.toStdString()
                  << std::endl;
        return;
    }
    ++m_faults;
    // Every setting the walk of this form depends on: its seed, steps, the
    // form alone (its own random stream), the outages, and the test.
    ADD_FAILURE() << "Passeio: semente " << m_plan.seed << ", formulário " << m_form.toStdString() << ": "
                  << what.toStdString() << "\nPassos:\n"
                  << m_steps.join(QLatin1Char('\n')).toStdString() << "\nRepetir: KV_WALK_SEED=" << m_plan.seed
                  << " KV_WALK_STEPS=" << m_plan.steps << " KV_WALK_FORMS=" << m_form.toStdString()
                  << (m_plan.ownServer.isEmpty() ? " KV_WALK_OUTAGES=0" : "")
                  << " KV_WALK_OTHER_STATION=" << (m_plan.otherStation ? 1 : 0) << " scripts/walk '"
                  << m_plan.replayFilter.toStdString() << "'";
}

} // namespace kv::test

namespace kv::test {

// Before a step of the form's own, now and then: the other workstation
// changes or deletes the record the form has open, its writes kept out of
// the form's steps.
void FormWalk::otherActs(QWidget* form)
{
    if (!m_other || !m_other->due())
        return;
    std::vector<kv::db::RowWrite> theirs;
    m_writes->steps.push_back(&theirs);
    QString what;
    try {
        what = m_other->act(form, datasetsOf(form), shownLines(form));
    } catch (...) {
        m_writes->steps.pop_back();
        throw;
    }
    m_writes->steps.pop_back();
    // What the other workstation changed (a customer deleted, its accounts
    // kept) is where the form's next steps start from.
    if (!m_serverStopped && std::any_of(theirs.begin(), theirs.end(), [](const kv::db::RowWrite& write) {
            return std::any_of(std::begin(Paired), std::end(Paired), [&write](const PairedRows& paired) {
                return write.table == QLatin1String(paired.table);
            });
        }))
        m_unpaired = unpaired();
    if (!what.isEmpty()) {
        m_steps << what;
        ++m_otherActs;
        std::cout << "passeio: " << m_form.toStdString() << ": " << what.toStdString() << std::endl;
    }
}

std::vector<OtherWorkstation::ShownRow> FormWalk::shownLines(QWidget* form)
{
    std::vector<OtherWorkstation::ShownRow> rows;
    for (const LinesOfGrid& lines : CoreLines) {
        if (!listed(lines.form, m_form))
            continue;
        auto* grid = form->findChild<QTableWidget*>(QString::fromLatin1(lines.grid));
        if (!grid || grid->currentRow() < 0)
            continue;
        const auto db = lines.invoicing ? m_scenario.invoicingDatabase() : m_scenario.applicationDatabase();
        kv::db::QueryResult stored;
        try {
            stored = db->query(QString::fromLatin1(lines.sql), m_record);
        } catch (const kv::db::DbError& error) {
            if (!serverAway(error))
                throw;
            continue; // the server is down: nothing to change this time
        }
        if (std::size_t(grid->currentRow()) >= stored.rows.size())
            continue;
        const std::vector<QVariant>& row = stored.rows[std::size_t(grid->currentRow())];
        OtherWorkstation::ShownRow shown;
        shown.alias = db->alias();
        shown.table = QString::fromLatin1(lines.table);
        shown.key = stored.columns;
        shown.keyValues = row;
        rows.push_back(std::move(shown));
    }
    return rows;
}

// After a gesture: nothing it wrote went over the other workstation's change
// unseen; once the form shows that change (or no longer holds a deleted
// record), its record is the form's again.
void FormWalk::otherChecks(QWidget* window, const Done& done, const std::vector<kv::db::RowWrite>& writes)
{
    if (!m_other)
        return;
    QStringList setOnEveryRow;
    if (done.kind == Gesture::SideDoor)
        for (const SetOnEveryRow& set : SetsOnEveryRow)
            if (m_form == QLatin1String(set.form) && done.control == QLatin1String(set.button))
                setOnEveryRow << QString::fromLatin1(set.column);
    // A new record's save creates what goes with it (a new customer's year
    // recap for its taxpayer number): a row of those the other deleted is
    // then created anew, not written back over the deletion.
    const bool newRecordStored = std::any_of(writes.begin(), writes.end(), [](const kv::db::RowWrite& write) {
        return write.kind == kv::db::WriteKind::Insert
               && std::any_of(std::begin(Paired), std::end(Paired), [&write](const PairedRows& paired) {
                      return paired.records && write.table == QLatin1String(paired.table);
                  });
    });
    const QString found = m_other->overwritten(writes, done.typed ? done.value : QString(),
                                               done.kind == Gesture::Insert || newRecordStored, setOnEveryRow);
    if (!found.isEmpty())
        fault(QStringLiteral("\"%1\": ").arg(done.text) + found, Check::OverwroteOther);
    m_other->written(writes);
    // A side door's dialog holds records of its own: the form's are looked at on its own steps.
    if (m_dialogDepth == 0 && window->isVisible())
        m_other->seen(datasetsOf(window));
}

} // namespace kv::test
