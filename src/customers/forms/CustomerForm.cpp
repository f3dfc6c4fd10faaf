#include "customers/forms/CustomerForm.h"

#include "customers/core/CustomerSaveStep.h"
#include "customers/forms/CustomerFormParts.h"
#include "customers/forms/InvoicingLinesPage.h"
#include "customers/forms/CustomerSearchDialog.h"
#include "customers/parts/PostalCodes.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/Guarded.h"
#include "platform/db/DataModule.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredValue.h"
#include "platform/db/DbError.h"
#include "platform/ui/ButtonBar.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SideDoor.h"
#include "platform/ui/GlyphButton.h"
#include "shell/AccessRights.h"
#include "shell/ShellDataModules.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace kv::customers {

using kv::ui::gridColumn;

const QString CustomerForm::kClassName = QStringLiteral("Torcf032cli");

using kv::ui::messages;

// A customer field holding the code of another table: its check on leaving,
// its displays, its Insert-key lookup and its side door.
struct CustomerForm::CodeField {
    QString column;
    QString caption;
    int page = 0;
    QString table;
    QStringList key; // the table's key; a leading ANO or TABCOD is fixed
    QStringList shown; // the columns the displays show
    std::vector<kv::ui::GridColumn> lookupColumns;
    QString copied; // the column of the chosen row copied into the field
    bool emptyRefused = false; // an empty code is refused too
    bool zeroIsNone = false;
    // Side door.
    QString door; // button hint
    QString formClass;
    QString chapter;
    QString program;
    QStringList closedBefore;
    QStringList reopenedAfter;
    QString unknown; // why a code is refused on leaving the field
};

namespace {

const QString Tabelas = QStringLiteral("Tabelas");
const QString FicheirosBase = QStringLiteral("Ficheiros Base");
const QString LookupHint = QStringLiteral("Tecla <Insert> Procurar Tabela");
// The postal code, and what leaving it sets from its table.
constexpr std::array<const char*, 8> PostalFollowers{"CODPOSTAL", "ZONAGEOGRAF", "REGIAO",     "PROVINCIA",
                                                     "PAIS",      "SIGLANIF",    "TELCODPAIS", "TELCODZONA"};
// How the approval gets its customer, shown while the list has the focus.
const QString ChooseHint = QStringLiteral("Click 2x no Cliente para o seleccionar ... <Inserir> Novo Cliente");

kv::ui::GlyphButton* button(const QString& caption, const QString& name, const QString& hint = {})
{
    auto* b = new kv::ui::GlyphButton(caption);
    b->setObjectName(name);
    if (!hint.isEmpty())
        b->SetHint(hint);
    return b;
}

QLineEdit* display(int characters, const QString& name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setFocusPolicy(Qt::NoFocus);
    kv::ui::setFieldWidth(edit, characters);
    kv::ui::setValueBox(edit);
    return edit;
}

} // namespace

const std::vector<CustomerForm::CodeField>& CustomerForm::codeFields()
{
    static const std::vector<CodeField> fields = [] {
        std::vector<CodeField> f;
        for (int n = 1; n <= 4; ++n) {
            CodeField c;
            c.column = QStringLiteral("CUSTOM%1").arg(n);
            c.page = Classification;
            c.table = QStringLiteral("CUSTCLI");
            c.key = {QStringLiteral("TABCOD"), QStringLiteral("CODIGO")};
            c.shown = {QStringLiteral("DESIGNACAO")};
            c.lookupColumns = {gridColumn("CODIGO", "CODIGO"), gridColumn("DESIGNACAO", "DESIGNACAO")};
            c.copied = QStringLiteral("CODIGO");
            f.push_back(c);
        }
        const auto add = [&](CodeField c) { f.push_back(std::move(c)); };
        add({QStringLiteral("RAMOACTIV"),
             QStringLiteral("Ramo de Actividade : "),
             Classification,
             QStringLiteral("RAMOACTIV"),
             {QStringLiteral("RAMOACTIV")},
             {},
             {gridColumn("RAMOACTIV", "Ramo de Actividade")},
             QStringLiteral("RAMOACTIV"),
             false,
             false,
             QStringLiteral("Ramos de Actividade"),
             QStringLiteral("TFACF004A"),
             Tabelas,
             QStringLiteral("Ramo de Actividade"),
             {QStringLiteral("RAMOACTIV")},
             {QStringLiteral("RAMOACTIV")},
             QStringLiteral("Ramo de Actividade Inexistente !!!")});
        add({QStringLiteral("MOEDA"),
             QStringLiteral("Moeda :"),
             Goods,
             QStringLiteral("CNTPMOEDA"),
             {QStringLiteral("ANO"), QStringLiteral("DESCRI")},
             {},
             {gridColumn("DESCRI", "MOEDA")},
             QStringLiteral("DESCRI"),
             false,
             false,
             QStringLiteral("Moedas"),
             QStringLiteral("TFACF009"),
             Tabelas,
             QStringLiteral("Moedas"),
             {QStringLiteral("MOEDAS")},
             {QStringLiteral("MOEDAS")},
             QStringLiteral("Moeda Inexistente !!!")});
        add({QStringLiteral("METEXPEDICAO"),
             QStringLiteral("Mét.de Expedição :"),
             Goods,
             QStringLiteral("METEXPEDICAO"),
             {QStringLiteral("METEXPEDICAO")},
             {},
             {gridColumn("METEXPEDICAO", "DESCRIÇÃO")},
             QStringLiteral("METEXPEDICAO"),
             false,
             false,
             QStringLiteral("Métodos de Expedição"),
             QStringLiteral("TFACF017"),
             Tabelas,
             QStringLiteral("Metodos Expedicao"),
             {QStringLiteral("METEXPEDICAO")},
             {QStringLiteral("METEXPEDICAO")},
             QStringLiteral("Método de Expedição Inexistente !!!")});
        add({QStringLiteral("FORMA"),
             QStringLiteral("Cond.Transporte :"),
             Goods,
             QStringLiteral("FORMAS"),
             {QStringLiteral("FORMA")},
             {QStringLiteral("DESIGNFORMA"), QStringLiteral("DESIGNLOCALIDADE")},
             {gridColumn("FORMA", "COD."), gridColumn("DESIGNFORMA", "DESIGNAÇÃO"),
              gridColumn("DESIGNLOCALIDADE", "LOCALIDADE")},
             QStringLiteral("FORMA"),
             false,
             false,
             QStringLiteral("Condições de Transporte"),
             QStringLiteral("TFACF003B"),
             Tabelas,
             QStringLiteral("Condicoes de Transporte"),
             {},
             {QStringLiteral("FORMAS")},
             QStringLiteral("Condição de Transporte Inexistente !!!")});
        add({QStringLiteral("VENDEDOR"),
             QStringLiteral("Vendedor :"),
             Goods,
             QStringLiteral("VENDEDORES"),
             {QStringLiteral("CODIGO")},
             {QStringLiteral("NOME")},
             {gridColumn("CODIGO", "CODIGO"), gridColumn("NOME", "NOME")},
             QStringLiteral("CODIGO"),
             false,
             false,
             QStringLiteral("Vendedores"),
             QStringLiteral("TFACF030"),
             FicheirosBase,
             QStringLiteral("Vendedores"),
             {},
             {QStringLiteral("VENDEDORES"), QStringLiteral("CODPOSTAL")},
             QStringLiteral("Vendedor Inválido !!!")});
        add({QStringLiteral("AGENTE"),
             QStringLiteral("Agente :"),
             Goods,
             QStringLiteral("AGENTES"),
             {QStringLiteral("CODIGO")},
             {QStringLiteral("NOME")},
             {gridColumn("CODIGO", "CODIGO"), gridColumn("NOME", "NOME")},
             QStringLiteral("CODIGO"),
             false,
             true,
             QStringLiteral("Agentes"),
             QStringLiteral("TFACF031"),
             FicheirosBase,
             QStringLiteral("Agentes"),
             {},
             {QStringLiteral("AGENTES"), QStringLiteral("COMISSOES"), QStringLiteral("PAISES"),
              QStringLiteral("BANCOS"), QStringLiteral("CODPOSTAL")},
             QStringLiteral("Agente Inexistente !!!")});
        add({QStringLiteral("CODDES"),
             QStringLiteral("Código Desconto :"),
             Goods,
             QStringLiteral("DESCMERC"),
             {QStringLiteral("CODIGO")},
             {QStringLiteral("DESCRI")},
             {gridColumn("CODIGO", "COD."), gridColumn("DESCRI", "DESCONTO")},
             QStringLiteral("CODIGO"),
             false,
             false,
             QStringLiteral("Descontos de Mercadorias"),
             QStringLiteral("TFACF002"),
             Tabelas,
             QStringLiteral("Descontos de Mercadorias"),
             {},
             {QStringLiteral("DESCMERC")},
             QStringLiteral("Código de Desconto Inexistente !!!")});
        add({QStringLiteral("CNDPGT"),
             QStringLiteral("Cond. Pagam. :"),
             Treasury,
             QStringLiteral("CNDPGT"),
             {QStringLiteral("CODIGO")},
             {QStringLiteral("NRDIAS"), QStringLiteral("DESCRI"), QStringLiteral("PRCDESC")},
             {gridColumn("CODIGO", "COD."), gridColumn("NRDIAS", "N.DIAS"), gridColumn("DESCRI", "DESCRIÇÃO"),
              gridColumn("PRCDESC", "%DESCTO.")},
             QStringLiteral("CODIGO"),
             true,
             false,
             QStringLiteral("Condições de Pagamento"),
             QStringLiteral("TFACF003A"),
             Tabelas,
             QStringLiteral("Condicoes de Pagamento"),
             {QStringLiteral("CNDPGT")},
             {QStringLiteral("CNDPGT")},
             QStringLiteral("Condição de Pagamento Inexistente !!!")});
        add({QStringLiteral("BANCO"),
             QStringLiteral("Banco :"),
             Treasury,
             QStringLiteral("BANCOS"),
             {QStringLiteral("CODIGO")},
             {QStringLiteral("NOME"), QStringLiteral("AGENCIA")},
             {gridColumn("CODIGO", "COD."), gridColumn("NOME", "BANCO"), gridColumn("AGENCIA", "AGÊNCIA"),
              gridColumn("NIB", "NIB")},
             QStringLiteral("CODIGO"),
             false,
             false,
             QStringLiteral("Bancos"),
             QStringLiteral("TFACF030A"),
             FicheirosBase,
             QStringLiteral("Bancos"),
             {QStringLiteral("FACPARGER"), QStringLiteral("BANCOS"), QStringLiteral("PAISES"),
              QStringLiteral("CODPOSTAL")},
             {QStringLiteral("BANCOS"), QStringLiteral("PAISES"), QStringLiteral("CODPOSTAL"),
              QStringLiteral("FACPARGER")},
             QStringLiteral("Banco Inexistente !!!")});
        return f;
    }();
    return fields;
}

