/*
 * Edits article families together with their link to accounting. Each family row carries three
 * sales cost centres and 27 sales accounts. Its purchase side is held in a separate cached dataset
 * keyed by family and article type, and filtered to the one type chosen with the type buttons.
 * While browsing, the form rereads the purchase rows for the current family and shows one stored
 * type read-only. While editing, choosing a type posts the previous type's row and appends or
 * edits the chosen one; the family and its purchase rows are then applied together. A copy list,
 * the article update and the printout run from this same state.
 */
#include "commercial/forms/FamilyTableForm.h"

#include "commercial/core/ArticleFamilies.h"
#include "commercial/forms/AccountLinkField.h"
#include "commercial/forms/FamilyListReport.h"

#include "platform/ui/Guarded.h"
#include "platform/db/DbError.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/MessageServiceSink.h"
#include "platform/ui/GlyphButton.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv::commercial {

using kv::tableforms::DescribedTableForm;
using kv::tableforms::TableDescription;

using kv::db::DatasetState;
using kv::db::DbError;

namespace {

const QString Family = QStringLiteral("FAMILIA");
const QString ArticleType = QStringLiteral("TIPOART");

AccountLinkSpec centreSpec(const QString& edit, bool purchase)
{
    // The label's name comes from the edit's name minus its first five characters: "Edit_CCusto"
    // gives "Label_CCusto".
    AccountLinkSpec spec{edit, QStringLiteral("Label_") + edit.mid(5), 30};
    spec.beep = true;
    spec.lookupCaption = QString::fromUtf8("Localizar");
    spec.hint = QString::fromUtf8("Tecla <Insert> Procurar");
    if (purchase) {
        spec.notFound = QString::fromUtf8("Centro de Custo Inexistente !!!");
        spec.notPosting = QString::fromUtf8("Centro de Custo não é de Lançamento !!!");
        // Purchase centres report problems only as messages and leave the label empty. Sales
        // centres skip the typed-text check and put the same uppercase text in both the message
        // and the label.
        spec.labelNotFound.clear();
        spec.labelNotPosting.clear();
    } else {
        spec.checksTypedText = false;
        spec.notFound = spec.labelNotFound = QString::fromUtf8("CENTRO DE CUSTO INEXISTENTE !!!");
        spec.notPosting = spec.labelNotPosting = QString::fromUtf8("CENTRO DE CUSTO NÃO É DE LANÇAMENTO !!!");
    }
    return spec;
}

void setAllEnabled(const std::vector<AccountLinkField*>& fields, bool on)
{
    for (AccountLinkField* field : fields)
        field->setEnabled(on);
}

} // namespace

