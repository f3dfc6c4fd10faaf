// The data-aware controls over a real dataset: grid and dataset in step both
// ways, titles and widths, bound edits, check box, navigator, the lookup
// dialog on OK and on Cancel, the lookup field, a long list that opens,
// scrolls and searches without reading everything first, and a list of
// computed rows that looks as the grid does.
#include "platform/db/Dataset.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/Form.h"
#include "platform/ui/GridFooter.h"
#include "platform/ui/ListTable.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/SideDoor.h"
#include "support/LayoutCheck.h"
#include "support/Scenario.h"
#include "platform/ui/LookupComboField.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using kv::db::Dataset;
using kv::db::DatasetMode;
using kv::db::DatasetState;
using kv::test::FormDriver;
using kv::test::Scenario;
using kv::ui::GridColumn;

namespace {

// A table of inks and a table of articles in a database of the scenario's own.
struct Tables {
    Scenario scenario;
    std::shared_ptr<kv::db::Connection> db = scenario.emptyDatabase();

    Tables()
    {
        db->exec(QStringLiteral("CREATE TABLE TINTAS (CODIGO SMALLINT PRIMARY KEY, ARTIGO VARCHAR(16), "
                                "DESIGNACAO VARCHAR(40), GRAMAGEM DOUBLE PRECISION, PRECO DOUBLE PRECISION, "
                                "ACTIVO VARCHAR(1))"));
        const char* rows[][3] = {{"10", "MP001", "Tinta Azul"},
                                 {"20", "MP002", "Tinta Branca"},
                                 {"30", "MP003", "Tinta Cyan"},
                                 {"40", "MP004", "Verniz"}};
        for (const auto& row : rows)
            db->exec(QStringLiteral("INSERT INTO TINTAS VALUES (:C, :A, :D, 1.5, 12.25, 'S')"),
                     {{QStringLiteral("C"), QString::fromUtf8(row[0]).toInt()},
                      {QStringLiteral("A"), QString::fromUtf8(row[1])},
                      {QStringLiteral("D"), QString::fromUtf8(row[2])}});
        db->exec(QStringLiteral("CREATE TABLE ARTIGOS (CODIGO VARCHAR(16) PRIMARY KEY, DESIGNACAO VARCHAR(40))"));
        const char* articles[][2] = {{"MP001", "Papel Kraft"},
                                     {"MP002", "Cartolina"},
                                     {"MP003", "Micro Canelado"},
                                     {"MP004", "Tinta Preta"},
                                     {"MP005", "Cola Branca"}};
        for (const auto& row : articles)
            db->exec(
                QStringLiteral("INSERT INTO ARTIGOS VALUES (:C, :D)"),
                {{QStringLiteral("C"), QString::fromUtf8(row[0])}, {QStringLiteral("D"), QString::fromUtf8(row[1])}});
    }

    std::unique_ptr<Dataset> dataset(const QString& sql, DatasetMode mode = DatasetMode::CachedWithoutUpdateObject)
    {
        auto ds = std::make_unique<Dataset>(QStringLiteral("TESTE"));
        ds->setConnection(db);
        ds->setSql(sql);
        ds->setMode(mode);
        ds->open();
        return ds;
    }
    std::unique_ptr<Dataset> inkTable() { return dataset(QStringLiteral("SELECT * FROM TINTAS ORDER BY CODIGO")); }
    std::unique_ptr<Dataset> articleTable(const QString& order = QStringLiteral("CODIGO"))
    {
        return dataset(QStringLiteral("SELECT CODIGO, DESIGNACAO FROM ARTIGOS ORDER BY ") + order,
                       DatasetMode::ReadOnly);
    }
};

// A form with the bound controls over the inks, and an article field whose
// Insert / Ctrl+Insert open the lookups and take the list's row whatever the
// answer.
class InksForm : public kv::ui::Form {
public:
    InksForm(Dataset& inks, Dataset& numeric, Dataset& alphabetic) : m_numeric(numeric), m_alphabetic(alphabetic)
    {
        setObjectName(QStringLiteral("TTINTAS"));
        auto* layout = new QGridLayout(body());
        Edit_Artigo = new QLineEdit(body());
        Edit_Artigo->setObjectName(QStringLiteral("Edit_Artigo"));
        Edit_Designacao = new kv::ui::DbEdit(body());
        Edit_Designacao->setObjectName(QStringLiteral("Edit_Designacao"));
        Edit_Designacao->setField(&inks, QStringLiteral("DESIGNACAO"));
        Edit_Preco = new kv::ui::DbEdit(body());
        Edit_Preco->setObjectName(QStringLiteral("Edit_Preco"));
        Edit_Preco->setField(&inks, QStringLiteral("PRECO"));
        Activo = new kv::ui::DbCheckBox(QStringLiteral("Activo"), body());
        Activo->setObjectName(QStringLiteral("Check_Activo"));
        Activo->setField(&inks, QStringLiteral("ACTIVO"));
        DBGrid1 = new kv::ui::DbGrid(body());
        DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
        DBGrid1->setDataset(&inks, {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 6, {}},
                                    {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 30, {}},
                                    {QStringLiteral("PRECO"), QStringLiteral("Preço"), 10, {}}});
        BotNavig = new kv::ui::DbNavigator(body());
        BotNavig->setObjectName(QStringLiteral("BotNavig"));
        BotNavig->setDataset(&inks);
        layout->addWidget(new QLabel(QStringLiteral("Referência Artigo : "), body()), 0, 0);
        layout->addWidget(Edit_Artigo, 0, 1);
        layout->addWidget(Edit_Designacao, 1, 1);
        layout->addWidget(Edit_Preco, 2, 1);
        layout->addWidget(Activo, 3, 1);
        layout->addWidget(DBGrid1, 4, 0, 1, 2);
        layout->addWidget(BotNavig, 5, 0, 1, 2);

        auto addLookup = [this](const QString& text, QKeySequence key, Dataset& list, std::vector<GridColumn> columns) {
            auto* action = new QAction(text, Edit_Artigo);
            action->setShortcut(key);
            action->setShortcutContext(Qt::WidgetShortcut);
            Edit_Artigo->addAction(action);
            connect(action, &QAction::triggered, this, [this, &list, columns] {
                kv::ui::LookupDialog dialog(list, columns, this);
                const int before = list.currentRow();
                if (dialog.exec() != QDialog::Accepted) {
                    listMovedOnCancel = list.currentRow() != before;
                    return;
                }
                lookups << list.value(QStringLiteral("CODIGO")).toString();
                Edit_Artigo->setText(lookups.last());
            });
        };
        Edit_Artigo->setContextMenuPolicy(Qt::ActionsContextMenu);
        addLookup(QStringLiteral("Procura Numérica"), QKeySequence(Qt::Key_Insert), m_numeric,
                  {{QStringLiteral("CODIGO"), QStringLiteral("Artigo Nº"), 16, {}},
                   {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 40, {}}});
        addLookup(QStringLiteral("Procura Alfabética"), QKeySequence(Qt::ControlModifier | Qt::Key_Insert),
                  m_alphabetic,
                  {{QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 40, {}},
                   {QStringLiteral("CODIGO"), QStringLiteral("Artigo Nº"), 16, {}}});
        addLookup(QStringLiteral("Procura Cliente"), QKeySequence(Qt::ShiftModifier | Qt::Key_Insert), m_alphabetic,
                  {{QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 40, {}}});
    }

    QStringList lookups;
    bool listMovedOnCancel = false;
    QLineEdit* Edit_Artigo;
    kv::ui::DbEdit* Edit_Designacao;
    kv::ui::DbEdit* Edit_Preco;
    kv::ui::DbCheckBox* Activo;
    kv::ui::DbGrid* DBGrid1;
    kv::ui::DbNavigator* BotNavig;

protected:
    void setUpOnActivation() override { EnableEvents(); }

private:
    Dataset& m_numeric;
    Dataset& m_alphabetic;
};

struct Opened : Tables {
    std::unique_ptr<Dataset> inks = inkTable();
    std::unique_ptr<Dataset> numeric = articleTable();
    std::unique_ptr<Dataset> alphabetic = articleTable(QStringLiteral("DESIGNACAO"));
    InksForm* form = new InksForm(*inks, *numeric, *alphabetic);
    FormDriver driver = scenario.show(form);
};

