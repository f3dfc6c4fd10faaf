#pragma once

#include "platform/ui/Form.h"
#include "shell/FormContext.h"

#include <memory>

namespace kv::db {
class Dataset;
}
namespace kv::ui {
class DbGrid;
class UpdateErrorDialog;
} // namespace kv::ui

namespace kv::customers {

// "Designação e Preços por País": the designation and the four prices of
// one article in each country, typed in the grid. The rows exist already
// (runArticleCountries adds the missing ones); the form writes the changes
// when the cursor moves up or down or by Tab, on "&Gravar" and at close.
class ArticleCountriesForm : public kv::ui::Form {
    Q_OBJECT
public:
    // The name the form is registered, opened and known by.
    static const QString kClassName;

    ArticleCountriesForm(kv::shell::FormContext& context, QString article, QWidget* parent = nullptr);
    ~ArticleCountriesForm() override;

    // Writes the pending changes; false, the user told, when refused.
    bool save();

protected:
    void setUpOnActivation() override;
    void cleanUpOnClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    kv::shell::FormContext& m_context;
    QString m_article;
    std::unique_ptr<kv::db::Dataset> m_rows;
    kv::ui::DbGrid* DbgridPais = nullptr;
    kv::ui::UpdateErrorDialog* m_updateError = nullptr;
};

} // namespace kv::customers
