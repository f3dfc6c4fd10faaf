#pragma once

#include "platform/report/Document.h"
#include "customers/coding/forms/CustomisationListReport.h"
#include "platform/ui/Form.h"
#include "shell/FormContext.h"

#include <QPageLayout>
#include <memory>

class QCheckBox;
class QPrinter;
class QRadioButton;

namespace kv::db {
class Dataset;
}

namespace kv::customers {

// "Listagem Tabela de Customização de Artigos": the list of every country
// of one customisation table (TORCFPR032CUSTCOD), with its presentation
// (the logo in "Qualidade"), the paper orientation and the printer choice.
class CustomisationListDialog : public kv::ui::Form {
    Q_OBJECT
public:
    // The name the form is registered, opened and known by.
    static const QString kClassName;

    CustomisationListDialog(kv::shell::FormContext& context, QString group, QString table, QString title,
                            QWidget* parent = nullptr);
    ~CustomisationListDialog() override;

    // The list as the options stand, from the report registry.
    kv::report::Document render();
    void previewList();
    void printList();

protected:
    void setUpOnActivation() override;
    void cleanUpOnClose() override;

private:
    CustomisationListReport::Options options() const;
    void print(QPrinter& printer);

    kv::shell::FormContext& m_context;
    QString m_group;
    QString m_table;
    QString m_title;
    std::unique_ptr<kv::db::Dataset> m_rows;
    QRadioButton* RadQualidade = nullptr;
    QRadioButton* RadNormal = nullptr;
    QRadioButton* RadVertical = nullptr;
    QRadioButton* RadHorizontal = nullptr;
    QCheckBox* CheckImpressora = nullptr;
};

} // namespace kv::customers
