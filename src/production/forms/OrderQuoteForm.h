#pragma once

#include "platform/install/Installation.h"
#include "platform/ui/Form.h"
#include "production/core/SelectedOrder.h"
#include "shell/FormContext.h"

#include <memory>

class QTabWidget;

namespace kv::customers {
class ArticlePictureViewer;
}
namespace kv::quotes {
class ArticleClassification;
class QuoteInformationPage;
class QuoteValuesPage;
} // namespace kv::quotes

namespace kv::production {

// The quote behind a production order ("Consulta de Orçamentos"): its
// information, values with the chart of a quantity, and the article's
// pictures. Read only but for the user's chart rows; rebuilt each time the
// window becomes active.
class OrderQuoteForm : public kv::ui::Form {
    Q_OBJECT
public:
    // The name the form is registered, opened and known by.
    static const QString kClassName;

    OrderQuoteForm(kv::shell::FormContext& context, const SelectedOrder& order, QWidget* parent = nullptr);
    ~OrderQuoteForm() override;

protected:
    void setUpOnActivation() override;
    bool event(QEvent* event) override;

private:
    enum Page { InformationPage, ValuesPage, PhotoPage };
    void showView();
    void switchPage(int index);

    kv::shell::FormContext& m_context;
    int m_quoteNumber = 0;
    std::unique_ptr<kv::quotes::ArticleClassification> m_classification;
    bool m_viewReady = false;
    bool m_switchingPage = false;
    QTabWidget* TB = nullptr;
    kv::quotes::QuoteInformationPage* m_information = nullptr;
    kv::quotes::QuoteValuesPage* m_values = nullptr;
    kv::customers::ArticlePictureViewer* m_pictures = nullptr;
};

} // namespace kv::production