FamilyTableForm::FamilyTableForm(const TableDescription& member, kv::shell::FormContext& context, QWidget* parent)
    : DescribedTableForm(member, context, parent), m_purchases(QStringLiteral("CONTAB_FAMILIAS")),
      m_copySource(QStringLiteral("FAMILIAS1"))
{
    // The purchase rows stay in cache mode until `applyBoth` writes them, so several types can be
    // edited before one save.
    m_purchases.setConnection(context.invoicing());
    m_purchases.setSql(familyPurchaseRowsSql());
    m_purchases.setMode(kv::db::DatasetMode::Cached);
    // All 19 columns are written, and rows are matched by family plus article type.
    m_purchases.setUpdateStatements(kv::db::UpdateStatements::forTable(
        QStringLiteral("CONTAB_FAMILIAS"),
        {"FAMILIA", "TIPOART", "CCUSTO", "CONTACOMPRAS", "CONTACOMPRAS_MI", "CONTACOMPRAS_O", "CONTADEVOLUCOES",
         "CONTADEVOLUCOES_MI", "CONTADEVOLUCOES_O", "CONTADESCONTOS", "CONTADESCONTOS_MI", "CONTADESCONTOS_O",
         "CCUSTOCONSUMOS", "CONTACONSUMOS", "CONTACONSUMOS_MI", "CONTACONSUMOS_OU", "CONTAREGINV", "CONTAREGINV_MI",
         "CONTAREGINV_OU"},
        {"FAMILIA", "TIPOART"}));
    // Only the row of the type chosen is shown: none until a type is chosen.
    m_purchases.setFilter([this](const kv::db::Dataset& rows) {
        return !m_type.isEmpty() && rows.value(ArticleType).toString().trimmed() == m_type;
    });

    // This block sits below the table's own fields: the article button, then the sales and
    // purchase tabs, with the copy list beside them.
    auto* holder = new QWidget(body());
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto* link = new QGroupBox(QString::fromUtf8("Integração c/ Contabilidade"), holder);
    auto* linkLine = new QHBoxLayout(link);
    m_articles = new kv::ui::GlyphButton(link);
    m_articles->setObjectName(QStringLiteral("BotActualArtigos"));
    m_articles->SetCaption(QString::fromUtf8("&Artigos"));
    m_articles->SetHint(QString::fromUtf8("Colocar Centros de Custo nos Artigos"));
    connect(m_articles, &kv::ui::GlyphButton::clicked, this, [this] { updateArticles(); });
    linkLine->addWidget(m_articles);
    linkLine->addStretch(1);
    column->addWidget(link);
    m_sides = new QTabWidget(holder);
    m_sides->setObjectName(QStringLiteral("TabVndCmp"));
    // Tab index 0 is the sales page and tab index 1 is the purchase page; `checkFields` and the
    // open/close code rely on these indices.
    m_sides->addTab(salesPage(m_sides), QString::fromUtf8("Vendas"));
    m_sides->addTab(purchasePage(m_sides), QString::fromUtf8("Compras"));
    auto* sidesLine = new QHBoxLayout;
    sidesLine->addWidget(m_sides, 1);
    // The families to copy from, read as stored when a copy is asked for.
    m_copySource.setConnection(context.invoicing());
    m_copySource.setSql(familiesSql());
    // The copy list stays hidden until `showCopyList`. Activating one of its rows copies that
    // family's sales columns and hides the list again.
    m_copyList = new kv::ui::DbGrid(holder);
    m_copyList->setObjectName(QStringLiteral("DBGridFamilias"));
    m_copyList->setToolTip(QString::fromUtf8("Click 2 vezes para seleccionar"));
    m_copyList->setDataset(&m_copySource, {{QStringLiteral("FAMILIA"), QStringLiteral("Familia"), 20, {}}});
    m_copyList->setVisible(false);
    connect(m_copyList, &kv::ui::DbGrid::rowActivated, this, [this](int) { copyFamilyAccounts(); });
    sidesLine->addWidget(m_copyList);
    column->addLayout(sidesLine);
    addBelowFields(holder);

    grid()->setToolTip(QString::fromUtf8("Tecla <F1>, Copiar Família"));
    auto* copyFamily = new QAction(QString::fromUtf8("Copiar Família"), grid());
    // Each shortcut is widget-scoped, so F1 opens the copy list only while the grid or that sales
    // account edit has the focus.
    copyFamily->setShortcut(Qt::Key_F1);
    copyFamily->setShortcutContext(Qt::WidgetShortcut);
    connect(copyFamily, &QAction::triggered, this, [this] { showCopyList(); });
    grid()->addAction(copyFamily);
    grid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (AccountLinkField* field : m_salesAccounts) {
        auto* copy = new QAction(QString::fromUtf8("Copiar Parametros"), field->edit());
        copy->setShortcut(Qt::Key_F1);
        copy->setShortcutContext(Qt::WidgetShortcut);
        connect(copy, &QAction::triggered, this, [this] { showCopyList(); });
        field->edit()->addAction(copy);
    }

    // The tab order runs key edit, sales centres, 27 sales accounts, purchase centres, then 15
    // purchase accounts.
    QWidget* previous = keyEdit();
    for (const auto* group : {&m_salesCentres, &m_salesAccounts, &m_purchaseCentres, &m_purchaseAccounts})
        for (AccountLinkField* field : *group) {
            QWidget::setTabOrder(previous, field->edit());
            previous = field->edit();
        }
    // The tabs stand between the last field and the grid: a field hidden with
    // its page hands the focus to them, not to the grid, which would save.
    QWidget::setTabOrder(previous, m_sides->tabBar());
    QWidget::setTabOrder(m_sides->tabBar(), grid());
}

FamilyTableForm::~FamilyTableForm() = default;

