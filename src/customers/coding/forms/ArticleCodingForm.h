#pragma once

#include "customers/coding/core/ArticleCoding.h"
#include "customers/coding/forms/ArticleCodingForms.h"
#include "platform/ui/Form.h"
#include "shell/FormContext.h"

#include <array>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;

namespace kv::db {
class Dataset;
class WindowedList;
} // namespace kv::db

namespace kv::ui {
class DbGrid;
class GlyphButton;
} // namespace kv::ui

namespace kv::customers {

// "Codificação Automática do Artigo": the code and designation of a new
// article built from its type's classification values, with the sequence
// number typed or taken as the next of the series; the articles of the
// series in the grid. Writes nothing but the claim of the code it hands back
// (result()).
class ArticleCodingForm : public kv::ui::Form {
    Q_OBJECT
public:
    // The name the form is registered, opened and known by.
    static const QString kClassName;

    ArticleCodingForm(kv::shell::FormContext& context, QWidget* parent = nullptr);
    ~ArticleCodingForm() override;

    const CodingResult& result() const { return m_result; }
    // The customisation group of the type confirmed, and the table of the
    // field entered last ("1" .. "9").
    const QString& group() const { return m_group; }

    // Terminar (also Ins in the designation).
    void confirm();
    void cancel();

protected:
    void setUpOnActivation() override;
    bool handleFormKey(QKeyEvent* event) override;

private:
    struct Row {
        QLabel* caption = nullptr; // Label_RefTabn
        QLineEdit* field = nullptr; // Edit_RefCustomn
        QLineEdit* valueName = nullptr; // Edit_RefTabn
        kv::ui::GlyphButton* button = nullptr; // BotRefCustomn
    };

    void buildLayout();
    void attachHandlers();
    void showRows(bool groupChosen);
    void typeEntered();
    void typeLeft();
    void showGroup();
    void refreshField(int n);
    void refreshFields();
    void fieldLeft(int n);
    void lookupValue();
    void openTable(int n);
    void manualNumberLeft();
    void buildCode();
    void showSeries(const BuiltCode& built);
    void followSeries();
    QWidget* firstCaptionedField() const;
    CodingFields fieldValues() const;

    kv::shell::FormContext& m_context;
    ArticleCoding m_coding;
    std::optional<CodingParameters> m_parameters;
    SequenceSettings m_sequence;
    CodingResult m_result;
    QString m_group;
    QString m_tableCode;

    QLineEdit* Edit_RefTipArt = nullptr;
    QListWidget* m_typeList = nullptr;
    QLabel* m_manualCaption = nullptr;
    QLineEdit* Edit_ReferNum = nullptr;
    QLineEdit* Edit_RefCodigo = nullptr;
    QLineEdit* Edit_Design = nullptr;
    std::array<Row, 9> m_rows;
    QLabel* Label_Indicacao = nullptr; // what to do while no table's row shows
    kv::ui::DbGrid* DBGrid1 = nullptr;
    std::unique_ptr<kv::db::Dataset> m_series;
    std::unique_ptr<kv::db::WindowedList> m_seriesList;
    bool m_followingSeries = false; // the window being read
    kv::ui::GlyphButton* BotCancelar = nullptr;
    kv::ui::GlyphButton* BitTerminar = nullptr;
};

} // namespace kv::customers