CustomerForm::CustomerForm(kv::shell::FormContext& context, CustomerRequest request, QWidget* parent)
    : Form(parent, 3), m_context(context), m_request(std::move(request)), m_forms(context.forms()),
      m_customers(context.dataset(QStringLiteral("DTFILES.CLIENTES"))),
      m_list(m_customers, {QStringLiteral("*"), QStringLiteral("CLIENTES"), {}, {QStringLiteral("CODIGO")}}),
      m_file(context.invoicing(), context.state().WComputador, context.state().WUtil, context.accounting())
{
    m_openerSql = m_customers.sql();
    setObjectName(QStringLiteral("orcf032cli"));
    setWindowTitle(QStringLiteral("Clientes"));
    m_parts = new CustomerFormParts(*this, context);
    addSaveStep(m_parts);

    auto* columns = new QHBoxLayout(body());
    auto* left = new QWidget;
    auto* right = new QWidget;
    columns->addWidget(left);
    columns->addWidget(right, 1);
    buildHeader(left);
    buildList(right);
    buildButtons();
    // A3 runs whenever the list moves to another customer. Every signal the
    // form answers runs contained: what its handler meets stops at the form.
    connect(&m_customers, &kv::db::Dataset::currentChanged, this, kv::ui::containedSlot([this] {
        if (!m_displaying && eventsEnabled() && !m_entry.inserting()) {
            // The list moved with the focus in it: the customer left was
            // saved as the focus came in, or a refusal kept it (and the
            // focus) in its fields. What it still holds is what showing it
            // changed (a discount code its table lost), which only its own
            // save stores: carried along, the next customer's save would
            // write it without its checks.
            if (m_customers.state() == kv::db::DatasetState::Browse && m_customers.hasPendingChanges()) {
                m_displaying = true;
                kv::ui::guarded([&] { m_customers.cancelUpdates(); });
                m_displaying = false;
            }
            displayCustomer();
            // At the window's edge the rows beyond are read at once, so that the next move finds them.
            followList();
        }
    }));
    // The scroll bar taken to an end of the window moves the list there, and the rows beyond follow.
    connect(m_grid->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] {
        QMetaObject::invokeMethod(this, kv::ui::containedSlot([this] {
                                      const QScrollBar* bar = m_grid->verticalScrollBar();
                                      if (!listAtRest() || m_customers.isEmpty())
                                          return;
                                      if (bar->value() == bar->maximum() && m_list.moreAfter())
                                          m_customers.last();
                                      else if (bar->value() == bar->minimum() && m_list.moreBefore())
                                          m_customers.first();
                                  }),
                                  Qt::QueuedConnection);
    });
}

CustomerForm::~CustomerForm() = default;

// --- layout ---------------------------------------------------------------

