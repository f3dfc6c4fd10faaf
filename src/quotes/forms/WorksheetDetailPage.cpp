/*
 * Runs the worksheet's detail page: the three quantities with the sheets, unit price and value
 * found for each, the unit and the chosen procedures, the grid of the sub-quote's cost lines with
 * its totals, and the fields for entering one line. Enter() opens the page for the open row,
 * "&Iniciar" stores the row and calculates it through the callbacks, and entering the grid
 * recalculates when the worksheet mode asks for it. A line goes addLine or changeLine, beginEntry,
 * the table type and code, the machine fields, then percentage, price or kilometres, and
 * storeLine, which hands it to the engine and ends with endEntry. The page shares WorksheetState
 * (row, mode, price decimals, cancel flag) with the other pages, and keeps m_entering, m_adding
 * and m_line for the line in hand.
 */
#include "quotes/forms/WorksheetDetailPage.h"
#include "quotes/forms/WorksheetPageFields.h"

#include "quotes/core/LineEntry.h"
#include "quotes/core/QuoteLineLists.h"
#include "quotes/core/QuoteRepository.h"
#include "quotes/forms/QuoteWorksheetForm.h"

#include "costing/core/ListStatement.h"
#include "costing/core/ProcedureLines.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/FieldLookup.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/text/NumberText.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/GridFooter.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormColours.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/GlyphButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace kv::quotes {

using kv::ui::gridColumn;

namespace {

// Shared by checkQuantity and calculateQuote, so both refuse a missing first quantity with the
// same words.
const QString Quantity1Message = QStringLiteral("Quantidade Inválida");
// Used when a typed procedure code is not numeric or not in the procedures table, both on exit and
// at "&Iniciar".
const QString ProcedureMissing = QStringLiteral("Procedimento Inexistente");

// The dialog columns of a cost table's code lookups: the numeric list, and
// the alphabetic one (designation first) with its own order.
struct CodeLookup {
    // The table type this entry serves; codeLookup matches on it and lookUpTableCode records it in
    // m_searchedTypes so that close() can restore that table's statement.
    int type;
    // Columns of the dialog opened with Insert, listed in table order.
    std::vector<kv::ui::GridColumn> numeric;
    // Columns of the dialog opened with Ctrl+Insert; most entries put the designation first, some
    // also drop the code column.
    std::vector<kv::ui::GridColumn> alphabetic;
    // ORDER BY columns handed to tableStatement for the alphabetic lookup; the numeric lookup
    // always orders by CODIGO.
    QStringList alphabeticOrder;
    // Dialog caption; only the entry for type 11 sets its own.
    QString caption = QStringLiteral("Localizar");
};

// Returns the lookup columns of a table type, or nullptr when the type has none, in which case
// lookUpTableCode does nothing. The list is built once, on the first call, and never changes, so
// the returned pointer stays valid for the program's life.
const CodeLookup* codeLookup(int type)
{
    // A function-local static initialised by a lambda: C++ runs the initialisation exactly once,
    // even with concurrent first calls.
    static const std::vector<CodeLookup> all = [] {
        const QStringList byName{QStringLiteral("DESIGNACAO")};
        const QStringList byCode{QStringLiteral("CODIGO")};
        // Swaps the first two columns only; every list given to it has code and designation in
        // those places, so at least two columns are always there.
        auto designationFirst = [](std::vector<kv::ui::GridColumn> columns) {
            std::swap(columns[0], columns[1]);
            return columns;
        };
        // Types 2, 3, 5 and 6 share the article columns (code, designation, price) and the
        // designation order.
        auto article = [&](int tableType) {
            std::vector<kv::ui::GridColumn> n{gridColumn("CODIGO", "Artigo Nº", 10),
                                              gridColumn("DESIGNACAO", "Designação", 30),
                                              gridColumn("PRECO", "Preço", 10)};
            return CodeLookup{tableType, n, designationFirst(n), byName};
        };
        std::vector<CodeLookup> list;
        const std::vector<kv::ui::GridColumn> machines{gridColumn("CODIGO", "Máquina Nº", 10),
                                                       gridColumn("DESIGNACAO", "Designação", 30)};
        // Type 1 lists code and designation only.
        list.push_back({1, machines, designationFirst(machines), byName});
        list.push_back(article(2));
        list.push_back(article(3));
        const std::vector<kv::ui::GridColumn> glues{
            gridColumn("CODIGO", "Artigo Nº", 10), gridColumn("DESIGNACAO", "Designação", 30),
            gridColumn("PERC", "( % )", 6),        gridColumn("PRECO", "Preço", 10),
            gridColumn("TIPOCALC", "T.C.", 3),     gridColumn("TIPOCALCDES", "Rotina Cálculo", 30)};
        // Type 4 adds the percentage and the calculation routine columns to the article ones.
        list.push_back({4, glues, designationFirst(glues), byName});
        list.push_back(article(5));
        list.push_back(article(6));
        const std::vector<kv::ui::GridColumn> finishes{gridColumn("CODIGO", "Código Nº", 10),
                                                       gridColumn("DESIGNACAO", "Designação", 30),
                                                       gridColumn("CUSTOFIXO", "Custo Fixo", 10)};
        // Type 7 shows a fixed cost instead of a price.
        list.push_back({7, finishes, designationFirst(finishes), byName});
        const std::vector<kv::ui::GridColumn> boards{
            gridColumn("CODIGO", "Artigo Nº", 10), gridColumn("DESIGNACAO", "Designação", 30),
            gridColumn("GRAMAGEM", "Gramagem", 8), gridColumn("PRECO", "Preço", 10)};
        // Type 8: the alphabetic list leaves out the code and starts with the designation,
        // grammage and price.
        list.push_back({8, boards, {boards[1], boards[2], boards[3]}, byName});
        const std::vector<kv::ui::GridColumn> cuttings{gridColumn("CODIGO", "Código Nº", 10),
                                                       gridColumn("DESIGNACAO", "Designação", 30),
                                                       gridColumn("CUSTOPPLANO", "Custo P/Plano", 10)};
        // Type 9 shows the designation first in the alphabetic dialog but orders that list by
        // CODIGO, not by designation.
        list.push_back({9, cuttings, designationFirst(cuttings), byCode});
        const std::vector<kv::ui::GridColumn> fixed{gridColumn("CODIGO", "Código", 10),
                                                    gridColumn("DESIGNACAO", "Designação", 30),
                                                    gridColumn("PRECO", "Preço", 10)};
        // Types 10 and 11 share the same three columns; type 10 orders its alphabetic list by
        // code.
        list.push_back({10, fixed, designationFirst(fixed), byCode});
        // Type 11 drops the code from its alphabetic list, orders it by designation and has its
        // own caption.
        list.push_back({11, fixed, {fixed[1], fixed[2]}, byName, QStringLiteral("Localiar")});
        const std::vector<kv::ui::GridColumn> transport{
            gridColumn("CODIGO", "Codigo", 10), gridColumn("PAIS", "País", 20), gridColumn("REGIAO", "Região", 20),
            gridColumn("PROVINCIA", "Província", 20)};
        // Type 99 has country, region and province columns; its alphabetic list leaves out the
        // code and sorts by PAIS and then REGIAO.
        list.push_back({99,
                        transport,
                        {transport[1], transport[2], transport[3]},
                        {QStringLiteral("PAIS"), QStringLiteral("REGIAO")}});
        return list;
    }();
    // Types are unique in the list, so the first match is the only one.
    for (const CodeLookup& l : all)
        if (l.type == type)
            return &l;
    return nullptr;
}

// A whole number typed into a field; empty for an empty field or other text.
std::optional<qint64> typedInteger(const QLineEdit* edit)
{
    // Surrounding blanks are ignored, so "  12 " reads as 12; text parseInteger refuses gives an
    // empty result, like an empty field.
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return kv::text::parseInteger(text);
}

// Same rule as typedInteger, for fields that take decimals (quantities, percentage, price,
// kilometres).
std::optional<double> typedNumber(const QLineEdit* edit)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return kv::text::parseNumber(text);
}

// Used to write codes picked in lookups back into their fields, so the exit checks read them as
// typed numbers.
QString integerText(qint64 value) { return QString::number(value); }

// Passes, machine choices, percentage and kilometres belong to some lines
// only; a line they do not apply to holds 0 there, shown empty.
QString givenText(double value) { return value != 0.0 ? kv::text::plain(value) : QString(); }