QWidget* FamilyTableForm::salesPage(QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    auto* centres = new QGridLayout;
    const char* centreFields[][3] = {{"Edit_CCusto", "CCUSTO", "C.C.Produtos : "},
                                     {"Edit_CCustoMerc", "CCUSTOMERC", "C.C.Mercadorias : "},
                                     {"Edit_CCustoServ", "CCUSTOSERV", "C.C.Serviços : "}};
    for (const auto& f : centreFields) {
        auto* field = new AccountLinkField(*this, centreSpec(QString::fromUtf8(f[0]), false), page);
        field->setField(&table(), QString::fromUtf8(f[1]));
        // `m_copiedColumns` collects the 3 centre columns here and the 27 account columns below,
        // so a copy only ever touches the sales side.
        m_copiedColumns << QString::fromUtf8(f[1]);
        const int row = centres->rowCount();
        centres->addWidget(new QLabel(QString::fromUtf8(f[2]), page), row, 0);
        centres->addWidget(field, row, 1);
        m_salesCentres.push_back(field);
    }
    layout->addLayout(centres);

    // The 27 accounts: a page per market, a block per class, a line per kind.
    auto* markets = new QTabWidget(page);
    markets->setObjectName(QStringLiteral("TB"));
    const char* marketTabs[] = {" Merc.Nacional ", " Merc.Intracom. ", " Outros Mercados "};
    const char* marketCodes[] = {"", "MI", "O"};
    const char* classTitles[] = {"Produtos", "Mercadorias", "Serviços"};
    const char* classCodes[] = {"", "_M", "_S"};
    const char* kindCaptions[] = {"Vendas :", "Devoluções :", "Descontos :"};
    const char* kindEdits[] = {"Vendas", "Devoluc", "Descontos"};
    const char* kindColumns[] = {"VENDAS", "DEVOLUCOES", "DESCONTOS"};
    for (int market = 0; market < 3; ++market) {
        auto* sheet = new QWidget(markets);
        auto* grid = new QGridLayout(sheet);
        for (int cls = 0; cls < 3; ++cls) {
            auto* title = new QLabel(QString::fromUtf8(classTitles[cls]), sheet);
            title->setStyleSheet(QStringLiteral("font-weight: bold"));
            grid->addWidget(title, 0, cls * 2, 1, 2);
            for (int kind = 0; kind < 3; ++kind) {
                // The market code comes before the class code: market 1 with class 2 gives "MI_S",
                // so the edit is "Edit_ContaVendasMI_S" and the column is "CONTAVENDASMI_S".
                const QString suffix = QString::fromUtf8(marketCodes[market]) + QString::fromUtf8(classCodes[cls]);
                AccountLinkSpec spec{QStringLiteral("Edit_Conta") + QString::fromUtf8(kindEdits[kind]) + suffix,
                                     QStringLiteral("Label_Conta") + QString::fromUtf8(kindEdits[kind]) + suffix, 34};
                // Three blocks side by side: each account's name under it, whole.
                spec.labelBelow = true;
                auto* field = new AccountLinkField(*this, spec, sheet);
                const QString accountColumn = QStringLiteral("CONTA") + QString::fromUtf8(kindColumns[kind]) + suffix;
                field->setField(&table(), accountColumn);
                m_copiedColumns << accountColumn;
                grid->addWidget(new QLabel(QString::fromUtf8(kindCaptions[kind]), sheet), kind + 1, cls * 2,
                                Qt::AlignLeft | Qt::AlignTop);
                grid->addWidget(field, kind + 1, cls * 2 + 1);
                m_salesAccounts.push_back(field);
            }
        }
        // Rows 1 to 3 hold the kinds, under titles on row 0; the stretch on row 4 keeps them at
        // the top.
        grid->setRowStretch(4, 1);
        markets->addTab(sheet, QString::fromUtf8(marketTabs[market]));
    }
    layout->addWidget(markets);
    return page;
}

AccountLinkField* FamilyTableForm::purchaseAccount(const QString& edit, const QString& column, QWidget* parent)
{
    AccountLinkSpec spec{edit, QStringLiteral("Label_") + edit.mid(5), 30};
    spec.labelNotFound.clear(); // a code not found leaves its label empty, with no type check
    spec.labelNotPosting.clear();
    spec.refreshChecksType = false;
    auto* field = new AccountLinkField(*this, spec, parent);
    // The field is bound to the purchase dataset, not the family table, so it shows whichever row
    // the type filter leaves.
    field->setField(&m_purchases, column);
    // The purchase rows are read only when a family is edited: the width is the column's.
    field->edit()->setDisplayWidth(20);
    // The push order is market by market, five kinds each, and the inventory chaining in
    // `purchasePage` indexes by that order.
    m_purchaseAccounts.push_back(field);
    return field;
}

