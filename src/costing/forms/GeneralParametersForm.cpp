/*
 * Edits the one general-parameters row of ORCPARGER, the row with CODIGO 1, in a modal form of
 * three tabs: general terms and commercial costs, document numbering, and links to stock
 * warehouses and transactions. The page builders bind DbEdits to m_params and record in m_captions
 * a readable name per column. setUpOnActivation applies the user's rights, opens the lookup
 * datasets and puts the row into edit. enableChecksForPage turns exit checks on as pages are
 * shown. finishForm posts the row and hands every field's old and new value to
 * GeneralParameters::save; closing any other way saves nothing.
 */
#include "costing/forms/GeneralParametersForm.h"

#include "costing/forms/CostingRights.h"

#include "platform/ui/Guarded.h"
#include "platform/ui/ButtonBar.h"
#include "platform/ui/FieldLookup.h"

#include "platform/ui/BoundControl.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbEdit.h"
#include "platform/db/DbError.h"
#include "costing/core/GeneralParameters.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/GlyphButton.h"
#include "shell/tableforms/TableDescription.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <tuple>
#include <utility>

namespace kv::costing {

// The name the form is registered under, also used as its object name.
const QString GeneralParametersForm::kClassName = QStringLiteral("TORCF000");

using kv::db::DbError;
using kv::ui::DbEdit;

namespace {

// Shown in the status bar on entering an incidence field while its checks are on. It is also the
// refusal's message when a page change or Terminar is stopped.
const QString IncidenceHint = QStringLiteral("Digite <P> Para P.V.P ---  <C> para Preço Custo");

QString number(int i) { return QString::number(i); }

// The declared size of the conditions of sale (OBSERV1..4).
constexpr int ObservationCharacters = 85;

// What a message names a field by: the words the form shows for it (a box's
// title, a caption, a line's number) without a caption's closing ":" or "?".
QString messageCaption(const QStringList& parts)
{
    QStringList words;
    for (QString part : parts) {
        part = part.trimmed();
        // Marks are stripped one at a time, trimming after each. "Matérias Subsidiárias ?" becomes
        // "Matérias Subsidiárias", and "Condições Pagamento : " with "1" joins as "Condições
        // Pagamento 1".
        while (part.endsWith(QLatin1Char(':')) || part.endsWith(QLatin1Char('?')))
            part = part.chopped(1).trimmed();
        // A part left empty is dropped, so the join never doubles a space.
        if (!part.isEmpty())
            words << part;
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

// The three datasets come from the context by qualified name; the department list comes from the
// invoicing connection.
GeneralParametersForm::GeneralParametersForm(kv::shell::FormContext& context, QWidget* parent)
    : kv::ui::Form(parent), m_context(context), m_params(context.dataset(QStringLiteral("ZURIVAVEZA.ORCPARGER"))),
      m_warehouses(context.dataset(QStringLiteral("DTSTKPRD.STKARMZ"))),
      m_transactions(context.dataset(QStringLiteral("DTSTKPRD.STKTRS"))),
      m_departments(departmentList(context.invoicing()))
{
    setObjectName(kClassName);
    setWindowTitle(QStringLiteral("Parâmetros Gerais "));
    setModal(true);

    auto* outer = new QVBoxLayout(body());
    Panel1 = new QWidget(body());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    outer->addWidget(Panel1);
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    Tb = new QTabWidget(Panel1);
    Tb->setObjectName(QStringLiteral("Tb"));
    // The pages' indexes matter: enableChecksForPage picks the checks by index 0, 1 or any other,
    // so reordering these tabs changes which checks run.
    Tb->addTab(buildGeneralPage(), QStringLiteral("Parâmetros Gerais"));
    Tb->addTab(buildNumberingPage(), QStringLiteral("Num.Documentos"));
    Tb->addTab(buildStockPage(), QStringLiteral("Ligação com Stocks"));
    layout->addWidget(Tb);
    BitTerminar = kv::ui::ButtonBar(*this).add(QStringLiteral("BitTerminar"), QStringLiteral("&Terminar"));
    connect(BitTerminar, &kv::ui::GlyphButton::clicked, this, &GeneralParametersForm::finishForm);
    connect(Tb, &QTabWidget::currentChanged, this, [this] { enableChecksForPage(); });

    // Edit_TipIncid, Edit_Depart and the stock fields are filled by the page builders above, so
    // this wiring must come after them. The enter hint appears only while incidence checks are on.
    for (DbEdit* field : Edit_TipIncid) {
        setEnterHandler(field, [this] {
            if (m_incidenceChecks)
                setStatusText(0, IncidenceHint);
        });
        setExitHandler(field, [this] { checkIncidence(); });
    }
    setKeyHint(Edit_Depart, QStringLiteral("Tecla <INS> Localizar Departamento"));
    kv::ui::addFieldAction(Edit_Depart, QStringLiteral("Localizar"), QKeySequence(Qt::Key_Insert),
                           [this] { departmentLookup(); });
    setExitHandler(Edit_ArmEnt, [this] { verifyWarehouse(Edit_ArmEnt, Label_ArmEnt); });
    setExitHandler(Edit_ArmSai, [this] { verifyWarehouse(Edit_ArmSai, Label_ArmSai); });
    setExitHandler(Edit_TrsEnt, [this] { verifyTransaction(Edit_TrsEnt, Label_TrsEnt, TransactionKind::Entry); });
    setExitHandler(Edit_TrsSai, [this] { verifyTransaction(Edit_TrsSai, Label_TrsSai, TransactionKind::Issue); });
    // The lookup columns: field, title, width and no format.
    const kv::ui::GridColumn warehouse{QStringLiteral("CODIGO"), QStringLiteral("Arm.Nº"), 10, {}};
    const kv::ui::GridColumn warehouseName{QStringLiteral("NOME"), QStringLiteral("Localização"), 40, {}};
    const kv::ui::GridColumn transaction{QStringLiteral("TRSCOD"), QStringLiteral("Cód.Transacção"), 10, {}};
    const kv::ui::GridColumn transactionName{QStringLiteral("TRSNOM"), QStringLiteral("Designação"), 30, {}};
    // Each stock field with its name label, the list it is looked up in and the two columns shown:
    // warehouses for the Arm fields, transactions for the Trs fields.
    const std::tuple<DbEdit*, QLabel*, kv::db::Dataset*, kv::ui::GridColumn, kv::ui::GridColumn> stockFields[] = {
        {Edit_ArmEnt, Label_ArmEnt, &m_warehouses, warehouse, warehouseName},
        {Edit_ArmSai, Label_ArmSai, &m_warehouses, warehouse, warehouseName},
        {Edit_TrsEnt, Label_TrsEnt, &m_transactions, transaction, transactionName},
        {Edit_TrsSai, Label_TrsSai, &m_transactions, transaction, transactionName}};
    // The bindings are copied into named captures, which also works in C++17, where structured
    // bindings cannot be captured directly. Each lambda owns its own columns, and Insert opens the
    // lookup for that field.
    for (const auto& [field, label, list, code, name] : stockFields)
        kv::ui::addFieldAction(field, QStringLiteral("Procurar Tabela"), QKeySequence(Qt::Key_Insert),
                               [this, field = field, label = label, list = list, code = code, name = name] {
                                   stockLookup(*list, code, name, field, label);
                               });
}

GeneralParametersForm::~GeneralParametersForm() = default;

// ------------------------------------------------------------------ layout

QLabel* GeneralParametersForm::label(const QString& text, QWidget* parent, const QString& name)
{
    // An empty name leaves the label's object name unset.
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

DbEdit* GeneralParametersForm::edit(const QString& name, const QString& column, QWidget* parent, QLabel* caption)
{
    // One caption may serve several fields, as the payment label does for its five lines.
    auto* e = new DbEdit(parent);
    e->setObjectName(name);
    e->setField(&m_params, column);
    if (caption)
        setCaptionLabel(e, caption);
    return e;
}

QWidget* GeneralParametersForm::buildGeneralPage()
{
    // The page has no parent here; addTab in the constructor makes the tab widget its owner.
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(2);
    int row = 0;
    QLabel* payment = label(QStringLiteral("Condições Pagamento : "), page);
    grid->addWidget(payment, row, 0);
    // Five payment lines fill rows 0 to 4 of column 1, with the caption on row 0 only. CNDPGT2 is
    // named "Condições Pagamento 2" in messages.
    for (int i = 1; i <= 5; ++i) {
        grid->addWidget(edit("Edit_CndPgt" + number(i), "CNDPGT" + number(i), page, payment), row++, 1);
        m_captions.insert("CNDPGT" + number(i), messageCaption({payment->text(), number(i)}));
    }
    QLabel* transport = label(QStringLiteral("Transporte : "), page);
    grid->addWidget(transport, row, 0);
    grid->addWidget(edit(QStringLiteral("Edit_Transporte"), QStringLiteral("TRANSPORTE"), page, transport), row++, 1);
    m_captions.insert(QStringLiteral("TRANSPORTE"), messageCaption({transport->text()}));
    QLabel* delivery = label(QStringLiteral("Prazo de Entrega : "), page);
    grid->addWidget(delivery, row, 0);
    grid->addWidget(edit(QStringLiteral("Edit_PrzEnt"), QStringLiteral("PRZENT"), page, delivery), row++, 1);
    m_captions.insert(QStringLiteral("PRZENT"), messageCaption({delivery->text()}));
    QLabel* conditions = label(QStringLiteral("Condições de Venda : "), page);
    grid->addWidget(conditions, row, 0);
    // Four lines of conditions of sale follow, OBSERV1 to OBSERV4, named like the payment lines.
    for (int i = 1; i <= 4; ++i) {
        m_captions.insert("OBSERV" + number(i), messageCaption({conditions->text(), number(i)}));
        DbEdit* observation = edit("Edit_Observ" + number(i), "OBSERV" + number(i), page, conditions);
        // A sentence of a quote's conditions is read whole: the page has the room.
        observation->setDisplayWidth(ObservationCharacters);
        grid->addWidget(observation, row++, 1);
    }

    auto* costs = new QGroupBox(QStringLiteral("Custos Comerciais"), page);
    auto* c = new QGridLayout(costs);
    c->setVerticalSpacing(2);
    QLabel* name = label(QStringLiteral("Designação"), costs);
    QLabel* percent = label(QStringLiteral("( % )"), costs);
    QLabel* incidence = label(QStringLiteral("Incidência"), costs);
    c->addWidget(name, 0, 1);
    c->addWidget(percent, 0, 2);
    c->addWidget(incidence, 0, 3);
    for (int i = 1; i <= 3; ++i) {
        if (i == 3)
            c->addWidget(label(QStringLiteral("( Margem Líquida ) "), costs), i, 0);
        // Each of the line's three columns is named by box title, heading and line number.
        // DESIGNCOM2 becomes "Custos Comerciais Designação 2", and COMISSAO2 becomes "Custos
        // Comerciais ( % ) 2".
        for (const auto& [column, heading] :
             {std::pair{QStringLiteral("DESIGNCOM"), name}, std::pair{QStringLiteral("COMISSAO"), percent},
              std::pair{QStringLiteral("TIPINCID"), incidence}})
            m_captions.insert(column + number(i), messageCaption({costs->title(), heading->text(), number(i)}));
        DbEdit* designation = edit("Edit_DesignCom" + number(i), "DESIGNCOM" + number(i), costs, name);
        c->addWidget(designation, i, 1);
        DbEdit* percentage = edit("Edit_Comissao" + number(i), "COMISSAO" + number(i), costs, percent);
        // The heading "( % )" names no cost: the user reads the line's cost
        // by the designation typed beside it.
        percentage->setCaption([designation, i] {
            QString cost = designation->text().trimmed();
            if (cost.isEmpty())
                cost = i == 3 ? QStringLiteral("Margem Líquida") : QStringLiteral("Custo Comercial %1").arg(i);
            return QStringLiteral("%1 (%)").arg(cost);
        });
        // The three percentages alike down their column: "1,50" under "3,00".
        percentage->setDisplayFormat(kv::tableforms::figureFieldFormat(kv::tableforms::Figure::Percentage));
        c->addWidget(percentage, i, 2);
        Edit_TipIncid[i - 1] = edit("Edit_TipIncid" + number(i), "TIPINCID" + number(i), costs, incidence);
        Edit_TipIncid[i - 1]->setCharCase(DbEdit::CharCase::Upper);
        c->addWidget(Edit_TipIncid[i - 1], i, 3);
    }
    auto* subsidiary = new kv::ui::DbCheckBox(QStringLiteral("Matérias Subsidiárias ?"), costs);
    subsidiary->setObjectName(QStringLiteral("Check_CompS1"));
    subsidiary->setField(&m_params, QStringLiteral("COMPS1"));
    m_captions.insert(QStringLiteral("COMPS1"), messageCaption({subsidiary->text()}));
    // Row 3, column 4: the subsidiary-materials box sits beside the net margin line.
    c->addWidget(subsidiary, 3, 4);

    auto* logistics = new QGroupBox(QStringLiteral("Logistica - Requisições Internas"), page);
    auto* l = new QHBoxLayout(logistics);
    QLabel* department = label(QStringLiteral("Departamento : "), logistics);
    // Kept in a member for the key hint and the Insert lookup wired in the constructor.
    Edit_Depart = edit(QStringLiteral("Edit_Depart"), QStringLiteral("DEPARTAMENTO"), logistics, department);
    m_captions.insert(QStringLiteral("DEPARTAMENTO"), messageCaption({department->text()}));
    l->addWidget(department);
    l->addWidget(Edit_Depart);

    auto* bottom = new QHBoxLayout;
    // The costs box takes the spare width, and the logistics box keeps its own at the top. Both
    // span the three columns under the text lines.
    bottom->addWidget(costs, 1);
    bottom->addWidget(logistics, 0, Qt::AlignTop);
    grid->addLayout(bottom, row++, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    return page;
}

QWidget* GeneralParametersForm::buildNumberingPage()
{
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    struct Block {
        const char* title;
        const char* copies;
        const char* counterName;
        const char* counterColumn;
        const char* copyName;
        const char* copyColumn;
        const char* typeName;
        const char* typeColumn;
    };
    // Quotes and work orders, one box per column, built alike from their control and column names.
    const Block blocks[] = {{"Orçamentos", "Vias do Orçamento", "Edit_OrcNro", "ORCNRO", "Edit_OrcVia", "ORCVIA",
                             "Edit_TipoOrcam", "TIPOORCAM"},
                            {"Ordens de Fabrico", "Vias do O.Fabrico", "Edit_OfNro", "OFNRO", "Edit_OfVia", "OFVIA",
                             "Edit_TipoOrdFab", "TIPOORDFAB"}};
    for (int column = 0; column < 2; ++column) {
        const Block& b = blocks[column];
        auto* box = new QGroupBox(QString::fromUtf8(b.title), page);
        auto* grid = new QGridLayout(box);
        QLabel* series = label(QStringLiteral("Séries"), box);
        QLabel* copies = label(QString::fromUtf8(b.copies), box);
        grid->addWidget(series, 0, 0);
        grid->addWidget(copies, 0, 1);
        // Eight rows per box: series counters only on rows 1 to 5, copies on all eight. ORCNRO1 is
        // named "Orçamentos Séries 1" and ORCVIA1 "Vias do Orçamento 1", the copies without the
        // box title.
        for (int i = 1; i <= 8; ++i) {
            if (i <= 5) {
                grid->addWidget(edit(QString::fromLatin1(b.counterName) + number(i),
                                     QString::fromLatin1(b.counterColumn) + number(i), box, series),
                                i, 0, Qt::AlignLeft);
                m_captions.insert(QString::fromLatin1(b.counterColumn) + number(i),
                                  messageCaption({box->title(), series->text(), number(i)}));
            }
            grid->addWidget(edit(QString::fromLatin1(b.copyName) + number(i),
                                 QString::fromLatin1(b.copyColumn) + number(i), box, copies),
                            i, 1, Qt::AlignLeft);
            m_captions.insert(QString::fromLatin1(b.copyColumn) + number(i),
                              messageCaption({copies->text(), number(i)}));
        }
        // The series and the copies share the box's width, the print type
        // on its own line under them beside its caption.
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        auto* typeLine = new QHBoxLayout;
        QLabel* type = label(QStringLiteral("Tipo Impressão : "), box);
        DbEdit* typeEdit = edit(QString::fromLatin1(b.typeName), QString::fromLatin1(b.typeColumn), box, type);
        m_captions.insert(QString::fromLatin1(b.typeColumn), messageCaption({box->title(), type->text()}));
        typeEdit->setCharCase(DbEdit::CharCase::Upper);
        typeLine->addWidget(type);
        typeLine->addWidget(typeEdit);
        typeLine->addStretch(1);
        // Row 9 follows the eight numbered rows and spans both columns.
        grid->addLayout(typeLine, 9, 0, 1, 2);
        layout->addWidget(box, 0, column);
        layout->setColumnStretch(column, 1);
    }
    // The print pages under both numbering boxes, across the page.
    auto* pages = new QGroupBox(QStringLiteral("Páginas de Impressão"), page);
    auto* p = new QHBoxLayout(pages);
    p->addWidget(label(QStringLiteral("( Orçamento Interno )"), pages));
    const char* texts[] = {"1ª - Indentificação e Consumos", "2ª - Grupos de Custos", "3ª - Total do Orçamento"};
    // Each check binds PRINTPAGn and is named "Páginas de Impressão n" in messages.
    for (int i = 1; i <= 3; ++i) {
        auto* check = new kv::ui::DbCheckBox(QString::fromUtf8(texts[i - 1]), pages);
        check->setObjectName("Check_PrintPag" + number(i));
        check->setField(&m_params, "PRINTPAG" + number(i));
        m_captions.insert("PRINTPAG" + number(i), messageCaption({pages->title(), number(i)}));
        p->addSpacing(pages->fontMetrics().averageCharWidth() * 2);
        p->addWidget(check);
    }
    p->addStretch(1);
    layout->addWidget(pages, 1, 0, 1, 2);
    // An empty stretching row 2 keeps the boxes at the top of the page.
    layout->setRowStretch(2, 1);
    return page;
}

QWidget* GeneralParametersForm::buildStockPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    struct Side {
        const char* title;
        const char* warehouseCaption;
        DbEdit** transaction;
        QLabel** transactionName;
        DbEdit** warehouse;
        QLabel** warehouseName;
        const char* suffix; // of the control names
        const char* trsColumn;
        const char* armColumn;
    };
    // Produto Acabado takes the entry columns and Matéria Prima the issue columns. Each Side
    // points at the form's members, so the loop fills Edit_TrsEnt, Label_ArmSai and the rest.
    const Side sides[] = {{"Produto Acabado", "Armazém  : ", &Edit_TrsEnt, &Label_TrsEnt, &Edit_ArmEnt, &Label_ArmEnt,
                           "Ent", "TRS_ENTRADA", "ARM_ENTRADA"},
                          {"Matéria Prima", "Armazém : ", &Edit_TrsSai, &Label_TrsSai, &Edit_ArmSai, &Label_ArmSai,
                           "Sai", "TRS_SAIDA", "ARM_SAIDA"}};
    for (const Side& s : sides) {
        auto* box = new QGroupBox(QString::fromUtf8(s.title), page);
        auto* grid = new QGridLayout(box);
        const QString suffix = QString::fromLatin1(s.suffix);
        QLabel* trsCaption = label(QStringLiteral("Cod. Transacção : "), box);
        *s.transaction = edit("Edit_Trs" + suffix, QString::fromLatin1(s.trsColumn), box, trsCaption);
        *s.transactionName = label({}, box, "Label_Trs" + suffix);
        QLabel* armCaption = label(QString::fromUtf8(s.warehouseCaption), box);
        *s.warehouse = edit("Edit_Arm" + suffix, QString::fromLatin1(s.armColumn), box, armCaption);
        *s.warehouseName = label({}, box, "Label_Arm" + suffix);
        // Named by box and caption: TRS_ENTRADA becomes "Produto Acabado Cod. Transacção".
        m_captions.insert(QString::fromLatin1(s.trsColumn), messageCaption({box->title(), trsCaption->text()}));
        m_captions.insert(QString::fromLatin1(s.armColumn), messageCaption({box->title(), armCaption->text()}));
        grid->addWidget(trsCaption, 0, 0);
        grid->addWidget(*s.transaction, 0, 1);
        grid->addWidget(*s.transactionName, 0, 2);
        grid->addWidget(armCaption, 1, 0);
        grid->addWidget(*s.warehouse, 1, 1);
        grid->addWidget(*s.warehouseName, 1, 2);
        // Room for the names the fields' codes bring.
        for (QLabel* name : {*s.transactionName, *s.warehouseName})
            name->setMinimumWidth(name->fontMetrics().averageCharWidth() * 40);
        grid->setColumnStretch(2, 1);
        layout->addWidget(box);
    }
    layout->addStretch(1);
    return page;
}

// ------------------------------------------------------------------ open / close

void GeneralParametersForm::setUpOnActivation()
{
    setMakerTag(m_context.state().WMarca);
    // A rights message is shown as information and the form still opens. Without the right to
    // edit, the tabs are disabled.
    const kv::shell::FormRights rights =
        costingRights(m_context, kv::shell::RightsVariant::R2, QStringLiteral("Parametros Gerais"));
    if (!rights.message.isEmpty())
        kv::ui::messages().information(rights.message);
    Panel1->setEnabled(rights.enableFields);
    // Terminar sits in the button bar, outside the fields: it saves, so it
    // follows the same right.
    BitTerminar->setEnabled(rights.enableFields);
    // A database error shows its full text and rejects the dialog through a zero-delay timer, so
    // the dialog closes from the event loop after this setup returns.
    try {
        m_warehouses.open();
        m_transactions.open();
        m_departments->open();
        // A false return has already shown its message and scheduled the reject.
        if (!editParametersRow())
            return;
    } catch (const DbError& error) {
        kv::ui::messages().fail(error.fullText());
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // Both checks start off. setCurrentIndex emits currentChanged only when the index changes, so
    // enableChecksForPage is called directly to turn on the checks of page 0.
    m_incidenceChecks = false;
    m_stockChecks = false;
    Tb->setCurrentIndex(0);
    enableChecksForPage(); // the page was perhaps already shown
    EnableEvents();
}

// The row exists, read as it stands now, and is being edited.
bool GeneralParametersForm::editParametersRow()
{
    // The dataset is closed and reopened after ensureRow so that locate sees the table as it is
    // stored now, not an earlier read.
    GeneralParameters(*m_context.application()).ensureRow();
    m_params.close();
    m_params.open();
    // Only the row with CODIGO 1 is edited; if it is not found, the form fails and closes.
    if (!m_params.locate(QStringLiteral("CODIGO"), 1)) {
        kv::ui::messages().fail(GeneralParameters::missingRowMessage());
        QTimer::singleShot(0, this, &QDialog::reject);
        return false;
    }
    // The row stays in edit mode for the life of the form until finishForm posts it.
    m_params.edit();
    return true;
}

void GeneralParametersForm::cleanUpOnClose()
{
    // Nothing is saved here: the window's close box discards the changes.
    m_warehouses.close();
    m_transactions.close();
    m_params.close();
    m_departments->close();
}

void GeneralParametersForm::enableChecksForPage()
{
    // Page 0 turns the incidence checks on and page 1 turns them off. The stock page fills the
    // four name labels from the codes stored in the row, then turns the stock checks on. Leaving a
    // page turns nothing off: incidence stays as it was on the stock page, and stock checks stay
    // on once set.
    switch (Tb->currentIndex()) {
    case 0: m_incidenceChecks = true; break;
    case 1: m_incidenceChecks = false; break;
    default:
        Label_ArmEnt->setText(warehouseName(m_warehouses, m_params.value(QStringLiteral("ARM_ENTRADA"))));
        Label_ArmSai->setText(warehouseName(m_warehouses, m_params.value(QStringLiteral("ARM_SAIDA"))));
        Label_TrsEnt->setText(transactionName(m_transactions, m_params.value(QStringLiteral("TRS_ENTRADA"))));
        Label_TrsSai->setText(transactionName(m_transactions, m_params.value(QStringLiteral("TRS_SAIDA"))));
        m_stockChecks = true;
        break;
    }
}

// ------------------------------------------------------------------ checks

void GeneralParametersForm::checkIncidence()
{
    // The field being left comes from the base, so one function serves all three incidence fields.
    // Nothing happens while checks are off or while the text is an accepted incidence.
    auto* field = qobject_cast<DbEdit*>(leavingField());
    if (!m_incidenceChecks || !field || isIncidence(field->text()))
        return;
    // On the way to the next field only a beep, the hint back in the status
    // bar saying what to type; a page or Terminar that the refusal stops says it.
    rejectField(leavingForAGesture() ? IncidenceHint : QString());
}

void GeneralParametersForm::verifyWarehouse(DbEdit* field, QLabel* name)
{
    if (!m_stockChecks)
        return;
    const StockLinkCheck check = checkWarehouse(m_warehouses, field->text());
    // The name label shows what the check found, even when the code is refused.
    name->setText(check.name);
    if (!check.accepted)
        rejectField(check.message);
}

void GeneralParametersForm::verifyTransaction(DbEdit* field, QLabel* name, TransactionKind kind)
{
    if (!m_stockChecks)
        return;
    // The kind is Entry for the finished-product side and Issue for the raw-material side.
    const StockLinkCheck check = checkTransaction(m_transactions, field->text(), kind);
    name->setText(check.name);
    if (!check.accepted)
        rejectField(check.message);
}

// ------------------------------------------------------------------ lookups

void GeneralParametersForm::departmentLookup()
{
    if (!m_departments->isOpen())
        return;
    // The lookup shows the DEPARTAMENTO column. Only a confirmed choice from a non-empty list is
    // copied into the row.
    if (kv::ui::runLookup(*m_departments, {{QStringLiteral("DEPARTAMENTO"), QStringLiteral("Departamento"), 20, {}}},
                          this)
        && !m_departments->isEmpty())
        m_params.setValue(QStringLiteral("DEPARTAMENTO"), m_departments->value(QStringLiteral("DEPARTAMENTO")));
}

// The row chosen with OK: its code into the row, its name into the label
// beside the field. Cancel changes nothing.
void GeneralParametersForm::stockLookup(kv::db::Dataset& list, const kv::ui::GridColumn& code,
                                        const kv::ui::GridColumn& name, DbEdit* field, QLabel* label)
{
    if (!list.isOpen())
        return;
    if (!kv::ui::runLookup(list, {code, name}, this) || list.isEmpty())
        return;
    // The column written is the one the field is bound to, read from the field itself. The label
    // is unbound, so it is set here by hand.
    m_params.setValue(field->fieldName(), list.value(code.field));
    label->setText(list.value(name.field).toString());
}

// ------------------------------------------------------------------ save

void GeneralParametersForm::finishForm()
{
    // The button takes no focus: the field being typed is left first.
    if (refusesToLeaveField())
        return;
    // A value still refused by its field is not silently dropped.
    for (QWidget* child : findChildren<QWidget*>()) {
        // The first child whose typed text cannot be committed stops the save: its error is shown
        // and the focus returns to it.
        auto* bound = dynamic_cast<kv::ui::BoundControl*>(child);
        QString error;
        if (bound && !bound->commitPending(&error)) {
            kv::ui::messages().fail(error);
            focusField(child);
            return;
        }
    }
    std::vector<CounterKept> kept;
    const bool done = kv::ui::guarded([&] {
        // Posting first makes the row's values final. Then every field is listed with its old and
        // new value, changed or not, in column order.
        m_params.post();
        std::vector<ParameterChange> changes;
        for (int i = 0; i < m_params.fieldCount(); ++i) {
            kv::db::Field field = m_params.field(i);
            changes.push_back({field.name(), field.oldValue(), field.value()});
        }
        // save receives m_captions to name columns in its messages, and returns the counters it
        // kept, each reported below.
        kept = GeneralParameters(*m_context.application()).save(changes, m_captions);
    });
    if (!done) {
        // Nothing was written: the row goes on being edited as typed, its
        // change kept against what is stored, for the next Terminar.
        kv::ui::guarded([&] { m_params.edit(); });
        return;
    }
    for (const CounterKept& counter : kept)
        kv::ui::messages().information(GeneralParameters::counterKeptMessage(counter));
    // The change went through save, so the dataset's own pending updates are dropped before it is
    // closed and the dialog accepted.
    m_params.cancelUpdates();
    m_params.close();
    accept();
}

} // namespace kv::costing