// Colours the grid's titles: the editing colour while the grid is being browsed or after a unit
// change has rewritten the value titles, the form colour otherwise.
void paintTitles(kv::ui::DbGrid* grid, bool editing)
{
    grid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; }")
            .arg((editing ? kv::ui::editingLabelColour() : kv::ui::formColour()).name()));
}

} // namespace

// The widgets are built before any handler is attached: buildQuantities creates DBGrid2 and the
// quantity fields, buildLineFields the line fields, and m_lists must exist before the grids are
// given their datasets.
WorksheetDetailPage::WorksheetDetailPage(kv::ui::Form& form, WorksheetState& state, kv::shell::FormContext& context,
                                         WorksheetDetailCallbacks callbacks, QWidget* parent)
    : QWidget(parent), m_form(form), m_state(state), m_context(context), m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("PageDetail"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    top->addWidget(buildQuantities(), 1);
    top->addWidget(WorksheetPageFields::photoBox(ML3, QStringLiteral("ML3")), 0, Qt::AlignTop);
    layout->addLayout(top);

    DBGrid1 = new kv::ui::DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    BotNavig = new kv::ui::DbNavigator(this);
    BotNavig->setObjectName(QStringLiteral("BotNavig"));
    // Each total under the quantity's column of the lines it adds up.
    auto* totals = new kv::ui::GridFooter(DBGrid1, this);
    // The navigator goes to the footer, which then lays out the caption and the totals beside it.
    totals->setLead(BotNavig);
    totals->setCaption(new QLabel(QStringLiteral("Totais : ")));
    for (int n = 0; n < 3; ++n) {
        // Read-only boxes that showMoney fills with the sub-quote's three values, under the VALQTD
        // columns they sum up.
        Edit_Total[n] = readOnly(QStringLiteral("Edit_Total%1").arg(n + 1), 14);
        Edit_Total[n]->setAlignment(Qt::AlignRight);
        totals->addUnder(QStringLiteral("VALQTD%1").arg(n + 1), Edit_Total[n]);
    }
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(totals);
    layout->addWidget(buildLineFields());

    auto* buttons = new QHBoxLayout;
    // The target pointer is taken by reference so that the member (BotInserirLinha and the others)
    // holds the created button.
    auto button = [this, buttons](kv::ui::GlyphButton*& target, const char* name, const char* caption, const char* hint,
                                  void (WorksheetDetailPage::*handler)()) {
        target = new kv::ui::GlyphButton(QString::fromUtf8(caption), this);
        target->setObjectName(QString::fromLatin1(name));
        target->setToolTip(QString::fromUtf8(hint));
        connect(target, &kv::ui::GlyphButton::clicked, this, handler);
        buttons->addWidget(target);
    };
    button(BotInserirLinha, "BotInserirLinha", "&Inserir ", "Inserir Linha", &WorksheetDetailPage::addLine);
    button(BotCancLinha, "BotCancLinha", "&Cancelar", "Cancelar Linha", &WorksheetDetailPage::cancelLine);
    button(BotAlterarLinha, "BotAlterarLinha", "&Alteração", "Alterar Documento", &WorksheetDetailPage::changeLine);
    button(BotDeleteLinha, "BotDeleteLinha", "&Eliminar", "Eliminar Linha", &WorksheetDetailPage::deleteCurrentLine);
    buttons->addStretch(1);
    // Built apart from the line buttons: its click goes to the finish callback and it sits after
    // the stretch, at the row's right end.
    BotTotais = new kv::ui::GlyphButton(QStringLiteral("&Finalização"), this);
    BotTotais->setObjectName(QStringLiteral("BotTotais"));
    BotTotais->setToolTip(QStringLiteral("Fechar Documento"));
    connect(BotTotais, &kv::ui::GlyphButton::clicked, this, [this] { m_callbacks.finish(); });
    buttons->addWidget(BotTotais);
    layout->addLayout(buttons);

    // The chosen-procedures list belongs to the user WUtil, the same key chooseProcedure and
    // removeProcedureChoice use.
    m_lists = std::make_unique<QuoteLineLists>(m_context.application(), m_context.state().WUtil);
    // The grid starts with its plain value titles; checkUnit replaces them with the quantities.
    DBGrid1->setDataset(&m_lists->lines(), lineColumns({}));
    BotNavig->setDataset(&m_lists->lines());
    DBGrid2->setDataset(&m_lists->chosen(),
                        {gridColumn("CODIGO", "Proc.Nº", 8), gridColumn("DESIGNACAO", "Designação", 30)});
    // Both the cursor moving and the list being reopened refresh the line fields, so they always
    // show the grid's current line.
    connect(&m_lists->lines(), &kv::db::Dataset::currentChanged, this, [this] { showCurrentLine(); });
    connect(&m_lists->lines(), &kv::db::Dataset::reset, this, [this] { showCurrentLine(); });

    for (int n = 0; n < 3; ++n) {
        // Handlers take the 1-based quantity number, which quantityColumn and row.quantity expect.
        m_form.setEnterHandler(Edit_QtdOrc[n], [this, n] { startQuantity(n + 1); });
        m_form.setExitHandler(Edit_QtdOrc[n], [this, n] { checkQuantity(n + 1); });
    }
    m_form.setEnterHandler(Edit_Unidade, [this] { showUnitChoices(); });
    m_form.setExitHandler(Edit_Unidade, [this] { checkUnit(); });
    // The hint's "0" is the code chooseProcedure lets through without checking and calculateQuote
    // passes to the start as the procedure.
    m_form.setKeyHint(Edit_Procedim,
                      QStringLiteral("Tecla <Insert> Seleccionar Procedimento -- Digite [0] c/ Botão <Iniciar> para "
                                     "Orçamento"));
    m_form.setExitHandler(Edit_Procedim, [this] { chooseProcedure(); });
    kv::ui::addFieldAction(Edit_Procedim, QStringLiteral("Procurar"), QKeySequence(Qt::Key_Insert),
                           [this] { lookUpProcedure(); });
    // Entering the grid may recalculate the sub-quote; leaving it restores the normal title
    // colour.
    m_form.setEnterHandler(DBGrid1, [this] { recalculateAndBrowse(); });
    m_form.setExitHandler(DBGrid1, [this] { endLineBrowsing(); });
    // Insert and Delete on the grid work like the "&Inserir" and "&Eliminar" buttons.
    kv::ui::addFieldAction(DBGrid1, QStringLiteral("Inserir Linha"), QKeySequence(Qt::Key_Insert),
                           [this] { addLine(); });
    kv::ui::addFieldAction(DBGrid1, QStringLiteral("Eliminar Linha"), QKeySequence(Qt::Key_Delete),
                           [this] { deleteCurrentLine(); });
    m_form.setExitHandler(Edit_TipoTab, [this] { checkTableType(); });
    kv::ui::addFieldAction(Edit_TipoTab, QStringLiteral("Procura Numérica"), QKeySequence(Qt::Key_Insert),
                           [this] { lookUpTableType(); });
    // Insert looks codes up by number and Ctrl+Insert by name, both through lookUpTableCode.
    m_form.setKeyHint(Edit_CodTab, kv::ui::numericAlphabeticHint());
    m_form.setExitHandler(Edit_CodTab, [this] { checkTableCode(); });
    kv::ui::addFieldAction(Edit_CodTab, QStringLiteral("Procura Numérica"), QKeySequence(Qt::Key_Insert),
                           [this] { lookUpTableCode(false); });
    kv::ui::addFieldAction(Edit_CodTab, QStringLiteral("Procura Alfabética"), QKeySequence(Qt::CTRL | Qt::Key_Insert),
                           [this] { lookUpTableCode(true); });
    m_form.setExitHandler(Edit_NroEnt, [this] { checkPasses(); });
    m_form.setExitHandler(Edit_PrdHor, [this] { checkGrade(); });
    m_form.setExitHandler(Edit_Acerto, [this] { checkMakeReadyChoice(); });
    m_form.setExitHandler(Edit_Perc, [this] { checkPercentage(); });
    m_form.setExitHandler(Edit_Custo, [this] { checkPrice(); });
    m_form.setExitHandler(Edit_Qtd, [this] { checkKilometres(); });

    // Everything stays off until enter() opens the page for a row.
    enableLineFields(false);
    setLineButtons(false);
    BotTotais->setEnabled(false);
    BotQtds->setEnabled(false);
}

WorksheetDetailPage::~WorksheetDetailPage() = default;

// ------------------------------------------------------------------ layout

