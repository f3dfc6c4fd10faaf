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
// before the cursor leaves a row (up or down, Tab, a click on another line),
// on "&Gravar" and at close. A write the database refuses keeps the grid on
// its row, in edit as typed: leaving it tries again, and the close asks
// before it drops it.
class ArticleCountriesForm : public kv::ui::Form {
    Q_OBJECT
public:
    // The name the form is registered, opened and known by.
    static const QString kClassName;

    ArticleCountriesForm(kv::shell::FormContext& context, QString article, QWidget* parent = nullptr);
    ~ArticleCountriesForm() override;

    // Writes the pending changes; false, the user told, when refused: the
    // row stays in edit as typed.
    bool save();

    void done(int result) override;

protected:
    void setUpOnActivation() override;
    void cleanUpOnClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when `event` on the grid or its lines would take the cursor to another row.
    bool leavesRow(QObject* watched, QEvent* event) const;
    void giveUpChanges();

    kv::shell::FormContext& m_context;
    QString m_article;
    std::unique_ptr<kv::db::Dataset> m_rows;
    kv::ui::DbGrid* DbgridPais = nullptr;
    kv::ui::UpdateErrorDialog* m_updateError = nullptr;
};

} // namespace kv::customers
