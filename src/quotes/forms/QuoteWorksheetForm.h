#pragma once

#include "quotes/core/CommercialPricing.h"
#include "calculation/CostTables.h"
#include "quotes/core/QuoteEngine.h"
#include "quotes/core/QuoteHeader.h"
#include "shell/FormContext.h"
#include "quotes/forms/WorksheetPageHost.h"
#include "quotes/forms/WorksheetState.h"
#include "quotes/forms/WorksheetDetailPage.h"

#include "platform/ui/Form.h"
#include "platform/ui/MessageServiceSink.h"

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QTabWidget;

namespace kv::db {
class Dataset;
class RecordClaims;
} // namespace kv::db
namespace kv::imaging {
class PictureBox;
}
namespace kv::ui {
class GlyphButton;
struct GridColumn;
} // namespace kv::ui

namespace kv::quotes {

class ChartRowsPie;
class GivenUpQuotes;
class QuoteLookupList;
class WorksheetCustomerPage;
class WorksheetProductionPage;

// The quote worksheet "Orçamentação": the header strip (series, number,
// sub-quote, issue date, base quote) and the notebook `Tb` with its four
// pages. The header's rules, the copy and the writes are the core's
// (QuoteHeader, QuoteEngine); the form presents and calls.
class QuoteWorksheetForm : public kv::ui::Form, private WorksheetPageHost {
    Q_OBJECT
public:
    // The name the form is registered, opened and known by.
    static const QString kClassName;

    QuoteWorksheetForm(kv::shell::FormContext& context, std::shared_ptr<GivenUpQuotes> givenUp,
                       QWidget* parent = nullptr);
    ~QuoteWorksheetForm() override;

    const WorksheetState& worksheet() const { return m_w; }
    void done(int result) override;

protected:
    void setUpOnActivation() override;
    void cleanUpOnClose() override;

private:
    // WorksheetPageHost
    kv::ui::Form& form() override { return *this; }
    void changePage(WorksheetPage page) override;
    void focusSeries() override;
    void openQuote() override;
    void showPictures(const QString& articleCode) override; // ShowFotos
    void clearPictures();
    void storePages();

    QWidget* buildHeader();
    QWidget* buildDetailPage();
    QWidget* buildTotalsPage();
    QLineEdit* edit(const QString& name, int characters, QLabel* caption);
    QLabel* value(const QString& name, int characters);

    QuoteHeader header();
    QuoteEngine engine(notify::MessageSink& messages);
    std::optional<SubQuote> startCalculation(int procedureCode);
    void closeAtActivation(const QString& message);
    void askAboutLeftQuotes();

    // header (the handlers keep the original names where they help)
    void clearWorksheet();
    void checkSeries();
    void beginQuoteNumber();
    void checkQuoteNumber();
    void openTypedSubQuote();
    void offerBaseQuote();
    void copyBaseQuote();
    void setIssueDateToday();
    void lookUpQuote();
    void baseQuoteLookup(bool byName);
    bool lookup(QuoteLookupList& list, std::vector<kv::ui::GridColumn> columns);
    void openRow(const SubQuoteOpening& opening);
    void showRow();
    void enableHeader(bool enabled);
    void closeQuote();
    void cancelEdit();
    void leaveQuote();
    void endClaims();
    void deleteRecord();
    void saveRecord();
    void reopenLater();
    void reopenAsStored();

    // pages
    void enterCurrentPage();
    void showTotalsPage();
    void showPage(int index);

    // totals
    void enterTotals();
    void startCommercialPercentage(int k);
    void checkCommercialPercentage(int k);
    void calculateCommercialCosts();
    void checkClientPrice(int n);
    void finishQuote();
    void backToPercentages();
    void showTotals();
    bool readPercentage(int k);
    void drawChart();
    void printInternalQuote();

    kv::shell::FormContext& m_context;
    std::shared_ptr<GivenUpQuotes> m_givenUp;
    std::unique_ptr<kv::db::RecordClaims> m_claims; // this workstation's, from the activation
    std::vector<int> m_claimsLeft; // quotes closed here whose claims the server did not end
    // A quote just deleted: until the focus is back on the series, whatever
    // the header's fields held is given up, wherever the window's focus
    // comes back once the question's box has closed.
    bool m_headerGivenUp = false;
    WorksheetState m_w;
    std::optional<calculation::CostTables> m_tables;
    std::unique_ptr<QuoteEngine> m_engine;
    kv::ui::MessageServiceSink m_messages;
    bool m_switchingPage = false;
    QString m_pictureFolder; // PATHFOTO of the working year

    QWidget* PanelHeader = nullptr;
    QTabWidget* Tb = nullptr;
    QLineEdit* Edit_Serie = nullptr;
    QLineEdit* Edit_Codigo = nullptr;
    QLineEdit* Edit_SubCodigo = nullptr;
    QLineEdit* Edit_DatEmi = nullptr;
    QLineEdit* Edit_OrcBase = nullptr;
    kv::ui::GlyphButton* BotData = nullptr;
    WorksheetCustomerPage* m_customerPage = nullptr;
    WorksheetProductionPage* m_productionPage = nullptr;
    std::vector<kv::imaging::PictureBox*> m_pictures; // ML1 to ML4
    WorksheetDetailPage* m_detail = nullptr;
    QLabel* Label_Quant[3] = {};
    QLabel* Label_Comiss[3] = {};
    QLineEdit* Edit_PrcCom[3] = {};
    QLabel* Label_Custo[3] = {};
    QLabel* Label_ValCom[3][3] = {};
    QLabel* Label_PrcOrc[3] = {};
    QLineEdit* Edit_PrcCli[3] = {};
    QLabel* Label_ValCli[3] = {};
    QLabel* LabelMargLiq[3] = {};
    ChartRowsPie* ChartTotais = nullptr;
    kv::ui::GlyphButton* BotCancelar = nullptr;
    kv::ui::GlyphButton* BotDelete = nullptr;
    kv::ui::GlyphButton* BitTerminar = nullptr;
};

} // namespace kv::quotes