QWidget* FamilyTableForm::purchasePage(QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    auto* buttons = new QGridLayout;
    const auto& types = purchaseArticleTypes();
    for (std::size_t i = 0; i < types.size(); ++i) {
        auto* button = new kv::ui::GlyphButton(page);
        button->setObjectName(QString::fromUtf8(types[i].button));
        button->SetCaption(QString::fromUtf8(types[i].caption));
        button->SetGroupIndex(types[i].group);
        button->SetAllowAllUp(true);
        // Each button passes its own index to `chooseType`. Its grid cell is row i / 5 and column
        // i % 5, so button 7 goes to row 1, column 2.
        connect(button, &kv::ui::GlyphButton::clicked, this, [this, i] { chooseType(i); });
        buttons->addWidget(button, static_cast<int>(i / 5), static_cast<int>(i % 5));
        m_typeButtons.push_back(button);
    }
    // Two even rows of five: every button as wide as the widest caption.
    int widest = 0;
    for (kv::ui::GlyphButton* button : m_typeButtons)
        widest = std::max(widest, button->sizeHint().width());
    // The type shown stands out: its button's pressed face in the selection's tint.
    QPalette pressed = m_typeButtons.front()->palette();
    pressed.setColor(QPalette::Light, pressed.color(QPalette::Highlight).lighter(170));
    for (kv::ui::GlyphButton* button : m_typeButtons) {
        button->setMinimumWidth(widest);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->setPalette(pressed);
    }
    // The stretching empty column 5 keeps the fixed-width buttons packed to the left.
    buttons->setColumnStretch(5, 1);
    layout->addLayout(buttons);

    auto* centres = new QGridLayout;
    // Index 0 is the purchase centre and index 1 is the consumption centre; `enablePurchaseFields`
    // enables them by these positions.
    const char* centreFields[][3] = {{"Edit_CCustoCmp", "CCUSTO", "C.Custo Compras : "},
                                     {"Edit_CCustoCons", "CCUSTOCONSUMOS", "C.Custo Consumos : "}};
    for (const auto& f : centreFields) {
        auto* field = new AccountLinkField(*this, centreSpec(QString::fromUtf8(f[0]), true), page);
        field->setField(&m_purchases, QString::fromUtf8(f[1]));
        field->edit()->setDisplayWidth(8);
        const int row = centres->rowCount();
        centres->addWidget(new QLabel(QString::fromUtf8(f[2]), page), row, 0);
        centres->addWidget(field, row, 1);
        m_purchaseCentres.push_back(field);
    }
    layout->addLayout(centres);

    m_purchaseMarkets = new QTabWidget(page);
    m_purchaseMarkets->setObjectName(QStringLiteral("TabMercado"));
    const char* tabs[] = {"MercNacional", "Merc.Intracom.", "Outros Mercados"};
    const char* captions[] = {"Compras : ", "Devoluções :", "Descontos :", "Consumos : ", "Regul.Inventário : "};
    const char* edits[3][5] = {
        {"Edit_ComprasCmp", "Edit_DevCmp", "Edit_DescCmp", "Edit_Consumos", "Edit_RegInv"},
        {"Edit_ComprasCmp_I", "Edit_DevCmp_I", "Edit_DescCmp_I", "Edit_Consumos_MI", "Edit_RegInv_MI"},
        {"Edit_ComprasCmp_O", "Edit_DevCmp_O", "Edit_DescCmp_O", "Edit_Consumos_OU", "Edit_RegInv_OU"}};
    const char* columns[3][5] = {
        {"CONTACOMPRAS", "CONTADEVOLUCOES", "CONTADESCONTOS", "CONTACONSUMOS", "CONTAREGINV"},
        {"CONTACOMPRAS_MI", "CONTADEVOLUCOES_MI", "CONTADESCONTOS_MI", "CONTACONSUMOS_MI", "CONTAREGINV_MI"},
        {"CONTACOMPRAS_O", "CONTADEVOLUCOES_O", "CONTADESCONTOS_O", "CONTACONSUMOS_OU", "CONTAREGINV_OU"}};
    for (int market = 0; market < 3; ++market) {
        auto* sheet = new QWidget(m_purchaseMarkets);
        auto* grid = new QGridLayout(sheet);
        for (int kind = 0; kind < 5; ++kind) {
            grid->addWidget(new QLabel(QString::fromUtf8(captions[kind]), sheet), kind, 0);
            AccountLinkField* field = purchaseAccount(QString::fromUtf8(edits[market][kind]),
                                                      QString::fromUtf8(columns[market][kind]), sheet);
            grid->addWidget(field, kind, 1);
        }
        grid->setRowStretch(5, 1);
        m_purchaseMarkets->addTab(sheet, QString::fromUtf8(tabs[market]));
    }
    // The inventory adjustment, accepted, goes on to the next market's purchases.
    for (int market = 0; market < 3; ++market) {
        // Market m's inventory field is account m * 5 + 4. Accepting it moves to the purchases
        // field of market (m + 1) % 3, so market 2 wraps to market 0.
        AccountLinkField* inventory = m_purchaseAccounts[static_cast<std::size_t>(market * 5 + 4)];
        const int next = (market + 1) % 3;
        inventory->setAccepted([this, next] {
            m_purchaseMarkets->setCurrentIndex(next);
            moveFocus(m_purchaseAccounts[static_cast<std::size_t>(next * 5)]->edit()->objectName());
        });
    }
    layout->addWidget(m_purchaseMarkets);
    return page;
}

