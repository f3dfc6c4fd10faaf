/*
 * Opens a new article in a dialog. A header holds the code and two designations; four tabs hold
 * identification, billing and stocks, pictures and notes; a thumbnail panel and a button bar
 * complete the layout. The constructor only builds widgets. setUpOnActivation loads the
 * customisation and yearly parameters, optionally runs the automatic coding, prefills from the
 * quote request and focuses the code. Each field's exit runs m_file.fieldRefusal, the same
 * per-column check the save applies, while lookups and side-door buttons refill or refresh code
 * fields. The code is claimed with acceptCode when left and released when replaced, when a
 * different code is stored, or in cleanUpOnClose. done asks to save and keeps the form open when
 * the save is refused.
 */
#include "customers/articleforms/ArticleForm.h"

#include "customers/articleforms/ArticlePicturesPage.h"
#include "customers/articles/ArticlePictureFiles.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/Guarded.h"
#include "platform/db/DataModule.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/notes/NotesEditor.h"
#include "platform/notes/NotesFolder.h"
#include "platform/text/NumberText.h"
#include "platform/text/TextLength.h"
#include "platform/ui/ButtonBar.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SideDoor.h"
#include "platform/ui/GlyphButton.h"
#include "shell/AccessRights.h"
#include "shell/ShellDataModules.h"

#include <QAction>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace kv::customers {

using kv::ui::gridColumn;

const QString ArticleForm::kClassName = QStringLiteral("TORCF032ART");

using kv::ui::messages;

namespace {

// The rights chapter under which the side-door buttons' programs are looked up in applyRights.
const QString Tabelas = QStringLiteral("Tabelas");
const QString InvalidArticle = QStringLiteral("ARTIGO INVALIDO ... <ENTER>");
const QString ArticleOpened = QStringLiteral("ARTIGO JÁ FOI ABERTO ... <ENTER>");
const QString LookupHint = QStringLiteral("Tecla ... <INS> Procurar ...");

// A field left by a click on another field of the form: an exit that only
// sends the focus on to the next field lets the click land where it was
// aimed, so what is typed next goes there and not over the next field.
bool clickedElsewhere(const kv::ui::Form& form)
{
    // A disabled click target counts as no click, so the exit moves the focus on as usual.
    const QWidget* clicked = form.clickTarget();
    return clicked && clicked->isEnabled() && clicked != form.leavingField();
}

// The article types the type field lists; it accepts "1" to "10".
const char* const TypeNames[] = {"Produto",
                                 "Mercadoria",
                                 "Serviço",
                                 "Amostra",
                                 "Feitio",
                                 "Matéria Prima",
                                 "Semi-Laborados",
                                 "Matéria Subsidiária",
                                 "Materiais Diversos",
                                 "Embal. Consumo",
                                 "Diversos"};

// The hint is set only when one is given.
kv::ui::GlyphButton* button(const QString& caption, const QString& name, const QString& hint = {})
{
    auto* b = new kv::ui::GlyphButton(caption);
    b->setObjectName(name);
    if (!hint.isEmpty())
        b->SetHint(hint);
    return b;
}

// Read-only, unfocusable boxes that show names and rates. They are not in m_edits, so text and
// setText find them by object name, and cleanFields clears them by their read-only state.
QLineEdit* display(int characters, const QString& name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    kv::ui::setFieldWidth(edit, characters);
    return edit;
}

// A label as wide as `characters` average characters of its font.
int labelWidth(const QWidget* label, int characters)
{
    // For example, with an average character width of 7 pixels and 30 characters, the width is 7 ×
    // 30 + 8 = 218 pixels.
    return label->fontMetrics().averageCharWidth() * characters + 8;
}

// A field of a page: its component name, caption, width in characters and
// the column the save writes it to (none for the fields shown only).
struct Plain {
    // An empty column leaves the field out of m_savedColumns. The save does not write it, and
    // refuses cannot be used on it, so such fields get no exit handler.
    const char* name;
    const char* caption;
    int width;
    const char* column;
};

// For example, n = 3 gives "Edit_Custom3". The lookup recovers the table number from the name's
// last character, which works because n stays between 1 and 9.
QString customName(int n) { return QStringLiteral("Edit_Custom%1").arg(n); }

} // namespace

// The Insert-key lookup of a field: the list it opens and what it copies.
struct ArticleForm::CodeLookup {
    // accounting picks the accounting connection instead of the invoicing one. copied is the
    // column the list is placed on and whose value goes back into the field.
    QString caption;
    QString sql;
    bool accounting = false;
    std::vector<kv::ui::GridColumn> columns;
    QString copied;
};

// Only the layout is built here. Parameters, rights and field values wait for setUpOnActivation,
// because m_year and m_parameters are still empty at this point.
ArticleForm::ArticleForm(kv::shell::FormContext& context, ArticleSessionState& articles,
                         const kv::install::Installation* installation, ArticleRequest request, QWidget* parent)
    : Form(parent, 3), m_context(context), m_forms(context.forms()), m_articles(articles), m_request(request),
      m_installation(installation),
      m_file(context.invoicing(), context.state().WComputador, context.state().WUtil, context.accounting())
{
    setObjectName(QStringLiteral("ORCF032ART"));
    setWindowTitle(QStringLiteral("Abertura de Artigo"));

    auto* columns = new QHBoxLayout(body());
    auto* left = new QVBoxLayout;
    columns->addLayout(left, 1);
    auto* header = new QGridLayout;
    left->addLayout(header);
    buildHeader(header);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("TabControl"));
    m_tabs->addTab(buildIdentificationPage(), QStringLiteral("Identificação"));
    m_tabs->addTab(buildBillingPage(), QStringLiteral("Facturação / Stocks"));
    // The pictures page reads the code through this callback each time it needs it, so it always
    // sees what is in the field now.
    m_pictures = new ArticlePicturesPage(*this, m_installation, [this] { return text(QStringLiteral("Edit_Codigo")); });
    m_tabs->addTab(m_pictures, QStringLiteral("Fotos"));
    m_tabs->addTab(buildNotesPage(), QStringLiteral("Informações"));
    // showPage and pageChanged set m_page before they switch tabs. The check therefore skips the
    // signal those switches raise, and a page's entry steps run once per turn.
    connect(m_tabs, &QTabWidget::currentChanged, this, kv::ui::containedSlot([this](int page) {
                if (page != m_page)
                    pageChanged(page);
            }));
    left->addWidget(m_tabs);
    // The thumbnails stand in their own column to the right of the tabs, outside any page.
    columns->addWidget(m_pictures->thumbnailPanel(), 0, Qt::AlignTop);
    buildButtons();
}

ArticleForm::~ArticleForm() = default;

// --- layout -------------------------------------------------------------------

QLineEdit* ArticleForm::addField(QGridLayout* grid, int row, int column, const QString& name, const QString& caption,
                                 int characters, const QString& savedColumn)
{
    // The label takes "Caption" plus the name without "Edit", so "Edit_Codigo" gives
    // "Caption_Codigo".
    auto* label = new QLabel(caption);
    label->setObjectName(QStringLiteral("Caption") + name.mid(4));
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    kv::ui::setFieldWidth(edit, characters);
    // The field's width and maximum length match its column. The designations raise the limit
    // afterwards.
    edit->setMaxLength(characters);
    auto* line = new QHBoxLayout;
    line->addWidget(edit);
    // The trailing stretch keeps the edit and its companions to the left. Companions are inserted
    // either at index 1, right after the edit, or just before the stretch.
    line->addStretch();
    grid->addWidget(label, row, column * 2);
    grid->addLayout(line, row, column * 2 + 1);
    setCaptionLabel(edit, label);
    m_edits[name] = edit;
    m_lines[name] = line;
    if (!savedColumn.isEmpty())
        m_savedColumns[name] = savedColumn;
    // The save uses this to turn to the page of a refused field, and it turns only when the stored
    // value is at least 0.
    m_pageOf[name] = m_buildingPage;
    return edit;
}