QLineEdit* WorksheetDetailPage::field(const QString& name, int characters, QLabel* caption)
{
    // A focusable input whose caption is registered with the form, so the form can name and
    // highlight the field.
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    kv::ui::setFieldWidth(e, characters);
    if (caption)
        m_form.setCaptionLabel(e, caption);
    return e;
}

QLineEdit* WorksheetDetailPage::readOnly(const QString& name, int characters)
{
    QLineEdit* e = field(name, characters, nullptr);
    // No focus, so Tab passes over these value boxes.
    e->setFocusPolicy(Qt::NoFocus);
    kv::ui::setValueBox(e);
    return e;
}

QWidget* WorksheetDetailPage::buildQuantities()
{
    auto* block = new QWidget(this);
    auto* row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel(QStringLiteral("Quantidades")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Nº Planos")), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Preço Unit.")), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Valor")), 0, 4);
    const char* captions[3] = {"Qtd. I : ", "Qtd. II : ", "Qtd. III : "};
    for (int n = 0; n < 3; ++n) {
        auto* caption = new QLabel(QString::fromLatin1(captions[n]));
        Edit_QtdOrc[n] = field(QStringLiteral("Edit_QtdOrc%1").arg(n + 1), 10, caption);
        // Max length set from the same text limit as the other number fields.
        Edit_QtdOrc[n]->setMaxLength(kv::text::MaxNumberTextLength);
        // The same flag as the decimal fields Edit_Perc, Edit_Custo and Edit_Qtd, unlike the
        // whole-number fields in buildLineFields.
        kv::ui::acceptNumbersOnly(*Edit_QtdOrc[n], false);
        Edit_QtdOrc[n]->setAlignment(Qt::AlignRight);
        // Once calculated, the quantity stands among its sheets, price and
        // value as one of them until "Quantidades" opens it again.
        kv::ui::setValueBoxWhileDisabled(Edit_QtdOrc[n]);
        Label_Tiragem[n] = new QLabel;
        Label_Tiragem[n]->setObjectName(QStringLiteral("Label_Tiragem%1").arg(n + 1));
        kv::ui::setValueBox(Label_Tiragem[n], Qt::AlignRight | Qt::AlignVCenter);
        // Room for about ten average characters plus a small margin, so the column does not shrink
        // when the sheets are empty.
        Label_Tiragem[n]->setMinimumWidth(Label_Tiragem[n]->fontMetrics().averageCharWidth() * 10 + 8);
        Edit_PrecoOrc[n] = readOnly(QStringLiteral("Edit_PrecoOrc%1").arg(n + 1), 12);
        Edit_ValorOrc[n] = readOnly(QStringLiteral("Edit_ValorOrc%1").arg(n + 1), 14);
        grid->addWidget(caption, n + 1, 0);
        grid->addWidget(Edit_QtdOrc[n], n + 1, 1);
        grid->addWidget(Label_Tiragem[n], n + 1, 2);
        grid->addWidget(Edit_PrecoOrc[n], n + 1, 3);
        grid->addWidget(Edit_ValorOrc[n], n + 1, 4);
    }
    // The headings stand over their fields, whatever height the block takes.
    grid->setRowStretch(4, 1);
    row->addLayout(grid);
    row->addSpacing(16);

    auto* right = new QGridLayout;
    right->setVerticalSpacing(2);
    auto* unit = new QLabel(QStringLiteral("Unidade de Orçamentação : "));
    Edit_Unidade = field(QStringLiteral("Edit_Unidade"), 2, unit);
    Label_Unidades = new QLabel(QStringLiteral("(U) - Unidades  /  (M) - Milhares"));
    Label_Unidades->setObjectName(QStringLiteral("Label_Unidades"));
    // Shown only while the unit field has the focus, by showUnitChoices and checkUnit.
    Label_Unidades->setVisible(false);
    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(Edit_Unidade);
    unitRow->addWidget(Label_Unidades);
    unitRow->addStretch(1);
    right->addWidget(unit, 0, 0);
    right->addLayout(unitRow, 0, 1);
    auto* procedure = new QLabel(QStringLiteral("Selec.Proced. : "));
    Edit_Procedim = field(QStringLiteral("Edit_Procedim"), 6, procedure);
    // Whole numbers only: a procedure code.
    kv::ui::acceptNumbersOnly(*Edit_Procedim, true);
    BotDeleteProcedim = new kv::ui::GlyphButton(QStringLiteral("Eliminar Procedimento"), this);
    BotDeleteProcedim->setObjectName(QStringLiteral("BotDeleteProcedim"));
    // Removes the chosen procedure under DBGrid2's cursor.
    connect(BotDeleteProcedim, &kv::ui::GlyphButton::clicked, this, &WorksheetDetailPage::removeProcedureChoice);
    auto* procedureRow = new QHBoxLayout;
    procedureRow->addWidget(Edit_Procedim);
    procedureRow->addWidget(BotDeleteProcedim);
    procedureRow->addStretch(1);
    right->addWidget(procedure, 1, 0);
    right->addLayout(procedureRow, 1, 1);
    DBGrid2 = new kv::ui::DbGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    // Reached by clicking only, so Tab from the procedure field does not stop in the list.
    DBGrid2->setFocusPolicy(Qt::ClickFocus);
    // At most five text lines high.
    DBGrid2->setMaximumHeight(DBGrid2->fontMetrics().height() * 5);
    right->addWidget(DBGrid2, 2, 1);
    // Height to spare goes below the list: a caption's row stays one line
    // high, so that its highlight does not become a tall block.
    right->setRowStretch(3, 1);
    row->addLayout(right, 1);

    auto* actions = new QVBoxLayout;
    BotQtds = new kv::ui::GlyphButton(QStringLiteral("&Quantidades"), this);
    BotQtds->setObjectName(QStringLiteral("BotQtds"));
    BotQtds->setToolTip(QStringLiteral("Alterar Quantidades"));
    // Opens the quantities again for a new calculation.
    connect(BotQtds, &kv::ui::GlyphButton::clicked, this, &WorksheetDetailPage::reenterQuantities);
    BotIniciar = new kv::ui::GlyphButton(QStringLiteral("&Iniciar"), this);
    BotIniciar->setObjectName(QStringLiteral("BotIniciar"));
    BotIniciar->setToolTip(QStringLiteral("Iniciar Cálculos"));
    // Stores the quote and starts its calculation.
    connect(BotIniciar, &kv::ui::GlyphButton::clicked, this, &WorksheetDetailPage::calculateQuote);
    actions->addWidget(BotQtds);
    actions->addWidget(BotIniciar);
    actions->addStretch(1);
    row->addLayout(actions);
    return block;
}