// ------------------------------------------------------------------ open / close

void FamilyTableForm::setUpOnActivation()
{
    // Nothing is set up when the base class left the family table closed.
    DescribedTableForm::setUpOnActivation();
    if (!table().isOpen())
        return;
    const auto& env = context();
    LookupSet* sales = nullptr;
    LookupSet* purchases = nullptr;
    LookupSet* centres = nullptr;
    // If building the lookups fails, `sales` stays null, and the form runs with the link treated
    // as off.
    kv::ui::guarded([&] {
        m_lookups = std::make_unique<AccountLookups>(env.accounting(), env.state().WAno,
                                                     accountingLinkOn(*env.invoicing(), env.state().WAno));
        sales = m_lookups->accounts(AccountRange::familySales());
        purchases = m_lookups->accounts(AccountRange::familyPurchases());
        centres = m_lookups->costCentres();
    });
    const bool linked = sales != nullptr;
    // Each field is activated with its set even when that set is null.
    for (AccountLinkField* field : m_salesCentres)
        field->activate(centres);
    for (AccountLinkField* field : m_salesAccounts)
        field->activate(sales);
    for (AccountLinkField* field : m_purchaseCentres)
        field->activate(centres);
    for (AccountLinkField* field : m_purchaseAccounts)
        field->activate(purchases);
    // With the link off the family codes only: neither page can be reached.
    m_sides->setEnabled(linked);
    m_sides->setCurrentIndex(0);
    m_articles->setVisible(env.sideDoorVisible(env.state().WModuloBase, QString::fromUtf8("Ficheiros Base"),
                                               QString::fromUtf8("Artigos")));
    m_articles->setEnabled(linked);
    // The purchase fields start disabled; `showPurchases` then enables the type it shows,
    // read-only.
    enablePurchaseFields(false);
    refreshSalesLabels();
    showPurchases();
}

void FamilyTableForm::cleanUpOnClose()
{
    // The purchase rows are closed first, so no purchase field stays bound to an open dataset
    // while the sets are released.
    closePurchases();
    // The fields let go of the sets before they are dropped.
    for (AccountLinkField* field : m_salesCentres)
        field->activate(nullptr);
    for (AccountLinkField* field : m_salesAccounts)
        field->activate(nullptr);
    for (AccountLinkField* field : m_purchaseCentres)
        field->activate(nullptr);
    for (AccountLinkField* field : m_purchaseAccounts)
        field->activate(nullptr);
    if (m_lookups)
        m_lookups->close();
    DescribedTableForm::cleanUpOnClose();
}

void FamilyTableForm::openPurchases(const QString& family)
{
    // Clearing the type makes the filter hide every row, and the buttons are released to match,
    // until a type is chosen.
    m_type.clear();
    for (kv::ui::GlyphButton* button : m_typeButtons)
        button->SetDown(false);
    enablePurchaseFields(false);
    kv::ui::guarded([&] {
        m_purchases.close();
        // The dataset is reread for just this family through the `WFamilia` parameter; failures
        // are caught by `guarded`.
        m_purchases.setParam(QStringLiteral("WFamilia"), family);
        m_purchases.open();
        m_purchases.setFiltered(true);
    });
}