kv::ui::DbEdit* CustomerForm::addEdit(QWidget* page, QGridLayout* grid, int row, const QString& column,
                                      const QString& caption, bool wholeLine)
{
    // Two fields a line: a caption, then the edit with whatever shows beside it.
    const int at = (row % 2) * 2;
    auto* label = new QLabel(caption, page);
    auto* edit = new kv::ui::DbEdit(page);
    edit->setObjectName(column);
    edit->setField(&m_customers, column);
    auto* line = new QHBoxLayout;
    line->addWidget(edit);
    line->addStretch();
    grid->addWidget(label, row / 2, at);
    grid->addLayout(line, row / 2, at + 1, 1, wholeLine ? 3 : 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    m_fieldLines[column] = line;
    setCaptionLabel(edit, label);
    m_edits[column] = edit;
    setExitHandler(edit, [this, column] { leaveField(column); });
    return edit;
}

// Puts `widget` beside the field's edit (before the line's closing stretch).
void CustomerForm::besideField(const QString& column, QWidget* widget)
{
    QHBoxLayout* line = m_fieldLines.at(column);
    line->insertWidget(line->count() - 1, widget);
}

void CustomerForm::addCodeFields(QWidget* page, QGridLayout* grid, int& row, int pageIndex)
{
    for (const CodeField& field : codeFields()) {
        if (field.page != pageIndex || field.column.startsWith(QLatin1String("CUSTOM")))
            continue;
        // A code shown with two or more displays takes a whole line.
        const bool wide = field.shown.size() >= 2;
        if (wide && row % 2)
            ++row;
        kv::ui::DbEdit* edit = addEdit(page, grid, row, field.column, field.caption, wide);
        setKeyHint(edit, LookupHint);
        edit->setToolTip(LookupHint);
        auto* find = new QAction(QStringLiteral("Procurar"), edit);
        find->setShortcut(Qt::Key_Insert);
        find->setShortcutContext(Qt::WidgetShortcut);
        connect(find, &QAction::triggered, this, kv::ui::containedSlot([this, &field] { lookup(field); }));
        edit->addAction(find);
        edit->setContextMenuPolicy(Qt::ActionsContextMenu);
        for (const QString& shown : field.shown) {
            const bool number = shown == QLatin1String("NRDIAS") || shown == QLatin1String("PRCDESC");
            QLineEdit* d = display(number ? 6 : (shown == QLatin1String("DESCRI") ? 24 : 15),
                                   field.column + QLatin1Char('_') + shown);
            m_displays[field.column].push_back(d);
            besideField(field.column, d);
        }
        if (!field.door.isEmpty()) {
            kv::ui::GlyphButton* door = kv::ui::lookupButton(QStringLiteral("Door") + field.column, field.door);
            connect(door, &kv::ui::GlyphButton::clicked, this,
                    kv::ui::containedSlot([this, &field] { openSideDoor(field); }));
            m_doors[field.column] = door;
            besideField(field.column, door);
        }
        row += wide ? 2 : 1;
    }
}

void CustomerForm::buildHeader(QWidget* left)
{
    auto* layout = new QVBoxLayout(left);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QGridLayout;
    layout->addLayout(header);

    auto* codeLabel = new QLabel(QStringLiteral("Cliente :"));
    m_code = new QLineEdit;
    m_code->setObjectName(QStringLiteral("Edit_Codigo"));
    kv::ui::setFieldWidth(m_code, 10);
    m_code->setEnabled(false);
    setCaptionLabel(m_code, codeLabel);
    setExitHandler(m_code, [this] { leaveNewNumber(); });
    header->addWidget(codeLabel, 0, 0);
    header->addWidget(m_code, 0, 1, Qt::AlignLeft);

    const auto headerEdit = [&](int row, const QString& column, const QString& caption) {
        auto* label = new QLabel(caption);
        auto* edit = new kv::ui::DbEdit;
        edit->setObjectName(column);
        edit->setField(&m_customers, column);
        header->addWidget(label, row, 0);
        header->addWidget(edit, row, 1, Qt::AlignLeft);
        setCaptionLabel(edit, label);
        m_edits[column] = edit;
        setExitHandler(edit, [this, column] { leaveField(column); });
        return edit;
    };
    headerEdit(1, QStringLiteral("NOME"), QStringLiteral("Nome :"));
    setEnterHandler(m_edits[QStringLiteral("NOME")], [this] { m_nb->setCurrentIndex(Identification); });
    headerEdit(2, QStringLiteral("SIGLA"), QStringLiteral("Sigla :"));
    headerEdit(3, QStringLiteral("MORADA1"), QStringLiteral("Morada 1 :"));
    headerEdit(4, QStringLiteral("MORADA2"), QStringLiteral("Morada 2 :"));
    kv::ui::DbEdit* postal = headerEdit(5, QStringLiteral("CODPOSTAL"), QStringLiteral("Código Postal :"));
    setKeyHint(postal, LookupHint);
    auto* find = new QAction(QStringLiteral("Procurar"), postal);
    find->setShortcut(Qt::Key_Insert);
    find->setShortcutContext(Qt::WidgetShortcut);
    connect(
        find, &QAction::triggered, this, kv::ui::containedSlot([this] {
            CodeField postalField;
            postalField.column = QStringLiteral("CODPOSTAL");
            postalField.table = QStringLiteral("CODPOSTAL");
            postalField.key = {QStringLiteral("CODPOSTAL")};
            postalField.copied = QStringLiteral("CODPOSTAL");
            postalField.lookupColumns = {gridColumn("CODPOSTAL", "C.POSTAL"), gridColumn("LOCALIDADE", "LOCALIDADE")};
            lookup(postalField);
        }));
    postal->addAction(find);
    postal->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* postalLine = new QHBoxLayout;
    m_locality = display(25, QStringLiteral("Localidade"));
    postalLine->addWidget(m_locality);
    kv::ui::GlyphButton* postalDoor =
        kv::ui::lookupButton(QStringLiteral("DoorCODPOSTAL"), QStringLiteral("Códigos Postais"));
    connect(postalDoor, &kv::ui::GlyphButton::clicked, this, [this] { postalSideDoor(); });
    m_doors[QStringLiteral("CODPOSTAL")] = postalDoor;
    postalLine->addWidget(postalDoor);
    postalLine->addStretch();
    header->addLayout(postalLine, 5, 2);

    // The read-only market and groups beside the header.
    auto* flags = new QHBoxLayout;
    for (const auto& [column, caption] : {std::pair{"MERCADO", "Mercado : "}, std::pair{"GRP_FAC", "F:"},
                                          std::pair{"GRP_MRG", "M:"}, std::pair{"GRP_DIA", "D:"}}) {
        auto* edit = new kv::ui::DbEdit;
        edit->setObjectName(QString::fromLatin1(column));
        edit->setField(&m_customers, QString::fromLatin1(column));
        kv::ui::setValueBox(edit);
        edit->setFocusPolicy(Qt::NoFocus);
        flags->addWidget(new QLabel(QString::fromUtf8(caption)));
        flags->addWidget(edit);
    }
    flags->addStretch();
    header->addLayout(flags, 0, 2);
    header->setColumnStretch(3, 1);

    buildNotebook();
    layout->addWidget(m_nb);
}

void CustomerForm::buildNotebook()
{
    m_nb = new QTabWidget;
    m_nb->setObjectName(QStringLiteral("NB"));
    m_nb->addTab(buildIdentificationPage(), QStringLiteral("Identificação"));
    m_nb->addTab(buildClassificationPage(), QStringLiteral("Classificação"));
    m_nb->addTab(buildGoodsPage(), QStringLiteral("Mercadorias"));
    m_nb->addTab(buildTreasuryPage(), QStringLiteral("Tesouraria"));
    m_nb->addTab(buildAccountsPage(), QStringLiteral("Contabilidade"));
    m_nb->addTab(buildNotesPage(), QStringLiteral("Informações"));
    m_linesPage = new InvoicingLinesPage(*this, m_context.invoicing());
    m_nb->addTab(m_linesPage, QStringLiteral("Facturação Autom."));
    // However a page is asked for, the form decides where it goes; the page
    // shown's tab runs its work again.
    setPageHandler(m_nb, kv::ui::containedSlot([this](int page) { pageChanged(page); }));
}

QWidget* CustomerForm::buildIdentificationPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    int row = 0;
    for (const auto& [column, caption] :
         {std::pair{"TELCODPAIS", "Pais/Zona (TEL) : "}, std::pair{"TELCODZONA", "Zona (TEL) : "},
          std::pair{"TELEFONE", "Telefone(s) : "}, std::pair{"TELEFONE2", "Telefone 2 : "},
          std::pair{"FAX", "Telefax : "}}) {
        kv::ui::DbEdit* edit = addEdit(page, grid, row++, QString::fromLatin1(column), QString::fromUtf8(caption));
        if (row <= 2) {
            kv::ui::setValueBox(edit);
            edit->setFocusPolicy(Qt::NoFocus);
        }
    }
    layout->addWidget(buildContactsBlock());
    layout->addStretch();
    return page;
}

// The department contacts of the customer: a block of its own, stored with
// the customer through a save step.
QWidget* CustomerForm::buildContactsBlock() { return m_parts->buildContactsBlock(); }

QWidget* CustomerForm::buildClassificationPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    int row = 0;
    for (int n = 0; n < 4; ++n) {
        const CodeField& field = codeFields().at(static_cast<std::size_t>(n));
        kv::ui::DbEdit* edit = addEdit(page, grid, row * 2, field.column, QString());
        m_classCaptions[n] = captionLabel(edit);
        setKeyHint(edit, LookupHint);
        auto* find = new QAction(QStringLiteral("Procurar"), edit);
        find->setShortcut(Qt::Key_Insert);
        find->setShortcutContext(Qt::WidgetShortcut);
        connect(find, &QAction::triggered, this, kv::ui::containedSlot([this, &field] { lookup(field); }));
        edit->addAction(find);
        edit->setContextMenuPolicy(Qt::ActionsContextMenu);
        QLineEdit* name = display(20, field.column + QStringLiteral("_DESIGNACAO"));
        m_displays[field.column].push_back(name);
        besideField(field.column, name);
        ++row;
    }
    int codeRow = row * 2;
    addCodeFields(page, grid, codeRow, Classification);
    int next = codeRow + (codeRow % 2);
    for (const auto& [column, caption] : {std::pair{"PAIS", "País : "}, std::pair{"ZONAGEOGRAF", "Zona Geográfica : "},
                                          std::pair{"REGIAO", "Região : "}, std::pair{"PROVINCIA", "Provincia : "}}) {
        kv::ui::DbEdit* edit = addEdit(page, grid, next++, QString::fromLatin1(column), QString::fromUtf8(caption));
        kv::ui::setValueBox(edit);
        edit->setFocusPolicy(Qt::NoFocus);
    }
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