QWidget* WorksheetDetailPage::buildLineFields()
{
    auto* block = new QWidget(this);
    auto* grid = new QGridLayout(block);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    auto* type = new QLabel(QStringLiteral("Tipo de Tabela  : "));
    Edit_TipoTab = field(QStringLiteral("Edit_TipoTab"), 3, type);
    // Read-only: filled with the table type's name from the type code.
    Edit_NomeTabela = readOnly(QStringLiteral("Edit_NomeTabela"), 25);
    auto* code = new QLabel(QStringLiteral("Código da Tabela : "));
    Edit_CodTab = field(QStringLiteral("Edit_CodTab"), 8, code);
    Edit_DesTab = readOnly(QStringLiteral("Edit_DesTab"), 30);
    // Read-only: the cost class of the line's table code.
    Edit_TipoCusto = readOnly(QStringLiteral("Edit_TipoCusto"), 3);
    auto* passes = new QLabel(QStringLiteral("Nº Passagens : "));
    Edit_NroEnt = field(QStringLiteral("Edit_NroEnt"), 3, passes);
    auto* grade = new QLabel(QStringLiteral("Prod.Hora : "));
    Edit_PrdHor = field(QStringLiteral("Edit_PrdHor"), 3, grade);
    auto* choice = new QLabel(QStringLiteral("Acerto : "));
    Edit_Acerto = field(QStringLiteral("Edit_Acerto"), 3, choice);
    auto* percentage = new QLabel(QStringLiteral("Custo  (%) : "));
    Edit_Perc = field(QStringLiteral("Edit_Perc"), 8, percentage);
    Edit_Perc->setMaxLength(kv::text::MaxNumberTextLength);
    auto* price = new QLabel(QStringLiteral("Custo  € : "));
    Edit_Custo = field(QStringLiteral("Edit_Custo"), 12, price);
    Edit_Custo->setMaxLength(kv::text::MaxNumberTextLength);
    auto* km = new QLabel(QStringLiteral("Nº de Kms : "));
    Edit_Qtd = field(QStringLiteral("Edit_Qtd"), 8, km);
    Edit_Qtd->setMaxLength(kv::text::MaxNumberTextLength);
    // All number fields are right-aligned.
    for (QLineEdit* number : {Edit_NroEnt, Edit_PrdHor, Edit_Acerto, Edit_Perc, Edit_Custo, Edit_Qtd})
        number->setAlignment(Qt::AlignRight);
    // These take whole numbers only: type, code, passes, grade and make-ready choice.
    for (QLineEdit* whole : {Edit_TipoTab, Edit_CodTab, Edit_NroEnt, Edit_PrdHor, Edit_Acerto})
        kv::ui::acceptNumbersOnly(*whole, true);
    // These take decimals: percentage, price and kilometres.
    for (QLineEdit* number : {Edit_Perc, Edit_Custo, Edit_Qtd})
        kv::ui::acceptNumbersOnly(*number, false);
    // Between a line's entries they show the current line beside its names:
    // one look for the row, as values.
    for (QLineEdit* input :
         {Edit_TipoTab, Edit_CodTab, Edit_NroEnt, Edit_PrdHor, Edit_Acerto, Edit_Perc, Edit_Custo, Edit_Qtd})
        kv::ui::setValueBoxWhileDisabled(input);

    // One row of captions and fields, left to right, the rest of the row empty.
    auto row = [grid](int at, std::initializer_list<QWidget*> widgets) {
        auto* box = new QHBoxLayout;
        for (QWidget* w : widgets) {
            if (qobject_cast<QLabel*>(w) && box->count() > 0)
                box->addSpacing(12);
            box->addWidget(w);
        }
        box->addStretch(1);
        grid->addLayout(box, at, 0);
    };
    row(0, {type, Edit_TipoTab, Edit_NomeTabela, code, Edit_CodTab, Edit_DesTab, Edit_TipoCusto});
    row(1, {passes, Edit_NroEnt, grade, Edit_PrdHor, choice, Edit_Acerto});
    row(2, {percentage, Edit_Perc, price, Edit_Custo, km, Edit_Qtd});
    return block;
}

// Builds the line grid's columns; valueTitles, when given, replace the titles of the three value
// columns (at most three are used). Formats hang on fixed positions: index 5 is ACERTO and 7 to 10
// are PRECO and the three values, so adding or moving a column here moves what they apply to.
std::vector<kv::ui::GridColumn> WorksheetDetailPage::lineColumns(const QStringList& valueTitles) const
{
    std::vector<kv::ui::GridColumn> columns{
        gridColumn("CODTAB", "Cód", 6),           gridColumn("DESIGN", "Designação", 30),
        gridColumn("QUANTID", "Kms", 6),          gridColumn("NROPASSAGENS", "NP", 3),
        gridColumn("PRDHOR", "Prd.Hora", 8),      gridColumn("ACERTO", "Acerto", 7),
        gridColumn("TIPOCUSTO", "T.C.", 4),       gridColumn("PRECO", "Preço ", 10),
        gridColumn("VALQTD1", "Quantid - 1", 12), gridColumn("VALQTD2", "Quantid - 2", 12),
        gridColumn("VALQTD3", "Quantid - 3", 12)};
    for (int n = 0; n < valueTitles.size() && n < 3; ++n)
        columns[static_cast<std::size_t>(8 + n)].title = valueTitles[n];
    // A machine's make-ready in hours to the hundredth, as the machines
    // table keeps it, on every line alike.
    columns[5].format = [](const QVariant& v) { return v.isNull() ? QString() : kv::text::number(v.toDouble(), 2); };
    // Money as the worksheet shows it, whatever the column's type.
    const int decimals = m_state.priceDecimals;
    for (std::size_t c = 7; c < columns.size(); ++c)
        columns[c].format = [decimals](const QVariant& v) {
            return v.isNull() ? QString() : kv::text::number(v.toDouble(), decimals);
        };
    return columns;
}

// ----------------------------------------------------------- page and rows

int WorksheetDetailPage::quoteNumber() const { return m_state.quoteNumber; }
// Both keys come from the shared state, so every repository and engine call works on the sub-quote
// the worksheet has open.
int WorksheetDetailPage::subQuote() const { return m_state.subQuote; }

// Lines belong to a stored sub-quote row: a new quote has none before
// "&Iniciar" stores it.
bool WorksheetDetailPage::quoteStored() const { return m_state.row && !m_state.newQuote; }

// Reopens the user's chosen procedures and puts the grid back to its plain titles each time the
// page is shown.
void WorksheetDetailPage::activate()
{
    m_lists->reopenChosen();
    resetValueTitles();
}

// Closes both lists, then closes each table searched by code and puts back its standard statement,
// because lookUpTableCode rewrote that shared dataset's SQL with its own order. A type with no
// TableSearch is skipped.
void WorksheetDetailPage::close()
{
    m_lists->lines().close();
    m_lists->chosen().close();
    for (int type : m_searchedTypes)
        if (const kv::costing::TableSearch* search = kv::costing::tableSearch(type)) {
            kv::db::Dataset& table = m_context.modules().dataset(search->dataset);
            table.close();
            table.setSql(search->standardStatement());
        }
    m_searchedTypes.clear();
}

// Resets m_entering, so a line left half entered does not block the next quote; only widgets and
// the line list are touched, nothing is read or written.
void WorksheetDetailPage::clear()
{
    m_entering = false;
    for (int n = 0; n < 3; ++n) {
        Edit_QtdOrc[n]->clear();
        Label_Tiragem[n]->clear();
        Edit_PrecoOrc[n]->clear();
        Edit_ValorOrc[n]->clear();
        Edit_Total[n]->clear();
    }
    Edit_Unidade->clear();
    Edit_Procedim->clear();
    m_lists->lines().close();
    enableLineFields(false);
    setLineButtons(false);
    BotTotais->setEnabled(false);
}

// Clears first, so values from the previous row never stay; a null quantity shows as an empty
// field, and lines are shown only for a stored quote.
void WorksheetDetailPage::load(const QuoteRow& row)
{
    clear();
    for (int n = 1; n <= 3; ++n) {
        const QString column = quantityColumn("QTDORC", n);
        Edit_QtdOrc[n - 1]->setText(row.isNull(column) ? QString() : kv::text::plain(row.number(column)));
    }
    Edit_Unidade->setText(row.text(QStringLiteral("UNIDADE")).trimmed());
    showMoney();
    if (quoteStored())
        showLines();
}

// Only fields figureRefusal accepts are written: an empty quantity is stored as 0, and a field
// with refused text leaves the row's quantity as it was.
void WorksheetDetailPage::store(QuoteRow& row) const
{
    // An empty quantity is none (0); a text its field refuses is never read
    // as one: the row keeps the quantity it had.
    for (int n = 1; n <= 3; ++n)
        if (kv::ui::figureRefusal(*Edit_QtdOrc[n - 1]).isEmpty())
            row.set(quantityColumn("QTDORC", n), typedNumber(Edit_QtdOrc[n - 1]).value_or(0.0));
    // The unit is stored as typed, without checking; checkUnit is what limits it to U or M.
    row.set(QStringLiteral("UNIDADE"), Edit_Unidade->text().trimmed());
}

// With no open row there is nothing to show, and the boxes keep what they hold.
void WorksheetDetailPage::showMoney()
{
    if (m_state.row)
        showMoney(*m_state.row);
}

// Fills the three quantity rows from the sub-quote: sheets empty when 0, unit price and value with
// the worksheet's price decimals. The totals under the grid copy the row's values rather than
// summing the grid, so they always agree with them.
void WorksheetDetailPage::showMoney(const QuoteRow& row)
{
    const int d = m_state.priceDecimals;
    for (int n = 1; n <= 3; ++n) {
        const double sheets = row.number(quantityColumn("NPLANOS", n));
        Label_Tiragem[n - 1]->setText(sheets != 0.0 ? kv::text::plain(sheets) : QString());
        Edit_PrecoOrc[n - 1]->setText(kv::text::number(row.number(quantityColumn("PRECOORC", n)), d));
        Edit_ValorOrc[n - 1]->setText(kv::text::number(row.number(quantityColumn("VALORORC", n)), d));
        Edit_Total[n - 1]->setText(Edit_ValorOrc[n - 1]->text());
    }
}

