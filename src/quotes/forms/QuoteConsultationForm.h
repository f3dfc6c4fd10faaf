#pragma once

#include "quotes/reading/ArticleClassification.h"
#include "quotes/reading/QuoteConsultation.h"
#include "quotes/reading/QuoteRow.h"
#include "shell/FormContext.h"

#include "platform/install/Installation.h"
#include "platform/ui/Form.h"

#include <memory>
#include <optional>

class QLabel;
class QRadioButton;
class QTabWidget;
class QTimer;

namespace kv::db {
class Dataset;
}
namespace kv::ui {
class RangeLimitsBlock;
class DbGrid;
class DbNavigator;
class GlyphButton;
} // namespace kv::ui

namespace kv::customers {
class ArticlePictureViewer;
class SelectionLookups;
} // namespace kv::customers
namespace kv::quotes {

class QuoteInformationPage;
class QuoteValuesPage;

// "Consulta de Orçamentos": the summary rows within the selection's ranges
// and filters, and the current quote on four pages (list, information with
// the article's classification, values with the chart, pictures); prints
// the list and previews a quote's internal print. It changes no quote.
class QuoteConsultationForm : public kv::ui::Form {
    Q_OBJECT
public:
    // The name the form is registered, opened and known by.
    static const QString kClassName;

    // The program key of the user's chart rows.
    static constexpr const char* kChartProgram = "ORCP031";
    enum Page { ListPage = 0, InformationPage = 1, ValuesPage = 2, PhotoPage = 3 };

    explicit QuoteConsultationForm(kv::shell::FormContext& context, QWidget* parent = nullptr);
    ~QuoteConsultationForm() override;

    // The selection of the last opening.
    int currentPage() const;

    // The quotes within the limits, and how many they are.
    void openSelection();
    // The three other pages of the current quote.
    void showCurrentQuote();
    void switchPage(int index);
    // "&Imprimir".
    void previewQuoteList();
    // A double click on the list.
    void previewSelectedQuote();

protected:
    void setUpOnActivation() override;
    void cleanUpOnClose() override;

private:
    QWidget* buildFilters();
    void buildLimits();
    QWidget* buildListPage();
    QWidget* buildInformationPage();
    void showPage(int index);
    void showInformation(const std::optional<QuoteRow>& quote, const ClassifiedArticle& article);

    kv::shell::FormContext& m_context;
    ConsultationSelection m_selection;
    int m_priceDecimals = 2;
    bool m_classificationRead = false;
    std::unique_ptr<kv::db::Dataset> m_list;
    std::unique_ptr<ArticleClassification> m_classification;
    QTimer* m_rowRest = nullptr;
    bool m_switchingPage = false;

    std::unique_ptr<kv::customers::SelectionLookups> m_lookups;

    kv::ui::RangeLimitsBlock* m_limits = nullptr;
    QLabel* Label_NroOrc = nullptr;
    kv::ui::GlyphButton* BotConsultar = nullptr;
    QRadioButton* RadioManual[3] = {}; // Manuais, Automáticos, Ambos
    QRadioButton* RadioAprovado[3] = {}; // Aprovados, Não Aprovados, Ambos
    QTabWidget* TB = nullptr;
    kv::ui::DbGrid* DBGrid1 = nullptr;
    kv::ui::DbNavigator* DBNavigator1 = nullptr;
    kv::ui::GlyphButton* BotImprimir = nullptr;
    kv::ui::GlyphButton* BitTerminar = nullptr;
    QuoteInformationPage* m_information = nullptr;
    QuoteValuesPage* m_values = nullptr;
    kv::customers::ArticlePictureViewer* m_pictures = nullptr;
};

} // namespace kv::quotes