QWidget* CustomerForm::buildGoodsPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    int row = 0;
    kv::ui::DbEdit* prefix = addEdit(page, grid, row++, QStringLiteral("SIGLANIF"), QStringLiteral("Prefixo N.I.F. :"));
    kv::ui::setValueBox(prefix);
    prefix->setFocusPolicy(Qt::NoFocus);
    addEdit(page, grid, row++, QStringLiteral("NIF"), QStringLiteral("N.I.F. :"));
    addCodeFields(page, grid, row, Goods);
    for (const auto& [column, caption] :
         {std::pair{"COMISSAOFIXA", "% Comissão Fixa :"}, std::pair{"DESFIX", "% Desconto Fixo :"},
          std::pair{"CODPRC", "Código de Preço :"}, std::pair{"IMPPRC", "Imp.Preço G.R. :"},
          std::pair{"IMPARTIGO", "Imp.V/Referência ?:"}, std::pair{"ISEIVA", "Isento de I.V.A. :"}})
        addEdit(page, grid, row++, QString::fromLatin1(column), QString::fromUtf8(caption));
    // Only the reference print flag turns what is typed to upper case; the
    // price print and VAT exemption flags refuse a lower-case letter.
    m_edits[QStringLiteral("IMPARTIGO")]->setCharCase(kv::ui::DbEdit::CharCase::Upper);
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

QWidget* CustomerForm::buildTreasuryPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    int row = 0;
    addCodeFields(page, grid, row, Treasury);
    for (const auto& [column, caption] :
         {std::pair{"EMPFACTORING", "Empr. Factoring :"}, std::pair{"CODFACTORING", "Cód. Emp.Factoring : "},
          std::pair{"CONTENCIOSO", "Cliente em Contensioso ?"}, std::pair{"PLAFOND", "Plafond (Seguradora) :"},
          std::pair{"PLAFOND_FACT", "Plafond (Factoring) :"}, std::pair{"PLAFOND_OUT", "Plafond Interno : "},
          std::pair{"FLXDES", "Flexib. Desconto :"}, std::pair{"DIAPAG", "Dia Habit.Pagamto :"},
          std::pair{"ADERENTE", "Nº de Aderente Seg.Crédito : "}})
        addEdit(page, grid, row++, QString::fromLatin1(column), QString::fromUtf8(caption));
    m_edits[QStringLiteral("CONTENCIOSO")]->setCharCase(kv::ui::DbEdit::CharCase::Upper);
    // The credit limits are amounts of money, read as every amount is: grouped, to the cent.
    for (const char* column : {"PLAFOND", "PLAFOND_FACT", "PLAFOND_OUT"})
        m_edits[QString::fromLatin1(column)]->setDisplayFormat(QStringLiteral("#,##0.00"));
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

// The customer's accounting accounts: the five accounts and the opening date.
QWidget* CustomerForm::buildAccountsPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    int row = 0;
    for (int n = 1; n <= 5; ++n)
        addEdit(page, grid, row++, QStringLiteral("CONTA%1").arg(n), QStringLiteral("Conta %1 :").arg(n));
    // "Abrir" beside each account edit.
    m_parts->addAccountButtons({m_fieldLines[QStringLiteral("CONTA1")], m_fieldLines[QStringLiteral("CONTA2")],
                                m_fieldLines[QStringLiteral("CONTA3")], m_fieldLines[QStringLiteral("CONTA4")],
                                m_fieldLines[QStringLiteral("CONTA5")]});
    kv::ui::DbEdit* opened =
        addEdit(page, grid, row++, QStringLiteral("DATAABERTURA"), QStringLiteral("Data/Hora Abertura : "));
    // The moment of opening, date and time, whole.
    opened->setDisplayWidth(19);
    kv::ui::setFieldWidth(opened, 19, QStringLiteral("00/00/0000 00:00:00"));
    kv::ui::setValueBox(opened);
    opened->setFocusPolicy(Qt::NoFocus);
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

// The customer's notes.
QWidget* CustomerForm::buildNotesPage() { return m_parts->buildNotesPage(); }

// The customer's receivables, receipts and sales beside the list.
QWidget* CustomerForm::buildViewsPage() { return m_parts->buildViewsPage(m_showSales); }

void CustomerForm::buildList(QWidget* right)
{
    auto* layout = new QVBoxLayout(right);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new kv::ui::DbNavigator;
    m_navigator->setObjectName(QStringLiteral("BotNavig"));
    m_navigator->setMoves(kv::ui::containedSlot([this](kv::ui::DbNavigator::Move move) { moveList(move); }));
    layout->addWidget(m_navigator, 0, Qt::AlignLeft);

    m_grid = new kv::ui::DbGrid;
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setToolTip(QStringLiteral("Click 2x para seleccionar um cliente já aberto"));
    m_grid->setDataset(&m_customers,
                       {gridColumn("CODIGO", "Cliente Nº", 10), gridColumn("NOME", "Nome do Cliente", 40)});
    connect(m_grid, &kv::ui::DbGrid::rowActivated, this, kv::ui::containedSlot([this] { chooseCustomer(); }));
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            kv::ui::containedSlot([this](int column) { sortBy(column); }));
    setKeyHint(m_grid, ChooseHint);
    setEnterHandler(m_grid, [this] { enterList(); });
    setExitHandler(m_grid, [this] { leaveList(); });
    layout->addWidget(m_grid, 1);
    m_rowCount = new QLabel;
    m_rowCount->setObjectName(QStringLiteral("RowCount"));
    layout->addWidget(m_rowCount);

    m_showSales = new QCheckBox(QStringLiteral("Visual. Vendas?"));
    m_showSales->setObjectName(QStringLiteral("CheckVendas"));
    m_showSales->setToolTip(QStringLiteral("Visualização Totais por Ano e Mês das Vendas"));
    m_showSales->setChecked(true);
    m_showSales->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_showSales);
    layout->addWidget(buildViewsPage());
}

void CustomerForm::buildButtons()
{
    kv::ui::ButtonBar bar(*this);
    m_insert = button(QStringLiteral("&Inserir"), QStringLiteral("BotInserir"));
    m_cancel = button(QStringLiteral("&Cancelar"), QStringLiteral("BotCancelar"));
    m_search =
        button(QStringLiteral("Localizar"), QStringLiteral("BotLocalizar"), QStringLiteral("Localizar Clientes"));
    m_byNumber = button(QStringLiteral("&Proc. (Num)"), QStringLiteral("BotProcNum"));
    m_byName = button(QStringLiteral("Proc. (Al&fa)"), QStringLiteral("BotProcAlfa"));
    m_accountsRun = button(QStringLiteral("Conta&b"), QStringLiteral("BotContab"));
    m_close = button(QStringLiteral("&Terminar"), QStringLiteral("BotTerminar"));
    for (kv::ui::GlyphButton* b : {m_insert, m_cancel, m_search, m_byNumber, m_byName, m_accountsRun, m_close})
        bar.add(b);
    // A button runs its work inside the form's edge (its click is contained):
    // what the database fails is told there and the form goes on.
    const auto onClick = [this](kv::ui::GlyphButton* b, std::function<void()> work) {
        connect(b, &kv::ui::GlyphButton::clicked, this, std::move(work));
    };
    onClick(m_insert, [this] { startInsert(); });
    onClick(m_cancel, [this] { cancelEdit(); });
    onClick(m_search, [this] { searchCustomers(); });
    onClick(m_byNumber, [this] { searchByNumber(); });
    onClick(m_byName, [this] { searchByName(); });
    onClick(m_close, [this] { close(); });
    onClick(m_accountsRun, [this] {
        // The run rewrote accounts of the customers: the list is read again.
        if (m_parts->runBulkAccounts())
            rereadList();
    });
}

// --- activation -------------------------------------------------------------