// Runs under kv::ui::guarded, so a database error reaches the user there and the page goes on;
// detail is passed on to the lists, which endEntry and recalculateAndBrowse use to land on a given
// line.
void WorksheetDetailPage::showLines(int detail)
{
    kv::ui::guarded([&] { m_lists->showLines(quoteNumber(), subQuote(), detail); });
}

// Does nothing without an open row. Coming back from the totals, the mode is turned to Recalculate
// and the page goes straight to the grid, whose entry handler does the recalculation.
void WorksheetDetailPage::enter()
{
    if (!m_state.row)
        return;
    if (m_state.mode == WorksheetMode::BackFromTotals) {
        m_state.mode = WorksheetMode::Recalculate;
        // The notebook may have put the focus on the grid already.
        if (DBGrid1->hasFocus())
            recalculateAndBrowse();
        else
            m_form.focusField(DBGrid1);
        return;
    }
    // The header-reset flag is cleared on each entry for a new or reopened quote.
    m_state.headerReset = false;
    // A row without a unit starts in units; a stored quote keeps the unit its
    // lines were calculated in, which the totals would otherwise take as a
    // change the user made.
    if (m_state.row->text(QStringLiteral("UNIDADE")).trimmed().isEmpty())
        m_state.row->set(QStringLiteral("UNIDADE"), QStringLiteral("U"));
    Edit_Unidade->setText(m_state.row->text(QStringLiteral("UNIDADE")).trimmed());
    BotQtds->setVisible(true);
    BotQtds->setEnabled(true);
    // The quantities and the procedure are opened again, as after "&Quantidades".
    for (QLineEdit* quantity : Edit_QtdOrc)
        quantity->setEnabled(true);
    Edit_Procedim->setEnabled(true);
    BotIniciar->setEnabled(true);
    // A stored sub-quote may go on to its totals as it stands.
    BotTotais->setEnabled(quoteStored());
    if (quoteStored())
        showLines();
    // The first quantity takes the focus, which also disables "&Quantidades" through
    // startQuantity.
    m_form.focusField(Edit_QtdOrc[0]);
}

// Back to the plain titles and form colour.
void WorksheetDetailPage::resetValueTitles()
{
    DBGrid1->setDataset(&m_lists->lines(), lineColumns({}));
    paintTitles(DBGrid1, false);
}

// ------------------------------------------------- quantities and procedures

void WorksheetDetailPage::startQuantity(int n)
{
    // Entering the first quantity turns "&Quantidades" off; enter() and recalculateAndBrowse turn
    // it back on.
    if (n == 1)
        BotQtds->setEnabled(false);
}

// The page's checks give way to "&Cancelar" and to a quote that was closed.
bool WorksheetDetailPage::checking() const { return m_state.row && !m_state.cancelled; }

void WorksheetDetailPage::checkQuantity(int n)
{
    // Skipped without a row or while the quote is being cancelled, so cancelling is never stopped
    // by a quantity.
    if (!checking())
        return;
    QLineEdit* edit = Edit_QtdOrc[n - 1];
    const QString text = edit->text().trimmed();
    // An empty second or third quantity means none (0); an empty first one stays empty and is
    // refused just below.
    std::optional<double> value = text.isEmpty() && n > 1 ? std::optional<double>(0.0) : typedNumber(edit);
    // Quantity 1 divides every unit price: 0 is refused like an empty field.
    if (!value || (n == 1 && *value == 0.0)) {
        m_form.rejectField(Quantity1Message);
        return;
    }
    QuoteRow& row = *m_state.row;
    // The check reads the row, not the field: Qtd III = 2000 with the row's Qtd II at 0 fails with
    // "Preencha a Quantidade-2" and moves the focus back to Qtd II.
    if (n > 1 && *value != 0.0 && row.quantity(n - 1) == 0.0) {
        kv::ui::messages().fail(QStringLiteral("Preencha a Quantidade-%1").arg(n - 1));
        m_form.focusField(Edit_QtdOrc[n - 2]);
        return;
    }
    // "Nº Planos" is what the calculation found for the quantity: another
    // quantity has none until it is calculated.
    if (row.quantity(n) != *value)
        Label_Tiragem[n - 1]->clear();
    // Only a quantity that passed is put in the row; a refused one leaves the row as it was.
    row.set(quantityColumn("QTDORC", n), *value);
}

void WorksheetDetailPage::showUnitChoices() { Label_Unidades->setVisible(true); }

void WorksheetDetailPage::checkUnit()
{
    // The hint is hidden on leaving the field even when the check is skipped.
    Label_Unidades->setVisible(false);
    if (!checking())
        return;
    const QString unit = Edit_Unidade->text().trimmed();
    // Exactly "U" or "M", upper case; anything else, empty included, is refused.
    if (unit != QLatin1String("U") && unit != QLatin1String("M")) {
        m_form.rejectField();
        return;
    }
    if (m_state.row)
        m_state.row->set(QStringLiteral("UNIDADE"), unit);
    // Each quantity becomes its value column's title, 10 wide: whole units for U, two decimals for
    // M, so 1.5 in M shows 1.50; an empty or unreadable quantity shows as 0.
    QStringList titles;
    for (QLineEdit* quantity : Edit_QtdOrc)
        titles << kv::text::fixed(typedNumber(quantity).value_or(0.0), unit == QLatin1String("U") ? 0 : 2, 10);
    // Rebuilding the columns puts the new titles in place and paints them in the editing colour.
    DBGrid1->setDataset(&m_lists->lines(), lineColumns(titles));
    paintTitles(DBGrid1, true);
}

void WorksheetDetailPage::chooseProcedure()
{
    if (!checking())
        return;
    const QString text = Edit_Procedim->text().trimmed();
    // An empty field is refused without a message.
    if (text.isEmpty()) {
        m_form.rejectField({}, false);
        return;
    }
    const auto code = kv::text::parseInteger(text);
    // Code 0 is let through untouched and stays in the field: calculateQuote accepts it without
    // looking it up.
    if (code && *code == 0)
        return;
    try {
        QuoteRepository repo(*m_context.application());
        // Non-numeric text and unknown codes get the same message.
        if (!code || !repo.procedureExists(static_cast<int>(*code))) {
            m_form.rejectField(ProcedureMissing);
            return;
        }
        const QString& user = m_context.state().WUtil;
        const auto chosen = repo.chosenProcedures(user);
        // A procedure already on the user's list is refused rather than added twice.
        if (std::find(chosen.begin(), chosen.end(), static_cast<int>(*code)) != chosen.end()) {
            m_form.rejectField(QStringLiteral("Procedimento já foi Seleccionado !!!"));
            return;
        }
        repo.addChosenProcedure(user, static_cast<int>(*code), repo.procedureName(static_cast<int>(*code)));
        // Reopening shows the new choice in DBGrid2.
        m_lists->reopenChosen();
    } catch (const kv::db::DbError& error) {
        m_form.rejectField(error.fullText());
        return;
    }
    // The field is cleared and keeps the focus, so another procedure can be chosen at once.
    Edit_Procedim->clear();
    m_form.focusField(Edit_Procedim);
}

void WorksheetDetailPage::lookUpProcedure()
{
    // The list is reopened each time, so the dialog shows the procedures as they are now.
    kv::db::Dataset& list = m_lists->procedures();
    list.close();
    list.open();
    if (!kv::ui::runLookup(list, {gridColumn("CODIGO", "Procedim.Nº", 8), gridColumn("DESIGNACAO", "Designação", 30)},
                           &m_form))
        return;
    // Only the code is written; chooseProcedure checks and adds it when the field is left.
    Edit_Procedim->setText(integerText(list.value(QStringLiteral("CODIGO")).toLongLong()));
}

void WorksheetDetailPage::removeProcedureChoice()
{
    kv::db::Dataset& chosen = m_lists->chosen();
    // Nothing to remove when the list is closed or empty; the focus goes back to the procedure
    // field either way.
    if (chosen.isOpen() && !chosen.isEmpty()) {
        QuoteRepository(*m_context.application())
            .removeChosenProcedure(m_context.state().WUtil, chosen.value(QStringLiteral("CODIGO")).toInt());
        m_lists->reopenChosen();
    }
    m_form.focusField(Edit_Procedim);
}