void FamilyTableForm::showPurchases()
{
    // While browsing the page shows a type's row as stored, read only: the
    // first type the family has a row of, else the first type.
    if (!m_sides->isEnabled() || editing(table()) || inserting() || table().isEmpty())
        return;
    // A purchase row still to be saved is never dropped for the view.
    if (m_purchases.isOpen() && (editing(m_purchases) || m_purchases.hasPendingChanges()))
        return;
    // Reopening drops any earlier view, so the page always reflects what is stored for the current
    // family.
    openPurchases(table().value(Family).toString());
    if (!m_purchases.isOpen())
        return;
    const auto& types = purchaseArticleTypes();
    std::size_t shown = 0;
    // The search stops at the first type holding a row: with rows only for types 2 and 4, it shows
    // type 2. With no rows at all it reaches the end, and type 0 is shown.
    while (shown < types.size() && !hasPurchaseRow(QString::fromUtf8(types[shown].type)))
        ++shown;
    showStoredType(shown < types.size() ? shown : 0);
}

void FamilyTableForm::showStoredType(std::size_t index)
{
    m_type = QString::fromUtf8(purchaseArticleTypes()[index].type);
    kv::ui::guarded([&] { m_purchases.setFiltered(true); });
    for (std::size_t i = 0; i < m_typeButtons.size(); ++i)
        m_typeButtons[i]->SetDown(i == index);
    for (const auto* group : {&m_purchaseCentres, &m_purchaseAccounts})
        for (AccountLinkField* field : *group) {
            field->setEnabled(true);
            // The fields are enabled so their codes and names are readable, but read-only so
            // nothing can be typed while browsing.
            field->edit()->setReadOnly(true);
            field->refresh();
        }
}

void FamilyTableForm::closePurchases()
{
    m_type.clear();
    for (kv::ui::GlyphButton* button : m_typeButtons)
        button->SetDown(false);
    m_purchases.close();
    enablePurchaseFields(false);
}

void FamilyTableForm::enablePurchaseFields(bool on, bool consumptionCentre)
{
    setAllEnabled(m_purchaseAccounts, on);
    m_purchaseCentres[0]->setEnabled(on);
    // The consumption centre is enabled only when both `on` and `consumptionCentre` are true.
    m_purchaseCentres[1]->setEnabled(on && consumptionCentre);
    for (const auto* group : {&m_purchaseCentres, &m_purchaseAccounts})
        for (AccountLinkField* field : *group) {
            // Read-only is always lifted here, which undoes the browse view's setting. Disabling
            // also wipes each name label.
            field->edit()->setReadOnly(false);
            if (!on && field->nameLabel())
                field->nameLabel()->clear();
        }
}

// ------------------------------------------------------------------ rows

void FamilyTableForm::refreshSalesLabels()
{
    // Labels only: a stored code no longer valid shows its text there,
    // never a message or a move of the focus out of the grid.
    for (AccountLinkField* field : m_salesCentres)
        field->refresh();
    for (AccountLinkField* field : m_salesAccounts)
        field->refresh();
}

void FamilyTableForm::rowShown()
{
    // On insert the sales labels stay as `insertRecord` cleared them.
    if (!inserting())
        refreshSalesLabels();
    showPurchases();
}

void FamilyTableForm::returned(bool applied)
{
    DescribedTableForm::returned(applied);
    // After an edit returns, the article button comes back only if the link is on.
    m_articles->setEnabled(m_sides->isEnabled());
}

void FamilyTableForm::editStarted()
{
    m_articles->setEnabled(false);
    if (!inserting() && !table().isEmpty()) {
        // The type the page showed stays chosen when the family has its row.
        const QString shown = m_type;
        // Reopening discards the read-only view. The type that was shown is then put into edit,
        // without moving the focus, if its row exists.
        openPurchases(table().value(Family).toString());
        const auto& types = purchaseArticleTypes();
        for (std::size_t i = 0; i < types.size() && !shown.isEmpty(); ++i)
            if (QString::fromUtf8(types[i].type) == shown && hasPurchaseRow(shown))
                showType(i, false);
    }
    DescribedTableForm::editStarted();
    // Asked for a copy from the grid: the focus is the copy list's.
    if (m_sides->isEnabled() && !m_copyList->isVisible())
        focusField(m_sides->tabBar());
}

void FamilyTableForm::insertRecord()
{
    // The previous family's purchase rows are closed before the new record exists, so no type can
    // be chosen for it yet.
    closePurchases();
    m_sides->setCurrentIndex(0);
    m_articles->setEnabled(false);
    DescribedTableForm::insertRecord();
    for (const auto* group : {&m_salesCentres, &m_salesAccounts})
        for (AccountLinkField* field : *group)
            if (field->nameLabel())
                field->nameLabel()->clear();
}