void CustomerForm::setUpOnActivation()
{
    setMakerTag(m_context.state().WMarca);
    applyRights();
    m_entry.activate();
    if (!readYearParameters()) {
        messages().error(QStringLiteral("PARAMETROS GERAIS INEXISTENTES"));
        done(QDialog::Rejected);
        return;
    }
    m_order = QStringLiteral("CODIGO");
    openList({});
    displayCustomer();
    EnableEvents();
    m_entry.activate();
    browsingButtons(true);
    focusField(m_grid);
    setStatusText(0, ChooseHint);
}

void CustomerForm::applyRights()
{
    kv::shell::LoginState& state = m_context.state();
    for (const CodeField& field : codeFields())
        if (!field.door.isEmpty())
            m_doors[field.column]->setVisible(
                m_forms.contains(field.formClass)
                && m_context.sideDoorVisible(state.WModuloBase, field.chapter, field.program));
    m_doors[QStringLiteral("CODPOSTAL")]->setVisible(
        m_forms.contains(QStringLiteral("TFACF008"))
        && m_context.sideDoorVisible(state.WModuloBase, Tabelas, QStringLiteral("Codigos Postais")));
    kv::shell::AccessRights rows(m_context.dataset(QStringLiteral("DTEMPRESAS.APLICACAODET")), state);
    const kv::shell::Rights own = rows.lookup(state.WModuloBase, FicheirosBase, QStringLiteral("Clientes"));
    const bool mayInsert = own.found && own.INSERIR == QLatin1String("S");
    m_insert->setVisible(mayInsert);
    m_cancel->setVisible(mayInsert);
}

bool CustomerForm::readYearParameters()
{
    const QVariantMap year =
        m_file.codeRow(QStringLiteral("PARGER"), {QStringLiteral("ANO")}, {m_context.state().WAno});
    for (int n = 0; n < 4; ++n) {
        const QString caption = year.value(QStringLiteral("CUSTCLI%1").arg(n + 1)).toString().trimmed();
        const QString column = QStringLiteral("CUSTOM%1").arg(n + 1);
        m_classCaptions[n]->setText(caption.isEmpty() ? QString() : caption + QStringLiteral(" :"));
        m_classCaptions[n]->setVisible(!caption.isEmpty());
        m_edits[column]->setVisible(!caption.isEmpty());
        for (QLineEdit* d : m_displays[column])
            d->setVisible(!caption.isEmpty());
    }
    if (year.isEmpty())
        return false;
    m_accountsFlag = year.value(QStringLiteral("CONTABILIDADE")).toString().trimmed();
    m_treasuryFlag = year.value(QStringLiteral("TESOURARIA")).toString().trimmed();
    m_accountsRun->setVisible(m_accountsFlag == QLatin1String("S")
                              && year.value(QStringLiteral("CONTABAUTO")).toString().trimmed() == QLatin1String("S"));
    m_parts->readYear(year);
    return true;
}

void CustomerForm::openList(const QVariantList& key)
{
    m_displaying = true;
    m_list.setShape({QStringLiteral("*"),
                     QStringLiteral("CLIENTES"),
                     {},
                     m_order == QLatin1String("NOME") ? QStringList{QStringLiteral("NOME"), QStringLiteral("CODIGO")}
                                                      : QStringList{QStringLiteral("CODIGO")}});
    if (key.isEmpty())
        m_list.openFirst();
    else
        m_list.openAt(key);
    m_displaying = false;
    showRowCount();
    // The title of the column giving the order is painted yellow.
    for (int c = 0; c < 2; ++c) {
        const bool ordered = (c == 0) == (m_order == QLatin1String("CODIGO"));
        m_grid->model()->setHeaderData(c, Qt::Horizontal, ordered ? QVariant(QColor(255, 255, 0)) : QVariant(),
                                       Qt::BackgroundRole);
    }
}

void CustomerForm::reopenOnCustomer(int customer)
{
    if (m_order == QLatin1String("NOME")) {
        const QVariantMap row = m_file.codeRow(QStringLiteral("CLIENTES"), {QStringLiteral("CODIGO")}, {customer});
        openList(row.isEmpty() ? QVariantList{} : QVariantList{row.value(QStringLiteral("NOME")), customer});
    } else {
        openList({customer});
    }
}

bool CustomerForm::listAtRest() const
{
    return !m_displaying && !m_entry.inserting() && m_customers.isOpen() && m_grid->hasFocus();
}

void CustomerForm::followList()
{
    if (!listAtRest() || !m_list.atEdge())
        return;
    // While the list has the focus, the saves are behind: what is pending is
    // only what showing the rows wrote into them (place, country), written
    // again into each row as it is shown.
    m_displaying = true;
    if (m_customers.state() != kv::db::DatasetState::Browse || m_customers.hasPendingChanges())
        m_customers.cancelUpdates();
    m_list.follow();
    m_displaying = false;
    displayCustomer();
}

void CustomerForm::showRowCount() { m_rowCount->setText(QStringLiteral("%1 Registos").arg(m_list.count())); }

// --- display ----------------------------------------------------------------

// A column without a value is empty text: a number the row holds as null
// is not "0" (a discount code and a fixed discount both empty are not two
// discounts, a salesman never typed is not salesman 0).
QString CustomerForm::rowText(const QString& column) const
{
    const QVariant value = m_customers.value(column);
    return value.isNull() ? QString() : value.toString().trimmed();
}

void CustomerForm::setRowValue(const QString& column, const QVariant& value)
{
    if (m_customers.isEmpty() && m_customers.state() == kv::db::DatasetState::Browse)
        return;
    if (m_customers.state() == kv::db::DatasetState::Browse)
        m_customers.edit();
    if (m_customers.value(column) != value)
        m_customers.setValue(column, value);
}

void CustomerForm::displayCustomer()
{
    if (!m_entry.inserting()) {
        m_currentCustomer = m_customers.isEmpty() ? 0 : m_customers.value(QStringLiteral("CODIGO")).toInt();
        m_workNumber = m_currentCustomer;
        m_code->setText(m_customers.isEmpty() ? QString() : QString::number(m_currentCustomer));
        m_linesPage->showCustomer(m_currentCustomer);
        m_parts->showCustomer(m_currentCustomer, m_showSales->isChecked());
    }
    if (m_customers.isEmpty() && !m_entry.inserting())
        return;
    // A stored customer shown with its postal code as read keeps what
    // follows from the code as it holds it (its save, with a change, takes
    // it from the code): showing it changes nothing, so that passing through
    // it writes nothing.
    const kv::db::Field postalCode = m_customers.field(QStringLiteral("CODPOSTAL"));
    const bool asRead = !m_entry.inserting() && m_customers.state() != kv::db::DatasetState::Insert
                        && kv::db::sameValue(postalCode.value(), postalCode.oldValue());
    refreshPostal(false, !asRead);
    for (const CodeField& field : codeFields())
        refreshCode(field, false);
}

void CustomerForm::refreshPostal(bool leaving, bool follow)
{
    const PostalPlace place = postalPlace(*m_context.invoicing(), rowText(QStringLiteral("CODPOSTAL")));
    if (!place.found) {
        m_locality->clear();
        if (leaving) {
            setRowValue(QStringLiteral("CODPOSTAL"), QString());
            rejectField(QStringLiteral("Código Postal Inexistente !!!"));
        }
        return;
    }
    m_locality->setText(place.locality);
    // As the agents' and the banks': a stored customer whose code and what
    // follows from it are as read keeps what it shows, though the code's
    // table changed since, or passing through the code would rewrite the
    // customer with nothing typed.
    if (leaving && follow && !m_entry.inserting() && m_customers.state() != kv::db::DatasetState::Insert) {
        const QStringList changed = m_customers.changedFields();
        follow = std::any_of(PostalFollowers.begin(), PostalFollowers.end(), [&changed](const char* column) {
            return changed.contains(QLatin1String(column), Qt::CaseInsensitive);
        });
    }
    if (follow) {
        setRowValue(QStringLiteral("ZONAGEOGRAF"), place.zone);
        setRowValue(QStringLiteral("REGIAO"), place.region);
        setRowValue(QStringLiteral("PROVINCIA"), place.province);
        setRowValue(QStringLiteral("PAIS"), place.country);
        setRowValue(QStringLiteral("SIGLANIF"), place.taxPrefix);
        if (leaving) {
            setRowValue(QStringLiteral("TELCODPAIS"), place.countryPrefix);
            setRowValue(QStringLiteral("TELCODZONA"), place.countryFound ? place.zonePrefix : QString());
        }
    }
    if (leaving) {
        m_nb->setCurrentIndex(Identification);
        focusField(m_edits[QStringLiteral("TELEFONE")]);
    }
}

