#pragma once

#include "customers/coding/core/CustomisationTables.h"
#include "customers/coding/forms/ArticleCodingForms.h"
#include "shell/FormContext.h"
#include "shell/tableforms/DescribedTableForm.h"

#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;

namespace kv::ui {
class GlyphButton;
}

namespace kv::customers {

// "Tabela de Customização de Artigos": the values of one classification
// table of a group, per country when the table is kept per country. Its
// rows, key, fields, grid and list are the described table form's, as each
// opener's description gives them (TORCF032CUSTARTG from the article form,
// TORCF032CUSTCOD from the coding form); its own are the country panel
// before the rows (the country chosen, a new one seeded from its base, Insert
// looking a country up), the read of one country's rows, and Terminar going
// back to the panel.
class CustomisationTableForm : public kv::tableforms::DescribedTableForm {
    Q_OBJECT
public:
    // The form of each opener; the group and table are given at opening.
    static const std::vector<kv::tableforms::TableDescription>& descriptions();
    static const kv::tableforms::TableDescription& description(CustomisationOpener opener);

    CustomisationTableForm(kv::shell::FormContext& context, CustomisationOpener opener, QString group, QString table,
                           QWidget* parent = nullptr);
    ~CustomisationTableForm() override;

    // The country being maintained (empty while the country panel is shown).

protected:
    void setUpOnActivation() override;
    void opened() override;
    bool handleFormKey(QKeyEvent* event) override;
    void insertRecord() override;
    void rowStarted() override;
    void printReport() override;

private:
    static kv::tableforms::TableDescription describe(CustomisationOpener opener);
    void buildCountryPanel();
    void showCountryPanel();
    void enableRows(bool on);
    void countryEntered();
    void countryLeft();
    void baseLeft();
    void lookupCountry();
    void maintain(const QString& country);
    void openRows(const QString* country);
    void finish();
    void printThroughDialog();

    QString m_group;
    QString m_tableCode;
    bool m_countryClearedOnEntry = false; // and its captions light up: the article form's
    CustomisationTables m_tables;
    std::optional<CustomisationTable> m_table;
    QString m_country;
    QString m_title;
    QLineEdit* m_lookupTarget = nullptr;
    // The grid, key and fields with the state the rights left them in, while the country panel holds them off.
    std::vector<std::pair<QWidget*, bool>> m_rowsEnabled;

    QWidget* Panel2 = nullptr;
    QLineEdit* Edit_Pais = nullptr;
    QLineEdit* Edit_PaisBase = nullptr;
    kv::ui::GlyphButton* BitFim = nullptr;
    QWidget* m_shown = nullptr; // the title and country above the rows
    QLineEdit* Edit_TabPais = nullptr;
    QLabel* m_heading = nullptr;
};

} // namespace kv::customers
