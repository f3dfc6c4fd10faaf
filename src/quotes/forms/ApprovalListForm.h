#pragma once

#include "quotes/approval/forms/ApprovalOpener.h"
#include "quotes/reading/ArticleClassification.h"
#include "quotes/reading/QuoteConsultation.h"
#include "quotes/reading/QuoteRow.h"
#include "shell/FormContext.h"

#include "platform/install/Installation.h"
#include "platform/ui/Form.h"

#include <QMap>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QRadioButton;
class QStackedLayout;
class QTabWidget;
class QTimer;

namespace kv::db {
class Dataset;
}
namespace kv::imaging {
class PictureBox;
}
namespace kv::ui {
class RangeLimitsBlock;
class DbGrid;
class DbNavigator;
class ListTable;
class GlyphButton;
} // namespace kv::ui
namespace kv::customers {
class CustomerViews;
}

namespace kv::customers {
class SelectionLookups;
}
namespace kv::quotes {

class ArticleClassificationView;
class ChartRowsPie;
class QuoteValuesPage;

// "Aprovação de Orçamentos": the summary rows within the user's limits, the
// current quote's values, materials, article (classification, picture,
// stock) and its customer's receivables, sales, receipts and open orders.
// From it a quote is approved, its internal print previewed with the
// approved page, and the order its approval wrote printed. It writes only
// the user's work rows.
class ApprovalListForm : public kv::ui::Form {
    Q_OBJECT
public:
    // The name the form is registered, opened and known by.
    static const QString kClassName;

    // The program key of the user's chart rows (SALDOS, SALDOS1, FACSALDOS).
    static constexpr const char* kChartProgram = "ORCP032";
    enum FichaPage { Information = 0, Classification, TechnicalSheets, BaseCost, CommercialCost, OrderTotal };

    // `openApproval` runs the approval form of a quote ("&Aprovar").
    ApprovalListForm(kv::shell::FormContext& context, approval::ApprovalOpener openApproval, QWidget* parent = nullptr);
    ~ApprovalListForm() override;

    // The quotes within the limits, in the chosen order.
    void openList();
    // Entry into the first customer field: the list and what it shows close.
    void closeList();
    // The current quote's pages, once the cursor rests on its row.
    void showCurrentRow();
    // A page of the technical sheet notebook, filled as it is shown.
    void showFichaPage(int index);
    void approveSelectedQuote();
    // "Imprimir", or a double click on the list.
    void previewTechnicalSheet();
    void previewCustomerOrder();

protected:
    void setUpOnActivation() override;
    void cleanUpOnClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildLimits();
    QWidget* buildChoices();
    QWidget* buildListPage();
    QWidget* buildFichaPage();
    QWidget* buildInformationPage();
    QWidget* guidedPage(QWidget* content, const char* labelName, const QString& waiting);
    QWidget* buildDetailNotebook();
    void setListShown(bool shown);
    void showGuidance();
    void showChart();
    void placeValuesPage(int index);
    void showInformation(const std::optional<QuoteRow>& quote, const ClassifiedArticle& article);
    void showStock();
    void showRawMaterials();
    void showCostChart(int set);
    void rebuildOrderValues();
    int currentQuoteNumber() const;

    kv::shell::FormContext& m_context;
    approval::ApprovalOpener m_openApproval;
    ConsultationSelection m_selection;
    int m_priceDecimals = 2;
    QString m_pictureFolder;
    std::unique_ptr<kv::db::Dataset> m_list;
    std::unique_ptr<ArticleClassification> m_classification;
    std::optional<QuoteRow> m_summary; // the current row's summary row
    QString m_article; // the current article, empty when not in the file
    int m_customer = -1; // the customer whose figures are shown
    QTimer* m_rowRest = nullptr;

    std::unique_ptr<kv::customers::SelectionLookups> m_lookups;

    kv::ui::RangeLimitsBlock* m_limits = nullptr;
    QComboBox* Edit_TipOrc = nullptr;
    QRadioButton* RadData = nullptr;
    QRadioButton* RadArtigo = nullptr;
    QRadioButton* RadVendedor = nullptr;
    QTabWidget* NBOrcam = nullptr;
    kv::ui::DbGrid* DBGrid1 = nullptr;
    kv::ui::DbNavigator* BotNavig = nullptr;
    QTabWidget* NBFICTEC = nullptr;
    ChartRowsPie* DBChart1 = nullptr;
    QMap<QString, QLabel*> m_values;
    ArticleClassificationView* m_classificationView = nullptr;
    kv::ui::ListTable* m_rawMaterials = nullptr;
    QuoteValuesPage* m_quoteValues = nullptr;
    QTabWidget* NB = nullptr;
    QWidget* m_detailFields = nullptr;
    QLabel* Label_Indicacao = nullptr;
    QStackedLayout* m_detailPlace = nullptr;
    // The technical sheet's pages that wait for a quote, each with its line.
    struct Guide {
        QStackedLayout* stack = nullptr;
        QLabel* label = nullptr;
    };
    std::vector<Guide> m_guides;
    std::vector<QWidget*> m_valueHolders; // where the values page stands on each of its three tabs
    QWidget* m_chartFrame = nullptr;
    kv::ui::ListTable* m_warehouses = nullptr;
    kv::imaging::PictureBox* ML1 = nullptr;
    kv::customers::CustomerViews* m_customerViews = nullptr;
    kv::ui::GlyphButton* BotAprova = nullptr;
    kv::ui::GlyphButton* BitPrint = nullptr;
    kv::ui::GlyphButton* BitPrintEnc = nullptr;
    kv::ui::GlyphButton* BitTerminar = nullptr;
};

} // namespace kv::quotes