void CustomerForm::refreshCode(const CodeField& field, bool leaving)
{
    std::vector<QLineEdit*>& shown = m_displays[field.column];
    for (QLineEdit* d : shown)
        d->clear();
    const QString code = rowText(field.column);
    if (code.isEmpty() || (field.zeroIsNone && code == QLatin1String("0"))) {
        if (leaving && field.emptyRefused)
            rejectField(field.unknown);
        return;
    }
    QVariantMap row;
    const bool done = kv::ui::guarded([&] { row = codeRowOf(field); });
    if (!done)
        return;
    if (row.isEmpty()) {
        // A discount code that no longer exists is emptied on display, so
        // the next save stores the empty code. A code refused as it is left
        // stays as typed: emptied, it would pass and be stored over what the
        // customer held without a word.
        if (!leaving && field.column == QLatin1String("CODDES"))
            setRowValue(field.column, QVariant());
        if (leaving)
            rejectField(field.unknown);
        return;
    }
    for (std::size_t i = 0; i < shown.size() && i < static_cast<std::size_t>(field.shown.size()); ++i) {
        QString text = row.value(field.shown.at(static_cast<int>(i))).toString().trimmed();
        if (field.shown.at(static_cast<int>(i)) == QLatin1String("AGENCIA"))
            text = QStringLiteral("( ") + text + QStringLiteral(" )");
        shown[i]->setText(text);
    }
}

QVariantMap CustomerForm::codeRowOf(const CodeField& field)
{
    QVariantList keys{m_customers.value(field.column)};
    if (field.table == QLatin1String("CUSTCLI"))
        keys.prepend(field.column.right(1).toInt());
    else if (field.table == QLatin1String("CNTPMOEDA"))
        keys.prepend(m_context.state().WAno);
    return m_file.codeRow(field.table, field.key, keys);
}

// The first code typed since the customer was read that its table does not
// hold: what leaving the field refuses, a save refuses too.
const CustomerForm::CodeField* CustomerForm::unknownTypedCode()
{
    for (const CodeField& field : codeFields()) {
        if (field.column.startsWith(QLatin1String("CUSTOM")))
            continue;
        const kv::db::Field typed = m_customers.field(field.column);
        const QString code = rowText(field.column);
        if (kv::db::sameValue(typed.value(), typed.oldValue()) || code.isEmpty()
            || (field.zeroIsNone && code == QLatin1String("0")))
            continue;
        if (codeRowOf(field).isEmpty())
            return &field;
    }
    return nullptr;
}

// --- reactions ----------------------------------------------------------------

void CustomerForm::rereadList()
{
    if (m_customers.state() != kv::db::DatasetState::Browse || m_customers.hasPendingChanges())
        m_customers.cancelUpdates();
    m_displaying = true;
    reopenOnCustomer(m_currentCustomer);
    m_displaying = false;
    displayCustomer();
}

// A8. A page change shows the page and runs what the page runs; it never
// saves (the save is the return to the list).
void CustomerForm::pageChanged(int page)
{
    m_linesPage->leavePage();
    if (page != Notes)
        for (const auto& prompt : m_unsavedPrompts)
            prompt();
    if (page == Accounts && m_accountsFlag != QLatin1String("S")) {
        // No accounting: back to the first page, where the name is typed.
        m_nb->setCurrentIndex(Identification);
        focusField(m_edits[QStringLiteral("NOME")]);
        return;
    }
    m_nb->setCurrentIndex(page);
    switch (page) {
    case Identification: focusField(m_edits[QStringLiteral("NOME")]); break;
    case Classification: focusField(m_edits[QStringLiteral("RAMOACTIV")]); break;
    case Goods: focusField(m_edits[QStringLiteral("NIF")]); break;
    case Invoicing: m_linesPage->enterPage(); break;
    case Notes:
        if (!m_parts->enterNotes()) {
            m_nb->setCurrentIndex(Identification);
            focusField(m_edits[QStringLiteral("NOME")]);
        }
        break;
    case Accounts:
        if (!m_parts->enterAccounts())
            focusField(m_grid);
        break;
    default: break;
    }
}

void CustomerForm::leaveField(const QString& column)
{
    if (m_displaying)
        return;
    if (column == QLatin1String("CODPOSTAL")) {
        refreshPostal(true);
        return;
    }
    if (column == QLatin1String("NIF")) {
        leaveTaxpayer();
        return;
    }
    for (const CodeField& field : codeFields()) {
        if (field.column != column)
            continue;
        if (column == QLatin1String("CODDES") && !rowText(QStringLiteral("DESFIX")).isEmpty()
            && !rowText(QStringLiteral("CODDES")).isEmpty()) {
            setRowValue(column, QVariant());
            for (QLineEdit* d : m_displays[column])
                d->clear();
            focusField(m_edits[QStringLiteral("DESFIX")]);
            return;
        }
        // A classification code only refreshes its name.
        refreshCode(field, !column.startsWith(QLatin1String("CUSTOM")));
        if (column.startsWith(QLatin1String("CUSTOM"))) {
            const int n = column.right(1).toInt();
            bool laterUsed = false;
            for (int later = n; later < 4; ++later)
                laterUsed = laterUsed || !m_classCaptions[later]->text().isEmpty();
            if (!laterUsed)
                pageChanged(Goods);
        }
        return;
    }
    if (column == QLatin1String("DESFIX") && !rowText(QStringLiteral("DESFIX")).isEmpty()
        && !rowText(QStringLiteral("CODDES")).isEmpty()) {
        messages().beep();
        messages().information(QStringLiteral("ESCOLHA APENAS UM DOS DESCONTOS"));
        setRowValue(column, QVariant());
        focusField(m_edits[QStringLiteral("CODDES")]);
        return;
    }
    const FieldVerdict verdict = checkCustomerField(column, m_edits[column]->text());
    if (verdict.refused) {
        rejectField(verdict.message, verdict.beep);
        return;
    }
    if (column == QLatin1String("ISEIVA")) {
        m_nb->setCurrentIndex(Treasury);
        focusField(m_edits[QStringLiteral("CNDPGT")]);
    } else if (column == QLatin1String("ADERENTE")) {
        if (m_accountsFlag == QLatin1String("S"))
            pageChanged(Accounts);
        else
            focusField(m_grid);
    }
}

void CustomerForm::leaveTaxpayer()
{
    const QString taxpayer = m_edits[QStringLiteral("NIF")]->text();
    if (const FieldVerdict verdict = checkCustomerField(QStringLiteral("NIF"), taxpayer); verdict.refused) {
        rejectField(verdict.message, verdict.beep);
        return;
    }
    if (const std::optional<int> holder = m_file.taxpayerHolder(taxpayer, static_cast<int>(m_workNumber))) {
        messages().beep();
        messages().warning(QStringLiteral("Já existe um Cliente c/ este Nº de Contribuinte : %1").arg(*holder));
    }
}

void CustomerForm::lookup(const CodeField& field)
{
    kv::db::Dataset list(field.table);
    list.setConnection(m_file.connectionOf(field.table));
    if (field.table == QLatin1String("CUSTCLI"))
        list.setParam(QStringLiteral("TABCOD"), field.column.right(1).toInt());
    else if (field.table == QLatin1String("CNTPMOEDA"))
        list.setParam(QStringLiteral("ANO"), m_context.state().WAno);
    list.setSql(CustomerFile::codeListSql(field.table, field.key.last()));
    const bool done = kv::ui::guarded([&] {
        list.open();
        list.locate(field.copied, m_customers.value(field.column));
    });
    if (!done)
        return;
    kv::ui::LookupDialog dialog(list, field.lookupColumns, this);
    // Cancel hands nothing back: the field keeps its code.
    if (dialog.exec() != QDialog::Accepted || list.isEmpty())
        return;
    m_displaying = true;
    setRowValue(field.column, list.value(field.copied));
    m_displaying = false;
    if (field.column == QLatin1String("CODPOSTAL"))
        refreshPostal(false);
    else
        refreshCode(field, false);
}