enum class Mover { DatasetNext, DatasetLast, DatasetLocate, GridClick, GridKeyDown, NavigatorLast, NavigatorPrior };

struct StepCase {
    const char* name;
    Mover mover;
    int expectedRow;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class GridInStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(GridInStep, GridAndDatasetShowTheSameRow)
{
    Opened o;
    o.inks->moveTo(2);
    switch (GetParam().mover) {
    case Mover::DatasetNext: o.inks->next(); break;
    case Mover::DatasetLast: o.inks->last(); break;
    case Mover::DatasetLocate: o.inks->locate(QStringLiteral("CODIGO"), 10); break;
    case Mover::GridClick: o.driver.clickRow(QStringLiteral("DBGrid1"), 1); break;
    case Mover::GridKeyDown:
        o.driver.focus(QStringLiteral("DBGrid1"));
        o.driver.press(Qt::Key_Down);
        break;
    case Mover::NavigatorLast: o.driver.click(QStringLiteral("BotNavig/Last")); break;
    case Mover::NavigatorPrior: o.driver.click(QStringLiteral("BotNavig/Prior")); break;
    }
    EXPECT_EQ(o.inks->currentRow(), GetParam().expectedRow);
    EXPECT_EQ(o.driver.gridCurrentRow(QStringLiteral("DBGrid1")), GetParam().expectedRow);
    // The bound edits show the same row.
    EXPECT_EQ(o.driver.text(QStringLiteral("Edit_Designacao")), o.inks->value(QStringLiteral("DESIGNACAO")).toString());
}

INSTANTIATE_TEST_SUITE_P(Moves, GridInStep,
                         ::testing::Values(StepCase{"DatasetNext", Mover::DatasetNext, 3},
                                           StepCase{"DatasetLast", Mover::DatasetLast, 3},
                                           StepCase{"DatasetLocate", Mover::DatasetLocate, 0},
                                           StepCase{"GridClick", Mover::GridClick, 1},
                                           StepCase{"GridKeyDown", Mover::GridKeyDown, 3},
                                           StepCase{"NavigatorLast", Mover::NavigatorLast, 3},
                                           StepCase{"NavigatorPrior", Mover::NavigatorPrior, 1}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(DbGrid, TitlesWidthsAndCellTextComeFromTheColumns)
{
    Opened o;
    EXPECT_EQ(o.driver.gridTitles(QStringLiteral("DBGrid1")), QStringList({"Código", "Designação", "Preço"}));
    EXPECT_GE(o.form->DBGrid1->columnWidth(1), o.form->DBGrid1->charactersWidth(30));
    EXPECT_EQ(o.driver.gridRowCount(QStringLiteral("DBGrid1")), 4);
    EXPECT_EQ(o.driver.gridCell(QStringLiteral("DBGrid1"), 1, 1), "Tinta Branca");
    EXPECT_EQ(o.driver.gridCell(QStringLiteral("DBGrid1"), 1, 2), "12,25");
    EXPECT_EQ(o.form->DBGrid1->datasetModel()->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>()
                  & Qt::AlignRight,
              Qt::AlignRight);
}

TEST(DbGrid, ChangesOfTheDatasetShowAtOnce)
{
    Opened o;
    const QString grid = QStringLiteral("DBGrid1");
    o.inks->moveTo(1);
    o.inks->edit();
    o.inks->setValue(QStringLiteral("DESIGNACAO"), QStringLiteral("Tinta Amarela"));
    o.inks->post();
    EXPECT_EQ(o.driver.gridCell(grid, 1, 1), "Tinta Amarela");

    o.inks->append();
    o.inks->setValue(QStringLiteral("CODIGO"), 50);
    o.inks->setValue(QStringLiteral("DESIGNACAO"), QStringLiteral("Nova"));
    o.inks->post();
    EXPECT_EQ(o.driver.gridRowCount(grid), 5);
    EXPECT_EQ(o.driver.gridCell(grid, 4, 1), "Nova");
    EXPECT_EQ(o.driver.gridCurrentRow(grid), 4);

    o.inks->moveTo(0);
    o.inks->deleteRecord();
    EXPECT_EQ(o.driver.gridRowCount(grid), 4);
    EXPECT_EQ(o.driver.gridCell(grid, 0, 1), "Tinta Amarela");

    o.inks->close();
    EXPECT_EQ(o.driver.gridRowCount(grid), 0);
    o.inks->open();
    EXPECT_EQ(o.driver.gridRowCount(grid), 4);
    EXPECT_EQ(o.driver.gridCurrentRow(grid), 0);
}

// Where a grid's width goes, over lines whose values are longer or shorter
// than their columns declare: where the grid is wide enough for the declared
// widths and the values, every column takes both and the width left over
// goes to the description column (the widest text column), else to the
// last; where it is wide enough for the values and titles only, every value
// is whole and the grid's width is filled; where it is too narrow for the
// description's values, the description alone gives up room; where it is
// not even wide enough for the other values, no column is narrower than it
// declares. A date is whole whatever its column declares. Whatever it is
// handed, the grid asks for its declared widths and its values.
enum class Room { ForAll, ForTheValues, ButTheDescription, None };

struct WidthCase {
    const char* name;
    std::vector<GridColumn> columns;
    int gridWidth;
    Room room;
    int spareTo; // the column given the width left over, where there is room for all
};
constexpr int SharedByAll = -2; // no description column: every column takes a share
void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.name; }

class GridWidths : public ::testing::TestWithParam<WidthCase> {};

TEST_P(GridWidths, ValuesWholeWhereThereIsRoomTheRestToTheDescription)
{
    const WidthCase& c = GetParam();
    Tables t;
    t.db->exec(QStringLiteral("CREATE TABLE LINHAS (CODIGO SMALLINT, DATAENTRG TIMESTAMP, REFERENCIA VARCHAR(8), "
                              "DESIGNACAO VARCHAR(40), PRECO DOUBLE PRECISION)"));
    t.db->exec(QStringLiteral("INSERT INTO LINHAS VALUES (1, :D, 'MANUAL_A', 'Tinta Offset Magenta Processo', "
                              "1234567.5)"),
               {{QStringLiteral("D"), QDate(2024, 12, 11).startOfDay()}});
    t.db->exec(QStringLiteral("INSERT INTO LINHAS VALUES (2, NULL, 'X', 'Verniz', 1)"));
    auto lines = t.dataset(QStringLiteral("SELECT * FROM LINHAS ORDER BY CODIGO"));
    kv::ui::DbGrid grid;
    grid.setDataset(lines.get(), c.columns);
    grid.resize(c.gridWidth, 300);
    grid.show();
    t.scenario.settle();

    int total = 0;
    int wanted = 0;
    for (int column = 0; column < static_cast<int>(c.columns.size()); ++column) {
        const int width = grid.columnWidth(column);
        total += width;
        const int title = grid.horizontalHeader()->sectionSizeHint(column);
        const int declared = std::max(grid.charactersWidth(c.columns[static_cast<std::size_t>(column)].width), title);
        int widest = 0;
        for (int row = 0; row < grid.rowCount(); ++row)
            widest = std::max(widest, grid.textWidth(grid.cellText(row, column)));
        wanted += std::max(declared, widest);
        if (c.columns[static_cast<std::size_t>(column)].field == QLatin1String("DATAENTRG")) {
            EXPECT_GE(width, grid.textWidth(QStringLiteral("11/12/2024")));
        }
        switch (c.room) {
        case Room::ForAll:
            EXPECT_GE(width, std::max(declared, widest)) << "coluna " << column;
            if (c.spareTo == SharedByAll) {
                EXPECT_GT(width, std::max(declared, widest)) << "coluna " << column;
            } else if (column != c.spareTo) {
                EXPECT_EQ(width, std::max(declared, widest)) << "coluna " << column;
            }
            break;
        case Room::ForTheValues: EXPECT_GE(width, std::max(title, widest)) << "coluna " << column; break;
        case Room::ButTheDescription:
            if (column == c.spareTo) {
                EXPECT_LT(width, widest);
                EXPECT_GE(width, title);
            } else {
                EXPECT_GE(width, std::max(title, widest)) << "coluna " << column;
            }
            break;
        case Room::None: EXPECT_GE(width, declared) << "coluna " << column; break;
        }
    }
    if (c.room == Room::None) {
        EXPECT_GT(total, grid.viewport()->width());
    } else {
        EXPECT_EQ(total, grid.viewport()->width());
    }
    EXPECT_GT(grid.sizeHint().width(), wanted);
}

// A total stands under the column it adds up, as the column is sized and
// the grid scrolled; one whose column scrolled away is not shown.
TEST(GridFooter, BoxesFollowTheirColumns)
{
    Tables t;
    auto inks = t.dataset(QStringLiteral("SELECT * FROM TINTAS ORDER BY CODIGO"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new kv::ui::DbGrid;
    grid->setDataset(inks.get(), {{QStringLiteral("CODIGO"), QStringLiteral("Nº"), 4, {}},
                                  {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 20, {}},
                                  {QStringLiteral("GRAMAGEM"), QStringLiteral("Gramagem"), 10, {}},
                                  {QStringLiteral("PRECO"), QStringLiteral("Preço"), 10, {}}});
    auto* footer = new kv::ui::GridFooter(grid);
    auto* caption = new QLabel(QStringLiteral("Totais : "));
    footer->setCaption(caption);
    auto* weight = new QLineEdit;
    auto* price = new QLineEdit;
    footer->addUnder(QStringLiteral("GRAMAGEM"), weight);
    footer->addUnder(QStringLiteral("preco"), price);
    layout->addWidget(grid);
    layout->addWidget(footer);
    window.resize(700, 300);
    window.show();
    t.scenario.settle();

    const auto expectUnder = [&](QLineEdit* box, int column) {
        const QPoint left = box->mapTo(&window, QPoint(0, 0));
        const QPoint columnLeft = grid->viewport()->mapTo(&window, QPoint(grid->columnViewportPosition(column), 0));
        EXPECT_EQ(left.x(), columnLeft.x()) << "coluna " << column;
        EXPECT_EQ(box->width(), grid->columnWidth(column)) << "coluna " << column;
    };
    expectUnder(weight, 2);
    expectUnder(price, 3);
    EXPECT_LE(caption->geometry().right(), weight->geometry().left());

    grid->horizontalHeader()->resizeSection(1, grid->columnWidth(1) + 40);
    t.scenario.settle();
    expectUnder(weight, 2);
    expectUnder(price, 3);

    // Titles wider than the viewport: scrolled to the end, the first columns leave it.
    grid->setDataset(inks.get(), {{QStringLiteral("CODIGO"), QStringLiteral("Nº"), 4, {}},
                                  {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação ").repeated(12), 20, {}},
                                  {QStringLiteral("GRAMAGEM"), QStringLiteral("Gramagem ").repeated(8), 10, {}},
                                  {QStringLiteral("PRECO"), QStringLiteral("Preço"), 10, {}}});
    t.scenario.settle();
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    t.scenario.settle();
    EXPECT_TRUE(price->isVisible());
    expectUnder(price, 3);
    grid->horizontalScrollBar()->setValue(0);
    t.scenario.settle();
    ASSERT_GE(grid->columnViewportPosition(3), grid->viewport()->width());
    EXPECT_FALSE(price->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    DbGrid, GridWidths,
    ::testing::Values(WidthCase{"SpareToTheDescription",
                                {{QStringLiteral("CODIGO"), QStringLiteral("Nº"), 3, {}},
                                 {QStringLiteral("DATAENTRG"), QStringLiteral("Data"), 6, {}},
                                 {QStringLiteral("REFERENCIA"), QStringLiteral("Ref."), 4, {}},
                                 {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 12, {}},
                                 {QStringLiteral("PRECO"), QStringLiteral("Preço"), 5, {}}},
                                900,
                                Room::ForAll,
                                3},
                      WidthCase{"SpareSharedWithoutAText",
                                {{QStringLiteral("CODIGO"), QStringLiteral("Nº"), 3, {}},
                                 {QStringLiteral("DATAENTRG"), QStringLiteral("Data"), 4, {}},
                                 {QStringLiteral("PRECO"), QStringLiteral("Preço"), 5, {}}},
                                700,
                                Room::ForAll,
                                SharedByAll},
                      WidthCase{"AShortTextIsNoDescription",
                                {{QStringLiteral("CODIGO"), QStringLiteral("Nº"), 3, {}},
                                 {QStringLiteral("REFERENCIA"), QStringLiteral("Ref."), 4, {}},
                                 {QStringLiteral("PRECO"), QStringLiteral("Preço"), 5, {}}},
                                700,
                                Room::ForAll,
                                SharedByAll},
                      WidthCase{"NoRoomKeepsTheDeclaredWidths",
                                {{QStringLiteral("CODIGO"), QStringLiteral("Nº"), 3, {}},
                                 {QStringLiteral("DATAENTRG"), QStringLiteral("Data"), 4, {}},
                                 {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 12, {}},
                                 {QStringLiteral("PRECO"), QStringLiteral("Preço"), 5, {}}},
                                160,
                                Room::None,
                                -1},
                      WidthCase{"TheDescriptionGivesUpRoom",
                                {{QStringLiteral("CODIGO"), QStringLiteral("Nº"), 3, {}},
                                 {QStringLiteral("DATAENTRG"), QStringLiteral("Data"), 4, {}},
                                 {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 12, {}},
                                 {QStringLiteral("PRECO"), QStringLiteral("Preço"), 5, {}}},
                                320,
                                Room::ButTheDescription,
                                2},
                      WidthCase{"RoomForTheValuesNotTheDeclarations",
                                {{QStringLiteral("CODIGO"), QStringLiteral("Nº"), 30, {}},
                                 {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 60, {}},
                                 {QStringLiteral("PRECO"), QStringLiteral("Preço"), 30, {}}},
                                450,
                                Room::ForTheValues,
                                -1}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(DbGrid, TheColumnsFollowTheGridsWidth)
{
    Tables t;
    auto inks = t.inkTable();
    kv::ui::DbGrid grid;
    grid.setDataset(inks.get(), {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 6, {}},
                                 {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 20, {}}});
    for (const int width : {500, 800, 400}) {
        grid.resize(width, 300);
        grid.show();
        t.scenario.settle();
        EXPECT_EQ(grid.columnWidth(0) + grid.columnWidth(1), grid.viewport()->width()) << width;
        EXPECT_EQ(grid.columnWidth(0), std::max(grid.charactersWidth(6), grid.horizontalHeader()->sectionSizeHint(0)));
    }
    // The grid asks its layout for its declared widths and values, not for what it was handed.
    EXPECT_LT(grid.sizeHint().width(), 400);
}

// A list of computed rows beside a grid over the same rows, both as wide:
// lines as high, numbers right and texts left, the same column widths
// at any width, roomy or narrow.
TEST(ListTable, LooksAsTheGridOverTheSameRows)
{
    Tables t;
    auto inks = t.inkTable();
    t.db->exec(
        QStringLiteral("UPDATE TINTAS SET DESIGNACAO = 'Tinta Offset Magenta Processo Extra' WHERE CODIGO = 40"));
    inks->refresh();
    kv::ui::DbGrid grid;
    grid.setDataset(inks.get(), {{QStringLiteral("CODIGO"), QStringLiteral("Nº"), 4, {}},
                                 {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 20, {}},
                                 {QStringLiteral("PRECO"), QStringLiteral("Preço"), 10, {}}});
    kv::ui::ListTable list(QStringLiteral("Lista"), {{QStringLiteral("Nº"), 4, true},
                                                     {QStringLiteral("Designação"), 20, false},
                                                     {QStringLiteral("Preço"), 10, true}});
    QList<QStringList> rows;
    for (int row = 0; row < grid.rowCount(); ++row)
        rows.append({grid.cellText(row, 0), grid.cellText(row, 1), grid.cellText(row, 2)});
    list.setRows(rows);
    ASSERT_EQ(list.rowCount(), 4);
    EXPECT_EQ(list.item(3, 1)->text(), QStringLiteral("Tinta Offset Magenta Processo Extra"));
    EXPECT_EQ(list.item(0, 0)->textAlignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(list.item(0, 1)->textAlignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(list.item(0, 2)->textAlignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_TRUE(list.verticalHeader()->isHidden());
    EXPECT_EQ(list.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list.editTriggers(), QAbstractItemView::NoEditTriggers);
    for (const int width : {700, 330, 150}) {
        for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{&grid, &list}) {
            view->resize(width, 300);
            view->show();
        }
        t.scenario.settle();
        ASSERT_EQ(list.viewport()->width(), grid.viewport()->width()) << width;
        EXPECT_EQ(list.rowHeight(0), grid.rowHeight(0)) << width;
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(list.columnWidth(column), grid.columnWidth(column)) << width << " coluna " << column;
    }
    // The room for all: the width left over goes to the description.
    grid.resize(700, 300);
    list.resize(700, 300);
    t.scenario.settle();
    EXPECT_EQ(list.columnWidth(0), std::max(grid.charactersWidth(4), list.horizontalHeader()->sectionSizeHint(0)));
    EXPECT_EQ(list.columnWidth(0) + list.columnWidth(1) + list.columnWidth(2), list.viewport()->width());
}

// An empty list says why in grey, only where its form asked for a line:
// never over rows, and again once its rows are gone.
TEST(ListTable, AnEmptyListSaysItsLineOnlyWhileItHasNoRows)
{
    Scenario scenario;
    struct Step {
        const char* label;
        QString emptyText;
        int rows;
        bool painted;
    };
    const Step steps[] = {{"semLinhaPedida", {}, 0, false},
                          {"vazia", QStringLiteral("Sem vendas."), 0, true},
                          {"comLinhas", QStringLiteral("Sem vendas."), 2, false},
                          {"vaziaDeNovo", QStringLiteral("Sem vendas."), 0, true},
                          {"linhaRetirada", {}, 0, false}};
    kv::ui::ListTable list(QStringLiteral("Lista"),
                           {{QStringLiteral("Ano"), 4, false}, {QStringLiteral("Valor"), 14, true}});
    list.resize(300, 200);
    list.show();
    FormDriver driver(&list);
    for (const Step& step : steps) {
        list.setEmptyText(step.emptyText);
        QList<QStringList> rows;
        for (int r = 0; r < step.rows; ++r)
            rows.append({QString::number(2020 + r), QStringLiteral("1,00")});
        list.setRows(rows);
        scenario.settle();
        EXPECT_EQ(driver.gridPaintsBelowRows(QStringLiteral("Lista")), step.painted) << step.label;
    }
}

// A column the view gives no title is shown by its field's caption, where the
// dataset gives one, in the grid and in a lookup's search list alike.
TEST(DbGrid, AColumnWithoutATitleShowsItsFieldsCaption)
{
    Tables t;
    auto list = t.articleTable();
    list->setDisplayLabel(QStringLiteral("designacao"), QStringLiteral("Designação"));
    const std::vector<GridColumn> columns{{QStringLiteral("CODIGO"), {}, 16, {}},
                                          {QStringLiteral("DESIGNACAO"), {}, 40, {}}};
    kv::ui::DbGrid grid;
    grid.setDataset(list.get(), columns);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "CODIGO");
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), "Designação");
    kv::ui::LookupDialog dialog(*list, columns);
    auto* searchBy = dialog.findChild<QComboBox*>(QStringLiteral("SearchBy"));
    ASSERT_NE(searchBy, nullptr);
    EXPECT_EQ(searchBy->itemText(1), "Designação");
}

// A field is named wherever its dataset's label is read (a conflict's
// message, a value refused, a column without a title) as the user reads it
// on the form: by the caption beside its bound field before a grid column's
// title, by its name where nothing shown names it; a label the dataset gives
// it stands, and a caption goes with the field that shows it.
TEST(DbEdit, AFieldIsNamedAsTheFormShowsIt)
{
    Tables t;
    auto inks = t.inkTable();
    inks->setDisplayLabel(QStringLiteral("ARTIGO"), QStringLiteral("Artigo"));
    auto* form = new kv::ui::Form;
    auto* layout = new QGridLayout(form->body());
    const auto bound = [&](const char* caption, const char* field, int line) {
        layout->addWidget(new QLabel(QString::fromUtf8(caption), form->body()), line, 0);
        auto* edit = new kv::ui::DbEdit(form->body());
        edit->setField(inks.get(), QString::fromUtf8(field));
        layout->addWidget(edit, line, 1);
        return edit;
    };
    QPointer<kv::ui::DbEdit> price = bound("Preço Unitário : ", "PRECO", 0);
    bound("Referência : ", "ARTIGO", 1);
    auto* active = new kv::ui::DbCheckBox(QStringLiteral("&Activo ?"), form->body());
    active->setField(inks.get(), QStringLiteral("ACTIVO"));
    layout->addWidget(active, 2, 1);
    QPointer<kv::ui::DbGrid> grid = new kv::ui::DbGrid(form->body());
    grid->setDataset(inks.get(), {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 6, {}},
                                  {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 30, {}},
                                  {QStringLiteral("PRECO"), QStringLiteral("Preço"), 10, {}},
                                  {QStringLiteral("ACTIVO"), {}, 3, {}},
                                  {QStringLiteral("GRAMAGEM"), {}, 8, {}}});
    layout->addWidget(grid, 3, 0, 1, 2);
    auto driver = t.scenario.show(form);
    const std::pair<const char*, const char*> named[] = {
        {"PRECO", "Preço Unitário"}, {"preco", "Preço Unitário"}, {"DESIGNACAO", "Designação"},
        {"ARTIGO", "Artigo"},        {"ACTIVO", "Activo"},        {"GRAMAGEM", "GRAMAGEM"},
    };
    for (const auto& [field, label] : named)
        EXPECT_EQ(inks->displayLabel(QString::fromUtf8(field)), QString::fromUtf8(label)) << field;
    EXPECT_EQ(grid->model()->headerData(3, Qt::Horizontal).toString(), "Activo");
    EXPECT_EQ(grid->model()->headerData(4, Qt::Horizontal).toString(), "GRAMAGEM");
    delete price;
    EXPECT_EQ(inks->displayLabel(QStringLiteral("PRECO")), "Preço");
    delete grid;
    EXPECT_EQ(inks->displayLabel(QStringLiteral("PRECO")), "PRECO");
    EXPECT_EQ(inks->displayLabel(QStringLiteral("DESIGNACAO")), "DESIGNACAO");
    EXPECT_EQ(inks->displayLabel(QStringLiteral("ACTIVO")), "Activo");
}

// A model over a table of one row made for a case, its second column
// (`typed`) the one typed into.
struct TypedCellBed {
    TypedCellBed(const QString& table, const QString& columns, const QString& row, const QString& typed,
                 std::vector<kv::ui::GridColumn> shown = {})
    {
        t.db->exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns));
        t.db->exec(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, row));
        rows = t.dataset(QStringLiteral("SELECT * FROM ") + table);
        model.setDataset(rows.get(), std::move(shown));
        model.setEditableFields({typed});
        cell = model.index(0, 1);
    }

    Tables t;
    std::unique_ptr<Dataset> rows;
    kv::ui::DatasetModel model;
    QModelIndex cell;
};

// A date typed into an editable date-time cell, as the grid shows it.
TEST(DbGrid, TypedDateCellTakesTheDayOrIsRefused)
{
    TypedCellBed bed(QStringLiteral("ENTREGAS"), QStringLiteral("CODIGO SMALLINT PRIMARY KEY, DATAENTRG TIMESTAMP"),
                     QStringLiteral("1, NULL"), QStringLiteral("DATAENTRG"));
    auto& [t, deliveries, model, cell] = bed;
    EXPECT_TRUE(model.setCellText(cell, QStringLiteral("16/03/2024")));
    EXPECT_EQ(deliveries->value(QStringLiteral("DATAENTRG")).toDateTime(), QDate(2024, 3, 16).startOfDay());
    t.scenario.messages().clear();
    EXPECT_FALSE(model.setCellText(cell, QStringLiteral("31/02/2024")));
    EXPECT_EQ(t.scenario.messages().texts(),
              QStringList{QStringLiteral("«31/02/2024» não é uma data válida para \"DATAENTRG\".")});
    EXPECT_EQ(deliveries->value(QStringLiteral("DATAENTRG")).toDateTime(), QDate(2024, 3, 16).startOfDay());
}

// A tick column typed into takes the letter it writes, in either case;
// anything else is told and leaves the row as it was.
TEST(DbGrid, TypedTickCellTakesSOrNOrIsRefused)
{
    TypedCellBed bed(QStringLiteral("FECHOS"), QStringLiteral("CODIGO SMALLINT PRIMARY KEY, PRODUZ CHAR(1)"),
                     QStringLiteral("1, 'N'"), QStringLiteral("PRODUZ"),
                     {kv::ui::gridColumn("CODIGO", "Código"), kv::ui::tickColumn("PRODUZ", "Prod.?", 5)});
    auto& [t, closings, model, cell] = bed;
    struct Typed {
        const char* text;
        bool taken;
        const char* kept;
        const char* told;
    };
    for (const Typed& typed : {Typed{"s", true, "S", ""}, Typed{"9", false, "S", "«9» não é S nem N para \"Prod.?\"."},
                               Typed{"", true, "S", ""}, Typed{" N ", true, "N", ""},
                               Typed{"X", false, "N", "«X» não é S nem N para \"Prod.?\"."}}) {
        SCOPED_TRACE(typed.text);
        t.scenario.messages().clear();
        EXPECT_EQ(model.setCellText(cell, QString::fromUtf8(typed.text)), typed.taken);
        EXPECT_EQ(closings->value(QStringLiteral("PRODUZ")).toString(), QString::fromUtf8(typed.kept));
        EXPECT_EQ(model.data(cell, Qt::CheckStateRole).toInt(), *typed.kept == 'S' ? Qt::Checked : Qt::Unchecked);
        EXPECT_EQ(t.scenario.messages().texts().join(QString()), QString::fromUtf8(typed.told));
    }
}

// What is typed or pasted into a grid's cell is taken as an edit of the
// cell's field takes it: the column's size in characters, a number's
// characters only, no control character (the editor is Qt's own line edit,
// made as the cell is entered).
struct CellCase {
    const char* name;
    const char* field;
    const char* typed;
    const char* pasted;
    const char* shown;
    QVariant stored;
};
void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

class GridCellTyping : public ::testing::TestWithParam<CellCase> {};

TEST_P(GridCellTyping, TakesWhatAnEditOfItsFieldTakes)
{
    const CellCase& c = GetParam();
    Tables t;
    auto inks = t.inkTable();
    auto* form = new kv::ui::Form;
    auto* grid = new kv::ui::DbGrid(form->body());
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setDataset(inks.get(),
                     {kv::ui::gridColumn("ARTIGO", "Artigo"), kv::ui::gridColumn("DESIGNACAO", "Designação"),
                      kv::ui::gridColumn("PRECO", "Preço")});
    grid->setEditableFields({QStringLiteral("ARTIGO"), QStringLiteral("DESIGNACAO"), QStringLiteral("PRECO")});
    (new QVBoxLayout(form->body()))->addWidget(grid);
    auto driver = t.scenario.show(form);
    driver.focus(QStringLiteral("DBGrid1"));
    grid->setCurrentField(QString::fromUtf8(c.field));
    driver.press(Qt::Key_F2); // the cell's editor, its text selected
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    driver.typeText(QString::fromUtf8(c.typed));
    if (*c.pasted) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        driver.press(Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(editor->text(), QString::fromUtf8(c.shown));
    EXPECT_TRUE(grid->commitEdit());
    EXPECT_EQ(inks->value(QString::fromUtf8(c.field)), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Cells, GridCellTyping,
                         ::testing::Values(CellCase{"ControlCharactersLeftOut", "DESIGNACAO", "A",
                                                    "\x01\x1b"
                                                    "B",
                                                    "AB", QStringLiteral("AB")},
                                           CellCase{"LineBreaksAndTabsLeftOut", "DESIGNACAO", "A", "\r\nB\tC", "ABC",
                                                    QStringLiteral("ABC")},
                                           CellCase{"CutToTheColumnSize", "ARTIGO", "ABCDEFGHIJ", "KLMNOPQRST",
                                                    "ABCDEFGHIJKLMNOP", QStringLiteral("ABCDEFGHIJKLMNOP")},
                                           CellCase{"DecimalComma", "PRECO", "12,5", "", "12,5", QVariant(12.5)}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// What a grid's cell refuses, however it is left: told in Portuguese by the
// column's title, quoting what was typed, the cell's editor still open on it
// as typed with the focus, the row as it was. A column declaring no digits
// still holds no figure it cannot show whole; one that holds no negative
// value (a quantity, a price) refuses a sign.
struct RefusedCell {
    const char* name;
    const char* field;
    const char* typed;
    const char* told;
};
void PrintTo(const RefusedCell& c, std::ostream* os) { *os << c.name; }

class GridCellRefusal : public ::testing::TestWithParam<std::tuple<RefusedCell, Qt::Key>> {};

TEST_P(GridCellRefusal, TellsTheColumnAndKeepsTheCellAsTyped)
{
    const auto& [c, key] = GetParam();
    Tables t;
    t.db->exec(QStringLiteral("CREATE TABLE PROPOSTA (ARTIGO VARCHAR(16) PRIMARY KEY, QUANTIDADE DOUBLE PRECISION, "
                              "FORNECEDOR INTEGER, PRECO DOUBLE PRECISION, DATAENTRG TIMESTAMP, PROCESSAR CHAR(1))"));
    t.db->exec(QStringLiteral("INSERT INTO PROPOSTA VALUES ('MP001', 10, 7, 2.5, NULL, 'S')"));
    auto rows = std::make_unique<Dataset>(QStringLiteral("PROPOSTA"));
    rows->setConnection(t.db);
    rows->setSql(QStringLiteral("SELECT * FROM PROPOSTA"));
    rows->setMode(DatasetMode::CachedWithoutUpdateObject);
    rows->setColumnDigits(QStringLiteral("PRECO"), 8, 4);
    rows->open();
    auto* form = new kv::ui::Form;
    auto* grid = new kv::ui::DbGrid(form->body());
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setDataset(
        rows.get(),
        {kv::ui::gridColumn("ARTIGO", "Artigo"), kv::ui::notNegative(kv::ui::gridColumn("QUANTIDADE", "A Processar")),
         kv::ui::gridColumn("FORNECEDOR", "Forn.Nº"), kv::ui::notNegative(kv::ui::gridColumn("PRECO", "Preço €")),
         kv::ui::gridColumn("DATAENTRG", "Entrega"), kv::ui::tickColumn("PROCESSAR", "S/N", 4)});
    grid->setEditableFields({QStringLiteral("QUANTIDADE"), QStringLiteral("FORNECEDOR"), QStringLiteral("PRECO"),
                             QStringLiteral("DATAENTRG"), QStringLiteral("PROCESSAR")});
    auto* other = new QLineEdit(form->body());
    other->setObjectName(QStringLiteral("Edit_Outro"));
    auto* layout = new QVBoxLayout(form->body());
    layout->addWidget(grid);
    layout->addWidget(other);
    auto driver = t.scenario.show(form);
    driver.focus(QStringLiteral("DBGrid1"));
    grid->setCurrentField(QString::fromUtf8(c.field));
    const QVariant before = rows->value(QString::fromUtf8(c.field));
    driver.press(Qt::Key_F2);
    // Watched: a cell left closes its editor.
    const QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    driver.typeText(QString::fromUtf8(c.typed));
    t.scenario.messages().clear();
    if (key == Qt::Key_unknown)
        EXPECT_FALSE(grid->commitEdit());
    else
        driver.press(key);
    t.scenario.settle();
    EXPECT_EQ(t.scenario.messages().texts(), QStringList{QString::fromUtf8(c.told)});
    EXPECT_EQ(rows->value(QString::fromUtf8(c.field)), before);
    const QModelIndex cell = grid->model()->index(0, grid->columnOf(QString::fromUtf8(c.field)));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(grid->indexWidget(cell), editor.data()); // still open
    EXPECT_EQ(QApplication::focusWidget(), editor.data());
    EXPECT_EQ(editor->text(), QString::fromUtf8(c.typed));
    EXPECT_EQ(grid->currentIndex(), cell);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, GridCellRefusal,
    ::testing::Combine(
        ::testing::Values(
            RefusedCell{"LettersInANumber", "QUANTIDADE", "5x", "«5x» não é um número válido para \"A Processar\"."},
            RefusedCell{"NegativeQuantity", "QUANTIDADE", "-3",
                        "O valor «-3» não pode ser negativo em \"A Processar\"."},
            RefusedCell{"PastWhatAColumnWithoutDigitsShows", "QUANTIDADE", "1e308",
                        "O valor «1e308» não cabe em \"A Processar\": no máximo 15 algarismos antes da vírgula."},
            RefusedCell{"MalformedNumber", "PRECO", "12,345,6", "«12,345,6» não é um número válido para \"Preço €\"."},
            RefusedCell{"PastTheColumnsDigits", "PRECO", "123456",
                        "O valor «123456» não cabe em \"Preço €\": no máximo 4 algarismos antes da vírgula e 4 "
                        "decimais."},
            RefusedCell{"FractionInAWholeNumber", "FORNECEDOR", "1,5",
                        "«1,5» não é um número inteiro válido para \"Forn.Nº\"."},
            RefusedCell{"PastAWholeNumbersRange", "FORNECEDOR", "99999999999",
                        "O valor «99999999999» está fora dos limites de \"Forn.Nº\" (-2147483648 a 2147483647)."},
            RefusedCell{"NoSuchDay", "DATAENTRG", "31/02/2024", "«31/02/2024» não é uma data válida para \"Entrega\"."},
            RefusedCell{"NeitherSNorN", "PROCESSAR", "X", "«X» não é S nem N para \"S/N\"."}),
        ::testing::Values(Qt::Key_Return, Qt::Key_Tab, Qt::Key_unknown)),
    [](const auto& testInfo) {
        const Qt::Key key = std::get<1>(testInfo.param);
        return std::string(std::get<0>(testInfo.param).name)
               + (key == Qt::Key_Return ? "_Return"
                  : key == Qt::Key_Tab  ? "_Tab"
                                        : "_Saved");
    });

// A number cell takes what its column holds: a figure within its digits,
// none negative where it holds none, 0 and the empty cell among them.
TEST(DbGrid, ANumberWithinItsColumnIsTaken)
{
    TypedCellBed bed(
        QStringLiteral("PEDIDOS"), QStringLiteral("CODIGO SMALLINT PRIMARY KEY, QUANTIDADE DOUBLE PRECISION"),
        QStringLiteral("1, 4"), QStringLiteral("QUANTIDADE"),
        {kv::ui::gridColumn("CODIGO", "Código"), kv::ui::notNegative(kv::ui::gridColumn("QUANTIDADE", "A Processar"))});
    auto& [t, orders, model, cell] = bed;
    for (const auto& [typed, stored] :
         {std::pair{"12,5", QVariant(12.5)}, std::pair{"0", QVariant(0.0)}, std::pair{"-0", QVariant(0.0)},
          std::pair{"1.234,5", QVariant(1234.5)}, std::pair{"", QVariant()}}) {
        SCOPED_TRACE(typed);
        EXPECT_TRUE(model.setCellText(cell, QString::fromUtf8(typed)));
        EXPECT_EQ(orders->value(QStringLiteral("QUANTIDADE")).isNull(), stored.isNull());
        if (!stored.isNull()) {
            EXPECT_EQ(orders->value(QStringLiteral("QUANTIDADE")).toDouble(), stored.toDouble());
        }
    }
    EXPECT_TRUE(t.scenario.messages().texts().isEmpty());
}

// A bound edit refuses a text by the caption the user reads beside it, or
// the one its form gives it, quoting what was typed.
TEST(DbEdit, ARefusedNumberNamesItsCaptionAndQuotesTheText)
{
    Tables t;
    auto inks = t.inkTable();
    auto* form = new kv::ui::Form;
    auto* layout = new QGridLayout(form->body());
    layout->addWidget(new QLabel(QStringLiteral("Preço : "), form->body()), 0, 0);
    auto* price = new kv::ui::DbEdit(form->body());
    price->setObjectName(QStringLiteral("Edit_Preco"));
    price->setField(inks.get(), QStringLiteral("PRECO"));
    layout->addWidget(price, 0, 1);
    auto driver = t.scenario.show(form);
    driver.type(QStringLiteral("Edit_Preco"), QStringLiteral("12,345,6"));
    QString error;
    EXPECT_FALSE(price->commitPending(&error));
    EXPECT_EQ(error, "«12,345,6» não é um número válido para \"Preço\".");
    price->setCaption([] { return QStringLiteral("Preço de Custo"); });
    driver.type(QStringLiteral("Edit_Preco"), QStringLiteral("1e308"));
    EXPECT_FALSE(price->commitPending(&error));
    EXPECT_EQ(error, "O valor «1e308» não cabe em \"Preço de Custo\": no máximo 15 algarismos antes da vírgula.");
}

TEST(DbNavigator, HintsAndButtonsFollowThePosition)
{
    Opened o;
    const QStringList names = {"First", "Prior", "Next", "Last"};
    const QStringList hints = {"Primeiro Registo", "Registo Anterior", "Próximo Registo", "Último Registo"};
    for (int i = 0; i < 4; ++i) {
        auto* button = o.form->BotNavig->button(names[i]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), hints[i]);
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    }
    auto enabled = [&] {
        QString flags;
        for (const QString& name : names)
            flags += o.form->BotNavig->button(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return flags;
    };
    o.inks->first();
    EXPECT_EQ(enabled(), "0011");
    o.inks->moveTo(2);
    EXPECT_EQ(enabled(), "1111");
    o.inks->last();
    EXPECT_EQ(enabled(), "1100");
    o.form->BotNavig->setEnabled(false);
    o.form->BotNavig->setEnabled(true);
    EXPECT_EQ(enabled(), "1100");
}

struct EditCase {
    const char* name;
    const char* field;
    kv::ui::DbEdit::CharCase charCase;
    const char* typed;
    const char* shown;
    QVariant stored;
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class DbEditTyping : public ::testing::TestWithParam<EditCase> {};

TEST_P(DbEditTyping, TypedTextGoesIntoTheRow)
{
    const EditCase& c = GetParam();
    Tables t;
    auto inks = t.inkTable();
    auto* form = new kv::ui::Form;
    auto* edit = new kv::ui::DbEdit(form->body());
    edit->setObjectName(QStringLiteral("Edit"));
    edit->setField(inks.get(), QString::fromUtf8(c.field));
    edit->setCharCase(c.charCase);
    (new QGridLayout(form->body()))->addWidget(edit, 0, 0);
    auto driver = t.scenario.show(form);
    driver.type(QStringLiteral("Edit"), QString::fromUtf8(c.typed));
    EXPECT_EQ(driver.text(QStringLiteral("Edit")), QString::fromUtf8(c.shown));
    EXPECT_EQ(inks->state(), DatasetState::Edit);
    const QVariant stored = inks->value(QString::fromUtf8(c.field));
    if (c.stored.isNull())
        EXPECT_TRUE(stored.isNull()) << "stored " << stored.toString().toStdString();
    else
        EXPECT_EQ(stored, c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DbEditTyping,
    ::testing::Values(
        EditCase{"UpperCase", "DESIGNACAO", kv::ui::DbEdit::CharCase::Upper, "tinta ç", "TINTA Ç",
                 QStringLiteral("TINTA Ç")},
        EditCase{"AsTyped", "DESIGNACAO", kv::ui::DbEdit::CharCase::Normal, "Tinta ç", "Tinta ç",
                 QStringLiteral("Tinta ç")},
        EditCase{"CutToTheColumnSize", "ARTIGO", kv::ui::DbEdit::CharCase::Normal, "ABCDEFGHIJKLMNOPQRST",
                 "ABCDEFGHIJKLMNOP", QStringLiteral("ABCDEFGHIJKLMNOP")},
        // Limits count characters: an emoji at the limit is kept whole, one past it is not typed.
        EditCase{"EmojiAtTheLimitKeptWhole", "ARTIGO", kv::ui::DbEdit::CharCase::Normal,
                 "ABCDEFGHIJKLMNO\xF0\x9F\x98\x80", "ABCDEFGHIJKLMNO\xF0\x9F\x98\x80",
                 QString::fromUtf8("ABCDEFGHIJKLMNO\xF0\x9F\x98\x80")},
        EditCase{"EmojiPastTheLimitLeftOut", "ARTIGO", kv::ui::DbEdit::CharCase::Normal,
                 "ABCDEFGHIJKLMNOP\xF0\x9F\x98\x80", "ABCDEFGHIJKLMNOP", QStringLiteral("ABCDEFGHIJKLMNOP")},
        EditCase{"DecimalComma", "PRECO", kv::ui::DbEdit::CharCase::Normal, "12,5", "12,5", QVariant(12.5)},
        // A letter stays as typed, for leaving the field to refuse it; the row keeps what it held.
        EditCase{"LetterKeptInANumber", "PRECO", kv::ui::DbEdit::CharCase::Normal, "7x", "7x", QVariant(12.25)},
        EditCase{"EmptyNumberIsNull", "GRAMAGEM", kv::ui::DbEdit::CharCase::Normal, "", "", QVariant()},
        // Typed one key at a time: a text that stops being a number ("18,519,"
        // on the way to "18,519,75", "19,75" typed after a part of "18,5" left
        // selected) leaves the row with the 12,25 it held, never the last
        // figure that read (18,519, which the grid would show as 18,52).
        EditCase{"ASecondCommaLeavesTheRowAsItWas", "PRECO", kv::ui::DbEdit::CharCase::Normal, "18,519,75", "18,519,75",
                 QVariant(12.25)},
        EditCase{"CommasOnlyLeaveTheRowAsItWas", "PRECO", kv::ui::DbEdit::CharCase::Normal, "1,2,3", "1,2,3",
                 QVariant(12.25)},
        EditCase{"ThousandsAndDecimals", "PRECO", kv::ui::DbEdit::CharCase::Normal, "1.234,5", "1.234,5",
                 QVariant(1234.5)},
        EditCase{"TrailingComma", "PRECO", kv::ui::DbEdit::CharCase::Normal, "12,", "12,", QVariant(12.0)},
        EditCase{"LeadingComma", "PRECO", kv::ui::DbEdit::CharCase::Normal, ",5", ",5", QVariant(0.5)},
        EditCase{"NegativeFraction", "PRECO", kv::ui::DbEdit::CharCase::Normal, "-0,5", "-0,5", QVariant(-0.5)},
        EditCase{"Exponent", "PRECO", kv::ui::DbEdit::CharCase::Normal, "1e3", "1e3", QVariant(1000.0)}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(DbEdit, PasswordShowsHashes)
{
    Tables t;
    auto inks = t.inkTable();
    kv::ui::DbEdit edit;
    edit.setField(inks.get(), QStringLiteral("ARTIGO"));
    edit.setPasswordChar(QLatin1Char('#'));
    edit.ensurePolished();
    EXPECT_EQ(edit.text(), "MP001");
    EXPECT_EQ(edit.displayText(), "#####");
}

TEST(DbEdit, ATextThatIsNoNumberKeepsTheFocus)
{
    Opened o;
    o.driver.type(QStringLiteral("Edit_Preco"), QStringLiteral("12a"));
    o.driver.enter();
    o.scenario.settle();
    EXPECT_EQ(o.driver.focused(), "Edit_Preco");
    ASSERT_EQ(o.scenario.messages().beeps(), 1);
    EXPECT_EQ(o.scenario.messages().lastText(), QStringLiteral("\"12a\" não é um número válido."));
    o.scenario.messages().clear();
    o.driver.type(QStringLiteral("Edit_Preco"), QStringLiteral("1,2,3"));
    o.driver.enter();
    o.scenario.settle();
    EXPECT_EQ(o.driver.focused(), "Edit_Preco");
    ASSERT_EQ(o.scenario.messages().beeps(), 1);
    EXPECT_FALSE(o.scenario.messages().lastText().isEmpty());
    o.driver.type(QStringLiteral("Edit_Preco"), QStringLiteral("1,23"));
    o.driver.enter();
    EXPECT_EQ(o.driver.focused(), "Check_Activo");
    EXPECT_DOUBLE_EQ(o.inks->value(QStringLiteral("PRECO")).toDouble(), 1.23);
}

TEST(DbEdit, CancelShowsTheOldValueAgain)
{
    Opened o;
    o.driver.type(QStringLiteral("Edit_Designacao"), QStringLiteral("Outra"));
    o.inks->cancel();
    EXPECT_EQ(o.driver.text(QStringLiteral("Edit_Designacao")), "Tinta Azul");
}

// A value longer than its field is read from its start; the field being
// typed into keeps the cursor where the typing is.
TEST(DbEdit, ALongValueShowsFromItsStart)
{
    Opened o;
    o.inks->edit();
    o.inks->setValue(QStringLiteral("DESIGNACAO"), QStringLiteral("TINTA OFFSET MAGENTA PROCESSO EXTRA FINA"));
    o.inks->post();
    EXPECT_EQ(o.form->Edit_Designacao->cursorPosition(), 0);
}

// The layout check tells a field that writes its figure otherwise than the
// grid's column on the same row: "12,250" over "12,25" reads as two kinds.
TEST(DbEdit, LayoutCheckTellsAFigureWrittenOtherwiseThanItsGridColumn)
{
    Opened o;
    const auto told = [&] {
        return kv::test::layoutFaults(o.form).filter(QStringLiteral("escrito de outro modo na coluna"));
    };
    EXPECT_TRUE(told().isEmpty()) << told().join('\n').toStdString();
    o.form->Edit_Preco->setDisplayFormat(QStringLiteral("#,##0.000"));
    const QStringList faults = told();
    ASSERT_EQ(faults.size(), 1) << faults.join('\n').toStdString();
    EXPECT_TRUE(faults[0].contains(QStringLiteral("Edit_Preco: valor \"12,250\""))) << faults[0].toStdString();
    EXPECT_TRUE(faults[0].contains(QStringLiteral("coluna \"Preço\""))) << faults[0].toStdString();
    EXPECT_TRUE(faults[0].contains(QStringLiteral("DBGrid1 (\"12,25\")"))) << faults[0].toStdString();
}

TEST(DbCheckBox, ShowsAndWritesTheFlag)
{
    Opened o;
    EXPECT_TRUE(o.driver.isChecked(QStringLiteral("Check_Activo")));
    o.driver.click(QStringLiteral("Check_Activo"));
    EXPECT_EQ(o.inks->value(QStringLiteral("ACTIVO")).toString(), "N");
    EXPECT_FALSE(o.driver.isChecked(QStringLiteral("Check_Activo")));
}

struct LookupCase {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    const char* search;
    const char* answer; // button
    const char* written; // the field afterwards: the row chosen with OK, nothing on Cancel
};
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class LookupAnswer : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LookupAnswer, OkLeavesTheListOnTheRowChosenCancelWhereItWas)
{
    const LookupCase& c = GetParam();
    Opened o;
    QString caption;
    QStringList titles;
    o.scenario.onDialog([&](FormDriver& dialog) {
        caption = dialog.caption();
        titles = dialog.gridTitles(QStringLiteral("Grid"));
        dialog.typeText(QString::fromUtf8(c.search));
        dialog.click(QString::fromUtf8(c.answer));
    });
    o.driver.focus(QStringLiteral("Edit_Artigo"));
    o.driver.press(Qt::Key_Insert, c.modifiers);
    EXPECT_EQ(caption, "Localizar");
    EXPECT_FALSE(titles.isEmpty());
    EXPECT_EQ(o.driver.text(QStringLiteral("Edit_Artigo")), QString::fromUtf8(c.written));
    EXPECT_EQ(o.driver.focused(), "Edit_Artigo");
    EXPECT_FALSE(o.form->listMovedOnCancel);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LookupAnswer,
    ::testing::Values(LookupCase{"NumericOk", Qt::NoModifier, "MP003", "OKBtn", "MP003"},
                      LookupCase{"NumericCancel", Qt::NoModifier, "mp004", "CancelBtn", ""},
                      LookupCase{"AlphabeticOk", Qt::ControlModifier, "cola", "OKBtn", "MP005"},
                      LookupCase{"AlphabeticCancel", Qt::ControlModifier, "Micro", "CancelBtn", ""},
                      LookupCase{"ShiftInsertOk", Qt::ShiftModifier, "papel", "OKBtn", "MP001"},
                      LookupCase{"NothingFoundStaysOnTheFirst", Qt::NoModifier, "ZZ", "OKBtn", "MP001"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A platform with no window manager gives the form no activation back when a
// modal window opened from it closes: keys would go nowhere until the user
// clicked the form. Whatever the modal window (a lookup, a side door's form)
// and however it ends, the form is active again with the focus in the field
// it was opened from, and what the user types goes on into that field.
struct ModalCase {
    const char* name;
    QKeySequence key; // in "Edit_Artigo"
    const char* answer; // button of the modal window, or "" for its close box
};
void PrintTo(const ModalCase& c, std::ostream* os) { *os << c.name; }

class ModalWindowClosed : public ::testing::TestWithParam<ModalCase> {};

TEST_P(ModalWindowClosed, TheOpenerIsActiveAgainAndKeysReachItsField)
{
    const ModalCase& c = GetParam();
    Opened o;
    // A side door on F3, as the forms put one beside a field.
    kv::ui::FormRegistry forms;
    forms.add(QStringLiteral("TPORTA"), [](QWidget* parent) {
        auto* door = new kv::ui::Form(parent);
        door->setObjectName(QStringLiteral("TPORTA"));
        return door;
    });
    kv::ui::addFieldAction(o.form->Edit_Artigo, QStringLiteral("Tabela"), QKeySequence(Qt::Key_F3),
                           [&] { kv::ui::openFromSideDoor(forms, o.form, QStringLiteral("TPORTA"), {o.inks.get()}); });
    // Where the activation goes when the modal window closes, as the platform leaves it.
    auto* elsewhere = new QWidget;
    elsewhere->setObjectName(QStringLiteral("Elsewhere"));
    o.scenario.show(elsewhere);
    o.form->activateWindow();
    o.scenario.settle();
    o.driver.focus(QStringLiteral("Edit_Artigo"));
    o.driver.typeText(QStringLiteral("MP"));
    QString opened;
    o.scenario.onDialog([&](FormDriver& modal) {
        opened = modal.window()->objectName();
        if (*c.answer)
            modal.click(QString::fromUtf8(c.answer));
        else
            modal.close();
        elsewhere->activateWindow();
        QApplication::processEvents();
    });
    QTest::keySequence(o.form->Edit_Artigo, c.key);
    o.scenario.settle();

    EXPECT_FALSE(opened.isEmpty());
    EXPECT_TRUE(o.form->isActiveWindow()) << "active: " << QApplication::activeWindow()->objectName().toStdString();
    EXPECT_EQ(o.driver.focused(), "Edit_Artigo");
    // Keys go where the platform sends them: the focus of the active window.
    ASSERT_TRUE(QApplication::focusWidget());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0"));
    EXPECT_EQ(o.form->Edit_Artigo->text(), "MP0");
}

INSTANTIATE_TEST_SUITE_P(Windows, ModalWindowClosed,
                         ::testing::Values(ModalCase{"LookupCancel", QKeySequence(Qt::Key_Insert), "CancelBtn"},
                                           ModalCase{"LookupCloseBox",
                                                     QKeySequence(Qt::ControlModifier | Qt::Key_Insert), ""},
                                           ModalCase{"SideDoorCloseBox", QKeySequence(Qt::Key_F3), ""}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(LookupDialog, SearchByAnotherColumnAndMenuEntries)
{
    Opened o;
    o.scenario.onDialog([&](FormDriver& dialog) {
        dialog.find<QComboBox>(QStringLiteral("SearchBy"))->setCurrentIndex(1);
        dialog.typeText(QStringLiteral("tinta"));
        dialog.press(Qt::Key_Return);
    });
    o.driver.focus(QStringLiteral("Edit_Artigo"));
    o.driver.triggerMenu(QStringLiteral("Procura Numérica"));
    EXPECT_EQ(o.driver.text(QStringLiteral("Edit_Artigo")), "MP004");
}

// OK over a list with no row chose nothing: the caller read the value of no
// row and wrote it over the field.
TEST(LookupDialog, OkOnAnEmptyListChoosesNothing)
{
    Tables t;
    t.db->exec(QStringLiteral("CREATE TABLE VAZIA (CODIGO INTEGER PRIMARY KEY)"));
    auto list = t.dataset(QStringLiteral("SELECT CODIGO FROM VAZIA"), DatasetMode::ReadOnly);
    kv::ui::LookupDialog dialog(*list, {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 8, {}}});
    t.scenario.onDialog([](FormDriver& shown) { shown.click(QStringLiteral("OKBtn")); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

TEST(LookupComboField, OkWritesTheChosenNameCancelChangesNothing)
{
    Tables t;
    auto inks = t.inkTable();
    auto list = t.articleTable(QStringLiteral("DESIGNACAO"));
    auto* form = new kv::ui::Form;
    auto* lookup = new kv::ui::LookupComboField(form->body());
    lookup->setObjectName(QStringLiteral("Edit_Artigo"));
    lookup->setField(inks.get(), QStringLiteral("ARTIGO"));
    lookup->setLookup(list.get(), QStringLiteral("CODIGO"),
                      {{QStringLiteral("DESIGNACAO"), QStringLiteral("DESIGNAÇÃO"), 40, {}},
                       {QStringLiteral("CODIGO"), QStringLiteral("ARTIGO"), 16, {}}});
    (new QGridLayout(form->body()))->addWidget(lookup, 0, 0);
    auto driver = t.scenario.show(form);
    EXPECT_EQ(driver.text(QStringLiteral("Edit_Artigo")), "MP001");

    QString caption;
    t.scenario.onDialog([&](FormDriver& dialog) {
        caption = dialog.caption();
        dialog.find<QComboBox>(QStringLiteral("SearchBy"))->setCurrentIndex(0);
        dialog.typeText(QStringLiteral("cart"));
        dialog.click(QStringLiteral("OKBtn"));
    });
    driver.click(QStringLiteral("Edit_Artigo/Button"));
    EXPECT_EQ(caption, "Seleccione");
    EXPECT_EQ(driver.text(QStringLiteral("Edit_Artigo")), "MP002");
    EXPECT_EQ(inks->value(QStringLiteral("ARTIGO")).toString(), "MP002");
    EXPECT_EQ(inks->state(), DatasetState::Edit);

    // Typing in the field opens the dialog with what was typed.
    QString searched;
    t.scenario.onDialog([&](FormDriver& dialog) {
        searched = dialog.text(QStringLiteral("SearchText"));
        dialog.click(QStringLiteral("CancelBtn"));
    });
    driver.type(QStringLiteral("Edit_Artigo"), QStringLiteral("m"));
    EXPECT_EQ(searched, "m");
    EXPECT_EQ(inks->value(QStringLiteral("ARTIGO")).toString(), "MP002");

    // No key clears the value.
    driver.press(Qt::Key_Delete);
    driver.press(Qt::Key_Backspace);
    EXPECT_EQ(driver.text(QStringLiteral("Edit_Artigo")), "MP002");
}

TEST(DbGrid, HundredThousandRowsOpenScrollAndSearchWithoutAStall)
{
    Tables t;
    t.db->exec(QStringLiteral("CREATE TABLE GRANDE (CODIGO INTEGER PRIMARY KEY, DESIGNACAO VARCHAR(40))"));
    t.db->exec(QStringLiteral("INSERT INTO GRANDE (CODIGO, DESIGNACAO) "
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                              "SELECT i, 'Artigo ' || CAST(i AS VARCHAR(10)) FROM n"));
    auto list =
        t.dataset(QStringLiteral("SELECT CODIGO, DESIGNACAO FROM GRANDE ORDER BY CODIGO"), DatasetMode::ReadOnly);

    QElapsedTimer clock;
    clock.start();
    kv::ui::LookupDialog* dialog =
        new kv::ui::LookupDialog(*list, {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 8, {}},
                                         {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 40, {}}});
    auto driver = t.scenario.show(dialog);
    EXPECT_LT(list->fetchedCount(), 100000) << "opening must not read the whole list";
    const qint64 opened = clock.restart();

    dialog->grid()->scrollToBottom();
    t.scenario.wait();
    dialog->grid()->scrollToBottom();
    const qint64 scrolled = clock.restart();

    dialog->setSearchColumn(1);
    driver.typeText(QStringLiteral("artigo 99998"));
    const qint64 searched = clock.elapsed();
    EXPECT_EQ(list->value(QStringLiteral("CODIGO")).toInt(), 99998);
    EXPECT_EQ(driver.gridCurrentRow(QStringLiteral("Grid")), 99997);
    // Generous bounds: sanitizer builds on a small machine are slow, a stall is far slower.
    EXPECT_LT(opened, 3000);
    EXPECT_LT(scrolled, 3000);
    EXPECT_LT(searched, 10000);
    dialog->close();
}

} // namespace