void FamilyTableForm::checkKey()
{
    DescribedTableForm::checkKey();
    // The check goes further only for a new record whose key has been typed.
    if (table().state() != DatasetState::Insert || table().value(Family).isNull())
        return;
    // This opens the purchase rows for the new family, which has none stored yet, so choosing a
    // type appends one.
    openPurchases(table().value(Family).toString());
    if (m_sides->isEnabled()) {
        m_sides->setCurrentIndex(0);
        focusField(m_sides->tabBar());
    } else {
        focusField(grid());
    }
}

void FamilyTableForm::chooseType(std::size_t index)
{
    // While browsing with the rows open, a button only switches the read-only view.
    if (!editing(table()) && !inserting() && m_purchases.isOpen()) {
        // Browsing: the type's row as stored.
        showStoredType(index);
        return;
    }
    // The button takes no focus: the field being typed is left first.
    if (!editing(table()) || !m_purchases.isOpen() || refusesToLeaveField()) {
        m_typeButtons[index]->SetDown(false);
        return;
    }
    // The row shown so far is checked as its fields would be, and kept for the save.
    if (!m_type.isEmpty() && editing(m_purchases)) {
        for (const auto* group : {&m_purchaseCentres, &m_purchaseAccounts})
            for (AccountLinkField* field : *group)
                if (field->isEnabled() && !field->verify()) {
                    m_typeButtons[index]->SetDown(false);
                    return;
                }
    }
    showType(index, true);
}

bool FamilyTableForm::hasPurchaseRow(const QString& type)
{
    // A closed dataset counts as having no row of any type.
    if (!m_purchases.isOpen())
        return false;
    const QString shown = m_type;
    // The type is swapped only to probe the filter: it is set to the asked type, emptiness is
    // tested, and then the shown type and its filter are restored.
    m_type = type;
    bool found = false;
    kv::ui::guarded([&] {
        m_purchases.setFiltered(true);
        found = !m_purchases.isEmpty();
    });
    m_type = shown;
    kv::ui::guarded([&] { m_purchases.setFiltered(true); });
    return found;
}

void FamilyTableForm::showType(std::size_t index, bool focus)
{
    const PurchaseArticleType& type = purchaseArticleTypes()[index];
    // `done` is false when any step throws. In that case the buttons and fields are left as they
    // were.
    const bool done = kv::ui::guarded([&] {
        if (editing(m_purchases))
            m_purchases.post();
        m_type = QString::fromUtf8(type.type);
        m_purchases.setFiltered(true);
        if (m_purchases.isEmpty()) {
            // Created with the family's next save even when nothing is typed in it.
            m_purchases.append();
            m_purchases.setValue(Family, table().value(Family));
            m_purchases.setValue(ArticleType, m_type);
        } else {
            m_purchases.edit();
        }
    });
    if (!done)
        return;
    for (std::size_t i = 0; i < m_typeButtons.size(); ++i)
        m_typeButtons[i]->SetDown(i == index);
    // "Diversos" has no consumption cost centre.
    enablePurchaseFields(true, QLatin1String(type.type) != QLatin1String("11"));
    for (const auto* group : {&m_purchaseCentres, &m_purchaseAccounts})
        for (AccountLinkField* field : *group)
            field->refresh();
    // Each type opens on the first market with the focus (when asked) in the purchase centre.
    m_purchaseMarkets->setCurrentIndex(0);
    if (focus)
        focusField(m_purchaseCentres[0]->edit());
}

bool FamilyTableForm::checkFields()
{
    if (!DescribedTableForm::checkFields())
        return false;
    // The page holding a field is selected before it is verified, so a failing field can be seen.
    // Only enabled fields that are linked and have a code are checked.
    auto verify = [this](const std::vector<AccountLinkField*>& fields, int page) {
        for (AccountLinkField* field : fields)
            if (field->isEnabled() && field->linked() && !field->code().isEmpty()) {
                m_sides->setCurrentIndex(page);
                if (!field->verify())
                    return false;
            }
        return true;
    };
    if (editing(table()) && (!verify(m_salesCentres, 0) || !verify(m_salesAccounts, 0)))
        return false;
    // The purchase side is checked only when a chosen type's row is in edit.
    if (editing(m_purchases) && !m_type.isEmpty() && (!verify(m_purchaseCentres, 1) || !verify(m_purchaseAccounts, 1)))
        return false;
    return true;
}

bool FamilyTableForm::applyBoth(bool purchasesFirst)
{
    std::vector<kv::db::Dataset*> rows{&table()};
    if (m_purchases.isOpen())
        rows.insert(purchasesFirst ? rows.begin() : rows.end(), &m_purchases);
    return applyWithCompanions(rows);
}