void WorksheetDetailPage::reenterQuantities()
{
    // Only the fields are cleared: the row keeps its quantities until each field's exit check
    // writes the new one.
    for (int n = 0; n < 3; ++n) {
        Edit_QtdOrc[n]->setEnabled(true);
        Edit_QtdOrc[n]->clear();
        Label_Tiragem[n]->clear();
    }
    Edit_Procedim->setEnabled(true);
    BotIniciar->setEnabled(true);
    // Recalculate makes the next entry into the grid recalculate with the new quantities.
    m_state.mode = WorksheetMode::Recalculate;
    m_form.focusField(Edit_QtdOrc[0]);
}

void WorksheetDetailPage::calculateQuote()
{
    // The calculation stores the quote as every page holds it.
    if (!m_state.row || !kv::ui::figuresHold(m_form))
        return;
    // The row takes the page's quantities and unit before the checks below read it.
    store(*m_state.row);
    // A row whose first quantity is 0 cannot be calculated, whatever the field shows.
    if (m_state.row->quantity(1) == 0.0) {
        kv::ui::messages().fail(Quantity1Message);
        m_form.focusField(Edit_QtdOrc[0]);
        return;
    }
    int procedure = 0;
    const QString text = Edit_Procedim->text().trimmed();
    // An empty procedure field means procedure 0; a typed 0 is taken as it is, and any other code
    // must exist.
    if (!text.isEmpty()) {
        const auto code = kv::text::parseInteger(text);
        bool exists = false;
        const bool done = kv::ui::guarded(
            [&] { exists = code && (*code == 0 || QuoteRepository(*m_context.application()).procedureExists(*code)); });
        // guarded returned false: the check did not complete and nothing is started.
        if (!done)
            return;
        if (!exists) {
            kv::ui::messages().fail(ProcedureMissing);
            m_form.focusField(Edit_Procedim);
            return;
        }
        procedure = static_cast<int>(*code);
    }
    // Giving the quote up is blocked while the start runs.
    m_callbacks.enableQuoteCancel(false);
    std::optional<SubQuote> calculated;
    const bool done = kv::ui::guarded([&] { calculated = m_callbacks.start(procedure); });
    if (!done) {
        // The start wrote nothing (the server lost, say): a new quote is
        // still unstored, and the user must be able to give it up.
        m_callbacks.enableQuoteCancel(true);
        return;
    }
    // The quote can be given up again: with the server away, nothing else
    // would leave it.
    m_callbacks.enableQuoteCancel(true);
    m_lists->reopenChosen();
    // Without a result the row stays as it was, but the page still moves to the grid as after a
    // successful start.
    if (calculated)
        m_state.row = calculated->row;
    showMoney();
    showLines();
    Edit_Procedim->clear();
    // A calculated quote takes no more procedures or quantities until "&Quantidades" opens them
    // again.
    Edit_Procedim->setEnabled(false);
    BotTotais->setEnabled(true);
    for (QLineEdit* quantity : Edit_QtdOrc)
        quantity->setEnabled(false);
    BotCancLinha->setEnabled(true);
    BotDeleteLinha->setEnabled(true);
    // Settled: the next grid entry does not recalculate the lines just calculated.
    m_state.mode = WorksheetMode::Settled;
    // Enter on the procedure field may have put the focus on the grid while
    // a new quote was not stored yet: its entry runs again for the stored one.
    if (DBGrid1->hasFocus())
        recalculateAndBrowse();
    else
        m_form.focusField(DBGrid1);
}

// ------------------------------------------------------------- line grid

void WorksheetDetailPage::setLineButtons(bool on)
{
    // The four line buttons go on or off together.
    for (kv::ui::GlyphButton* b : {BotInserirLinha, BotAlterarLinha, BotDeleteLinha, BotCancLinha})
        b->setEnabled(on);
}

void WorksheetDetailPage::enableLineFields(bool on)
{
    // The machine fields follow the same switch through enableMachineFields.
    for (QLineEdit* e : {Edit_TipoTab, Edit_CodTab, Edit_Perc, Edit_Custo, Edit_Qtd})
        e->setEnabled(on);
    enableMachineFields(on);
}

void WorksheetDetailPage::enableMachineFields(bool on)
{
    for (QLineEdit* e : {Edit_NroEnt, Edit_PrdHor, Edit_Acerto})
        e->setEnabled(on);
}

void WorksheetDetailPage::recalculateAndBrowse()
{
    // The grid is disabled during an entry; this keeps a late focus event from recalculating over
    // the line in hand.
    if (m_entering)
        return;
    enableLineFields(false);
    paintTitles(DBGrid1, true);
    // Line buttons, "&Quantidades" and "&Finalização" are available only once the quote is stored.
    const bool stored = quoteStored();
    setLineButtons(stored);
    BotQtds->setEnabled(stored);
    BotTotais->setEnabled(stored);
    // Recalculates only a stored quote whose mode asks for it (gridEntryRecalculates).
    if (stored && gridEntryRecalculates(m_state.mode)) {
        std::optional<SubQuote> recalculated;
        kv::ui::guarded([&] {
            // The row as the page holds it (quantities changed through
            // "&Quantidades") is stored with its lines recalculated.
            store(*m_state.row);
            // With no lines the engine recalculates the sub-quote; with lines the start runs again
            // with procedure 0.
            recalculated = m_lists->lines().isEmpty() ? m_callbacks.engine().recalculate(quoteNumber(), subQuote())
                                                      : m_callbacks.start(0);
        });
        // Settled after the attempt, so the next grid entry does not recalculate again unless the
        // mode changes.
        m_state.mode = WorksheetMode::Settled;
        if (recalculated)
            m_state.row = recalculated->row;
        showMoney();
        // The current line's DETAIL is read before the list is reopened, so the cursor goes back
        // to the same line.
        const int detail = m_lists->lines().isEmpty() ? 0 : m_lists->lines().value(QStringLiteral("DETAIL")).toInt();
        showLines(detail);
    }
    showCurrentLine();
}

void WorksheetDetailPage::endLineBrowsing()
{
    // Leaving the grid for a line entry keeps "&Quantidades" as beginEntry left it; any other exit
    // turns it off.
    if (!m_entering)
        BotQtds->setEnabled(false);
    paintTitles(DBGrid1, false);
}

// The line fields follow the current line while no line is being entered.
void WorksheetDetailPage::showCurrentLine()
{
    // During an entry the fields hold the line being typed, and the grid's moves must not
    // overwrite them.
    if (m_entering)
        return;
    kv::db::Dataset& lines = m_lists->lines();
    // With no open or non-empty list every field is blanked.
    const bool has = lines.isOpen() && !lines.isEmpty();
    auto show = [&](QLineEdit* edit, const char* column) {
        edit->setText(has ? lines.value(QString::fromLatin1(column)).toString().trimmed() : QString());
    };
    auto showGiven = [&](QLineEdit* edit, const char* column) {
        edit->setText(givenText(has ? lines.value(QString::fromLatin1(column)).toDouble() : 0.0));
    };
    show(Edit_TipoTab, "TIPOTABELA");
    show(Edit_CodTab, "CODTAB");
    show(Edit_DesTab, "DESIGN");
    show(Edit_TipoCusto, "TIPOCUSTO");
    showGiven(Edit_NroEnt, "NROPASSAGENS");
    showGiven(Edit_PrdHor, "CODPRDHOR");
    showGiven(Edit_Acerto, "CODACERTO");
    showGiven(Edit_Perc, "PERC");
    // The line's price with the decimals it is rounded to, as its grid column writes it.
    Edit_Custo->setText(has ? kv::text::fixed(lines.value(QStringLiteral("PRECO")).toDouble(), m_state.priceDecimals)
                            : QString());
    showGiven(Edit_Qtd, "QUANTID");
    QString name;
    if (has) {
        try {
            // A table type with no name, or a database error, leaves the name empty instead of
            // stopping the refresh.
            name = m_lists->tableTypeName(lines.value(QStringLiteral("TIPOTABELA")).toInt()).value_or(QString());
        } catch (const kv::db::DbError&) {
            name.clear();
        }
    }
    Edit_NomeTabela->setText(name);
}

void WorksheetDetailPage::beginEntry()
{
    // From here showCurrentLine and recalculateAndBrowse stand aside until endEntry.
    m_entering = true;
    // The grid is disabled so its cursor, and the line being changed, cannot move during the
    // entry.
    DBGrid1->setEnabled(false);
    for (kv::ui::GlyphButton* b : {BotInserirLinha, BotAlterarLinha, BotDeleteLinha, BotQtds, BotTotais})
        b->setEnabled(false);
    // "&Cancelar" stays on as the only way out of the entry besides finishing the line.
    BotCancLinha->setEnabled(true);
    for (QLineEdit* e : {Edit_TipoTab, Edit_NomeTabela, Edit_CodTab, Edit_DesTab, Edit_TipoCusto, Edit_Perc, Edit_Custo,
                         Edit_Qtd, Edit_NroEnt, Edit_PrdHor, Edit_Acerto})
        e->clear();
    // All line fields start off; addLine and changeLine enable the first one to fill.
    enableLineFields(false);
}

