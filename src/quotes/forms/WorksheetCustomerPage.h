#pragma once

#include "shell/FormContext.h"
#include "quotes/forms/WorksheetPageFields.h"

#include "platform/ui/GridColumn.h"

#include <QWidget>

class QLabel;
class QLineEdit;

namespace kv::imaging {
class PictureBox;
}
namespace kv::ui {
class GlyphButton;
}

namespace kv::quotes {

class QuoteLookupList;
class WorksheetPageHost;
class WorksheetReferences;
struct CustomerFacts;
struct WorksheetState;

// The worksheet's page "Identif.Cliente e Produto": the customer and
// product fields of the open sub-quote row with their exit rules, lookups
// and labels, the side doors to the postal-code, payment-condition and
// salesmen tables, and the page's picture box.
class WorksheetCustomerPage : public QWidget {
    Q_OBJECT
public:
    WorksheetCustomerPage(WorksheetState& state, kv::shell::FormContext& context, WorksheetPageHost& host);
    ~WorksheetCustomerPage() override;

    QLineEdit* firstField() const { return Edit_CliNro; }
    kv::imaging::PictureBox* picture() const { return ML1; }

    // Shows the side doors the user's rights allow and whose forms exist.
    void showSideDoors();
    // PutOrcamValues: the row's values with the labels of their codes.
    void load(const QuoteRow& row);
    // GetOrcamValues.
    void store(QuoteRow& row) const;
    // Empties the fields, the labels and the locality, region and province
    // boxes, reading nothing: a quote given up with the server gone is
    // still cleared from the form.
    void clear();

private:
    QWidget* buildFields();
    WorksheetReferences references() const;
    bool skipWhileCancelling() const;
    std::optional<qint64> positive(QLineEdit* field) const;

    void ensureQuoteOpen();
    void checkCustomer();
    void backToSeriesIfReset();
    void checkCustomerName();
    void checkPostalCode();
    void checkPaymentCondition();
    void checkSalesman();
    void checkArticle();
    void checkDesignation();
    void checkVatCode();
    void acceptMeasure(QLineEdit* field);
    void finishCustomerPage();

    void applyCustomer(const CustomerFacts& customer);
    void dropCustomersFile(const CustomerFacts& customer);
    void dropOtherCustomersArticle(qint64 customer);
    void showPostalCode(const QString& code);
    void showPaymentCondition(qint64 code);
    void showSalesman(qint64 code);
    void showVat(qint64 code);
    void refuse(const QString& message);

    void customerLookup(bool byName);
    void postalCodeLookup();
    void articleLookup(bool byDesignation);
    void sharedLookup(const char* dataset, QLineEdit* field, std::vector<kv::ui::GridColumn> columns);
    bool windowLookup(QuoteLookupList& list, std::vector<kv::ui::GridColumn> columns);
    void sideDoor(const QString& formClass, const QStringList& datasets);

    WorksheetState& m_w;
    kv::shell::FormContext& m_context;
    WorksheetPageHost& m_host;
    kv::ui::Form& m_form;
    WorksheetPageFields m_fields;

    QLineEdit* Edit_CliNro = nullptr;
    QLineEdit* Edit_Nome = nullptr;
    QLineEdit* Edit_Morada1 = nullptr;
    QLineEdit* Edit_Morada2 = nullptr;
    QLineEdit* Edit_CodPostal = nullptr;
    QLineEdit* Edit_Localidade = nullptr;
    QLineEdit* Edit_Regiao = nullptr;
    QLineEdit* Edit_Provincia = nullptr;
    QLineEdit* Edit_CndPgt = nullptr;
    QLabel* Label_CndPgt = nullptr;
    QLineEdit* Edit_VndNro = nullptr;
    QLabel* Label_Vendedor = nullptr;
    QLineEdit* Edit_NosRef = nullptr;
    QLineEdit* Edit_Design[5] = {};
    QLineEdit* Edit_CodIva = nullptr;
    QLabel* Label_Iva = nullptr;
    QLineEdit* Edit_UndVnd = nullptr;
    QLineEdit* Edit_VosRef = nullptr;
    QLineEdit* Edit_Comprim = nullptr;
    QLineEdit* Edit_Largura = nullptr;
    QLineEdit* Edit_Altura = nullptr;
    QLineEdit* Edit_Observ[3] = {};
    kv::ui::GlyphButton* BotCodPostal = nullptr;
    kv::ui::GlyphButton* BotCndPgt = nullptr;
    kv::ui::GlyphButton* BotVendedor = nullptr;
    kv::imaging::PictureBox* ML1 = nullptr;
};

} // namespace kv::quotes