bool FamilyTableForm::applyChanges() { return applyBoth(false); }

void FamilyTableForm::afterApply()
{
    // Closing drops the view that was edited. The form then returns to the sales page and rereads
    // the stored view for the current family.
    closePurchases();
    DescribedTableForm::afterApply();
    m_sides->setCurrentIndex(0);
    refreshSalesLabels();
    showPurchases();
}

void FamilyTableForm::cancelEdit()
{
    // Cached purchase changes that were never applied are discarded before the rows close, so none
    // reach the next save.
    if (m_purchases.isOpen())
        m_purchases.cancelUpdates();
    closePurchases();
    DescribedTableForm::cancelEdit();
    refreshSalesLabels();
    showPurchases();
}

void FamilyTableForm::deleteCurrent()
{
    // The family and its purchase rows of every type, in one transaction.
    const QString family = table().value(Family).toString();
    const bool done = kv::ui::guarded([&] {
        openPurchases(family);
        // With the filter off, every type's row is visible, and the loop deletes from the first
        // until none is left.
        m_purchases.setFiltered(false);
        while (!m_purchases.isEmpty()) {
            m_purchases.first();
            m_purchases.deleteRecord();
        }
        // Nothing is written until `applyBoth`, and if any step throws, nothing is applied.
        table().deleteRecord();
    });
    if (!done)
        return;
    if (applyBoth(true)) {
        kv::ui::guarded([&] {
            // The family table is reread only when the apply succeeded.
            table().close();
            table().open();
        });
    }
    closePurchases();
    refreshSalesLabels();
    showPurchases();
    focusField(grid());
}

// ------------------------------------------------------------------ print

void FamilyTableForm::printReport()
{
    // If clearing the empty accounts fails, no preview is shown.
    const bool done = kv::ui::guarded([&] {
        // The list compares the purchase accounts as texts: none stays NULL.
        clearEmptyPurchaseAccounts(*context().invoicing());
    });
    if (!done)
        return;
    // The report reads each family's purchase rows through this connection as the family prints.
    const FamilyListInputs purchases{context().invoicing()};
    previewList(FamilyListReport::key(member().report), purchases);
}

// ------------------------------------------------------------------ copy

void FamilyTableForm::showCopyList()
{
    // The accounts are the link's: without it there is nothing to copy.
    if (!m_sides->isEnabled() || table().isEmpty())
        return;
    const bool done = kv::ui::guarded([&] {
        // Reopening reads the families as stored, not as the edit being made shows them.
        m_copySource.close();
        m_copySource.open();
    });
    if (!done)
        return;
    m_copyList->setVisible(true);
    // Leaving the family grid puts the current family into edit.
    focusField(m_copyList);
}

void FamilyTableForm::copyFamilyAccounts()
{
    if (!m_copySource.isOpen() || m_copySource.isEmpty())
        return;
    const QString from = m_copySource.value(Family).toString();
    // The copy happens only during an edit and from another family; choosing the family itself
    // just closes the list.
    if (editing(table()) && from != table().value(Family).toString()) {
        // Empty values too: the family takes the other's accounts as they stand.
        for (const QString& column : m_copiedColumns)
            table().setValue(column, m_copySource.value(column));
        refreshSalesLabels();
    }
    // The list is closed after the focus returns to the grid, whatever was chosen.
    focusField(grid());
    m_copySource.close();
    m_copyList->setVisible(false);
}

// ------------------------------------------------------------------ articles

void FamilyTableForm::updateArticles()
{
    if (!kv::ui::messages().question(QString::fromUtf8("ACTUALIZAÇÃO DE ARTIGOS !!! Confirma ?")))
        return;
    // Panel 0 is cleared before and after, so no stale progress is left showing.
    setStatusText(0, {});
    kv::ui::MessageServiceSink sink;
    int shown = 0;
    kv::ui::guarded([&] {
        updateArticleCostCentres(
            *context().invoicing(), sink, [this, &shown](const QString& article, const QString& centre) {
                // The progress in panel 0, the window kept painted; the user's input waits.
                if (++shown % 200 == 1) {
                    setStatusText(0, QStringLiteral("ARTIGO = ") + article + QStringLiteral(" C.Custo = ") + centre);
                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                }
            });
    });
    setStatusText(0, {});
    // Labels are refreshed once the articles are updated.
    refreshSalesLabels();
}

} // namespace kv::commercial
