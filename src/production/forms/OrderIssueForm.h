#pragma once

#include "production/core/OrderIssue.h"

#include "platform/text/RangeLimits.h"
#include "platform/ui/Form.h"
#include "shell/FormContext.h"

#include <QStringList>
#include <QDate>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <utility>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace kv::db {
class Dataset;
}
namespace kv::install {
class Installation;
}
namespace kv::imaging {
class PictureBox;
}
namespace kv::ui {
class DbGrid;
class DbNavigator;
class DocumentCopiesBox;
class RangeLimitsBlock;
class GlyphButton;
} // namespace kv::ui

namespace kv::production {

// "Emissão de Ordens de Fabrico" of either order table: TORCF102 over
// ORDFABDET with the four order documents, TORCF106 over ORDFABRICO with the
// model-"T" document. Five range pairs list the open orders; "&Imprimir"
// queues the list in the chosen copies, marks it issued and previews the
// documents, then empties the queue.
class OrderIssueForm : public kv::ui::Form {
    Q_OBJECT
public:
    OrderIssueForm(IssueModel model, kv::shell::FormContext& context, const kv::install::Installation* installation,
                   QWidget* parent = nullptr);
    ~OrderIssueForm() override;

protected:
    void setUpOnActivation() override;
    void cleanUpOnClose() override;

private:
    void buildLimits(QWidget* parent);
    // The calendar's week and weekday of a date, a date it lacks told.
    std::optional<std::pair<QString, QString>> weekOf(const QDate& day);
    void openList(); // the orders within the limits, of the issue's model
    void closeList();
    OrderIssueSelection selection() const;
    void showPicture();
    void print();
    void previewDocuments();
    kv::db::Dataset* customers(bool byName);
    kv::db::Dataset* articles(bool byName);

    IssueModel m_model;
    kv::shell::FormContext& m_context;
    const kv::install::Installation* m_installation;
    std::unique_ptr<kv::db::Dataset> m_list;
    std::unique_ptr<kv::db::Dataset> m_customers;
    std::unique_ptr<kv::db::Dataset> m_customersByName;
    std::unique_ptr<kv::db::Dataset> m_articles;
    kv::ui::RangeLimitsBlock* m_limits = nullptr;
    kv::ui::DocumentCopiesBox* m_copies = nullptr;
    QString m_lastWeek; // the week field filled last (model "T" queue)
    QCheckBox* ChkImpress = nullptr;
    QCheckBox* ChkFoto = nullptr;
    kv::ui::DbGrid* DBGrid1 = nullptr;
    kv::ui::DbNavigator* BotNavig = nullptr;
    QLabel* m_countCaption = nullptr;
    QLabel* m_count = nullptr;
    kv::imaging::PictureBox* M1 = nullptr;
    kv::ui::GlyphButton* BitPreview = nullptr;
    kv::ui::GlyphButton* BitTerminar = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QString m_pictureFolder;
    bool m_firstActivation = true;
};

} // namespace kv::production
