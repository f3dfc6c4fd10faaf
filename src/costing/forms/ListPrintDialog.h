#pragma once

#include "costing/core/ArticleLists.h"
#include "costing/forms/CodeListReport.h"
#include "shell/FormContext.h"
#include "shell/tableforms/TableDescription.h"

#include "platform/report/ReportRegistry.h"
#include "platform/ui/Form.h"

#include <memory>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace kv::ui {
class GlyphButton;
}

namespace kv::costing {

// The list print dialog of a costing table (TORCFSPR002 for the inks), under
// the member's caption: the order of the list and, for tables linked to stock
// articles, a range of article codes with their lookups. Imprimir rewrites
// the statement of the table's shared dataset and previews the member's list
// from the report registry, with what its form handed over (`handOver`); the
// table form puts the statement back when the dialog has closed.
class ListPrintDialog : public kv::ui::Form {
    Q_OBJECT
public:
    ListPrintDialog(const kv::tableforms::TableDescription& member, ListPrintOptions options,
                    kv::shell::FormContext& context, CodeListInputs handOver = {}, QWidget* parent = nullptr);
    ~ListPrintDialog() override;

    // Imprimir of the member's form: the dialog over the form's table, whose
    // statement is put back once it has closed.
    static void run(const ListPrintOptions& options, kv::tableforms::DescribedTableForm& form);

protected:
    void setUpOnActivation() override;
    void cleanUpOnClose() override;

private:
    void showFirstArticle();
    void checkLastArticle();
    void printList();
    void openList(ListOrder order);
    void preview(kv::db::Dataset& table, ListOrder order, const QString& from, const QString& to);
    void lookup(QLineEdit* field, bool alphabetic);
    QLineEdit* addRangeField(const QString& name, QLabel** designation);

    const kv::tableforms::TableDescription& m_member;
    const ListPrintOptions m_options;
    kv::shell::FormContext& m_context;
    CodeListInputs m_handOver;
    std::unique_ptr<ArticleLists> m_articles;
    QRadioButton* RadNumerica = nullptr;
    QRadioButton* RadAlfabetica = nullptr;
    QLineEdit* Edit_Artigo1 = nullptr;
    QLineEdit* Edit_Artigo2 = nullptr;
    QLabel* Label_Designacao1 = nullptr;
    QLabel* Label_Designacao2 = nullptr;
    kv::ui::GlyphButton* BitPrint = nullptr;
    kv::ui::GlyphButton* BitTerminar = nullptr;
};

// The member prints its list through the dialog: Imprimir opens it, and its
// report (`member.report`, its class, titles and columns) is laid out as a
// costing list with these options.
void setListPrint(kv::tableforms::TableDescription& member, ListPrintOptions options);

} // namespace kv::costing