namespace {

std::vector<kv::db::Dataset*> sharedDatasets(kv::shell::FormContext& context, const QStringList& names)
{
    std::vector<kv::db::Dataset*> shared;
    for (const QString& name : names)
        for (const char* module : {"DTTABELAS", "DTFILES"})
            if (kv::db::DataModule* m = context.modules().module(QString::fromLatin1(module)))
                if (kv::db::Dataset* d = m->find(name)) {
                    shared.push_back(d);
                    break;
                }
    return shared;
}

} // namespace

void CustomerForm::openSideDoor(const CodeField& field)
{
    QStringList names = field.closedBefore;
    for (const QString& name : field.reopenedAfter)
        if (!names.contains(name))
            names << name;
    kv::ui::openFromSideDoor(m_forms, this, field.formClass, sharedDatasets(m_context, names));
    if (field.formClass == QLatin1String("TFACF030A"))
        readYearParameters();
    refreshCode(field, false);
}

void CustomerForm::postalSideDoor()
{
    kv::ui::openFromSideDoor(m_forms, this, QStringLiteral("TFACF008"),
                             sharedDatasets(m_context, {QStringLiteral("CODPOSTAL"), QStringLiteral("PAISES")}));
    refreshPostal(false);
}

void CustomerForm::browsingButtons(bool enabled)
{
    for (kv::ui::GlyphButton* b : {m_insert, m_search, m_byNumber, m_byName, m_close, m_accountsRun})
        b->setEnabled(enabled);
    m_navigator->setEnabled(enabled);
}

void CustomerForm::startInsert()
{
    // The highest number stored plus one, whatever the list's order; read
    // before anything changes: a number that cannot be read (the server
    // lost) leaves the form browsing the customer shown, not half inserting,
    // where the next save would take that customer for the new one.
    const long long proposed = m_file.proposeNumber();
    m_insert->setEnabled(false);
    m_code->setEnabled(true);
    m_entry.startInsert();
    if (m_customers.hasPendingChanges() || m_customers.state() != kv::db::DatasetState::Browse)
        m_customers.cancelUpdates();
    m_nb->setCurrentIndex(Identification);
    m_code->setText(QString::number(proposed));
    // The new row starts empty at once: nothing of the customer on display
    // stays in the fields, their displays, the contacts, the invoicing lines
    // or the views while the number is typed.
    m_displaying = true;
    try {
        m_customers.append();
    } catch (const kv::db::DbError&) {
        m_displaying = false;
        m_entry.cancel();
        m_code->setEnabled(false);
        m_insert->setEnabled(true);
        displayCustomer();
        throw;
    }
    m_displaying = false;
    m_linesPage->showCustomer(0);
    m_parts->showCustomer(0, m_showSales->isChecked());
    displayCustomer();
    focusField(m_code);
}

void CustomerForm::leaveNewNumber()
{
    if (!m_entry.inserting())
        return;
    bool ok = false;
    const long long number = m_code->text().trimmed().toLongLong(&ok);
    if (!ok || number < 1 || number > CustomerFile::HighestNumber) {
        rejectField(QStringLiteral("Código de Cliente Inválido ... DIGITE DE [1] a [999999999]"));
        return;
    }
    m_workNumber = number;
    if (m_claimedNumber != 0 && m_claimedNumber != number) {
        m_file.releaseNumber(m_claimedNumber);
        m_claimedNumber = 0;
    }
    CustomerFile::NumberCheck check = CustomerFile::NumberCheck::Taken;
    try {
        check = m_file.acceptNumber(number);
    } catch (const kv::db::DbError& error) {
        rejectField(error.fullText());
        return;
    }
    if (check != CustomerFile::NumberCheck::Accepted) {
        messages().beep();
        messages().information(QStringLiteral("Cliente já foi aberto ..."));
        m_entry.refuseNumber();
        m_code->setEnabled(false);
        focusField(m_grid);
        return;
    }
    m_claimedNumber = number;
    // The new row, pre-filled from the quote being approved.
    m_displaying = true;
    if (m_customers.state() != kv::db::DatasetState::Insert)
        m_customers.append();
    m_customers.setValue(QStringLiteral("CODIGO"), number);
    if (const std::optional<QuotedCustomer>& quote = m_request.quote) {
        const auto orEmpty = [](const std::optional<int>& value) { return value ? QVariant(*value) : QVariant(); };
        m_customers.setValue(QStringLiteral("NOME"), quote->name);
        m_customers.setValue(QStringLiteral("MORADA1"), quote->address1);
        m_customers.setValue(QStringLiteral("MORADA2"), quote->address2);
        m_customers.setValue(QStringLiteral("CODPOSTAL"), quote->postalCode);
        m_customers.setValue(QStringLiteral("CNDPGT"), orEmpty(quote->paymentCondition));
        m_customers.setValue(QStringLiteral("VENDEDOR"), orEmpty(quote->salesman));
    }
    for (const char* column : {"IMPPRC", "ISEIVA", "CONTENCIOSO", "IMPARTIGO"})
        m_customers.setValue(QString::fromLatin1(column), QStringLiteral("N"));
    m_customers.setValue(QStringLiteral("CODPRC"), QStringLiteral("1"));
    m_customers.setValue(QStringLiteral("DATAABERTURA"), QDateTime::currentDateTime());
    m_customers.setValue(QStringLiteral("ADERENTE"), QString());
    m_customers.setValue(QStringLiteral("UTIL_ABERTURA"), m_context.state().WUtil);
    m_customers.setValue(QStringLiteral("ACTIVO"), QStringLiteral("S"));
    m_displaying = false;
    displayCustomer();
    m_parts->numberAccepted(static_cast<int>(number));
    // Lines typed for the new customer are its own, never the one shown before.
    m_linesPage->showCustomer(static_cast<int>(number));
    focusField(m_edits[QStringLiteral("NOME")]);
}

void CustomerForm::dropNewCustomer()
{
    if (m_claimedNumber == 0)
        return;
    try {
        m_parts->newCustomerCancelled();
    } catch (const kv::db::DbError& error) {
        messages().fail(error.fullText());
    }
    // Given up whatever became of the parts: with the server away the data
    // layer ends the claim once it is back.
    try {
        m_file.releaseNumber(m_claimedNumber);
    } catch (const kv::db::DbError& error) {
        messages().fail(error.fullText());
    }
    m_claimedNumber = 0;
}

void CustomerForm::cancelEdit()
{
    if (m_entry.inserting())
        dropNewCustomer();
    m_customers.cancelUpdates();
    m_entry.cancel();
    m_code->setEnabled(false);
    m_insert->setEnabled(true);
    // Back on the customer shown before, whole: its number, fields, displays
    // and views read again from its one row.
    m_displaying = true;
    reopenOnCustomer(m_currentCustomer);
    m_displaying = false;
    displayCustomer();
    // Back to the list without the checks of the field being left: what they
    // would check was thrown away with the edit, and one that kept or sent
    // the focus elsewhere would leave a field in edit after Cancelar.
    m_displaying = true;
    focusField(m_grid);
    m_displaying = false;
    // Browsing again whether or not the focus entered the list just now: the
    // list may have held it already (a save that failed from it), and then
    // no entry brings the buttons back.
    showBrowsing();
}

void CustomerForm::leaveList()
{
    m_entry.leaveList();
    browsingButtons(false);
}

void CustomerForm::enterList()
{
    setStatusText(0, {});
    for (const auto& prompt : m_unsavedPrompts)
        prompt();
    if (m_entry.enterList()) {
        if (!save())
            return;
    } else {
        // A guarded entry: a refused new number leaves no half-made row.
        if (m_customers.state() == kv::db::DatasetState::Insert || m_claimedNumber != 0) {
            m_customers.cancelUpdates();
            dropNewCustomer();
            m_displaying = true;
            reopenOnCustomer(m_currentCustomer);
            m_displaying = false;
            displayCustomer();
        }
    }
    showBrowsing();
    if (m_handedBack)
        done(QDialog::Accepted);
}