void ArticleForm::addLookup(const QString& field)
{
    // WidgetShortcut makes Insert trigger only while this edit has the focus. The same action also
    // appears in the edit's context menu.
    QLineEdit* edit = m_edits.at(field);
    setKeyHint(edit, LookupHint);
    auto* find = new QAction(QStringLiteral("Procurar"), edit);
    find->setShortcut(Qt::Key_Insert);
    find->setShortcutContext(Qt::WidgetShortcut);
    connect(find, &QAction::triggered, this, [this, field] { lookup(field); });
    edit->addAction(find);
    edit->setContextMenuPolicy(Qt::ActionsContextMenu);
}

kv::ui::GlyphButton* ArticleForm::addDoor(const QString& field, const QString& name, const QString& hint)
{
    // The button goes just before the line's trailing stretch, so it follows the edit and anything
    // already inserted after it.
    kv::ui::GlyphButton* door = kv::ui::lookupButton(name, hint);
    QHBoxLayout* line = lineOf(field);
    line->insertWidget(line->count() - 1, door);
    m_doors[name] = door;
    return door;
}

void ArticleForm::buildHeader(QGridLayout* grid)
{
    QLineEdit* code =
        addField(grid, 0, 0, QStringLiteral("Edit_Codigo"), QStringLiteral("Código : "), 16, QStringLiteral("CODIGO"));
    // Leaving the code is where it is claimed for this workstation.
    setExitHandler(code, [this] { leaveCode(); });
    // The designations show their length; the save cuts them to 40.
    QLineEdit* design = addField(grid, 1, 0, QStringLiteral("Edit_Design"), QStringLiteral("Designação : "), 40,
                                 QStringLiteral("DESIGNACAO"));
    QLineEdit* design2 = addField(grid, 3, 0, QStringLiteral("Edit_Design2"), QStringLiteral("Designação 2 : "), 40,
                                  QStringLiteral("DESIGNACAO2"));
    // The automatic coding writes its designations in capitals ("CAIXA
    // F.AUTOMATICO CARTOLINA 4 CORES PEQ"): forty of them show whole, in the
    // label designation too, which cannot scroll.
    const QString capitals = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ").repeated(2).left(40);
    // The raised length lets longer text be typed, so that the exit can show the count and cut the
    // text to 40. The width is sized from 40 capitals.
    for (QLineEdit* edit : {design, design2}) {
        edit->setMaxLength(32767);
        kv::ui::setFieldWidth(edit, 40, capitals);
    }
    // Each designation gets a "Caracteres" caption and a count box sized for four digits, placed
    // before its line's stretch.
    for (int i = 0; i < 2; ++i) {
        auto* caption = new QLabel(QStringLiteral("Caracteres : "));
        m_lengths[i] = new QLabel(QStringLiteral("00"));
        m_lengths[i]->setObjectName(QStringLiteral("LabelTam%1").arg(i + 1));
        kv::ui::setValueBox(m_lengths[i], Qt::AlignRight | Qt::AlignVCenter);
        m_lengths[i]->setFixedWidth(m_lengths[i]->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
        QHBoxLayout* line = lineOf(i == 0 ? QStringLiteral("Edit_Design") : QStringLiteral("Edit_Design2"));
        line->insertSpacing(line->count() - 1, 2 * caption->fontMetrics().averageCharWidth());
        line->insertWidget(line->count() - 1, caption);
        line->insertWidget(line->count() - 1, m_lengths[i]);
    }
    setExitHandler(design, [this] { leaveDesignation(false); });
    setExitHandler(design2, [this] { leaveDesignation(true); });
    auto* labelCaption = new QLabel(QStringLiteral("Designação Etiqueta : "));
    m_labelDesign = new QLabel;
    m_labelDesign->setObjectName(QStringLiteral("Label_Design"));
    kv::ui::setValueBox(m_labelDesign);
    // The label designation box is as wide as the first designation field.
    m_labelDesign->setFixedWidth(kv::ui::declaredFieldWidth(design));
    grid->addWidget(labelCaption, 2, 0);
    grid->addWidget(m_labelDesign, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
}

QWidget* ArticleForm::buildIdentificationPage()
{
    // Set before any addField call so that every field created here records Identification as its
    // page.
    m_buildingPage = Identification;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PageIdentificacao"));
    auto* grid = new QGridLayout(page);
    const Plain fields[] = {
        {"Edit_VosRef", "V/Referência : ", 15, "VOSREF"},
        {"Edit_TipoArtigo", "Tipo de Artigo :", 2, "TIPOARTIGO"},
        {"Edit_PosPautal", "Posição Pautal :", 18, "POSPAUTAL"},
        {"Edit_FactConv", "Factor Conversão :", 10, "FACTCONV"},
        {"Edit_UnConv", "Unid.Conversão : ", 3, "UNCONV"},
        {"Edit_Peso", "Peso (Kgs) :", 10, "PESO"},
        {"Edit_Volume", "Volume (m3) :", 10, "VOLUME"},
        {"Edit_Compri", "Comprimento (mm) :", 10, "COMPRIM"},
        {"Edit_Largur", "Largura (mm) :", 10, "LARGURA"},
        {"Edit_Altura", "Altura (mm) :", 10, "ALTURA"},
        {"Edit_Familia", "Família de Artigos :", 20, "FAMILIA"},
        {"Edit_CCusto", "C.Custo Nº : ", 8, "CCUSTO"},
        {"Edit_Composicao", "Composição : ", 7, "COMPOSICAO"},
    };
    // The plain fields fill column 0 from row 0 downwards in the order of the table.
    int row = 0;
    for (const Plain& f : fields)
        addField(grid, row++, 0, QString::fromLatin1(f.name), QString::fromUtf8(f.caption), f.width,
                 QString::fromLatin1(f.column));

    QLineEdit* type = m_edits.at(QStringLiteral("Edit_TipoArtigo"));
    // Entering the type field shows the list of types, and leaveType hides it again.
    setEnterHandler(type, [this] { m_types->show(); });
    setExitHandler(type, [this] { leaveType(); });
    // The tariff field gets its hint here. Its Insert action is added with the other lookups at
    // the end of buildBillingPage.
    setKeyHint(m_edits.at(QStringLiteral("Edit_PosPautal")), LookupHint);
    setExitHandler(m_edits.at(QStringLiteral("Edit_PosPautal")), [this] { leaveTariff(); });
    setExitHandler(m_edits.at(QStringLiteral("Edit_Familia")), [this] { leaveFamily(); });
    setExitHandler(m_edits.at(QStringLiteral("Edit_CCusto")), [this] { leaveCostCentre(); });
    setExitHandler(m_edits.at(QStringLiteral("Edit_Composicao")), [this] { leaveComposition(); });
    // Each measure is checked on exit by the save's own check of its column.
    for (const char* number :
         {"Edit_FactConv", "Edit_Peso", "Edit_Volume", "Edit_Compri", "Edit_Largur", "Edit_Altura"})
        setExitHandler(m_edits.at(QString::fromLatin1(number)),
                       [this, number] { leaveNumber(QString::fromLatin1(number)); });

    // The cost centre's name is inserted at index 1, right after the edit and before the side-door
    // button.
    m_costCentreName = new QLabel;
    m_costCentreName->setObjectName(QStringLiteral("Label_CCustoNome"));
    m_costCentreName->setFixedWidth(labelWidth(m_costCentreName, 30));
    lineOf(QStringLiteral("Edit_CCusto"))->insertWidget(1, m_costCentreName);
    lineOf(QStringLiteral("Edit_Composicao"))->insertWidget(1, display(30, QStringLiteral("Edit_CompDesign")));
    addDoor(QStringLiteral("Edit_PosPautal"), QStringLiteral("BotPPautal"), QStringLiteral("Posição Pautal"));
    addDoor(QStringLiteral("Edit_Familia"), QStringLiteral("BotFamilia"), QStringLiteral("FAMÍLIAS"));
    addDoor(QStringLiteral("Edit_Composicao"), QStringLiteral("BotComposicao"), QStringLiteral("FAMÍLIAS"));
    // Each door opens its form class with the DTTABELAS datasets it shares. The composition door
    // then rereads the composition name for the code in the field.
    connect(m_doors.at(QStringLiteral("BotPPautal")), &kv::ui::GlyphButton::clicked, this,
            [this] { openSideDoor(QStringLiteral("TFACF019"), {QStringLiteral("PPAUTAL")}); });
    connect(m_doors.at(QStringLiteral("BotFamilia")), &kv::ui::GlyphButton::clicked, this, [this] {
        openSideDoor(QStringLiteral("TFACF011"), {QStringLiteral("FAMILIAS"), QStringLiteral("FACPARGER")});
    });
    connect(m_doors.at(QStringLiteral("BotComposicao")), &kv::ui::GlyphButton::clicked, this, [this] {
        openSideDoor(QStringLiteral("TFACF026"), {QStringLiteral("ARTGCOMP")});
        showComposition();
    });

    // The customisation fields, captioned by the tables of the type's group.
    for (int n = 1; n <= 9; ++n) {
        // The nine customisation fields fill the second column pair, rows 0 to 8. showGroup later
        // sets their captions from the group's tables.
        QLineEdit* edit = addField(grid, n - 1, 1, customName(n), QStringLiteral("Custom %1 :").arg(n), 5,
                                   QStringLiteral("CUSTOM%1").arg(n));
        // The caption labels are kept so that showGroup can rename and hide them.
        m_customCaptions[static_cast<std::size_t>(n - 1)] = captionLabel(edit);
        captionLabel(edit)->setObjectName(QStringLiteral("LabelArtigo%1").arg(n));
        captionLabel(edit)->setMinimumWidth(labelWidth(captionLabel(edit), 15));
        lineOf(customName(n))->insertWidget(1, display(20, QStringLiteral("Edit_NomeCustom%1").arg(n)));
        kv::ui::GlyphButton* door =
            addDoor(customName(n), QStringLiteral("BotCustom%1").arg(n), QStringLiteral("Tabela de Customização"));
        m_customDoors[static_cast<std::size_t>(n - 1)] = door;
        connect(door, &kv::ui::GlyphButton::clicked, this, [this, n] { openCustomisationTable(n); });
        // Entering a field tells the shared article state which table the user is in.
        setEnterHandler(edit, [this, n] { m_articles.WArtTabCod = QString::number(n); });
        setExitHandler(edit, [this, n] { leaveCustom(n); });
        // Silenced while cleanFields or takeCodingResult write many fields at once. showGroup
        // refreshes all nine names afterwards.
        connect(edit, &QLineEdit::textChanged, this, [this, n] {
            if (eventsEnabled() && !m_changingCustom)
                customChanged(n);
        });
    }

    // The list of types, shown while the type field is being edited.
    m_types = new QFrame;
    // A raised panel listing the types. It is hidden until the type field is entered.
    m_types->setObjectName(QStringLiteral("PanelTipoArtigo"));
    static_cast<QFrame*>(m_types)->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* list = new QGridLayout(m_types);
    list->setContentsMargins(4, 2, 4, 2);
    list->setVerticalSpacing(0);
    // Six names per column. For example, t = 7, listed as "8", lands in row 1 of the second
    // column.
    for (int t = 0; t < 11; ++t) {
        auto* name = new QLabel(QStringLiteral("%1 - %2").arg(t + 1).arg(QString::fromUtf8(TypeNames[t])));
        // The list names eleven types; the field takes the first ten, so
        // the last one is shown greyed.
        name->setEnabled(t < 10);
        list->addWidget(name, t % 6, t / 6);
    }
    // Placed at row 9, spanning four rows and two columns, over part of the customisation column
    // while it is shown.
    grid->addWidget(m_types, 9, 2, 4, 2, Qt::AlignTop | Qt::AlignLeft);
    m_types->hide();
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // An empty stretching row below the last field keeps the rows packed at the top.
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

QWidget* ArticleForm::buildBillingPage()
{
    // Set first so that the billing and stock fields record Billing as their page.
    m_buildingPage = Billing;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PageFacturacao"));
    auto* layout = new QHBoxLayout(page);
    auto* billing = new QGroupBox(QStringLiteral("Facturação"));
    auto* stocks = new QGroupBox(QStringLiteral("Stocks"));
    auto* billingGrid = new QGridLayout(billing);
    auto* stocksGrid = new QGridLayout(stocks);
    int row = 0;
    // The four sale prices go to PRECO1 to PRECO4, each checked on exit.
    for (int n = 1; n <= 4; ++n) {
        const QString name = QStringLiteral("Edit_Preco%1").arg(n);
        addField(billingGrid, row++, 0, name, QStringLiteral("Preço Venda (%1) :").arg(n), 12,
                 QStringLiteral("PRECO%1").arg(n));
        setExitHandler(m_edits.at(name), [this, name] { leaveNumber(name); });
    }
    addField(billingGrid, row++, 0, QStringLiteral("Edit_UnVenda"), QStringLiteral("Unidade Venda :"), 3,
             QStringLiteral("UNVENDA"));
    addField(billingGrid, row++, 0, QStringLiteral("Edit_Codiva"), QStringLiteral("Código IVA :"), 5,
             QStringLiteral("CODIVA"));
    addField(billingGrid, row++, 0, QStringLiteral("Edit_Comissao"), QStringLiteral("% Comissão :"), 5,
             QStringLiteral("COMISSAO"));
    // The VAT code and the commission each get a read-only rate box and a "%" sign, at indices 1
    // and 2 right after the edit.
    for (const auto& [field, rate] :
         {std::pair{"Edit_Codiva", "Edit_PrcIva"}, std::pair{"Edit_Comissao", "Edit_PrcCom"}}) {
        QHBoxLayout* line = lineOf(QString::fromLatin1(field));
        line->insertWidget(1, display(8, QString::fromLatin1(rate)));
        line->insertWidget(2, new QLabel(QStringLiteral("%")));
    }
    setExitHandler(m_edits.at(QStringLiteral("Edit_Codiva")), [this] { leaveVat(); });
    // The rate shown is always the rate of the code in the field, however it got there.
    connect(m_edits.at(QStringLiteral("Edit_Codiva")), &QLineEdit::textChanged, this, kv::ui::containedSlot([this] {
                if (eventsEnabled())
                    showVatRate();
            }));
    setExitHandler(m_edits.at(QStringLiteral("Edit_Comissao")), [this] { leaveCommission(); });
    addDoor(QStringLiteral("Edit_Codiva"), QStringLiteral("BotIva"), QStringLiteral("IVA"));
    addDoor(QStringLiteral("Edit_Comissao"), QStringLiteral("BotComissao"), QStringLiteral("Comissões"));
    // After the VAT form closes, a code that no longer exists is dropped and the rate is shown
    // again.
    connect(m_doors.at(QStringLiteral("BotIva")), &kv::ui::GlyphButton::clicked, this, [this] {
        openSideDoor(QStringLiteral("TFACF003"), {QStringLiteral("IVA"), QStringLiteral("FACPARGER")});
        refreshVatRate();
    });
    connect(m_doors.at(QStringLiteral("BotComissao")), &kv::ui::GlyphButton::clicked, this,
            [this] { openSideDoor(QStringLiteral("TFACF004"), {QStringLiteral("COMISSOES")}); });
    billingGrid->setRowStretch(row, 1);

    // Edit_PmCusto and Edit_Pulentra have no column: they are shown only and are neither saved nor
    // checked.
    const Plain stockFields[] = {
        {"Edit_CustoPadrao", "Custo Padrão  :", 12, "CUSTOPADRAO"},
        {"Edit_PmCusto", "Preço Médio Custo :", 12, ""},
        {"Edit_Pulentra", "Preço Últ. Entrada  :", 12, ""},
        {"Edit_PtoEnc", "Pto Enc. :", 10, "PTOENC"},
        {"Edit_StkMin", "Stock Mínimo :", 10, "STKMIN"},
        {"Edit_StkMax", "Stock Máximo :", 10, "STKMAX"},
        {"Edit_UnCompra", "Unidade de Compra :", 3, "UNCOMPRA"},
        // Checked by the save, which stores every article as not discontinued.
        {"Edit_ArtDescont1", "Artigo Descontinuado :", 1, "DESCONTINUADO"},
    };
    row = 0;
    for (const Plain& f : stockFields)
        addField(stocksGrid, row++, 0, QString::fromLatin1(f.name), QString::fromUtf8(f.caption), f.width,
                 QString::fromLatin1(f.column));
    setExitHandler(m_edits.at(QStringLiteral("Edit_ArtDescont1")), [this] { leaveDiscontinued(); });
    // A stock figure the save could not store as typed is refused where it is typed.
    for (const char* number : {"Edit_CustoPadrao", "Edit_PtoEnc", "Edit_StkMin", "Edit_StkMax"})
        setExitHandler(m_edits.at(QString::fromLatin1(number)),
                       [this, number] { leaveNumber(QString::fromLatin1(number)); });
    stocksGrid->setRowStretch(row, 1);
    layout->addWidget(billing, 0, Qt::AlignTop);
    layout->addWidget(stocks, 0, Qt::AlignTop);
    layout->addStretch();

    // The lookups of the code fields.
    for (const char* field : {"Edit_PosPautal", "Edit_Familia", "Edit_CCusto", "Edit_Composicao", "Edit_Codiva"})
        addLookup(QString::fromLatin1(field));
    // The nine customisation fields get the Insert lookup too. It runs only after all the fields
    // it names exist, on both pages.
    for (int n = 1; n <= 9; ++n)
        addLookup(customName(n));
    return page;
}

QWidget* ArticleForm::buildNotesPage()
{
    // The folder and the code are read when the notes editor asks for them, so they follow the
    // year's row and the code at that moment.
    kv::notes::NotesSettings settings;
    settings.prefix = QStringLiteral("ARTG");
    settings.folder = [this] { return m_year.value(QStringLiteral("PATHINFARTIGOS")).toString().trimmed(); };
    settings.code = [this] { return text(QStringLiteral("Edit_Codigo")); };
    // A code holding a path separator names no notes file.
    settings.hasRecord = [](const QString& code) { return ArticlePictureFiles::codeNamesFile(code); };
    settings.liveToolbar = true;
    // The notes editor reports to the form's status bar and also serves as the notes page itself.
    m_notes = new kv::notes::NotesEditor(settings, m_installation, statusBar());
    m_notes->setObjectName(QStringLiteral("PageInformacoes"));
    return m_notes;
}

void ArticleForm::buildButtons()
{
    // The countries button opens the per-country designations, and the close button runs done
    // through close.
    kv::ui::ButtonBar bar(*this);
    m_countries =
        button(QStringLiteral("&Paises"), QStringLiteral("BotDesignPais"), QStringLiteral("Designação por Pais"));
    m_close = button(QStringLiteral("&Terminar"), QStringLiteral("BitTerminar"));
    bar.add(m_countries);
    bar.add(m_close);
    connect(m_countries, &kv::ui::GlyphButton::clicked, this, [this] { openCountries(); });
    connect(m_close, &kv::ui::GlyphButton::clicked, this, [this] { close(); });
}

// --- activation -----------------------------------------------------------------

// A form that cannot work stops once its activation is over.
void ArticleForm::closeAtActivation(const QString& message)
{
    // The rejection is queued, so it runs after the activation has returned. Each caller must
    // return right after this call.
    messages().beep();
    messages().error(message);
    QTimer::singleShot(0, this, &QDialog::reject);
}

void ArticleForm::setUpOnActivation()
{
    // Resets the per-article flags, starts the notes draft and applies the rights before any data
    // is read. A missing parameter row or a DbError ends the activation through closeAtActivation.
    kv::shell::LoginState& state = m_context.state();
    setMakerTag(state.WMarca);
    m_codeAccepted = false;
    m_saved = false;
    // Opening creates the notes file: the article keeps what is written only if it is stored.
    m_notes->startDraft();
    applyRights();
    try {
        m_parameters = m_file.customisationParameters();
        if (m_parameters.isEmpty()) {
            closeAtActivation(QStringLiteral("PARAMETROS DE CUSTOMIZAÇÃO DE ARTIGOS INEXISTENTES !!!"));
            return;
        }
        m_year = m_file.codeRow(QStringLiteral("PARGER"), {QStringLiteral("ANO")}, {state.WAno});
    } catch (const kv::db::DbError& error) {
        closeAtActivation(error.fullText());
        return;
    }
    if (m_year.isEmpty()) {
        closeAtActivation(QStringLiteral("PARAMETROS GERAIS INEXISTENTES"));
        return;
    }
    // The year's row of the shared parameters, which the family and VAT
    // forms close: the side doors bring it back on the working year.
    if (kv::db::DataModule* tables = m_context.modules().module(QStringLiteral("DTTABELAS")))
        if (kv::db::Dataset* year = tables->find(QStringLiteral("FACPARGER"))) {
            // FACPARGER is opened only when it is closed, and m_openedYear remembers that.
            // cleanUpOnClose then closes it only when this form opened it.
            if (!year->isOpen()) {
                year->open();
                m_openedYear = true;
            }
            year->locate(QStringLiteral("ANO"), state.WAno);
        }
    // Reads a column of the year's row as trimmed text.
    const auto flag = [this](const char* column) {
        return m_year.value(QString::fromLatin1(column)).toString().trimmed();
    };
    // The commission is enabled unless COMARTIGO is "N", so an empty value enables it. The cost
    // centre is enabled only when CONTABILIDADE is exactly "S".
    m_edits.at(QStringLiteral("Edit_Comissao"))->setEnabled(flag("COMARTIGO") != QLatin1String("N"));
    m_edits.at(QStringLiteral("Edit_CCusto"))->setEnabled(flag("CONTABILIDADE") == QLatin1String("S"));
    m_pictures->setFolder(flag("PATHFOTO"));

    // m_page is set before the tab is switched, so the constructor's check skips the signal and no
    // page entry steps run here.
    m_page = Identification;
    m_tabs->setCurrentIndex(Identification);
    EnableEvents();
    m_codeAccepted = true;
    // Cleared before the coding and the prefill, so both write over the defaults.
    cleanFields();
    m_coding = CodingResult{};
    // The automatic coding runs only when REFARTIGO is "S".
    if (m_parameters.value(QStringLiteral("REFARTIGO")).toString().trimmed() == QLatin1String("S")) {
        runCoding();
        // The code the coding claimed is this article's from here on: given
        // up with it however the form closes, even before it is shown.
        if (m_coding.generated)
            m_claimedCode = m_coding.code;
        m_labelDesign->setText(m_coding.labelDesignation.left(40));
        // The customisation parameters are read again after the coding. An empty result closes the
        // form, as at the start.
        m_parameters = m_file.customisationParameters();
        if (m_parameters.isEmpty()) {
            closeAtActivation(QStringLiteral("PARAMETROS DE CUSTOMIZAÇÃO DE ARTIGOS INEXISTENTES !!!"));
            return;
        }
    }
    // The prefill runs before the coding result is taken, so a generated code, designation and
    // type replace the quote's.
    prefillFromQuote();
    takeCodingResult();
    // The designation the form proposes shows its length as one typed does.
    if (!text(QStringLiteral("Edit_Design")).isEmpty())
        showLength(false);
    // The group follows the type in the field from the start.
    m_articles.WArtTabGrupo = ArticleFile::groupOfType(m_parameters, text(QStringLiteral("Edit_TipoArtigo")));
    // With the group known, showGroup sets the nine customisation rows and their names.
    showGroup();
    focusField(m_edits.at(QStringLiteral("Edit_Codigo")));
}

void ArticleForm::applyRights()
{
    // A door is visible only when its form class is registered and, if it names a program, the
    // user may use that side door. BotPPautal names no program, so registration alone decides.
    kv::shell::LoginState& state = m_context.state();
    const auto door = [&](const QString& name, const QString& formClass, const QString& program) {
        const bool registered = m_forms.contains(formClass);
        m_doors.at(name)->setVisible(
            registered && (program.isEmpty() || m_context.sideDoorVisible(state.WAplicacao, Tabelas, program)));
    };
    door(QStringLiteral("BotFamilia"), QStringLiteral("TFACF011"), QStringLiteral("Familias de Artigos"));
    door(QStringLiteral("BotComposicao"), QStringLiteral("TFACF026"), QStringLiteral("Composicoes de Artigos"));
    door(QStringLiteral("BotIva"), QStringLiteral("TFACF003"), QStringLiteral("I.V.A."));
    door(QStringLiteral("BotPPautal"), QStringLiteral("TFACF019"), {});
    // Shown always; it works once the commissions form is there.
    m_doors.at(QStringLiteral("BotComissao"))->setEnabled(m_forms.contains(QStringLiteral("TFACF004")));
    // The table buttons are this form's side doors, so they follow its own
    // rights rows: application WAplicacao, one program per table number. The
    // table form they open keeps its rights elsewhere (WModuloBase, one
    // program per group), as the other base tables do: a user may be let
    // into a table from here and still not be let change its values.
    for (int n = 1; n <= 9; ++n)
        m_customRights[static_cast<std::size_t>(n - 1)] =
            m_context.sideDoorVisible(state.WAplicacao, Tabelas, QStringLiteral("Custom. Artigos %1").arg(n));
    // The scanner is allowed only when the user's "Ficheiros Base" / "Artigos" rights row exists
    // and its SCANNER value is not "N".
    kv::shell::AccessRights rows(m_context.dataset(QStringLiteral("DTEMPRESAS.APLICACAODET")), state);
    const kv::shell::Rights own =
        rows.lookup(state.WAplicacao, QStringLiteral("Ficheiros Base"), QStringLiteral("Artigos"));
    m_pictures->allowScanner(own.found && own.SCANNER != QLatin1String("N"));
}

void ArticleForm::cleanFields()
{
    // Customisation updates are silenced while every edit and read-only display is emptied. The
    // defaults are set afterwards: "UND" for the three units and "N" for discontinued.
    m_changingCustom = true;
    for (auto& [name, edit] : m_edits)
        edit->clear();
    for (QLineEdit* shown : findChildren<QLineEdit*>())
        if (shown->isReadOnly())
            shown->clear();
    m_changingCustom = false;
    for (const char* unit : {"Edit_UnConv", "Edit_UnVenda", "Edit_UnCompra"})
        setText(QString::fromLatin1(unit), QStringLiteral("UND"));
    setText(QStringLiteral("Edit_ArtDescont1"), QStringLiteral("N"));
    m_labelDesign->clear();
    m_costCentreName->clear();
    for (QLabel* length : m_lengths)
        length->setText(QStringLiteral("00"));
}

void ArticleForm::prefillFromQuote()
{
    // The type and the conversion factor always start at "1". Only a request with a quote fills
    // the designation, reference, units, measures and VAT code. The commission is always emptied,
    // and PRECO1 always takes the approved price.
    setText(QStringLiteral("Edit_TipoArtigo"), QStringLiteral("1"));
    setText(QStringLiteral("Edit_FactConv"), QStringLiteral("1"));
    if (const std::optional<QuotedArticle>& quote = m_request.quote) {
        setText(QStringLiteral("Edit_Design"), quote->designation);
        setText(QStringLiteral("Edit_VosRef"), quote->customerReference);
        setText(QStringLiteral("Edit_UnConv"), quote->saleUnit);
        setText(QStringLiteral("Edit_UnVenda"), quote->saleUnit);
        setText(QStringLiteral("Edit_Compri"), kv::text::plain(quote->length));
        setText(QStringLiteral("Edit_Largur"), kv::text::plain(quote->width));
        setText(QStringLiteral("Edit_Altura"), kv::text::plain(quote->height));
        setText(QStringLiteral("Edit_Codiva"), QString::number(quote->vatCode));
    }
    setText(QStringLiteral("Edit_Comissao"), QString());
    if (text(QStringLiteral("Edit_Composicao")) == QLatin1String("0"))
        setText(QStringLiteral("Edit_Composicao"), QString());
    setText(QStringLiteral("Edit_Preco1"), kv::text::plain(m_request.approvedPrice));
}

void ArticleForm::runCoding()
{
    // An empty optional from runArticleCoding leaves a default-constructed result.
    m_coding = CodingResult{};
    m_coding = runArticleCoding(m_context, this).value_or(CodingResult{});
}

// Nothing is taken unless the coding generated a code. A customisation value of 0 leaves its field
// empty. If the generated code is no longer accepted, the claim set in setUpOnActivation is
// released and cleared.
void ArticleForm::takeCodingResult()
{
    const CodingResult& coding = m_coding;
    if (!coding.generated)
        return;
    setText(QStringLiteral("Edit_Codigo"), coding.code);
    setText(QStringLiteral("Edit_Design"), coding.designation);
    setText(QStringLiteral("Edit_TipoArtigo"), coding.articleType);
    m_changingCustom = true;
    for (int n = 1; n <= 9; ++n)
        if (const int value = coding.custom[static_cast<std::size_t>(n - 1)]; value != 0)
            setText(customName(n), QString::number(value));
    m_changingCustom = false;
    // The code the coding built is this workstation's to open, as one typed,
    // unless another workstation stored it meanwhile.
    kv::ui::guarded([&] {
        if (m_file.acceptCode(coding.code) != ArticleCodeCheck::Accepted) {
            m_file.releaseCode(coding.code);
            m_claimedCode.clear();
        }
    });
}

// --- steps ------------------------------------------------------------------------

QString ArticleForm::text(const QString& name) const
{
    // Editable fields come first, then read-only displays by object name. An unknown name gives
    // empty text.
    const auto it = m_edits.find(name);
    if (it != m_edits.end())
        return it->second->text();
    if (auto* shown = findChild<QLineEdit*>(name))
        return shown->text();
    return {};
}

void ArticleForm::setText(const QString& name, const QString& value)
{
    const auto it = m_edits.find(name);
    QLineEdit* edit = it != m_edits.end() ? it->second : findChild<QLineEdit*>(name);
    if (edit)
        edit->setText(value);
}

// The code that is already claimed is not checked again. A new code is accepted before the old
// claim is released. For example, with "A100" claimed and "A101" typed, A101 is accepted, A100 is
// released and A101 becomes the claim. A DbError or a code not accepted keeps the focus on the
// field.
void ArticleForm::leaveCode()
{
    // The save checked the code with the other fields; it is claimed when the
    // user leaves it, or stored with the article.
    const QString code = text(QStringLiteral("Edit_Codigo"));
    if (code.trimmed().isEmpty()) {
        rejectField(InvalidArticle);
        return;
    }
    if (code != m_claimedCode) {
        ArticleCodeCheck check = ArticleCodeCheck::Stored;
        try {
            check = m_file.acceptCode(code);
        } catch (const kv::db::DbError& error) {
            rejectField(error.fullText());
            return;
        }
        if (check != ArticleCodeCheck::Accepted) {
            m_codeAccepted = false;
            rejectField(ArticleOpened);
            return;
        }
        if (!m_claimedCode.isEmpty()) {
            try {
                m_file.releaseCode(m_claimedCode);
            } catch (const kv::db::DbError&) {
                // Given up with the server away, the data layer ends it once the server is back.
            }
        }
        m_claimedCode = code;
    }
    // Accepted: on to the designation, unless a click chose another field
    // (what is typed next belongs where the user clicked, not over the
    // designation the quote gave).
    if (!clickedElsewhere(*this))
        focusField(m_edits.at(QStringLiteral("Edit_Design")));
}

int ArticleForm::showLength(bool second)
{
    // Zero-padded to two digits: 7 shows "07", 45 shows "45" and 123 shows "123".
    const int length =
        kv::text::characterCount(text(second ? QStringLiteral("Edit_Design2") : QStringLiteral("Edit_Design")));
    m_lengths[second ? 1 : 0]->setText(QStringLiteral("%1").arg(length, 2, 10, QLatin1Char('0')));
    return length;
}

// Only the first designation goes through the save's DESIGNACAO check. Text over 40 characters is
// cut to 40 and the focus stays on the field. Leaving the second designation turns to
// Identification, whose entry steps also refresh the composition and customisation names.
void ArticleForm::leaveDesignation(bool second)
{
    const QString name = second ? QStringLiteral("Edit_Design2") : QStringLiteral("Edit_Design");
    const QString value = text(name);
    if (!second) {
        if (const QString refusal = m_file.fieldRefusal(QStringLiteral("DESIGNACAO"), value, checks());
            !refusal.isEmpty()) {
            rejectField(refusal);
            return;
        }
    }
    const int length = showLength(second);
    if (length > 40) {
        messages().beep();
        messages().information(QStringLiteral("Excedeu o tamanho de Designação ... [40 caracteres] ..."));
        setText(name, kv::text::leftCharacters(value, 40));
        return;
    }
    if (second && !clickedElsewhere(*this)) {
        showPage(Identification);
        focusField(m_edits.at(QStringLiteral("Edit_VosRef")));
    }
}

// The list is hidden first, so it disappears even when the type is refused. A valid type resets
// the group and its customisation rows.
void ArticleForm::leaveType()
{
    m_types->hide();
    const QString type = text(QStringLiteral("Edit_TipoArtigo"));
    if (refuses(QStringLiteral("Edit_TipoArtigo")))
        return;
    m_articles.WArtTabGrupo = ArticleFile::groupOfType(m_parameters, type);
    showGroup();
}

void ArticleForm::showGroup()
{
    // customChanged writes each table number into WArtTabCod in turn. The value is reset to "1"
    // before and after the loop. If groupTables fails, every name stays empty and all nine rows
    // are hidden.
    m_articles.WArtTabCod = QStringLiteral("1");
    std::array<QString, 9> names;
    kv::ui::guarded([&] { names = m_file.groupTables(m_articles.WArtTabGrupo); });
    for (std::size_t i = 0; i < 9; ++i) {
        const bool used = !names[i].isEmpty();
        const int n = static_cast<int>(i) + 1;
        m_customCaptions[i]->setText(names[i]);
        // A table the group lacks has no row: no code box without a caption.
        m_customCaptions[i]->setVisible(used);
        m_edits.at(customName(n))->setVisible(used);
        findChild<QLineEdit*>(QStringLiteral("Edit_NomeCustom%1").arg(n))->setVisible(used);
        m_edits.at(customName(n))->setEnabled(used);
        // A table's button shows only when the group has it and the user may keep it.
        m_customDoors[i]->setVisible(used && m_customRights[i]);
    }
    for (int n = 1; n <= 9; ++n)
        customChanged(n);
    m_articles.WArtTabCod = QStringLiteral("1");
}

void ArticleForm::customChanged(int n)
{
    // The name box is cleared first. A code that is not a number, or that is 0, leaves it empty.
    // Calling this also sets WArtTabCod to n.
    m_articles.WArtTabCod = QString::number(n);
    QLineEdit* name = findChild<QLineEdit*>(QStringLiteral("Edit_NomeCustom%1").arg(n));
    name->clear();
    const std::optional<qint64> value = kv::text::parseInteger(text(customName(n)));
    if (!value || *value == 0)
        return;
    kv::ui::guarded([&] { name->setText(m_file.customisationName(m_articles.WArtTabGrupo, n, *value)); });
}

// After a valid value, the form turns to Billing when no later table has a caption. For example,
// in a group with tables 1 to 3, leaving table 3 turns the page, while leaving table 2 does not.
void ArticleForm::leaveCustom(int n)
{
    if (refuses(customName(n)))
        return;
    customChanged(n);
    bool laterUsed = false;
    for (int later = n + 1; later <= 9; ++later)
        laterUsed = laterUsed || !m_customCaptions[static_cast<std::size_t>(later - 1)]->text().isEmpty();
    if (!laterUsed)
        showPage(Billing);
}

// After the table form returns, the parameters are reread, and the old ones are kept when the read
// fails or comes back empty. The group is recomputed from the type, and the old group is kept when
// the result is empty.
void ArticleForm::openCustomisationTable(int n)
{
    m_articles.WArtTabCod = QString::number(n);
    runCustomisationTable(m_context, this, CustomisationOpener::ArticleForm, m_articles.WArtTabGrupo,
                          m_articles.WArtTabCod);
    kv::ui::guarded([&] {
        const QVariantMap parameters = m_file.customisationParameters();
        if (!parameters.isEmpty())
            m_parameters = parameters;
    });
    const QString group = ArticleFile::groupOfType(m_parameters, text(QStringLiteral("Edit_TipoArtigo")));
    if (!group.isEmpty())
        m_articles.WArtTabGrupo = group;
    showGroup();
}

// Clears status bar section 0 and then runs the tariff position check. Its result is not used,
// because nothing follows.
void ArticleForm::leaveTariff()
{
    setStatusText(0, {});
    refuses(QStringLiteral("Edit_PosPautal"));
}

// The family's cost centre is copied only when the code was accepted and CONTABILIDADE is "S". A
// cost centre with no name is reported and gets the focus. An empty cost centre leaves the name
// blank.
void ArticleForm::leaveFamily()
{
    if (refuses(QStringLiteral("Edit_Familia")))
        return;
    const QString family = text(QStringLiteral("Edit_Familia"));
    const QVariantMap row = m_file.codeRow(QStringLiteral("FAMILIAS"), {QStringLiteral("FAMILIA")}, {family});
    if (!m_codeAccepted || m_year.value(QStringLiteral("CONTABILIDADE")).toString().trimmed() != QLatin1String("S"))
        return;
    setText(QStringLiteral("Edit_CCusto"), row.value(QStringLiteral("CCUSTO")).toString().trimmed());
    const QString centre = text(QStringLiteral("Edit_CCusto"));
    m_costCentreName->clear();
    if (centre.isEmpty())
        return;
    const QString name = m_file.costCentreName(m_context.state().WAno, centre);
    if (name.isEmpty()) {
        messages().beep();
        messages().information(QStringLiteral("CENTRO DE CUSTO INEXISTENTE !!!"));
        focusField(m_edits.at(QStringLiteral("Edit_CCusto")));
        return;
    }
    m_costCentreName->setText(name.trimmed());
}

// Without accounting, leaving the field does nothing. An empty cost centre passes unchecked.
void ArticleForm::leaveCostCentre()
{
    if (m_year.value(QStringLiteral("CONTABILIDADE")).toString().trimmed() != QLatin1String("S"))
        return;
    m_costCentreName->clear();
    const QString centre = text(QStringLiteral("Edit_CCusto"));
    if (centre.isEmpty() || refuses(QStringLiteral("Edit_CCusto")))
        return;
    m_costCentreName->setText(m_file.costCentreName(m_context.state().WAno, centre).trimmed());
}

// An empty field passes. A code with no composition row shows an empty name here, unlike
// showComposition.
void ArticleForm::leaveComposition()
{
    QLineEdit* name = findChild<QLineEdit*>(QStringLiteral("Edit_CompDesign"));
    const QString typed = text(QStringLiteral("Edit_Composicao"));
    name->clear();
    if (typed.isEmpty() || refuses(QStringLiteral("Edit_Composicao")))
        return;
    const std::optional<qint64> code = kv::text::parseInteger(typed);
    const QVariantMap row =
        code ? m_file.codeRow(QStringLiteral("ARTGCOMP"), {QStringLiteral("CODIGO")}, {*code}) : QVariantMap();
    name->setText(row.value(QStringLiteral("DESIGNACAO")).toString().trimmed());
}

// A value that is not a number, or that is 0, shows no name. An unknown code shows "Composição
// Inexistente!!!".
void ArticleForm::showComposition()
{
    QLineEdit* name = findChild<QLineEdit*>(QStringLiteral("Edit_CompDesign"));
    name->clear();
    const std::optional<qint64> code = kv::text::parseInteger(text(QStringLiteral("Edit_Composicao")));
    if (!code || *code == 0)
        return;
    const QVariantMap row = m_file.codeRow(QStringLiteral("ARTGCOMP"), {QStringLiteral("CODIGO")}, {*code});
    name->setText(row.isEmpty() ? QStringLiteral("Composição Inexistente!!!")
                                : row.value(QStringLiteral("DESIGNACAO")).toString().trimmed());
}

// A VAT code that is not a number gives an empty row without a query.
QVariantMap ArticleForm::vatRow()
{
    const std::optional<qint64> code = kv::text::parseInteger(text(QStringLiteral("Edit_Codiva")));
    return code ? m_file.codeRow(QStringLiteral("IVA"), {QStringLiteral("CODIGO")}, {*code}) : QVariantMap();
}

// The rate is shown with the percentage decimals, or left empty when the code has no row.
void ArticleForm::showVatRate()
{
    const QVariantMap row = vatRow();
    setText(QStringLiteral("Edit_PrcIva"),
            row.isEmpty()
                ? QString()
                : kv::text::number(row.value(QStringLiteral("PRCIVA")).toDouble(), kv::text::PercentDecimals));
}

// Uses fieldRefusal directly rather than refuses, so that the code and its rate can be emptied
// before the refusal.
void ArticleForm::leaveVat()
{
    const QString refusal =
        m_file.fieldRefusal(QStringLiteral("CODIVA"), text(QStringLiteral("Edit_Codiva")), checks());
    if (!refusal.isEmpty()) {
        setText(QStringLiteral("Edit_Codiva"), QString());
        setText(QStringLiteral("Edit_PrcIva"), QString());
        rejectField(refusal);
        return;
    }
    showVatRate();
}

// A code the list or the VAT table no longer has is dropped without a word;
// while it is being typed it only shows no rate, its check comes on leaving.
void ArticleForm::refreshVatRate()
{
    if (!text(QStringLiteral("Edit_Codiva")).isEmpty() && vatRow().isEmpty())
        setText(QStringLiteral("Edit_Codiva"), QString());
    showVatRate();
}

// The rate is cleared first. When the commission code has no row, the value is invalid and shows
// as 0.
void ArticleForm::leaveCommission()
{
    const QString typed = text(QStringLiteral("Edit_Comissao"));
    setText(QStringLiteral("Edit_PrcCom"), QString());
    if (typed.isEmpty() || refuses(QStringLiteral("Edit_Comissao")))
        return;
    const std::optional<qint64> code = kv::text::parseInteger(typed);
    const QVariantMap row =
        code ? m_file.codeRow(QStringLiteral("COMISSOES"), {QStringLiteral("CODIGO")}, {*code}) : QVariantMap();
    setText(QStringLiteral("Edit_PrcCom"),
            kv::text::number(row.value(QStringLiteral("PRCCOM")).toDouble(), kv::text::PercentDecimals));
}

void ArticleForm::leaveNumber(const QString& name) { refuses(name); }

// A valid discontinued mark moves on to the pictures page.
void ArticleForm::leaveDiscontinued()
{
    if (!refuses(QStringLiteral("Edit_ArtDescont1")))
        showPage(Pictures);
}

// The same year and accounting flag that the save uses, so an exit and the save judge a field
// alike.
ArticleChecks ArticleForm::checks() const
{
    return {m_context.state().WAno,
            m_year.value(QStringLiteral("CONTABILIDADE")).toString().trimmed() == QLatin1String("S")};
}

// The check of the field being left is the save's own check of its column.
bool ArticleForm::refuses(const QString& name)
{
    // Looks up the field's saved column, so it serves only fields that have one.
    const QString refusal = m_file.fieldRefusal(m_savedColumns.at(name), text(name), checks());
    if (refusal.isEmpty())
        return false;
    rejectField(refusal);
    return true;
}

// Picks the caption, SQL, connection, columns and copied column for each field. The cost centre
// list runs on the accounting connection with ANO. The customisation list takes the group as G
// and, as T, the field name's last character, for example "3" for Edit_Custom3. Any other field
// opens nothing.
void ArticleForm::lookup(const QString& field)
{
    CodeLookup spec;
    kv::db::Params params;
    if (field == QLatin1String("Edit_Familia")) {
        spec = {QStringLiteral("Localizar"),
                ArticleFile::familyListSql(),
                false,
                {gridColumn("FAMILIA", "FAMÍLIA", 20)},
                QStringLiteral("FAMILIA")};
    } else if (field == QLatin1String("Edit_CCusto")) {
        spec = {QStringLiteral("Procurar Conta"),
                ArticleFile::costCentreListSql(),
                true,
                {gridColumn("CODIGO", "C.CUSTO", 8), gridColumn("DESIGN", "DESIGNAÇÃO", 40)},
                QStringLiteral("CODIGO")};
        params.set(QStringLiteral("ANO"), m_context.state().WAno);
    } else if (field == QLatin1String("Edit_Composicao")) {
        spec = {QStringLiteral("Procurar"),
                ArticleFile::compositionListSql(),
                false,
                {gridColumn("CODIGO", "CÓDIGO", 7), gridColumn("DESIGNACAO", "DESIGNAÇÃO", 30)},
                QStringLiteral("CODIGO")};
    } else if (field == QLatin1String("Edit_Codiva")) {
        spec = {QStringLiteral("Localizar"),
                ArticleFile::vatRateListSql(),
                false,
                {gridColumn("CODIGO", "Código", 5), gridColumn("PRCIVA", "Taxa", 22)},
                QStringLiteral("CODIGO")};
    } else if (field == QLatin1String("Edit_PosPautal")) {
        spec = {QStringLiteral("Localizar"),
                ArticleFile::tariffPositionListSql(),
                false,
                {gridColumn("CODIGO", "P.Pautal Nº", 18), gridColumn("DESIGN", "Descrição", 40),
                 gridColumn("MLIQUIDA", "Massa Líquida", 1)},
                QStringLiteral("CODIGO")};
    } else if (field.startsWith(QLatin1String("Edit_Custom"))) {
        spec = {QStringLiteral("Procurar"),
                ArticleFile::customisationValueListSql(),
                false,
                {gridColumn("CODIGO", "CODIGO", 10), gridColumn("DESIGNACAO", "DESIGNACAO", 20)},
                QStringLiteral("CODIGO")};
        params.set(QStringLiteral("G"), m_articles.WArtTabGrupo);
        params.set(QStringLiteral("T"), field.right(1));
    } else {
        return;
    }
    // A dataset local to this call, so the list does not outlive the dialog.
    kv::db::Dataset list(QStringLiteral("LOOKUP"));
    list.setConnection(spec.accounting ? m_file.accounting() : m_file.invoicing());
    list.setSql(spec.sql);
    for (const QString& name : params.names())
        list.setParam(name, params.value(name));
    // The list is opened and placed on the field's current value. If either step fails, no dialog
    // is shown.
    const bool done = kv::ui::guarded([&] {
        list.open();
        list.locate(spec.copied, text(field));
    });
    if (!done)
        return;
    kv::ui::LookupDialog dialog(list, spec.columns, this, spec.caption);
    // Cancel hands nothing back: the field keeps what it had.
    if (dialog.exec() != QDialog::Accepted || list.isEmpty())
        return;
    // The chosen value is copied back trimmed, and then each field gets its follow-up. The cost
    // centre takes its name from the list's DESIGN column, the composition reads its name unless
    // the value is "0", the VAT code refreshes its rate, and a customisation field reads its name.
    const QVariant chosen = list.value(spec.copied);
    setText(field, chosen.toString().trimmed());
    if (field == QLatin1String("Edit_CCusto"))
        m_costCentreName->setText(list.value(QStringLiteral("DESIGN")).toString().trimmed());
    else if (field == QLatin1String("Edit_Composicao") && text(field) != QLatin1String("0"))
        showComposition();
    else if (field == QLatin1String("Edit_Codiva"))
        refreshVatRate();
    else if (field.startsWith(QLatin1String("Edit_Custom")))
        customChanged(field.right(1).toInt());
}

// Collects the DTTABELAS datasets that exist, skipping any name the module lacks, and opens the
// form class with them.
void ArticleForm::openSideDoor(const QString& formClass, const QStringList& shared)
{
    std::vector<kv::db::Dataset*> datasets;
    if (kv::db::DataModule* tables = m_context.modules().module(QStringLiteral("DTTABELAS")))
        for (const QString& name : shared)
            if (kv::db::Dataset* d = tables->find(name))
                datasets.push_back(d);
    kv::ui::openFromSideDoor(m_forms, this, formClass, datasets);
}

void ArticleForm::openCountries()
{
    // The rows per country belong to an article whose code was accepted.
    const QString code = text(QStringLiteral("Edit_Codigo"));
    // Needs an accepted code whose field still holds the claimed value. For example, with "A100"
    // claimed and "A101" typed but not yet left, the user is refused and sent back to the code.
    if (!m_codeAccepted || m_claimedCode.isEmpty() || code != m_claimedCode) {
        messages().fail(InvalidArticle);
        focusField(m_edits.at(QStringLiteral("Edit_Codigo")));
        return;
    }
    runArticleCountries(m_context, this, code);
}

// --- pages --------------------------------------------------------------------------

void ArticleForm::showPage(int page)
{
    // When the tab is already current, no signal fires, so the entry steps are run directly.
    if (m_tabs->currentIndex() == page)
        pageChanged(page);
    else
        m_tabs->setCurrentIndex(page);
}

void ArticleForm::pageChanged(int page)
{
    // Leaving the notes page confirms their save. When a page cannot be entered, back sets m_page
    // before switching, so the signal raised by that switch is skipped.
    const int previous = m_page;
    m_page = page;
    if (previous == Notes && page != Notes)
        m_notes->confirmSave();
    const auto back = [this] {
        m_page = Identification;
        m_tabs->setCurrentIndex(Identification);
        focusField(m_edits.at(QStringLiteral("Edit_Codigo")));
    };
    switch (page) {
    case Identification:
        focusField(m_edits.at(QStringLiteral("Edit_VosRef")));
        showComposition();
        for (int n = 1; n <= 9; ++n)
            customChanged(n);
        break;
    case Billing:
        focusField(m_edits.at(QStringLiteral("Edit_Preco1")));
        refreshVatRate();
        break;
    case Pictures:
        if (!m_pictures->enter())
            back();
        break;
    case Notes: {
        const QString folder = m_year.value(QStringLiteral("PATHINFARTIGOS")).toString().trimmed();
        if (folder.isEmpty()) {
            back();
            break;
        }
        // A company's first notes make their folder.
        const QString local = kv::notes::NotesFolder::localFolder(m_installation, folder);
        if (!local.isEmpty())
            QDir().mkpath(local);
        if (!m_notes->open()) {
            m_page = Identification;
            m_tabs->setCurrentIndex(Identification);
            focusField(m_edits.at(QStringLiteral("Edit_Design")));
            break;
        }
        m_notes->editor()->setFocus();
        break;
    }
    default: break;
    }
}

bool ArticleForm::handleFormKey(QKeyEvent* event)
{
    // On the notes page Enter makes a new paragraph.
    if (m_page == Notes && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        return false;
    return Form::handleFormKey(event);
}

// --- closing ------------------------------------------------------------------------

void ArticleForm::done(int result)
{
    // Only an activated, unsaved form asks to save. An empty code closes without asking. When the
    // save is refused, done returns without closing.
    if (isActivated() && !m_saved) {
        if (m_page == Notes)
            m_notes->confirmSave();
        // Only "Não" gives the article up: the question closed without an
        // answer (its close box, Escape) saves as "Sim" does.
        if (!text(QStringLiteral("Edit_Codigo")).isEmpty()
            && messages().ask(QStringLiteral("GRAVAÇÃO DE ARTIGO !!! Confirma ?")) != kv::ui::MessageService::Answer::No
            && !save())
            return; // the form stays open with its fields; closing again retries
    }
    Form::done(result);
}

bool ArticleForm::save()
{
    // The code is read before the save so that a different claim can be released afterwards. Every
    // field with a column is sent, plus DESIGNACAO1 from the label designation. A refusal turns to
    // the refused field's page, shows the message and focuses the field. A stored article with a
    // message had a picture that was not written.
    const QString code = text(QStringLiteral("Edit_Codigo"));
    bool stored = false;
    kv::ui::guarded([&] {
        // A code typed and never left is checked by the save with the other
        // fields and claimed by nothing: a save refused leaves no claim on it.
        ArticleTexts fields;
        for (const auto& [name, column] : m_savedColumns)
            fields[column] = text(name);
        fields[QStringLiteral("DESIGNACAO1")] = m_labelDesign->text();
        // Every field is checked again as its exit checks it, whatever way
        // the form is being closed: the form stays on the article as typed,
        // on the page of the refused field.
        const ArticleSaveResult result = m_file.save(fields, QDate::currentDate(), checks(), &m_pictures->draft());
        if (result.outcome != ArticleSaveResult::Outcome::Saved) {
            // The save judged every field: the one the focus leaves for the
            // refused one is not checked again (a code left claims nothing,
            // a figure refused says so once), nor kept by its check on a
            // page no longer shown.
            placeRefusal([&] {
                // Only the page is turned: its entry steps would change what
                // was typed (an unknown VAT code emptied).
                for (const auto& [name, column] : m_savedColumns)
                    if (column == result.column && m_pageOf[name] >= 0 && m_pageOf[name] != m_page) {
                        // m_page is set before the tab switch, so the constructor's check skips
                        // the signal.
                        m_page = m_pageOf[name];
                        m_tabs->setCurrentIndex(m_page);
                    }
                messages().fail(result.message);
                for (const auto& [name, column] : m_savedColumns)
                    if (column == result.column)
                        focusField(m_edits.at(name));
            });
            return;
        }
        // Stored; a picture that could not be written is told.
        if (!result.message.isEmpty())
            messages().fail(result.message);
        stored = true;
    });
    if (!stored)
        return false;
    // Once stored, the article keeps its notes. Any other code still claimed is released, and the
    // claim is cleared so that cleanUpOnClose releases nothing.
    m_saved = true;
    m_notes->keepDraft();
    // A code claimed before another was typed and stored is given up.
    if (!m_claimedCode.isEmpty() && m_claimedCode != code) {
        try {
            m_file.releaseCode(m_claimedCode);
        } catch (const kv::db::DbError&) {
            // Given up with the server away, the data layer ends it once the server is back.
        }
    }
    m_claimedCode.clear();
    // Handed to the approval only once the article is stored.
    m_savedCode = code;
    return true;
}

// Releases any remaining claim and clears the picture boxes and both drafts. FACPARGER is closed
// only when setUpOnActivation opened it.
void ArticleForm::cleanUpOnClose()
{
    // A code given up is free again for the other workstations.
    if (!m_claimedCode.isEmpty()) {
        try {
            m_file.releaseCode(m_claimedCode);
        } catch (const kv::db::DbError&) {
            // Given up with the server away, the data layer ends it once the server is back.
        }
        m_claimedCode.clear();
    }
    m_pictures->clearBoxes();
    // An article given up leaves nothing of its pictures or notes behind.
    m_pictures->draft().discard();
    m_notes->dropDraft();
    m_types->hide();
    if (m_openedYear) {
        if (kv::db::DataModule* tables = m_context.modules().module(QStringLiteral("DTTABELAS")))
            if (kv::db::Dataset* year = tables->find(QStringLiteral("FACPARGER")))
                year->close();
        m_openedYear = false;
    }
}

} // namespace kv::customers
