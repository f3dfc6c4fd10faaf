#pragma once

#include "shell/FormContext.h"

#include "platform/ui/Form.h"

#include <QStringList>
#include <array>
#include <memory>

class QCheckBox;
class QProgressBar;

namespace kv::db {
class Dataset;
}

namespace kv::ui {
class DbGrid;
class DbNavigator;
class DocumentCopiesBox;
class RangeLimitsBlock;
class GlyphButton;
} // namespace kv::ui

namespace kv::quotes {

struct QuoteIssueSelection;

// "Emissão de Orçamentos": selects the quote summary rows by number, issue
// date and one customer, queues them in the chosen copies, marks them issued
// and previews the customer letter of the installation's layout. After each
// run's preview the form shows its defaults and a fresh selection again.
class QuoteIssueForm : public kv::ui::Form {
    Q_OBJECT
public:
    // The name the form is registered, opened and known by.
    static const QString kClassName;

    explicit QuoteIssueForm(kv::shell::FormContext& context, QWidget* parent = nullptr);
    ~QuoteIssueForm() override;

protected:
    void setUpOnActivation() override;
    void cleanUpOnClose() override;

private:
    void restoreDefaults();
    void openSelection(); // the quotes within the limits
    QuoteIssueSelection selection() const;
    QStringList chosenCopies() const;
    void print();
    void closeAtActivation(const QString& message);
    kv::db::Dataset* customers();
    kv::db::Dataset* customersByName();
    QString customerName(qint64 code);

    kv::shell::FormContext& m_context;
    std::unique_ptr<kv::db::Dataset> m_orcmas;
    std::unique_ptr<kv::db::Dataset> m_customersByName;
    kv::ui::RangeLimitsBlock* m_limits = nullptr;
    kv::ui::DocumentCopiesBox* m_copies = nullptr;
    QCheckBox* ChkImpress = nullptr;
    kv::ui::DbGrid* DBGrid1 = nullptr;
    kv::ui::DbNavigator* BotNavig = nullptr;
    kv::ui::GlyphButton* BitPrint = nullptr;
    kv::ui::GlyphButton* BitTerminar = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QStringList m_copyNameTexts;
    int m_priceDecimals = 2;
};

} // namespace kv::quotes