void CustomerForm::showBrowsing()
{
    browsingButtons(true);
    m_code->setEnabled(false);
    showRowCount();
    setStatusText(0, ChooseHint);
}

bool CustomerForm::save()
{
    const bool isNew = m_entry.inserting();
    if (!isNew && m_customers.isEmpty())
        return true;
    const int number = m_customers.value(QStringLiteral("CODIGO")).toInt();
    // What a new customer hands back is read off the row being stored.
    const ChosenCustomer candidate = currentRow();
    // The checks read the database: one that cannot be made (the server
    // lost) has said why and refuses the save as a failed check does.
    std::optional<int> holder;
    std::optional<SaveRefusal> refusal;
    const CodeField* unknownCode = nullptr;
    if (!kv::ui::guarded([&] {
            unknownCode = unknownTypedCode();
            holder = m_file.taxpayerHolder(rowText(QStringLiteral("NIF")), number);
            refusal = m_file.saveRefusal(m_customers);
        })) {
        keepRowUnsaved();
        return false;
    }
    if (unknownCode) {
        m_nb->setCurrentIndex(unknownCode->page);
        messages().beep();
        messages().information(unknownCode->unknown);
        focusField(m_edits[unknownCode->column]);
        return false;
    }
    // A duplicate taxpayer number warns; the checks still run.
    if (holder) {
        m_nb->setCurrentIndex(Treasury);
        messages().beep();
        messages().warning(QStringLiteral("Já existe um Cliente c/ este Nº de Contribuinte : %1").arg(*holder));
    }
    if (refusal) {
        m_nb->setCurrentIndex(refusal->page);
        messages().beep();
        messages().information(refusal->message);
        if (!refusal->field.isEmpty())
            focusField(m_edits[refusal->field]);
        else
            focusField(m_edits[QStringLiteral("NIF")]);
        return false;
    }
    // What follows from the postal code, which showing the customer left as
    // stored, goes with a change of it; a customer left untouched is not written.
    if (isNew || !CustomerFile::untouched(m_customers))
        kv::ui::guarded([&] { refreshPostal(false); });
    StoreOutcome outcome;
    kv::ui::guarded([&] { outcome = m_file.store(m_customers, isNew, m_saveSteps, m_parts->beforeSave()); });
    if (!outcome.stored) {
        keepRowUnsaved();
        return false;
    }
    // The customer is stored; its accounts are finished later (or were refused).
    m_parts->customerStored();
    if (!outcome.notice.isEmpty())
        messages().information(outcome.notice);
    m_claimedNumber = 0;
    // A new customer is handed back once it is stored. An existing one is
    // chosen only by a double click and its confirmation: a save that merely
    // came with the focus back into the list (after a message box, an Enter
    // too many) would otherwise hand the approval whatever row stood there.
    if (isNew) {
        m_chosen = candidate;
        m_handedBack = true;
    }
    m_entry.saved();
    m_displaying = true;
    reopenOnCustomer(number);
    m_displaying = false;
    displayCustomer();
    return true;
}

// A save that failed wrote nothing: the row goes on being edited as typed,
// never shown as stored, and the focus goes back into it, so that the click
// that brought the focus to the list moves to no other customer with this
// one's changes pending. Only another save or Cancelar ends the edit.
void CustomerForm::keepRowUnsaved()
{
    if (m_customers.isOpen() && m_customers.state() == kv::db::DatasetState::Browse)
        kv::ui::guarded([&] { m_customers.edit(); });
    focusField(m_edits[QStringLiteral("NOME")]);
}

void CustomerForm::chooseCustomer()
{
    if (m_customers.isEmpty())
        return;
    if (!messages().question(QStringLiteral("Confirma Cliente %1 ?").arg(rowText(QStringLiteral("NOME")))))
        return;
    m_chosen = currentRow();
    done(QDialog::Accepted);
}

ChosenCustomer CustomerForm::currentRow() const
{
    return {m_customers.value(QStringLiteral("CODIGO")).toInt(), m_customers.value(QStringLiteral("NOME")).toString()};
}

void CustomerForm::sortBy(int column)
{
    if (column != 0 && column != 1)
        return;
    // A title is part of the list: clicked from a field, it enters the list
    // (the press gives the list the focus), which saves first. Reading the
    // list again in the other order would drop the row being edited, so a
    // save refused (or one that closed the form) leaves the order as it was.
    if (!m_grid->hasFocus())
        focusField(m_grid);
    if (!isVisible() || !m_grid->hasFocus() || isFocusHeld())
        return;
    const int current = m_currentCustomer;
    m_order = column == 0 ? QStringLiteral("CODIGO") : QStringLiteral("NOME");
    reopenOnCustomer(current);
}

void CustomerForm::moveList(int which)
{
    m_displaying = true;
    switch (which) {
    case 0: m_list.openFirst(); break;
    case 1:
        if (!m_customers.prior() || m_customers.bof())
            m_list.openAt(m_list.currentKey());
        break;
    case 2:
        if (!m_customers.next() || m_customers.eof())
            m_list.openAt(m_list.currentKey());
        break;
    default: m_list.openLast(); break;
    }
    m_displaying = false;
    displayCustomer();
}

void CustomerForm::searchByNumber()
{
    kv::ui::LookupDialog dialog(m_customers,
                                {gridColumn("CODIGO", "CÓDIGO", 10), gridColumn("NOME", "NOME", 40),
                                 gridColumn("MERCADO", "Merc?", 5), gridColumn("VENDEDOR", "Vnd?", 5)},
                                this);
    dialog.setSearchQuery([this](const QString& field, const QString& text) {
        if (field.compare(QLatin1String("CODIGO"), Qt::CaseInsensitive) != 0)
            return false;
        bool ok = false;
        const int number = text.trimmed().toInt(&ok);
        if (ok)
            reopenOnCustomer(number);
        return ok;
    });
    dialog.exec();
    displayCustomer();
    focusField(m_grid);
}

void CustomerForm::searchByName()
{
    kv::db::Dataset names(QStringLiteral("CLIENTES1"));
    names.setConnection(m_context.invoicing());
    kv::db::WindowedList window(names, {QStringLiteral("CODIGO, NOME, NIF"),
                                        QStringLiteral("CLIENTES"),
                                        {},
                                        {QStringLiteral("NOME"), QStringLiteral("CODIGO")}});
    window.openFirst();
    kv::ui::LookupDialog dialog(names, {gridColumn("NOME", "NOME", 40), gridColumn("CODIGO", "CÓDIGO", 10)}, this);
    dialog.setSearchQuery([&window](const QString& field, const QString& text) {
        if (field.compare(QLatin1String("NOME"), Qt::CaseInsensitive) != 0)
            return false;
        window.openAt({text});
        return true;
    });
    if (dialog.exec() != QDialog::Accepted || names.isEmpty())
        return;
    const int chosen = names.value(QStringLiteral("CODIGO")).toInt();
    m_displaying = true;
    reopenOnCustomer(chosen);
    m_displaying = false;
    displayCustomer();
    focusField(m_grid);
}

void CustomerForm::searchCustomers()
{
    int chosen = 0;
    {
        CustomerSearchDialog search(m_customers, m_file, this);
        search.exec();
        chosen = search.result();
    }
    m_entry.searched();
    m_workNumber = chosen;
    m_displaying = true;
    if (chosen != 0)
        reopenOnCustomer(chosen);
    else
        openList({});
    m_displaying = false;
    displayCustomer();
    focusField(m_grid);
}

// --- closing ----------------------------------------------------------------

bool CustomerForm::handleFormKey(QKeyEvent* event)
{
    // On the notes page Enter makes a new paragraph.
    if (m_parts->notesShown() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        return false;
    return Form::handleFormKey(event);
}

void CustomerForm::cleanUpOnClose()
{
    for (const auto& prompt : m_unsavedPrompts)
        prompt();
    // A new customer never saved is dropped with what was typed for it and its claim.
    dropNewCustomer();
    if (m_customers.state() != kv::db::DatasetState::Browse || m_customers.hasPendingChanges())
        m_customers.cancelUpdates();
    // The opener reopens the shared list with the statement it had.
    m_customers.close();
    m_customers.setSql(m_openerSql);
}

} // namespace kv::customers
