#pragma once

#include "shell/FormContext.h"

#include "platform/ui/Form.h"
#include "costing/core/ListStatement.h"
#include "costing/core/ProcedureLines.h"

class QLineEdit;

namespace kv::ui {
class DbGrid;
class DbNavigator;
class GlyphButton;
} // namespace kv::ui

namespace kv::costing {

// The lines of the procedures: the procedures in an upper grid, the lines of
// the chosen one below. A line is added by its table type and a search of
// that table, which records the table's name and the row's designation as
// they are; it is saved when the focus returns to the line grid. Lines are
// never edited: a wrong line is deleted and added again.
class ProcedureLinesForm : public kv::ui::Form {
    Q_OBJECT
public:
    // The name the form is registered, opened and known by.
    static const QString kClassName;

    explicit ProcedureLinesForm(kv::shell::FormContext& context, QWidget* parent = nullptr);
    ~ProcedureLinesForm() override;

protected:
    void setUpOnActivation() override;
    void cleanUpOnClose() override;
    void done(int result) override;

private:
    void buildLayout();
    void attachHandlers();

    void insertRecord();
    void cancelEdit();
    void deleteRecord();
    void printReport();
    void saveAndBrowse();
    void endGridMode();
    void checkTableType();
    void checkTableCode();
    void lookUpTableType();
    void search(ListOrder order);
    void showCurrentLine();

    void setGridMode(bool on);
    void clearLine();
    void reopenLines();
    void showError(const kv::db::DbError& error);

    kv::shell::FormContext& m_context;
    kv::db::Dataset* m_procedures;
    kv::db::Dataset* m_lines;
    kv::db::Dataset* m_types;
    QString m_linesStatement; // the shared statement, put back at close

    bool m_adding = false;
    bool m_cancelMark = false;
    int m_procedure = 0;
    ProcedureLine m_line; // the line being added

    kv::ui::DbGrid* DBGrid2 = nullptr;
    kv::ui::DbGrid* DBGrid1 = nullptr;
    QLineEdit* Edit_TipoTab = nullptr;
    QLineEdit* Edit_NomeTabela = nullptr;
    QLineEdit* Edit_CodTab = nullptr;
    QLineEdit* Edit_DesTab = nullptr;
    kv::ui::DbNavigator* BotNavig = nullptr;
    kv::ui::GlyphButton* BotInserir = nullptr;
    kv::ui::GlyphButton* BotCancelar = nullptr;
    kv::ui::GlyphButton* BotDelete = nullptr;
    kv::ui::GlyphButton* BotPrint = nullptr;
    kv::ui::GlyphButton* BitTerminar = nullptr;
};

} // namespace kv::costing
