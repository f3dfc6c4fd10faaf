#pragma once

#include "calculation/CostLine.h"
#include "calculation/CostTables.h"
#include "quotes/core/QuoteEngine.h"
#include "quotes/core/SubQuote.h"
#include "shell/FormContext.h"

#include "platform/ui/GridColumn.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
namespace kv::imaging {
class PictureBox;
}
class QLineEdit;

namespace kv::ui {
class DbGrid;
class DbNavigator;
class Form;
class GlyphButton;
} // namespace kv::ui

namespace kv::quotes {

class QuoteLineLists;
struct WorksheetState;

// What the detail page asks of the worksheet around it.
struct WorksheetDetailCallbacks {
    // The quote engine of the open worksheet (its messages and status panel).
    std::function<QuoteEngine()> engine;
    // The cost tables read when the worksheet opened.
    std::function<const calculation::CostTables&()> tables;
    // "&Iniciar": the row as the pages hold it stored (a new quote takes its
    // number then) and its lines created or recalculated; empty when nothing
    // was calculated.
    std::function<std::optional<SubQuote>(int procedureCode)> start;
    // "&Finalização": the totals page.
    std::function<void()> finish;
    // The worksheet's own "&Cancelar".
    std::function<void(bool enabled)> enableQuoteCancel;
};

// Page "Orçamento Detalhado" of the quote worksheet: quantities and unit,
// the procedures chosen for the calculation, "&Iniciar", and the grid of the
// sub-quote's cost lines with their manual editing.
class WorksheetDetailPage : public QWidget {
    Q_OBJECT
public:
    WorksheetDetailPage(kv::ui::Form& form, WorksheetState& state, kv::shell::FormContext& context,
                        WorksheetDetailCallbacks callbacks, QWidget* parent = nullptr);
    ~WorksheetDetailPage() override;

    // The worksheet opened: the user's selection of procedures is shown.
    void activate();
    // The cost tables' lists are left on their own statements.
    void close();
    // Shows a sub-quote row (or nothing) and its lines.
    void load(const QuoteRow& row);
    void clear();
    // The page's values into the row.
    void store(QuoteRow& row) const;
    // The sheet counts, unit prices and values of the worksheet's row, or
    // of a row worked out and not stored (the totals' sub-quote row).
    void showMoney();
    void showMoney(const QuoteRow& row);
    // The page was chosen in the notebook.
    void enter();
    // The value columns of the line grid are titled by quantity number again.
    void resetValueTitles();
    // A cost line is being added or changed: the totals, whose closing
    // would drop it, wait until it is stored or cancelled.
    bool lineInProgress() const { return m_entering; }
    // Back to the line in progress: what is said of it, the focus in its first open field.
    QString resumeEntry();
    // The article picture the worksheet shows on this page too.
    kv::imaging::PictureBox* picture() const { return ML3; }

private:
    QLineEdit* field(const QString& name, int characters, QLabel* caption);
    QLineEdit* readOnly(const QString& name, int characters);
    QWidget* buildQuantities();
    QWidget* buildLineFields();
    std::vector<kv::ui::GridColumn> lineColumns(const QStringList& valueTitles) const;

    int quoteNumber() const;
    int subQuote() const;
    bool quoteStored() const;
    bool checking() const;
    void showLines(int detail = 0);

    // quantities, unit, procedures
    void startQuantity(int n);
    void checkQuantity(int n);
    void showUnitChoices();
    void checkUnit();
    void chooseProcedure();
    void lookUpProcedure();
    void removeProcedureChoice();
    void reenterQuantities();
    void calculateQuote();

    // line grid and editing
    void recalculateAndBrowse();
    void endLineBrowsing();
    void showCurrentLine();
    void setLineButtons(bool on);
    void enableLineFields(bool on);
    void enableMachineFields(bool on);
    void beginEntry();
    void endEntry(int detail = 0);
    void askAfterChoices();
    void addLine();
    void changeLine();
    void cancelLine();
    void deleteCurrentLine();
    void checkTableType();
    void checkTableCode();
    void checkPasses();
    void checkGrade();
    void checkMakeReadyChoice();
    void checkPercentage();
    void checkPrice();
    void checkKilometres();
    void storeLine();
    void lookUpTableType();
    void lookUpTableCode(bool alphabetic);
    void showEntryLine();

    kv::ui::Form& m_form;
    WorksheetState& m_state;
    kv::shell::FormContext& m_context;
    WorksheetDetailCallbacks m_callbacks;
    std::unique_ptr<QuoteLineLists> m_lists;
    std::vector<int> m_searchedTypes; // cost tables whose statement a lookup changed

    // the line being entered
    bool m_entering = false;
    bool m_adding = false;
    calculation::CostLine m_line;

    QLineEdit* Edit_QtdOrc[3] = {};
    QLabel* Label_Tiragem[3] = {};
    QLineEdit* Edit_PrecoOrc[3] = {};
    QLineEdit* Edit_ValorOrc[3] = {};
    QLineEdit* Edit_Unidade = nullptr;
    QLabel* Label_Unidades = nullptr;
    QLineEdit* Edit_Procedim = nullptr;
    kv::ui::DbGrid* DBGrid2 = nullptr;
    kv::ui::GlyphButton* BotDeleteProcedim = nullptr;
    kv::ui::GlyphButton* BotQtds = nullptr;
    kv::ui::GlyphButton* BotIniciar = nullptr;
    kv::ui::GlyphButton* BotTotais = nullptr;
    kv::imaging::PictureBox* ML3 = nullptr;

    kv::ui::DbGrid* DBGrid1 = nullptr;
    kv::ui::DbNavigator* BotNavig = nullptr;
    QLineEdit* Edit_Total[3] = {};
    QLineEdit* Edit_TipoTab = nullptr;
    QLineEdit* Edit_NomeTabela = nullptr;
    QLineEdit* Edit_CodTab = nullptr;
    QLineEdit* Edit_DesTab = nullptr;
    QLineEdit* Edit_TipoCusto = nullptr;
    QLineEdit* Edit_NroEnt = nullptr;
    QLineEdit* Edit_PrdHor = nullptr;
    QLineEdit* Edit_Acerto = nullptr;
    QLineEdit* Edit_Perc = nullptr;
    QLineEdit* Edit_Custo = nullptr;
    QLineEdit* Edit_Qtd = nullptr;
    kv::ui::GlyphButton* BotInserirLinha = nullptr;
    kv::ui::GlyphButton* BotCancLinha = nullptr;
    kv::ui::GlyphButton* BotAlterarLinha = nullptr;
    kv::ui::GlyphButton* BotDeleteLinha = nullptr;
};

} // namespace kv::quotes