QString WorksheetDetailPage::resumeEntry()
{
    // The focus goes to the first enabled line field, in entry order.
    for (QLineEdit* e :
         {Edit_TipoTab, Edit_CodTab, Edit_NroEnt, Edit_PrdHor, Edit_Acerto, Edit_Perc, Edit_Custo, Edit_Qtd})
        if (e->isEnabled()) {
            m_form.focusField(e);
            break;
        }
    // Returns the message for the caller to show, with the line's table type and code as typed.
    return QString::fromUtf8("A linha em curso (tabela %1, código %2) não foi gravada: termine-a, ou cancele-a com o "
                             "«Cancelar» da linha, antes dos totais.")
        .arg(Edit_TipoTab->text().trimmed(), Edit_CodTab->text().trimmed());
}

// The entry is over: back to the grid, on the line entered when there is one.
void WorksheetDetailPage::endEntry(int detail)
{
    // m_line is emptied here, so callers read any DETAIL they need before calling.
    m_entering = false;
    m_adding = false;
    m_line = {};
    enableLineFields(false);
    DBGrid1->setEnabled(true);
    // The list is reopened on detail (0 when none is given), and the focus goes back to the grid.
    showLines(detail);
    m_form.focusField(DBGrid1);
}

void WorksheetDetailPage::addLine()
{
    // Lines can be added only to a stored sub-quote and never during another entry.
    if (m_entering || !quoteStored())
        return;
    beginEntry();
    m_adding = true;
    // A fresh line: DETAIL 0 until the engine stores it.
    m_line = {};
    Edit_TipoTab->setEnabled(true);
    Edit_CodTab->setEnabled(true);
    m_form.focusField(Edit_TipoTab);
}

void WorksheetDetailPage::checkTableType()
{
    // Only when adding: a changed line keeps its table type.
    if (!m_adding)
        return;
    const QString text = Edit_TipoTab->text().trimmed();
    // An empty type passes here; the code check then finds no type and refuses the code.
    if (text.isEmpty())
        return;
    const auto type = kv::text::parseInteger(text);
    std::optional<QString> name;
    try {
        if (type)
            name = m_lists->tableTypeName(static_cast<int>(*type));
    } catch (const kv::db::DbError& error) {
        m_form.rejectField(error.fullText());
        return;
    }
    // A type that did not parse and a type without a name get the same message.
    if (!name) {
        m_form.rejectField(kv::costing::invalidTableTypeMessage());
        return;
    }
    m_line.tableType = static_cast<int>(*type);
    // Kilometres stay off until checkPrice finds a transport line.
    Edit_Qtd->setEnabled(false);
    Edit_NomeTabela->setText(*name);
}

void WorksheetDetailPage::checkTableCode()
{
    if (!m_adding)
        return;
    const QString text = Edit_CodTab->text().trimmed();
    // Leaving the code empty ends the entry without storing anything, which is the way out of
    // "&Inserir".
    if (text.isEmpty()) {
        endEntry();
        return;
    }
    Edit_Perc->setEnabled(true);
    Edit_Custo->setEnabled(true);
    const auto code = kv::text::parseInteger(text);
    const auto type = typedInteger(Edit_TipoTab);
    std::optional<calculation::CostLine> line;
    // LineEntry::start gives the line with its table values, or nothing for a code it does not
    // find.
    if (code && type)
        line = LineEntry::start(m_callbacks.tables(), *m_state.row, static_cast<int>(*type), static_cast<int>(*code));
    if (!line) {
        m_form.rejectField();
        return;
    }
    m_line = *line;
    // The fields show what the table gave (designation, cost class, price) before the user fills
    // in the rest.
    showEntryLine();
    Edit_TipoTab->setEnabled(false);
    Edit_CodTab->setEnabled(false);
    // Sets the price or percentage field; for a machine it enables neither, and the machine fields
    // below take the focus.
    askAfterChoices();
    const LineEntry::Field first = LineEntry::firstField(m_callbacks.tables(), m_line);
    // When passes or grade come first, the focus askAfterChoices set moves to that field; passes
    // stays off when grade comes first.
    if (first == LineEntry::Field::Passes || first == LineEntry::Field::Grade) {
        enableMachineFields(true);
        Edit_NroEnt->setEnabled(first == LineEntry::Field::Passes);
        m_form.focusField(first == LineEntry::Field::Passes ? Edit_NroEnt : Edit_PrdHor);
    }
}

// The price or percentage asked once the line is known (and, for a machine,
// nothing: its price is its rate per hour).
void WorksheetDetailPage::askAfterChoices()
{
    // A machine line asks neither price nor percentage here; its entry goes through the machine
    // fields and checkMakeReadyChoice.
    const bool machine = isTableType(m_line.tableType, calculation::TableType::Machine);
    Edit_Custo->setEnabled(false);
    Edit_Perc->setEnabled(false);
    if (machine)
        return;
    if (LineEntry::asksPercentage(m_line.tableType)) {
        Edit_Perc->setEnabled(true);
        m_form.focusField(Edit_Perc);
    } else {
        // A line that asks no percentage is priced: its percentage is set to 0.
        m_line.percentage = 0;
        Edit_Custo->setEnabled(true);
        m_form.focusField(Edit_Custo);
    }
}

void WorksheetDetailPage::showEntryLine()
{
    Edit_TipoTab->setText(integerText(m_line.tableType));
    Edit_CodTab->setText(integerText(m_line.tableCode));
    Edit_DesTab->setText(m_line.designation);
    Edit_TipoCusto->setText(m_line.costClass);
    // The price shows three decimals here, unlike the grid's price decimals.
    Edit_Custo->setText(kv::text::fixed(m_line.price, 3));
    Edit_Perc->setText(kv::text::plain(m_line.percentage));
    Edit_NroEnt->setText(givenText(m_line.passes));
    Edit_PrdHor->setText(givenText(m_line.grade));
    Edit_Acerto->setText(givenText(m_line.makeReadyChoice));
    Edit_Qtd->setText(givenText(m_line.kilometres));
    // Kilometres are shown but stay off until checkPrice finds a transport line.
    Edit_Qtd->setEnabled(false);
    try {
        // A database error leaves the type's name empty instead of stopping the entry.
        Edit_NomeTabela->setText(m_lists->tableTypeName(m_line.tableType).value_or(QString()));
    } catch (const kv::db::DbError&) {
        Edit_NomeTabela->clear();
    }
}

void WorksheetDetailPage::checkPasses()
{
    if (!m_entering)
        return;
    const auto passes = typedInteger(Edit_NroEnt);
    // Empty and 0 are both refused: a machine line needs at least one pass.
    if (!passes || *passes == 0) {
        m_form.rejectField();
        return;
    }
    m_line.passes = static_cast<int>(*passes);
}

void WorksheetDetailPage::checkGrade()
{
    if (!m_entering)
        return;
    const auto grade = typedInteger(Edit_PrdHor);
    // Same rule for the grade: empty or 0 is refused.
    if (!grade || *grade == 0) {
        m_form.rejectField();
        return;
    }
    m_line.grade = static_cast<int>(*grade);
}

void WorksheetDetailPage::checkMakeReadyChoice()
{
    if (!m_entering)
        return;
    const auto choice = typedInteger(Edit_Acerto);
    // Same rule for the make-ready choice: empty or 0 is refused.
    if (!choice || *choice == 0) {
        m_form.rejectField();
        return;
    }
    m_line.makeReadyChoice = static_cast<int>(*choice);
    // When nothing follows the machine choices the line is stored at once; otherwise price or
    // percentage is asked next.
    if (LineEntry::afterMachineChoices(m_line) == LineEntry::Field::Calculate) {
        storeLine();
        return;
    }
    askAfterChoices();
}

void WorksheetDetailPage::checkPercentage()
{
    if (!m_entering)
        return;
    const QString text = Edit_Perc->text().trimmed();
    // An empty field is taken as 0, which means the line is priced instead.
    const std::optional<double> percentage = text.isEmpty() ? std::optional<double>(0.0) : typedNumber(Edit_Perc);
    if (!percentage) {
        m_form.rejectField();
        return;
    }
    // A percentage line carries no price or kilometres: 12.5 stores the line with price 0 and
    // kilometres 0 at once.
    if (*percentage != 0.0) {
        m_line.percentage = *percentage;
        m_line.price = 0;
        m_line.kilometres = 0;
        Edit_Custo->clear();
        Edit_Custo->setEnabled(false);
        storeLine();
        return;
    }
    m_line.percentage = 0;
    // Percentage 0: the price is asked next.
    Edit_Custo->setEnabled(true);
    m_form.focusField(Edit_Custo);
}

void WorksheetDetailPage::checkPrice()
{
    // Skipped when the field is off, as after a percentage line disabled it, so leaving it never
    // prices that line.
    if (!m_entering || !Edit_Custo->isEnabled())
        return;
    // The price is reset first, so a refused text never leaves the previous price on the line.
    m_line.price = 0;
    const auto price = typedNumber(Edit_Custo);
    // An empty field is refused; 0 is accepted as a price.
    if (!price) {
        m_form.rejectField();
        return;
    }
    m_line.price = *price;
    // A transport line still needs its kilometres before it is stored.
    if (isTableType(m_line.tableType, calculation::TableType::Transport)) {
        Edit_Qtd->setEnabled(true);
        m_form.focusField(Edit_Qtd);
        return;
    }
    storeLine();
}

void WorksheetDetailPage::checkKilometres()
{
    if (!m_entering || !Edit_Qtd->isEnabled())
        return;
    const auto km = typedNumber(Edit_Qtd);
    // Empty and 0 are both refused, with their own message.
    if (!km || *km == 0.0) {
        m_form.rejectField(QStringLiteral("Insira o nº de Kms"));
        return;
    }
    m_line.kilometres = *km;
    storeLine();
}

// Calculates the line being entered and stores it with the sub-quote row; a
// changed line is stored with the whole sub-quote recalculated.
void WorksheetDetailPage::storeLine()
{
    calculation::CostLine line = m_line;
    // DETAIL 0 marks a new line for the engine; a changed line keeps its DETAIL.
    if (m_adding)
        line.detail = 0;
    std::optional<SubQuote> stored;
    // Under kv::ui::guarded: on a database error nothing is returned, the row stays as it was and
    // the entry still ends.
    kv::ui::guarded([&] { stored = m_callbacks.engine().enterLine(quoteNumber(), subQuote(), line); });
    // Taken before endEntry empties m_line, so the grid can come back on the changed line.
    int detail = m_line.detail;
    if (stored) {
        m_state.row = stored->row;
        if (m_adding)
            detail = stored->lastDetail();
        else
            m_state.mode = WorksheetMode::Settled; // recalculated with it
    }
    showMoney();
    endEntry(detail);
}

void WorksheetDetailPage::changeLine()
{
    kv::db::Dataset& lines = m_lists->lines();
    if (m_entering || !quoteStored() || !lines.isOpen() || lines.isEmpty())
        return;
    // The line is read again from the repository by its DETAIL rather than from the grid's
    // columns.
    const int detail = lines.value(QStringLiteral("DETAIL")).toInt();
    std::optional<calculation::CostLine> line;
    const bool done = kv::ui::guarded([&] {
        for (const calculation::CostLine& l :
             QuoteRepository(*m_context.application()).lines(quoteNumber(), subQuote()))
            if (l.detail == detail)
                line = l;
    });
    if (!done)
        return;
    // Set before the checks below, so even a refused change makes the next grid entry recalculate.
    m_state.mode = WorksheetMode::Recalculate;
    // A line no longer found, or whose table code is gone, only beeps and leaves the grid as it
    // was.
    if (!line || !LineEntry::exists(m_callbacks.tables(), line->tableType, line->tableCode)) {
        kv::ui::messages().beep();
        m_form.focusField(DBGrid1);
        return;
    }
    beginEntry();
    m_adding = false;
    m_line = *line;
    // The line's own price, percentage and kilometres stay in their fields,
    // to be kept with Enter or typed over.
    showEntryLine();
    const LineEntry::Field first = LineEntry::firstField(m_callbacks.tables(), m_line);
    if (first == LineEntry::Field::Passes || first == LineEntry::Field::Grade) {
        enableMachineFields(true);
        Edit_NroEnt->setEnabled(first == LineEntry::Field::Passes);
        m_form.focusField(first == LineEntry::Field::Passes ? Edit_NroEnt : Edit_PrdHor);
        return;
    }
    // Not a machine line: the price or percentage comes first.
    askAfterChoices();
}

void WorksheetDetailPage::cancelLine()
{
    // Outside an entry the button only sends the focus back to the grid.
    if (!m_entering) {
        m_form.focusField(DBGrid1);
        return;
    }
    // The line goes as typed: the field the focus leaves is not judged.
    m_form.giveUpWhile([this] { endEntry(m_adding ? 0 : m_line.detail); });
    // The line buttons go back on, as the grid expects after an entry.
    setLineButtons(true);
}

void WorksheetDetailPage::deleteCurrentLine()
{
    kv::db::Dataset& lines = m_lists->lines();
    if (m_entering || !quoteStored() || !lines.isOpen() || lines.isEmpty())
        return;
    // Nothing is deleted without the user's confirmation.
    if (!kv::ui::messages().question(QStringLiteral("Eliminar Linha do Orçamento !!! Confirma ?")))
        return;
    const int detail = lines.value(QStringLiteral("DETAIL")).toInt();
    std::optional<SubQuote> stored;
    // Under kv::ui::guarded: on failure nothing is returned and the row is kept, while the money
    // and lines are still shown again.
    kv::ui::guarded([&] { stored = m_callbacks.engine().deleteLine(quoteNumber(), subQuote(), detail); });
    if (stored)
        m_state.row = stored->row;
    showMoney();
    showLines();
    m_form.focusField(DBGrid1);
}

// ---------------------------------------------------------------- lookups

void WorksheetDetailPage::lookUpTableType()
{
    // Only while adding, like checkTableType.
    if (!m_adding)
        return;
    // Reopened each time, so the dialog shows the table types as they are now.
    kv::db::Dataset& types = m_lists->tableTypes();
    types.close();
    types.open();
    if (!kv::ui::runLookup(types, {gridColumn("CODIGO", "Tabela Nº", 8), gridColumn("DESIGNACAO", "Nome Tabela", 25)},
                           &m_form))
        return;
    // Only the code is written; checkTableType judges it when the field is left.
    Edit_TipoTab->setText(integerText(types.value(QStringLiteral("CODIGO")).toLongLong()));
}

void WorksheetDetailPage::lookUpTableCode(bool alphabetic)
{
    // Only while adding: a changed line keeps its code.
    if (!m_adding)
        return;
    const auto type = typedInteger(Edit_TipoTab);
    const CodeLookup* lookup = type ? codeLookup(static_cast<int>(*type)) : nullptr;
    const kv::costing::TableSearch* search = type ? kv::costing::tableSearch(static_cast<int>(*type)) : nullptr;
    // A type without a lookup entry or a TableSearch opens no dialog.
    if (!lookup || !search)
        return;
    // The table's dataset is shared through the modules; its SQL is changed here and put back by
    // close().
    kv::db::Dataset& table = m_context.modules().dataset(search->dataset);
    const bool done = kv::ui::guarded([&] {
        table.close();
        // Alphabetic lookups use the entry's own order, numeric ones order by CODIGO.
        table.setSql(kv::costing::tableStatement(search->table, alphabetic ? lookup->alphabeticOrder
                                                                           : QStringList{QStringLiteral("CODIGO")}));
        table.open();
    });
    if (!done)
        return;
    // The type is recorded once the statement has changed, even if the dialog is then cancelled,
    // so close() always restores it.
    if (std::find(m_searchedTypes.begin(), m_searchedTypes.end(), lookup->type) == m_searchedTypes.end())
        m_searchedTypes.push_back(lookup->type);
    kv::ui::LookupDialog dialog(table, alphabetic ? lookup->alphabetic : lookup->numeric, &m_form, lookup->caption);
    // A cancelled dialog or an empty table leaves the code field as it was.
    if (dialog.exec() != QDialog::Accepted || table.isEmpty())
        return;
    // Only the code is written; checkTableCode runs when the field is left.
    Edit_CodTab->setText(integerText(table.value(QStringLiteral("CODIGO")).toLongLong()));
}

} // namespace kv::quotes
